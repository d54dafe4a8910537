#pragma once

// To-do lists and note trees, the containers of to-dos and notes, kept in step with "ToDoLists.csv"
// and "NoteTrees.csv" of the run's server folder ("ID;LastChanged;Name;Color;IsPrivate;ReadOnly;").
// Both kinds share one row, one file format and one merge (SyncTreeInfos). The to-dos and notes
// workers wait for these workers' done events, then use their mappings (remote database -2 and
// -10) and the remote ID of the default container, to which items of an unknown list go.
//
// With the profile parameter "SyncCalendars" "1" the containers of the profile's own account take
// part (a writable default one is made there first); otherwise those of the local account.

#include "sync/cloud/cloud_merge.h"
#include "sync/cloud/cloud_sync_thread.h"

class TTreeInfoList;

class TWDTreeInfo : public TIndexRow
{
public:
    QString Name;
    qint32 Color = 0;
    bool IsPrivate = false;
    bool ReadOnly = false;
};

inline constexpr qint32 ToDoListsIDDatabase = -2;
inline constexpr qint32 NoteTreesIDDatabase = -10;

// The merge of one container kind on the worker's connection. List is loaded; mappings is a list
// on DB, loaded here. False when the run stopped it.
bool SyncTreeInfos(TBaseOwnCloudThread &Worker, TDB &DB, TTreeInfoList &List, TSyncInfoList &Mappings,
                   const QString &FileName, qint32 IDDatabase);

// The worker of one container kind: to-do lists or note trees.
class TTreeInfosSyncThread : public TBaseOwnCloudThread
{
public:
    ~TTreeInfosSyncThread() override;
    // The remote ID of the default container after the merge; 0 when it has no mapping (also
    // after a stop). Read once the done event is set.
    qint32 DefaultListID() const { return FDefaultListID; }

protected:
    TTreeInfosSyncThread(TOwnCloudSyncThread &Owner, TCloudKind Kind);
    void ExecuteSync() override;

    qint32 FDefaultListID = 0;
};

class TToDoListsSyncThread : public TTreeInfosSyncThread
{
public:
    explicit TToDoListsSyncThread(TOwnCloudSyncThread &Owner);
};

class TNoteTreesSyncThread : public TTreeInfosSyncThread
{
public:
    explicit TNoteTreesSyncThread(TOwnCloudSyncThread &Owner);
};
