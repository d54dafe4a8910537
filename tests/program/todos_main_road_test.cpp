// The to-do module in the main window on a fresh database, as start-up installs it: the navigation
// panel opens it in its slot with the lists pane and the tree; the add row's menu adds a list;
// switching lists shows each list's to-dos; a header click sorts; the tool bar groups by due date
// and the Today section folds from the keyboard; what the user chose is stored.

#include "tests/program/todos_program_fixture.h"

#include "app/widgets/control_routines.h"
#include "app/widgets/tree_model.h"
#include "app/widgets/tree_view.h"
#include "items/core/item.h"
#include "items/modules/item_containers.h"
#include "items/modules/todo.h"
#include "items/modules/todo_lists.h"
#include "items/views/todo_view.h"
#include "modules/calendar/event_commands.h"
#include "modules/todos/todos_form.h"
#include "modules/todos/core/todo_date_sections.h"
#include "app/start/settings.h"
#include "app/core/datetime.h"
#include "tests/common/wait_until.h"

#include <QApplication>
#include <QHeaderView>
#include <QMenu>
#include <QTimer>
#include <QToolButton>
#include <QTest>

namespace {

class ToDosMainRoadTest : public ToDosProgramTest
{
protected:
    void storeToDo(qint64 List, const QString &Title, TDateTime Due = 0)
    {
        TToDoList list(&form->Database(), false);
        TToDo *toDo = list.AddNew();
        toDo->SetTitle(Title);
        toDo->SetidList(qint32(List));
        if (Due != 0)
            toDo->SetDueDate(Due);
        toDo->Store(false);
    }
    static QModelIndex listRow(TToDosForm *ToDos, qint64 ID)
    {
        for (TTreeNode *node : ToDos->ListsModel->allNodes())
            if (node->item && node->item->idItem() == ID && node->kind == 0)
                return ToDos->ListsModel->indexOf(node);
        return {};
    }
    // Clicks the list's row in the lists pane and waits for the tree to show its to-dos.
    static void clickList(TToDosForm *ToDos, qint64 ID, int &Rebuilds)
    {
        const QModelIndex row = listRow(ToDos, ID);
        ASSERT_TRUE(row.isValid());
        const int before = Rebuilds;
        QTest::mouseClick(ToDos->ListsVT->viewport(), Qt::LeftButton, {},
                          ToDos->ListsVT->visualRect(row).center());
        ASSERT_TRUE(qrvltest::waitUntil([&] { return Rebuilds > before; })) << "the list's to-dos are shown";
    }
    static int headerColumn(TToDosForm *ToDos, const QString &Caption)
    {
        for (int c = 0; c < ToDos->ToDosModel->columnCount(); ++c)
            if (ToDos->ToDosModel->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString() == Caption)
                return c;
        return -1;
    }
};

TEST_F(ToDosMainRoadTest, TheNavigationPanelOpensTheToDoWindowInItsSlot)
{
    form->resize(1100, 700);
    form->show();
    ASSERT_TRUE(form->DBOpen(file, true, 0));
    TToDosForm *toDos = openToDos();
    ASSERT_NE(toDos, nullptr) << "the to-do slot shows the to-do window, not a placeholder";
    EXPECT_TRUE(toDos->isVisible());
    ASSERT_TRUE(qrvltest::waitUntil([&] { return toDos->Lists().Count() > 0; }))
        << "a fresh database gets a to-do list";
    EXPECT_GT(toDos->ListsModel->allNodes().size(), 1u) << "the lists pane shows the account and its list";
}

TEST_F(ToDosMainRoadTest, ListsSwitchTheTreeAHeaderClickSortsAndAFoldedSectionIsKept)
{
    form->resize(1100, 700);
    form->show();
    ASSERT_TRUE(form->DBOpen(file, true, 0));
    const qint64 errands = makeList(QStringLiteral("Errands"));
    const qint64 garden = makeList(QStringLiteral("Garden"));
    const TDateTime today = qrvl::DateToDateTime(QDate::currentDate());
    storeToDo(errands, QStringLiteral("Post the letters"), today);
    storeToDo(errands, QStringLiteral("Buy milk"), today);
    storeToDo(errands, QStringLiteral("Call the plumber"));
    storeToDo(garden, QStringLiteral("Cut the hedge"));
    Settings::ToDos.CollapsedSections = 0;

    TToDosForm *toDos = openToDos();
    ASSERT_NE(toDos, nullptr);
    int rebuilds = 0;
    QObject::connect(toDos, &TToDosForm::treeRebuilt, toDos, [&] { ++rebuilds; });
    ASSERT_TRUE(qrvltest::waitUntil([&] { return listRow(toDos, garden).isValid(); }))
        << "the lists pane shows the new lists";

    // The add row's menu adds a list through its properties and chooses it.
    toDos->ListPropertiesHook = [](TQRVLItem *Item) {
        auto *list = dynamic_cast<TTreeInfo *>(Item);
        if (!list)
            return false;
        list->SetName(QStringLiteral("Shopping"));
        list->Store(false);
        return true;
    };
    TTreeNode *addRow = nullptr;
    for (TTreeNode *node : toDos->ListsModel->allNodes())
        if (!node->hasData())
            addRow = node;
    ASSERT_NE(addRow, nullptr);
    QTest::mouseClick(toDos->ListsVT->viewport(), Qt::LeftButton, {},
                      toDos->ListsVT->visualRect(toDos->ListsModel->indexOf(addRow)).center());
    QMenu *addMenu = toDos->AddNewListPM;
    ASSERT_TRUE(qrvltest::waitUntil([&] { return addMenu->isVisible(); })) << "the add row's menu";
    QTest::mouseClick(addMenu, Qt::LeftButton, {}, addMenu->actionGeometry(toDos->AC1).center());
    ASSERT_TRUE(qrvltest::waitUntil([&] {
        TTreeInfo *focused = toDos->FocusedList();
        return focused && focused->Name() == QStringLiteral("Shopping");
    })) << "the new list is chosen";
    {
        TToDoListInfoList stored(&form->Database());
        stored.Load();
        QStringList names;
        for (int l = 0; l < stored.Count(); ++l)
            names << stored.Items(l)->Name();
        EXPECT_TRUE(names.contains(QStringLiteral("Shopping"))) << names.join(u',').toStdString();
    }

    clickList(toDos, garden, rebuilds);
    ASSERT_TRUE(qrvltest::waitUntil([&] { return shownTitles(toDos) == QStringList{"Cut the hedge"}; }))
        << shownTitles(toDos).join(u',').toStdString();
    clickList(toDos, errands, rebuilds);
    ASSERT_TRUE(qrvltest::waitUntil([&] { return shownTitles(toDos).size() == 3; }))
        << shownTitles(toDos).join(u',').toStdString();

    // A click on the title header sorts by title; the view keeps it.
    const int title = headerColumn(toDos, QStringLiteral("TITLE"));
    ASSERT_GE(title, 0);
    QHeaderView *header = toDos->ToDosVT->header();
    const int before = rebuilds;
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(title) + 10, header->height() / 2));
    ASSERT_TRUE(qrvltest::waitUntil([&] {
        return rebuilds > before &&
               shownTitles(toDos) == QStringList{"Buy milk", "Call the plumber", "Post the letters"};
    })) << shownTitles(toDos).join(u',').toStdString();
    EXPECT_EQ(toDos->View().SortFields(), QStringList{QStringLiteral("306")});

    // Grouped by due date, the Today section folds from the keyboard and stays folded.
    int questions = 0;
    toDos->ToDosMessageHook = [&](const QString &, const QString &, unsigned) {
        ++questions;
        return IDYES; // one set of view options for all lists
    };
    // The button's menu runs until it closes: its entry is clicked from inside.
    QMenu *groupBy = toDos->GroupByTBI->menu();
    bool opened = false;
    QObject::connect(groupBy, &QMenu::aboutToShow, groupBy, [&] {
        opened = true;
        QTimer::singleShot(0, groupBy, [&] {
            QTest::mouseClick(groupBy, Qt::LeftButton, {},
                              groupBy->actionGeometry(toDos->ByDueDate).center());
        });
    });
    QTest::mouseClick(toDos->GroupByTBI, Qt::LeftButton);
    ASSERT_TRUE(qrvltest::waitUntil([&] { return opened && !groupBy->isVisible(); })) << "the Group by menu";
    EXPECT_EQ(questions, 1) << "the first view option asks whether each list keeps its own";
    EXPECT_EQ(toDos->View().DateMode(), ToDos::dmByDue);
    EXPECT_TRUE(toDos->GroupByTBI->text().endsWith(toDos->ByDueDate->text()))
        << toDos->GroupByTBI->text().toStdString();
    const auto todaySection = [&]() -> QModelIndex {
        for (TTreeNode *node : toDos->ToDosModel->allNodes())
            if (node->kind == ToDos::ToDoSectionRowKind(1))
                return toDos->ToDosModel->indexOf(node);
        return {};
    };
    ASSERT_TRUE(qrvltest::waitUntil([&] { return todaySection().isValid(); })) << "two to-dos are due today";
    EXPECT_TRUE(toDos->ToDosVT->isExpanded(todaySection()));
    toDos->ToDosVT->setFocus();
    toDos->ToDosVT->setCurrentIndex(todaySection());
    QTest::keyClick(toDos->ToDosVT, Qt::Key_Left);
    EXPECT_FALSE(toDos->ToDosVT->isExpanded(todaySection()));
    EXPECT_TRUE(ToDos::SectionKindCollapsed(Settings::ToDos.CollapsedSections, 1)) << "the fold is recorded";
    toDos->RebuildTree(false, QString());
    ASSERT_TRUE(todaySection().isValid());
    EXPECT_FALSE(toDos->ToDosVT->isExpanded(todaySection())) << "a rebuild keeps the section folded";

    // Leaving the module stores the view: a fresh view of the list reads the title order back.
    TNavButton *mail = navigationButton(0);
    ASSERT_NE(mail, nullptr);
    QTest::mouseClick(mail, Qt::LeftButton);
    TToDoView stored(&form->Database(), TToDoView::ModuleView);
    stored.Load(errands);
    EXPECT_EQ(stored.SortFields(), QStringList{QStringLiteral("306")});
    EXPECT_EQ(stored.DateMode(), ToDos::dmByDue);
    Settings::ToDos.CollapsedSections = 0;
}

