/*
 * Exercises the edit and memo controls in a real, active window, since marks and hints depend on
 * which control has the focus. Most tests build a window, add controls, show it, move the focus
 * and then compare grabbed pictures or geometry. Splitting mark terms and finding their runs is
 * checked separately, without any window. Pictures are compared with a reference taken in the same
 * focus state, or searched for an exact colour.
 */
#include "app/widgets/edit_interposers.h"

#include "tests/common/screenshot.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

namespace {

// A shown, active window, so focus changes take effect at once.
struct Window
{
    QWidget form;
    // Declared after the form because it is built on it. The form owns the layout and the widgets
    // added to it, so tests never delete them.
    QVBoxLayout *layout = new QVBoxLayout(&form);

    template <class W> W *add(W *w)
    {
        layout->addWidget(w);
        return w;
    }
    // A fatal assertion leaves only this method, which must return void for it. The test that
    // called it carries on.
    void show()
    {
        form.resize(360, 200);
        form.show();
        form.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    }
};

// Counts exact matches with alpha ignored. Blended pixels at the edges of letters don't count, so
// callers compare with a low threshold rather than an area.
int countColor(const QImage &image, QColor color)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += image.pixelColor(x, y).rgb() == color.rgb();
    return n;
}

// Has to equal the shade the controls paint. With a different one the checks for zero would still
// pass, and just the "greater than" checks would notice.
const QColor Mark(255, 230, 80);

} // namespace

