#pragma once

// The passwords kind of an Android run: the custom fields and the groups in one pass each, the
// entries in two passes with the request by ids between them. The groups go last: their member
// lists are translated through the entry pairs this run made.

#include "items/core/sync_info.h"
#include "items/modules/pass_entries.h"
#include "sync/android/android_passwords.h"
#include "sync/android/android_sync_scheme.h"

#include <memory>
#include <vector>

class TAndroidSync;

// What the kind keeps between the whole-list answer and the answer by ids.
struct TAnSPasswordRun
{
    TAnSPasswordRun(TAndroidSync &ASync, const TAnSRules &ARules);
    TAnSPasswordRun(const TAnSPasswordRun &) = delete;
    TAnSPasswordRun &operator=(const TAnSPasswordRun &) = delete;

    // The handler of the kind's answers: the first stage on the whole list, the second on the
    // entries asked for (or at once when none was).
    void PasswordsReceived();
    // The custom fields' single pass, in a transaction of its own; the mappings are left loaded.
    // False when the run stopped.
    bool SyncPassFields();
    // The entries' passes inside the kind's transaction; the first gives the phone ids to ask for.
    bool PassEntriesSync1(QStringList &Ask);
    bool PassEntriesSync2();
    void ApplyPassEntryChoices();
    // The groups' single pass, inside the kind's transaction, after the entries.
    bool SyncPassGroups();

    TAndroidSync &Sync;
    TAnSRules Rules;
    TSyncInfoList FieldMap;
    TSyncInfoList EntryMap;
    TSyncInfoList GroupMap;
    // Made after the field pass, so that it knows the fields that pass made.
    std::unique_ptr<TPassEntryList> Entries;
    TAnSPasswordIds Ids;
    TAnSItemKind<TPassEntry, TAnSPassword> Kind;
    std::unique_ptr<TAnSItemMerge<TPassEntry, TAnSPassword>> Merge;
    std::vector<TSyncItems> Conflicts;
    std::vector<TAnSPassword *> ConflictRecords;
    TAnSMadeRecords<TAnSPassFieldType> NewFields;
    TAnSMadeRecords<TAnSPassGroup> NewGroups;

private:
    // Leaves nothing of the kind's transaction.
    void abandon();
    void secondStage();
};

// Registers the passwords kind in AndroidKindPasses().
void InstallAndroidPasswordPasses();
