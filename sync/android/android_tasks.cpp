/*
 * Keeps the phone's tasks, task lists and custom field types as records, reads them from the app's
 * XML and writes local changes back in pages. Once Install has hooked the store into the server's
 * tasks kind, incoming elements become records owned by the store's vectors, and tasks are also
 * entered in two id maps. Change and Delete flag a record and, unless told not to, request a send.
 * SendTaskChanges builds the pages, and each operation's status returns to settle, which may
 * remove the record. The id maps and pending operations hold plain pointers, so both must be
 * updated when a task goes.
 */
#include "sync/android/android_tasks.h"

#include "app/core/datetime_zone.h"
#include "app/core/exception.h"
#include "sync/android/android_encoding.h"
#include "sync/android/android_record_lists.h"
#include "sync/android/android_server_ext.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <unordered_set>

namespace {

void putText(TXMLNode *Root, const char *Name, const QString &Value)
{
    Root->AddElement(QLatin1String(Name))->WriteText(Value);
}

void putNumber(TXMLNode *Root, const char *Name, qint64 Value)
{
    putText(Root, Name, QString::number(Value));
}

// Times are counted in days, the fraction being the time of day: 45000 is a whole day, 45000.5 is
// noon and is not.
bool isWholeDay(TDateTime Value)
{
    return std::floor(Value) == Value;
}

// A moment goes up as UTC; a whole date as the day itself, without a zone.
QString wireTime(TDateTime Value)
{
    return isWholeDay(Value) ? AnSDateText(Value) : AnSDateTimeText(qrvl::LocalTimeToUTC(Value));
}

// An element that must hold a number when it is there at all.
bool strictNumber(const QByteArray &Content, qint64 &Value)
{
    // LLONG_MIN is the fallback that marks text that is no number, so it can't be accepted as a
    // value itself.
    Value = AnSTextToInt(FromUtf8(Content), LLONG_MIN);
    return Value != LLONG_MIN;
}

} // namespace

// Lists

TAnSTaskList::TAnSTaskList(TAndroidServerExt *AServer, TAnSTaskStore *AStore)
    : TAnSTitledList(AServer, "lastChanged"), Store(AStore)
{
}

int TAnSTaskList::storeListCount() const
{
    return Store ? Store->TaskListCount() : -1;
}

// Needs a store; for a list without one, storeListCount answers -1.
void TAnSTaskList::moveInStore()
{
    Store->MoveTaskList(this, Index);
}

void TAnSTaskList::requestSend()
{
    if (Store)
        Store->RequestSend();
}

// The list stays in the store, flagged, until its deletion is settled, but its tasks are removed
// at once and no deletions of their own are queued. Pointers to those tasks are invalid after this
// call.
void TAnSTaskList::Delete(bool NoSend)
{
    flagDelete();
    if (!Store)
        return;
    // Backwards, because RemoveTask erases from the vector being walked: going forward, the task
    // after a removed one would slide into its place and be skipped.
    for (int i = Store->TaskCount() - 1; i >= 0; --i)
        if (Store->GetTask(i)->ListID == ID)
            Store->RemoveTask(Store->GetTask(i));
    if (!NoSend)
        Store->RequestSend();
}

// Tasks

TAnSTask::TAnSTask(TAndroidServerExt *AServer, TAnSTaskStore *AStore) : TAnSQRVLItem(AServer), Store(AStore)
{
}

// Fill the returned entry before adding or deleting another one, since that can move the entries.
TAnSQRVLField &TAnSTask::AddAdditionalField()
{
    AdditionalFields.emplace_back();
    return AdditionalFields.back();
}

// Index is not checked and must name an existing entry.
void TAnSTask::DeleteAdditionalField(int Index)
{
    AdditionalFields.erase(AdditionalFields.begin() + Index);
}

// Null means top level, no store, or a parent the store does not hold. When several tasks share
// the id, the one added last is the parent.
TAnSTask *TAnSTask::Parent() const
{
    if (ParentID == 0 || !Store)
        return nullptr;
    return Store->FindLastTask(ParentID);
}

// The task count goes along as the bound: a chain of parents without a loop can't be longer than
// the number of tasks.
int TAnSTask::Level() const
{
    return AnSBoundedLevel(*this, Store ? Store->TaskCount() : 0);
}

// Only flags the task; it stays in the store so that the deletion can be sent, and settle removes
// it once the status allows.
void TAnSTask::Delete(bool NoSend)
{
    flagDelete();
    if (!NoSend && Store)
        Store->RequestSend();
}

