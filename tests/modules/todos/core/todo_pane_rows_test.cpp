/*
 * Checks the text, size and colour rules for the rows of a to-do pane. The functions take plain
 * values or one input struct and no widget, so many expected numbers are written as sums that show
 * their parts. A row's text is built from period, title and completion; indent, badges, text
 * rectangle, row height and icon boxes follow, some of them at both 96 and 192 dpi; colours come
 * last. Results meet only through the inputs: the badges' width, for one, is handed to
 * PaneRowTextRect as a number.
 */
#include "modules/todos/core/todo_pane_rows.h"

#include "app/utils/date_texts.h"

#include <gtest/gtest.h>

using namespace ToDos;

namespace {

TEST(ToDoPaneRowsTest, RowTextWithPeriodAndCompletion)
{
    // A whole-day due date is the midnight after its day.
    EXPECT_DOUBLE_EQ(PaneShownDue(0), 0);
    // 46001 has no time part and moves back a day, while 46001.5 carries a time and stays. Zero
    // means no date and must not become -1.
    EXPECT_DOUBLE_EQ(PaneShownDue(46001), 46000);
    EXPECT_DOUBLE_EQ(PaneShownDue(46001.5), 46001.5);
    const QString format = QStringLiteral("dd.MM.yyyy hh:mm");
    EXPECT_EQ(PaneRowPeriod(0, 0, format), QString());
    EXPECT_EQ(PaneRowPeriod(46000, 46001, format), FormatPeriod(46000, 46000, format));
    EXPECT_EQ(PaneRowPeriod(46000.25, 46000.5, format), FormatPeriod(46000.25, 46000.5, format));

    // The percentage shows from 0 to 99; both -1 and 100 leave the title bare.
    const struct
    {
        int Completion;
        QString Title;
    } titles[] = {
        {-1, QStringLiteral("Call")},
        {0, QStringLiteral("Call  <font color=\"#888888\">0%</font>")},
        {30, QStringLiteral("Call  <font color=\"#888888\">30%</font>")},
        {99, QStringLiteral("Call  <font color=\"#888888\">99%</font>")},
        {100, QStringLiteral("Call")},
    };
    for (const auto &t : titles)
        EXPECT_EQ(PaneRowTitle(QStringLiteral("Call"), t.Completion), t.Title) << t.Completion;

    const QString period = QStringLiteral("01.01.2026 09:00");
    const QString title = QStringLiteral("Call");
    EXPECT_EQ(PaneRowOneLine(period, title), QStringLiteral("01.01.2026 09:00 Call"));
    EXPECT_EQ(PaneRowOneLine(QString(), title), title);
    const struct
    {
        const char *Case;
        QString Period;
        // The joined line is used while OneLine is not larger than Bold: 16 against 16 fits, 32
        // against 16 puts a line break between period and title. A period of blanks counts as
        // none, so 40 against 16 adds no break there.
        int OneLine, Bold;
        QString Text;
    } texts[] = {
        {"no period", QStringLiteral("  "), 40, 16, title},
        {"fits one line", period, 16, 16, QStringLiteral("01.01.2026 09:00 Call")},
        {"wraps: period above", period, 32, 16, QStringLiteral("01.01.2026 09:00\r\nCall")},
    };
    for (const auto &t : texts)
        EXPECT_EQ(PaneRowText(t.Period, title, t.OneLine, t.Bold), t.Text) << t.Case;
}

TEST(ToDoPaneRowsTest, BadgesAndTextRectangle)
{
    EXPECT_EQ(PaneBadgeDoneCount(2, false, false), 2);
    EXPECT_EQ(PaneBadgeDoneCount(2, true, false), -1);
    EXPECT_EQ(PaneBadgeDoneCount(2, false, true), -1);
    // A badge is as wide as its text plus 6, but at least as its height: max(7 + 6, 12) = 13 and
    // max(2 + 6, 12) = 12. A done count of -1 leaves just the other badge, 13 + 6 + 4 = 23.
    const struct
    {
        const char *Case;
        TPaneBadgeInput In;
        int Width;
    } badges[] = {
        {"counts off", {false, 3, 1, 7, 7, 12}, 0},
        {"no sub-rows", {true, 0, -1, 7, 7, 12}, 0},
        {"both", {true, 3, 1, 7, 7, 12}, (13 + 6) + (13 + 6 + 4)},
        {"count only", {true, 3, -1, 7, 7, 12}, 13 + 6 + 4},
        {"narrow numbers: as wide as high", {true, 3, 1, 2, 2, 12}, (12 + 6) + (12 + 6 + 4)},
    };
    for (const auto &b : badges)
        EXPECT_EQ(PaneBadgesWidth(b.In), b.Width) << b.Case;

    // In the tree without date mode, level 0 gets two steps of 16 and level 2 gets (2 + 2) * 16 =
    // 64. Date mode gives 32 for level 1, where that rule would give 48.
    const struct
    {
        int ViewMode;
        bool DateMode;
        int Level, Dpi, Indent;
    } indents[] = {
        {tpvFlat, false, 2, 96, 16}, {tpvTree, false, 0, 96, 32},     {tpvTree, false, 2, 96, 64},
        {tpvTree, true, 1, 96, 32},  {tpvAllLists, true, 0, 192, 32},
    };
    for (const auto &i : indents)
        EXPECT_EQ(PaneRowIndent(i.ViewMode, i.DateMode, i.Level, 16, i.Dpi), i.Indent)
            << i.ViewMode << i.DateMode << i.Level << i.Dpi;

    TPaneTextRectInput in;
    in.RowRect = QRect(QPoint(0, 100), QPoint(299, 123));
    in.ClientWidth = 300;
    in.ViewMode = tpvTree;
    in.Level = 1;
    in.Indent = 16;
    in.Margin = 6;
    in.TextTop = 5;
    in.TableImageWidth = 16;
    in.ButtonsImageWidth = 20;
    // The left edge is 16 * (1 + 2) for level 1, then 5 and the margin of 6: 59. right() is
    // inclusive, hence the extra -1 and 293.
    const QRect plain = PaneRowTextRect(in);
    EXPECT_EQ(plain.left(), 16 + 2 * 16 + 5 + 6);
    EXPECT_EQ(plain.right(), 300 - 6 - 1);
    EXPECT_EQ(plain.top(), 100 + 5 - 1);
    EXPECT_EQ(plain.bottom(), 123);

    in.FollowUp = true;
    in.Priority = true;
    in.AccessIcon = true;
    in.CategoryBox = true;
    in.Repeating = true;
    in.BadgesWidth = 23;
    in.FirstVisibleRow = true;
    in.AddNewRow = true;
    // Compared with the plain rectangle, so just the additions count: the left moves by 54 to 113,
    // the right by 59 to 234. Top and bottom both go down by 2, which leaves the height unchanged.
    const QRect full = PaneRowTextRect(in);
    EXPECT_EQ(full.left(), plain.left() + 21 + 17 + 16);
    EXPECT_EQ(full.right(), plain.right() - 16 - 20 - 23);
    EXPECT_EQ(full.top(), plain.top() + 2);
    EXPECT_EQ(full.bottom(), plain.bottom() + 2);
}

TEST(ToDoPaneRowsTest, RowHeightsWithChips)
{
    // These numbers fill one line exactly: 14 + 2 * 5 = 24, the default height. Text and chips
    // need 100 + 50 = 150 of the 200 available, so chips stay beside the text until a case changes
    // that.
    const auto base = [] {
        TPaneToDoHeightInput in;
        in.TextHeight = 14;
        in.TextTop = 5;
        in.DefaultRowHeight = 24;
        in.ZeroHeight = 14;
        in.TextRectWidth = 200;
        in.SingleLineTextWidth = 100;
        in.ChipsWidth = 50;
        return in;
    };
    const struct
    {
        const char *Case;
        void (*Change)(TPaneToDoHeightInput &);
        TPaneRowHeight Height;
    } cases[] = {
        {"one line", [](TPaneToDoHeightInput &) {}, {24, 12, false}},
        {"two lines", [](TPaneToDoHeightInput &i) { i.TextHeight = 28; }, {38, 12, false}},
        // The text air is screen pixels already: at 192 dpi it is not doubled again.
        {"two lines at 192 dpi",
         [](TPaneToDoHeightInput &i) {
             // 56 + 2 * 10 = 76; doubling the 10 once more would give 96.
             i.TextHeight = 56;
             i.TextTop = 10;
             i.DefaultRowHeight = 48;
             i.Dpi = 192;
         },
         {76, 24, false}},
        {"Today: two lines get air",
         [](TPaneToDoHeightInput &i) {
             // Today adds 3 to wrapped text: 28 + 2 * 5 + 3 = 41.
             i.Kind = TToDoPaneKind::Today;
             i.TextHeight = 28;
         },
         {41, 12, false}},
        {"Today: one line gets none",
         [](TPaneToDoHeightInput &i) { i.Kind = TToDoPaneKind::Today; },
         {24, 12, false}},
        {"chips fit after the text", [](TPaneToDoHeightInput &i) { i.HasTags = true; }, {24, 12, false}},
        {"chips do not fit",
         [](TPaneToDoHeightInput &i) {
             i.HasTags = true;
             // 100 + 101 is one more than the 200 available, so the chips go below and add 14 + 7
             // to the height.
             i.ChipsWidth = 101;
         },
         {24 + 14 + 7, 12, true}},
        {"wrapped text puts chips below",
         [](TPaneToDoHeightInput &i) {
             // By width the chips would still fit, 150 of 200; the second line of text alone sends
             // them below.
             i.HasTags = true;
             i.TextHeight = 28;
         },
         {38 + 14 + 7, 12, true}},
        {"first visible row", [](TPaneToDoHeightInput &i) { i.FirstVisibleRow = true; }, {26, 14, false}},
    };
    for (const auto &c : cases) {
        TPaneToDoHeightInput in = base();
        c.Change(in);
        EXPECT_EQ(PaneToDoRowHeight(in), c.Height) << c.Case;
    }

    // The second argument changes what is added to the 24: 4 for 0, but 2 for 3.
    EXPECT_EQ(PaneSectionRowHeight(24, 0), (TPaneRowHeight{28, 255, false}));
    EXPECT_EQ(PaneSectionRowHeight(24, 3), (TPaneRowHeight{26, 255, false}));
    EXPECT_EQ(PaneAddNewRowHeight(false, 24, 96), (TPaneRowHeight{0, 0, false}));
    EXPECT_EQ(PaneAddNewRowHeight(true, 24, 96), (TPaneRowHeight{24 + 4 + 3 + 2, 13 + 2, false}));
    // The 4 doubles to 8 with the dpi while 3 and 2 stay as they are. 25 instead of 26 fits 12
    // doubled plus an unscaled 1.
    EXPECT_EQ(PaneAddNewRowHeight(true, 48, 192), (TPaneRowHeight{48 + 8 + 3 + 2, 25 + 2, false}));
}

TEST(ToDoPaneRowsTest, FoldBoxAndFollowUpIcon)
{
    const QRect row(QPoint(0, 100), QPoint(299, 127)); // 28 high
    EXPECT_EQ(PaneFoldBox(row, 96), QRect(15, 128 - 5 - 16, 16, 16));
    // The box hangs from the row's exclusive bottom, 128. The row is still 28 high here, so the
    // box starts at 86, above the row's top of 100: it is not clamped to the row.
    EXPECT_EQ(PaneFoldBox(row, 192), QRect(5, 128 - 10 - 32, 32, 32));
    EXPECT_EQ(PaneFollowUpIconBox(row, 32, 6, 5, false, QSize(16, 16)), QRect(41, 105, 16, 16));
    EXPECT_EQ(PaneFollowUpIconBox(row, 32, 6, 5, true, QSize(16, 16)), QRect(41, 107, 16, 16));
}

// Some cases set two facts to show which wins: completed outranks selected and focused, which
// outranks overdue. With the overdue colour switched off the row falls back to WindowText.
TEST(ToDoPaneRowsTest, TextAndBadgeColours)
{
    using K = TPaneTextColour;
    const struct
    {
        const char *Case;
        void (*Change)(TPaneRowColourInput &);
        TPaneRowColour Colour;
    } cases[] = {
        {"plain", [](TPaneRowColourInput &) {}, {K::WindowText, 0, false}},
        {"done, struck out",
         [](TPaneRowColourInput &i) {
             i.Completed = true;
             i.SelectedAndFocused = true;
         },
         {K::Done, 0x808080, true}},
        {"done, not struck",
         [](TPaneRowColourInput &i) {
             i.Completed = true;
             i.DontStrike = true;
         },
         {K::Done, 0x808080, false}},
        {"selected beats overdue",
         [](TPaneRowColourInput &i) {
             i.SelectedAndFocused = true;
             i.Overdue = true;
         },
         {K::HighlightText, 0, false}},
        {"overdue, light", [](TPaneRowColourInput &i) { i.Overdue = true; }, {K::Overdue, 0xFF0000, false}},
        {"overdue, dark",
         [](TPaneRowColourInput &i) {
             i.Overdue = true;
             i.DarkTheme = true;
         },
         {K::Overdue, 0xFF8E8E, false}},
        {"overdue, own colour",
         [](TPaneRowColourInput &i) {
             i.Overdue = true;
             i.OverdueColourDefault = false;
             i.OverdueRgb = 0x123456;
         },
         {K::Overdue, 0x123456, false}},
        {"overdue colour off",
         [](TPaneRowColourInput &i) {
             i.Overdue = true;
             i.OverdueColourNone = true;
         },
         {K::WindowText, 0, false}},
        {"light category, dark theme",
         [](TPaneRowColourInput &i) {
             i.CategoryFillsRow = true;
             // 0.5 already counts as light and 0.49 as dark. A light category gives Black in the
             // dark theme but keeps WindowText in the light one.
             i.CategoryBrightness = 0.5;
             i.DarkTheme = true;
         },
         {K::Black, 0, false}},
        {"light category, light theme",
         [](TPaneRowColourInput &i) {
             i.CategoryFillsRow = true;
             i.CategoryBrightness = 0.9;
         },
         {K::WindowText, 0, false}},
        {"dark category",
         [](TPaneRowColourInput &i) {
             i.CategoryFillsRow = true;
             i.CategoryBrightness = 0.49;
         },
         {K::White, 0xFFFFFF, false}},
    };
    for (const auto &c : cases) {
        TPaneRowColourInput in;
        c.Change(in);
        EXPECT_EQ(PaneRowColour(in), c.Colour) << c.Case;
    }
    // The second flag changes the colour for both values of the first, so the four results all
    // differ.
    EXPECT_EQ(PaneBadgeRgb(true, false), 0x358F4Bu);
    EXPECT_EQ(PaneBadgeRgb(true, true), 0x4D8D50u);
    EXPECT_EQ(PaneBadgeRgb(false, false), 0x797774u);
    EXPECT_EQ(PaneBadgeRgb(false, true), 0x505050u);
}

} // namespace
