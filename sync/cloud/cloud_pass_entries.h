#pragma once

// The password entries, kept in step with "PassEntries.csv" of the run's server folder. Each row
// holds every field value of its entry as lines "id=value" (CR LF each), the values escaped so
// that none holds a line break; a custom field goes by the server id its definition's mapping
// gives, and one without a mapping is neither written nor changed. Password values are not set
// apart: the file as a whole is enciphered like every password file of the run (written with the
// profile's password, read with the file password the user gave during the run, else the
// profile's).
//
// The worker starts the field definitions, groups, attachments and link threads of passwords and
// frees them at its end. The run's file-password prompt decides as for the groups: cancelled, the
// entries are left as they are (the file is only read); the start-over answer makes every local
// entry a new row of a new file and deletes the entry mappings of earlier runs; a password given
// in this run has the file written back under the profile's password.
//
// The run's done event of passwords is set by the groups worker once the groups are committed.
// When this worker leaves before its commit it sets that event itself without mappings, so that
// the link threads waiting for it give up instead of waiting for the run's end.

#include "sync/cloud/cloud_sync_thread.h"

#include <QString>

#include <memory>

class TPassGroupsSyncThread;

class TWDPassEntry : public TIndexRow
{
public:
    bool IsPrivate = false;
    // The field lines in the older plain form; this program writes it empty.
    QString Fields;
    QString FieldsHTML;
    bool ReadOnly = false;
    QString Tags;
    // Below 100 a built-in icon, else the server id of a note icon.
    qint32 IconIndex = 0;
};

class TPassEntriesSyncThread : public TBaseOwnCloudThread
{
public:
    explicit TPassEntriesSyncThread(TOwnCloudSyncThread &Owner);
    ~TPassEntriesSyncThread() override;

protected:
    void ExecuteSync() override;

private:
    // Waits for the groups worker and frees it, then lets every wait for the passwords end.
    void endGroups(bool Committed);

    TManualResetEvent &FPasswordsDoneEvent;
    std::unique_ptr<TPassGroupsSyncThread> FGroupsThread;
};
