#include "mail/model/message.h"

#include "mail/model/mail_utils.h"
#include "mail/model/message_list.h"

#include "app/core/ansi.h"
#include "app/core/language.h"
#include "app/utils/date_texts.h"
#include "items/core/attachments.h"
#include "items/core/categories.h"
#include "items/core/item_services.h"
#include "mail/mime/charsets.h"
#include "mail/mime/email_address.h"
#include "mail/mime/header_coder.h"
#include "mail/mime/header_list.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <utility>

namespace {

constexpr char NoBreakRun[] = "\xC2\xA0\xC2\xA0\xC2\xA0\xC2\xA0";

// Whether a line holds the no-break run. Every source line is asked, and almost none holds the
// run's first byte at all: that byte is looked for first, the whole run only from there.
bool holdsNoBreakRun(QByteArrayView line)
{
    const char *data = line.constData();
    const qsizetype size = line.size();
    constexpr qsizetype runSize = sizeof(NoBreakRun) - 1;
    for (const char *at = data; size - (at - data) >= runSize;) {
        at = static_cast<const char *>(
            std::memchr(at, NoBreakRun[0], size_t(size - (at - data) - runSize + 1)));
        if (!at)
            return false;
        if (std::memcmp(at, NoBreakRun, runSize) == 0)
            return true;
        ++at;
    }
    return false;
}

// Whether a source holds a part sent as "binary" (a "Content-Transfer-Encoding: binary" line):
// found through the rare "inary" first, so most sources cost one search.
bool holdsBinaryPart(const QByteArray &text)
{
    static const QByteArray name("content-transfer-encoding:");
    // The C library's search: several times faster here than the general byte-array search, and
    // every received message goes through this more than once.
    const auto find = [&text](qsizetype From) -> qsizetype {
        if (From >= text.size())
            return -1;
        const void *hit = memmem(text.constData() + From, size_t(text.size() - From), "inary", 5);
        return hit ? qsizetype(static_cast<const char *>(hit) - text.constData()) : -1;
    };
    for (qsizetype at = find(0); at >= 1; at = find(at + 5)) {
        if ((text[at - 1] | 0x20) != 'b')
            continue;
        qsizetype lineStart = at - 1;
        while (lineStart > 0 && at - lineStart < 200 && text[lineStart - 1] != '\n' &&
               text[lineStart - 1] != '\r')
            --lineStart;
        const QByteArray head = text.mid(lineStart, at - 1 - lineStart).toLower();
        if (head.startsWith(name) && head.mid(name.size()).trimmed().isEmpty())
            return true;
    }
    return false;
}

// Where the body of a source starts: after the first empty line, lines split as the raw list
// splits them; the size when there is none.
qsizetype bodyOffset(const QByteArray &text)
{
    const qsizetype n = text.size();
    qsizetype pos = 0;
    while (pos < n) {
        const qsizetype end = RawLineEnd(text.constData(), pos, n);
        const bool empty = end == pos;
        pos = end;
        if (pos < n && text[pos] == '\r')
            ++pos;
        if (pos < n && text[pos] == '\n')
            ++pos;
        if (empty)
            return pos;
    }
    return n;
}

// Detaches a raw list's change event for a scope and puts it back on every way out.
class DetachedChangeEvent
{
public:
    explicit DetachedChangeEvent(TRawByteStringList &list) : m_list(list), m_event(std::move(list.OnChange))
    {
        m_list.OnChange = nullptr;
    }
    ~DetachedChangeEvent() { m_list.OnChange = std::move(m_event); }
    DetachedChangeEvent(const DetachedChangeEvent &) = delete;
    DetachedChangeEvent &operator=(const DetachedChangeEvent &) = delete;

private:
    TRawByteStringList &m_list;
    TRawByteStringList::TNotifyEvent m_event;
};

QByteArray rightTrimmed(const QByteArray &line)
{
    qsizetype end = line.size();
    while (end > 0 && (line[end - 1] == ' ' || line[end - 1] == '\t'))
        --end;
    return line.left(end);
}

// A header field line ("Name: value") or the continuation of one.
bool looksLikeHeaderLine(const QByteArray &line)
{
    if (line.startsWith(' ') || line.startsWith('\t'))
        return true;
    const qsizetype colon = line.indexOf(':');
    if (colon <= 0)
        return false;
    for (qsizetype i = 0; i < colon; ++i)
        if (static_cast<unsigned char>(line[i]) <= 32 || static_cast<unsigned char>(line[i]) >= 127)
            return false;
    return true;
}

// Which source lines hold header text or the body of a text part: only these may be rewritten.
// Bytes of attachments and other non-text parts must reach the user exactly as sent, so this
// follows the MIME structure (boundaries, nested messages) line by line without decoding.
QList<bool> textLineMask(const QList<QByteArray> &lines)
{
    struct Boundary
    {
        QByteArray Marker; // "--" + boundary
        bool Digest;
    };
    QList<Boundary> stack;
    QList<bool> mask(lines.size(), false);
    bool inHeaders = true;
    bool bodyIsText = false;
    QByteArray defaultType = "text/plain";
    QList<QByteArray> block;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QByteArray &line = lines[i];
        // Boundaries are looked for in header blocks too: a part that lacks the empty line after
        // its headers must not turn the rest of the message into header lines.
        if (!stack.isEmpty() && line.startsWith("--")) {
            const QByteArray trimmed = rightTrimmed(line);
            qsizetype found = -1;
            bool closing = false;
            for (qsizetype k = stack.size() - 1; k >= 0 && found < 0; --k) {
                const QByteArray &marker = stack[k].Marker;
                if (trimmed == marker) {
                    found = k;
                } else if (trimmed.size() == marker.size() + 2 && trimmed.startsWith(marker) &&
                           trimmed.endsWith("--")) {
                    found = k;
                    closing = true;
                }
            }
            if (found >= 0) {
                if (closing) {
                    stack.resize(found);
                    bodyIsText = false;
                } else {
                    defaultType = stack[found].Digest ? "message/rfc822" : "text/plain";
                    stack.resize(found + 1);
                    inHeaders = true;
                    block.clear();
                }
                continue;
            }
        }
        if (!inHeaders) {
            mask[i] = bodyIsText;
            continue;
        }
        if (!line.isEmpty()) {
            mask[i] = looksLikeHeaderLine(line);
            block += line;
            continue;
        }
        const QString contentType = QString::fromLatin1(FindRawHeaderValue("Content-Type", block));
        QByteArray media = ExtractHeaderItem(contentType).toLower().toLatin1();
        if (media.isEmpty())
            media = defaultType;
        const QByteArray transfer =
            FindRawHeaderValue("Content-Transfer-Encoding", block).trimmed().toLower();
        block.clear();
        inHeaders = false;
        bodyIsText = false;
        if (media.startsWith("multipart/")) {
            const QString boundary = HeaderSubValue(contentType, QStringLiteral("boundary")).trimmed();
            if (!boundary.isEmpty() && stack.size() < MaxMIMENesting)
                stack.append({"--" + boundary.toLatin1(), media == "multipart/digest"});
        } else if (media == "message/rfc822" &&
                   (transfer.isEmpty() || transfer == "7bit" || transfer == "8bit" || transfer == "binary")) {
            // The enclosed message starts with its own header block.
            inHeaders = true;
            defaultType = "text/plain";
        } else {
            bodyIsText = media.startsWith("text");
        }
    }
    return mask;
}

