// To-dos carried by a cloud profile as a new user meets them in the main window: a to-do tree in a
// list of its own, made in one database, goes up when the profile runs from File > Sync > its name
// (a self-hosted server) or File > Cloud > Sync now (the maker's service), and comes down into a
// second database by the same road, whose to-do window then shows the tree in that list; another
// run adds nothing. Servers: tests/servers/dav_peers.py --cloud.

#include "tests/program/cloud_road_fixture.h"
#include "tests/program/todos_program_fixture.h"

#include "tests/common/screenshot.h"
#include "tests/common/wait_until.h"

#include "app/widgets/tree_model.h"
#include "app/widgets/tree_view.h"
#include "items/modules/item_containers.h"

#include "items/modules/todo.h"
#include "items/modules/todo_lists.h"

#include <QDir>
#include <QHeaderView>
#include <QTest>

namespace {

class CloudToDosRoadTest : public TCloudRoad<ToDosProgramTest>
{
protected:
    void SetUp() override
    {
        // The collections too: each test starts with none.
        QDir(peers->work(QStringLiteral("caldav/radicale-data/collection-root/") +
                         QString::fromLatin1(csrUser)))
            .removeRecursively();
        TCloudRoad<ToDosProgramTest>::SetUp();
    }
    qint64 storeToDo(qint64 List, const QString &Title, qint64 Parent = 0, qint32 Index = 0)
    {
        TToDoList list(&form->Database(), false);
        TToDo *toDo = list.AddNew();
        toDo->SetTitle(Title);
        toDo->SetidList(qint32(List));
        toDo->SetidParent(Parent);
        toDo->SetIndex(Index);
        toDo->Store(false);
        return toDo->idItem();
    }
    qint64 listNamed(const QString &Name)
    {
        TToDoListInfoList lists(&form->Database());
        lists.Load();
        for (int i = 0; i < lists.Count(); ++i)
            if (lists.Items(i)->Name() == Name)
                return lists.Items(i)->idItem();
        return 0;
    }
    // list|parent|title of every to-do of the open database, sorted.
    QStringList storedToDos()
    {
        TToDoList list(&form->Database(), false);
        list.LoadAccount(1);
        TToDoListInfoList lists(&form->Database());
        lists.Load();
        QStringList lines;
        for (int i = 0; i < list.Count(); ++i) {
            TToDo *t = list.Get(i);
            QString listName, parent;
            for (int j = 0; j < lists.Count(); ++j)
                if (lists.Items(j)->idItem() == t->idList())
                    listName = lists.Items(j)->Name();
            for (int j = 0; j < list.Count(); ++j)
                if (list.Get(j)->idItem() == t->idParent())
                    parent = list.Get(j)->Title();
            lines << listName + u'|' + parent + u'|' + t->Title();
        }
        lines.sort();
        return lines;
    }

    void carryToDos(TSyncType kind, const QString &shot)
    {
        const qint64 move = makeList(QStringLiteral("Office move"));
        const qint64 office = storeToDo(move, QStringLiteral("Move the office"));
        const qint64 pack = storeToDo(move, QStringLiteral("Pack the boxes"), office, 1);
        storeToDo(move, QStringLiteral("Label every box"), pack);
        storeToDo(move, QStringLiteral("Order the van"), office, 2);
        const QStringList made = storedToDos();
        ASSERT_EQ(made.size(), 4);
        const qint32 first = syncProfile(kind, {itToDo});
        ASSERT_EQ(runFromMenu(kind, first), QString());

        const QString second = openSecondDatabase();
        ASSERT_FALSE(second.isEmpty());
        ASSERT_TRUE(storedToDos().isEmpty()) << "a new database has no to-dos";
        const qint32 other = syncProfile(kind, {itToDo}, first);
        ASSERT_EQ(runFromMenu(kind, other), QString());
        EXPECT_EQ(storedToDos(), made);
        ASSERT_EQ(runFromMenu(kind, other), QString());
        EXPECT_EQ(storedToDos(), made) << "another run adds nothing";

        // The to-do window shows the tree in the list that came down.
        const qint64 there = listNamed(QStringLiteral("Office move"));
        ASSERT_NE(there, 0);
        form->resize(1100, 700);
        TToDosForm *toDos = openToDos();
        ASSERT_NE(toDos, nullptr);
        TTreeNode *row = nullptr;
        ASSERT_TRUE(qrvltest::waitUntil([&] {
            for (TTreeNode *node : toDos->ListsModel->allNodes())
                if (node->item && node->item->idItem() == there && node->kind == 0)
                    row = node;
            return row != nullptr;
        })) << "the lists pane shows the list that came down";
        QTest::mouseClick(toDos->ListsVT->viewport(), Qt::LeftButton, {},
                          toDos->ListsVT->visualRect(toDos->ListsModel->indexOf(row)).center());
        const QStringList expected{QStringLiteral("Move the office"), QStringLiteral("Pack the boxes"),
                                   QStringLiteral("Label every box"), QStringLiteral("Order the van")};
        ASSERT_TRUE(qrvltest::waitUntil([&] { return shownTitles(toDos) == expected; }))
            << shownTitles(toDos).join(u',').toStdString();
        // Wide enough a title column that the picture shows the titles under their parents.
        toDos->ToDosVT->header()->resizeSection(0, 260);
        qrvltest::saveScreenshot(form.get(), shot);
    }
};

TEST_F(CloudToDosRoadTest, AToDoTreeTravelsThroughASelfHostedServerFromFileSync)
{
    carryToDos(stOwnCloud, QStringLiteral("cloud_todos_self_hosted"));
}

TEST_F(CloudToDosRoadTest, AToDoTreeTravelsThroughTheServiceFromCloudSyncNow)
{
    carryToDos(stQRVLCloud, QStringLiteral("cloud_todos_service"));
}

} // namespace
