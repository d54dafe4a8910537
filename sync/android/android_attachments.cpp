#include "sync/android/android_attachments.h"

#include "app/core/exception.h"
#include "db/db_connection.h"
#include "items/core/attachment_store.h"
#include "items/core/attachments.h"
#include "items/core/item.h"
#include "items/core/item_list.h"
#include "items/core/sync_info.h"
#include "items/data/attachment_files.h"
#include "sync/android/android_encoding.h"
#include "sync/android/android_record_lists.h"
#include "sync/android/android_server_ext.h"

#include <QBuffer>

#include <algorithm>

namespace {

void logLine(TAnSAttachmentStore &Store, const QString &Text)
{
    Store.Server().Log(Text);
}

int mappingOfPhone(const TSyncInfoList &Mappings, const QString &ID)
{
    for (int i = 0; i < Mappings.Count(); ++i)
        if (Mappings.Get(i)->IDStr() == ID)
            return i;
    return -1;
}

int mappingOfAttachment(const TSyncInfoList &Mappings, qint64 idAttachment)
{
    for (int i = 0; i < Mappings.Count(); ++i)
        if (Mappings.Get(i)->idLocalRecord() == idAttachment)
            return i;
    return -1;
}

// The item's attachments as they are stored, without their bytes, the large ones left out.
TAttachmentList &loadSmall(TQRVLItem &Item)
{
    TAttachmentList &list = Item.Attachments();
    LoadAttachments(list, AnSMaxAttachmentBytes, false);
    return list;
}

// Drops the item's mappings that no longer pair two attachments that are there.
void dropStale(TQRVLItem &Item, const TAnSQRVLItem &Record, TSyncInfoList &Mappings,
               const TAttachmentList &List)
{
    for (int i = Mappings.Count() - 1; i >= 0; --i) {
        const TSyncInfo *mapping = Mappings.Get(i);
        if (mapping->idRecord() != Item.idItem())
            continue;
        if (!Record.AttachmentIDs.contains(mapping->IDStr()) || !List.FindItem(mapping->idLocalRecord()))
            Mappings.Delete(i, true);
    }
}

} // namespace

// The record

TAnSAttachment::TAnSAttachment(TAndroidServerExt *AServer, TAnSAttachmentStore *AStore)
    : TAnSQRVLBaseItem(AServer), Store(AStore)
{
    ID = RandomPositiveInt64();
}

void TAnSAttachment::Delete(bool NoSend)
{
    flagDelete();
    if (!NoSend && Store)
        Store->RequestSend();
}

void TAnSAttachment::Change(bool NoSend)
{
    if (flagChange() && !NoSend && Store)
        Store->RequestSend();
}

void TAnSAttachment::writeFields(TXMLNode *Root)
{
    Root->AddElement(QStringLiteral("filename"))->WriteText(CleanXmlText(Title));
    if (!CID.isEmpty())
        Root->AddElement(QStringLiteral("cid"))->WriteText(CleanXmlText(CID));
    if (!Data.isEmpty())
        Root->AddElement(QStringLiteral("data"))->WriteText(QString::fromLatin1(Data.toBase64()));
}

void TAnSAttachment::resetFields()
{
    ID = -1;
    Title.clear();
    CID.clear();
    Data.clear();
    LastChanged = 0;
}

void TAnSAttachment::readField(const QString &Name, const QByteArray &Content, bool Start)
{
    if (Start)
        return;
    if (Name == QLatin1String("id")) {
        ID = AnSElementInt(Content, -1);
    } else if (Name == QLatin1String("cid")) {
        CID = QString::fromLatin1(Content);
    } else if (Name == QLatin1String("filename")) {
        // The name becomes a file of ours and may be saved into a folder: the app's folders and
        // ".." go.
        Title = SafeAttachmentFileName(FromUtf8(Content).trimmed());
    } else if (Name == QLatin1String("data")) {
        const auto decoded =
            QByteArray::fromBase64Encoding(TrimRaw(Content), QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded)
            throw EConvertError(QStringLiteral("The attachment's data are no Base64"));
        Data = *decoded;
    } else if (Name == QLatin1String("lastChanged")) {
        LastChanged = phoneTime(Content, true);
    }
}

// The store

TAnSAttachmentStore::TAnSAttachmentStore(TAndroidServerExt &AServer) : FServer(AServer)
{
}

TAnSAttachmentStore::~TAnSAttachmentStore() = default;

