#pragma once

// What the report tests share beside the PDF reader: the page settings they print on (A4 with
// 10 mm margins all round) and the first page of a PDF kept among the screenshots for a person to
// look at.

#include "app/start/settings.h"
#include "tests/reports/engine/pdf_words.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QRectF>
#include <QString>

namespace qrvltest {

inline void useA4WithTenMillimetreMargins()
{
    Settings::PageSetup.PaperSize = 9; // A4
    Settings::PageSetup.PageOrientation = 0;
    Settings::PageSetup.LeftMargin = Settings::PageSetup.RightMargin = 1000;
    Settings::PageSetup.TopMargin = Settings::PageSetup.BottomMargin = 1000;
}

// Renders page 1 of Pdf into the screenshot folder as Name.png at Dpi; the picture, null when it
// could not be made.
inline QImage keepFirstPage(const QString &Pdf, const QString &Name, int Dpi = 60)
{
    QString dir = qEnvironmentVariable("QRVL_SCREENSHOT_DIR");
    if (dir.isEmpty())
        dir = QDir::tempPath() + QStringLiteral("/qrvl-screenshots");
    QDir().mkpath(dir);
    const QString shot = dir + QLatin1Char('/') + Name;
    QFile::remove(shot + QStringLiteral(".png"));
    runPdfTool(QStringLiteral("pdftoppm"),
               {QStringLiteral("-png"), QStringLiteral("-r"), QString::number(Dpi), QStringLiteral("-f"),
                QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"), QStringLiteral("-singlefile"),
                Pdf, shot});
    return QImage(shot + QStringLiteral(".png"));
}

// The inked pixels (anything clearly darker than the caption fill) inside Box (points from the page's
// corner) of a page rendered at Dpi.
inline int inkInside(const QImage &Page, const QRectF &Box, int Dpi)
{
    const double scale = Dpi / 72.0;
    const QRect pixels =
        QRectF(Box.topLeft() * scale, Box.bottomRight() * scale).toAlignedRect().intersected(Page.rect());
    int ink = 0;
    for (int y = pixels.top(); y <= pixels.bottom(); ++y)
        for (int x = pixels.left(); x <= pixels.right(); ++x)
            ink += qGray(Page.pixel(x, y)) < 200;
    return ink;
}

} // namespace qrvltest
