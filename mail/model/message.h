#pragma once

// TMessage: one e-mail message as the program sees it, a stored item of kind 7. It keeps the raw
// source and header lines as bytes, parses them into a TIdMessage only when something needs the
// MIME structure, and offers the decoded header values, dates, thread ids, the IMAP flag view,
// the read state, the bodies as HTML and plain text, and translations of the body. Derived values
// are computed on first read and cached until the source changes.
//
// Setters follow the mail model's change rule: they act only on a different value, stamp
// LastChanged and set Modified. The stored row, its blobs and the attachment hand-over come with
// its storage (message_store.cpp) and its attachments (message_attachments.cpp).
//
// A message belongs to its list (TMessageList), which owns it, and is used on the thread that
// owns that list.

#include "db/db_upgrade.h"
#include "items/core/item.h"
#include "mail/mime/message.h"
#include "mail/mime/raw_byte_strings.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class TCategory;
class TDB;
class TSQL;
class TIBXSQLVAR;
class TIdEMailAddressItem;
class TMessage;
class TMessageList;
class TSpooledSource;
class QIODevice;

enum TMessageStatus { msNew, msReply, msForward, msDraft };

enum TPGPFlag { pfEncrypted, pfSigned };
using TPGPFlags = unsigned; // bit 0 encrypted, bit 1 signed

using TOnMessageEvent = std::function<void(TMessage *Message)>;

// A stored message that cannot be read or written (a damaged blob, no connection).
class EMessageStorage : public Exception
{
public:
    using Exception::Exception;
};

class TMessage : public TQRVLItem
{
public:
    // Empty source and header lines, status draft, an own category without list, no translations.
    explicit TMessage(TQRVLItemList *List);
    ~TMessage() override;

    TMessageList *MessageList() const;

    qint32 idFolder() const { return FidFolder; }
    void SetidFolder(qint32 Value);
    qint32 idAccount() const { return FidAccount; }
    // Also marks the parent to be looked up again at the next store (-1), unless it is -2.
    void SetidAccount(qint32 Value);

    // The parsed message, made from the source on first use (owned).
    TIdMessage &Msg();
    bool HasMsg() const { return FMsg != nullptr; }
    // The raw source; a stored message fills it from its header and body blobs on first use.
    TRawByteStringList &Source();
    // Replaces the source by one raw text (derives headers, dates and size).
    void SetSourceText(const QByteArray &Value);
    // A received source; one spooled to a file is not read whole: the header block is, and every
    // store writes the body straight from the file, compressed as it goes, so storing a message of
    // hundreds of megabytes needs a few buffers. The body stays out of Source() and Msg() (so its
    // attachments stay in the stored source); the body text is that of its first 256 KB. The file
    // must outlive the message's stores. A copy made with Assign stores the same file's body.
    void SetSpooledSource(const TSpooledSource &ASource);
    bool IsSpooled() const { return FSpooled != nullptr; }
    // The whole source written to ATarget, a stored message's body read from its blob and
    // inflated piece by piece; a damaged blob raises EMessageStorage.
    void SaveSourceToStream(QIODevice &ATarget);
    // The raw header lines; a stored message reads them from its header blob on first use.
    TRawByteStringList &Headers();
    // Whether Headers has nothing left to read.
    bool HeadersRead() const { return !FHeaders.IsEmpty() || FSize == 0; }
    // Whether the sender and recipient texts are at hand without the header lines: the row kept
    // them, or the header lines are read.
    bool AddressesRead() const { return (FSenderStored && FRecipientsStored) || HeadersRead(); }
    // The sender (FromFull) and the To, Cc and Bcc texts as the row keeps them beside the header
    // blob; each nullopt when it does not fit its column, and the header lines are read instead.
    TMessageAddressTexts AddressTexts();
    // AddressTexts of a message whose stored header blob is Stored.
    static TMessageAddressTexts AddressTextsOfStoredHeaders(const QByteArray &Stored);
    // The header blob as a read of many rows at once found it (null: the row has none). False for
    // a damaged blob, which is left for Headers to report.
    bool SetStoredHeaders(const QByteArray &Stored, bool IsNull);
    // The plain body text blob as a read of many rows at once found it; BodyText answers from it
    // without a statement of its own. False for a damaged blob, which is left for BodyText to report.
    bool SetStoredBodyText(const QByteArray &Stored, bool IsNull);
    // The header's value in the raw header lines, widened through the 8-bit code page.
    QString HeaderValue(const QString &Name);

