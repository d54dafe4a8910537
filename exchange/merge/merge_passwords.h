#pragma once

// The merge of the password module: the entry field definitions, the entries, then the groups
// (whose member lists name entries, so entries go first), the attachments of both and the two
// password views. A secret field travels like any other field: read in clear from the source's
// store and written through the target's own store, never logged and never shown in progress.

#include "exchange/merge/merge_records.h"

class TPassEntry;
class TPassGroup;
class TUserList;

// How an entry or a group is copied.
struct TPassCopy
{
    const TMergeRecords *FieldRecords = nullptr;
    const TMergeRecords *EntryRecords = nullptr;
    const TMergeRecords *GroupRecords = nullptr;
    const TMergeRecords *IconRecords = nullptr;
    const TUserList *SourceUsers = nullptr;
    const TUserList *TargetUsers = nullptr;
    // Source lies in the first database.
    bool FromFirst = true;
    // Source's side copied-id list; may be null.
    QStringList *CopiedIds = nullptr;
};

// Equal texts of the title field (801) and of the next built-in field (802).
bool PassEntriesMatch(TPassEntry &B, TPassEntry &A);
// A read-only target is counted as skipped. Values go by the field records: a field of Source
// without a partner definition is not set, and a field of Target no field of Source pairs with
// keeps its value.
void CopyPassEntryAcross(TPassEntry &Source, TPassEntry &Target, const TPassCopy &How);
// A read-only target is left alone (groups are not counted). Members without a partner entry are
// dropped.
void CopyPassGroupAcross(TPassGroup &Source, TPassGroup &Target, const TPassCopy &How);

// EntryRecords (kind 21), GroupRecords (kind 22); IconRecords (kind 16) may be null. False when the
// user cancelled.
bool DbMergePassEntries(const TMergeArgs &Args, TMergeRecords &EntryRecords, TMergeRecords &GroupRecords,
                        const TMergeRecords *IconRecords);
