// The to-do lists, to-dos, passwords and password groups passes of a phone run.

#include "app/core/log_files_history.h"
#include "app/core/progress_status.h"
#include "app/start/settings.h"
#include "app/utils/digests.h"
#include "db/db_connection.h"
#include "items/core/item_list.h"
#include "items/modules/pass_entries.h"
#include "items/modules/pass_groups.h"
#include "items/modules/todo.h"
#include "items/modules/todo_lists.h"
#include "sync/iphone/iphone_passwords.h"
#include "sync/iphone/iphone_server_ext.h"
#include "sync/iphone/iphone_sync.h"
#include "sync/iphone/iphone_sync_pass.h"
#include "sync/iphone/iphone_todos.h"

#include <vector>

namespace {

qint64 textRecordId(const QString &RecordId)
{
    return TextHashID(RecordId);
}

// The program log's line of one to-do case, the parts one blank apart.
void logToDoCase(const QString &Case, const QString &First, const QString &Second = QString())
{
    AddLogLine(Second.isNull() ? Case + u' ' + First : Case + u' ' + First + u' ' + Second);
}

} // namespace

bool IsSameToDoRecord(const TiPSTask &Record, TToDo &ToDo, const TSyncInfoList &ListMap,
                      const TSyncInfoList &ToDoMap)
{
    if (Record.DateFrom != ToDo.StartTime() || Record.DateTo != ToDo.DueDate() ||
        Record.Subject != ToDo.Title())
        return false;
    if (!Record.List || !ListMap.FindIDs(ToDo.idList(), textRecordId(Record.List->RecordId)))
        return false;
    if (!Record.Parent)
        return ToDo.idParent() == 0;
    // A top-level to-do is looked up with parent 0, which no mapping pairs with a phone id.
    return ToDoMap.FindIDs(ToDo.idParent(), textRecordId(Record.Parent->RecordId));
}

bool IsSamePasswordRecord(const TiPSPassword &Record, TPassEntry &Entry)
{
    return Record.Title == Entry.GetFieldByID(PassTitleFieldID) &&
           Record.Username == Entry.GetFieldByID(PassUserNameFieldID);
}

void TiPhoneSync::SyncToDoLists(TSyncInfoList &Map)
{
    TiPhoneServerExt &server = *FServer;
    server.Log(QStringLiteral("Sync ToDoLists"));
    TToDoListInfoList lists(FDB);
    lists.LoadAccount(1);
    server.Log(QStringLiteral("ToDoListsCount=%1").arg(lists.Count()));
    Map.Load(FidDevice, iPSMapToDoLists);
    server.Log(QStringLiteral("SyncInfoCount=%1").arg(Map.Count()));
    TiPSPhoneItems<TiPSTaskList> phone;
    for (int i = 0; i < server.TaskListCount(); ++i) {
        TiPSTaskList *record = server.GetTaskList(i);
        phone.Add(textRecordId(record->RecordId), 0, record);
    }
    server.Log(QStringLiteral("TaskListsCount=%1").arg(phone.Size()));
    FDB->StartTransaction(1);

    if (!iPSDropGoneSides(Map, phone, lists, FDirection, FDeleteItems, [this] { return cancelled(); }))
        return;

    std::vector<TTreeInfo *> fresh = newLocalItems<TTreeInfo>(lists, Map);

    for (const auto &item : phone) {
        if (item.Removed)
            continue;
        TiPSTaskList &record = *item.PhoneRecord;
        const int m = Map.IndexOfSyncInfo(item.PhoneID, false);
        if (m < 0) {
            qint64 local = 0;
            takeUnmapped(
                Map, item, fresh, FDirection, FDeleteItems,
                [](const TiPSTaskList &Record, TTreeInfo &List) { return Record.Title == List.Subject(); },
                [&](TiPSTaskList &Record) {
                    TTreeInfo *list = lists.AddNew();
                    RecordToToDoList(Record, *list);
                    return list->idItem();
                },
                local);
        } else {
            TSyncInfo *info = Map.Get(m);
            auto *list = static_cast<TTreeInfo *>(lists.FindItem(info->idLocalRecord()));
            if (list && list->CanExport()) {
                const bool localChanged = list->LastChanged() > info->LastChanged();
                if (record.DateModified - info->LastChanged() > iPSPhoneTolerance || localChanged) {
                    if (LocalContainerWins(FDirection, localChanged))
                        ToDoListToRecord(*list, record);
                    else
                        RecordToToDoList(record, *list);
                    info->SetChanged(true);
                }
            }
        }
        if (cancelled())
            return;
    }

    if (!sendNewItems(
            Map, fresh, FDirection, FDeleteItems,
            [&](TTreeInfo &List) {
                TiPSTaskList *record = server.AddTaskList();
                ToDoListToRecord(List, *record);
                return record;
            },
            [&](TTreeInfo &List) { lists.DeleteItem(List.idItem(), true, true); },
            [this] { return cancelled(); }))
        return;
    server.Log(QStringLiteral("ToDoListStore"));
    lists.Store(true);
    FDB->CommitTransaction(1);
    server.Log(QStringLiteral("Sync ToDoLists OK"));
}