    // Decoded header values (cached).
    QString Subject();
    QString From();
    QString FromFull();
    QString FromAddress();
    QString Recipient();
    QString RecipientFull();
    QString RecipientAddresses();
    QString CC();
    QString BCC();
    QString MessageID();
    QString InReplyTo();
    QStringList References();
    QString ThreadID();
    // As the row holds them, never read from the headers (MessageID and ThreadID fill themselves
    // in from the headers when empty, which reads the stored headers of a loaded message).
    const QString &StoredMessageID() const { return FMessageID; }
    const QString &StoredThreadID() const { return FThreadID; }
    // 2 high to -2 low, 0 normal (from "X-Priority", else "Priority").
    int Priority();
    // A copy of the first To entry; null when there is none.
    std::unique_ptr<TIdEMailAddressItem> FirstRecipient();

    TDateTime Sent() const { return FSent; }
    void SetSent(TDateTime Value) { FSent = Value; }
    TDateTime Received() const { return FReceived; }
    void SetReceived(TDateTime Value) { FReceived = Value; }
    // The server's own date of arrival (IMAP's INTERNALDATE, local time; 0 for none), given after
    // the source: it becomes the date received where no Received header gives one, and the
    // message's date where the headers give none usable, instead of the time of the download.
    void SetServerDate(TDateTime Value);

    TMessageStatus Status() const { return FStatus; }
    void SetStatus(TMessageStatus Value);
    bool Unread() const { return FUnread; }
    // Turning a sent message read may ask for a read receipt (the list's OnMDNToBeSent).
    void SetUnread(bool Value);
    qint32 Size() const { return FSize; }
    void SetSize(qint32 Value);
    bool Flagged() const { return FFlagged; }
    void SetFlagged(bool Value);
    TPGPFlags PGPFlags() const { return FPGPFlags; }
    void SetPGPFlags(TPGPFlags Value);
    bool MDNSent() const { return FMDNSent; }
    void SetMDNSent(bool Value);
    bool HasProcessedInvite() const { return FHasProcessedInvite; }
    void SetHasProcessedInvite(bool Value);
    // Content changed here (the text, the subject, a draft saved again) that the server copy of
    // the message's IMAP folder does not hold yet: the folder synchronisation uploads exactly these
    // messages and nothing else, and a successful upload clears the mark. Kept in the row's Status
    // (MessageChangedHereStatus); intake, flag and read-state changes never set it.
    bool ChangedHere() const { return FChangedHere; }
    // Sets ChangedHere and stamps LastChanged, also when it was set already (the upload clears it
    // only when nothing changed the row since it read the message).
    void MarkChangedHere();
    // The subject edited here: only the raw Subject header is replaced (encoded and folded where
    // needed, added at the end of the header when there was none); every other byte of the source
    // stays as it came, so the upload changes nothing else of the message.
    void SetSubject(const QString &Value);
    // The raw header Name (with its continuation lines) replaced by one of Value, encoded where it
    // is not ASCII and folded; added at the end of the header when absent, removed for an empty
    // Value. Nothing else of the source changes. Marks nothing: SetSubject does, for the user.
    void ReplaceHeader(const QByteArray &Name, const QString &Value);
    bool DoNotNotify() const { return FDoNotNotify; }
    void SetDoNotNotify(bool Value) { FDoNotNotify = Value; }
    qint32 FollowUp() const { return FFollowUp; }
    // The completion of the open follow-up to-do, -2 when there is none (set by the list).
    void SetFollowUp(qint32 Value) { FFollowUp = Value; }
    TCategory &Category() { return *FCategory; }

    // The IMAP flag view (bits of TIdMessageFlags) of status, read state and flag.
    TIdMessageFlagsSet Flags() const;
    void SetFlags(TIdMessageFlagsSet Value);
    // The flag words followed by the tags ("\Answered \Seen My_tag Work").
    QString FlagsStr() const;
    void SetFlagsStr(const QString &Value);

    // Charsets and bodies.
    QString CharSet();
    void SetCharSet(const QString &Value);
    QString HeaderCharSet();
    QString MainCharSet();
    // The index of the part that carries the body text below Parent (-1: the message itself), or
    // -1 for the message's own body.
    int FindTextPart(int Parent);
    QString DecodedText();
    QString BodyHTML();
    // Rebuilds the body as multipart/alternative of the plain text and the HTML.
    void SetBodyHTML(const QString &Value);
    QString BodyText();
    // Rebuilds the body as one text/plain body.
    void SetBodyText(const QString &Value);

