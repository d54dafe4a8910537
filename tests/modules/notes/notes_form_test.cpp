// The notes window on a real database: the notebooks pane of an empty database, the notes of the
// chosen notebook as a tree, the focused note in the editor, changes by another connection merged
// by id, the recent-notes sections, search parents and SelectRecord.

#include "tests/modules/notes/notes_form_fixture.h"

#include "app/core/datetime.h"
#include "app/start/settings.h"
#include "db/db_connection.h"
#include "modules/notes/core/notebooks_rules.h"
#include "ui/common/search_edit.h"
#include "ui/richtext/editor/page_tabs.h"
#include "ui/richtext/editor/rich_edit_frame.h"
#include "ui/richtext/editor/table_commands.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDateTime>
#include <QScopeGuard>
#include <QTest>
#include <QTextTable>

namespace {

TDateTime now()
{
    return qrvl::QDateTimeToDateTime(QDateTime::currentDateTime());
}

TEST_F(NotesFormTest, AnEmptyDatabaseGetsANotebookAndAnAddRow)
{
    ASSERT_EQ(db->ReadFieldAsInteger(QStringLiteral("select count(*) from NoteTreeEditView")), 0);
    ASSERT_NO_FATAL_FAILURE(open(false));
    ASSERT_TRUE(qrvltest::waitUntil([&] { return rebuilds >= 1; }));
    EXPECT_EQ(db->ReadFieldAsInteger(QStringLiteral("select count(*) from NoteTreeEditView")), 1);
    // A new database shows all notes: no notebook is chosen, new notes go to the made one.
    EXPECT_EQ(Settings::Notes.FilterType, Notes::nqfAll);
    EXPECT_EQ(form->FocusedTreeID(), 0);
    EXPECT_EQ(form->TreeForNewNote(),
              db->ReadFieldAsInteger(QStringLiteral("select max(idNoteTree) from NoteTreeEditView")));
    // An account row, its notebook and the add row last.
    const std::vector<TTreeNode *> rows = form->TreesModel->allNodes();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows.back()->kind, NotebooksPane::AddRowKind);
    EXPECT_TRUE(shownTitles().isEmpty());
}

TEST_F(NotesFormTest, TheChosenNotebookShowsItsNotesAsATree)
{
    const qint32 home = makeNotebook("Home");
    const qint32 work = makeNotebook("Work");
    const qint64 garden = storeNote(home, "Garden");
    storeNote(home, "Roses", garden);
    storeNote(home, "Tulips", garden);
    storeNote(work, "Report");
    ASSERT_NO_FATAL_FAILURE(open(true));
    ASSERT_NO_FATAL_FAILURE(chooseNotebook(work));
    EXPECT_EQ(shownTitles(), QStringList({"Report"}));
    ASSERT_NO_FATAL_FAILURE(chooseNotebook(home));
    QStringList titles = shownTitles();
    titles.sort();
    EXPECT_EQ(titles, QStringList({"Garden", "Roses", "Tulips"}));
    TTreeNode *gardenRow = noteNode(garden);
    ASSERT_NE(gardenRow, nullptr);
    EXPECT_EQ(gardenRow->childCount(), 2);
    EXPECT_EQ(form->GetDisplayed().split(u',').size(), 3);
    EXPECT_EQ(form->DisplayedNoteCount(), 3);
}

// The focused note's pages reach the editor; leaving the note keeps what was typed, and the
// notebook remembers the note for the next time it is chosen.
TEST_F(NotesFormTest, TheFocusedNoteIsInTheEditorAndRemembered)
{
    const qint32 home = makeNotebook("Home");
    const qint32 work = makeNotebook("Work");
    const qint64 first = storeNote(home, "First", 0, {"one", "two"});
    const qint64 second = storeNote(home, "Second", 0, {"three"});
    storeNote(work, "Report");
    ASSERT_NO_FATAL_FAILURE(open(true));
    ASSERT_NO_FATAL_FAILURE(chooseNotebook(home));
    ASSERT_NO_FATAL_FAILURE(focusNote(first));
    ASSERT_NE(form->RichEditFrame1->Note(), nullptr);
    EXPECT_EQ(form->RichEditFrame1->Note()->idItem(), first);
    EXPECT_EQ(form->RichEditFrame1->Note()->Tabs().Count(), 2);
    EXPECT_EQ(LastShownNoteID, first);
    ASSERT_NO_FATAL_FAILURE(focusNote(second));
    EXPECT_EQ(form->RichEditFrame1->Note()->idItem(), second);
    ASSERT_NO_FATAL_FAILURE(chooseNotebook(work));
    ASSERT_NO_FATAL_FAILURE(chooseNotebook(home));
    ASSERT_NE(form->FocusedNote(), nullptr);
    EXPECT_EQ(form->FocusedNote()->idItem(), second);
}

