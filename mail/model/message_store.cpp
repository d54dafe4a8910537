// The stored row of a message: its columns, the three zlib blobs, the address index, the
// conversation link into the parent's folder and the translations row.

#include "mail/model/message.h"
#include "mail/model/message_list.h"

#include "app/core/datetime_zone.h"
#include "app/utils/text_utils.h"
#include "db/db_connection.h"
#include "db/engine/ib_sql.h"
#include "db/engine/ib_xsqlda.h"
#include "items/core/attachment_store.h"
#include "items/core/attachments.h"
#include "items/core/categories.h"
#include "items/core/item_list.h"
#include "items/core/item_stream.h"
#include "items/core/item_types.h"
#include "app/core/ansi.h"
#include "mail/mime/email_address.h"
#include "mail/model/mail_utils.h"

#include <zlib.h>

#include <QScopeGuard>

#include <map>

namespace {

// Column widths of the row (the database's character set is NONE: widths count bytes).
constexpr int MessageIDWidth = 255;
constexpr int ThreadIDWidth = 255;
constexpr int SubjectWidth = 400;
constexpr int TagsWidth = 300;
constexpr int CharSetWidth = 20;
constexpr int EmailWidth = 60;
constexpr int SenderWidth = 400;
constexpr int RecipientsWidth = 1000;
// Between the To, Cc and Bcc texts of the Recipients column; a text that holds it is not kept there.
constexpr char16_t RecipientsSeparator = u'\n';
// The Sender column of a message without a sender: an empty text would be stored as null, which
// stands for a row that did not keep its sender.
const QString NoSender = QStringLiteral(" ");

const QString MessageReadReport = QStringLiteral("multipart/report; report-type=disposition-notification");

// A text that goes through the 8-bit code page (one byte per UTF-16 unit at most), cut so that it
// fits Width bytes without splitting a surrogate pair.
QString cutAnsi(const QString &Text, int Width)
{
    if (Text.size() <= Width)
        return Text;
    int end = Width;
    if (end > 0 && Text[end - 1].isHighSurrogate())
        --end;
    return Text.left(end);
}

// The UTF-8 form of Text cut to at most Width bytes at a character boundary.
QString cutUtf8(const QString &Text, int Width)
{
    QByteArray bytes = Text.toUtf8();
    if (bytes.size() <= Width)
        return Text;
    int end = Width;
    // Step back over continuation bytes to the start of the character that does not fit.
    while (end > 0 && (uchar(bytes[end]) & 0xC0) == 0x80)
        --end;
    bytes.truncate(end);
    return QString::fromUtf8(bytes);
}

TDateTime toStoredDate(TDateTime Value)
{
    return Value == 0 ? 0 : qrvl::LocalTimeToUTC(Value);
}

// zlib level of the stored blobs: on the mail corpus levels 1, 3 and 6 leave the blobs within about
// one percent of each other's size (bench/mailstore prints them), so the fastest level is taken. The
// reader takes a stream of any level.
constexpr int StoredLevel = 1;

// One deflate state per thread, reset for each blob: setting one up costs more than compressing a
// small header block.
class TDeflater
{
public:
    TDeflater() { m_ready = deflateInit(&m_stream, StoredLevel) == Z_OK; }
    ~TDeflater()
    {
        if (m_ready)
            deflateEnd(&m_stream);
    }
    TDeflater(const TDeflater &) = delete;
    TDeflater &operator=(const TDeflater &) = delete;

    QByteArray Compress(QByteArrayView Content)
    {
        if (!m_ready || deflateReset(&m_stream) != Z_OK)
            throw EMessageStorage(QStringLiteral("A message could not be compressed."));
        const uLong bound = deflateBound(&m_stream, uLong(Content.size()));
        QByteArray out(qsizetype(bound), Qt::Uninitialized);
        m_stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(Content.data()));
        m_stream.avail_in = uInt(Content.size());
        m_stream.next_out = reinterpret_cast<Bytef *>(out.data());
        m_stream.avail_out = uInt(bound);
        if (deflate(&m_stream, Z_FINISH) != Z_STREAM_END)
            throw EMessageStorage(QStringLiteral("A message could not be compressed."));
        out.truncate(qsizetype(bound - m_stream.avail_out));
        return out;
    }

private:
    z_stream m_stream{};
    bool m_ready = false;
};

QByteArray deflateStream(QByteArrayView Content)
{
    if (Content.isEmpty())
        return QByteArray();
    thread_local TDeflater deflater;
    return deflater.Compress(Content);
}

