// The app's attachments: the record both ways (read back by Python's XML reader), hostile file
// names, and the attachments of a to-do on a real database going to the test app and coming
// from it, with their mappings, the data requests a few ids at a time and an app that leaves
// in the middle of the data.

#include "sync/android/android_attachments.h"

#include "sync/android/android_qrvl_events.h"
#include "db/db_connection.h"
#include "items/core/attachment_store.h"
#include "items/core/attachments.h"
#include "items/core/sync_info.h"
#include "items/modules/calendar_list.h"
#include "items/modules/event.h"
#include "items/modules/event_list.h"
#include "items/modules/todo.h"
#include "items/modules/todo_lists.h"
#include "tests/items/fresh_database.h"
#include "tests/sync/android/android_todo_rig.h"
#include "tests/sync/android/stored_files.h"

#include <gtest/gtest.h>

#include <memory>

namespace android_attachments {

using androidtest::seenPaths;
using androidtest::seenValue;
using androidtest::TToDoApp;
using androidtest::xmlSeenByPython;

// The XML goes through a second reader before SetXML reads it, so a mistake that GetXML and SetXML
// share still shows up in the list of paths.
TEST(AndroidAttachmentRecords, WriteAndReadBackWithPlainFileNames)
{
    TAnSAttachment record(nullptr, nullptr);
    record.ID = 77;
    record.Title = QStringLiteral("Beleg 1.pdf");
    record.CID = QStringLiteral("img77@phone");
    // The length is given because the data hold a zero byte: four letters and three raw bytes make
    // 7, and a plain literal would end after the letters. Bytes like these also show that the data
    // cross as base64 and not as text.
    record.Data = QByteArray("%PDF\x00\x01\xff", 7);
    // With two arguments of zero or more the operation and opNum elements are written in front of
    // the id. The calls with -1, -1 further down leave both out.
    const QByteArray xml = record.GetXML(0, 5)->GetXML().toUtf8();
    const QStringList seen = xmlSeenByPython(xml);
    EXPECT_EQ(seenPaths(seen),
              (QStringList{"<root>", "operation", "opNum", "id", "filename", "cid", "data"}));
    EXPECT_EQ(QByteArray::fromBase64(seenValue(seen, "data").toLatin1()), record.Data);
    TAnSAttachment back(nullptr, nullptr);
    back.SetXML(xml);
    EXPECT_EQ(back.ID, 77);
    EXPECT_EQ(back.Title, record.Title);
    EXPECT_EQ(back.CID, record.CID);
    EXPECT_EQ(back.Data, record.Data);
    EXPECT_TRUE(back.OnPhone);

    // An empty content id and empty data write no element at all, so a record without its bytes is
    // not mistaken for a file of zero length.
    TAnSAttachment bare(nullptr, nullptr);
    bare.ID = 78;
    bare.Title = QStringLiteral("x.txt");
    EXPECT_EQ(seenPaths(xmlSeenByPython(bare.GetXML(-1, -1)->GetXML().toUtf8())),
              (QStringList{"<root>", "id", "filename"}));

    struct TCase
    {
        const char *Name;
        QByteArray Wire;
        QString Kept;
    };
    // The name is cut after the last separator, and both kinds of slash count: "DCIM\Camera/IMG
    // 1.jpg" keeps "IMG 1.jpg". A name of dots alone would still point at a folder, so it becomes
    // "_". Letters outside ASCII arrive as UTF-8 and stay as they are.
    const TCase cases[] = {
        {"up a folder", "../x", "x"},
        {"deep up", "../../etc/passwd", "passwd"},
        {"a phone folder", "DCIM\\Camera/IMG 1.jpg", "IMG 1.jpg"},
        {"only dots", "..", "_"},
        {"a plain name", "Zo\xc3\xab.pdf", QString::fromUtf8("Zoë.pdf")},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        TAnSAttachment read(nullptr, nullptr);
        read.SetXML("<attachment><id>1</id><filename>" + c.Wire + "</filename></attachment>");
        EXPECT_FALSE(read.Title.contains(u'/'));
        EXPECT_EQ(read.Title, c.Kept);
    }

    // The app's element goes back as it came.
    const QByteArray fixture = androidtest::androidFixture(QStringLiteral("attachment.xml"));
    // An empty fixture would leave little to compare, so the test stops here instead of checking
    // nothing.
    ASSERT_FALSE(fixture.isEmpty());
    TAnSAttachment app(nullptr, nullptr);
    app.SetXML(fixture);
    EXPECT_NE(app.LastChanged, 0);
    // GetXML does not write lastChanged back, so that line is taken out of the app's side before
    // the two are compared. That it was read at all is checked just above.
    QStringList original = xmlSeenByPython(fixture).filter(QRegularExpression("^(?!lastChanged=)"));
    QStringList again = xmlSeenByPython(app.GetXML(-1, -1)->GetXML().toUtf8());
    // Both lists are sorted because the order of the elements may differ; what has to agree is
    // each path with its value.
    original.sort();
    again.sort();
    EXPECT_EQ(again, original);
}

// ReadAttachment drops a record it cannot use and keeps the rest. Here a missing id, data that are
// not base64 and a month 13 each cost one record, so of four only id 1 remains.
TEST(AndroidAttachmentRecords, BrokenRecordsOfAPageAreDropped)
{
    TAndroidServerExt server;
    TAnSAttachmentStore store(server);
    store.ReadAttachment("<attachment><id>1</id><filename>a</filename></attachment>");
    store.ReadAttachment("<attachment><filename>no id</filename></attachment>");
    store.ReadAttachment("<attachment><id>2</id><data>**not base64**</data></attachment>");
    store.ReadAttachment("<attachment><id>3</id><lastChanged>2024-13-45 10:00:00</lastChanged></attachment>");
    ASSERT_EQ(store.AttachmentCount(), 1);
    TAnSAttachment *first = store.FindAttachment(1);
    ASSERT_NE(first, nullptr);
    // The flag is set by hand, as if the desktop had a change waiting, to see whether the second
    // record with the same id wipes it out.
    first->Change(true);
    // Its data arrive: the record is renewed, the desktop's flag stays.
    store.ReadAttachment("<attachment><id>1</id><filename>a</filename><data>YWJj</data></attachment>");
    // The same id renews the record in place and adds no second one; "YWJj" is base64 for "abc".
    ASSERT_EQ(store.AttachmentCount(), 1);
    EXPECT_EQ(store.FindAttachment(1)->Data, "abc");
    EXPECT_TRUE(store.FindAttachment(1)->Changed);
    // The text form of the id is read as a number, and text that is no number finds nothing.
    EXPECT_EQ(store.FindAttachment(QStringLiteral("1")), store.FindAttachment(1));
    EXPECT_EQ(store.FindAttachment(QStringLiteral("x")), nullptr);
}

class AndroidAttachments : public FreshDatabaseTest
{
protected:
    void SetUp() override
    {
        // The base class has to go first, since fresh is used by every line after it.
        FreshDatabaseTest::SetUp();
        m_list = EnsureDefaultToDoList(fresh.get(), 1, false);
        mappings = std::make_unique<TSyncInfoList>(fresh.get(), stAndroid);
        // Device 4711 and database id 104 have to be the same pair that storedMappings loads, or
        // it would count another set of mappings.
        mappings->Load(4711, 104);
    }
    TToDo *newToDo(const QList<std::pair<QString, QByteArray>> &Files)
    {
        // The to-do returned belongs to this list: a second call, or handing the list over, ends
        // its life. Copy idItem() first if it is needed afterwards.
        todos = std::make_unique<TToDoList>(fresh.get(), false);
        TToDo *todo = todos->AddNew();
        todo->SetidList(m_list);
        todo->SetTitle(QStringLiteral("With files"));
        for (const auto &[name, data] : Files) {
            TAttachment *file = todo->Attachments().AddNew();
            file->SetFileName(name);
            file->SetData(data);
        }
        // Storing puts the files into the database and gives the to-do the id that storedFiles
        // looks for.
        todo->Store(false);
        return todo;
    }
    // Name and bytes of every stored attachment of the item, by name.
    std::map<QString, QByteArray> storedFiles(qint64 Item)
    {
        return androidrun::StoredAttachmentFiles(fresh.get(), Item);
    }
    int storedMappings()
    {
        // A second list is loaded, so the count is what reached the database and not what the
        // mappings member holds in memory.
        TSyncInfoList stored(fresh.get(), stAndroid);
        stored.Load(4711, 104);
        return stored.Count();
    }

