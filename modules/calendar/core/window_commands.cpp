/*
 * Decides from plain values which calendar commands are enabled, which editor an edit opens and
 * which item menu entries show. The functions keep no state and ask no window, so each result
 * follows from the arguments alone. Time scales are translated both ways, from a menu entry's tag
 * to a scale and from a scale to the ticked entry.
 */
#include "modules/calendar/core/window_commands.h"

namespace CalendarView {

bool EditCommandEnabled(int SelectedCount)
{
    return SelectedCount >= 1 && SelectedCount <= MaxEditedItems;
}

TEditRoute EditRouteOf(const QString &EditableIDs, bool HasCurrent, bool CurrentIsEvent)
{
    // A comma means several ids. Without a current item "7" still gives erEachItem and a blank
    // list gives erNone, while a blank list with a current item goes on to that item's own editor.
    if (EditableIDs.contains(u',') || !HasCurrent)
        return EditableIDs.trimmed().isEmpty() && !HasCurrent ? erNone : erEachItem;
    return CurrentIsEvent ? erEventEditor : erToDoEditor;
}

bool IsPlannerViewMode(int Mode)
{
    return Mode == cmdModeDay || Mode == cmdModeWeek || Mode == cmdModeMonth || Mode == cmdModeYear ||
           Mode == cmdModeWeekAgenda;
}

bool NewEventAllDay(int Mode, bool SelectionInAllDayBand)
{
    // The comparison covers every mode number from 2 up, so the table (4) counts as well as the
    // week agenda (10).
    return Mode >= cmdModeMonth || SelectionInAllDayBand;
}

bool PasteAllDay(int Mode, bool SelectionInAllDayBand)
{
    return IsPlannerViewMode(Mode) && SelectionInAllDayBand;
}

bool DeleteCommandEnabled(const TDeleteState &S)
{
    if (S.ViewFocused && S.Selected > 0 && (!S.MultiUser || S.EditableIsWhole))
        return true;
    return S.EditCanDelete;
}

int DeleteCommandCaption(int Selected, bool OrganizerCancelled, bool HasActiveInvitees)
{
    if (Selected != 1)
        return DeleteCaptionText;
    if (OrganizerCancelled)
        return DeleteCancelledMeetingCaptionText;
    return HasActiveInvitees ? DeleteMeetingCaptionText : DeleteCaptionText;
}

bool CopyCommandEnabled(bool ViewFocused, int Selected, bool EditCanCopy)
{
    return (ViewFocused && Selected > 0) || EditCanCopy;
}

bool PasteCommandEnabled(bool ViewFocused, bool ItemsOnClipboard, bool EditCanPaste)
{
    return (ViewFocused && ItemsOnClipboard) || EditCanPaste;
}

bool UndoCommandEnabled(bool ViewFocused, bool SidebarFocused, bool StackCan, bool EditCan)
{
    return ((ViewFocused || SidebarFocused) && StackCan) || EditCan;
}

bool TodayCommandEnabled(int Mode)
{
    return Mode != cmdModeTable;
}

int TimeScaleOfEntryTag(int Tag)
{
    // Entry 0 (60 minutes) … 4 (5 minutes) against the scales 5 … 0, skipping 20 minutes (3).
    static const int scales[ScaleEntryCount] = {5, 4, 2, 1, 0};
    // Tag -820 gives index 1 and so scale 4; tag 0 gives -819, which the range test turns into -1.
    const int index = -Tag - ScaleEntryFirstText;
    return index >= 0 && index < ScaleEntryCount ? scales[index] : -1;
}

int TimeScaleEntryIndex(int Scale)
{
    // Reverse of the scales table above, so the two have to change together.
    static const int entries[] = {4, 3, 2, 1, 1, 0};
    return Scale >= 0 && Scale < 6 ? entries[Scale] : -1;
}

bool TimeScaleEntryTicked(int Tag, int Scale)
{
    const int index = TimeScaleEntryIndex(Scale);
    // Without the first test an unknown scale, index -1, would tick an entry with tag -818.
    return index >= 0 && index == -Tag - ScaleEntryFirstText;
}

TTaskMenuState TaskMenuStateOf(const TTaskMenuInput &In)
{
    TTaskMenuState s;
    const bool editable = In.HasCurrent && !In.CurrentReadOnly && In.Selected > 0;
    s.ItemProperties = editable;
    s.Calendar = editable && In.CurrentIsEvent;
    const bool dayOrWeek = In.Mode == cmdModeDay || In.Mode == cmdModeWeek;
    s.TimeScale = dayOrWeek && In.OverTimeBar;
    s.AllDaySort =
        (dayOrWeek && In.SelectionInAllDayBand) || In.Mode == cmdModeYear || In.Mode == cmdModeWeekAgenda;
    // Exactly one id: not empty and no comma. A read-only item qualifies too, unlike for the
    // entries that need editable.
    s.Properties = In.HasCurrent && !In.AllIDs.isEmpty() && !In.AllIDs.contains(u',');
    s.GoToItemVisible = In.Mode == cmdModeTable;
    s.GoToItemEnabled = s.GoToItemVisible && In.TableHasFocusedRow;
    s.ConvertVisible = In.ToDosEnabled || In.NotesEnabled;
    s.ConvertEnabled = s.ConvertVisible && In.Selected > 0;
    s.AddToDo = In.ToDosEnabled;
    return s;
}

} // namespace CalendarView