// Another connection's changes: a text change reloads the editor only when the stored note is
// newer than the editor's copy; a move to another notebook rebuilds the tree; a deleted focused
// note leaves the pages empty.
TEST_F(NotesFormTest, ChangesOfAnotherConnectionAreMerged)
{
    const qint32 home = makeNotebook("Home");
    const qint32 work = makeNotebook("Work");
    const qint64 focused = storeNote(home, "Focused", 0, {"text"});
    const qint64 moved = storeNote(home, "Moved");
    ASSERT_NO_FATAL_FAILURE(open(true));
    ASSERT_NO_FATAL_FAILURE(chooseNotebook(home));
    ASSERT_NO_FATAL_FAILURE(focusNote(focused));

    auto other = CloneDBConnection(*db);
    ASSERT_TRUE(other);
    {
        TNoteList list(other.get(), false);
        list.Load(QString::number(focused));
        ASSERT_EQ(list.Count(), 1);
        list.Items(0)->SetTitle("Renamed elsewhere");
        list.Items(0)->SetLastChanged(list.Items(0)->LastChanged() + 1.0 / 86400.0);
        list.Items(0)->Store(false);
    }
    const int before = merges;
    ASSERT_TRUE(qrvltest::waitUntil([&] {
        return merges > before && form->RichEditFrame1->Note() &&
               form->RichEditFrame1->Note()->Title() == QLatin1String("Renamed elsewhere");
    }));

    {
        TNoteList list(other.get(), false);
        list.Load(QString::number(moved));
        ASSERT_EQ(list.Count(), 1);
        list.Items(0)->SetidTree(work);
        list.Items(0)->Store(false);
    }
    ASSERT_TRUE(qrvltest::waitUntil([&] { return noteNode(moved) == nullptr; }));
    EXPECT_NE(noteNode(focused), nullptr);

    {
        TNoteList list(other.get(), false);
        list.Load(QString::number(focused));
        ASSERT_EQ(list.Count(), 1);
        list.DeleteItem(list.Items(0), false, false);
    }
    ASSERT_TRUE(qrvltest::waitUntil([&] { return noteNode(focused) == nullptr; }));
    EXPECT_EQ(form->RichEditFrame1->Note(), nullptr);
    EXPECT_EQ(form->FocusedNote(), nullptr);
}

// Viewing a note stores when it was viewed, and that store reloads neither the tree nor the editor.
TEST_F(NotesFormTest, ViewingANoteReloadsNothing)
{
    const qint32 home = makeNotebook("Home");
    const qint64 first = storeNote(home, "First", 0, {"one"});
    const qint64 second = storeNote(home, "Second", 0, {"two"});
    ASSERT_NO_FATAL_FAILURE(open(true));
    ASSERT_NO_FATAL_FAILURE(chooseNotebook(home));
    ASSERT_NO_FATAL_FAILURE(focusNote(first));
    ASSERT_NO_FATAL_FAILURE(focusNote(second));
    const int rebuildsBefore = rebuilds;
    const int showsBefore = shows;
    const int mergesBefore = merges;
    // A reload as another connection's change asks for one reads the stored viewing time back.
    form->HandleNotesDBEvent(QStringLiteral("NOTE"));
    ASSERT_TRUE(WaitViewLoadThreadsIdle(20000));
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_LE(merges, mergesBefore + 1);
    EXPECT_EQ(rebuilds, rebuildsBefore);
    EXPECT_EQ(shows, showsBefore);
    EXPECT_GT(
        db->ReadFieldAsInteger(QStringLiteral("select count(*) from NoteUserDataView where idNote=:P0 and "
                                              "LastViewed is not null"),
                               second),
        0);
}

