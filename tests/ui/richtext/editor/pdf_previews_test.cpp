// PDF attachments of a note shown below the page's text: which ones, at what size, the room kept
// for them, panes reused across page loads, and the warning for a password-protected file.

#include "ui/richtext/editor/page_view.h"
#include "ui/richtext/editor/pdf_previews.h"

#include "ui/richtext/dialogs/frame_pdf.h"
#include "ui/richtext/dialogs/pdf_page_view.h"

#include "editor_fixture.h"
#include "tests/common/screenshot.h"
#include "tests/common/wait_until.h"
#include "tests/ui/richtext/dialogs/pdf_fixture.h"

#include "app/widgets/message_dialog.h"
#include "app/widgets/tag_text_label.h"
#include "items/core/attachment_store.h"
#include "items/core/attachments.h"

#include <QCheckBox>
#include <QLabel>
#include <QFile>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>

#include <cmath>

namespace {

// Stores PDF attachments on a two-page note, loads the note into the editor frame and reads back
// the pool of preview panes: their sizes, offsets, keys and the scroll room kept for them. Each
// test writes its PDFs to the temporary folder, calls attach() for them and only then LoadNote(),
// because the loading is what fills the panes. Message dialogs are answered by a hook that records
// their texts, so a test can run through a warning without a user.
class PdfPreviewsTest : public EditorFrameTest
{
protected:
    void SetUp() override
    {
        // Settings are global and tests here switch ShowPDF and ShowEncrPDFWarning off, so every
        // test sets them again before the frame is built.
        Settings::MainForm.NotesScalePercent = 100;
        Settings::Notes.ShowPDF = true;
        Settings::Notes.ShowEncrPDFWarning = true;
        EditorFrameTest::SetUp();
        ASSERT_TRUE(dir.isValid());
        // The answer is queued with a zero timer, so it runs from the event loop and not inside
        // the hook itself. With d as the context object, the call is dropped if the dialog is
        // destroyed first.
        MessageDialogShowingHook = [this](TMessageDialog *d) {
            QTimer::singleShot(0, d, [this, d] {
                messages << d->TagText1->TagText();
                checkTexts << d->DontShowCB->text();
                // The box is set before accept(), so the dialog closes with the choice already
                // made.
                d->DontShowCB->setChecked(tickDontShow);
                d->accept();
            });
        };
        idNote = makeNote(QStringLiteral("Report"),
                          {QStringLiteral("Notes on the report"), QStringLiteral("Second")});
    }
    void TearDown() override
    {
        // The hook captures this fixture, so it must not outlive it.
        MessageDialogShowingHook = nullptr;
        EditorFrameTest::TearDown();
    }
    QString file(const QString &Name) const { return dir.filePath(Name); }
    // Stores a PDF attachment of the note: its bytes, or a link to Path when Linked.
    void attach(const QString &Path, const QString &CID = {}, bool Linked = false)
    {
        TAttachmentList list(fresh.get(), idNote);
        TAttachment *a = list.AddNew();
        // A link keeps the full path, as the file is found through it later; a stored file keeps
        // only its bare name beside its bytes.
        a->SetFileName(Linked ? Path : QFileInfo(Path).fileName());
        a->SetCID(CID);
        if (!Linked) {
            QFile f(Path);
            // A failed ASSERT leaves only attach(), not the calling test, which then goes on
            // without this attachment.
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            a->SetData(f.readAll());
        }
        StoreAttachment(*a, false);
    }
    TPdfPreviews &previews() { return *frame->findChild<TPdfPreviews *>(); }
    qint64 pageID(int Index) { return loaded(idNote)->Tabs().Items(Index)->idItem(); }
    // The panes in use, as "file WxH" in pool order.
    QStringList shownPanes()
    {
        // A negative Offset marks a pane that stays in the pool but is not in use, so the result
        // can be shorter than Count().
        QStringList result;
        for (int i = 0; i < previews().Count(); ++i)
            if (TFramePdf *p = previews().Pane(i); p->Offset >= 0)
                result << QStringLiteral("%1 %2x%3")
                              .arg(QFileInfo(p->FileName()).fileName())
                              .arg(p->width())
                              .arg(p->height());
        return result;
    }
    // Points are 1/72 inch, and a fraction of a pixel rounds up before the fixed 80 are added. At
    // 96 dpi, 612 points give 816 + 80 = 896. The vertical dpi serves for widths too.
    int expectedSide(double Points) const { return int(std::ceil(Points * frame->logicalDpiY() / 72)) + 80; }

