// Shortcut codes of the style dialog as key sequences, through the program's one key table.

#include "app/widgets/menu_shortcuts.h"

QKeySequence StyleKeySequence(int ShortCut)
{
    return ShortCutToKeySequence(ShortCut);
}

int StyleShortCutOf(const QKeySequence &Key)
{
    return Key.isEmpty() ? 0 : KeySequenceToShortCut(Key);
}
