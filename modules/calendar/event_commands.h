#pragma once

// The commands on a set of selected calendar items, whatever view selected them: delete (with the
// series question, the trash and cancellation notices), priority, completion and category, copy
// to and paste from the clipboard, the busy-time test and saving events as notes or to-dos. The
// callers pass comma lists of item ids; the calendar shows events and scheduled to-dos side by
// side, so a list may hold both. User-interface thread only.

#include "app/core/datetime.h"

#include <QString>

#include <functional>

class QObject;
class TBaseTask;
class TCategoryList;
class TDB;
class TItemUndoStack;
class TTask;
class TTaskList;

// The questions and messages of the commands. Empty members use the program's message box and
// radio-choice dialog; tests answer through them.
struct TEventCommandPrompts
{
    // TextID: the language text shown. Returns the pressed button (IDYES, IDOK ...).
    std::function<int(int TextID, const QString &Text, const QString &Caption, unsigned Flags)> MessageBox;
    // Choice in: the preselected answer; out: the answer, plus 100 with the apply-to-all box.
    // False for Cancel.
    std::function<bool(const QString &Caption, const QString &Text, const QString &Options, int &Choice,
                       bool ShowApplyToAll)>
        RadioChoice;
};
TEventCommandPrompts &EventCommandPrompts();

// The distinct series ids of the listed events that List holds and that belong to a series, in
// ascending order, as a comma list.
QString SeriesParentIDs(TTaskList &List, const QString &IDs);

// Deletes the editable ids of the selection (AllIDs: the whole selection, read-only items
// included). ToTrash false (Shift held) deletes for good. Cancelling the series question keeps
// what was deleted until then and answers false; a database error rolls the shared transaction
// back and is passed on. True when the command ran to its end.
bool DeleteSelectedTasks(TTaskList &List, const QString &EditableIDs, const QString &AllIDs, bool ToTrash);

// The unchanged occurrences of the listed events' series take the value as well. With an undo
// stack the changed items are recorded as one group; List must be the stack's list.
void SetEventsPriority(const QString &IDs, TTaskList &List, int Priority, TItemUndoStack *UndoStack);
void SetEventsCategory(const QString &IDs, TTaskList &List, qint32 idCategory, TItemUndoStack *UndoStack);
// −1 (or any negative value) no completion, 100 complete (stamped), otherwise the percentage;
// for the events and to-dos among the ids. No series widening, no undo entry.
void SetEventsCompletion(TDB &DB, const QString &IDs, int Value);

// Plain text, then the event stream, then the to-do stream; false when a format failed to go
// onto the clipboard.
bool CopyEventsToClipboard(TDB &DB, const QString &IDs);
// Pastes the clipboard's to-dos and events at AtDate. InTable: the table view, where dated items
// keep their times; otherwise events move to AtDate. AllDayOnly cuts pasted to-dos to whole days.
// Events whose calendar Target does not know get idCalendar; an event the busy test refuses is
// skipped after its message. The comma list of the new ids (to-dos first); empty when nothing
// readable was on the clipboard.
QString PasteEventsFromClipboard(bool AllDayOnly, TDateTime AtDate, bool InTable, TCategoryList &Categories,
                                 TTaskList &Target, qint32 idCalendar, TItemUndoStack *UndoStack);

// False, after the error message, when a busy event of the calendar lies in the period (or starts
// at its start; for an all-day period only all-day busy events count), or when the item is busy
// itself and another event of its kind lies there. idItem (0 for none) never counts.
bool CheckTimeSlotFree(TDB &DB, TDateTime Start, TDateTime End, bool Exclusive, bool AllDay, qint64 idItem,
                       qint32 idCalendar);

// D's 1-based place in the week as the user's first day of the week starts it.
int WeekDayPosition(TDateTime D);

// A new note or to-do titled with a link to the item, with its text and attachments; Silent
// stores it without opening its editor. False when the notes or to-do side is not there (then
// the commands are not offered).
bool SaveEventAsNoteOffered();
bool SaveEventAsToDoOffered();
bool SaveEventAsNote(TDB &DB, TBaseTask &Item, bool Silent);
bool SaveEventAsToDo(TDB &DB, TTask &Event, bool Silent);
// Each listed item of List (AsToDo: each listed event, to-dos skipped) in list order as a new note
// or to-do, silently when IDs names more than one; then, when more than one was made, how many.
// The number made.
int SaveEventsAs(TDB &DB, TTaskList &List, const QString &IDs, bool AsToDo);

// Opens a link clicked in the title of List's item ID. When the opener answers that the link's
// file is gone and the user chose to remove it, the link leaves the item's title and the item is
// stored: true then, and the caller shows the new title. Other failures were shown already, and
// nothing more happens when Owner went away while the opener asked.
bool OpenTitleLink(QObject *Owner, TTaskList &List, qint64 ID, const QString &Link);

// The hint over an item's title: the full text of the item a link under the mouse names, when it
// is an item link into this database, else the item's own full text.
QString TitleHintText(TDB *DB, const QString &Link, TBaseTask &Item);

// Moves the events of IDs (a comma list) to the calendar, each with its whole series: the rows
// of every series met are added (loaded into Events for the time of the call). One write
// transaction; with an undo stack the ids are one group there that restores the old calendars.
void SetEventsCalendar(const QString &IDs, TTaskList &Events, qint32 CalendarID, TItemUndoStack *Undo);
