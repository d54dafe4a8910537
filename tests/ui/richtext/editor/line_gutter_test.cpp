// The line-number gutter: paragraphs and lines begun by a line break are numbered beside their
// lines, word-wrapped lines are not; dragging in the gutter selects whole paragraphs.

#include "editor_fixture.h"

#include "ui/richtext/editor/line_gutter.h"
#include "ui/richtext/editor/page_view.h"

#include "tests/common/screenshot.h"

#include <QAbstractTextDocumentLayout>
#include <QAction>
#include <QScrollBar>
#include <QTextBlock>

#include <gtest/gtest.h>

namespace {

class LineGutterTest : public EditorFrameTest
{
protected:
    void SetUp() override
    {
        EditorFrameTest::SetUp();
        gutter = LineGutterOf(*frame);
        ASSERT_NE(gutter, nullptr);
    }
    void TearDown() override
    {
        Settings::Notes.ShowLineNumbers = false;
        Settings::MainForm.NotesScalePercent = 100;
        EditorFrameTest::TearDown();
    }
    // Shows Lines (a long one wraps in the narrow frame) with the gutter switched on.
    void show(const QStringList &Lines)
    {
        frame->resize(420, 420);
        frame->LoadNote(loaded(makeNote(QStringLiteral("Numbers"), {Lines.join(QStringLiteral("\r\n"))})));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
        QAction *numbers = frame->Action(QStringLiteral("LineNumbers"));
        frame->UpdateActions();
        ASSERT_TRUE(numbers->isEnabled());
        if (!numbers->isChecked())
            numbers->trigger();
        ASSERT_TRUE(gutter->isVisible());
    }
    // The top of the line holding Position, in gutter coordinates.
    int lineTop(int Position) const
    {
        QTextCursor c(frame->Document().Document());
        c.setPosition(Position);
        const QRect r = frame->ActiveEditor()->cursorRect(c);
        // The gutter and the viewport are both children of the editor.
        return gutter
            ->mapFrom(frame->ActiveEditor(), frame->ActiveEditor()->viewport()->mapToParent(r.topLeft()))
            .y();
    }
    int blockStart(int Block) const
    {
        return frame->Document().Document()->findBlockByNumber(Block).position();
    }
    QList<int> numbers() const
    {
        QList<int> result;
        for (const auto &n : gutter->ShownNumbers())
            result << n.Number;
        return result;
    }
    TLineGutter *gutter = nullptr;
};

const QString LongParagraph =
    QStringLiteral("This paragraph is long enough to wrap over several screen lines in a "
                   "narrow editor, and wrapped lines take no number of their own at all.");

// One number per paragraph and per Shift+Enter line, each at the top of its line; the text sits
// right of the gutter.
TEST_F(LineGutterTest, ParagraphsAndBreaksAreNumberedBesideTheirLines)
{
    show({QStringLiteral("First"), LongParagraph, QStringLiteral("Third")});
    QTextCursor c = frame->ActiveEditor()->textCursor();
    c.setPosition(blockStart(2) + 5);
    frame->ActiveEditor()->setTextCursor(c);
    frame->ActiveEditor()->setFocus();
    QTest::keyClick(frame->ActiveEditor(), Qt::Key_Return, Qt::ShiftModifier);
    QTest::keyClicks(frame->ActiveEditor(), QStringLiteral("after a break"));
    QApplication::processEvents();
    const QTextBlock wrapped = frame->Document().Document()->findBlockByNumber(1);
    ASSERT_GE(wrapped.layout()->lineCount(), 3);

    const auto shown = gutter->ShownNumbers();
    ASSERT_EQ(numbers(), QList<int>({1, 2, 3, 4}));
    const int breakLine = blockStart(2) + 6;
    const int tops[] = {lineTop(blockStart(0)), lineTop(blockStart(1)), lineTop(blockStart(2)),
                        lineTop(breakLine)};
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(shown[i].Rect.top(), tops[i], 1) << i;
        EXPECT_GT(shown[i].Rect.height(), 5) << i;
    }
    // The gutter is beside the text, not over it.
    const QRect view = frame->ActiveEditor()->viewport()->geometry();
    EXPECT_LE(gutter->geometry().right(), view.left());
    EXPECT_GT(gutter->width(), 20);

    const QString path = qrvltest::saveScreenshot(frame.get(), QStringLiteral("editor_line_gutter"));
    EXPECT_FALSE(QImage(path).isNull());

    // Off again: the text takes the room back.
    frame->Action(QStringLiteral("LineNumbers"))->trigger();
    EXPECT_FALSE(gutter->isVisible());
    EXPECT_LT(frame->ActiveEditor()->viewport()->geometry().left(), view.left());
}

// Scrolled down, the first line shown carries its true number from the start of the page.
TEST_F(LineGutterTest, NumbersCountFromTheStartWhenScrolled)
{
    QStringList lines;
    for (int i = 1; i <= 120; ++i)
        lines << QStringLiteral("line %1").arg(i);
    show(lines);
    QScrollBar *bar = frame->ActiveEditor()->verticalScrollBar();
    bar->setValue(bar->maximum() / 2);
    QApplication::processEvents();
    const auto shown = gutter->ShownNumbers();
    ASSERT_FALSE(shown.isEmpty());
    // The line whose top lies at or just above the gutter's top.
    int first = -1;
    for (const auto &n : shown)
        if (n.Rect.bottom() >= 0) {
            first = n.Number;
            break;
        }
    const QTextCursor at = frame->ActiveEditor()->cursorForPosition(QPoint(5, 1));
    EXPECT_EQ(first, at.block().blockNumber() + 1);
    EXPECT_GT(first, 20);
    for (int i = 1; i < shown.size(); ++i)
        EXPECT_EQ(shown[i].Number, shown[i - 1].Number + 1);
}

