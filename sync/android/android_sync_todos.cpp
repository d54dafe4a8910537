// The to-dos kind of an Android run: the lists' and custom fields' single passes, the to-dos' two
// passes with the request by ids between them, the change list, the sends and the attachment data.

#include "sync/android/android_sync_todos.h"

#include "app/core/language.h"
#include "app/core/log_files_history.h"
#include "app/core/progress_status.h"
#include "app/start/settings.h"
#include "db/database.h"
#include "db/db_connection.h"
#include "items/core/item_services.h"
#include "items/core/task_fields.h"
#include "items/modules/item_containers.h"
#include "sync/android/android_server_ext.h"
#include "sync/android/android_sync.h"
#include "sync/android/android_sync_attachments.h"

#include <algorithm>

namespace {

enum : int {
    txtMergingToDos = 1033,
    txtConflictsText = 1204,
    txtConflictsCaption = 1208,
};

// Usable on any stop path: the connection is tested first, as the database may be closed by then,
// and without an open transaction nothing happens.
void rollback(TDB &DB)
{
    if (DB.Connected() && DB.InTransaction(1))
        DB.RollbackTransaction(1);
}

// A small kind's single pass in a transaction of its own, committed with the items' store. The
// phone records it made keep the desktop's ids: the app answers the to-do pages without new ones.
template <class Local, class Record>
bool storedPass(TDB &DB, TSyncInfoList &Map, const std::vector<Local *> &Items,
                const std::vector<Record *> &Phone, const TAnSSmallKind<Local, Record> &Kind,
                const TAnSRules &Rules, const QString &StoreWord, const QString &DoneWord,
                const std::function<void()> &Store)
{
    DB.StartTransaction(1);
    TAnSMadeRecords<Record> made;
    if (!AnSSinglePass(Map, Items, Phone, Kind, Rules, made)) {
        rollback(DB);
        return false;
    }
    Rules.log(StoreWord);
    // Stored in the same transaction as the pass's deletions, so both are kept or lost together.
    // Map is not stored here; TasksReceived does that after the send.
    Store();
    DB.CommitTransaction(1);
    Rules.log(DoneWord);
    return true;
}

} // namespace

// Compares by content. The record carries phone ids, so its list and parent are translated through
// the mappings first, and the lists' pass must have run before. If task 7 is mapped to to-do 70, a
// record with parent 7 matches only a to-do under 70.
bool SameToDo(const TAnSTask &Record, const TToDo &ToDo, const TSyncInfoList &Lists,
              const TSyncInfoList &ToDos)
{
    if (Record.StartTime != ToDo.StartTime() || Record.DueTime != ToDo.EndTime() ||
        Record.Title != ToDo.Title())
        return false;
    qint64 list = 0;
    // A list without a mapping cannot be compared and counts as different.
    if (!AnSMappedLocal(&Lists, Record.ListID, list) || list != ToDo.idList())
        return false;
    if (Record.ParentID == 0 || ToDo.idParent() == 0)
        return Record.ParentID == 0 && ToDo.idParent() == 0;
    qint64 parent = 0;
    // Pass2 adds to this map as it goes, so a sub-task can match once its parent was paired
    // earlier in the same pass.
    return AnSMappedLocal(&ToDos, Record.ParentID, parent) && parent == ToDo.idParent();
}

