#pragma once

// Calendar events (single events and series) kept in step with the VEVENT items of the CalDAV
// collections that the calendar worker lists and prepares. Only events inside the profile's date
// window take part; a series travels with its head. What iCalendar has no property for travels in
// X-QRVL- lines (cloud_event_copy.h).
//
// The worker waits for the calendar worker, merges, commits the local events and sets the run's
// done event of events, then stores the server items; the mappings are written last, and only
// for the items the server took, so a failed upload comes back as an upload, never as a
// duplicate. A stop before the commit leaves the database, the server and the mappings as they
// were.

#include "sync/cloud/cloud_sync_thread.h"

// The points between the phases of a run, before anything is committed.
enum class TEventsPhase {
    ServerItems,
    LocalEvents,
    Mappings,
    LocalChanges,
    Multiget,
    ServerPass,
    NewLocal,
    LocalStore
};

class TTasksSyncThread : public TBaseOwnCloudThread
{
public:
    explicit TTasksSyncThread(TOwnCloudSyncThread &Owner);
    ~TTasksSyncThread() override;

protected:
    void ExecuteSync() override;
    // Whether the run goes on after the phase: not once it is stopped.
    virtual bool Continue(TEventsPhase Phase)
    {
        Q_UNUSED(Phase);
        return !Cancelled();
    }
};
