// The to-do window's filters and saved views in the main window, installed as start-up installs
// them: column filtering switched on and the important quick filter chosen from the main View
// menu, two due dates chosen in the due column's drop-down, notes and a custom field typed into
// the preview, the view saved, "no saved view" chosen and the saved view applied
// again. The rows shown and the stored saved view and column filter match what the user did.

#include "tests/program/todos_program_fixture.h"

#include "app/widgets/tree_view.h"
#include "items/core/task_fields.h"
#include "items/core/templates.h"
#include "modules/todos/core/todo_tree_rules.h"
#include "modules/calendar/editor/custom_field_grid.h"
#include "modules/todos/editor/todo_editor_services.h"
#include "program/todo_editor_setup.h"
#include "tests/common/wait_until.h"
#include "ui/common/filter_form.h"
#include "ui/common/tagedit/tag_edit_frame.h"
#include "ui/richtext/editor/rich_edit_frame.h"

#include <QApplication>
#include <QComboBox>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

namespace {

// Builds on the to-do window fixture with four stored chores, a custom text field, and helpers
// that click through the window and read back what was stored. The helpers have an order:
// startMainWindow opens the database, storeChores fills it and sets the two ids, openToDos shows
// the window, and chooseChores then relies on both.
class ToDosViewsRoadTest : public ToDosProgramTest
{
protected:
    // The base puts the to-do module's services in place first; the editor hooks are added on top,
    // before a test opens a window.
    void SetUp() override
    {
        ToDosProgramTest::SetUp();
        InstallToDoEditorHooks();
    }
    // The base runs first because it waits for background loads and takes the window down.
    // Emptying the editor services before that would pull them from under a window still in use.
    void TearDown() override
    {
        ToDosProgramTest::TearDown();
        ToDoEditorServices() = {};
    }

    // The window is activated as well as shown because the test later waits for hasFocus(), which
    // Qt reports only inside the active window. An ASSERT here leaves just this helper, so callers
    // wrap it in ASSERT_NO_FATAL_FAILURE.
    void startMainWindow()
    {
        form->resize(1200, 800);
        form->show();
        form->activateWindow();
        QApplication::setActiveWindow(form.get());
        ASSERT_TRUE(form->DBOpen(file, true, 0));
    }

    // A list with four to-dos, three of them due on following days, and a text field of to-dos.
    void storeChores()
    {
        // The field is defined before the to-do window opens, and its id is read after Store, for
        // finding its row in the preview grid later.
        TTaskFieldList fields(&form->Database(), itToDo);
        fields.LoadAll();
        TBaseField *room = fields.AddNew();
        room->SetName(QStringLiteral("Room"));
        room->SetFieldType(ftText);
        fields.Store(false);
        idRoom = room->idField();

        idChores = makeList(QStringLiteral("Chores"));

        const TDateTime day = qrvl::EncodeDate(2031, 6, 2);
        // Each filter has a chore to drop: "Water the plants" has priority 0 and falls to the
        // important filter, while "Tidy the desk" passes that one but has no date and falls to the
        // due filter.
        const struct
        {
            const char *Title;
            int Priority;
            int DueDay; // -1: no due date
        } chores[] = {
            {"Paint the door", 2, 0},
            {"Water the plants", 0, 1},
            {"Fix the bike", 3, 2},
            {"Tidy the desk", 3, -1},
        };
        TToDoList toDos(&form->Database(), false);
        for (const auto &chore : chores) {
            TToDo *toDo = toDos.AddNew();
            toDo->SetTitle(QString::fromLatin1(chore.Title));
            toDo->SetidList(qint32(idChores));
            toDo->SetPriority(chore.Priority);
            // Dates count in days, so 0.5 means noon: DueDay 2 gives 2 June + 2.5, which is noon
            // on 4 June. With -1 the end time is left unset.
            if (chore.DueDay >= 0)
                toDo->SetEndTime(day + chore.DueDay + 0.5);
            toDo->Store(false);
        }
    }

