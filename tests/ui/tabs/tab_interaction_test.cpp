// The selection protocol, keys, presses, scroll buttons, hot tracking, tab dragging and the
// row-limit drag, driven as tables on a strip with a fixed text measure.

#include "tests/ui/tabs/tab_test_support.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QTest>

using namespace tabtest;

namespace {

// Checks the base tab control without items or pages: selection, keys, scroll buttons, hot
// tracking, tab dragging and the drag that sets the row limit. Tests build a strip, call its input
// methods directly or send QTest events, and compare tab index, scroll position, geometry and
// event log with expected values. The probe class replaces the pointer position and the moving of
// a tab with fields, so that a test decides what the control sees. Where time matters, fake timers
// are installed first and advanced by hand with Tick(). Many tests update the layout or paint
// before they read positions, so that these match the latest changes.
class ProbeStrip : public TQRVLCustomTabControl
{
public:
    ProbeStrip()
    {
        InstallFixedMetrics(*this);
        sizeTo(400, 100);
    }
    // A hidden widget gets its resize event only when shown; the layout takes the size at once.
    void sizeTo(int w, int h)
    {
        resize(w, h);
        SetSize(w, h);
    }
    // What the control takes for the pointer position in its timer checks; positions passed to
    // MouseMoveAt() or TabDragOver() do not change it, so tests set it separately.
    QPoint cursor;
    int moved = -1;
    // Only notes the target and leaves the tabs in place; -1 in the field means that no move was
    // asked for.
    void MoveSelectedTab(int index) override { moved = index; }
    using TQRVLCustomTabControl::Loaded;
    // Marks a tab drag as running without starting one, which the scroll timer needs before it
    // scrolls.
    void setDragging(bool value) { m_dragging = value; }

protected:
    QPoint CursorClientPos() const override { return cursor; }
};

// Tabs are disabled before loading ends. Later tests count on index 0 being selected in the strip
// returned, for example as the start of an arrow key step.
std::unique_ptr<ProbeStrip> strip(int tabs, std::initializer_list<int> disabled = {})
{
    auto c = std::make_unique<ProbeStrip>();
    for (int i = 0; i < tabs; ++i)
        c->AddTab(QStringLiteral("Tab%1").arg(i));
    for (int i : disabled)
        c->Tabs().Items(i)->Enabled = false;
    c->Loaded();
    c->UpdateLayout();
    return c;
}

TEST(TabSelection, PressSelectsWithEventsInOrder)
{
    auto c = strip(4);
    QStringList log;
    LogEvents(*c, log);
    c->MouseDown(Qt::LeftButton, TabCentre(*c, 2));
    EXPECT_EQ(c->TabIndex(), 2);
    EXPECT_EQ(log, QStringList({"changing 2", "change 2", "pagechange", "tabclick"}));
}

TEST(TabSelection, RightButtonSelectsToo)
{
    auto c = strip(3);
    c->MouseDown(Qt::RightButton, TabCentre(*c, 1));
    EXPECT_EQ(c->TabIndex(), 1);
}

TEST(TabSelection, RefusedPressKeepsOldTabWithoutFurtherEvents)
{
    auto c = strip(4);
    QStringList log;
    LogEvents(*c, log);
    // Replaces the logging handler that LogEvents() installed, so it must be set afterwards and
    // has to write the "changing" entry itself.
    c->OnChanging = [&log](auto, int i, bool &allow) {
        log << QStringLiteral("changing %1").arg(i);
        allow = false;
    };
    c->MouseDown(Qt::LeftButton, TabCentre(*c, 3));
    EXPECT_EQ(c->TabIndex(), 0);
    EXPECT_EQ(log, QStringList({"changing 3"}));
}

TEST(TabSelection, PressOnDisabledTabSelectsNothingButRecordsDragIndex)
{
    auto c = strip(3, {2});
    QStringList log;
    LogEvents(*c, log);
    c->MouseDown(Qt::LeftButton, TabCentre(*c, 2));
    EXPECT_EQ(c->TabIndex(), 0);
    // The drag index is noted even for a disabled tab; it tells where the press was and does not
    // mean that a drag may start.
    EXPECT_EQ(c->RawDragTabIndex(), 2);
    EXPECT_TRUE(log.isEmpty());
}

struct KeyCase
{
    TQRVLTabOrientation side;
    TQRVLTabSequence sequence;
    int key;
    int start;
    std::vector<int> disabled;
    // Equal to the start tab when there is nowhere to go; the test then expects no events at all.
    int expected;
};

class TabKeys : public ::testing::TestWithParam<KeyCase>
{
};

TEST_P(TabKeys, StepsToTheAllowedTab)
{
    const KeyCase &k = GetParam();
    auto c = strip(5);
    c->SetTabOrientation(k.side);
    c->SetTabSequence(k.sequence);
    for (int i : k.disabled)
        c->Tabs().Items(i)->Enabled = false;
    // Set before the log is attached, so that selecting the start tab leaves no entries.
    c->SetTabIndex(k.start);
    QStringList log;
    LogEvents(*c, log);
    // The key counts as handled even when the selection cannot move, as in the row where the other
    // four tabs are disabled.
    EXPECT_TRUE(c->NavigateKey(k.key));
    EXPECT_EQ(c->TabIndex(), k.expected);
    if (k.expected == k.start)
        EXPECT_TRUE(log.isEmpty()) << log.join(", ").toStdString();
    else
        EXPECT_EQ(log.mid(log.size() - 3), QStringList({QStringLiteral("change %1").arg(k.expected), "pagechange", "tabclick"}));
}

// On the left side the index grows upwards, so Up leads from 1 to 2, and tsReverse turns this
// round so that Down does. On the right side Down raises the index. Home and End follow the
// visible ends: on a standard left strip Home gives 4 and End gives 0. Disabled tabs are passed
// over after a wrap as well: from 4 to the right with 0 and 1 disabled, the step ends at 2.
INSTANTIATE_TEST_SUITE_P(
    Table, TabKeys,
    ::testing::Values(
        KeyCase{toTop, tsStandard, Qt::Key_Right, 1, {}, 2}, KeyCase{toTop, tsStandard, Qt::Key_Down, 1, {}, 2},
        KeyCase{toTop, tsStandard, Qt::Key_Left, 1, {}, 0}, KeyCase{toTop, tsStandard, Qt::Key_Up, 1, {}, 0},
        KeyCase{toTop, tsStandard, Qt::Key_Right, 4, {}, 0},          // wraps after the last
        KeyCase{toTop, tsStandard, Qt::Key_Left, 0, {}, 4},           // wraps before the first
        KeyCase{toTop, tsStandard, Qt::Key_Right, 0, {1, 3}, 2},      // skips disabled
        KeyCase{toTop, tsStandard, Qt::Key_Right, 4, {0, 1}, 2},      // skips and wraps
        KeyCase{toTop, tsStandard, Qt::Key_Right, 2, {0, 1, 3, 4}, 2}, // nowhere to go
        KeyCase{toTop, tsReverse, Qt::Key_Right, 1, {}, 0}, KeyCase{toBottom, tsReverse, Qt::Key_Left, 1, {}, 2},
        KeyCase{toLeft, tsStandard, Qt::Key_Up, 1, {}, 2}, KeyCase{toLeft, tsStandard, Qt::Key_Down, 1, {}, 0},
        KeyCase{toLeft, tsReverse, Qt::Key_Down, 1, {}, 2}, KeyCase{toRight, tsStandard, Qt::Key_Down, 1, {}, 2},
        KeyCase{toTop, tsStandard, Qt::Key_Home, 3, {0}, 1}, KeyCase{toTop, tsStandard, Qt::Key_End, 1, {4}, 3},
        KeyCase{toLeft, tsStandard, Qt::Key_Home, 1, {}, 4},  // swapped for left tabs
        KeyCase{toLeft, tsStandard, Qt::Key_End, 3, {}, 0}, KeyCase{toTop, tsReverse, Qt::Key_Home, 1, {}, 4},
        KeyCase{toLeft, tsReverse, Qt::Key_Home, 3, {}, 0}, KeyCase{toTop, tsStandard, Qt::Key_Home, 0, {}, 0}));

TEST(TabSelection, ArrowMovesOnPastARefusedTab)
{
    auto c = strip(4);
    QStringList log;
    LogEvents(*c, log);
    c->OnChanging = [&log](auto, int i, bool &allow) {
        log << QStringLiteral("changing %1").arg(i);
        allow = i != 1;
    };
    // From 0 the key asks for tab 1, is refused and goes on to tab 2 in the same call, so one key
    // press can log several "changing" entries.
    c->NavigateKey(Qt::Key_Right);
    EXPECT_EQ(c->TabIndex(), 2);
    EXPECT_EQ(log, QStringList({"changing 1", "changing 2", "change 2", "pagechange", "tabclick"}));
}

TEST(TabSelection, ArrowWithEveryTabRefusedFiresNothingFurther)
{
    auto c = strip(3);
    QStringList log;
    LogEvents(*c, log);
    c->OnChanging = [&log](auto, int i, bool &allow) {
        log << QStringLiteral("changing %1").arg(i);
        allow = false;
    };
    // Asks for 1 and then 2, each once, and stops on coming back to the start; without that end
    // the search would go round for ever.
    c->NavigateKey(Qt::Key_Right);
    EXPECT_EQ(c->TabIndex(), 0);
    EXPECT_EQ(log, QStringList({"changing 1", "changing 2"}));
}

TEST(TabSelection, AcceleratorSelectsTheMarkedTab)
{
    auto c = strip(0);
    c->AddTab(QStringLiteral("&Mail"));
    c->AddTab(QStringLiteral("&&Not"));
    c->AddTab(QStringLiteral("&Notes"));
    c->UpdateLayout();
    c->show();
    c->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(c.get()));
    QStringList log;
    LogEvents(*c, log);
    EXPECT_FALSE(c->DialogChar(QLatin1Char('x')));
    // The match ignores case, as the small letter finds the tab "&Notes".
    EXPECT_TRUE(c->DialogChar(QLatin1Char('n'))); // "&&Not" carries no accelerator
    EXPECT_TRUE(c->hasFocus());
    EXPECT_EQ(c->TabIndex(), 2);
    EXPECT_EQ(log.last(), "tabclick");
}

