#pragma once

// The to-do lists, to-dos and custom to-do fields of the app (pages 8, requests 9, the desktop's
// lists 10): their records, and the store that keeps the records a run has received, reads them
// from the app's pages, writes the id requests and sends the desktop's changes.

#include "sync/android/android_record_lists.h"
#include "sync/android/android_records.h"
#include "sync/android/android_server.h"

#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

class TAnSTaskStore;

class TAnSTaskList : public TAnSTitledList
{
public:
    TAnSTaskList(TAndroidServerExt *AServer, TAnSTaskStore *AStore);

    TAnSTaskStore *Store;

    QString RootName() const override { return QStringLiteral("taskList"); }
    // The list's tasks leave the store with it.
    void Delete(bool NoSend) override;

protected:
    int storeListCount() const override;
    void moveInStore() override;
    void requestSend() override;
};

class TAnSTask : public TAnSQRVLItem
{
public:
    TAnSTask(TAndroidServerExt *AServer, TAnSTaskStore *AStore);

    TAnSTaskStore *Store;
    // 0: at the top of its list.
    qint64 ParentID = 0;
    qint64 ListID = 0;
    bool Expanded = true;
    // Local time; 0 none; a whole date is a date without time.
    TDateTime StartTime = 0;
    // Local time; 0 none; a whole date stands for the end of the day before (due on 10 May holds
    // 11 May 00:00).
    TDateTime DueTime = 0;
    quint8 Completion = 0;
    // The program's scale as the app keeps it: -2 .. 3 (see AnSPriorityFromProgram).
    qint8 Priority = 0;
    bool ShowInCalendar = false;
    QString Notes;
    std::unique_ptr<TAnSRepeatInfo> RepeatInfo;
    QString Location;
    // -1: not given.
    qint64 CategoryID = 0;
    QStringList AssigneeIDs;
    std::vector<TAnSQRVLField> AdditionalFields;
    TAnSQRVLReminders Reminders;

    int AdditionalFieldCount() const { return int(AdditionalFields.size()); }
    TAnSQRVLField &GetAdditionalField(int Index) { return AdditionalFields.at(size_t(Index)); }
    TAnSQRVLField &AddAdditionalField();
    void DeleteAdditionalField(int Index);
    void SetRepeatInfo(std::unique_ptr<TAnSRepeatInfo> Value) { RepeatInfo = std::move(Value); }

    // The last task of the store with ParentID as its id; null for 0 or none.
    TAnSTask *Parent() const;
    // 0 at the top. Parents that form a loop end the count after as many steps as the store
    // holds tasks.
    int Level() const;

    QString RootName() const override { return QStringLiteral("task"); }
    void Delete(bool NoSend) override;
    void Change(bool NoSend) override;

protected:
    void writeFields(TXMLNode *Root) override;
    void resetFields() override;
    void readField(const QString &Name, const QByteArray &Content, bool Start) override;
    void finishRead() override;

private:
    // While reading: the custom field the "type" and "value" go into, and whether a rule is read.
    int m_field = -1;
    bool m_inRule = false;
    // A start or due time that held a time of day is UTC on the wire.
    bool m_startTimed = false;
    bool m_dueTimed = false;
};

class TAnSTaskFieldType : public TAnSFieldType
{
public:
    TAnSTaskFieldType(TAndroidServerExt *AServer, TAnSTaskStore *AStore);

    TAnSTaskStore *Store;

    // Both send also for a deleted type.
    void Delete(bool NoSend) override;
    void Change(bool NoSend) override;
};

// The level of the first minus that of the second.
int CompareTasksByLevel(const TAnSTask &First, const TAnSTask &Second);

// The to-do records of one run, in arrival (or creation) order.
class TAnSTaskStore
{
public:
    explicit TAnSTaskStore(TAndroidServerExt &AServer);
    ~TAnSTaskStore();
    TAnSTaskStore(const TAnSTaskStore &) = delete;
    TAnSTaskStore &operator=(const TAnSTaskStore &) = delete;

    // Fills the server's row of to-dos: the page readers, the sort after each page, the emptying
    // of the received records, the id requests and the sender.
    void Install();

    TAndroidServerExt &Server() const { return FServer; }
    int TaskListCount() const { return int(FTaskLists.size()); }
    int TaskCount() const { return int(FTasks.size()); }
    int TaskFieldTypeCount() const { return int(FFieldTypes.size()); }
    TAnSTaskList *GetTaskList(int Index) const { return FTaskLists.at(size_t(Index)).get(); }
    TAnSTask *GetTask(int Index) const { return FTasks.at(size_t(Index)).get(); }
    TAnSTaskFieldType *GetTaskFieldTypes(int Index) const { return FFieldTypes.at(size_t(Index)).get(); }
    int IndexOfTaskList(const TAnSTaskList *Record) const;
    // The first task of that id; null when none. Indexed: whoever sets the ids of records already
    // in the store calls Reindex after.
    TAnSTask *FindTask(qint64 ID) const;
    // The last task of that id.
    TAnSTask *FindLastTask(qint64 ID) const;
    TAnSTaskList *FindTaskList(qint64 ID) const;
    TAnSTaskFieldType *FindTaskFieldType(qint64 ID) const;
    void Reindex();