    // Hides the base version to answer the window's questions with yes, so that no message box
    // waits for a user. The hook is in place before the test touches the View menu. Null is passed
    // on when the window did not come.
    TToDosForm *openToDos()
    {
        TToDosForm *toDos = ToDosProgramTest::openToDos();
        // The window's questions (the first view option asks whether each list keeps its own).
        if (toDos)
            toDos->ToDosMessageHook = [](const QString &, const QString &, unsigned) { return IDYES; };
        return toDos;
    }

    // Needs storeChores to have run, since it looks for idChores and expects exactly its four
    // to-dos.
    void chooseChores(TToDosForm *ToDos)
    {
        TTreeNode *row = nullptr;
        // The lists may arrive after the window does, so the row is polled for. It stays null on a
        // timeout, and the assertion then returns before the row is used.
        ASSERT_TRUE(qrvltest::waitUntil([&] {
            for (TTreeNode *node : ToDos->ListsModel->allNodes())
                if (node->kind == 0 && node->item && node->item->idItem() == idChores)
                    row = node;
            return row != nullptr;
        })) << "the list in the lists pane";
        const QRect cell = ToDos->ListsVT->visualRect(ToDos->ListsModel->indexOf(row));
        QTest::mouseClick(ToDos->ListsVT->viewport(), Qt::LeftButton, {}, cell.center());
        // Focus alone is not enough: while ShowToDosTimer is active it has yet to fire, and the
        // tree could still change after the wait. The row count confirms that the chores have
        // arrived.
        ASSERT_TRUE(qrvltest::waitUntil([&] {
            return ToDos->FocusedListID() == idChores && !ToDos->ShowToDosTimer->isActive() &&
                   shownTitles(ToDos).size() == 4;
        })) << shownTitles(ToDos).join(u',').toStdString();
    }

    // An entry the to-do window put into the main window's View menu.
    QAction *viewEntry(const char *Name) const
    {
        // Matches object names instead of captions, and looks at the direct entries of the View
        // menu without descending into submenus. Null when nothing matches.
        for (QAction *top : form->menuBar()->actions())
            if (top->menu() && top->menu()->objectName() == QLatin1String("ViewMI"))
                for (QAction *entry : top->menu()->actions())
                    if (entry->objectName() == QLatin1String(Name))
                        return entry;
        return nullptr;
    }
    void chooseFromViewMenu(const char *Name)
    {
        QAction *entry = viewEntry(Name);
        ASSERT_NE(entry, nullptr) << Name << " in the View menu";
        // trigger() does not go through the opened menu, so this checks that a user could have
        // reached the entry.
        ASSERT_TRUE(entry->isVisible() && entry->isEnabled()) << Name;
        entry->trigger();
    }

    // Sorting makes comparisons independent of the tree's order, so expected lists must be written
    // alphabetically: "Fix the bike" before "Paint the door".
    static QStringList sortedTitles(TToDosForm *ToDos)
    {
        QStringList titles = shownTitles(ToDos);
        titles.sort();
        return titles;
    }
    // Searches the to-dos the window has loaded, not its rows. The first match wins, and null
    // means no such title is loaded.
    static TToDo *loadedTitled(TToDosForm *ToDos, const QString &Title)
    {
        for (int i = 0; i < ToDos->ToDos().Count(); ++i)
            if (ToDos->ToDos().Get(i)->Title() == Title)
                return ToDos->ToDos().Get(i);
        return nullptr;
    }
    // Reads a new list from the database on each call, so a check against it sees what was stored
    // and not what the window holds in memory.
    std::unique_ptr<TToDoList> stored()
    {
        auto list = std::make_unique<TToDoList>(&form->Database(), false);
        list->LoadList(qint32(idChores));
        return list;
    }
    // The stored templates of a kind: name and sorted lines.
    QMap<QString, QStringList> templates(TTemplateType Kind)
    {
        TTemplateList list(&form->Database());
        list.Load(Kind);
        QMap<QString, QStringList> named;
        for (int i = 0; i < list.Count(); ++i) {
            QStringList lines = list.Get(i)->Text();
            // Sorted so that two sets of lines compare equal whatever order they were stored in.
            // Of two templates with the same name, the later one replaces the earlier in the map.
            lines.sort();
            named.insert(list.Get(i)->Name(), lines);
        }
        return named;
    }

