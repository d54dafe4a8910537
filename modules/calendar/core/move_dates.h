#pragma once

// The move-dates dialog's decisions without the dialog: which controls are shown and enabled for
// the ticks and the kinds selected, the remembered options, and the new start, end, all-day flag
// and reminder move of one item in set mode and in shift mode. QtCore only.
//
// A due without time of day (to-dos) and the end of an all-day event are stored as the midnight
// after the day the user sees; every rule here works on the day the user sees.

#include "app/core/datetime.h"

#include <QDate>
#include <QString>

namespace CalendarView {

// Kind bits of a selection: bit t for item kind t (events 3, to-dos 4).
inline constexpr quint32 MoveKindEvents = 1u << 3;
inline constexpr quint32 MoveKindToDos = 1u << 4;

enum TMoveUnit { muMinutes = 0, muHours = 1, muDays = 2, muMonths = 3, muYears = 4 };

inline constexpr int MoveMinAmount = 1;
inline constexpr int MoveMaxAmount = 1000;

// The ticks of the dialog's boxes, as the form starts them.
struct TMoveChecks
{
    bool SetMode = true; // else shift mode
    bool Start = true;
    bool StartNone = false;
    bool StartDate = true;
    bool StartTime = true;
    bool End = false;
    bool EndNone = false;
    bool EndDate = true;
    bool EndTime = true;
    bool KeepDuration = true;
    bool AllDay = false;
    bool operator==(const TMoveChecks &) const = default;
};

struct TMoveEnabled
{
    bool AllDay = false;
    bool Start = false;
    bool StartNone = false;
    bool StartDate = false;
    bool StartTime = false;
    bool StartDatePicker = false;
    bool StartTimePicker = false; // and its clear button
    bool End = false;
    bool EndNone = false;
    bool EndDate = false;
    bool EndTime = false;
    bool EndDatePicker = false;
    bool EndTimePicker = false;
    bool KeepDuration = false;
    bool Amount = false; // the amount, unit and direction
    bool operator==(const TMoveEnabled &) const = default;
};

// What the kinds of the selection show.
struct TMoveLayout
{
    bool NoneVisible = false;    // only to-dos: the boxes that remove start and end
    bool AllDayVisible = false;  // not only to-dos
    bool AllDayUnticked = false; // not only events: the all-day box starts unticked
    bool EmptyTimes = false;     // only to-dos: the time fields start without a time
    bool operator==(const TMoveLayout &) const = default;
};

TMoveLayout MoveDatesLayout(quint32 Kinds);
// The enabling chain of the boxes (only AllDay depends on the kinds).
TMoveEnabled MoveDatesEnabled(const TMoveChecks &Checks, quint32 Kinds);

// The stored options over the form's ticks: -1 keeps them, 0 is shift mode, otherwise set mode
// with bit 0 start, 1 end, 2 keep duration, 3 all day.
TMoveChecks MoveChecksFromOptions(int Options, TMoveChecks Form);
// What OK stores: 0 in shift mode; in set mode the bits, 3 when none is ticked.
int MoveOptionsOf(const TMoveChecks &Checks);
// The amount field's text: a number from 1 to 1000, anything else 1.
int MoveAmountOf(const QString &Text);
// The proposed start time of day: now taken to a multiple of ten minutes (a half to the even one),
// as a fraction of a day below 1.
TDateTime MoveProposedTime(TDateTime Now);

// Set mode: the boxes, their enabling and the picked values. Times are fractions of a day; a time
// field without a time gives 0.
struct TMoveSet
{
    TMoveChecks Checks;
    TMoveEnabled Enabled;
    QDate StartDate;
    TDateTime StartTime = 0;
    QDate EndDate;
    TDateTime EndTime = 0;
};

struct TMoveShift
{
    int Amount = 1;
    int Unit = muHours;
    bool Backward = false;
};

struct TMoveItemDates
{
    TDateTime Start = 0;
    TDateTime End = 0;
    bool AllDay = false;
    bool ToDo = false;
    bool operator==(const TMoveItemDates &) const = default;
};

struct TMovedDates
{
    TDateTime Start = 0;
    TDateTime End = 0;
    bool AllDay = false;
    // How far the item's reminders move.
    TDateTime ReminderDelta = 0;
    bool operator==(const TMovedDates &) const = default;
};

TMovedDates MoveDatesSet(const TMoveItemDates &Item, const TMoveSet &Set);
TMovedDates MoveDatesShift(const TMoveItemDates &Item, const TMoveShift &Shift);
// One value moved; 0 stays 0. Months and years keep the time of day and end at the target
// month's last day when it is shorter.
TDateTime MoveDateValue(TDateTime Value, const TMoveShift &Shift);

} // namespace CalendarView
