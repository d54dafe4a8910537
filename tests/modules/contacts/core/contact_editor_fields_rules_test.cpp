// The contact editor's field commands as tables: the field buttons of the grid's current row, the
// edit-fields action and the question a removal asks.

#include "modules/contacts/core/contact_editor_fields_rules.h"

#include <gtest/gtest.h>

namespace {

using namespace Contacts;

// Rows count from 0 and the last one, rowCount - 1, is the membership row. Both that row (4 of 5)
// and "no current row" (-1) give Known false with the three buttons off. Row 3 of 5 is a field but
// may not move down, as that would swap it with the membership row; with 2 rows, row 0 is first
// and last field at once, so neither move is on.
TEST(ContactEditorFieldsRules, ButtonsNeverPassTheFirstOrTheMembershipRow)
{
    struct Case
    {
        const char *what;
        int row;
        int rowCount;
        // Fields 1, 2, 21 and 80 stand in the same middle row as deletable ones, so it is the
        // field id that turns Delete off while both moves stay on.
        qint32 field;
        bool known, up, down, del;
    };
    // Five rows: four fields and the membership row.
    const Case cases[] = {
        {"first row", 0, 5, 3, true, false, true, true},
        {"middle row", 1, 5, 3, true, true, true, true},
        {"last field row", 3, 5, 3, true, true, false, true},
        {"first name", 2, 5, 1, true, true, true, false},
        {"last name", 2, 5, 2, true, true, true, false},
        {"company", 2, 5, 21, true, true, true, false},
        {"group name", 2, 5, 80, true, true, true, false},
        {"a user's field", 2, 5, 10001, true, true, true, true},
        {"the only field", 0, 2, 10001, true, false, false, true},
        {"membership row", 4, 5, 0, false, false, false, false},
        {"no current row", -1, 5, 3, false, false, false, false},
    };
    for (const Case &c : cases) {
        const TFieldButtonsResult r = FieldButtons(c.row, c.rowCount, c.field);
        EXPECT_EQ(r.Known, c.known) << c.what;
        EXPECT_EQ(r.State.MoveUp, c.up) << c.what;
        EXPECT_EQ(r.State.MoveDown, c.down) << c.what;
        EXPECT_EQ(r.State.Delete, c.del) << c.what;
    }
}

TEST(ContactEditorFieldsRules, EditFieldsNamesTheCurrentFieldOnTheGridPage)
{
    struct Case
    {
        const char *what;
        // Filled by position: grid page, right to edit, read-only, current field. Three of the
        // four are bools, so a changed member order would still compile and silently test
        // something else.
        TEditFieldsInput in;
        // The page alone picks these, also when the action is disabled; in both pairs the hint is
        // the caption plus 10000.
        int caption, hint;
        bool enabled;
    };
    // On the grid the current field counts too: 0 (the membership row), 90 and 99 disable the
    // action, 3 and 100 enable it. The personal page passes 0 and is still enabled.
    const Case cases[] = {
        {"personal page", {false, true, false, 0}, 624, 10624, true},
        {"personal page read-only", {false, true, true, 0}, 624, 10624, false},
        {"personal page without the right", {false, false, false, 0}, 624, 10624, false},
        {"grid on a field", {true, true, false, 3}, 651, 10651, true},
        {"grid on the membership row", {true, true, false, 0}, 651, 10651, false},
        {"grid on field 90", {true, true, false, 90}, 651, 10651, false},
        {"grid on field 99", {true, true, false, 99}, 651, 10651, false},
        {"grid on field 100", {true, true, false, 100}, 651, 10651, true},
        {"grid read-only", {true, true, true, 3}, 651, 10651, false},
        {"grid without the right", {true, false, false, 3}, 651, 10651, false},
    };
    for (const Case &c : cases) {
        const TEditFieldsState s = EditFieldsState(c.in);
        EXPECT_EQ(s.Caption, c.caption) << c.what;
        EXPECT_EQ(s.Hint, c.hint) << c.what;
        EXPECT_EQ(s.Enabled, c.enabled) << c.what;
    }
    // The first argument has to be true and the second false for adding to be possible.
    EXPECT_TRUE(AddFieldEnabled(true, false));
    EXPECT_FALSE(AddFieldEnabled(true, true));
    EXPECT_FALSE(AddFieldEnabled(false, false));
}

TEST(ContactEditorFieldsRules, AServerDatabaseAlwaysAsksALocalOneOnlyForAUsedField)
{
    struct Case
    {
        bool server, used;
        int text;
    };
    // A text of 0 means that nothing is asked. On a server the used flag makes no difference, 614
    // both times; locally it decides between 615 and no question.
    const Case cases[] = {{true, true, 614}, {true, false, 614}, {false, true, 615}, {false, false, 0}};
    for (const Case &c : cases)
        EXPECT_EQ(FieldRemovalQuestion(c.server, c.used), c.text) << c.server << c.used;
}

} // namespace
