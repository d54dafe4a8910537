/*
 * Checks how the preview's header is split and laid out and when its timers fire. The header tests
 * pass plain widths and strings and compare exact rectangles, given as left, top, width, height.
 * The timer tests drive TPreviewTimers with a manual clock, so time passes only when a test
 * advances it, and callbacks record what was shown or marked read. A display is bracketed by
 * BeginShow and EndShow, and MessageShown then starts the wait before a message is marked read.
 */
#include "modules/mail/core/preview_logic.h"

#include "tests/modules/mail/manual_preview_clock.h"

#include <gtest/gtest.h>

namespace {

// A comma inside quotes never splits, even after an @. The unquoted comma in Doe, Jane must not
// split either, as no address stands before it. Pieces are trimmed, and a trailing comma or blank
// input adds no empty entry.
TEST(PreviewHeaderTest, AddressSplittingTable)
{
    const struct
    {
        const char *Value;
        QStringList Expected;
    } cases[] = {
        {"\"Doe, Jane\" <jane@example.org>, \"Roe, Rick\" <rick@example.org>",
         {QStringLiteral("\"Doe, Jane\" <jane@example.org>"),
          QStringLiteral("\"Roe, Rick\" <rick@example.org>")}},
        {"Doe, Jane <jane@example.org>", {QStringLiteral("Doe, Jane <jane@example.org>")}},
        {"a@example.org,b@example.org ,  c@example.org",
         {QStringLiteral("a@example.org"), QStringLiteral("b@example.org"), QStringLiteral("c@example.org")}},
        {"\"x@y, z\" <q@example.org>", {QStringLiteral("\"x@y, z\" <q@example.org>")}},
        {"a@example.org,", {QStringLiteral("a@example.org")}},
        {"   ", {}},
        {"", {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(SplitHeaderAddresses(QString::fromUtf8(c.Value)), c.Expected) << c.Value;
}

THeaderRowInput headerRow(bool visible, int label, QList<int> buttons)
{
    THeaderRowInput row;
    row.Visible = visible;
    row.LabelWidth = label;
    row.ButtonWidths = std::move(buttons);
    row.LineHeight = 20;
    return row;
}

// A row beside another is as wide as its label plus buttons, and 5 pixels separate neighbours: To
// ends at 130, Cc runs from 135 to 245, Bcc from 250 to 350, inside the limit of 490.
TEST(PreviewHeaderTest, CcAndBccFollowToWhileTheyFit)
{
    // Panel 600 wide, scroll bar 10, date 100: rows after From must end by 490.
    const THeaderRowsLayout layout = LayoutHeaderRows({headerRow(true, 50, {120}), headerRow(true, 30, {100}),
                                                       headerRow(true, 30, {80}), headerRow(true, 40, {60})},
                                                      600, 10, 100);
    // ASSERT, because the lines below index the rows.
    ASSERT_EQ(layout.Rows.size(), 4);
    EXPECT_EQ(layout.Rows[0].Row, QRect(0, 0, 600, 20));
    EXPECT_EQ(layout.Rows[1].Row, QRect(0, 20, 130, 20));
    EXPECT_EQ(layout.Rows[2].Row, QRect(135, 20, 110, 20)) << "Cc beside To";
    EXPECT_EQ(layout.Rows[3].Row, QRect(250, 20, 100, 20)) << "Bcc beside Cc";
    EXPECT_EQ(layout.Height, 40);
    EXPECT_EQ(layout.DateTop, 20);
}

// The hidden Cc takes neither width nor gap, so Bcc starts at 130 + 5.
TEST(PreviewHeaderTest, AnEmptyRowDoesNotMoveTheNextOne)
{
    const THeaderRowsLayout layout = LayoutHeaderRows({headerRow(true, 50, {120}), headerRow(true, 30, {100}),
                                                       headerRow(false, 30, {}), headerRow(true, 40, {60})},
                                                      600, 10, 100);
    EXPECT_EQ(layout.Rows[3].Row, QRect(135, 20, 100, 20)) << "Bcc where Cc would have gone";
    EXPECT_EQ(layout.Height, 40);
}

TEST(PreviewHeaderTest, ARowThatDoesNotFitTakesANewLineThenTwoLinesThenScrolls)
{
    // To takes its line; Cc does not fit beside it and moves down; its buttons wrap at 490.
    const THeaderRowsLayout layout =
        LayoutHeaderRows({headerRow(true, 50, {120}), headerRow(true, 30, {400}),
                          headerRow(true, 30, {200, 200, 200, 200, 200}), headerRow(false, 40, {})},
                         600, 10, 100);
    const THeaderRowPlace &cc = layout.Rows[2];
    // 500 is the panel less the date; the scroll bar's 10 come out of that, leaving 490 for label
    // and buttons.
    EXPECT_EQ(cc.Row, QRect(0, 40, 500, 40)) << "a line of its own, two lines high, the date kept free";
    EXPECT_EQ(cc.Lines, 2);
    // Positions count from the button area, not the panel. After the label 460 remain, enough for
    // two buttons of 200 but not three.
    EXPECT_EQ(cc.Buttons, (QList<QPoint>{{0, 0}, {200, 0}, {0, 20}, {200, 20}, {0, 40}}));
    EXPECT_TRUE(cc.VScroll) << "the fifth button lies below the two lines";
    EXPECT_EQ(layout.Height, 80);

    const THeaderRowsLayout fits =
        LayoutHeaderRows({headerRow(true, 50, {120}), headerRow(true, 30, {400}),
                          headerRow(true, 30, {200, 200}), headerRow(false, 40, {})},
                         600, 10, 100);
    // Beside To it would end at 435 + 430 = 865; alone it ends at 430, so one line is enough.
    EXPECT_EQ(fits.Rows[2].Row, QRect(0, 40, 500, 20)) << "new line, one line high";
    EXPECT_FALSE(fits.Rows[2].VScroll);
}

struct PreviewTimersTest : ::testing::Test
{
    // Declared before timers, which is constructed from it and must be destroyed first.
    mailviewtest::ManualPreviewClock clock;
    TPreviewTimers timers{clock};
    QList<bool> shows;
    QList<qint64> marked;
    // Read through the callback at the moment of asking, so a test can change it while a timer
    // runs.
    bool active = true;
    void SetUp() override
    {
        timers.OnShow = [this](bool force) { shows.append(force); };
        timers.OnMarkRead = [this](qint64 id) { marked.append(id); };
        timers.MainWindowActive = [this] { return active; };
    }
};

// Each focus change restarts the wait. The loop ends 60 ms after the last one, so 40 more complete
// the 100, and the show does not repeat.
TEST_F(PreviewTimersTest, OnlyTheMessageKeepingTheFocusFor100MsShows)
{
    for (int i = 0; i < 5; ++i) {
        timers.FocusChanged();
        clock.advance(60);
    }
    EXPECT_TRUE(shows.isEmpty()) << "focus moved on before 100 ms";
    clock.advance(40);
    EXPECT_EQ(shows, QList<bool>{false});
    clock.advance(1000);
    EXPECT_EQ(shows.size(), 1);
}

TEST_F(PreviewTimersTest, ARequestDuringADisplayIsDeferredAndKeepsItsForce)
{
    timers.OnShow = [this](bool force) {
        shows.append(force);
        timers.BeginShow();
        // Only the first display asks again; otherwise each show would request another without
        // end.
        if (shows.size() == 1) {
            timers.RequestShow(true); // e.g. the page reported while the display ran
            // Both requests merge into one show, and the later unforced one must not cancel the
            // force.
            timers.RequestShow(false);
        }
        timers.EndShow();
    };
    timers.RequestShow(false);
    EXPECT_EQ(shows, QList<bool>{false});
    clock.advance(99);
    EXPECT_EQ(shows.size(), 1);
    clock.advance(1);
    EXPECT_EQ(shows, (QList<bool>{false, true})) << "one period later, forced";
}

TEST_F(PreviewTimersTest, ReadTimerTable)
{
    const struct
    {
        const char *Name;
        bool Unread;
        qint64 SinceToggle; // ms since a manual read toggle; -1 none
        bool ActiveAtFirst;
        // The wait is 3 seconds. If the window is inactive when it ends, a whole further period
        // follows, hence 6000.
        qint64 MarkedAfter; // ms after the display; -1 never (within 10 s)
    } cases[] = {
        {"unread, active", true, -1, true, 3000},         {"already read", false, -1, true, -1},
        {"toggled 200 ms before", true, 200, true, -1},   {"toggled 600 ms before", true, 600, true, 3000},
        {"inactive first period", true, -1, false, 6000},
    };
    for (const auto &c : cases) {
        marked.clear();
        // The timers are shared by all rows, so a wait left from the previous row is stopped
        // before the clock is set.
        timers.Stop();
        clock.now = 100000;
        if (c.SinceToggle >= 0) {
            clock.now -= c.SinceToggle;
            timers.ReadToggled();
            clock.now += c.SinceToggle;
        } else {
            // No recent toggle is played as one 100 seconds back, which replaces the toggle the
            // previous row left.
            clock.now -= 100000;
            timers.ReadToggled();
            clock.now += 100000;
        }
        active = c.ActiveAtFirst;
        timers.MessageShown(42, c.Unread, 3);
        qint64 at = -1;
        for (int step = 0; step < 100 && at < 0; ++step) {
            clock.advance(100);
            // By now 3100 ms have passed, so the check at 3000 still saw the inactive window.
            if (step == 30)
                active = true; // the user comes back after the first period
            if (!marked.isEmpty())
                at = (step + 1) * 100;
        }
        EXPECT_EQ(at, c.MarkedAfter) << c.Name;
        if (at >= 0)
            EXPECT_EQ(marked, QList<qint64>{42}) << c.Name;
    }
}

TEST_F(PreviewTimersTest, ANewDisplayOrHidingStopsTheReadTimer)
{
    timers.MessageShown(7, true, 3);
    clock.advance(2000);
    // 2000 of the 3000 ms are gone; a new display drops the wait, and EndShow does not resume it.
    timers.BeginShow();
    timers.EndShow();
    clock.advance(5000);
    EXPECT_TRUE(marked.isEmpty());
    timers.MessageShown(8, true, 3);
    timers.Stop();
    clock.advance(5000);
    EXPECT_TRUE(marked.isEmpty());
}

} // namespace
