/*
 * Works out the date range of a relative period and the texts around the table's filters and
 * search. A period is applied by moving one end of today's one-day range, with failed or
 * out-of-range dates replaced by the calendar's edges. The text functions build their results
 * afresh from the language tables at each call and store nothing.
 */
#include "modules/calendar/core/table_filter_texts.h"

#include "app/core/language.h"
#include "modules/calendar/core/calendar_dates.h"

#include <algorithm>

namespace CalendarView {

namespace {

const int tableTextLead = 994;
const int tableTextDirections = 995;
const int tableTextUnits = 904;
const int tableTextNotFound = 8841;
const int tableTextFound = 8842;
const int tableTextFiltered = 1925;
const int tableImageFiltered = 82;
const int tableImageUnfiltered = 11;

// Moves a day by the period's units; 0 when the date cannot be formed.
TDateTime tableMoveBy(TDateTime Day, int Units, int Amount)
{
    switch (Units) {
    case 1:
        return IncMonth(Day, Amount);
    case 2:
        return IncMonth(Day, 12 * Amount);
    default: {
        const TDateTime moved = Day + Amount;
        // Zero is the failure mark; RelativePeriodRange sees it as lying below 1.0 and puts the
        // calendar's edge in its place.
        return moved >= 1.0 && moved <= MaxCalendarDate() + 1 ? moved : 0;
    }
    }
}

QString tableReplaceS(QString Text, const QString &Value)
{
    // Only the first placeholder is filled, so a "%s" inside Value is not expanded again.
    const int at = Text.indexOf(QLatin1String("%s"));
    if (at >= 0)
        Text.replace(at, 2, Value);
    return Text;
}

} // namespace

TLoadedRange RelativePeriodRange(const TRelativePeriod &Period, TDateTime Today)
{
    // Starts as today alone, [45000, 45001) for day 45000. Thirty days of past then give [44970,
    // 45001), thirty of future [45000, 45031).
    TLoadedRange range{WholeDay(Today), WholeDay(Today) + 1};
    // A negative amount counts as 0, otherwise it would move the range against its direction.
    const int amount = std::max(Period.Amount, 0);
    if (Period.Direction == 0) {
        const TDateTime from = tableMoveBy(range.From, Period.Units, -amount);
        range.From = from >= 1.0 ? from : 1.0;
    } else {
        const TDateTime to = tableMoveBy(range.To, Period.Units, amount);
        range.To = to >= 1.0 && to <= MaxCalendarDate() ? to : MaxCalendarDate();
    }
    return range;
}

int RelativePeriodAmount(const QString &Text)
{
    bool ok = false;
    const int value = Text.trimmed().toInt(&ok);
    return ok && value > 0 ? value : 0;
}

TDurationBarTexts DurationBarTexts(const TRelativePeriod &Period)
{
    TDurationBarTexts t;
    const QString lead = LangText(tableTextLead);
    t.DirectionLink = LangTextPart(tableTextDirections, Period.Direction);
    t.Lead = tableReplaceS(lead, t.DirectionLink);
    // Searched in the unfilled sentence, since the placeholder that marks the link's place is gone
    // from Lead once the direction is put in.
    const int at = lead.indexOf(QLatin1Char('%'));
    t.DirectionLinkShown = at >= 0;
    if (at >= 0)
        t.LeadBeforeLink = lead.left(at);
    t.Amount = QString::number(Period.Amount);
    t.UnitLink = LangTextPart(tableTextUnits, Period.Units + 2);
    return t;
}

TFoundLabel FoundLabel(const QString &SearchText, bool Loading, int ShownCount)
{
    TFoundLabel label;
    // During a rebuild the label appears as soon as one item is shown; a count of 0 is reported
    // only after loading ends.
    label.Visible = !SearchText.isEmpty() && !(Loading && ShownCount <= 0);
    if (!label.Visible)
        return label;
    label.NothingFound = ShownCount == 0;
    label.Text = label.NothingFound
                     ? LangText(tableTextNotFound)
                     : LangText(tableTextFound).replace(QLatin1String("%d"), QString::number(ShownCount));
    return label;
}

TFilterIndicator FilterIndicator(bool CategoryFilter, bool TagFilter, bool ColumnFilters, bool HideCompleted)
{
    if (CategoryFilter || TagFilter || ColumnFilters || HideCompleted)
        return {tableImageFiltered, LangText(tableTextFiltered)};
    return {tableImageUnfiltered, {}};
}

} // namespace CalendarView
