#pragma once

// Removing events: one event, an occurrence and the later ones of its series, or a whole series,
// to the trash or for good; events by id lists; restoring trashed events. A series outlives its
// head row: deleting only the head hands the series and its rule to the earliest remaining row.

#include <QString>

class TDB;
class TTask;
class TTaskList;

enum TTaskDeleteMode {
    // This event only; for a series member this occurrence.
    tdmThisEvent = 0,
    // This occurrence and every later one of its series.
    tdmThisAndFollowing = 1,
    // The whole series, head included.
    tdmWholeSeries = 2
};

// Tells the event list's listeners (cancel, then delete) before the rows change, then trashes or
// deletes the rows in write transaction 1 (its own unless InTransaction). The caller's transaction
// is never committed here: a new head is looked up inside it. Nothing for a null event.
void DeleteTaskByMode(TTask *Event, int Mode, bool ToTrash, bool InTransaction);
void DeleteTaskOrSeries(TTask *Event, bool WholeSeries, bool ToTrash, bool InTransaction);
// The live events of a comma list of ids, series heads after the other events, in one transaction.
void DeleteTasksOfList(TDB &DB, const QString &IDs, bool ToTrash);
// The events of List named by a comma list, in id order, in one transaction; they stay in List.
void DeleteTasksByIDs(TTaskList &List, const QString &IDs, bool ToTrash);
// Brings trashed events back, a head with its series; live events whose calendar is gone move to
// idCalendar (0: the default calendar).
void RestoreTasks(TDB &DB, const QString &IDs, qint32 idCalendar);