    // Translations: entries "from_to=text".
    void PutTranslation(const QString &AFrom, const QString &ATo, const QString &AText);
    bool HasTranslation(const QString &AFrom, const QString &ATo) const;
    QStringList &Translations() { return FTranslations; }
    QString CurrTranslationFrom;
    QString CurrTranslationTo;
    QString DetectedLangs;
    bool TransIsHidden = false;
    bool TransIsStored = false;

    // Thread links: the message this one answers; a conversation's first message stays on top
    // whatever the order of its replies.
    qint64 idParent() const override;
    // Refused for a parent of the same list created after this message.
    void SetidParent(qint64 ID) override;
    qint64 RawidParent() const { return FidParent; }
    // Both computed by the list first when its relations are out of date.
    TMessage *FirstChild() const;
    void SetFirstChild(TMessage *Value) { FFirstChild = Value; }
    TMessage *LastChild() const;
    void SetLastChild(TMessage *Value) { FLastChild = Value; }

    // True when the body is here, not only the headers.
    bool FullLoaded();
    bool FromInRecipients();
    QString FullText() override;

    // Copies another message's source, flags, tags, charset, state and category (not its id).
    void Assign(TMessage &Message);
    void Assign(TQRVLItem &Item, bool FullCopy) override;
    // Drops the parsed message, attachments, source, header lines and plain-text body.
    void Reset();

    // Row values the storage sets and reads.
    qint32 BodyLength() const { return FBodyLength; }
    void SetBodyLength(qint32 Value) { FBodyLength = Value; }
    bool StoredHasAttachments() const { return FHasAttachments; }
    void SetStoredHasAttachments(bool Value) { FHasAttachments = Value; }
    bool Storing() const { return FStoring; }
    void SetStoring(bool Value) { FStoring = Value; }
    const QString &FolderPathCache() const { return FFolderPath; }
    void SetFolderPathCache(const QString &Value) { FFolderPath = Value; }

    // Fills the message from the current row of the list query (blobs stay in the database).
    void LoadFromSQL(TIBSQL &Query) override;
    // The item-level store: row columns only, attachments extracted when it comes to that.
    void Store(bool InTransaction) override;
    // StoreMsg also prepares the source and writes the three blobs and the address index;
    // LoadAttachments takes a fresh message's attachments out of its MIME structure first. Without
    // InTransaction it runs in write transaction 1 of its own, rolled back when it fails.
    void Store(bool InTransaction, bool StoreMsg, bool LoadAttachments);
    // Store(InTransaction, true, true) for a message the caller has just made with a new id, such
    // as a copy into another database: its row is known not to exist, so the store does not ask.
    // Were a row there after all, the insert fails on its key and nothing is overwritten.
    void StoreNew(bool InTransaction);
    // Marks a message the caller has just made with a new id (a server's copy taken in): until it
    // is stored, StoredAsKnown() answers without asking the database.
    void SetKnownNew() { FStoredKnown = false; }
    // IsStored(), answered without the database while the answer is known.
    bool StoredAsKnown() { return isStored(); }
    // The spam filter's tokens made ahead on a helper thread (PrepareSpamFilterTokens), with the
    // header lines, character set and body text they came from: they serve while those are the same.
    struct TSpamFilterTokens
    {
        QList<QByteArray> HeaderLines;
        QString CharSet;
        QString BodyText;
        QStringList Tokens;
    };
    void SetSpamFilterTokens(std::unique_ptr<TSpamFilterTokens> Tokens);
    const TSpamFilterTokens *SpamFilterTokensMadeAhead() const { return FSpamFilterTokens.get(); }
    // What storing a message known to be new needs and asks no database for: the parse, the
    // attachments taken out (their stored bytes made too), the body text and the compressed blobs
    // of the row. TMessageList::Store
    // runs it on helper threads for the messages after the one it writes; StoreNew then looks up
    // the parent and writes what was prepared. Nothing else may touch the message meanwhile.
    void PrepareNewForStore();
    // Whether a store would write the message whole as a new row, its row being known not to exist:
    // what PrepareNewForStore may run for.
    bool PreparableAsNew() const;
    // Whether a store would write anything of the message (it or its category changed).
    bool StoreWouldWrite() const;
    // The write transaction that stored this message was rolled back: the next store writes it
    // again whole, as a new row with its attachment rows when it was new.
    void StoreRolledBack(bool WasNew);
    // Whether the message knows its row exists, without asking the database.
    bool KnownStored() const { return FIsStored; }
    // Forgets what PrepareNewForStore made when no StoreNew followed (the store ended before).
    void DiscardPreparedStore();
    // Whether PrepareNewForStore made the message ready and no store has written it yet.
    bool PreparedForStore() const { return FPrepared != nullptr; }
    // The message part of the item stream ("QRVL Message"); a message read back gets a new id.
    void StoreToStream(QIODevice &Stream) override;
    void LoadFromStream(QIODevice &Stream) override;
    // The address index rows (MessageEmailView), inside the running write transaction 1.
    void StoreAddresses(bool IsNew);
    // Makes the stored row a reply to Parent (stored in the same running write transaction 1) and
    // links it into the parent's folder when it lies elsewhere; a parent that would close a loop
    // becomes 0, as the row's update trigger decides.
    void StoreParent(TMessage &Parent);
    void LoadTranslations();
    void StoreTranslations();
    // A stored blob of this message could not be read: the message is never written back whole.
    bool BlobDamaged() const { return FBlobDamaged; }

