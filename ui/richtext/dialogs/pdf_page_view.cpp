/*
 * Shows a PDF document as a scrollable column of pages with zoom, rotation, text selection and
 * printing. Opening closes the old document, loads the new one and ends in finishOpen; relayout
 * then turns page sizes into page tops and scroll ranges. Painting, hit testing and page lookup
 * build on those tops, so relayout has to follow a change of document, zoom, rotation or viewport
 * size. Rendered pages are cached by index, and OnChangeViewPage tells the owner that the page or
 * mouse mode may have changed.
 */
#include "ui/richtext/dialogs/pdf_page_view.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QMouseEvent>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfDocumentRenderOptions>
#include <QPrintDialog>
#include <QPrinter>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

namespace {

// Room around the pages and between two pages, in pixels.
constexpr int ViewMargin = 10;

QPdfDocumentRenderOptions::Rotation renderRotation(int Degrees)
{
    // The remainder of a negative number is negative in C++, hence the added turn: -90 becomes
    // 270. Angles that are not quarter turns render unrotated.
    switch (((Degrees % 360) + 360) % 360) {
    case 90:
        return QPdfDocumentRenderOptions::Rotation::Clockwise90;
    case 180:
        return QPdfDocumentRenderOptions::Rotation::Clockwise180;
    case 270:
        return QPdfDocumentRenderOptions::Rotation::Clockwise270;
    default:
        return QPdfDocumentRenderOptions::Rotation::None;
    }
}

} // namespace

TPdfPageView::TPdfPageView(QWidget *Parent)
    : QAbstractScrollArea(Parent), m_doc(std::make_unique<QPdfDocument>())
{
    setObjectName(QStringLiteral("PDF"));
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    viewport()->setAutoFillBackground(true);
    connect(m_doc.get(), &QPdfDocument::passwordRequired, this, [this] {
        // Remembered so that finishOpen does not ask a second time for the same opening.
        m_passwordAsked = true;
        if (OnNeedPassword)
            OnNeedPassword();
    });
}

TPdfPageView::~TPdfPageView()
{
    delete m_selection;
}

bool TPdfPageView::OpenFile(const QString &FileName)
{
    Close();
    m_doc->load(FileName);
    return finishOpen();
}

bool TPdfPageView::OpenData(const QByteArray &Data)
{
    Close();
    // The document reads the device later on, so the bytes stay with the view.
    m_data = Data;
    m_device = new QBuffer(&m_data, this);
    m_device->open(QIODevice::ReadOnly);
    m_doc->load(m_device);
    return finishOpen();
}

bool TPdfPageView::finishOpen()
{
    // The status is read right after loading. A document that is not ready is closed, which makes
    // PageCount 0 and lets relayout empty the view.
    const bool ready = m_doc->status() == QPdfDocument::Status::Ready;
    // The document may report the password only through its error.
    if (!ready && !m_passwordAsked && m_doc->error() == QPdfDocument::Error::IncorrectPassword &&
        OnNeedPassword)
        OnNeedPassword();
    if (!ready)
        m_doc->close();
    m_lastPage = 0;
    relayout();
    notifyChange();
    return ready;
}

void TPdfPageView::Close()
{
    m_passwordAsked = false;
    // The order matters: the document lets go of the reader first, then the reader is deleted, and
    // last the bytes it reads from are cleared. Zoom and mouse mode carry over to the next
    // document.
    m_doc->close();
    // Each opening from bytes makes its own reader: the last one goes with its document.
    delete m_device;
    m_device = nullptr;
    m_data.clear();
    m_cache.clear();
    delete m_selection;
    m_selection = nullptr;
    m_rotation = 0;
    relayout();
}

int TPdfPageView::PageCount() const
{
    return m_doc->status() == QPdfDocument::Status::Ready ? m_doc->pageCount() : 0;
}

QSizeF TPdfPageView::PageSizePoints(int Index) const
{
    QSizeF size = m_doc->pagePointSize(Index);
    // A quarter turn swaps the sides, so 612 x 792 points becomes 792 x 612; a half turn leaves
    // them as they are.
    if (m_rotation % 180 != 0)
        size.transpose();
    return size;
}

double TPdfPageView::scale() const
{
    // Pixels per point, at 72 points to the inch: with zoom 1 on a 96 DPI screen it is 1.33, and a
    // page 612 points wide takes 816 pixels.
    return m_zoom * logicalDpiY() / 72.0;
}

