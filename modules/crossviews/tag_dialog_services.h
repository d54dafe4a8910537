#pragma once

// What the tag property box and the tag picker need of the main window, which lies above them.
// The program fills it at start-up; until then nothing re-applies the shortcuts. UI thread only.

#include <functional>

struct TTagDialogServices
{
    // A hot key changed (of a tag, or a command lost its shortcut to one): the main window applies
    // the command shortcuts and the tag hot keys again.
    std::function<void()> ShortcutsChanged;
};

TTagDialogServices &TagDialogServices();