void TAnSAttachmentStore::Install()
{
    TAnSFullKind &kind = FServer.Kind(TAndroidServerExt::kiAttachments);
    kind.SetReader(QStringLiteral("attachment"), [this](const QByteArray &Text) { ReadAttachment(Text); });
    kind.ClearReceived = [this] { Clear(); };
    kind.WriteIds = [](TXMLNode *Root, QStringList &Ids) { WriteIds(Root, Ids); };
    kind.SendChanges = [this](bool First) { SendAttachments(First); };
}

TAnSAttachment *TAnSAttachmentStore::FindAttachment(qint64 ID) const
{
    const auto found = FById.find(ID);
    return found == FById.end() ? nullptr : found->second;
}

TAnSAttachment *TAnSAttachmentStore::FindAttachment(const QString &ID) const
{
    bool ok = false;
    const qint64 id = ID.trimmed().toLongLong(&ok);
    return ok ? FindAttachment(id) : nullptr;
}

TAnSAttachment *TAnSAttachmentStore::AddAttachment()
{
    FAttachments.push_back(std::make_unique<TAnSAttachment>(&FServer, this));
    TAnSAttachment *added = FAttachments.back().get();
    FById.emplace(added->ID, added);
    return added;
}

void TAnSAttachmentStore::reindex()
{
    FById.clear();
    for (const auto &record : FAttachments)
        FById.emplace(record->ID, record.get());
}

void TAnSAttachmentStore::RemoveAttachment(TAnSAttachment *Record)
{
    forget(Record);
    std::erase_if(FAttachments, [Record](const auto &Item) { return Item.get() == Record; });
    reindex();
}

void TAnSAttachmentStore::Clear()
{
    FServer.Kind(TAndroidServerExt::kiAttachments).Ops.Pending.clear();
    FOps.Clear();
    FAttachments.clear();
    FById.clear();
}

void TAnSAttachmentStore::ReadAttachment(const QByteArray &ElementText)
{
    auto record = AnSReadRecord<TAnSAttachment>(FServer, this, ElementText, QStringLiteral("Attachment"));
    if (!record)
        return;
    record->Fetched = !FServer.WholeList;
    if (TAnSAttachment *existing = FindAttachment(record->ID)) {
        // The data of a listed attachment: the record is renewed in place.
        record->Index = existing->Index;
        forget(existing);
        TAnSAttachment *renewed = AnSRenewInPlace(FAttachments, existing, std::move(record));
        FById[renewed->ID] = renewed;
        return;
    }
    TAnSAttachment *added = record.get();
    FAttachments.push_back(std::move(record));
    FById.emplace(added->ID, added);
}

void TAnSAttachmentStore::WriteIds(TXMLNode *Root, QStringList &Ids)
{
    // The ids go as the items list them.
    AnSMoveIds(Root->AddElement(QStringLiteral("attachments")), QStringLiteral("attachment"), Ids,
               AnSAttachmentIdsPerRequest, false);
}

void TAnSAttachmentStore::RequestAttachments(const QString &Ids)
{
    FServer.RequestIds(TAndroidServerExt::kiAttachments, Ids);
}

void TAnSAttachmentStore::forget(const TAnSAttachment *Record)
{
    AnSForgetOps(FOps, Record, &FServer.Kind(TAndroidServerExt::kiAttachments).Ops);
}

void TAnSAttachmentStore::settle(TAnSAttachment *Record, const TAnSStatus &Status)
{
    if (AnSSettleRecord(*Record, Status))
        RemoveAttachment(Record);
}

void TAnSAttachmentStore::SendAttachments(bool First)
{
    TAnSFullKind &kind = FServer.Kind(TAndroidServerExt::kiAttachments);
    AnSBeginChanges(FServer, kind, FOps, First);
    if (First) {
        AttachmentsDone = 0;
        AttachmentsTotal = AnSCountChanges(FAttachments);
        AnSRetryAll(FAttachments);
    }
    AnSDropUnsent(FAttachments, [this](TAnSAttachment *Record) {
        forget(Record);
        std::erase_if(FAttachments, [Record](const auto &Item) { return Item.get() == Record; });
    });
    reindex();
    TXMLDocument document;
    AnSStartCommand(document, kind.ReplyType);
    TXMLNode *list = document.GetDocumentElement()->AddElement(QStringLiteral("attachments"));
    const int n = AnSAddOperations(
        FServer.OpNum, FAttachments, list, [this, &kind](TAnSAttachment &Record, qint64 Number) {
            FOps.Add(kind.Ops, Number, &Record, [this](TAnSQRVLBaseItem *Settled, const TAnSStatus &Status) {
                settle(static_cast<TAnSAttachment *>(Settled), Status);
            });
        });
    AttachmentsDone += n;
    if (AnSPageStopped(OnAttachmentsSendProgress, AttachmentsDone, AttachmentsTotal, kind.Ops))
        return;
    AnSSendPage(FServer, document, n);
}

