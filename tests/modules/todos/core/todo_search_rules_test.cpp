// The to-do window's search box: the search-field menu's entries, the setting each entry stores and
// the entry each setting checks, the fields a term is looked for in, the grey prompt.

#include "modules/todos/core/todo_search_rules.h"

#include "tests/modules/todos/core/todo_rules_test_language.h"

#include <gtest/gtest.h>

#include <QMap>

using namespace ToDos;

namespace {

// GoogleTest builds a new fixture object for each test, so every test gets its own temporary
// directory with a freshly written language file in it.
class ToDoSearchRulesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A failed ASSERT inside activateToDoRulesLanguage returns only from that function.
        // Because it happens during SetUp, GoogleTest then skips the test body, so no test
        // compares texts without this language.
        activateToDoRulesLanguage(dir, "209=Find\n208=Every field\n1918=Begins\n1901=Ends\n1938=Place\n"
                                       "1916=Kind\n1903=Done\n1902=Heading\n226=Remarks\n1917=Owner\n"
                                       "225=Labels\n1966=Trail\n");
    }
    QTemporaryDir dir;
};

// A view with the title, two fields of the user around the notes, and the start.
const QList<TToDoViewField> searchView = {
    {306, "Title"}, {1001, "Size"}, {399, "Notes"}, {1002, "Room"}, {304, "Start"},
};

TEST_F(ToDoSearchRulesTest, EntriesAreAllFieldsTheFixedFieldsThenTheUsersFields)
{
    // The view holds only three of the fixed fields (306, 399 and 304), yet all ten must come
    // back: the view's part in the list is to supply the user's fields.
    const QList<TToDoSearchEntry> entries = ToDoSearchEntries(searchView);
    QList<qint32> fields;
    QStringList captions;
    // Fields and captions are gathered in the same pass, so position n in both lists describes the
    // same menu entry.
    for (const TToDoSearchEntry &e : entries) {
        fields << e.Field;
        captions << ToDoSearchEntryCaption(e);
    }
    // Field 0 stands for all fields. With the ten fixed fields after it the user's fields start at
    // index 11, which the index tables in the next test rely on.
    EXPECT_EQ(fields, (QList<qint32>{0, 304, 305, 311, 303, 307, 306, 399, 308, 320, 398, 1001, 1002}));
    // Fixed captions come from the language texts, while a field of the user shows its own name in
    // capitals: "Size" becomes "SIZE".
    EXPECT_EQ(captions, (QStringList{"Every field", "Begins", "Ends", "Place", "Kind", "Done", "Heading",
                                     "Remarks", "Owner", "Labels", "Trail", "SIZE", "ROOM"}));
    // Without fields of the user only the fixed entries.
    EXPECT_EQ(ToDoSearchEntries({{306, "Title"}}).size(), 11);
}

TEST_F(ToDoSearchRulesTest, SettingOfEachEntryAndEntriesEachSettingChecks)
{
    const QList<TToDoSearchEntry> entries = ToDoSearchEntries(searchView);
    const struct
    {
        // Entry 0 stores 0, a fixed entry stores its negated position and a user's field stores
        // its id. So index 6 gives -6 and index 11 gives 1001; 13 (one past the end) and -1 fall
        // back to 0.
        int Index;
        int FindField;
    } stored[] = {{0, 0}, {1, -1}, {6, -6}, {10, -10}, {11, 1001}, {12, 1002}, {13, 0}, {-1, 0}};
    for (const auto &c : stored) {
        SCOPED_TRACE(c.Index);
        EXPECT_EQ(ToDoFindFieldOfEntry(entries, c.Index), c.FindField);
    }
    const struct
    {
        int FindField;
        // Exactly one entry is checked in each case, and a setting that names no entry checks
        // entry 0.
        QList<int> Checked;
    } checked[] = {
        {0, {0}},     {-6, {6}},   {-10, {10}},
        {1002, {12}}, {-11, {0}},  // a position past the fixed entries names no entry
        {-40, {0}},   {1005, {0}}, // a field the view does not have
        {306, {6}},                // a fixed field by its id checks its entry too
    };
    for (const auto &c : checked) {
        SCOPED_TRACE(c.FindField);
        EXPECT_EQ(ToDoCheckedSearchEntries(entries, c.FindField), c.Checked);
    }
}

