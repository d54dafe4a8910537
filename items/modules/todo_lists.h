#pragma once

// To-do lists: TToDoList owns TToDo objects and knows the default to-do list of an account;
// TToDoListInfoList is the list of the to-do lists themselves (containers whose deletion sends
// their to-dos to the trash). The free functions act on a whole database: deleting, restoring,
// purging completed and advancing floating to-dos, and finding or making the default list.
//
// Lists belong to the thread of their connection.

#include "items/modules/base_task_list.h"
#include "items/modules/item_containers.h"

class TDatabase;
class TToDo;

class TToDoList : public TBaseTaskList
{
public:
    // Deleted: the trashed to-dos instead of the live ones.
    TToDoList(TDB *DB, bool Deleted);

    TToDo *Get(int Index) const;
    TToDo *AddNew();
    using TBaseTaskList::AddNew;

    qint32 DefaultidAccount() const { return FDefaultidAccount; }
    // Forgets the default list, which belongs to the account.
    void SetDefaultidAccount(qint32 Value);
    // The account's first writable list, made when there is none.
    qint32 DefaultidList();
    void SetDefaultidList(qint32 Value);
    // While set, completing a repeating to-do makes no next occurrence.
    bool BlockRepeat() const { return FBlockRepeat; }
    void SetBlockRepeat(bool Value) { FBlockRepeat = Value; }
    // The read mask of a list, cached for the default list and the last one asked about.
    quint64 ListAccess(qint32 idList);

    // These append to the list; only LoadFollowUpFor replaces it.
    void LoadAccount(qint32 idAccount);
    void LoadList(qint32 idList);
    void LoadFloating();
    void LoadFollowUpFor(qint64 idItem);
    void LoadAssignees();
    void ClearAssigneesLoaded();

    // Parents first, in write transaction 1 (its own unless InTransaction).
    void Store(bool InTransaction);
    // With CalcParentCompletion 1 the former parent recomputes its completion.
    using TBaseTaskList::DeleteItem;
    void DeleteItem(TQRVLItem *Item, bool ToTrash, bool InTransaction, TSQL *ASQL = nullptr) override;
    // Removes the to-dos completed at least DeleteCompletedDaysAfter days ago; true when any went.
    bool DeleteCompletedToDos(bool InTransaction);
    // A paste: to-dos that exist in the database become copies with new ids, their sub-to-dos
    // following; sub-to-dos whose parent was not pasted become top-level.
    void LoadFromStream(QIODevice &Stream) override;
    // Makes ToDo a new to-do: a fresh id (returned), not stored yet, and reminders of its own (the
    // original keeps its reminders). Its sub-to-dos' parent ids are the caller's.
    static qint64 RenewToDoIdentity(TToDo &ToDo);

private:
    qint32 FDefaultidAccount = 1;
    qint32 FDefaultidList = 0;
    quint64 FDefaultListAccess = ~quint64(0);
    bool FBlockRepeat = false;
    qint32 FLastidList = 0;
    quint64 FLastListAccess = ~quint64(0);
};

class TToDoListInfoList : public TTreeInfoList
{
public:
    explicit TToDoListInfoList(TDB *DB);

protected:
    std::unique_ptr<TQRVLItemList> CreateContentList() override;
    qint64 ContainerOf(TQRVLItem *Item) const override;
};

// The read mask of a to-do list; everybody when the list has no row.
quint64 ReadToDoListAccess(TDB &DB, qint32 idList);
// The first writable list of the account (0: any), or a new one stored here.
qint32 EnsureDefaultToDoList(TDB *DB, qint32 idAccount, bool InTransaction);
// IDs: a comma list of to-do ids.
void DeleteToDosByIDs(TDB *DB, const QString &IDs, bool ToTrash);
// Back from the trash: completed ones reopen, those whose list is gone go to idList (0: the
// default list), those whose parent is not live become top-level.
void RestoreToDos(TDB *DB, const QString &IDs, qint32 idList);
// True when to-dos went to the trash; deleting them for good answers false.
bool PurgeCompletedToDos(TDB *DB, bool InTransaction);
// Floating open to-dos due before today move to today.
void AdvanceFloatingToDos(TDB *DB);
// Opening a database purges completed to-dos through this.
void InstallToDoDatabaseHooks();
