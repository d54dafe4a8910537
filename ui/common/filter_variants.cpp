/*
 * Holds a column's values and the chosen ones, and turns them into list entries or day groups and
 * back into result lines. FillVariants makes the entries, ClickCheck keeps them and FChosen in
 * step, and ListResult closes the list path; dates go through DayGroups and DateResult instead.
 * Whatever mode came in, a result names the values to show. Two geometry helpers for dragging the
 * pop-up's edges share the bits 1 left, 2 top, 4 right and 8 bottom.
 */
#include "ui/common/filter_variants.h"

#include "app/utils/date_parsing.h"

#include <QMap>

#include <algorithm>
#include <cmath>

namespace {

// The binary search needs the list in text order, so values are to be added before FillVariants or
// DayGroups re-sorts them by number. For a repeated text the first number stays.
void addSorted(QList<TFilterValue> &list, const QString &text, qint32 number)
{
    const auto at = std::lower_bound(list.begin(), list.end(), text,
                                     [](const TFilterValue &v, const QString &t) { return v.Text < t; });
    if (at != list.end() && at->Text == text)
        return;
    list.insert(at, TFilterValue{text, number});
}

const QString IncludeFlag = QStringLiteral("~INCLUDE~");
const QString AllOfFlag = QStringLiteral("~AND~");

} // namespace

void TFilterVariants::AddValue(const QString &Text, qint32 Number)
{
    addSorted(FValues, Text, Number);
}

void TFilterVariants::AddChosen(const QString &Text, qint32 Number)
{
    addSorted(FChosen, Text, Number);
}

QStringList TFilterVariants::ChosenTexts() const
{
    QStringList out;
    for (const TFilterValue &v : FChosen)
        out << v.Text;
    return out;
}

int TFilterVariants::indexOfChosen(const TFilterEntry &Entry) const
{
    for (int i = 0; i < FChosen.size(); ++i)
        if (FMatchByObject ? FChosen[i].Number == Entry.Number : FChosen[i].Text == Entry.Text)
            return i;
    return -1;
}

// Brings FChosen into line with the entry's tick; when they already agree nothing changes, so
// repeated calls do no harm.
void TFilterVariants::toggleChosen(const TFilterEntry &Entry)
{
    const int i = indexOfChosen(Entry);
    if (Entry.Checked && i < 0)
        AddChosen(Entry.Text, Entry.Number);
    else if (!Entry.Checked && i >= 0)
        FChosen.removeAt(i);
}

TFilterEntries TFilterVariants::FillVariants(const QString &SearchText, const TFilterTexts &Texts)
{
    if (FSortByObject)
        std::stable_sort(FValues.begin(), FValues.end(),
                         [](const TFilterValue &a, const TFilterValue &b) { return a.Number < b.Number; });
    TFilterEntries entries;
    if (!SearchText.isEmpty()) {
        const QString search = SearchText.toUpper();
        for (const TFilterValue &v : FValues)
            if (v.Text.toUpper().contains(search))
                entries.append({v.Text, v.Number, false});
    } else {
        for (const TFilterValue &v : FValues)
            entries.append({v.Text, v.Number, false});
        // In text order the empty value comes first; it moves to the end under its display text,
        // which is then also the text compared with FChosen.
        if (!entries.isEmpty() && entries.first().Text.isEmpty()) {
            entries.removeFirst();
            entries.append({Texts.Empty, FilterEmptyEntry, false});
        }
    }
    if (entries.isEmpty()) {
        FIncluded = true;
        return entries;
    }
    // Compared before the heading is added. A search that matches each value therefore gets the
    // same heading as no search.
    const bool all = entries.size() == FValues.size();
    entries.prepend({all ? Texts.All : Texts.Found, all ? FilterAllEntry : FilterSearchEntry, false});
    for (int i = 1; i < entries.size(); ++i) {
        TFilterEntry &e = entries[i];
        const bool chosen = indexOfChosen(e) >= 0;
        if (FIncluded) {
            e.Checked = chosen;
        } else {
            // The hidden values came in: what is not hidden is ticked, and Chosen turns round.
            e.Checked = !chosen;
            // With values A, B, C and B hidden, A and C are ticked and added while B is unticked
            // and removed, leaving A, C as the values to show.
            toggleChosen(e);
        }
    }
    FIncluded = true;
    entries[0].Checked = FirstEntryState(entries) == 2;
    return entries;
}