void TAnSTask::Change(bool NoSend)
{
    if (flagChange() && !NoSend && Store)
        Store->RequestSend();
}

// Optional elements are left out when the field has its empty value, and resetFields supplies the
// same value when such an element is missing on reading. A task without a parent therefore sends
// no parentId and is read back with 0. Index, list, completion and priority are written even when
// they are 0.
void TAnSTask::writeFields(TXMLNode *Root)
{
    putNumber(Root, "index", Index);
    putText(Root, "title", CleanXmlText(Title));
    putNumber(Root, "listId", ListID);
    if (ParentID != 0)
        putNumber(Root, "parentId", ParentID);
    if (Expanded)
        putText(Root, "expanded", QStringLiteral("1"));
    if (StartTime != 0)
        putText(Root, "startTime", wireTime(StartTime));
    // The app's due date is the last day itself.
    if (DueTime != 0)
        putText(Root, "dueTime", wireTime(isWholeDay(DueTime) ? DueTime - 1 : DueTime));
    if (ShowInCalendar)
        putText(Root, "showInCalendar", QStringLiteral("1"));
    // One element for each reminder, as UTC even at midnight, because readField converts every
    // alertTime from UTC and has no whole-day form for it.
    for (const auto &reminder : Reminders)
        putText(Root, "alertTime", AnSDateTimeText(qrvl::LocalTimeToUTC(reminder->Time)));
    if (!Location.trimmed().isEmpty())
        putText(Root, "location", CleanXmlText(Location));
    putNumber(Root, "completion", Completion);
    putNumber(Root, "priority", Priority);
    // -1 means the category is unknown and is not mentioned; 0 is sent, since it says that the
    // task has none.
    if (CategoryID != -1)
        putNumber(Root, "categoryId", CategoryID);
    if (!Notes.trimmed().isEmpty())
        putText(Root, "notes", CleanXmlText(Notes));
    if (RepeatInfo)
        RepeatInfo->Write(Root);
    if (!AssigneeIDs.isEmpty())
        putText(Root, "assigneeIDs", AssigneeIDs.join(u','));
    if (!AdditionalFields.empty()) {
        TXMLNode *fields = Root->AddElement(QStringLiteral("additionalFields"));
        for (const TAnSQRVLField &field : AdditionalFields) {
            TXMLNode *element = fields->AddElement(QStringLiteral("additionalField"));
            putNumber(element, "type", field.TypeID);
            putText(element, "value", CleanXmlText(field.Value));
        }
    }
    writeItemFields(Root);
}

// Gives each field the value that a missing element stands for, and puts the parser's own state
// back to "outside any nested element", so nothing from an earlier read leaks into the next.
void TAnSTask::resetFields()
{
    ID = -1;
    Index = 0;
    CategoryID = -1;
    Title.clear();
    Notes.clear();
    Location.clear();
    resetItemFields();
    ParentID = ListID = 0;
    StartTime = DueTime = 0;
    Completion = 0;
    Priority = 0;
    Expanded = ShowInCalendar = false;
    // A task without a change time has not changed on the phone since it was made: counting it as
    // changed now would take it over at every run.
    LastChanged = 0;
    RepeatInfo.reset();
    AssigneeIDs.clear();
    AdditionalFields.clear();
    Reminders.clear();
    m_field = -1;
    m_inRule = false;
    m_startTimed = m_dueTimed = false;
}