    QTemporaryDir dir;
    qint64 idNote = 0;
    QStringList messages;
    QStringList checkTexts;
    // Must be set before the load that raises the dialog.
    bool tickDontShow = false;
};

TEST_F(PdfPreviewsTest, PanesTakeTheSizeOfTheLargestPage)
{
    pdftest::writePdf(file("letter.pdf"), 2);
    pdftest::rotatePdf(file("letter.pdf"), file("turned.pdf"));
    attach(file("letter.pdf"));
    attach(file("turned.pdf"));
    frame->LoadNote(loaded(idNote));

    const QSizeF letter = pdftest::pdfInfoPageSize(file("letter.pdf"));
    int rotation = 0;
    const QSizeF turned = pdftest::pdfInfoPageSize(file("turned.pdf"), &rotation);
    // The swapped width and height below are right only for a quarter turn: the size read from the
    // file is the one before rotation.
    ASSERT_EQ(rotation, 90);
    const QString letterSize =
        QStringLiteral("%1x%2").arg(expectedSide(letter.width())).arg(expectedSide(letter.height()));
    const QString turnedSize =
        QStringLiteral("%1x%2").arg(expectedSide(turned.height())).arg(expectedSide(turned.width()));
    EXPECT_EQ(shownPanes(), (QStringList{QStringLiteral("letter.pdf ") + letterSize,
                                         QStringLiteral("turned.pdf ") + turnedSize}));
    // Literal sizes check the formula of expectedSide() itself, but hold at 96 dpi only.
    if (frame->logicalDpiY() == 96) {
        EXPECT_EQ(letterSize, QStringLiteral("896x1136"));
        EXPECT_EQ(turnedSize, QStringLiteral("1136x896"));
    }
    // Room below the text: each pane and 10, and the separator's 30.
    EXPECT_EQ(PageViewOf(*frame)->AdditionalScroll(), expectedSide(letter.height()) + 10 +
                                                          expectedSide(turned.width()) + 10 +
                                                          int(std::lround(30 * frame->logicalDpiY() / 96.0)));
    // Offsets count from the first pane, without the separator: 1136 + 10 = 1146 at 96 dpi.
    EXPECT_EQ(previews().Pane(1)->Offset, expectedSide(letter.height()) + 10);
    EXPECT_TRUE(frame->HRPan->isVisible());
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(PdfPreviewsTest, PasswordProtectedFileWarnsOnceAndIsSkipped)
{
    pdftest::writePdf(file("open.pdf"), 1);
    pdftest::encryptPdf(file("open.pdf"), file("locked.pdf"));
    // The locked file comes first, so the test also shows that skipping it does not stop the files
    // after it.
    attach(file("locked.pdf"));
    attach(file("open.pdf"));
    tickDontShow = true;
    frame->LoadNote(loaded(idNote));
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0], LangText(8911).replace(QLatin1String("%s"), QStringLiteral("locked.pdf")));
    EXPECT_EQ(checkTexts, QStringList{LangText(8912)});
    EXPECT_EQ(shownPanes().size(), 1);
    EXPECT_TRUE(shownPanes()[0].startsWith(QStringLiteral("open.pdf ")));
    // The box was ticked: the next load stays quiet.
    EXPECT_FALSE(Settings::Notes.ShowEncrPDFWarning);
    // Called directly, this loads the current page again without a change of tab.
    frame->TabsTCChange();
    EXPECT_EQ(messages.size(), 1);
    EXPECT_EQ(shownPanes().size(), 1);
}