    // Both ids are 0 until storeChores sets them.
    qint32 idRoom = 0;
    qint64 idChores = 0;
};

// One long run in which each step starts from the state the last one left. The chores are stored
// before the window opens, so its first load can find them.
TEST_F(ToDosViewsRoadTest, FiltersPreviewEditsAndASavedViewAppliedAgain)
{
    ASSERT_NO_FATAL_FAILURE(startMainWindow());
    ASSERT_NO_FATAL_FAILURE(storeChores());
    TToDosForm *toDos = openToDos();
    ASSERT_NE(toDos, nullptr);
    ASSERT_NO_FATAL_FAILURE(chooseChores(toDos));
    EXPECT_FALSE(toDos->CustomizedPnl->isVisible()) << "nothing narrows the list yet";

    // The quick-add row goes and comes back from the View menu.
    ASSERT_TRUE(toDos->ToDosAddNewVT->isVisible());
    ASSERT_NO_FATAL_FAILURE(chooseFromViewMenu("QuickAddBar"));
    ASSERT_TRUE(qrvltest::waitUntil([&] { return !toDos->ToDosAddNewVT->isVisible(); }));
    ASSERT_NO_FATAL_FAILURE(chooseFromViewMenu("QuickAddBar"));
    ASSERT_TRUE(qrvltest::waitUntil([&] { return toDos->ToDosAddNewVT->isVisible(); }));

    // Column filtering on from the main View menu, then the important quick filter from the same
    // menu: the important chores of every list, whose column filter is the one of no list.
    ASSERT_NO_FATAL_FAILURE(chooseFromViewMenu("Filter"));
    // A value here means that column filtering is on, even though no column has been narrowed yet;
    // an empty optional means it is off.
    ASSERT_TRUE(toDos->ColumnFilters().has_value());
    ASSERT_NO_FATAL_FAILURE(chooseFromViewMenu("FilterImportant"));
    ASSERT_TRUE(qrvltest::waitUntil([&] {
        return sortedTitles(toDos) == QStringList{"Fix the bike", "Paint the door", "Tidy the desk"};
    })) << sortedTitles(toDos).join(u',').toStdString();
    ASSERT_TRUE(toDos->ColumnFilters().has_value()) << "filtering stays on";

    // The due column's drop-down offers the shown chores' dates as years, months and days, the
    // empty value first; the two dates stay, the chore without a date goes.
    toDos->ShowColumnFilter(ToDos::tfDue);
    // Read after ShowColumnFilter, which returns with the drop-down still open, so the test can
    // work in it.
    TFilterForm *dropDown = toDos->FFilterPopup;
    ASSERT_NE(dropDown, nullptr);
    QTreeWidget *dates = dropDown->VariantsVT;
    ASSERT_TRUE(dates->isVisible());
    ASSERT_EQ(dates->topLevelItemCount(), 1);
    QTreeWidgetItem *all = dates->topLevelItem(0);
    QTreeWidgetItem *year = nullptr;
    // The year is found by its text, not its position. The count of 2 then proves that the one
    // other child is the empty value, which makes it right to uncheck whatever is not the year.
    for (int i = 0; i < all->childCount(); ++i)
        if (all->child(i)->text(0) == QStringLiteral("2031"))
            year = all->child(i);
    ASSERT_NE(year, nullptr);
    ASSERT_EQ(all->childCount(), 2) << "the empty value and 2031";
    for (int i = 0; i < all->childCount(); ++i)
        if (all->child(i) != year)
            all->child(i)->setCheckState(0, Qt::Unchecked);
    ASSERT_EQ(year->childCount(), 1) << "June alone";
    QTreeWidgetItem *june = year->child(0);
    june->setExpanded(true);
    QStringList days;
    for (int i = 0; i < june->childCount(); ++i) {
        days << june->child(i)->text(0);
        EXPECT_EQ(june->child(i)->checkState(0), Qt::Checked);
    }
    // 3 June is missing because it belongs to "Water the plants", which the important filter
    // already took out; 2 and 4 June are left.
    EXPECT_EQ(days, (QStringList{"02", "04"})) << "the dates of the important chores only";
    QTest::mouseClick(dropDown->OKBtn, Qt::LeftButton);
    ASSERT_TRUE(qrvltest::waitUntil([&] {
        return sortedTitles(toDos) == QStringList{"Fix the bike", "Paint the door"};
    })) << sortedTitles(toDos).join(u',').toStdString();
    // Copied as the reference for the rest of the test: the saved view must contain these lines,
    // and applying it must bring back the same set.
    const QStringList dueLines = *toDos->ColumnFilters();
    EXPECT_EQ(dueLines.size(), 3) << dueLines.join(u';').toStdString();
    EXPECT_TRUE(dueLines.contains(QStringLiteral("305=~INCLUDE~"))) << dueLines.join(u';').toStdString();
    ASSERT_TRUE(qrvltest::waitUntil([&] { return toDos->CustomizedPnl->isVisible(); }))
        << "the bar tells why the list is narrowed";

    // The preview: notes, then the custom field.
    TTreeNode *row = nullptr;
    for (TTreeNode *node : toDos->ToDosModel->allNodes())
        if (TToDo *toDo = TToDosForm::NodeToDo(node); toDo && toDo->Title() == QStringLiteral("Paint the door"))
            row = node;
    ASSERT_NE(row, nullptr);
    toDos->ToDosVT->setFocus();
    // The click lands 8 pixels inside the cell's right edge instead of at its centre, to select
    // the row without aiming at a check box.
    const QRect cell = toDos->ToDosVT->visualRect(toDos->ToDosModel->indexOf(row, toDos->ToDosModel->checkColumn()));
    QTest::mouseClick(toDos->ToDosVT->viewport(), Qt::LeftButton, {}, QPoint(cell.right() - 8, cell.center().y()));
    // The id is kept because stored() builds separate objects, in which the same to-do can be
    // found by id but not by pointer.
    const qint64 paint = loadedTitled(toDos, "Paint the door")->idItem();
    ASSERT_TRUE(qrvltest::waitUntil([&] { return toDos->PreviewToDoID() == paint; })) << "the preview shows it";
    toDos->NotesMem->RichViewEdit->setFocus();
    ASSERT_TRUE(qrvltest::waitUntil([&] { return toDos->NotesMem->RichViewEdit->hasFocus(); }));
    QTest::keyClicks(toDos->NotesMem->RichViewEdit, QStringLiteral("two coats"));
    QTest::mouseClick(toDos->UserFieldsTabBtn, Qt::LeftButton);
    ASSERT_EQ(toDos->PageControl1->currentWidget(), toDos->UserFieldsTS);
    TCustomFieldGrid *grid = toDos->UserFieldsSG;
    ASSERT_NE(grid, nullptr);
    const int roomRow = grid->RowOfField(idRoom);
    ASSERT_GE(roomRow, 0);
    grid->setFocus();
    grid->setCurrentCell(roomRow, 1);
    TTagEditFrame *roomEditor = nullptr;
    // The editor is fetched again on each poll, as it may appear some time after the cell becomes
    // current. The cast gives null for another kind of editor, and the captured pointer is used
    // for typing afterwards.
    ASSERT_TRUE(qrvltest::waitUntil([&] {
        roomEditor = dynamic_cast<TTagEditFrame *>(grid->ValueEditor(roomRow));
        return roomEditor && roomEditor->isVisible() && roomEditor->RichViewEdit->hasFocus();
    })) << "the field's text editor takes the keys";
    QTest::keyClicks(roomEditor->RichViewEdit, QStringLiteral("hall"));
    QTest::keyClick(roomEditor->RichViewEdit, Qt::Key_Return);
    // Notes and field are awaited together, each time from a fresh read. The to-do belongs to the
    // local list, so it is not used outside the lambda. The notes are searched for the typed words
    // because they come back as HTML.
    ASSERT_TRUE(qrvltest::waitUntil([&] {
        auto list = stored();
        TToDo *toDo = list->FindItem(paint) ? dynamic_cast<TToDo *>(list->FindItem(paint)) : nullptr;
        return toDo && toDo->GetFieldByID(idRoom) == QStringLiteral("hall") &&
               toDo->TextHTML().contains(QStringLiteral("two coats"));
    })) << "the notes and the field are stored";

    // The view saved under a name, then dropped with "no saved view": the list shows all important
    // chores again, and the saved view brings back the dates.
    toDos->AskViewNameHook = [](QString &Name) {
        // Stands in for the name question: the name goes back through the reference, and true
        // accepts it.
        Name = QStringLiteral("Soon and important");
        return true;
    };
    ASSERT_NE(toDos->CustSaveBtn, nullptr);
    QTest::mouseClick(toDos->CustSaveBtn, Qt::LeftButton);
    QMap<QString, QStringList> views;
    ASSERT_TRUE(qrvltest::waitUntil([&] {
        views = templates(ttToDosView);
        return views.contains(QStringLiteral("Soon and important"));
    }));
    // Checks for containment, not equality, because a view may hold further lines besides those of
    // the column filter.
    for (const QString &line : dueLines)
        EXPECT_TRUE(views.value(QStringLiteral("Soon and important")).contains(line)) << line.toStdString();
    QComboBox *saved = toDos->ViewTemplatesCB;
    const int viewEntryIndex = saved->findText(QStringLiteral("Soon and important"));
    // Index 0 is the "no saved view" entry and findText gives -1 for a missing text, so above 0
    // means a real saved view.
    ASSERT_GT(viewEntryIndex, 0);

    // setCurrentIndex does not emit activated, which Qt keeps for a user's choice, so the signal
    // is sent by hand.
    saved->setCurrentIndex(0);
    emit saved->activated(0);
    // Dropping the view switches column filtering off but leaves the important filter: "Tidy the
    // desk" returns, "Water the plants" does not.
    ASSERT_TRUE(qrvltest::waitUntil([&] {
        return !toDos->ColumnFilters().has_value() &&
               sortedTitles(toDos) == QStringList{"Fix the bike", "Paint the door", "Tidy the desk"};
    })) << sortedTitles(toDos).join(u',').toStdString();
    EXPECT_TRUE(templates(ttToDosFilter).isEmpty()) << "no column filter is kept";

    // Looked up again instead of reusing the earlier index, in case the entries changed in
    // between.
    const int again = saved->findText(QStringLiteral("Soon and important"));
    ASSERT_GT(again, 0);
    saved->setCurrentIndex(again);
    emit saved->activated(again);
    ASSERT_TRUE(qrvltest::waitUntil([&] {
        return sortedTitles(toDos) == QStringList{"Fix the bike", "Paint the door"};
    })) << sortedTitles(toDos).join(u',').toStdString();
    ASSERT_TRUE(toDos->ColumnFilters().has_value());
    QStringList applied = *toDos->ColumnFilters();
    applied.sort();
    QStringList expected = dueLines;
    expected.sort();
    EXPECT_EQ(applied, expected);
    const QMap<QString, QStringList> filters = templates(ttToDosFilter);
    // The important filter spans the lists, so its column filter is stored under "0", for no list,
    // and not under the id of Chores.
    EXPECT_EQ(filters.keys(), QStringList{"0"}) << "the saved view's filter is the one stored";
    EXPECT_EQ(filters.value(QStringLiteral("0")), expected);
    EXPECT_EQ(saved->currentText(), QStringLiteral("Soon and important"));
}

} // namespace