void TAnSAttachmentStore::RequestSend()
{
    FServer.Kind(TAndroidServerExt::kiAttachments).RequestSend();
}

// The copies

void AttachmentToPhone(TAttachment &Attachment, TAnSAttachment &Record)
{
    if (Record.Store)
        logLine(*Record.Store, QStringLiteral("CopyAttachments1"));
    Record.Title = Attachment.FileName();
    if (Attachment.HasData()) {
        Record.Data = Attachment.Data();
    } else {
        QBuffer buffer;
        buffer.open(QIODevice::ReadWrite);
        FetchAttachmentData(Attachment, buffer);
        Record.Data = buffer.data();
    }
    Record.Change(false);
    Record.Data.clear();
}

void AttachmentFromPhone(const TAnSAttachment &Record, TAttachment &Attachment)
{
    if (Record.Store)
        logLine(*Record.Store, QStringLiteral("CopyAttachments2"));
    Attachment.SetFileName(Record.Title);
    Attachment.SetData(Record.Data);
    Attachment.SetModified(true);
    StoreAttachment(Attachment, true);
    Attachment.DropData();
    Attachment.SetModified(false);
}

bool SameAttachmentName(const QString &FileName, const TAnSAttachment *Record)
{
    return Record && Record->Title == FileName;
}

void AttachmentsToPhone(TQRVLItem &Item, TAnSQRVLItem &Record, TSyncInfoList *Mappings,
                        TAnSAttachmentStore &Store)
{
    if (!Mappings)
        return;
    TAttachmentList &list = loadSmall(Item);
    dropStale(Item, Record, *Mappings, list);
    QStringList unmatched;
    for (const QString &id : Record.AttachmentIDs)
        if (mappingOfPhone(*Mappings, id) < 0)
            unmatched << id;
    for (int i = 0; i < list.Count(); ++i) {
        TAttachment &attachment = *list.Get(i);
        const int mapped = mappingOfAttachment(*Mappings, attachment.idAttachment());
        if (mapped < 0) {
            TAnSAttachment *target = nullptr;
            for (qsizetype u = unmatched.size() - 1; u >= 0; --u) {
                TAnSAttachment *candidate = Store.FindAttachment(unmatched[u]);
                if (SameAttachmentName(attachment.FileName(), candidate)) {
                    target = candidate;
                    unmatched.removeAt(u);
                    break;
                }
            }
            const bool isNew = !target;
            if (isNew)
                target = Store.AddAttachment();
            logLine(Store,
                    QStringLiteral("CopyAttachment1 %1  %2").arg(attachment.idAttachment()).arg(target->ID));
            AttachmentToPhone(attachment, *target);
            if (isNew)
                Record.AttachmentIDs << QString::number(target->ID);
            Mappings->Add(Item.idItem(), attachment.idAttachment(), 0, QString::number(target->ID),
                          QString());
            continue;
        }
        const TSyncInfo *mapping = Mappings->Get(mapped);
        TAnSAttachment *target = Store.FindAttachment(mapping->IDStr());
        if (target && attachment.LastChanged() <= mapping->LastChanged() &&
            mapping->LastChanged() >= target->LastChanged)
            continue;
        if (!target) {
            // The mapping keeps its old id; the next run pairs the two again by name.
            target = Store.AddAttachment();
            Record.AttachmentIDs << QString::number(target->ID);
        }
        logLine(Store,
                QStringLiteral("CopyAttachment2 %1  %2").arg(attachment.idAttachment()).arg(target->ID));
        AttachmentToPhone(attachment, *target);
    }
    for (const QString &id : unmatched) {
        Record.AttachmentIDs.removeAll(id);
        if (TAnSAttachment *gone = Store.FindAttachment(id)) {
            logLine(Store, QStringLiteral("Attachment.Delete  ") + id);
            gone->Delete(true);
        }
    }
}

