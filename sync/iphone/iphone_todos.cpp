#include "sync/iphone/iphone_todos.h"

#include "sync/iphone/iphone_decisions.h"

#include "items/core/item_types.h"
#include "items/core/sync_info.h"
#include "items/modules/item_containers.h"
#include "items/modules/todo.h"

#include "app/core/datetime_zone.h"
#include "app/core/exception.h"
#include "app/core/xml_document.h"
#include "app/utils/digests.h"

#include <algorithm>

TiPSToDoStore::TiPSToDoStore() = default;
TiPSToDoStore::~TiPSToDoStore() = default;

TiPSTaskList *TiPSToDoStore::AddTaskList()
{
    return m_lists.Add(this);
}

TiPSTaskList *TiPSToDoStore::FindTaskList(const QString &Id) const
{
    return m_lists.FindLast([&Id](const TiPSTaskList &L) { return L.RecordId == Id; });
}

void TiPSToDoStore::RemoveTaskList(const TiPSTaskList *List)
{
    m_tasks.ForEach([List](TiPSTask &T) {
        if (T.List == List)
            T.List = nullptr;
    });
    m_lists.Remove(List);
}

TiPSTask *TiPSToDoStore::AddTask()
{
    return m_tasks.Add(this);
}

TiPSTask *TiPSToDoStore::FindTask(const QString &Id) const
{
    return m_tasks.FindLast([&Id](const TiPSTask &T) { return T.RecordId == Id; });
}

void TiPSToDoStore::RemoveTask(const TiPSTask *Task)
{
    m_tasks.ForEach([Task](TiPSTask &T) {
        if (T.Parent == Task)
            T.Parent = nullptr;
    });
    m_tasks.Remove(Task);
}

void TiPSToDoStore::SortTasksByLevel()
{
    m_tasks.StableSort([](const TiPSTask &A, const TiPSTask &B) { return A.Level() < B.Level(); });
}

void TiPSToDoStore::Clear()
{
    m_tasks.Clear();
    m_lists.Clear();
}

void TiPSToDoStore::SendTaskListsAndTasks(bool)
{
    throw Exception(QStringLiteral("No client connected"));
}

void TiPSTaskList::LoadFromXML(const TXMLNode *Element)
{
    RecordId.clear();
    Title.clear();
    DateModified = NowDateTime();
    const TDateTime clockOffset = Server ? Server->ClockOffset : 0;
    iPSForEachElement(Element, [this, clockOffset](const TXMLNode *child) {
        const QString name = child->GetName();
        if (name == u"recordId")
            RecordId = iPSElementText(child);
        else if (name == u"title")
            Title = iPSElementText(child);
        else if (name == u"updated")
            DateModified = iPSReadStamp(child, clockOffset);
    });
}

QString TiPSTaskList::SaveToXML() const
{
    TiPSXMLWriter writer(QStringLiteral("taskList"));
    TXMLNode *root = writer.Root();
    if (!RecordId.isEmpty())
        TiPSXMLWriter::AddText(root, QStringLiteral("recordId"), RecordId);
    TiPSXMLWriter::AddText(root, QStringLiteral("title"), Title);
    return writer.Text();
}

void TiPSTaskList::SetChanged(bool Silent)
{
    if (iPSMarkChanged(*this) && !Silent && Server)
        Server->SendTaskListsAndTasks(false);
}

void TiPSTaskList::Delete(bool Silent)
{
    const bool phoneHasIt = iPSMarkDeleted(*this);
    if (Silent || !Server)
        return;
    if (phoneHasIt) {
        Server->SendTaskListsAndTasks(false);
        return;
    }
    for (int i = Server->TaskCount() - 1; i >= 0; --i) {
        // A deletion may free the to-do, or send and leave it: the index stays valid either way.
        if (i < Server->TaskCount() && Server->GetTask(i)->List == this)
            Server->GetTask(i)->Delete(false);
    }
    Server->RemoveTaskList(this);
}

