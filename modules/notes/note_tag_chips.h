#pragma once

// The tag chips on a note's title line, shared by the notes window's header and the note editor:
// one button per tag (a removable one with its cross) and the add button, placed as the strip's
// layout says. What a click does is the caller's.

#include "modules/notes/core/note_header_rules.h"

#include <functional>

class QFont;
class QString;
class QWidget;

namespace Notes {

struct TTagChipActions
{
    std::function<void(const QString &Tag)> Click;  // empty: the chips show no hand cursor
    std::function<void(const QString &Tag)> Remove; // empty: the crosses are off
    std::function<void()> Add;
};

// Fills the emptied Panel with the strip's chips, ButtonHeight high, and gives it the strip's width.
void FillTagChips(QWidget *Panel, const TTagStripLayout &Strip, const QFont &Font, int ButtonHeight,
                  const TTagChipActions &Actions);

} // namespace Notes
