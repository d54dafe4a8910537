#pragma once

// The two small definition merges other types translate through: the categories of events and
// to-dos (built-in ids below 100 pair by id, added ones by name) and the accounts of the calendar
// module (paired only as the local account 1 or through the merged sync profiles; never created
// or deleted). Neither counts, shows progress or tests for cancel.

#include "exchange/merge/merge_records.h"

class TAccount;
class TCategory;

bool CategoriesMatch(const TCategory &B, const TCategory &A);
// Nothing without the EditCategory right; else name, colour, position and change stamp.
void CopyCategoryAcross(const TCategory &Source, TCategory &Target);
// IdFilter: empty, or a comma list of the first database's category ids that take part.
void DbMergeCategories(TDB &First, TDB &Second, TMergeRecords &Records, quint8 Mode, bool DeleteMissing,
                       const QString &IdFilter);

// AccountRecords: the sync-profile records (may be null: then only account 1 pairs).
bool AccountsMatch(const TAccount &B, const TAccount &A, const TMergeRecords *AccountRecords);
// Name, position and collapsed state; the target stamps itself.
void CopyAccountAcross(const TAccount &Source, TAccount &Target);
// Loads its own records (accounts of the calendar module).
void DbMergeAccounts(TDB &First, TDB &Second, const TMergeRecords *AccountRecords, quint8 Mode,
                     TSyncType SyncType);