void TiPSTask::LoadFromXML(const TXMLNode *Element)
{
    RecordId.clear();
    Subject.clear();
    Notes.clear();
    Parent = nullptr;
    List = nullptr;
    Expanded = false;
    DateFrom = 0;
    DateTo = 0;
    AlertTime = 0;
    Completion = 0;
    Priority = 0;
    DateModified = NowDateTime();
    const TDateTime clockOffset = Server ? Server->ClockOffset : 0;
    iPSForEachElement(Element, [this, clockOffset](const TXMLNode *child) {
        const QString name = child->GetName();
        if (name == u"recordId") {
            RecordId = iPSElementText(child);
        } else if (name == u"subject") {
            Subject = iPSElementText(child);
        } else if (name == u"parentId") {
            TiPSTask *parent = Server ? Server->FindTask(iPSElementText(child)) : nullptr;
            // A to-do naming itself as its parent would have no level.
            Parent = parent == this ? nullptr : parent;
        } else if (name == u"listId") {
            List = Server ? Server->FindTaskList(iPSElementText(child)) : nullptr;
        } else if (name == u"expanded") {
            Expanded = true;
        } else if (name == u"completion") {
            Completion = quint8(iPSElementInteger(child));
        } else if (name == u"priority") {
            Priority = iPSElementInteger(child);
        } else if (name == u"notes") {
            Notes = iPSLineBreaksToCRLF(iPSElementText(child));
        } else if (name == u"dateFrom") {
            DateFrom = iPSReadDate(child);
        } else if (name == u"dateTo") {
            DateTo = iPSReadDate(child);
        } else if (name == u"alertTime") {
            AlertTime = qrvl::UTCToLocalTime(iPSReadDateTime(child, true));
        } else if (name == u"updated") {
            DateModified = iPSReadStamp(child, clockOffset);
        }
    });
}

QString TiPSTask::SaveToXML() const
{
    TiPSXMLWriter writer(QStringLiteral("task"));
    TXMLNode *root = writer.Root();
    if (!RecordId.isEmpty())
        TiPSXMLWriter::AddText(root, QStringLiteral("recordId"), RecordId);
    TiPSXMLWriter::AddText(root, QStringLiteral("subject"), Subject);
    TiPSXMLWriter::AddText(root, QStringLiteral("listId"), List ? List->RecordId : QString());
    if (Parent)
        TiPSXMLWriter::AddText(root, QStringLiteral("parentId"), Parent->RecordId);
    if (Expanded)
        root->AddElement(QStringLiteral("expanded"));
    if (DateFrom != 0)
        TiPSXMLWriter::AddDate(root, QStringLiteral("dateFrom"), DateFrom);
    if (DateTo != 0)
        TiPSXMLWriter::AddDate(root, QStringLiteral("dateTo"), DateTo);
    if (AlertTime != 0)
        TiPSXMLWriter::AddDateTime(root, QStringLiteral("alertTime"), qrvl::LocalTimeToUTC(AlertTime), true);
    TiPSXMLWriter::AddNumber(root, QStringLiteral("completion"), Completion);
    TiPSXMLWriter::AddNumber(root, QStringLiteral("priority"), Priority);
    TiPSXMLWriter::AddTextUnlessBlank(root, QStringLiteral("notes"), Notes);
    return writer.Text();
}

int TiPSTask::Level() const
{
    return iPSLevel(*this, Server ? Server->TaskCount() : 1);
}

void TiPSTask::SetChanged(bool Silent)
{
    if (iPSMarkChanged(*this) && !Silent && Server)
        Server->SendTaskListsAndTasks(false);
}

void TiPSTask::Delete(bool Silent)
{
    const bool phoneHasIt = iPSMarkDeleted(*this);
    if (Silent || !Server)
        return;
    if (phoneHasIt)
        Server->SendTaskListsAndTasks(false);
    else
        Server->RemoveTask(this);
}

namespace {

// The partner of Id in Map, in either column.
bool toDoPartner(const TSyncInfoList &Map, qint64 Id, qint64 &Partner)
{
    return Map.FindID(Id, Partner, false);
}

qint64 todoRecordKey(const QString &RecordId)
{
    return TextHashID(RecordId);
}

} // namespace