// Start is true at an opening tag, where only the two nested elements matter, and false at a
// closing tag, where Content holds the text. While m_field or m_inRule is set, names belong to the
// nested element and must not reach the task's own fields.
void TAnSTask::readField(const QString &Name, const QByteArray &Content, bool Start)
{
    if (Start) {
        if (Name == QLatin1String("repeatInfo")) {
            RepeatInfo = std::make_unique<TAnSRepeatInfo>();
            m_inRule = true;
        } else if (Name == QLatin1String("additionalField")) {
            // The entry is remembered by index, not by pointer, because adding further entries may
            // move it.
            AdditionalFields.emplace_back();
            m_field = int(AdditionalFields.size()) - 1;
        }
        return;
    }
    // The closing tags of nested elements are handled before the checks of m_field and m_inRule;
    // otherwise those checks would swallow them and the rest of the task would be read as part of
    // the nested element.
    if (Name == QLatin1String("repeatInfo")) {
        m_inRule = false;
        return;
    }
    if (Name == QLatin1String("additionalField")) {
        m_field = -1;
        return;
    }
    if (m_field >= 0) {
        // A custom field's own elements, ids among them, never touch the task.
        TAnSQRVLField &field = AdditionalFields[size_t(m_field)];
        if (Name == QLatin1String("type"))
            field.TypeID = AnSElementInt(Content, 0);
        else if (Name == QLatin1String("value"))
            field.Value = FromUtf8(Content);
        return;
    }
    if (m_inRule) {
        RepeatInfo->ReadField(Name, Content);
        return;
    }
    // The shared item fields get the first look, so a name they take does not reach the chain
    // below.
    if (readItemField(Name, Content))
        return;
    qint64 number = 0;
    if (Name == QLatin1String("id")) {
        ID = AnSElementInt(Content, -1);
    } else if (Name == QLatin1String("index")) {
        Index = qint32(AnSElementInt(Content, 0));
    } else if (Name == QLatin1String("title")) {
        Title = FromUtf8(Content);
    } else if (Name == QLatin1String("location")) {
        Location = FromUtf8(Content);
    } else if (Name == QLatin1String("notes")) {
        Notes = CrLfLines(FromUtf8(Content));
    } else if (Name == QLatin1String("parentId") || Name == QLatin1String("listId")) {
        // A tree link that is no number would hang the task anywhere: the record is refused.
        if (!strictNumber(Content, number))
            throw EConvertError(QStringLiteral("'%1' is not a task id").arg(FromUtf8(Content)));
        (Name == QLatin1String("parentId") ? ParentID : ListID) = number;
    } else if (Name == QLatin1String("expanded")) {
        Expanded = Content == "1";
    } else if (Name == QLatin1String("showInCalendar")) {
        ShowInCalendar = Content == "1";
    } else if (Name == QLatin1String("completion")) {
        Completion = quint8(AnSElementInt(Content, 0));
    } else if (Name == QLatin1String("priority")) {
        Priority = qint8(AnSElementInt(Content, 0));
    } else if (Name == QLatin1String("categoryId")) {
        CategoryID = AnSElementInt(Content, -1);
    } else if (Name == QLatin1String("assigneeIDs")) {
        // Empty parts are dropped and the rest trimmed: "12, 7," gives "12" and "7".
        AssigneeIDs = FromUtf8(Content).split(u',', Qt::SkipEmptyParts);
        for (QString &id : AssigneeIDs)
            id = id.trimmed();
    } else if (Name == QLatin1String("startTime")) {
        // The length tells a moment from a bare date: 2024-05-01T10:00:00 has 19 characters and
        // counts as timed, 2024-05-01 has 10 and does not. The value stays as received until
        // finishRead converts it.
        const QString text = FromUtf8(Content).trimmed();
        StartTime = TextToDateTime(text);
        m_startTimed = text.size() > 18;
    } else if (Name == QLatin1String("dueTime")) {
        const QString text = FromUtf8(Content).trimmed();
        DueTime = TextToDateTime(text);
        m_dueTimed = text.size() > 18;
    } else if (Name == QLatin1String("alertTime")) {
        Reminders.push_back(
            std::make_unique<TAnSQRVLReminder>(qrvl::UTCToLocalTime(TextToDateTime(FromUtf8(Content)))));
    } else if (Name == QLatin1String("lastChanged")) {
        LastChanged = phoneTime(Content, true);
    }
}

// Must run exactly once after the fields are read, since a second run would shift the times again.
// A due date without a time is held as the end of that day: 45001 becomes 45002, and writeFields
// takes the day off again and sends 45001. Zero stays zero, meaning no due date.
void TAnSTask::finishRead()
{
    if (m_startTimed)
        StartTime = qrvl::UTCToLocalTime(StartTime);
    // Only a date without a time stands for the whole day; a moment that lands on local midnight
    // stays where it is.
    if (m_dueTimed)
        DueTime = qrvl::UTCToLocalTime(DueTime);
    else if (DueTime != 0)
        DueTime += 1;
}

// Field types

TAnSTaskFieldType::TAnSTaskFieldType(TAndroidServerExt *AServer, TAnSTaskStore *AStore)
    : TAnSFieldType(AServer), Store(AStore)
{
}

void TAnSTaskFieldType::Delete(bool NoSend)
{
    TAnSFieldType::Delete(NoSend);
    if (!NoSend && Store)
        Store->RequestSend();
}

void TAnSTaskFieldType::Change(bool NoSend)
{
    TAnSFieldType::Change(NoSend);
    if (!NoSend && Store)
        Store->RequestSend();
}