TEST(TabScroller, HeldButtonRepeatsAfter400ThenEvery100)
{
    // Created before the strip, so that the strip gets its timers from here and is destroyed
    // first. The casts to FakeTimer below are valid only while this is in place.
    FakeTimers timers;
    auto c = strip(12);
    // Twelve tabs do not fit into 200 pixels, which is what calls for the scroll buttons.
    c->sizeTo(200, 100);
    c->UpdateLayout();
    ASSERT_TRUE(c->ScrollerNeeded());
    c->PaintBuffer();
    TQRVLTabScroller *s = c->Scroller();
    ASSERT_NE(s, nullptr);
    QStringList log;
    LogEvents(*c, log);
    // Two pixels from the right edge, so in the up-right half. The press alone does not scroll;
    // only a tick or the release does.
    s->MouseDown(QPoint(s->width() - 2, s->height() / 2));
    EXPECT_EQ(s->FCurrent, sbUpRight);
    FakeTimer *repeat = static_cast<FakeTimer *>(s->RepeatTimer());
    EXPECT_TRUE(repeat->active);
    EXPECT_EQ(repeat->interval, 400);
    EXPECT_TRUE(log.isEmpty());
    repeat->Tick();
    // The first tick scrolls and shortens the interval from 400 to 100. After the second tick the
    // log has two entries and the first tab in view is 2.
    EXPECT_EQ(repeat->interval, 100);
    repeat->Tick();
    EXPECT_EQ(log.count("scrolled"), 2);
    EXPECT_EQ(c->FirstInView(), 2);
    s->MouseMove(QPoint(1, s->height() / 2), true); // slid onto the other half: no repeats
    repeat->Tick();
    EXPECT_EQ(log.count("scrolled"), 2);
    s->MouseUp();
    EXPECT_FALSE(repeat->active);
    EXPECT_EQ(log.count("scrolled"), 2); // released off the pressed half: no click
    // Press and release with no tick between them count as one click on the other half, so the
    // view goes back from 2 to 1.
    s->MouseDown(QPoint(1, 1));
    s->MouseUp();
    EXPECT_EQ(log.count("scrolled"), 3);
    EXPECT_EQ(c->FirstInView(), 1);
}

