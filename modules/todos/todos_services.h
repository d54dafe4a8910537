#pragma once

// What the to-do window needs of the windows above it. program/ fills the members; an empty one
// hides or disables the command that would call it.

#include <QString>

#include <functional>

// The status bar panel that carries the item counts.
constexpr int statusItemsPanel = 1;

struct TToDosServices
{
    // The add-account dialog for to-do accounts (the lists pane's account entry).
    std::function<void(int ItemKind)> ShowAddAccountDialog;
    // The main status bar's panel text (panel 1 carries the item counts).
    std::function<void(int Panel, const QString &Text)> SetStatusPanelText;
    // Prints the window's selection as the main window's print command does.
    std::function<void()> PrintSelected;
};

TToDosServices &ToDosServices();
