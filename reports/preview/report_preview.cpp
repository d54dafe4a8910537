/*
 * Shows the prepared pages of an engine one below the other in a scroll area, with an optional
 * column of thumbnails. The engine's pagesChanged signal leads to a new layout, to the missing
 * thumbnails and to PageChanged for the window outside. The current page changes in two ways:
 * SetPageNo moves the scroll bar, and scrolling works out the page from the position. The flag
 * m_settingPage keeps the two from triggering each other. Painting, layout and scrolling share
 * pageTop, so they agree on where a page lies.
 */
#include "reports/preview/report_preview.h"

#include "reports/engine/prepared_pages.h"
#include "reports/engine/report_engine.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kPreviewGap = 10; // pixels around and between pages
constexpr int kThumbnailWidth = 110;

} // namespace

// Paints straight from the engine's pages and keeps no copy; without an engine just the background
// is drawn.
class TReportPreview::Canvas : public QWidget
{
public:
    explicit Canvas(TReportPreview *owner) : QWidget(owner), m_owner(owner) {}

protected:
    void paintEvent(QPaintEvent *event) override
    {
        QPainter painter(this);
        painter.fillRect(event->rect(), palette().color(QPalette::Dark));
        TReportEngine *engine = m_owner->m_engine;
        if (!engine)
            return;
        const double scale = m_owner->scale();
        const auto &pages = engine->Pages();
        for (int i = 0; i < int(pages.size()); ++i) {
            const QSizeF size = pages[size_t(i)].SizeInUnits() * scale;
            const QRect box(int((width() - size.width()) / 2), m_owner->pageTop(i), int(size.width()),
                            int(size.height()));
            // Pages outside the area to repaint are skipped, which keeps scrolling through a long
            // report cheap.
            if (!box.intersects(event->rect()))
                continue;
            painter.fillRect(box.translated(3, 3), QColor(0, 0, 0, 90));
            painter.fillRect(box, Qt::white);
            // The shift and the clip apply to one page; without the restore below they would add
            // up from page to page.
            painter.save();
            painter.translate(box.topLeft());
            painter.setClipRect(QRect(QPoint(0, 0), box.size()));
            RenderPreparedPage(painter, pages[size_t(i)], scale);
            painter.restore();
        }
    }

private:
    TReportPreview *m_owner;
};

TReportPreview::TReportPreview(QWidget *parent) : QWidget(parent)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_thumbnails = new QListWidget(this);
    m_thumbnails->setObjectName(QStringLiteral("Thumbnails"));
    m_thumbnails->setAccessibleName(QStringLiteral("Thumbnails"));
    m_thumbnails->setViewMode(QListView::IconMode);
    m_thumbnails->setFlow(QListView::TopToBottom);
    m_thumbnails->setWrapping(false);
    m_thumbnails->setMovement(QListView::Static);
    m_thumbnails->setIconSize(QSize(kThumbnailWidth, kThumbnailWidth * 3 / 2));
    m_thumbnails->setFixedWidth(kThumbnailWidth + 40);
    m_thumbnails->hide();
    layout->addWidget(m_thumbnails);
    m_scroll = new QScrollArea(this);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(false);
    m_scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_canvas = new Canvas(this);
    m_canvas->setObjectName(QStringLiteral("PreviewPages"));
    m_scroll->setWidget(m_canvas);
    // Wheel and resize events go to the viewport and not to this widget, so eventFilter picks them
    // up there.
    m_scroll->viewport()->installEventFilter(this);
    layout->addWidget(m_scroll, 1);
    connect(m_scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, &TReportPreview::scrolled);
    connect(m_thumbnails, &QListWidget::currentRowChanged, this, [this](int row) {
        // Clearing the list reports row -1, and SetPageNo selects rows itself; neither is a choice
        // by the user.
        if (row >= 0 && !m_settingPage)
            SetPageNo(row + 1);
    });
    setFocusPolicy(Qt::StrongFocus);
    // Focus given to the preview goes on to the scroll area, so its scrolling keys work.
    setFocusProxy(m_scroll);
}

TReportPreview::~TReportPreview() = default;

