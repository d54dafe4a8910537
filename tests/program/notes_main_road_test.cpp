// The notes module in the main window on a fresh database, as start-up installs it: the
// navigation panel opens it in its slot with the notebooks pane, the note tree and the pages; a
// note typed into the quick-add bar is stored with its page and its text.

#include "tests/ui/main/main_form_fixture.h"

#include "app/start/settings.h"
#include "app/widgets/tree_model.h"
#include "app/widgets/tree_view.h"
#include "items/modules/item_containers.h"
#include "items/modules/note_pages.h"
#include "items/modules/notes.h"
#include "modules/notes/notes_form.h"
#include "modules/notes/notes_services.h"
#include "program/notes_setup.h"
#include "tests/common/wait_until.h"
#include "ui/common/view_load_threads.h"
#include "ui/main/navigation_panel.h"
#include "ui/richtext/editor/rich_edit_frame.h"

#include <QApplication>
#include <QItemSelectionModel>
#include <QTest>

namespace {

class NotesMainRoadTest : public MainFormTest
{
protected:
    void SetUp() override
    {
        MainFormTest::SetUp();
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
    TNotesForm *openNotes()
    {
        TNavButton *button = navigationButton(3);
        if (!button)
            return nullptr;
        QTest::mouseClick(button, Qt::LeftButton);
        return qobject_cast<TNotesForm *>(form->ActiveForm());
    }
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
    TNotesForm *notes = openNotes();
    ASSERT_NE(notes, nullptr) << "the notes slot shows the notes window, not a placeholder";
    EXPECT_TRUE(notes->isVisible());
    ASSERT_TRUE(qrvltest::waitUntil([&] { return notes->Trees().Count() > 0; }))
        << "a fresh database gets a notebook";
    EXPECT_GT(notes->TreesModel->allNodes().size(), 1u) << "the pane shows the account and its notebook";
    EXPECT_TRUE(notes->RichEditFrame1->isVisible());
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
    ASSERT_TRUE(qrvltest::waitUntil([&] { return notes->AddNewModel->root()->childCount() == 1; }));
    QApplication::setActiveWindow(form.get());
    const QModelIndex row = notes->AddNewModel->indexOf(notes->AddNewModel->root()->child(0));
    QTest::mouseClick(notes->NotesAddNewVT->viewport(), Qt::LeftButton, {},
                      notes->NotesAddNewVT->visualRect(row).center());
    ASSERT_TRUE(qrvltest::waitUntil([&] { return notes->NotesAddNewVT->IsEditing(); }));
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Travel plans"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    TRVEditor *editor = notes->RichEditFrame1->ActiveEditor();
    ASSERT_TRUE(qrvltest::waitUntil([&] { return editor->hasFocus(); })) << "the text takes the keys";
    EXPECT_EQ(shownTitles(notes), QStringList{"Travel plans"});
    QTest::keyClicks(editor, QStringLiteral("Book the train"));
    const qint64 id = notes->FocusedNote()->idItem();
    notes->SaveData();
    TNoteList stored(&form->Database(), false);
    stored.Load(QString::number(id));
    ASSERT_EQ(stored.Count(), 1);
    stored.Items(0)->LoadTabs(false);
    ASSERT_EQ(stored.Items(0)->Tabs().Count(), 1);
    EXPECT_TRUE(stored.Items(0)->Tabs().Items(0)->Text().contains(QStringLiteral("Book the train")))
        << stored.Items(0)->Tabs().Items(0)->Text().toStdString();
}

} // namespace
