// What the link picker lists, on a real database: the caller's link and the names it gives back,
// which records a container holds, a series under its first occurrence with a moved occurrence
// apart, a note with its pages and anchors whatever the find text, and the walk in slices.

#include "modules/crossviews/core/link_picker_data.h"

#include "tests/modules/crossviews/core/link_picker_items.h"

#include "items/core/item_url.h"
#include "items/core/trash.h"

#include <QSet>

namespace {

// Checks the picker's text rules on plain strings first, then its lists on a database filled by
// storeLinkPickerItems. In the database tests LoadRecords chooses a module and container, and a
// TLinkPickerWalk then turns the loaded records into rows, in which a child names its parent by
// position. A walk shows what was loaded last, so each test loads before it walks.
TEST(LinkPickerRules, TheCallersLinkIsCutAtItsFirstCommaAndGivesTheRowToShow)
{
    const QString db = QStringLiteral("/home/u/data.qrvl");
    // The id to preselect is that of the innermost item: the anchor link made from 55, 77 and 99
    // gives 99, and the page link made from 77 and 55 gives 77. A link that is no item URL gives 0
    // but is still cut at its comma.
    const struct
    {
        QString links;
        qint64 preselected;
        QString kept;
    } cases[] = {
        {QString(), 0, QString()},
        {MakeItemURL(db, itContact, 1234, 0) + QStringLiteral(",") + MakeItemURL(db, itNote, 5, 0), 1234,
         MakeItemURL(db, itContact, 1234, 0)},
        {MakeItemURL(db, itNoteTab, 77, 55), 77, MakeItemURL(db, itNoteTab, 77, 55)},
        {MakeAnchorURL(db, 55, 77, 99), 99, MakeAnchorURL(db, 55, 77, 99)},
        {QStringLiteral("https://example.org/a,b"), 0, QStringLiteral("https://example.org/a")},
    };
    for (const auto &c : cases) {
        // LinkPickerPreselect shortens the string it is given, so it works on a copy and the table
        // entry stays whole for the failure message.
        QString links = c.links;
        EXPECT_EQ(LinkPickerPreselect(links), c.preselected) << c.links.toStdString();
        EXPECT_EQ(links, c.kept) << c.links.toStdString();
    }
}

TEST(LinkPickerRules, NamesAreQuotedOnlyWhenTheyHoldACommaOrAQuote)
{
    // A quote inside a name is doubled and the whole name is then wrapped in quotes. The name Anna
    // Berg has a space but neither comma nor quote, so it stays bare.
    EXPECT_EQ(LinkPickerNamesText({QStringLiteral("Anna Berg"), QStringLiteral("Carl Rossi, Jr."),
                                   QStringLiteral("say \"hi\"")}),
              QStringLiteral("Anna Berg,\"Carl Rossi, Jr.\",\"say \"\"hi\"\"\""));
    EXPECT_EQ(LinkPickerNamesText({}), QString());
}

class LinkPickerDataTest : public LinkPickerItemsTest
{
protected:
    // The items are stored before LoadWorkingLists runs, so that the lists it loads can include
    // them.
    void SetUp() override
    {
        LinkPickerItemsTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(storeLinkPickerItems());
        columns = std::make_unique<CrossModuleColumns>(db.get(), TCrossModuleHost::LinkPicker);
        data = std::make_unique<TLinkPickerData>(*columns);
        data->LoadWorkingLists();
    }
    // The data object was built on the columns object, so it goes before the base class takes down
    // the rest.
    void TearDown() override
    {
        data.reset();
        LinkPickerItemsTest::TearDown();
    }
    // Returns a set, so a record listed twice would not show here; the tests that care about
    // repeats compare rows instead.
    QSet<qint64> recordIDs(int Module, qint64 Container)
    {
        data->LoadRecords(Module, Container);
        QSet<qint64> ids;
        for (TDeletedItem *record : data->Records())
            ids.insert(record->idItem());
        return ids;
    }
    // Step returns true while there is more to do, so the loop runs the walk to its end whatever
    // the slice. The rows point at their items and do not hold them, so read the items before
    // loading again.
    std::vector<TLinkPickerRow> walk(const QString &Find, qint64 Keep = 0, int Slice = 1000)
    {
        TLinkPickerWalk w(*data, Find, Keep);
        while (w.Step(Slice)) {
        }
        return w.Rows();
    }
    // "id<parent row's id" per row, in row order, for comparing whole row sets.
    static QStringList shape(const std::vector<TLinkPickerRow> &Rows)
    {
        // Parent is an index into the same vector, and a negative one marks a top row. A row with
        // id 12 whose parent row has id 10 gives "12<10", and a top row gives "12<top".
        QStringList out;
        for (const TLinkPickerRow &row : Rows)
            out << QString::number(row.Item->idItem()) + u'<' +
                       (row.Parent < 0 ? QStringLiteral("top")
                                       : QString::number(Rows[size_t(row.Parent)].Item->idItem()));
        return out;
    }

