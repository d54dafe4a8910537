#pragma once

// Messages merged between two files after their accounts, folders and rules. A mail database may
// hold tens of thousands of messages, so each copy is written the moment it is made and freed.

#include "exchange/merge/merge_records.h"

class TDB;
class TMessage;

// Same Created and Received times (to the millisecond), Message-ID, subject and sender, and the
// folder records pair the two folders. B lies in the second database, A in the first.
bool MessagesMatch(TMessage &B, TMessage &A, const TMergeRecords &FolderRecords);

// The merge records a copied message needs translated into the target.
struct TMessageMergeRecords
{
    const TMergeRecords *Folders = nullptr;
    const TMergeRecords *Accounts = nullptr;
    const TMergeRecords *Messages = nullptr;
    const TMergeRecords *Categories = nullptr;
};

// Overwrites Target with Source (raw source, flags, dates, ids), puts it in the partner folder
// ("Message sync error." without one), the partner account (0 without), under the partner parent
// (-1 when the parent is not in the target) and category, and stores it at once with its blobs.
// FromFirst: Source lies in the first database.
void CopyMessageAcross(TMessage &Source, TMessage &Target, const TMessageMergeRecords &Records, bool FromFirst);

// Merges the mail accounts, folders and rules, then the messages. AccountRecords (kind 12) and
// MessageRecords (kind 14) come from the caller; CategoryRecords (kind 8) may be null.
void DbMergeMessages(TDB &First, TDB &Second, TMergeRecords &AccountRecords, TMergeRecords &MessageRecords,
                     const TMergeRecords *CategoryRecords, quint8 Mode, bool DeleteMissing, TSyncType SyncType);