// Lets go of the old engine before taking the new one, so a late signal can't reach this view. The
// thumbnails start again from zero, and the direct call to pagesChanged shows pages that exist
// already.
void TReportPreview::SetEngine(TReportEngine *Engine)
{
    if (m_engine)
        disconnect(m_engine, nullptr, this, nullptr);
    m_engine = Engine;
    m_thumbnails->clear();
    m_thumbnailsMade = 0;
    if (m_engine)
        connect(m_engine, &TReportEngine::pagesChanged, this, &TReportPreview::pagesChanged);
    pagesChanged();
}

bool TReportPreview::Running() const
{
    return m_engine && m_engine->Running();
}

void TReportPreview::Cancel()
{
    if (m_engine)
        m_engine->Cancel();
}

int TReportPreview::PageCount() const
{
    return m_engine ? int(m_engine->Pages().size()) : 0;
}

double TReportPreview::scale() const
{
    return m_zoom;
}

// Adds up the scaled heights and gaps above a page. With pages 500 high at zoom 1 the tops are 10,
// 520 and 1030. An index equal to the page count gives the full canvas height, as relayout uses
// it.
int TReportPreview::pageTop(int index) const
{
    int top = kPreviewGap;
    if (!m_engine)
        return top;
    const auto &pages = m_engine->Pages();
    for (int i = 0; i < index && i < int(pages.size()); ++i)
        top += int(pages[size_t(i)].SizeInUnits().height() * scale()) + kPreviewGap;
    return top;
}

// Works out the zoom in the fitting modes, then sizes the canvas. It must run after a change to
// the pages, the zoom or the room available.
void TReportPreview::relayout()
{
    const int count = PageCount();
    if (count > 0 && m_zoomMode != TZoomMode::zmDefault) {
        const QSizeF page = m_engine->Pages()[size_t(std::clamp(m_pageNo, 1, count) - 1)].SizeInUnits();
        // A gap is kept on both sides: a viewport 820 wide leaves 800, and a page 640 wide then
        // gets a zoom of 1.25.
        const QSize room = m_scroll->viewport()->size() - QSize(2 * kPreviewGap, 2 * kPreviewGap);
        double fit = room.width() / page.width();
        if (m_zoomMode == TZoomMode::zmWholePage)
            fit = std::min(fit, room.height() / page.height());
        m_zoom = std::max(0.25, fit);
    }
    double widest = 0;
    if (m_engine)
        for (const TPreparedPage &page : m_engine->Pages())
            widest = std::max(widest, page.SizeInUnits().width() * scale());
    // The canvas is at least as wide as the viewport, so narrow pages are centred on a filled
    // background.
    const int width = std::max(m_scroll->viewport()->width(), int(widest) + 2 * kPreviewGap);
    m_canvas->resize(width, pageTop(count));
    m_canvas->update();
}

void TReportPreview::pagesChanged()
{
    relayout();
    updateThumbnails();
    // A new report may have fewer pages than the old one; the number falls back to the last page,
    // or to 1 when there is none.
    if (m_pageNo > PageCount())
        m_pageNo = std::max(1, PageCount());
    emit PageChanged(m_pageNo);
}

void TReportPreview::updateThumbnails()
{
    if (!m_engine)
        return;
    const auto &pages = m_engine->Pages();
    // The last page may still have grown; the ones before it are final.
    const int finalCount = int(pages.size()) - (Running() ? 1 : 0);
    // Adds what is missing and leaves the finished thumbnails alone. With five pages and a running
    // preparation four are made, and the fifth follows later.
    while (m_thumbnailsMade < finalCount) {
        const TPreparedPage &page = pages[size_t(m_thumbnailsMade)];
        const double s = kThumbnailWidth / page.SizeInUnits().width();
        QImage image((page.SizeInUnits() * s).toSize(), QImage::Format_RGB32);
        image.fill(Qt::white);
        {
            // The inner block ends the painter before the image is turned into a pixmap.
            QPainter painter(&image);
            RenderPreparedPage(painter, page, s);
            painter.setPen(Qt::gray);
            painter.drawRect(image.rect().adjusted(0, 0, -1, -1));
        }
        ++m_thumbnailsMade;
        auto *item = new QListWidgetItem(QIcon(QPixmap::fromImage(image)), QString::number(m_thumbnailsMade));
        m_thumbnails->addItem(item);
    }
}