    std::unique_ptr<TLinkPickerData> data;
};

TEST_F(LinkPickerDataTest, AContainerHoldsItselfAndWhatLiesInIt)
{
    // The to-do "Move" was stored in this same list, so the list must hold all three to-dos, while
    // "Move" as a container must leave its neighbour out.
    const qint64 home = todoListOf(todo);
    const struct
    {
        const char *what;
        int module;
        qint64 container;
        QList<qint64> in, out;
    } cases[] = {
        {"a to-do and its sub-to-do", cmToDos, moveToDo, {moveToDo, packToDo}, {todo}},
        {"a to-do list", cmToDos, home, {todo, moveToDo, packToDo}, {}},
        {"a note tree", cmNotes, gardenTree, {rosesNote, pruningNote}, {note}},
        {"a note and its sub-note", cmNotes, rosesNote, {rosesNote, pruningNote}, {note}},
        {"a contact group's members", cmContacts, friendsGroup, {contact, carl}, {}},
        {"a mail account's messages", cmMail, workAccount, {message}, {}},
        {"a password group's entries", cmPasswords, bankingGroup, {passEntry}, {passEntryWithout}},
    };
    // Checks membership and not equality, so a container may hold further records without failing
    // the test.
    for (const auto &c : cases) {
        const QSet<qint64> ids = recordIDs(c.module, c.container);
        for (qint64 id : c.in)
            EXPECT_TRUE(ids.contains(id)) << c.what << ": " << id;
        for (qint64 id : c.out)
            EXPECT_FALSE(ids.contains(id)) << c.what << ": " << id;
    }
    // Outside any container the module lists everything of its kinds, and only those.
    const QSet<qint64> contacts = recordIDs(cmContacts, 0);
    // A contact group is a container here and not a record, so the module's whole list has its
    // members but not the group.
    EXPECT_TRUE(contacts.contains(contact) && contacts.contains(carl));
    EXPECT_FALSE(contacts.contains(friendsGroup));
}

TEST_F(LinkPickerDataTest, CollectedAddressGroupsReadAsTheirAccount)
{
    // The group was stored with the name "collected", so reading "Work" shows that the name of its
    // account took the place of its own.
    TQRVLItem *group = data->CollectedGroups().FindItem(collectedGroup);
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->Subject(), QStringLiteral("Work"));
}

TEST_F(LinkPickerDataTest, ASeriesListsOnceUnderItsFirstOccurrenceAndAMovedOneStandsApart)
{
    data->LoadRecords(cmEvents, 0);
    const std::vector<TLinkPickerRow> rows = walk(QString());
    const QString head = QString::number(series[0]);
    // Four occurrences give four rows: the second and third sit under the first, and the moved one
    // is a top row although its stored parent is the head as well.
    EXPECT_EQ(shape(rows),
              (QStringList{head + QStringLiteral("<top"), QString::number(series[1]) + u'<' + head,
                           QString::number(series[2]) + u'<' + head,
                           QString::number(series[3]) + QStringLiteral("<top")}));
    // The dentist lies years back, outside the first date range; the second shows every event.
    data->SetAllEvents(true);
    // Comes between widening the range and loading again, so that the second load is not answered
    // with the events of the first.
    data->ForgetEvents();
    data->LoadRecords(cmEvents, 0);
    // A slice of 1 makes the walk stop as often as it can, so this also shows that a walk in many
    // steps loses or repeats no row.
    const std::vector<TLinkPickerRow> all = walk(QString(), 0, 1);
    EXPECT_EQ(all.size(), rows.size() + 1);
    EXPECT_TRUE(shape(all).contains(QString::number(event) + QStringLiteral("<top")));
}

TEST_F(LinkPickerDataTest, ANoteThatMatchesBringsAllItsPagesAndTheirAnchors)
{
    data->LoadRecords(cmNotes, 0);
    const std::vector<TLinkPickerRow> rows = walk(QStringLiteral("recip"));
    // An ASSERT, because the lines below index the rows. The five are the note, its first page,
    // that page's two anchors and a second page.
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(rows[0].Item->idItem(), note);
    EXPECT_EQ(rows[1].Item->idItem(), firstPage);
    EXPECT_EQ(rows[1].Parent, 0);
    EXPECT_EQ(rows[2].Item->Subject(), QStringLiteral("Starters"));
    EXPECT_EQ(rows[3].Item->Subject(), QStringLiteral("Desserts"));
    // Parents are positions: both anchors point at row 1, the first page, while the second page in
    // row 4 points back at the note in row 0.
    EXPECT_EQ(rows[2].Parent, 1);
    EXPECT_EQ(rows[3].Parent, 1);
    EXPECT_EQ(rows[4].Parent, 0);
    EXPECT_EQ(ItemTypeOfID(rows[4].Item->idItem()), itNoteTab);
    // A page gives its note's name with its own, an anchor its URL inside the page.
    EXPECT_EQ(LinkPickerItemName(*rows[1].Item, rows[0].Item), QStringLiteral("Recipes (Page)"));
    EXPECT_EQ(LinkPickerItemURL(*rows[2].Item),
              MakeAnchorURL(db->DatabaseName(), note, firstPage, anchors[0]));
}

TEST_F(LinkPickerDataTest, TheFindTextNarrowsTheRowsButTheKeptItemStays)
{
    data->LoadRecords(cmContacts, 0);
    const auto ids = [](const std::vector<TLinkPickerRow> &Rows) {
        QList<qint64> out;
        for (const TLinkPickerRow &row : Rows)
            out << row.Item->idItem();
        return out;
    };
    EXPECT_EQ(ids(walk(QStringLiteral("ROSSI"))), QList<qint64>{carl});
    // Only Carl matches the text; Anna's row comes from passing her id as the item to keep, which
    // makes two.
    EXPECT_EQ(ids(walk(QStringLiteral("rossi"), contact)).size(), 2);
    EXPECT_TRUE(walk(QStringLiteral("nobody has this")).empty());
}

} // namespace
