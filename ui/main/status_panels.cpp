/*
 * Paints a row of panels from a vector and turns mouse input into signals that carry a panel
 * index. Widths, captions and images are set from outside through panel(); painting and
 * hit-testing both add up the same widths from the left, so an index means the same panel in both.
 * Clicks pass through clickPanel, which drops disabled panels. Inserting or removing a panel
 * raises a version number that tells users of stored positions that these have shifted.
 */
#include "ui/main/status_panels.h"

#include "app/widgets/accessibility.h"
#include "ui/main/status_bar_logic.h"

#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

// Starts with six empty panels of width 0, so nothing is painted until widths are set.
TStatusPanels::TStatusPanels(QWidget *parent) : QWidget(parent), m_panels(6)
{
    setObjectName(QStringLiteral("StatusPanels"));
    // Without tracking, Qt reports moves only while a button is held, and pointerMoved would not
    // follow a hovering pointer.
    setMouseTracking(true);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    InstallAccessibleFactories();
    InstallStatusPanelsAccessible();
}

void TStatusPanels::insertPanel(int index, const TPanel &panel)
{
    // An index out of range is clamped, so a large one appends the panel before end().
    m_panels.insert(m_panels.begin() + std::clamp(index, 0, count()), panel);
    // Only a change of positions counts here; edits made through panel() neither raise the version
    // nor repaint by themselves.
    ++m_structureVersion;
    update();
}

void TStatusPanels::removePanel(int index)
{
    if (index >= 0 && index < count()) {
        m_panels.erase(m_panels.begin() + index);
        ++m_structureVersion;
    }
    update();
}

std::vector<int> TStatusPanels::widths() const
{
    std::vector<int> out;
    // Panels of width 0 stay in the list, since a position in it must equal the panel index.
    for (const TPanel &p : m_panels)
        out.push_back(p.Width);
    return out;
}

int TStatusPanels::panelAt(int x) const
{
    return StatusPanelAt(widths(), x);
}

QRect TStatusPanels::panelRect(int index) const
{
    int left = 0;
    // For widths 0, 60, 40 panel 2 starts at 60 and is 40 wide. An index past the end gives an
    // empty rectangle at the right edge of the last panel.
    for (int i = 0; i < index && i < count(); ++i)
        left += m_panels[i].Width;
    return QRect(left, 0, index < count() ? m_panels[index].Width : 0, height());
}

bool TStatusPanels::panelShown(int index) const
{
    if (index < 0 || index >= count())
        return false;
    const TPanel &p = m_panels[index];
    return p.Width > 0 && (p.Image != NoImage || !p.Caption.isEmpty());
}

void TStatusPanels::clickPanel(int index)
{
    if (index >= 0 && index < count() && !m_panels[index].disabled())
        emit panelClicked(index);
}

QSize TStatusPanels::sizeHint() const
{
    return {200, fontMetrics().height() + 8};
}

void TStatusPanels::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QPalette &pal = palette();
    const QColor line = pal.color(QPalette::Mid);
    for (int i = 0; i < count(); ++i) {
        const TPanel &p = m_panels[i];
        const QRect r = panelRect(i);
        if (r.width() <= 0)
            continue;
        // The active group is used even in an inactive window, so the greyed colour always means a
        // disabled panel.
        const QColor text =
            pal.color(p.disabled() ? QPalette::Disabled : QPalette::Active, QPalette::WindowText);
        int x = r.left() + p.Inset;
        if (p.Image != NoImage) {
            // The picture keeps 2 pixels free above and below and stops growing at 16: a bar 18
            // high gives a side of 14.
            const int side = std::min(16, r.height() - 4);
            DrawStatusImage(painter, QRectF(x, r.top() + (r.height() - side) / 2.0, side, side), p.Image,
                            text);
            x += side + 4;
        }
        if (!p.Caption.isEmpty()) {
            painter.setPen(text);
            // In a narrow panel x can pass the right edge; the width then stops at 0 instead of
            // turning negative.
            const QRect textRect(x, r.top(), std::max(0, r.right() - x - 2), r.height());
            painter.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
                             fontMetrics().elidedText(p.Caption, Qt::ElideRight, textRect.width()));
        }
        // A thin divider after every panel with content but the spacer.
        if (i < count() - 1 && i > 0) {
            painter.setPen(line);
            painter.drawLine(r.right(), r.top() + 3, r.right(), r.bottom() - 3);
        }
    }
}