TEST_F(ToDoSearchRulesTest, FieldsASearchLooksIn)
{
    const QList<TToDoSearchEntry> entries = ToDoSearchEntries(searchView);
    // The comparison is sensitive to order: these are the menu's fields without the 0, but with
    // 304 and 305 moved from the front to the end.
    const QList<qint32> all = {311, 303, 307, 306, 399, 308, 320, 398, 1001, 1002, 304, 305};
    const struct
    {
        // A negative setting is resolved through the entries: -7 is entry 7, which holds field
        // 399. Settings that name no entry, -11 and 1005, search all fields.
        int FindField;
        QList<qint32> Fields;
    } cases[] = {
        {0, all}, {-6, {306}}, {-7, {399}}, {-1, {304}}, {1001, {1001}}, {-11, all}, {1005, all},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.FindField);
        EXPECT_EQ(ToDoSearchedFields(entries, c.FindField), c.Fields);
    }
}

TEST_F(ToDoSearchRulesTest, AFieldTheViewLostGoesBackToAllFields)
{
    const struct
    {
        int FindField;
        // 1001 is kept because the view has it; 1003 is not in the view and becomes 0. Kept fixed
        // settings stay in their negative form.
        int Kept;
    } cases[] = {{0, 0}, {-6, -6}, {1001, 1001}, {1003, 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.FindField);
        EXPECT_EQ(ToDoFindFieldKept(c.FindField, searchView), c.Kept);
    }
}

TEST_F(ToDoSearchRulesTest, PromptNamesTheChosenFieldAndTheShortcut)
{
    const QList<TToDoSearchEntry> entries = ToDoSearchEntries(searchView);
    const struct
    {
        int FindField;
        QString Shortcut;
        // The prompt joins text 209 and the field's caption with one space. A shortcut follows
        // after two spaces in angle brackets, and an empty one adds nothing, not even the spaces.
        QString Prompt;
    } cases[] = {
        {0, "", "Find Every field"},
        {-6, "Ctrl+Q", "Find Heading  <Ctrl+Q>"},
        {1001, "", "Find Size"}, // the field's own name, not the menu's capitals
        {-40, "F3", "Find Every field  <F3>"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.FindField);
        EXPECT_EQ(ToDoSearchPrompt(entries, c.FindField, c.Shortcut), c.Prompt);
    }
}

TEST_F(ToDoSearchRulesTest, ATermMatchesWhenOneSearchedFieldHoldsIt)
{
    const QMap<qint32, QString> texts = {
        {306, "Book the van"}, {399, "keys at the front desk"}, {1001, "xl"}};
    // QMap::value gives an empty string for a missing key, so fields 304 and 305 exist here but
    // hold nothing to match.
    const auto text = [&](qint32 F) { return texts.value(F); };
    const struct
    {
        QList<qint32> Fields;
        // The terms are in capitals and the texts are not, so a match depends on ignoring the case
        // of the text. An empty field list matches nothing.
        QString Term;
        bool Matches;
    } cases[] = {
        {{306}, "VAN", true},        {{306}, "DESK", false},     {{306, 399}, "DESK", true},
        {{1001}, "XL", true},        {{304, 305}, "VAN", false}, {{}, "VAN", false},
        {{399}, "FRONT DESK", true}, {{306}, "BOOK THE", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(qPrintable(c.Term));
        EXPECT_EQ(ToDoMatchesSearchTerm(c.Fields, text, c.Term), c.Matches);
    }
}

TEST_F(ToDoSearchRulesTest, WithParentsOnlyInTreesAndAtMostFifteenRecentSearches)
{
    EXPECT_FALSE(ToDoWithParentsEntryShown(0));
    EXPECT_TRUE(ToDoWithParentsEntryShown(1));
    EXPECT_TRUE(ToDoWithParentsEntryShown(2));
    EXPECT_TRUE(ToDoWithParentsEntryShown(3));
    QStringList history;
    for (int i = 0; i < 20; ++i)
        history << QString::number(i);
    // The first 15 of the 20 are kept, "0" to "14", in their order; the cut is made at the end of
    // the list.
    EXPECT_EQ(ToDoRecentSearches(history), history.mid(0, 15));
    EXPECT_EQ(ToDoRecentSearches({"a", "b"}), (QStringList{"a", "b"}));
}

} // namespace
