#pragma once

// What the calendar window's item commands and its item menu decide without a display: which
// editor the Edit command opens, whether a new event is all-day, which commands are enabled, the
// time-scale entries and which entries of the item menu show. QtCore only.

#include <QString>

namespace CalendarView {

// More selected items than this are not edited at once.
inline constexpr int MaxEditedItems = 15;

bool EditCommandEnabled(int SelectedCount);

enum TEditRoute { erNone, erEachItem, erEventEditor, erToDoEditor };
// EditableIDs: the editable selection (comma list). Several editable ids or no current item edit
// the selection item by item; else the current item's own editor.
TEditRoute EditRouteOf(const QString &EditableIDs, bool HasCurrent, bool CurrentIsEvent);

// View modes as the window numbers them.
inline constexpr int cmdModeDay = 0, cmdModeWeek = 1, cmdModeMonth = 2, cmdModeYear = 3, cmdModeTable = 4,
                     cmdModeWeekAgenda = 10;
bool IsPlannerViewMode(int Mode);
// A new event from the month, year or week-agenda cells is all-day; in the day and week view only
// when the selection lies in the all-day band.
bool NewEventAllDay(int Mode, bool SelectionInAllDayBand);
// Pasted events become all-day only from the day and week view's all-day band.
bool PasteAllDay(int Mode, bool SelectionInAllDayBand);

struct TDeleteState
{
    bool ViewFocused = false;
    int Selected = 0;
    bool MultiUser = false;
    bool EditableIsWhole = true; // the editable selection equals the whole selection
    bool EditCanDelete = false;  // the focused edit control can delete text
};
bool DeleteCommandEnabled(const TDeleteState &S);
// The Delete command's caption: one selected meeting that its organizer cancelled is only removed
// from the calendar; one with invitees who may still come is cancelled for them too.
inline constexpr int DeleteCaptionText = 802;
inline constexpr int DeleteMeetingCaptionText = 949;
inline constexpr int DeleteCancelledMeetingCaptionText = 6195;
int DeleteCommandCaption(int Selected, bool OrganizerCancelled, bool HasActiveInvitees);
// Copy: the view has the focus and something is selected, or the edit control can copy.
bool CopyCommandEnabled(bool ViewFocused, int Selected, bool EditCanCopy);
bool PasteCommandEnabled(bool ViewFocused, bool ItemsOnClipboard, bool EditCanPaste);
// Undo and redo: the view or the side bar has the focus and the module's stack can, or the edit
// control can.
bool UndoCommandEnabled(bool ViewFocused, bool SidebarFocused, bool StackCan, bool EditCan);
// Today and Go to date have nothing to show in the table.
bool TodayCommandEnabled(int Mode);

// The time-scale entries of the item menu carry the negated text numbers 819 (60 minutes) to 823
// (5 minutes). Scales as the day planner numbers them: 0 five minutes … 5 one hour.
inline constexpr int ScaleEntryFirstText = 819;
inline constexpr int ScaleEntryCount = 5;
// The scale an entry's Tag sets; -1 for a tag that is no scale entry.
int TimeScaleOfEntryTag(int Tag);
// The entry index (0 = 60 minutes … 4 = 5 minutes) ticked for a scale: there is no 20-minute
// entry, the 30-minute one stands for it.
int TimeScaleEntryIndex(int Scale);
bool TimeScaleEntryTicked(int Tag, int Scale);

struct TTaskMenuInput
{
    int Mode = 0;
    bool HasCurrent = false;
    bool CurrentReadOnly = false;
    bool CurrentIsEvent = false;
    int Selected = 0;
    QString AllIDs;           // the whole selection
    bool OverTimeBar = false; // mouse over the day planner's time bar
    bool SelectionInAllDayBand = false;
    bool ToDosEnabled = false;
    bool NotesEnabled = false;
    bool TableHasFocusedRow = false;
};
struct TTaskMenuState
{
    bool ItemProperties = false; // priority, completion, category, status, tags
    bool Calendar = false;
    bool TimeScale = false; // the scale entries and automatic scale
    bool AllDaySort = false;
    bool Properties = false;
    bool GoToItemVisible = false;
    bool GoToItemEnabled = false;
    bool ConvertVisible = false;
    bool ConvertEnabled = false;
    bool AddToDo = false;
    bool operator==(const TTaskMenuState &) const = default;
};
TTaskMenuState TaskMenuStateOf(const TTaskMenuInput &In);

} // namespace CalendarView
