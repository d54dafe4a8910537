#include "ui/common/icon_picker_view.h"

#include "ui/common/icon_picker_logic.h"
#include "ui/common/note_icon_images.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>

namespace {

constexpr int viewIconSize = 16;
constexpr int viewIconSpacing = 32;
constexpr int viewMargin = 4;
// Near the top or bottom edge a drag scrolls the list a little at each move.
constexpr int viewScrollZone = 20;
constexpr int viewScrollStep = 5;
const QColor viewDropLineColor(0x00, 0x78, 0xD7);

int viewScaled(const QWidget *W, int Pixels)
{
    return qRound(Pixels * W->logicalDpiY() / 96.0);
}

} // namespace

TIconsListView::TIconsListView(QWidget *Parent) : QAbstractScrollArea(Parent)
{
    setObjectName(QStringLiteral("IconsLV"));
    setFocusPolicy(Qt::StrongFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    verticalScrollBar()->setSingleStep(cellSize() / 2);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, viewport(), qOverload<>(&QWidget::update));
}

int TIconsListView::cellSize() const
{
    return viewScaled(this, viewIconSpacing);
}

int TIconsListView::headerHeight() const
{
    return fontMetrics().height() + viewScaled(this, 8);
}

QSize TIconsListView::sizeHint() const
{
    return {viewScaled(this, 320), viewScaled(this, 260)};
}

void TIconsListView::SetItems(const QList<TItem> &Items, bool ShowAllHeader)
{
    m_items = Items;
    m_showAllHeader = ShowAllHeader;
    m_selected = -1;
    m_dragged = -1;
    m_dragging = false;
    m_dropTarget = -1;
    layoutItems();
    viewport()->update();
}

void TIconsListView::SetGroupHeaders(const QString &Recent, const QString &All)
{
    m_recentHeader = Recent;
    m_allHeader = All;
    viewport()->update();
}

int TIconsListView::RecentCount() const
{
    return int(std::count_if(m_items.begin(), m_items.end(), [](const TItem &I) { return I.Group == 0; }));
}

void TIconsListView::SetSelected(int Index)
{
    if (Index < -1 || Index >= Count())
        Index = -1;
    if (Index == m_selected)
        return;
    m_selected = Index;
    viewport()->update();
    emit SelectionChanged();
}

void TIconsListView::EnsureVisible(int Index)
{
    if (Index < 0 || Index >= Count())
        return;
    const QRect r = m_rects[Index];
    QScrollBar *bar = verticalScrollBar();
    const int top = bar->value();
    const int height = viewport()->height();
    if (r.top() < top)
        bar->setValue(r.top() - viewMargin);
    else if (r.bottom() > top + height)
        bar->setValue(r.bottom() - height + viewMargin);
}

QRect TIconsListView::ItemRect(int Index) const
{
    if (Index < 0 || Index >= Count())
        return {};
    return m_rects[Index].translated(0, -verticalScrollBar()->value());
}

QRect TIconsListView::HeaderRect(int Group) const
{
    return m_headers[Group].translated(0, -verticalScrollBar()->value());
}

int TIconsListView::ItemAt(const QPoint &Point) const
{
    const QPoint content = Point + QPoint(0, verticalScrollBar()->value());
    for (int i = 0; i < Count(); ++i)
        if (m_rects[i].contains(content))
            return i;
    return -1;
}

void TIconsListView::layoutItems()
{
    const int cell = cellSize();
    const int width = viewport()->width() - 2 * viewMargin;
    m_columns = std::max(1, width / cell);
    m_rects.clear();
    m_headers[0] = m_headers[1] = QRect();
    int y = viewMargin;
    const int recent = RecentCount();
    const auto placeGroup = [&](int From, int To) {
        for (int i = From; i < To; ++i) {
            const int k = i - From;
            m_rects.append(
                QRect(viewMargin + (k % m_columns) * cell, y + (k / m_columns) * cell, cell, cell));
        }
        if (To > From)
            y += ((To - From - 1) / m_columns + 1) * cell;
    };
    if (recent > 0) {
        m_headers[0] = QRect(viewMargin, y, width, headerHeight());
        y += headerHeight();
        placeGroup(0, recent);
        y += viewMargin;
    }
    if (m_showAllHeader) {
        m_headers[1] = QRect(viewMargin, y, width, headerHeight());
        y += headerHeight();
    }
    placeGroup(recent, Count());
    m_contentHeight = y + viewMargin;
    QScrollBar *bar = verticalScrollBar();
    bar->setPageStep(viewport()->height());
    bar->setRange(0, std::max(0, m_contentHeight - viewport()->height()));
}

