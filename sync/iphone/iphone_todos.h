#pragma once

// The phone's to-do lists and to-dos as the sync holds them during one run (TiPSTaskList,
// TiPSTask), their XML elements "taskList" and "task", TiPSToDoStore, which owns them for a run
// (the phone server derives from it), and the copies to and from local to-do lists and to-dos with
// the application of the change list's decisions.
//
// Times are local here and UTC on the wire, except the start and due dates, which travel as the
// dates they are. Notes hold CR LF line breaks here and travel with LF.
//
// Records belong to the thread that runs the sync; they carry no locking.

#include "sync/iphone/iphone_xml.h"

#include "app/core/datetime.h"

#include <QString>

#include <vector>

class TSyncInfoList;
class TToDo;
class TTreeInfo;
class TXMLNode;
class TiPSTask;
class TiPSTaskList;
struct TSyncItems;

// The to-do list and to-do records of one run, in the order the phone sent them or the passes
// added them. Removing a record frees it.
class TiPSToDoStore
{
public:
    TiPSToDoStore();
    virtual ~TiPSToDoStore();
    TiPSToDoStore(const TiPSToDoStore &) = delete;
    TiPSToDoStore &operator=(const TiPSToDoStore &) = delete;

    // The PC's local time minus the phone's clock, in days; added to the phone's time stamps.
    TDateTime ClockOffset = 0;

    int TaskListCount() const { return m_lists.Count(); }
    TiPSTaskList *GetTaskList(int Index) const { return m_lists.Get(Index); }
    TiPSTaskList *AddTaskList();
    // The last list whose RecordId is Id exactly; null when none has it.
    TiPSTaskList *FindTaskList(const QString &Id) const;
    // Frees the record; to-dos that pointed at it lose their list.
    void RemoveTaskList(const TiPSTaskList *List);

    int TaskCount() const { return m_tasks.Count(); }
    TiPSTask *GetTask(int Index) const { return m_tasks.Get(Index); }
    TiPSTask *AddTask();
    // The last to-do whose RecordId is Id exactly; null when none has it.
    TiPSTask *FindTask(const QString &Id) const;
    // Frees the record; sub-to-dos that pointed at it lose their parent.
    void RemoveTask(const TiPSTask *Task);
    // Parents before their sub-to-dos; equal levels keep their order.
    void SortTasksByLevel();

    void Clear();

    // Sends the changed and deleted records that are due. Without a connected phone there is
    // nobody to send to: the store alone raises "No client connected".
    virtual void SendTaskListsAndTasks(bool First);

private:
    TiPSOwningList<TiPSTaskList> m_lists;
    TiPSOwningList<TiPSTask> m_tasks;
};

class TiPSTaskList
{
public:
    explicit TiPSTaskList(TiPSToDoStore *AServer) : Server(AServer) {}

    TiPSToDoStore *Server;
    // Empty until the phone acknowledges a new list.
    QString RecordId;
    QString Title;
    // On the PC's clock; 0 for a list made here.
    TDateTime DateModified = 0;
    bool Changed = false;
    bool Deleted = false;
    // The phone's error for the last operation sent; 0 none.
    qint32 ErrorCode = 0;

    // Fills the record from a "taskList" element; Changed, Deleted and ErrorCode stay. A date that
    // does not read raises EiPSXMLError with the fields read so far kept.
    void LoadFromXML(const TXMLNode *Element);
    QString SaveToXML() const;

    // Silent false sends at once.
    void SetChanged(bool Silent);
    // A list the phone never had is dropped at once with its to-dos when not Silent; the record is
    // freed then, so the caller must not use it afterwards.
    void Delete(bool Silent);
};

class TiPSTask
{
public:
    explicit TiPSTask(TiPSToDoStore *AServer) : Server(AServer) {}

    TiPSToDoStore *Server;
    // Empty until the phone acknowledges a new to-do.
    QString RecordId;
    QString Subject;
    // Records of the same store, not owned; null for none.
    TiPSTask *Parent = nullptr;
    TiPSTaskList *List = nullptr;
    // A to-do made here starts expanded.
    bool Expanded = true;
    // Whole dates; 0 none.
    TDateTime DateFrom = 0;
    TDateTime DateTo = 0;
    quint8 Completion = 0;
    // The phone's priority; the PC sends -1, 0 or 1.
    qint32 Priority = 0;
    // Local; 0 none.
    TDateTime AlertTime = 0;
    // CR LF line breaks.
    QString Notes;
    // On the PC's clock; read only.
    TDateTime DateModified = 0;
    bool Changed = false;
    bool Deleted = false;
    qint32 ErrorCode = 0;

    // Fills the record from a "task" element; Changed, Deleted and ErrorCode stay. The parent and
    // the list are looked up among the records the store holds so far. A number or date that does
    // not read raises EiPSXMLError with the fields read so far kept.
    void LoadFromXML(const TXMLNode *Element);
    QString SaveToXML() const;

    // 0 without a parent, else the parent's level plus one.
    int Level() const;

    // Silent false sends at once. A deleted record stays deleted: SetChanged does nothing on it.
    void SetChanged(bool Silent);
    // A to-do the phone never had is dropped at once when not Silent; the record is freed then.
    void Delete(bool Silent);
};

// The copies between a phone list and a local to-do list.
void RecordToToDoList(const TiPSTaskList &Record, TTreeInfo &List);
void ToDoListToRecord(TTreeInfo &List, TiPSTaskList &Record);
// The phone's version into the local to-do, whose list and parent follow the maps (a parent
// without a partner makes it a top-level to-do; a list without one leaves the list). Not stored.
void RecordToToDo(const TiPSTask &Record, TToDo &ToDo, const TSyncInfoList &ListMap,
                  const TSyncInfoList &ToDoMap);
// The local to-do into the phone's version, which is sent at once: without a connected phone that
// raises "No client connected" after the record was filled and flagged.
void ToDoToRecord(TToDo &ToDo, TiPSTask &Record, TiPSToDoStore &Server, const TSyncInfoList &ListMap,
                  const TSyncInfoList &ToDoMap);

// The user's decisions of the to-do pass: skipped entries and entries of to-dos without a mapping
// in ToDoMap are passed over; the phone's version goes into the local to-do, or the local one into
// the phone record; then the mapping is flagged changed so that it is stored.
void ApplyToDoDecisions(TSyncInfoList &ToDoMap, const TSyncInfoList &ListMap,
                        std::vector<TSyncItems> &Entries, TiPSToDoStore &Server);