TAnSToDoRun::TAnSToDoRun(TAndroidSync &Sync)
    : ListMap(&Sync.DB(), stAndroid), FieldMap(&Sync.DB(), stAndroid), ContactMap(&Sync.DB(), stAndroid),
      Map(&Sync.DB(), stAndroid), Rules(AnSRunRules(Sync)), Merge(Map, Kind, Rules)
{
    TAndroidSync *sync = &Sync;
    Ids.LocalList = [this](qint64 Phone, qint64 &Local) { return AnSMappedLocal(&ListMap, Phone, Local); };
    Ids.PhoneList = [this](qint64 Local, qint64 &Phone) { return AnSMappedPhone(&ListMap, Local, Phone); };
    Ids.LocalToDo = [this](qint64 Phone, qint64 &Local) { return AnSMappedLocal(&Map, Phone, Local); };
    // Takes a detour over a 64-bit id, as the mapping uses that and the program's category id has
    // 32 bits. Local stays untouched without a mapping. CategoryMap is looked up at each call, not
    // captured now.
    Ids.LocalCategory = [sync](qint64 Phone, qint32 &Local) {
        qint64 id = 0;
        if (!AnSMappedLocal(sync->CategoryMap.get(), Phone, id))
            return false;
        Local = qint32(id);
        return true;
    };
    Ids.PhoneCategory = [sync](qint32 Local, qint64 &Phone) {
        return AnSMappedPhone(sync->CategoryMap.get(), Local, Phone);
    };
    Ids.LocalContact = [this](qint64 Phone, qint64 &Local) {
        return AnSMappedLocal(&ContactMap, Phone, Local);
    };
    Ids.PhoneContact = [this](qint64 Local, qint64 &Phone) {
        return AnSMappedPhone(&ContactMap, Local, Phone);
    };
    Ids.PhoneField = [this](qint32 Local, qint64 &Phone) { return AnSMappedPhone(&FieldMap, Local, Phone); };

    TAnSTaskStore *store = &Sync.Tasks();
    // A pointer, so each copy reads the version the server object holds at that moment.
    const int *version = &Sync.Server().SyncVersion;
    TAnSItemKind<TToDo, TAnSTask> &kind = Kind;
    kind.Word = QStringLiteral("ToDos");
    kind.PhoneWord = QStringLiteral("Tasks");
    kind.Id = [](const TToDo &ToDo) { return ToDo.idItem(); };
    kind.LastChanged = [](const TToDo &ToDo) { return ToDo.LastChanged(); };
    kind.CanExport = [](const TToDo &ToDo) { return ToDo.CanExport(); };
    // No to-do is out of range, so this test never keeps Pass1 from deleting or copying one.
    kind.InRange = [](const TToDo &) { return true; };
    kind.PhoneInRange = [](const TAnSTask &) { return true; };
    kind.Same = [this](const TAnSTask &Record, const TToDo &ToDo) {
        return SameToDo(Record, ToDo, ListMap, Map);
    };
    kind.FromPhone = [this, version](const TAnSTask &Record, TToDo &ToDo) {
        return ToDoFromPhone(Record, ToDo, Ids, *version);
    };
    kind.ToPhone = [this, version](TToDo &ToDo, TAnSTask &Record) {
        ToDoToPhone(ToDo, Record, Ids, *version);
    };
    kind.AddLocal = [this] { return ToDos->AddNew(); };
    kind.AddPhone = [store] { return store->AddTask(); };
    kind.FindPhone = [store](qint64 Id) { return store->FindLastTask(Id); };
    kind.DeleteLocal = [this](TToDo &ToDo, bool) { deleteToDo(ToDo); };
    kind.PhoneTexts = [this, version](const TAnSTask &Record, QString &Short, QString &Full) {
        // A temporary to-do shows the phone's version as this program would; it is never stored.
        TToDo *shown = ToDos->AddNew();
        ToDoFromPhone(Record, *shown, Ids, *version);
        Short = shown->ShortText();
        Full = shown->FullText();
        // The copy stored the phone's rule for it (in the open transaction, which a read would not
        // see): a to-do that is never stored keeps none.
        if (Record.RepeatInfo)
            ToDos->DB()->ExecWriteSQL(1, QStringLiteral("delete from RepeatInfo where idTask=:P0"),
                                      shown->idItem(), true);
        // Counts on AddNew having appended the temporary to-do and on nothing being added since.
        // Its texts are copied out by now.
        ToDos->Delete(ToDos->Count() - 1);
    };
    AnSFillAttachmentHooks(kind, Sync);
}

