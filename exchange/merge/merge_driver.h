#pragma once

// The one entry of the database merge: two open databases merged group by group in an order in
// which every group finds the records of the groups it refers to (users before access masks,
// categories and sync profiles before events, accounts and folders before messages). The first
// database is the open one, the second the other file. Runs on the thread of both connections.

#include "items/core/sync_info.h"

#include <QString>

class TDB;

// Bits of the item groups (bit n = member n of TItemType).
inline constexpr int MergeContactsBit = 0x1;
inline constexpr int MergeNotesBit = 0x4;
inline constexpr int MergeEventsBit = 0x8;
inline constexpr int MergeToDosBit = 0x10;
inline constexpr int MergeMailBit = 0x80;
inline constexpr int MergePassEntriesBit = 0x400;
// Events, to-dos or mail: the groups that use categories.
inline constexpr int MergeCategoryGroups = 0x98;
// Contacts, notes, events or to-dos: the groups that may belong to a sync profile's account.
inline constexpr int MergeProfileGroups = 0x1D;

// Mode: 1 first to second, 2 second to first, 3 both ways. Filter: empty, or a comma list of item
// ids of the first database (only these items and what their types add take part); CategoryFilter
// likewise for categories. A cancel in the calling thread's status ends the run after the step
// that noticed it; exceptions pass through. What was merged shows in the counters of the merge.
//
// Two files with the same database id (one a copy of the other) first lose their merge records of
// that id and the first database gets a new id, so the merge proceeds as a first one.
void MergeDatabases(TDB &First, TDB &Second, quint8 Mode, int ItemTypes, bool DeleteMissing, const QString &Filter,
                    const QString &CategoryFilter, TSyncType SyncType);

// Copies one per-database parameter towards the target of Mode (1: into Second, 2: into First; 3
// copies nothing); an empty or absent value deletes it in the target.
void MergeDatabaseParam(TDB &First, TDB &Second, quint8 Mode, const QString &Name);

// Does any event (with MergeEventsBit in ItemTypes) or to-do (MergeToDosBit) of Filter, read in the
// source database of Mode, belong to an account other than the local one?
bool SelectionInSyncAccounts(TDB &First, TDB &Second, quint8 Mode, int ItemTypes, const QString &Filter);