// The content of one complete zlib stream; false when Stored is anything else.
bool inflateStream(const QByteArray &Stored, QByteArray &Content)
{
    Content.clear();
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK)
        return false;
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(Stored.constData()));
    stream.avail_in = uInt(Stored.size());
    char buffer[65536];
    int rc = Z_OK;
    while (rc == Z_OK) {
        stream.next_out = reinterpret_cast<Bytef *>(buffer);
        stream.avail_out = sizeof buffer;
        rc = inflate(&stream, Z_NO_FLUSH);
        if (rc != Z_OK && rc != Z_STREAM_END)
            break;
        const qsizetype produced = qsizetype(sizeof buffer - stream.avail_out);
        if (Content.size() + produced > std::numeric_limits<qint32>::max()) {
            rc = Z_MEM_ERROR;
            break;
        }
        Content.append(buffer, produced);
        if (rc == Z_OK && produced == 0 && stream.avail_in == 0) {
            rc = Z_BUF_ERROR; // the stream ends before its end mark
            break;
        }
    }
    const bool ok = rc == Z_STREAM_END && stream.avail_in == 0;
    inflateEnd(&stream);
    if (!ok)
        Content.clear();
    return ok;
}

void setCompressed(TIBXSQLVAR &Param, const QByteArray &Compressed)
{
    if (Compressed.isEmpty())
        Param.SetIsNull(true);
    else
        Param.SetAsRawByteString(Compressed);
}

void setBlob(TIBXSQLVAR &Param, QByteArrayView Content)
{
    setCompressed(Param, deflateStream(Content));
}

// Where the body of the joined text of Lines starts: after the first empty line, or at the end.
qsizetype bodyStartInText(const TRawByteStringList &Lines)
{
    qsizetype offset = 0;
    for (qsizetype i = 0, n = Lines.Count(); i < n; ++i) {
        const qsizetype length = Lines.LineView(i).size();
        offset += length + 2;
        if (length == 0)
            return offset;
    }
    return offset;
}

const QString InsertWithBlobs = QStringLiteral(
    "insert into MessageView (idParent,idFolder,idAccount,Created,LastChanged,Subject,Sent,Received,"
    "Status,Unread,MsgSize,CharSet,Flagged,Tags,PGPFlags,MDNSent,idMessageStr,idThread,Category,"
    "Headers,Body,BodyText,Sender,Recipients,idMessage) values(:P0,:P1,:P2,:P3,:P4,:P5,:P6,:P7,:P8,:P9,"
    ":P10,:P11,:P12,:P13,:P14,:P15,:P16,:P17,:P18,:P19,:P20,:P21,:P22,:P23,:P24)");
const QString UpdateWithBlobs = QStringLiteral(
    "update MessageView set idParent=:P0,idFolder=:P1,idAccount=:P2,Created=:P3,LastChanged=:P4,"
    "Subject=:P5,Sent=:P6,Received=:P7,Status=:P8,Unread=:P9,MsgSize=:P10,CharSet=:P11,Flagged=:P12,"
    "Tags=:P13,PGPFlags=:P14,MDNSent=:P15,idMessageStr=:P16,idThread=:P17,Category=:P18,Headers=:P19,"
    "Body=:P20,BodyText=:P21,Sender=:P22,Recipients=:P23 where idMessage=:P24");
const QString UpdateRow = QStringLiteral(
    "update MessageView set idParent=:P0,idFolder=:P1,idAccount=:P2,Created=:P3,LastChanged=:P4,"
    "Subject=:P5,Sent=:P6,Received=:P7,Status=:P8,Unread=:P9,MsgSize=:P10,CharSet=:P11,Flagged=:P12,"
    "Tags=:P13,PGPFlags=:P14,MDNSent=:P15,idMessageStr=:P16,idThread=:P17,Category=:P18 where "
    "idMessage=:P19");
// The decoded text alone, after the user chose another character set for a stored message.
const QString UpdateBodyText = QStringLiteral("update MessageView set BodyText=:P0 where idMessage=:P1");
const QString InsertRow = QStringLiteral(
    "insert into MessageView (idParent,idFolder,idAccount,Created,LastChanged,Subject,Sent,Received,"
    "Status,Unread,MsgSize,CharSet,Flagged,Tags,PGPFlags,MDNSent,idMessageStr,idThread,Category,"
    "idMessage) values(:P0,:P1,:P2,:P3,:P4,:P5,:P6,:P7,:P8,:P9,:P10,:P11,:P12,:P13,:P14,:P15,:P16,"
    ":P17,:P18,:P19)");

} // namespace

TDB *TMessage::database() const
{
    return FList ? FList->DB() : nullptr;
}

QByteArray TMessage::ReadBlob(const QString &Column)
{
    // Only the three blob names ever reach the statement text.
    static const QStringList columns{QStringLiteral("Headers"), QStringLiteral("Body"),
                                     QStringLiteral("BodyText")};
    if (!columns.contains(Column))
        return QByteArray();
    TDB *db = database();
    if (!db || !isStored())
        return QByteArray();
    TSQL *sql = db->PrepareReadSQL(QStringLiteral("select ") + Column +
                                   QStringLiteral(" from MessageView where idMessage=:P0"));
    sql->Params()[0].SetAsInt64(FidItem);
    sql->ExecQuery();
    QByteArray stored;
    const bool found = !sql->Eof() && !sql->Fields(0).IsNull();
    if (found)
        stored = sql->Fields(0).AsRawByteString();
    sql->Close();
    if (!found)
        return QByteArray();
    QByteArray content;
    if (!inflateStream(stored, content)) {
        // Reading it as empty would let the next store write the empty source back over the mail.
        FBlobDamaged = true;
        throw EMessageStorage(QStringLiteral("The stored %1 of message %2 is damaged and cannot be read.")
                                  .arg(Column)
                                  .arg(FidItem));
    }
    return content;
}