    // Attachments out of and back into the MIME structure (read-receipt reports stay whole).
    void LoadAttachmentsFromMessage();
    void LoadAttachmentsToMessage();
    // Copies the source from line Index on into Output without the parts that were taken out as
    // attachments; Depth counts nested multiparts.
    void StripAttachmentParts(qsizetype &Index, TRawByteStringList &Output, int Depth);
    // The complete message with its stored attachments rebuilt.
    QByteArray SourceFull();
    qint64 FullSize();
    void UpdateSize();
    bool IsReadReport();

protected:
    // The inflated content of a blob of the stored row ("Headers", "Body", "BodyText"); empty for
    // NULL and for a message not stored. A blob that is no complete zlib stream raises
    // EMessageStorage and marks the message damaged.
    virtual QByteArray ReadBlob(const QString &Column);

private:
    TDB *database() const;
    void store(bool InTransaction, bool StoreMsg, bool LoadAttachments, std::optional<bool> Stored);
    void loadAddressTexts(TIBXSQLVAR &Sender, TIBXSQLVAR &Recipients);
    // IsStored(), answered from the running store when it knows (the answer cannot change before
    // the store writes the row, so it is asked once, not by every step).
    bool isStored();
    void prepareSource(bool LoadAttachments);
    // prepareSource without the parent look-up, which needs the database and the batch so far.
    void prepareContent(bool LoadAttachments);
    void resolveParent();
    void setRowParams(TSQL &Sql);
    struct TPreparedRow
    {
        // Compressed, empty for NULL. Body stays empty for a spooled source: the write streams it.
        QByteArray Headers;
        QByteArray Body;
        QByteArray BodyText;
        TMessageAddressTexts Addresses;
        // The address index rows, sorted, each with its type.
        std::vector<std::pair<QString, int>> AddressRows;
    };
    TPreparedRow preparedRow();
    std::vector<std::pair<QString, int>> addressRows();
    void linkIntoParentFolder(qint64 Parent, qint32 ParentFolder);
    QString storedBodyText();
    bool loadAttachmentsForCall();
    void SourceChanged();
    void updateDates();
    QString headerText(const QByteArray &Name);
    QStringList headerValues(const QByteArray &Name);
    QString decodedHeader(const char *Name);
    QString decodedHeaderBytes(const QByteArray &Raw);
    // An address header read as a list before its names are decoded.
    QString decodedAddressHeader(const char *Name);
    void parseRecipients(QString &Names, QString &Addresses);
    void changed();
    void deriveBodyText();
    // The source as the reader takes it.
    QByteArray readerBytes();
    // The body bytes of a source holding a part sent as "binary", exactly as given (the lines turn
    // a lone CR or LF into a line break and a zero byte into a space); null for any other source.
    QByteArray exactBinaryBody();
    // The body views on a given parse (Msg() or a text-only one).
    int findTextPart(TIdMessage &msg, int Parent);
    QString mainCharSet(TIdMessage &msg);
    QString decodedText(TIdMessage &msg);
    QString bodyHTML(TIdMessage &msg);
    const QString *currentTranslation() const;
    int translationIndex(const QString &Name) const;

