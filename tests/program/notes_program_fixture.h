#pragma once

// The main window on a fresh database with the notes module as start-up installs it, for the
// program's tests of the notes window and the note editor. Ends every background load before the
// window goes, and leaves the notes services empty.

#include "tests/ui/main/main_form_fixture.h"

#include "app/widgets/clipboard.h"
#include "modules/notes/note_edit_form.h"
#include "modules/notes/notes_form.h"
#include "modules/notes/notes_services.h"
#include "program/note_editor_setup.h"
#include "program/notes_setup.h"
#include "ui/common/find_dialog.h"
#include "ui/common/view_load_threads.h"
#include "ui/main/navigation_panel.h"

#include "app/widgets/tree_model.h"
#include "app/widgets/tree_view.h"
#include "items/modules/item_containers.h"
#include "items/modules/note_pages.h"
#include "items/modules/notes.h"
#include "modules/notes/core/notebooks_rules.h"
#include "tests/common/wait_until.h"
#include "ui/richtext/editor/rich_edit_frame.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QPointer>
#include <QTest>

class NotesProgramTest : public MainFormTest
{
protected:
    void SetUp() override
    {
        MainFormTest::SetUp();
        // As start-up does: the notes go to the clipboard under their own format.
        RegisterClipboardFormats();
        InstallNotesModuleServices();
    }
    void TearDown() override
    {
        StopViewLoadThreads();
        EXPECT_TRUE(WaitViewLoadThreadsIdle(60000));
        MainFormTest::TearDown();
        TNotesForm::FreeNoteUndoStack();
        NotesServices() = {};
    }
    // The notes window, shown by its button of the navigation panel; null when that failed.
    TNotesForm *openNotes()
    {
        TNavButton *button = navigationButton(3);
        if (!button)
            return nullptr;
        QTest::mouseClick(button, Qt::LeftButton);
        return qobject_cast<TNotesForm *>(form->ActiveForm());
    }

    // The main window of that size on the test's database, showing the notes window in `notes`
    // with the keys and its notebooks loaded.
    void showNotesWindow(int Width, int Height)
    {
        form->resize(Width, Height);
        form->show();
        ASSERT_TRUE(form->DBOpen(file, true, 0));
        notes = openNotes();
        ASSERT_NE(notes, nullptr);
        QApplication::setActiveWindow(form.get());
        ASSERT_TRUE(qrvltest::waitUntil([&] { return notes->Trees().Count() > 0; }));
    }

