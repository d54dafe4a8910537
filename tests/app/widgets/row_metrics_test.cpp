/*
 * Checks the row heights derived from text height, font size and screen resolution, first through
 * the pure function RowMetricsFor and then through ApplyRowMetrics, which measures a font and
 * stores the results in globals. The chosen font size is a global setting too, so the second test
 * saves it and puts it back.
 */
#include "app/widgets/row_metrics.h"

#include "app/start/settings.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>

#include <gtest/gtest.h>

namespace {

TEST(RowMetrics, RowsGrowAroundLargerFontsAndFineScreens)
{
    const struct
    {
        int textHeight;
        int points;
        int dpi;
        // In order: text height, list row, compact row, tall row.
        TRowMetrics expected;
    } cases[] = {
        {16, 8, 96, {16, 21, 19, 22}},  {16, 9, 96, {16, 21, 19, 22}},  {16, 9, 97, {16, 23, 22, 24}},
        {16, 9, 144, {16, 23, 22, 24}}, {18, 10, 96, {18, 25, 24, 26}}, {14, 8, 144, {14, 19, 17, 20}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.points << " pt at " << c.dpi << " dpi");
        EXPECT_EQ(RowMetricsFor(c.textHeight, c.points, c.dpi), c.expected);
    }
}

TEST(RowMetrics, TheWindowFontIsMeasuredAtTheChosenSize)
{
    const int saved = Settings::MainForm.FontSize;
    QFont windowFont = QGuiApplication::font();
    windowFont.setPointSize(7); // the window's own size must not count, only the chosen one

    Settings::MainForm.FontSize = 9;
    ApplyRowMetrics(windowFont);
    const int small = BaseTextHeight;
    EXPECT_EQ(small, QFontMetrics(FontOfSize(windowFont, 9)).height());
    EXPECT_GT(small, QFontMetrics(windowFont).height());
    const int dpi = qRound(QGuiApplication::primaryScreen()->logicalDotsPerInch());
    EXPECT_EQ(RowMetricsFor(small, 9, dpi),
              (TRowMetrics{BaseTextHeight, ListRowHeight, CompactRowHeight, TallRowHeight}));

    Settings::MainForm.FontSize = 14;
    ApplyRowMetrics(windowFont);
    EXPECT_GT(BaseTextHeight, small);
    // At 14 points the roomy set applies at any resolution, so these differences hold on every
    // screen the test runs on.
    EXPECT_EQ(ListRowHeight, BaseTextHeight + 7);
    EXPECT_EQ(CompactRowHeight, ListRowHeight - 1);
    EXPECT_EQ(TallRowHeight, ListRowHeight + 1);

    // No size chosen: the window font's own.
    Settings::MainForm.FontSize = 0;
    ApplyRowMetrics(windowFont);
    EXPECT_EQ(BaseTextHeight, QFontMetrics(windowFont).height());
    Settings::MainForm.FontSize = saved;
}

} // namespace
