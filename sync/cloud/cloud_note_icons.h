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

// A kind worker's way to the note icons' mappings, waited for the first time an icon of the
// user's own is translated.
class TNoteIconTranslator
{
public:
    explicit TNoteIconTranslator(TBaseOwnCloudThread &Worker) : FWorker(Worker) {}
    // Index from one side to the other: a built-in icon as it is, one of the user's own through
    // the mappings; Result stays as it was when no mapping knows the icon. False when the
    // mappings cannot be had (the icons worker failed or the run stopped).
    bool Translate(qint32 Index, bool FromLocal, qint32 &Result);

private:
    TBaseOwnCloudThread &FWorker;
    bool FAsked = false;
    TSyncInfoList *FMappings = nullptr;
};

class TNoteIconsSyncThread : public TBaseOwnCloudThread
{
public:
    explicit TNoteIconsSyncThread(TOwnCloudSyncThread &Owner);
    ~TNoteIconsSyncThread() override;

protected:
    void ExecuteSync() override;
};