// The recent-notes filter keeps the 25 most recently viewed notes under day sections, with no
// section left without notes.
TEST_F(NotesFormTest, RecentlyViewedNotesKeepTheMostRecent25)
{
    const qint32 home = makeNotebook("Home");
    const TDateTime today = now();
    {
        TNoteList list(db.get(), false);
        for (int i = 0; i < 30; ++i) {
            TNote *note = list.AddNew();
            note->SetTitle(QStringLiteral("Note %1").arg(i));
            note->SetidTree(home);
            note->SetLastViewed(today - i * 0.25);
            note->Store(false);
        }
    }
    const int filterBefore = Settings::Notes.FilterType;
    auto restore = qScopeGuard([&] { Settings::Notes.FilterType = filterBefore; });
    ASSERT_NO_FATAL_FAILURE(open(true));
    Settings::Notes.FilterType = Notes::nqfViewed;
    const int before = rebuilds;
    form->RebuildNoteTree(false, QString());
    ASSERT_TRUE(qrvltest::waitUntil([&] { return rebuilds > before; }));
    EXPECT_EQ(form->DisplayedNoteCount(), 25);
    const QStringList titles = shownTitles();
    EXPECT_EQ(titles.first(), QStringLiteral("Note 0"));
    EXPECT_FALSE(titles.contains(QStringLiteral("Note 25")));
    TTreeNode *root = form->NotesModel->root();
    for (int i = 0; i < root->childCount(); ++i) {
        const TTreeNode *row = root->child(i);
        if (Notes::NoteRowIsSection(row->kind))
            EXPECT_GT(row->childCount(), 0) << "section " << row->kind;
    }
    EXPECT_TRUE(Notes::NoteRowIsSection(root->child(root->childCount() - 1)->kind) == false ||
                root->child(root->childCount() - 1)->childCount() > 0);
}

// A search that finds a sub-note shows its parent in grey as context.
TEST_F(NotesFormTest, SearchHitsShowTheirParentsAsContext)
{
    const qint32 home = makeNotebook("Home");
    const qint64 garden = storeNote(home, "Garden");
    const qint64 roses = storeNote(home, "Roses", garden, {"prune in march"});
    storeNote(home, "Tulips", garden, {"plant in autumn"});
    ASSERT_NO_FATAL_FAILURE(open(true));
    ASSERT_NO_FATAL_FAILURE(chooseNotebook(home));
    // Typed into the search box, as the user does.
    QApplication::setActiveWindow(form.get());
    form->FindCB->setFocus();
    QTest::keyClicks(form->FindCB, QStringLiteral("march"));
    ASSERT_TRUE(qrvltest::waitUntil([&] {
        return shownTitles() == QStringList({"Garden", "Roses"});
    })) << shownTitles().join(u',').toStdString();
    EXPECT_TRUE(form->IsSearchParent(garden));
    EXPECT_FALSE(form->IsSearchParent(roses));
    ASSERT_NE(form->FocusedNote(), nullptr);
}

// SelectRecord with "0/1": the note is focused, its notebook chosen, no page picked, and the
// text editor gets the keyboard focus.
TEST_F(NotesFormTest, SelectRecordChoosesTheNotebookAndFocusesTheEditor)
{
    const qint32 home = makeNotebook("Home");
    const qint32 work = makeNotebook("Work");
    storeNote(home, "Garden");
    const qint64 report = storeNote(work, "Report", 0, {"draft"});
    ASSERT_NO_FATAL_FAILURE(open(true));
    ASSERT_NO_FATAL_FAILURE(chooseNotebook(home));
    form->activateWindow();
    form->SelectRecord(report, QStringLiteral("0/1"));
    ASSERT_TRUE(
        qrvltest::waitUntil([&] { return form->FocusedNote() && form->FocusedNote()->idItem() == report; }));
    EXPECT_EQ(form->FocusedTreeID(), work);
    ASSERT_TRUE(qrvltest::waitUntil(
        [&] { return form->RichEditFrame1->Note() && form->RichEditFrame1->Note()->idItem() == report; }));
    EXPECT_TRUE(qrvltest::waitUntil([&] { return form->RichEditFrame1->ActiveEditor()->hasFocus(); }));
}

