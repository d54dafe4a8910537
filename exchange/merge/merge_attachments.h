#pragma once

// The attachment merge, run after an owner type's items: attachments are rows of their own, paired
// and compared with records of their own (kind 100 + the owner's item type). Only the stamps (id,
// owner, change time) of all attachments are read; the rows that need work are loaded, and their
// bytes are fetched only when they are copied.

#include "app/core/item_kind.h"
#include "exchange/merge/merge_records.h"

class TAttachment;

// A pair of attachments: B unpaired in the second database, A in the first; equal file names on
// owners that the owner records pair (or both without owner). An inline part of a message is
// matched by its content id instead: each file that stored the message made up its own name.
bool AttachmentsMatch(const TAttachment &B, const TAttachment *A, const TMergeRecords &OwnerRecords,
                      TItemType OwnerType);

// Overwrites Target with Source under TargetOwner (0: Source's owner translated through
// OwnerRecords; an owner without partner raises "Attachment sync error."). A note attachment's
// "cid:" id is translated through ContentIdRecords. A linked file (a name with a folder) carries
// only its name. Target is stored at once in the running write transaction 1.
void CopyAttachmentAcross(const TAttachment &Source, TAttachment &Target, qint64 TargetOwner,
                          const TMergeRecords &OwnerRecords, TItemType OwnerType,
                          const TMergeRecords *ContentIdRecords);

// Deletes the attachment rows of a comma list of ids in the running write transaction 1.
void DeleteAttachmentRows(TDB &DB, const QString &IDs);

// False when the user cancelled (nothing of it was written).
bool DbMergeAttachments(TDB &First, TDB &Second, TItemType OwnerType, const TMergeRecords &OwnerRecords,
                        quint8 Mode, bool DeleteMissing, TSyncType SyncType,
                        const TMergeRecords *ContentIdRecords = nullptr);
