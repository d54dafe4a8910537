#pragma once

// TIdMessage: one Internet message (RFC 5322 with MIME) as header properties, address lists, the
// raw header list, body lines and MIME parts. LoadFromStream parses a source (message_reader.cpp),
// SaveToStream writes one (message_writer.cpp). Body lines hold one character per byte; header
// properties hold decoded text. One message object is used by one thread at a time; several
// threads read and write their own messages at once.

#include "app/core/datetime.h"
#include "mail/mime/email_address.h"
#include "mail/mime/header_list.h"
#include "mail/mime/message_parts.h"

#include <QString>
#include <QStringList>

#include <functional>

class QIODevice;

enum TIdMessageEncoding { meDefault, meMIME, mePlainText };
enum TIdMessagePriority { mpHighest, mpHigh, mpNormal, mpLow, mpLowest };
enum TIdMessageFlags { mfAnswered, mfFlagged, mfDeleted, mfDraft, mfSeen, mfRecent };
using TIdMessageFlagsSet = unsigned;

// The boundaries of the multiparts being read or written, innermost on top, each with the index
// of the part it belongs to (-1 for the message itself).
class TIdMIMEBoundary
{
public:
    QString Boundary() const { return FBoundaryList.value(0); }
    // The boundary AIndex levels out from the innermost (0).
    QString BoundaryAt(int AIndex) const { return FBoundaryList.value(AIndex); }
    int ParentPart() const { return FParentPartList.isEmpty() ? -1 : FParentPartList.first(); }
    void Push(const QString &ABoundary, int AParentPart);
    void Pop();
    void Clear();
    int Count() const { return int(FBoundaryList.size()); }

private:
    QStringList FBoundaryList;
    QList<int> FParentPartList;
};

struct TIdMIMEBoundaryStrings
{
    static QChar GenerateRandomChar();
    // 34 characters of digits and letters with "=_" at a random place after the first.
    static QString GenerateBoundary();
};

// Deeper multiparts are not split: their lines stay the body of a text part, so hostile input
// cannot make the boundary stack, the part tree or the writer's nesting grow without limit.
inline constexpr int MaxMIMENesting = 100;

// "Sat, 5 Dec 2026 14:03:09 +0100": the local time with the offset in force at that date.
QString DateTimeToInternetStr(TDateTime ALocal);
// An RFC 822 date with its zone, as local time with the offset in force at that date; 0 when the
// text is no date.
TDateTime InternetStrToDateTime(const QString &AText);

class TIdMessage
{
public:
    TIdMessage();
    virtual ~TIdMessage();
    TIdMessage(const TIdMessage &) = delete;
    TIdMessage &operator=(const TIdMessage &) = delete;

    QString AttachmentTempDirectory() const { return FAttachmentTempDirectory; }
    void SetAttachmentTempDirectory(const QString &Value);
    TIdEMailAddressList &BccList() { return FBccList; }
    QStringList &Body() { return FBody; }
    const QStringList &Body() const { return FBody; }
    QString CharSet;
    TIdEMailAddressList &CCList() { return FCcList; }
    QString ContentType() const { return FContentType; }
    void SetContentType(const QString &Value);
    QString ContentTransferEncoding;
    QString ContentDisposition;
    // Local time; 0 means "now" when headers are generated.
    TDateTime Date = 0;
    bool IsEncoded = false;
    TIdHeaderList &ExtraHeaders() { return FExtraHeaders; }
    TIdMessageEncoding Encoding() const { return FEncoding; }
    void SetEncoding(TIdMessageEncoding Value);
    TIdMessageFlagsSet Flags = 0;
    TIdEMailAddressList &FromList() { return FFromList; }
    TIdHeaderList &Headers() { return FHeaders; }
    const TIdHeaderList &Headers() const { return FHeaders; }
    TIdMessageParts &MessageParts() { return FMessageParts; }
    const TIdMessageParts &MessageParts() const { return FMessageParts; }
    TIdMIMEBoundary &MIMEBoundary() { return FMIMEBoundary; }
    QString MsgId() const { return FMsgId; }
    void SetMsgId(const QString &Value);
    QStringList &NewsGroups() { return FNewsGroups; }
    bool NoEncode = false;
    bool NoDecode = false;
    // Reading only, for readers that want the text alone: attachments become parts with their
    // headers, type, name and place as usual, but empty (their MIME content is skipped undecoded;
    // uuencoded blocks are still decoded), and of the message's own header fields only those that
    // shape the body are read (content type and charset, transfer encoding, disposition, boundary,
    // MIME version): subject, addresses, ids, date and priority stay empty.
    bool TextPartsOnly = false;
    // May change the header encoding letter ('B', 'Q' or '8') and charset.
    std::function<void(QChar &VHeaderEncoding, QString &VCharSet)> OnInitializeISO;
    QString Organization;
    TIdMessagePriority Priority = mpNormal;
    QString Subject;
    TIdEMailAddressItem &ReceiptRecipient() { return FReceiptRecipient; }
    TIdEMailAddressList &Recipients() { return FRecipients; }
    QString References;
    QString InReplyTo() const;
    void SetInReplyTo(const QString &Value);
    TIdEMailAddressList &ReplyTo() { return FReplyTo; }
    TIdEMailAddressItem &Sender() { return FSender; }
    QString UID;
    // May supply the attachment object for a part being read (left empty: a memory attachment).
    std::function<void(TIdMessage &, const QStringList &AHeaders, TIdAttachment *&VAttachment)>
        OnCreateAttachment;
    const TIdHeaderList &LastGeneratedHeaders() const { return FLastGeneratedHeaders; }
    bool ConvertPreamble = true;
    bool IsMsgSinglePartMime = false;
    bool ExceptionOnBlockedAttachments = false;

