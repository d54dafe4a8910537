/*
 * Paints a page ruler with draggable margin handles and a small button that cycles through tab
 * kinds. Lengths and margins are kept in page pixels; painting multiplies them by the scale and
 * adds the origin, and along reverses this for the mouse. A press picks a handle, moves change the
 * margin fields, and the release tells the owner, who then reads the new margins.
 */
#include "ui/richtext/editor/ruler.h"

#include <QLocale>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

constexpr int RulerThickness = 20;
// How near (screen pixels) a press must be to a margin handle to drag it.
constexpr int HandleReach = 5;

} // namespace

TRuler::TRuler(Qt::Orientation Orientation, QWidget *Parent) : QWidget(Parent), m_orientation(Orientation)
{
    if (m_orientation == Qt::Horizontal)
        setFixedHeight(RulerThickness);
    else
        setFixedWidth(RulerThickness);
}

QSize TRuler::sizeHint() const
{
    return m_orientation == Qt::Horizontal ? QSize(200, RulerThickness) : QSize(RulerThickness, 200);
}

// Replaces the margins outright, including any that a drag has just changed. Scale must not be 0,
// as the painting and mouse code divide by it.
void TRuler::SetGeometryOfPage(double PageLength, double LeadMargin, double TrailMargin, double Scale,
                               int Origin)
{
    m_length = PageLength;
    m_lead = LeadMargin;
    m_trail = TrailMargin;
    m_scale = Scale;
    m_origin = Origin;
    update();
}

double TRuler::along(QPointF Pos) const
{
    const double p = m_orientation == Qt::Horizontal ? Pos.x() : Pos.y();
    return (p - m_origin) / m_scale;
}

void TRuler::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const bool horizontal = m_orientation == Qt::Horizontal;
    const QPalette &pal = palette();
    p.fillRect(rect(), pal.color(QPalette::Window));
    const int extent = horizontal ? width() : height();
    // Without a page length the scale fills the widget from the origin to its end.
    const double lengthPx = m_length > 0 ? m_length * m_scale : extent - m_origin;
    const auto band = [&](double from, double to, const QColor &color) {
        const int a = m_origin + int(std::lround(from * m_scale));
        const int b = m_origin + int(std::lround(to * m_scale));
        if (horizontal)
            p.fillRect(QRect(a, 3, b - a, height() - 6), color);
        else
            p.fillRect(QRect(3, a, width() - 6, b - a), color);
    };
    const double length = lengthPx / m_scale;
    band(0, length, pal.color(QPalette::Base));
    band(0, m_lead, pal.color(QPalette::Mid));
    // The start is held at the leading margin so that the two grey bands cannot overlap. The
    // vertical ruler shows no trailing margin and no handle for it.
    if (horizontal)
        band(std::max(m_lead, length - m_trail), length, pal.color(QPalette::Mid));

    // Ticks every millimetre-ish step: centimetres with half marks, or inches with eighths.
    const bool metric = QLocale().measurementSystem() == QLocale::MetricSystem;
    const double unit = metric ? 96 / 2.54 : 96; // page pixels per unit
    const int parts = metric ? 2 : 8;
    p.setPen(pal.color(QPalette::WindowText));
    QFont f = font();
    f.setPixelSize(9);
    p.setFont(f);
    for (int i = 0;; ++i) {
        const double at = i * unit / parts;
        if (at > length)
            break;
        const int pos = m_origin + int(std::lround(at * m_scale));
        const bool whole = i % parts == 0;
        // The inset from both edges, so a larger number means a shorter line. In inches i = 4 is
        // the half inch with inset 5, and the other parts get 7; in centimetres the only part is
        // the half, with 5. Whole units get a number instead of a line, and 0 gets neither.
        const int tick = whole ? 0 : (i % (parts / 2) == 0 ? 5 : 7);
        if (whole && i > 0) {
            const QString label = QString::number(i / parts);
            if (horizontal)
                p.drawText(QRect(pos - 10, 0, 20, height()), Qt::AlignCenter, label);
            else
                p.drawText(QRect(0, pos - 10, width(), 20), Qt::AlignCenter, label);
        } else if (!whole) {
            if (horizontal)
                p.drawLine(pos, tick, pos, height() - tick);
            else
                p.drawLine(tick, pos, width() - tick, pos);
        }
    }
    // Margin handles.
    p.setBrush(pal.color(QPalette::Highlight));
    p.setPen(Qt::NoPen);
    const auto handle = [&](double at) {
        const int pos = m_origin + int(std::lround(at * m_scale));
        QPolygon tri;
        if (horizontal)
            tri << QPoint(pos - 4, height() - 1) << QPoint(pos + 4, height() - 1)
                << QPoint(pos, height() - 6);
        else
            tri << QPoint(width() - 1, pos - 4) << QPoint(width() - 1, pos + 4) << QPoint(width() - 6, pos);
        p.drawPolygon(tri);
    };
    handle(m_lead);
    if (horizontal)
        handle(length - m_trail);
}