void TFilterVariants::ClickCheck(TFilterEntries &Entries, int Index, bool Checked)
{
    if (Index < 0 || Index >= Entries.size())
        return;
    Entries[Index].Checked = Checked;
    if (Index == 0) {
        // Only the listed entries follow the heading; chosen values outside the current search
        // stay in FChosen until ListResult.
        for (int i = 1; i < Entries.size(); ++i) {
            Entries[i].Checked = Checked;
            toggleChosen(Entries[i]);
        }
    } else {
        toggleChosen(Entries[Index]);
    }
}

int TFilterVariants::FirstEntryState(const TFilterEntries &Entries)
{
    int checked = 0;
    for (int i = 1; i < Entries.size(); ++i)
        checked += Entries[i].Checked;
    // Zero is tested first, so a list with nothing but its heading counts as none and not as all.
    return checked == 0 ? 0 : checked == Entries.size() - 1 ? 2 : 1;
}

QStringList TFilterVariants::withFlags(bool AllOf)
{
    // Choosing as many values as there are means no filter, so not even the include flag is
    // returned.
    if (FChosen.size() == FValues.size()) {
        FChosen.clear();
        return {};
    }
    QStringList out = ChosenTexts();
    out << IncludeFlag;
    if (FShowLogic && AllOf)
        out << AllOfFlag;
    return out;
}

QStringList TFilterVariants::ListResult(const TFilterEntries &Shown, bool AllOf)
{
    // Chosen values that the current search does not list are dropped: with A and B chosen and
    // only B shown, B remains. Going backwards keeps the positions still to be visited valid.
    for (int i = int(FChosen.size()) - 1; i >= 0; --i) {
        const TFilterValue &c = FChosen[i];
        const bool listed = std::any_of(
            Shown.begin() + std::min<qsizetype>(1, Shown.size()), Shown.end(),
            [&](const TFilterEntry &e) { return FMatchByObject ? e.Number == c.Number : e.Text == c.Text; });
        if (!listed)
            FChosen.removeAt(i);
    }
    return withFlags(AllOf);
}

QList<TFilterVariants::TDayGroup> TFilterVariants::DayGroups()
{
    QList<int> days;
    for (TFilterValue &v : FValues)
        v.Number = int(std::lround(qrvl::TextToDateDef(v.Text, 0)));
    // This reorders FValues itself. The groups store positions in the new order, so it must not
    // change again before DateResult reads them.
    std::stable_sort(FValues.begin(), FValues.end(),
                     [](const TFilterValue &a, const TFilterValue &b) { return a.Number < b.Number; });
    QList<TDayGroup> groups;
    for (int i = 0; i < FValues.size(); ++i) {
        const TFilterValue &v = FValues[i];
        if (groups.isEmpty() || groups.last().Day != v.Number)
            groups.append({v.Number, {}, false});
        groups.last().Values << i;
        // As each value is placed its day takes its state, so the last value of a day decides.
        const bool chosen = indexOfChosen({v.Text, v.Number, false}) >= 0;
        groups.last().Checked = FIncluded ? chosen : !chosen;
    }
    return groups;
}

QStringList TFilterVariants::DateResult(const QList<TDayGroup> &Groups)
{
    FChosen.clear();
    for (const TDayGroup &g : Groups)
        if (g.Checked)
            for (int i : g.Values)
                FChosen.append(FValues[i]);
    return withFlags(false);
}

// The bands are 5 pixels wide: at a width of 201, x from 0 to 4 is left and 196 to 200 is right.
// Near a corner two bits are set together.
int FilterEdgesAt(const QPoint &Pos, const QSize &Size)
{
    int edges = 0;
    if (Pos.x() < 5)
        edges |= 1;
    if (Pos.x() > Size.width() - 6)
        edges |= 4;
    if (Pos.y() > Size.height() - 6)
        edges |= 8;
    return edges;
}

QRect FilterResized(const QRect &Geometry, int Edges, const QPoint &Global, const QSize &Minimum)
{
    QRect r = Geometry;
    if (Edges & 1) {
        // The right edge stays put. From left 100 and width 300 with a minimum of 201, a pointer
        // at 150 gives 250, while one at 250 would give 150 and is ignored.
        const int width = r.width() + (r.left() - Global.x());
        if (width > Minimum.width())
            r.setLeft(Global.x());
    }
    if (Edges & 2) {
        const int height = r.height() + (r.top() - Global.y());
        if (height > Minimum.height())
            r.setTop(Global.y());
    }
    // Here the width is clamped: with left 100, a pointer at 200 still gives 201.
    if (Edges & 4)
        r.setWidth(std::max(Minimum.width(), Global.x() - r.left()));
    if (Edges & 8)
        r.setHeight(std::max(Minimum.height(), Global.y() - r.top()));
    return r;
}