void AttachmentsFromPhone(const TAnSQRVLItem &Record, TQRVLItem &Item, TSyncInfoList *Mappings,
                          QStringList &IDsToRequest, TAnSAttachmentStore &Store)
{
    if (!Mappings)
        return;
    logLine(Store, QStringLiteral("CopyAttachments3"));
    TAttachmentList &list = loadSmall(Item);
    dropStale(Item, Record, *Mappings, list);
    std::vector<qint64> unmatched;
    for (int i = 0; i < list.Count(); ++i)
        if (mappingOfAttachment(*Mappings, list.Get(i)->idAttachment()) < 0)
            unmatched.push_back(list.Get(i)->idAttachment());
    for (const QString &id : Record.AttachmentIDs) {
        const TAnSAttachment *source = Store.FindAttachment(id);
        if (!source)
            continue;
        const QString phoneId = QString::number(source->ID);
        const int mapped = mappingOfPhone(*Mappings, phoneId);
        if (mapped < 0) {
            TAttachment *target = nullptr;
            for (size_t u = unmatched.size(); u-- > 0;) {
                TAttachment *candidate = list.FindItem(unmatched[u]);
                if (candidate && candidate->FileName() == source->Title) {
                    target = candidate;
                    unmatched.erase(unmatched.begin() + qsizetype(u));
                    break;
                }
            }
            if (!target) {
                target = list.AddNew();
                target->SetidParent(list.idParent());
                target->SetFileName(source->Title);
                // Not stored with the item: it gets its row when its data have come.
                target->SetModified(false);
            }
            IDsToRequest << phoneId;
            Mappings->Add(Item.idItem(), target->idAttachment(), 0, phoneId, QString());
            continue;
        }
        const TSyncInfo *mapping = Mappings->Get(mapped);
        const TAttachment *target = list.FindItem(mapping->idLocalRecord());
        if (target &&
            (target->LastChanged() > mapping->LastChanged() || mapping->LastChanged() < source->LastChanged))
            IDsToRequest << phoneId;
    }
    for (const qint64 id : unmatched) {
        logLine(Store, QStringLiteral("Attachments.DeleteItem %1").arg(id));
        DeleteAttachmentItem(list, id, true);
    }
}

void DropOrphanAttachmentMappings(TSyncInfoList *Mappings, const TSyncInfoList &ItemMappings)
{
    if (!Mappings)
        return;
    for (int i = Mappings->Count() - 1; i >= 0; --i)
        if (ItemMappings.IndexOfSyncInfo(Mappings->Get(i)->idRecord(), true) < 0)
            Mappings->Delete(i, true);
}

void StoreRequestedAttachments(TAnSAttachmentStore &Store, std::unique_ptr<TSyncInfoList> &Mappings,
                               QStringList &IDsToRequest, std::unique_ptr<TQRVLItemList> &Items)
{
    if (Mappings && Items)
        StoreRequestedAttachments(Store, *Mappings, IDsToRequest, *Items);
    else
        logLine(Store, QStringLiteral("CopyAttachments5"));
    Items.reset();
    Mappings.reset();
    IDsToRequest.clear();
}

void StoreRequestedAttachments(TAnSAttachmentStore &Store, TSyncInfoList &Mappings,
                               const QStringList &IDsToRequest, TQRVLItemList &Items)
{
    logLine(Store, QStringLiteral("CopyAttachments5"));
    TWriteTransaction transaction(*Mappings.DB(), 1);
    for (const QString &id : IDsToRequest) {
        const int mapped = mappingOfPhone(Mappings, id);
        const TAnSAttachment *record = Store.FindAttachment(id);
        TQRVLItem *item = mapped < 0 ? nullptr : Items.FindItem(Mappings.Get(mapped)->idRecord());
        TAttachment *attachment =
            item ? item->Attachments().FindItem(Mappings.Get(mapped)->idLocalRecord()) : nullptr;
        // A record the answer did not carry holds no file of the app's.
        if (!record || !record->Fetched || !attachment) {
            logLine(Store, QStringLiteral("Attachment not stored: ") + id);
            // A new attachment whose data never came must not be paired with an empty file.
            if (mapped >= 0 && (!attachment || !AttachmentIsStored(*attachment)))
                Mappings.Delete(mapped, true);
            continue;
        }
        AttachmentFromPhone(*record, *attachment);
    }
    Mappings.Store(false, true);
    transaction.Commit();
}
