// Earlier versions against a real database: the schema's triggers write them, the list reads them
// and a restore writes one back.

#include "items/core/item_history.h"
#include "items/core/trash.h"

#include "bookkeeping_rows.h"
#include "tests/items/schema_database.h"

#include "db/engine/ib_error.h"

#include <gtest/gtest.h>

#include <QSet>

namespace {

using bookkeeping::exec;

// Fixture on the schema's test database. The helpers below read the database anew on each call, so
// an assertion after a restore or a prune sees what is stored now and not what an earlier
// THistoryList still holds.
class ItemHistory : public SchemaDatabaseTest
{
protected:
    // Captions in list order, newest first. The live state is not among them: after n updates of a
    // new item the list has n names, the oldest being the one the item was created with.
    QStringList names(qint64 id)
    {
        THistoryList list(db.get());
        list.Load(id);
        QStringList result;
        for (int i = 0; i < list.Count(); ++i)
            result << list.Get(i)->Name();
        return result;
    }
    // One contact as a single comparable string, such as "Ann|f1|friends|PNG1|-1". Concatenating a
    // null makes the whole SQL expression null, hence the coalesce around the columns these tests
    // leave empty. The cast limits Picture to 20 characters, so test pictures must stay tiny.
    QString contactRow(qint64 id)
    {
        return db->ReadFieldAsUTF8String(
            QStringLiteral("select Subject||'|'||coalesce(FieldsData,'')||'|'||coalesce(Tags,'')||'|'||"
                           "coalesce(cast(Picture as varchar(20)),'')||'|'||ReadAccess from Contacts where "
                           "idContact=:P0"),
            id);
    }
    int versions(const char *table, const char *idColumn, qint64 id)
    {
        return db->ReadFieldAsInteger(QStringLiteral("select count(*) from %1 where %2=:P0")
                                          .arg(QLatin1String(table), QLatin1String(idColumn)),
                                      id);
    }
};

TEST(MergeSet, EachColumnFromTheVersion)
{
    // Each column brings its own leading comma, so the result continues a set list that already
    // has an entry, and no columns add nothing to it. The blank before Tags is there to show that
    // names are trimmed.
    EXPECT_EQ(MergeSetList(QStringLiteral("idNote,Title, Tags")),
              ",C.idNote=H.idNote,C.Title=H.Title,C.Tags=H.Tags");
    EXPECT_EQ(MergeSetList(QString()), QString());
}

TEST_F(ItemHistory, ContactVersionIsRestoredAndReplacedStateKept)
{
    // Creating the contact writes no version; each of the three updates stores the state it
    // replaces. That gives, newest first, Ann Lee, Ann with f1 and the picture, and the bare Ann.
    const qint64 id = bookkeeping::contact(*db, QStringLiteral("Ann"));
    exec(*db,
         QStringLiteral(
             "update ContactEditView set FieldsData='f1',Tags='friends',Picture=:P0 where idContact=:P1"),
         {QByteArray("PNG1"), id});
    // Changes every column contactRow reads, with a null picture among them, so a restore that
    // skipped one of them would show up in the comparison below.
    exec(*db,
         QStringLiteral(
             "update ContactEditView set Subject='Ann Lee',FieldsData='f2',Tags='work',Picture=null,"
             "ReadAccess=5 where idContact=:P0"),
         {id});
    exec(*db, QStringLiteral("update ContactEditView set Subject='Ann B. Lee' where idContact=:P0"), {id});

    THistoryList list(db.get());
    list.Load(id);
    ASSERT_EQ(list.Count(), 3);
    EXPECT_EQ(list.Get(0)->Name(), "Ann Lee"); // newest first: the state the last update replaced
    EXPECT_EQ(list.Get(2)->Name(), "Ann");
    EXPECT_GT(list.Get(0)->idHistory, list.Get(1)->idHistory);
    EXPECT_EQ(list.Get(0)->idEditor, db->UserID());

    // The version holding Ann with f1, friends and the picture.
    const qint32 chosen = list.Get(1)->idHistory;
    const double before =
        db->ReadFieldAsDateTime(QStringLiteral("select LastChanged from Contacts where idContact=:P0"), id);
    list.Get(1)->Restore(id);
    EXPECT_EQ(contactRow(id), "Ann|f1|friends|PNG1|-1");
    // The restore must count as a new change and not bring back the version's old time. Equal is
    // accepted because both reads may fall within the same clock tick.
    EXPECT_GE(
        db->ReadFieldAsDateTime(QStringLiteral("select LastChanged from Contacts where idContact=:P0"), id),
        before);

    // Loading again replaces the entries of the first load. The count cannot show that the
    // restored version went, since 3 - 1 restored + 1 newly stored is 3 again; the ids can.
    list.Load(id);
    QSet<qint32> ids;
    for (int i = 0; i < list.Count(); ++i)
        ids.insert(list.Get(i)->idHistory);
    EXPECT_FALSE(ids.contains(chosen));
    // Two versions left, plus the state the restore replaced.
    ASSERT_EQ(list.Count(), 3);
    EXPECT_EQ(list.Get(0)->Name(), "Ann B. Lee");
}

TEST_F(ItemHistory, EventCaptionsArePlainTextAndRestoreRewritesEventColumns)
{
    const qint64 cal = bookkeeping::calendar(*db);
    const qint64 id = bookkeeping::event(*db, cal, QStringLiteral("<b>Kick-off</b> plan"));
    exec(*db,
         QStringLiteral(
             "update TaskEditView set Title='Review',Location='Room 1',Priority=2 where idTask=:P0"),
         {id});
    exec(*db,
         QStringLiteral(
             "update TaskEditView set Title='Wrap-up',Location='Room 2',Priority=3 where idTask=:P0"),
         {id});
    exec(*db, QStringLiteral("update TaskEditView set Title='Final' where idTask=:P0"), {id});
    // Final is the live title and so is missing here. The markup of the first title is stripped in
    // the caption only on reading the list.
    EXPECT_EQ(names(id), QStringList({"Wrap-up", "Review", "Kick-off plan"}));

    THistoryList list(db.get());
    list.Load(id);
    // Entry 1 is Review, with Room 1 and priority 2. Location and Priority differ in every update,
    // so a restore of the title alone would fail.
    list.Get(1)->Restore(id);
    EXPECT_EQ(
        db->ReadFieldAsUTF8String(
            QStringLiteral("select Title||'|'||Location||'|'||Priority from Tasks where idTask=:P0"), id),
        "Review|Room 1|2");
}

TEST_F(ItemHistory, NoteVersionRestoresTheSavedPagesOnly)
{
    const qint64 note = bookkeeping::note(*db, QStringLiteral("Plan"));
    const qint64 pages[3] = {bookkeeping::notePage(*db, note, QStringLiteral("One")),
                             bookkeeping::notePage(*db, note, QStringLiteral("Two")),
                             bookkeeping::notePage(*db, note, QStringLiteral("Three"))};
    // Two pages saved in one transaction hang under one note version.
    db->StartTransaction(1);
    // Both updates run on transaction 1, opened above, and are committed together; a commit
    // between them would split the pages over two note versions.
    for (int i = 0; i < 2; ++i)
        db->ExecWriteSQL(
            1,
            QStringLiteral("update NoteTabEditView set Name=Name||' b',Text='changed' where idNoteTab=:P0"),
            pages[i], true);
    db->CommitTransaction(1);
    exec(*db, QStringLiteral("update NoteTabEditView set Name='Three c' where idNoteTab=:P0"), {pages[2]});

    THistoryList list(db.get());
    list.Load(note);
    QStringList all;
    for (int i = 0; i < list.Count(); ++i)
        all << list.Get(i)->Name();
    // Three entries but only two note versions: the list has one entry for each saved page,
    // captioned with the note's title and the page's earlier name.
    ASSERT_EQ(list.Count(), 3);
    EXPECT_EQ(all[0], "Plan - Three");
    // The two pages of one save have no defined order between them, so they are compared as a set.
    EXPECT_EQ(QSet<QString>(all.begin() + 1, all.end()), QSet<QString>({"Plan - One", "Plan - Two"}));

    const qint32 older = list.Get(1)->idHistory;
    ASSERT_EQ(list.Get(2)->idHistory, older);
    // Restoring through either entry brings back both pages of that save. Page Three belongs to
    // the newer version and keeps its current name, Three c.
    list.Get(1)->Restore(note);
    EXPECT_EQ(db->ReadFieldAsUTF8String(
                  QStringLiteral("select list(Name||'='||Text,';') from (select Name,Text from "
                                 "NoteTabs where idNote=:P0 order by Name)"),
                  note),
              "One=text;Three c=text;Two=text");
    EXPECT_EQ(db->ReadFieldAsUTF8String(QStringLiteral("select Title from Notes where idNote=:P0"), note),
              "Plan");
    // The note version went, and its page versions with it.
    EXPECT_EQ(db->ReadFieldAsInteger(
                  QStringLiteral("select count(*) from HistNoteTabs where idNoteHistory=:P0"), older),
              0);
}

TEST_F(ItemHistory, RefusedRestoreEndsItsTransaction)
{
    const qint64 id = bookkeeping::contact(*db, QStringLiteral("Kept"));
    exec(*db, QStringLiteral("update ContactEditView set Subject='Current' where idContact=:P0"), {id});
    THistoryList list(db.get());
    list.Load(id);
    ASSERT_EQ(list.Count(), 1);

    // The user becomes read-only: the schema refuses the write.
    exec(*db, QStringLiteral("update Users set FullAccess=0,WriteAccessMask=0 where idUser=1 /*$NoCr*/"), {});
    // The refusal has to reach the caller as an exception, and Restore must have ended its write
    // transaction by then.
    EXPECT_THROW(list.Get(0)->Restore(id), EIBError);
    // Nothing of the refused restore stays open for the next write on the connection.
    EXPECT_FALSE(db->InTransaction(1));
    exec(*db, QStringLiteral("update Users set FullAccess=1,WriteAccessMask=1 where idUser=1 /*$NoCr*/"), {});

    EXPECT_EQ(
        db->ReadFieldAsUTF8String(QStringLiteral("select Subject from Contacts where idContact=:P0"), id),
        "Current");
    // A successful restore uses up its version, as the contact test shows. After a refused one the
    // version must still be there, so the user can try again.
    EXPECT_EQ(names(id), QStringList({"Kept"}));
}

TEST_F(ItemHistory, KindsWithoutHistoryListNothing)
{
    THistoryList list(db.get());
    // The entry added by hand shows that Load empties the list even for a kind it has nothing to
    // read for; without it a Load that returned early would pass too.
    list.AddNew();
    list.Load(NewItemID(itMessage));
    EXPECT_EQ(list.Count(), 0);
}

TEST_F(ItemHistory, PruneKeepsTheNewestVersionsOfEachItem)
{
    // An age limit of 0 days removes every version, which makes the totals below absolute. The
    // last argument is the number kept per item, where 0 sets no limit.
    PruneItemHistory(db.get(), 0, 0);
    EXPECT_EQ(CountHistoryVersions(db.get()), 0);

    const qint64 busy = bookkeeping::contact(*db, QStringLiteral("v0"));
    const qint64 quiet = bookkeeping::contact(*db, QStringLiteral("q0"));
    const qint64 entry = bookkeeping::passEntry(*db, QStringLiteral("p0"));
    // The versions hold v0 to v4, because v5 stays the live subject.
    for (int i = 1; i <= 5; ++i)
        exec(*db, QStringLiteral("update ContactEditView set Subject=:P0 where idContact=:P1"),
             {QStringLiteral("v%1").arg(i), busy});
    for (int i = 1; i <= 2; ++i) {
        exec(*db, QStringLiteral("update ContactEditView set Subject=:P0 where idContact=:P1"),
             {QStringLiteral("q%1").arg(i), quiet});
        exec(*db, QStringLiteral("update PassEntryEditView set Subject=:P0 where idPassEntry=:P1"),
             {QStringLiteral("p%1").arg(i), entry});
    }
    // 5 of the busy contact, 2 of the quiet one and 2 of the password entry.
    EXPECT_EQ(CountHistoryVersions(db.get()), 9);

    PruneItemHistory(db.get(), -1, 0); // no limit at all
    EXPECT_EQ(CountHistoryVersions(db.get()), 9);

    // No age limit, three versions per item. Counting over all items together would keep only
    // three of the nine, and the quiet contact would lose its history to the busy one.
    PruneItemHistory(db.get(), -1, 3);
    EXPECT_EQ(names(busy), QStringList({"v4", "v3", "v2"}));
    EXPECT_EQ(names(quiet), QStringList({"q1", "q0"})); // not pushed out by the busy item
    EXPECT_EQ(names(entry), QStringList({"p1", "p0"}));

    // Age: versions replaced more than 30 days ago go, together with the count limit.
    exec(*db,
         QStringLiteral("update HistContacts set LastChanged=dateadd(-40 day to current_timestamp) where "
                        "idContact=:P0"),
         {quiet});
    // The quiet contact has just two versions, within the count limit, but both are now 40 days
    // old and go by age. The busy one drops from three to two by count, and the password entry
    // meets both limits.
    PruneItemHistory(db.get(), 30, 2);
    EXPECT_EQ(names(quiet), QStringList());
    EXPECT_EQ(names(busy), QStringList({"v4", "v3"}));
    EXPECT_EQ(names(entry), QStringList({"p1", "p0"}));

    PruneItemHistory(db.get(), 0, 0);
    EXPECT_EQ(CountHistoryVersions(db.get()), 0);
}

} // namespace
