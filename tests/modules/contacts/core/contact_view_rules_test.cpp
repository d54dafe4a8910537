// The contacts window's view commands as tables: the find box's field menu, the recent searches,
// the sort menus' entries and arrows, the split-mode menu, the view templates' lines, the toolbar's
// remove entry and the quick-filter bar's caption order.

#include "modules/contacts/core/contact_view_rules.h"

#include "tests/items/modules/module_database.h"
#include "items/modules/contact_field_ids.h"

#include <gtest/gtest.h>

namespace {

using namespace Contacts;

// These rules work on plain values, so no database is opened. The columns are a fixed sample view
// shared by the find menu tests, and the other tests build their own input.
class ContactViewRulesTest : public ::testing::Test
{
protected:
    // Held as a member so that the English texts are active for the whole of each test. Expected
    // captions such as "Newest first" depend on it.
    ScopedEnglishTexts texts;
    // Status, first name, attachments, e-mail, company.
    const QList<TViewColumn> columns = {
        {ContactField::Access, QStringLiteral("Status")},
        {ContactField::FirstName, QStringLiteral("First name")},
        {ContactField::Attachments, QStringLiteral("Files")},
        {ContactField::EMail, QStringLiteral("E-mail")},
        {ContactField::Company, QStringLiteral("Company")},
    };
};

// An entry carries the field id, the index of its column in the view and the caption.
TEST_F(ContactViewRulesTest, TheFieldMenuLeavesOutTheImageColumnsAndKeepsTheColumnIndex)
{
    const QList<TFindFieldEntry> entries = FindFieldEntries(columns);
    // Columns 0 and 2 are left out, yet the rest keep the indexes 1, 3 and 4. Numbering the
    // entries afresh as 0, 1, 2 would point at the wrong columns of the view.
    const QList<TFindFieldEntry> expected = {{1, 1, QStringLiteral("First name")},
                                             {5, 3, QStringLiteral("E-mail")},
                                             {21, 4, QStringLiteral("Company")}};
    EXPECT_EQ(entries, expected);
}

// The result is a field id, 0 for all fields, or -1 for a position that selects no field. Position
// 5 is the entry at index 5 - 3 = 2, Company, and so gives 21; position 6 lies past the three
// entries and gives -1.
TEST_F(ContactViewRulesTest, AMenuPositionGivesTheFindField)
{
    const QList<TFindFieldEntry> entries = FindFieldEntries(columns);
    struct Case
    {
        int position;
        int findField;
    };
    // 0 the recent searches, 1 a separator, 2 all fields, 3.. the fields, then a separator.
    for (const Case &c :
         {Case{2, 0}, Case{3, 1}, Case{4, 5}, Case{5, 21}, Case{6, -1}, Case{0, -1}, Case{1, -1}}) {
        SCOPED_TRACE(c.position);
        EXPECT_EQ(FindFieldOfMenuPosition(c.position, entries), c.findField);
    }
}

// This is the way back from a find field to the menu, and it also takes negative values, which the
// positions of the menu do not produce as fields.
TEST_F(ContactViewRulesTest, TheCheckedEntryFollowsTheFindField)
{
    const QList<TFindFieldEntry> entries = FindFieldEntries(columns);
    struct Case
    {
        int findField;
        QList<int> positions;
    };
    // A positive value is looked up by field id: 5 is the second entry, at position 4. A negative
    // one counts the entries instead, so -1 is the first at position 3 and -2 the second at
    // position 4, although no entry has the id 2.
    const Case cases[] = {
        {0, {2}},
        {5, {4}},
        {21, {5}},
        {-1, {3}},
        {-2, {4}},
        // A field the menu does not list checks nothing.
        {92, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.findField);
        EXPECT_EQ(CheckedFindMenuPositions(c.findField, entries), c.positions);
    }
}

// The history is taken as newest first, so the menu shows its beginning and drops entries from the
// end.
TEST_F(ContactViewRulesTest, TheRecentMenuShowsTheNewestFifteen)
{
    QStringList history;
    for (int i = 0; i < 20; ++i)
        history << QStringLiteral("search %1").arg(i);
    struct Case
    {
        int size;
        int shown;
    };
    // The sizes 15 and 16 stand on both sides of the limit; at 16 the last entry, "search 15", is
    // dropped.
    for (const Case &c : {Case{0, 0}, Case{1, 1}, Case{15, 15}, Case{16, 15}, Case{20, 15}}) {
        SCOPED_TRACE(c.size);
        const QStringList shown = RecentSearchEntries(history.mid(0, c.size));
        EXPECT_EQ(shown, history.mid(0, c.shown));
    }
}

// An entry's tag is the sort order a click on it leads to, with a negative number for the
// descending order. The view's columns keep their order, and the phone column gets no entry.
TEST_F(ContactViewRulesTest, QuickSortListsTheViewsSortableColumnsWithTheCurrentOrdersArrow)
{
    const QList<TViewColumn> view = {
        {ContactField::LastName, QStringLiteral("Last name")},
        {ContactField::Created, QStringLiteral("Created")},
        {ContactField::MobilePhone, QStringLiteral("Phone")},
        {ContactField::FirstName, QStringLiteral("First name")},
        {ContactField::Company, QStringLiteral("Company")},
    };
    struct Case
    {
        int sortField;
        QList<TSortEntry> entries;
    };
    // The current entry carries the opposite order as its tag: sorted by 2, Last name shows the up
    // arrow and offers -2, and sorted by -2 it shows the down arrow and offers 2. The creation
    // time is the exception, with no arrow and the same tag -93 even while it is current.
    const Case cases[] = {
        {2,
         {{QStringLiteral("Last name \u2191"), -2, true},
          {QStringLiteral("Newest first"), -93, false},
          {QStringLiteral("First name"), 1, false},
          {QStringLiteral("Company"), 21, false}}},
        {-2,
         {{QStringLiteral("Last name \u2193"), 2, true},
          {QStringLiteral("Newest first"), -93, false},
          {QStringLiteral("First name"), 1, false},
          {QStringLiteral("Company"), 21, false}}},
        {-93,
         {{QStringLiteral("Last name"), 2, false},
          {QStringLiteral("Newest first"), -93, true},
          {QStringLiteral("First name"), 1, false},
          {QStringLiteral("Company"), 21, false}}},
        // Sorted by a column the menu does not offer: nothing is checked.
        {3,
         {{QStringLiteral("Last name"), 2, false},
          {QStringLiteral("Newest first"), -93, false},
          {QStringLiteral("First name"), 1, false},
          {QStringLiteral("Company"), 21, false}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.sortField);
        EXPECT_EQ(QuickSortEntries(view, c.sortField), c.entries);
    }
    // 93 sorts newest first even when it is the current order ascending.
    EXPECT_EQ(QuickSortEntries({{ContactField::Created, QStringLiteral("Created")}}, 93).value(0).Tag, -93);
}

// Groups number their sort orders in their own way: 3 is the name, 2 the change, 4 the creation
// and 0 the manual order.
TEST_F(ContactViewRulesTest, TheGroupSortMenuChecksTheOrderWithItsArrow)
{
    const QStringList captions = {QStringLiteral("Name"), QStringLiteral("Changed"),
                                  QStringLiteral("Created"), QStringLiteral("Manual order")};
    struct Case
    {
        int sortField;
        int checked;
        QString caption;
    };
    // The sign and the arrow do not pair up the same way for all entries. A positive value shows
    // the up arrow for the name but the down arrow for the two times, and the manual order has no
    // arrow.
    const Case cases[] = {
        {3, 0, QStringLiteral("Name \u2191")},    {-3, 0, QStringLiteral("Name \u2193")},
        {2, 1, QStringLiteral("Changed \u2193")}, {-2, 1, QStringLiteral("Changed \u2191")},
        {4, 2, QStringLiteral("Created \u2193")}, {-4, 2, QStringLiteral("Created \u2191")},
        {0, 3, QStringLiteral("Manual order")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.sortField);
        const QList<TSortEntry> entries = GroupSortEntries(c.sortField, captions);
        ASSERT_EQ(entries.size(), 4);
        // Exactly one entry may be checked, and the other three must keep their captions without
        // an arrow left over.
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(entries.at(i).Checked, i == c.checked) << i;
            EXPECT_EQ(entries.at(i).Caption, i == c.checked ? c.caption : captions.at(i)) << i;
        }
    }
}

// A click on the entry already in use changes the sign, and a click on another entry starts with
// its positive value.
TEST_F(ContactViewRulesTest, AGroupSortClickTurnsAnAscendingOrderRound)
{
    struct Case
    {
        int sortField;
        int entry;
        int after;
    };
    // From 3, entry 0 gives -3 and then 3 again, while entry 1 gives 2. The manual order has no
    // direction, so entry 3 gives 0 even when it is already set. An entry outside the menu, such
    // as 7, leaves the order as it was.
    const Case cases[] = {
        {0, 0, 3},  {3, 0, -3}, {-3, 0, 3}, {3, 1, 2}, {2, 1, -2}, {-2, 1, 2},
        {4, 2, -4}, {-4, 2, 4}, {-4, 3, 0}, {0, 3, 0}, {3, 7, 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.sortField << " entry " << c.entry);
        EXPECT_EQ(GroupSortFieldAfterClick(c.sortField, c.entry), c.after);
    }
}

// The menu has three entries for the modes 0, 1 and 3, so entry 2 stands for mode 3. Both
// directions are checked together because they must stay inverse to each other.
TEST_F(ContactViewRulesTest, TheSplitMenuSkipsModeTwo)
{
    for (const auto &[entry, mode] : {std::pair{0, 0}, std::pair{1, 1}, std::pair{2, 3}}) {
        EXPECT_EQ(SplitModeOfEntry(entry), mode);
        EXPECT_EQ(SplitModeEntry(mode), entry);
    }
}

// Lines with a known name fill the view's own settings, and the others are passed on, trimmed and
// in order, as lines of the filter.
TEST_F(ContactViewRulesTest, AViewTemplatesLinesSplitIntoTheViewAndTheFilter)
{
    struct Case
    {
        QStringList lines;
        TContactViewTemplate view;
    };
    // Only the first equals sign ends the name, so "Fields=1=100,2=-80" keeps "1=100,2=-80" as its
    // value. The line " 5= " has an empty value but stays in the filter as "5=", whereas a wholly
    // empty line adds nothing.
    const Case cases[] = {
        {{QStringLiteral("HidePrivate=1"), QStringLiteral("SortFields=2,-1"),
          QStringLiteral("Fields=1=100,2=-80"), QStringLiteral("21=ACME"), QStringLiteral(" 5= ")},
         {true,
          QStringLiteral("2,-1"),
          QStringLiteral("1=100,2=-80"),
          {QStringLiteral("21=ACME"), QStringLiteral("5=")}}},
        // A value that is no number hides nothing; missing lines give empty values.
        {{QStringLiteral("HidePrivate=yes"), QString()}, {false, QString(), QString(), {}}},
        {{QStringLiteral("HidePrivate=0"), QStringLiteral("95=~AND~")},
         {false, QString(), QString(), {QStringLiteral("95=~AND~")}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.lines.join(u'|').toStdString());
        EXPECT_EQ(ParseContactViewTemplate(c.lines), c.view);
    }
}

// The first two places are fixed by their index, and a separator is refused at any of the tested
// places. The index -1, which names no item, is refused as well.
TEST_F(ContactViewRulesTest, TheAddButtonItsGapAndSeparatorsCannotBeRemoved)
{
    struct Case
    {
        int index;
        bool separator;
        bool removable;
    };
    for (const Case &c :
         {Case{0, false, false}, Case{1, false, false}, Case{1, true, false}, Case{2, false, true},
          Case{2, true, false}, Case{5, false, true}, Case{-1, false, false}}) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(ContactsToolbarItemRemovable(c.index, c.separator), c.removable);
    }
}

TEST_F(ContactViewRulesTest, CaptionsGoFromTheRightAndComeBackFromTheLeft)
{
    // The pin (never captioned), then five filters; hidden buttons never count.
    const auto bar = [](std::initializer_list<int> Shown, int Hidden = -1) {
        QList<TCaptionItem> items;
        // The pin takes index 0, so the numbers 1 to 5 of the filters are also their indexes in
        // the list and can be compared with the result directly.
        items.append({true, false, true});
        for (int i = 1; i <= 5; ++i)
            items.append({i != Hidden, std::find(Shown.begin(), Shown.end(), i) != Shown.end(), false});
        return items;
    };
    struct Case
    {
        QList<TCaptionItem> items;
        bool shrink;
        int index;
    };
    // Shrinking picks the last visible button that has a caption: with all five shown and button 5
    // hidden, that is 4. Growing picks the first visible one without: with 1 and 2 shown and 3
    // hidden, that is 4 too. When nothing is left to switch the result is -1.
    const Case cases[] = {
        {bar({1, 2, 3, 4, 5}), true, 5},
        {bar({1, 2, 3}), true, 3},
        {bar({1, 2, 3, 4, 5}, 5), true, 4},
        {bar({}), true, -1},
        {bar({}), false, 1},
        {bar({1, 2}), false, 3},
        {bar({1, 2}, 3), false, 4},
        {bar({1, 2, 3, 4, 5}), false, -1},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(CaptionItemToSwitch(cases[i].items, cases[i].shrink), cases[i].index);
    }
}

} // namespace
