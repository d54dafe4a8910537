/*
 * Answers the to-do window's questions from the values passed in, storing nothing.
 * ParentCompletionToAsk has to be consulted before CompletionAfterToggle, which takes an
 * unanswered -1 the same way as a no.
 */
#include "modules/todos/core/todo_input_rules.h"

#include "app/core/language.h"

namespace ToDos {

namespace {

constexpr int completedQuickFilter = 3;

} // namespace

bool ClickSwallowedByToggle(qint64 NowMs, qint64 LastToggleMs, bool DoubleClick)
{
    // No toggle yet, or a clock set back since the last one, swallows nothing.
    if (LastToggleMs <= 0 || NowMs < LastToggleMs)
        return false;
    const qint64 since = NowMs - LastToggleMs;
    // The limits differ at the edge: a click after exactly 500 ms passes, a double click after
    // exactly 1000 ms is swallowed.
    return DoubleClick ? since <= ToggleDblClickPauseMs : since < ToggleClickPauseMs;
}

bool ParentCompletionToAsk(int CalcParentCompletion)
{
    return CalcParentCompletion == -1;
}

int CalcParentCompletionAfterAnswer(bool Yes)
{
    return Yes ? 1 : 0;
}

TCompletionToggle CompletionAfterToggle(bool Checked, int Completion, int CalcParentCompletion)
{
    TCompletionToggle result;
    result.Completion = Completion;
    if (Checked) {
        result.Completion = 100;
    } else if (Completion == 100) {
        result.Completion = -1;
        result.ReopenAncestors = CalcParentCompletion != 1;
    }
    // Ticking a to-do already at 100 ends here with Changed false.
    result.Changed = result.Completion != Completion;
    return result;
}

int AncestorCompletionAfterReopen(int Completion)
{
    return Completion > 0 ? -1 : Completion;
}

bool CompletedToDoLeavesTree(bool HideCompleted, int QuickFilter, int DeleteCompletedDaysAfter)
{
    // Deletion after 0 days takes the row away under any quick filter.
    return (HideCompleted && QuickFilter != completedQuickFilter) || DeleteCompletedDaysAfter == 0;
}

TQuickAddCommit QuickAddCommitAction(bool RowShown, bool HasToDo, bool Modified, bool Discard)
{
    if (!RowShown || !HasToDo)
        return qacNothing;
    // Tested before Discard, so an untouched row goes idle even when discarding.
    if (!Modified)
        return qacToIdle;
    return Discard ? qacDiscard : qacStore;
}

bool QuickAddCommitsAfterEdit(bool EndedWithEnter, bool MouseOverRow)
{
    return EndedWithEnter || !MouseOverRow;
}

int QuickAddEditColumn(int FocusedColumn, bool FocusedColumnEditable, int TitleColumn)
{
    if (FocusedColumn >= 0 && FocusedColumnEditable)
        return FocusedColumn;
    return TitleColumn >= 0 ? TitleColumn : -1;
}

QString QuickAddEditorName(const QString &FieldName)
{
    return LangText(QuickAddEditorText) + QStringLiteral(": ") + FieldName;
}

} // namespace ToDos
