#pragma once

// A to-do and its VTODO on a CalDAV collection, copied either way by the to-dos worker. What
// iCalendar has no property for (list, order, per-reminder settings, custom fields, assignees,
// collapsed state, tags) travels in X-QRVL- properties of the item; another client's VTODO without
// them still comes in through PRIORITY, CATEGORIES and the collection it stands in.
//
// The copies take the mappings the worker waited for; a null mapping list means that kind is not
// synced (no contacts: the assignees are left as they are).

#include "app/core/datetime.h"

#include <QString>
#include <QStringList>

#include <functional>

class TCategoryList;
class TCDCalendar;
class TCDTask;
class TSyncInfo;
class TSyncInfoList;
class TToDo;
class TWDLinkList;

struct TToDoCopyMaps
{
    // One collection per to-do list ("SyncCalendars" = "1"), or all to-dos in one.
    bool MultiCollection = false;
    // One-collection mode: local list = idLocalRecord, remote list id = idRecord; the list a
    // VTODO without "X-QRVL-IDLIST" belongs to.
    const TSyncInfoList *ListMappings = nullptr;
    qint64 DefaultListRemoteID = 0;
    // Multi-collection mode: local list = idLocalRecord, CollectionID of its collection = idRecord.
    const TSyncInfoList *ListCollectionMappings = nullptr;
    // Multi-collection mode: the collection that holds a local list's to-dos; null when none.
    std::function<TCDCalendar *(qint64 idList)> FindCollection;
    // The to-do mappings: the parents' file names (IDStr) and their hashes (idRecord).
    const TSyncInfoList *ToDoMappings = nullptr;
    // Field definitions: local id = idLocalRecord, server id = idRecord.
    const TSyncInfoList *FieldMappings = nullptr;
    // Categories from 100 up (the built-in ones keep their ids on every side).
    const TSyncInfoList *CategoryMappings = nullptr;
    // Where a CATEGORIES name is looked up, and added when missing; stored by the worker.
    TCategoryList *Categories = nullptr;
    // Null when the profile does not sync contacts.
    const TSyncInfoList *ContactMappings = nullptr;
    // A collection whose address holds this host gets EMAIL alarms, any other DISPLAY alarms;
    // empty (the default): DISPLAY alarms everywhere. The worker takes it from Sync.EmailAlarmHost.
    QString EmailAlarmHost;
    // The rows of "ToDoLinks.csv": item links in HTML texts travel as their numbers, the other links
    // of a to-do as rows of its file. Null: texts go as they are and links stay behind.
    TWDLinkList *Links = nullptr;
    // A repeat rule that the server item lost is deleted at once; the worker's write transaction is
    // open while it copies.
    bool InTransaction = true;
    // The decimal ids of the to-dos written from the server, when given.
    QStringList *CopiedIDs = nullptr;
};

// The stand-in of a mapped item in a collection whose ctag did not change: the file exists on the
// server, its data were not read (so a multiget fetches them before any copy down).
TCDTask *NewToDoPlaceholder(TCDCalendar &Collection, const QString &FileName);

// Server to local. False (and the to-do untouched) when the item carries no data
// (CloudItemHasData). A reminder's program and sound file follow SyncedCommandValue.
bool CopyCDTaskToToDo(const TCDTask &Item, TToDo &ToDo, const TToDoCopyMaps &Maps);
// Local to server, flagging the item for the batch store. In the multi-collection mode a to-do
// whose list now lives in another collection moves there: the old item is flagged for deletion and
// the new one is returned; Mapping (when given) then names the new file.
TCDTask *CopyToDoToCDTask(TToDo &ToDo, TCDTask *Item, const TToDoCopyMaps &Maps,
                          TSyncInfo *Mapping = nullptr);
// The unmapped to-do that stands for a server item: same start, due and title, and the same list
// (and in the one-collection mode the same parent).
bool SameToDo(const TCDTask &Item, TToDo &ToDo, const TToDoCopyMaps &Maps);
