/*
 * Holds one kind's attachment state on the TAndroidSync object between the stages of a run.
 * AnSBeginAttachments clears it and loads the mappings, the copies from the phone get the id list
 * to fill, and AnSRequestKindAttachments either parks the items until the data arrive or stores
 * the mappings and ends. A null AttachmentSyncInfos stands for a kind without loaded mappings.
 */
#include "sync/android/android_sync_attachments.h"

#include "items/core/item.h"
#include "items/core/item_list.h"
#include "items/core/sync_info.h"
#include "sync/android/android_server_ext.h"

void AnSBeginAttachments(TAndroidSync &Sync, TItemType Owner)
{
    // Cleared before the NoAttachments check, so a profile without attachments cannot go on with
    // the mappings or ids of the kind before it.
    Sync.AttachmentSyncInfos.reset();
    Sync.AttachmentIDsToRequest.clear();
    Sync.AttachmentItems = nullptr;
    Sync.AttachmentOwner.reset();
    if (Sync.Server().NoAttachments)
        return;
    Sync.AttachmentSyncInfos = std::make_unique<TSyncInfoList>(&Sync.DB(), stAndroid);
    Sync.AttachmentSyncInfos->Load(Sync.Server().ClientID, AnSAttachmentsMap(qint32(Owner)));
}

void AnSSendKindAttachments(TAndroidSync &Sync, const TSyncInfoList &ItemMappings)
{
    DropOrphanAttachmentMappings(Sync.AttachmentSyncInfos.get(), ItemMappings);
    if (!Sync.Server().NoAttachments)
        Sync.Attachments().SendAttachments(true);
}

bool AnSRequestKindAttachments(TAndroidSync &Sync, TQRVLItemList &Items, std::shared_ptr<void> Owner,
                               TItemType Kind)
{
    if (!Sync.AttachmentIDsToRequest.isEmpty() && Sync.AttachmentSyncInfos) {
        Sync.AttachmentItems = &Items;
        Sync.AttachmentOwner = std::move(Owner);
        Sync.AttachmentKind = Kind;
        Sync.Attachments().RequestAttachments(Sync.AttachmentIDsToRequest.join(QLatin1Char(',')));
        return true;
    }
    if (Sync.AttachmentSyncInfos)
        Sync.AttachmentSyncInfos->Store(false, false);
    Sync.AttachmentSyncInfos.reset();
    Sync.AttachmentIDsToRequest.clear();
    return false;
}

TItemType AnSStoreKindAttachments(TAndroidSync &Sync)
{
    if (Sync.AttachmentSyncInfos && Sync.AttachmentItems)
        StoreRequestedAttachments(Sync.Attachments(), *Sync.AttachmentSyncInfos, Sync.AttachmentIDsToRequest,
                                  *Sync.AttachmentItems);
    // The plain pointer goes before the owner: releasing the owner may destroy the list it points
    // to.
    Sync.AttachmentItems = nullptr;
    Sync.AttachmentOwner.reset();
    Sync.AttachmentSyncInfos.reset();
    Sync.AttachmentIDsToRequest.clear();
    return Sync.AttachmentKind;
}

void AnSAttachmentsFromPhone(TAndroidSync &Sync, const TAnSQRVLItem &Record, TQRVLItem &Item)
{
    AttachmentsFromPhone(Record, Item, Sync.AttachmentSyncInfos.get(), Sync.AttachmentIDsToRequest,
                         Sync.Attachments());
}

void AnSAttachmentsToPhone(TAndroidSync &Sync, TQRVLItem &Item, TAnSQRVLItem &Record)
{
    AttachmentsToPhone(Item, Record, Sync.AttachmentSyncInfos.get(), Sync.Attachments());
}

bool AnSAttachmentsUnsettled(TAndroidSync &Sync, const TAnSQRVLItem &Record, const TQRVLItem &Item)
{
    const TSyncInfoList *map = Sync.AttachmentSyncInfos.get();
    if (!map)
        return false;
    // An id the attachment store does not hold is passed over. File 12 mapped to item 5 makes the
    // record unsettled when Item is 7, as does a file 12 with no mapping at all.
    for (const QString &id : Record.AttachmentIDs) {
        const TAnSAttachment *file = Sync.Attachments().FindAttachment(id);
        if (!file)
            continue;
        const int m = map->IndexOfSyncInfo(QString::number(file->ID));
        if (m < 0 || map->Get(m)->idRecord() != Item.idItem())
            return true;
    }
    return false;
}