// The window's keys: Ctrl+Page Down and Up walk the pages without passing the ends, Ctrl+Tab moves
// between the tree and the text.
TEST_F(NotesFormTest, KeysWalkThePagesAndSwitchTheFocus)
{
    const qint32 home = makeNotebook("Home");
    const qint64 note = storeNote(home, "Three pages", 0, {"one", "two", "three"});
    ASSERT_NO_FATAL_FAILURE(open(true));
    ASSERT_NO_FATAL_FAILURE(chooseNotebook(home));
    ASSERT_NO_FATAL_FAILURE(focusNote(note));
    TRVEditor *editor = focusEditor();
    ASSERT_NE(editor, nullptr);
    TRichEditTabs *tabs = form->RichEditFrame1->TabsTC;
    tabs->SetTabIndex(0);
    const struct
    {
        int Key;
        int Index;
    } steps[] = {{Qt::Key_PageDown, 1}, {Qt::Key_PageDown, 2}, {Qt::Key_PageDown, 2},
                 {Qt::Key_PageUp, 1},   {Qt::Key_PageUp, 0},   {Qt::Key_PageUp, 0}};
    for (const auto &step : steps) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(step.Key), Qt::ControlModifier);
        EXPECT_EQ(tabs->TabIndex(), step.Index) << "after " << step.Key;
    }
    form->NotesVT->setFocus();
    ASSERT_TRUE(qrvltest::waitUntil([&] { return form->NotesVT->hasFocus(); }));
    QTest::keyClick(form->NotesVT, Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_TRUE(qrvltest::waitUntil([&] { return editor->hasFocus(); }));
    QTest::keyClick(editor, Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_TRUE(qrvltest::waitUntil([&] { return form->NotesVT->hasFocus(); }));
}

// Tab in a table of a note's page goes on to the next cell, Tab in the last cell adds a row, and
// the table comes back so from the stored page.
TEST_F(NotesFormTest, TabInAPageTableGoesFromCellToCellAndTheTableIsStored)
{
    const qint32 home = makeNotebook("Home");
    const qint64 note = storeNote(home, "Fruit", 0, {""});
    const qint64 other = storeNote(home, "Other", 0, {"else"});
    ASSERT_NO_FATAL_FAILURE(open(true));
    ASSERT_NO_FATAL_FAILURE(chooseNotebook(home));
    ASSERT_NO_FATAL_FAILURE(focusNote(note));
    TRVEditor *editor = focusEditor();
    ASSERT_NE(editor, nullptr);
    // One row of two cells from the toolbar's table palette.
    TableTPCellClick(*form->RichEditFrame1, 1, 0);
    ASSERT_NE(editor->textCursor().currentTable(), nullptr);
    QTest::keyClicks(editor, QStringLiteral("Apples"));
    QTest::keyClick(editor, Qt::Key_Tab);
    QTest::keyClicks(editor, QStringLiteral("Pears"));
    QTest::keyClick(editor, Qt::Key_Tab);
    QTest::keyClicks(editor, QStringLiteral("Plums"));
    QTest::keyClick(editor, Qt::Key_Backtab);
    EXPECT_EQ(editor->textCursor().selectedText(), QStringLiteral("Pears"));
    EXPECT_TRUE(editor->hasFocus());
    EXPECT_FALSE(editor->toPlainText().contains(u'\t'));

    // Stored when the note is left, and read again when it is shown.
    ASSERT_NO_FATAL_FAILURE(focusNote(other));
    ASSERT_NO_FATAL_FAILURE(focusNote(note));
    QTextTable *table = nullptr;
    for (QTextFrame *frame : editor->document()->rootFrame()->childFrames())
        if (auto *found = qobject_cast<QTextTable *>(frame))
            table = found;
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->rows(), 2);
    ASSERT_EQ(table->columns(), 2);
    const auto cellText = [table](int Row, int Column) {
        const QTextTableCell cell = table->cellAt(Row, Column);
        QTextCursor c = cell.firstCursorPosition();
        c.setPosition(cell.lastCursorPosition().position(), QTextCursor::KeepAnchor);
        return c.selectedText();
    };
    EXPECT_EQ(cellText(0, 0), QStringLiteral("Apples"));
    EXPECT_EQ(cellText(0, 1), QStringLiteral("Pears"));
    EXPECT_EQ(cellText(1, 0), QStringLiteral("Plums"));
    EXPECT_EQ(cellText(1, 1), QString());
}

} // namespace