// The date of one Received value: after its last ";", else from the month name on.
TDateTime receivedDate(const QString &value)
{
    static const char *const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    QString text = value;
    if (const qsizetype semicolon = text.lastIndexOf(u';'); semicolon >= 0) {
        text = text.mid(semicolon + 1);
    } else {
        for (const char *month : months)
            if (const qsizetype at = text.indexOf(QLatin1String(month)); at >= 0) {
                text = text.mid(std::max<qsizetype>(at - 3, 0));
                break;
            }
    }
    return InternetDateToLocal(text);
}

// Entries of a References value: split at "," when it has one, else at blanks; quoted entries
// stay whole.
QStringList splitReferences(const QString &value)
{
    const QChar separator = value.contains(u',') ? u',' : u' ';
    QStringList entries;
    QString current;
    bool quoted = false;
    const auto flush = [&] {
        const QString entry = current.trimmed();
        if (!entry.isEmpty())
            entries += entry;
        current.clear();
    };
    for (QChar c : value) {
        if (c == u'"')
            quoted = !quoted;
        if (!quoted && (c == separator || (separator == u' ' && c == u'\t')))
            flush();
        else
            current += c;
    }
    flush();
    return entries;
}

struct FlagWord
{
    TIdMessageFlags Flag;
    const char *Word;
};
// In the order FlagsStr writes them.
constexpr FlagWord flagWords[] = {{mfAnswered, "\\Answered"}, {mfFlagged, "\\Flagged"},
                                  {mfDeleted, "\\Deleted"},   {mfDraft, "\\Draft"},
                                  {mfSeen, "\\Seen"},         {mfRecent, "\\Recent"}};