void TAnSToDoRun::deleteToDo(TToDo &ToDo)
{
    // The sub-to-dos go with it: the pass leaves them alone from now on.
    std::vector<qint64> tree{ToDo.idItem()};
    // The vector grows while it is walked, hence indexes instead of iterators. The idItem test
    // keeps a to-do that names itself as its parent from being added without end.
    for (size_t at = 0; at < tree.size(); ++at)
        for (int i = 0; i < ToDos->Count(); ++i)
            if (TToDo *child = ToDos->Get(i);
                child && child->idParent() == tree[at] && child->idItem() != tree[at])
                tree.push_back(child->idItem());
    for (size_t at = 1; at < tree.size(); ++at)
        Merge.DropLocal(tree[at]);
    ToDos->DeleteItem(&ToDo, ItemModelSettings().TrashEnabled, true);
}

// TasksReceived is entered for each answer: first for the lists and tasks, then for the tasks
// asked for by id.
void InstallAndroidToDoPasses()
{
    TAndroidKindPass &todos = AndroidKindPasses()[itToDo];
    todos.Start = [](TAndroidSync &Sync) { Sync.RequestToDoCategories(); };
    todos.Received = [](TAndroidSync &Sync) { Sync.TasksReceived(); };
}

// Leaves the mappings in Map, unstored. The to-dos' passes translate list ids through them, and
// TasksReceived stores them after the send.
bool TAndroidSync::SyncToDoLists(TSyncInfoList &Map)
{
    TAndroidServerExt &server = *FServer;
    server.Log(QStringLiteral("Sync ToDoLists"));
    TToDoListInfoList lists(FDB);
    lists.LoadAccount(1);
    Map.Load(server.ClientID, AnSMapToDoLists);
    // A list that may not go to the phone takes no part.
    std::vector<TTreeInfo *> items;
    for (int i = 0; i < lists.Count(); ++i)
        if (TTreeInfo *list = lists.Items(i); list && list->CanExport())
            items.push_back(list);
    std::vector<TAnSTaskList *> phone;
    for (int i = 0; i < Tasks().TaskListCount(); ++i)
        phone.push_back(Tasks().GetTaskList(i));
    server.Log(QStringLiteral("ToDoListsCount=%1").arg(items.size()));
    server.Log(QStringLiteral("SyncInfoCount=%1").arg(Map.Count()));
    server.Log(QStringLiteral("TaskListsCount=%1").arg(phone.size()));

    TAnSSmallKind<TTreeInfo, TAnSTaskList> kind;
    kind.DeleteWord = QStringLiteral("Lists.DeleteItem ");
    kind.PhoneDeleteWord = QStringLiteral("TaskList.Delete ");
    kind.Id = [](const TTreeInfo &List) { return List.idTree(); };
    kind.LastChanged = [](const TTreeInfo &List) { return List.LastChanged(); };
    kind.Same = [](const TAnSTaskList &Record, const TTreeInfo &List) { return List.Name() == Record.Title; };
    kind.FromPhone = [](const TAnSTaskList &Record, TTreeInfo &List) { ToDoListFromPhone(Record, List); };
    kind.ToPhone = [](TTreeInfo &List, TAnSTaskList &Record) { ToDoListToPhone(List, Record); };
    kind.AddLocal = [&lists] { return lists.AddNew(); };
    kind.DeleteLocal = [&lists](TTreeInfo &List) {
        lists.DeleteItem(&List, ItemModelSettings().TrashEnabled, true);
    };
    kind.AddPhone = [this] { return Tasks().AddTaskList(); };

    // The pass works on pointers into lists, and Store writes what it changed, so lists must live
    // until this returns.
    return storedPass(*FDB, Map, items, phone, kind, AnSRunRules(*this), QStringLiteral("ToDoListStore"),
                      QStringLiteral("Sync ToDoLists OK"), [&lists] { lists.Store(true); });
}

