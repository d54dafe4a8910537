#pragma once

// The folder trees of every mail account merged after the accounts themselves, so that a folder
// is always made inside the partner of its own account and under the partner of its parent.

#include "exchange/merge/merge_records.h"

class TDB;
class TMailAccountList;
class TMailFolder;
class TMailRule;

// The folder with that id in any account of the list; null when none.
TMailFolder *FindMailFolderInAccounts(const TMailAccountList &Accounts, qint64 ID);
// Same shown name, same folder type, paired accounts and paired parents (two top folders count
// as paired).
bool MailFoldersMatch(TMailFolder &B, TMailFolder &A, const TMergeRecords &FolderRecords,
                      const TMergeRecords &AccountRecords);
// Parent (its partner, else top level), stored name, flags, days to keep and position; a special
// folder becomes the same special folder of the target's account, stored at once. FromFirst:
// Source lies in the first database.
void CopyMailFolderAcross(TMailFolder &Source, TMailFolder &Target, const TMergeRecords &FolderRecords,
                          bool FromFirst);
// Merges the accounts first, then the folders of every account; stores the folders and
// FolderRecords (kind 13).
void DbMergeMailFolders(TDB &First, TDB &Second, TMergeRecords &FolderRecords, TMergeRecords &AccountRecords,
                        quint8 Mode, bool DeleteMissing, TSyncType SyncType);

// Name, flags and position; new conditions (new ids) and actions, each action's folder its
// partner (0 without one). The after-spam-filter flag stays the target's own.
void CopyMailRuleAcross(const TMailRule &Source, TMailRule &Target, const TMergeRecords &FolderRecords,
                        bool FromFirst);
// Rules pair by name. Loads its own records (kind 15); stores both rule lists and the records.
void DbMergeMailRules(TDB &First, TDB &Second, const TMergeRecords &FolderRecords, quint8 Mode,
                      bool DeleteMissing, TSyncType SyncType);