// Takes as current the last page whose top lies at or above a point one third down the viewport.
// With tops at 10 and 520 and a viewport 600 high, page 2 starts at scroll value 320. SetPageNo is
// not used here, as it would pull the scroll bar to the top of the page.
void TReportPreview::scrolled()
{
    if (m_settingPage || PageCount() == 0)
        return;
    const int probe = m_scroll->verticalScrollBar()->value() + m_scroll->viewport()->height() / 3;
    int page = 1;
    for (int i = 1; i < PageCount(); ++i)
        if (pageTop(i) <= probe)
            page = i + 1;
    if (page != m_pageNo) {
        m_pageNo = page;
        emit PageChanged(m_pageNo);
    }
}

// The number may lie outside the range, which First, Prior, Next and Last rely on: Prior on page 1
// asks for 0 and stays on 1.
void TReportPreview::SetPageNo(int Page)
{
    const int count = PageCount();
    m_pageNo = count == 0 ? 1 : std::clamp(Page, 1, count);
    m_settingPage = true;
    // In a fitting mode the zoom depends on the current page, so pages of different sizes need a
    // new layout before the scroll position is worked out.
    if (m_zoomMode != TZoomMode::zmDefault)
        relayout();
    m_scroll->verticalScrollBar()->setValue(pageTop(m_pageNo - 1) - kPreviewGap);
    // The last page has no thumbnail yet while the preparation runs.
    if (m_thumbnails->count() >= m_pageNo)
        m_thumbnails->setCurrentRow(m_pageNo - 1);
    m_settingPage = false;
    // Sent even when the page is unchanged, so the window can correct a number typed out of range.
    emit PageChanged(m_pageNo);
}

void TReportPreview::First()
{
    SetPageNo(1);
}

void TReportPreview::Prior()
{
    SetPageNo(m_pageNo - 1);
}

void TReportPreview::Next()
{
    SetPageNo(m_pageNo + 1);
}

void TReportPreview::Last()
{
    SetPageNo(PageCount());
}

void TReportPreview::SetZoom(double Factor)
{
    // The fitting mode has to end first, or relayout would replace the new factor at once.
    m_zoomMode = TZoomMode::zmDefault;
    m_zoom = std::max(0.25, Factor);
    relayout();
    // Zooming moves the page tops, so the view returns to the top of the current page.
    SetPageNo(m_pageNo);
}

void TReportPreview::SetZoomMode(TZoomMode Mode)
{
    m_zoomMode = Mode;
    relayout();
    SetPageNo(m_pageNo);
}

bool TReportPreview::ThumbnailVisible() const
{
    return !m_thumbnails->isHidden();
}

void TReportPreview::SetThumbnailVisible(bool Visible)
{
    m_thumbnails->setVisible(Visible);
    // Showing or hiding the column changes the width left for the pages.
    relayout();
}

void TReportPreview::Print()
{
    if (Running() || PageCount() == 0)
        return;
    QPrinter printer;
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // Makes the paper's corner the origin instead of the printable area, since the prepared pages
    // cover the whole sheet.
    printer.setFullPage(true);
    RenderPreparedPages(printer, m_engine->Pages());
}

void TReportPreview::WheelStep(int Delta, bool Zoom)
{
    if (Zoom) {
        SetZoom(m_zoom + (Delta > 0 ? 0.25 : -0.25));
        return;
    }
    QScrollBar *bar = m_scroll->verticalScrollBar();
    // A positive delta is a turn away from the user and moves towards the start.
    bar->setValue(bar->value() - Delta);
}

void TReportPreview::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    relayout();
}

bool TReportPreview::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_scroll->viewport() && event->type() == QEvent::Wheel) {
        auto *wheel = static_cast<QWheelEvent *>(event);
        // A usual wheel notch is 120, which scrolls by 60 pixels. Returning true keeps the scroll
        // area from scrolling a second time.
        WheelStep(wheel->angleDelta().y() / 2, wheel->modifiers() & Qt::ControlModifier);
        return true;
    }
    // The viewport also changes size when a scroll bar comes or goes, which resizeEvent of this
    // widget does not notice.
    if (watched == m_scroll->viewport() && event->type() == QEvent::Resize)
        relayout();
    return QWidget::eventFilter(watched, event);
}
