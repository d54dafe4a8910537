#pragma once

// What the notes window's note commands decide without a display: where a new note goes among
// its siblings, which question a delete asks, how a sort entry changes the order, and when each
// command and entry of the rows' menu is enabled. Plain values in and out. QtCore only.

#include <QString>

#include <vector>

namespace Notes {

// ---- adding

enum class TNoteAddKind { Root, Child, Sibling };
struct TNoteAddInput
{
    TNoteAddKind Kind = TNoteAddKind::Root;
    int SortField = 0;       // the view's sort field; 0 is the notes' own order
    bool HasFocused = false; // a note row is focused
    int FocusedIndex = 0;    // the focused note's Index
    int FocusedTopIndex = 0; // the Index of the focused row's top-level ancestor (itself at the top)
};
// The Index a new note asks for; -1 puts it after the last note of its level.
int NoteAddIndex(const TNoteAddInput &Input);
// The index after the last of a level: 1 + the highest of Indexes, 0 for an empty level.
int NoteNextIndex(const std::vector<int> &Indexes);

// ---- deleting

inline constexpr int DeleteNoteQuestionText = 408;
inline constexpr int DeleteNoteWithChildrenQuestionText = 409;
inline constexpr int DeleteReadOnlyWarningText = 215;
inline constexpr int DeleteOthersQuestionText = 245;
inline constexpr int WarningTitleText = 81;
inline constexpr int ConfirmTitleText = 82;

struct TNoteDeleteInput
{
    bool HasReadOnly = false;   // a selected note or a sub-note of one is read-only
    bool WritableEmpty = false; // nothing writable is left to delete
    bool HasChildren = false;   // a selected row has child rows
};
struct TNoteDeleteQuestions
{
    int Warning = 0;  // shown alone, then nothing is deleted
    int Question = 0; // a yes/no question that must be answered yes
    bool operator==(const TNoteDeleteQuestions &) const = default;
};
TNoteDeleteQuestions NoteDeleteQuestions(const TNoteDeleteInput &Input);

// A note a delete would take: the selected notes and everything below them.
struct TNoteDeleteRow
{
    qint64 ID = 0;
    qint64 Parent = 0;
    bool ReadOnly = false;
};
// The ids that may go: neither read-only nor above a read-only note of the set, in the rows' order.
std::vector<qint64> NoteWritableForDelete(const std::vector<TNoteDeleteRow> &Rows);

// ---- sorting

// Sort fields: 0 custom order, 2 last changed, 3 title, 4 created; negative is descending.
// Choosing the entry of the current field reverses it; another entry sets its field ascending.
int NoteSortAfterChoice(int Current, int Chosen);
// The arrow after the checked entry's caption: " ↑" for title ascending and for the dates
// descending, " ↓" for the others, "" for the custom order.
QString NoteSortArrow(int Field);

// ---- enabling

inline constexpr int MaxNotesToEdit = 15;
inline constexpr int MaxNotesToConvert = 20;

struct TNoteCommandInput
{
    int FilterType = -1;                 // the quick filter mode
    bool TreeFocused = false;            // the note tree has the keyboard focus
    bool TreeReadOnly = false;           // the focused notebook is read-only
    bool HasFocused = false;             // a note row is focused
    bool FocusedReadOnly = false;        // the focused note is read-only
    bool FocusedOwnReadOnly = false;     // read-only by its own read-only state only
    bool FocusedNetworkReadOnly = false; // this user may not write it
    bool FocusedFavorite = false;
    bool FocusedHasChildren = false;
    bool FocusedIsFirstSibling = false;
    bool FocusedHasNextSibling = false;
    bool FocusedPrivate = false; // the focused note's access status is private
    bool FocusedSticky = false;  // the focused note sits on this user's desktop
    int Selected = 0;            // selected note rows
    bool SelectionHasReadOnly = false;
    bool SelectionHasIcon = false;
    bool MultiUser = false;
    bool CanIndent = false;
    bool CanOutdent = false;
    bool Editing = false; // a row's title is being edited in place
    int NoteRows = 0;     // note rows shown
};
struct TNoteCommandStates
{
    bool AddToRoot = false;
    bool AddAsChild = false;
    bool AddAsSibling = false;
    bool Right = false;
    bool Left = false;
    bool Up = false;
    bool Down = false;
    bool Edit = false;
    bool Modify = false;
    bool Delete = false; // tree focused; a focused edit control is decided by the window
    bool DeleteTB = false;
    bool ExpandCollapseAll = false;
    bool FavoriteVisible = false;
    bool Favorite = false;
    bool FavoriteChecked = false;
    bool ReadOnlyChecked = false; // visible and enabled as Favorite
    bool RemoveIcon = false;
    bool Sort = false;
    // The rows' menu.
    bool EditNoteMI = false;
    bool StatusMIVisible = false;
    bool IconSMIVisible = false;
    bool SortSubItemsVisible = false;
    bool PropMIVisible = false;
    bool ConvertEnabled = false;
    // A page added to the shown note.
    bool LeafAdd = false;
    bool Sticky = false;
    bool StickyChecked = false;
    // Public or private in one step (a key; the action shows nowhere).
    bool AccessToggle = false;
    bool AccessToggleChecked = false;
    bool operator==(const TNoteCommandStates &) const = default;
};
TNoteCommandStates NoteCommandStates(const TNoteCommandInput &Input);

} // namespace Notes
