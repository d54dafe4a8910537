#pragma once

// The to-dos kind of an Android run: what the run keeps between the whole-list answer and the
// answer by ids, and the registration of the kind's pass.

#include "items/core/sync_info.h"
#include "items/modules/todo.h"
#include "items/modules/todo_lists.h"
#include "sync/android/android_sync_scheme.h"
#include "sync/android/android_tasks.h"

#include <memory>
#include <vector>

class TAndroidSync;

// The same to-do: start, due time and title alike, in the mapped list and under the mapped parent
// (or both at the top).
bool SameToDo(const TAnSTask &Record, const TToDo &ToDo, const TSyncInfoList &Lists,
              const TSyncInfoList &ToDos);

struct TAnSToDoRun
{
    explicit TAnSToDoRun(TAndroidSync &Sync);

    // The lists and fields mappings, made by the first stage's single passes.
    TSyncInfoList ListMap;
    TSyncInfoList FieldMap;
    TSyncInfoList ContactMap;
    TSyncInfoList Map;
    std::unique_ptr<TToDoList> ToDos;
    TAnSRules Rules;
    TAnSToDoIds Ids;
    TAnSItemKind<TToDo, TAnSTask> Kind;
    TAnSItemMerge<TToDo, TAnSTask> Merge;
    std::vector<TSyncItems> Conflicts;
    std::vector<TAnSTask *> ConflictRecords;

private:
    void deleteToDo(TToDo &ToDo);
};

// Registers the to-dos kind in AndroidKindPasses().
void InstallAndroidToDoPasses();
