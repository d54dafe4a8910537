#pragma once

// Prepared pages: what preparing a report leaves, every object placed on its page with its final
// text lines, picture or document. One render path draws them on any QPainter: the PDF writer,
// the printer and the preview all call RenderPreparedPage, so they show the same pages. Text is
// broken into lines while preparing, so no device wraps it differently.

#include "reports/engine/report.h"

#include <QFont>
#include <QHash>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class QPainter;
class QPagedPaintDevice;
class QTextDocument;
class QTextLayout;
struct TDocumentLines;

struct TPreparedItem
{
    // Moved, not copied, when a page's items grow: QFont has no move of its own, and without a
    // move that cannot throw a vector copies every item it holds each time it grows.
    TPreparedItem() = default;
    TPreparedItem(const TPreparedItem &) = default;
    TPreparedItem &operator=(const TPreparedItem &) = default;
    TPreparedItem(TPreparedItem &&) noexcept = default;
    TPreparedItem &operator=(TPreparedItem &&) noexcept = default;

    TObjectKind Kind = TObjectKind::Memo;
    QRectF Rect;  // report units from the paper's top left corner
    QColor Color; // fill; invalid for none
    TReportFrame Frame;
    // Memo
    QStringList Lines;
    double LineHeight = 0;
    QFont Font;
    QColor FontColor = Qt::black;
    Qt::Alignment Alignment = Qt::AlignLeft | Qt::AlignTop;
    int Rotation = 0;
    double GapX = 0, GapY = 0;
    // HTML memo or rich text: drawn at Rect's top left plus the gaps, DocumentOffset units of it
    // cut off above (the part printed on an earlier page).
    std::shared_ptr<QTextDocument> Document;
    double DocumentOffset = 0;
    // Set when the document's lines were laid out only as far as the box shows (document_lines.h)
    // instead of by the document's layout.
    std::shared_ptr<TDocumentLines> DocumentLines;
    // Picture
    QImage Picture;
    bool Center = true, Stretched = false, KeepAspectRatio = true;
    // Shape
    TShapeKind Shape = TShapeKind::Rectangle;
};

struct TPreparedPage
{
    // Moved as the items are when the pages grow (QPageSize has no move of its own either).
    TPreparedPage() = default;
    TPreparedPage(const TPreparedPage &) = default;
    TPreparedPage &operator=(const TPreparedPage &) = default;
    TPreparedPage(TPreparedPage &&) noexcept = default;
    TPreparedPage &operator=(TPreparedPage &&) noexcept = default;

    QPageSize PaperSize = QPageSize(QPageSize::A4);
    QPageLayout::Orientation Orientation = QPageLayout::Portrait;
    std::vector<TPreparedItem> Items;
    const TReportPage *Source = nullptr; // the report page it was made from

    QSizeF SizeInUnits() const; // the paper as oriented
    QPageLayout Layout() const;
};

using TPreparedPages = std::vector<TPreparedPage>;

// Draws a page with the painter's origin at the paper's top left corner, Scale device pixels to
// the report unit.
void RenderPreparedPage(QPainter &Painter, const TPreparedPage &Page, double Scale);

// The laid-out memo lines of one painter's device, by font and text, shared by the pages drawn
// with them: a line printed on many pages is shaped once.
struct TPreparedLineLayouts
{
    QHash<QFont, QHash<QString, std::shared_ptr<QTextLayout>>> ByFont;
    int Count = 0;
};
void RenderPreparedPage(QPainter &Painter, const TPreparedPage &Page, double Scale,
                        TPreparedLineLayouts *LineLayouts);

// Draws every page on a paged device (a PDF writer, a printer), starting a device page for each,
// each with its own paper and orientation. Returns false when the device would not paint.
bool RenderPreparedPages(QPagedPaintDevice &Device, const TPreparedPages &Pages);

// Writes the pages as a PDF file; false when the file cannot be written.
bool ExportPreparedPagesToPdf(const TPreparedPages &Pages, const QString &FileName,
                              const QString &Title = QString());

// The 96-dpi device every text of a report is measured on, so that preparing gives the same
// lines whatever screen the program runs on.
QPaintDevice *ReportMeasureDevice();