constexpr TIdMessageFlagsSet bit(TIdMessageFlags flag)
{
    return 1u << flag;
}

// Pieces of a flag text: split at blanks and control characters, a double-quoted piece whole.
QStringList flagPieces(const QString &text)
{
    QStringList pieces;
    QString current;
    bool quoted = false;
    const auto flush = [&] {
        const QString piece = current.trimmed();
        if (!piece.isEmpty())
            pieces += piece;
        current.clear();
    };
    for (QChar c : text) {
        if (c == u'"') {
            quoted = !quoted;
            continue;
        }
        if (!quoted && c.unicode() <= 32)
            flush();
        else
            current += c;
    }
    flush();
    return pieces;
}

} // namespace

TMessage::TMessage(TQRVLItemList *List)
    : TQRVLItem(List, itMessage), FCategory(std::make_unique<TCategory>(nullptr))
{
}

TRawByteStringList &TMessage::source()
{
    if (!FSource) {
        FSource = std::make_unique<TRawByteStringList>();
        FSource->OnChange = [this](TRawByteStringList &) { SourceChanged(); };
    }
    return *FSource;
}

TMessage::TDecodedHeaders &TMessage::decoded()
{
    if (!FDecoded)
        FDecoded = std::make_unique<TDecodedHeaders>();
    return *FDecoded;
}

TMessage::~TMessage() = default;

TMessageList *TMessage::MessageList() const
{
    return dynamic_cast<TMessageList *>(FList);
}

void TMessage::changed()
{
    Touch();
}

void TMessage::SetidFolder(qint32 Value)
{
    if (Value == FidFolder)
        return;
    FidFolder = Value;
    FFolderPath.clear();
    changed();
}

void TMessage::SetidAccount(qint32 Value)
{
    if (Value == FidAccount)
        return;
    FidAccount = Value;
    FFolderPath.clear();
    // The parent is looked up again in the new account when the message is stored.
    if (FidParent != -2)
        FidParent = -1;
    changed();
}

// ---- source, header lines and the parsed message

TRawByteStringList &TMessage::Headers()
{
    if (FHeaders.IsEmpty() && FSize != 0) {
        FHeaders.SetText(ReadBlob(QStringLiteral("Headers")));
        // Marks the read as done, so a message without stored headers does not read again.
        if (FHeaders.IsEmpty())
            FHeaders.Add(QByteArray());
    }
    return FHeaders;
}

TRawByteStringList &TMessage::Source()
{
    TRawByteStringList &source = this->source();
    if (source.IsEmpty()) {
        TRawByteStringList &headers = Headers();
        const bool onlyMarker = headers.Count() == 1 && headers[0].isEmpty();
        if (!headers.IsEmpty() && !onlyMarker) {
            DetachedChangeEvent detached(source);
            source.SetText(headers.Text() + "\r\n" + ReadBlob(QStringLiteral("Body")));
        }
    }
    return source;
}

void TMessage::SetSourceText(const QByteArray &Value)
{
    // Fires the change event even when the text is empty, so the caches always go.
    source().SetText(Value);
}

TIdMessage &TMessage::Msg()
{
    if (!FMsg || FMsgStale) {
        if (!FMsg)
            FMsg = std::make_unique<TIdMessage>();
        FMsgStale = false;
        FMsgAuthored = Source().IsEmpty();
        if (FMsgAuthored)
            FMsg->Clear();
        else
            FMsg->LoadFromBytes(readerBytes());
    }
    return *FMsg;
}

QByteArray TMessage::readerBytes()
{
    // The joined lines as they are (often the very text the source was set from): the reader
    // takes no line for the end of the message and undoes no dot-stuffing. A source with a
    // binary part goes as it was given, every byte of that part being content.
    TRawByteStringList &source = Source();
    const QByteArray given = source.GivenText();
    if (!given.isEmpty() && holdsBinaryPart(given))
        return given;
    return source.Text();
}

