/*
 * Works out dates, hours and layout numbers for the print dialogs from plain values, without
 * touching a window or keeping state. EventsStyleRange is the main step and uses the month helpers
 * above it, while the hour functions form two pairs that convert a stored hour to a picker time
 * and back. Out-of-range hours are brought into the day instead of being refused.
 */
#include "reports/dialogs/print_dialog_logic.h"

#include "app/utils/date_texts.h"

#include <QDate>

#include <algorithm>
#include <cmath>

namespace {

TDateTime firstOfMonth(TDateTime Date)
{
    const QDate d = qrvl::DateOf(Date);
    return qrvl::EncodeDate(d.year(), d.month(), 1);
}

TDateTime lastOfMonth(TDateTime Date)
{
    // Going to the 1st before adding a month keeps short months right: 14 February 2023 becomes 1
    // March, less one day 28 February.
    const QDate d = qrvl::DateOf(Date);
    return qrvl::DateToDateTime(QDate(d.year(), d.month(), 1).addMonths(1).addDays(-1));
}

// A six-week month view whose first week holds the 1st of a month shows exactly that month.
bool printsWholeMonth(TDateTime From, int MonthViewWeeks)
{
    // 1 May plus 6 is 7 May and passes, 2 May gives the 8th and fails, 29 April gives 5 May and
    // passes.
    return MonthViewWeeks == 6 && qrvl::DateOf(From + 6).day() <= 7;
}

} // namespace

TEventsStyle EventsStyleForViewMode(int ViewMode)
{
    switch (ViewMode) {
    case 0:
        return TEventsStyle::Daily;
    case 1:
        return TEventsStyle::Weekly;
    case 2:
        return TEventsStyle::Monthly;
    case 3:
        return TEventsStyle::Yearly;
    case 10:
        return TEventsStyle::WeeklyAgenda;
    default:
        return TEventsStyle::Table;
    }
}

int EventsViewModeForStyle(TEventsStyle Style)
{
    switch (Style) {
    case TEventsStyle::Daily:
        return 0;
    case TEventsStyle::Weekly:
        return 1;
    case TEventsStyle::Monthly:
        return 2;
    case TEventsStyle::Yearly:
        return 3;
    case TEventsStyle::WeeklyAgenda:
        return 10;
    case TEventsStyle::Table:
        break;
    }
    // Other modes do not survive the round trip: 7 opens as Table and comes back as 4.
    return 4;
}

TEventsRange EventsStyleRange(TEventsStyle Style, TDateTime OpenFrom, TDateTime OpenTo,
                              const TEventsRange &Current, bool FromEdited, bool ToEdited, int MonthViewWeeks,
                              int YearViewMonths)
{
    // Drops the time of day, so the sums below count whole days.
    const TDateTime F = std::floor(OpenFrom), T = std::floor(OpenTo);
    // At least one week, since the block length below is a divisor.
    const int weeks = std::max(1, MonthViewWeeks);
    const bool wholeMonth = printsWholeMonth(F, weeks);
    // Starting from Current keeps an edited end as it is. The two ends are decided separately, so
    // one can be edited while the other follows the style; Table changes neither.
    TEventsRange range = Current;
    if (!FromEdited) {
        switch (Style) {
        case TEventsStyle::Daily:
            range.From = F;
            break;
        case TEventsStyle::Weekly:
        case TEventsStyle::WeeklyAgenda:
            range.From = WeekStartDate(F);
            break;
        case TEventsStyle::Monthly:
            range.From = wholeMonth ? firstOfMonth(F) : WeekStartDate(F);
            break;
        case TEventsStyle::Yearly:
            range.From = firstOfMonth(F);
            break;
        case TEventsStyle::Table:
            break;
        }
    }
    if (!ToEdited) {
        switch (Style) {
        case TEventsStyle::Daily:
            range.To = F;
            break;
        case TEventsStyle::Weekly:
        case TEventsStyle::WeeklyAgenda:
            // The last day of the week T falls in, as the range includes its end.
            range.To = WeekStartDate(T) + 6;
            break;
        case TEventsStyle::Monthly:
            if (wholeMonth) {
                range.To = lastOfMonth(T);
            } else {
                const int block = 7 * weeks;
                // Rounds up to whole blocks counted from F. With 2 weeks a block is 14 days: T = F
                // + 13 ends at F + 13, T = F + 14 at F + 27.
                range.To = F + (int(T - F) / block + 1) * block - 1;
            }
            break;
        case TEventsStyle::Yearly:
            // Depends on F alone, not T: 15 March 2024 with 12 months ends on 28 February 2025.
            range.To = qrvl::DateToDateTime(
                qrvl::DateOf(firstOfMonth(F)).addMonths(std::max(1, YearViewMonths)).addDays(-1));
            break;
        case TEventsStyle::Table:
            break;
        }
    }
    return range;
}

QTime FirstHourTime(int PrnFirstHour)
{
    return QTime(std::clamp(PrnFirstHour, 0, 23), 0);
}

QTime LastHourTime(int PrnLastHour)
{
    // Hour 17 shows as 18:00. Hour 23 ends at 24, which QTime cannot hold, so it shows as 0:00.
    const int end = std::clamp(PrnLastHour + 1, 1, 24);
    return end == 24 ? QTime(0, 0) : QTime(end, 0);
}

int PrnFirstHourOf(QTime Time)
{
    // Adding 30 minutes rounds: 8:29 gives 8 and 8:30 gives 9. From 23:30 on the sum reaches 24
    // and is held at 23.
    return std::min(23, (Time.hour() * 60 + Time.minute() + 30) / 60);
}

int PrnLastHourOf(QTime Time)
{
    int end = (Time.hour() * 60 + Time.minute() + 30) / 60;
    // 0:00 to 0:29 round to 0 and count as 24, giving hour 23; 0:30 rounds to 1 and gives hour 0.
    if (end == 0)
        end = 24;
    return end - 1;
}

quint8 OrganiserLayout(bool PrintOrg, int StyleIndex)
{
    // StyleIndex counts only with the box on; an index other than 1 then means the first style.
    if (!PrintOrg)
        return 0;
    return StyleIndex == 1 ? 2 : 1;
}
