#include "app/widgets/row_metrics.h"

#include "app/start/settings.h"

#include <QFont>
#include <QFontMetrics>
#include <QWidget>

// Until the main window measures its font: the heights of a 9-point text on a 96 DPI screen.
int BaseTextHeight = 16;
int ListRowHeight = 21;
int CompactRowHeight = 19;
int TallRowHeight = 22;

TRowMetrics RowMetricsFor(int textHeight, int fontSizePoints, int pixelsPerInch)
{
    TRowMetrics m{textHeight, textHeight + 5, textHeight + 3, textHeight + 6};
    if (fontSizePoints > 9 || (fontSizePoints == 9 && pixelsPerInch > 96)) {
        m.ListRowHeight += 2;
        m.CompactRowHeight += 3;
        m.TallRowHeight += 2;
    }
    return m;
}

QFont FontOfSize(const QFont &windowFont, int points)
{
    QFont font = windowFont;
    if (points > 0)
        font.setPointSize(points);
    return font;
}

void FontSizeChanged(const QWidget *window)
{
    const int points = Settings::MainForm.FontSize;
    const QFont font = FontOfSize(window->font(), points);
    // Measured on the window's own device, so that its resolution decides the pixels; the height of
    // a text is the font's cell height (ascent plus descent), whatever the characters.
    const int textHeight = QFontMetrics(font, window).height();
    const TRowMetrics m = RowMetricsFor(textHeight, points, window->logicalDpiY());
    BaseTextHeight = m.BaseTextHeight;
    ListRowHeight = m.ListRowHeight;
    CompactRowHeight = m.CompactRowHeight;
    TallRowHeight = m.TallRowHeight;
}
