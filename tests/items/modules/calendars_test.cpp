/*
 * Checks three helpers for calendars: the number that stores read-only state and kind together,
 * the numbering of new calendar names and the display name of unnamed calendars. Only the last one
 * needs language texts, which its test loads and drops again.
 */
#include "items/modules/calendars.h"

#include "app/core/language.h"
#include "tests/common/test_support.h"

#include <gtest/gtest.h>

namespace {

TEST(CalendarsTest, ReadOnlyColumnKeepsTheKindOfLocalCalendars)
{
    struct Case
    {
        const char *name;
        int account;
        bool readOnly;
        TCalendarType type;
        int column;
        bool wantReadOnly;
        TCalendarType wantType;
    };
    // For account 1, writable kinds are stored as 0, 1 and 2, and read-only ones as the negative
    // of the kind number plus one: birthdays give 1 or -2. Other accounts store just 0 or 1 for
    // read-only, so their kind reads back as ctTasks, and a 1 depends on the account for its
    // meaning.
    const Case cases[] = {
        {"local ordinary", 1, false, ctTasks, 0, false, ctTasks},
        {"local read-only ordinary, as stored files have it", 1, true, ctTasks, -1, true, ctTasks},
        {"birthdays as created", 1, false, ctBirthdays, 1, false, ctBirthdays},
        {"to-dos as created", 1, false, ctToDos, 2, false, ctToDos},
        {"read-only birthdays keeps its kind", 1, true, ctBirthdays, -2, true, ctBirthdays},
        {"read-only to-dos keeps its kind", 1, true, ctToDos, -3, true, ctToDos},
        {"local read-only subscription", 1, true, ctSubscription, -4, true, ctSubscription},
        {"other account read-only", 5, true, ctTasks, 1, true, ctTasks},
        {"other account to-dos kind is not kept", 5, false, ctToDos, 0, false, ctTasks},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(EncodeCalendarReadOnly(c.account, c.readOnly, c.type), c.column);
        // Starts from the opposite value, so a decoder that left the flag untouched would fail.
        bool readOnly = !c.wantReadOnly;
        TCalendarType type = ctSubscription;
        DecodeCalendarReadOnly(c.account, c.column, readOnly, type);
        EXPECT_EQ(readOnly, c.wantReadOnly);
        EXPECT_EQ(type, c.wantType);
    }
    bool readOnly = true;
    TCalendarType type = ctBirthdays;
    // The unknown value 9 falls back to a writable ordinary calendar.
    DecodeCalendarReadOnly(1, 9, readOnly, type);
    EXPECT_FALSE(readOnly);
    EXPECT_EQ(type, ctTasks);
    // The query must list both stored forms, or read-only birthday calendars would be missed.
    EXPECT_EQ(BuiltInCalendarSQL(ctBirthdays),
              "select idCalendar from CalendarEditView where idAccount=1 and ReadOnly in(1,-2)");
}

TEST(CalendarsTest, NewCalendarNamesCountOn)
{
    // The highest number counts, so the gap at 2 stays open, and "Calendar x" is ignored for
    // having no number.
    EXPECT_EQ(NextCalendarName({"Calendar 1", "Calendar 3", "Calendar x", "Work"}, "Calendar "),
              "Calendar 4");
    EXPECT_EQ(NextCalendarName({"Work"}, "Calendar "), "Calendar 1");
    EXPECT_EQ(NextCalendarName({}, "Calendar "), "Calendar 1");
}

TEST(CalendarsTest, UnnamedBuiltInCalendarsShowTheirKind)
{
    ResetLanguages();
    ActivateLanguage(
        RegisterLanguageFile(qrvltest::sourceDir() + QStringLiteral("/resources/languages/English.lng")));
    EXPECT_EQ(CalendarDisplayName(QString(), ctBirthdays), "Birthdays");
    EXPECT_EQ(CalendarDisplayName(QString(), ctToDos), "To-dos");
    EXPECT_EQ(CalendarDisplayName("Family", ctBirthdays), "Family");
    // An ordinary calendar has no name of its kind to fall back on and stays empty.
    EXPECT_EQ(CalendarDisplayName(QString(), ctTasks), "");
    ResetLanguages();
}

} // namespace
