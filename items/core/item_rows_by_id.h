#pragma once

// Reading and writing item rows by id without loading the items: the trash, the links frame, the
// tag explorer, the properties dialog, sync and import know items only by their ids. The kind comes
// from the id unless it is passed; the SQL is built from the kind's edit view and id column, and the
// ids travel as parameters, one statement run per id.
//
// Lists of ids are comma text of decimal ids. They often come from outside (the clipboard, item
// URLs, sync peers), so every element is read as a 64-bit integer first: a list holding anything
// else raises EInvalidIDList before a statement runs.
//
// Threading: the thread that owns the connection.

#include "items/core/id_lists.h"
#include "items/core/item.h"
#include "items/core/item_types.h"

#include <QList>
#include <QString>
#include <QStringList>

class TDB;

int CountIDsOfType(const QString &IDs, TItemType Kind);
// The ids of that kind, in list order, joined by ",".
QString FilterIDsByType(const QStringList &IDs, TItemType Kind);
QString FilterCommaIDsByType(const QString &IDs, TItemType Kind);

bool ItemExistsInDB(TDB &DB, qint64 ID);
// Messages and ids of no item kind are never in the trash.
bool ItemIsInTrash(TDB &DB, qint64 ID);
TItemStatus ReadItemStatus(TDB &DB, qint64 ID);
// -1 when the row does not exist; 0 for kinds without a parent.
qint64 ReadItemParentID(TDB &DB, qint64 ID);
// An occurrence of an event series answers for its head.
bool ItemHasRecurrence(TDB &DB, qint64 ID);
// Items not in the trash; collected addresses are no contacts here.
int CountLiveItems(TDB &DB, TItemType Kind);

// Writes on write transaction 1; the InTransaction forms run inside the caller's transaction.
void TouchItem(TDB &DB, qint64 ID, bool InTransaction);
// Removes the rows for good; the schema's delete triggers remove what depends on them.
void HardDeleteItems(TDB &DB, const QString &IDs, TItemType Kind, bool InTransaction);
void RestoreItemsFromTrash(TDB &DB, const QString &IDs, TItemType Kind, bool InTransaction);
// Items already in the wanted state are left alone and keep their LastChanged.
void StoreItemsStatus(TDB &DB, TItemType Kind, TItemStatus Status, const QString &IDs);
void StoreItemsReadOnly(TDB &DB, TItemType Kind, bool ReadOnly, const QString &IDs);
void StoreTaskAssignees(TDB &DB, qint64 idTask, const QStringList &ContactIDs, bool InTransaction);