void TiPhoneSync::SyncToDos(TToDoList &ToDos, TSyncInfoList &Map, TSyncInfoList &ListMap,
                            std::vector<TSyncItems> &Changes)
{
    TiPhoneServerExt &server = *FServer;
    server.Log(QStringLiteral("ToDosSync"));
    ToDos.LoadAccount(1);
    // A parent is mapped before its sub-to-dos are copied.
    ToDos.SortByLevel(false);
    server.Log(QStringLiteral("ToDosCount=%1").arg(ToDos.Count()));
    Map.Load(FidDevice, iPSMapToDos);
    server.Log(QStringLiteral("SyncInfoCount=%1").arg(Map.Count()));
    TiPSPhoneItems<TiPSTask> phone;
    for (int i = 0; i < server.TaskCount(); ++i) {
        TiPSTask *record = server.GetTask(i);
        phone.Add(textRecordId(record->RecordId), 0, record);
    }
    server.Log(QStringLiteral("TasksCount=%1").arg(phone.Size()));
    FDB->StartTransaction(1);

    if (!iPSDropGoneSides(Map, phone, ToDos, FDirection, FDeleteItems, [this] { return cancelled(); }))
        return;
    StatusStep();

    std::vector<TToDo *> fresh = newLocalItems<TToDo>(ToDos, Map);
    server.Log(QStringLiteral("NewItemsCount=%1").arg(fresh.size()));

    for (const auto &item : phone) {
        if (item.Removed)
            continue;
        TiPSTask &record = *item.PhoneRecord;
        const int m = Map.IndexOfSyncInfo(item.PhoneID, false);
        if (m < 0) {
            qint64 local = 0;
            const TUnmapped done = takeUnmapped(
                Map, item, fresh, FDirection, FDeleteItems,
                [&](const TiPSTask &Record, TToDo &ToDo) {
                    return IsSameToDoRecord(Record, ToDo, ListMap, Map);
                },
                [&](TiPSTask &Record) {
                    TToDo *todo = ToDos.AddNew();
                    RecordToToDo(Record, *todo, ListMap, Map);
                    return todo->idItem();
                },
                local);
            if (done == TUnmapped::Paired || done == TUnmapped::Created)
                logToDoCase(QLatin1String(done == TUnmapped::Paired ? "Add1" : "Add2"), record.RecordId,
                            QString::number(local));
            else if (done == TUnmapped::DeletedOnPhone)
                logToDoCase(QStringLiteral("GTaskDelete2"), record.RecordId);
        } else {
            TSyncInfo *info = Map.Get(m);
            auto *todo = static_cast<TToDo *>(ToDos.FindItem(info->idLocalRecord()));
            if (todo && todo->CanExport()) {
                const QString local = QString::number(todo->idItem());
                const auto toLocal = [&](TiPSTask &Record, TToDo &ToDo) {
                    RecordToToDo(Record, ToDo, ListMap, Map);
                };
                const TItemRuleCase rule = iPSMergeItem(
                    *info, *todo, record, ToDos, FDirection, Settings::Sync.ConflictReplace, Changes,
                    &TSyncItems::PhoneTask,
                    // Goes to the phone at once, while this pass's transaction is open.
                    [&](TToDo &ToDo, TiPSTask &Record) { ToDoToRecord(ToDo, Record, server, ListMap, Map); },
                    toLocal, toLocal);
                if (ItemRuleToPhone(rule))
                    logToDoCase(ItemRuleCaseName(rule), local, record.RecordId);
                else if (rule != TItemRuleCase::None)
                    logToDoCase(ItemRuleCaseName(rule), record.RecordId, local);
            }
        }
        // A to-do copied to the phone was sent at once: the phone may have gone meanwhile.
        if (cancelled() || !server.Connected())
            return;
    }
    server.Log(QStringLiteral("NewItemsCount=%1").arg(fresh.size()));

    for (TToDo *todo : fresh) {
        if (FDirection != sdToQRVL) {
            TiPSTask *record = server.AddTask();
            logToDoCase(QStringLiteral("Add3"), QString::number(todo->idItem()), record->RecordId);
            ToDoToRecord(*todo, *record, server, ListMap, Map);
            // A to-do the phone gave no id maps to nothing: it stays new, rather than looking
            // deleted on the phone at the next run.
            if (!record->RecordId.isEmpty())
                Map.Add(textRecordId(record->RecordId), todo->idItem(), 0, QString(), QString());
        } else if (FDeleteItems) {
            logToDoCase(QStringLiteral("ToDoDelete2"), QString::number(todo->idItem()));
            ToDos.DeleteItem(todo, true, true);
        }
        // A to-do copied to the phone was sent at once: the phone may have gone meanwhile.
        if (cancelled() || !server.Connected())
            return;
    }
    server.Log(QStringLiteral("ToDosStore"));
    ToDos.Store(true);
    FDB->CommitTransaction(1);
    server.Log(QStringLiteral("ToDosSync OK"));
}

