#pragma once

// The note icons (the pictures of notes, password entries and groups), kept in step with
// "NoteIcons.csv" ("ID;LastChanged;") and the picture files of the folder "NoteIcons" of the
// run's server folder, one "<id>.ico" per custom icon in whatever picture format it holds.
// Built-in icons (ids below 100) have a row but no file and pair by id; a custom row whose file
// is gone is dropped. A new custom icon pairs with a row whose file has the same first four MD5
// bytes as its picture. The notes and password workers translate icon ids through this worker's
// mappings (remote database -13) once its local changes are committed.

#include "sync/cloud/cloud_merge.h"
#include "sync/cloud/cloud_sync_thread.h"

class TWDObject;

class TWDNoteIcon : public TIndexRow
{
public:
    // The row's picture file found in the folder during this run; null when there is none.
    TWDObject *IconFile = nullptr;
};

// The mappings' remote database of note icons.
inline constexpr qint32 NoteIconsIDDatabase = -13;

// The first four MD5 bytes of a picture as a little-endian signed number; 0 for no bytes.
qint32 NoteIconHash(const QByteArray &Picture);

class TNoteIconsSyncThread : public TBaseOwnCloudThread
{
public:
    explicit TNoteIconsSyncThread(TOwnCloudSyncThread &Owner);
    ~TNoteIconsSyncThread() override;

protected:
    void ExecuteSync() override;
};