    qint32 FidFolder = 0;
    qint32 FidAccount = 0;
    std::unique_ptr<TIdMessage> FMsg;
    // The source changed after FMsg was parsed: parse again on the next use.
    bool FMsgStale = false;
    // FMsg was built here (no source to parse, or a body set through the setters) rather than
    // parsed from a source that came: only such a parse is written out as the stored source.
    bool FMsgAuthored = false;
    // The main charset as the text-only reading for the body text found it, for the current
    // source; stands in for a parse while there is no current FMsg.
    std::optional<QString> FTextOnlyCharSet;
    TRawByteStringList FHeaders;
    // Made on first use: a message of a loaded list keeps no source until it is opened, and a
    // folder holds thousands of them.
    std::unique_ptr<TRawByteStringList> FSource;
    // The header values decoded on first read (an empty text: not read yet), made only for a
    // message whose header lines something read, for the same reason.
    struct TDecodedHeaders
    {
        QString From;
        QString FromAddress;
        QString FromFull;
        QString Recipient;
        QString RecipientAddresses;
        QString RecipientFull;
        QString CC;
        QString BCC;
        QString InReplyTo;
        QString HeaderCharset;
    };
    std::unique_ptr<TDecodedHeaders> FDecoded;
    TDecodedHeaders &decoded();
    TRawByteStringList &source();
    // The row's Sender and Recipients columns were read: the decoded FromFull, and RecipientFull,
    // CC and BCC, hold them even when empty.
    bool FSenderStored = false;
    bool FRecipientsStored = false;
    TDateTime FSent = 0;
    TDateTime FReceived = 0;
    TMessageStatus FStatus = msDraft;
    bool FUnread = false;
    qint32 FSize = 0;
    QString FMessageID;
    QString FCharSet;
    QString FBodyText;
    // The stored BodyText was decoded with a character set the user has changed since: the text
    // is decoded anew from the source, and written back with the next store.
    bool FBodyTextStale = false;
    bool FStoring = false;
    qint32 FBodyLength = 0;
    bool FFlagged = false;
    TPGPFlags FPGPFlags = 0;
    bool FMDNSent = false;
    std::unique_ptr<QStringList> FReferences;
    QString FThreadID;
    TMessage *FLastChild = nullptr;
    QString FFolderPath;
    bool FHasProcessedInvite = false;
    std::unique_ptr<TCategory> FCategory;
    bool FDoNotNotify = false;
    bool FChangedHere = false;
    qint32 FFollowUp = -2;
    QStringList FTranslations;
    TMessage *FFirstChild = nullptr;
    bool FHasAttachments = false;
    bool FBlobDamaged = false;
    // The file the body of a spooled source is stored from, and where the body starts in it.
    const TSpooledSource *FSpooled = nullptr;
    qint64 FSpooledBodyStart = 0;
    void setSpooledBody(TIBXSQLVAR &Param);
    // Whether the row exists, as known while a store with blobs runs; unset otherwise.
    std::optional<bool> FStoredKnown;
    // The row's blobs and address texts made ahead by PrepareNewForStore, until the store writes them.
    std::unique_ptr<TPreparedRow> FPrepared;
    std::unique_ptr<TSpamFilterTokens> FSpamFilterTokens;
};

// The bits of the stored Status column next to the status ordinal (low byte).
inline constexpr int MessageInviteProcessedStatus = 256;
inline constexpr int MessageChangedHereStatus = 512;

// Copy, a copy of Source, gets a Message-ID of its own: "<__" and the source's without its "<" (the
// spam filter and the conversations key on it); a source without the header gets one in the same
// form.
void GiveCopyItsOwnMessageId(TMessage &Source, TMessage &Copy);
// The content type of an attached file, from the system's MIME database by its name and bytes;
// "application/octet-stream" when the database knows neither.
QString AttachmentMIMEType(const QString &FileName, const QByteArray &Data);
// The image content type of a file extension (".png" …); empty for anything else.
QString ImageMIMEType(const QString &Extension);
// An address as the address index (MessageEmailView) keeps it: trimmed, in lower case and cut to
// the column's 60 characters. A search by address binds this form, or a long address misses.
QString StoredMessageAddress(const QString &Address);
// The comma-list form of translation entries: entries with a comma or a double quote are quoted.
QString TranslationsToCommaText(const QStringList &Entries);
QStringList TranslationsFromCommaText(const QString &Text);
