#pragma once

// The attachments of the kind under way in an Android run: its attachment mappings, the app's
// ids whose data it needs, and the request of those data after the kind's own send. A kind with
// attachments fills its copies' hooks with AnSFillAttachmentHooks, sends with
// AnSSendKindAttachments before its own changes and ends through AnSRequestKindAttachments.

#include "sync/android/android_attachments.h"
#include "sync/android/android_sync.h"
#include "sync/android/android_sync_scheme.h"

#include <memory>

class TQRVLItem;
class TQRVLItemList;

// The whole-list stage of a kind: its attachment mappings loaded (none when the profile does not
// sync attachments) and no ids asked for yet.
void AnSBeginAttachments(TAndroidSync &Sync, TItemType Owner);
// Before the kind sends its changes: the mappings of items no longer synced go, then the
// attachment changes go up (pages of 24/0).
void AnSSendKindAttachments(TAndroidSync &Sync, const TSyncInfoList &ItemMappings);
// After the kind's mappings were committed: true when the app was asked for attachment data (the
// items wait for them, and Kind counts as done once they are stored); false when none are needed,
// the attachment mappings are stored and everything is let go.
// Owner keeps Items alive until then.
bool AnSRequestKindAttachments(TAndroidSync &Sync, TQRVLItemList &Items, std::shared_ptr<void> Owner,
                               TItemType Kind);
// The data asked for have come: stored into the waiting kind's items with the mappings, and all of
// it let go. The kind whose data they were.
TItemType AnSStoreKindAttachments(TAndroidSync &Sync);

void AnSAttachmentsFromPhone(TAndroidSync &Sync, const TAnSQRVLItem &Record, TQRVLItem &Item);
void AnSAttachmentsToPhone(TAndroidSync &Sync, TQRVLItem &Item, TAnSQRVLItem &Record);
// The record lists a file the app holds that no mapping of the item carries: its data never came
// (the app left while they arrived), so the record is taken again.
bool AnSAttachmentsUnsettled(TAndroidSync &Sync, const TAnSQRVLItem &Record, const TQRVLItem &Item);

// One line per kind: its copies carry the attachments through the run's lists.
template <class Local, class Record>
void AnSFillAttachmentHooks(TAnSItemKind<Local, Record> &Kind, TAndroidSync &Sync)
{
    TAndroidSync *sync = &Sync;
    Kind.AttachmentsFromPhone = [sync](const Record &From, Local &Item) {
        AnSAttachmentsFromPhone(*sync, From, Item);
    };
    Kind.AttachmentsToPhone = [sync](Local &Item, Record &To) { AnSAttachmentsToPhone(*sync, Item, To); };
    Kind.PhoneUnsettled = [sync](const Record &From, const Local &Item) {
        return AnSAttachmentsUnsettled(*sync, From, Item);
    };
}