QByteArray TMessage::exactBinaryBody()
{
    const QByteArray given = Source().GivenText();
    if (given.isEmpty() || !holdsBinaryPart(given))
        return {};
    return given.mid(bodyOffset(given));
}

void TMessage::SourceChanged()
{
    TRawByteStringList &source = *FSource; // only its change event calls this
    FSubject.clear();
    FDecoded.reset();
    FSenderStored = false;
    FRecipientsStored = false;
    FBodyText.clear();
    FMessageID.clear();
    FReferences.reset();
    FThreadID.clear();
    FTextOnlyCharSet.reset();
    FHeaders.Clear();
    FPrepared.reset();
    // A parsed message made from the old source no longer matches it; while storing, the source
    // was just written from the parsed message and still matches.
    if (FMsg && !FStoring)
        FMsgStale = true;

    {
        DetachedChangeEvent detached(source);
        // Most sources hold no such run: the structure scan is only needed when one does.
        bool anyRun = false;
        for (qsizetype i = 0, n = source.Count(); i < n && !anyRun; ++i)
            anyRun = holdsNoBreakRun(source.LineView(i));
        if (anyRun) {
            const QList<QByteArray> lines = source.Items();
            const QList<bool> textLines = textLineMask(lines);
            for (qsizetype i = 0; i < lines.size(); ++i)
                if (textLines[i] && holdsNoBreakRun(lines[i]))
                    source.Put(i, QByteArray(lines[i]).replace(NoBreakRun, " "));
        }
    }

    // The lines as they are now (the no-break runs replaced), read in place.
    const qsizetype count = source.Count();
    qsizetype bodyStart = count;
    for (qsizetype i = 0; i < count; ++i) {
        if (source.LineView(i).isEmpty()) {
            bodyStart = i;
            break;
        }
        FHeaders.Add(source.Get(i));
    }
    if (!FStoring && FBodyLength == 0) {
        qsizetype i = bodyStart;
        while (i < count && source.LineView(i).isEmpty())
            ++i;
        qint64 length = 0;
        for (; i < count; ++i)
            length += source.LineView(i).size();
        FBodyLength = qint32(std::min<qint64>(length, std::numeric_limits<qint32>::max()));
    }
    updateDates();
    if (!FStoring)
        FSize = qint32(std::min<qint64>(source.Size(), std::numeric_limits<qint32>::max()));
    FModified = true;
}

void TMessage::updateDates()
{
    // A source given again (the body of a message whose headers came first) keeps the dates the
    // headers do not give: the server's date of arrival, or the first download's time.
    const TDateTime before = FCreated;
    FCreated = InternetDateToLocal(headerText("Date"));
    const QStringList received = headerValues("Received");
    if (!received.isEmpty()) {
        // The top Received line is the last hop (delivery), the bottom one the first (sending).
        FSent = receivedDate(received.last());
        FReceived = receivedDate(received.first());
    }
    // Before 1982 a date is no real date (0 included).
    if (FCreated < 30000)
        FCreated = FSent != 0 ? FSent : FReceived != 0 ? FReceived : before >= 30000 ? before : NowDateTime();
}

void TMessage::SetServerDate(TDateTime Value)
{
    if (Value < 30000)
        return;
    if (headerValues("Received").isEmpty())
        FReceived = Value;
    if (InternetDateToLocal(headerText("Date")) < 30000 && FSent == 0)
        FCreated = Value;
}

QString TMessage::headerText(const QByteArray &Name)
{
    return FromAnsi(FindRawHeaderValue(Name, Headers()));
}

QStringList TMessage::headerValues(const QByteArray &Name)
{
    QStringList values;
    const QByteArray prefix = Name + ": ";
    // Views of the kept text, which stays one string (see FindRawHeaderValue).
    const qsizetype count = FHeaders.Count();
    for (qsizetype i = 0; i < count && !FHeaders.LineView(i).isEmpty(); ++i) {
        const QByteArrayView line = FHeaders.LineView(i);
        if (!line.startsWith(prefix))
            continue;
        QByteArray value = line.sliced(prefix.size()).trimmed().toByteArray();
        for (qsizetype j = i + 1; j < count; ++j) {
            const QByteArrayView next = FHeaders.LineView(j);
            if (next.isEmpty() || (next[0] != ' ' && next[0] != '\t'))
                break;
            value += ' ' + next.trimmed().toByteArray();
        }
        values += FromAnsi(value);
    }
    return values;
}

