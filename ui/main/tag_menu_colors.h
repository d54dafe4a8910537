#pragma once

// Items of a tag menu in the tag's colour: the item's background filled with it, and the text
// white on dark colours and black on light ones. Items being highlighted or disabled keep the
// menu's own look.

#include <QColor>
#include <QString>

#include <optional>

class QPainter;
class QRect;

// State flags of a drawn menu item that leave it alone.
inline constexpr int TagMenuItemHighlighted = 2;
inline constexpr int TagMenuItemDisabled = 4;

// The text colour for an item of the tag; none when the tag has no colour or the state keeps the
// menu's look.
std::optional<QColor> TagsMMIAdjustFont(const QString &tag, int stateFlags);
// Fills the item's rectangle, less one pixel at the right, with the tag's colour; nothing when
// the tag has none. True when it painted.
bool TagsMMIDraw(QPainter &canvas, const QRect &itemRect, const QString &tag);
