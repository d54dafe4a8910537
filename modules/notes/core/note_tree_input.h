#pragma once

// What the note tree does with clicks, double clicks, folds, the mouse and drags, decided without
// a display: the tree widget asks, then acts. Times come from an injectable clock.

#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace Notes {

// ---- double clicks and folds

enum TNoteDoubleClick {
    ndcNothing,
    ndcToggleSection,
    ndcEditSelected, // open the selected notes in note editors
    ndcAddToRoot,    // empty space: a new top-level note
};

// Remembers the last fold or unfold, so the double click that follows a fold (the second click
// of the fold glyph or button) does not open the note editor.
class TNoteFoldClock
{
public:
    // Milliseconds of a monotonic clock; the default is the program's elapsed-time clock.
    explicit TNoteFoldClock(std::function<qint64()> Now = {});

    static constexpr qint64 QuietMs = 1000;

    void Folded(); // a row was folded or unfolded
    // RowKind: the row under the mouse, -1 for empty space. Records the double click as the
    // last fold time too, as the tree does.
    TNoteDoubleClick DoubleClick(int RowKind, bool FocusedTreeReadOnly);

private:
    std::function<qint64()> FNow;
    qint64 FLast = 0;
    bool FHasLast = false;
};

// ---- clicks

// The fold glyph of a section row: its area in the row, from the row's rectangle (scaled sizes).
QRect NoteSectionGlyphRect(const QRect &Row, double Scale = 1.0);

enum TNoteClick {
    nclNothing,
    nclToggleSection,
    nclToggleFavorite,
    nclOpenLink, // the link under the point in the focused note's title, when there is one
};
// RowKind: the row under the mouse (-1 none); OnExpandButton: the tree's own expand button was hit.
TNoteClick NoteClickAction(int RowKind, const QRect &Row, const QPoint &Point, bool OnExpandButton,
                           const QRect &FavoriteStar, bool RowIsFocused, double Scale = 1.0);
// After a favourite toggled by the star: the favourites filter rebuilds, the others only recount.
bool NoteFavoriteToggleRebuilds(int FilterType);

// ---- hints

enum TNoteHint {
    nhtNone,         // normal cursor, no hint (and a section row repaints its glyph)
    nhtSubCount,     // text 971
    nhtMakeFavorite, // text 6166
    nhtUnfavorite,   // text 6167
    nhtTitle,        // the link or the note's text
};
TNoteHint NoteHintAt(int RowKind, bool OverStaticText, bool ShowSubCount, bool InFavoriteStar, bool Favorite);
int NoteHintTextNumber(TNoteHint Hint);

// ---- the in-place title editor

// The editor's least height for the UI font size.
int NoteTitleEditorMinHeight(int FontSize);

// ---- dragging notes inside the tree

enum TNoteDropMode { ndmAbove, ndmOn, ndmBelow, ndmNowhere };

// The shape of the tree around a drag: a row's parent row (-1 at the top level).
struct TNoteDragRow
{
    int Parent = -1;
    bool Selected = false;
    bool Writable = true;
};
// Whether dragged notes of the tree may drop at DropRow (-1: empty space) with that mode.
bool NoteDropAccepted(const std::vector<TNoteDragRow> &Rows, int DropRow, TNoteDropMode Mode, int FilterType,
                      bool FocusedTreeReadOnly, bool Copy);

// A page tab of the editor dropped on the tree: DropRowNoteID 0 for empty space.
bool NotePageDropAccepted(int FilterType, qint64 DropRowNoteID, qint64 PageNoteID, bool Copy);

// Where the copies of a drop go: the new parent note's row (-1: the top level) and, relative to
// the drop row, before it, after it or as the last child.
enum TNoteAttach { natInsertBefore, natInsertAfter, natAddChildLast };
struct TNoteDropPlace
{
    int ParentRow = -1;
    TNoteAttach Attach = natAddChildLast;
    bool operator==(const TNoteDropPlace &) const = default;
};
TNoteDropPlace NoteDropPlace(const std::vector<TNoteDragRow> &Rows, int DropRow, TNoteDropMode Mode);

// The dragged notes a drop moves, in the drag's order: a note moves when it is writable and has
// no read-only descendant; it takes the new parent unless its parent is dragged with it (then it
// stays under that parent). NewParentID 0: the top level.
struct TNoteDragged
{
    qint64 ID = 0;
    qint64 ParentID = 0;
    bool Writable = true;
    bool ReadOnlyDescendant = false;
};
struct TNoteMove
{
    int Note = 0; // position in the dragged list
    qint64 NewParentID = 0;
    bool operator==(const TNoteMove &) const = default;
};
std::vector<TNoteMove> NoteDropMoves(const std::vector<TNoteDragged> &Dragged, qint64 NewParentID);
// The new order index of the drop row's note after notes went above or below it (its position
// among its siblings + 1); -1 when it keeps its index (a drop onto it, or no drop row).
int NoteDropRowNewIndex(TNoteDropMode Mode, int DropRowPosition);

// A copy-drop copies the chosen notes in list order (parents first): the copy of a note whose
// parent was copied before it goes under that parent's copy. Result: for each copied note (in
// list order) the position among the copies of its parent's copy, -1 when it keeps its parent.
struct TNoteCopySource
{
    qint64 ID = 0;
    qint64 ParentID = 0;
};
std::vector<int> NoteCopyParents(const std::vector<TNoteCopySource> &Copied);

// The auto-scroll while dragging: 1 up, 2 down, 0 none. Y in client coordinates.
int NoteDragScrollDirection(int Y, int ClientHeight, int RowHeight);

// ---- files dropped from outside

struct TNoteFileDrop
{
    QStringList Files; // the files to import
    int Notice = 0;    // 0 none, 1 no file could be imported (texts 3250, 3252), 2 some skipped (3251, 3252)
    bool operator==(const TNoteFileDrop &) const = default;
};
TNoteFileDrop NoteFileDrop(const QStringList &Dropped);

// ---- focus

enum TNoteFocusAction {
    nfaNothing,
    nfaStartQuickAdd, // the hidden quick-add row got the focus: edit a new note's title
    nfaShowNote,      // restart the show timer, remember the note
};
// RowNoteID: 0 for a section row or no row; WaitingID: the note the rebuild is about to select.
TNoteFocusAction NoteFocusChanged(int RowKind, bool Loading, qint64 RowNoteID, qint64 WaitingID);

} // namespace Notes
