#pragma once

// The file attachments of one item kind, kept in step with the kind's attachments index file
// ("ID;idParent;LastChanged;FileName;", never enciphered) and its folder of the run's server
// folder, which holds one file per attachment named by the row's decimal ID. A row names its
// parent by the parent's server id, so the worker waits for its kind worker's mappings before it
// merges; attachments of items that kind did not sync take no part.
//
// File names come from the server. An attachment with a file keeps only a safe last segment of
// the row's name; a row without file whose name holds a path is a link to a file, kept as the
// text it is and never opened or written as a path. An empty file goes up as an empty file: a row
// without file and without path names nothing and is dropped.
//
// Started by the kind worker (notes, passwords, events, to-dos, contacts) right after its
// mappings are loaded; the kind worker sets ParentsDone once its local changes are committed and
// frees this thread at its own end, which waits for it. Freed without ParentsDone (the kind worker
// failed or stopped), the thread leaves without merging.

#include "sync/cloud/cloud_sync_thread.h"

#include "items/core/item_types.h"

#include <QString>

class TSyncInfoList;

// The index file and folder of a kind's attachments; empty names for a kind without attachments.
struct TAttachmentFiles
{
    QString IndexFileName, FolderName;
};
TAttachmentFiles AttachmentFilesOfKind(TItemType ItemType);

// The mappings' remote database of a kind's attachments.
inline constexpr qint32 AttachmentsIDDatabase(TItemType ItemType)
{
    return -100 - qint32(ItemType);
}

class TAttachmentsSyncThread final : public TBaseOwnCloudThread
{
public:
    // Starts the thread. ParentMappings are the kind worker's (remote: the parent's server id);
    // they are read only once ParentsDone is set and must not change from then on.
    TAttachmentsSyncThread(TOwnCloudSyncThread &Run, TItemType ItemType, TSyncInfoList &ParentMappings,
                           const QString &IndexFileName, const QString &FolderName,
                           TManualResetEvent &ParentsDone);
    ~TAttachmentsSyncThread() override;

protected:
    void ExecuteSync() override;

private:
    const TItemType FItemType;
    TSyncInfoList &FParentMappings;
    const QString FIndexFileName, FFolderName;
    TManualResetEvent &FParentsDoneEvent;
    // Set when the kind worker lets this thread go without having set ParentsDone.
    TManualResetEvent FParentsGone;
};
