// The tag explorer's decisions: the order and visibility of tag rows as tables, and on a real
// database the ids of a tag selection, the tag counts, an event series arranged once, the column
// layout and deleting items with a contact group among them.

#include "modules/crossviews/core/tag_explorer_data.h"

#include "tests/modules/crossviews/core/tag_explorer_items.h"

#include "items/core/item.h"
#include "items/views/view.h"

#include <QSet>

#include <gtest/gtest.h>

namespace {

// Checks row sorting and filtering on plain values, then runs the tag explorer's queries against a
// fresh database for each test. The path is the same in most database tests: store the items, ask
// for the ids behind a tag selection, load them into TTagExplorerItems, then arrange, search or
// delete them. The fixture's id members are 0 and its series list is empty until storeItems and
// storeSeries have run, so these calls must come first. The known tags live in the global
// TagTables, which the fixture clears before and after each test.
QStringList tedNames(const TTagCountList &Tags)
{
    QStringList names;
    for (const TTagCount &tag : Tags)
        names << tag.Tag;
    return names;
}

TEST(TagExplorerSort, CountsKeepEqualCountsAlphabeticalBothWays)
{
    // The three tags with count 2 stand in reverse alphabetical order, so a stable sort by count
    // alone would not give the expected result.
    const TTagCountList tags = {{"pear", 2}, {"Apple", 5}, {"fig", 2}, {"banana", 2}, {"cherry", 0}};
    struct Case
    {
        int SortBy;
        QStringList Expected;
    };
    // The number picks the key, 1 for the name and 2 for the count, and a minus sign reverses it.
    // For the count the sign turns only the counts: -2 gives 5, 2, 2, 2, 0 and 2 gives 0, 2, 2, 2,
    // 5, but banana, fig and pear keep that order in both.
    const Case cases[] = {
        {-2, {"Apple", "banana", "fig", "pear", "cherry"}},
        {2, {"cherry", "banana", "fig", "pear", "Apple"}},
        {1, {"Apple", "banana", "cherry", "fig", "pear"}},
        {-1, {"pear", "fig", "cherry", "banana", "Apple"}},
    };
    for (const Case &c : cases) {
        TTagCountList sorted = tags;
        SortTagCounts(sorted, c.SortBy);
        EXPECT_EQ(tedNames(sorted), c.Expected) << "SortBy " << c.SortBy;
    }
}

TEST(TagExplorerFilter, TextAndColourEntriesHideRows)
{
    constexpr int red = 0x0000FF;
    constexpr int blue = 0xFF0000;
    struct Case
    {
        const char *Tag;
        int Color;
        const char *Text;
        int SearchIn, Entry, EntryColor;
        bool Shown;
    };
    // Text hides a tag only with SearchIn 0, and blank text hides nothing. Entry 0 accepts every
    // colour, entry 1 only tags without one, entry 2 only tags of EntryColor. Both tests must
    // pass: the last row has the right colour but fails on its text.
    const Case cases[] = {
        {"Project", TagExplorerNoColor, "", 0, 0, TagExplorerNoColor, true},
        {"Project", TagExplorerNoColor, "JEC", 0, 0, TagExplorerNoColor, true},
        {"Project", TagExplorerNoColor, "home", 0, 0, TagExplorerNoColor, false},
        {"Project", TagExplorerNoColor, "home", 1, 0, TagExplorerNoColor, true},
        {"Project", TagExplorerNoColor, "  ", 0, 0, TagExplorerNoColor, true},
        {"Project", red, "", 0, 1, TagExplorerNoColor, false},
        {"Project", TagExplorerNoColor, "", 0, 1, TagExplorerNoColor, true},
        {"Project", red, "", 0, 2, red, true},
        {"Project", blue, "", 0, 2, red, false},
        {"Project", TagExplorerNoColor, "", 0, 2, red, false},
        {"Project", red, "home", 0, 2, red, false},
    };
    for (const Case &c : cases) {
        const TTagRowFilter filter{QString::fromLatin1(c.Text), c.SearchIn, c.Entry, c.EntryColor};
        EXPECT_EQ(TagRowShown(QString::fromLatin1(c.Tag), c.Color, filter), c.Shown)
            << c.Tag << " text '" << c.Text << "' in " << c.SearchIn << " entry " << c.Entry;
    }
}

class TagExplorerDataTest : public TagExplorerItemsTest
{
protected:
    // Makes comparisons independent of the order of the ids. A set also swallows duplicates, so a
    // test that cares about them must check the list's size separately.
    static QSet<qint64> idSet(const QStringList &IDs)
    {
        QSet<qint64> ids;
        for (const QString &id : IDs)
            ids.insert(id.toLongLong());
        return ids;
    }
};

TEST_F(TagExplorerDataTest, TwoTagsGiveTheirUnionOnce)
{
    storeItems();
    const QStringList ids = TagExplorerIDs(*db, {QStringLiteral("red"), QStringLiteral("blue")});
    // "red" gives Anna and Bert, "blue" gives Bert and Plan. Four hits make three ids because Bert
    // must appear once, which the set comparison below could not tell.
    EXPECT_EQ(ids.size(), 3) << ids.join(u',').toStdString();
    EXPECT_EQ(idSet(ids), (QSet<qint64>{anna, bert, plan}));
    // The expected order is that of the ids as text, not as numbers: "10" would come before "9".
    QStringList sorted = ids;
    sorted.sort();
    EXPECT_EQ(ids, sorted);
    EXPECT_EQ(idSet(TagExplorerIDs(*db, {})), (QSet<qint64>{anna, bert, cora, club, plan}))
        << "no tag selected lists every tagged item";
}

TEST_F(TagExplorerDataTest, TagsCountUseAndKeepUnusedOnesAtZero)
{
    storeItems();
    AddKnownTags({QStringLiteral("orphan")});
    // "spare" is used nowhere and joins the list with count 0; "RED" is the stored "red" in
    // another case and must not add a row.
    const TTagCountList tags = TagExplorerTags(*db, QStringLiteral("spare,RED"));
    QMap<QString, int> counts;
    // Keys are lowered so that the spelling does not matter. A tag listed twice would overwrite
    // its own entry here, which is why the list's size is compared as well.
    for (const TTagCount &tag : tags)
        counts.insert(tag.Tag.toLower(), tag.Count);
    const QMap<QString, int> expected = {{"red", 2},  {"blue", 2},   {"green", 1},
                                         {"club", 1}, {"orphan", 0}, {"spare", 0}};
    EXPECT_EQ(counts, expected);
    EXPECT_EQ(tags.size(), expected.size()) << "a tag of the opener that is in use is not listed twice";
    EXPECT_TRUE(TagTables().KnownTags.contains(QStringLiteral("green"), Qt::CaseInsensitive))
        << "the used tags become known";
}

TEST_F(TagExplorerDataTest, ASeriesShowsOnceUnderItsEarliestOccurrence)
{
    storeItems();
    storeSeries();
    TTagExplorerItems items(*db);
    items.SetIDs(TagExplorerIDs(*db, {QStringLiteral("yoga"), QStringLiteral("red")}));
    // The callback decides which items are shown; this one accepts all, so the rows show the
    // arrangement alone.
    const std::vector<TTagExplorerRow> rows =
        TagExplorerRows(items.Items(ModuleItemTypes(0)), [](TQRVLItem &) { return true; });
    // Anna and Bert carry "red" and the four Yoga events "yoga", which makes six.
    ASSERT_EQ(rows.size(), 6u) << "two contacts, the series head, two occurrences, the moved one";
    int heads = 0;
    for (size_t i = 0; i < rows.size(); ++i) {
        const qint64 id = rows[i].Item->idItem();
        if (id == series[0]) {
            ++heads;
            // Parent is an index into the rows, not an item id, and -1 marks a top row. The head
            // is its own parent in the database, but it must not become its own child here.
            EXPECT_EQ(rows[i].Parent, -1);
            for (size_t j = 0; j < rows.size(); ++j)
                if (rows[j].Parent == int(i))
                    EXPECT_TRUE(rows[j].Item->idItem() == series[1] || rows[j].Item->idItem() == series[2]);
        } else if (id == series[1] || id == series[2]) {
            // Must stop the test on a negative value, since the next line uses it as an index and
            // -1 cast to size_t would reach far outside the vector.
            ASSERT_GE(rows[i].Parent, 0);
            EXPECT_EQ(rows[size_t(rows[i].Parent)].Item->idItem(), series[0]);
        } else {
            // The occurrence stored with Repeating 2 carries the series' parent id like the
            // others, yet it gets a top row of its own.
            EXPECT_EQ(rows[i].Parent, -1) << "the moved occurrence and the contacts stand alone";
        }
    }
    EXPECT_EQ(heads, 1);

    // A filter that hides the head leaves the series out; children come only with their head.
    const std::vector<TTagExplorerRow> contactsOnly = TagExplorerRows(
        items.Items(ModuleItemTypes(0)), [](TQRVLItem &Item) { return Item.ItemType() != itTask; });
    // The callback refuses all four events, so only Anna and Bert remain of the six.
    EXPECT_EQ(contactsOnly.size(), 2u);
}

TEST_F(TagExplorerDataTest, FilterTextMatchesTextAndTags)
{
    storeItems();
    TTagExplorerItems items(*db);
    items.SetIDs(TagExplorerIDs(*db, {}));
    TQRVLItem *bertItem = items.FindItem(bert);
    ASSERT_NE(bertItem, nullptr);
    EXPECT_TRUE(MatchesFilterText(*bertItem, QStringLiteral("BERT")));
    // "blue" stands only in Bert's tags, not in his name, so this hit proves that the tags are
    // searched too. Both hits also show that case is ignored.
    EXPECT_TRUE(MatchesFilterText(*bertItem, QStringLiteral("BLUE")));
    EXPECT_FALSE(MatchesFilterText(*bertItem, QStringLiteral("ANNA")));
    EXPECT_EQ(items.FindItem(club)->ItemType(), itContGroup);
    EXPECT_EQ(items.FindItem(plan)->ItemType(), itNote);
}

TEST_F(TagExplorerDataTest, DeleteTakesContactGroupsToo)
{
    storeItems();
    TTagExplorerItems items(*db);
    items.SetIDs(TagExplorerIDs(*db, {QStringLiteral("club"), QStringLiteral("green")}));
    const std::vector<TQRVLItem *> chosen = items.Items(ModuleItemTypes(0));
    // One contact group and one contact, Cora. Without this check a group missing from the
    // selection would go unnoticed until after the deletion.
    ASSERT_EQ(chosen.size(), 2u);
    items.DeleteItems(chosen, true);
    // Asks the database again instead of the loaded list, so the items must really be gone there.
    EXPECT_TRUE(TagExplorerIDs(*db, {QStringLiteral("club"), QStringLiteral("green")}).isEmpty());
    EXPECT_EQ(idSet(TagExplorerIDs(*db, {})), (QSet<qint64>{anna, bert, plan}));
}

TEST_F(TagExplorerDataTest, LayoutDefaultsAndKeepsOnlyItsColumns)
{
    TFieldList fields(nullptr);
    // The starting layout holds two columns that do not belong, 1004 and 2101, and lacks 1010,
    // 1099 and 1008. All are visible and 50 wide, so any other value afterwards comes from the
    // call.
    for (const int id : {1001, 1002, 1004, 1003, 2101}) {
        TField *field = fields.AddNew();
        field->SetidField(id);
        field->SetWidth(50);
        field->SetVisible(true);
    }
    EXPECT_TRUE(ApplyTagExplorerLayout(fields));
    QList<int> ids, visible;
    for (int i = 0; i < fields.Count(); ++i) {
        ids << fields.Get(i)->idField();
        if (fields.Get(i)->Visible())
            visible << fields.Get(i)->idField();
        EXPECT_EQ(fields.Get(i)->Index(), i);
    }
    // The foreign columns are removed and the lacking ones appended. Of the added ones only 1008
    // is visible.
    EXPECT_EQ(ids, (QList<int>{1001, 1002, 1003, 1010, 1099, 1008}));
    EXPECT_EQ(visible, (QList<int>{1001, 1002, 1003, 1008}));
    // The width of 50 is replaced by the column's default while the layout is being put right.
    EXPECT_EQ(fields.FindField(1002)->Width(), 220);
    // The result says whether anything was changed, so a finished layout must give false.
    EXPECT_FALSE(ApplyTagExplorerLayout(fields)) << "a second pass changes nothing";
}

} // namespace
