#pragma once

// What the trash window asks of the program, which fills it at start-up; an empty member does
// nothing. UI thread only.

#include <functional>

struct TTrashServices
{
    // The trash changed: the main window re-reads whether it still holds anything.
    std::function<void()> ItemsChanged;
    // The window's tool bar changed its buttons: the main window lays its tool bar area out anew.
    std::function<void()> ToolbarChanged;
};
TTrashServices &TrashServices();
