#pragma once

// The buttons of a tags strip (the event editor's title strip, the calendar window's preview
// header): one chip per tag and, on a writable item, the chip's remove cross in the tag's colour.
// The caller places them and connects their clicks. UI thread only.

#include <QString>

class QFont;
class QRect;
class QToolButton;
class QWidget;
class TTagButton;

// A chip for Name at Rect in Parent, named "TagBtn<Index>", the whole name as its hint.
TTagButton *MakeTagStripChip(QWidget *Parent, const QString &Name, int Index, const QFont &Font,
                             const QRect &Rect);
// The chip's remove cross, Width wide at its right end, named "TagDelBtn<Index>".
QToolButton *MakeTagStripRemoveButton(TTagButton *Chip, const QString &Name, int Index, int Width);
