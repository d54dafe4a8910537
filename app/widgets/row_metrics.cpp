#include "app/widgets/row_metrics.h"

#include "app/start/settings.h"

#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>

// Until the main window measures its font: the heights of a 9-point text on a 96 dpi screen.
int BaseTextHeight = 16;
int ListRowHeight = 21;
int CompactRowHeight = 19;
int TallRowHeight = 22;

TRowMetrics RowMetricsFor(int textHeight, int fontSize, int dotsPerInch)
{
    TRowMetrics m{textHeight, textHeight + 5, textHeight + 3, textHeight + 6};
    if (fontSize > 9 || (fontSize == 9 && dotsPerInch > 96)) {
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

void ApplyRowMetrics(const QFont &windowFont)
{
    const QFont font = FontOfSize(windowFont, Settings::MainForm.FontSize);
    const int size = font.pointSize();
    const QScreen *screen = QGuiApplication::primaryScreen();
    const int dpi = screen ? qRound(screen->logicalDotsPerInch()) : 96;
    // The height of a text is the font's cell height (ascent plus descent), whatever its characters:
    // rows must hold accents and descenders too.
    const TRowMetrics m = RowMetricsFor(QFontMetrics(font).height(), size, dpi);
    BaseTextHeight = m.BaseTextHeight;
    ListRowHeight = m.ListRowHeight;
    CompactRowHeight = m.CompactRowHeight;
    TallRowHeight = m.TallRowHeight;
}
