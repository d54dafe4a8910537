#include "modules/calendar/core/table_sections.h"

#include "app/core/language.h"
#include "modules/calendar/core/calendar_dates.h"

#include <QLocale>

#include <array>
#include <cmath>

namespace CalendarView {

namespace {

const int sectionsText = 1962;
const std::array<int, TableSectionKindCount> sectionsCaptionPieces = {11, 1, 2, 3, 4, 5, 6, 7, 10, 9};

// Halves go to the even neighbour, as the layout's numbers were worked out with.
int sectionsPx(int N, int Ppi)
{
    return int(std::nearbyint(N * double(Ppi) / 96.0));
}

bool sectionsKindValid(int Kind)
{
    return Kind >= 0 && Kind < TableSectionKindCount;
}

} // namespace

TTableSectionDays TableSectionDays(TDateTime Today, int FirstDay)
{
    const TDateTime d = WholeDay(Today);
    return {d, StartOfTheWeek(d, FirstDay), StartOfTheMonth(IncMonth(d, 1)), StartOfTheMonth(IncMonth(d, 2))};
}

// Each kind's rule stands alone, as the table lists them; SectionKindOf decides by a chain, so a
// sweep over dates can hold the two against each other.
bool EventFallsInSectionKind(TDateTime S, int C, const TTableSectionDays &Days, int Kind)
{
    const TDateTime D = Days.Today;
    const TDateTime W = Days.WeekStart;
    const bool open = C < 100;
    const bool dated = S != 0;
    switch (Kind) {
    case tskOverdue:
        return dated && open && S < D;
    case tskToday:
        return dated && open && WholeDay(S) == D;
    case tskTomorrow:
        return dated && open && D + 1 <= S && S < D + 2;
    case tskThisWeek:
        return dated && open && S >= D + 2 && S < W + 7;
    case tskNextWeek:
        return dated && open && S >= D + 2 && W + 7 <= S && S < W + 14;
    case tskLaterThisMonth:
        return dated && open && W + 14 <= S && S < Days.NextMonth;
    case tskNextMonth:
        return dated && open && S >= W + 14 && Days.NextMonth <= S && S < Days.MonthAfter;
    case tskLater:
        return dated && open && S >= Days.MonthAfter;
    case tskNoDate:
        return !dated && open;
    case tskCompleted:
        return C == 100;
    default:
        return false;
    }
}

TTableSectionKind SectionKindOf(TDateTime S, int C, const TTableSectionDays &Days)
{
    if (C == 100)
        return tskCompleted;
    if (C > 100)
        return tskNone;
    if (S == 0)
        return tskNoDate;
    const TDateTime D = Days.Today;
    if (S < D)
        return tskOverdue;
    if (S < D + 1)
        return tskToday;
    if (S < D + 2)
        return tskTomorrow;
    // From here S >= D + 2; the week's edges come before the month's, so a date early in the next
    // month can still be this or next week.
    if (S < Days.WeekStart + 7)
        return tskThisWeek;
    if (S < Days.WeekStart + 14)
        return tskNextWeek;
    if (S < Days.NextMonth)
        return tskLaterThisMonth;
    if (S < Days.MonthAfter)
        return tskNextMonth;
    return tskLater;
}

int SectionRowKind(int Kind)
{
    return sectionsKindValid(Kind) ? TableSectionRowKindBase + Kind : -1;
}

TTableSectionKind SectionKindOfRow(int RowKind)
{
    const int kind = RowKind - TableSectionRowKindBase;
    return sectionsKindValid(kind) ? TTableSectionKind(kind) : tskNone;
}

int SectionCaptionPiece(int Kind)
{
    return sectionsKindValid(Kind) ? sectionsCaptionPieces[Kind] : -1;
}

QString SectionCaption(int Kind, bool Collapsed, int RowCount)
{
    const int piece = SectionCaptionPiece(Kind);
    if (piece < 0)
        return {};
    QString caption = LangTextPart(sectionsText, piece);
    if (Collapsed)
        caption += QStringLiteral(" (%1)").arg(RowCount);
    return QLocale().toUpper(caption);
}

bool SectionKindCollapsed(int Mask, int Kind)
{
    return sectionsKindValid(Kind) && (Mask & (1 << Kind)) != 0;
}

int SetSectionKindCollapsed(int Mask, int Kind, bool Collapsed)
{
    if (!sectionsKindValid(Kind))
        return Mask;
    return Collapsed ? Mask | (1 << Kind) : Mask & ~(1 << Kind);
}

// One pass into a bucket per kind. Gathering kind by kind and starting over after each move gives
// the same order: moved rows go to the end of their section in the order they are met, and rows
// that are not moved keep theirs.
TTableSectionGrouping TableSectionGrouping(const QList<TTableSectionRow> &Rows, bool Grouped)
{
    TTableSectionGrouping result;
    if (!Grouped || Rows.size() <= 1) {
        result.Unsectioned.reserve(Rows.size());
        for (int i = 0; i < Rows.size(); ++i)
            result.Unsectioned.append(i);
        return result;
    }
    std::array<QList<int>, TableSectionKindCount> buckets;
    for (int i = 0; i < Rows.size(); ++i) {
        const TTableSectionRow &row = Rows[i];
        if (!row.AddNew && sectionsKindValid(row.Kind) && row.Kind != tskNoDate)
            buckets[row.Kind].append(i);
        else
            result.Unsectioned.append(i);
    }
    for (int k = 0; k < TableSectionKindCount; ++k)
        if (!buckets[k].isEmpty())
            result.Sections.append({k, std::move(buckets[k])});
    return result;
}

// Right and bottom are taken past the row (left + width, top + height), as the layout's numbers
// count them; the glyph box keeps both of its edges.
TSectionRowLayout SectionRowLayout(const QRect &Row, bool Expanded, bool Tahoma, int Ppi)
{
    const int rowRight = Row.left() + Row.width();
    const int rowBottom = Row.top() + Row.height();
    const int one = sectionsPx(1, Ppi);

    TSectionRowLayout layout;
    const int textLeft = Row.left() + sectionsPx(10, Ppi) + 14;
    const int textBottom = rowBottom - sectionsPx(5, Ppi);
    layout.Text = QRect(QPoint(textLeft, Row.top()), QPoint(rowRight - 1, textBottom - 1));

    int top = textBottom - sectionsPx(15, Ppi);
    if (Tahoma)
        top += one - 1;
    layout.Glyph = QPoint(textLeft - (sectionsPx(8, Ppi) + 10), top - one + (Expanded ? 2 : 1));

    const int boxLeft = Row.left() + 15 - sectionsPx(8, Ppi);
    const int boxBottom = rowBottom - sectionsPx(5, Ppi);
    layout.GlyphBox = QRect(QPoint(boxLeft, boxBottom - sectionsPx(16, Ppi)),
                            QPoint(boxLeft + sectionsPx(16, Ppi), boxBottom));
    return layout;
}

bool SectionGlyphBoxHit(const QRect &GlyphBox, const QPoint &Mouse)
{
    return GlyphBox.contains(Mouse);
}

int SectionGlyphImage(bool Expanded, bool Hot)
{
    return (Expanded ? 2 : 0) + (Hot ? 1 : 0);
}

int SectionRowHeight(int DefaultNodeHeight, bool FirstChild)
{
    return DefaultNodeHeight + 2 + (FirstChild ? 2 : 0);
}

} // namespace CalendarView
