/*
 * Checks the rules that accept or refuse a drop on the calendar list. One function turns a pointer
 * position into a place relative to a row: above, on, below or nowhere. Such a place goes,
 * together with a description of the rows, to one of two rule functions, one for rows dragged
 * within the list and one for events dragged in from the views. The helpers build the rows, and
 * the tables pair them with the expected answers.
 */
#include "modules/calendar/core/calendar_drop_rules.h"

#include <gtest/gtest.h>

using namespace CalendarView;

namespace {

// Type and read-only flag hold the values of an ordinary, writable calendar, so when an account is
// refused as a target for events, the row's kind must be the reason.
TCalendarDropRow calDropAccount(qint32 Account)
{
    return {cdrAccount, Account, ctTasks, false};
}

// A row carries no id of its own, so two ordinary calendars of one account come out equal.
TCalendarDropRow calDropCalendar(qint32 Account, TCalendarType Type = ctTasks, bool ReadOnly = false)
{
    return {cdrCalendar, Account, Type, ReadOnly};
}

const TCalendarDropRow calDropAddRow{cdrAdd, 0, ctTasks, false};

TEST(CalendarDropRulesTest, PositionInRow)
{
    struct Case
    {
        const char *Name;
        int Y, Top, Height;
        TCalendarDropPosition Position;
    };
    // At height 24 a quarter is 6 pixels: offsets 0 to 5 are above, 6 to 17 on, 18 to 23 below,
    // and 124 is already outside. At height 3 a whole-number quarter would be 0, yet both edges
    // must keep a pixel. At height 0 no pixel belongs to the row.
    const Case cases[] = {
        {"above the row", 99, 100, 24, cdpNowhere},
        {"first pixel", 100, 100, 24, cdpAbove},
        {"last pixel of the top quarter", 105, 100, 24, cdpAbove},
        {"first pixel of the middle", 106, 100, 24, cdpOn},
        {"last pixel of the middle", 117, 100, 24, cdpOn},
        {"first pixel of the bottom quarter", 118, 100, 24, cdpBelow},
        {"last pixel", 123, 100, 24, cdpBelow},
        {"just past the row", 124, 100, 24, cdpNowhere},
        {"tiny row still has edges", 0, 0, 3, cdpAbove},
        {"tiny row, bottom", 2, 0, 3, cdpBelow},
        {"row without height", 0, 0, 0, cdpNowhere},
    };
    for (const Case &c : cases)
        EXPECT_EQ(CalendarDropPositionAt(c.Y, c.Top, c.Height), c.Position) << c.Name;
}

TEST(CalendarDropRulesTest, RowsOfTheList)
{
    struct Case
    {
        const char *Name;
        TCalendarDropRow Dragged, Target;
        TCalendarDropPosition Position;
        // Tells the dragged row from an equal neighbour: "calendar above a calendar" and "calendar
        // beside itself" use the same row values.
        bool TargetIsDragged;
        bool Accepted;
    };
    // Accounts land only above or below another account. Calendars land on an account, or above or
    // below a calendar, and unlike accounts they are accepted beside themselves. A ctTasks
    // calendar may change its account, the other types need the same account number on both sides.
    // Read-only does not stop a row from being moved.
    const Case cases[] = {
        // accounts reorder among accounts only
        {"account above account", calDropAccount(1), calDropAccount(2), cdpAbove, false, true},
        {"account below account", calDropAccount(2), calDropAccount(1), cdpBelow, false, true},
        {"account on account", calDropAccount(1), calDropAccount(2), cdpOn, false, false},
        {"account beside itself", calDropAccount(1), calDropAccount(1), cdpAbove, true, false},
        {"account beside a calendar", calDropAccount(1), calDropCalendar(2), cdpBelow, false, false},
        {"account on a calendar", calDropAccount(1), calDropCalendar(2), cdpOn, false, false},
        {"account above the add row", calDropAccount(1), calDropAddRow, cdpAbove, false, false},
        {"account on empty space", calDropAccount(1), {}, cdpNowhere, false, false},
        // ordinary calendars go anywhere a calendar may be
        {"calendar on its account", calDropCalendar(1), calDropAccount(1), cdpOn, false, true},
        {"calendar on another account", calDropCalendar(1), calDropAccount(2), cdpOn, false, true},
        {"calendar above a calendar", calDropCalendar(1), calDropCalendar(1), cdpAbove, false, true},
        {"calendar below another account's calendar", calDropCalendar(1), calDropCalendar(2), cdpBelow, false,
         true},
        {"calendar beside itself", calDropCalendar(1), calDropCalendar(1), cdpBelow, true, true},
        {"calendar on a calendar", calDropCalendar(1), calDropCalendar(1), cdpOn, false, false},
        {"calendar above an account", calDropCalendar(1), calDropAccount(2), cdpAbove, false, false},
        {"calendar below an account", calDropCalendar(1), calDropAccount(1), cdpBelow, false, false},
        {"calendar on the add row", calDropCalendar(1), calDropAddRow, cdpOn, false, false},
        {"calendar above the add row", calDropCalendar(1), calDropAddRow, cdpAbove, false, false},
        {"calendar below the add row", calDropCalendar(1), calDropAddRow, cdpBelow, false, false},
        {"calendar on empty space", calDropCalendar(1), {}, cdpNowhere, false, false},
        {"read-only ordinary calendar may move", calDropCalendar(1, ctTasks, true), calDropAccount(2), cdpOn,
         false, true},
        // the other kinds stay in their account
        {"subscription within its account", calDropCalendar(3, ctSubscription), calDropCalendar(3), cdpAbove,
         false, true},
        {"subscription on its account", calDropCalendar(3, ctSubscription), calDropAccount(3), cdpOn, false,
         true},
        {"subscription into another account", calDropCalendar(3, ctSubscription), calDropAccount(1), cdpOn,
         false, false},
        {"subscription beside another account's calendar", calDropCalendar(3, ctSubscription),
         calDropCalendar(1), cdpBelow, false, false},
        {"birthdays within its account", calDropCalendar(1, ctBirthdays), calDropCalendar(1), cdpBelow, false,
         true},
        {"birthdays into another account", calDropCalendar(1, ctBirthdays), calDropAccount(2), cdpOn, false,
         false},
        {"to-dos calendar into another account", calDropCalendar(1, ctToDos), calDropCalendar(2), cdpAbove,
         false, false},
        // nothing else is dragged from the list
        {"the add row", calDropAddRow, calDropAccount(1), cdpAbove, false, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(CalendarRowDropAccepted(c.Dragged, c.Target, c.Position, c.TargetIsDragged), c.Accepted)
            << c.Name;
}

TEST(CalendarDropRulesTest, EventsFromTheViews)
{
    struct Case
    {
        const char *Name;
        TCalendarDropRow Target;
        TCalendarDropPosition Position;
        bool Accepted;
    };
    // An event needs a writable ctTasks calendar and the position on it. The edges, which choose a
    // place between rows, are refused, and so is a read-only calendar, although its row may be
    // moved.
    const Case cases[] = {
        {"on an ordinary calendar", calDropCalendar(1), cdpOn, true},
        {"above an ordinary calendar", calDropCalendar(1), cdpAbove, false},
        {"below an ordinary calendar", calDropCalendar(1), cdpBelow, false},
        {"on a read-only calendar", calDropCalendar(1, ctTasks, true), cdpOn, false},
        {"on the to-dos calendar", calDropCalendar(1, ctToDos), cdpOn, false},
        {"on the birthdays calendar", calDropCalendar(1, ctBirthdays), cdpOn, false},
        {"on a subscription", calDropCalendar(2, ctSubscription), cdpOn, false},
        {"on an account", calDropAccount(1), cdpOn, false},
        {"on the add row", calDropAddRow, cdpOn, false},
        {"on empty space", {}, cdpNowhere, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(CalendarEventDropAccepted(c.Target, c.Position), c.Accepted) << c.Name;
}

} // namespace