TEST(TabScroller, FailingRepeatClickStopsTheTimer)
{
    FakeTimers timers;
    auto c = strip(12);
    c->sizeTo(200, 100);
    c->PaintBuffer();
    TQRVLTabScroller *s = c->Scroller();
    ASSERT_NE(s, nullptr);
    s->OnUpRightClick = [] { throw EQRVLTabControlError(QStringLiteral("boom")); };
    s->MouseDown(QPoint(s->width() - 2, 2));
    auto *repeat = static_cast<FakeTimer *>(s->RepeatTimer());
    // The exception reaches the caller, but the timer is stopped by then; if it kept running, the
    // same error would come again with each repeat.
    EXPECT_THROW(repeat->Tick(), EQRVLTabControlError);
    EXPECT_FALSE(repeat->active);
}

struct DirectionCase
{
    TQRVLTabOrientation side;
    TQRVLTabSequence sequence;
    QPoint cursor;
    // 1 scrolls towards higher tab indexes, -1 towards lower ones, and 0 means that the cursor is
    // not beyond an end.
    int expected;
};

TEST(TabDrag, ScrollDirectionPerSide)
{
    // The strip is 400 by 100, so x = 405 lies past the right end and gives 1, or -1 with
    // tsReverse. On the left side the index grows upwards, so y = -3 gives 1 and y = 103 gives -1.
    const std::vector<DirectionCase> cases = {
        {toTop, tsStandard, {-5, 10}, -1},   {toTop, tsStandard, {405, 10}, 1},  {toTop, tsStandard, {50, 10}, 0},
        {toBottom, tsStandard, {405, 90}, 1}, {toTop, tsReverse, {405, 10}, -1}, {toLeft, tsStandard, {10, -3}, 1},
        {toLeft, tsStandard, {10, 103}, -1}, {toRight, tsStandard, {390, -3}, -1}, {toRight, tsStandard, {390, 103}, 1},
        {toRight, tsReverse, {390, 103}, -1},
    };
    auto c = strip(3);
    for (const DirectionCase &d : cases) {
        // One strip serves all rows, so side and sequence are both set each time and nothing
        // carries over from the row before.
        c->SetTabOrientation(d.side);
        c->SetTabSequence(d.sequence);
        EXPECT_EQ(c->DragScrollDirection(d.cursor), d.expected) << d.side << " " << d.sequence;
    }
}

