/*
 * Tests when popup hints appear, vanish and are ignored, mostly against a simulated clock. HintRig
 * supplies the controller's hooks from plain fields: a test calls Show, moves time on with
 * advance, then reads what was shown. The last part opens the real hint window in both looks. The
 * controller ignores a repeated request for the last point, so the tests change coordinates
 * whenever a new hint is expected.
 */
#include "ui/common/popup_hints.h"

#include "app/widgets/window_look.h"
#include "tests/common/screenshot.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QLabel>
#include <QTest>

#include <optional>

namespace {

// A fake clock and timer, the control under the cursor and the hint window as plain state.
class HintRig
{
public:
    // The hooks are, in order: the control under the cursor, start and stop the timer, measure,
    // show, hide, and whether the hint is visible.
    HintRig()
        : controller(TPopupHintController::Hooks{
              [this] { return under; }, [this](int ms) { due = now + ms; }, [this] { due.reset(); },
              [this](const QString &text, int maxWidth) {
                  wrapWidth = maxWidth;
                  // A simple text model: 10 pixels per character up to the given width and 20 per
                  // line, so "hello" measures 50 by 20.
                  return QSize(std::min(int(text.size()) * 10, maxWidth),
                               20 * (int(text.size()) * 10 / maxWidth + 1));
              },
              [this](const QRect &r, const QString &text) {
                  shownRect = r;
                  shownText = text;
                  visible = true;
                  ++shows;
              },
              [this] { visible = false; }, [this] { return visible; }})
    {
    }

    // Lets ms pass, firing the timer when it falls due.
    void advance(int ms)
    {
        const int until = now + ms;
        // A loop, because a firing timer may start the next one within the same span.
        while (due && *due <= until) {
            // The clock stops at the due time and the timer is cleared before the call, so a timer
            // started inside it counts from that moment and is not wiped.
            now = *due;
            due.reset();
            controller.TimerFired();
        }
        now = until;
    }