// Runs like SyncToDoLists except for the right to edit. That is tested inside the hooks, so for a
// user without it the pass still pairs fields by name and sends the program's fields to the phone.
bool TAndroidSync::SyncTaskFields(TSyncInfoList &Map)
{
    TAndroidServerExt &server = *FServer;
    server.Log(QStringLiteral("Sync TaskFields"));
    TTaskFieldList fields(FDB, itToDo);
    Map.Load(server.ClientID, AnSMapToDoFieldTypes);
    std::vector<TBaseField *> items;
    for (int i = 0; i < fields.Count(); ++i)
        items.push_back(fields.Get(i));
    std::vector<TAnSTaskFieldType *> phone;
    for (int i = 0; i < Tasks().TaskFieldTypeCount(); ++i)
        phone.push_back(Tasks().GetTaskFieldTypes(i));
    server.Log(QStringLiteral("FieldsCount=%1").arg(items.size()));
    server.Log(QStringLiteral("SyncInfoCount=%1").arg(Map.Count()));
    server.Log(QStringLiteral("TaskFieldsCount=%1").arg(phone.size()));
    server.Log(QStringLiteral("ItemInfoCount=%1").arg(phone.size()));

    // A user without the right to edit field definitions makes, renames and deletes none.
    const bool mayEdit = !ContactFieldsReadOnly;
    TAnSSmallKind<TBaseField, TAnSTaskFieldType> kind;
    kind.DeleteWord = QStringLiteral("Fields.Delete ");
    kind.PhoneDeleteWord = QStringLiteral("TaskField.Delete ");
    kind.Id = [](const TBaseField &Field) { return qint64(Field.idField()); };
    kind.LastChanged = [](const TBaseField &Field) { return Field.LastChanged(); };
    kind.Same = [](const TAnSTaskFieldType &Record, const TBaseField &Field) {
        return Field.Name() == Record.Title;
    };
    kind.FromPhone = [mayEdit](const TAnSTaskFieldType &Record, TBaseField &Field) {
        if (mayEdit)
            TaskFieldFromPhone(Record, Field);
    };
    kind.ToPhone = [](TBaseField &Field, TAnSTaskFieldType &Record) { TaskFieldToPhone(Field, Record); };
    // A name the program holds already makes no second field of that name.
    kind.AddLocalFor = [&fields, mayEdit](const TAnSTaskFieldType &Record) -> TBaseField * {
        // Covers fields made a moment ago too: of two unmapped phone fields named Cost the first
        // makes a field, the second gets null and stays without a mapping.
        if (!mayEdit || fields.IndexOfFieldByName(Record.Title) >= 0)
            return nullptr;
        const int at = fields.AddField(Record.Title, 0);
        return at < 0 ? nullptr : fields.Get(at);
    };
    kind.DeleteLocal = [&fields, mayEdit](TBaseField &Field) {
        if (mayEdit)
            fields.DeleteField(Field.idField(), true, true);
    };
    kind.AddPhone = [this] { return Tasks().AddTaskFieldType(); };

    return storedPass(*FDB, Map, items, phone, kind, AnSRunRules(*this), QStringLiteral("FieldStore"),
                      QStringLiteral("Sync TaskFields OK"), [&fields] { fields.Store(true); });
}

bool TAndroidSync::ToDosSync1(QStringList &Ask)
{
    TAnSToDoRun &run = *ToDoRun;
    run.Map.Load(FServer->ClientID, AnSMapToDos);
    run.ToDos->LoadAccount(1);
    // Parents first; storing makes no next occurrence of a repeating to-do.
    run.ToDos->SortByLevel(false);
    run.ToDos->SetBlockRepeat(true);
    std::vector<TToDo *> items;
    for (int i = 0; i < run.ToDos->Count(); ++i)
        if (TToDo *toDo = run.ToDos->Get(i))
            items.push_back(toDo);
    // Only after the sort, since the slots keep this order and Pass2 sends new to-dos in it.
    run.Merge.SetLocal(items);
    std::vector<TAnSTask *> phone;
    for (int i = 0; i < Tasks().TaskCount(); ++i)
        phone.push_back(Tasks().GetTask(i));
    return run.Merge.Pass1(phone, Ask);
}

bool TAndroidSync::ToDosSync2()
{
    TAnSToDoRun &run = *ToDoRun;
    if (!run.Merge.Pass2(run.Conflicts, run.ConflictRecords))
        return false;
    run.ToDos->Store(true);
    return true;
}

void TAndroidSync::ApplyToDoConflicts()
{
    TAnSToDoRun &run = *ToDoRun;
    run.Merge.ApplyConflicts(run.Conflicts, run.ConflictRecords);
}