TEST(TabDrag, IndicatorRectanglePerSide)
{
    auto c = strip(6);
    c->SetTabIndex(2);
    struct Case
    {
        TQRVLTabOrientation side;
        int target;
        // A function of the target tab's rectangle, which is known only after side and size have
        // been set in the loop.
        std::function<QRect(const EdgeRect &)> expected;
    };
    // Tab 2 is selected. A target after it puts the mark at the far edge of the target, where the
    // tab will land, and a target before it at the near edge. For top tabs, target 5 gives Right -
    // 6 to Right + 9 and target 0 gives Left - 8 to Left + 7, both 15 wide. On the left side the
    // far edge is the top one.
    const std::vector<Case> cases = {
        {toTop, 5, [](const EdgeRect &r) { return EdgeRect{r.Right - 6, r.Top - 2, r.Right + 9, r.Top + 6}.ToQRect(); }},
        {toTop, 0, [](const EdgeRect &r) { return EdgeRect{r.Left - 8, r.Top - 2, r.Left + 7, r.Top + 6}.ToQRect(); }},
        {toBottom, 4, [](const EdgeRect &r) { return EdgeRect{r.Right - 6, r.Bottom - 6, r.Right + 9, r.Bottom + 2}.ToQRect(); }},
        {toLeft, 4, [](const EdgeRect &r) { return EdgeRect{r.Left - 2, r.Top - 8, r.Left + 6, r.Top + 7}.ToQRect(); }},
        {toLeft, 0, [](const EdgeRect &r) { return EdgeRect{r.Left - 2, r.Bottom - 6, r.Left + 6, r.Bottom + 9}.ToQRect(); }},
        {toRight, 4, [](const EdgeRect &r) { return EdgeRect{r.Right - 5, r.Bottom - 6, r.Right + 3, r.Bottom + 9}.ToQRect(); }},
        {toRight, 1, [](const EdgeRect &r) { return EdgeRect{r.Right - 5, r.Top - 8, r.Right + 3, r.Top + 7}.ToQRect(); }},
    };
    for (const Case &k : cases) {
        c->SetTabOrientation(k.side);
        // Side strips get a tall, narrow size so that the tabs have room along the height.
        c->sizeTo(k.side == toTop || k.side == toBottom ? 600 : 120, k.side == toTop || k.side == toBottom ? 100 : 400);
        c->UpdateLayout();
        EXPECT_EQ(c->MoveIndicatorRect(k.target), k.expected(c->TabClientRect(k.target))) << k.side << " " << k.target;
    }
}