void TPdfPageView::relayout()
{
    m_pageTops.clear();
    m_contentWidth = 0;
    int y = ViewMargin;
    for (int i = 0; i < PageCount(); ++i) {
        const QSizeF size = PageSizePoints(i) * scale();
        // Tops are content coordinates, before scrolling. Two pages 1056 pixels high start at 10
        // and 1076, and the content ends at 2142.
        m_pageTops << y;
        y += static_cast<int>(std::ceil(size.height())) + ViewMargin;
        m_contentWidth = std::max(m_contentWidth, static_cast<int>(std::ceil(size.width())) + 2 * ViewMargin);
    }
    m_contentHeight = y;
    verticalScrollBar()->setPageStep(viewport()->height());
    verticalScrollBar()->setSingleStep(20);
    // Set after the tops are complete: a smaller range can move the scroll value, which calls
    // scrollContentsBy and through the callback perhaps CurrentPage. In a viewport 600 high the
    // example scrolls from 0 to 1542.
    verticalScrollBar()->setRange(0, std::max(0, m_contentHeight - viewport()->height()));
    horizontalScrollBar()->setPageStep(viewport()->width());
    horizontalScrollBar()->setRange(0, std::max(0, m_contentWidth - viewport()->width()));
    viewport()->update();
}

QRect TPdfPageView::pageRect(int Index) const
{
    const QSizeF size = PageSizePoints(Index) * scale();
    const int w = static_cast<int>(std::ceil(size.width()));
    const int h = static_cast<int>(std::ceil(size.height()));
    // A page narrower than the view is centred, 816 pixels in 1000 starting at 92; a wider one
    // starts at the margin and moves with the scroll bar. Sizes round up as in relayout, so
    // rectangles and tops agree.
    const int left = std::max(ViewMargin, (viewport()->width() - w) / 2) - horizontalScrollBar()->value();
    return QRect(left, m_pageTops.value(Index) - verticalScrollBar()->value(), w, h);
}

// Returns a zero-based index, or -1 for a point in the margins or between pages.
int TPdfPageView::pageAt(QPoint ViewportPos) const
{
    for (int i = 0; i < m_pageTops.size(); ++i)
        if (pageRect(i).contains(ViewportPos))
            return i;
    return -1;
}

// Counts from 1; 0 means no document. A page set by ShowPage wins until the view scrolls.
int TPdfPageView::CurrentPage() const
{
    if (PageCount() == 0)
        return 0;
    if (m_lastPage > 0)
        return m_lastPage;
    // The page that holds the middle of the view, else the last one starting above it.
    const int middle = verticalScrollBar()->value() + viewport()->height() / 2;
    int page = 0;
    for (int i = 0; i < m_pageTops.size(); ++i)
        if (m_pageTops[i] <= middle)
            page = i;
    // At the very top the first page is meant, even if several small pages lie above the middle:
    // with pages 100 pixels high in a view of 600, the search alone would answer 3.
    if (verticalScrollBar()->value() == 0)
        page = 0;
    return page + 1;
}

void TPdfPageView::ShowPage(int Page)
{
    if (Page < 1 || Page > PageCount())
        return;
    verticalScrollBar()->setValue(m_pageTops[Page - 1] - ViewMargin);
    // A page too short to reach the scroll range's end still counts as shown.
    m_lastPage = Page;
    notifyChange();
}

void TPdfPageView::ZoomIn()
{
    // Steps by a quarter, up to 8 times; ZoomOut divides by the same factor, down to a tenth.
    // Cached images have the old size and are dropped.
    m_zoom = std::min(8.0, m_zoom * 1.25);
    m_cache.clear();
    relayout();
}

void TPdfPageView::ZoomOut()
{
    m_zoom = std::max(0.1, m_zoom / 1.25);
    m_cache.clear();
    relayout();
}

void TPdfPageView::RotatePages(int Degrees)
{
    m_rotation = (((m_rotation + Degrees) % 360) + 360) % 360;
    // Needed for correctness: a half turn keeps the page size, so the size check in pageImage
    // would accept the unturned image.
    m_cache.clear();
    relayout();
}

void TPdfPageView::SetMouseMode(int Mode)
{
    m_mouseMode = Mode == 1 ? 1 : 0;
    viewport()->setCursor(m_mouseMode == 1 ? Qt::IBeamCursor : Qt::ArrowCursor);
    notifyChange();
}

bool TPdfPageView::HasSelection() const
{
    // A drag across an area without text counts as no selection, so copying then leaves the
    // clipboard as it was.
    return m_selection && m_selection->isValid() && !m_selection->text().isEmpty();
}

QString TPdfPageView::SelectedText() const
{
    return HasSelection() ? m_selection->text() : QString();
}

void TPdfPageView::CopySelection()
{
    if (HasSelection())
        QApplication::clipboard()->setText(m_selection->text());
}

