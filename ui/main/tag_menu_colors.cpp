/*
 * Looks up a tag's colour to fill a menu item and to choose a readable text colour on it; both
 * functions tell the caller when the tag has no colour.
 */
#include "ui/main/tag_menu_colors.h"

#include "app/widgets/colors.h"
#include "items/core/item_services.h"
#include "items/core/tags.h"

#include <QPainter>
#include <QRect>

std::optional<QColor> TagsMMIAdjustFont(const QString &tag, int stateFlags)
{
    if (stateFlags & (TagMenuItemHighlighted | TagMenuItemDisabled))
        return std::nullopt;
    const int color = LookupTagColor(tag);
    if (color == NoColor)
        return std::nullopt;
    // A luma of exactly 0.5 counts as light and gets black text.
    return ColorLuma(TColor(color)) < 0.5f ? QColor(Qt::white) : QColor(Qt::black);
}

bool TagsMMIDraw(QPainter &canvas, const QRect &itemRect, const QString &tag)
{
    const int color = LookupTagColor(tag);
    if (color == NoColor)
        return false;
    canvas.fillRect(itemRect.adjusted(0, 0, -1, 0), ToQColor(TColor(color)));
    return true;
}