void RecordToToDoList(const TiPSTaskList &Record, TTreeInfo &List)
{
    List.SetName(Record.Title);
}

void ToDoListToRecord(TTreeInfo &List, TiPSTaskList &Record)
{
    Record.Title = List.Subject();
    Record.SetChanged(true);
}

void RecordToToDo(const TiPSTask &Record, TToDo &ToDo, const TSyncInfoList &ListMap,
                  const TSyncInfoList &ToDoMap)
{
    qint64 partner = 0;
    if (toDoPartner(ListMap, Record.List ? todoRecordKey(Record.List->RecordId) : 0, partner))
        ToDo.SetidList(qint32(partner));
    partner = 0;
    if (!toDoPartner(ToDoMap, Record.Parent ? todoRecordKey(Record.Parent->RecordId) : 0, partner))
        partner = 0;
    ToDo.SetidParent(partner);
    ToDo.SetStartTime(Record.DateFrom);
    ToDo.SetDueDate(Record.DateTo);
    ToDo.SetTitle(Record.Subject);
    // A phone that does not track completion sends 0: a local 0 or "not tracked" stays as it is.
    if (Record.Completion != 0 || ToDo.Completion() > 0)
        ToDo.SetCompletion(Record.Completion);
    if (Record.Priority > 0)
        ToDo.SetPriority(2);
    else
        ToDo.SetPriority(qint8(Record.Priority & 0xFF));
    ToDo.Reminder().SetTime(Record.AlertTime);
    ToDo.SetText(Record.Notes);
    ToDo.SetExpanded(Record.Expanded);
}

void ToDoToRecord(TToDo &ToDo, TiPSTask &Record, TiPSToDoStore &Server, const TSyncInfoList &ListMap,
                  const TSyncInfoList &ToDoMap)
{
    qint64 partner = 0;
    if (toDoPartner(ListMap, ToDo.idList(), partner) &&
        (!Record.List || todoRecordKey(Record.List->RecordId) != partner)) {
        for (int i = 0; i < Server.TaskListCount(); ++i)
            if (todoRecordKey(Server.GetTaskList(i)->RecordId) == partner) {
                Record.List = Server.GetTaskList(i);
                break;
            }
    }
    partner = 0;
    if (toDoPartner(ToDoMap, ToDo.idParent(), partner)) {
        if (!Record.Parent || todoRecordKey(Record.Parent->RecordId) != partner) {
            for (int i = 0; i < Server.TaskCount(); ++i)
                if (Server.GetTask(i) != &Record && todoRecordKey(Server.GetTask(i)->RecordId) == partner) {
                    Record.Parent = Server.GetTask(i);
                    break;
                }
        }
    } else {
        Record.Parent = nullptr;
    }
    Record.DateFrom = ToDo.StartTime();
    Record.DateTo = ToDo.DueDate();
    Record.Subject = ToDo.Title();
    Record.Completion = ToDo.Completion() < 0 ? 0 : quint8(ToDo.Completion());
    switch (quint8(ToDo.Priority())) {
    case 254:
    case 255:
        Record.Priority = -1;
        break;
    case 2:
    case 3:
        Record.Priority = 1;
        break;
    default:
        Record.Priority = 0;
    }
    Record.AlertTime = ToDo.Reminder().Time();
    Record.Notes = ToDo.Text();
    Record.Expanded = ToDo.Expanded();
    Record.SetChanged(false);
}

void ApplyToDoDecisions(TSyncInfoList &ToDoMap, const TSyncInfoList &ListMap,
                        std::vector<TSyncItems> &Entries, TiPSToDoStore &Server)
{
    iPSApplyDecisions<TToDo>(
        ToDoMap, Entries, &TSyncItems::PhoneTask,
        [&](TiPSTask &Record, TToDo &ToDo) { RecordToToDo(Record, ToDo, ListMap, ToDoMap); },
        [&](TToDo &ToDo, TiPSTask &Record) { ToDoToRecord(ToDo, Record, Server, ListMap, ToDoMap); });
}
