/*
 * Checks the decisions behind the calendar window's commands: whether a command is enabled, which
 * caption it has, which editor opens and which entries the task menu shows. The functions under
 * test get plain values such as a selection count, a view mode or a list of ids, so no window is
 * created. Most tests hold a local table of inputs with the expected answer and run it through one
 * loop. The expectations do not stop a test, so the rows after a failing one still run, and the
 * streamed inputs tell which row it was.
 */
#include "modules/calendar/core/window_commands.h"

#include <gtest/gtest.h>

using namespace CalendarView;

namespace {

// Both limits are inclusive: 1 and 15 selected items are accepted, while 0 and 16, one step
// outside, are refused.
TEST(WindowCommandsTest, EditEnabledUpToFifteen)
{
    const struct
    {
        int Selected;
        bool Enabled;
    } cases[] = {{0, false}, {1, true}, {2, true}, {15, true}, {16, false}, {40, false}};
    for (const auto &c : cases)
        EXPECT_EQ(EditCommandEnabled(c.Selected), c.Enabled) << c.Selected;
}

// The ids come as comma-separated text. With a current item, one id or none leads to that item's
// own editor, picked by CurrentIsEvent, while "5,6" goes item by item whatever the current item
// is. Without a current item even the single "5" goes item by item, and an empty text leaves
// nothing to edit.
TEST(WindowCommandsTest, EditRoute)
{
    const struct
    {
        const char *Editable;
        bool HasCurrent;
        bool CurrentIsEvent;
        TEditRoute Route;
    } cases[] = {
        {"5", true, true, erEventEditor},
        {"5", true, false, erToDoEditor},
        // A read-only second item leaves one editable id: the current item's editor.
        {"5", true, true, erEventEditor},
        {"", true, true, erEventEditor},
        {"5,6", true, true, erEachItem},
        {"5,6,7", true, false, erEachItem},
        {"5", false, false, erEachItem},
        {"", false, false, erNone},
    };
    for (const auto &c : cases)
        EXPECT_EQ(EditRouteOf(QString::fromLatin1(c.Editable), c.HasCurrent, c.CurrentIsEvent), c.Route)
            << c.Editable << " " << c.HasCurrent;
}

// In the day and week rows the band decides both answers. The month, year, week agenda and table
// rows make a new event all-day but paste none that way; the table row has Band set to show that
// the band alone is not enough for pasting.
TEST(WindowCommandsTest, NewAndPastedEventsAllDay)
{
    const struct
    {
        int Mode;
        bool Band;
        bool NewAllDay;
        bool PasteAllDay;
    } cases[] = {
        {cmdModeDay, false, false, false},       {cmdModeDay, true, true, true},
        {cmdModeWeek, false, false, false},      {cmdModeWeek, true, true, true},
        {cmdModeMonth, false, true, false},      {cmdModeYear, false, true, false},
        {cmdModeWeekAgenda, false, true, false}, {cmdModeTable, true, true, false},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(NewEventAllDay(c.Mode, c.Band), c.NewAllDay) << c.Mode << " " << c.Band;
        EXPECT_EQ(PasteAllDay(c.Mode, c.Band), c.PasteAllDay) << c.Mode << " " << c.Band;
    }
}

TEST(WindowCommandsTest, DeleteCopyPasteTodayEnabled)
{
    const struct
    {
        // The last of the five values enables the command by itself: the final row has neither
        // focus nor a selection and still expects true.
        TDeleteState State;
        bool Enabled;
    } deletes[] = {
        {{true, 1, false, true, false}, true},
        {{false, 1, false, true, false}, false},
        {{true, 0, false, true, false}, false},
        // A read-only item in the selection: single-user asks later, multi-user refuses now.
        {{true, 2, false, false, false}, true},
        {{true, 2, true, false, false}, false},
        {{true, 2, true, true, false}, true},
        {{false, 0, false, true, true}, true},
    };
    for (const auto &c : deletes)
        EXPECT_EQ(DeleteCommandEnabled(c.State), c.Enabled)
            << c.State.ViewFocused << c.State.Selected << c.State.MultiUser << c.State.EditableIsWhole;

    const struct
    {
        int Selected;
        bool Cancelled, Invitees;
        // The number of the caption text. The two flags count for a single item only: with two
        // selected, both flags set still give 802, where one item gives 6195.
        int Text;
    } captions[] = {
        {1, false, false, 802}, {1, true, true, 6195},  {1, false, true, 949},
        {2, true, true, 802},   {0, false, false, 802},
    };
    for (const auto &c : captions)
        EXPECT_EQ(DeleteCommandCaption(c.Selected, c.Cancelled, c.Invitees), c.Text)
            << c.Selected << c.Cancelled << c.Invitees;

    // Copy needs the focus and at least one selected item, or the third argument alone. Paste
    // below follows the same pattern, with its first two flags required together.
    EXPECT_TRUE(CopyCommandEnabled(true, 1, false));
    EXPECT_FALSE(CopyCommandEnabled(true, 0, false));
    EXPECT_FALSE(CopyCommandEnabled(false, 3, false));
    EXPECT_TRUE(CopyCommandEnabled(false, 0, true));
    EXPECT_TRUE(PasteCommandEnabled(true, true, false));
    EXPECT_FALSE(PasteCommandEnabled(true, false, false));
    EXPECT_FALSE(PasteCommandEnabled(false, true, false));
    EXPECT_TRUE(PasteCommandEnabled(false, false, true));
    for (int mode : {0, 1, 2, 3, 10})
        EXPECT_TRUE(TodayCommandEnabled(mode)) << mode;
    EXPECT_FALSE(TodayCommandEnabled(cmdModeTable));
}

// An undo stack counts only while the view or the sidebar is active, so the third row is refused;
// Edit is enough without any of the others.
TEST(WindowCommandsTest, UndoEnabled)
{
    const struct
    {
        bool View, Sidebar, Stack, Edit, Enabled;
    } cases[] = {
        {true, false, true, false, true},   {false, true, true, false, true},
        {false, false, true, false, false}, {true, true, false, false, false},
        {false, false, false, true, true},
    };
    for (const auto &c : cases)
        EXPECT_EQ(UndoCommandEnabled(c.View, c.Sidebar, c.Stack, c.Edit), c.Enabled)
            << c.View << c.Sidebar << c.Stack << c.Edit;
}

TEST(WindowCommandsTest, TimeScaleEntries)
{
    // Tags -819 (60 minutes) … -823 (5 minutes); scales 0 five minutes … 5 one hour.
    const struct
    {
        int Tag;
        int Scale;
    } sets[] = {{-819, 5}, {-820, 4}, {-821, 2}, {-822, 1}, {-823, 0}, {-818, -1}, {-824, -1}, {0, -1}};
    // The tags just outside the range, -818 and -824, give -1 like any unknown tag. Scale 3 has no
    // entry of its own, so the results step from 4 to 2.
    for (const auto &c : sets)
        EXPECT_EQ(TimeScaleOfEntryTag(c.Tag), c.Scale) << c.Tag;

    const struct
    {
        int Scale;
        int TickedTag;
    } ticks[] = {{5, -819}, {4, -820}, {3, -820}, {2, -821}, {1, -822}, {0, -823}};
    // Every scale is tried against all five tags, which proves that exactly one entry is ticked.
    // Scale 3, which no entry sets, ticks -820 as scale 4 does.
    for (const auto &c : ticks)
        for (int tag = -823; tag <= -819; ++tag)
            EXPECT_EQ(TimeScaleEntryTicked(tag, c.Scale), tag == c.TickedTag) << c.Scale << " " << tag;
    EXPECT_FALSE(TimeScaleEntryTicked(-819, 9));
}

TEST(WindowCommandsTest, TaskMenuEntries)
{
    TTaskMenuInput event;
    event.Mode = cmdModeWeek;
    event.HasCurrent = true;
    event.CurrentIsEvent = true;
    event.Selected = 1;
    event.AllIDs = QStringLiteral("12");
    event.ToDosEnabled = true;

    struct Case
    {
        const char *Name;
        TTaskMenuInput In;
        TTaskMenuState Out;
    };
    std::vector<Case> cases;
    {
        // A case sets the flags it expects on top of the default state. The states are compared
        // whole, so an entry that is on without being expected fails too.
        TTaskMenuState s;
        s.ItemProperties = s.Calendar = s.Properties = s.ConvertVisible = s.ConvertEnabled = s.AddToDo = true;
        cases.push_back({"one event", event, s});
    }
    {
        TTaskMenuInput in = event;
        in.CurrentReadOnly = true;
        TTaskMenuState s;
        s.Properties = s.ConvertVisible = s.ConvertEnabled = s.AddToDo = true;
        cases.push_back({"read-only event", in, s});
    }
    {
        TTaskMenuInput in = event;
        in.CurrentIsEvent = false;
        in.Selected = 2;
        in.AllIDs = QStringLiteral("12,13");
        TTaskMenuState s;
        s.ItemProperties = s.ConvertVisible = s.ConvertEnabled = s.AddToDo = true;
        cases.push_back({"to-do among two", in, s});
    }
    {
        TTaskMenuInput in;
        in.Mode = cmdModeDay;
        in.OverTimeBar = true;
        in.SelectionInAllDayBand = true;
        in.NotesEnabled = true;
        TTaskMenuState s;
        s.TimeScale = s.AllDaySort = s.ConvertVisible = true;
        cases.push_back({"time bar of the day view", in, s});
    }
    {
        // The same flags as in the day view case, so the missing entries are due to the mode and
        // to notes and to-dos being off.
        TTaskMenuInput in;
        in.Mode = cmdModeMonth;
        in.OverTimeBar = true;
        in.SelectionInAllDayBand = true;
        cases.push_back({"month: no scale, no sort", in, {}});
    }
    {
        TTaskMenuInput in;
        in.Mode = cmdModeWeekAgenda;
        TTaskMenuState s;
        s.AllDaySort = true;
        cases.push_back({"week agenda sorts", in, s});
    }
    {
        TTaskMenuInput in;
        in.Mode = cmdModeTable;
        in.TableHasFocusedRow = true;
        TTaskMenuState s;
        s.GoToItemVisible = s.GoToItemEnabled = true;
        cases.push_back({"table row", in, s});
    }
    for (const Case &c : cases)
        EXPECT_EQ(TaskMenuStateOf(c.In), c.Out) << c.Name;
}

} // namespace
