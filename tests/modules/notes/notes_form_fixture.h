#pragma once

// The notes window on a fresh copy of a new database: notebooks and notes made through the item
// model, the window opened as the main window opens it, and waits for its rebuilds and merges.

#include "tests/common/wait_until.h"
#include "tests/db/database_copy.h"

#include "app/widgets/tree_model.h"
#include "app/widgets/tree_view.h"
#include "db/database.h"
#include "items/modules/item_containers.h"
#include "items/modules/note_pages.h"
#include "items/modules/notes.h"
#include "modules/notes/core/note_tree_rules.h"
#include "modules/notes/notes_form.h"
#include "ui/common/view_load_threads.h"
#include "ui/richtext/editor/rich_edit_frame.h"

#include <QApplication>
#include <QItemSelectionModel>
#include <QTemporaryDir>
#include <QTimer>

#include <memory>

#include <gtest/gtest.h>

class NotesFormTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(dbtest::OpenNewDatabaseCopy(dir, QStringLiteral("notes.fdb"), db));
    }
    void TearDown() override
    {
        form.reset();
        EXPECT_TRUE(WaitViewLoadThreadsIdle(20000));
        StopViewLoadThreads();
        // The shared undo stack holds the test's database: it goes before the database does.
        TNotesForm::FreeNoteUndoStack();
        db.reset();
    }

    qint32 makeNotebook(const QString &Name, qint32 Account = 1)
    {
        TNoteTreeInfoList trees(db.get());
        TTreeInfo *tree = trees.AddNew();
        tree->SetName(Name);
        tree->SetidAccount(Account);
        tree->Store(false);
        return qint32(tree->idTree());
    }
    // A note with the given pages (page name, plain text), stored on On (the test's database when null).
    qint64 storeNote(qint32 Tree, const QString &Title, qint64 Parent = 0, const QStringList &Pages = {},
                     TDB *On = nullptr)
    {
        TNoteList list(On ? On : db.get(), false);
        TNote *note = list.AddNew();
        note->SetTitle(Title);
        note->SetidTree(Tree);
        if (Parent != 0)
            note->SetidParent(Parent);
        note->Store(false);
        for (const QString &text : Pages) {
            TNoteTab *page = note->Tabs().AddNew();
            page->SetText(text);
            page->Store(false);
        }
        return note->idItem();
    }

    // Opens the window as the main window does on arrival; waits for the first load when the
    // database holds notes.
    void open(bool ExpectLoad)
    {
        form = std::make_unique<TNotesForm>(db.get());
        QObject::connect(form.get(), &TNotesForm::dataMerged, [this] { ++merges; });
        QObject::connect(form.get(), &TNotesForm::treeRebuilt, [this] { ++rebuilds; });
        QObject::connect(form.get(), &TNotesForm::noteShown, [this] { ++shows; });
        form->resize(1280, 600);
        form->UpdateData();
        form->show();
        if (ExpectLoad)
            ASSERT_TRUE(waitMerges(1));
    }
    bool waitMerges(int N)
    {
        return qrvltest::waitUntil([&] { return merges >= N; });
    }

    QStringList shownTitles() const
    {
        QStringList titles;
        for (const TTreeNode *node : form->NotesModel->allNodes())
            if (TNote *note = TNotesForm::NodeNote(node))
                titles << note->Title();
        return titles;
    }
    TTreeNode *noteNode(qint64 ID) const
    {
        for (TTreeNode *node : form->NotesModel->allNodes())
            if (TNote *note = TNotesForm::NodeNote(node); note && note->idItem() == ID)
                return node;
        return nullptr;
    }
    TTreeNode *notebookNode(qint64 ID) const
    {
        for (TTreeNode *node : form->TreesModel->allNodes())
            if (node->item && node->item->idItem() == ID && node->kind == 0)
                return node;
        return nullptr;
    }
    void chooseNotebook(qint64 ID)
    {
        TTreeNode *node = notebookNode(ID);
        ASSERT_NE(node, nullptr);
        if (form->TreesVT->currentIndex() == form->TreesModel->indexOf(node) &&
            form->TreesVT->selectionModel()->selectedRows().size() == 1 && !form->ShowNotesTimer->isActive())
            return; // already chosen: nothing changes
        const int before = rebuilds;
        form->TreesVT->selectionModel()->setCurrentIndex(form->TreesModel->indexOf(node),
                                                         QItemSelectionModel::ClearAndSelect);
        ASSERT_TRUE(qrvltest::waitUntil([&] { return rebuilds > before; }));
    }
    // Focuses the note's row and waits until its pages are in the editor.
    void focusNote(qint64 ID)
    {
        TTreeNode *node = noteNode(ID);
        ASSERT_NE(node, nullptr);
        const int before = shows;
        form->NotesVT->selectionModel()->setCurrentIndex(
            form->NotesModel->indexOf(node), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        ASSERT_TRUE(qrvltest::waitUntil([&] { return shows > before; }));
    }

    // The keyboard focus in the page editor, as a click there gives it; null when it did not come.
    TRVEditor *focusEditor()
    {
        QApplication::setActiveWindow(form.get());
        TRVEditor *editor = form->RichEditFrame1->ActiveEditor();
        editor->setFocus();
        return qrvltest::waitUntil([&] { return editor->hasFocus(); }) ? editor : nullptr;
    }

    QTemporaryDir dir;
    std::unique_ptr<TDatabase> db;
    std::unique_ptr<TNotesForm> form;
    int merges = 0;
    int rebuilds = 0;
    int shows = 0;
};