QString TMessage::HeaderValue(const QString &Name)
{
    return headerText(ToAnsi(Name));
}

// ---- decoded header values

QString TMessage::decodedHeader(const char *Name)
{
    return decodedHeaderBytes(FindRawHeaderValue(Name, Headers()));
}

QString TMessage::decodedHeaderBytes(const QByteArray &raw)
{
    const QString text = FromAnsi(raw);
    const QString decoded = DecodeEncodedWords(text);
    // Undeclared 8-bit text is read in the message's charset from the raw bytes themselves: a
    // round trip through the 8-bit code page would lose the bytes it leaves unassigned.
    const QString charset = HeaderCharSet();
    if (decoded == text && !charset.isEmpty()) {
        QString fromCharset;
        CharSetBytesToText(charset, raw, fromCharset);
        if (!fromCharset.isEmpty())
            return fromCharset;
    }
    return decoded;
}

QString TMessage::decodedAddressHeader(const char *Name)
{
    const QByteArray raw = FindRawHeaderValue(Name, Headers());
    if (!raw.contains("=?"))
        return decodedHeaderBytes(raw);
    // Split before decoding: whatever a name decodes to (a comma, angle brackets, an "@"), the
    // addresses stay as written. Read one character per byte, so each name gives its bytes back.
    TIdEMailAddressList list;
    list.SetEMailAddresses(QString::fromLatin1(raw));
    if (list.Count() == 0)
        return decodedHeaderBytes(raw);
    for (qsizetype i = 0; i < list.Count(); ++i) {
        TIdEMailAddressItem &item = *list[i];
        item.Name = decodedHeaderBytes(item.Name.toLatin1());
        item.Address = FromAnsi(item.Address.toLatin1());
    }
    QString shown;
    for (qsizetype i = 0; i < list.Count(); ++i)
        shown += (i > 0 ? QStringLiteral(", ") : QString()) + list[i]->DisplayText();
    return shown;
}

QString TMessage::Subject()
{
    if (FSubject.isEmpty())
        FSubject = decodedHeader("Subject");
    return FSubject;
}

QString TMessage::FromFull()
{
    if (decoded().FromFull.isEmpty() && !FSenderStored)
        decoded().FromFull = decodedAddressHeader("From");
    return decoded().FromFull;
}

QString TMessage::From()
{
    if (decoded().From.isEmpty()) {
        TIdEMailAddressList list;
        list.SetEMailAddresses(FromFull());
        if (list.Count() > 0) {
            decoded().From = list[0]->Name.isEmpty() ? list[0]->Address : list[0]->Name;
            decoded().FromAddress = list[0]->Address;
        }
    }
    return decoded().From;
}

QString TMessage::FromAddress()
{
    if (decoded().FromAddress.isEmpty())
        From();
    return decoded().FromAddress;
}

QString TMessage::RecipientFull()
{
    if (decoded().RecipientFull.isEmpty() && !FRecipientsStored)
        decoded().RecipientFull = decodedAddressHeader("To");
    return decoded().RecipientFull;
}

void TMessage::parseRecipients(QString &Names, QString &Addresses)
{
    TIdEMailAddressList list;
    list.SetEMailAddresses(RecipientFull());
    QStringList names;
    QStringList addresses;
    for (qsizetype i = 0; i < list.Count(); ++i) {
        names += list[i]->Name.isEmpty() ? list[i]->Address : list[i]->Name;
        addresses += list[i]->Address;
    }
    Names = names.isEmpty() ? QStringLiteral(" ") : names.join(QStringLiteral(", "));
    Addresses = addresses.join(u',');
}

QString TMessage::Recipient()
{
    if (decoded().Recipient.isEmpty())
        parseRecipients(decoded().Recipient, decoded().RecipientAddresses);
    return decoded().Recipient;
}

QString TMessage::RecipientAddresses()
{
    if (decoded().Recipient.isEmpty())
        parseRecipients(decoded().Recipient, decoded().RecipientAddresses);
    return decoded().RecipientAddresses;
}

QString TMessage::CC()
{
    if (decoded().CC.isEmpty()) {
        decoded().CC = decodedAddressHeader("Cc");
        if (decoded().CC.isEmpty())
            decoded().CC = QStringLiteral(" ");
    }
    return decoded().CC == QLatin1String(" ") ? QString() : decoded().CC;
}

