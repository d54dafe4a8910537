#pragma once

// Item URLs: "qrvl://" + database name + "/" + type word + "/" + id, a note page as
// ".../notes/NOTE/PAGE" and an anchor as ".../notes/NOTE/PAGE/ANCHOR". The database name is written
// exactly as the connection names it, nothing escaped.
//
// Links into the open database are stored in a short form without "qrvl://" and the database name
// ("/notes/5"), so a database file that is moved or renamed keeps its internal links. On Linux the
// database name is a path: it is compared exactly, and a stored absolute file path ("/home/...")
// is told apart from a short item link by the short form's shape.
//
// The parsers never fail: a text that is not an item URL gives type -1, id 0 and empty parameters.
// Positions are 1-based, as the stored formats were written that way. All functions are reentrant.

#include "items/core/item_types.h"

#include <QString>

// The URL of an item. Param is the note id for a note page; anchors take MakeAnchorURL, as their
// URL also needs the note of their page.
QString MakeItemURL(const QString &DatabaseName, TItemType ItemType, qint64 ID, qint64 Param);
QString MakeAnchorURL(const QString &DatabaseName, qint64 NoteID, qint64 PageID, qint64 AnchorID);
class TDB;
// The connection's database name; an anchor's note is read from the database.
QString MakeItemURL(TDB *DB, TItemType ItemType, qint64 ID, qint64 Param);
bool ItemURLMatchesDatabase(const QString &URL, TDB *DB);

// The text begins with "qrvl://" in any letter case.
bool IsItemURL(const QString &Text);
// From just after "qrvl://" up to and including the first ".qrvl" (found in any case); empty when
// there is none.
QString ItemURLDatabaseName(const QString &URL);
// The URL names this database (an empty name matches nothing).
bool ItemURLMatchesDatabase(const QString &URL, const QString &DatabaseName);
int ItemURLTypeWordPos(const QString &URL);
// 0 contacts, 2 notes, 3 tasks, 4 todos, 7 mails, 10 passwords; -1 for any other word.
int ItemURLItemType(const QString &URL);
qint64 ItemURLItemID(const QString &URL);
QString ItemURLParam(const QString &URL);
QString ItemURLParam2(const QString &URL);

// A file link: a drive path, a network path ("\\server"), or on Linux an absolute path that is not
// a short item link.
bool IsFilePathLink(const QString &Text);

// The short form: "/" + type word (possibly empty) + "/" + id, and up to two more "/" + id.
bool IsShortItemLink(const QString &Text);
// The text kept in the Links table: the short form when the link names this database, else the
// link unchanged.
QString ItemLinkToStored(const QString &Link, const QString &DatabaseName);
// The reverse: a stored short link gets "qrvl://" and the database name in front.
QString StoredToItemLink(const QString &Stored, const QString &DatabaseName);
