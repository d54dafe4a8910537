#pragma once

// The categories and events kind of an Android run: what the run keeps between the whole-list
// answer and the answer by ids, and the registration of the kind's pass.

#include "items/modules/event_list.h"
#include "sync/android/android_qrvl_events.h"
#include "sync/android/android_sync_scheme.h"

#include <memory>
#include <vector>

class TAndroidSync;

struct TAnSEventRun
{
    // Categories: the run's category mappings, when there are any. Rules.Direction and the other
    // rules are the run's.
    TAnSEventRun(TDB *DB, TAnSQRVLEventStore &Store, const int &SyncVersion,
                 std::function<const TSyncInfoList *()> Categories, const TAnSRules &ARules);

    TTaskList Events;
    TSyncInfoList Map;
    TDateTime From = 0;
    TDateTime To = 0;
    TAnSRules Rules;
    TAnSItemKind<TTask, TAnSQRVLEvent> Kind;
    TAnSEventIds Ids;
    TAnSItemMerge<TTask, TAnSQRVLEvent> Merge;
    std::vector<TSyncItems> Conflicts;
    std::vector<TAnSQRVLEvent *> ConflictRecords;
};

// Registers the categories and events kind in AndroidKindPasses().
void InstallAndroidEventPasses();
