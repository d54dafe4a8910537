#pragma once

// The notes window's arrangement as plain values: the note tree below or beside the notebooks
// pane, the panes' sizes and the splitters' places and lines, the pane-arrangement commands, the
// top toolbar's stored layout and the bar switches. Pixels at 96 dpi. QtCore only.

#include "app/core/colors.h"

#include <QLine>
#include <QRect>
#include <QString>

#include <vector>

namespace Notes {

// ---- pane arrangement

inline constexpr int notesPaneDefaultSize = 280; // "NotesTreesHeight" and "NotesWidth"
inline constexpr int notesSplitModeBelowTag = -3263;
inline constexpr int notesSplitModeBesideTag = -3264;

// [Notes] "BelowLists" after a pane-arrangement command: a menu entry toggles it, the two actions
// set it by their tag.
bool BelowListsAfterSplitModeClick(bool FromMenu, int ActionTag, bool BelowLists);
// The action of that tag shows checked.
bool SplitModeChecked(int ActionTag, bool BelowLists);

struct TNotesPanesInput
{
    bool BelowLists = false;                     // [Notes] "BelowLists"
    int NotesTreesHeight = notesPaneDefaultSize; // [Notes] "NotesTreesHeight"
    int NotesWidth = notesPaneDefaultSize;       // [Notes] "NotesWidth"
    QRect TreesPan;                              // the notebooks column below its quick filter panel
    QRect NotesPan;                              // the area right of it
    int SplitterSize = 3;
};
struct TNotesPanesLayout
{
    QRect TreesVT;                    // the notebooks pane
    QRect Notes2Pan;                  // the note tree with its quick-add bar
    QRect Splitter1;                  // between the note tree and what fills the rest
    QRect PagesArea;                  // the header and pages beside the note tree, or all of NotesPan
    bool Splitter1Horizontal = false; // a bar across (notes below), else upright
    bool operator==(const TNotesPanesLayout &) const = default;
};
// The stored size is kept inside its column, so the splitter never leaves the window however the
// window shrank since it was stored.
TNotesPanesLayout NotesPanesLayout(const TNotesPanesInput &Input);

// The setting the window keeps when it hides: the notebooks pane's height with the notes below
// it, else the note tree's width.
struct TNotesPaneSetting
{
    QString Key;
    int Value = 0;
    bool operator==(const TNotesPaneSetting &) const = default;
};
TNotesPaneSetting NotesPaneSetting(bool BelowLists, const TNotesPanesLayout &Layout);

// ---- splitters

// The one line of the splitter between the note tree and the pages: along its top edge with the
// notes below the notebooks, else down its right edge.
QLine Splitter1Line(const QRect &Splitter, bool BelowLists);
struct TSplitter2Paint
{
    std::vector<QLine> Lines; // in the splitter's own colour (or the window's, below the pane)
    QRect WindowFill;         // painted in the window colour; null when the notes sit beside
    bool operator==(const TSplitter2Paint &) const = default;
};
// Splitter: the splitter's client rectangle; PaneBottom: the notebooks pane's bottom in it.
TSplitter2Paint Splitter2Paint(const QRect &Splitter, bool BelowLists, int PaneBottom);
// Where the splitter beside the notebooks pane goes after a move: one pixel left of the notes.
int Splitter2Left(int NotesPanLeft);

// ---- toolbar

extern const QString notesDefaultToolbarLayout;
// What "MainToolbarOrder" keeps: empty for the default layout.
QString StoredToolbarLayout(const QString &Layout);
// The group index that marks a removed toolbar item as hidden (999 with the old one's sign).
int HiddenGroupIndex(int GroupIndex);
// The remove entry of the toolbar's menu: only over an item that is no separator and not the add
// button or its separator (the first two items).
bool ToolbarItemRemovable(int ItemIndex, bool Separator);

// ---- bar switches

struct TFilterSwitch
{
    bool Filter = false;   // [Notes] "Filter"
    int FiltersHidden = 0; // [Notes] "FiltersHidden"
    bool operator==(const TFilterSwitch &) const = default;
};
// The view menu's filter switch: the panel toggles; switching it on with every kind hidden shows
// them all again.
TFilterSwitch ViewNotesFilterSwitch(const TFilterSwitch &Current);

// ---- colours

enum class TNotesColorPart { PathFrame, CustomizedBar, NotebooksPane };
TColor NotesPartColor(TNotesColorPart Part, bool Dark);

} // namespace Notes
