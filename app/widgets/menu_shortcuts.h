#pragma once

// Keyboard shortcuts as the settings and the tag shortcut list store them: a desktop virtual-key
// code in the low byte plus 0x2000 for Shift, 0x4000 for Ctrl and 0x8000 for Alt. One table maps
// the key codes to Qt keys, both ways. 0 is no shortcut.

#include <QKeySequence>

#include <functional>

enum : int { scShift = 0x2000, scCtrl = 0x4000, scAlt = 0x8000 };

// An empty sequence for 0 and for key codes the table does not know.
QKeySequence ShortCutToKeySequence(int shortCut);
// The first key of the sequence as a stored shortcut; 0 when its key has no code.
int KeySequenceToShortCut(const QKeySequence &sequence);

// The shortcut code of a tag, 0 for none; the program installs the lookup in the item model's
// tag shortcut table. Until then no tag has a shortcut.
extern std::function<int(const QString &tag)> TagShortcutHook;
