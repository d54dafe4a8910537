/*
 * Pins down the rules for editing to-dos in place: which editor a column opens, whether a cell may
 * be changed, what clicks and typed keys do, and how start and due dates move together. They are
 * plain functions fed from tables, with no grid or input event involved. Editor, permission and
 * click toggle are separate answers for a column, and it can have one without another.
 */
#include "modules/todos/core/todo_edit_rules.h"

#include "modules/todos/core/todo_date_sections.h"

#include <gtest/gtest.h>

using namespace ToDos;

namespace {

// Field number for the custom column cases. There the Type value decides, while the fields from
// 302 to 399 come with NoCustomType.
constexpr int custom = 1000;

TEST(ToDoEditRulesTest, TheEditorOfEachColumn)
{
    const struct
    {
        qint32 Field;
        int Type;
        // Field 319 shows why this is passed: it has a list editor in a normal row and none in the
        // quick-add row.
        bool QuickAdd;
        TToDoCellEditor Editor;
    } cases[] = {
        {302, NoCustomType, false, cePriority},    {303, NoCustomType, false, ceCategory},
        {304, NoCustomType, false, ceDateTime},    {305, NoCustomType, true, ceDateTime},
        {306, NoCustomType, true, ceTagText},      {307, NoCustomType, false, ceCompletion},
        {311, NoCustomType, false, ceText},        {315, NoCustomType, false, ceDateTime},
        {319, NoCustomType, false, ceList},        {319, NoCustomType, true, ceNone},
        {320, NoCustomType, false, ceText},        {310, NoCustomType, false, ceNone},
        {318, NoCustomType, false, ceNone},        {308, NoCustomType, false, ceNone},
        {312, NoCustomType, false, ceNone},        {397, NoCustomType, false, ceNone},
        {399, NoCustomType, false, ceNone},        {custom, ftText, false, ceTagText},
        {custom, ftDate, true, ceCustomDate},      {custom, ftComboBox, false, ceCustomChoice},
        {custom, ftPhone, false, ceText},          {custom, ftInternet, false, ceText},
        {custom, ftYesNo, false, ceNone},          {custom, ftCheckBox, false, ceNone},
        {custom + 5, NoCustomType, false, ceNone}, // a column whose field is gone
    };
    for (const auto &c : cases)
        EXPECT_EQ(ToDoCellEditor(c.Field, c.Type, c.QuickAdd), c.Editor)
            << c.Field << " type " << c.Type << " quick-add " << c.QuickAdd;
}

TEST(ToDoEditRulesTest, WhichCellsMayBeEdited)
{
    const struct
    {
        qint32 Field;
        int Type, RowKind;
        // A read-only list blocks the edit, and so does a read-only to-do, except in the active
        // quick-add row. Allowed does not imply an editor: 310 and 318 have none and change by a
        // click. Nor does a toggle imply Allowed: a custom check box has a toggle but is false
        // here.
        bool ListReadOnly, ToDoReadOnly, Allowed;
    } cases[] = {
        {306, NoCustomType, rkToDo, false, false, true},
        {306, NoCustomType, rkToDo, true, false, false}, // the focused list is read-only
        {306, NoCustomType, rkToDo, false, true, false}, // the to-do is read-only
        {306, NoCustomType, rkAddNewActive, false, true, true},
        {306, NoCustomType, rkSectionBase + 2, false, false, false},
        {306, NoCustomType, rkDateSection, false, false, false},
        {306, NoCustomType, rkNoRow, false, false, false},
        {302, NoCustomType, rkToDo, false, false, true},
        {307, NoCustomType, rkToDo, false, false, true},
        {308, NoCustomType, rkToDo, false, false, false}, // assignees: the editor window
        {309, NoCustomType, rkToDo, false, false, false},
        {310, NoCustomType, rkToDo, false, false, true}, // toggled by its click
        {311, NoCustomType, rkToDo, false, false, true},
        {312, NoCustomType, rkToDo, false, false, false},
        {314, NoCustomType, rkToDo, false, false, false},
        {315, NoCustomType, rkToDo, false, false, true},
        {316, NoCustomType, rkToDo, false, false, false},
        {318, NoCustomType, rkToDo, false, false, true},
        {319, NoCustomType, rkToDo, false, false, true},
        {320, NoCustomType, rkToDo, false, false, true},
        {321, NoCustomType, rkToDo, false, false, false},
        {397, NoCustomType, rkToDo, false, false, false},
        {custom, ftText, rkToDo, false, false, true},
        {custom, ftDate, rkToDo, false, false, true},
        {custom, ftYesNo, rkToDo, false, false, false},
        {custom, ftCheckBox, rkToDo, false, false, false},
        {custom, ftComboBox, rkToDo, false, true, false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ToDoCellEditAllowed(c.Field, c.Type, c.RowKind, c.ListReadOnly, c.ToDoReadOnly), c.Allowed)
            << c.Field << " type " << c.Type << " kind " << c.RowKind << " " << c.ListReadOnly
            << c.ToDoReadOnly;
}

TEST(ToDoEditRulesTest, EditsThatAskAboutInvitationUpdates)
{
    // The whole range is swept, so a further field that starts to ask fails here as well as one of
    // the seven that stops.
    for (qint32 field = 300; field < 400; ++field) {
        const bool asks = field == 302 || field == 304 || field == 305 || field == 306 || field == 307 ||
                          field == 311 || field == 315;
        EXPECT_EQ(ToDoEditAsksInvite(field), asks) << field;
    }
    EXPECT_FALSE(ToDoEditAsksInvite(custom));
}

TEST(ToDoEditRulesTest, AStartEditKeepsTheDistanceToTheDueDate)
{
    // A whole number is a midnight and the fraction is the time of day: 0.375 is nine o'clock.
    const TDateTime day = 46000;
    const struct
    {
        TDateTime Start, Due, NewStart, NewDue;
    } cases[] = {
        {day + 0.375, day + 3, day + 2.375, day + 5},       // 2 days 15 hours later stays so
        {day + 0.375, day + 3, day - 1 + 0.5, day + 2.125}, // earlier, with another time
        {day, day + 1, day + 7, day + 8},                   // whole days
        {0, day + 3, day + 1, day + 3},                     // no start before: nothing to keep
        {day, 0, day + 1, 0},                               // no due date: none after
        {day, day + 3, 0, day + 3},                         // the start cleared: the due stays
    };
    for (const auto &c : cases) {
        // Measured on the old dates, then applied to the new start. In the first row 3 - 0.375
        // gives 2.625 days, and 2.375 + 2.625 gives 5. The value -1 says that a date was missing,
        // and the due then stays as it was.
        const TDateTime duration = ToDoEditDuration(c.Start, c.Due);
        EXPECT_EQ(duration == -1, c.Start == 0 || c.Due == 0) << c.Start << " " << c.Due;
        // A cleared start has to be caught even when the duration is known: 0 + 3 would move the
        // due to day 3 instead of keeping day + 3.
        EXPECT_DOUBLE_EQ(ToDoDueAfterStartEdit(c.NewStart, c.Due, duration), c.NewDue)
            << c.Start << " " << c.Due << " -> " << c.NewStart;
    }
}

TEST(ToDoEditRulesTest, ADueDateWithoutTimeIsKeptAsTheNextMidnight)
{
    const TDateTime day = 46000;
    const struct
    {
        TDateTime Typed, Stored;
    } cases[] = {
        {day, day + 1},
        {day + 0.75, day + 0.75},
        {0, 0},
    };
    for (const auto &c : cases) {
        // Storing adds a day to a due without time and showing takes it off again, so the two must
        // stay exact opposites. 0 means no date and passes through both; otherwise an empty due
        // would be stored as day 1.
        EXPECT_DOUBLE_EQ(ToDoDueStored(c.Typed), c.Stored) << c.Typed;
        EXPECT_DOUBLE_EQ(ToDoDueShown(c.Stored), c.Typed) << c.Stored;
    }
    // The time is dropped from the limit, so a due without time on the same day is still within
    // it.
    EXPECT_DOUBLE_EQ(ToDoDueLowest(day + 0.6), day);
    EXPECT_DOUBLE_EQ(ToDoDueLowest(0), 0);
}

TEST(ToDoEditRulesTest, WhatAClickOnAValueCellToggles)
{
    const struct
    {
        qint32 Field;
        int Type;
        // Field 397 toggles when this is true and does nothing when it is false. Field 306 has no
        // toggle even when it is true.
        bool FollowsUp;
        TToDoCellToggle Toggle;
    } cases[] = {
        {397, NoCustomType, true, ctFollowUp},   {397, NoCustomType, false, ctNone},
        {310, NoCustomType, false, ctAccess},    {318, NoCustomType, false, ctInSchedule},
        {321, NoCustomType, false, ctFloating},  {306, NoCustomType, true, ctNone},
        {302, NoCustomType, false, ctNone},      {custom, ftCheckBox, false, ctCustomCheck},
        {custom, ftYesNo, false, ctCustomYesNo}, {custom, ftText, false, ctNone},
        {custom, NoCustomType, false, ctNone},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ToDoCellToggle(c.Field, c.Type, c.FollowsUp), c.Toggle) << c.Field << " " << c.Type;

    // An empty value takes the given word. A value that is not empty is cleared, even one such as
    // x that differs from the word.
    EXPECT_EQ(CustomCheckAfterClick(QString(), QStringLiteral("Yes")), QStringLiteral("Yes"));
    EXPECT_EQ(CustomCheckAfterClick(QStringLiteral("Yes"), QStringLiteral("Yes")), QString());
    EXPECT_EQ(CustomCheckAfterClick(QStringLiteral("x"), QStringLiteral("Yes")), QString());
    const QStringList values{QStringLiteral("Paid"), QStringLiteral("Open")};
    // The two values swap and an empty one becomes the first, so repeated clicks run from empty to
    // Paid, Open and Paid again without returning to empty.
    EXPECT_EQ(CustomYesNoAfterClick(QStringLiteral("Paid"), values), QStringLiteral("Open"));
    EXPECT_EQ(CustomYesNoAfterClick(QStringLiteral("Open"), values), QStringLiteral("Paid"));
    EXPECT_EQ(CustomYesNoAfterClick(QString(), values), QStringLiteral("Paid"));
}

TEST(ToDoEditRulesTest, DoubleClicks)
{
    using R = TToDoDblClickResult;
    // Time of the last toggle in milliseconds. Just its distance to Now counts: on a to-do row
    // 1000 is still ignored and 1001 edits. Quick-add and section rows do not wait and act at 10
    // already.
    const qint64 toggled = 100000;
    const struct
    {
        int RowKind;
        qint64 Now;
        bool OnBox;
        R Result;
    } cases[] = {
        {rkAddNewIdle, toggled + 10, false, {dcAddNewTimer, false}},
        {rkAddNewActive, toggled + 5000, false, {dcAddNewTimer, false}},
        {rkSectionBase + 3, toggled + 10, false, {dcFoldSection, false}},
        {rkDateSection, toggled + 5000, false, {dcFoldSection, false}},
        {rkToDo, toggled + 1000, false, {dcIgnored, false}}, // up to a second after a toggle
        {rkToDo, toggled + 1001, false, {dcEdit, true}},
        {rkToDo, toggled + 5000, true, {dcIgnored, true}},
        {rkNoRow, toggled + 500, false, {dcIgnored, false}},
        {rkNoRow, toggled + 5000, false, {dcAdd, true}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ToDoDblClickAction(c.RowKind, c.Now, toggled, c.OnBox), c.Result)
            << c.RowKind << " at " << c.Now - toggled << " box " << c.OnBox;
    // The parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ(ToDoDblClickAction(rkToDo, 5000, 0, false), (R{dcEdit, true})) << "no toggle yet";
}

TEST(ToDoEditRulesTest, TypedKeysThatOpenTheEditor)
{
    const struct
    {
        const char *Text;
        // Plus and minus do not start an edit from the keypad, while a keypad digit does. Space,
        // control characters and an empty text do not start one either.
        bool Keypad, Starts;
    } cases[] = {
        {"a", false, true},   {"Z", false, true},   {"7", true, true},  {"+", false, true},
        {"+", true, false},   {"-", true, false},   {"-", false, true}, {" ", false, false},
        {"\t", false, false}, {"\r", false, false}, {"", false, false}, {"\x7f", false, false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TypedKeyStartsEdit(QString::fromLatin1(c.Text), c.Keypad), c.Starts)
            << "'" << c.Text << "' keypad " << c.Keypad;
    // Kept out of the table because fromLatin1 would read the two UTF-8 bytes of this letter as
    // two characters.
    EXPECT_TRUE(TypedKeyStartsEdit(QStringLiteral("é"), false));
}

} // namespace
