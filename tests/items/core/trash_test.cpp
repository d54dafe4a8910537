// The trash and all-items lists against a real database: the trash view picks the current user's
// trashed rows, the purges delete item rows and the schema takes their dependants along.

#include "items/core/item_services.h"
#include "items/core/kind_enabled.h"
#include "items/core/trash.h"

#include "bookkeeping_rows.h"
#include "tests/items/schema_database.h"

#include <gtest/gtest.h>

namespace {

using bookkeeping::exec;
using bookkeeping::exists;
using bookkeeping::trash;

// Creates items with the bookkeeping helpers, moves some to the trash and checks what the lists
// show and what the purges leave behind. TDeletedItemList reads the trash and TAllItemList, which
// indexOf accepts as well, reads items of chosen kinds; exists() asks the database directly after
// a deletion. Most checks look for the ids a test made itself or compare a count with one taken
// before, so that other rows in the database do not matter. The hook that switches kinds off is
// shared by the whole program and has to be cleared after each test.
class Trash : public SchemaDatabaseTest
{
protected:
    void TearDown() override
    {
        // Done here and not at the end of the test that sets the hook, because TearDown also runs
        // when a failed ASSERT has left the test early.
        SetItemKindEnabledHook({});
        SchemaDatabaseTest::TearDown();
    }
    // Positions of the ids in the list, -1 when absent.
    static int indexOf(const TDeletedItemList &list, qint64 id)
    {
        // The first match wins, so an id that was loaded twice gives its lower position.
        for (int i = 0; i < list.Count(); ++i)
            if (list.Get(i)->idItem() == id)
                return i;
        return -1;
    }
};

TEST_F(Trash, TrashViewListsTrashedRowsWithTheirPlace)
{
    const qint64 cal = bookkeeping::calendar(*db);
    const qint64 live = bookkeeping::contact(*db, QStringLiteral("Live"));
    const qint64 gone = bookkeeping::contact(*db, QStringLiteral("Gone"));
    const qint64 ev = bookkeeping::event(*db, cal, QStringLiteral("<i>Party</i>"));
    // The number backdates the deletion by that many days, which Deleted() has to show below.
    trash(*db, gone, 2);
    trash(*db, ev);

    TDeletedItemList list(db.get());
    list.LoadAll();
    EXPECT_EQ(indexOf(list, live), -1);
    const int g = indexOf(list, gone);
    const int e = indexOf(list, ev);
    // These must stop the test: a position of -1 would otherwise go into Get() below.
    ASSERT_GE(g, 0);
    ASSERT_GE(e, 0);
    EXPECT_EQ(list.Get(g)->ItemType(), itContact);
    EXPECT_EQ(list.Get(g)->Subject(), "Gone");
    EXPECT_EQ(list.Get(g)->Path(), "Folder");
    // 0.01 of a day is about 14 minutes, ample for the time between trashing the row and this
    // check.
    EXPECT_NEAR(list.Get(g)->Deleted(), NowDateTime() - 2, 0.01);
    // The row was stored with markup around the caption; the list shows the plain text.
    EXPECT_EQ(list.Get(e)->Subject(), "Party");
    EXPECT_EQ(list.Get(e)->idParent(), cal);

    TDeletedItemList one(db.get());
    // Loading the same id twice gives two entries, as Load does not look for one already there.
    // The live contact in between adds none, hence the count of 2.
    one.Load(gone);
    one.Load(live);
    one.Load(gone);
    EXPECT_EQ(one.Count(), 2); // appended, not replaced; the live one is not in the trash
}

TEST_F(Trash, PurgeByAgeAndEmptyingTheTrash)
{
    const qint64 old = bookkeeping::contact(*db, QStringLiteral("Old"));
    const qint64 recent = bookkeeping::contact(*db, QStringLiteral("Recent"));
    const qint64 oldEntry = bookkeeping::passEntry(*db, QStringLiteral("Old entry"));
    const qint64 live = bookkeeping::contact(*db, QStringLiteral("Live"));
    // An attachment of the old contact: the schema removes it with the row.
    const qint64 file = NewItemID(itAttachment);
    exec(*db,
         QStringLiteral("insert into Attachments (idAttachment,idParent,FileName) values(:P0,:P1,'a.txt')"),
         {file, old});
    trash(*db, old, 10);
    trash(*db, oldEntry, 10);
    trash(*db, recent, 1);

    // A limit of zero or fewer days purges nothing. Taken literally, 0 would cover the whole trash
    // and -3 would put the limit in the future.
    for (int days : {0, -3}) {
        PurgeTrashOlderThan(db.get(), days);
        EXPECT_TRUE(exists(*db, old)) << days;
    }
    // With a limit of 5 days the two rows trashed 10 days ago go, whatever their kind, and the one
    // trashed yesterday stays.
    PurgeTrashOlderThan(db.get(), 5);
    EXPECT_FALSE(exists(*db, old));
    EXPECT_FALSE(exists(*db, oldEntry));
    EXPECT_FALSE(exists(*db, file));
    EXPECT_TRUE(exists(*db, recent));
    EXPECT_TRUE(exists(*db, live));

    // Knows no age limit, so the contact trashed yesterday goes too, while the live one stays.
    PurgeAllDeletedItems(db.get());
    EXPECT_FALSE(exists(*db, recent));
    EXPECT_TRUE(exists(*db, live));
    TDeletedItemList list(db.get());
    list.LoadAll();
    EXPECT_EQ(list.Count(), 0);
}

TEST_F(Trash, DeleteTrashedRowsTakesOnlyValidIdsOfTheChosenKinds)
{
    const qint64 a = bookkeeping::contact(*db, QStringLiteral("A"));
    const qint64 b = bookkeeping::contact(*db, QStringLiteral("B"));
    const qint64 entry = bookkeeping::passEntry(*db, QStringLiteral("E"));
    trash(*db, a);

    // An empty list of ids means no rows, not all rows, and must not leave a transaction open
    // either.
    DeleteTrashedRows(db.get(), QString(), TItemTypes{itContact}, false);
    EXPECT_FALSE(db->InTransaction(1));
    EXPECT_TRUE(exists(*db, a));

    // The password entry's kind is not chosen; text that is no id never reaches a statement.
    DeleteTrashedRows(db.get(), QStringLiteral("%1,%2)or(1=1,%3").arg(a).arg(b).arg(entry),
                      TItemTypes{itContact}, false);
    // At the commas the text falls into the id of a, a piece that is no number and the id of
    // entry. The middle piece is dropped, which spares b, and entry is of a kind that was not
    // asked for, so a alone is deleted.
    EXPECT_FALSE(exists(*db, a)); // trash state does not matter
    EXPECT_TRUE(exists(*db, b));
    EXPECT_TRUE(exists(*db, entry));

    db->StartTransaction(1);
    // With true the function leaves the transaction to its caller. Had it committed by itself, the
    // rollback below would come too late to keep the row.
    DeleteTrashedRows(db.get(), QString::number(entry), TItemTypes{itContact, itPassEntry}, true);
    db->RollbackTransaction(1);
    EXPECT_TRUE(exists(*db, entry)); // ran inside the caller's transaction
}

// The purge of a selection read earlier: whatever came back from the trash meanwhile survives,
// in the caller's transaction as in its own.
TEST_F(Trash, DeleteRowsStillInTrashSparesRowsRestoredMeanwhile)
{
    // Each pass makes its own rows, since the purge of the pass before has deleted two of the
    // three.
    for (bool inTransaction : {false, true}) {
        const qint64 trashed = bookkeeping::contact(*db, QStringLiteral("Trashed"));
        const qint64 restored = bookkeeping::contact(*db, QStringLiteral("Restored"));
        const qint64 entry = bookkeeping::passEntry(*db, QStringLiteral("Entry"));
        trash(*db, trashed);
        trash(*db, restored);
        trash(*db, entry);
        // Status 0 makes the contact live again. Its id still goes into the list below, so only a
        // look at the row at the time of deletion can spare it.
        exec(*db, QStringLiteral("update ContactEditView set Status=0 where idContact=:P0"), {restored});

        const QString ids = QStringLiteral("%1,%2,%3").arg(trashed).arg(restored).arg(entry);
        if (inTransaction)
            db->StartTransaction(1);
        DeleteRowsStillInTrash(db.get(), ids, TItemTypes{itContact, itPassEntry}, inTransaction);
        if (inTransaction) {
            // The purge must not end a transaction it did not start; the commit is left to the
            // caller.
            EXPECT_TRUE(db->InTransaction(1));
            db->CommitTransaction(1);
        }
        EXPECT_FALSE(exists(*db, trashed)) << inTransaction;
        EXPECT_TRUE(exists(*db, restored)) << inTransaction;
        EXPECT_FALSE(exists(*db, entry)) << inTransaction;
    }
}

TEST_F(Trash, EmptyUserTrashTakesHiddenRowsOfTheUserAndLeavesLiveOnes)
{
    const qint64 gone = bookkeeping::contact(*db, QStringLiteral("Gone"));
    const qint64 live = bookkeeping::contact(*db, QStringLiteral("Live"));
    const qint64 note = bookkeeping::note(*db, QStringLiteral("Note"));
    const qint64 page = bookkeeping::notePage(*db, note, QStringLiteral("Page"));
    trash(*db, gone);
    // A page trashed by itself and then its note: the trash lists only the note.
    trash(*db, page);
    trash(*db, note);
    TDeletedItemList listed(db.get());
    listed.LoadAll();
    // Without this the test would prove little: the page has to be in the trash yet absent from
    // the list, so that emptying only what is listed would not be enough.
    ASSERT_EQ(indexOf(listed, page), -1);

    EmptyUserTrash(db.get());
    EXPECT_FALSE(db->InTransaction(1));
    EXPECT_FALSE(exists(*db, gone));
    EXPECT_FALSE(exists(*db, note));
    EXPECT_FALSE(exists(*db, page));
    EXPECT_TRUE(exists(*db, live));
}

TEST_F(Trash, AllItemsSkipPrivateRowsAndOccurrences)
{
    const qint64 cal = bookkeeping::calendar(*db);
    const TItemTypes kinds{itContact, itTask};
    // Both counts are taken before any row is added, because the database may already hold items
    // of these kinds; later checks look at the difference only.
    const qint64 before = CountAllItems(db.get(), kinds, false, false);
    const qint64 beforeAll = CountAllItems(db.get(), kinds, false, true);

    const qint64 open = bookkeeping::contact(*db, QStringLiteral("Open"));
    // The 0 makes this contact private, as its Status() confirms further down.
    const qint64 hidden = bookkeeping::contact(*db, QStringLiteral("Hidden"), 0);
    // A repeating event, the head of a series; events are listed under the kind itTask.
    const qint64 head = bookkeeping::event(*db, cal, QStringLiteral("Weekly"), 0, true);
    // Names head as its series, which makes it an occurrence and not an event of its own.
    const qint64 occurrence = bookkeeping::event(*db, cal, QStringLiteral("Weekly moved"), head);
    const qint64 binned = bookkeeping::contact(*db, QStringLiteral("Binned"));
    trash(*db, binned);

    TAllItemList list(db.get());
    list.Load(kinds, false, false);
    EXPECT_GE(indexOf(list, open), 0);
    EXPECT_EQ(indexOf(list, hidden), -1);
    EXPECT_GE(indexOf(list, head), 0);
    EXPECT_EQ(indexOf(list, occurrence), -1);
    EXPECT_EQ(indexOf(list, binned), -1);
    // The 3 are open, hidden and head. The count includes the private contact that the list leaves
    // out; the occurrence and the trashed contact are in neither.
    EXPECT_EQ(CountAllItems(db.get(), kinds, false, false), before + 3); // the private one counts

    // Has to be set before Load, which decides while reading whether private rows are taken.
    list.SetLoadPrivate(true);
    list.Load(kinds, true, true);
    for (qint64 id : {open, hidden, head, occurrence, binned})
        EXPECT_GE(indexOf(list, id), 0) << id;
    EXPECT_EQ(list.Get(indexOf(list, hidden))->Status(), isPrivate);
    EXPECT_EQ(list.Get(indexOf(list, open))->Status(), isPublic);
    EXPECT_EQ(list.Get(indexOf(list, open))->Deleted(), 0);
    // The last flag alone lets in one of the two rows left out before, giving 4 of the 5 new rows;
    // the other stays out while the flag before it is false.
    EXPECT_EQ(CountAllItems(db.get(), kinds, false, true), beforeAll + 4);

    // A disabled module's kinds are neither read nor counted.
    SetItemKindEnabledHook([](TItemType k) { return k != itTask; });
    // The head was in the list after the previous load, so its absence now also shows that this
    // Load starts afresh and does not append.
    list.Load(kinds, true, true);
    EXPECT_EQ(indexOf(list, head), -1);
    EXPECT_EQ(CountAllItems(db.get(), TItemTypes{itTask}, true, true), 0);
}

TEST_F(Trash, LoadByIdAppendsAnyServedKind)
{
    const qint64 cal = bookkeeping::calendar(*db);
    const qint64 person = bookkeeping::contact(*db, QStringLiteral("Person"));
    const qint64 binned = bookkeeping::passEntry(*db, QStringLiteral("Binned"));
    trash(*db, binned);

    TAllItemList list(db.get());
    list.LoadByID(person, false);
    // The entry is in the trash and the flag is false, so nothing is added; the same id with true
    // is taken further down.
    list.LoadByID(binned, false);
    list.LoadByID(cal, true); // calendars are not among the listed kinds
    ASSERT_EQ(list.Count(), 1);
    list.LoadByID(binned, true);
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list.Get(1)->ItemType(), itPassEntry);
    EXPECT_EQ(list.Get(1)->Subject(), "Binned");
}

