#include "app/widgets/row_metrics.h"

#include "app/start/settings.h"

#include <QFontMetrics>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

TEST(RowMetrics, RowsGrowAroundLargerFontsAndFineScreens)
{
    const struct
    {
        int textHeight;
        int points;
        int dpi;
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

TEST(RowMetrics, FontSizeChangedMeasuresTheWindowFontAtTheChosenSize)
{
    const int saved = Settings::MainForm.FontSize;
    QWidget window;
    QFont font = window.font();
    font.setPointSize(7);
    window.setFont(font); // the window's own size must not count, only the chosen one

    Settings::MainForm.FontSize = 9;
    FontSizeChanged(&window);
    const int small = BaseTextHeight;
    EXPECT_EQ(small, QFontMetrics(FontOfSize(window.font(), 9), &window).height());
    EXPECT_EQ(RowMetricsFor(small, 9, window.logicalDpiY()),
              (TRowMetrics{BaseTextHeight, ListRowHeight, CompactRowHeight, TallRowHeight}));

    Settings::MainForm.FontSize = 14;
    FontSizeChanged(&window);
    EXPECT_GT(BaseTextHeight, small);
    EXPECT_EQ(ListRowHeight, BaseTextHeight + 7);
    EXPECT_EQ(CompactRowHeight, ListRowHeight - 1);
    EXPECT_EQ(TallRowHeight, ListRowHeight + 1);
    Settings::MainForm.FontSize = saved;
}

} // namespace
