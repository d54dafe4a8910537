#pragma once

// The attachments of the app's items (pages 25, requests 23, the desktop's lists 24): their
// record, the store that keeps the records of a run, and the copies every kind calls when it
// copies an item: attachments follow their item, in the direction the item goes.
//
// An attachment's bytes are in memory only while they travel. Program attachments over 10 MiB
// take no part: they are neither sent, nor paired, nor deleted.

#include "sync/android/android_records.h"
#include "sync/android/android_server.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>
#include <unordered_map>
#include <vector>

class TAnSAttachmentStore;
class TAttachment;
class TQRVLItem;
class TQRVLItemList;
class TSyncInfoList;

inline constexpr qint32 AnSMaxAttachmentBytes = 10 * 1024 * 1024;
// Ids asked for in one data request: the app's answer carries every file of them in one command,
// which must stay well under the server's message cap (the protocol would take 50).
inline constexpr int AnSAttachmentIdsPerRequest = 4;

class TAnSAttachment : public TAnSQRVLBaseItem
{
public:
    TAnSAttachment(TAndroidServerExt *AServer, TAnSAttachmentStore *AStore);

    TAnSAttachmentStore *Store;
    // Title is the file name: as it comes from the app, only the plain name (no folders, no "..",
    // no control characters) is kept.
    QByteArray Data;
    // The content id of a picture inside an HTML text; empty for most.
    QString CID;
    // Read from the app's answer to a request by ids: Data are the app's file. Only such a record
    // is taken into a program attachment.
    bool Fetched = false;

    QString RootName() const override { return QStringLiteral("attachment"); }
    void Delete(bool NoSend) override;
    void Change(bool NoSend) override;

protected:
    void writeFields(TXMLNode *Root) override;
    void resetFields() override;
    void readField(const QString &Name, const QByteArray &Content, bool Start) override;
};

// The attachment records of one run.
class TAnSAttachmentStore
{
public:
    explicit TAnSAttachmentStore(TAndroidServerExt &AServer);
    ~TAnSAttachmentStore();
    TAnSAttachmentStore(const TAnSAttachmentStore &) = delete;
    TAnSAttachmentStore &operator=(const TAnSAttachmentStore &) = delete;

    // Fills the server's row of attachments: the page reader, the emptying of the records, the id
    // requests (a few ids each) and the sender.
    void Install();

    TAndroidServerExt &Server() const { return FServer; }
    int AttachmentCount() const { return int(FAttachments.size()); }
    TAnSAttachment *GetAttachment(int Index) const { return FAttachments.at(size_t(Index)).get(); }
    // The first record of that id; null when none.
    TAnSAttachment *FindAttachment(qint64 ID) const;
    TAnSAttachment *FindAttachment(const QString &ID) const;
    TAnSAttachment *AddAttachment();
    void RemoveAttachment(TAnSAttachment *Record);
    void Clear();

    // A record of the app's page renews the record of its id, or comes new; one that is no
    // readable record (no id, data that is no Base64, a date that is no date) is logged and
    // dropped.
    void ReadAttachment(const QByteArray &ElementText);
    static void WriteIds(TXMLNode *Root, QStringList &Ids);
    // 23/0 for a comma list of ids, or "next" for the ids left.
    void RequestAttachments(const QString &Ids);

    // One page (the first of a cycle with First) of 24/0, up to a page of operations; waits for
    // the app's answers. Raises "No client connected" without an app.
    void SendAttachments(bool First);
    int AttachmentsDone = 0;
    int AttachmentsTotal = 0;
    TAndroidServer::TProgress OnAttachmentsSendProgress;
    void RequestSend();

private:
    void settle(TAnSAttachment *Record, const TAnSStatus &Status);
    void forget(const TAnSAttachment *Record);
    void reindex();

    TAndroidServerExt &FServer;
    std::vector<std::unique_ptr<TAnSAttachment>> FAttachments;
    std::unordered_map<qint64, TAnSAttachment *> FById;
    TAnSRecordOps FOps;
};

// Program attachment into the app's record: the name and the bytes go up at once, and the bytes
// are released after.
void AttachmentToPhone(TAttachment &Attachment, TAnSAttachment &Record);
// The app's record into a program attachment, stored in the open write transaction.
void AttachmentFromPhone(const TAnSAttachment &Record, TAttachment &Attachment);
bool SameAttachmentName(const QString &FileName, const TAnSAttachment *Record);

// Makes the record's attachments those of the item (up to 10 MiB each); the mappings pair the
// program's attachments (by id) with the app's. Mapping rows go in the open write transaction.
// Nothing without mappings.
void AttachmentsToPhone(TQRVLItem &Item, TAnSQRVLItem &Record, TSyncInfoList *Mappings,
                        TAnSAttachmentStore &Store);
// Makes the item's attachments follow the record's, and adds to IDsToRequest the app's ids whose
// data must come. An attachment new to the item waits in its list, unstored, until its data
// arrive (StoreRequestedAttachments): a run that ends before leaves no empty file behind.
void AttachmentsFromPhone(const TAnSQRVLItem &Record, TQRVLItem &Item, TSyncInfoList *Mappings,
                          QStringList &IDsToRequest, TAnSAttachmentStore &Store);
// Drops the attachment mappings whose item is no longer in the item mappings (program ids in
// idLocalRecord).
void DropOrphanAttachmentMappings(TSyncInfoList *Mappings, const TSyncInfoList &ItemMappings);
// The data asked for have arrived: each into its program attachment, with the mappings, in one
// transaction; then the items, the mappings and the ids are released. An id the app sent no
// record for, or whose item or attachment is gone, is passed over.
void StoreRequestedAttachments(TAnSAttachmentStore &Store, std::unique_ptr<TSyncInfoList> &Mappings,
                               QStringList &IDsToRequest, std::unique_ptr<TQRVLItemList> &Items);
// The same for items and mappings the caller keeps and lets go.
void StoreRequestedAttachments(TAnSAttachmentStore &Store, TSyncInfoList &Mappings,
                               const QStringList &IDsToRequest, TQRVLItemList &Items);