    QObject controlA, controlB;
    QObject *under = &controlA;
    int now = 0;
    std::optional<int> due;
    bool visible = false;
    int shows = 0;
    int wrapWidth = 0;
    QRect shownRect;
    QString shownText;
    // Declared last, so the fields its hooks use are initialised before it and destroyed after it.
    TPopupHintController controller;
};

// Both limits are checked to the millisecond: nothing at 999 and visible at 1000, then still
// visible after 9999 more and gone after 10000.
TEST(PopupHints, ShowsAfterASecondAndHidesAfterTen)
{
    HintRig rig;
    rig.controller.Show({10, 20}, "hello", false);
    rig.advance(999);
    EXPECT_FALSE(rig.visible);
    rig.advance(1);
    EXPECT_TRUE(rig.visible);
    EXPECT_EQ(rig.shownRect.topLeft(), QPoint(10, 20));
    EXPECT_EQ(rig.shownText, "hello");
    rig.advance(9999);
    EXPECT_TRUE(rig.visible);
    rig.advance(1);
    EXPECT_FALSE(rig.visible);
}

TEST(PopupHints, SamePointChangesNothing)
{
    HintRig rig;
    rig.controller.Show({10, 20}, "hello", false);
    rig.advance(600);
    rig.controller.Show({10, 20}, "hello", false); // does not restart the delay
    // 600 + 400 reaches the second counted from the first request; a restarted delay would still
    // have 600 to go.
    rig.advance(400);
    ASSERT_TRUE(rig.visible);
    rig.advance(5000);
    rig.controller.Show({10, 20}, "hello", false); // does not hide or restart the ten seconds
    EXPECT_TRUE(rig.visible);
    // Ten seconds since the hint appeared, in spite of the repeated request halfway.
    rig.advance(5000);
    EXPECT_FALSE(rig.visible);
    // After hiding, the last point stays ignored until another point was asked for.
    rig.controller.Show({10, 20}, "hello", true);
    rig.advance(2000);
    EXPECT_EQ(rig.shows, 1);
}

TEST(PopupHints, LeavingTheControlEmptyTextAndHide)
{
    HintRig rig;
    rig.controller.Show({10, 20}, "hello", false);
    // The controller checks the control again when the delay ends and shows nothing if it has
    // changed.
    rig.under = &rig.controlB; // the mouse left before the delay ended
    rig.advance(1000);
    EXPECT_FALSE(rig.visible);

    rig.under = &rig.controlA;
    rig.controller.Show({30, 20}, "shown", true);
    // With the last argument true, one millisecond is enough instead of a second.
    rig.advance(1);
    ASSERT_TRUE(rig.visible);
    rig.controller.Show({40, 20}, QString(), false); // empty text: hides, shows nothing
    // Checked before time moves on: an empty text hides the hint at once.
    EXPECT_FALSE(rig.visible);
    rig.advance(20000);
    EXPECT_EQ(rig.shows, 1);

    rig.controller.Show({50, 20}, "again", false);
    // Hiding during the delay cancels the pending hint and clears the text, but the point stays
    // remembered. (50, 20) is therefore ignored below, while (51, 20) works.
    rig.controller.Hide();
    rig.advance(2000);
    EXPECT_EQ(rig.shows, 1);
    EXPECT_TRUE(rig.controller.Text().isEmpty());
    rig.controller.Show({50, 20}, "again", true); // the same point as the hidden one
    rig.advance(2000);
    EXPECT_EQ(rig.shows, 1);
    rig.controller.Show({51, 20}, "again", true);
    rig.advance(1);
    EXPECT_EQ(rig.shows, 2);

    // No control under the cursor: no timer at all.
    rig.under = nullptr;
    rig.controller.Show({60, 20}, "none", true);
    EXPECT_FALSE(rig.due.has_value());
}

TEST(PopupHints, LongTextWrapsAndIsCut)
{
    HintRig rig;
    rig.controller.Show({0, 0}, QString(500, u'x'), true);
    rig.advance(1);
    EXPECT_EQ(rig.wrapWidth, 380);
    // 500 characters are 5000 pixels, and 5000 / 380 + 1 gives 14 lines, 280 high before the cut.
    // The width is the measured 380 plus one.
    EXPECT_EQ(rig.shownRect.size(), QSize(381, 166)); // 14 lines of 20 cut at 166
    // The width is capped at 600 here, while 50 merely grows to 51.
    EXPECT_EQ(TPopupHintController::HintRect({5, 5}, QSize(700, 100)), QRect(5, 5, 600, 100));
    EXPECT_EQ(TPopupHintController::HintRect({5, 5}, QSize(50, 18)), QRect(5, 5, 51, 18));
}

class PopupHintWindowTest : public ::testing::TestWithParam<bool>
{
};

TEST_P(PopupHintWindowTest, ShowsUnderTheMouse)
{
    const bool dark = GetParam();
    ApplyProgramLook(dark);
    QLabel form("A row of the list");
    form.resize(300, 120);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    // A hint needs a control under the cursor, so the mouse is placed over the label first.
    QCursor::setPos(form.mapToGlobal(QPoint(50, 50)));
    // A point of its own per run: the last point asked for stays ignored.
    const QPoint at = form.mapToGlobal(QPoint(60, dark ? 70 : 60));
    const QString text = dark ? "Dark hint: a text long enough to be wrapped onto a second line of the hint"
                              : "Light hint: a text long enough to be wrapped onto a second line of the hint";
    ShowPopupHint(at, text, true);
    QWidget *hint = nullptr;
    // The real timer runs here, so the test waits for the window, which it finds by object name
    // among the top-level widgets.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->objectName() == "PopupHintWindow" && w->isVisible())
                hint = w;
        return hint != nullptr;
    }));
    EXPECT_EQ(hint->geometry().topLeft(), at);
    // The wrap width of 380 plus the extra pixel.
    EXPECT_LE(hint->width(), 381);
    EXPECT_EQ(static_cast<QLabel *>(hint)->text(), text);
    qrvltest::saveScreenshot(hint, dark ? "popup_hint_dark" : "popup_hint_light");
    HidePopupHint();
    EXPECT_FALSE(hint->isVisible());
    ApplyProgramLook(false);
}

INSTANTIATE_TEST_SUITE_P(Looks, PopupHintWindowTest, ::testing::Values(false, true));

} // namespace