// ListStage tells which answer came. The first runs lists, fields and Pass1. If Pass1 asks for
// records, the function returns and the next answer continues with Pass2; otherwise Pass2 follows
// in the same call. The to-dos' transaction stays open from Pass1 to the final commit, across the
// wait, and a stop in between rolls it back.
void TAndroidSync::TasksReceived()
{
    TAndroidServerExt &server = *FServer;
    if (ListStage) {
        ToDoRun = std::make_unique<TAnSToDoRun>(*this);
        TAnSToDoRun &run = *ToDoRun;
        // Both come before the to-dos, whose copies look up list and field ids in these maps. Each
        // has ended its own transaction when it returns.
        if (!SyncToDoLists(run.ListMap) || !SyncTaskFields(run.FieldMap))
            return;
        server.Log(QStringLiteral("TasksStore"));
        // Sent before the two maps are stored, so a run stopped here leaves the stored mappings as
        // they were.
        Tasks().SendTaskChanges(true);
        if (Stopped())
            return;
        StatusStep();
        run.ListMap.Store(true, false);
        run.FieldMap.Store(true, false);
        run.ContactMap.Load(server.ClientID, AnSMapContacts);
        run.ToDos = std::make_unique<TToDoList>(FDB, false);
        AnSBeginAttachments(*this, itToDo);
        FDB->StartTransaction(1);
        QStringList ask;
        if (!ToDosSync1(ask)) {
            rollback(*FDB);
            return;
        }
        if (!ask.isEmpty()) {
            // Makes the next answer the second stage. Ids 12 and 15 are requested as 12,15.
            ListStage = false;
            Tasks().RequestTasks(ask.join(QLatin1Char(',')));
            return;
        }
    }
    // Without a run, or with one stopped before its to-dos were created, there is nothing to
    // continue.
    if (!ToDoRun || !ToDoRun->ToDos)
        return;
    // Set back before Pass2 can stop, so a new run begins with the first stage however this one
    // ends.
    ListStage = true;
    TAnSToDoRun &run = *ToDoRun;
    if (!ToDosSync2()) {
        rollback(*FDB);
        return;
    }
    if (!run.Conflicts.empty()) {
        const QString caption = LangText(txtConflictsCaption).replace(QLatin1String("%s"), FParam->Name());
        if (FThread->ShowSyncChanges(run.Conflicts, caption, LangText(txtConflictsText))) {
            SetStatusText(LangText(txtMergingToDos));
            ApplyToDoConflicts();
            run.ToDos->Store(true);
        }
    }
    if (Stopped()) {
        rollback(*FDB);
        return;
    }
    run.Conflicts.clear();
    run.ConflictRecords.clear();
    AnSSendKindAttachments(*this, run.Map);
    if (Stopped()) {
        rollback(*FDB);
        return;
    }
    server.Log(QStringLiteral("TasksStore"));
    // The copies wrote the program's parent ids; now that every new task has its mapping they
    // become the app's.
    for (int i = 0; i < Tasks().TaskCount(); ++i) {
        // Limited to changed tasks, as the others still hold the app's ids. Parent 70 becomes 7
        // when Map pairs to-do 70 with phone id 7. This must happen once and before the send: a
        // second round would take phone ids for the program's.
        TAnSTask *task = Tasks().GetTask(i);
        qint64 phone = 0;
        if (task->Changed && task->ParentID != 0 && AnSMappedPhone(&run.Map, task->ParentID, phone))
            task->ParentID = phone;
    }
    Tasks().SendTaskChanges(true);
    // An app that left meanwhile closed the database, and with it the transaction.
    if (Stopped()) {
        rollback(*FDB);
        return;
    }
    // Comes after the send and before Map.Store, so the new ids are what gets stored. The commit
    // then keeps to-dos and mappings together.
    run.Merge.TakeSentIds();
    run.Map.Store(true, true);
    FDB->CommitTransaction(1);
    std::shared_ptr<TAnSToDoRun> kept(std::move(ToDoRun));
    if (AnSRequestKindAttachments(*this, *kept->ToDos, kept, itToDo))
        return;
    KindDone(itToDo);
}