    std::unique_ptr<TToDoList> todos;
    std::unique_ptr<TSyncInfoList> mappings;

private:
    qint32 m_list = 0;
};

QJsonObject appAttachment(qint64 Id, const QString &Name, const QByteArray &Data, const QString &CID = {})
{
    // The id travels as text and the bytes as base64, as in the app's own records. The cid key is
    // left out when empty, so an attachment without a content id can be told from one with it.
    QJsonObject a{{"id", QString::number(Id)},
                  {"filename", Name},
                  {"data", QString::fromLatin1(Data.toBase64())},
                  {"lastChanged", "2024-05-01 12:00:00"}};
    if (!CID.isEmpty())
        a.insert("cid", CID);
    return a;
}

// The app's attachment operations of every page 24, in order: operation, id, name, cid, data.
struct TSentOp
{
    int Operation;
    QString Id, Name, CID;
    QByteArray Data;
};
std::vector<TSentOp> sentOps(TToDoApp &Run)
{
    // The operations add up over the whole run. A later call returns the earlier ones too, so an
    // unchanged count means that nothing more was sent.
    std::vector<TSentOp> ops;
    for (const QJsonObject &page : Run.Received(24))
        for (const QJsonValue &op : page.value("ops").toArray()) {
            const QJsonObject fields = op.toObject().value("fields").toObject();
            ops.push_back({op.toObject().value("operation").toInt(), fields.value("id").toString(),
                           fields.value("filename").toString(), fields.value("cid").toString(),
                           QByteArray::fromBase64(fields.value("data").toString().toLatin1())});
        }
    return ops;
}

TEST_F(AndroidAttachments, AToDosFilesGoToTheAppLargeOnesLeftOut)
{
    // The big file is one byte over the limit, the smallest size that has to stay at home. The
    // app's list below has one name that matches exactly and one that differs only in its capital
    // letter.
    TToDo *todo = newToDo({{QStringLiteral("small.txt"), "abc"},
                           {QStringLiteral("big.bin"), QByteArray(AnSMaxAttachmentBytes + 1, 'z')},
                           {QStringLiteral("a.pdf"), "pdf bytes"}});
    TToDoApp run(QJsonObject{{"attachments", QJsonArray{appAttachment(501, "A.pdf", "old"),
                                                        appAttachment(502, "small.txt", "old", "img@x")}}});
    ASSERT_TRUE(run.Connect()) << run.App->Errors().toStdString();
    run.Rig.App.RequestAllAttachments();
    ASSERT_TRUE(run.AttachmentsAnswered(1));
    ASSERT_EQ(run.Attachments.AttachmentCount(), 2);

    TAnSTask record(nullptr, nullptr);
    record.AttachmentIDs = QStringList{"501", "502"};
    {
        // Pairing, sending and storing the mappings share one transaction. AttachmentsToPhone
        // fills both the record's ids and the mapping list, so Store has to come after it.
        TWriteTransaction transaction(*fresh, 1);
        AttachmentsToPhone(*todo, record, mappings.get(), run.Attachments);
        run.Attachments.SendAttachments(true);
        mappings->Store(false, true);
        transaction.Commit();
    }
    // Two ids remain of what were two others: 502 is kept, 501 is dropped, and a.pdf gets a new
    // one. The large file gets neither an id nor a mapping.
    ASSERT_EQ(record.AttachmentIDs.size(), 2) << record.AttachmentIDs.join(u',').toStdString();
    EXPECT_EQ(record.AttachmentIDs[0], "502") << "paired by the same name, it keeps its id";
    EXPECT_FALSE(record.AttachmentIDs.contains("501")) << "A.pdf is not a.pdf";
    EXPECT_EQ(mappings->Count(), 2);
    EXPECT_EQ(storedMappings(), 2);

    // The checks spell out the operation numbers: 1 renews 502, 0 adds a.pdf and 2 deletes 501,
    // whose name has no local file.
    const std::vector<TSentOp> ops = sentOps(run);
    ASSERT_EQ(ops.size(), 3u);
    EXPECT_EQ(ops[0].Operation, 1);
    EXPECT_EQ(ops[0].Id, "502");
    EXPECT_EQ(ops[0].Name, "small.txt");
    EXPECT_EQ(ops[0].CID, "img@x") << "the app's content id stays";
    EXPECT_EQ(ops[0].Data, "abc");
    EXPECT_EQ(ops[1].Operation, 0);
    EXPECT_EQ(ops[1].Name, "a.pdf");
    EXPECT_EQ(ops[1].Data, "pdf bytes");
    // The id in the page and the id in the to-do's record must be the same, or the app could not
    // connect the new file with its to-do.
    EXPECT_EQ(ops[1].Id, record.AttachmentIDs[1]);
    EXPECT_EQ(ops[2].Operation, 2);
    EXPECT_EQ(ops[2].Id, "501");
    for (int i = 0; i < run.Attachments.AttachmentCount(); ++i)
        EXPECT_TRUE(run.Attachments.GetAttachment(i)->Data.isEmpty()) << "the bytes went with the page";
    EXPECT_EQ(storedFiles(todo->idItem()).size(), 3u) << "the large file is not deleted either";

    // Nothing changed on either side: nothing travels.
    {
        TWriteTransaction transaction(*fresh, 1);
        AttachmentsToPhone(*todo, record, mappings.get(), run.Attachments);
        run.Attachments.SendAttachments(true);
        transaction.Commit();
    }
    // Still three, because sentOps counts from the start of the run: the second pass added none.
    EXPECT_EQ(sentOps(run).size(), 3u);
    EXPECT_EQ(mappings->Count(), 2);

    // Once the to-do leaves the sync its attachment mappings go.
    TSyncInfoList items(fresh.get(), stAndroid);
    // The only item in this list has the id after the to-do's, so the to-do itself counts as gone
    // and both of its attachment mappings are orphans.
    items.Add(1234, todo->idItem() + 1, QStringLiteral("1234"), QString());
    {
        TWriteTransaction transaction(*fresh, 1);
        DropOrphanAttachmentMappings(mappings.get(), items);
        transaction.Commit();
    }
    // The mappings go from the list in memory and from the database alike, with no separate Store
    // call here.
    EXPECT_EQ(mappings->Count(), 0);
    EXPECT_EQ(storedMappings(), 0);
}

TEST_F(AndroidAttachments, TheAppsFilesComeToAToDoWithTheirData)
{
    TToDo *todo = newToDo({{QStringLiteral("photo.jpg"), "old photo"}, {QStringLiteral("old.txt"), "gone"}});
    // Copied now, because the to-do goes away with its list once StoreRequestedAttachments has
    // taken it.
    const qint64 id = todo->idItem();
    QJsonArray listed{appAttachment(601, "photo.jpg", "new photo"),
                      appAttachment(602, "../new.txt", "hello")};
    QStringList many;
    // Nine more files, 700 to 708, belong to no to-do. They serve only the check of the request
    // sizes at the end.
    for (int i = 0; i < 9; ++i) {
        listed.append(appAttachment(700 + i, QStringLiteral("f%1.txt").arg(i), "x"));
        many << QString::number(700 + i);
    }
    TToDoApp run(QJsonObject{{"attachments", listed}});
    ASSERT_TRUE(run.Connect()) << run.App->Errors().toStdString();
    run.Rig.App.RequestAllAttachments();
    ASSERT_TRUE(run.AttachmentsAnswered(1));
    EXPECT_TRUE(run.Attachments.FindAttachment(601)->Data.isEmpty()) << "the whole list carries no data";

    TAnSTask record(nullptr, nullptr);
    // One id with a local file of the same name, one that is new, and one the app never listed.
    // The local old.txt is not among them, which is what deletes it.
    record.AttachmentIDs = QStringList{"601", "602", "699"};
    QStringList ask;
    {
        TWriteTransaction transaction(*fresh, 1);
        // This first step deletes and pairs but writes no new bytes: it collects in ask the ids
        // whose data are still to come.
        AttachmentsFromPhone(record, *todo, mappings.get(), ask, run.Attachments);
        todos->Store(true);
        transaction.Commit();
    }
    EXPECT_EQ(ask, (QStringList{"601", "602"})) << "an id the app never sent is passed over";
    std::map<QString, QByteArray> files = storedFiles(todo->idItem());
    EXPECT_EQ(files.count("old.txt"), 0u) << "a file the app's record does not list is deleted";
    EXPECT_EQ(files.count("new.txt"), 0u) << "no file without its data";
    EXPECT_EQ(files["photo.jpg"], "old photo");
    // No pair is stored before its bytes are there, so a run that ends now leaves no mapping to a
    // file that was never written.
    EXPECT_EQ(storedMappings(), 0);

    run.Attachments.RequestAttachments(ask.join(u','));
    ASSERT_TRUE(run.AttachmentsAnswered(2));
    // An id whose item is not in the list, and one the app sent nothing for: passed over.
    mappings->Add(999, 998, 0, QStringLiteral("603"), QString());
    ask << QStringLiteral("603") << QStringLiteral("699");
    std::unique_ptr<TQRVLItemList> items = std::move(todos);
    StoreRequestedAttachments(run.Attachments, mappings, ask, items);
    EXPECT_FALSE(mappings);
    EXPECT_FALSE(items);
    EXPECT_TRUE(ask.isEmpty());
    files = storedFiles(id);
    // The size is checked before the lookups, since operator[] would add a name that is missing.
    EXPECT_EQ(files.size(), 2u);
    EXPECT_EQ(files["photo.jpg"], "new photo");
    EXPECT_EQ(files["new.txt"], "hello") << "the app's folders are not part of the name";
    EXPECT_EQ(storedMappings(), 2) << "the pair without an item is not kept";

    // Data are asked for a few ids at a time, so one answer stays small.
    run.Attachments.RequestAttachments(many.join(u','));
    ASSERT_TRUE(run.AttachmentsAnswered(3));
    // Requests with an id other than 0 are not counted. The first entry is the request for 601 and
    // 602; the nine ids then go as 4, 4 and 1.
    std::vector<int> sizes;
    for (const QJsonObject &request : run.Received(23))
        if (request.value("id").toInt() == 0)
            sizes.push_back(int(request.value("ids").toArray().size()));
    EXPECT_EQ(sizes, (std::vector<int>{2, 4, 4, 1}));
}

TEST_F(AndroidAttachments, AnAppLeavingInTheMiddleOfTheDataLeavesNoHalfFile)
{
    TToDo *todo = newToDo({});
    TToDoApp run(
        QJsonObject{{"attachments", QJsonArray{appAttachment(801, "scan.pdf", QByteArray(4000, 's'))}}});
    ASSERT_TRUE(run.Connect("close-mid-data")) << run.App->Errors().toStdString();
    run.Rig.App.RequestAllAttachments();
    ASSERT_TRUE(run.AttachmentsAnswered(1));
    TAnSTask record(nullptr, nullptr);
    record.AttachmentIDs = QStringList{"801"};
    QStringList ask;
    {
        TWriteTransaction transaction(*fresh, 1);
        AttachmentsFromPhone(record, *todo, mappings.get(), ask, run.Attachments);
        todos->Store(true);
        transaction.Commit();
    }
    ASSERT_EQ(ask, QStringList{"801"});
    run.Attachments.RequestAttachments(ask.join(u','));
    // The wait is for the lost connection and not for a second answer, which would never come.
    ASSERT_TRUE(run.Rig.ServeUntil([&] { return !run.Rig.App.IsClientConnected(); }));
    EXPECT_EQ(run.AttachmentsReceived, 1) << "the data never arrived";
    // Neither the record, the file table nor the mappings may show a part of the 4000 bytes.
    EXPECT_TRUE(run.Attachments.FindAttachment(801)->Data.isEmpty());
    EXPECT_TRUE(storedFiles(todo->idItem()).empty());
    EXPECT_EQ(storedMappings(), 0);
}

TEST_F(AndroidAttachments, AnEventsFilesTravelTheSameWays)
{
    TCalendarList calendars(fresh.get());
    ::TCalendar *calendar = calendars.AddNew();
    calendar->SetName(QStringLiteral("Phone"));
    // The calendar is stored first because the event needs its id.
    calendar->Store(false);
    auto events = std::make_unique<TTaskList>(fresh.get(), false);
    TTask *event = events->AddNew();
    event->SetidCalendar(calendar->idCalendar());
    event->SetTitle(QStringLiteral("Review"));
    event->SetStartTime(qrvl::EncodeDate(2030, 1, 7) + qrvl::EncodeTime(8, 0));
    event->SetEndTime(qrvl::EncodeDate(2030, 1, 7) + qrvl::EncodeTime(9, 0));
    TAttachment *agenda = event->Attachments().AddNew();
    agenda->SetFileName(QStringLiteral("agenda.txt"));
    agenda->SetData("points");
    event->Store(false);
    const qint64 id = event->idItem();
    TToDoApp run(QJsonObject{{"attachments", QJsonArray{appAttachment(901, "minutes.txt", "decided")}}});
    ASSERT_TRUE(run.Connect()) << run.App->Errors().toStdString();
    run.Rig.App.RequestAllAttachments();
    ASSERT_TRUE(run.AttachmentsAnswered(1));

    // The record starts without ids, so the event's only file has nothing to pair with and goes up
    // as a new one.
    TAnSQRVLEvent record(nullptr, nullptr);
    {
        TWriteTransaction transaction(*fresh, 1);
        AttachmentsToPhone(*event, record, mappings.get(), run.Attachments);
        mappings->Store(false, true);
        transaction.Commit();
    }
    // SendAttachments is not called here, yet the page with the new file reaches the app.
    const std::vector<TSentOp> ops = sentOps(run);
    ASSERT_EQ(ops.size(), 1u);
    EXPECT_EQ(ops[0].Name, "agenda.txt");
    EXPECT_EQ(ops[0].Data, "points");
    ASSERT_EQ(record.AttachmentIDs.size(), 1);

    // The app adds a file to the event: it comes with its data.
    record.AttachmentIDs << QStringLiteral("901");
    QStringList ask;
    {
        TWriteTransaction transaction(*fresh, 1);
        AttachmentsFromPhone(record, *event, mappings.get(), ask, run.Attachments);
        events->Store(true);
        transaction.Commit();
    }
    EXPECT_EQ(ask, QStringList{"901"}) << "the paired file is not asked for again";
    run.Attachments.RequestAttachments(ask.join(u','));
    ASSERT_TRUE(run.AttachmentsAnswered(2));
    // Asked for, but not in the app's answer: the file stays as it is.
    ask << record.AttachmentIDs[0];
    std::unique_ptr<TQRVLItemList> items = std::move(events);
    StoreRequestedAttachments(run.Attachments, mappings, ask, items);
    const std::map<QString, QByteArray> files = storedFiles(id);
    // The paired agenda.txt keeps its bytes although its id stood in ask: no data in the answer
    // must not mean an empty file. Both pairs end up stored.
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(files.at("agenda.txt"), "points");
    EXPECT_EQ(files.at("minutes.txt"), "decided");
    EXPECT_EQ(storedMappings(), 2);
}

} // namespace android_attachments
