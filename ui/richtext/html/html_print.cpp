/*
 * Turns an HTML document into PDF through a hidden browser view and paints such a PDF onto a
 * printer. HtmlPrintLayout gives the page layout meant for the engine, THtmlPdfRender makes the
 * PDF and hands it to a callback, and PaintPdfPages puts it on paper. The margins of the first
 * step keep the foot free for the date painted in the last.
 */
#include "ui/richtext/html/html_print.h"

#include "app/core/datetime_format.h"

#include <QDate>
#include <QImage>
#include <QPainter>
#include <QPdfDocument>
#include <QPrinter>
#include <QTemporaryFile>

#include <algorithm>

namespace {

// The engine lays the page out inside these margins; the bottom one leaves room for the footer.
constexpr qreal htmlPrintSideMarginMm = 15;
constexpr qreal htmlPrintBottomMarginMm = 22;
// The footer's base line above the paper's lower edge.
constexpr qreal htmlPrintFooterMm = 12;
// The pages reach the printer as pictures: finer than this gains nothing on paper.
constexpr int htmlPrintMaxDpi = 300;

} // namespace

QPageLayout HtmlPrintLayout(const QPrinter &Printer)
{
    const QPageLayout printer = Printer.pageLayout();
    return QPageLayout(printer.pageSize(), printer.orientation(),
                       QMarginsF(htmlPrintSideMarginMm, htmlPrintSideMarginMm, htmlPrintSideMarginMm,
                                 htmlPrintBottomMarginMm),
                       QPageLayout::Millimeter);
}

bool PaintPdfPages(const QByteArray &Pdf, QPrinter &Printer)
{
    QTemporaryFile file;
    // The PDF is loaded by file name, so the bytes must be flushed to disk first.
    if (Pdf.isEmpty() || !file.open() || file.write(Pdf) != Pdf.size() || !file.flush())
        return false;
    QPdfDocument document;
    if (document.load(file.fileName()) != QPdfDocument::Error::None || document.pageCount() < 1)
        return false;
    // Puts the painter's origin at the paper's corner, so a page picture can cover the whole
    // sheet. The PDF already holds the margins.
    Printer.setFullPage(true);
    QPainter painter;
    if (!painter.begin(&Printer))
        return false;
    const int resolution = Printer.resolution();
    const QRect paper = Printer.pageLayout().fullRectPixels(resolution);
    // Rounds down: 15 mm at 300 dpi is 177 pixels.
    const auto pixels = [resolution](qreal mm) { return int(mm * resolution / 25.4); };
    const int dpi = std::min(resolution, htmlPrintMaxDpi);
    QFont font = painter.font();
    font.setPointSizeF(9);
    painter.setFont(font);
    const QString footer = qrvl::FormatDateText(QDate::currentDate(), qrvl::GlobalFormatSettings());
    for (int page = 0; page < document.pageCount(); ++page) {
        if (page > 0 && !Printer.newPage())
            return false;
        // PDF sizes are in points, 72 to the inch: 595 points at 300 dpi make 2479 pixels.
        const QSize size = (document.pagePointSize(page) * dpi / 72.0).toSize();
        // Paper is white: what the engine left transparent must not reach the printer as a mask.
        QImage image(size, QImage::Format_RGB32);
        image.fill(Qt::white);
        {
            QPainter onWhite(&image);
            onWhite.drawImage(0, 0, document.render(page, size));
        }
        painter.drawImage(paper, image);
        // A box 6 mm high whose top lies 12 mm above the lower edge, inside the 22 mm bottom
        // margin.
        const QRect foot(paper.left() + pixels(htmlPrintSideMarginMm),
                         paper.bottom() - pixels(htmlPrintFooterMm),
                         paper.width() - 2 * pixels(htmlPrintSideMarginMm), pixels(htmlPrintFooterMm / 2));
        painter.drawText(foot, Qt::AlignRight | Qt::AlignBottom, footer);
    }
    return painter.end();
}

THtmlPdfRender::THtmlPdfRender(QObject *Parent) : QObject(Parent)
{
}

THtmlPdfRender::~THtmlPdfRender() = default;

void THtmlPdfRender::Render(const QString &HTML, const QPageLayout &Layout,
                            std::function<void(const QByteArray &Pdf)> Done)
{
    // A second Render replaces the view, and the first one's Done is then not called.
    m_browser = std::make_unique<TWebBrowser>();
    m_browser->setAttribute(Qt::WA_DontShowOnScreen);
    // Both settings must stand before PrintToPdf, which starts the load that needs them.
    m_browser->SetAllowRemoteContent(AllowRemoteContent);
    if (CidResolver)
        m_browser->SetCidResolver(CidResolver);
    m_browser->PrintToPdf(HTML, Layout, std::move(Done));
}