bool TMessage::SetStoredHeaders(const QByteArray &Stored, bool IsNull)
{
    QByteArray content;
    if (!IsNull && !inflateStream(Stored, content))
        return false;
    FHeaders.SetText(content);
    // As Headers marks a message without stored headers as read.
    if (FHeaders.IsEmpty())
        FHeaders.Add(QByteArray());
    return true;
}

bool TMessage::SetStoredBodyText(const QByteArray &Stored, bool IsNull)
{
    QByteArray content;
    if (!IsNull && !inflateStream(Stored, content))
        return false;
    // A text the message holds already (an edit not yet stored) stays.
    if (FBodyText.isEmpty())
        FBodyText = QString::fromUtf8(content);
    return true;
}

void TMessage::LoadFromSQL(TIBSQL &Query)
{
    SetidItem(Query.Fields(0).AsInt64());
    FidParent = Query.Fields(1).AsInt64();
    FidFolder = Query.Fields(2).AsInteger();
    FidAccount = Query.Fields(3).AsInteger();
    FCreated = qrvl::UTCToLocalTime(Query.Fields(4).AsDateTime());
    FSubject = ReplaceControlChars(Query.Fields(5).AsUTF8String());
    FLastChanged = Query.Fields(6).AsDateTime();
    FSent = qrvl::UTCToLocalTime(Query.Fields(7).AsDateTime());
    FReceived = qrvl::UTCToLocalTime(Query.Fields(8).AsDateTime());
    const int status = Query.Fields(9).AsInteger();
    FStatus = TMessageStatus(status & 0xFF);
    FHasProcessedInvite = (status & MessageInviteProcessedStatus) != 0;
    FChangedHere = (status & MessageChangedHereStatus) != 0;
    FUnread = Query.Fields(10).AsInteger() == 1;
    FSize = Query.Fields(11).AsInteger();
    FCharSet = Query.Fields(12).AsString();
    FBodyLength = Query.Fields(13).AsInteger();
    FFlagged = Query.Fields(14).AsInteger() == 1;
    FTags = Query.Fields(15).AsUTF8String();
    FPGPFlags = TPGPFlags(quint16(Query.Fields(16).AsShort()));
    FMDNSent = Query.Fields(17).AsInteger() == 1;
    FMessageID = Query.Fields(18).AsString();
    FThreadID = Query.Fields(19).AsString();
    FCategory->SetidCategory(Query.Fields(20).AsInteger());
    FCategory->SetModified(false);
    FHasAttachments = Query.Fields(21).AsInteger() > 0;
    loadAddressTexts(Query.Fields(22), Query.Fields(23));
    FFollowUp = Query.FieldCount() < 25 || Query.Fields(24).IsNull() ? -2 : Query.Fields(24).AsInteger();
    FFolderPath.clear();
    FModified = false;
    FIsStored = true;
    if (TMessageList *list = MessageList())
        list->InvalidateChilds();
}

void TMessage::loadAddressTexts(TIBXSQLVAR &Sender, TIBXSQLVAR &Recipients)
{
    // The row read anew: every decoded header value is made again from it or on first use.
    FDecoded.reset();
    FSenderStored = !Sender.IsNull();
    const QStringList parts =
        Recipients.IsNull() ? QStringList() : Recipients.AsUTF8String().split(RecipientsSeparator);
    FRecipientsStored = parts.size() == 3;
    if (!FSenderStored && !FRecipientsStored)
        return;
    TDecodedHeaders &shown = decoded();
    if (FSenderStored) {
        shown.FromFull = Sender.AsUTF8String();
        if (shown.FromFull == NoSender)
            shown.FromFull.clear();
    }
    if (FRecipientsStored) {
        shown.RecipientFull = parts[0];
        // CC and BCC read an absent value as one blank.
        const auto orBlank = [](const QString &Text) { return Text.isEmpty() ? QStringLiteral(" ") : Text; };
        shown.CC = orBlank(parts[1]);
        shown.BCC = orBlank(parts[2]);
    }
}

TMessageAddressTexts TMessage::AddressTexts()
{
    const auto fits = [](const QString &Text, int Width) { return Text.toUtf8().size() <= Width; };
    TMessageAddressTexts texts;
    if (const QString sender = FromFull(); fits(sender, SenderWidth))
        texts.Sender = sender.isEmpty() ? NoSender : sender;
    const QString parts[] = {RecipientFull(), CC(), BCC()};
    if (std::none_of(std::begin(parts), std::end(parts),
                     [](const QString &Part) { return Part.contains(RecipientsSeparator); })) {
        const QString joined = parts[0] + RecipientsSeparator + parts[1] + RecipientsSeparator + parts[2];
        if (fits(joined, RecipientsWidth))
            texts.Recipients = joined;
    }
    return texts;
}