    // Helpers over the window that openNotes() gave `notes`.
    TTreeNode *noteRow(const QString &Title) const
    {
        for (TTreeNode *node : notes->NotesModel->allNodes())
            if (TNote *note = TNotesForm::NodeNote(node); note && note->Title() == Title)
                return node;
        return nullptr;
    }
    QStringList shownTitles() const
    {
        QStringList titles;
        for (const TTreeNode *node : notes->NotesModel->allNodes())
            if (TNote *note = TNotesForm::NodeNote(node))
                titles << note->Title();
        return titles;
    }
    QPoint rowCenter(const QString &Title) const
    {
        TTreeNode *node = noteRow(Title);
        return node ? notes->NotesVT->visualRect(notes->NotesModel->indexOf(node)).center() : QPoint(-1, -1);
    }
    // Clicks the note's row and waits until the editor shows it.
    void clickNote(const QString &Title)
    {
        ASSERT_TRUE(qrvltest::waitUntil([&] { return noteRow(Title) != nullptr; })) << Title.toStdString();
        const QPoint at = rowCenter(Title);
        ASSERT_TRUE(notes->NotesVT->viewport()->rect().contains(at))
            << Title.toStdString() << " is on screen";
        QTest::mouseClick(notes->NotesVT->viewport(), Qt::LeftButton, {}, at);
        ASSERT_TRUE(qrvltest::waitUntil([&] {
            const TNote *shown = notes->RichEditFrame1->Note();
            return notes->FocusedNote() && notes->FocusedNote()->Title() == Title && shown &&
                   shown->idItem() == notes->FocusedNote()->idItem();
        })) << "the editor shows "
            << Title.toStdString();
    }
    // A right click on the note's row opens the rows' menu there.
    void openRowMenu(const QString &Title)
    {
        ASSERT_TRUE(qrvltest::waitUntil([&] { return noteRow(Title) != nullptr; })) << Title.toStdString();
        QWidget *viewport = notes->NotesVT->viewport();
        const QPoint at = rowCenter(Title);
        QTest::mouseClick(viewport, Qt::RightButton, {}, at);
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, viewport->mapToGlobal(at));
        QApplication::sendEvent(viewport, &event);
        ASSERT_TRUE(qrvltest::waitUntil([&] { return notes->NotePM->isVisible(); })) << "the rows' menu";
        ASSERT_NE(notes->FocusedNote(), nullptr);
        ASSERT_EQ(notes->FocusedNote()->Title(), Title) << "the clicked row is the menu's note";
    }
    // Clicks an entry of an open menu; an entry with a submenu opens it and waits for it.
    static void clickEntry(QMenu *Menu, QAction *Entry)
    {
        ASSERT_NE(Entry, nullptr);
        ASSERT_TRUE(Menu->isVisible());
        ASSERT_TRUE(Menu->actions().contains(Entry)) << Entry->text().toStdString();
        ASSERT_TRUE(Entry->isVisible() && Entry->isEnabled()) << Entry->text().toStdString();
        QTest::mouseClick(Menu, Qt::LeftButton, {}, Menu->actionGeometry(Entry).center());
        if (QMenu *sub = Entry->menu()) {
            ASSERT_TRUE(qrvltest::waitUntil([&] { return sub->isVisible(); })) << Entry->text().toStdString();
        }
    }
    // The window takes in the reloads its last change set off before the next step.
    void settle()
    {
        ASSERT_TRUE(qrvltest::waitUntil([&] { return !ViewLoadPending(&notes->Notes()); }));
        QCoreApplication::processEvents();
    }
    // A title typed into the quick-add bar: the new note is chosen and its page takes the keys.
    void quickAdd(const QString &Title)
    {
        ASSERT_NO_FATAL_FAILURE(settle());
        ASSERT_TRUE(qrvltest::waitUntil([&] { return notes->AddNewModel->root()->childCount() == 1; }));
        const QModelIndex addRow = notes->AddNewModel->indexOf(notes->AddNewModel->root()->child(0));
        QTest::mouseClick(notes->NotesAddNewVT->viewport(), Qt::LeftButton, {},
                          notes->NotesAddNewVT->visualRect(addRow).center());
        ASSERT_TRUE(qrvltest::waitUntil([&] { return notes->NotesAddNewVT->IsEditing(); }));
        QTest::keyClicks(QApplication::focusWidget(), Title);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        ASSERT_TRUE(qrvltest::waitUntil([&] {
            return notes->FocusedNote() && notes->FocusedNote()->Title() == Title &&
                   notes->RichEditFrame1->ActiveEditor()->hasFocus();
        })) << "the new note is chosen and its page takes the keys";
    }
    // The stored note's page texts, one after the other; "<no note>" without the note.
    QString storedPageTexts(qint64 Note)
    {
        TNoteList stored(&form->Database(), false);
        stored.Load(QString::number(Note));
        if (stored.Count() != 1)
            return QStringLiteral("<no note>");
        stored.Items(0)->LoadTabs(false);
        QString text;
        for (int i = 0; i < stored.Items(0)->Tabs().Count(); ++i)
            text += stored.Items(0)->Tabs().Items(i)->Text();
        return text;
    }
    // The notebooks pane's row of a notebook.
    TTreeNode *notebookRow(qint64 Tree) const
    {
        for (TTreeNode *node : notes->TreesModel->allNodes())
            if (node->kind == 0 && node->item && node->item->idItem() == Tree)
                return node;
        return nullptr;
    }
    // A notebook named by typing into the notebooks pane's add row; it becomes the chosen one.
    void addNotebook(const QString &Name)
    {
        TTreeNode *bookAdd = nullptr;
        for (TTreeNode *node : notes->TreesModel->allNodes())
            if (node->kind == NotebooksPane::AddRowKind)
                bookAdd = node;
        ASSERT_NE(bookAdd, nullptr);
        QTest::mouseClick(notes->TreesVT->viewport(), Qt::LeftButton, {},
                          notes->TreesVT->visualRect(notes->TreesModel->indexOf(bookAdd)).center());
        ASSERT_TRUE(qrvltest::waitUntil([&] { return notes->TreesVT->IsEditing(); }))
            << "the add row's name editor";
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(QApplication::focusWidget(), Name);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        ASSERT_TRUE(qrvltest::waitUntil(
            [&] { return notes->FocusedTree() && notes->FocusedTree()->Name() == Name; }));
    }

    TNotesForm *notes = nullptr;
};

// The same with the note editor windows start-up installs; every editor window and the shared
// find dialog go before the main window does.
class NoteEditorsProgramTest : public NotesProgramTest
{
protected:
    void SetUp() override
    {
        NotesProgramTest::SetUp();
        InstallNoteEditorHooks();
    }
    void TearDown() override
    {
        // Windows first gathered, then freed: freeing one may free another.
        QList<QPointer<TNoteEditForm>> editors;
        for (QWidget *window : QApplication::topLevelWidgets())
            if (auto *editor = qobject_cast<TNoteEditForm *>(window))
                editors << editor;
        for (const QPointer<TNoteEditForm> &editor : editors)
            delete editor.data();
        FreeNotesFindDialog();
        NotesProgramTest::TearDown();
        ItemEditorHooks() = {};
    }
    // The shown editor window of the note; null while there is none.
    static TNoteEditForm *editorOf(qint64 ID)
    {
        for (QWidget *window : QApplication::topLevelWidgets())
            if (auto *editor = qobject_cast<TNoteEditForm *>(window);
                editor && editor->isVisible() && editor->Note() && editor->Note()->idItem() == ID)
                return editor;
        return nullptr;
    }
};
