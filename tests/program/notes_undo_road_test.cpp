// Undo in the notes module with the item model installed as start-up installs it: the text typed
// into a note's page and stored is taken back by the module's Undo, and the note stays.

#include "tests/program/notes_program_fixture.h"

#include "items/core/undo_database.h"
#include "items/modules/note_pages.h"
#include "items/modules/notes.h"
#include "program/item_model_services.h"
#include "tests/common/wait_until.h"

#include <QApplication>
#include <QTest>

namespace {

class NotesUndoRoadTest : public NotesProgramTest
{
protected:
    void SetUp() override
    {
        m_undo = UndoServices();
        NotesProgramTest::SetUp();
        InstallItemModelServices();
    }
    void TearDown() override
    {
        NotesProgramTest::TearDown();
        SetUndoServices(m_undo);
    }

private:
    TUndoServices m_undo;
};

} // namespace

TEST_F(NotesUndoRoadTest, UndoTakesBackTheTextOfAPage)
{
    ASSERT_NO_FATAL_FAILURE(showNotesWindow(1100, 700));
    ASSERT_NO_FATAL_FAILURE(quickAdd(QStringLiteral("Travel plans")));
    const qint64 id = notes->FocusedNote()->idItem();
    const QString before = storedPageTexts(id);
    QTest::keyClicks(notes->RichEditFrame1->ActiveEditor(), QStringLiteral("Book the train"));
    notes->SaveData();
    ASSERT_TRUE(storedPageTexts(id).contains(QStringLiteral("Book the train")))
        << storedPageTexts(id).toStdString();

    // Undo from the note list, where the key is the module's and not the text editor's own.
    notes->NotesVT->setFocus();
    ASSERT_TRUE(qrvltest::waitUntil([&] { return notes->NotesVT->hasFocus(); }));
    notes->CommandAction("Undo")->trigger();
    EXPECT_EQ(storedPageTexts(id), before) << "the page's text is taken back, the note kept";
}
