#pragma once

// Settings that belong to one database and one of its users (known tags, view modes, the last
// backup, recent locations ...), kept as named parameters in the database. A parameter is owned by
// the connected user and optionally by an object (Parent, 0 for the user's global parameters).
//
// A value travels as UTF-8: its first 100 bytes in one column and the rest in a text blob, joined
// again before decoding, so a character cut at byte 100 comes back whole. An empty value is never
// stored: writing one deletes the parameter, so absent and empty read the same.
//
// The stored name column holds 20 characters, while some names in use are longer. A longer name
// (or one holding the marker "~") is stored under a fixed 20-character key made from a digest of
// the whole name, so two long names with a common beginning never share a row and the engine is
// never asked to cut one.
//
// Threading: the thread that owns the connection.

#include <QString>

class TDB;

QString ReadDatabaseParam(TDB &DB, const QString &Name, qint64 Parent = 0);
// In its own write transaction 1.
void WriteDatabaseParam(TDB &DB, const QString &Name, const QString &Value, qint64 Parent = 0);

// The name as the name column stores it (before the column cipher).
QString StoredDatabaseParamName(const QString &Name);

// Registers ReadDatabaseParam and WriteDatabaseParam with the database object, which keeps its own
// settings (the last backup, for one) through them.
void InstallDatabaseParamHooks();
