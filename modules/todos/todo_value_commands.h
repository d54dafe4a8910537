#pragma once

// The value commands the to-do window and the to-do pane share: a value written by SQL to the
// chosen to-dos (the engine events of the write reload the windows), and the invitation updates
// asked about before such a change and mailed after it. UI thread only.

#include <QString>

class TDB;
class TToDoList;

// ":P0" the to-do's id, ":P1" the value, ":P2" the empty date. Every value is bound, and rows that
// hold the value already keep their change stamp.
extern const QString ToDoPriorityStatement;
extern const QString ToDoCategoryStatement;
extern const QString ToDoListStatement;
// To-dos without a start and a due date never show in the schedule.
extern const QString ToDoShowInScheduleStatement;

// Runs Statement once per id of IDs (a comma list) in one write transaction.
void StoreToDosValue(TDB &DB, const QString &IDs, const QString &Statement, int Value);

// Asks about invitation updates for the first writable loaded to-do of IDs that has people to
// tell: NoticeYes or NoticeNo, -1 when none was asked.
int AskToDosInvitationUpdates(TToDoList &ToDos, const QString &IDs);
// After the change, with the answer yes: each writable loaded to-do of IDs that has people to tell
// is stored and mailed to them as an update.
void SendToDosInvitationUpdates(TToDoList &ToDos, const QString &IDs, int Answer);
