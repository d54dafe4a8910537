#include "modules/todos/core/todo_pane_commands.h"

#include "modules/todos/core/todo_command_rules.h"
#include "modules/todos/core/todo_date_sections.h"

namespace ToDos {

TPaneCommandState PaneCommandState(const TPaneCommandFacts &F)
{
    TPaneCommandState s;
    const bool any = F.Selected >= 1;
    const bool one = F.Selected == 1;
    const bool toDoRow = F.HasFocusedRow && !F.FocusedRowIsSection && !F.FocusedRowIsAddNew;

    s.FoldEntriesVisible = F.MenuOnSection;
    s.ValueMenusVisible = toDoRow && F.HasFocusedToDo && !F.ReadOnly && any;
    s.PropertiesVisible = one && F.HasFocusedRow;
    s.GoToItemEnabled = one;
    const int windowCaption =
        ToDoDeleteCaption(one && F.HasFocusedToDo, F.OrganizerCancelled, F.HasActiveInvitees);
    s.DeleteCaption = windowCaption == DeleteToDoText ? PaneDeleteText : windowCaption;

    s.AddAsChildEnabled = !F.ListReadOnly && F.HasFocusedRow && one && !F.CategoryReadOnly;
    s.EditEnabled = F.TreeFocused && any && F.Selected <= PaneMaxEditedToDos;
    s.DeleteEnabled = F.MenuOnSection ||
                      (F.TreeFocused && any && !F.ListReadOnly && !(F.MultiUser && F.SelectionHasReadOnly));
    s.CopyEnabled = F.TreeFocused && any;
    s.PasteEnabled = F.TreeFocused && F.ClipboardHasToDos && !F.ListReadOnly;

    s.ShowInSchVisible = F.HasFocusedToDo;
    s.ShowInSchEnabled = s.ShowInSchVisible && F.HasStartOrDue;
    s.ShowInSchChecked = s.ShowInSchVisible && F.ShowInSchedule;

    s.ReadOnlyVisible = F.HasFocusedToDo && (!F.ReadOnly || F.ReadOnlyOnlyByStatus) && any &&
                        !F.ListReadOnly && !(one && F.CategoryReadOnly);
    s.ReadOnlyEnabled = s.ReadOnlyVisible && F.TreeFocused && !F.NetworkReadOnly;
    s.ReadOnlyChecked = s.ReadOnlyVisible && F.StatusReadOnly;

    s.HideComplChecked = F.HideCompleted;
    s.SendMailEnabled = any;
    s.SaveNoteVisible = F.NotesModuleEnabled;
    s.SaveNoteEnabled = s.SaveNoteVisible && F.HasFocusedRow && any;

    s.AccessToggleEnabled = F.TreeFocused && F.HasFocusedRow && F.HasFocusedToDo && !F.ReadOnly && any;
    s.AccessToggleChecked = s.AccessToggleEnabled && F.Private;
    s.FloatEnabled = F.HasFocusedToDo && F.HasDue;
    s.FloatChecked = F.HasFocusedToDo && F.Floating;

    s.ValueSubmenusEnabled = F.TreeFocused && !F.WritableSelectionEmpty;
    s.StatusSubmenuEnabled = !F.WritableSelectionEmpty;
    return s;
}

QList<TPaneDeleteMessage> PaneDeleteMessages(bool WholeSection, bool WritableDiffers, bool WritableEmpty,
                                             bool AnySelectedHasChildren)
{
    QList<TPaneDeleteMessage> messages;
    if (WholeSection)
        messages.append({PaneDeleteSectionQuestion, false});
    if (WritableDiffers) {
        if (WritableEmpty) {
            messages.append({PaneDeleteNothingWritableText, true});
            return messages;
        }
        messages.append({PaneDeleteSomeReadOnlyQuestion, false});
    }
    if (messages.isEmpty())
        messages.append(
            {AnySelectedHasChildren ? PaneDeleteWithChildrenQuestion : PaneDeleteQuestion, false});
    return messages;
}

TPanePastePlace PanePastePlace(bool HasFocusedRow, qint64 FocusedToDoID, TDateTime SectionDay, int DateMode)
{
    TPanePastePlace place;
    place.ByStart = DateModeByStart(DateMode);
    if (!HasFocusedRow)
        return place;
    place.ParentID = FocusedToDoID;
    place.Date = SectionDay;
    return place;
}

} // namespace ToDos
