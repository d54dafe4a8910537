#pragma once

// What windows that know an item only by its id show of it: the icon of its kind, the names of
// the users who made and last changed it, and its full text (search results, the links frame,
// link captions and exports quote it). Locked modules and hidden private items give no text.

#include "items/core/item_types.h"

#include <QString>

class TDB;

// Icon numbers of the shared item image list by kind; -1 for none.
extern const int ItemTypeIcons[ItemTypeCount];

// 11 - Priority above 0, 10 - Priority below 0, -1 for 0.
int PriorityIconIndex(int Priority);
// The icon of the id's kind; with a database the series icons of repeating events and to-dos.
int ItemIconIndex(TDB *DB, qint64 ID);

// "me" for the connected user, else the stored user name; empty for an unknown user.
QString UserDisplayName(TDB &DB, qint32 idUser);
QString ItemCreatorUserName(TDB &DB, qint64 ID);
QString ItemEditorUserName(TDB &DB, qint64 ID);

// Kind -1: the id's own kind. Param: a page of a note. Deleted: the item lies in the trash.
// Empty for an item not found, locked away or hidden as private.
QString ItemFullTextByID(TDB &DB, qint64 ID, int Kind, qint64 Param, bool Deleted);
QString ItemFullTextByURL(TDB &DB, const QString &URL);

class TTask;
// The per-user order for a new event: one above the highest of the events (private ones included)
// that share its time span; 0 when none does.
int NextTaskIndex(TTask &Event);