void TStatusPanels::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        // The release point decides which panel is clicked. A point outside the panels gives -1,
        // which clickPanel ignores.
        clickPanel(panelAt(event->position().toPoint().x()));
    }
    QWidget::mouseReleaseEvent(event);
}

void TStatusPanels::mouseMoveEvent(QMouseEvent *event)
{
    emit pointerMoved(panelAt(event->position().toPoint().x()), event->globalPosition().toPoint());
    QWidget::mouseMoveEvent(event);
}

void TStatusPanels::leaveEvent(QEvent *event)
{
    // Panel -1 says that the pointer is over no panel; the position is then a null point and
    // carries no meaning.
    emit pointerMoved(-1, QPoint());
    QWidget::leaveEvent(event);
}

void TStatusPanels::contextMenuEvent(QContextMenuEvent *event)
{
    emit contextMenuRequested(event->globalPos());
}

void TStatusPanels::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Panel widths do not follow the bar's size by themselves; this signal is the chance to set
    // them anew.
    emit resized();
}

void DrawStatusImage(QPainter &painter, const QRectF &rect, TStatusPanels::TImage image, const QColor &color)
{
    // The caller goes on to draw the caption with the same painter, so pen, brush and antialiasing
    // must come back unchanged.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // The stroke grows with the picture: about 1.33 at a side of 16, and never below 1.
    QPen pen(color, std::max(1.0, rect.width() / 12.0));
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    const QRectF r = rect.adjusted(1, 1, -1, -1);
    const double w = r.width(), h = r.height();
    switch (image) {
    case TStatusPanels::ReminderImage: {
        // A bell.
        QPainterPath bell;
        bell.moveTo(r.left() + w * 0.15, r.top() + h * 0.78);
        bell.lineTo(r.left() + w * 0.25, r.top() + h * 0.65);
        bell.lineTo(r.left() + w * 0.25, r.top() + h * 0.42);
        bell.cubicTo(r.left() + w * 0.25, r.top() + h * 0.1, r.left() + w * 0.75, r.top() + h * 0.1,
                     r.left() + w * 0.75, r.top() + h * 0.42);
        bell.lineTo(r.left() + w * 0.75, r.top() + h * 0.65);
        bell.lineTo(r.left() + w * 0.85, r.top() + h * 0.78);
        bell.closeSubpath();
        painter.drawPath(bell);
        painter.drawLine(QPointF(r.left() + w * 0.42, r.top() + h * 0.9),
                         QPointF(r.left() + w * 0.58, r.top() + h * 0.9));
        break;
    }
    case TStatusPanels::OnlineImage:
    case TStatusPanels::OfflineImage: {
        // A globe; offline it is crossed out.
        painter.drawEllipse(r);
        painter.drawEllipse(QRectF(r.left() + w * 0.3, r.top(), w * 0.4, h));
        painter.drawLine(QPointF(r.left(), r.center().y()), QPointF(r.right(), r.center().y()));
        if (image == TStatusPanels::OfflineImage) {
            // The cross has its own fixed red, so it stands out from the globe even when the panel
            // is greyed.
            QPen cross(QColor(0xD0, 0x30, 0x30), pen.widthF() * 1.6);
            cross.setCapStyle(Qt::RoundCap);
            painter.setPen(cross);
            painter.drawLine(QPointF(r.left() + w * 0.1, r.bottom() - h * 0.1),
                             QPointF(r.right() - w * 0.1, r.top() + h * 0.1));
        }
        break;
    }
    case TStatusPanels::NoImage:
        break;
    }
    painter.restore();
}
