#pragma once

// What the to-do window decides when the user ticks a to-do off or types one into the quick-add
// row: the completion a toggle gives (and whether the ancestors lose theirs), the one-time
// question about parents following their sub-to-dos, whether a completed row leaves the tree,
// which clicks a toggle swallows, and how the quick-add row ends. Plain values in and out; the
// window applies them. QtCore only; the editor's name reads the language tables, so UI thread.

#include <QString>
#include <QtGlobal>

namespace ToDos {

// ---- completing with the check box

// The clicks of a check box or a fold must not act on the row as well: plain clicks less than
// the first time after a toggle or fold do nothing, double clicks up to the second.
inline constexpr qint64 ToggleClickPauseMs = 500;
inline constexpr qint64 ToggleDblClickPauseMs = 1000;
bool ClickSwallowedByToggle(qint64 NowMs, qint64 LastToggleMs, bool DoubleClick);

// Asked once, before the first toggle: does a parent's completion follow its sub-to-dos?
// [ToDos] "CalcParentCompletion" is -1 until answered, then 1 for yes and 0 for no.
inline constexpr int ParentCompletionQuestionText = 1996;
inline constexpr int ToDoQuestionTitleText = 82;
bool ParentCompletionToAsk(int CalcParentCompletion);
int CalcParentCompletionAfterAnswer(bool Yes);

struct TCompletionToggle
{
    int Completion = -1;
    bool Changed = false;
    // Reopening a completed to-do reopens its ancestors too, unless parents follow their
    // sub-to-dos anyway.
    bool ReopenAncestors = false;
    bool operator==(const TCompletionToggle &) const = default;
};
// Ticked: completed (100). Unticked while completed: no completion (-1). Unticking a to-do that
// was not completed changes nothing.
TCompletionToggle CompletionAfterToggle(bool Checked, int Completion, int CalcParentCompletion);
// An ancestor of a reopened to-do: any completion above 0 goes, none or 0 stays.
int AncestorCompletionAfterReopen(int Completion);

// A to-do just completed leaves the tree when completed to-dos are hidden (and the quick filter
// is not the completed one) or completed to-dos are deleted at once; the focus moves on first.
bool CompletedToDoLeavesTree(bool HideCompleted, int QuickFilter, int DeleteCompletedDaysAfter);

// ---- the quick-add row

enum TQuickAddCommit {
    qacNothing, // no quick-add row or no to-do in it
    qacToIdle,  // nothing typed: the row shows its prompt again
    qacStore,   // the typed to-do is stored and joins the tree
    qacDiscard, // the typed to-do is dropped
};
TQuickAddCommit QuickAddCommitAction(bool RowShown, bool HasToDo, bool Modified, bool Discard);
// After an edit of the quick-add row: Enter, or a click elsewhere (the mouse off the row), ends
// the row; Tab keeps it open for the next column.
bool QuickAddCommitsAfterEdit(bool EndedWithEnter, bool MouseOverRow);
// The column the quick-add row's editor opens in: the focused one when it can be typed into,
// else the title's (-1 when there is none).
int QuickAddEditColumn(int FocusedColumn, bool FocusedColumnEditable, int TitleColumn);

// The screen readers' name of the quick-add row's editor: "Quick add: " and the field's name.
inline constexpr int QuickAddEditorText = 10476;
QString QuickAddEditorName(const QString &FieldName);

} // namespace ToDos
