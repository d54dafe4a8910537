// The notes module in the main window on a fresh database, as start-up installs it: the
// navigation panel opens it in its slot with the notebooks pane, the note tree and the pages; a
// note typed into the quick-add bar is stored with its page and its text.

#include "tests/program/notes_program_fixture.h"

#include "app/start/settings.h"
#include "app/widgets/tree_model.h"
#include "app/widgets/tree_view.h"
#include "items/modules/item_containers.h"
#include "items/modules/note_pages.h"
#include "items/modules/notes.h"
#include "modules/notes/notes_form.h"
#include "modules/notes/notes_services.h"
#include "tests/common/wait_until.h"
#include "ui/richtext/editor/rich_edit_frame.h"

#include "modules/notes/core/notebooks_rules.h"
#include "ui/richtext/editor/page_tabs.h"

#include <QApplication>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QItemSelectionModel>
#include <QMimeData>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include <memory>

namespace {

// Finds and clicks rows in a window passed as an argument. The static helpers here hide the
// fixture's noteRow and shownTitles, which read its `notes` field. Each test keeps the window in a
// local `notes` and leaves that field null, so fixture helpers that go through the field, such as
// settle() or clickNote(), can't be called from these tests unless the field is set first.
class NotesMainRoadTest : public NotesProgramTest
{
protected:
    // Rows that carry no note are skipped, and of several notes with the same title the first in
    // the model's order wins. Null means not there yet, which lets callers poll it in waitUntil.
    static TTreeNode *noteRow(TNotesForm *Notes, const QString &Title)
    {
        for (TTreeNode *node : Notes->NotesModel->allNodes())
            if (TNote *note = TNotesForm::NodeNote(node); note && note->Title() == Title)
                return node;
        return nullptr;
    }
    // visualRect gives viewport coordinates, so the click goes to the viewport and not to the tree
    // widget. The row has to be in view already; nothing is scrolled here.
    static void clickRow(TListTreeView *Tree, TTreeModel *Model, TTreeNode *Node)
    {
        QTest::mouseClick(Tree->viewport(), Qt::LeftButton, {},
                          Tree->visualRect(Model->indexOf(Node)).center());
    }
    // Titles come in the model's node order. Comparing the whole list therefore also shows that no
    // other note is in the tree.
    static QStringList shownTitles(TNotesForm *Notes)
    {
        QStringList titles;
        for (const TTreeNode *node : Notes->NotesModel->allNodes())
            if (TNote *note = TNotesForm::NodeNote(node))
                titles << note->Title();
        return titles;
    }
};

TEST_F(NotesMainRoadTest, TheNavigationPanelOpensTheNotesWindowInItsSlot)
{
    form->resize(1100, 700);
    form->show();
    ASSERT_TRUE(form->DBOpen(file, true, 0));
    // openNotes() casts the main window's active form, so it gives null both without the button
    // and when the slot holds some other form.
    TNotesForm *notes = openNotes();
    ASSERT_NE(notes, nullptr) << "the notes slot shows the notes window, not a placeholder";
    EXPECT_TRUE(notes->isVisible());
    // The notebooks may arrive after the window is shown, so the count is polled before the pane's
    // rows are looked at.
    ASSERT_TRUE(qrvltest::waitUntil([&] { return notes->Trees().Count() > 0; }))
        << "a fresh database gets a notebook";
    EXPECT_GT(notes->TreesModel->allNodes().size(), 1u) << "the pane shows the account and its notebook";
    EXPECT_TRUE(notes->RichEditFrame1->isVisible());
}

// The notes window's Edit menu and its View entries reach the main window's menu bar: Undo stands
// in an Edit menu, and the View menu's "Notes beside lists" sets the arrangement.
TEST_F(NotesMainRoadTest, TheNotesWindowsMenusJoinTheMainMenuBar)
{
    form->resize(1100, 700);
    form->show();
    ASSERT_TRUE(form->DBOpen(file, true, 0));
    TNotesForm *notes = openNotes();
    ASSERT_NE(notes, nullptr);
    // Matches by object name, which doesn't depend on the shown caption. A menu whose entry in the
    // bar is hidden counts as missing and gives null.
    const auto topMenu = [&](const QString &ObjectName) -> QMenu * {
        for (QAction *top : form->menuBar()->actions())
            if (top->menu() && top->menu()->objectName() == ObjectName && top->isVisible())
                return top->menu();
        return nullptr;
    };
    QMenu *edit = topMenu(QStringLiteral("NoteEditMI"));
    ASSERT_NE(edit, nullptr) << "the notes window's Edit menu is in the main bar";
    EXPECT_TRUE(edit->actions().contains(notes->CommandAction("Undo")));
    EXPECT_TRUE(edit->actions().contains(notes->CheckSpelling));
    QMenu *view = topMenu(QStringLiteral("ViewMI"));
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(view->actions().contains(notes->NotesBesideLists)) << "the View menu offers the arrangements";
    EXPECT_TRUE(view->actions().contains(notes->WordWrap));
    EXPECT_TRUE(view->actions().contains(notes->ZoomInMI));
    // Starts from the opposite arrangement, so that the last check can only pass if the action
    // really changed the setting.
    Settings::Notes.BelowLists = true;
    // Brings the window in line with the setting just written; the action's visibility is checked
    // after that.
    notes->SplitModeUpdate();
    ASSERT_TRUE(notes->NotesBesideLists->isVisible());
    notes->NotesBesideLists->trigger();
    EXPECT_FALSE(Settings::Notes.BelowLists) << "the notes stand beside the lists";
}

// Typed into the quick-add bar, a title becomes a note; the text typed next lands in its page and
// is stored when the focus moves on.
TEST_F(NotesMainRoadTest, ANoteTypedIntoTheQuickAddBarKeepsItsText)
{
    form->resize(1100, 700);
    form->show();
    ASSERT_TRUE(form->DBOpen(file, true, 0));
    TNotesForm *notes = openNotes();
    ASSERT_NE(notes, nullptr);
    // The bar's single row must exist before child(0) is turned into an index to click.
    ASSERT_TRUE(qrvltest::waitUntil([&] { return notes->AddNewModel->root()->childCount() == 1; }));
    // QApplication::focusWidget() is null while no window of the program is active, and the typing
    // below goes to whatever it returns.
    QApplication::setActiveWindow(form.get());
    const QModelIndex row = notes->AddNewModel->indexOf(notes->AddNewModel->root()->child(0));
    QTest::mouseClick(notes->NotesAddNewVT->viewport(), Qt::LeftButton, {},
                      notes->NotesAddNewVT->visualRect(row).center());
    // Until the in-place editor is open, the focus widget is something else and the title would be
    // typed there.
    ASSERT_TRUE(qrvltest::waitUntil([&] { return notes->NotesAddNewVT->IsEditing(); }));
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Travel plans"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    TRVEditor *editor = notes->RichEditFrame1->ActiveEditor();
    // Return ends the title; the focus arriving in the page shows that the new note is open and
    // ready for its text.
    ASSERT_TRUE(qrvltest::waitUntil([&] { return editor->hasFocus(); })) << "the text takes the keys";
    EXPECT_EQ(shownTitles(notes), QStringList{"Travel plans"});
    QTest::keyClicks(editor, QStringLiteral("Book the train"));
    const qint64 id = notes->FocusedNote()->idItem();
    // Saves explicitly, as the focus stays in the page during this test.
    notes->SaveData();
    // Reads the note back through a list of its own, so the check sees what the database holds and
    // not the window's objects.
    TNoteList stored(&form->Database(), false);
    stored.Load(QString::number(id));
    ASSERT_EQ(stored.Count(), 1);
    // The pages are loaded by a separate call after the note itself.
    stored.Items(0)->LoadTabs(false);
    ASSERT_EQ(stored.Items(0)->Tabs().Count(), 1);
    EXPECT_TRUE(stored.Items(0)->Tabs().Items(0)->Text().contains(QStringLiteral("Book the train")))
        << stored.Items(0)->Tabs().Items(0)->Text().toStdString();
}

// By mouse and keys in the main window: a notebook added by the pane's add row, notes clicked,
// a page tab clicked, a note renamed in place and dragged under another; what the user did is
// stored.
TEST_F(NotesMainRoadTest, NotebooksNotesAndPagesByMouseAndKeys)
{
    form->resize(1200, 760);
    form->show();
    ASSERT_TRUE(form->DBOpen(file, true, 0));
    TNotesForm *notes = openNotes();
    ASSERT_NE(notes, nullptr);
    QApplication::setActiveWindow(form.get());
    TTreeNode *addRow = nullptr;
    // Looks through the rows anew on each poll, since the pane may still be filling. The row found
    // is clicked right after the wait.
    ASSERT_TRUE(qrvltest::waitUntil([&] {
        for (TTreeNode *node : notes->TreesModel->allNodes())
            if (node->kind == NotebooksPane::AddRowKind)
                addRow = node;
        return addRow != nullptr;
    }));
    clickRow(notes->TreesVT, notes->TreesModel, addRow);
    ASSERT_TRUE(qrvltest::waitUntil([&] { return notes->TreesVT->IsEditing(); }))
        << "the add row's name editor";
    QWidget *typing = QApplication::focusWidget();
    ASSERT_NE(typing, nullptr);
    // Selects whatever name the editor starts with, so that the typed one replaces it.
    QTest::keyClick(typing, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(typing, QStringLiteral("Travel"));
    QTest::keyClick(typing, Qt::Key_Return);
    ASSERT_TRUE(qrvltest::waitUntil([&] {
        return notes->FocusedTree() && notes->FocusedTree()->Name() == "Travel";
    })) << "the new notebook is chosen";
    const qint32 travel = notes->FocusedTreeID();
    {
        // `found` points into this list, so both stay within the block.
        TNoteTreeInfoList stored(&form->Database());
        stored.Load();
        const TTreeInfo *found = nullptr;
        for (int t = 0; t < stored.Count(); ++t)
            if (stored.Items(t)->Name() == QLatin1String("Travel"))
                found = stored.Items(t);
        ASSERT_NE(found, nullptr) << "the new notebook is stored";
        EXPECT_EQ(found->idAccount(), 1);
    }

    qint64 packing = 0, tickets = 0;
    {
        // Stored past the window, through a separate list: the window has to take in both notes by
        // itself, which the wait below checks.
        TNoteList list(&form->Database(), false);
        TNote *note = list.AddNew();
        note->SetTitle(QStringLiteral("Packing"));
        note->SetidTree(travel);
        note->Store(false);
        // Two pages give the tab strip a second tab to click: index 0 holds "clothes", index 1
        // "gear".
        for (const char *text : {"clothes", "gear"}) {
            TNoteTab *page = note->Tabs().AddNew();
            page->SetText(QString::fromLatin1(text));
            page->Store(false);
        }
        packing = note->idItem();
        note = list.AddNew();
        note->SetTitle(QStringLiteral("Tickets"));
        note->SetidTree(travel);
        note->Store(false);
        tickets = note->idItem();
    }
    ASSERT_TRUE(qrvltest::waitUntil([&] { return noteRow(notes, "Packing") && noteRow(notes, "Tickets"); }))
        << "the notes stored meanwhile come in: " << shownTitles(notes).join(u',').toStdString();

    clickRow(notes->NotesVT, notes->NotesModel, noteRow(notes, "Packing"));
    // The frame may have no note yet, hence the null test before the ids are compared.
    ASSERT_TRUE(qrvltest::waitUntil([&] {
        return notes->RichEditFrame1->Note() && notes->RichEditFrame1->Note()->idItem() == packing;
    })) << "a click shows the note's pages";
    TRichEditTabs *tabs = notes->RichEditFrame1->TabsTC;
    ASSERT_EQ(tabs->Tabs().Count(), 2);
    QPoint second;
    // Probes the strip every 2 pixels until a point belongs to tab 1, then steps a little inside
    // it: a hit at (60, 4) gives (64, 6). The added 4 and 2 keep a found point from being (0, 0),
    // so isNull() means "not found" and also ends both loops.
    for (int x = 0; x < tabs->width() && second.isNull(); x += 2)
        for (int y = 0; y < tabs->height() && second.isNull(); y += 2)
            if (tabs->TabAtPos(x, y) == 1)
                second = QPoint(x + 4, y + 2);
    ASSERT_FALSE(second.isNull()) << "the second page's tab";
    QTest::mouseClick(tabs, Qt::LeftButton, {}, second);
    ASSERT_TRUE(qrvltest::waitUntil([&] { return tabs->TabIndex() == 1; }));
    EXPECT_TRUE(notes->RichEditFrame1->ActiveEditor()->toPlainText().contains(QStringLiteral("gear")));

    clickRow(notes->NotesVT, notes->NotesModel, noteRow(notes, "Tickets"));
    ASSERT_TRUE(qrvltest::waitUntil(
        [&] { return notes->FocusedNote() && notes->FocusedNote()->idItem() == tickets; }));
    notes->NotesVT->setFocus();
    QTest::keyClick(notes->NotesVT, Qt::Key_F2);
    ASSERT_TRUE(qrvltest::waitUntil([&] { return notes->NotesVT->IsEditing(); }))
        << "F2 opens the title editor";
    typing = QApplication::focusWidget();
    ASSERT_NE(typing, nullptr);
    QTest::keyClick(typing, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(typing, QStringLiteral("Train tickets"));
    QTest::keyClick(typing, Qt::Key_Return);
    // Polls the stored title, not the one on screen, so the rename has reached the database before
    // the test goes on.
    ASSERT_TRUE(qrvltest::waitUntil([&] {
        return form->Database().ReadFieldAsString(
                   QStringLiteral("select Title from NoteEditView where idNote=:P0"), tickets) ==
               QLatin1String("Train tickets");
    }));

    // The renamed note dragged onto Packing becomes its sub-note.
    ASSERT_TRUE(qrvltest::waitUntil([&] { return noteRow(notes, "Train tickets") != nullptr; }));
    TTreeNode *dragged = noteRow(notes, "Train tickets");
    // CreateNotesDragData() takes no argument, so the dragged note is first made the current and
    // only selected row.
    notes->NotesVT->selectionModel()->setCurrentIndex(
        notes->NotesModel->indexOf(dragged), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // The drag events only point to the data and don't own it; it has to outlive all three.
    std::unique_ptr<QMimeData> data(notes->CreateNotesDragData());
    const QPoint onto =
        notes->NotesVT->visualRect(notes->NotesModel->indexOf(noteRow(notes, "Packing"))).center();
    QWidget *viewport = notes->NotesVT->viewport();
    const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction;
    // Enter, move and drop are sent by hand in the order Qt delivers them, without QDrag::exec(),
    // which would block in a loop of its own. sendEvent() returns after handling, so events on the
    // stack will do.
    QDragEnterEvent enter(onto, actions, data.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(viewport, &enter);
    QDragMoveEvent move(onto, actions, data.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(viewport, &move);
    QDropEvent drop(QPointF(onto), actions, data.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(viewport, &drop);
    EXPECT_TRUE(drop.isAccepted());
    // Loads the note afresh on each call, so polling sees new writes. The -1 stands for "not
    // exactly one such note" and keeps a failed load from passing as a parent.
    const auto storedParent = [&] {
        TNoteList stored(&form->Database(), false);
        stored.Load(QString::number(tickets));
        return stored.Count() == 1 ? stored.Items(0)->idParent() : qint64(-1);
    };
    ASSERT_TRUE(qrvltest::waitUntil([&] { return storedParent() == packing; })) << "the drop is stored";
    // Looked up again, because the tree may have been rebuilt after the drop and older node
    // pointers may no longer hold.
    TTreeNode *packingRow = noteRow(notes, "Packing");
    ASSERT_NE(packingRow, nullptr);
    ASSERT_EQ(packingRow->childCount(), 1);
    EXPECT_EQ(TNotesForm::NodeNote(packingRow->child(0))->idItem(), tickets);
}

} // namespace
