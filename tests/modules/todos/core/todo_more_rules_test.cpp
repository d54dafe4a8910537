/*
 * Runs two rule functions through tables of cases. CalendarDropFile gets the dropped URLs and
 * answers with the path of a lone local calendar file. MoreCommandsState turns one struct of facts
 * about selection, focused to-do and modules into nine flags. Each command case copies a common
 * base and changes only the facts it is about, so an unexpected flag points at that change.
 */
#include "modules/todos/core/todo_more_rules.h"

#include <functional>

#include <gtest/gtest.h>

using namespace ToDos;

namespace {

// The suffix matches in any letter case, yet the path comes back as dropped: /tmp/A.ICS stays
// /tmp/A.ICS. Only the last suffix counts, which is why a.ics.txt is no calendar file.
TEST(ToDoMoreRulesTest, OnlyOneLocalCalendarFileDrops)
{
    // fromLocalFile gives a URL with the file scheme. The web address case is built from a plain
    // string instead, so it ends in .ics without being local.
    const auto file = [](const char *Path) { return QUrl::fromLocalFile(QString::fromUtf8(Path)); };
    const struct
    {
        const char *Name;
        QList<QUrl> Urls;
        const char *File;
    } cases[] = {
        {"ics", {file("/tmp/a.ics")}, "/tmp/a.ics"},
        {"capitals", {file("/tmp/A.ICS")}, "/tmp/A.ICS"},
        {"ical", {file("/tmp/b.iCal")}, "/tmp/b.iCal"},
        {"ifb", {file("/tmp/c.ifb")}, "/tmp/c.ifb"},
        {"icalendar", {file("/tmp/d.ICalendar")}, "/tmp/d.ICalendar"},
        {"two calendar files", {file("/tmp/a.ics"), file("/tmp/b.ics")}, ""},
        {"text file", {file("/tmp/a.txt")}, ""},
        {"no suffix", {file("/tmp/ics")}, ""},
        {"suffix inside the name", {file("/tmp/a.ics.txt")}, ""},
        {"web address", {QUrl(QStringLiteral("https://example.org/a.ics"))}, ""},
        {"nothing", {}, ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(CalendarDropFile(c.Urls), QString::fromUtf8(c.File)) << c.Name;
}

// Converting is enabled for 20 selected and disabled for 21, while saving a note stays enabled for
// both.
TEST(ToDoMoreRulesTest, CommandStates)
{
    // A writable, private, floating to-do with a due date, focused and selected, every module on.
    TMoreCommandsInput base;
    base.SomethingSelected = true;
    base.Selected = 1;
    base.HasFocused = true;
    base.FocusedPrivate = true;
    base.FocusedFloating = true;
    base.FocusedHasDue = true;
    base.CalendarEnabled = true;
    base.NotesEnabled = true;
    base.CanCreateNote = true;
    base.CanMoveDates = true;

    using S = TMoreCommandsState;
    const struct
    {
        const char *Name;
        std::function<void(TMoreCommandsInput &)> Change;
        // Convert visible/enabled, save note visible/enabled, private enabled/checked, float
        // enabled/checked, move dates enabled.
        bool Expected[9];
    } cases[] = {
        {"all there", {}, {true, true, true, true, true, true, true, true, true}},
        {"public to-do",
         [](auto &In) { In.FocusedPrivate = false; },
         {true, true, true, true, true, false, true, true, true}},
        {"read-only to-do",
         [](auto &In) { In.FocusedReadOnly = true; },
         {true, true, true, true, false, false, false, true, true}},
        {"no due date",
         [](auto &In) {
             In.FocusedHasDue = false;
             In.FocusedFloating = false;
         },
         {true, true, true, true, true, true, false, false, true}},
        {"nothing selected",
         [](auto &In) {
             // FocusedPrivate and FocusedFloating stay true from the base, so both checked flags
             // must also depend on a selection or a focused to-do. The visible flags stay on
             // because the modules do.
             In.SomethingSelected = false;
             In.Selected = 0;
             In.HasFocused = false;
         },
         {true, false, true, false, false, false, false, false, false}},
        {"twenty-one selected",
         [](auto &In) { In.Selected = 21; },
         {true, false, true, true, true, true, true, true, true}},
        {"twenty selected",
         [](auto &In) { In.Selected = 20; },
         {true, true, true, true, true, true, true, true, true}},
        {"notes switched off",
         [](auto &In) { In.NotesEnabled = false; },
         {true, true, false, false, true, true, true, true, true}},
        {"no note service",
         [](auto &In) { In.CanCreateNote = false; },
         {true, true, false, false, true, true, true, true, true}},
        {"notes only",
         [](auto &In) { In.CalendarEnabled = false; },
         {true, true, true, true, true, true, true, true, true}},
        {"neither calendar nor notes",
         [](auto &In) {
             // Converting needs just one of the two modules: with either one off alone the entry
             // stays visible, with both off it goes.
             In.CalendarEnabled = false;
             In.NotesEnabled = false;
         },
         {false, false, false, false, true, true, true, true, true}},
        {"no move-dates dialog",
         [](auto &In) { In.CanMoveDates = false; },
         {true, true, true, true, true, true, true, true, false}},
    };
    for (const auto &c : cases) {
        TMoreCommandsInput in = base;
        // The first case has an empty std::function, and calling that would throw
        // std::bad_function_call.
        if (c.Change)
            c.Change(in);
        const S s = MoreCommandsState(in);
        // The order has to match Expected, because the loop compares by index. "State 4" in a
        // failure message is AccessToggleEnabled.
        const bool got[9] = {s.ConvertVisible,  s.ConvertEnabled,      s.SaveNoteVisible,
                             s.SaveNoteEnabled, s.AccessToggleEnabled, s.AccessToggleChecked,
                             s.FloatEnabled,    s.FloatChecked,        s.AdjustDatesEnabled};
        for (int i = 0; i < 9; ++i)
            EXPECT_EQ(got[i], c.Expected[i]) << c.Name << ", state " << i;
    }
}

} // namespace