// At 200 % each number stays beside its line as the page view draws it, twice as tall, scrolled
// or not: a click in the text at a number's height lands in that paragraph, and a press on the
// number selects it.
TEST_F(LineGutterTest, NumbersFollowTheLinesAt200Percent)
{
    QStringList lines;
    for (int i = 1; i <= 80; ++i)
        lines << (i == 4 ? LongParagraph : QStringLiteral("line %1").arg(i));
    show(lines);
    TPageView *view = PageViewOf(*frame);
    ASSERT_NE(view, nullptr);
    TRVEditor *e = frame->ActiveEditor();
    const int plainHeight = gutter->ShownNumbers().value(0).Rect.height();
    view->SetZoomPercent(200);
    QApplication::processEvents();
    ASSERT_TRUE(waitForResizeLayout());
    ASSERT_TRUE(view->Transformed());
    // Gutter and viewport rows are the same rows of the editor.
    ASSERT_EQ(gutter->mapTo(e, QPoint(0, 0)).y(), e->viewport()->mapTo(e, QPoint(0, 0)).y());

    QScrollBar *bar = e->verticalScrollBar();
    for (const int scrolled : {0, 1}) {
        SCOPED_TRACE(scrolled);
        if (scrolled) {
            bar->setValue(bar->maximum() / 2);
            QApplication::processEvents();
            EXPECT_GT(numbers().value(0), 10); // down the page
        }
        const int value = bar->value();
        const QList<int> wanted = numbers();
        ASSERT_GE(wanted.size(), 3);
        int checked = 0;
        for (const int number : wanted) {
            // A click keeps the caret in view; the next line is looked at where it was.
            QApplication::processEvents();
            bar->setValue(value);
            TLineGutter::TShownNumber n;
            for (const auto &s : gutter->ShownNumbers())
                if (s.Number == number)
                    n = s;
            ASSERT_EQ(n.Number, number);
            const int y = n.Rect.center().y();
            if (n.Rect.top() < 0 || n.Rect.bottom() >= e->viewport()->height())
                continue;
            SCOPED_TRACE(n.Number);
            const QTextBlock block = e->document()->findBlockByNumber(n.Number - 1);
            // Where the page view draws the top of that paragraph.
            const qreal top = e->document()->documentLayout()->blockBoundingRect(block).top() +
                              block.layout()->lineAt(0).y();
            EXPECT_NEAR(n.Rect.top(), view->DocumentToViewport(QPointF(0, top)).y(), 1);
            EXPECT_NEAR(n.Rect.height(), 2 * plainHeight, 2);
            QTest::mouseClick(e->viewport(), Qt::LeftButton, {}, QPoint(40, y));
            EXPECT_EQ(e->textCursor().blockNumber(), n.Number - 1);
            EXPECT_EQ(bar->value(), value); // a click on a line in view does not scroll
            QTest::mouseClick(gutter, Qt::LeftButton, {}, QPoint(gutter->width() / 2, y));
            EXPECT_EQ(e->textCursor().selectedText(), block.text());
            QApplication::processEvents();
            if (block.layout()->lineCount() == 1)
                EXPECT_EQ(bar->value(), value); // a line in view stays where it is
            ++checked;
        }
        EXPECT_GE(checked, 3);
    }
    const QString path = qrvltest::saveScreenshot(frame.get(), QStringLiteral("editor_line_gutter_200"));
    EXPECT_FALSE(QImage(path).isNull());
}

// Dragging from one paragraph up to another selects both and all between, caret at the top;
// pressing below the text selects the last paragraph.
TEST_F(LineGutterTest, DraggingSelectsWholeParagraphs)
{
    show({QStringLiteral("one"), QStringLiteral("two"), LongParagraph, QStringLiteral("four"),
          QStringLiteral("five")});
    QApplication::processEvents();
    const auto middle = [this](int Block) {
        return QPoint(gutter->width() / 2, lineTop(blockStart(Block)) + 3);
    };
    QTest::mousePress(gutter, Qt::LeftButton, {}, middle(4));
    QTest::mouseMove(gutter, middle(1));
    QMouseEvent move(QEvent::MouseMove, middle(1), gutter->mapToGlobal(middle(1)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(gutter, &move);
    QTest::mouseRelease(gutter, Qt::LeftButton, {}, middle(1));
    QTextCursor c = frame->ActiveEditor()->textCursor();
    EXPECT_EQ(c.selectionStart(), blockStart(1));
    EXPECT_EQ(c.selectionEnd(), blockStart(4) + 4);
    EXPECT_EQ(c.position(), blockStart(1)); // upwards: the caret at the top

    QTest::mouseClick(gutter, Qt::LeftButton, {}, QPoint(gutter->width() / 2, gutter->height() - 2));
    c = frame->ActiveEditor()->textCursor();
    EXPECT_EQ(c.selectedText(), QStringLiteral("five"));
}

} // namespace
