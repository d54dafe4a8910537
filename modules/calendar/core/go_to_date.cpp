/*
 * Converts between a picked date and a move (period, amount, direction) counted from an origin
 * day, and maps the view list's entries to modes. Callers take the origin from GoToOrigin first,
 * since the day count assumes a whole day. Picking gives a move in days; an amount gives a date
 * held inside the pickers' range. Nothing is stored here: the remembered move is passed in and
 * handed back as a signed amount.
 */
#include "modules/calendar/core/go_to_date.h"

#include "app/core/language.h"
#include "modules/calendar/core/calendar_dates.h"

#include <algorithm>
#include <cmath>

namespace CalendarView {

namespace {

const int goToViewsText = 3809;
// The line of the views text that names no view of the dialog.
const int goToDroppedLine = 5;
// Indexed by list entry. GoToEntryOfMode is the inverse and must change with it: 10 sits at entry
// 2, so modes 2 to 4 lie one entry further on.
const int goToModes[] = {0, 1, 10, 2, 3, 4};

} // namespace

TDateTime GoToOrigin(TDateTime Given)
{
    return WholeDay(Given == 0 ? 1 : Given);
}

TDateTime GoToDateFromAmount(TDateTime Origin, const TGoToMove &Move)
{
    const int signedAmount = Move.Earlier ? -Move.Amount : Move.Amount;
    TDateTime moved = Origin;
    switch (Move.Period) {
    case gpWeeks:
        moved = Origin + 7.0 * signedAmount;
        break;
    case gpMonths:
        moved = IncMonth(Origin, signedAmount);
        break;
    case gpYears:
        // An amount within GoToMaxAmount gives at most 1,200,000 months, which fits an int.
        moved = IncMonth(Origin, 12 * signedAmount);
        break;
    default:
        moved = Origin + double(signedAmount);
        break;
    }
    // IncMonth gives 0 for a date it cannot form: beyond the year range, so clamp by direction.
    if (moved == 0 && Move.Period >= gpMonths)
        moved = signedAmount < 0 ? 1.0 : MaxCalendarDate();
    return std::clamp(moved, 1.0, MaxCalendarDate());
}

TGoToMove GoToAmountFromDate(TDateTime Origin, TDateTime Picked)
{
    TGoToMove move;
    const TDateTime day = WholeDay(Picked);
    move.Earlier = day < Origin;
    move.Amount = int(std::abs(day - Origin));
    return move;
}

QString GoToAmountText(const QString &Text)
{
    return Text.trimmed().isEmpty() ? QStringLiteral("0") : Text;
}

// "250000" becomes GoToMaxAmount and "-5" becomes 0; text that does not parse, or overflows an
// int, also gives 0.
int GoToAmountValue(const QString &Text)
{
    bool ok = false;
    const int value = GoToAmountText(Text).trimmed().toInt(&ok);
    return ok ? std::clamp(value, 0, GoToMaxAmount) : 0;
}

TGoToMove GoToProposedMove(const TGoToMemory &Memory)
{
    return {Memory.Period, std::abs(Memory.Amount), Memory.Amount < 0};
}

TGoToMemory GoToConfirmedMemory(const TGoToMove &Move)
{
    return {Move.Period, Move.Earlier ? -Move.Amount : Move.Amount};
}

QStringList GoToShowInEntries()
{
    QStringList lines = LangText(goToViewsText).split(QLatin1Char('\r'));
    if (lines.size() > goToDroppedLine)
        lines.removeAt(goToDroppedLine);
    return lines;
}

int GoToEntryOfMode(int Mode)
{
    if (Mode == 10)
        return 2;
    if (Mode >= 2)
        return Mode + 1;
    return std::max(Mode, 0);
}

int GoToModeOfEntry(int Entry)
{
    return goToModes[std::clamp(Entry, 0, int(std::size(goToModes)) - 1)];
}

} // namespace CalendarView