TEST_F(Trash, AttachmentNamesShowDisplayNames)
{
    const qint64 person = bookkeeping::contact(*db, QStringLiteral("With files"));
    // A name starting with "cid:" shows the part after the bar, so the second gives "photo.jpg".
    // The third has no bar and thus no name to show, which leaves 3 names from 4 files.
    const char *files[] = {"report.pdf", "cid:part1|photo.jpg", "cid:bare", "notes.txt"};
    for (const char *f : files)
        exec(*db,
             QStringLiteral("insert into Attachments (idAttachment,idParent,FileName) values(:P0,:P1,:P2)"),
             {NewItemID(itAttachment), person, QString::fromLatin1(f)});
    TAllItemList list(db.get());
    list.LoadByID(person, false);
    ASSERT_EQ(list.Count(), 1);
    const QStringList names = list.Get(0)->AttachmentNames().split(QStringLiteral(", "));
    // Compared as sets because the order of the names is not fixed. The size is checked as well,
    // since a set would hide a name listed twice.
    EXPECT_EQ(QSet<QString>(names.begin(), names.end()),
              QSet<QString>({"report.pdf", "photo.jpg", "notes.txt"}));
    EXPECT_EQ(names.size(), 3);
}

TEST_F(Trash, MessagesArePublicInLocalTimeAndListFilesOnly)
{
    const qint64 account = RandomIntNotBelow(100);
    exec(*db,
         QStringLiteral(
             "insert into MailAccounts (idAccount,Name,LastChanged) values(:P0,'Mail',current_timestamp)"),
         {account});
    // The rows are made from the top down, as each one names the one before: account, folder,
    // message, attachments.
    const qint64 folder = NewItemID(itMailFolder);
    exec(*db,
         QStringLiteral(
             "insert into MailFolders (idFolder,idParent,idAccount,Name,LastChanged) values(:P0,0,:P1,"
             "'Inbox',current_timestamp)"),
         {folder, account});
    const qint64 message = NewItemID(itMessage);
    const TDateTime utc = qrvl::EncodeDate(2026, 7, 1) + qrvl::EncodeTime(12, 0);
    exec(*db,
         QStringLiteral(
             "insert into Messages (idMessage,idFolder,Created,LastChanged,Subject) values(:P0,:P1,:P2,:P2,"
             "'Hello')"),
         {message, folder, utc});
    // Unlike on a contact, a "cid:" attachment of a message is left out even when it has a display
    // name, so logo.png must not appear.
    for (const char *f : {"cid:logo|logo.png", "invoice.pdf", "terms.txt"})
        exec(*db,
             QStringLiteral("insert into Attachments (idAttachment,idParent,FileName) values(:P0,:P1,:P2)"),
             {NewItemID(itAttachment), message, QString::fromLatin1(f)});

    // Messages keep UTC; the list shows local time, here two hours ahead in summer.
    const QByteArray zone = qgetenv("TZ");
    // The zone applies only while the message is loaded, so the conversion to local time has to
    // happen in LoadByID and not later in Created().
    qputenv("TZ", "Europe/Berlin");
    TAllItemList list(db.get());
    list.LoadByID(message, false);
    // A null value means that TZ was not set at all, which differs from set but empty. It is put
    // back before the first ASSERT, so a failure cannot leave later tests in the wrong zone.
    if (zone.isNull())
        qunsetenv("TZ");
    else
        qputenv("TZ", zone);
    ASSERT_EQ(list.Count(), 1);
    TDeletedItem *item = list.Get(0);
    EXPECT_EQ(item->Status(), isPublic);
    EXPECT_FALSE(item->StatusReadOnly());
    // Noon UTC on 1 July is 14:00 in Berlin, and two hours are 2/24 of a day.
    EXPECT_NEAR(item->Created(), utc + 2.0 / 24, 1e-6);
    const QStringList names = item->AttachmentNames().split(QStringLiteral(", "));
    EXPECT_EQ(QSet<QString>(names.begin(), names.end()), QSet<QString>({"invoice.pdf", "terms.txt"}));
    EXPECT_EQ(names.size(), 2);
}

} // namespace
