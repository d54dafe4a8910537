/*
 * Does the planners' layout arithmetic on plain numbers and tracks changes in their column and
 * resource collections. The arithmetic functions keep no state. A column or resource setter
 * ignores an equal value and otherwise calls Changed on its owner, which calls OnUpdate. Only the
 * column collection can hold that call back, between BeginUpdate and EndUpdate.
 */
#include "controls/planner/planner_types.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

int nearest(double value)
{
    return static_cast<int>(std::nearbyint(value));
}

} // namespace

TSPCellRect NormalizeSelection(TSPCellRect R, TSPSelectionFlow Flow)
{
    if (Flow == sfHorizontal) {
        // Whole corners are swapped, so a range over several rows may keep Left greater than
        // Right: column 5, row 1 to column 2, row 3 is already in order.
        if (R.Bottom < R.Top) {
            std::swap(R.Left, R.Right);
            std::swap(R.Top, R.Bottom);
        } else if (R.Bottom == R.Top && R.Right < R.Left) {
            std::swap(R.Left, R.Right);
        }
    } else {
        if (R.Right < R.Left) {
            std::swap(R.Left, R.Right);
            std::swap(R.Top, R.Bottom);
        } else if (R.Right == R.Left && R.Bottom < R.Top) {
            std::swap(R.Top, R.Bottom);
        }
    }
    return R;
}

bool CellInSelection(const TSPCellRect &S, TSPSelectionFlow Flow, int RowCount, int ColCount, int ACol,
                     int ARow)
{
    if (Flow == sfVertical) {
        // The 1LL factor widens the product before it can overflow int. With 48 rows, a selection
        // from column 0, row 40 to column 1, row 5 covers 40 to 53, so column 1, row 2 (50) is
        // inside.
        const long long index = 1LL * ACol * RowCount + ARow;
        return index >= 1LL * S.Left * RowCount + S.Top && index <= 1LL * S.Right * RowCount + S.Bottom;
    }
    const long long index = 1LL * ARow * ColCount + ACol;
    return index >= 1LL * S.Top * ColCount + S.Left && index <= 1LL * S.Bottom * ColCount + S.Right;
}

TSPAreaSizes AreaSizes(int HeaderRows, int SubHeaderRows, int BarCols, int FooterRows, int LineHeight,
                       int CharWidth, int PixelsPerInch)
{
    // The count is zero or negative here, so its negation is a size: -25 at 120 dpi is 31.25,
    // rounded to 31.
    auto fixed = [PixelsPerInch](int count) { return nearest(-count * PixelsPerInch / 96.0); };
    TSPAreaSizes s{};
    s.HeaderHeight = HeaderRows > 0 ? (LineHeight + 6) * HeaderRows : fixed(HeaderRows);
    s.FooterHeight = FooterRows > 0 ? (LineHeight + 6) * FooterRows : fixed(FooterRows);
    s.BarWidth = BarCols > 0 ? CharWidth * BarCols + 6 : fixed(BarCols);
    s.SubHeaderHeight = SubHeaderRows > 0 ? (LineHeight + 6) * SubHeaderRows + 2 : fixed(SubHeaderRows);
    return s;
}

std::vector<std::pair<int, int>> SplitColumns(int Left, int Width, int Count, bool RightToLeft)
{
    std::vector<std::pair<int, int>> bounds;
    int remaining = Width;
    int edge = RightToLeft ? Left + Width : Left;
    for (int i = 0; i < Count; ++i) {
        // Sharing out the remainder again for each column makes the widths add up to Width
        // exactly: 100 over 3 gives 33, 34, 33.
        const int w = nearest(double(remaining) / (Count - i));
        remaining -= w;
        if (RightToLeft) {
            bounds.emplace_back(edge - w, edge);
            edge -= w;
        } else {
            bounds.emplace_back(edge, edge + w);
            edge += w;
        }
    }
    return bounds;
}

