#pragma once

// The records a TOutlookCom fills from Graph's JSON: a mail folder, a message and a file
// attachment. Folders and messages are owned by their client's lists and add themselves there
// when made (Create); a message owns its address lists and attachments. Used only by the thread
// that uses the client.

#include "app/core/datetime.h"
#include "mail/mime/email_address.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class TOutlookCom;

class TOCItem
{
public:
    virtual ~TOCItem() = default;
    QString Id;
};

class TOCAttachment
{
public:
    QString Name;
    QString Id;
    QString ContentType;
    bool IsInline = false;
    TDateTime LastModifiedDateTime = 0;
    qint32 Size = 0;

    void LoadFromJSON(const QString &Text);
};

class TOCMailFolder : public TOCItem
{
public:
    // A new empty folder appended to Owner's FMailFolders, which owns it.
    static TOCMailFolder *Create(TOutlookCom &Owner);
    explicit TOCMailFolder(TOutlookCom &Owner) : Owner(&Owner) {}

    TOutlookCom *Owner;
    QString DisplayName;
    QString FParentFolderId;
    qint32 TotalItemCount = 0;
    qint32 ChildFolderCount = 0;
    qint32 UnreadItemCount = 0;
    quint8 WellKnownIndex = 0;

    void LoadFromJSON(const QString &Text);
    // The loaded folder that is this one's parent (searched from the last), or null.
    TOCMailFolder *ParentFolder() const;
    // The parent's id only when the parent is loaded: the hidden root reads as empty.
    QString ParentFolderId() const;
};

// Change bits of TOCMailMessage::FChanged.
enum : quint16 {
    ocBody = 1,
    ocCategories = 2,
    ocFlag = 4,
    ocImportance = 8,
    ocInternetMessageId = 32,
    ocDeliveryReceipt = 64,
    ocIsRead = 128,
    ocReadReceipt = 256,
    ocSubject = 512,
};

class TOCMailMessage : public TOCItem
{
public:
    // A new empty message appended to Owner's FMailMessages, which owns it.
    static TOCMailMessage *Create(TOutlookCom &Owner);
    explicit TOCMailMessage(TOutlookCom &Owner) : Owner(&Owner) {}

    TOutlookCom *Owner;
    QString Subject;
    QString ChangeKey;
    TDateTime CreatedDateTime = 0;
    TDateTime LastModifiedDateTime = 0;
    QString Body;         // line breaks as CR LF
    qint8 BodyType = 0;   // 0 text, 1 html, -1 other
    qint8 Importance = 0; // -1 low, 0 normal, 1 high, -2 other
    QString ParentFolderId;
    std::vector<std::unique_ptr<TOCAttachment>> Attachments;
    bool HasAttachments = false;
    TDateTime ReceivedDateTime = 0;
    TDateTime SentDateTime = 0;
    QString BodyPreview;
    qint8 FlagStatus = 0; // 0 notFlagged, 1 complete, 2 flagged, -1 other
    QString InternetMessageId;
    QStringList InternetMessageHeaders; // "Name: value"
    bool IsDeliveryReceiptRequested = false;
    bool IsDraft = true;
    bool IsReadReceiptRequested = false;
    qint8 UniqueBodyType = 0;
    QString UniqueBody;
    TIdEMailAddressItem From;
    TIdEMailAddressItem Sender;
    TIdEMailAddressList CcRecipients;
    TIdEMailAddressList BccRecipients;
    TIdEMailAddressList ToRecipients;
    TIdEMailAddressList ReplyTo;
    bool Complete = false;
    quint16 FChanged = 0;
    qint64 Size = 0;
    bool Removed = false; // a removal entry of a delta listing

    bool IsRead() const { return FIsRead; }
    void SetIsRead(bool Value);
    const QStringList &Categories() const { return FCategories; }
    void SetCategories(const QStringList &Value);

    void LoadFromJSON(const QString &Text);
    // The patch document of the changed properties.
    QString ToJSON() const;
    static QString AddressListText(const TIdEMailAddressList &List);
    void SnapshotAddresses();
    void Save();
    void Send();

private:
    void CategoriesChanged();
    void Reset();

    bool FIsRead = false;
    QStringList FCategories;
    QString FSavedCategories;
    QString FSavedFrom;
    QString FSavedSender;
    QString FSavedCc;
    QString FSavedBcc;
    QString FSavedTo;
    QString FSavedReplyTo;
};