void TiPhoneSync::SyncPassEntries(TPassEntryList &Entries, TSyncInfoList &Map,
                                  std::vector<TSyncItems> &Changes)
{
    TiPhoneServerExt &server = *FServer;
    server.Log(QStringLiteral("PassEntriesSync"));
    Entries.LoadAll();
    server.Log(QStringLiteral("PassEntriesCount=%1").arg(Entries.Count()));
    Map.Load(FidDevice, iPSMapPasswords);
    server.Log(QStringLiteral("SyncInfoCount=%1").arg(Map.Count()));
    TiPSPhoneItems<TiPSPassword> phone;
    for (int i = 0; i < server.PasswordCount(); ++i) {
        TiPSPassword *record = server.GetPassword(i);
        phone.Add(textRecordId(record->RecordId), 0, record);
    }
    server.Log(QStringLiteral("PasswordsCount=%1").arg(phone.Size()));
    FDB->StartTransaction(1);

    if (!iPSDropGoneSides(Map, phone, Entries, FDirection, FDeleteItems, [this] { return cancelled(); }))
        return;

    std::vector<TPassEntry *> fresh = newLocalItems<TPassEntry>(Entries, Map);
    server.Log(QStringLiteral("NewItemsCount=%1").arg(fresh.size()));

    for (const auto &item : phone) {
        if (item.Removed)
            continue;
        TiPSPassword &record = *item.PhoneRecord;
        const int m = Map.IndexOfSyncInfo(item.PhoneID, false);
        if (m < 0) {
            qint64 local = 0;
            takeUnmapped(
                Map, item, fresh, FDirection, FDeleteItems, IsSamePasswordRecord,
                [&](TiPSPassword &Record) {
                    TPassEntry *entry = Entries.AddNew();
                    RecordToPassEntry(Record, *entry);
                    return entry->idItem();
                },
                local);
        } else {
            TSyncInfo *info = Map.Get(m);
            auto *entry = static_cast<TPassEntry *>(Entries.FindItem(info->idLocalRecord()));
            if (entry && entry->CanExport())
                iPSMergeItem(*info, *entry, record, Entries, FDirection, Settings::Sync.ConflictReplace,
                             Changes, &TSyncItems::PhonePassword, PassEntryToRecord, RecordToPassEntry,
                             RecordToPassEntry);
        }
        if (cancelled())
            return;
    }
    server.Log(QStringLiteral("NewItemsCount=%1").arg(fresh.size()));

    if (!sendNewItems(
            Map, fresh, FDirection, FDeleteItems,
            [&](TPassEntry &Entry) {
                TiPSPassword *record = server.AddPassword();
                PassEntryToRecord(Entry, *record);
                return record;
            },
            [&](TPassEntry &Entry) { Entries.DeleteItem(Entry.idItem(), true, true); },
            [this] { return cancelled(); }))
        return;
    server.Log(QStringLiteral("PassEntriesStore"));
    Entries.Store(true);
    FDB->CommitTransaction(1);
    server.Log(QStringLiteral("PassEntriesSync OK"));
}

