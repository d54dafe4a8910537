// The to-dos of an Android profile as a new user meets them: File > Sync > the profile's name
// starts its server, the test app (tests/servers/fake_android.py) connects with a to-do tree in a
// list of its own and a file on the tree's top to-do, and the to-do window then shows the tree in
// that list, the file stored with its to-do; another run carries nothing.

#include "tests/common/screenshot.h"
#include "tests/common/wait_until.h"
#include "tests/program/android_road_rig.h"

#include "app/widgets/tree_model.h"
#include "app/widgets/tree_view.h"
#include "items/core/attachment_store.h"
#include "items/core/attachments.h"
#include "items/core/sync_info.h"
#include "items/modules/item_containers.h"
#include "items/modules/todo.h"
#include "items/modules/todo_lists.h"
#include "modules/todos/todos_form.h"
#include "modules/todos/todos_services.h"
#include "program/todos_setup.h"
#include "sync/android/android_sync_scheme.h"
#include "ui/common/view_load_threads.h"
#include "ui/main/navigation_panel.h"

#include <QHeaderView>
#include <QTest>

namespace android_todos_road {

using namespace androidroad;

// Brings a to-do tree with a file from the app into the program and follows it to the window and
// the database. The app's list is found through the stored sync pair, its row is clicked, and the
// titles, parents and attachment are checked against the data sent. A second run then hands the
// app's own store back to the same server and must cause no transfer. Both runs leave the app's
// state in appStore, from which the received messages are counted.
class AndroidToDosRoadTest : public AndroidSyncRoadTest
{
protected:
    void SetUp() override
    {
        AndroidSyncRoadTest::SetUp();
        InstallToDoModuleServices();
    }
    void TearDown() override
    {
        // The rig's tear-down closes the database, so the threads loading the views must have
        // ended by then.
        StopViewLoadThreads();
        EXPECT_TRUE(WaitViewLoadThreadsIdle(60000));
        AndroidSyncRoadTest::TearDown();
        // Both are static and would otherwise last into the next test.
        TToDosForm::FreeToDoUndoStack();
        ToDosServices() = {};
    }
    QStringList shownTitles(TToDosForm *ToDos)
    {
        QStringList titles;
        // Nodes that hold no to-do give null and are left out. The titles come in the model's
        // order, so callers sort them before comparing.
        for (const TTreeNode *node : ToDos->ToDosModel->allNodes())
            if (TToDo *toDo = TToDosForm::NodeToDo(node))
                titles << toDo->Title();
        return titles;
    }
    int received(const char *What)
    {
        int n = 0;
        // A message counts only if type and id both match: a 23/2 adds nothing to the count for
        // 23/0.
        for (const QJsonValue &e : appStore.value("received").toArray())
            n += QStringLiteral("%1/%2").arg(e["type"].toInt()).arg(e["id"].toInt()) == QLatin1String(What)
                     ? 1
                     : 0;
        return n;
    }
};

TEST_F(AndroidToDosRoadTest, TheAppsToDoTreeWithItsFileShowsInTheToDoWindow)
{
    form->resize(1100, 700);
    const quint16 port = freePort();
    ASSERT_NE(port, 0);
    const qint32 profile = pairedProfile(port, {itToDo});
    ASSERT_TRUE(startedFromMenu(profile, port));
    // Move has no parentId and is the top of the tree, and the other two name it by its id 30. All
    // three belong to list 7, and Move points to the file through attachmentIDs. The file's bytes
    // travel as base64 text.
    const QJsonObject content{
        {"taskLists", QJsonArray{QJsonObject{{"id", "7"}, {"title", "Moving house"}, {"index", "0"}}}},
        {"tasks",
         QJsonArray{
             QJsonObject{{"id", "30"}, {"title", "Move"}, {"listId", "7"}, {"attachmentIDs", "90"}},
             QJsonObject{{"id", "31"}, {"title", "Pack the books"}, {"listId", "7"}, {"parentId", "30"}},
             QJsonObject{{"id", "32"}, {"title", "Order the van"}, {"listId", "7"}, {"parentId", "30"}}}},
        {"attachments",
         QJsonArray{QJsonObject{{"id", "90"},
                                {"filename", "floor plan.txt"},
                                {"data", QString::fromLatin1(QByteArray("kitchen left").toBase64())}}}}};
    ASSERT_TRUE(appSyncs(port, content));
    TBaseSynchrThread *thread = synctest::listedThreadOf(profile);
    ASSERT_NE(thread, nullptr);
    EXPECT_TRUE(thread->StatusText().isEmpty()) << thread->StatusText().toStdString();

    TToDosForm *toDos = nullptr;
    // Without a button the click is left out, and the check of the active form below decides.
    if (TNavButton *button = navigationButton(2))
        QTest::mouseClick(button, Qt::LeftButton);
    toDos = qobject_cast<TToDosForm *>(form->ActiveForm());
    ASSERT_NE(toDos, nullptr);
    // The app's list, by the pair the run stored (the app is client 4711).
    TSyncInfoList lists(&form->Database(), stAndroid);
    lists.Load(4711, AnSMapToDoLists);
    // 7 is the list's id in the app's data. The pair leads from it to the id of the program's own
    // record, which is what the lists pane is searched for. A negative index means that the run
    // stored no pair.
    const int mapped = lists.IndexOfSyncInfo(7, false);
    ASSERT_GE(mapped, 0);
    const qint64 moving = lists.Get(mapped)->idLocalRecord();
    TTreeNode *row = nullptr;
    ASSERT_TRUE(qrvltest::waitUntil([&] {
        // The model is searched anew on each try, since the pane may still be filling. Nodes
        // without an item are passed over before their id is read.
        for (TTreeNode *node : toDos->ListsModel->allNodes())
            if (node->item && node->item->idItem() == moving && node->kind == 0)
                row = node;
        return row != nullptr;
    })) << "the lists pane shows the app's list";
    // The rectangle is in viewport coordinates, so the viewport gets the click.
    QTest::mouseClick(toDos->ListsVT->viewport(), Qt::LeftButton, {},
                      toDos->ListsVT->visualRect(toDos->ListsModel->indexOf(row)).center());
    const QStringList expected{QStringLiteral("Move"), QStringLiteral("Pack the books"),
                               QStringLiteral("Order the van")};
    ASSERT_TRUE(qrvltest::waitUntil([&] {
        QStringList shown = shownTitles(toDos);
        shown.sort();
        QStringList want = expected;
        want.sort();
        // Matching titles are not enough while a load is still running, so the thread count must
        // be 0 as well.
        return ViewLoadThreadCount() == 0 && shown == want;
    })) << shownTitles(toDos).join(u',').toStdString();
    // The sub-to-dos stand under their parent, and the file came whole with it.
    TToDo *move = nullptr;
    for (const TTreeNode *node : toDos->ToDosModel->allNodes())
        if (TToDo *toDo = TToDosForm::NodeToDo(node); toDo && toDo->Title() == QLatin1String("Move"))
            move = toDo;
    ASSERT_NE(move, nullptr);
    // The parents are compared by the program's ids: the app's parentId 30 must have become the id
    // that Move has here.
    for (const TTreeNode *node : toDos->ToDosModel->allNodes())
        if (TToDo *toDo = TToDosForm::NodeToDo(node); toDo && toDo != move)
            EXPECT_EQ(toDo->idParent(), move->idItem()) << toDo->Title().toStdString();
    TAttachmentList files(&form->Database(), move->idItem());
    LoadAttachments(files, true);
    ASSERT_EQ(files.Count(), 1);
    EXPECT_EQ(files.Get(0)->FileName(), QStringLiteral("floor plan.txt"));
    // The text must come back decoded, as the plain bytes that were put into base64 above.
    EXPECT_EQ(files.Get(0)->Data(), QByteArray("kitchen left"));
    // Opens the tree so that the screenshot shows the sub-to-dos too.
    toDos->ToDosVT->expandAll();
    toDos->ToDosVT->header()->resizeSection(0, 260);
    qrvltest::saveScreenshot(form.get(), QStringLiteral("android_todos_in_todo_window"));

    // The app comes again with what it now keeps: nothing goes either way.
    QJsonObject again = appStore;
    // appSyncs takes a 4/2 among the received messages as the end of the run. Handing over the
    // first run's log could end the wait too early and mix old messages into the counts below.
    again.remove("received");
    // The profile is not started from the menu again: its server still waits after the first run.
    ASSERT_TRUE(appSyncs(port, again));
    EXPECT_EQ(received("10/0"), 0);
    EXPECT_EQ(received("23/0"), 0);
    EXPECT_EQ(received("24/0"), 0);
}

} // namespace android_todos_road