void TRuler::mousePressEvent(QMouseEvent *Event)
{
    const double at = along(Event->position());
    // Converted to page pixels so the reach looks the same at any zoom: at scale 2 it is 2.5 page
    // pixels. When both handles are in reach, the leading one wins.
    const double reach = HandleReach / m_scale;
    m_dragging = 0;
    if (std::abs(at - m_lead) <= reach)
        m_dragging = 1;
    else if (m_orientation == Qt::Horizontal && std::abs(at - (m_length - m_trail)) <= reach)
        m_dragging = 2;
}

void TRuler::mouseMoveEvent(QMouseEvent *Event)
{
    if (!m_dragging)
        return;
    // The inner max keeps the upper bound from falling below 0, since std::clamp needs ordered
    // bounds.
    const double at = std::clamp(along(Event->position()), 0.0, std::max(0.0, m_length));
    // The margins stay at least 10 page pixels apart: with length 800 and a trailing margin of 100
    // the leading one stops at 690. Dragging the trailing handle to 50 with a leading margin of
    // 100 uses 110, giving a trailing margin of 690.
    if (m_dragging == 1)
        m_lead = std::min(at, std::max(0.0, m_length - m_trail - 10));
    else
        m_trail = std::max(0.0, m_length - std::max(at, m_lead + 10));
    update();
}

void TRuler::mouseReleaseEvent(QMouseEvent *)
{
    if (!m_dragging)
        return;
    // Cleared before the callback, so the handler runs with the drag already over. A press and
    // release on a handle without any movement is reported as well.
    m_dragging = 0;
    if (OnMarginChanged)
        OnMarginChanged();
}

TRulerSelector::TRulerSelector(QWidget *Parent) : QWidget(Parent)
{
    setFixedSize(20, 20);
}

// Out-of-range kinds are clamped to 1 to 4. OnSelect is not called here, only after a click, so
// its handler can set the kind without being called again.
void TRulerSelector::SetTabKind(int Kind)
{
    m_kind = std::clamp(Kind, 1, 4);
    update();
}

void TRulerSelector::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Window));
    p.setPen(QPen(palette().color(QPalette::WindowText), 2));
    const int cx = width() / 2, cy = height() / 2;
    // The tab-stop marks: a foot to the right (left tab), both ways (centre), to the left (right
    // tab), and a dot beside the stem (decimal).
    p.drawLine(cx, cy - 5, cx, cy + 4);
    switch (m_kind) {
    case 1:
        p.drawLine(cx, cy + 4, cx + 6, cy + 4);
        break;
    case 2:
        p.drawLine(cx - 5, cy + 4, cx + 5, cy + 4);
        break;
    case 3:
        p.drawLine(cx - 6, cy + 4, cx, cy + 4);
        break;
    default:
        p.drawLine(cx - 5, cy + 4, cx + 5, cy + 4);
        p.drawPoint(cx + 4, cy);
        break;
    }
}

void TRulerSelector::mousePressEvent(QMouseEvent *)
{
    // Steps 1, 2, 3, 4 and back to 1: 4 % 4 + 1 is 1.
    SetTabKind(m_kind % 4 + 1);
    if (OnSelect)
        OnSelect();
}
