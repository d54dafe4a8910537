// Painting of the navigation panel: the buttons' background, icon and caption, the calendar's day
// and the mail button's unread badge.

#include "ui/main/navigation_panel.h"

#include "app/widgets/colors.h"
#include "ui/main/navigation_panel_glyphs.h"

#include <QFontMetrics>
#include <QPainter>
#include <QScrollArea>

using namespace Nav;

namespace {

constexpr int IconSize = 24;
constexpr int ResizeGlyphSize = 20;

// The panel's colours (0x00BBGGRR, red in the low byte).
constexpr TColor PanelDark = 0x262626;
constexpr TColor PanelLight = 0xF8F9FA;
constexpr TColor HighlightDark = 0x505050;
constexpr TColor HighlightLight = 0xE1E1E1;
constexpr TColor AccentBar = 0xD17601;
constexpr TColor DayDark = 0xAEDCAE;
constexpr TColor DayLight = 0x4B8F35;
constexpr TColor BadgeDark = 0xB56D3E;
constexpr TColor BadgeLight = 0xE29C36;

int glyphOf(const TNavButton *button, bool trashFull, const TNavPanelState &state)
{
    switch (button->kind()) {
    case TNavButton::Module:
        // Module numbers serve as glyph numbers, so TNavGlyph must keep its first eight values in
        // module order; only a full trash swaps 7 for 8.
        return button->module() == TrashModule && trashFull ? ngTrashFull : button->module();
    case TNavButton::More:
        return ngMore;
    case TNavButton::Cloud:
        return ngCloud;
    case TNavButton::Options:
        return ngOptions;
    case TNavButton::Resize:
        return !state.ArrowImage ? ngPin : state.Pointing ? ngArrowLeft : ngArrowRight;
    }
    return -1;
}

// The largest bold font whose line height fits the given pixels.
QFont fontOfHeight(QFont font, int pixels)
{
    font.setBold(true);
    // A line is usually taller than the font's pixel size, so the search starts at the available
    // height and steps down to the first size that fits, or ends at 2.
    for (int size = std::max(pixels, 1); size > 1; --size) {
        font.setPixelSize(size);
        if (QFontMetrics(font).height() <= pixels)
            break;
    }
    return font;
}

} // namespace

QColor TNavigationPanel::panelColor() const
{
    return ToQColor(darkTheme() ? PanelDark : PanelLight);
}

QColor TNavigationPanel::highlightColor() const
{
    return ToQColor(darkTheme() ? HighlightDark : HighlightLight);
}

QRect TNavigationPanel::iconRect(const TNavButton *button) const
{
    if (button->kind() == TNavButton::Resize) {
        const int size = ScaleToDPI(ResizeGlyphSize);
        return QRect((button->width() - size) / 2, (button->height() - size) / 2, size, size);
    }
    // One column for every icon: the middle of the collapsed panel.
    const int size = ScaleToDPI(IconSize);
    // Measured from the collapsed width and not from the button, so icons stay put when the panel
    // widens. At 96 DPI the column is 48 - 1 - 2 = 45, which puts a 24-pixel icon at x 10; in a
    // 46-pixel row its y is 12.
    const int column = CollapsedNavWidth() - ScaleToDPI(1) - ScaleToDPI(2);
    return QRect((column - size) / 2, (button->height() - size) / 2 + 1, size, size);
}

void TNavButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The order matters: the background call fills the whole button and leaves its font in the
    // painter, and the second call draws over that fill and derives its own font from it.
    m_panel->NavGroupPaintBackground(this, painter);
    m_panel->NavHeaderDrawText(this, painter, m_panel->iconRect(this));
}

void TNavigationPanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), panelColor());
}