QString TMessage::BCC()
{
    if (decoded().BCC.isEmpty()) {
        decoded().BCC = decodedAddressHeader("Bcc");
        if (decoded().BCC.isEmpty())
            decoded().BCC = QStringLiteral(" ");
    }
    return decoded().BCC == QLatin1String(" ") ? QString() : decoded().BCC;
}

std::unique_ptr<TIdEMailAddressItem> TMessage::FirstRecipient()
{
    TIdEMailAddressList list;
    list.SetEMailAddresses(RecipientFull());
    if (list.Count() == 0)
        return nullptr;
    auto item = std::make_unique<TIdEMailAddressItem>();
    item->Assign(*list[0]);
    return item;
}

QString TMessage::MessageID()
{
    if (FMessageID.isEmpty() && !Headers().IsEmpty()) {
        FMessageID = StripAngleBrackets(headerText("Message-ID"));
        if (FMessageID.isEmpty())
            FMessageID = QString::number(FidItem);
    }
    return FMessageID;
}

QString TMessage::InReplyTo()
{
    if (decoded().InReplyTo.isEmpty() && !Headers().IsEmpty()) {
        decoded().InReplyTo = StripAngleBrackets(headerText("In-Reply-To"));
        if (decoded().InReplyTo.isEmpty())
            decoded().InReplyTo = QStringLiteral(" ");
    }
    return decoded().InReplyTo == QLatin1String(" ") ? QString() : decoded().InReplyTo;
}

QStringList TMessage::References()
{
    if (!FReferences) {
        FReferences = std::make_unique<QStringList>();
        for (const QString &entry : splitReferences(headerText("References")))
            FReferences->append(StripAngleBrackets(entry));
        if (!FReferences->isEmpty() && FReferences->last() == InReplyTo())
            FReferences->removeLast();
    }
    return *FReferences;
}

QString TMessage::ThreadID()
{
    if (FThreadID.isEmpty()) {
        const QStringList references = References();
        FThreadID = references.isEmpty() ? InReplyTo() : references.first();
    }
    return FThreadID;
}

int TMessage::Priority()
{
    QString value = headerText("X-Priority");
    if (value.isEmpty())
        value = headerText("Priority");
    qsizetype start = 0;
    while (start < value.size() && value[start] == u' ')
        ++start;
    int n = 3;
    if (start < value.size() && value[start] >= u'1' && value[start] <= u'5')
        n = value[start].unicode() - u'0';
    return n <= 2 ? 4 - n : 3 - n;
}

// ---- state setters

void TMessage::SetStatus(TMessageStatus Value)
{
    if (Value == FStatus)
        return;
    FStatus = Value;
    changed();
}

void TMessage::SetUnread(bool Value)
{
    if (Value == FUnread)
        return;
    FUnread = Value;
    changed();
    if (!Value && FSent != 0 && !FMDNSent && !headerText("Disposition-Notification-To").isEmpty())
        if (TMessageList *list = MessageList(); list && list->OnMDNToBeSent)
            list->OnMDNToBeSent(this);
}

void TMessage::SetSize(qint32 Value)
{
    if (Value == FSize)
        return;
    FSize = Value;
    changed();
}

void TMessage::SetFlagged(bool Value)
{
    if (Value == FFlagged)
        return;
    FFlagged = Value;
    changed();
}

void TMessage::SetPGPFlags(TPGPFlags Value)
{
    if (Value == FPGPFlags)
        return;
    FPGPFlags = Value;
    changed();
}

void TMessage::SetMDNSent(bool Value)
{
    if (Value == FMDNSent)
        return;
    FMDNSent = Value;
    changed();
}

void TMessage::SetHasProcessedInvite(bool Value)
{
    if (Value == FHasProcessedInvite)
        return;
    FHasProcessedInvite = Value;
    changed();
}

void TMessage::MarkChangedHere()
{
    FChangedHere = true;
    changed();
}

