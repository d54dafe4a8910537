// An Android profile with notes as a new user meets it: File > Sync > the profile's name starts
// its server, the test app (tests/servers/fake_android.py) connects with a notebook, a note and
// its page with a picture, and the notes window then shows the note with its page and picture.

#include "tests/common/screenshot.h"
#include "tests/common/wait_until.h"
#include "tests/program/android_road_rig.h"

#include "app/widgets/clipboard.h"
#include "app/widgets/tree_model.h"
#include "app/widgets/tree_view.h"
#include "items/modules/notes.h"
#include "modules/notes/notes_form.h"
#include "modules/notes/notes_services.h"
#include "program/notes_setup.h"
#include "tests/sync/android/android_note_fixtures.h"
#include "ui/common/view_load_threads.h"
#include "ui/richtext/document/rv_document.h"
#include "ui/richtext/editor/rich_edit_frame.h"

#include <QTest>

namespace androidnotesroad {

using namespace androidroad;

// Syncs a small notebook from the app and checks that it arrives in the notes window. The fixture
// adds the clipboard formats and the notes module to the shared Android set-up. The test builds
// the page, its note and the notebook as nested JSON, lets the app send them, then opens the
// window and clicks the note as a user would. Loading goes on in other threads, so each look at
// the window is preceded by a wait.
class AndroidNotesRoadTest : public AndroidSyncRoadTest
{
protected:
    void SetUp() override
    {
        AndroidSyncRoadTest::SetUp();
        RegisterClipboardFormats();
        InstallNotesModuleServices();
    }
    // The loading threads have to be idle before the base class takes down what they may be
    // reading; the undo stack and the services are released after that.
    void TearDown() override
    {
        StopViewLoadThreads();
        EXPECT_TRUE(WaitViewLoadThreadsIdle(60000));
        AndroidSyncRoadTest::TearDown();
        TNotesForm::FreeNoteUndoStack();
        NotesServices() = {};
    }
    // Gives the first row whose note has this title, passing over rows that hold no note. It
    // returns null when there is none, so it can serve directly as a wait condition.
    static TTreeNode *noteRow(TNotesForm *Notes, const QString &Title)
    {
        for (TTreeNode *node : Notes->NotesModel->allNodes())
            if (TNote *note = TNotesForm::NodeNote(node); note && note->Title() == Title)
                return node;
        return nullptr;
    }
};

TEST_F(AndroidNotesRoadTest, TheAppsNotesWithPicturesShowInTheNotesWindow)
{
    form->resize(1200, 800);
    const quint16 port = freePort();
    ASSERT_NE(port, 0);
    const qint32 profile = pairedProfile(port, {itNote});
    ASSERT_TRUE(startedFromMenu(profile, port));

    const QByteArray picture = androidnotes::png(QColor(30, 140, 60), 120, 80);
    // The picture is referred to as "id:501", which has to match the imageID in the sheet's
    // images; the bytes themselves travel there and not in the page.
    const QByteArray html = "<html><body><p>Tomaten an die Südwand, Bohnen daneben.</p>"
                            "<p><img src=\"id:501\"></p><p>Gießen: morgens</p></body></html>";
    // The text goes twice, plain and as HTML in base64. Base64 is pure ASCII, so fromLatin1 loses
    // nothing, while the umlauts stay intact inside the encoded bytes.
    const QJsonObject sheet{
        {"id", "31"},
        {"title", "Plan"},
        {"plainText", "Tomaten an die Südwand, Bohnen daneben.\r\nGießen: morgens"},
        {"codedText", QString::fromLatin1(html.toBase64())},
        {"images", QJsonArray{QJsonObject{{"imageID", "501"},
                                          {"imageFilename", "501.png"},
                                          {"imageData", QString::fromLatin1(picture.toBase64())}}}}};
    // The note names its notebook through treeId "11", whereas its pages are nested inside it.
    const QJsonObject content{
        {"noteTrees", QJsonArray{QJsonObject{{"id", "11"}, {"title", "Garten"}, {"index", "0"}}}},
        {"notes", QJsonArray{QJsonObject{
                      {"id", "21"}, {"title", "Beete"}, {"treeId", "11"}, {"sheets", QJsonArray{sheet}}}}}};
    ASSERT_TRUE(appSyncs(port, content));
    TBaseSynchrThread *thread = synctest::listedThreadOf(profile);
    ASSERT_NE(thread, nullptr);
    EXPECT_TRUE(thread->StatusText().isEmpty()) << thread->StatusText().toStdString();

    // The notes window, opened after the sync, shows the app's notebook and its note.
    TNavButton *button = navigationButton(3);
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
    auto *notes = qobject_cast<TNotesForm *>(form->ActiveForm());
    ASSERT_NE(notes, nullptr);
    // Opening the window starts loading, so the row counts only once no loading thread is left; it
    // could otherwise be replaced between finding and clicking it.
    ASSERT_TRUE(qrvltest::waitUntil([&] { return ViewLoadThreadCount() == 0 && noteRow(notes, "Beete"); }));
    TTreeNode *row = noteRow(notes, "Beete");
    // visualRect is in the viewport's coordinates, so the click goes to the viewport and not to
    // the tree itself.
    const QPoint at = notes->NotesVT->visualRect(notes->NotesModel->indexOf(row)).center();
    QTest::mouseClick(notes->NotesVT->viewport(), Qt::LeftButton, {}, at);
    // The editor may show the note only some time after the click, so the page is not read before
    // its title matches.
    ASSERT_TRUE(qrvltest::waitUntil([&] {
        const TNote *shown = notes->RichEditFrame1->Note();
        return shown && shown->Title() == QLatin1String("Beete");
    }));
    // The page holds the app's text and its picture.
    ASSERT_TRUE(qrvltest::waitUntil([&] {
        return notes->RichEditFrame1->Document().Document()->toPlainText().contains(
            QStringLiteral("Südwand"));
    })) << notes->RichEditFrame1->Document().Document()->toPlainText().toStdString();
    // The plain text cannot tell whether the picture came through, so the document's items are
    // counted: exactly one means that it was neither lost nor inserted twice.
    int pictures = 0;
    for (const TRVItem &item : notes->RichEditFrame1->Document().Items())
        pictures += item.Kind == rvikPicture ? 1 : 0;
    EXPECT_EQ(pictures, 1);
    qrvltest::saveScreenshot(form.get(), QStringLiteral("android_notes_page_with_picture"));
}

} // namespace androidnotesroad