TEST_F(ToDosMainRoadTest, TheCalendarCompletesAToDoWithItsSubToDosAsTheToDoWindowDoes)
{
    ASSERT_TRUE(form->DBOpen(file, true, 0));
    const qint64 list = makeList(QStringLiteral("Errands"));
    TToDoList toDos(&form->Database(), false);
    TToDo *parent = toDos.AddNew();
    parent->SetTitle(QStringLiteral("Move house"));
    parent->SetidList(qint32(list));
    parent->Store(false);
    TToDo *child = toDos.AddNew();
    child->SetTitle(QStringLiteral("Pack the books"));
    child->SetidList(qint32(list));
    child->LoadidParent(parent->idItem());
    child->Store(false);

    // Only the parent is named: its sub-to-do is completed with it, which takes the to-do side's
    // routine (the calendar alone would load just the named to-do).
    SetEventsCompletion(form->Database(), QString::number(parent->idItem()), 100);
    const auto completion = [&](qint64 ID) {
        return int(form->Database().ReadFieldAsInteger(
            QStringLiteral("select Completion from ToDoEditView where idToDo=:P0"), ID));
    };
    EXPECT_EQ(completion(parent->idItem()), 100);
    EXPECT_EQ(completion(child->idItem()), 100);
}

} // namespace