namespace {

// A title typed into the quick-add bar becomes a note of the chosen notebook with one empty page;
// the tree focuses it and the text editor takes the keys.
TEST_F(NotesFormTest, TheQuickAddBarMakesANote)
{
    const qint32 home = makeNotebook("Home");
    storeNote(home, "Garden");
    ASSERT_NO_FATAL_FAILURE(open(true));
    ASSERT_NO_FATAL_FAILURE(chooseNotebook(home));
    QApplication::setActiveWindow(form.get());
    ASSERT_TRUE(form->NotesAddNewPan->isVisible());
    ASSERT_EQ(form->AddNewModel->root()->childCount(), 1);
    const QModelIndex row = form->AddNewModel->indexOf(form->AddNewModel->root()->child(0));
    EXPECT_EQ(row.data().toString(), QStringLiteral("Click here to add a new note"));
    QTest::mouseClick(form->NotesAddNewVT->viewport(), Qt::LeftButton, {},
                      form->NotesAddNewVT->visualRect(row).center());
    ASSERT_TRUE(qrvltest::waitUntil([&] { return form->NotesAddNewVT->IsEditing(); }));
    EXPECT_TRUE(row.data().toString().isEmpty()) << "the prompt goes while a title is typed";
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Shopping list"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_TRUE(qrvltest::waitUntil([&] {
        return form->FocusedNote() && form->FocusedNote()->Title() == QLatin1String("Shopping list");
    }));
    const qint64 id = form->FocusedNote()->idItem();
    EXPECT_EQ(
        db->ReadFieldAsInteger(QStringLiteral("select idNoteTree from NoteEditView where idNote=:P0"), id),
        home);
    EXPECT_EQ(
        db->ReadFieldAsInteger(QStringLiteral("select count(*) from NoteTabEditView where idNote=:P0"), id),
        1);
    EXPECT_TRUE(qrvltest::waitUntil([&] { return form->RichEditFrame1->ActiveEditor()->hasFocus(); }));
}

} // namespace

namespace {

// A reload that arrives while another command's write transaction runs (an import lets the event
// loop run inside its transaction) waits for its end: storing the viewed note there would end
// the command's transaction and lose what it wrote.
TEST_F(NotesFormTest, AReloadWaitsForAnotherCommandsWriteTransaction)
{
    const qint32 home = makeNotebook("Home");
    const qint64 focused = storeNote(home, "Focused", 0, {"text"});
    ASSERT_NO_FATAL_FAILURE(open(true));
    ASSERT_NO_FATAL_FAILURE(chooseNotebook(home));
    ASSERT_NO_FATAL_FAILURE(focusNote(focused));
    int arrived = 0;
    QObject::connect(form.get(), &TNotesForm::reloadArrived, [&] { ++arrived; });

    db->StartTransaction(1);
    TNoteTreeInfoList trees(db.get());
    TTreeInfo *imported = trees.AddNew();
    imported->SetName("Imported");
    imported->SetidAccount(1);
    imported->Store(true);
    auto other = CloneDBConnection(*db);
    {
        TNoteList list(other.get(), false);
        list.Load(QString::number(focused));
        ASSERT_EQ(list.Count(), 1);
        list.Items(0)->SetTitle("Renamed elsewhere");
        list.Items(0)->SetLastChanged(list.Items(0)->LastChanged() + 1.0 / 86400.0);
        list.Items(0)->Store(false);
    }
    ASSERT_TRUE(qrvltest::waitUntil([&] { return arrived > 0; })) << "the reload of the other's change";
    QCoreApplication::processEvents();
    EXPECT_TRUE(db->InTransaction(1)) << "the command's transaction was ended under it";
    EXPECT_EQ(form->RichEditFrame1->Note()->Title(), QStringLiteral("Focused"));
    db->CommitTransaction(1);
    EXPECT_EQ(
        db->ReadFieldAsInteger(QStringLiteral("select count(*) from NoteTreeEditView where Name='Imported'")),
        1);
    ASSERT_TRUE(qrvltest::waitUntil([&] {
        return form->RichEditFrame1->Note() &&
               form->RichEditFrame1->Note()->Title() == QLatin1String("Renamed elsewhere");
    }));
}

} // namespace
