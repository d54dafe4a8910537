/*
 * Checks the rules behind the date-grouped to-do tree: what a row kind means, how the date mode
 * changes, how the quick-add row reacts, how high rows are, what section captions say and how
 * collapsed sections are remembered. Modes, kinds and collapse states go in as plain numbers and
 * strings and the new value comes back, so the cases feed a result into the next call or compare
 * it directly. The caption test alone changes process-wide state, the language and the default
 * locale, and puts both back.
 */
#include "modules/todos/core/todo_date_sections.h"

#include "app/utils/date_texts.h"

#include "todo_rules_test_language.h"

#include <QLocale>

#include <gtest/gtest.h>

using namespace ToDos;

namespace {

TEST(ToDoRowKindsTest, WhatEachKindIs)
{
    // Section kinds 0 to 9 are stored as row kinds 100 to 109, so 109 gives 9 while 110 is no
    // section. A date section is a section without a kind number, hence -1. Unknown numbers such
    // as 99 or 201 are treated like a to-do and have a check box.
    const struct
    {
        int Kind;
        bool Section, AddNew, CheckBox;
        int SectionKind;
    } cases[] = {
        {rkNoRow, false, false, false, -1},     {rkToDo, false, false, true, -1},
        {rkAddNewIdle, false, true, false, -1}, {rkAddNewActive, false, true, true, -1},
        {99, false, false, true, -1},           {100, true, false, false, 0},
        {109, true, false, false, 9},           {110, false, false, true, -1},
        {199, false, false, true, -1},          {rkDateSection, true, false, false, -1},
        {201, false, false, true, -1},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(ToDoRowIsSection(c.Kind), c.Section) << c.Kind;
        EXPECT_EQ(ToDoRowIsAddNew(c.Kind), c.AddNew) << c.Kind;
        EXPECT_EQ(ToDoRowHasCheckBox(c.Kind), c.CheckBox) << c.Kind;
        EXPECT_EQ(ToDoSectionKindOfRow(c.Kind), c.SectionKind) << c.Kind;
        // For kinds that have a number the conversion must also lead back to the same row kind.
        if (c.SectionKind >= 0) {
            EXPECT_EQ(ToDoSectionRowKind(c.SectionKind), c.Kind);
        }
    }
    // One past either end of 0 to 9 gives no row instead of a number outside the section range.
    EXPECT_EQ(ToDoSectionRowKind(10), rkNoRow);
    EXPECT_EQ(ToDoSectionRowKind(-1), rkNoRow);
}

// Every action from every mode: the update's states, and the mode its execution gives.
TEST(ToDoDateModeCommandsTest, UpdateAndExecuteFromEveryMode)
{
    using S = TDateModeActionState;
    const struct
    {
        int Mode;
        // Each pair reads enabled, then checked. Detailed is disabled only in mode 0, where there
        // is no date to detail.
        S None, Due, Start, Detailed;
        // Due and Start keep the detail level: Start turns 1 into 3 and 2 into 4. Detailed
        // switches between 1 and 2 or between 3 and 4, so a second use undoes the first. From mode
        // 0 it gives 1, though the action is disabled there.
        int AfterNone, AfterDue, AfterStart, AfterDetailed;
    } cases[] = {
        {0, {true, true}, {true, false}, {true, false}, {false, false}, 0, 1, 3, 1},
        {1, {true, false}, {true, true}, {true, false}, {true, false}, 0, 1, 3, 2},
        {2, {true, false}, {true, true}, {true, false}, {true, true}, 0, 2, 4, 1},
        {3, {true, false}, {true, false}, {true, true}, {true, false}, 0, 1, 3, 4},
        {4, {true, false}, {true, false}, {true, true}, {true, true}, 0, 2, 4, 3},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(DateModeActionState(tagByNone, c.Mode), c.None) << c.Mode;
        EXPECT_EQ(DateModeActionState(tagByDueDate, c.Mode), c.Due) << c.Mode;
        EXPECT_EQ(DateModeActionState(tagByStartDate, c.Mode), c.Start) << c.Mode;
        EXPECT_EQ(DateModeActionState(tagByDetailed, c.Mode), c.Detailed) << c.Mode;
        EXPECT_EQ(DateModeAfterAction(tagByNone, c.Mode), c.AfterNone) << c.Mode;
        EXPECT_EQ(DateModeAfterAction(tagByDueDate, c.Mode), c.AfterDue) << c.Mode;
        EXPECT_EQ(DateModeAfterAction(tagByStartDate, c.Mode), c.AfterStart) << c.Mode;
        EXPECT_EQ(DateModeAfterAction(tagByDetailed, c.Mode), c.AfterDetailed) << c.Mode;
        EXPECT_EQ(DateModeByStart(c.Mode), c.Mode == 3 || c.Mode == 4) << c.Mode;
    }
}

TEST(ToDoDateModeCommandsTest, ScopeQuestionAskedOnceWithItsOwnText)
{
    // -1 stands for a question not yet answered; both stored answers, 0 and 1, keep it from being
    // asked again.
    EXPECT_TRUE(ViewOptionsScopeAsked(-1));
    EXPECT_FALSE(ViewOptionsScopeAsked(0));
    EXPECT_FALSE(ViewOptionsScopeAsked(1));
    EXPECT_EQ(ViewOptionsListAfterAnswer(true), 0);
    EXPECT_EQ(ViewOptionsListAfterAnswer(false), 1);
    // 1996 asks whether a parent follows its completed sub-to-dos; the scope question has its own.
    EXPECT_NE(ViewOptionsScopeQuestionText, 1996);
    EXPECT_EQ(ViewOptionsScopeQuestionText, 8699);
    EXPECT_EQ(ViewOptionsScopeTitleText, 82);
}

TEST(ToDoQuickAddRowTest, CheckBoxAndDownKey)
{
    // Checking always gives 100. Unchecking takes back only a full 100, which becomes -1, so a
    // partial 40 survives; the partial state changes nothing.
    const struct
    {
        Qt::CheckState State;
        int Completion, Expected;
    } checks[] = {
        {Qt::Checked, -1, 100},       {Qt::Checked, 40, 100},  {Qt::Unchecked, 100, -1},
        {Qt::Unchecked, 40, 40},      {Qt::Unchecked, -1, -1}, {Qt::PartiallyChecked, 100, 100},
        {Qt::PartiallyChecked, 0, 0},
    };
    for (const auto &c : checks)
        EXPECT_EQ(QuickAddCompletionAfterCheck(c.State, c.Completion), c.Expected)
            << c.State << " " << c.Completion;

    // Only the Down key with the first flag set and the second clear is acted on. Each later line
    // spoils one of these three and must get the default, empty answer.
    EXPECT_EQ(QuickAddDownKey(Qt::Key_Down, true, false, 24, 21), (TQuickAddDownKey{true, 10, 46}));
    EXPECT_EQ(QuickAddDownKey(Qt::Key_Down, false, false, 24, 21), TQuickAddDownKey{});
    EXPECT_EQ(QuickAddDownKey(Qt::Key_Down, true, true, 24, 21), TQuickAddDownKey{});
    EXPECT_EQ(QuickAddDownKey(Qt::Key_Up, true, false, 24, 21), TQuickAddDownKey{});
    EXPECT_TRUE(QuickAddProbeSkipsRow(rkAddNewIdle));
    EXPECT_TRUE(QuickAddProbeSkipsRow(rkAddNewActive));
    EXPECT_FALSE(QuickAddProbeSkipsRow(rkToDo));
    EXPECT_FALSE(QuickAddProbeSkipsRow(100));
}

TEST(ToDoRowHeightTest, SectionsStandApartAndTheQuickAddRowHoldsItsLine)
{
    const struct
    {
        int Kind;
        bool FirstTopLevel, FirstVisible;
        // With a base height of 20 a section gets 22, a to-do 20 and the quick-add row 25. Both
        // flags together add 2 more, so the idle quick-add row reaches 20 + 5 + 2 = 27;
        // FirstVisible alone leaves a section at 22. The second number grows by the same 2, except
        // for sections, which keep 255.
        TToDoRowHeight Expected;
    } cases[] = {
        {100, true, true, {24, 255}},
        {109, false, false, {22, 255}},
        {rkDateSection, false, true, {22, 255}},
        {rkToDo, false, false, {20, 10}},
        {rkToDo, true, true, {22, 12}},
        {rkAddNewIdle, true, true, {27, 12}},
        {rkAddNewActive, false, false, {25, 10}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ToDoRowHeight(c.Kind, 20, c.FirstTopLevel, c.FirstVisible), c.Expected) << c.Kind;
}

TEST(ToDoSectionCaptionsTest, KindAndDayCaptions)
{
    // The directory is removed when this variable goes out of scope, so it is held for the whole
    // test. In text 1962 entries 0 to 9 follow the section kinds, and the last two replace kinds 8
    // and 0 when grouping by start. Kind 10 must therefore give an empty caption, although the
    // list has an entry there.
    QTemporaryDir dir;
    activateToDoRulesLanguage(dir, "1962=Overdue|Today|Tomorrow|This week|Next week|Later this month|Next "
                                   "month|Later|No due date|Completed|No date|Past start\n2204=Yesterday\n");
    const struct
    {
        int Kind;
        bool ByStart, Collapsed;
        int Count;
        const char *Expected;
    } kinds[] = {
        {0, false, false, 3, "OVERDUE"},
        {0, true, false, 3, "PAST START"},
        {8, false, false, 1, "NO DUE DATE"},
        {8, true, true, 4, "NO DATE (4)"},
        {9, true, true, 12, "COMPLETED (12)"},
        {5, false, false, 0, "LATER THIS MONTH"},
        {10, false, false, 0, ""},
        {-1, true, false, 0, ""},
    };
    for (const auto &c : kinds)
        EXPECT_EQ(ToDoSectionCaption(c.Kind, c.ByStart, c.Collapsed, c.Count).toStdString(), c.Expected)
            << c.Kind;

    // Today carries a time of 15:00 on purpose: the comparison with a section's day has to go by
    // whole days. On the last day of the year the next days also show that the year is written
    // only when it differs from today's.
    const TDateTime today = qrvl::EncodeDate(2024, 12, 31) + qrvl::EncodeTime(15, 0);
    const int day = int(qrvl::EncodeDate(2024, 12, 31));
    // Names written out, so a picture that reads a minute for the month shows.
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    const struct
    {
        int Day;
        bool Collapsed;
        QString Expected;
    } days[] = {
        {day - 1, false, QStringLiteral("YESTERDAY, MONDAY, DECEMBER 30")},
        {day, false, QStringLiteral("TODAY, TUESDAY, DECEMBER 31")},
        {day + 1, true, QStringLiteral("TOMORROW, WEDNESDAY, JANUARY 1, 2025 (2)")},
        {day - 2, false, QStringLiteral("SUNDAY, DECEMBER 29")},
        {day + 2, false, QStringLiteral("THURSDAY, JANUARY 2, 2025")},
    };
    for (const auto &c : days)
        EXPECT_EQ(ToDoDateSectionCaption(c.Day, today, c.Collapsed, 2), c.Expected) << c.Day;
    // The checks above are EXPECTs, which don't leave the test on failure, so the locale and
    // language are restored for the tests that follow.
    QLocale::setDefault(before);
    ResetLanguages();
}

TEST(ToDoSectionCollapseTest, KindsAndDaysRemembered)
{
    // The mask has one bit per section kind: kind 1 sets 2, and clearing kind 3 in 0b1010 leaves
    // 0b0010. Kind 10 is out of range, so it changes no bit and reads as expanded even from -1,
    // where all bits are set.
    EXPECT_EQ(SetSectionKindCollapsed(0, 1, true), 2);
    EXPECT_EQ(SetSectionKindCollapsed(0b1010, 3, false), 0b0010);
    EXPECT_EQ(SetSectionKindCollapsed(0b1000000000, 9, true), 0b1000000000);
    EXPECT_EQ(SetSectionKindCollapsed(1 << 12, 10, true), 1 << 12);
    EXPECT_TRUE(SectionKindCollapsed(0b100, 2));
    EXPECT_FALSE(SectionKindCollapsed(0b100, 1));
    EXPECT_FALSE(SectionKindCollapsed(-1, 10));

    const TDateTime noon = 45364.5;
    // Days are kept as whole numbers separated by commas. The time of day is cut off, so 45364.5
    // and 45364.9 are the same section and setting it twice adds no duplicate.
    QString days = SetDateSectionCollapsed(QString(), noon, true);
    EXPECT_EQ(days, QStringLiteral("45364"));
    days = SetDateSectionCollapsed(days, 45370, true);
    EXPECT_EQ(days, QStringLiteral("45364,45370"));
    EXPECT_EQ(SetDateSectionCollapsed(days, 45364.9, true), days);
    EXPECT_TRUE(DateSectionCollapsed(days, 45370.2));
    EXPECT_FALSE(DateSectionCollapsed(days, 45365));
    EXPECT_EQ(SetDateSectionCollapsed(days, 45364, false), QStringLiteral("45370"));
    // Expanding a day that isn't listed returns the string untouched, unreadable entry included;
    // reading the list skips that entry and the empty one after the last comma.
    EXPECT_EQ(SetDateSectionCollapsed(QStringLiteral("45364, x,45370"), 45371, false),
              QStringLiteral("45364, x,45370"));
    EXPECT_EQ(CollapsedSectionDays(QStringLiteral("45364, x,45370,")), (QList<int>{45364, 45370}));

    // Each module showing the tree keeps its own: the to-do window's Today section is not the
    // Today view's.
    EXPECT_EQ(ToDoCollapseOwner(0), tcoToday);
    EXPECT_EQ(ToDoCollapseOwner(2), tcoToDos);
    EXPECT_EQ(ToDoCollapseOwner(1), tcoTasks);
    EXPECT_EQ(ToDoCollapseOwner(7), tcoTasks);
}

} // namespace
