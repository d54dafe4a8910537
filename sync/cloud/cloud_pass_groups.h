#pragma once

// The password groups, kept in step with "PassGroups.csv" of the run's server folder, enciphered
// like every password file of the run: written with the profile's password, read with the file
// password the user gave during the run, else the profile's. The member lists hold entry ids,
// server ids in the file and local ids here, translated through the password entries worker's
// mappings; a member without a mapping is left out both ways. Groups are merged parents first, so
// that a child finds its parent's mapping.
//
// The run's file-password prompt decides three things: cancelled, the groups are left as they are
// (the file is only read); the start-over answer makes every local group a new row of a new file,
// and the group mappings of earlier runs are deleted; a password given in this run has the file
// written back under the profile's password.

#include "sync/cloud/cloud_sync_thread.h"

#include "app/core/manual_reset_event.h"

#include <QString>

class TWDPassGroup : public TIndexRow
{
public:
    qint64 idParent = 0;
    QString Name;
    bool IsPrivate = false;
    qint32 IconIndex = 0;
    bool Expanded = false;
    qint32 Index = 0;
    // Server ids of the members, comma-separated.
    QString PassEntries;
    bool ReadOnly = false;
};

inline constexpr qint32 PassGroupsIDDatabase = -16;
inline constexpr qint32 PassEntriesIDDatabase = -15;

// Made and started by the password entries worker. The thread reads its file at once, then waits
// for EntriesDoneEvent before it reads EntryMappings (both the entries worker's); it sets
// GroupsDoneEvent (the run's passwords-done event) once the groups are committed.
class TPassGroupsSyncThread : public TBaseOwnCloudThread
{
public:
    TPassGroupsSyncThread(TOwnCloudSyncThread &Owner, TSyncInfoList &EntryMappings,
                          TManualResetEvent &EntriesDoneEvent, TManualResetEvent &GroupsDoneEvent);
    ~TPassGroupsSyncThread() override;

protected:
    void ExecuteSync() override;

private:
    TSyncInfoList &FEntryMappings;
    TManualResetEvent &FEntriesDoneEvent;
    TManualResetEvent &FGroupsDoneEvent;
    // Set when the entries worker lets this thread go without having set EntriesDoneEvent.
    TManualResetEvent FEntriesGone;
};
