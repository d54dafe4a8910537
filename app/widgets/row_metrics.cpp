#include "app/widgets/row_metrics.h"

#include "app/start/settings.h"

#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>

int BaseTextHeight = 13;
int ListRowHeight = 18;
int CompactRowHeight = 16;
int TallRowHeight = 19;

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

void ApplyRowMetrics(const QFont &windowFont)
{
    QFont font = windowFont;
    const int size =
        Settings::MainForm.FontSize > 0 ? Settings::MainForm.FontSize : qRound(font.pointSizeF());
    font.setPointSize(size);
    const QScreen *screen = QGuiApplication::primaryScreen();
    const int dpi = screen ? qRound(screen->logicalDotsPerInch()) : 96;
    const TRowMetrics m =
        RowMetricsFor(QFontMetrics(font).boundingRect(QStringLiteral("0")).height(), size, dpi);
    BaseTextHeight = m.BaseTextHeight;
    ListRowHeight = m.ListRowHeight;
    CompactRowHeight = m.CompactRowHeight;
    TallRowHeight = m.TallRowHeight;
}
