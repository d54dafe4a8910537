#pragma once

// The main window on a fresh database with the notes module as start-up installs it, for the
// program's tests of the notes window and the note editor. Ends every background load before the
// window goes, and leaves the notes services empty.

#include "tests/ui/main/main_form_fixture.h"

#include "app/widgets/clipboard.h"
#include "modules/notes/notes_form.h"
#include "modules/notes/notes_services.h"
#include "program/notes_setup.h"
#include "ui/common/view_load_threads.h"
#include "ui/main/navigation_panel.h"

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
};
