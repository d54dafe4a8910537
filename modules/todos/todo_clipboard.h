#pragma once

// Copying to-dos to the clipboard and pasting them back, shared by the to-do window and the to-do
// pane. A copy carries the to-dos twice: their plain text for other programs, and the to-do list
// stream (ToDoClipboardFormat) with every sub-to-do, attachment and recurrence for a paste here.
// The stream may come from any program, so a paste reads it through the bounded stream readers
// and stores all or nothing. UI thread only.

#include "app/core/datetime.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

class TBaseTask;
class TCategoryList;
class TDB;
class TUndoStack;

// TextIDs: the to-dos whose plain text is copied; StreamIDs: those written to the stream (callers
// pass the same selection with every sub-to-do). Categories of subscription lists stay behind.
// True when the stream reached the clipboard.
bool CopyToDosToClipboard(TDB *DB, const QString &TextIDs, const QString &StreamIDs);

// Stores the to-dos of the clipboard's ToDoClipboardFormat data in list ListID and returns their
// ids (none when the clipboard holds no such data). Every pasted to-do without a pasted parent
// goes under ParentID (0: the top level). Date 0 keeps the dates; otherwise they move to that day,
// by the start (ByStart) or by the due date. To-dos of the stream that lie in the trash (a cut)
// come back from there under their ids, so links to them keep working; all others get new ids.
// Categories is a category list of the database written to; UndoStack (an item undo stack on that
// database, or null) records the paste as one step. Damaged data raises EItemStreamError and
// stores nothing.
QStringList PasteToDosFromClipboard(qint32 ListID, qint64 ParentID, TDateTime Date, bool ByStart,
                                    TCategoryList &Categories, TUndoStack *UndoStack);
// The same on stream bytes already taken from the clipboard.
QStringList PasteToDosStream(const QByteArray &Stream, qint32 ListID, qint64 ParentID, TDateTime Date,
                             bool ByStart, TCategoryList &Categories, TUndoStack *UndoStack);

// Moves a pasted to-do's dates to Day (a whole day). By start: the start takes Day at its time of
// day and the due date keeps its distance. By due: a due moment with a time of day moves to Day at
// that time; a whole-day due date (stored as the midnight that ends its day) ends at the midnight
// after Day; the start keeps its distance.
void MovePastedToDoDates(TDateTime &Start, TDateTime &End, TDateTime Day, bool ByStart);
