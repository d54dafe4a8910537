#pragma once

// The program's own item files: another database file of our kind, filled by merging chosen items
// of the open database into it, or merged whole into the open database. These functions do the
// work below the File-menu commands, which own the dialogs, the preparation steps and the message
// box. They run on the user-interface thread (opening a file may ask for its data password through
// the database hooks).
//
// Opening the other file must not change who the program thinks is signed in: the rights and the
// login read from the other file's users are put back as they were afterwards, so a file whose
// connected user has full access gives the open database no rights.

#include "items/core/sync_info.h"

#include <QString>

#include <memory>

class TDB;
class TDatabase;

// Every module whose items an import of all brings: contacts, notes, events, to-dos, passwords.
inline constexpr int ImportAllItemTypes = 0x41D;
// The name the default container of a new file gets while an export fills it, so that no list or
// tree of the open database pairs with it.
inline constexpr char UnmatchableContainerName[] = "_$%some_unusual_name_to_not_match%$_";

// Import of FileName into OpenDatabase for the item groups of ItemTypes (the merge's bits).
// False when the file could not be opened (the database layer has told the user, or the user
// cancelled the password question) or is the open database's own file; then nothing was merged.
// The counters hold the result.
bool ImportFromDatabaseFile(TDB &OpenDatabase, const QString &FileName, int ItemTypes);

// The target of an export, open; null when it cannot be prepared. NewFile: an existing file of that
// name is deleted first (Error then holds language text 1610 when that fails) and a fresh one is
// created. ForPasswords: a new file that receives password entries is given the data password and
// cipher of OpenDatabase, so that the entries are not stored in the clear.
// The open database's own file is never a target (Error holds text 1610).
std::unique_ptr<TDatabase> OpenExportTarget(TDB &OpenDatabase, const QString &FileName, bool NewFile,
                                            bool ForPasswords, QString *Error = nullptr);

// A new file's default to-do list (Notes false) or note tree, renamed so that nothing pairs with
// it; its id, 0 when there is none. The export deletes it again with DropExportContainer.
qint64 PrepareExportContainer(TDB &Target, bool Notes);
void DropExportContainer(TDB &Target, bool Notes, qint64 Id);

// The export of the items of Filter (ids of OpenDatabase) of the groups of ItemTypes into Target;
// counters zeroed first. An empty Filter merges nothing.
void ExportToDatabaseFile(TDB &OpenDatabase, TDB &Target, int ItemTypes, const QString &Filter,
                          const QString &CategoryFilter);

// Appends the ids of Add to the comma list List, each only when no element of List is that same
// id (compared whole, so "12" is not taken for the tail of "112").
void AppendUniqueIds(QString &List, const QString &Add);

// The summaries shown after an import (the lines of every item type of ItemTypes) and after an
// export (the count of item type Kind), from the counters of the merge.
QString DatabaseImportSummary(int ItemTypes);
QString DatabaseExportSummary(int Kind);