TMessageAddressTexts TMessage::AddressTextsOfStoredHeaders(const QByteArray &Stored)
{
    TMessage message(nullptr);
    if (!message.SetStoredHeaders(Stored, false))
        return {};
    return message.AddressTexts();
}

void TMessage::Store(bool InTransaction)
{
    Store(InTransaction, false, true);
}

bool TMessage::isStored()
{
    return FIsStored || (FStoredKnown ? *FStoredKnown : IsStored());
}

void TMessage::prepareSource(bool LoadAttachments)
{
    prepareContent(LoadAttachments);
    resolveParent();
}

void TMessage::PrepareNewForStore()
{
    FStoredKnown = false;
    prepareContent(true);
    Subject();
    MessageID();
    ThreadID();
    if (HasAttachments())
        for (int i = 0; i < Attachments().Count(); ++i)
            PrepareAttachmentForStore(*Attachments().Get(i));
    FPrepared = std::make_unique<TPreparedRow>(preparedRow());
}

void TMessage::SetSpamFilterTokens(std::unique_ptr<TSpamFilterTokens> Tokens)
{
    FSpamFilterTokens = std::move(Tokens);
}

bool TMessage::StoreWouldWrite() const
{
    return FModified || FCategory->Modified();
}

bool TMessage::PreparableAsNew() const
{
    return StoreWouldWrite() && !FIsStored && !FBlobDamaged;
}

void TMessage::StoreRolledBack(bool WasNew)
{
    if (WasNew)
        FIsStored = false;
    FModified = true;
    if (HasAttachments())
        for (int i = 0; i < Attachments().Count(); ++i)
            Attachments().Get(i)->SetModified(true);
}

void TMessage::DiscardPreparedStore()
{
    FPrepared.reset();
    FStoredKnown.reset();
}

void TMessage::prepareContent(bool LoadAttachments)
{
    struct StoringScope
    {
        bool &Flag;
        explicit StoringScope(bool &F) : Flag(F) { Flag = true; }
        ~StoringScope() { Flag = false; }
    } storing(FStoring);

    bool fresh = false;
    if (!FMsg || FMsgStale) {
        Msg();
        fresh = true;
    } else if (!isStored() && !FMsgAuthored) {
        // Parsed only to be read (rules, invitations, the spam filter): the source as it came is
        // what is stored, less the parts its attachments took.
        fresh = true;
    }
    // The writer dates a message without Date by the clock, as a draft going out needs; a
    // received one written again keeps the date it came with (the server's date of arrival, a
    // Received line), not the time of its download.
    if (FStatus != msDraft && FMsg->Date == 0 && FCreated >= 30000)
        FMsg->Date = FCreated;
    if (!fresh && !isStored() && !(HasAttachments() && Attachments().Count() > 0)) {
        const QByteArray text = FMsg->SaveToBytes();
        FSize = qint32(std::min<qint64>(text.size(), std::numeric_limits<qint32>::max()));
        SetSourceText(text);
    }
    const bool haveAttachments = HasAttachments() && Attachments().Count() > 0;
    if (LoadAttachments && !haveAttachments && Source().Count() > Headers().Count() + 2)
        LoadAttachmentsFromMessage();
    if (fresh) {
        if (HasAttachments() && Attachments().Count() > 0 && FMsg->ContentType() != MessageReadReport) {
            qsizetype index = 0;
            TRawByteStringList stripped;
            StripAttachmentParts(index, stripped, 0);
            SetSourceText(stripped.Text());
        }
    } else if (isStored() || HasAttachments()) {
        FMsg->SetEncoding(meMIME);
        SetSourceText(FMsg->SaveToBytes());
        UpdateSize();
    }
    FPGPFlags = 0;
    if (isStored()) {
        FBodyText.clear();
        deriveBodyText();
    }
    const QString firstLine = BodyText().section(u'\n', 0, 0);
    if (firstLine.contains(QLatin1String("BEGIN PGP MESSAGE")))
        FPGPFlags = 1u << pfEncrypted;
    if (firstLine.contains(QLatin1String("BEGIN PGP SIGNED MESSAGE")))
        FPGPFlags |= 1u << pfSigned;
}

void TMessage::resolveParent()
{
    if (FidParent == -1) {
        const QString inReplyTo = InReplyTo();
        // A message that names nothing starts a conversation; one naming only References waits
        // for the list's thread run, which looks them all up at once.
        if (inReplyTo.isEmpty())
            FidParent = References().isEmpty() ? 0 : -1;
        else
            FidParent = LookupMessageByMessageID(*database(), inReplyTo, FidAccount);
        if (FidParent == -1 && !inReplyTo.isEmpty())
            if (TMessageList *list = MessageList())
                if (TMessage *parent = list->FindBatchParent(inReplyTo, FidAccount); parent && parent != this)
                    FidParent = parent->idItem();
        FLastChanged = NowDateTime();
    }
}

