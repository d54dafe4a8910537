// File > Print preview in the notes module as a user reaches it: with one note chosen in the list,
// the preview's pages hold that note and its page and nothing of the other notes.

#include "tests/program/notes_program_fixture.h"

#include "items/modules/note_pages.h"
#include "program/reports_setup.h"
#include "reports/engine/prepared_pages.h"
#include "reports/engine/report_engine.h"
#include "reports/preview/preview_form.h"
#include "reports/preview/report_preview.h"
#include "tests/common/modal_drive.h"

#include <QAction>
#include <QTextDocument>

namespace {

// Prints one of two stored notes to the preview and checks the text on its pages. SetUp adds the
// report services to the notes program, which the print command needs for its preview. The test
// writes the notes straight to the database, chooses the notebook and then one note by mouse, and
// triggers the preview action. While the preview is modal, its prepared pages are flattened into
// one string, which is searched after the window has closed.
class NotesPrintRoadTest : public NotesProgramTest
{
protected:
    void SetUp() override
    {
        NotesProgramTest::SetUp();
        InstallReportServices();
    }
    // The texts of every item on the preview's pages, once the preview has prepared them.
    static QString previewText(TPreviewForm &Window)
    {
        // Pages are read only after the engine has stopped running. EXPECT is used because ASSERT
        // returns without a value and would not compile in a function returning QString.
        EXPECT_TRUE(qrvltest::waitUntil([&] { return !Window.Preview->Running(); }));
        QString text;
        for (const TPreparedPage &page : Window.Preview->Engine()->Pages())
            for (const TPreparedItem &item : page.Items) {
                // Joining with spaces lets a phrase wrapped over two lines still match: "Page of"
                // and "Harbour walk" become "Page of Harbour walk". The trailing space keeps
                // neighbouring items apart.
                text += item.Lines.join(u' ') + u' ';
                if (item.Document)
                    text += item.Document->toPlainText() + u' ';
            }
        return text;
    }
};

TEST_F(NotesPrintRoadTest, PreviewWithOneNoteChosenShowsOnlyThatNote)
{
    form->resize(1200, 760);
    form->show();
    ASSERT_TRUE(form->DBOpen(file, true, 0));
    notes = openNotes();
    ASSERT_NE(notes, nullptr);
    ASSERT_TRUE(qrvltest::waitUntil([&] { return notes->Trees().Count() > 0; }));
    const qint32 home = notes->TreeForNewNote();
    ASSERT_GT(home, 0);
    {
        // The notes are written through a list of the test's own, which is gone before the window
        // is driven.
        TNoteList list(&form->Database(), false);
        for (const char *title : {"Harbour walk", "Mountain trip"}) {
            TNote *note = list.AddNew();
            note->SetTitle(QString::fromLatin1(title));
            note->SetidTree(home);
            note->Store(false);
            TNoteTab *page = note->Tabs().AddNew();
            // Each page carries its note's title, as in "Page of Mountain trip", so one search for
            // that title catches both the other note's title and its page.
            page->SetText(QStringLiteral("Page of ") + QString::fromLatin1(title));
            page->Store(false);
        }
    }
    // The click below takes its position from this row's index, so the row has to exist first.
    ASSERT_TRUE(qrvltest::waitUntil([&] { return notebookRow(home) != nullptr; }));
    QTest::mouseClick(notes->TreesVT->viewport(), Qt::LeftButton, {},
                      notes->TreesVT->visualRect(notes->TreesModel->indexOf(notebookRow(home))).center());
    ASSERT_TRUE(qrvltest::waitUntil([&] { return notes->FocusedTreeID() == home; }));
    // A failed ASSERT inside a helper leaves only the helper; this wrapper stops the test too, so
    // the preview never runs without the intended choice.
    ASSERT_NO_FATAL_FAILURE(clickNote(QStringLiteral("Harbour walk")));

    QAction *preview = form->Action(QStringLiteral("FilePrintPreview"));
    ASSERT_NE(preview, nullptr);
    ASSERT_TRUE(preview->isEnabled()) << "the notes module prints";
    QString shown;
    // Triggering the action blocks while the preview is modal, so the first lambda does the work
    // inside it: it reads the text, then rejects the window to let the trigger return.
    const bool opened = qrvltest::driveModal<TPreviewForm>(
        [&](TPreviewForm &window) {
            shown = previewText(window);
            window.reject();
        },
        [&] { preview->trigger(); });
    ASSERT_TRUE(opened) << "the preview opened";
    EXPECT_TRUE(shown.contains(QLatin1String("Harbour walk"))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QLatin1String("Page of Harbour walk"))) << shown.toStdString();
    EXPECT_FALSE(shown.contains(QLatin1String("Mountain trip"))) << "one chosen note prints alone";
}

} // namespace
