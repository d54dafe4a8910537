#pragma once

// The planners' enumerations, the cell-rectangle type of the selection, the column and resource
// collections, and the layout arithmetic of the base planner as plain functions (so it is tested
// as tables without a window). QtCore only.

#include "app/core/colors.h"
#include "app/core/datetime.h"

#include <QRect>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

enum TSPWeekStart { wsMonday, wsSaturday, wsSunday };
enum TSPShowTimesMode { stmDefault, stmNone, stmStart, stmEnd, stmStartEnd };
enum TSPNavigateType { sntNone, sntHoriz, sntVert };
enum TSPGroupBy { grNone, grResource, grDate };
enum TSPFilterKind { flNormal = 1, flAllDay = 2, flPrivate = 4 };
using TSPFilter = int; // a set of TSPFilterKind bits
enum TSPSelectionFlow { sfVertical, sfHorizontal };
enum TSPItemResize { irNone, irStart, irEnd };
enum TSPItemHit { ihNone, ihLeft, ihTop, ihRight, ihBottom, ihSelect, ihContent };

// A rectangle of cells: Left/Right columns, Top/Bottom rows, all inclusive; row -1 is the
// sub-header band.
struct TSPCellRect
{
    int Left = 0, Top = 0, Right = 0, Bottom = 0;
    bool operator==(const TSPCellRect &) const = default;
};

// Puts the corners in flow order: horizontal flow reads row by row, vertical column by column.
TSPCellRect NormalizeSelection(TSPCellRect Rect, TSPSelectionFlow Flow);
// Whether a cell lies between the selection's first and last cell in flow order. Vertical flow
// numbers cells ACol * RowCount + ARow, horizontal flow ARow * ColCount + ACol.
bool CellInSelection(const TSPCellRect &Selection, TSPSelectionFlow Flow, int RowCount, int ColCount,
                     int ACol, int ARow);

// Rectangles in the base planner's arithmetic: Qt rectangles whose "right" and "bottom" mean
// left + width and top + height (exclusive), as the layout rules count them.
inline QRect RectLTRB(int Left, int Top, int Right, int Bottom)
{
    return QRect(Left, Top, Right - Left, Bottom - Top);
}
inline int RightOf(const QRect &R)
{
    return R.left() + R.width();
}
inline int BottomOf(const QRect &R)
{
    return R.top() + R.height();
}

// Pixel size of a header, footer, bar or sub-header from its row or column count: a count of 0 or
// less is a fixed size of -count pixels at 96 dpi.
struct TSPAreaSizes
{
    int HeaderHeight, SubHeaderHeight, BarWidth, FooterHeight;
};
TSPAreaSizes AreaSizes(int HeaderRows, int SubHeaderRows, int BarCols, int FooterRows, int LineHeight,
                       int CharWidth, int PixelsPerInch = 96);
// Column bounds over [Left, Left + Width): column i gets nearest(what is left / columns left), the
// columns running leftwards from the right edge under right-to-left. Pairs of (Left, Right).
std::vector<std::pair<int, int>> SplitColumns(int Left, int Width, int Count, bool RightToLeft);
// Row heights shared out over Height (auto-sized rows).
std::vector<int> SplitRows(int Height, int Count);
// TopRow after clamping: 0 when all rows fit, else between 0 and RowCount - rows that fit.
int ClampTopRow(int Value, int RowCount, int TotalRowsHeight, int ContentHeight, int FirstRowHeight);

class TSPPlannerColumns;
class TSPPlannerResources;

class TSPPlannerColumn
{
public:
    explicit TSPPlannerColumn(TSPPlannerColumns *Owner) : FOwner(Owner) {}
    const QString &Header() const { return FHeader; }
    void SetHeader(const QString &Value);
    int ImageIndex() const { return FImageIndex; }
    void SetImageIndex(int Value);
    // clNone paints in the planner's colour.
    TColor BackColor() const { return FBackColor; }
    void SetBackColor(TColor Value);

    // Set by the planner's layout.
    int Left = 0;
    int Right = 0;

private:
    TSPPlannerColumns *FOwner;
    QString FHeader;
    int FImageIndex = -1;
    TColor FBackColor = clNone;
};

// Owned by a planner; a change of any column (outside BeginUpdate/EndUpdate) calls OnUpdate,
// which lays the planner out again and repaints it.
class TSPPlannerColumns
{
public:
    TSPPlannerColumn *Add();
    void Clear();
    void Delete(int Index);
    int Count() const { return static_cast<int>(FItems.size()); }
    TSPPlannerColumn *Items(int Index) const { return FItems.at(Index).get(); }
    void BeginUpdate() { ++FUpdateCount; }
    void EndUpdate();
    void Changed();

    std::function<void()> OnUpdate;

private:
    std::vector<std::unique_ptr<TSPPlannerColumn>> FItems;
    int FUpdateCount = 0;
    bool FChanged = false;
};

class TSPPlannerResource
{
public:
    explicit TSPPlannerResource(TSPPlannerResources *Owner) : FOwner(Owner) {}
    const QString &Name() const { return FName; }
    void SetName(const QString &Value);
    int ImageIndex() const { return FImageIndex; }
    void SetImageIndex(int Value);
    TColor Color() const { return FColor; }
    // clNone is stored as the window colour.
    void SetColor(TColor Value);

private:
    TSPPlannerResources *FOwner;
    QString FName;
    int FImageIndex = -1;
    TColor FColor = clNone;
};

class TSPPlannerResources
{
public:
    TSPPlannerResource *Add();
    void Clear();
    int Count() const { return static_cast<int>(FItems.size()); }
    TSPPlannerResource *Items(int Index) const { return FItems.at(Index).get(); }
    // Copies names, images and colours of the other collection.
    void Assign(const TSPPlannerResources &Other);
    void Changed()
    {
        if (OnUpdate)
            OnUpdate();
    }

    std::function<void()> OnUpdate;

private:
    std::vector<std::unique_ptr<TSPPlannerResource>> FItems;
};