void TIconsListView::resizeEvent(QResizeEvent *Event)
{
    QAbstractScrollArea::resizeEvent(Event);
    layoutItems();
}

void TIconsListView::paintEvent(QPaintEvent *Event)
{
    Q_UNUSED(Event);
    QPainter p(viewport());
    const QPalette &pal = palette();
    const bool dark = pal.color(QPalette::Base).lightnessF() < 0.5;
    for (int group = 0; group < 2; ++group) {
        const QRect header = HeaderRect(group);
        if (header.isNull())
            continue;
        QFont font = p.font();
        font.setBold(true);
        p.setFont(font);
        p.setPen(dark ? QColor(0x9C, 0xC8, 0xF0) : QColor(0x1E, 0x39, 0x87));
        const QString text = GroupHeader(group);
        const QRect textRect = header.adjusted(2, 0, 0, -viewScaled(this, 3));
        p.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
        const int textRight = textRect.left() + p.fontMetrics().horizontalAdvance(text) + viewScaled(this, 6);
        const int lineY = textRect.center().y();
        p.setPen(pal.color(QPalette::Mid));
        if (textRight < header.right())
            p.drawLine(textRight, lineY, header.right(), lineY);
    }
    p.setFont(font());
    const int top = verticalScrollBar()->value();
    const int bottom = top + viewport()->height();
    const int icon = viewScaled(this, viewIconSize);
    for (int i = 0; i < Count(); ++i) {
        if (m_rects[i].bottom() < top || m_rects[i].top() > bottom)
            continue;
        const QRect r = ItemRect(i);
        if (i == m_selected) {
            // With the focus the selection is a frame around the icon, without it a filled cell.
            if (hasFocus()) {
                p.setPen(QPen(pal.color(QPalette::Highlight), 1, Qt::DotLine));
                p.setBrush(Qt::NoBrush);
                p.drawRect(r.adjusted(1, 1, -2, -2));
                QColor fill = pal.color(QPalette::Highlight);
                fill.setAlpha(60);
                p.fillRect(r.adjusted(2, 2, -2, -2), fill);
            } else {
                p.fillRect(r.adjusted(1, 1, -1, -1), pal.color(QPalette::Highlight));
            }
        }
        const QPixmap pixmap = NoteIconPixmap(m_items[i].idIcon, icon, dark);
        p.drawPixmap(r.left() + (r.width() - icon) / 2, r.top() + (r.height() - icon) / 2, pixmap);
    }
    if (Dragging() && m_dropTarget >= 0) {
        const QRect r = ItemRect(m_dropTarget);
        const int x = m_dropBefore ? r.left() + 1 : r.right() + 1;
        p.fillRect(QRect(x, r.top(), 2, r.height()), viewDropLineColor);
    }
}

void TIconsListView::mousePressEvent(QMouseEvent *Event)
{
    if (Event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mousePressEvent(Event);
        return;
    }
    const int item = ItemAt(Event->position().toPoint());
    SetSelected(item);
    m_pressPoint = Event->position().toPoint();
    m_dragged = item;
    m_dragging = false;
    m_dropTarget = -1;
}