std::vector<int> SplitRows(int Height, int Count)
{
    std::vector<int> heights;
    int remaining = Height;
    for (int i = 0; i < Count; ++i) {
        const int h = nearest(double(remaining) / (Count - i));
        remaining -= h;
        heights.push_back(h);
    }
    return heights;
}

int ClampTopRow(int Value, int RowCount, int TotalRowsHeight, int ContentHeight, int FirstRowHeight)
{
    // The second test also guards the division below.
    if (TotalRowsHeight <= ContentHeight || FirstRowHeight <= 0)
        return 0;
    // Assumes rows as high as the first: 110 pixels hold 5 whole rows of 20, so with 48 rows the
    // top row stops at 43.
    return std::max(0, std::min(Value, RowCount - ContentHeight / FirstRowHeight));
}

void TSPPlannerColumn::SetHeader(const QString &Value)
{
    if (FHeader == Value)
        return;
    FHeader = Value;
    FOwner->Changed();
}

void TSPPlannerColumn::SetImageIndex(int Value)
{
    if (FImageIndex == Value)
        return;
    FImageIndex = Value;
    FOwner->Changed();
}

void TSPPlannerColumn::SetBackColor(TColor Value)
{
    if (FBackColor == Value)
        return;
    FBackColor = Value;
    FOwner->Changed();
}

TSPPlannerColumn *TSPPlannerColumns::Add()
{
    // Each column has its own allocation, so the returned pointer survives later additions until
    // the column is deleted or the list cleared.
    FItems.push_back(std::make_unique<TSPPlannerColumn>(this));
    Changed();
    return FItems.back().get();
}

void TSPPlannerColumns::Clear()
{
    FItems.clear();
    Changed();
}

void TSPPlannerColumns::Delete(int Index)
{
    // Index must lie between 0 and Count() - 1, as erase does not check it.
    FItems.erase(FItems.begin() + Index);
    Changed();
}

void TSPPlannerColumns::EndUpdate()
{
    // Calls nest: only the outermost one reports, and only if something changed meanwhile. A call
    // without a matching BeginUpdate does nothing.
    if (FUpdateCount > 0 && --FUpdateCount == 0 && FChanged)
        Changed();
}

void TSPPlannerColumns::Changed()
{
    if (FUpdateCount > 0) {
        FChanged = true;
        return;
    }
    // Cleared before the callback, so a batch opened inside it does not report this change again.
    FChanged = false;
    if (OnUpdate)
        OnUpdate();
}

void TSPPlannerResource::SetName(const QString &Value)
{
    if (FName == Value)
        return;
    FName = Value;
    FOwner->Changed();
}

void TSPPlannerResource::SetImageIndex(int Value)
{
    if (FImageIndex == Value)
        return;
    FImageIndex = Value;
    FOwner->Changed();
}

void TSPPlannerResource::SetColor(TColor Value)
{
    // Mapped before the comparison, so setting clNone a second time is no change.
    if (Value == clNone)
        Value = clWindow;
    if (FColor == Value)
        return;
    FColor = Value;
    FOwner->Changed();
}

TSPPlannerResource *TSPPlannerResources::Add()
{
    FItems.push_back(std::make_unique<TSPPlannerResource>(this));
    Changed();
    return FItems.back().get();
}

void TSPPlannerResources::Clear()
{
    FItems.clear();
    Changed();
}

void TSPPlannerResources::Assign(const TSPPlannerResources &Other)
{
    if (&Other == this)
        return;
    // Add and the setters would call OnUpdate for every step of the copy, so it is taken out and
    // called once at the end.
    auto update = std::exchange(OnUpdate, nullptr);
    FItems.clear();
    for (const auto &r : Other.FItems) {
        TSPPlannerResource *copy = Add();
        copy->SetName(r->Name());
        copy->SetImageIndex(r->ImageIndex());
        copy->SetColor(r->Color());
    }
    OnUpdate = std::move(update);
    Changed();
}
