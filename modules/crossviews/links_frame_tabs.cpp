/*
 * Draws a vertical tab bar entirely in its own paint handler, with size hints that leave room for
 * exactly what the handler draws. The picture-only flag drives both sides, so the hints and the
 * painting have to change together. Every horizontal measure starts from the icon size, which
 * makes a new icon size move the captions and widen the tabs at once.
 */
#include "modules/crossviews/links_frame_tabs.h"

#include <QIcon>
#include <QPaintEvent>
#include <QPainter>

namespace {

// The picture sits this far in from the tab's left edge, centred in a picture-only tab.
constexpr int lftPictureLeft = (TLinksTabBar::ImageMargin + 6) / 2;

} // namespace

TLinksTabBar::TLinksTabBar(QWidget *Parent) : QTabBar(Parent)
{
    setShape(QTabBar::RoundedWest);
    setExpanding(false);
    setDrawBase(false);
    setUsesScrollButtons(false);
    setIconSize(QSize(16, 16));
}

void TLinksTabBar::SetIconsOnly(bool Value)
{
    // An unchanged value returns early, which spares a new layout and repaint.
    if (m_iconsOnly == Value)
        return;
    m_iconsOnly = Value;
    // The bar lays its tabs out again only when something it knows of changes.
    setIconSize(iconSize());
    updateGeometry();
    update();
}

QColor TLinksTabBar::TabColor() const
{
    return palette().color(backgroundRole());
}

QColor TLinksTabBar::FrameColor() const
{
    // The program's window-frame colour is the palette's shadow (app/widgets/colors.h).
    return palette().color(QPalette::Shadow);
}

QSize TLinksTabBar::tabSizeHint(int Index) const
{
    if (m_iconsOnly)
        return {IconsOnlyWidth(), TabHeight};
    // With 16 px icons a caption 60 px wide gives 16 + 16 + 6 + 60 = 98 px, against 38 px without
    // captions.
    return {IconsOnlyWidth() + fontMetrics().horizontalAdvance(tabText(Index)), TabHeight};
}

QSize TLinksTabBar::minimumTabSizeHint(int Index) const
{
    return tabSizeHint(Index);
}

void TLinksTabBar::paintEvent(QPaintEvent *Event)
{
    QPainter painter(this);
    const QColor back = TabColor();
    const QColor frame = FrameColor();
    const QSize picture = iconSize();
    for (int i = 0; i < count(); ++i) {
        const QRect rect = tabRect(i);
        // Only tabs touching the exposed area are redrawn.
        if (!rect.intersects(Event->rect()))
            continue;
        painter.fillRect(rect, back);
        const int left = rect.left() + lftPictureLeft;
        const QIcon icon = tabIcon(i);
        if (!icon.isNull())
            icon.paint(&painter,
                       QRect(QPoint(left, rect.top() + (rect.height() - picture.height()) / 2), picture),
                       Qt::AlignCenter, isTabEnabled(i) ? QIcon::Normal : QIcon::Disabled);
        if (!m_iconsOnly) {
            painter.setPen(palette().color(QPalette::WindowText));
            // The caption starts right at the picture's edge: 11 + 16 = 27 px into the tab with 16
            // px icons.
            const QRect text(left + picture.width(), rect.top(), rect.right() - left - picture.width(),
                             rect.height());
            painter.drawText(text, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, tabText(i));
        }
        if (i == currentIndex()) {
            painter.setPen(frame);
            painter.drawLine(rect.left(), rect.bottom(), rect.right(), rect.bottom());
            if (i > 0)
                painter.drawLine(rect.left(), rect.top(), rect.right(), rect.top());
        }
    }
}