void TMessage::Store(bool InTransaction, bool StoreMsg, bool LoadAttachments)
{
    store(InTransaction, StoreMsg, LoadAttachments, std::nullopt);
}

void TMessage::StoreNew(bool InTransaction)
{
    store(InTransaction, true, true, false);
}

void TMessage::store(bool InTransaction, bool StoreMsg, bool LoadAttachments, std::optional<bool> Stored)
{
    if (!StoreWouldWrite())
        return;
    TDB *db = database();
    if (!db)
        throw EMessageStorage(QStringLiteral("A message without a database connection cannot be stored."));
    const auto forget = qScopeGuard([this] { DiscardPreparedStore(); });
    if (StoreMsg) {
        FStoredKnown = FIsStored ? true : Stored ? *Stored : IsStored();
        if (FBlobDamaged)
            throw EMessageStorage(
                QStringLiteral("Message %1 has a damaged stored source and is not written back.")
                    .arg(FidItem));
        if (FPrepared && !*FStoredKnown) {
            resolveParent();
        } else {
            FPrepared.reset();
            prepareSource(LoadAttachments);
        }
    }
    // Only a store with blobs writes what was prepared.
    if (!StoreMsg)
        FPrepared.reset();
    Subject();
    MessageID();
    ThreadID();

    if (!InTransaction)
        db->StartTransaction(1);
    bool isNew = false;
    try {
        if (FCategory->Modified() && FCategory->LastChanged() > FLastChanged)
            FLastChanged = FCategory->LastChanged();
        if (StoreMsg) {
            isNew = !isStored();
            TSQL *sql = db->PrepareWriteSQL(1, isNew ? InsertWithBlobs : UpdateWithBlobs);
            setRowParams(*sql);
            sql->ExecQuery();
            FModified = false;
            FIsStored = true;
            FStoredKnown = true;
            StoreAddresses(isNew);
            if (const qint64 parent = idParent(); isNew && parent > 0)
                linkIntoParentFolder(parent, 0);
        } else {
            TSQL *sql = db->PrepareWriteSQL(1, UpdateRow);
            setRowParams(*sql);
            sql->ExecQuery();
            if (sql->RowsAffected() == 0) {
                sql = db->PrepareWriteSQL(1, InsertRow);
                setRowParams(*sql);
                sql->ExecQuery();
            }
            FIsStored = true;
            if (FBodyTextStale) {
                TSQL *text = db->PrepareWriteSQL(1, UpdateBodyText);
                setBlob(text->Params()[0], storedBodyText().toUtf8());
                text->Params()[1].SetAsInt64(FidItem);
                text->ExecQuery();
            }
        }
        if (HasAttachments()) {
            StoreAttachments(Attachments(), true);
            // What a load reads: whether attachment rows hang on this message.
            FHasAttachments = Attachments().Count() > 0;
        } else if (isNew) {
            FHasAttachments = false;
        }
        if (!InTransaction)
            db->CommitTransaction(1);
        FBodyTextStale = false;
    } catch (...) {
        // Left open, the next start of this transaction would silently roll back whatever else
        // joins it meanwhile; end it here and let the caller see the error.
        if (!InTransaction && db->InTransaction(1))
            db->RollbackTransaction(1);
        // The rollback took the new row with it: the next store must insert it again, not update
        // a row that is not there.
        if (isNew && !InTransaction)
            FIsStored = false;
        FModified = true;
        throw;
    }
    FCategory->SetModified(false);
    if (isNew)
        if (TMessageList *list = MessageList(); list && list->OnNewMessage)
            list->OnNewMessage(this);
}

// The conversation link of a reply filed away from its parent: one IndexView row naming the
// parent's folder. ParentFolder 0: read from the parent's row in write transaction 1.
void TMessage::linkIntoParentFolder(qint64 Parent, qint32 ParentFolder)
{
    TDB *db = database();
    if (ParentFolder == 0) {
        TSQL *folder =
            db->PrepareWriteSQL(1, QStringLiteral("select idFolder from MessageView where idMessage=:P0"));
        folder->Params()[0].SetAsInt64(Parent);
        folder->ExecQuery();
        ParentFolder = folder->Eof() ? 0 : folder->Fields(0).AsInteger();
        folder->Close();
    }
    if (ParentFolder <= 0 || ParentFolder == FidFolder)
        return;
    // Threading a folder again links its replies again: a link that is there already stays as it
    // is, since the table's key allows it once and a second insert would undo the whole run.
    TSQL *link = db->PrepareWriteSQL(
        1, QStringLiteral("insert into IndexView(idItem,idParent) select :P0,:P1 from RDB$DATABASE "
                          "where not exists(select 1 from IndexView where idItem=:P0 and idParent=:P1)"));
    link->Params()[0].SetAsInt64(FidItem);
    link->Params()[1].SetAsInteger(ParentFolder);
    link->ExecQuery();
}

