/*
 * Checks three rules of the calendar list: which menu entries a focused row offers, whether a row
 * may be deleted, and which colours its check box is drawn with. Every test is a table of named
 * cases run through one loop, and the case name is streamed into each expectation so a failure
 * tells which row broke. The rows come from two small builders that fill in a plain
 * TCalendarsMenuRow, so nothing here needs a database or a window.
 */
#include "modules/calendar/core/calendars_list_rules.h"

#include <gtest/gtest.h>

using namespace CalendarView;

namespace {

// With no arguments this gives an ordinary writable task calendar. A case then names only what
// differs from that, so changing a default changes the meaning of the cases that rely on it.
TCalendarsMenuRow calListCalendar(TCalendarType Type = ctTasks, bool ReadOnly = false)
{
    TCalendarsMenuRow row;
    row.IsCalendar = true;
    row.idAccount = 1;
    row.CalendarType = Type;
    row.ReadOnly = ReadOnly;
    return row;
}

TCalendarsMenuRow calListAccount(qint32 Account)
{
    TCalendarsMenuRow row;
    row.IsAccount = true;
    row.idAccount = Account;
    return row;
}

TEST(CalendarsListRulesTest, MenuStates)
{
    struct Case
    {
        const char *Name;
        TCalendarsMenuRow Row;
        bool Edit, Color, Rename;
    };
    // Read-only takes away colour and rename but leaves Edit, while the to-dos calendar is the
    // reverse for Edit and colour. Account 1 is the local one and cannot be renamed; account 7
    // can.
    const Case cases[] = {
        {"nothing focused", TCalendarsMenuRow{}, false, false, false},
        {"ordinary calendar", calListCalendar(), true, true, true},
        {"read-only calendar", calListCalendar(ctTasks, true), true, false, false},
        {"to-dos calendar", calListCalendar(ctToDos), false, true, false},
        {"subscription", calListCalendar(ctSubscription), true, true, true},
        {"birthdays", calListCalendar(ctBirthdays), true, true, true},
        {"local account", calListAccount(1), false, false, false},
        {"other account", calListAccount(7), false, false, true},
    };
    for (const Case &c : cases) {
        const TCalendarsMenuStates s = CalendarsMenuStates(c.Row);
        EXPECT_EQ(s.Edit, c.Edit) << c.Name;
        EXPECT_EQ(s.Color, c.Color) << c.Name;
        EXPECT_EQ(s.Rename, c.Rename) << c.Name;
        // What the menu offers as rename is what the list lets the user edit in place.
        EXPECT_EQ(CalendarsRowRenamable(c.Row), c.Rename) << c.Name;
    }
}

TEST(CalendarsListRulesTest, DeleteAllowed)
{
    struct Case
    {
        const char *Name;
        TCalendarsMenuRow Row;
        bool Editing;
        int Writable;
        bool MayWrite;
        bool Allowed;
    };
    // Each refusal differs from an allowed case in one respect, so a broken condition shows up
    // alone. The count must be above one: 2 allows the delete, 1 refuses it.
    const Case cases[] = {
        {"two writable calendars", calListCalendar(), false, 2, true, true},
        {"the last writable one", calListCalendar(), false, 1, true, false},
        {"while a row is edited", calListCalendar(), true, 2, true, false},
        {"no write access", calListCalendar(), false, 3, false, false},
        {"the to-dos calendar", calListCalendar(ctToDos), false, 3, true, false},
        {"read-only calendar beside two others", calListCalendar(ctTasks, true), false, 2, true, true},
        {"an account row", calListAccount(2), false, 3, true, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(CalendarDeleteAllowed(c.Row, c.Editing, c.Writable, c.MayWrite), c.Allowed) << c.Name;
}

TEST(CalendarsListRulesTest, CheckColors)
{
    const TColor white = ColorFromRGB(255, 255, 255);
    const TColor darkBack = ColorFromRGB(0x14, 0x14, 0x14);
    const TColor lightBack = ColorFromRGB(0xF3, 0xF2, 0xF1);
    const TColor blue = ColorFromRGB(0x9A, 0xC0, 0xE6);
    const TColor nearBlack = ColorFromRGB(0x10, 0x10, 0x10);
    const TColor nearWhite = ColorFromRGB(0xFA, 0xFA, 0xFA);
    struct Case
    {
        const char *Name;
        TColor Color;
        // Passed in rather than worked out from Color, which lets the last two cases put the
        // limits 0.2 and 0.9 on colours that otherwise count as very dark or very light.
        float Luma;
        bool Dark;
        TColor Outline, Fill, Tick;
    };
    // The tick normally takes the background colour. It turns white only for a luma below 0.2 on
    // dark, and black only for a luma above 0.9 on light. Without a colour, the outline and tick
    // share a grey that depends on the theme and the fill stays clNone.
    const Case cases[] = {
        {"no colour, light", clNone, 0, false, ColorFromRGB(0x38, 0x3A, 0x3A), clNone,
         ColorFromRGB(0x38, 0x3A, 0x3A)},
        {"no colour, dark", clNone, 0, true, ColorFromRGB(0xD4, 0xD4, 0xD4), clNone,
         ColorFromRGB(0xD4, 0xD4, 0xD4)},
        {"colour, light", blue, 0.7f, false, blue, blue, lightBack},
        {"colour, dark", blue, 0.7f, true, blue, blue, darkBack},
        {"very dark colour, dark", nearBlack, 0.06f, true, nearBlack, nearBlack, white},
        {"very dark colour, light", nearBlack, 0.06f, false, nearBlack, nearBlack, lightBack},
        {"very light colour, light", nearWhite, 0.98f, false, nearWhite, nearWhite, clBlack},
        {"very light colour, dark", nearWhite, 0.98f, true, nearWhite, nearWhite, darkBack},
        {"luma 0.2 is not below it", nearBlack, 0.2f, true, nearBlack, nearBlack, darkBack},
        {"luma 0.9 is not above it", nearWhite, 0.9f, false, nearWhite, nearWhite, lightBack},
    };
    for (const Case &c : cases) {
        const TCalendarCheckColors colors =
            CalendarCheckColors(c.Color, c.Luma, c.Dark, c.Dark ? darkBack : lightBack);
        EXPECT_EQ(colors.Outline, c.Outline) << c.Name;
        EXPECT_EQ(colors.Fill, c.Fill) << c.Name;
        EXPECT_EQ(colors.Tick, c.Tick) << c.Name;
    }
}

} // namespace