void TiPhoneSync::SyncPassGroups(TSyncInfoList &Map, TSyncInfoList &EntryMap)
{
    TiPhoneServerExt &server = *FServer;
    server.Log(QStringLiteral("Sync PassGroups"));
    TPassGroupList groups(FDB, false);
    groups.LoadAll();
    groups.SortByLevel(false);
    server.Log(QStringLiteral("GroupsCount=%1").arg(groups.Count()));
    Map.Load(FidDevice, iPSMapPassGroups);
    server.Log(QStringLiteral("SyncInfoCount=%1").arg(Map.Count()));
    TiPSPhoneItems<TiPSPassGroup> phone;
    for (int i = 0; i < server.PassGroupCount(); ++i) {
        TiPSPassGroup *record = server.GetPassGroup(i);
        phone.Add(textRecordId(record->RecordId), iPSNameHash(record->Title), record);
    }
    server.Log(QStringLiteral("PassGroupsCount=%1").arg(phone.Size()));
    FDB->StartTransaction(1);

    // Password groups never go to the trash.
    if (!iPSDropGoneSides(Map, phone, groups, FDirection, FDeleteItems, [this] { return cancelled(); },
                          {.ToTrash = false}))
        return;

    std::vector<TPassGroup *> fresh = newLocalItems<TPassGroup>(groups, Map);

    for (const auto &item : phone) {
        if (item.Removed)
            continue;
        TiPSPassGroup &record = *item.PhoneRecord;
        const int m = Map.IndexOfSyncInfo(item.PhoneID, false);
        if (m < 0) {
            qint64 local = 0;
            takeUnmapped(
                Map, item, fresh, FDirection, FDeleteItems,
                [](const TiPSPassGroup &Record, TPassGroup &Group) {
                    return Record.Title == Group.Subject();
                },
                [&](TiPSPassGroup &Record) {
                    TPassGroup *group = groups.AddNew();
                    RecordToPassGroup(Record, *group, server, Map, EntryMap);
                    return group->idItem();
                },
                local);
        } else {
            TSyncInfo *info = Map.Get(m);
            auto *group = static_cast<TPassGroup *>(groups.FindItem(info->idLocalRecord()));
            if (group && group->CanExport())
                iPSMergeContainer(
                    *info, *group, record, item.PhoneHash, FDirection,
                    [&](TPassGroup &Group, TiPSPassGroup &Record) {
                        PassGroupToRecord(Group, Record, server, Map, EntryMap);
                        return iPSNameHash(Record.Title);
                    },
                    [&](TiPSPassGroup &Record, TPassGroup &Group) {
                        RecordToPassGroup(Record, Group, server, Map, EntryMap);
                    });
        }
        if (cancelled())
            return;
    }

    if (!sendNewItems(
            Map, fresh, FDirection, FDeleteItems,
            [&](TPassGroup &Group) {
                TiPSPassGroup *record = server.AddPassGroup();
                PassGroupToRecord(Group, *record, server, Map, EntryMap);
                return record;
            },
            [&](TPassGroup &Group) { groups.DeleteItem(Group.idItem(), false, true); },
            [this] { return cancelled(); }))
        return;
    server.Log(QStringLiteral("GroupStore"));
    groups.Store(true);
    FDB->CommitTransaction(1);
    server.Log(QStringLiteral("Sync PassGroups OK"));
}