void TMessage::StoreParent(TMessage &Parent)
{
    // A chain that leads back to this message would make a loop: the row's trigger sets 0 then.
    qint64 parent = Parent.idItem();
    const TMessage *up = &Parent;
    for (int steps = 0; up && steps < 1000; ++steps) {
        if (up == this) {
            parent = 0;
            break;
        }
        const qint64 next = up->RawidParent();
        up = next > 0 && FList ? dynamic_cast<TMessage *>(FList->FindItem(next)) : nullptr;
    }
    TSQL *sql = database()->PrepareWriteSQL(
        1, QStringLiteral("update MessageView set idParent=:P0 where idMessage=:P1"));
    sql->Params()[0].SetAsInt64(parent);
    sql->Params()[1].SetAsInt64(FidItem);
    sql->ExecQuery();
    FidParent = parent;
    if (parent > 0)
        linkIntoParentFolder(parent, Parent.idFolder());
    if (TMessageList *list = MessageList())
        list->InvalidateChilds();
}

void TMessage::setRowParams(TSQL &Sql)
{
    TIBXSQLDA &p = Sql.Params();
    p[0].SetAsInt64(FidParent);
    p[1].SetAsInteger(FidFolder);
    p[2].SetAsInteger(FidAccount);
    p[3].SetAsDateTime(toStoredDate(FCreated));
    p[4].SetAsDateTime(FLastChanged);
    p[5].SetAsUTF8String(cutUtf8(FSubject, SubjectWidth));
    p[6].SetAsDateTime(toStoredDate(FSent));
    p[7].SetAsDateTime(toStoredDate(FReceived));
    p[8].SetAsShort(qint16(int(FStatus) | (FHasProcessedInvite ? MessageInviteProcessedStatus : 0) |
                           (FChangedHere ? MessageChangedHereStatus : 0)));
    p[9].SetAsShort(FUnread ? 1 : 0);
    p[10].SetAsInteger(FSize);
    p[11].SetAsString(cutAnsi(FCharSet, CharSetWidth));
    p[12].SetAsShort(FFlagged ? 1 : 0);
    p[13].SetAsUTF8String(cutUtf8(FTags, TagsWidth));
    p[14].SetAsShort(qint16(FPGPFlags));
    p[15].SetAsShort(FMDNSent ? 1 : 0);
    p[16].SetAsString(cutAnsi(FMessageID, MessageIDWidth));
    p[17].SetAsString(cutAnsi(FThreadID, ThreadIDWidth));
    p[18].SetAsInteger(FCategory->idCategory());
    int last = 19;
    if (p.Count() > 20) {
        // What was prepared stays for the address index rows; the blobs go into the parameters.
        TPreparedRow row;
        if (FPrepared) {
            std::swap(row.Headers, FPrepared->Headers);
            std::swap(row.Body, FPrepared->Body);
            std::swap(row.BodyText, FPrepared->BodyText);
            row.Addresses = FPrepared->Addresses;
        } else {
            row = preparedRow();
        }
        setCompressed(p[19], row.Headers);
        if (FSpooled)
            setSpooledBody(p[20]);
        else
            setCompressed(p[20], row.Body);
        setCompressed(p[21], row.BodyText);
        for (const auto &[param, text] :
             {std::pair{22, row.Addresses.Sender}, std::pair{23, row.Addresses.Recipients}}) {
            if (text)
                p[param].SetAsUTF8String(*text);
            else
                p[param].SetIsNull(true);
        }
        last = 24;
    }
    p[last].SetAsInt64(FidItem);
}

TMessage::TPreparedRow TMessage::preparedRow()
{
    TPreparedRow row;
    // The blobs are compressed straight from the joined lines: no line becomes a string of its own.
    const TRawByteStringList &headers = Headers();
    const bool onlyMarker = headers.Count() == 1 && headers.LineView(0).isEmpty();
    row.Headers = deflateStream(onlyMarker ? QByteArray() : headers.Text());
    if (!FSpooled) {
        const QByteArray exact = exactBinaryBody();
        if (exact.isNull()) {
            const TRawByteStringList &source = Source();
            const QByteArray text = source.Text();
            row.Body =
                deflateStream(QByteArrayView(text).sliced(std::min(bodyStartInText(source), text.size())));
        } else {
            row.Body = deflateStream(exact);
        }
    }
    row.BodyText = deflateStream(storedBodyText().toUtf8());
    row.Addresses = AddressTexts();
    row.AddressRows = addressRows();
    return row;
}

QString TMessage::storedBodyText()
{
    if (FBodyText.isEmpty() && FBodyTextStale) {
        // The stored text has the old decoding; a list row holds no source yet, so it is read first.
        Source();
        deriveBodyText();
    }
    // Without a source to decode anew, the stored text stays rather than an empty one.
    if (FBodyText.isEmpty())
        FBodyText = QString::fromUtf8(ReadBlob(QStringLiteral("BodyText")));
    if (FBodyText.isEmpty())
        deriveBodyText();
    return FBodyText;
}

