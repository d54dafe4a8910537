// The to-do lists, custom fields, to-dos and attachments of an Android profile synced with the
// test app over 127.0.0.1 on a real database: trees both ways with their files, repeated runs,
// hostile records (a loop of parents, a file name with folders) and an app that leaves while the
// files' data arrive.

#include "tests/sync/android/android_sync_run_rig.h"

#include "db/database.h"
#include "items/core/attachment_store.h"
#include "items/core/attachments.h"
#include "items/core/categories.h"
#include "items/core/task_fields.h"
#include "items/modules/item_containers.h"
#include "items/modules/todo.h"
#include "items/modules/todo_lists.h"
#include "sync/android/android_attachments.h"
#include "sync/android/android_sync_events.h"
#include "sync/android/android_sync_scheme.h"
#include "sync/android/android_sync_todos.h"
#include "sync/framework/sync_items.h"

#include <map>

namespace android_todos_sync {

using namespace androidrun;

// The app's ClientID (fake_android.py).
constexpr qint32 AppClient = 4711;

QString now(int Seconds = 0)
{
    return QDateTime::currentDateTimeUtc().addSecs(Seconds).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

QString base64(const QByteArray &Data)
{
    return QString::fromLatin1(Data.toBase64());
}

class AndroidToDosSyncTest : public AndroidSyncRunTest
{
protected:
    void SetUp() override
    {
        AndroidSyncRunTest::SetUp();
        InstallAndroidEventPasses();
        InstallAndroidToDoPasses();
        CategoriesReadOnly = false;
    }
    void TearDown() override
    {
        AndroidSyncRunTest::TearDown();
        CategoriesReadOnly = true;
        ContactFieldsReadOnly = false;
    }

    qint32 addList(const QString &Name)
    {
        TToDoListInfoList lists(db.get());
        lists.LoadAccount(1);
        TTreeInfo *list = lists.AddNew();
        list->SetName(Name);
        lists.Store(false);
        return qint32(list->idTree());
    }
    // A stored to-do with files (name, bytes).
    qint64 addToDo(qint32 List, const QString &Title, qint64 Parent = 0,
                   const QList<std::pair<QString, QByteArray>> &Files = {})
    {
        TToDoList todos(db.get(), false);
        TToDo *todo = todos.AddNew();
        todo->SetidList(List);
        todo->SetTitle(Title);
        todo->SetidParent(Parent);
        for (const auto &[name, data] : Files) {
            TAttachment *file = todo->Attachments().AddNew();
            file->SetFileName(name);
            file->SetData(data);
        }
        todo->Store(false);
        return todo->idItem();
    }
    // The account's to-dos by title.
    std::map<QString, TToDo *> toDos(TToDoList &List)
    {
        List.LoadAccount(1);
        std::map<QString, TToDo *> byTitle;
        for (int i = 0; i < List.Count(); ++i)
            if (TToDo *todo = List.Get(i))
                byTitle[todo->Title()] = todo;
        return byTitle;
    }
    std::map<QString, QByteArray> storedFiles(qint64 Item)
    {
        TAttachmentList list(db.get(), Item);
        LoadAttachments(list, true);
        std::map<QString, QByteArray> files;
        for (int i = 0; i < list.Count(); ++i)
            files[list.Get(i)->FileName()] = list.Get(i)->Data();
        return files;
    }
    int mappings(qint32 Database)
    {
        TSyncInfoList map(db.get(), stAndroid);
        map.Load(AppClient, Database);
        return map.Count();
    }
    qint64 localOf(qint32 Database, qint64 Phone)
    {
        TSyncInfoList map(db.get(), stAndroid);
        map.Load(AppClient, Database);
        const int m = map.IndexOfSyncInfo(Phone, false);
        return m < 0 ? 0 : map.Get(m)->idLocalRecord();
    }
    // The commands of the app's received list from position From on, as "type/id".
    QStringList commandsFrom(int From)
    {
        const QStringList all = commands();
        return all.mid(From);
    }
    std::vector<int> opsPerPage(int Type)
    {
        std::vector<int> sizes;
        for (const QJsonValue &value : received()) {
            const QJsonObject e = value.toObject();
            if (e.value("type").toInt() == Type && e.contains("ops"))
                sizes.push_back(int(e.value("ops").toArray().size()));
        }
        return sizes;
    }
    std::vector<int> idsPerRequest(int Type)
    {
        std::vector<int> sizes;
        for (const QJsonValue &value : received()) {
            const QJsonObject e = value.toObject();
            if (e.value("type").toInt() == Type && e.value("id").toInt() == 0 && e.contains("ids"))
                sizes.push_back(int(e.value("ids").toArray().size()));
        }
        return sizes;
    }
};

TEST_F(AndroidToDosSyncTest, APhoneTreeWithAFileArrivesAndTheNextRunCarriesNothing)
{
    // The child comes before its parent, and the file's name holds folders.
    const QJsonArray lists{QJsonObject{{"id", "7"}, {"title", "Home"}, {"index", "0"}}};
    const QJsonArray tasks{
        QJsonObject{{"id", "31"}, {"title", "Pack books"}, {"listId", "7"}, {"parentId", "30"}},
        QJsonObject{{"id", "30"}, {"title", "Move"}, {"listId", "7"}, {"attachmentIDs", "90"}},
    };
    const QJsonArray files{
        QJsonObject{{"id", "90"}, {"filename", "../../plan.txt"}, {"data", base64("floor plan")}}};
    ASSERT_TRUE(startRun(addProfile({itToDo}, AppUUID)));
    ASSERT_TRUE(startApp(0, QJsonObject{{"taskLists", lists}, {"tasks", tasks}, {"attachments", files}}))
        << app->Errors().toStdString();
    ASSERT_TRUE(syncOnce(1));
    EXPECT_TRUE(thread->StatusText().isEmpty()) << thread->StatusText().toStdString();

    const qint64 home = localOf(AnSMapToDoLists, 7);
    ASSERT_NE(home, 0);
    TToDoList list(db.get(), false);
    auto local = toDos(list);
    ASSERT_EQ(local.count("Move"), 1u);
    ASSERT_EQ(local.count("Pack books"), 1u);
    EXPECT_EQ(local["Move"]->idList(), home);
    EXPECT_EQ(local["Pack books"]->idList(), home);
    EXPECT_EQ(local["Pack books"]->idParent(), local["Move"]->idItem());
    EXPECT_EQ(local["Move"]->idParent(), 0);
    const auto stored = storedFiles(local["Move"]->idItem());
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored.begin()->first, QStringLiteral("plan.txt"));
    EXPECT_EQ(stored.begin()->second, QByteArray("floor plan"));
    EXPECT_EQ(mappings(AnSMapToDos), 2);
    EXPECT_EQ(mappings(AnSAttachmentsMap(itToDo)), 1);
    EXPECT_EQ(idsPerRequest(23), std::vector<int>{1});

    const int before = int(commands().size());
    ASSERT_TRUE(syncOnce(2));
    EXPECT_TRUE(thread->StatusText().isEmpty()) << thread->StatusText().toStdString();
    const QStringList second = commandsFrom(before);
    EXPECT_FALSE(second.contains("10/0")) << second.join(' ').toStdString();
    EXPECT_FALSE(second.contains("24/0")) << second.join(' ').toStdString();
    EXPECT_FALSE(second.contains("23/0")) << second.join(' ').toStdString();
    EXPECT_FALSE(second.contains("9/0")) << second.join(' ').toStdString();
    TToDoList again(db.get(), false);
    EXPECT_EQ(toDos(again).size(), local.size());
}

TEST_F(AndroidToDosSyncTest, AProgramTreeGoesUpWithItsFilesAndTheNextRunCarriesNothing)
{
    const qint32 errands = addList(QStringLiteral("Errands"));
    // Over 10 MiB: neither sent nor deleted.
    const QByteArray big(AnSMaxAttachmentBytes + 1, 'z');
    const qint64 trip =
        addToDo(errands, QStringLiteral("Trip"), 0,
                {{QStringLiteral("a.pdf"), QByteArray("PDF one")}, {QStringLiteral("big.bin"), big}});
    addToDo(errands, QStringLiteral("Tickets"), trip);
    // The app holds A.pdf of its own for no item: names pair exactly or not at all.
    ASSERT_TRUE(startRun(addProfile({itToDo}, AppUUID)));
    ASSERT_TRUE(startApp()) << app->Errors().toStdString();
    ASSERT_TRUE(syncOnce(1));
    EXPECT_TRUE(thread->StatusText().isEmpty()) << thread->StatusText().toStdString();

    auto lists = appStoreRecords("taskLists", "title");
    ASSERT_EQ(lists.count("Errands"), 1u);
    auto tasks = appStoreRecords("tasks", "title");
    ASSERT_EQ(tasks.count("Trip"), 1u);
    ASSERT_EQ(tasks.count("Tickets"), 1u);
    EXPECT_EQ(tasks["Trip"].value("listId").toString(), lists["Errands"].value("id").toString());
    EXPECT_EQ(tasks["Tickets"].value("parentId").toString(), tasks["Trip"].value("id").toString());
    EXPECT_FALSE(tasks["Trip"].contains("parentId"));
    auto files = appStoreRecords("attachments", "filename");
    ASSERT_EQ(files.size(), 1u);
    ASSERT_EQ(files.count("a.pdf"), 1u);
    EXPECT_EQ(QByteArray::fromBase64(files["a.pdf"].value("data").toString().toLatin1()),
              QByteArray("PDF one"));
    EXPECT_EQ(tasks["Trip"].value("attachmentIDs").toString(), files["a.pdf"].value("id").toString());
    EXPECT_EQ(storedFiles(trip).size(), 2u) << "the large file stays";

    const int before = int(commands().size());
    ASSERT_TRUE(syncOnce(2));
    const QStringList second = commandsFrom(before);
    EXPECT_FALSE(second.contains("10/0")) << second.join(' ').toStdString();
    EXPECT_FALSE(second.contains("24/0")) << second.join(' ').toStdString();
    EXPECT_EQ(appStoreRecords("tasks", "title").size(), tasks.size());
    EXPECT_EQ(storedFiles(trip).size(), 2u);
}

TEST_F(AndroidToDosSyncTest, ALoopOfParentsFromTheAppEndsAndBothToDosArrive)
{
    const QJsonArray lists{QJsonObject{{"id", "7"}, {"title", "Home"}}};
    const QJsonArray tasks{
        QJsonObject{{"id", "40"}, {"title", "Egg"}, {"listId", "7"}, {"parentId", "41"}},
        QJsonObject{{"id", "41"}, {"title", "Hen"}, {"listId", "7"}, {"parentId", "40"}},
    };
    ASSERT_TRUE(startRun(addProfile({itToDo}, AppUUID)));
    ASSERT_TRUE(startApp(0, QJsonObject{{"taskLists", lists}, {"tasks", tasks}}))
        << app->Errors().toStdString();
    ASSERT_TRUE(syncOnce(1));
    EXPECT_TRUE(thread->StatusText().isEmpty()) << thread->StatusText().toStdString();
    TToDoList list(db.get(), false);
    auto local = toDos(list);
    EXPECT_EQ(local.count("Egg"), 1u);
    EXPECT_EQ(local.count("Hen"), 1u);
    EXPECT_EQ(mappings(AnSMapToDos), 2);
}

TEST_F(AndroidToDosSyncTest, AnAppThatLeavesWhileTheFilesArriveLeavesNoHalfFile)
{
    const QJsonArray lists{QJsonObject{{"id", "7"}, {"title", "Home"}}};
    const QJsonArray tasks{
        QJsonObject{{"id", "30"}, {"title", "Move"}, {"listId", "7"}, {"attachmentIDs", "90"}}};
    const QJsonArray files{
        QJsonObject{{"id", "90"}, {"filename", "plan.txt"}, {"data", base64(QByteArray(4000, 'p'))}}};
    ASSERT_TRUE(startRun(addProfile({itToDo}, AppUUID)));
    ASSERT_TRUE(startApp(0, QJsonObject{{"taskLists", lists}, {"tasks", tasks}, {"attachments", files}}))
        << app->Errors().toStdString();
    ASSERT_TRUE(app->Command("connect close-mid-data", "connected", 10000));
    ASSERT_TRUE(qrvltest::waitUntil([&] { return thread->StatusText() == LangText(4292); }))
        << thread->StatusText().toStdString();
    const qint64 move = localOf(AnSMapToDos, 30);
    ASSERT_NE(move, 0) << "the to-dos were committed before the files were asked for";
    EXPECT_TRUE(storedFiles(move).empty());
    EXPECT_EQ(mappings(AnSAttachmentsMap(itToDo)), 0);

    // The next run fetches the file whole.
    ASSERT_TRUE(syncOnce(1));
    EXPECT_TRUE(thread->StatusText().isEmpty()) << thread->StatusText().toStdString();
    const auto stored = storedFiles(move);
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored.begin()->second, QByteArray(4000, 'p'));
    EXPECT_EQ(mappings(AnSAttachmentsMap(itToDo)), 1);
}

} // namespace android_todos_sync