// Negative when First is nearer the top, so an ascending sort puts parents before their children.
int CompareTasksByLevel(const TAnSTask &First, const TAnSTask &Second)
{
    return First.Level() - Second.Level();
}

// The store

TAnSTaskStore::TAnSTaskStore(TAndroidServerExt &AServer) : FServer(AServer)
{
}

TAnSTaskStore::~TAnSTaskStore() = default;

// The readers are keyed by the element name of each record. Most of the callbacks capture this
// store, so it must stay alive and in place for as long as the kind can call them.
void TAnSTaskStore::Install()
{
    TAnSFullKind &kind = FServer.Kind(TAndroidServerExt::kiTasks);
    kind.SetReader(QStringLiteral("taskList"), [this](const QByteArray &Text) { ReadTaskList(Text); });
    kind.SetReader(QStringLiteral("task"), [this](const QByteArray &Text) { ReadTask(Text); });
    kind.SetReader(QStringLiteral("type"), [this](const QByteArray &Text) { ReadTaskFieldType(Text); });
    kind.SortReceived = [this] { SortByLevel(); };
    kind.ClearReceived = [this] { Clear(); };
    kind.WriteIds = [](TXMLNode *Root, QStringList &Ids) { WriteIds(Root, Ids); };
    kind.SendChanges = [this](bool First) { SendTaskChanges(First); };
}
int TAnSTaskStore::IndexOfTaskList(const TAnSTaskList *Record) const
{
    for (size_t i = 0; i < FTaskLists.size(); ++i)
        if (FTaskLists[i].get() == Record)
            return int(i);
    return -1;
}

// Of several tasks with one id this gives the first and FindLastTask the last; ReadTask renews the
// first, while Parent follows the last.
TAnSTask *TAnSTaskStore::FindTask(qint64 ID) const
{
    const auto found = FFirstById.find(ID);
    return found == FFirstById.end() ? nullptr : found->second;
}

TAnSTask *TAnSTaskStore::FindLastTask(qint64 ID) const
{
    const auto found = FLastById.find(ID);
    return found == FLastById.end() ? nullptr : found->second;
}

TAnSTaskList *TAnSTaskStore::FindTaskList(qint64 ID) const
{
    for (const auto &record : FTaskLists)
        if (record->ID == ID)
            return record.get();
    return nullptr;
}

TAnSTaskFieldType *TAnSTaskStore::FindTaskFieldType(qint64 ID) const
{
    for (const auto &record : FFieldTypes)
        if (record->ID == ID)
            return record.get();
    return nullptr;
}

// emplace keeps an entry that is already there and the assignment replaces it, so with two tasks
// of id 5 the first map points to the earlier one and the second to the later. Needed whenever
// tasks leave the store or their ids change.
void TAnSTaskStore::Reindex()
{
    FFirstById.clear();
    FLastById.clear();
    for (const auto &record : FTasks) {
        FFirstById.emplace(record->ID, record.get());
        FLastById[record->ID] = record.get();
    }
}

TAnSTaskList *TAnSTaskStore::AddTaskList()
{
    FTaskLists.push_back(std::make_unique<TAnSTaskList>(&FServer, this));
    FTaskLists.back()->Index = int(FTaskLists.size()) - 1;
    return FTaskLists.back().get();
}

// The task is entered in the maps under the id it has now; an id assigned later is not found until
// Reindex runs.
TAnSTask *TAnSTaskStore::AddTask()
{
    FTasks.push_back(std::make_unique<TAnSTask>(&FServer, this));
    TAnSTask *added = FTasks.back().get();
    added->Index = int(FTasks.size()) - 1;
    FFirstById.emplace(added->ID, added);
    FLastById[added->ID] = added;
    return added;
}

TAnSTaskFieldType *TAnSTaskStore::AddTaskFieldType()
{
    FFieldTypes.push_back(std::make_unique<TAnSTaskFieldType>(&FServer, this));
    return FFieldTypes.back().get();
}

// Position counts in the vector after the record has been taken out: moving A to 2 in A, B, C
// gives B, C, A. A position past the end is cut to the end; a negative one must not be passed. A
// record the store does not hold is ignored.
void TAnSTaskStore::MoveTaskList(TAnSTaskList *Record, int Position)
{
    const int from = IndexOfTaskList(Record);
    if (from < 0 || Position == from)
        return;
    auto held = std::move(FTaskLists[size_t(from)]);
    FTaskLists.erase(FTaskLists.begin() + from);
    FTaskLists.insert(FTaskLists.begin() + std::min(Position, int(FTaskLists.size())), std::move(held));
}

