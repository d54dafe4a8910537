#pragma once

// What the to-do window's commands decide without a display: which of them are enabled, the
// captions that change with the view and the selection, where a new to-do goes, which questions a
// delete asks, and which entries of the rows' menu show. Plain values in and out; the window reads
// its trees and the board into them and applies the result. QtCore only.

#include <QtGlobal>

namespace ToDos {

// The window's moves: indent and outdent in the tree (a column to the right or left on the board),
// one place up or down among the siblings (the cards of a column).
enum class TToDoMove { Right, Left, Up, Down };

// ---- captions

inline constexpr int AddToRootText = 132;
inline constexpr int AddAsChildText = 1921;
inline constexpr int AddAsSiblingText = 1929;
inline constexpr int EditToDoText = 3260;
inline constexpr int DeleteToDoText = 802;
inline constexpr int DeleteCancelledMeetingText = 6195;
inline constexpr int DeleteMeetingText = 949;
inline constexpr int UndoText = 111;
inline constexpr int RedoText = 112;
inline constexpr int SelectAllText = 116;
inline constexpr int PropertiesText = 184;
inline constexpr int CollapseSectionsText = 6772;
inline constexpr int ExpandSectionsText = 6773;
inline constexpr int ConvertToText = 6121;
inline constexpr int EditMenuText = 19414;

// The caption of a move: the board moves cards between columns, the tree indents.
int ToDoMoveCaption(TToDoMove Move, bool Board);

// The tool bar's delete: one selected meeting that its organizer cancelled is only removed; one
// with invitees who may still come is cancelled for them; else the delete entry's own caption.
int ToDoDeleteCaption(bool OneSelected, bool OrganizerCancelled, bool HasActiveInvitees);

// ---- enabling

// More selected to-dos than this are not opened in editors at once.
inline constexpr int MaxEditedToDos = 15;
bool ToDoEditEnabled(int Selected);

// A new sub-to-do or a new to-do beside the focused one: one row selected, its to-do and list
// and category writable.
bool ToDoAddBesideEnabled(bool ListReadOnly, bool HasFocusedToDo, int SelectedRows, bool CategoryReadOnly);

// The tree's moves, as the focused row stands.
struct TTreeMoveInput
{
    bool TreeFocused = false;
    bool ListReadOnly = false;
    int ViewMode = 1;
    bool HasFocusedToDo = false;
    bool CanIndent = false;  // some selected writable row has a previous sibling
    bool CanOutdent = false; // some selected writable row has a parent
    bool FirstAmongSiblings = true;
    bool HasNextSibling = false;
    // The row just above the focused one in tree order is the tree's first row (the quick-add
    // placeholder while the quick-add row shows): nothing may move above it.
    bool RowAboveIsFirstRow = true;
};
bool TreeMoveEnabled(TToDoMove Move, const TTreeMoveInput &In);

struct TDeleteEnableInput
{
    bool TreeFocused = false;
    bool BoardFocused = false;
    bool HasFocusedToDo = false;
    int Selected = 0;
    bool ListReadOnly = false;
    bool MultiUser = false;
    bool SelectionHasReadOnly = false; // tree: a selected to-do or one below it is read-only
    bool BoardAllWritable = true;      // board: the selection with sub-to-dos is all writable
    bool EditCanDelete = false;        // the focused text field deletes its own selection
    bool MenuOnSection = false;        // the rows' menu was opened on a section row
};
// The tool bar's delete.
bool ToDoDeleteTBEnabled(const TDeleteEnableInput &In);
// The delete command: the tool bar's rule, or a text field's own delete, or a whole section.
bool ToDoDeleteEnabled(const TDeleteEnableInput &In);

// Undo and redo: the tree, the board or the side bar has the focus and the stack can, or the
// focused text field can by itself.
bool ToDoUndoEnabled(bool ViewFocused, bool SidebarFocused, bool StackCan, bool EditCan);
bool ToDoSelectAllEnabled(bool ViewFocused, bool EditCan);

// ---- adding

// The Position handed to the new to-do's editor. Board column 0..2 (To do, In progress, Completed;
// -1 outside the board) with its card count: -2 - column - 3 × cards, which the editor decodes.
// Else the end of the top level when the tree lists its to-dos without date sections
// (LastTopIndex: the last top-level to-do's index, -1 for none), otherwise -1 (the editor's own).
int ToDoAddPosition(int BoardColumn, int CardsInColumn, bool DateMode, int LastTopIndex);
// A new to-do right after the focused one (its index) among its siblings; -1 without one.
int ToDoSiblingPosition(bool HasFocusedToDo, int FocusedIndex);

// ---- deleting

struct TDeleteQuestionInput
{
    bool Board = false;
    bool WholeSection = false;  // the rows' menu's delete on a section row (the tree only)
    bool HasReadOnly = false;   // some of the selection, or something below it, is read-only
    bool WritableEmpty = false; // nothing of the selection may be deleted
    bool HasChildren = false;   // a selected row has sub-to-dos
};
// The questions in the order they are asked; 0 for none. A warning ends the command, a No to
// any question too.
struct TDeleteQuestions
{
    int Section = 0;  // 358: every to-do of the section
    int Warning = 0;  // 215: only read-only to-dos
    int Question = 0; // 245 (the others only), 1930 (with sub-to-dos) or 1911
    bool operator==(const TDeleteQuestions &) const = default;
};
inline constexpr int DeleteSectionQuestionText = 358;
inline constexpr int DeleteReadOnlyWarningText = 215;
inline constexpr int DeleteOthersQuestionText = 245;
inline constexpr int DeleteWithSubToDosQuestionText = 1930;
inline constexpr int DeleteToDosQuestionText = 1911;
inline constexpr int ConfirmTitleText = 82;
inline constexpr int WarningTitleText = 81;
TDeleteQuestions ToDoDeleteQuestions(const TDeleteQuestionInput &In);

// ---- the rows' menu

struct TToDoMenuInput
{
    bool SomethingSelected = false;
    bool FocusedReadOnly = false;
    bool HasFocused = false; // a to-do row (tree) or a card (board) is focused
    bool OnSection = false;
    bool CalendarEnabled = false;
    int Selected = 0;
};
struct TToDoMenuState
{
    bool Values = false;     // priority, completion, category and status
    bool Properties = false; // the focused to-do's editor
    bool Sections = false;   // collapse and expand all sections
    bool ConvertVisible = false;
    bool ConvertEnabled = false;
    bool operator==(const TToDoMenuState &) const = default;
};
// Events are made of 1 to this many to-dos at once.
inline constexpr int MaxConvertedToDos = 20;
TToDoMenuState ToDoMenuStateOf(const TToDoMenuInput &In);

} // namespace ToDos