void TIconsListView::mouseMoveEvent(QMouseEvent *Event)
{
    const QPoint point = Event->position().toPoint();
    if (!(Event->buttons() & Qt::LeftButton) || m_dragged < 0)
        return;
    if (!m_dragging) {
        if ((point - m_pressPoint).manhattanLength() < QApplication::startDragDistance())
            return;
        m_dragging = true;
    }
    updateDrop(point);
    QScrollBar *bar = verticalScrollBar();
    if (point.y() >= viewport()->height() - viewScrollZone)
        bar->setValue(bar->value() + viewScrollStep);
    else if (point.y() < viewScrollZone)
        bar->setValue(bar->value() - viewScrollStep);
}

void TIconsListView::updateDrop(const QPoint &Point)
{
    int target = viewport()->rect().contains(Point) ? ItemAt(Point) : -1;
    bool before = false;
    if (target >= 0)
        before = Point.x() < ItemRect(target).left() + ItemRect(target).width() / 2;
    if (!IconDropAllowed(m_dragged, target, before, RecentCount()))
        target = -1;
    viewport()->setCursor(target >= 0 ? Qt::DragMoveCursor : Qt::ForbiddenCursor);
    if (target != m_dropTarget || before != m_dropBefore) {
        m_dropTarget = target;
        m_dropBefore = before;
        viewport()->update();
    }
}

void TIconsListView::endDrag()
{
    m_dragged = -1;
    m_dragging = false;
    m_dropTarget = -1;
    viewport()->unsetCursor();
    viewport()->update();
}

void TIconsListView::mouseReleaseEvent(QMouseEvent *Event)
{
    if (Event->button() != Qt::LeftButton)
        return;
    const bool drop = Dragging() && m_dropTarget >= 0;
    const int dragged = m_dragged, target = m_dropTarget;
    const bool before = m_dropBefore;
    endDrag();
    if (drop)
        emit ItemDropped(dragged, target, before);
}

void TIconsListView::mouseDoubleClickEvent(QMouseEvent *Event)
{
    const int item = ItemAt(Event->position().toPoint());
    if (Event->button() == Qt::LeftButton && item >= 0)
        emit ItemDoubleClicked(item);
}

void TIconsListView::keyPressEvent(QKeyEvent *Event)
{
    if (Dragging() && Event->key() == Qt::Key_Escape) {
        endDrag();
        return;
    }
    if (Count() == 0) {
        QAbstractScrollArea::keyPressEvent(Event);
        return;
    }
    const int current = m_selected;
    int next = current;
    switch (Event->key()) {
    case Qt::Key_Left:
        next = current <= 0 ? 0 : current - 1;
        break;
    case Qt::Key_Right:
        next = current < 0 ? 0 : std::min(Count() - 1, current + 1);
        break;
    case Qt::Key_Up:
    case Qt::Key_Down:
        next = current < 0 ? 0 : verticalNeighbour(current, Event->key() == Qt::Key_Down);
        break;
    case Qt::Key_Home:
        next = 0;
        break;
    case Qt::Key_End:
        next = Count() - 1;
        break;
    default:
        QAbstractScrollArea::keyPressEvent(Event);
        return;
    }
    SetSelected(next);
    EnsureVisible(next);
}

int TIconsListView::verticalNeighbour(int Index, bool Down) const
{
    // The nearest row above or below, across group headers, then the item nearest in that row.
    const QRect from = m_rects[Index];
    int rowTop = -1;
    for (const QRect &r : m_rects)
        if (Down ? r.top() > from.top() && (rowTop < 0 || r.top() < rowTop)
                 : r.top() < from.top() && (rowTop < 0 || r.top() > rowTop))
            rowTop = r.top();
    if (rowTop < 0)
        return Index;
    int best = Index;
    for (int i = 0; i < Count(); ++i)
        if (m_rects[i].top() == rowTop && (best == Index || qAbs(m_rects[i].left() - from.left()) <
                                                                qAbs(m_rects[best].left() - from.left())))
            best = i;
    return best;
}

void TIconsListView::focusInEvent(QFocusEvent *Event)
{
    QAbstractScrollArea::focusInEvent(Event);
    viewport()->update();
}

void TIconsListView::focusOutEvent(QFocusEvent *Event)
{
    QAbstractScrollArea::focusOutEvent(Event);
    viewport()->update();
}
