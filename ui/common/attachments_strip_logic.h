#pragma once

// What the attachment strip decides without widgets: how a long file name is shortened around
// "...", how its file buttons flow into rows, how a dragged splitter snaps to whole rows, and
// where save-all writes a file. QtCore only.

#include <QString>

#include <functional>
#include <vector>

// Name shortened with "..." inside its stem until Width(result) fits MaxWidth; the extension is
// never cut. A stem of five characters or fewer is returned whole.
QString ShortenFileName(const QString &Name, const std::function<int(const QString &)> &Width, int MaxWidth);

// One file button's width range: the name shortened to its minimum, or shown whole.
struct TStripButtonWidths
{
    int MinWidth = 0;
    int MaxWidth = 0;
};
struct TStripButtonPlace
{
    int Row = 0; // from 0
    int Left = 0;
    int Width = 0;
    bool operator==(const TStripButtonPlace &) const = default;
};
struct TStripLayout
{
    std::vector<TStripButtonPlace> Buttons;
    int Rows = 1;
};
// Buttons start at their minimum width and flow left to right, neighbours overlapping by one
// pixel. The first row starts at FirstRowLeft (right of the add button) and ends at FirstRowLimit
// (left of the save-all or manager button), later rows span 0 to RowLimit. A full row shares the
// room left up to its limit equally among its buttons, each growing at most to its whole name.
TStripLayout LayoutStripButtons(const std::vector<TStripButtonWidths> &Buttons, int FirstRowLeft,
                                int FirstRowLimit, int RowLimit);

// The strip's rows for a splitter dragged to NewHeight: whole rows between 1 and 5.
int StripRowsForHeight(int NewHeight, int Margins, int RowHeight);
inline int StripHeightForRows(int Rows, int Margins, int RowHeight)
{
    return Rows * RowHeight + Margins;
}

// The file save-all writes for an attachment: only the base name of what the sender chose, made
// safe, inside Folder; a name that is nothing but dots or separators becomes "attachment".
QString SaveAllTargetName(const QString &Folder, const QString &StoredName);