void TMessage::ReplaceHeader(const QByteArray &Name, const QString &Value)
{
    TRawByteStringList &lines = Source();
    qsizetype end = 0;
    while (end < lines.Count() && !lines.LineView(end).isEmpty())
        ++end;
    const QByteArray key = Name.toLower() + ':';
    qsizetype first = -1;
    for (qsizetype i = 0; i < end && first < 0; ++i)
        if (lines.Get(i).left(key.size()).toLower() == key)
            first = i;
    const auto continues = [&](qsizetype i) {
        return i < end && (lines.LineView(i).startsWith(' ') || lines.LineView(i).startsWith('\t'));
    };
    qsizetype stop = first + 1;
    while (first >= 0 && continues(stop))
        ++stop;
    // Encoded and folded as the writer does it, but only this header.
    TIdHeaderList header(QuoteRFC822);
    header.SetValue(QString::fromLatin1(Name),
                    EncodeHeaderWords(Value, QString(), 'B', QStringLiteral("UTF-8")));
    if (first < 0 && header.isEmpty())
        return;
    lines.BeginUpdate();
    if (first >= 0) {
        for (qsizetype i = stop - 1; i >= first; --i)
            lines.Delete(i);
    } else {
        first = end;
    }
    for (qsizetype k = header.size() - 1; k >= 0; --k)
        lines.Insert(first, header[k].toLatin1());
    lines.EndUpdate();
}

void TMessage::SetSubject(const QString &Value)
{
    if (Value == Subject())
        return;
    ReplaceHeader("Subject", Value);
    MarkChangedHere();
}

// ---- flags

TIdMessageFlagsSet TMessage::Flags() const
{
    TIdMessageFlagsSet flags = 0;
    if (FStatus == msReply || FStatus == msForward)
        flags |= bit(mfAnswered);
    else if (FStatus == msDraft)
        flags |= bit(mfDraft);
    if (!FUnread)
        flags |= bit(mfSeen);
    if (FFlagged)
        flags |= bit(mfFlagged);
    return flags;
}

void TMessage::SetFlags(TIdMessageFlagsSet Value)
{
    SetStatus(Value & bit(mfAnswered) ? msReply : Value & bit(mfDraft) ? msDraft : msNew);
    SetUnread(!(Value & bit(mfSeen)));
    SetFlagged(Value & bit(mfFlagged));
}

QString TMessage::FlagsStr() const
{
    const TIdMessageFlagsSet flags = Flags();
    QStringList words;
    for (const FlagWord &word : flagWords)
        if (word.Flag != mfRecent && (flags & bit(word.Flag)))
            words += QLatin1String(word.Word);
    QString tags = FTags;
    tags.replace(u' ', u'_');
    tags.replace(u',', u' ');
    return (words.join(u' ') + u' ' + tags).trimmed();
}

void TMessage::SetFlagsStr(const QString &Value)
{
    TIdMessageFlagsSet flags = 0;
    QStringList tags;
    for (const QString &piece : flagPieces(Value)) {
        if (piece.startsWith(u'\\')) {
            for (const FlagWord &word : flagWords)
                if (piece.compare(QLatin1String(word.Word), Qt::CaseInsensitive) == 0)
                    flags |= bit(word.Flag);
            continue;
        }
        // Server-side keywords and markers that are no user tags.
        if (piece.startsWith(u'$') || piece.startsWith(QLatin1String("DTAG")) ||
            piece == QLatin1String("encrypted") || piece == QLatin1String("system_hamon"))
            continue;
        tags += QString(piece).replace(u'_', u' ');
    }
    SetFlags(flags);
    // Tags here are IMAP keywords, whose "_" stood for a blank inside one tag: the general tag
    // setter would split such a name at the blank.
    const QString text = tags.join(u',');
    if (NetworkReadOnly() || text == FTags)
        return;
    if (!tags.isEmpty() && ItemModelServices().addKnownTags)
        ItemModelServices().addKnownTags(FList ? FList->DB() : nullptr, tags);
    DoBeforeChange();
    FTags = text;
    Touch();
    DoTagsChange();
}

// ---- thread links

qint64 TMessage::idParent() const
{
    return FidParent;
}

TMessage *TMessage::FirstChild() const
{
    if (TMessageList *list = MessageList(); list && !list->FirstChildValid())
        list->UpdateFirstChilds();
    return FFirstChild;
}

TMessage *TMessage::LastChild() const
{
    if (TMessageList *list = MessageList(); list && !list->LastChildValid())
        list->UpdateLastChilds();
    return FLastChild;
}

void TMessage::SetidParent(qint64 ID)
{
    if (NetworkReadOnly() || ID == FidParent)
        return;
    // A reply is never older than the message it answers; a later message as parent is refused.
    if (ID > 0 && ID != FidItem && FList)
        if (auto *parent = dynamic_cast<TMessage *>(FList->FindItem(ID));
            parent && parent->Created() > FCreated)
            return;
    TQRVLItem::SetidParent(ID);
}