void TNavigationPanel::NavGroupPaintBackground(TNavButton *button, QPainter &painter)
{
    const bool dark = darkTheme();
    QFont font = button->font();
    // Expects a font sized in points; pointSizeF() returns -1 for one sized in pixels.
    font.setPointSizeF(font.pointSizeF() + 1);
    font = EmphasisedFont(font);
    painter.setFont(font);

    const QRect all = button->rect();
    painter.fillRect(all, panelColor());
    QRect textRect = all;
    textRect.setTop(textRect.top() + ScaleToDPI(2));

    const bool current = button->kind() == TNavButton::Module && button->module() == m_viewMode;
    QColor textColor =
        palette().color(button->isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText);
    // Hovered and current buttons share the highlight fill; the accent bar below marks the current
    // module alone.
    if (button->highlighted() || current) {
        painter.fillRect(all, highlightColor());
        if (dark)
            textColor = Qt::white;
    }
    if (current)
        painter.fillRect(QRect(0, 6, 3, all.height() - 12), ToQColor(AccentBar));

    // Drawn after the fills, which would cover it, and in the caption's colour, so it turns white
    // with the text on a dark highlight.
    DrawNavGlyph(painter, iconRect(button), glyphOf(button, m_trashFull, m_state), textColor);

    const bool captioned = button->kind() == TNavButton::Module || button->kind() == TNavButton::Cloud ||
                           button->kind() == TNavButton::Options;
    // The panel's width decides, not the button's. The overflow and resize buttons show an icon at
    // any width.
    if (captioned && NavPanelShowsCaptions(LeftPan->width())) {
        textRect.setLeft(ScaleToDPI(CaptionLeft));
        painter.setPen(textColor);
        painter.setBrush(Qt::NoBrush);
        // The text may use the space right of CaptionLeft less 4 scaled pixels; the lower bound of
        // 0 keeps a very narrow button from passing a negative width.
        const QString caption = painter.fontMetrics().elidedText(
            button->text().toUpper(), Qt::ElideRight, std::max(0, textRect.width() - ScaleToDPI(4)));
        painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, caption);
    }
}

void TNavigationPanel::NavHeaderDrawText(TNavButton *button, QPainter &painter, const QRect &iconRect)
{
    if (button->kind() != TNavButton::Module)
        return;
    const bool dark = darkTheme();
    if (button->module() == CalendarModule) {
        // Leaves the lower part of the icon for the day number: a 24-pixel icon shrinks to 20 by
        // 20, then to 14 high, and fontOfHeight picks the bold font for that height.
        QRect r = iconRect.adjusted(2, 2, -2, -2);
        r.setTop(r.top() + 6);
        painter.setFont(fontOfHeight(painter.font(), r.height()));
        painter.setPen(ToQColor(dark ? DayDark : DayLight));
        painter.drawText(r, Qt::AlignCenter | Qt::TextSingleLine, QString::number(today().day()));
    } else if (button->module() == MailModule && m_mailUnreadCount > 0) {
        QFont font = painter.font();
        font.setPointSizeF(std::max(1.0, font.pointSizeF() - 2));
        painter.setFont(font);
        const QFontMetrics metrics(font);
        const QString count = QString::number(m_mailUnreadCount);
        const int width = metrics.horizontalAdvance(count) + 4;
        const int height = metrics.height() + 4;
        // QRect::right() is the last pixel inside, hence the + 1. The badge is aligned to the
        // icon's right edge, so more digits grow it leftwards. With the icon at x 10 and a badge
        // 18 wide, it starts at 16, and at 22 after the shift.
        QRect badge(iconRect.right() + 1 - width, iconRect.top(), width, height);
        badge.translate(6, -6);
        // The font was set before save(), so it survives restore() for the count; the white pen
        // has to be set after it.
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(ToQColor(dark ? BadgeDark : BadgeLight));
        painter.drawRoundedRect(QRectF(badge), 3, 3);
        painter.restore();
        painter.setPen(Qt::white);
        painter.drawText(badge, Qt::AlignCenter | Qt::TextSingleLine, count);
    }
}