void TMessage::StoreAddresses(bool IsNew)
{
    TDB *db = database();
    if (!IsNew) {
        TSQL *sql =
            db->PrepareWriteSQL(1, QStringLiteral("delete from MessageEmailView where idMessage=:P0"));
        sql->Params()[0].SetAsInt64(FidItem);
        sql->ExecQuery();
    }
    const std::vector<std::pair<QString, int>> entries =
        FPrepared ? std::move(FPrepared->AddressRows) : addressRows();
    if (entries.empty())
        return;
    TSQL *sql = db->PrepareWriteSQL(
        1, QStringLiteral("insert into MessageEmailView (idMessage,Email,EmailType) values(:P0,:P1,:P2)"));
    for (const auto &[address, type] : entries) {
        sql->Params()[0].SetAsInt64(FidItem);
        sql->Params()[1].SetAsString(address);
        sql->Params()[2].SetAsShort(qint16(type));
        sql->ExecQuery();
    }
}

std::vector<std::pair<QString, int>> TMessage::addressRows()
{
    // Sorted without case; the first type added wins (From, To, Cc, Bcc).
    std::map<QString, int> entries;
    const auto add = [&](const QString &Address, int Type) {
        const QString address = StoredMessageAddress(Address);
        if (!address.isEmpty())
            entries.emplace(address, Type);
    };
    TIdMessage &msg = Msg();
    add(msg.From().Address, 0);
    const std::pair<TIdEMailAddressList *, int> lists[] = {
        {&msg.Recipients(), 1}, {&msg.CCList(), 2}, {&msg.BccList(), 3}};
    for (const auto &[list, type] : lists)
        for (int i = 0; i < list->Count(); ++i)
            add((*list)[i]->Address, type);
    return {entries.begin(), entries.end()};
}

QString StoredMessageAddress(const QString &Address)
{
    return cutAnsi(Address.trimmed().toLower(), EmailWidth);
}

// ---- translations

QString TranslationsToCommaText(const QStringList &Entries)
{
    QStringList parts;
    for (const QString &entry : Entries) {
        if (entry.contains(u',') || entry.contains(u'"'))
            parts += u'"' + QString(entry).replace(QLatin1String("\""), QLatin1String("\"\"")) + u'"';
        else
            parts += entry;
    }
    return parts.join(u',');
}

QStringList TranslationsFromCommaText(const QString &Text)
{
    QStringList entries;
    if (Text.isEmpty())
        return entries;
    QString current;
    bool quoted = false;
    for (qsizetype i = 0; i < Text.size(); ++i) {
        const QChar c = Text[i];
        if (c == u'"') {
            if (quoted && i + 1 < Text.size() && Text[i + 1] == u'"') {
                current += u'"';
                ++i;
            } else {
                quoted = !quoted;
            }
        } else if (c == u',' && !quoted) {
            entries += current;
            current.clear();
        } else {
            current += c;
        }
    }
    entries += current;
    return entries;
}

void TMessage::LoadTranslations()
{
    DetectedLangs.clear();
    CurrTranslationFrom.clear();
    CurrTranslationTo.clear();
    FTranslations.clear();
    TDB *db = database();
    if (!db)
        return;
    TSQL *sql = db->PrepareReadSQL(QStringLiteral(
        "select detected,curtrans,hidden,translations from MessagesTrans where idMessage=:P0"));
    sql->Params()[0].SetAsInt64(FidItem);
    sql->ExecQuery();
    if (!sql->Eof()) {
        TransIsStored = true;
        DetectedLangs = sql->Fields(0).AsString();
        const QString current = sql->Fields(1).AsString();
        const qsizetype underscore = current.indexOf(u'_');
        if (underscore >= 0) {
            CurrTranslationFrom = current.left(underscore);
            CurrTranslationTo = current.mid(underscore + 1);
        }
        TransIsHidden = sql->Fields(2).AsInteger() == 1;
        FTranslations = TranslationsFromCommaText(QString::fromUtf8(sql->Fields(3).AsRawByteString()));
    }
    sql->Close();
}