    // New records at the end of their list; lists and tasks take their position as index.
    TAnSTaskList *AddTaskList();
    TAnSTask *AddTask();
    TAnSTaskFieldType *AddTaskFieldType();
    void MoveTaskList(TAnSTaskList *Record, int Position);
    void RemoveTaskList(TAnSTaskList *Record);
    void RemoveTask(TAnSTask *Record);
    void RemoveTaskFieldType(TAnSTaskFieldType *Record);
    void Clear();
    // Parents before children, otherwise in the order they came.
    void SortByLevel();

    // One element of the app's page; one that is no readable record (no id, an id that is no
    // number, a date that is no date) is logged and dropped, the records before it untouched. A
    // task whose id is held already is renewed in place and keeps the desktop's change state.
    void ReadTaskList(const QByteArray &ElementText);
    void ReadTask(const QByteArray &ElementText);
    void ReadTaskFieldType(const QByteArray &ElementText);
    // Moves up to a page of ids from the front of Ids into the id request under Root.
    static void WriteIds(TXMLNode *Root, QStringList &Ids);
    // The id request: "none" (the bare request, received records emptied), a comma list or "next".
    void RequestTasks(const QString &Ids);
    void RequestAllTasks();

    // Hands the changes to the kind's sender, when one is set.
    void RequestSend();
    // One page (the first of a send cycle with First) of the desktop's changes as 10/0: field
    // types first, then lists, then tasks, up to a page of operations of one kind each. A record
    // flagged deleted that the app never had leaves without an operation. The first page waits
    // until the app has answered the cycle's last page. Raises "No client connected" without an
    // app.
    void SendTaskChanges(bool First);
    int TasksDone = 0;
    int TasksTotal = 0;
    // Tasks sent so far of the cycle's total; Stop leaves the page unsent.
    TAndroidServer::TProgress OnTasksSendProgress;

private:
    enum TRecordKind { rkFieldType, rkList, rkTask };
    void settle(TAnSQRVLBaseItem *Record, TRecordKind Kind, const TAnSStatus &Status);
    template <class TRecord>
    int addPage(std::vector<std::unique_ptr<TRecord>> &Records, TRecordKind Kind, TXMLNode *Container);
    // Drops what stands for Record among the operations.
    void forget(const TAnSQRVLBaseItem *Record);

    TAndroidServerExt &FServer;
    std::vector<std::unique_ptr<TAnSTaskList>> FTaskLists;
    std::vector<std::unique_ptr<TAnSTask>> FTasks;
    std::vector<std::unique_ptr<TAnSTaskFieldType>> FFieldTypes;
    std::unordered_map<qint64, TAnSTask *> FFirstById;
    std::unordered_map<qint64, TAnSTask *> FLastById;
    TAnSRecordOps FOps;
};

class TDB;
class TSyncInfoList;
class TToDo;
class TTreeInfo;
class TBaseField;

// The ids of the other side, through the mappings the sync keeps; each lookup says false when
// the mapping holds none.
struct TAnSToDoIds
{
    std::function<bool(qint64 PhoneId, qint64 &LocalId)> LocalList;
    std::function<bool(qint64 LocalId, qint64 &PhoneId)> PhoneList;
    std::function<bool(qint64 PhoneId, qint64 &LocalId)> LocalToDo;
    std::function<bool(qint64 PhoneId, qint32 &LocalId)> LocalCategory;
    std::function<bool(qint32 LocalId, qint64 &PhoneId)> PhoneCategory;
    std::function<bool(qint64 PhoneId, qint64 &LocalId)> LocalContact;
    std::function<bool(qint64 LocalId, qint64 &PhoneId)> PhoneContact;
    // Custom fields: the program's field id and the app's type id.
    std::function<bool(qint32 LocalField, qint64 &PhoneType)> PhoneField;
};

class TAnSAttachmentStore;

// What the copies of a to-do do with its attachments; without mappings or store: nothing.
struct TAnSToDoAttachments
{
    TAnSAttachmentStore *Store = nullptr;
    TSyncInfoList *Mappings = nullptr;
    // The app's attachment ids whose data the copy from the phone needs.
    QStringList *IDsToRequest = nullptr;
};

void ToDoListFromPhone(const TAnSTaskList &Record, TTreeInfo &List);
void ToDoListToPhone(const TTreeInfo &List, TAnSTaskList &Record);
void TaskFieldFromPhone(const TAnSTaskFieldType &Record, TBaseField &Field);
void TaskFieldToPhone(const TBaseField &Field, TAnSTaskFieldType &Record);
// Nothing is written into a to-do the user may not write: false then, and the caller sends the
// program's version to the phone instead (the app's change cannot be kept). SyncVersion is the app's
// (from 10 on the notes are HTML and the app's order counts). The rule is stored in DB's open
// write transaction.
bool ToDoFromPhone(const TAnSTask &Record, TToDo &ToDo, const TAnSToDoIds &Ids, int SyncVersion,
                   const TAnSToDoAttachments &Attachments = {});
// ParentID takes the program's parent id; the sync turns it into the app's once every new task
// has its mapping.
void ToDoToPhone(TToDo &ToDo, TAnSTask &Record, const TAnSToDoIds &Ids, int SyncVersion,
                 const TAnSToDoAttachments &Attachments = {});