TEST_F(PdfPreviewsTest, OtherPagesFilesAndMissingLinksShowNothing)
{
    pdftest::writePdf(file("mine.pdf"), 1);
    pdftest::writePdf(file("theirs.pdf"), 1);
    pdftest::writePdf(file("linked.pdf"), 1);
    pdftest::writePdf(file("gone.pdf"), 1);
    // A CID of "cid:" and a page's id ties the file to that page; the links below have an empty
    // CID and belong to every page.
    attach(file("mine.pdf"), QStringLiteral("cid:") + QString::number(pageID(0)));
    attach(file("theirs.pdf"), QStringLiteral("cid:") + QString::number(pageID(1)));
    attach(file("linked.pdf"), {}, true);
    attach(file("gone.pdf"), {}, true);
    // Removed before the load, so the link points nowhere by the time the panes are filled.
    ASSERT_TRUE(QFile::remove(file("gone.pdf")));
    frame->LoadNote(loaded(idNote));
    QStringList names;
    // Cuts the size off at the first space, which works because these file names contain none.
    for (const QString &pane : shownPanes())
        names << pane.section(u' ', 0, 0);
    EXPECT_EQ(names, (QStringList{QStringLiteral("mine.pdf"), QStringLiteral("linked.pdf")}));
    EXPECT_TRUE(messages.isEmpty());
    // The second page shows its own file and the linked one.
    frame->TabsTC->SetTabIndex(1);
    names.clear();
    for (const QString &pane : shownPanes())
        names << pane.section(u' ', 0, 0);
    EXPECT_EQ(names, (QStringList{QStringLiteral("theirs.pdf"), QStringLiteral("linked.pdf")}));
}

TEST_F(PdfPreviewsTest, LoadingAgainReusesThePanes)
{
    pdftest::writePdf(file("a.pdf"), 1);
    pdftest::writePdf(file("b.pdf"), 1);
    attach(file("a.pdf"));
    attach(file("b.pdf"));
    frame->LoadNote(loaded(idNote));
    // The count is cumulative: opening a document again on a later load would raise it above 2.
    EXPECT_EQ(previews().DocumentsOpened(), 2);
    frame->TabsTCChange();
    // Both files have an empty CID, so the second page needs the same two panes.
    frame->TabsTC->SetTabIndex(1);
    EXPECT_EQ(previews().DocumentsOpened(), 2);
    EXPECT_EQ(shownPanes().size(), 2);
    // Without previews the panes are released and the room goes.
    Settings::Notes.ShowPDF = false;
    // The changed setting takes effect with the next page load.
    frame->TabsTCChange();
    EXPECT_TRUE(shownPanes().isEmpty());
    EXPECT_EQ(PageViewOf(*frame)->AdditionalScroll(), 0);
}

TEST_F(PdfPreviewsTest, AFrameWithoutANoteShowsNoPreviews)
{
    pdftest::writePdf(file("a.pdf"), 1);
    attach(file("a.pdf"));
    frame->LoadNote(loaded(idNote));
    ASSERT_EQ(shownPanes().size(), 1);
    frame->LoadNote(nullptr);
    EXPECT_TRUE(shownPanes().isEmpty());
    // The pane object remains in the pool, hidden and with its key emptied, so it can still be
    // asked for here.
    EXPECT_FALSE(previews().Pane(0)->isVisible());
    EXPECT_TRUE(previews().Key(0).isEmpty());
    EXPECT_EQ(PageViewOf(*frame)->AdditionalScroll(), 0);
}

TEST_F(PdfPreviewsTest, PanesLieBelowTheTextAndScrollWithIt)
{
    pdftest::writePdf(file("a.pdf"), 1);
    attach(file("a.pdf"));
    frame->LoadNote(loaded(idNote));
    TFramePdf *pane = previews().Pane(0);
    TPageView *view = PageViewOf(*frame);
    const int top = pane->y();
    EXPECT_GT(top, view->TextBottom());
    EXPECT_TRUE(pane->isVisible());
    QScrollBar *bar = frame->ActiveEditor()->verticalScrollBar();
    // setValue() clamps to the maximum, so with a shorter range the pane would move by less than
    // 100.
    ASSERT_GT(bar->maximum(), 100);
    bar->setValue(100);
    EXPECT_EQ(pane->y(), top - 100);
}

TEST_F(PdfPreviewsTest, ScreenshotPreviewBelowTheText)
{
    pdftest::writePdf(file("Quarterly report.pdf"), 1);
    attach(file("Quarterly report.pdf"));
    frame->LoadNote(loaded(idNote));
    // Lets pending events run, so that the layout and painting they carry are done before the
    // picture is taken.
    QTest::qWait(0);
    qrvltest::saveScreenshot(frame.get(), QStringLiteral("pdf_preview_below_text"));
    ASSERT_EQ(shownPanes().size(), 1);
    EXPECT_EQ(previews().Pane(0)->PageLbl->text(), QStringLiteral("1 / 1"));
}

} // namespace
