/*
 * Drives the PDF preview pane with real documents that the pdftest helpers write into a temporary
 * directory, then reads back labels, page sizes, scroll ranges, selection state and the clipboard.
 * Each test gets its own shown pane. Tests that care about the title go through open(), which
 * loads the document into the inner view first and names it afterwards; the others call the view
 * directly. Button handlers are called as plain methods, so a test sees their effect on the label
 * or scroll bar at once. Expected page sizes come from pdfinfo, so that tool and qpdf have to be
 * installed.
 */
#include "ui/richtext/dialogs/frame_pdf.h"
#include "ui/richtext/dialogs/pdf_page_view.h"

#include "tests/common/screenshot.h"
#include "tests/ui/richtext/dialogs/pdf_fixture.h"

#include "app/core/language.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QFile>
#include <QLabel>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

namespace {

class FramePdfTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure here keeps the test body from running, so no test works with a missing
        // directory.
        ASSERT_TRUE(dir.isValid());
        pane = std::make_unique<TFramePdf>();
        pane->resize(700, 500);
        pane->show();
    }
    QString file(const QString &Name) const { return dir.filePath(Name); }
    bool open(const QString &Path)
    {
        // The name is set even when loading fails; the result tells only whether the view took the
        // document.
        const bool ok = pane->PDF->OpenFile(Path);
        pane->SetFileName(Path);
        return ok;
    }

    QTemporaryDir dir;
    // Declared after dir and therefore destroyed before it, so the pane is gone by the time the
    // directory with its files is removed.
    std::unique_ptr<TFramePdf> pane;
};

TEST_F(FramePdfTest, OnePageDocumentReadsOneOfOneAndDoesNotMove)
{
    pdftest::writePdf(file("one.pdf"), 1);
    ASSERT_TRUE(open(file("one.pdf")));
    EXPECT_EQ(pane->PageLbl->text(), QStringLiteral("1 / 1"));
    // The first page is also the last here, so neither direction may change the label or run past
    // the ends.
    pane->NextMIClick();
    EXPECT_EQ(pane->PageLbl->text(), QStringLiteral("1 / 1"));
    pane->PrevMIClick();
    EXPECT_EQ(pane->PageLbl->text(), QStringLiteral("1 / 1"));
    EXPECT_EQ(pane->TitlePan->text(), QStringLiteral("one.pdf"));
    EXPECT_EQ(pane->TitlePan->toolTip(), file("one.pdf"));
}

// A preview opened from bytes again and again (a page's attachments, note after note) keeps one
// reader, and closing lets it go.
TEST_F(FramePdfTest, DocumentsFromBytesKeepOneReaderAtATime)
{
    pdftest::writePdf(file("two.pdf"), 2);
    pdftest::writePdf(file("three.pdf"), 3);
    QFile two(file("two.pdf")), three(file("three.pdf"));
    ASSERT_TRUE(two.open(QIODevice::ReadOnly));
    ASSERT_TRUE(three.open(QIODevice::ReadOnly));
    const QByteArray twoBytes = two.readAll(), threeBytes = three.readAll();
    TPdfPageView *view = pane->PDF;
    // Counts afresh at each call. Only direct children are counted, so a buffer owned by some
    // deeper object does not disturb the number.
    const auto readers = [view] { return view->findChildren<QBuffer *>(Qt::FindDirectChildrenOnly).size(); };
    for (int round = 0; round < 3; ++round) {
        ASSERT_TRUE(view->OpenData(twoBytes));
        EXPECT_EQ(view->PageCount(), 2);
        ASSERT_TRUE(view->OpenData(threeBytes));
        EXPECT_EQ(view->PageCount(), 3);
        // Two documents have been opened in this round; a reader left over from the first would
        // make this 2, and the number would grow with each round.
        EXPECT_EQ(readers(), 1) << round;
    }
    view->Close();
    EXPECT_EQ(view->PageCount(), 0);
    EXPECT_EQ(readers(), 0);
}

TEST_F(FramePdfTest, NavigationWalksThePages)
{
    pdftest::writePdf(file("three.pdf"), 3);
    ASSERT_TRUE(open(file("three.pdf")));
    struct Step
    {
        void (TFramePdf::*Click)();
        const char *Label;
    };
    // The steps build on each other: every label assumes the page the previous row left. The third
    // row presses Next on the last page and the sixth presses Previous on the first, and both must
    // stay where they are.
    const Step steps[] = {
        {&TFramePdf::NextMIClick, "2 / 3"},  {&TFramePdf::NextMIClick, "3 / 3"},
        {&TFramePdf::NextMIClick, "3 / 3"},  {&TFramePdf::PrevMIClick, "2 / 3"},
        {&TFramePdf::FirstMIClick, "1 / 3"}, {&TFramePdf::PrevMIClick, "1 / 3"},
        {&TFramePdf::LastMIClick, "3 / 3"},
    };
    for (const Step &step : steps) {
        (pane.get()->*step.Click)();
        EXPECT_EQ(pane->PageLbl->text(), QLatin1String(step.Label));
    }
    // Scrolling back to the top is page 1 again.
    pane->PDF->verticalScrollBar()->setValue(0);
    EXPECT_EQ(pane->PageLbl->text(), QStringLiteral("1 / 3"));
}

