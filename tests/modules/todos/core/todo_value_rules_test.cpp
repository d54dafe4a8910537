/*
 * Runs the to-do window's value rules on plain values, so nothing here opens a window or a
 * database. Most tests walk a table of inputs and expected results and print the row's name or
 * input when a check fails. The command tests start from one writable, focused to-do, change a few
 * fields and read the whole command state again, because ValueCommandsState answers for the input
 * as it stood at the call.
 */
#include "modules/todos/core/todo_value_rules.h"

#include "app/tagtext/text_tags.h"

#include <gtest/gtest.h>

using namespace ToDos;

namespace {

TEST(ToDoValueRulesTest, PriorityEntriesRunFromHighestToLowest)
{
    // Each pair is an entry and its priority. From 0 to 6 the result is 3 minus the entry, so
    // entry 2 gives 1 and entry 4 gives -1. Outside that range the nearest end counts: -1 gives 3
    // like entry 0, and 7 gives -3 like entry 6.
    const int cases[][2] = {{0, 3}, {1, 2}, {2, 1}, {3, 0}, {4, -1}, {5, -2}, {6, -3}, {-1, 3}, {7, -3}};
    for (const auto &c : cases)
        EXPECT_EQ(PriorityOfEntry(c[0]), c[1]) << c[0];
}

TEST(ToDoValueRulesTest, TheCategoryFilterAfterAClick)
{
    const QStringList none;
    const struct
    {
        QStringList Shown;
        qint64 Clicked;
        // Decides the direction of the click: true takes Clicked out, false adds it. An id that is
        // already in Shown is not added twice, so 7 clicked on 3,7 leaves 3,7.
        bool WasShown;
        // Needed when Shown is empty: that filter names no ids, so the result has to be built from
        // this list. With 0,3,5,7 here and 5 clicked, 0,3,7 remain.
        QStringList OtherShown;
        QStringList Result;
    } cases[] = {
        // Everything shown: hiding one keeps every other shown, the "none" entry among them.
        {none, 5, true, {"0", "3", "5", "7"}, {"0", "3", "7"}},
        // A filter: hiding takes the id out, showing adds it once.
        {{"3", "5"}, 5, true, {"3", "5"}, {"3"}},
        {{"3"}, 7, false, {"3"}, {"3", "7"}},
        {{"3", "7"}, 7, false, {"3", "7"}, {"3", "7"}},
        // The last shown category hidden: nothing is shown, which differs from the empty filter.
        {{"3"}, 3, true, {"3"}, {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ShownCategoriesAfterClick(c.Shown, c.Clicked, c.WasShown, c.OtherShown), c.Result)
            << c.Shown.join(u',').toStdString() << " " << c.Clicked;
}

TEST(ToDoValueRulesTest, TheEventTitleLinksToTheToDoAndAddsNoMarkup)
{
    // The quotes, the ampersand and the angle brackets would end the link's attribute early or
    // start a tag if they were written unescaped.
    const QString link = QStringLiteral("qrvl:todo/12?x=\"a\"&y=<b>");
    const QString subjects[] = {QStringLiteral("Buy <b>milk</b>"),
                                QStringLiteral("Say \"hi\" & <a href=\"x\">go</a>"), QStringLiteral("plain")};
    for (const QString &subject : subjects) {
        const QString title = EventTitleLinkingTo(link, subject);
        TTagsList parsed;
        parsed.SetDefaults(clBlack, {});
        parsed.SetTagText(title);
        EXPECT_EQ(parsed.Text(), subject) << title.toStdString();
        // Fatal, because parsed[0] is read next. The count check after it expects one tag for each
        // character of the subject.
        ASSERT_EQ(parsed.Count(), 1) << title.toStdString();
        ASSERT_EQ(parsed[0].Count(), subject.size()) << title.toStdString();
        // A closing link tag in the subject, if taken as markup, would leave the characters behind
        // it without the URL, and a bold tag would set fsBold.
        for (const TTag &tag : parsed[0]) {
            EXPECT_EQ(tag.URL, link) << title.toStdString();
            EXPECT_FALSE(tag.Style.testFlag(fsBold)) << title.toStdString();
        }
    }
}

// The starting point of the command tests. Fields not set here keep their defaults, which the
// tests below rely on: the calendar is enabled, the view is a tree and nothing is read-only.
TValueCommandsInput focusedWritable()
{
    TValueCommandsInput in;
    in.SomethingSelected = true;
    in.SelectedCount = 1;
    in.HasFocused = true;
    in.DisplayedToDos = 3;
    return in;
}

TEST(ToDoValueRulesTest, TheReadOnlyCommand)
{
    const struct
    {
        const char *Name;
        // A plain function pointer, so the lambdas in the table must not capture anything.
        void (*Change)(TValueCommandsInput &);
        bool Visible, Enabled, Checked;
    } cases[] = {
        {"writable", [](TValueCommandsInput &) {}, true, true, false},
        {"own mark", [](TValueCommandsInput &In) { In.FocusedReadOnly = In.FocusedStatusReadOnly = true; },
         true, true, true},
        {"rights", [](TValueCommandsInput &In) { In.FocusedReadOnly = In.FocusedNetworkReadOnly = true; },
         false, false, false},
        {"own mark and rights",
         [](TValueCommandsInput &In) {
             // The to-do's own mark alone leaves the command usable and checked. Together with
             // missing rights it is hidden and unchecked.
             In.FocusedReadOnly = In.FocusedStatusReadOnly = In.FocusedNetworkReadOnly = true;
         },
         false, false, false},
        {"read-only for another reason", [](TValueCommandsInput &In) { In.FocusedReadOnly = true; }, false,
         false, false},
        {"no focus", [](TValueCommandsInput &In) { In.HasFocused = false; }, false, false, false},
        {"nothing selected", [](TValueCommandsInput &In) { In.SomethingSelected = false; }, false, false,
         false},
        {"list read-only", [](TValueCommandsInput &In) { In.FocusedListReadOnly = true; }, false, false,
         false},
        {"one row, category read-only", [](TValueCommandsInput &In) { In.FocusedCategoryReadOnly = true; },
         false, false, false},
        {"two rows, category read-only",
         [](TValueCommandsInput &In) {
             // The category's flag counts only while one row is selected. With two selected the
             // same flag leaves the command visible and enabled.
             In.FocusedCategoryReadOnly = true;
             In.SelectedCount = 2;
         },
         true, true, false},
    };
    for (const auto &c : cases) {
        TValueCommandsInput in = focusedWritable();
        c.Change(in);
        const TValueCommandsState state = ValueCommandsState(in);
        EXPECT_EQ(state.ReadOnlyVisible, c.Visible) << c.Name;
        EXPECT_EQ(state.ReadOnlyEnabled, c.Enabled) << c.Name;
        EXPECT_EQ(state.ReadOnlyChecked, c.Checked) << c.Name;
    }
}

TEST(ToDoValueRulesTest, TheViewAndSelectionCommands)
{
    TValueCommandsInput in = focusedWritable();
    in.HideCompleted = true;
    in.FocusedHasDate = true;
    in.FocusedShowInSchedule = true;
    in.ShowCount = true;
    in.CanPrint = true;
    TValueCommandsState state = ValueCommandsState(in);
    EXPECT_TRUE(state.HideComplEnabled && state.HideComplChecked);
    EXPECT_TRUE(state.ExpandCollapseEnabled);
    EXPECT_TRUE(state.ShowInSchEnabled && state.ShowInSchChecked);
    EXPECT_TRUE(state.SaveAsAppointmentVisible && state.SaveAsAppointmentEnabled);
    EXPECT_TRUE(state.SendMailEnabled && state.PrintEnabled && state.ShowNumberChecked);
    EXPECT_TRUE(state.CategoriesEnabled);

    // The completed quick filter shows completed to-dos whatever the view says.
    in.QuickFilter = 3;
    state = ValueCommandsState(in);
    EXPECT_FALSE(state.HideComplEnabled || state.HideComplChecked);

    // Expanding needs a tree with rows: not the table, not the board.
    for (auto change : {+[](TValueCommandsInput &In) { In.ViewMode = 0; },
                        +[](TValueCommandsInput &In) { In.BoardShown = true; },
                        +[](TValueCommandsInput &In) { In.DisplayedToDos = 0; }}) {
        // A fresh input each time, so the three changes do not add up. The plus signs turn the
        // lambdas into function pointers, which gives the list a single type.
        TValueCommandsInput other = focusedWritable();
        change(other);
        EXPECT_FALSE(ValueCommandsState(other).ExpandCollapseEnabled);
    }

    in = focusedWritable();
    // FocusedHasDate stays false: the command is disabled, yet its check still shows the to-do's
    // mark.
    in.FocusedShowInSchedule = true;
    state = ValueCommandsState(in);
    EXPECT_FALSE(state.ShowInSchEnabled); // no start and no due date
    EXPECT_TRUE(state.ShowInSchChecked);

    in.CalendarEnabled = false;
    in.FocusedReadOnly = true;
    state = ValueCommandsState(in);
    EXPECT_FALSE(state.SaveAsAppointmentVisible || state.SaveAsAppointmentEnabled);
    EXPECT_FALSE(state.PrintEnabled); // no print service
    EXPECT_FALSE(state.CategoriesEnabled);

    in = focusedWritable();
    // The row keeps its focus and printing stays possible, so the missing selection alone must
    // disable these commands.
    in.SomethingSelected = false;
    in.CanPrint = true;
    state = ValueCommandsState(in);
    EXPECT_FALSE(state.SendMailEnabled || state.PrintEnabled || state.SaveAsAppointmentEnabled);
}

} // namespace