void TPdfPageView::Print()
{
    if (PageCount() == 0)
        return;
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    QPainter painter(&printer);
    for (int i = 0; i < PageCount(); ++i) {
        // The painter starts on the first sheet, so a new one is begun from the second page on.
        if (i > 0)
            printer.newPage();
        const QRect target = painter.viewport();
        QSizeF size = PageSizePoints(i);
        // The largest size that fits the sheet in proportion: 612 x 792 points on 4800 x 6600 dots
        // gives 4800 x 6212. The size already includes the rotation, so the render option must use
        // the same angle.
        size.scale(target.size(), Qt::KeepAspectRatio);
        QPdfDocumentRenderOptions options;
        options.setRotation(renderRotation(m_rotation));
        painter.drawImage(QRect(QPoint(0, 0), size.toSize()), m_doc->render(i, size.toSize(), options));
    }
}

void TPdfPageView::SetBackground(const QColor &Color)
{
    QPalette palette = viewport()->palette();
    palette.setColor(QPalette::Base, Color);
    palette.setColor(QPalette::Window, Color);
    viewport()->setPalette(palette);
}

QImage TPdfPageView::pageImage(int Index, QSize Size)
{
    auto it = m_cache.find(Index);
    // The size is compared as well, since an image of another size would not fit the page
    // rectangle.
    if (it != m_cache.end() && it->size() == Size)
        return *it;
    QPdfDocumentRenderOptions options;
    options.setRotation(renderRotation(m_rotation));
    const QImage image = m_doc->render(Index, Size, options);
    // Only the pages in view are kept.
    if (m_cache.size() > 8)
        m_cache.clear();
    m_cache.insert(Index, image);
    return image;
}

void TPdfPageView::paintEvent(QPaintEvent *Event)
{
    QPainter painter(viewport());
    const QRect visible = Event->rect();
    for (int i = 0; i < PageCount(); ++i) {
        const QRect rect = pageRect(i);
        if (!rect.intersects(visible))
            continue;
        painter.fillRect(rect, Qt::white);
        painter.drawImage(rect.topLeft(), pageImage(i, rect.size()));
        painter.setPen(palette().color(QPalette::Mid));
        painter.drawRect(rect.adjusted(0, 0, -1, -1));
        if (i == m_selPage && HasSelection() && m_rotation == 0) {
            const double s = scale();
            for (const QPolygonF &poly : m_selection->bounds()) {
                QPolygonF shown;
                // The reverse of toPagePoints: selection outlines are in page points, so they are
                // scaled and moved to the page's corner. They describe the unrotated page, hence
                // the test for rotation 0.
                for (const QPointF &p : poly)
                    shown << rect.topLeft() + p * s;
                painter.setBrush(QColor(0, 120, 215, 70));
                painter.setPen(Qt::NoPen);
                painter.drawPolygon(shown);
            }
        }
    }
}

void TPdfPageView::resizeEvent(QResizeEvent *Event)
{
    QAbstractScrollArea::resizeEvent(Event);
    relayout();
}

void TPdfPageView::scrollContentsBy(int, int)
{
    // Pages are placed from the scroll values at paint time, so a repaint replaces shifting the
    // contents. Scrolling also releases the page held by ShowPage.
    viewport()->update();
    m_lastPage = 0;
    notifyChange();
}

QPointF TPdfPageView::toPagePoints(int Index, QPoint ViewportPos) const
{
    const QRect rect = pageRect(Index);
    // The result is not limited to the page: a point left of or above it gives negative
    // coordinates.
    return QPointF(ViewportPos - rect.topLeft()) / scale();
}

void TPdfPageView::mousePressEvent(QMouseEvent *Event)
{
    if (m_mouseMode != 1 || Event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mousePressEvent(Event);
        return;
    }
    delete m_selection;
    m_selection = nullptr;
    // Selection works on the pages as the document lays them out (no view rotation).
    m_selPage = m_rotation == 0 ? pageAt(Event->position().toPoint()) : -1;
    if (m_selPage >= 0)
        m_selStart = toPagePoints(m_selPage, Event->position().toPoint());
    viewport()->update();
}

void TPdfPageView::mouseMoveEvent(QMouseEvent *Event)
{
    if (m_mouseMode != 1 || m_selPage < 0 || !(Event->buttons() & Qt::LeftButton)) {
        QAbstractScrollArea::mouseMoveEvent(Event);
        return;
    }
    // The start point stays fixed and the end is measured on the page where the drag began, even
    // when the mouse is over another, so a selection stays within one page.
    const QPointF end = toPagePoints(m_selPage, Event->position().toPoint());
    delete m_selection;
    m_selection = new QPdfSelection(m_doc->getSelection(m_selPage, m_selStart, end));
    viewport()->update();
}

void TPdfPageView::notifyChange()
{
    // One action may call this twice, as ShowPage does when it scrolls. The callback must not call
    // ShowPage unconditionally: that notifies again even if nothing moved, and would recurse
    // without end.
    if (OnChangeViewPage)
        OnChangeViewPage();
}