    // The first From item, added empty when the list is empty.
    TIdEMailAddressItem &From();
    QString AttachmentEncoding() const { return FMessageParts.AttachmentEncoding(); }
    void SetAttachmentEncoding(const QString &Value) { FMessageParts.SetAttachmentEncoding(Value); }
    bool UseNowForDate() const { return Date == 0; }
    void SetUseNowForDate(bool Value);

    virtual void Clear();
    void ClearBody();
    void ClearHeader();
    void InitializeISO(QChar &VHeaderEncoding, QString &VCharSet);
    // Never returns null: an event that leaves none gets a memory attachment.
    virtual TIdAttachment *DoCreateAttachment(const QStringList &AHeaders);
    bool IsBodyEmpty() const;
    void ProcessHeaders();
    void GenerateHeader();
    // The Bcc field as GenerateHeader would write it; empty without Bcc addresses. For the
    // sender's own copy of a message sent without it.
    QStringList BccHeaderLines();

    // Clears the message, then parses from the stream's position to its end, every line as it is
    // (no dot-unstuffing: that is the protocol clients' business). Failures of decoding (a bad UU
    // or BinHex block) pass through with what was parsed so far kept in the object.
    void LoadFromStream(QIODevice &AStream, bool AHeadersOnly = false);
    void LoadFromBytes(QByteArray ASource, bool AHeadersOnly = false);
    // Writes the message (headers through UTF-8, bodies byte for byte, not dot-stuffed: the text
    // to keep or hand to IMAP, files and web services); write failures raise an Exception.
    void SaveToStream(QIODevice &AStream, bool AHeadersOnly = false);
    QByteArray SaveToBytes(bool AHeadersOnly = false);
    void SaveToFile(const QString &AFileName, bool AHeadersOnly = false);
    // Gives every text a transfer encoding a mail server can carry, before the message goes out:
    // raw 8-bit text becomes "8bit" with AEightBit (the server takes 8BITMIME), quoted-printable
    // without; content labelled "binary", or 8-bit content the path cannot carry, becomes base64.
    // A plain message whose body needs a declared encoding becomes MIME, so it says so. A
    // message written as it stands (NoEncode) is left alone.
    void PrepareTransferEncodings(bool AEightBit);

protected:
    virtual void DoInitializeISO(QChar &VHeaderEncoding, QString &VCharSet);

private:
    // The encoding letter and charset of encoded words in generated headers.
    void headerWordsCoding(char &AEncoding, QString &ACharSet);
    // Subject, addresses, ids, date, sender and priority from the header lines.
    void processAddressingHeaders();
    QString FAttachmentTempDirectory;
    TIdEMailAddressList FBccList;
    QStringList FBody;
    TIdEMailAddressList FCcList;
    QString FContentType;
    TIdHeaderList FExtraHeaders{QuoteRFC822};
    TIdMessageEncoding FEncoding = meDefault;
    TIdEMailAddressList FFromList;
    TIdHeaderList FHeaders{QuoteRFC822};
    TIdMessageParts FMessageParts{this};
    TIdMIMEBoundary FMIMEBoundary;
    QString FMsgId;
    QStringList FNewsGroups;
    TIdEMailAddressItem FReceiptRecipient;
    TIdEMailAddressList FRecipients;
    QString FInReplyTo;
    TIdEMailAddressList FReplyTo;
    TIdEMailAddressItem FSender;
    TIdHeaderList FLastGeneratedHeaders{QuoteRFC822};
};