void TMessage::StoreTranslations()
{
    TDB *db = database();
    if (!db || !IsStored())
        return;
    db->StartTransaction(1);
    try {
        TSQL *sql = db->PrepareWriteSQL(
            1, TransIsStored
                   ? QStringLiteral("update MessagesTrans set detected=:P0,curtrans=:P1,hidden=:P2,"
                                    "translations=:P3 where idMessage=:P4")
                   : QStringLiteral("insert into MessagesTrans (detected,curtrans,hidden,translations,"
                                    "idMessage) values(:P0,:P1,:P2,:P3,:P4)"));
        sql->Params()[0].SetAsString(cutAnsi(DetectedLangs, 255));
        sql->Params()[1].SetAsString(cutAnsi(CurrTranslationFrom + u'_' + CurrTranslationTo, 20));
        sql->Params()[2].SetAsShort(TransIsHidden ? 1 : 0);
        const QByteArray text = TranslationsToCommaText(FTranslations).toUtf8();
        if (text.isEmpty())
            sql->Params()[3].SetIsNull(true);
        else
            sql->Params()[3].SetAsRawByteString(text);
        sql->Params()[4].SetAsInt64(FidItem);
        sql->ExecQuery();
    } catch (...) {
        db->CommitTransaction(1);
        throw;
    }
    db->CommitTransaction(1);
    TransIsStored = true;
}

// ---- the message's part of the item stream

namespace {

QString linesAsAnsiText(const TRawByteStringList &Lines)
{
    QByteArray text;
    for (const QByteArray &line : Lines.Items()) {
        text += line;
        text += "\r\n";
    }
    return FromAnsi(text);
}

} // namespace

void TMessage::StoreToStream(QIODevice &Stream)
{
    TQRVLItem::StoreToStream(Stream);
    WriteStreamInt32(Stream, FidFolder);
    WriteStreamInt32(Stream, FidAccount);
    WriteStreamString(Stream, linesAsAnsiText(Source()));
    WriteStreamString(Stream, linesAsAnsiText(Headers()));
    WriteStreamString(Stream, FDecoded ? FDecoded->From : QString());
    WriteStreamString(Stream, FDecoded ? FDecoded->Recipient : QString());
    WriteStreamDouble(Stream, FSent);
    WriteStreamDouble(Stream, FReceived);
    WriteStreamInt8(Stream, qint8(FStatus));
    WriteStreamBool(Stream, FUnread);
    WriteStreamInt32(Stream, FSize);
    WriteStreamString(Stream, FCharSet);
    WriteStreamString(Stream, FBodyText);
    WriteStreamBool(Stream, FFlagged);
    WriteStreamString(Stream, FTags);
    WriteStreamBool(Stream, FMDNSent);
    WriteStreamString(Stream, FMessageID);
    WriteStreamString(Stream, FThreadID);
    WriteStreamString(Stream, FDecoded ? FDecoded->InReplyTo : QString());
    WriteStreamString(Stream, FReferences ? FReferences->join(QStringLiteral("\r\n")) : QString());
    FCategory->StoreToStream(Stream);
    WriteStreamInt32(Stream, FFollowUp);
}

void TMessage::LoadFromStream(QIODevice &Stream)
{
    TQRVLItem::LoadFromStream(Stream);
    SetidItem(NewItemID(itMessage));
    FIsStored = false;
    FidFolder = ReadStreamInt32(Stream);
    FidAccount = ReadStreamInt32(Stream);
    const QString source = ReadStreamString(Stream);
    const QString headers = ReadStreamString(Stream);
    const QString from = ReadStreamString(Stream);
    const QString recipient = ReadStreamString(Stream);
    const double sent = ReadStreamDouble(Stream);
    const double received = ReadStreamDouble(Stream);
    const qint8 status = ReadStreamInt8(Stream);
    if (status < msNew || status > msDraft)
        throw EItemStreamError(QStringLiteral("Unknown message status %1").arg(status));
    const bool unread = ReadStreamBool(Stream);
    const qint32 size = ReadStreamInt32(Stream);
    const QString charset = ReadStreamString(Stream);
    const QString bodyText = ReadStreamString(Stream);
    const bool flagged = ReadStreamBool(Stream);
    const QString tags = ReadStreamString(Stream);
    const bool mdnSent = ReadStreamBool(Stream);
    const QString messageID = ReadStreamString(Stream);
    const QString threadID = ReadStreamString(Stream);
    const QString inReplyTo = ReadStreamString(Stream);
    const QString references = ReadStreamString(Stream);
    FCategory->LoadFromStream(Stream);
    const qint32 followUp = ReadStreamInt32(Stream);

    FMsg.reset();
    FMsgStale = false;
    SetSourceText(ToAnsi(source));
    FHeaders.SetText(ToAnsi(headers));
    if (!from.isEmpty() || !recipient.isEmpty() || !inReplyTo.isEmpty()) {
        decoded().From = from;
        decoded().Recipient = recipient;
        decoded().InReplyTo = inReplyTo;
    }
    FSent = sent;
    FReceived = received;
    FStatus = TMessageStatus(status);
    FUnread = unread;
    FSize = size;
    FCharSet = charset;
    FBodyText = bodyText;
    FFlagged = flagged;
    FTags = tags;
    FMDNSent = mdnSent;
    FMessageID = messageID;
    FThreadID = threadID;
    if (references.isEmpty())
        FReferences.reset();
    else
        FReferences = std::make_unique<QStringList>(references.split(QStringLiteral("\r\n")));
    FFollowUp = followUp;
    FFolderPath.clear();
    FModified = true;
}
