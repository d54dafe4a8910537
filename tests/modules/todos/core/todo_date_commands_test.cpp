#include "modules/todos/core/todo_date_sections.h"

#include <gtest/gtest.h>

using namespace ToDos;

namespace {

TEST(ToDoRowKindsTest, WhatEachKindIs)
{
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
        if (c.SectionKind >= 0) {
            EXPECT_EQ(ToDoSectionRowKind(c.SectionKind), c.Kind);
        }
    }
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
        S None, Due, Start, Detailed;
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

    EXPECT_EQ(QuickAddDownKey(Qt::Key_Down, true, false, 24, 21), (TQuickAddDownKey{true, 10, 46}));
    EXPECT_EQ(QuickAddDownKey(Qt::Key_Down, false, false, 24, 21), TQuickAddDownKey{});
    EXPECT_EQ(QuickAddDownKey(Qt::Key_Down, true, true, 24, 21), TQuickAddDownKey{});
    EXPECT_EQ(QuickAddDownKey(Qt::Key_Up, true, false, 24, 21), TQuickAddDownKey{});
    EXPECT_TRUE(QuickAddProbeSkipsRow(rkAddNewIdle));
    EXPECT_TRUE(QuickAddProbeSkipsRow(rkAddNewActive));
    EXPECT_FALSE(QuickAddProbeSkipsRow(rkToDo));
    EXPECT_FALSE(QuickAddProbeSkipsRow(100));
}

} // namespace