// ---- whole-message queries

bool TMessage::FullLoaded()
{
    return (FSource ? FSource->Count() : 0) >= FHeaders.Count() + 2 || FBodyLength > 10 || FHasAttachments ||
           (HasAttachments() && Attachments().Count() > 0);
}

bool TMessage::FromInRecipients()
{
    TIdMessage &msg = Msg();
    if (msg.FromList().Count() == 0)
        return false;
    const QString from = msg.FromList()[0]->Address;
    for (TIdEMailAddressList *list : {&msg.Recipients(), &msg.CCList(), &msg.BccList()})
        for (qsizetype i = 0; i < list->Count(); ++i)
            if (list->GetItem(i)->Address.compare(from, Qt::CaseInsensitive) == 0)
                return true;
    return false;
}

QString TMessage::FullText()
{
    const QString picture = ProgramShortDateFormat() + u' ' + ProgramShortTimeFormat();
    const QString ccLine =
        CC().isEmpty() ? QString() : LangText(mhlCc) + QStringLiteral(": ") + CC() + QStringLiteral("\r\n");
    const bool future = FSent > NowDateTime();
    QString dateLine;
    if (future)
        // A message scheduled for later shows when it will go.
        dateLine = LangText(6240) + u' ' + FormatDateTimePicture(picture, FSent);
    else if (FSent != 0)
        dateLine = LangText(6004) + QStringLiteral(": ") + FormatDateTimePicture(picture, FSent);
    else
        dateLine = LangText(185) + QStringLiteral(": ") + FormatDateTimePicture(picture, FCreated);
    return LangText(mhlFrom) + QStringLiteral(": ") + FromFull() + QStringLiteral("\r\n") + LangText(mhlTo) +
           QStringLiteral(": ") + RecipientFull() + QStringLiteral("\r\n") + ccLine + dateLine +
           QStringLiteral("\r\n") + LangText(mhlSubject) + QStringLiteral(": ") + Subject() +
           QStringLiteral("\r\n\r\n") + BodyText();
}

void TMessage::Assign(TMessage &Message)
{
    Assign(Message, false);
}

void TMessage::Assign(TQRVLItem &Item, bool FullCopy)
{
    if (auto *message = dynamic_cast<TMessage *>(&Item); message && message != this) {
        FidFolder = message->FidFolder;
        FidAccount = message->FidAccount;
        SetSourceText(message->Source().Text());
        SetFlagsStr(message->FlagsStr());
        SetCharSet(message->FCharSet);
        SetUnread(message->FUnread);
        FSent = message->FSent;
        FPGPFlags = message->FPGPFlags;
        FMDNSent = message->FMDNSent;
        FMessageID = message->FMessageID;
        if (message->FDecoded && !message->FDecoded->InReplyTo.isEmpty())
            decoded().InReplyTo = message->FDecoded->InReplyTo;
        FThreadID = message->FThreadID;
        SetSize(message->FSize);
        FSpooled = message->FSpooled;
        FSpooledBodyStart = message->FSpooledBodyStart;
        if (FSpooled)
            FBodyLength = message->FBodyLength;
        FCategory->Assign(message->FCategory.get(), true);
    }
    TQRVLItem::Assign(Item, FullCopy);
}

void TMessage::Reset()
{
    FMsg.reset();
    FMsgStale = false;
    FTextOnlyCharSet.reset();
    FAttachments.reset();
    if (FSource) {
        DetachedChangeEvent detached(*FSource);
        FSource->Clear();
    }
    FHeaders.Clear();
    FBodyText.clear();
}

void GiveCopyItsOwnMessageId(TMessage &Source, TMessage &Copy)
{
    QString id = Source.HeaderValue(QStringLiteral("Message-ID")).trimmed();
    if (id.isEmpty())
        id = u'<' + Source.MessageID() + u'>';
    const QByteArray line = "Message-ID: <__" + id.mid(1).toLatin1();
    TRawByteStringList &lines = Copy.Source();
    qsizetype i = 0;
    while (i < lines.Count() && !lines[i].isEmpty() && !lines[i].toLower().startsWith("message-id:"))
        ++i;
    if (i < lines.Count() && !lines[i].isEmpty())
        lines.Put(i, line);
    else
        lines.Insert(0, line);
}
