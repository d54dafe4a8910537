// Item rows read and written by id, against rows of the kinds in a real database.

#include "items/core/item_rows_by_id.h"
#include "items/core/item_services.h"
#include "plain_rows.h"

#include "tests/items/schema_database.h"

namespace {

TEST(IDListTest, OnlyWholeIntegersPass)
{
    struct Case
    {
        const char *text;
        QList<qint64> ids; // empty with bad: raises
        bool bad;
    };
    const Case cases[] = {
        {"", {}, false},
        {" 1, 2,,3 ", {1, 2, 3}, false},
        {"-5,9223372036854775807", {-5, 9223372036854775807LL}, false},
        {"1;delete from Contacts", {}, true},
        {"1) or (1=1", {}, true},
        {"12 34", {}, true},
        {"9223372036854775808", {}, true},
        {"0x10", {}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        if (c.bad)
            EXPECT_THROW(ParseIDListStrict(QLatin1String(c.text)), EInvalidIDList);
        else
            EXPECT_EQ(ParseIDListStrict(QLatin1String(c.text)), c.ids);
    }
}

TEST(IDListTest, TheLenientReadingDropsWhatIsNoIdAndKeepsTheRest)
{
    struct Case
    {
        const char *text;
        QList<qint64> ids;
    };
    const Case cases[] = {
        {"", {}},
        {" ,\t\n", {}},
        {"1,2,3", {1, 2, 3}},
        {"  7 \r\n8\t, ,9 ", {7, 8, 9}},
        {"4,x,5,0x10,6", {4, 5, 6}},
        {"-5,9223372036854775807,9223372036854775808", {-5, 9223372036854775807LL}},
        {"12;13,14", {14}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ParseIDList(QLatin1String(c.text)), c.ids);
    }
    EXPECT_EQ(IDListToText({}), QString());
    EXPECT_EQ(IDListToText({3, -1, 20}), QStringLiteral("3,-1,20"));
}

TEST(IDListTest, FilterAndCountByKind)
{
    const qint64 contact = NewItemID(itContact), note = NewItemID(itNote), note2 = NewItemID(itNote);
    const QString ids = IDListToText({note, contact, note2});
    EXPECT_EQ(CountIDsOfType(ids, itNote), 2);
    EXPECT_EQ(CountIDsOfType(ids, itTask), 0);
    EXPECT_EQ(FilterCommaIDsByType(ids, itNote), IDListToText({note, note2}));
    EXPECT_EQ(FilterIDsByType({QString::number(contact), QString::number(note)}, itContact),
              QString::number(contact));
    EXPECT_THROW(FilterCommaIDsByType(ids + QStringLiteral(",x"), itNote), EInvalidIDList);
}

class ItemRowsByIDTest : public SchemaDatabaseTest
{
protected:
    void SetUp() override
    {
        SchemaDatabaseTest::SetUp();
        rows = std::make_unique<PlainRows>(*db);
        ItemUserRights() = TItemUserRights();
    }
    void TearDown() override
    {
        ItemUserRights() = TItemUserRights();
        SchemaDatabaseTest::TearDown();
    }
    qint64 column(qint64 id, const char *name)
    {
        const TItemType kind = ItemTypeOfID(id);
        return db->ReadFieldAsInt64(QStringLiteral("select %1 from %2 where %3=:P0")
                                        .arg(QLatin1String(name), QLatin1String(ItemEditViews[kind]),
                                             QLatin1String(ItemIDFields[kind])),
                                    id);
    }
    TDateTime lastChanged(qint64 id)
    {
        const TItemType kind = ItemTypeOfID(id);
        return db->ReadFieldAsDateTime(
            QStringLiteral("select LastChanged from %1 where %2=:P0")
                .arg(QLatin1String(ItemEditViews[kind]), QLatin1String(ItemIDFields[kind])),
            id);
    }

    std::unique_ptr<PlainRows> rows;
};

TEST_F(ItemRowsByIDTest, StateOfEachKind)
{
    const TItemType kinds[] = {itContact, itContGroup, itNote, itTask, itToDo, itPassEntry};
    for (TItemType kind : kinds) {
        SCOPED_TRACE(ItemEditViews[kind]);
        const bool parented = *ItemParentFields[kind] != 0;
        const qint64 parent = parented ? rows->insert(kind) : 0;
        const qint64 live = rows->insert(kind, {QString(), 0, -1, -1, parent});
        const qint64 trashed = rows->insert(kind, {QString(), 1, 0, 0});
        const qint64 missing = NewItemID(kind);

        EXPECT_TRUE(ItemExistsInDB(*db, live));
        EXPECT_TRUE(ItemExistsInDB(*db, trashed));
        EXPECT_FALSE(ItemExistsInDB(*db, missing));
        EXPECT_FALSE(ItemIsInTrash(*db, live));
        EXPECT_TRUE(ItemIsInTrash(*db, trashed));
        EXPECT_FALSE(ItemIsInTrash(*db, missing));
        EXPECT_EQ(ReadItemStatus(*db, live), isPublic);
        EXPECT_EQ(ReadItemStatus(*db, trashed), isPrivate);
        EXPECT_EQ(ReadItemStatus(*db, missing), isPublic);
        EXPECT_EQ(ReadItemParentID(*db, live), parented ? parent : 0);
        EXPECT_EQ(ReadItemParentID(*db, missing), parented ? -1 : 0);
    }
    const qint64 message = rows->insert(itMessage, {QString(), 1});
    EXPECT_TRUE(ItemExistsInDB(*db, message));
    EXPECT_FALSE(ItemIsInTrash(*db, message)); // messages have a state of their own
    EXPECT_EQ(ReadItemStatus(*db, message), isPublic);
}

TEST_F(ItemRowsByIDTest, CustomAccessCountsOnlyInASharedDatabase)
{
    const qint64 shared = rows->insert(itNote, {QString(), 0, 6, 6});
    EXPECT_EQ(ReadItemStatus(*db, shared), isPublic);
    ItemUserRights().NetworkMode = true;
    EXPECT_EQ(ReadItemStatus(*db, shared), isCustom);
}

TEST_F(ItemRowsByIDTest, CountLiveItemsLeavesOutTrashAndCollectedAddresses)
{
    const int contacts = CountLiveItems(*db, itContact);
    const int groups = CountLiveItems(*db, itContGroup);
    const int trees = CountLiveItems(*db, itNoteTree);
    rows->insert(itContact);
    rows->insert(itContact, {QString(), 1});
    rows->insert(itContact, {QString(), 0, -1, -1, 0, true});
    rows->insert(itContGroup);
    rows->insert(itContGroup, {QString(), 0, -1, -1, 0, true});
    EXPECT_EQ(CountLiveItems(*db, itContact), contacts + 1);
    EXPECT_EQ(CountLiveItems(*db, itContGroup), groups + 1);
    PlainRows more(*db); // one more note tree: containers have no trash state
    EXPECT_EQ(CountLiveItems(*db, itNoteTree), trees + 1);
}

TEST_F(ItemRowsByIDTest, RecurrenceOfASeriesAndItsOccurrence)
{
    const qint64 head = rows->insert(itTask);
    const qint64 occurrence = rows->insert(itTask, {QString(), 0, -1, -1, head});
    const qint64 single = rows->insert(itTask);
    db->ExecWriteSQL(1, QStringLiteral("insert into RepeatInfo (idTask,RepeatType) values(:P0,1)"), head,
                     false);
    EXPECT_TRUE(ItemHasRecurrence(*db, head));
    EXPECT_TRUE(ItemHasRecurrence(*db, occurrence));
    EXPECT_FALSE(ItemHasRecurrence(*db, single));
}

TEST_F(ItemRowsByIDTest, TouchHardDeleteAndRestore)
{
    const qint64 a = rows->insert(itPassEntry, {QString(), 1});
    const qint64 b = rows->insert(itPassEntry, {QString(), 1});
    const qint64 c = rows->insert(itPassEntry, {QString(), 1});
    TouchItem(*db, a, false);
    EXPECT_GT(lastChanged(a), PlainRows::OldStamp);

    RestoreItemsFromTrash(*db, IDListToText({a, b}), itPassEntry, false);
    EXPECT_EQ(column(a, "Status"), 0);
    EXPECT_EQ(column(b, "Status"), 0);
    EXPECT_EQ(column(c, "Status"), 1);

    // A bad list changes nothing, not even the ids before the bad element.
    EXPECT_THROW(HardDeleteItems(*db, QString::number(a) + QStringLiteral(",1 or 1=1"), itPassEntry, false),
                 EInvalidIDList);
    EXPECT_TRUE(ItemExistsInDB(*db, a));
    EXPECT_FALSE(db->InTransaction(1));

    db->StartTransaction(1);
    HardDeleteItems(*db, IDListToText({a, c}), itPassEntry, true);
    db->RollbackTransaction(1);
    EXPECT_TRUE(ItemExistsInDB(*db, a)); // ran inside the caller's transaction

    HardDeleteItems(*db, IDListToText({a, c}), itPassEntry, false);
    EXPECT_FALSE(ItemExistsInDB(*db, a));
    EXPECT_TRUE(ItemExistsInDB(*db, b));
    EXPECT_FALSE(ItemExistsInDB(*db, c));
}

TEST_F(ItemRowsByIDTest, StatusChangesLeaveItemsAlreadyThereUntouched)
{
    ItemUserRights().NetworkMode = true;
    ItemUserRights().NewItemAccess = 6;
    struct Case
    {
        TItemStatus status;
        qint64 read, write;         // before
        qint64 wantRead, wantWrite; // after
        bool touched;
    };
    const Case cases[] = {
        {isPublic, -1, -1, -1, -1, false}, {isPublic, 0, 0, -1, -1, true},   {isPublic, -1, 0, -1, -1, true},
        {isPrivate, 0, -1, 0, -1, false},  {isPrivate, -1, -1, 0, -1, true}, {isCustom, 6, 6, 6, 6, false},
        {isCustom, -1, 0, 6, 6, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.status << " from " << c.read << "/" << c.write);
        const qint64 id = rows->insert(itContact, {QString(), 0, c.read, c.write});
        StoreItemsStatus(*db, itContact, c.status, QString::number(id));
        EXPECT_EQ(column(id, "ReadAccess"), c.wantRead);
        EXPECT_EQ(column(id, "WriteAccess"), c.wantWrite);
        EXPECT_EQ(lastChanged(id) > PlainRows::OldStamp, c.touched);
    }
}

TEST_F(ItemRowsByIDTest, ReadOnlyAndBack)
{
    ItemUserRights().WriteMask = 0x10;
    struct Case
    {
        bool readOnly;
        qint64 read, write;
        qint64 wantWrite;
        bool touched;
    };
    const Case cases[] = {
        {true, -1, -1, 0, true},    {true, -1, 0, 0, false},
        {false, 0, 0, 0x10, true},  // private: the current user may write again
        {false, 6, 0, 6, true},     // custom: the readers become the writers
        {false, -1, -1, -1, false}, // already writable
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.readOnly << " from " << c.read << "/" << c.write);
        const qint64 id = rows->insert(itToDo, {QString(), 0, c.read, c.write});
        StoreItemsReadOnly(*db, itToDo, c.readOnly, QString::number(id));
        EXPECT_EQ(column(id, "WriteAccess"), c.wantWrite);
        EXPECT_EQ(lastChanged(id) > PlainRows::OldStamp, c.touched);
    }
}

TEST_F(ItemRowsByIDTest, AssigneesAreReplaced)
{
    const qint64 task = rows->insert(itTask);
    const qint64 c1 = NewItemID(itContact), c2 = NewItemID(itContact), c3 = NewItemID(itContact);
    auto assignees = [&] {
        QList<qint64> ids;
        TSQL *q = db->PrepareReadSQL(
            QStringLiteral("select idContact from Assignees where idTask=:P0 order by idContact"));
        q->Params()[0].SetAsInt64(task);
        q->ExecQuery();
        while (!q->Eof()) {
            ids << q->Fields(0).AsInt64();
            q->Next();
        }
        q->Close();
        return ids;
    };
    StoreTaskAssignees(*db, task, {QString::number(c1), QString::number(c2)}, false);
    QList<qint64> want{c1, c2};
    std::sort(want.begin(), want.end());
    EXPECT_EQ(assignees(), want);
    StoreTaskAssignees(*db, task, {QString::number(c3)}, false);
    EXPECT_EQ(assignees(), QList<qint64>{c3});
    StoreTaskAssignees(*db, task, {}, false);
    EXPECT_TRUE(assignees().isEmpty());
}

} // namespace
