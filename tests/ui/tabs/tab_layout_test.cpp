// The strip's geometry as tables, with fixed text figures (7 pixels a character, bold 8, lines 15
// high, font height 12) so no font or display is involved.

#include "ui/tabs/tab_layout.h"

#include <gtest/gtest.h>

#include <ostream>

// Checks where a tab strip puts its tabs, cards, scroll controls and add button, and which
// property changes ask for a new layout or a repaint. The Strip helper derives from the real
// TabStripLayout, feeds it fixed text sizes and counts its callbacks, so expected rectangles can
// be worked out by hand. A typical test adds captions, sets properties, calls layout(), then reads
// raw rectangles (positions along the row, before scrolling and side are applied) or client
// rectangles (positions in the control). Settings that move tabs go before layout(), because
// positions are recomputed there. The stream operator lets a failed comparison print a rectangle
// as numbers.
std::ostream &operator<<(std::ostream &os, const EdgeRect &r)
{
    return os << "(" << r.Left << "," << r.Top << "," << r.Right << "," << r.Bottom << ")";
}

namespace {

// Concrete strip for the tests. It makes the protected layout steps callable and records the
// notifications of the base class in public counters, which a test resets itself when it wants to
// see only the effect of one call.
class Strip : public TabStripLayout
{
public:
    Strip(int width = 300, int height = 100)
    {
        TabTextMetrics metrics;
        // One line of text at a time is measured here; adding up lines, dropping accelerator marks
        // and adding the 6 pixels of padding is left to MeasureText.
        metrics.lineSize = [](const QString &line, bool bold) {
            return QSize(int(line.size()) * (bold ? 8 : 7), 15);
        };
        metrics.fontHeight = [] { return 12; };
        SetTextMetrics(metrics);
        SetSize(width, height);
    }
    // The base class asks for this through a virtual call, so a test has to set addButton before
    // layout() for the button to get a slot.
    bool HasAddButton() const override { return addButton; }
    void add(std::initializer_list<const char *> captions)
    {
        for (const char *caption : captions)
            AddTab(QString::fromUtf8(caption));
    }
    // Brings the tab positions up to date first and the row scroll bar second. Tests that read
    // RowScrollBar() depend on the second step as well.
    void layout()
    {
        UpdateLayout();
        UpdateRowScrollBar();
    }
    // Row of each tab in tab order, hidden tabs included, so that the result can be compared with
    // a literal list.
    std::vector<int> rows() const
    {
        std::vector<int> result;
        for (int i = 0; i < Count(); ++i)
            result.push_back(Tabs().Items(i)->Row);
        return result;
    }

