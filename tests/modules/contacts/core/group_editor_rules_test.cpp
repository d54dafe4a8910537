// The group editor's decisions as tables: when the read-only box locks the window, and the state
// of its buttons and field buttons.

#include "modules/contacts/core/group_editor_rules.h"

#include <gtest/gtest.h>

namespace {

using namespace Contacts;

// A network read-only state locks the window whatever the other two flags say, even with the box
// clear. The ticked box counts only while multi-user mode is off: checked alone gives true,
// checked with multiUser gives false.
TEST(GroupEditorRules, TheBoxLocksOnlyOutsideMultiUserModeAndNoWriteRightAlways)
{
    struct Case
    {
        bool checked, multiUser, networkReadOnly, locked;
    };
    const Case cases[] = {
        {false, false, false, false}, {true, false, false, true}, {true, true, false, false},
        {false, true, true, true},    {false, false, true, true},
    };
    // The flags print without separators, so a failing row reads like truetruefalse, in the order
    // of the arguments.
    for (const Case &c : cases)
        EXPECT_EQ(GroupEditorReadOnly(c.checked, c.multiUser, c.networkReadOnly), c.locked)
            << c.checked << c.multiUser << c.networkReadOnly;
}

TEST(GroupEditorRules, ButtonsFollowTheNameTheWindowAndTheCurrentRow)
{
    struct Case
    {
        const char *what;
        TGroupEditorButtonsInput in;
        TGroupEditorButtons out;
    };
    // Both structs are filled by position, so the order of their members is part of this table.
    // The fourth and fifth inputs are the current row and the row count: of 4 rows, row 0 has no
    // MoveUp and row 3 no MoveDown. A row of -1 and a field number of 0 both clear the last four
    // outputs.
    const Case cases[] = {
        {"no name", {0, true, false, 0, 4, 80}, {false, false, true, true, false, false, true}},
        {"named, non-modal", {3, true, false, 0, 4, 80}, {true, true, true, true, false, false, true}},
        {"named, modal", {3, false, false, 0, 4, 80}, {true, false, true, true, false, false, true}},
        {"on the references page", {3, true, true, 0, 4, 80}, {true, true, false, true, false, false, true}},
        {"a middle row", {3, true, false, 2, 4, 10001}, {true, true, true, true, true, true, true}},
        {"the last row", {3, true, false, 3, 4, 10001}, {true, true, true, true, true, true, false}},
        {"a row without a field", {3, true, false, 1, 4, 0}, {true, true, true, false, false, false, false}},
        {"no current row", {3, true, false, -1, 4, 10001}, {true, true, true, false, false, false, false}},
    };
    for (const Case &c : cases) {
        const TGroupEditorButtons r = GroupEditorButtons(c.in);
        EXPECT_EQ(r.OK, c.out.OK) << c.what;
        EXPECT_EQ(r.SaveAndNew, c.out.SaveAndNew) << c.what;
        EXPECT_EQ(r.SaveAndNewVisible, c.out.SaveAndNewVisible) << c.what;
        EXPECT_EQ(r.FieldKnown, c.out.FieldKnown) << c.what;
        EXPECT_EQ(r.DeleteField, c.out.DeleteField) << c.what;
        EXPECT_EQ(r.MoveUp, c.out.MoveUp) << c.what;
        EXPECT_EQ(r.MoveDown, c.out.MoveDown) << c.what;
    }
}

} // namespace
