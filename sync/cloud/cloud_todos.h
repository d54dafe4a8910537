#pragma once

// To-dos kept in step with the VTODO items of the CalDAV collections that the calendar worker
// lists and prepares: one collection per to-do list ("SyncCalendars" = "1") or all to-dos in one.
// What iCalendar has no property for travels in X-QRVL- lines (cloud_todo_copy.h).
//
// The worker starts the to-do lists worker and the field definitions of to-dos ("TaskFields.csv")
// and waits for both before it copies anything: a to-do names its list and its fields by their
// remote ids. Parents go before their children both ways. Assignees go through the contact
// mappings when the profile syncs contacts and the run has a contacts worker; otherwise they stay
// as they are.
//
// Mapped to-dos of a collection that was not listed stand in as placeholders, read only when they
// must come down. The local to-dos are committed before the server items are stored; the mappings
// are written last and only for what the server took, so a failed upload comes back as an upload,
// never as a duplicate. A stop before the commit leaves the database, the server and the mappings
// as they were.

#include "sync/cloud/cloud_sync_thread.h"

#include <memory>

class TSyncInfoList;
class TToDoListsSyncThread;

// The mappings' remote database of the field definitions of to-dos.
inline constexpr qint32 ToDoFieldsIDDatabase = -3;

// The points between the phases of a run, before anything is committed.
enum class TToDosPhase {
    ServerItems,
    LocalToDos,
    Mappings,
    LocalChanges,
    Multiget,
    ServerPass,
    NewLocal,
    LocalStore
};

class TToDosSyncThread : public TBaseOwnCloudThread
{
public:
    explicit TToDosSyncThread(TOwnCloudSyncThread &Owner);
    ~TToDosSyncThread() override;

    // The to-do lists worker this one starts: the calendar worker waits for it before it pairs the
    // lists with their collections.
    TBaseOwnCloudThread *SubWorker(TCloudKind Kind) const override;

protected:
    void ExecuteSync() override;
    // Whether the run goes on after the phase: not once it is stopped.
    virtual bool Continue(TToDosPhase Phase)
    {
        Q_UNUSED(Phase);
        return !Cancelled();
    }

private:
    // The contact mappings the assignees go through; null when the profile or the run has no
    // contacts. False when the run stopped during the wait.
    bool waitContactMappings(const TSyncInfoList *&Mappings);

    std::unique_ptr<TToDoListsSyncThread> FLists;
};