    bool addButton = false;
    int repaints = 0;
    int changes = 0;
    int scrolled = 0;
    std::vector<int> changingAsked;

protected:
    void Repaint() override { ++repaints; }
    void Change() override { ++changes; }
    void DoScrolledTabs() override { ++scrolled; }
    // The flag passed by reference is left as the caller set it, so this only logs which index was
    // asked about and has no say in the outcome.
    void DoChanging(int index, bool &) override { changingAsked.push_back(index); }
};

TEST(TabLayout, MeasuresCaptionLinesWithoutTheAccelerator)
{
    Strip s;
    // The ampersand marks the accelerator and takes no room, leaving the 4 characters of "File": 4
    // * 7 + 6 = 34.
    EXPECT_EQ(s.MeasureText(QStringLiteral("&File"), true), QSize(4 * 7 + 6, 15));
    // A doubled ampersand stands for one literal character, so 3 characters count.
    EXPECT_EQ(s.MeasureText(QStringLiteral("A&&B"), true), QSize(3 * 7 + 6, 15));
    // An ampersand with nothing after it marks no accelerator and is measured as ordinary text,
    // giving 3 characters and not 2.
    EXPECT_EQ(s.MeasureText(QStringLiteral("AB&"), true), QSize(3 * 7 + 6, 15));
    // The width comes from the longest line, "Three", and the heights add up: 2 * 15 = 30. The
    // line break itself takes no width.
    EXPECT_EQ(s.MeasureText(QStringLiteral("One\r\nThree"), true), QSize(5 * 7 + 6, 30));
    // Vertical text: each line turned, the lines side by side.
    EXPECT_EQ(s.MeasureText(QStringLiteral("One\r\nThree"), false), QSize(30, 5 * 7 + 6));
    // The third argument selects bold text, which is 8 pixels a character here: 3 * 8 + 6 = 30.
    EXPECT_EQ(s.MeasureText(QStringLiteral("One"), true, true), QSize(3 * 8 + 6, 15));
    EXPECT_EQ(s.MinimumFaceSize(), QSize(27, 12));
}

// One classic row on top: tabs one pixel apart, the row's far edge 3 pixels from the top.
TEST(TabLayout, ClassicSingleLineOnTop)
{
    Strip s;
    s.add({"One", "Two", "Three"});
    s.layout();
    EXPECT_EQ(s.FixedDimension(), 21);
    // The 21 pixels of the tab plus the 3 pixels that keep the row away from the control's edge.
    EXPECT_EQ(s.TabAreaDepth(), 24);
    EXPECT_EQ(s.TabAreaRect(), (EdgeRect{0, 0, 297, 24}));
    // A classic tab is 8 pixels longer than its measured caption: "One" gives 3 * 7 + 6 + 8 = 35
    // and "Three" gives 5 * 7 + 6 + 8 = 49. The next tab starts one pixel after the end of the
    // previous one, at 36.
    EXPECT_EQ(s.Tabs().Items(0)->RawRect, (EdgeRect{0, 3, 35, 24}));
    EXPECT_EQ(s.Tabs().Items(1)->RawRect, (EdgeRect{36, 3, 71, 24}));
    EXPECT_EQ(s.Tabs().Items(2)->RawRect, (EdgeRect{72, 3, 121, 24}));
    // Client position is raw position minus this offset, so -2 moves the row 2 pixels in, from 0
    // to 2. That leaves room for the first tab to grow at its start when it is selected.
    EXPECT_EQ(s.ScrollOffset(), -2);
    EXPECT_EQ(s.TabClientRect(0), (EdgeRect{2, 3, 37, 24}));
    EXPECT_EQ(s.TabClientRect(2), (EdgeRect{74, 3, 123, 24}));
    EXPECT_FALSE(s.ScrollerNeeded());
    EXPECT_EQ(s.CardRect(0), (EdgeRect{0, 24, 299, 99}));
    // The frame line takes one pixel at the left and top; at the right and bottom the shadow takes
    // a second one, hence 299 - 2 = 297 and 99 - 2 = 97.
    EXPECT_EQ(s.CardInteriorRect(), (EdgeRect{1, 25, 297, 97}));

    // The selected tab grows by 2 at its start, its end and its far side.
    s.SetTabIndex(1);
    // Unselected, tab 1 would stand at 36 + 2 = 38 to 71 + 2 = 73 with its top at 3. Growing by 2
    // gives 36 to 75 and top 1, while the edge at the card stays at 24.
    EXPECT_EQ(s.TabClientRect(1), (EdgeRect{36, 1, 75, 24}));
    const QPolygon outline = s.TabClientOutline(1);
    EXPECT_EQ(outline, QPolygon({QPoint(36, 24), QPoint(36, 1), QPoint(75, 1), QPoint(75, 24)}));
}

TEST(TabLayout, NewLookTabsAbutAndAre24High)
{
    Strip s;
    s.add({"One", "Two", "Three"});
    s.SetNewLook(true);
    EXPECT_EQ(s.TabHeight(), 24);
    EXPECT_EQ(s.FlatColor(), clScrollBar);
    s.layout();
    EXPECT_EQ(s.FixedDimension(), 24);
    EXPECT_EQ(s.TabAreaDepth(), 23);
    EXPECT_EQ(s.TabAreaRect(), (EdgeRect{-1, 0, 297, 23}));
    // New look tabs are 17 pixels longer than the measured caption, 27 + 17 = 44, and the next one
    // starts exactly where this one ends. The row begins at -1, so a 24-pixel tab reaches only to
    // 23.
    EXPECT_EQ(s.Tabs().Items(0)->RawRect, (EdgeRect{0, -1, 44, 23}));
    EXPECT_EQ(s.Tabs().Items(1)->RawRect, (EdgeRect{44, -1, 88, 23}));
    EXPECT_EQ(s.Tabs().Items(2)->RawRect, (EdgeRect{88, -1, 146, 23}));
    // Here the row is moved back by one pixel, 44 to 43, where the classic look moves it forward
    // by 2.
    EXPECT_EQ(s.TabClientRect(1), (EdgeRect{43, -1, 87, 23}));
    EXPECT_EQ(s.CardRect(0), (EdgeRect{0, 23, 299, 99}));
}

// Four tabs in a 120-pixel strip: two rows, each justified to the same length, the farther row
// indented by RowIndent and its card stacked behind.
TEST(TabLayout, MultiLineRowsAreCountedPlacedAndJustified)
{
    Strip s(120, 100);
    s.add({"One", "Two", "Three", "Four"});
    s.SetMultiLine(true);
    s.layout();
    EXPECT_EQ(s.RowCount(), 2);
    // Natural lengths are 35, 35, 49 and 42, and a row holds 117 - 4 = 113 pixels. "One" and "Two"
    // take 35 + 1 + 35 = 71; "Three" would bring that to 121, so it opens row 1.
    EXPECT_EQ(s.rows(), (std::vector<int>{0, 0, 1, 1}));
    // One row needs 21 + 3 = 24 pixels, and the second adds 21 less the 5 by which rows overlap,
    // so 24 + 16 = 40.
    EXPECT_EQ(s.TabAreaDepth(), 40);
    // Both rows are stretched to 108, the 113 available less the indent of 5 for the second row.
    // Row 0 has 108 - 71 = 37 pixels to share, 19 for the first tab and 18 for the second, so the
    // widths become 54 and 53.
    EXPECT_EQ(s.Tabs().Items(0)->RawRect, (EdgeRect{0, 19, 54, 40}));
    EXPECT_EQ(s.Tabs().Items(1)->RawRect, (EdgeRect{55, 19, 108, 40}));
    EXPECT_EQ(s.Tabs().Items(2)->RawRect, (EdgeRect{0, 3, 57, 24}));
    EXPECT_EQ(s.Tabs().Items(3)->RawRect, (EdgeRect{58, 3, 108, 24}));
    // RawRect leaves the row's indent out and TabRawBounds adds it: 58 + 5 = 63. The client
    // rectangle then adds the 2 pixels of the scroll offset to give 65.
    EXPECT_EQ(s.TabRawBounds(3), (EdgeRect{63, 3, 113, 24}));
    EXPECT_EQ(s.TabClientRect(3), (EdgeRect{65, 3, 115, 24}));
    EXPECT_EQ(s.CardRect(0), (EdgeRect{0, 40, 114, 99}));
    // The card of row 1 is the card of row 0 moved by one row step, 5 pixels right and 16 up.
    EXPECT_EQ(s.CardRect(1), (EdgeRect{5, 24, 119, 83}));

    // A fixed tab width switches justification off.
    s.SetTabWidth(40);
    s.layout();
    EXPECT_EQ(s.Tabs().Items(0)->RawRect.Width(), 40);
    EXPECT_EQ(s.Tabs().Items(1)->RawRect.Width(), 40);
}

TEST(TabLayout, ATabLongerThanTheRowIsClampedAndPlacedAlone)
{
    Strip s(120, 100);
    s.add({"One", "A caption far too long for it", "Two"});
    s.SetMultiLine(true);
    s.layout();
    EXPECT_EQ(s.RowCount(), 3);
    EXPECT_EQ(s.rows(), (std::vector<int>{0, 1, 2}));
    // The caption has 29 characters and would need 29 * 7 + 6 + 8 = 217 pixels. It is cut to the
    // row length of 113, and since nothing fits beside it, the tabs before and after it get rows
    // of their own.
    EXPECT_EQ(s.Tabs().Items(1)->RawRect.Width(), 117 - 4);
}

TEST(TabLayout, TheLastTabAloneAddsNoFurtherRow)
{
    Strip s(120, 100);
    s.add({"One", "Two", "A caption far too long for it"});
    s.SetMultiLine(true);
    s.layout();
    EXPECT_EQ(s.RowCount(), 2);
    // The long tab already opens a new row because it doesn't fit after "Two". Being the last one,
    // it must not also close that row and raise the count to 3.
    EXPECT_EQ(s.rows(), (std::vector<int>{0, 0, 1}));
    EXPECT_EQ(s.Tabs().Items(2)->RawRect, (EdgeRect{0, 3, 113, 24}));
}

TEST(TabLayout, NoTabsAndNoStrip)
{
    Strip empty;
    empty.layout();
    // Without tabs no room is reserved for a strip, so the card starts at 0.
    EXPECT_EQ(empty.CardRect(0), (EdgeRect{0, 0, 299, 99}));
    EXPECT_EQ(empty.TabAtPos(10, 10), -1);

    Strip none;
    none.add({"One", "Two"});
    // A tab height of -1 turns the strip off even though there are tabs: no rows are counted, the
    // card fills the control and no point hits a tab.
    none.SetTabHeight(-1);
    none.layout();
    EXPECT_EQ(none.CountTabRows(), 0);
    EXPECT_EQ(none.CardRect(0), (EdgeRect{0, 0, 299, 99}));
    EXPECT_EQ(none.TabAtPos(5, 5), -1);
}

// Raw layout points map onto each side; with no tabs nothing is scrolled (offset 0) and the tab
// area is 3 pixels deep.
TEST(TabLayout, RawToClientPointPerSideAndSequence)
{
    struct Case
    {
        TQRVLTabOrientation side;
        TQRVLTabSequence sequence;
        QPoint expected;
    };
    // On the top side raw and client points agree. Bottom and right measure the depth from the far
    // edge, 99 - 2 = 97 and 299 - 2 = 297, and left runs upwards, 99 - 10 = 89. The reverse
    // sequence moves the origin to the other end of the row but keeps the direction, so top gives
    // 299 + 10 = 309 and left gives 0 - 10 = -10.
    const Case cases[] = {
        {toTop, tsStandard, {10, 2}},     {toTop, tsReverse, {309, 2}},     {toLeft, tsStandard, {2, 89}},
        {toLeft, tsReverse, {2, -10}},    {toBottom, tsStandard, {10, 97}}, {toBottom, tsReverse, {309, 97}},
        {toRight, tsStandard, {297, 10}}, {toRight, tsReverse, {297, 109}},
    };
    for (const Case &c : cases) {
        Strip s;
        s.SetShowShadow(false);
        s.SetTabOrientation(c.side);
        s.SetTabSequence(c.sequence);
        s.layout();
        EXPECT_EQ(s.RawToClientPoint(QPoint(10, 2)), c.expected)
            << "side " << c.side << " sequence " << c.sequence;
    }
}

// Reverse sequence mirrors the standard layout along the row, on every side, in one row and in
// several.
TEST(TabLayout, ReverseMirrorsStandard)
{
    for (bool multi : {false, true})
        for (TQRVLTabOrientation side : {toTop, toLeft, toBottom, toRight}) {
            auto make = [&](TQRVLTabSequence sequence) {
                auto s = std::make_unique<Strip>(130, 130);
                s->add({"One", "Two", "Three", "Four", "Five"});
                // The shadow narrows the card in the standard sequence but not in reverse, so with
                // it on the two strips would have different areas and could not be exact mirrors.
                s->SetShowShadow(false);
                s->SetMultiLine(multi);
                s->SetTabOrientation(side);
                s->SetTabSequence(sequence);
                s->layout();
                return s;
            };
            auto standard = make(tsStandard);
            auto reverse = make(tsReverse);
            const EdgeRect area = standard->TabAreaRect();
            // The mirror formulas below use one area for both strips, so a difference here has to
            // stop the test.
            ASSERT_EQ(area, reverse->TabAreaRect());
            for (int i = 0; i < standard->Count(); ++i) {
                const EdgeRect a = standard->TabClientRect(i), b = reverse->TabClientRect(i);
                EXPECT_EQ(standard->Tabs().Items(i)->Row, reverse->Tabs().Items(i)->Row);
                if (side == toTop || side == toBottom) {
                    // A span is reflected within the area by swapping its ends and subtracting
                    // both from the sum of the edges. In an area from 0 to 297, for example, a tab
                    // from 2 to 37 lands on 260 to 295. The depth is unchanged.
                    EXPECT_EQ(b, (EdgeRect{area.Left + area.Right - a.Right, a.Top,
                                           area.Left + area.Right - a.Left, a.Bottom}))
                        << "tab " << i << " side " << side << " multi " << multi;
                } else {
                    EXPECT_EQ(b, (EdgeRect{a.Left, area.Top + area.Bottom - a.Bottom, a.Right,
                                           area.Top + area.Bottom - a.Top}))
                        << "tab " << i << " side " << side << " multi " << multi;
                }
            }
        }
}

// Each row's tabs stand on the tab-side edge of their row's card and within its length.
TEST(TabLayout, TabsStandOnTheirRowsCard)
{
    for (TQRVLTabSequence sequence : {tsStandard, tsReverse})
        for (TQRVLTabOrientation side : {toTop, toLeft, toBottom, toRight}) {
            Strip s(140, 140);
            s.add({"One", "Two", "Three", "Four", "Five", "Six", "Seven"});
            s.SetMultiLine(true);
            s.SetTabOrientation(side);
            s.SetTabSequence(sequence);
            s.layout();
            // With a single row the checks below would say nothing about stacked cards, so the
            // test stops if the tabs do not wrap.
            ASSERT_GE(s.RowCount(), 2) << "side " << side;
            for (int i = 0; i < s.Count(); ++i) {
                const EdgeRect tab = s.TabClientRect(i);
                const EdgeRect card = s.CardRect(s.Tabs().Items(i)->Row);
                const char *where = side == toTop      ? "top"
                                    : side == toLeft   ? "left"
                                    : side == toBottom ? "bottom"
                                                       : "right";
                switch (side) {
                case toTop:
                    EXPECT_EQ(tab.Bottom, card.Top) << where << " tab " << i;
                    break;
                case toBottom:
                    EXPECT_EQ(tab.Top, card.Bottom) << where << " tab " << i;
                    break;
                case toLeft:
                    EXPECT_EQ(tab.Right, card.Left) << where << " tab " << i;
                    break;
                case toRight:
                    EXPECT_EQ(tab.Left, card.Right) << where << " tab " << i;
                    break;
                }
                if (side == toTop || side == toBottom) {
                    EXPECT_GE(tab.Left, card.Left) << where << " tab " << i;
                    // A card's right edge is its last pixel, 299 in a control 300 wide, while a
                    // tab's right edge is the first pixel past it. A tab that ends flush with the
                    // card is therefore one greater.
                    EXPECT_LE(tab.Right, card.Right + 1) << where << " tab " << i;
                } else {
                    EXPECT_GE(tab.Top, card.Top) << where << " tab " << i;
                    EXPECT_LE(tab.Bottom, card.Bottom + 1) << where << " tab " << i;
                }
            }
        }
}

TEST(TabLayout, CardInteriorRectFollowsTheFrameSwitches)
{
    struct Case
    {
        const char *name;
        std::function<void(Strip &)> setup;
        EdgeRect expected;
    };
    // Rows are easiest to read against the second one, which has the default settings. Edges move
    // by one pixel for a line that is dropped or a shadow that is absent; "no frame" reaches the
    // full 300 by 100.
    const Case cases[] = {
        {"no card", [](Strip &s) { s.SetShowCard(false); }, {-2, -2, -1, -1}},
        {"frame, shadow", [](Strip &) {}, {1, 1, 297, 97}},
        {"frame, no shadow", [](Strip &s) { s.SetShowShadow(false); }, {1, 1, 299, 99}},
        {"frame, reverse", [](Strip &s) { s.SetTabSequence(tsReverse); }, {1, 1, 299, 99}},
        {"no frame", [](Strip &s) { s.SetShowCardFrame(false); }, {0, 0, 300, 100}},
        {"no frame, no full frame, left",
         [](Strip &s) {
             s.SetShowCardFrame(false);
             s.SetShowFullFrame(false);
             // Dropping the full frame as well lets the interior reach one pixel further, and only
             // on the side of the tabs: left becomes -1 here, bottom 101 and right 301 in the next
             // two cases.
             s.SetTabOrientation(toLeft);
         },
         {-1, 0, 300, 100}},
        {"no frame, no full frame, bottom",
         [](Strip &s) {
             s.SetShowCardFrame(false);
             s.SetShowFullFrame(false);
             s.SetTabOrientation(toBottom);
         },
         {0, 0, 300, 101}},
        {"no frame, no full frame, right",
         [](Strip &s) {
             s.SetShowCardFrame(false);
             s.SetShowFullFrame(false);
             s.SetTabOrientation(toRight);
         },
         {0, 0, 301, 100}},
        {"frame only, top", [](Strip &s) { s.SetShowFullFrame(false); }, {0, 1, 300, 100}},
        {"frame only, bottom",
         [](Strip &s) {
             s.SetShowFullFrame(false);
             s.SetTabOrientation(toBottom);
         },
         {0, 0, 300, 100}},
        {"new look bottom, no tab-side line",
         [](Strip &s) {
             s.SetNewLook(true);
             s.SetTabOrientation(toBottom);
             s.NoTabSideCardLine = true;
         },
         {1, 1, 299, 100}},
        {"new look bottom, all lines off",
         [](Strip &s) {
             s.SetNewLook(true);
             s.SetTabOrientation(toBottom);
             // NoTabSideCardLine stays off, so the line next to the tabs remains and the bottom is
             // still 99, while the other three sides gain their pixel.
             s.NoOppSideCardLine = true;
             s.NoRightSideCardLine = true;
             s.NoLeftSideCardLine = true;
         },
         {0, 0, 300, 99}},
        {"new look top, no opposite line",
         [](Strip &s) {
             s.SetNewLook(true);
             // Only the bottom moves, from 97 to 98; the right edge keeps its line and shadow at
             // 297.
             s.NoOppSideCardLine = true;
         },
         {1, 1, 297, 98}},
    };
    for (const Case &c : cases) {
        Strip s; // no tabs: the card is the whole control less one pixel
        c.setup(s);
        s.layout();
        EXPECT_EQ(s.CardInteriorRect(), c.expected) << c.name;
    }
}

// Ten 49-pixel tabs (one hidden) in a 200-pixel strip: 159 pixels are left beside the scroll
// buttons, so the last tab is wholly in view from tab 7 on.
TEST(TabLayout, SingleLineScrollsOneVisibleTabAtATime)
{
    Strip s(200, 100);
    for (int i = 0; i < 10; ++i)
        s.AddTab(QStringLiteral("Tab %1").arg(i));
    // Hidden before the first layout, so tab 4 takes no room in the row and tab 5 follows tab 3
    // directly.
    s.Tabs().Items(4)->Visible = false;
    s.layout();
    ASSERT_TRUE(s.ScrollerNeeded());
    EXPECT_EQ(s.FirstInView(), 0);
    // Tabs start 50 pixels apart, so tab 2 ends at 149, inside the 159 pixels. Tab 3 would end at
    // 199 and is cut off, which the second argument, asking for the whole tab, does not accept.
    EXPECT_TRUE(s.IsTabInView(2, true));
    EXPECT_FALSE(s.IsTabInView(3, true));
    EXPECT_FALSE(s.IsTabInView(4, false)); // hidden

    std::vector<int> firsts;
    for (int k = 0; k < 8; ++k) {
        s.ScrollTabs(true);
        firsts.push_back(s.FirstInView());
    }
    // The hidden tab 4 is stepped over; once the last tab is wholly in view the position stays,
    // but every call is reported.
    EXPECT_EQ(firsts, (std::vector<int>{1, 2, 3, 5, 6, 7, 7, 7}));
    EXPECT_EQ(s.scrolled, 8);
    EXPECT_TRUE(s.IsTabInView(9, true));
    EXPECT_FALSE(s.IsTabInView(2, false));

    s.ScrollTabs(false);
    s.ScrollTabs(false);
    EXPECT_EQ(s.FirstInView(), 5);
    s.ScrollTabs(false);
    EXPECT_EQ(s.FirstInView(), 3);
}

TEST(TabLayout, SelectingATabBringsItIntoViewAndLayoutScrollsBack)
{
    Strip s(200, 100);
    for (int i = 0; i < 10; ++i)
        s.AddTab(QStringLiteral("Tab %1").arg(i));
    s.layout();
    s.SetTabIndex(9);
    EXPECT_EQ(s.TabIndex(), 9);
    // Selecting scrolls at once, without a layout, and only as far as needed to show tab 9 whole.
    EXPECT_EQ(s.FirstInView(), 7);
    EXPECT_TRUE(s.IsTabInView(9, true));
    EXPECT_EQ(s.changes, 1);

    // A new layout keeps the selected tab in view and scrolls back no further than that.
    s.RequestLayout();
    s.layout();
    EXPECT_EQ(s.FirstInView(), 7);

    s.SetTabIndex(2);
    // Going back stops as soon as tab 2 is the first one in view. The next layout then uses the
    // free room: tabs 0 to 2 end at 149 and fit, so the position returns to 0.
    EXPECT_EQ(s.FirstInView(), 2);
    s.RequestLayout();
    s.layout();
    EXPECT_EQ(s.FirstInView(), 0);
}

TEST(TabLayout, ATabSelectedBeforeTheFirstLayoutIsScrolledIntoView)
{
    Strip s(200, 100);
    for (int i = 0; i < 10; ++i)
        s.AddTab(QStringLiteral("Tab %1").arg(i));
    s.SetTabIndex(9);
    s.layout();
    EXPECT_EQ(s.FirstInView(), 7);
    EXPECT_TRUE(s.IsTabInView(9, true));
}

TEST(TabLayout, LayoutMovesTheSelectionOffAHiddenOrDisabledTab)
{
    Strip s;
    s.add({"One", "Two", "Three", "Four"});
    s.layout();
    s.SetTabIndex(1);
    s.Tabs().Items(1)->Visible = false;
    s.Tabs().Items(2)->Enabled = false;
    s.RequestLayout();
    // Clears the log so that it holds only what the layout itself asks.
    s.changingAsked.clear();
    s.layout();
    // The search goes on from the selected tab past hidden and disabled ones: 1 is hidden, 2 is
    // disabled, 3 is taken. Those passed over are not offered to DoChanging.
    EXPECT_EQ(s.TabIndex(), 3);
    // The search asked OnChanging once per candidate; the setter then did not ask again.
    EXPECT_EQ(s.changingAsked, (std::vector<int>{3}));

    s.Tabs().Items(3)->Enabled = false;
    s.RequestLayout();
    s.layout();
    // Nothing after tab 3 is left, so the selection ends up on tab 0, the one tab still visible
    // and enabled.
    EXPECT_EQ(s.TabIndex(), 0);
}

TEST(TabLayout, LoadedAppliesTabIndexDefault)
{
    Strip s;
    s.add({"One", "Two", "Three"});
    s.SetTabIndexDefault(2);
    s.Loaded();
    EXPECT_EQ(s.TabIndex(), 2);
}

// A NewLook bottom strip of 24 tabs needs four rows; MaxLines 2 shows two with a row scroll bar.
TEST(TabLayout, MaxLinesLimitsTheRowsThroughTheRowScrollBar)
{
    Strip s(400, 200);
    s.SetNewLook(true);
    s.SetTabOrientation(toBottom);
    s.SetMultiLine(true);
    // The digit is taken modulo 10 to keep captions at 5 characters and tabs at 58 pixels. Six of
    // them take 348 of the 400 pixels and a seventh would need 406, which makes 24 / 6 = 4 rows.
    for (int i = 0; i < 24; ++i)
        s.AddTab(QStringLiteral("Tab %1").arg(i % 10));
    s.SetMaxLines(2);
    s.layout();
    ASSERT_TRUE(s.MaxLinesActive());
    EXPECT_TRUE(s.ShowVScrollbar());
    EXPECT_EQ(s.RowExtent(), 4);
    EXPECT_EQ(s.TabAreaDepth(), 43); // two rows deep
    ASSERT_TRUE(s.RowScrollBar().visible);
    // The position is the first row in view, so with 4 rows and 2 shown it runs from 0 to 4 - 2 =
    // 2.
    EXPECT_EQ(s.RowScrollBar().maximum, 2);
    EXPECT_EQ(s.RowScrollBar().geometry, QRect(400 - 17 - 1, 200 - 43 + 1, 17, 42));

    const int rowTwoTab = 12;
    ASSERT_EQ(s.Tabs().Items(rowTwoTab)->Row, 2);
    EXPECT_TRUE(s.IsTabInView(0, false));
    EXPECT_FALSE(s.IsTabInView(rowTwoTab, false));
    // A tab in a row out of view still has a client rectangle, but hit testing must not return it.
    const EdgeRect hidden = s.TabClientRect(rowTwoTab);
    const QPoint inside((hidden.Left + hidden.Right) / 2, (hidden.Top + hidden.Bottom) / 2);
    EXPECT_NE(s.TabAtPos(inside.x(), inside.y()), rowTwoTab);

    s.SetVScrollBarPos(2);
    EXPECT_EQ(s.FirstRowInView(), 2);
    EXPECT_TRUE(s.IsTabInView(rowTwoTab, false));
    EXPECT_FALSE(s.IsTabInView(0, false));
    // Row 2 now stands where row 0 stood, next to the card (rows are 24 - 5 pixels apart).
    const EdgeRect shown = s.TabClientRect(rowTwoTab);
    // Scrolling by two rows moves the tab 38 pixels towards the card. The earlier rectangle is a
    // copy, so the position before scrolling is still at hand.
    EXPECT_EQ(shown.Top, hidden.Top - 2 * (24 - 5));
    s.SetVScrollBarPos(0);
    const int rowZeroTop = s.TabClientRect(0).Top;
    s.SetVScrollBarPos(2);
    EXPECT_EQ(shown.Top, rowZeroTop);
    EXPECT_EQ(rowZeroTop, s.CardRect(0).Bottom);
    // The rows in view stand on their own cards, which stack behind them as when nothing scrolls.
    for (int i = 0; i < s.Count(); ++i) {
        const int row = s.Tabs().Items(i)->Row;
        if (row >= 2)
            EXPECT_EQ(s.TabClientRect(i).Top, s.CardRect(row).Bottom) << "tab " << i;
    }
    EXPECT_EQ(s.TabAtPos((shown.Left + shown.Right) / 2, (shown.Top + shown.Bottom) / 2), rowTwoTab);

    // Positions beyond the maximum are kept to it.
    s.SetVScrollBarPos(7);
    EXPECT_EQ(s.VScrollBarPos(), 2);

    // Selecting a tab of a hidden row scrolls the rows to it.
    s.SetVScrollBarPos(0);
    s.SetTabIndex(23);
    // Tab 23 is in row 3, and position 2 is enough because it shows rows 2 and 3.
    EXPECT_EQ(s.VScrollBarPos(), 2);
}

TEST(TabLayout, MaxLinesIsLimitedByTheControlHeight)
{
    Strip s(400, 100);
    s.SetNewLook(true);
    s.SetTabOrientation(toBottom);
    s.add({"One"});
    s.layout();
    s.SetMaxLines(9);
    // The requested 9 is cut to the rows of 24 pixels that fit in 100, less one: 4 - 1 = 3.
    EXPECT_EQ(s.MaxLines(), 100 / 24 - 1);
}

// With the add button the NewLook strip gets a last slot of one tab height.
TEST(TabLayout, AddButtonTakesTheLastSlotAndJustifiesWithTheRow)
{
    Strip s(200, 200);
    s.addButton = true; // tabs 58 long: rows of 3, 3 and the last tab with the button
    s.SetNewLook(true);
    s.SetTabOrientation(toBottom);
    s.SetMultiLine(true);
    for (int i = 0; i < 7; ++i)
        s.AddTab(QStringLiteral("Tab %1").arg(i));
    s.layout();
    EXPECT_EQ(s.rows(), (std::vector<int>{0, 0, 0, 1, 1, 1, 2}));
    ASSERT_EQ(s.AddButtonRow(), 2);
    // Justified with its row: the last tab widens, the button keeps its size right after it, and
    // the row ends where the first row ends.
    EXPECT_EQ(s.Tabs().Items(6)->RawRect, (EdgeRect{0, 0, 167, 24}));
    // Tab 6 is widened to 167 so that 167 + 24 for the button reaches 191, the end of row 0. These
    // bounds also include the indent of row 2, 2 * 5 = 10, which gives 177 to 201.
    EXPECT_EQ(s.AddButtonRawBounds(), (EdgeRect{177, 0, 201, 24}));
    EXPECT_EQ(s.Tabs().Items(2)->RawRect.Right, 191);
    const EdgeRect client = s.AddButtonClientRect();
    EXPECT_FALSE(client.IsEmpty());
    // The rows overlap by RowOverlap, so probe the button's far part, clear of the nearer row.
    const QPoint probe(client.Left + 2, client.Bottom - 2);
    EXPECT_TRUE(s.PointInAddButton(probe));
    EXPECT_EQ(s.TabAtPos(probe.x(), probe.y()), -1);

    // Without the flat look there is no add button (switching it off asks for no layout).
    s.SetNewLook(false);
    s.RequestLayout();
    s.layout();
    EXPECT_EQ(s.AddButtonRow(), -1);
    EXPECT_FALSE(s.PointInAddButton(probe));
}

TEST(TabLayout, TabAtPosFindsTabsOnEverySide)
{
    for (TQRVLTabOrientation side : {toTop, toLeft, toBottom, toRight}) {
        Strip s;
        s.add({"One", "Two", "Three"});
        s.SetTabOrientation(side);
        s.layout();
        // Selecting the middle tab makes it grow over its neighbours' edges, and the centres of
        // those neighbours must still hit their own tabs.
        s.SetTabIndex(1);
        for (int i = 0; i < 3; ++i) {
            const EdgeRect r = s.TabClientRect(i);
            EXPECT_EQ(s.TabAtPos((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2), i) << "side " << side;
        }
        const EdgeRect card = s.CardRect(0);
        EXPECT_EQ(s.TabAtPos((card.Left + card.Right) / 2, (card.Top + card.Bottom) / 2), -1);
        // The hit area is what the outline polygon covers, edges right and bottom excluded.
        for (int i = 0; i < 3; ++i) {
            const EdgeRect r = s.TabClientRect(i);
            EXPECT_EQ(s.TabRegion(i, r), QRegion(s.TabClientOutline(i), Qt::OddEvenFill)) << "side " << side;
            EXPECT_EQ(s.TabRegion(i, r), QRegion(r.ToQRect())) << "side " << side;
        }
    }
}

// Setters ask for a layout, a repaint or nothing, as each property needs.
TEST(TabLayout, PropertySettersHaveTheirEffects)
{
    struct Case
    {
        const char *name;
        std::function<void(Strip &)> set;
        bool layout;
        bool repaint;
    };
    // The last two columns are the expected layout request and repaint. Negative sizes are ignored
    // and so cause neither, and AlignTabs has no effect while there is only one row. Colours
    // change no positions and need just the repaint.
    const Case cases[] = {
        {"MultiLine", [](Strip &s) { s.SetMultiLine(true); }, true, true},
        {"Margin", [](Strip &s) { s.SetMargin(3); }, true, true},
        {"Margin negative", [](Strip &s) { s.SetMargin(-3); }, false, false},
        {"RowIndent negative", [](Strip &s) { s.SetRowIndent(-1); }, false, false},
        {"RowOverlap negative", [](Strip &s) { s.SetRowOverlap(-1); }, false, false},
        {"TabWidth negative", [](Strip &s) { s.SetTabWidth(-5); }, false, false},
        {"TabHeight", [](Strip &s) { s.SetTabHeight(30); }, true, true},
        {"CutCornerSize", [](Strip &s) { s.SetCutCornerSize(9); }, false, false},
        {"SoftCorners", [](Strip &s) { s.SetSoftCorners(true); }, true, true},
        {"AlignTabs single line", [](Strip &s) { s.SetAlignTabs(true); }, false, false},
        {"HotTrackColor", [](Strip &s) { s.SetHotTrackColor(clRed); }, false, true},
        {"UseGradients", [](Strip &s) { s.SetUseGradients(false); }, false, true},
        {"Transparent", [](Strip &s) { s.SetTransparent(true); }, false, true},
        {"Color", [](Strip &s) { s.SetColor(clRed); }, false, true},
        {"TabColors", [](Strip &s) { s.TabColors().SetHighlightBar(clRed); }, false, true},
        {"TextColors", [](Strip &s) { s.TextColors().SetDisabled(clRed); }, false, true},
        {"BoldCurrentTab", [](Strip &s) { s.SetBoldCurrentTab(true); }, true, true},
        {"TabOrientation", [](Strip &s) { s.SetTabOrientation(toLeft); }, true, true},
    };
    for (const Case &c : cases) {
        Strip s;
        s.add({"One"});
        s.layout();
        // Adding the tab and laying it out may have repainted already; from here on only the
        // setter counts.
        s.repaints = 0;
        c.set(s);
        EXPECT_EQ(s.CalcNeeded(), c.layout) << c.name;
        EXPECT_EQ(s.repaints > 0, c.repaint) << c.name;
    }

    Strip s;
    s.SetMargin(4);
    // A rejected value leaves the earlier one in place, here 4, and does not reset it or clamp it
    // to 0.
    s.SetMargin(-1);
    EXPECT_EQ(s.Margin(), 4);
    s.SetCutCornerSize(-2);
    EXPECT_EQ(s.CutCornerSize(), 6);
    s.SetShowFullFrame(false);
    // The shadow needs the full frame, so the two switches pull each other along: turning the
    // frame off drops the shadow, and turning the shadow on restores the frame.
    EXPECT_FALSE(s.ShowShadow());
    s.SetShowShadow(true);
    EXPECT_TRUE(s.ShowFullFrame());
    EXPECT_TRUE(s.ParentBackgroundColor());
    s.SetBackgroundColor(clRed);
    // Giving the strip its own background colour ends the use of the parent's.
    EXPECT_FALSE(s.ParentBackgroundColor());
    // A size of 0 is refused with an exception, unlike the negative sizes above, which are ignored
    // silently.
    EXPECT_THROW(s.SetTabRegionCacheSize(0), EQRVLTabControlError);
    s.SetTabRegionCacheSize(2);
    EXPECT_EQ(s.RegionCache().Capacity(), 2);
}

} // namespace