// Pending operations refer to the record by pointer, so this must come before the record is
// destroyed; a status arriving later would otherwise be settled on freed memory.
void TAnSTaskStore::forget(const TAnSQRVLBaseItem *Record)
{
    AnSForgetOps(FOps, Record, &FServer.Kind(TAndroidServerExt::kiTasks).Ops);
}

void TAnSTaskStore::RemoveTaskList(TAnSTaskList *Record)
{
    forget(Record);
    std::erase_if(FTaskLists, [Record](const auto &Item) { return Item.get() == Record; });
}

// Destroys the task, so Record is invalid afterwards. The maps are rebuilt rather than just losing
// an entry, because another task with the same id may have to take its place.
void TAnSTaskStore::RemoveTask(TAnSTask *Record)
{
    forget(Record);
    std::erase_if(FTasks, [Record](const auto &Item) { return Item.get() == Record; });
    Reindex();
}

void TAnSTaskStore::RemoveTaskFieldType(TAnSTaskFieldType *Record)
{
    forget(Record);
    std::erase_if(FFieldTypes, [Record](const auto &Item) { return Item.get() == Record; });
}

// Pending operations are dropped before the records they point to.
void TAnSTaskStore::Clear()
{
    FServer.Kind(TAndroidServerExt::kiTasks).Ops.Pending.clear();
    FOps.Clear();
    FTasks.clear();
    FTaskLists.clear();
    FFieldTypes.clear();
    FFirstById.clear();
    FLastById.clear();
}

void TAnSTaskStore::SortByLevel()
{
    // Each level once, from the levels found before: a page of thousands of tasks whose parents
    // form one loop must not cost a walk round the loop for every task.
    std::unordered_map<const TAnSTask *, int> levels;
    std::vector<const TAnSTask *> path;
    std::unordered_set<const TAnSTask *> onPath;
    for (const auto &task : FTasks) {
        path.clear();
        onPath.clear();
        int level = 0;
        // Parent looks in the id maps, so they must be up to date before the sort.
        for (const TAnSTask *step = task.get(); step; step = step->Parent()) {
            const auto known = levels.find(step);
            if (known != levels.end()) {
                level = known->second + 1;
                break;
            }
            // Round a loop: where it closes counts as the top.
            if (!onPath.insert(step).second)
                break;
            path.push_back(step);
        }
        // The path runs from the task up to its top, so levels are given from its end. For C under
        // B under A the path is C, B, A, which get 2, 1 and 0. A later D under C finds C known and
        // starts at 3.
        for (size_t i = path.size(); i-- > 0;)
            levels[path[i]] = level++;
    }
    // Sorting moves the owning pointers and not the tasks themselves, so the addresses used as
    // keys in levels stay valid.
    AnSSortByLevel(FTasks, [&levels](const TAnSTask &Task) { return levels[&Task]; });
}

void TAnSTaskStore::ReadTaskList(const QByteArray &ElementText)
{
    if (auto record = AnSReadRecord<TAnSTaskList>(FServer, this, ElementText, QStringLiteral("Task list")))
        FTaskLists.push_back(std::move(record));
}

void TAnSTaskStore::ReadTaskFieldType(const QByteArray &ElementText)
{
    if (auto record =
            AnSReadRecord<TAnSTaskFieldType>(FServer, this, ElementText, QStringLiteral("Task field")))
        FFieldTypes.push_back(std::move(record));
}

void TAnSTaskStore::ReadTask(const QByteArray &ElementText)
{
    auto record = AnSReadRecord<TAnSTask>(FServer, this, ElementText, QStringLiteral("Task"));
    if (!record)
        return;
    // The old record's pending operations are forgotten first, so that a late status for them is
    // not applied after the renewal. The maps are then rebuilt to point to the record now in
    // place.
    if (TAnSTask *existing = FindTask(record->ID)) {
        // An answer by ids renews the record in place.
        forget(existing);
        AnSRenewInPlace(FTasks, existing, std::move(record));
        Reindex();
        return;
    }
    // Taken before the move, which leaves record null.
    TAnSTask *added = record.get();
    FTasks.push_back(std::move(record));
    FFirstById.emplace(added->ID, added);
    FLastById[added->ID] = added;
}

void TAnSTaskStore::WriteIds(TXMLNode *Root, QStringList &Ids)
{
    AnSWriteIdRequest(Root, QStringLiteral("taskLists"), QStringLiteral("tasks"), QStringLiteral("task"),
                      Ids);
}

