#pragma once

// What the formatting toolbar of the tag-text editors decides without widgets: how many of its
// items stay on the bar at a width (the rest go, rightmost first, into the overflow submenu), which
// items are enabled and shown for the bound editor, and whether a colour bar is filled.

#include <QColor>
#include <QVector>

// How many of the items, taken from the left, stay on a bar with Available pixels of room. The
// overflow button (MoreWidth) takes room as soon as one item overflows; Spacing lies between
// neighbouring buttons. Hidden items count with width 0.
int ToolbarItemsThatFit(const QVector<int> &ItemWidths, int Spacing, int MoreWidth, int Available);

struct TTagToolbarInput
{
    bool HasEditor = false;
    bool EditorEnabled = false;
    bool EditorReadOnly = false;
    bool HasAttachments = false;
    bool AttachmentsReadOnly = false;
    bool HasAssigneeHandler = false;
};

struct TTagToolbarState
{
    // Every item but the tags button, which the owner shows and enables itself.
    bool ItemsEnabled = false;
    bool AttachVisible = false;
    bool AttachEnabled = false;
    bool AssigneeVisible = false;
    bool AssigneeEnabled = false;
};

TTagToolbarState TagToolbarState(const TTagToolbarInput &Input);

// A colour bar is filled in its colour, or only outlined in grey: when its button is disabled, when
// there is no colour, or when the colour is the window's own (it would not show).
bool ColorBarFilled(bool Enabled, const QColor &Color, const QColor &WindowColor);