TEST(TabDrag, DragOverShowsIndicatorAndDropMovesTheSelectedTab)
{
    auto c = strip(6);
    c->sizeTo(600, 100);
    c->SetTabIndex(2);
    c->UpdateLayout();
    EXPECT_TRUE(c->TabDragOver(TabCentre(*c, 5)));
    EXPECT_TRUE(c->MoveTabIndicatorVisible());
    EXPECT_EQ(c->LastMoveTabIndex(), 5);
    // The strip is 600 wide and the six short tabs end before x = 590, so there is no target and
    // the mark disappears.
    EXPECT_FALSE(c->TabDragOver(QPoint(590, 10)));
    EXPECT_FALSE(c->MoveTabIndicatorVisible());
    // Sets the target again, because the call over empty space had taken the mark away.
    c->TabDragOver(TabCentre(*c, 5));
    c->TabDrop(TabCentre(*c, 5));
    EXPECT_FALSE(c->MoveTabIndicatorVisible());
    // The drop goes through MoveSelectedTab(), which the probe overrides, so the tabs themselves
    // have not moved.
    EXPECT_EQ(c->moved, 5);
}

TEST(TabDrag, HeldBeyondTheEndScrollsEvery300After400)
{
    FakeTimers timers;
    auto c = strip(12);
    c->sizeTo(200, 100);
    c->UpdateLayout();
    QStringList log;
    LogEvents(*c, log);
    // Refusing the drop does not keep the scroll timer from starting, so a drag can still scroll
    // from outside the tabs.
    EXPECT_FALSE(c->TabDragOver(QPoint(190, 90))); // empty space below the tabs
    auto *timer = static_cast<FakeTimer *>(c->ScrollTimer());
    ASSERT_NE(timer, nullptr);
    EXPECT_EQ(timer->interval, 400);
    // Beyond the right end of the 200 pixel strip, the direction of higher tabs.
    c->cursor = QPoint(230, 10);
    timer->Tick(); // not dragging: the tick only settles its interval
    EXPECT_EQ(timer->interval, 300);
    EXPECT_TRUE(log.isEmpty());
    c->setDragging(true);
    timer->Tick();
    EXPECT_EQ(c->FirstInView(), 1);
    timer->Tick();
    EXPECT_EQ(c->FirstInView(), 2);
    EXPECT_EQ(log, QStringList({"scrolled", "scrolled"}));
    c->cursor = QPoint(100, 10); // back over the strip: no scrolling
    timer->Tick();
    EXPECT_EQ(c->FirstInView(), 2);
    // Dropping stops the timer even where there is no tab to drop on.
    c->TabDrop(QPoint(190, 90));
    EXPECT_FALSE(timer->active);
}