void TAnSTaskStore::RequestTasks(const QString &Ids)
{
    FServer.RequestIds(TAndroidServerExt::kiTasks, Ids);
}

void TAnSTaskStore::RequestAllTasks()
{
    FServer.RequestAllTasks();
}

// A false answer from AnSSettleRecord keeps the record in the store. Kind must match the record's
// real type, because the casts are not checked.
void TAnSTaskStore::settle(TAnSQRVLBaseItem *Record, TRecordKind Kind, const TAnSStatus &Status)
{
    if (!AnSSettleRecord(*Record, Status))
        return;
    switch (Kind) {
    case rkFieldType:
        RemoveTaskFieldType(static_cast<TAnSTaskFieldType *>(Record));
        break;
    case rkList: {
        // The tasks are handled while the list still exists, as its removal destroys Record. They
        // are only flagged here, without a send request, so the vector keeps its size during the
        // loop.
        const qint64 id = Record->ID;
        for (const auto &task : FTasks)
            if (task->ListID == id)
                task->Delete(true);
        RemoveTaskList(static_cast<TAnSTaskList *>(Record));
        break;
    }
    case rkTask:
        RemoveTask(static_cast<TAnSTask *>(Record));
        break;
    }
}

// Fills one page container from one of the three vectors and returns the number of operations
// added. The drop callback erases from the vector without touching the id maps, so a caller
// passing tasks must call Reindex afterwards.
template <class TRecord>
int TAnSTaskStore::addPage(std::vector<std::unique_ptr<TRecord>> &Records, TRecordKind Kind,
                           TXMLNode *Container)
{
    AnSDropUnsent(Records, [this, &Records](TRecord *Record) {
        forget(Record);
        std::erase_if(Records, [Record](const auto &Item) { return Item.get() == Record; });
    });
    TAnSFullKind &kind = FServer.Kind(TAndroidServerExt::kiTasks);
    return AnSAddOperations(FServer.OpNum, Records, Container,
                            [this, &kind, Kind](TRecord &Record, qint64 Number) {
                                // Links the operation number to the record, so that its status
                                // finds the way to settle. The inner callback holds Kind by value
                                // because it runs after addPage has returned.
                                FOps.Add(kind.Ops, Number, &Record,
                                         [this, Kind](TAnSQRVLBaseItem *Settled, const TAnSStatus &Status) {
                                             settle(Settled, Kind, Status);
                                         });
                            });
}

// Each call builds one page. First starts a round: records are made ready for a retry and the
// progress counters are reset; later calls continue with what is left. With two changed types, one
// list and three tasks, a round takes at least three pages.
void TAnSTaskStore::SendTaskChanges(bool First)
{
    TAnSFullKind &kind = FServer.Kind(TAndroidServerExt::kiTasks);
    AnSBeginChanges(FServer, kind, FOps, First);
    if (First) {
        AnSRetryAll(FFieldTypes, FTaskLists, FTasks);
        TasksDone = 0;
        // Progress counts tasks only, so pages of types and lists don't move it.
        TasksTotal = AnSCountChanges(FTasks);
    }
    TXMLDocument document;
    AnSStartCommand(document, kind.ReplyType);
    TXMLNode *root = document.GetDocumentElement();
    // One kind a page: what the tasks refer to goes first.
    int n = addPage(FFieldTypes, rkFieldType, root->AddElement(QStringLiteral("types")));
    // Nothing left of this kind: its empty container is removed, so the page holds only the kind
    // that is sent.
    if (n == 0) {
        root->GetChildNodes()->RemoveNamed(QStringLiteral("types"));
        n = addPage(FTaskLists, rkList, root->AddElement(QStringLiteral("taskLists")));
    }
    if (n == 0) {
        root->GetChildNodes()->RemoveNamed(QStringLiteral("taskLists"));
        n = addPage(FTasks, rkTask, root->AddElement(QStringLiteral("tasks")));
        // addPage may have erased tasks, and the maps would still point to them.
        Reindex();
        TasksDone += n;
        // When stopped, the method returns before the page is sent.
        if (AnSPageStopped(OnTasksSendProgress, TasksDone, TasksTotal, kind.Ops))
            return;
    }
    AnSSendPage(FServer, document, n);
}

void TAnSTaskStore::RequestSend()
{
    FServer.Kind(TAndroidServerExt::kiTasks).RequestSend();
}
