#pragma once

// The go-to-date dialog's choices without the dialog: the picked date and the move from the
// origin day kept in step, the view list's entries and modes, the move remembered for the next
// opening. QtCore only.

#include "app/core/datetime.h"

#include <QString>
#include <QStringList>

namespace CalendarView {

enum TGoToPeriod { gpDays = 0, gpWeeks = 1, gpMonths = 2, gpYears = 3 };

inline constexpr int GoToMaxAmount = 100000;

struct TGoToMove
{
    int Period = gpDays;
    int Amount = 0;
    bool Earlier = false;
    bool operator==(const TGoToMove &) const = default;
};

// The last confirmed move, for the whole program run: period and signed amount (negative earlier).
struct TGoToMemory
{
    int Period = gpDays;
    int Amount = 0;
};

// The whole day the dialog works from; a date of 0 is taken as 1.
TDateTime GoToOrigin(TDateTime Given);
// The origin moved by the move; months keep the day, clamped to the target month's length. Kept
// within the pickers' dates (1.0 … 31 December 2499).
TDateTime GoToDateFromAmount(TDateTime Origin, const TGoToMove &Move);
// A picked date as a move in days.
TGoToMove GoToAmountFromDate(TDateTime Origin, TDateTime Picked);
// The amount edit's text: blank becomes "0".
QString GoToAmountText(const QString &Text);
int GoToAmountValue(const QString &Text);

TGoToMove GoToProposedMove(const TGoToMemory &Memory);
TGoToMemory GoToConfirmedMemory(const TGoToMove &Move);

// The view list: text 3809's lines without the sixth; entries 0 day, 1 week, 2 week agenda,
// 3 month, 4 year, 5 table.
QStringList GoToShowInEntries();
int GoToEntryOfMode(int Mode);
int GoToModeOfEntry(int Entry);

} // namespace CalendarView