TEST(TabRowLimit, DraggingTheEdgeSetsMaxLinesAndFires)
{
    auto c = strip(0);
    c->sizeTo(300, 200);
    c->SetNewLook(true);
    c->SetTabOrientation(toBottom);
    for (int i = 0; i < 12; ++i)
        c->AddTab(QStringLiteral("Tab number %1").arg(i));
    c->SetMultiLine(true);
    c->UpdateLayout();
    // More than two rows are needed, or a limit of 2 could not be told apart from having no limit.
    ASSERT_GT(c->RowCount(), 2);
    c->SetMaxLines(1);
    c->UpdateLayout();
    QStringList log;
    LogEvents(*c, log);
    const int fd = c->FixedDimension();
    // The tabs are at the bottom, so the row count comes from the distance to the lower edge at y
    // = 200: two row heights above it give 2.
    c->ChangeMaxLineDragOver(200, 200 - 2 * fd);
    EXPECT_EQ(c->MaxLines(), 2);
    EXPECT_EQ(log, QStringList({"maxlines 2"}));
    c->ChangeMaxLineDragOver(200, -1000); // limited by the client height
    // One row height is kept free of tab rows. If a row were 20 high, the most would be 200 / 20 -
    // 1 = 9.
    EXPECT_EQ(c->MaxLines(), 200 / fd - 1);
    c->ChangeMaxLineDragOver(200, 199); // at least one row
    EXPECT_EQ(c->MaxLines(), 1);
    // The zone lies along the top edge of the tab area.
    const EdgeRect area = c->TabAreaRect();
    c->MouseMoveAt(QPoint(20, area.Top + 1));
    EXPECT_TRUE(c->ChangeMaxLineArea());
    // One pixel below the edge belongs to the zone and ten pixels no longer do.
    c->MouseMoveAt(QPoint(20, area.Top + 10));
    EXPECT_FALSE(c->ChangeMaxLineArea());
}

TEST(TabRowLimit, ZoneDoesNothingOnOneRow)
{
    auto c = strip(2);
    c->SetNewLook(true);
    c->SetTabOrientation(toBottom);
    c->SetMaxLines(1);
    c->UpdateLayout();
    // The same distance from the edge counts as the zone in the test above; with two tabs in a
    // single row there is nothing to limit, so it stays off.
    c->MouseMoveAt(QPoint(20, c->TabAreaRect().Top + 1));
    EXPECT_FALSE(c->ChangeMaxLineArea());
}

TEST(TabHotTrack, HotTabEndsWhenTheCheckFindsNoTab)
{
    FakeTimers timers;
    auto c = strip(3);
    c->MouseMoveAt(TabCentre(*c, 1));
    EXPECT_EQ(c->HotTrackIndex(), 1);
    auto *timer = static_cast<FakeTimer *>(c->HotTrackTimer());
    ASSERT_NE(timer, nullptr);
    EXPECT_EQ(timer->interval, 60);
    // The move above came in as an argument, but the timer asks CursorClientPos(), so the field
    // must agree or the tick would end the hot state.
    c->cursor = TabCentre(*c, 1);
    timer->Tick();
    EXPECT_EQ(c->HotTrackIndex(), 1);
    c->cursor = QPoint(-20, -20);
    timer->Tick();
    EXPECT_EQ(c->HotTrackIndex(), -1);
    EXPECT_FALSE(timer->active);
}

TEST(TabHotTrack, TabHintsFollowThePointerAndTheOwnHintReturns)
{
    auto c = strip(3);
    c->setToolTip(QStringLiteral("own"));
    // Called a second time because the tooltip was set after strip() had already finished loading.
    c->Loaded();
    c->SetTabHints(true);
    c->Tabs().Items(1)->Hint = QStringLiteral("second");
    c->MouseMoveAt(TabCentre(*c, 1));
    EXPECT_EQ(c->toolTip(), "second");
    const EdgeRect area = c->TabAreaRect();
    // Still inside the tab area but over no tab, which gives an empty hint and not the control's
    // own one.
    c->MouseMoveAt(QPoint(area.Right - 3, area.Top + 3)); // empty strip space: no hint
    EXPECT_EQ(c->toolTip(), "");
    c->MouseMoveAt(QPoint(200, 90)); // the card: the control's own hint
    EXPECT_EQ(c->toolTip(), "own");
}

} // namespace

