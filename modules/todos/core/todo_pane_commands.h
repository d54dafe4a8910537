#pragma once

// The compact to-do pane's commands, decided without a display: which entries of its rows' menu
// show, which commands are enabled and checked, the delete entry's caption and the questions a
// delete asks, and where a paste goes. Plain facts in, a state struct out; the pane reads its
// tree into the facts and applies the state to its actions (the hosts that forward their own
// commands pass their actions the same way). QtCore only.

#include "app/core/datetime.h"

#include <QList>
#include <QtGlobal>

namespace ToDos {

struct TPaneCommandFacts
{
    bool TreeFocused = false;   // the pane's tree has the keyboard focus
    bool HasFocusedRow = false; // any row, sections included
    bool FocusedRowIsSection = false;
    bool FocusedRowIsAddNew = false;
    bool HasFocusedToDo = false; // a to-do row is focused
    int Selected = 0;            // selected rows
    bool WritableSelectionEmpty = true;
    bool ListReadOnly = false; // the pane's current list
    bool MultiUser = false;
    bool SelectionHasReadOnly = false; // a selected to-do or one below it is read-only
    bool MenuOnSection = false;        // the menu was opened over a section row
    bool ClipboardHasToDos = false;
    bool NotesModuleEnabled = true;
    bool HideCompleted = false;

    // The focused to-do.
    bool ReadOnly = false;             // for any reason
    bool ReadOnlyOnlyByStatus = false; // read-only only by its own read-only status
    bool StatusReadOnly = false;
    bool NetworkReadOnly = false; // by the multi-user rights
    bool CategoryReadOnly = false;
    bool Private = false;
    bool ShowInSchedule = false;
    bool HasStartOrDue = false;
    bool HasDue = false;
    bool Floating = false;
    bool OrganizerCancelled = false;
    bool HasActiveInvitees = false;
};

struct TPaneCommandState
{
    // menu entries that show only on a section row, or only on a writable to-do row
    bool FoldEntriesVisible = false; // collapse and expand all sections
    bool ValueMenusVisible = false;  // priority, completion, category, tags, move and copy to list
    bool PropertiesVisible = false;
    bool GoToItemEnabled = false;
    int DeleteCaption = 0;

    bool AddAsChildEnabled = false; // also adding a sibling
    bool EditEnabled = false;
    bool DeleteEnabled = false; // also cutting
    bool CopyEnabled = false;   // also copying links and printing
    bool PasteEnabled = false;
    bool ShowInSchVisible = false, ShowInSchEnabled = false, ShowInSchChecked = false;
    bool ReadOnlyVisible = false, ReadOnlyEnabled = false, ReadOnlyChecked = false;
    bool HideComplChecked = false;
    bool SendMailEnabled = false; // also saving as an appointment and adjusting dates
    bool SaveNoteVisible = false, SaveNoteEnabled = false;
    bool AccessToggleEnabled = false, AccessToggleChecked = false;
    bool FloatEnabled = false, FloatChecked = false;
    bool ValueSubmenusEnabled = false; // entries of priority, completion, category
    bool StatusSubmenuEnabled = false;

    bool operator==(const TPaneCommandState &) const = default;
};

inline constexpr int PaneMaxEditedToDos = 15;
inline constexpr int PaneDeleteText = 1908;
TPaneCommandState PaneCommandState(const TPaneCommandFacts &Facts);

// ---- deleting

inline constexpr int PaneDeleteSectionQuestion = 358;
inline constexpr int PaneDeleteNothingWritableText = 215;
inline constexpr int PaneDeleteSomeReadOnlyQuestion = 245;
inline constexpr int PaneDeleteWithChildrenQuestion = 1930;
inline constexpr int PaneDeleteQuestion = 1911;
inline constexpr int PaneQuestionTitle = 82;
inline constexpr int PaneWarningTitle = 81;

// The messages a delete shows before it acts, in order; a No or the warning ends it. The whole
// section under the menu is asked about first; its rows are then selected, and the other facts
// are of that selection: some read-only to-dos among it warn (none writable, nothing deleted) or
// ask whether to delete the others; only when nothing was asked yet comes the plain question.
struct TPaneDeleteMessage
{
    int TextID = 0;
    bool Warning = false; // nothing deleted; else a yes/no question
    bool operator==(const TPaneDeleteMessage &) const = default;
};
QList<TPaneDeleteMessage> PaneDeleteMessages(bool WholeSection, bool WritableDiffers, bool WritableEmpty,
                                             bool AnySelectedHasChildren);

// ---- pasting

// Pasted to-dos go below the focused to-do and, under a date section, onto its day; in a
// start-date mode that day is their start, else their due date.
struct TPanePastePlace
{
    qint64 ParentID = 0;
    TDateTime Date = 0;
    bool ByStart = false;
    bool operator==(const TPanePastePlace &) const = default;
};
// SectionDay: the day of the date section the focused row lies in, 0 when it lies in none.
TPanePastePlace PanePastePlace(bool HasFocusedRow, qint64 FocusedToDoID, TDateTime SectionDay, int DateMode);

} // namespace ToDos
