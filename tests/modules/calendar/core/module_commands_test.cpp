#include "modules/calendar/core/module_commands.h"

#include <gtest/gtest.h>

using namespace CalendarView;

namespace {

// 2024-03-04 as a day number, and times of day.
const TDateTime modTestDay = 45355;
const TDateTime modTestHour = 1.0 / 24;

TEST(ModuleCommandsTest, NewToDoRange)
{
    const TDateTime now = modTestDay + 9.5 * modTestHour;
    const struct
    {
        const char *Name;
        int Mode;
        TDateTime SelStart, SelEnd;
        TDateTime Start, Due;
    } cases[] = {
        // Two whole days of the month view: due at the start of the second day.
        {"month two days", 2, modTestDay, modTestDay + 2, modTestDay, modTestDay + 1},
        {"month one day", 2, modTestDay, modTestDay + 1, modTestDay, modTestDay},
        {"week agenda day", 10, modTestDay + 3, modTestDay + 4, modTestDay + 3, modTestDay + 3},
        // A time range keeps its times exactly.
        {"day 10 to 11", 0, modTestDay + 10 * modTestHour, modTestDay + 11 * modTestHour,
         modTestDay + 10 * modTestHour, modTestDay + 11 * modTestHour},
        // Midnight to a time of day is no whole-day selection.
        {"day from midnight", 1, modTestDay, modTestDay + 2 * modTestHour, modTestDay,
         modTestDay + 2 * modTestHour},
        // A time of day to midnight neither.
        {"day to midnight", 0, modTestDay + 22 * modTestHour, modTestDay + 1, modTestDay + 22 * modTestHour,
         modTestDay + 1},
        // The table has no cells: an hour from now.
        {"table", 4, modTestDay, modTestDay + 2, now, now + modTestHour},
        {"no cells", 1, 0, 0, now, now + modTestHour},
    };
    for (const auto &c : cases) {
        const TToDoRange r = NewToDoRange(c.Mode, c.SelStart, c.SelEnd, now);
        EXPECT_NEAR(r.Start, c.Start, 1e-9) << c.Name;
        EXPECT_NEAR(r.Due, c.Due, 1e-9) << c.Name;
    }
}

TEST(ModuleCommandsTest, NewToDoRangeToleratesStoredRounding)
{
    // Midnight read back from a stored day fraction is still midnight.
    const TToDoRange r = NewToDoRange(2, modTestDay + 1e-11, modTestDay + 2 - 1e-11, modTestDay);
    EXPECT_NEAR(r.Due, modTestDay + 1, 1e-9);
}

TEST(ModuleCommandsTest, AccessToggle)
{
    const struct
    {
        bool HasCurrent, ReadOnly;
        int Selected;
        bool Private;
        bool Enabled, Checked;
    } cases[] = {
        {true, false, 1, false, true, false}, {true, false, 2, true, true, true},
        {true, true, 1, true, false, false},  {false, false, 1, false, false, false},
        {true, false, 0, true, false, false},
    };
    for (const auto &c : cases) {
        const TAccessToggleState s = AccessToggleStateOf(c.HasCurrent, c.ReadOnly, c.Selected, c.Private);
        EXPECT_EQ(s.Enabled, c.Enabled) << c.HasCurrent << c.ReadOnly << c.Selected << c.Private;
        EXPECT_EQ(s.Checked, c.Checked) << c.HasCurrent << c.ReadOnly << c.Selected << c.Private;
    }
    EXPECT_EQ(AccessToggleStatus(false), 1);
    EXPECT_EQ(AccessToggleStatus(true), 0);
}

TEST(ModuleCommandsTest, ConvertMenu)
{
    const struct
    {
        bool Pane, Calendar, ToDos, Notes, PaneSelection;
        int Selected;
        bool Visible, Enabled;
    } cases[] = {
        {false, true, true, false, false, 1, true, true},
        {false, true, false, true, false, 1, true, true},
        {false, true, false, false, false, 3, false, false},
        {false, true, true, true, true, 0, true, false},
        // The pane's to-dos convert into events or notes: its own module does not count.
        {true, false, true, false, true, 0, false, false},
        {true, true, true, false, true, 0, true, true},
        {true, false, false, true, false, 5, true, false},
    };
    for (const auto &c : cases) {
        TConvertMenuInput in;
        in.PaneFocused = c.Pane;
        in.CalendarEnabled = c.Calendar;
        in.ToDosEnabled = c.ToDos;
        in.NotesEnabled = c.Notes;
        in.PaneSelection = c.PaneSelection;
        in.Selected = c.Selected;
        const TConvertMenuState s = ConvertMenuStateOf(in);
        EXPECT_EQ(s.Visible, c.Visible) << &c - cases;
        EXPECT_EQ(s.Enabled, c.Enabled) << &c - cases;
    }
}

TEST(ModuleCommandsTest, PlanItemsForIDs)
{
    // A series shows one id in several plan items: the last one is taken.
    const QList<qint64> shown = {7, 9, 0, 7, 12};
    const struct
    {
        const char *IDs;
        QList<int> Items;
    } cases[] = {
        {"7", {3}},   {"9,12", {1, 4}}, {"12,9", {4, 1}}, {"5,9,44", {1}},
        {"5,44", {}}, {"", {}},         {"0,x", {}},      {"9,9", {1}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(PlanItemsForIDs(QString::fromLatin1(c.IDs), shown), c.Items) << c.IDs;
}

TEST(ModuleCommandsTest, DroppedICalendarFile)
{
    const auto file = [](const char *Path) { return QUrl::fromLocalFile(QString::fromLatin1(Path)); };
    const struct
    {
        const char *Name;
        QList<QUrl> Urls;
        const char *Taken;
    } cases[] = {
        {"one ics", {file("/tmp/a/party.ics")}, "/tmp/a/party.ics"},
        {"capitals", {file("/tmp/a/PARTY.ICS")}, "/tmp/a/PARTY.ICS"},
        {"mixed case", {file("/tmp/a/x.Ical")}, "/tmp/a/x.Ical"},
        {"free-busy", {file("/tmp/b.ifb")}, "/tmp/b.ifb"},
        {"long form", {file("/tmp/b.icalendar")}, "/tmp/b.icalendar"},
        {"two ics", {file("/tmp/a.ics"), file("/tmp/b.ics")}, ""},
        {"text file", {file("/tmp/a.txt")}, ""},
        {"ics in the folder name only", {file("/tmp/x.ics/notes")}, ""},
        {"only the extension", {file("/tmp/.ics")}, ""},
        {"ics with a suffix", {file("/tmp/a.ics.bak")}, ""},
        {"web address", {QUrl(QStringLiteral("https://example.org/cal.ics"))}, ""},
        // An address beside the one file is no file of the drop.
        {"file and address",
         {QUrl(QStringLiteral("https://example.org/x")), file("/tmp/c.ics")},
         "/tmp/c.ics"},
        {"nothing", {}, ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(DroppedICalendarFile(c.Urls), QString::fromLatin1(c.Taken)) << c.Name;
}

} // namespace