TEST(EditInterposers, MarkTermsAndRuns)
{
    struct Case
    {
        const char *text, *mark;
        // Each pair is a start and a length. For "abc cde" the hits cover 0 to 3 and 2 to 5 and
        // merge into {0, 5}. A quoted phrase stays one term, found at 9 because "red car, " is
        // nine characters long.
        QList<QPair<int, int>> runs;
    } cases[] = {
        {"alpha beta gamma", "beta", {{6, 4}}},
        {"Alpha ALPHA", "alpha", {{0, 5}, {6, 5}}},
        {"abcdef", "abc cde", {{0, 5}}}, // overlapping terms become one run
        {"abcdef", "ab cd", {{0, 4}}},   // adjacent runs join
        {"red car, blue car", "\"blue car\"", {{9, 8}}},
        {"nothing here", "zzz", {}},
        {"a b", "  ", {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(MarkedRuns(c.text, SplitMarkTerms(c.mark)), c.runs) << c.text << " / " << c.mark;
    EXPECT_EQ(SplitMarkTerms("one \"two three\"  four"), QStringList({"one", "two three", "four"}));
}

TEST(EditInterposers, MarginsShrinkTheTextArea)
{
    Window w;
    auto *plain = w.add(new TEdit);
    auto *edit = w.add(new TEdit);
    w.show();
    edit->SetTextLeft(20);
    // The untouched edit in the same layout has the same width, so it serves as the reference.
    const QRect base = plain->TextRect();
    const QRect r = edit->TextRect();
    EXPECT_EQ(r.left(), base.left() + 20);
    EXPECT_EQ(r.right(), base.right() - 20);
    edit->SetTextRight(10);
    edit->SetTextTop(3);
    // The left margin is also taken off the right side, and the right margin adds to it: 20 + 10 =
    // 30.
    EXPECT_EQ(edit->TextRect().right(), base.right() - 30);
    EXPECT_EQ(edit->TextRect().top(), base.top() + 3);
    // Setting the same value again must not add up.
    edit->SetTextLeft(20);
    EXPECT_EQ(edit->textMargins(), QMargins(20, 3, 30, 0));
}

TEST(EditInterposers, MarksShowOnlyWithoutFocus)
{
    Window w;
    auto *edit = w.add(new TEdit);
    auto *other = w.add(new QPushButton("Other"));
    w.show();
    edit->setText("find the needle in the hay");
    edit->SetTextToMark("needle");
    other->setFocus();
    // Lets the focus change and its repaint happen before the picture is taken.
    QApplication::processEvents();
    EXPECT_GT(countColor(edit->grab().toImage(), Mark), 20);

    edit->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(countColor(edit->grab().toImage(), Mark), 0);

    // A password edit never shows its text through the marks.
    other->setFocus();
    edit->setEchoMode(QLineEdit::Password);
    EXPECT_EQ(countColor(edit->grab().toImage(), Mark), 0);
}

TEST(EditInterposers, HintShowsOnlyOnEmptyUnfocusedControls)
{
    Window w;
    auto *edit = w.add(new TEdit);
    auto *memo = w.add(new TMemo);
    auto *other = w.add(new QPushButton("Other"));
    w.show();
    other->setFocus();
    const QImage editBlank = edit->grab().toImage();
    const QImage memoBlank = memo->grab().toImage();

    edit->SetTextHint("Search");
    memo->SetTextHint("Notes");
    EXPECT_NE(edit->grab().toImage(), editBlank);
    EXPECT_NE(memo->grab().toImage(), memoBlank);

    // A hint of blanks counts as no hint.
    memo->SetTextHint("   ");
    EXPECT_EQ(memo->grab().toImage(), memoBlank);

    edit->setFocus();
    QApplication::processEvents();
    // The unfocused reference can't be used here, because focus itself may change the picture. The
    // hint is cleared and a new reference taken with the focus in place.
    const QImage focusedBlank = [&] {
        edit->SetTextHint(QString());
        return edit->grab().toImage();
    }();
    edit->SetTextHint("Search");
    EXPECT_EQ(edit->grab().toImage(), focusedBlank);
}

TEST(EditInterposers, MemoKeysAndPaddings)
{
    Window w;
    auto *first = w.add(new TEdit);
    auto *memo = w.add(new TMemo);
    w.show();
    memo->setFocus();
    // Tab is typed as text in the memo, so Shift+Tab is the key that leaves it.
    QTest::keyClick(memo, Qt::Key_Tab);
    EXPECT_EQ(memo->toPlainText(), "\t");
    EXPECT_TRUE(memo->hasFocus());
    QTest::keyClick(memo, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_TRUE(first->hasFocus());
    EXPECT_EQ(memo->toPlainText(), "\t");

    first->setText("one line");
    QTest::keyClick(first, Qt::Key_Return);
    EXPECT_EQ(first->text(), "one line");

    const QRect plainViewport = memo->viewport()->geometry();
    memo->SetWithPaddings(true);
    const QRect padded = memo->viewport()->geometry();
    // Comparing with the viewport before the change leaves the paddings alone, whatever the frame
    // takes.
    EXPECT_EQ(padded.left(), plainViewport.left() + 12);
    EXPECT_EQ(padded.top(), plainViewport.top() + 8);
    EXPECT_EQ(padded.right(), plainViewport.right() - 20);
    EXPECT_EQ(padded.bottom(), plainViewport.bottom() - 4);
}

TEST(EditInterposers, Screenshot)
{
    Window w;
    w.add(new QLabel("Edits and memo"));
    auto *marked = w.add(new TEdit);
    marked->setText("Meeting with the design team on Friday");
    marked->SetTextToMark("design friday");
    auto *hinted = w.add(new TEdit);
    hinted->SetTextHint("Type to search");
    hinted->SetTextLeft(20);
    auto *memo = w.add(new TMemo);
    memo->SetWithPaddings(true);
    memo->SetTextHint("Notes about this contact");
    auto *button = w.add(new QPushButton("OK"));
    w.show();
    // Focus on the button lets both the marks and the hint show.
    button->setFocus();
    QApplication::processEvents();
    qrvltest::saveScreenshot(&w.form, "edit_interposers");
    // The marked words carry the mark colour; the empty edit shows its hint, not its own text.
    EXPECT_GT(countColor(marked->grab().toImage(), Mark), 20);
    EXPECT_EQ(countColor(hinted->grab().toImage(), Mark), 0);
    const QImage hint = hinted->grab().toImage();
    const QColor hintPen = hinted->palette().color(QPalette::Disabled, QPalette::Text);
    int hintPixels = 0;
    for (int y = 0; y < hint.height(); ++y)
        for (int x = 0; x < hint.width(); ++x)
            hintPixels += hint.pixelColor(x, y) == hintPen;
    EXPECT_GT(hintPixels, 10);
    // The hint is painted, never stored as the edit's text.
    EXPECT_TRUE(hinted->text().isEmpty());
}