namespace {

class DragProbe : public ProbeStrip
{
public:
    int dragsStarted = 0;

protected:
    // Counts and does not call the base method, so no real drag begins during the test.
    void StartTabDrag() override { ++dragsStarted; }
};

TEST(TabDrag, LeftButtonMovePastTheThresholdStartsADragOfAnEnabledTab)
{
    DragProbe c;
    for (int i = 0; i < 4; ++i)
        c.AddTab(QStringLiteral("Tab%1").arg(i));
    c.Tabs().Items(3)->Enabled = false;
    // The probe is built directly and not by strip(), so the loading step has to be done here,
    // after the tabs are set up.
    c.Loaded();
    c.SetAllowTabDragging(true);
    const QPoint from = TabCentre(c, 1);
    // Two pixels past the distance at which Qt regards a move as a drag, along the strip only.
    const QPoint far = from + QPoint(QApplication::startDragDistance() + 2, 0);
    QTest::mousePress(&c, Qt::LeftButton, Qt::NoModifier, from);
    // A move has no button of its own, so the first button argument is NoButton; the held left
    // button goes into the state argument, from which a drag is recognised.
    QMouseEvent move(QEvent::MouseMove, far, c.mapToGlobal(far), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&c, &move);
    EXPECT_EQ(c.dragsStarted, 1);
    // Ends the first press, so that the press on the disabled tab begins a new one.
    QTest::mouseRelease(&c, Qt::LeftButton, Qt::NoModifier, far);
    // A disabled tab records the press but never drags.
    QTest::mousePress(&c, Qt::LeftButton, Qt::NoModifier, TabCentre(c, 3));
    EXPECT_EQ(c.RawDragTabIndex(), 3);
    QApplication::sendEvent(&c, &move);
    EXPECT_EQ(c.dragsStarted, 1);
}

TEST(TabSelection, PressOnTheSelectedTabOfAnUnfocusableMomentDoesNothingFurther)
{
    auto c = strip(3); // never shown: setting the focus cannot succeed
    QStringList log;
    LogEvents(*c, log);
    // A press on the selected tab first tries to focus the strip. That fails on a hidden widget,
    // and the click is dropped without even a "tabclick".
    c->MouseDown(Qt::LeftButton, TabCentre(*c, 0));
    EXPECT_TRUE(log.isEmpty());
    c->setFocusPolicy(Qt::NoFocus); // without TabStop the press clicks the selected tab again
    c->MouseDown(Qt::LeftButton, TabCentre(*c, 0));
    EXPECT_EQ(log, QStringList({"tabclick"}));
}

TEST(TabSelection, AddButtonPressFiresItsEventOnly)
{
    auto c = strip(0);
    c->SetNewLook(true);
    InstallFixedMetrics(*c);
    // Draws nothing, as the test needs only the button's rectangle and the press on it.
    c->SetOnPaintAddButton([](auto, QPainter &, int, const QRect &, bool &) {});
    c->AddTab(QStringLiteral("One"));
    c->AddTab(QStringLiteral("Two"));
    c->SetTabIndex(0);
    c->UpdateLayout();
    QStringList log;
    LogEvents(*c, log);
    const EdgeRect add = c->AddButtonClientRect();
    c->MouseDown(Qt::LeftButton, QPoint((add.Left + add.Right) / 2, (add.Top + add.Bottom) / 2));
    // The press does not enter the selection protocol: no "changing", no "tabclick", and the
    // selected tab stays.
    EXPECT_EQ(log, QStringList({"add"}));
    EXPECT_EQ(c->TabIndex(), 0);
}

TEST(TabHotTrack, AddButtonHintAndTheOwnHint)
{
    auto c = strip(0);
    c->SetNewLook(true);
    InstallFixedMetrics(*c);
    c->SetOnPaintAddButton([](auto, QPainter &, int, const QRect &, bool &) {});
    c->AddTab(QStringLiteral("One"));
    c->setToolTip(QStringLiteral("own"));
    c->Loaded();
    c->AddButtonHint = QStringLiteral("New tab");
    c->UpdateLayout();
    const EdgeRect add = c->AddButtonClientRect();
    const EdgeRect area = c->TabAreaRect();
    c->MouseMoveAt(QPoint(area.Right - 3, area.Top + 3));
    EXPECT_EQ(c->toolTip(), "");
    c->MouseMoveAt(QPoint((add.Left + add.Right) / 2, (add.Top + add.Bottom) / 2));
    // The add button is tracked as the index after the last tab, so with one tab it is 1. Code
    // that uses the hot index to reach a tab must allow for this value.
    EXPECT_EQ(c->HotTrackIndex(), c->Count());
    EXPECT_EQ(c->toolTip(), "New tab");
    c->MouseMoveAt(QPoint(200, 90));
    EXPECT_EQ(c->toolTip(), "own");
}

TEST(TabRowLimit, WheelMovesTheRowsOnlyWithTheRowScrollBar)
{
    auto c = strip(0);
    c->sizeTo(300, 200);
    c->SetNewLook(true);
    InstallFixedMetrics(*c);
    c->SetTabOrientation(toBottom);
    for (int i = 0; i < 12; ++i)
        c->AddTab(QStringLiteral("Tab number %1").arg(i));
    c->SetMultiLine(true);
    c->WheelStep(1);
    EXPECT_EQ(c->VScrollBarPos(), 0); // no row limit yet
    c->SetMaxLines(1);
    c->SetTabIndex(0);
    c->PaintBuffer();
    ASSERT_TRUE(c->ShowVScrollbar());
    const int before = c->VScrollBarPos();
    c->WheelStep(-1);
    // The position stops at 0, whatever row the paint had scrolled to before.
    EXPECT_EQ(c->VScrollBarPos(), std::max(0, before - 1));
    const int afterUp = c->VScrollBarPos();
    // Leaves room for the two steps down even when the position starts at 0.
    ASSERT_GE(c->RowScrollBar().maximum, 2);
    c->WheelStep(1);
    c->WheelStep(1);
    EXPECT_EQ(c->VScrollBarPos(), std::min(afterUp + 2, c->RowScrollBar().maximum));
    // The visible scroll bar has to follow the position when the wheel changes it.
    EXPECT_EQ(c->VScrollbar()->value(), c->VScrollBarPos());
}

TEST(TabRowLimit, PressInTheZoneStartsTheOverlayWhichSetsMaxLines)
{
    auto c = strip(0);
    c->sizeTo(300, 200);
    c->SetNewLook(true);
    InstallFixedMetrics(*c);
    c->SetTabOrientation(toBottom);
    for (int i = 0; i < 12; ++i)
        c->AddTab(QStringLiteral("Tab number %1").arg(i));
    c->SetMultiLine(true);
    c->SetMaxLines(1);
    c->PaintBuffer();
    QStringList log;
    LogEvents(*c, log);
    const QPoint zone(20, c->TabAreaRect().Top + 1);
    // The move must come before the press, because it is what marks the pointer as being in the
    // zone.
    c->MouseMoveAt(zone);
    ASSERT_TRUE(c->ChangeMaxLineArea());
    c->MouseDown(Qt::LeftButton, zone);
    TChangeMaxLineControl *overlay = c->ChangeMaxLineControl();
    ASSERT_NE(overlay, nullptr);
    // The overlay covers the whole control, so heights in it equal heights in the control, and two
    // row heights above its lower edge again mean a limit of 2.
    EXPECT_EQ(overlay->geometry(), c->rect());
    overlay->DragOverAt(overlay->height() - 2 * c->FixedDimension());
    EXPECT_EQ(c->MaxLines(), 2);
    EXPECT_EQ(log, QStringList({"maxlines 2"}));
    c->FreeChangeMaxLineControl();
    EXPECT_EQ(c->ChangeMaxLineControl(), nullptr);
}

TEST(TabScroller, QTestPressesOnTheScrollerScrollTheStrip)
{
    auto c = strip(12);
    c->sizeTo(200, 100);
    c->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(c.get()));
    c->repaint();
    TQRVLTabScroller *s = c->Scroller();
    ASSERT_NE(s, nullptr);
    // Real timers run here, but press and release follow each other at once, so each click scrolls
    // one step: from 0 to 1, and back with the other half.
    QTest::mouseClick(s, Qt::LeftButton, Qt::NoModifier, QPoint(s->width() - 3, s->height() / 2));
    EXPECT_EQ(c->FirstInView(), 1);
    QTest::mouseClick(s, Qt::LeftButton, Qt::NoModifier, QPoint(2, s->height() / 2));
    EXPECT_EQ(c->FirstInView(), 0);
}

} // namespace

namespace {

TEST(TabHotTrack, QTestPointerMovesMakeTabsHot)
{
    auto c = strip(3);
    c->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(c.get()));
    // Sent as a real pointer move with no button held, so it goes through the widget's event
    // handling and not straight to MouseMoveAt().
    QTest::mouseMove(c.get(), TabCentre(*c, 2));
    EXPECT_EQ(c->HotTrackIndex(), 2);
    QTest::mouseMove(c.get(), TabCentre(*c, 1));
    EXPECT_EQ(c->HotTrackIndex(), 1);
}

} // namespace
