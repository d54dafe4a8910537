/*
 * Pins the layout and colour rules of an agenda list with tables of hand-computed cases: plain
 * structs of metrics and item facts go in, and heights, rectangles, colours or flags come out. Two
 * builders supply the metrics, one for the Today view and one for the side bar, and tests copy
 * them and alter single fields. A fake text measurer gives text a predictable size without fonts
 * and counts its calls, which is how caching becomes visible. The tests of the height cache and of
 * the weather hits carry state from step to step, so the order of their statements matters.
 */
#include "modules/calendar/core/agenda_layout.h"

#include "calendar_test_language.h"

#include <gtest/gtest.h>

using namespace Agenda;

namespace {

// Every character is 7 pixels wide and a line 14 high; a tag chip is 10 pixels plus 6 per
// character. Counts what it is asked, so a test sees when a cached height was laid out again.
class FakeMeasurer : public TAgendaTextMeasurer
{
public:
    // Without wrapping, or with a width of zero or less, the text counts as one line whatever its
    // length, which also keeps the division below away from zero.
    int TextHeight(const QString &Text, int Width, bool WordWrap) const override
    {
        ++Layouts;
        const int width = 7 * int(Text.size());
        // Rounds the division up: 60 characters are 420 pixels, and (420 + 199) / 200 gives 3
        // lines, so 42 pixels. The max keeps an empty string at one line instead of none.
        const int lines = WordWrap && Width > 0 ? std::max(1, (width + Width - 1) / Width) : 1;
        return 14 * lines;
    }
    int LineWidth(const QString &Text) const override
    {
        ++Layouts;
        return 7 * int(Text.size());
    }
    // Leaves Layouts untouched, so the counter covers text measurements only. Chips are added up
    // without gaps: "home" is 10 + 6 * 4 = 34.
    int ChipsWidth(const QStringList &Tags) const override
    {
        int width = 0;
        for (const QString &tag : Tags)
            width += 10 + 6 * int(tag.size());
        return width;
    }
    // Mutable because the measuring methods are const. It only ever grows, so tests compare two
    // readings instead of resetting it.
    mutable int Layouts = 0;
};

TAgendaMetrics todayMetrics()
{
    TAgendaMetrics m;
    // One 14-pixel text line plus the 6 pixels that ItemHeights expects around wrapped text also
    // makes 20, so these values have to change together.
    m.DefaultRowHeight = 20;
    m.TextHeight = 14;
    m.CaptionTextHeight = 30;
    m.TopMargin = 3;
    m.ImageWidth = 16;
    return m;
}

// Differs from the Today view in the flag alone, so when a pair of cases expects different
// numbers, the flag is the cause.
TAgendaMetrics sideBarMetrics()
{
    TAgendaMetrics m = todayMetrics();
    m.SideBar = true;
    return m;
}

// What is not set stays at its default, which the cases treat as a plain event: no category, no
// pictures, not a to-do.
TAgendaTitleFacts title(const QString &text, const QStringList &tags = {})
{
    TAgendaTitleFacts t;
    t.TitleHTML = text;
    t.Tags = tags;
    return t;
}

TEST(AgendaLayoutTest, TitleRoom)
{
    TAgendaTitleFacts event = title(QStringLiteral("x"));
    TAgendaTitleFacts withCategory = event;
    withCategory.idCategory = 5;
    TAgendaTitleFacts toDo = event;
    toDo.ToDo = true;
    TAgendaTitleFacts toDoCategory = toDo;
    toDoCategory.idCategory = 5;
    // Four pictures together: 16 for access, 16 for the category box, 18 for the series and 17 for
    // the priority leave 273 - 67 = 206 pixels. TitleIcons places the same four and must use the
    // same amounts.
    TAgendaTitleFacts everything = withCategory;
    everything.AccessImage = true;
    everything.Repeating = true;
    everything.Priority = -2;
    TAgendaMetrics calendarColours = todayMetrics();
    // With 0 here, even an event without a category gives up 16 pixels, so all event titles wrap
    // at the same place. A to-do without a category is unaffected and pays only for its own
    // picture.
    calendarColours.TasksDisplCat = 0;
    TAgendaMetrics noToDoCategories = todayMetrics();
    noToDoCategories.ToDosDisplCat = 0;

    struct Case
    {
        const char *Name;
        TAgendaTitleFacts Item;
        TAgendaMetrics M;
        int Width; // of a 300-pixel title column
    };
    const Case cases[] = {
        {"plain event", event, todayMetrics(), 300 - 8 - 19},
        {"side bar", event, sideBarMetrics(), 300 - 6},
        {"category box", withCategory, todayMetrics(), 273 - 16},
        {"calendar colours: every event keeps the box's room", event, calendarColours, 273 - 16},
        {"to-do picture", toDo, todayMetrics(), 273 - 16},
        {"to-do with a category", toDoCategory, todayMetrics(), 273 - 32},
        {"to-do categories off", toDoCategory, noToDoCategories, 273 - 16},
        {"to-do, calendar colours for events", toDo, calendarColours, 273 - 16},
        {"access, series, priority", everything, todayMetrics(), 273 - 16 - 16 - 18 - 17},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(AgendaTitleWidth(300, c.Item, c.M), c.Width);
        // The column starts at x 100. In the Today view the text of a plain event runs from 119 to
        // 119 + 273 = 392, leaving 8 pixels on the right; in the side bar it runs from 100 to 394.
        // Pictures shorten the width but never move the left edge or the height.
        const QRect r = AgendaTitleRect(QRect(100, 40, 300, 20), c.Item, c.M);
        EXPECT_EQ(r.width(), c.Width);
        EXPECT_EQ(r.left(), c.M.SideBar ? 100 : 119);
        EXPECT_EQ(r.top(), 40);
        EXPECT_EQ(r.height(), 20);
    }
}

TEST(AgendaLayoutTest, DayAndSpacerHeights)
{
    // Only the last spacer reacts to this flag: it grows by the 3 pixels of TopMargin, from 12 to
    // 15. DayBoxes shows those pixels staying free below the box.
    TAgendaMetrics filling = todayMetrics();
    filling.FillsParent = true;
    struct Case
    {
        const char *Name;
        TAgendaMetrics M;
        // Days relative to today: 0 is today, negative values are past. In the Today view, today's
        // row is 3 pixels lower than that of another day with items, 43 against 46, as its box has
        // no gap above.
        int Offset;
        bool HasItems;
        int Day;
        int Spacer;     // not the last top-level row
        int LastSpacer; // the last one
    };
    const Case cases[] = {
        {"side bar, items", sideBarMetrics(), 3, true, 14 + 8, 4, 0},
        {"side bar, empty day takes no room", sideBarMetrics(), 3, false, 0, 0, 0},
        {"Today view, items", todayMetrics(), 1, true, 30 + 16, 12, 12},
        {"Today view, empty day", todayMetrics(), -1, false, 30 + 12, 12, 12},
        {"Today view, today", todayMetrics(), 0, true, 30 + 16 - 3, 12, 12},
        {"Today view as high as its host", filling, 2, true, 46, 12, 12 + 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(AgendaDayRowHeight(c.M, c.Offset, c.HasItems), c.Day);
        EXPECT_EQ(AgendaSpacerRowHeight(c.M, c.HasItems, false), c.Spacer);
        EXPECT_EQ(AgendaSpacerRowHeight(c.M, c.HasItems, true), c.LastSpacer);
    }
}

TEST(AgendaLayoutTest, ItemHeights)
{
    const FakeMeasurer measurer;
    const QString longTitle = QString(60, QLatin1Char('w')); // 420 px: three lines in 200 px
    // (280 + 199) / 200 gives two lines, 2 * 14 + 6 = 34 pixels. A tag then needs a line of its
    // own, which adds 14 + 7 and makes the row 55 high.
    const QString twoLines = QString(40, QLatin1Char('w'));  // 280 px
    struct Case
    {
        const char *Name;
        TAgendaTitleFacts Item;
        TAgendaMetrics M;
        int Expected;
    };
    const Case cases[] = {
        {"one line", title(QStringLiteral("Dentist")), todayMetrics(), 20},
        {"empty title measures a line", title(QStringLiteral("  ")), todayMetrics(), 20},
        {"wrapped title", title(longTitle), todayMetrics(), 3 * 14 + 6},
        {"side bar keeps one line", title(longTitle), sideBarMetrics(), 20},
        // 7 * 7 + (10 + 6 * 4) = 83 fits in 200
        {"tags beside the title", title(QStringLiteral("Dentist"), {QStringLiteral("home")}), todayMetrics(),
         20},
        // 20 * 7 + 2 * (10 + 6 * 8) = 256 does not
        {"tags on a line of their own",
         title(QString(20, QLatin1Char('a')), {QStringLiteral("projects"), QStringLiteral("customer")}),
         todayMetrics(), 20 + 14 + 7},
        {"tags under a wrapped title", title(twoLines, {QStringLiteral("x")}), todayMetrics(),
         2 * 14 + 6 + 14 + 7},
        {"side bar, tags that do not fit", title(longTitle, {QStringLiteral("x")}), sideBarMetrics(),
         20 + 14 + 7},
    };
    // The 200 is the width left for the title itself, with margins and pictures already taken off,
    // not the width of the column.
    for (const Case &c : cases)
        EXPECT_EQ(AgendaItemRowHeight(c.Item, 200, c.M, measurer), c.Expected) << c.Name;
}

// The rows of a week with a title per item; titles wrap at different widths.
struct Week
{
    // Item rows point into Titles by index, so the two lists have to grow together. Day and spacer
    // rows carry -1 instead.
    TAgendaRows Rows;
    QList<TAgendaTitleFacts> Titles;
};

Week week(int ItemsPerDay)
{
    Week w;
    // Every day gives a day row, its items and a spacer, also when it has no items. With two items
    // per day that makes 7 * 2 + 6 * 2 = 26 rows.
    for (int j = 0; j < 7; ++j) {
        w.Rows.Rows.append({arkDay, j, -1, 0, false});
        if (j != 3) // an empty day in the middle
            for (int k = 0; k < ItemsPerDay; ++k) {
                // Runs on through the whole week instead of restarting each day, because it is the
                // position in Titles.
                const int index = int(w.Titles.size());
                // Lengths cycle through one to five repeats, so some titles wrap and others do
                // not: "Item 4 " five times is 35 characters, or 245 pixels. Every fourth item
                // also has a tag, which brings the chips into the heights.
                w.Titles.append(title(QStringLiteral("Item %1 ").arg(index).repeated(1 + index % 5),
                                      index % 4 == 0 ? QStringList{QStringLiteral("tag")} : QStringList{}));
                w.Rows.Rows.append({arkItem, j, index, index + 1, false});
            }
        w.Rows.Rows.append({arkSpacer, j, -1, 0, false});
    }
    return w;
}

// Holds the list function to the single-row functions: each row must get exactly the height it
// would get when asked for alone, so a cached height can't drift from the rule.
TEST(AgendaLayoutTest, RowHeightsOfAList)
{
    const Week w = week(2);
    const FakeMeasurer measurer;
    // Shared by both passes on purpose: heights stored for the Today view must not turn up in the
    // side bar, although rows, titles and column width are the same.
    TAgendaHeightCache cache;
    for (const TAgendaMetrics &m : {todayMetrics(), sideBarMetrics()}) {
        SCOPED_TRACE(m.SideBar ? "side bar" : "Today view");
        const QList<int> heights = AgendaRowHeights(w.Rows, w.Titles, 260, m, measurer, cache);
        ASSERT_EQ(heights.size(), w.Rows.Rows.size());
        for (int i = 0; i < heights.size(); ++i) {
            SCOPED_TRACE(i);
            const TAgendaRow &row = w.Rows.Rows[i];
            // Offset 3 is the day that week() leaves empty.
            const bool hasItems = row.DayOffset != 3;
            if (row.Kind == arkDay) {
                EXPECT_EQ(heights[i], AgendaDayRowHeight(m, row.DayOffset, hasItems));
            } else if (row.Kind == arkSpacer) {
                EXPECT_EQ(heights[i], AgendaSpacerRowHeight(m, hasItems, i == heights.size() - 1));
            } else {
                const TAgendaTitleFacts &t = w.Titles[row.ItemIndex];
                // The list function takes the column width, the single-row function the title's. A
                // plain item gets 260 - 27 = 233 pixels in the Today view and 260 - 6 = 254 in the
                // side bar.
                EXPECT_EQ(heights[i], AgendaItemRowHeight(t, AgendaTitleWidth(260, t, m), m, measurer));
            }
        }
        // The side bar's last spacer and empty day take no room; the Today view's do.
        EXPECT_EQ(heights.last() == 0, m.SideBar);
        EXPECT_EQ(heights[4 * 3] == 0, m.SideBar); // day 3's day row (two items per day before it)
    }
}

// Follows one cache through a series of calls. Each expected count depends on which widths the
// earlier calls left in the cache, so steps can't be reordered or dropped on their own.
TEST(AgendaLayoutTest, MeasuresOncePerWidth)
{
    Week w = week(30);
    const FakeMeasurer measurer;
    TAgendaHeightCache cache;
    const TAgendaMetrics m = todayMetrics();
    // Returns how many text measurements one layout of the whole list costs; 0 means that every
    // height came from the cache. It captures the week by reference, so later changes to the
    // titles are seen.
    auto layoutsFor = [&](int width, QList<int> *heights = nullptr) {
        const int before = measurer.Layouts;
        const QList<int> h = AgendaRowHeights(w.Rows, w.Titles, width, m, measurer, cache);
        if (heights)
            *heights = h;
        return measurer.Layouts - before;
    };

    QList<int> first, again;
    EXPECT_GT(layoutsFor(400, &first), 0);
    EXPECT_EQ(layoutsFor(400, &again), 0) << "a rebuild at the same width";
    EXPECT_EQ(first, again);
    EXPECT_GT(layoutsFor(350), 0);
    EXPECT_EQ(layoutsFor(400), 0) << "back to a width seen a moment ago";

    // Wider and narrower lay out differently, and the cache gives what a fresh layout gives.
    QList<int> narrow;
    // Narrow enough to change heights: "Item 104 " five times is 315 pixels, which fits in the 400
    // - 27 = 373 of the first layout but needs two lines in 200 - 27 = 173.
    layoutsFor(200, &narrow);
    // An empty cache forces a full layout to compare with. It raises the shared counter too, which
    // does no harm because layoutsFor only looks at differences.
    TAgendaHeightCache fresh;
    EXPECT_EQ(narrow, AgendaRowHeights(w.Rows, w.Titles, 200, m, measurer, fresh));
    EXPECT_NE(narrow, first);

    // A renamed item is laid out again, alone.
    w.Titles[5].TitleHTML = QStringLiteral("Renamed");
    EXPECT_EQ(layoutsFor(200), 1);
    w.Titles[10].Tags = QStringList{QStringLiteral("new")};
    EXPECT_EQ(layoutsFor(200), 2) << "the title, then its last line beside the new chips";

    // Only a few widths are kept: after many others the first is laid out again.
    for (int width = 210; width < 260; width += 10)
        layoutsFor(width);
    EXPECT_EQ(cache.WidthCount(), 4);
    EXPECT_GT(layoutsFor(400), 0);

    // Other metrics (another font) lay everything out again.
    TAgendaMetrics bigger = m;
    // The step before has just stored width 400, so only the changed metrics can explain new
    // measurements here. One differing field has to be enough.
    bigger.DefaultRowHeight = 24;
    const int before = measurer.Layouts;
    AgendaRowHeights(w.Rows, w.Titles, 400, bigger, measurer, cache);
    EXPECT_GT(measurer.Layouts, before);
}

// Four uses change with the look: past day, hot row, caption and overdue to-do. The other five
// must give the same colour in both, and are listed twice so that a change to one look alone
// shows.
TEST(AgendaLayoutTest, Colours)
{
    struct Case
    {
        TAgendaColor Use;
        TColor Light, Dark;
    };
    const Case cases[] = {
        {acPastDay, ColorFromRGB(241, 241, 241), ColorFromRGB(26, 26, 26)},
        {acTodayFrame, ColorFromRGB(54, 156, 226), ColorFromRGB(54, 156, 226)},
        {acOtherFrame, clAgendaScrollBar, clAgendaScrollBar},
        {acHotRow, ColorFromRGB(230, 242, 250), ColorFromRGB(56, 56, 56)},
        {acCaption, ColorFromRGB(102, 102, 102), ColorFromRGB(224, 224, 224)},
        {acEnded, ColorFromRGB(160, 160, 160), ColorFromRGB(160, 160, 160)},
        {acCompleted, ColorFromRGB(128, 128, 128), ColorFromRGB(128, 128, 128)},
        {acOverdueToDo, ColorFromRGB(255, 0, 0), ColorFromRGB(255, 142, 142)},
        {acDropFrame, ColorFromRGB(247, 192, 91), ColorFromRGB(247, 192, 91)},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(AgendaColor(c.Use, false), c.Light) << c.Use;
        EXPECT_EQ(AgendaColor(c.Use, true), c.Dark) << c.Use;
    }
}

// The cases settle which state wins when several apply. Ended beats highlighted, and highlighted
// beats the brightness of the item's colour. Striking through follows completion alone and doesn't
// depend on the colour chosen.
TEST(AgendaLayoutTest, TextStyle)
{
    const TColor grey160 = ColorFromRGB(160, 160, 160), grey128 = ColorFromRGB(128, 128, 128);
    const TColor purple = ColorFromRGB(128, 0, 128);
    struct Case
    {
        const char *Name;
        TAgendaTextInput In;
        // The text colour, then whether the text is struck out.
        TAgendaTextStyle Expected;
    };
    // Starts from the defaults and applies one change, so a case names only what matters to it.
    // The defaults count as well: an overdue to-do gets its red without OverdueColor being set.
    auto in = [](auto change) {
        TAgendaTextInput i;
        change(i);
        return i;
    };
    const Case cases[] = {
        {"plain time cell", in([](auto &) {}), {clWindowText, false}},
        {"plain title", in([](auto &i) { i.TitleColumn = true; }), {clWindowText, false}},
        {"dark item colour",
         in([](auto &i) {
             i.TitleColumn = true;
             // A dark item colour calls for white text, but only in the title cell. The same Luma
             // in the time cell leaves clWindowText, since there the item's colour is just a
             // stripe at the edge.
             i.Luma = 0.3f;
         }),
         {clWhite, false}},
        {"light item colour, dark look",
         in([](auto &i) {
             i.TitleColumn = true;
             i.DarkTheme = true;
             // The text follows the brightness of the item's colour, not the look: black on a
             // light colour even in the dark look.
             i.Luma = 0.8f;
         }),
         {clBlack, false}},
        {"dark item colour, time cell", in([](auto &i) { i.Luma = 0.3f; }), {clWindowText, false}},
        {"selected in a focused list",
         in([](auto &i) {
             i.Highlighted = true;
             i.TitleColumn = true;
             // Would call for white text by itself; the selection's text colour has to win.
             i.Luma = 0.1f;
         }),
         {clHighlightText, false}},
        {"completed", in([](auto &i) { i.Completed = true; }), {grey128, true}},
        {"completed and ended",
         in([](auto &i) {
             i.Completed = true;
             i.Ended = true;
         }),
         {grey160, true}},
        {"completed and ended, side bar",
         in([](auto &i) {
             i.Completed = true;
             i.Ended = true;
             // The side bar ignores the ended state of events, so the grey of a completed item
             // stays 128 here instead of becoming 160.
             i.SideBar = true;
         }),
         {grey128, true}},
        {"completed event, events not struck",
         in([](auto &i) {
             i.Completed = true;
             i.TasksDontStrike = true;
         }),
         {grey128, false}},
        {"completed to-do, only events not struck",
         in([](auto &i) {
             i.Completed = true;
             i.ToDo = true;
             i.TasksDontStrike = true;
         }),
         {grey128, true}},
        {"completed to-do, to-dos not struck",
         in([](auto &i) {
             i.Completed = true;
             i.ToDo = true;
             i.ToDosDontStrike = true;
         }),
         {grey128, false}},
        {"ended event",
         in([](auto &i) {
             i.Ended = true;
             i.Highlighted = true;
         }),
         {grey160, false}},
        {"ended event, side bar",
         in([](auto &i) {
             i.Ended = true;
             i.SideBar = true;
         }),
         {clWindowText, false}},
        {"overdue to-do",
         in([](auto &i) {
             i.Ended = true;
             // A to-do that has ended counts as overdue, which replaces the grey of an ended
             // event.
             i.ToDo = true;
         }),
         {ColorFromRGB(255, 0, 0), false}},
        {"overdue to-do, dark look",
         in([](auto &i) {
             i.Ended = true;
             i.ToDo = true;
             i.DarkTheme = true;
         }),
         {ColorFromRGB(255, 142, 142), false}},
        {"overdue to-do, no colour",
         in([](auto &i) {
             i.Ended = true;
             i.ToDo = true;
             // clNone switches the overdue colour off, and the to-do falls back to the grey 160 of
             // an ended event.
             i.OverdueColor = clNone;
         }),
         {grey160, false}},
        {"overdue to-do, own colour",
         in([purple](auto &i) {
             i.Ended = true;
             i.ToDo = true;
             i.OverdueColor = purple;
         }),
         {purple, false}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(AgendaTextStyle(c.In), c.Expected) << c.Name;
}

TEST(AgendaLayoutTest, CellBackgrounds)
{
    // Two neighbouring cells of one row, meeting at x 60. In the Today view the frame line is at x
    // 3 in the time cell and at x 299 in the title cell, and is 21 high, one pixel more than the
    // row, so the lines of successive rows join.
    const QRect time(0, 100, 60, 20), title(60, 100, 240, 20);
    // An item's colour fills the title cell one pixel inside the top and bottom of the row. In the
    // time cell it is only a stripe at the right edge: x 56 to 60 in the Today view, 58 to 60 in
    // the side bar.
    const TColor red = ColorFromRGB(200, 0, 0);
    const TColor past = AgendaColor(acPastDay, false), todayFrame = AgendaColor(acTodayFrame, false);
    struct Case
    {
        const char *Name;
        QRect Cell;
        TAgendaCellInput In;
        // In order: the base fill and its area, the frame colour and its line, then the kind of
        // fill laid over the base and its area. acfNone goes with an empty rectangle.
        TAgendaCellPaint Expected;
    };
    auto in = [](bool sideBar, int offset, bool titleColumn, auto change) {
        TAgendaCellInput i;
        i.SideBar = sideBar;
        i.DayOffset = offset;
        i.TitleColumn = titleColumn;
        change(i);
        return i;
    };
    auto none = [](auto &) {};
    const Case cases[] = {
        {"today, time cell",
         time,
         in(false, 0, false, none),
         {clWindow, QRect(3, 100, 57, 20), todayFrame, QRect(3, 100, 1, 21), acfNone, QRect()}},
        {"past day, title cell",
         title,
         in(false, -1, true, none),
         {past, title, clAgendaScrollBar, QRect(299, 100, 1, 21), acfNone, QRect()}},
        {"selected, focused list",
         title,
         in(false, 1, true,
            [](auto &i) {
                // The strong highlight needs both flags. Selected alone gives acfInactiveSelection
                // in the next case.
                i.Selected = true;
                i.ListFocused = true;
            }),
         {clWindow, title, clAgendaScrollBar, QRect(299, 100, 1, 21), acfHighlight, QRect(60, 100, 235, 20)}},
        {"selected, list without the focus",
         time,
         in(false, 1, false, [](auto &i) { i.Selected = true; }),
         {clWindow, QRect(3, 100, 57, 20), clAgendaScrollBar, QRect(3, 100, 1, 21), acfInactiveSelection,
          QRect(8, 100, 52, 20)}},
        {"item colour, title",
         title,
         in(false, 1, true, [red](auto &i) { i.ItemColor = red; }),
         {clWindow, title, clAgendaScrollBar, QRect(299, 100, 1, 21), acfItemColor, QRect(60, 101, 235, 18)}},
        {"item colour, time stripe",
         time,
         in(false, 1, false, [red](auto &i) { i.ItemColor = red; }),
         {clWindow, QRect(3, 100, 57, 20), clAgendaScrollBar, QRect(3, 100, 1, 21), acfItemColor,
          QRect(56, 101, 4, 18)}},
        {"item colour, side-bar stripe",
         time,
         in(true, 1, false, [red](auto &i) { i.ItemColor = red; }),
         {clWindow, time, clNone, QRect(), acfItemColor, QRect(58, 101, 2, 18)}},
        {"side-bar title, hot row",
         title,
         in(true, -1, true, [](auto &i) { i.Hot = true; }),
         {clWindow, title, clNone, QRect(), acfHotRow, QRect(60, 100, 236, 20)}},
        {"alternate line",
         title,
         in(false, 2, true,
            [](auto &i) {
                // Shading needs this setting, an odd row and the Today view together; each of the
                // next two cases lacks one of them.
                i.AlternateLines = true;
                i.OddRow = true;
            }),
         {clWindow, title, clAgendaScrollBar, QRect(299, 100, 1, 21), acfAlternate, QRect(60, 100, 235, 20)}},
        {"alternate lines: even row",
         title,
         in(false, 2, true, [](auto &i) { i.AlternateLines = true; }),
         {clWindow, title, clAgendaScrollBar, QRect(299, 100, 1, 21), acfNone, QRect()}},
        {"alternate lines not in the side bar",
         title,
         in(true, 2, true,
            [](auto &i) {
                i.AlternateLines = true;
                i.OddRow = true;
            }),
         {clWindow, title, clNone, QRect(), acfNone, QRect()}},
    };
    // The side-bar cases get the Today view's metrics as well, so it is the SideBar flag of the
    // input that has to decide. The last argument asks for the light look, the same one used for
    // the colours above.
    for (const Case &c : cases)
        EXPECT_EQ(AgendaCellPaint(c.Cell, c.In, todayMetrics(), false), c.Expected) << c.Name;
}

TEST(AgendaLayoutTest, DropFrameAndScrolling)
{
    const QRect dayRow(0, 200, 300, 40);
    // In the side bar the frame ends at y 280. In the Today view it goes 12 pixels further, the
    // height of a spacer row: 203 + 89 = 292. For today it starts at 200 without the 3-pixel gap
    // and still ends at 292.
    EXPECT_EQ(AgendaDropFrame(dayRow, 280, false, todayMetrics()), QRect(3, 203, 297, 89));
    EXPECT_EQ(AgendaDropFrame(dayRow, 280, true, todayMetrics()), QRect(3, 200, 297, 92));
    EXPECT_EQ(AgendaDropFrame(dayRow, 280, false, sideBarMetrics()), QRect(0, 200, 300, 80));

    struct Case
    {
        int Y, ClientHeight, RowHeight;
        bool Leaving;
        // 1 near the top, 2 near the bottom, 0 for no scrolling. The zone is one row high and
        // includes its limit: 20 scrolls and 21 does not. In a list 30 high it shrinks to 30 / 3 =
        // 10, which keeps a still zone in the middle. Leaving always gives 0.
        int Expected;
    };
    const Case cases[] = {
        {0, 300, 20, false, 1},   {20, 300, 20, false, 1}, {21, 300, 20, false, 0}, {279, 300, 20, false, 0},
        {280, 300, 20, false, 2}, {290, 300, 20, true, 0}, {5, 300, 20, true, 0},   {10, 30, 20, false, 1},
        {11, 30, 20, false, 0},   {20, 30, 20, false, 2}, // a third of a short list
    };
    for (const Case &c : cases)
        EXPECT_EQ(AgendaDragScroll(c.Y, c.ClientHeight, c.RowHeight, c.Leaving), c.Expected)
            << c.Y << " of " << c.ClientHeight;
}

TEST(AgendaLayoutTest, TimeColumn)
{
    // Static, so the directory outlives the test and is removed only when the program ends.
    static QTemporaryDir dir;
    activateCalendarTestLanguage(dir, "887=&All day\n2203=All-day\n");
    // The Today view takes text 2203 and a time range in the first format. The side bar takes text
    // 887 without its ampersand and a single time in the second format.
    EXPECT_EQ(AgendaTimeColumnSamples(false, QStringLiteral("H:mm"), QStringLiteral("HH:mm:ss")),
              QStringList({QStringLiteral("All-day"), QStringLiteral("12:00–21:36")}));
    EXPECT_EQ(AgendaTimeColumnSamples(true, QStringLiteral("H:mm"), QStringLiteral("HH:mm:ss")),
              QStringList({QStringLiteral("All day"), QStringLiteral("12:00:00")}));
    EXPECT_EQ(AgendaTimeColumnWidth(false, 50, 70, todayMetrics()), 70 + 3 + 40);
    EXPECT_EQ(AgendaTimeColumnWidth(false, 90, 70, todayMetrics()), 90 + 3 + 40);
    // The time needs 40 + 3 + 15 = 58, more than the 50 of the all-day text. With 70 the all-day
    // text is the wider one and sets the width as it is. In the Today view the margins are added
    // to whichever is wider.
    EXPECT_EQ(AgendaTimeColumnWidth(true, 50, 40, sideBarMetrics()), 40 + 3 + 15);
    EXPECT_EQ(AgendaTimeColumnWidth(true, 70, 40, sideBarMetrics()), 70)
        << "the all-day text takes no margin";
}

TEST(AgendaLayoutTest, DayBoxes)
{
    // A day's box runs over several rows, so its rectangle passes the row by one pixel where the
    // box goes on: 103 + 38 = 141 under a day row that ends at 140, and 99 above a spacer that
    // starts at 100. That edge falls outside the row.
    const QRect dayRow(0, 100, 300, 40), spacerRow(0, 100, 300, 12);
    TAgendaMetrics filling = todayMetrics();
    filling.FillsParent = true;
    // These use the dark look, as does the call in the loop below; both have to name the same one.
    const TColor past = AgendaColor(acPastDay, true), todayFrame = AgendaColor(acTodayFrame, true);
    struct Case
    {
        const char *Name;
        QRect Row;
        int Offset;
        bool Spacer, Last;
        TAgendaMetrics M;
        TColor RowFill, BoxFill, BoxFrame;
        // Caption and Date share left edge, width and bottom, but Date starts 3 pixels lower: 111
        // + 30 and 114 + 27 both end at 141.
        QRect Box, Caption, Date;
    };
    const Case cases[] = {
        {"a later day: a gap above its box", dayRow, 1, false, false, todayMetrics(), clAgenda3DLight,
         clWindow, clAgendaScrollBar, QRect(3, 103, 297, 38), QRect(17, 111, 269, 30),
         QRect(17, 114, 269, 27)},
        {"today: no gap", dayRow, 0, false, false, todayMetrics(), clAgenda3DLight, clWindow, todayFrame,
         QRect(3, 100, 297, 41), QRect(17, 108, 269, 33), QRect(17, 111, 269, 30)},
        {"a past day", dayRow, -2, false, false, todayMetrics(), clAgenda3DLight, past, clAgendaScrollBar,
         QRect(3, 103, 297, 38), QRect(17, 111, 269, 30), QRect(17, 114, 269, 27)},
        {"spacer closes the box", spacerRow, 1, true, false, todayMetrics(), clAgenda3DLight, clWindow,
         clAgendaScrollBar, QRect(3, 99, 297, 13), QRect(), QRect()},
        {"last spacer of a pane as high as its host", spacerRow, 1, true, true, filling, clAgenda3DLight,
         clWindow, clAgendaScrollBar, QRect(3, 99, 297, 10), QRect(), QRect()},
        {"last spacer otherwise", spacerRow, 0, true, true, todayMetrics(), clAgenda3DLight, clWindow,
         todayFrame, QRect(3, 99, 297, 13), QRect(), QRect()},
        {"side bar: a caption only", dayRow, 1, false, false, sideBarMetrics(), clWindow, clWindow, clNone,
         QRect(), QRect(4, 105, 292, 35), QRect()},
        {"side bar spacer: nothing", spacerRow, 1, true, false, sideBarMetrics(), clWindow, clWindow, clNone,
         QRect(), QRect(), QRect()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        const TAgendaDayRowPaint p = AgendaDayRowPaint(c.Row, c.Offset, c.Spacer, c.Last, c.M, true);
        EXPECT_EQ(p.RowFill, c.RowFill);
        EXPECT_EQ(p.Box, c.Box);
        // Fill and frame colours mean something only when there is a box, so rows without one are
        // checked for the row fill and the empty rectangle.
        if (!c.Box.isEmpty()) {
            EXPECT_EQ(p.BoxFill, c.BoxFill);
            EXPECT_EQ(p.BoxFrame, c.BoxFrame);
        }
        EXPECT_EQ(p.Caption, c.Caption);
        EXPECT_EQ(p.Date, c.Date);
    }
}

TEST(AgendaLayoutTest, WeatherPlacesAndHits)
{
    // The area ends at x 286, and the 80 pixels before that stay free for the link that DayLinks
    // also starts at 206. The icon ends at 199, the temperature at 181, two pixels before the
    // icon. Only the last 24 pixels of the temperature's area, 157 to 181, react to the mouse.
    const TAgendaWeatherPlace w = AgendaWeatherPlace(QRect(17, 114, 269, 27), 80, QSize(16, 16), 20);
    EXPECT_EQ(
        w, (TAgendaWeatherPlace{QRect(183, 116, 16, 16), QRect(17, 114, 164, 27), QRect(157, 114, 24, 16)}));

    TAgendaWeatherHits hits;
    hits.Reset(6);
    hits.SetIcon(0, w.Icon);
    // The same rectangle as for today, so in the cases below the day offset alone decides whether
    // a point hits.
    hits.SetIcon(2, w.Icon);
    hits.SetIcon(9, w.Icon); // beyond the shown days: dropped
    hits.SetTemperature(w.TemperatureHit);
    // The third point lies inside the temperature's text area, 17 to 181, but left of its hit
    // area, so it must not count.
    const QPoint onIcon(190, 120), onTemperature(160, 120), elsewhere(100, 120);
    struct Case
    {
        const char *Name;
        int Offset;
        QPoint Point;
        bool Expected;
    };
    const Case cases[] = {
        {"today's icon", 0, onIcon, true},
        {"today's temperature", 0, onTemperature, true},
        {"today, beside them", 0, elsewhere, false},
        {"a later day's icon", 2, onIcon, true},
        {"only today has a temperature", 2, onTemperature, false},
        {"a day whose icon was not painted", 1, onIcon, false},
        {"a past day", -1, onIcon, false},
        {"beyond the shown days", 9, onIcon, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(hits.Hit(c.Offset, c.Point), c.Expected) << c.Name;
    hits.Reset(6);
    EXPECT_FALSE(hits.Hit(0, onIcon)) << "a rebuild forgets the painted places";
    EXPECT_FALSE(hits.Hit(0, onTemperature));
}

TEST(AgendaLayoutTest, DayLinks)
{
    // The second link is set from the right edge, 300 - 80 - 14 = 206. The side bar has no second
    // link and gives an empty rectangle.
    EXPECT_EQ(AgendaDayLinks(200, 300, QSize(60, 30), QSize(80, 24), todayMetrics()),
              (TAgendaDayLinks{QRect(17, 211, 60, 30), QRect(206, 211, 80, 24)}));
    EXPECT_EQ(AgendaDayLinks(200, 300, QSize(60, 30), QSize(80, 24), sideBarMetrics()),
              (TAgendaDayLinks{QRect(4, 205, 60, 30), QRect()}));
}

TEST(AgendaLayoutTest, TitleIcons)
{
    const QRect cell(60, 100, 240, 20);
    const QSize image(16, 16);
    TAgendaTitleFacts everything = title(QStringLiteral("x"));
    everything.idCategory = 5;
    everything.AccessImage = true;
    everything.Repeating = true;
    everything.Priority = -2;
    TAgendaTitleFacts toDo = title(QStringLiteral("x"));
    toDo.ToDo = true;
    toDo.idCategory = 5;
    toDo.Repeating = true; // only events show the series picture
    TAgendaTitleFacts event = title(QStringLiteral("x"));
    TAgendaTitleFacts eventWithCategory = event;
    eventWithCategory.idCategory = 3;
    TAgendaMetrics calendarColours = todayMetrics();
    calendarColours.TasksDisplCat = 0;
    TAgendaMetrics noToDoCategories = todayMetrics();
    noToDoCategories.ToDosDisplCat = 0;
    struct Case
    {
        const char *Name;
        TAgendaTitleFacts Item;
        TAgendaMetrics M;
        // Places are listed from right to left, in the order they are taken. For the event with
        // everything, the free edge moves from 292 to 276, 260, 242 and 225, the same 16, 16, 18
        // and 17 pixels that TitleRoom subtracts.
        QList<TAgendaIconPlace> Places;
        bool CalendarColour;
        // The x at which the space left for the title ends.
        int Right;
    };
    const Case cases[] = {
        {"event with everything",
         everything,
         todayMetrics(),
         {{aiAccess, QRect(276, 102, 16, 16)},
          {aiCategoryBox, QRect(262, 103, 13, 13)},
          {aiRecurrence, QRect(244, 102, 16, 16)},
          {aiPriority, QRect(226, 102, 16, 16)}},
         false,
         225},
        {"to-do with a category",
         toDo,
         todayMetrics(),
         {{aiToDo, QRect(276, 102, 16, 16)}, {aiCategoryBox, QRect(262, 103, 13, 13)}},
         false,
         260},
        {"to-do, categories off", toDo, noToDoCategories, {{aiToDo, QRect(276, 102, 16, 16)}}, false, 276},
        {"event in its calendar's colour",
         eventWithCategory,
         calendarColours,
         {{aiCategoryBox, QRect(278, 103, 13, 13)}},
         true,
         276},
        {"event without a category, calendar colours", event, calendarColours, {}, false, 292},
        {"side bar",
         eventWithCategory,
         sideBarMetrics(),
         {{aiCategoryBox, QRect(280, 103, 13, 13)}},
         false,
         278},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        const TAgendaIcons icons = AgendaTitleIcons(cell, c.Item, image, c.M);
        EXPECT_EQ(icons.Places, c.Places);
        EXPECT_EQ(icons.CalendarColourBox, c.CalendarColour);
        EXPECT_EQ(icons.Right, c.Right);
        // The title is laid out where it was measured, never over a picture.
        const QRect titleRect = AgendaTitleRect(cell, c.Item, c.M);
        // Less or equal, because an event without a category under calendar colours shows no box
        // but still gives up its room: the title ends at 276 while the free space reaches 292.
        // QRect::right() would be one less than x plus width, hence the sum.
        EXPECT_LE(titleRect.x() + titleRect.width(), icons.Right);
    }
}

TEST(AgendaLayoutTest, SmallPlaces)
{
    // In a row of normal height the chips follow the title's last line: 79 + 50 = 129, and they
    // end at the given 260. In the taller row they take a line of their own from 79 to 292, and
    // neither 260 nor 50 plays a part.
    EXPECT_EQ(AgendaChipsPlace(QRect(60, 100, 240, 20), 260, 50, todayMetrics()),
              (TAgendaChipsPlace{QRect(129, 98, 131, 21), true}));
    EXPECT_EQ(AgendaChipsPlace(QRect(60, 100, 240, 20), 260, 50, sideBarMetrics()),
              (TAgendaChipsPlace{QRect(110, 97, 150, 21), true}));
    EXPECT_EQ(AgendaChipsPlace(QRect(60, 100, 240, 55), 260, 50, todayMetrics()),
              (TAgendaChipsPlace{QRect(79, 132, 213, 21), false}));

    EXPECT_EQ(AgendaTimeTextRect(QRect(0, 100, 60, 20), todayMetrics()), QRect(19, 103, 37, 17));
    EXPECT_EQ(AgendaTimeTextRect(QRect(0, 100, 60, 20), sideBarMetrics()), QRect(4, 103, 52, 17));
    EXPECT_EQ(AgendaArrowPosition(QRect(0, 100, 60, 20), 28, todayMetrics()), QPoint(4, 106));

    // The editor sticks out of the title by 5 pixels on the left, 3 on the right and 1 above and
    // below. With tags on their own line it leaves out their 21 pixels: 41 - 21 + 2 = 22. A row of
    // 22 is too low to hold such a line, so its full height is used.
    EXPECT_EQ(AgendaEditorRect(QRect(79, 100, 200, 41), 41, true, todayMetrics()), QRect(74, 99, 208, 22));
    EXPECT_EQ(AgendaEditorRect(QRect(79, 100, 200, 41), 41, false, todayMetrics()), QRect(74, 99, 208, 43));
    EXPECT_EQ(AgendaEditorRect(QRect(79, 100, 200, 22), 22, true, todayMetrics()), QRect(74, 99, 208, 24));

    const QRect row(0, 100, 300, 20);
    // The separator takes the last pixel line of the row, y 119, and the other rectangle gives up
    // one pixel for it, 19 instead of 20. It appears only with the first flag set, the second
    // clear, and outside the side bar.
    EXPECT_EQ(AgendaRowDecor(row, true, false, todayMetrics()),
              (TAgendaRowDecor{QRect(8, 119, 287, 1), QRect(8, 100, 287, 19)}));
    EXPECT_EQ(AgendaRowDecor(row, true, true, todayMetrics()),
              (TAgendaRowDecor{QRect(), QRect(8, 100, 287, 20)}));
    EXPECT_EQ(AgendaRowDecor(row, false, false, todayMetrics()),
              (TAgendaRowDecor{QRect(), QRect(8, 100, 287, 20)}));
    EXPECT_EQ(AgendaRowDecor(row, true, false, sideBarMetrics()),
              (TAgendaRowDecor{QRect(), QRect(0, 101, 296, 18)}));
}

} // namespace
