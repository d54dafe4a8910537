#pragma once

// Setting the completion of to-dos by id outside any window: the to-do window's completion menu,
// the to-do pane and the calendar use it. The stored to-dos reach the windows through the
// database's events.

#include <QString>

class TDB;

// Completion -1 (none) or 0..100 for the listed to-dos (comma list); none, 0 and 100 pass down to
// every sub-to-do. With parents following their children ([ToDos] "CalcParentCompletion" 1) the
// listed to-dos' ancestors with all their children are loaded too (within AccountID's lists; 0:
// any), so the parents are worked out again; nothing else of the account is read. What changed is
// stored in one transaction with the purge of old completed to-dos when the completion is 100.
void SetToDosCompletion(TDB &DB, const QString &IDs, int Completion, int AccountID);
