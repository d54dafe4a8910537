#pragma once

// Pages compared as pictures: drawn by the pages' own painter path and by the drawing a test holds
// them to, on images or as PDF files rasterised by poppler's pdftoppm.

#include "reports/engine/prepared_pages.h"
#include "tests/reports/engine/pdf_words.h"

#include <QImage>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QString>
#include <QStringList>

#include <functional>
#include <utility>

namespace qrvltest {

// The painter set up as the pages' own path sets it up: Scale device pixels to the report unit,
// smoothed lines and text.
inline void scaleSmoothly(QPainter &p, double scale)
{
    p.scale(scale, scale);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
}

inline int differingPixels(const QImage &a, const QImage &b)
{
    if (a.size() != b.size())
        return -1;
    int differ = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            differ += a.pixel(x, y) != b.pixel(x, y);
    return differ;
}

// The pixels darker than Below in grey.
inline int inkPixels(const QImage &image, int below)
{
    int ink = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ink += qGray(image.pixel(x, y)) < below;
    return ink;
}

// The page drawn on a white image by RenderPreparedPage, and by Before on another.
inline std::pair<QImage, QImage> drawnBothWays(const TPreparedPage &page, double scale, QSize size,
                                               const std::function<void(QPainter &)> &before)
{
    QImage now(size, QImage::Format_RGB32), old(size, QImage::Format_RGB32);
    now.fill(Qt::white);
    old.fill(Qt::white);
    {
        QPainter p(&now);
        RenderPreparedPage(p, page, scale);
    }
    {
        QPainter p(&old);
        before(p);
    }
    return {now, old};
}

// A PDF written the way pages were written before, at 300 dots per inch with the painter scaled
// to report units: Draw paints each of Pages pages. False when the file cannot be written.
inline bool writePdfAsBefore(const QString &pdf, const QPageLayout &layout, int pages,
                             const std::function<void(QPainter &, double scale)> &draw)
{
    QPdfWriter writer(pdf);
    writer.setResolution(300);
    writer.setPageLayout(layout);
    QPainter p;
    if (!p.begin(&writer))
        return false;
    for (int i = 0; i < pages; ++i) {
        if (i > 0 && !writer.newPage())
            return false;
        draw(p, writer.logicalDpiX() / 96.0);
    }
    return p.end();
}

// A page of a PDF rasterised into Out.png with pdftoppm's Options besides the page and the file.
inline QImage rasterisedPdfPage(const QString &pdf, const QString &out, const QStringList &options)
{
    runPdfTool(QStringLiteral("pdftoppm"),
               QStringList{QStringLiteral("-png"), QStringLiteral("-singlefile")} + options +
                   QStringList{pdf, out});
    return QImage(out + QStringLiteral(".png")).convertToFormat(QImage::Format_RGB32);
}

} // namespace qrvltest