TEST_F(FramePdfTest, SameFileNameTwiceRefreshesOnce)
{
    // The pane may have refreshed before the test begins, so only the difference counts. The path
    // need not exist, since SetFileName is called without loading anything.
    const int before = pane->StatusUpdates();
    pane->SetFileName(QStringLiteral("/tmp/a.pdf"));
    pane->SetFileName(QStringLiteral("/tmp/a.pdf"));
    EXPECT_EQ(pane->StatusUpdates(), before + 1);
    EXPECT_EQ(pane->TitlePan->text(), QStringLiteral("a.pdf"));
}

TEST_F(FramePdfTest, SelectionModeTogglesAndCopiesDraggedText)
{
    // writePdf adds the page number, so the line drawn on the page reads "Copy me 1".
    pdftest::writePdf(file("text.pdf"), 1, QPageSize::Letter, QStringLiteral("Copy me"));
    ASSERT_TRUE(open(file("text.pdf")));
    pane->SelectModeMIClick();
    EXPECT_EQ(pane->PDF->MouseMode(), 1);
    EXPECT_TRUE(pane->SelectModeMI->isChecked());

    // Drag along the line of text (base line at 72, 100 points on the first page), from glyph to
    // glyph: the selection runs between the characters under the two points.
    pane->PDF->verticalScrollBar()->setValue(0);
    // With both scroll bars at zero, a place on the first page is also its place in the viewport,
    // which the points below rely on.
    pane->PDF->horizontalScrollBar()->setValue(0);
    // Pixels per PDF point, as a point is 1/72 inch: 96 dpi gives 1.333.
    const double scale = pane->PDF->logicalDpiY() / 72.0;
    // The page is centred but never closer than 10 pixels to the edge. At 96 dpi a Letter page is
    // 612 * 1.333 = 816 pixels wide, so a viewport of 680 gives (680 - 816) / 2 = -68 and the 10
    // wins.
    const int pageLeft = std::max(10, (pane->PDF->viewport()->width() - int(std::ceil(612 * scale))) / 2);
    // Three points right of the text's start and eight above its base line, which is inside the
    // first letter and not on its edge. With a left edge of 10 at 96 dpi this is pixel (110, 132).
    const QPoint from(pageLeft + int(75 * scale), 10 + int(92 * scale));
    const QPoint to(pageLeft + int(150 * scale), 10 + int(94 * scale));
    QWidget *vp = pane->PDF->viewport();
    QTest::mousePress(vp, Qt::LeftButton, {}, from);
    QTest::mouseMove(vp, to);
    // A move changes no button, hence NoButton, but the held left button has to be in the button
    // state for the move to count as a drag. sendEvent delivers it before the release that
    // follows.
    QMouseEvent move(QEvent::MouseMove, QPointF(to), vp->mapToGlobal(QPointF(to)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(vp, &move);
    QTest::mouseRelease(vp, Qt::LeftButton, {}, to);
    // The Copy action is brought up to date when the menu is about to open, so this comes before
    // its state is read.
    pane->EditPMPopup();
    EXPECT_TRUE(pane->CopyMI->isEnabled());
    pane->CopyMIClick();
    // Only the beginning is compared, because the exact glyph under the end point depends on the
    // font and the scaling.
    EXPECT_TRUE(QApplication::clipboard()->text().startsWith(QStringLiteral("Copy m")))
        << QApplication::clipboard()->text().toStdString();

    pane->SelectModeMIClick();
    EXPECT_EQ(pane->PDF->MouseMode(), 0);
    EXPECT_FALSE(pane->SelectModeMI->isChecked());
}

TEST_F(FramePdfTest, NothingSelectedLeavesCopyDisabled)
{
    pdftest::writePdf(file("plain.pdf"), 1);
    ASSERT_TRUE(open(file("plain.pdf")));
    pane->EditPMPopup();
    EXPECT_FALSE(pane->CopyMI->isEnabled());
}

// The page sizes the viewer reports agree with pdfinfo, also for pages that carry a rotation.
TEST_F(FramePdfTest, PageSizesFollowTheFileAndItsRotation)
{
    pdftest::writePdf(file("letter.pdf"), 1);
    pdftest::writePdf(file("a4.pdf"), 1, QPageSize::A4);
    pdftest::rotatePdf(file("letter.pdf"), file("turned.pdf"));
    for (const char *name : {"letter.pdf", "a4.pdf", "turned.pdf"}) {
        SCOPED_TRACE(name);
        int rotation = 0;
        const QSizeF oracle = pdftest::pdfInfoPageSize(file(name), &rotation);
        ASSERT_TRUE(open(file(name)));
        const QSizeF shown = pane->PDF->PageSizePoints(0);
        // pdfinfo gives the size before rotation, while the view reports the page as shown. A
        // quarter turn swaps the sides: 612 x 792 with rotation 90 is expected as 792 x 612. A
        // half turn leaves them alone.
        const QSizeF expected = rotation % 180 ? oracle.transposed() : oracle;
        // Half a point leaves room for rounding; the sides of A4 are not whole points.
        EXPECT_NEAR(shown.width(), expected.width(), 0.5);
        EXPECT_NEAR(shown.height(), expected.height(), 0.5);
    }
    int rotation = 0;
    pdftest::pdfInfoPageSize(file("turned.pdf"), &rotation);
    // Makes sure the turned file really carries a rotation; with 0 the loop above would pass
    // without testing the swap.
    EXPECT_EQ(rotation, 90);
}

TEST_F(FramePdfTest, RotateLeftTurnsEveryPage)
{
    pdftest::writePdf(file("two.pdf"), 2);
    ASSERT_TRUE(open(file("two.pdf")));
    pane->RotLeftMIClick();
    // Rotation counts clockwise, so one quarter to the left of 0 is 270.
    EXPECT_EQ(pane->PDF->Rotation(), 270);
    for (int i = 0; i < 2; ++i) {
        // Letter is 612 x 792 points upright; on its side the width is 792, on the second page as
        // well as the first.
        EXPECT_NEAR(pane->PDF->PageSizePoints(i).width(), 792, 0.5);
        EXPECT_NEAR(pane->PDF->PageSizePoints(i).height(), 612, 0.5);
    }
}

TEST_F(FramePdfTest, ZoomChangesTheScrolledLength)
{
    pdftest::writePdf(file("zoom.pdf"), 2);
    ASSERT_TRUE(open(file("zoom.pdf")));
    // The maximum grows with the height of the laid out pages, which makes it a measure of the
    // zoom.
    const int before = pane->PDF->verticalScrollBar()->maximum();
    pane->ZoomInMIClick();
    EXPECT_GT(pane->PDF->verticalScrollBar()->maximum(), before);
    pane->ZoomOutMIClick();
    // One step out may do no more than undo the step in; the second has to take the length below
    // where it started.
    pane->ZoomOutMIClick();
    EXPECT_LT(pane->PDF->verticalScrollBar()->maximum(), before);
}

TEST_F(FramePdfTest, PasswordDocumentAsksOnceAndStaysClosed)
{
    pdftest::writePdf(file("open.pdf"), 1);
    pdftest::encryptPdf(file("open.pdf"), file("locked.pdf"));
    int asked = 0;
    // The callback only counts and supplies no password, so the open call has to come back with
    // false and no pages.
    pane->PDF->OnNeedPassword = [&asked] { ++asked; };
    EXPECT_FALSE(pane->PDF->OpenFile(file("locked.pdf")));
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(pane->PDF->PageCount(), 0);
}

TEST_F(FramePdfTest, ToolbarHintsAreLanguageTexts)
{
    const std::pair<QAction *, int> hints[] = {
        {pane->PrintMI, 8900}, {pane->RotLeftMI, 8901}, {pane->SelectModeMI, 8903},
        {pane->FirstMI, 8904}, {pane->PrevMI, 8905},    {pane->NextMI, 8906},
        {pane->LastMI, 8907},  {pane->ZoomOutMI, 8908}, {pane->ZoomInMI, 8909},
    };
    for (const auto &[action, text] : hints) {
        // Without this check a missing language text and an empty tool tip would compare as equal.
        EXPECT_FALSE(LangText(text).isEmpty()) << text;
        EXPECT_EQ(action->toolTip(), LangText(text)) << text;
    }
}

TEST_F(FramePdfTest, Screenshot)
{
    pdftest::writePdf(file("Quarterly report.pdf"), 2);
    ASSERT_TRUE(open(file("Quarterly report.pdf")));
    // Moves off the first page so that the picture and the label check show a page other than the
    // one a document opens on.
    pane->NextMIClick();
    qrvltest::saveScreenshot(pane.get(), QStringLiteral("frame_pdf"));
    EXPECT_EQ(pane->PageLbl->text(), QStringLiteral("2 / 2"));
}

} // namespace
