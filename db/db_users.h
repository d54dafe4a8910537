#pragma once

// Users of a shared database: the engine privileges a user gets, the removal of a user's rows and
// access bits, and the count of live connections.
//
// A user name goes into SQL only as a quoted identifier (QuoteSQLName), never as bare text: names
// come from the user list and could otherwise change what a GRANT does.
//
// The statements run on the caller's connection and open transaction; committing or rolling back is
// the caller's decision. Threading: the thread that owns the connection.

#include <QString>
#include <QStringList>

#include <cstdint>

class TIBDatabase;
class TIBTransaction;

// Name in double quotes, each double quote inside doubled: a delimited identifier that always
// names exactly Name.
QString QuoteSQLName(const QString &Name);

// The privilege parts ("ALL ON CONTACTEDITVIEW", "SELECT ON CATEGORIES", "EXECUTE ON PROCEDURE
// EDITCHECK" …) every user of a shared database gets.
const QStringList &GrantScript();
// The GRANT statements for UserName: one per GrantScript line, then full rights on CATEGORIES,
// CONTACTFIELDS and NOTEICONS for each flag that is set.
QStringList GrantStatements(const QString &UserName, bool EditCategory, bool EditContField,
                            bool EditNoteIcon);
// Runs GrantStatements. A GrantScript line naming an object an older schema lacks fails alone and
// is skipped; a failure of the three optional grants raises.
void Grant(TIBDatabase &Database, TIBTransaction &Transaction, const QString &UserName, bool EditCategory,
           bool EditContField, bool EditNoteIcon);

// The statements that remove user idUser: its own rows (mail servers with their logins included),
// the items it last edited handed to user 1, and its Users row; then, when UserMask is not 0, its
// bit taken out of every access mask other than -1 (everybody).
QStringList DeleteUserStatements(int idUser, std::int64_t UserMask);
void DeleteUser(TIBDatabase &Database, TIBTransaction &Transaction, int idUser, std::int64_t UserMask);

// Distinct processes connected to the database: the Connections rows, or, where the schema has no
// such table, the user names the engine reports attached.
int GetConnectionsCount(TIBDatabase &Database, TIBTransaction &Transaction);
