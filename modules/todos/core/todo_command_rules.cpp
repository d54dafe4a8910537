/*
 * Answers each command question from the values passed in and keeps no state, so a result is only
 * as current as what the caller read. The delete command builds on the tool bar's delete rule; the
 * other functions stand alone. Captions and questions are returned as text numbers.
 */
#include "modules/todos/core/todo_command_rules.h"

namespace ToDos {

int ToDoMoveCaption(TToDoMove Move, bool Board)
{
    switch (Move) {
    case TToDoMove::Right:
        return Board ? 1969 : 1922;
    case TToDoMove::Left:
        return Board ? 1968 : 1923;
    case TToDoMove::Up:
        return 1936;
    case TToDoMove::Down:
        return 1937;
    }
    return 0;
}

int ToDoDeleteCaption(bool OneSelected, bool OrganizerCancelled, bool HasActiveInvitees)
{
    // Cancellation is tested first, so a cancelled meeting that still has active invitees gets the
    // cancelled caption.
    if (OneSelected && OrganizerCancelled)
        return DeleteCancelledMeetingText;
    if (OneSelected && HasActiveInvitees)
        return DeleteMeetingText;
    return DeleteToDoText;
}

bool ToDoEditEnabled(int Selected)
{
    return Selected >= 1 && Selected <= MaxEditedToDos;
}

bool ToDoAddBesideEnabled(bool ListReadOnly, bool HasFocusedToDo, int SelectedRows, bool CategoryReadOnly)
{
    return !ListReadOnly && HasFocusedToDo && SelectedRows == 1 && !CategoryReadOnly;
}

bool TreeMoveEnabled(TToDoMove Move, const TTreeMoveInput &In)
{
    if (!In.TreeFocused || In.ListReadOnly)
        return false;
    switch (Move) {
    case TToDoMove::Right:
        // The table has no levels.
        return In.ViewMode > 0 && In.CanIndent;
    case TToDoMove::Left:
        return In.ViewMode > 0 && In.CanOutdent;
    case TToDoMove::Up:
        return In.HasFocusedToDo && !In.FirstAmongSiblings && !In.RowAboveIsFirstRow;
    case TToDoMove::Down:
        return In.HasFocusedToDo && In.HasNextSibling;
    }
    return false;
}

bool ToDoDeleteTBEnabled(const TDeleteEnableInput &In)
{
    // The tree needs a focused to-do besides a selection; the board needs only selected cards.
    const bool tree = In.TreeFocused && In.HasFocusedToDo && In.Selected > 0;
    const bool board = In.BoardFocused && In.Selected > 0;
    if (!(tree || board) || In.ListReadOnly)
        return false;
    // On a shared database another user's to-do locks the whole command.
    if (tree && In.MultiUser && In.SelectionHasReadOnly)
        return false;
    // Unlike the tree's test, this one applies without MultiUser too.
    if (board && !In.BoardAllWritable)
        return false;
    return true;
}

bool ToDoDeleteEnabled(const TDeleteEnableInput &In)
{
    // The alternatives bypass the list's read-only state: a text field can still delete its own
    // selection in a read-only list.
    return ToDoDeleteTBEnabled(In) || In.EditCanDelete || In.MenuOnSection;
}

bool ToDoUndoEnabled(bool ViewFocused, bool SidebarFocused, bool StackCan, bool EditCan)
{
    return ((ViewFocused || SidebarFocused) && StackCan) || EditCan;
}

bool ToDoSelectAllEnabled(bool ViewFocused, bool EditCan)
{
    return ViewFocused || EditCan;
}

int ToDoAddPosition(int BoardColumn, int CardsInColumn, bool DateMode, int LastTopIndex)
{
    // Column 1 with 4 cards gives -2 - 1 - 12 = -15. Taking -2 - Position returns 13, which is 1 +
    // 3 * 4, so both numbers can be recovered while the column is 0 to 2. The result is at most -2
    // and can't be mistaken for the -1 below.
    if (BoardColumn >= 0)
        return -2 - BoardColumn - 3 * CardsInColumn;
    if (!DateMode && LastTopIndex >= 0)
        return LastTopIndex + 1;
    return -1;
}

int ToDoSiblingPosition(bool HasFocusedToDo, int FocusedIndex)
{
    return HasFocusedToDo ? FocusedIndex + 1 : -1;
}

TDeleteQuestions ToDoDeleteQuestions(const TDeleteQuestionInput &In)
{
    TDeleteQuestions q;
    // The board ignores WholeSection and HasChildren.
    if (In.Board) {
        if (!In.HasReadOnly)
            q.Question = DeleteToDosQuestionText;
        else if (In.WritableEmpty)
            q.Warning = DeleteReadOnlyWarningText;
        else
            q.Question = DeleteOthersQuestionText;
        return q;
    }
    if (In.WholeSection)
        q.Section = DeleteSectionQuestionText;
    // With a whole section this can add a warning or a second question after the section question;
    // a fully writable section asks the section question alone.
    if (In.HasReadOnly) {
        if (In.WritableEmpty)
            q.Warning = DeleteReadOnlyWarningText;
        else
            q.Question = DeleteOthersQuestionText;
    } else if (!In.WholeSection) {
        q.Question = In.HasChildren ? DeleteWithSubToDosQuestionText : DeleteToDosQuestionText;
    }
    return q;
}

TToDoMenuState ToDoMenuStateOf(const TToDoMenuInput &In)
{
    TToDoMenuState s;
    s.Values = In.SomethingSelected && In.HasFocused && !In.FocusedReadOnly;
    s.Properties = In.HasFocused;
    s.Sections = In.OnSection;
    s.ConvertVisible = In.CalendarEnabled;
    // The entry stays visible but disabled when nothing or more than MaxConvertedToDos is
    // selected.
    s.ConvertEnabled = In.CalendarEnabled && In.Selected >= 1 && In.Selected <= MaxConvertedToDos;
    return s;
}

} // namespace ToDos
