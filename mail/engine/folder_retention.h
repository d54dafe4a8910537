#pragma once

// Folder retention: messages older than their folder's days to keep leave it, for every folder of
// every account at once. Old messages of an ordinary folder go to the account's Deleted Items, or
// to its Archive when the folder archives automatically; old messages in Deleted Items itself are
// deleted. A message's age is its receive time, or its creation time when it has none.
//
// User-interface thread; the pass works on a connection of its own.

#include "app/core/datetime.h"

#include <QtGlobal>

#include <functional>

class TDB;

// What the pass tells the rest of the program. The engine and the mail window fill these in; unset
// hooks are skipped.
struct TFolderRetentionHooks
{
    // A folder's content changed on this side: queue its synchronisation (acts only for synced
    // folders of server accounts).
    std::function<void(qint32 idFolder)> QueueSyncFolder;
    // The mail window's folder-changed notice: (folder, target) after a move, (0, folder) after a
    // deletion.
    std::function<void(qint64 OldFolder, qint64 NewFolder)> MailFolderChanged;
};
TFolderRetentionHooks &FolderRetentionHooks();

// Nothing unless MainDB is connected and not locked by a compress or password change. Database
// errors end the pass with the exception.
void ApplyFolderRetention(TDB &MainDB);
// The same with "now" given as a UTC moment (the cut-off of each folder is NowUTC minus its days).
void ApplyFolderRetention(TDB &MainDB, TDateTime NowUTC);
