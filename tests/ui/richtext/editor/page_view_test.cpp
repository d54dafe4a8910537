// The page view around the editor: the zoom shared by every open frame, the zoom bar, the page
// layout at the zoom with clicks mapped back, the rulers and the fitting of wide pictures.

#include "ui/richtext/editor/page_view.h"
#include "ui/richtext/editor/ruler.h"

#include "editor_fixture.h"
#include "tests/common/screenshot.h"
#include "tests/common/wait_until.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QPushButton>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QScrollBar>
#include <QSlider>
#include <QTextFragment>
#include <QWheelEvent>

namespace {

class PageViewTest : public EditorFrameTest
{
protected:
    void SetUp() override
    {
        Settings::MainForm.NotesScalePercent = 100;
        Settings::Notes.ShowRuler = false;
        Settings::Notes.MarginLeft = 0;
        Settings::Notes.MarginTop = 0;
        Settings::Notes.MarginRight = 0;
        Settings::Notes.TabType = 1;
        EditorFrameTest::SetUp();
        idNote =
            makeNote(QStringLiteral("Zoom"), {QStringLiteral("Hello world\r\nA second line of the page")});
        frame->LoadNote(loaded(idNote));
        view = PageViewOf(*frame);
        ASSERT_NE(view, nullptr);
    }
    void TearDown() override
    {
        Settings::MainForm.NotesScalePercent = 100;
        Settings::Notes.ShowRuler = false;
        Settings::Notes.MarginLeft = Settings::Notes.MarginTop = Settings::Notes.MarginRight = 0;
        EditorFrameTest::TearDown();
    }
    // The first picture's image format, and its position.
    QTextImageFormat firstPicture(int *Position = nullptr) const
    {
        for (QTextBlock b = frame->ActiveEditor()->document()->begin(); b.isValid(); b = b.next())
            for (auto it = b.begin(); !it.atEnd(); ++it)
                if (it.fragment().charFormat().isImageFormat()) {
                    if (Position)
                        *Position = it.fragment().position();
                    return it.fragment().charFormat().toImageFormat();
                }
        return {};
    }
    int textWidth() const
    {
        const QTextDocument *doc = frame->ActiveEditor()->document();
        return int(doc->textWidth() - 2 * doc->documentMargin());
    }
    void insertPicture(int Width, int Height)
    {
        QImage image(Width, Height, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        QTextCursor cursor(frame->ActiveEditor()->document());
        cursor.movePosition(QTextCursor::End);
        frame->Document().InsertPicture(cursor, png, "png", 0, 0);
    }

    qint64 idNote = 0;
    TPageView *view = nullptr;
};

TEST_F(PageViewTest, ZoomButtonsStepAndShowThePercent)
{
    const struct
    {
        void (TPageView::*Step)();
        int Zoom;
    } steps[] = {{&TPageView::ZoomIn, 110},
                 {&TPageView::ZoomIn, 120},
                 {&TPageView::ZoomOut, 110},
                 {&TPageView::ResetZoom, 100},
                 {&TPageView::ZoomOut, 90}};
    for (const auto &s : steps) {
        (view->*s.Step)();
        EXPECT_EQ(Settings::MainForm.NotesScalePercent, s.Zoom);
        EXPECT_EQ(frame->ScalePercentLbl->text(), QString::number(s.Zoom) + u'%');
        EXPECT_EQ(frame->ScaleTB->value(), SliderFromZoom(s.Zoom));
    }
    // The bar's own buttons.
    QTest::mouseClick(frame->ScalePlusBtn, Qt::LeftButton);
    EXPECT_EQ(Settings::MainForm.NotesScalePercent, 100);
    QTest::mouseClick(frame->ScaleMinusBtn, Qt::LeftButton);
    EXPECT_EQ(Settings::MainForm.NotesScalePercent, 90);
}

TEST_F(PageViewTest, CtrlWheelAndPresetsZoom)
{
    QWidget *vp = frame->ActiveEditor()->viewport();
    const auto wheel = [vp](int Delta, Qt::KeyboardModifiers Modifiers) {
        const QPointF at(20, 20);
        QWheelEvent event(at, vp->mapToGlobal(at), QPoint(), QPoint(0, Delta), Qt::NoButton, Modifiers,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(vp, &event);
    };
    for (int expected : {125, 156, 195}) {
        wheel(120, Qt::ControlModifier);
        EXPECT_EQ(Settings::MainForm.NotesScalePercent, expected);
    }
    view->ResetZoom();
    for (int expected : {80, 64, 51}) {
        wheel(-120, Qt::ControlModifier);
        EXPECT_EQ(Settings::MainForm.NotesScalePercent, expected);
    }
    // Without Ctrl the wheel scrolls and leaves the zoom.
    wheel(-120, Qt::NoModifier);
    EXPECT_EQ(Settings::MainForm.NotesScalePercent, 51);
    // The presets under the percent label.
    QStringList captions;
    for (QAction *preset : view->ScalePM->actions())
        captions << preset->text();
    EXPECT_EQ(captions, (QStringList{QStringLiteral("75%"), QStringLiteral("100%"), QStringLiteral("200%")}));
    view->ScalePM->actions().at(2)->trigger();
    EXPECT_EQ(Settings::MainForm.NotesScalePercent, 200);
    EXPECT_EQ(frame->ScalePercentLbl->text(), QStringLiteral("200%"));
}

TEST_F(PageViewTest, OneZoomChangeReachesEveryOpenFrame)
{
    TRichEditFrame second;
    second.resize(600, 400);
    second.show();
    second.LoadNote(loaded(idNote));
    view->SetZoomPercent(200);
    EXPECT_EQ(second.ScalePercentLbl->text(), QStringLiteral("200%"));
    EXPECT_EQ(second.ScaleTB->value(), 625);
    EXPECT_TRUE(PageViewOf(second)->Transformed());
    EXPECT_DOUBLE_EQ(PageViewOf(second)->Scale(), 2.0);
    // And the other way round.
    PageViewOf(second)->ZoomOut();
    EXPECT_EQ(frame->ScalePercentLbl->text(), QStringLiteral("190%"));
    EXPECT_DOUBLE_EQ(view->Scale(), 1.9);
}

TEST_F(PageViewTest, SliderSetsTheZoomWhenItStops)
{
    frame->ScaleTB->setValue(750);
    EXPECT_TRUE(qrvltest::waitUntil([&] { return Settings::MainForm.NotesScalePercent == 300; }));
    EXPECT_EQ(frame->ScalePercentLbl->text(), QStringLiteral("300%"));
    // A drag that ends near the middle snaps to 100 %.
    QSlider *slider = frame->ScaleTB;
    const int middle = slider->width() / 2;
    QTest::mousePress(slider, Qt::LeftButton, {}, QPoint(10, slider->height() / 2));
    QMouseEvent move(QEvent::MouseMove, QPointF(middle + 2, slider->height() / 2),
                     slider->mapToGlobal(QPointF(middle + 2, slider->height() / 2)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(slider, &move);
    QTest::mouseRelease(slider, Qt::LeftButton, {}, QPoint(middle + 2, slider->height() / 2));
    EXPECT_EQ(slider->value(), 500);
    EXPECT_TRUE(qrvltest::waitUntil([&] { return Settings::MainForm.NotesScalePercent == 100; }));
}

TEST_F(PageViewTest, ClicksAtTheZoomLandOnTheCharacterShown)
{
    for (int zoom : {200, 50, 100}) {
        SCOPED_TRACE(zoom);
        view->SetZoomPercent(zoom);
        QTextEdit *e = frame->ActiveEditor();
        // Where the editor lays out the gap before "world" (position 6), in document terms.
        QTextCursor at(e->document());
        at.setPosition(6);
        const QRect caret = e->cursorRect(at);
        const QPointF doc = QPointF(caret.center()) +
                            QPointF(e->horizontalScrollBar()->value(), e->verticalScrollBar()->value());
        const QPoint shown = view->DocumentToViewport(doc).toPoint();
        QTest::mouseClick(e->viewport(), Qt::LeftButton, {}, shown);
        EXPECT_EQ(e->textCursor().position(), 6);
        // Back again, within the rounding to whole screen pixels.
        const QPointF back = view->ViewportToDocument(QPointF(shown));
        EXPECT_NEAR(back.x(), doc.x(), 1.0 / view->Scale());
        EXPECT_NEAR(back.y(), doc.y(), 1.0 / view->Scale());
    }
}

// Gathers the areas the editor's viewport paints.
class PaintSpy : public QObject
{
public:
    explicit PaintSpy(QWidget *Viewport) { Viewport->installEventFilter(this); }
    QRegion Painted;
    int Paints = 0;

protected:
    bool eventFilter(QObject *, QEvent *Event) override
    {
        if (Event->type() == QEvent::Paint) {
            Painted |= static_cast<QPaintEvent *>(Event)->region();
            ++Paints;
        }
        return false;
    }
};

// The caret's rectangle as the viewport shows it at the zoom.
QRect shownCaret(TPageView *View, QTextEdit *Editor)
{
    const QRectF caret =
        QRectF(Editor->cursorRect())
            .translated(Editor->horizontalScrollBar()->value(), Editor->verticalScrollBar()->value());
    return View->DocumentRectToViewport(caret);
}

bool focusEditor(TRichEditFrame &Frame)
{
    Frame.activateWindow();
    Frame.ActiveEditor()->setFocus();
    return qrvltest::waitUntil([&] { return Frame.ActiveEditor()->hasFocus(); });
}

// Away from 100 % a key repaints the changed line where the zoom shows it, not the whole page, and
// the page stays where it is, at its top or further down.
TEST_F(PageViewTest, AKeyAtTheZoomRepaintsItsLineOnly)
{
    QStringList lines{QStringLiteral("Hello world")};
    for (int i = 1; i < 60; ++i)
        lines << QStringLiteral("line %1").arg(i);
    frame->LoadNote(loaded(makeNote(QStringLiteral("Long"), {lines.join(QStringLiteral("\r\n"))})));
    ASSERT_TRUE(waitForResizeLayout());
    QTextEdit *e = frame->ActiveEditor();
    QScrollBar *bar = e->verticalScrollBar();
    const struct
    {
        int Zoom;
        int Block;
    } cases[] = {{200, 0}, {150, 0}, {200, 40}, {50, 40}};
    for (const auto &test : cases) {
        SCOPED_TRACE(testing::Message() << test.Zoom << " % in block " << test.Block);
        view->SetZoomPercent(test.Zoom);
        ASSERT_TRUE(focusEditor(*frame));
        const QTextBlock block = e->document()->findBlockByNumber(test.Block);
        const QString before = block.text();
        QTextCursor caret(block);
        caret.setPosition(block.position() + 4); // after "line" or "Hell"
        e->setTextCursor(caret);
        // The view brings the caret into view once the events are through.
        ASSERT_TRUE(qrvltest::waitUntil(
            [&] { return e->viewport()->rect().contains(shownCaret(view, e).center()); }));
        // The text laid out to its end at the new width, and what that repainted done with.
        e->document()->documentLayout()->blockBoundingRect(e->document()->lastBlock());
        QTest::qWait(0);
        const int value = bar->value();
        EXPECT_EQ(value > 0, test.Block > 0); // further down, the page is scrolled
        PaintSpy spy(e->viewport());
        QTest::keyClick(e, Qt::Key_X);
        ASSERT_TRUE(qrvltest::waitUntil([&] { return spy.Paints > 0; }));
        QTest::qWait(0);
        EXPECT_EQ(e->document()->findBlockByNumber(test.Block).text(), before.left(4) + u'x' + before.mid(4));
        EXPECT_EQ(bar->value(), value);
        // The new character and the caret behind it lie in what was painted ...
        const QRect caretShown = shownCaret(view, e);
        EXPECT_TRUE(spy.Painted.contains(caretShown.center())) << caretShown.x() << "," << caretShown.y();
        // ... which is about a line at the zoom (and the editor's own unscaled guess), far from the
        // whole viewport.
        qint64 area = 0;
        for (const QRect &r : spy.Painted)
            area += qint64(r.width()) * r.height();
        const QSize viewport = e->viewport()->size();
        EXPECT_LE(area, 3 * qint64(caretShown.height()) * viewport.width());
        EXPECT_LT(area, qint64(viewport.width()) * viewport.height() / 4);
    }
}

// Away from 100 % the view blinks the caret itself: it goes and comes back on its own, a key shows
// it at once, and it is gone while the editor has no focus.
TEST_F(PageViewTest, TheCaretBlinksAtTheZoom)
{
    QTextEdit *e = frame->ActiveEditor();
    view->SetZoomPercent(200);
    ASSERT_TRUE(focusEditor(*frame));
    QTextCursor at(e->document());
    at.setPosition(3);
    e->setTextCursor(at);
    const auto caretPixels = [&] {
        const QRect r = shownCaret(view, e);
        return e->viewport()->grab(r).toImage();
    };
    ASSERT_TRUE(qrvltest::waitUntil([&] { return !view->CaretShown(); }, 5000));
    const QImage hidden = caretPixels();
    ASSERT_TRUE(qrvltest::waitUntil([&] { return view->CaretShown(); }, 5000));
    const QImage shown = caretPixels();
    EXPECT_NE(hidden, shown); // the caret is drawn in one and not the other
    ASSERT_TRUE(qrvltest::waitUntil([&] { return !view->CaretShown(); }, 5000));
    QTest::keyClick(e, Qt::Key_Right);
    EXPECT_TRUE(view->CaretShown());

    frame->ScaleTB->setFocus();
    ASSERT_TRUE(qrvltest::waitUntil([&] { return !e->hasFocus(); }));
    EXPECT_FALSE(view->CaretShown());
    ASSERT_TRUE(focusEditor(*frame));
    EXPECT_TRUE(view->CaretShown());
}

TEST_F(PageViewTest, ZoomedPageWrapsAtTheVisibleWidthAndScrollsItsLength)
{
    view->SetZoomPercent(200);
    QTextEdit *e = frame->ActiveEditor();
    const int dm = int(e->document()->documentMargin());
    const TPageLayout &layout = view->Layout();
    EXPECT_EQ(layout.PageWidth, VisiblePageWidth(e->viewport()->width(), 200, 96));
    EXPECT_EQ(e->lineWrapMode(), QTextEdit::FixedPixelWidth);
    EXPECT_EQ(e->lineWrapColumnOrWidth(), layout.PageWidth - layout.LeftMargin - layout.RightMargin + 2 * dm);
    // A long page scrolls twice its laid-out height.
    type(QString(QStringLiteral("line\n")).repeated(80));
    view->UpdatePageLayout();
    const double height = e->document()->documentLayout()->documentSize().height();
    EXPECT_NEAR(e->verticalScrollBar()->maximum(), 2 * height - e->viewport()->height(), 2);
    // Room below the text comes on top.
    view->SetAdditionalScroll(540);
    EXPECT_NEAR(e->verticalScrollBar()->maximum(), 2 * height - e->viewport()->height() + 540, 2);
}

TEST_F(PageViewTest, TurningTheRulerOffResetsMarginsAndTabKind)
{
    view->RulerExecute();
    EXPECT_TRUE(Settings::Notes.ShowRuler);
    EXPECT_TRUE(frame->RulerH->isVisible());
    EXPECT_TRUE(frame->RulerV->isVisible());
    Settings::Notes.MarginLeft = 20;
    Settings::Notes.MarginTop = 10;
    Settings::Notes.MarginRight = 30;
    Settings::Notes.TabType = 3;
    view->UpdatePageLayout();
    EXPECT_EQ(view->Layout().LeftMargin, 35);
    EXPECT_EQ(view->RulerSel()->TabKind(), 3);
    view->RulerExecute();
    EXPECT_FALSE(Settings::Notes.ShowRuler);
    EXPECT_EQ(Settings::Notes.MarginLeft, 0);
    EXPECT_EQ(Settings::Notes.MarginTop, 0);
    EXPECT_EQ(Settings::Notes.MarginRight, 0);
    EXPECT_EQ(Settings::Notes.TabType, 0);
    EXPECT_FALSE(frame->RulerH->isVisible());
    EXPECT_EQ(view->Layout().LeftMargin, 15);
}

TEST_F(PageViewTest, DraggingTheLeftMarginMovesTheText)
{
    view->RulerExecute();
    TRuler *ruler = view->RulerHWidget();
    const int from =
        int(std::lround(ruler->LeadMargin() * ruler->Scale())) +
        ruler->mapFrom(frame.get(), frame->ActiveEditor()->viewport()->mapTo(frame.get(), QPoint(0, 0))).x();
    const int y = ruler->height() / 2;
    QTest::mousePress(ruler, Qt::LeftButton, {}, QPoint(from, y));
    QMouseEvent move(QEvent::MouseMove, QPointF(from + 40, y), ruler->mapToGlobal(QPointF(from + 40, y)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(ruler, &move);
    QTest::mouseRelease(ruler, Qt::LeftButton, {}, QPoint(from + 40, y));
    EXPECT_EQ(Settings::Notes.MarginLeft, 40);
    EXPECT_EQ(view->Layout().LeftMargin, 55);
    EXPECT_TRUE(view->Transformed());
}

TEST_F(PageViewTest, WidePicturesFitTheTextWidthUnlessResized)
{
    insertPicture(3000, 300);
    view->UpdatePageLayout();
    QTextDocument *doc = frame->ActiveEditor()->document();
    // A scroll bar coming or going changes the text width once more; the picture follows it.
    EXPECT_TRUE(qrvltest::waitUntil([&] { return int(firstPicture().width()) == textWidth(); }))
        << firstPicture().width() << ' ' << textWidth();
    QTextImageFormat f = firstPicture();
    EXPECT_EQ(int(f.height()), int(std::lround(300.0 * textWidth() / 3000)));
    const QString tag = f.property(rvpTag).toString();
    EXPECT_GT(PictureTagNumber(tag), 0);

    // The user's own size stays, also when the window narrows.
    view->PictureResized(tag);
    QTextCursor c(doc);
    int pos = 0;
    f = firstPicture(&pos);
    c.setPosition(pos);
    c.setPosition(pos + 1, QTextCursor::KeepAnchor);
    f.setWidth(200);
    f.setHeight(20);
    c.setCharFormat(f);
    const int wide = textWidth();
    frame->resize(frame->minimumSizeHint().width(), 560);
    view->UpdatePageLayout();
    EXPECT_TRUE(qrvltest::waitUntil([&] { return textWidth() < wide; })) << wide;
    view->FitPicturesToWidth(false);
    EXPECT_EQ(int(firstPicture().width()), 200);
    // Another picture, not resized by the user, takes the narrower width.
    insertPicture(2000, 100);
    view->FitPicturesToWidth(false);
    QList<int> widths;
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isImageFormat())
                widths << int(it.fragment().charFormat().toImageFormat().width());
    EXPECT_EQ(widths, (QList<int>{200, textWidth()}));

    // Without word wrap a picture the user did not resize shows at its natural size.
    view->LoadResizedPictures(QString());
    Settings::Notes.WordWrap = false;
    view->UpdatePageLayout();
    EXPECT_EQ(int(firstPicture().width()), 3000);
    Settings::Notes.WordWrap = true;
}

TEST_F(PageViewTest, StoredResizedListNamesPicturesByOrdinal)
{
    view->LoadResizedPictures(QStringLiteral("0,3"));
    EXPECT_TRUE(view->ResizedImages().isEmpty()); // a page without pictures ignores the list
    insertPicture(50, 50);
    insertPicture(60, 60);
    view->LoadResizedPictures(QStringLiteral("1"));
    ASSERT_EQ(view->ResizedImages().size(), 1);
    QStringList tags;
    for (QTextBlock b = frame->ActiveEditor()->document()->begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isImageFormat())
                tags << it.fragment().charFormat().property(rvpTag).toString();
    ASSERT_EQ(tags.size(), 2);
    EXPECT_TRUE(view->ResizedImages().contains(tags[1].toLongLong()));
    EXPECT_FALSE(view->ResizedImages().contains(tags[0].toLongLong()));
    EXPECT_EQ(view->ResizedImagesText(), QStringLiteral("1"));
    view->PictureResized(tags[0]);
    EXPECT_EQ(view->ResizedImagesText(), QStringLiteral("0,1"));
    view->PictureFollowsWidth(tags[1]);
    EXPECT_EQ(view->ResizedImagesText(), QStringLiteral("0"));
}

TEST_F(PageViewTest, AUserSizeSurvivesSavingAndLoadingThePage)
{
    insertPicture(3000, 300);
    view->UpdatePageLayout();
    int pos = 0;
    QTextImageFormat f = firstPicture(&pos);
    view->PictureResized(f.property(rvpTag).toString());
    QTextCursor c(frame->ActiveEditor()->document());
    c.setPosition(pos);
    c.setPosition(pos + 1, QTextCursor::KeepAnchor);
    f.setWidth(120);
    f.setHeight(12);
    c.setCharFormat(f);
    frame->SaveTab(false);
    EXPECT_EQ(storedNote(idNote)->Items(0)->Tabs().Items(0)->ResizedImages(), QStringLiteral("0"));
    frame->TabsTCChange();
    EXPECT_EQ(int(firstPicture().width()), 120);
    EXPECT_EQ(view->ResizedImagesText(), QStringLiteral("0"));
}

TEST_F(PageViewTest, LoadingAPageLeavesNothingToUndo)
{
    // A page with a picture: tagging and fitting it on load are no user edit.
    insertPicture(3000, 100);
    frame->SaveTab(false);
    frame->TabsTCChange();
    EXPECT_FALSE(frame->ActiveEditor()->document()->isUndoAvailable());
    EXPECT_FALSE(frame->ActiveEditor()->document()->isModified());
    EXPECT_LT(int(firstPicture().width()), 3000);
}

TEST_F(PageViewTest, ScreenshotRulerAt200)
{
    view->RulerExecute();
    view->SetZoomPercent(200);
    frame->ActiveEditor()->setFocus();
    QTest::qWait(0);
    const QString shot = qrvltest::saveScreenshot(frame.get(), QStringLiteral("page_view_ruler_200"));
    EXPECT_EQ(frame->ScalePercentLbl->text(), QStringLiteral("200%"));
    EXPECT_TRUE(frame->RulerH->isVisible());
    // The scale drawn at 2x: the ruler's page spans twice the page width.
    EXPECT_DOUBLE_EQ(view->RulerHWidget()->Scale(), 2.0);
    EXPECT_EQ(view->RulerHWidget()->PageLength(), view->Layout().PageWidth);
}

} // namespace

// Page Down and Page Up move the caret and the page by one screen of the zoomed page, not by the
// editor's unscaled page (two screens at 200 %, half a screen at 50 %); Shift keeps the anchor.
TEST_F(PageViewTest, PageKeysMoveOneScreenAtTheZoom)
{
    QStringList lines;
    for (int i = 0; i < 300; ++i)
        lines << QStringLiteral("line %1").arg(i);
    frame->LoadNote(loaded(makeNote(QStringLiteral("Long"), {lines.join(QStringLiteral("\r\n"))})));
    QTextEdit *e = frame->ActiveEditor();
    for (const int zoom : {200, 50}) {
        SCOPED_TRACE(testing::Message() << zoom << " %");
        view->SetZoomPercent(zoom);
        ASSERT_TRUE(focusEditor(*frame));
        e->moveCursor(QTextCursor::Start);
        e->verticalScrollBar()->setValue(0);
        const double screen = e->viewport()->height() / view->Scale(); // document units
        const auto caretY = [&] { return e->cursorRect().top() + e->verticalScrollBar()->value(); };
        const int startY = caretY();
        QTest::keyClick(e, Qt::Key_PageDown);
        const int moved = caretY() - startY;
        EXPECT_NEAR(moved, screen, screen * 0.15);
        EXPECT_TRUE(e->viewport()->rect().contains(shownCaret(view, e).center()));
        EXPECT_FALSE(e->textCursor().hasSelection());
        QTest::keyClick(e, Qt::Key_PageUp, Qt::ShiftModifier);
        EXPECT_NEAR(caretY(), startY, screen * 0.15);
        EXPECT_TRUE(e->textCursor().hasSelection());
        EXPECT_TRUE(e->viewport()->rect().contains(shownCaret(view, e).center()));
    }
}
