/*
 * Converts between a message's properties and its header lines, and between RFC 822 date texts and
 * local time. For reading, LoadFromBytes clears the object and hands the source to
 * TIdMessageClient, while ProcessHeaders turns the lines in FHeaders into properties. For writing,
 * PrepareTransferEncodings adjusts transfer encodings, GenerateHeader builds FLastGeneratedHeaders
 * from the properties, and SaveToStream passes the message to the client class.
 * PrepareTransferEncodings has to run before headers are generated, because it changes fields they
 * are built from. Both directions share FContentType, CharSet and FMIMEBoundary: reading takes
 * charset and boundary out of the content type, writing puts the charset and a fresh boundary
 * back.
 */
#include "mail/mime/message.h"

#include "app/core/datetime_zone.h"
#include "mail/mime/header_coder.h"
#include "mail/mime/message_client.h"
#include "mail/mime/message_coders.h"

#include <QBuffer>
#include <QDateTime>
#include <QFile>
#include <QRandomGenerator>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// Sunday comes first because QDate::dayOfWeek() gives 7 for Sunday, and 7 % 7 is index 0. The
// names are fixed English, as mail dates require, whatever the locale.
const char *const dayNames[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
const char *const monthNames[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                  "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// Minutes are counted east of UTC, so zones west of it are negative: EST is -300.
// InternetStrToDateTime subtracts the value to reach UTC.
struct ZoneName
{
    const char *name;
    int minutes;
};
// RFC 822's named zones; military letters and anything else unknown count as UTC.
const ZoneName zoneNames[] = {{"UT", 0},        {"UTC", 0},       {"GMT", 0},       {"Z", 0},
                              {"EST", -5 * 60}, {"EDT", -4 * 60}, {"CST", -6 * 60}, {"CDT", -5 * 60},
                              {"MST", -7 * 60}, {"MDT", -6 * 60}, {"PST", -8 * 60}, {"PDT", -7 * 60}};

// Each side is checked on its own, so "a@b>" becomes "<a@b>". An empty value stays empty, which
// keeps a missing id from turning into "<>".
QString ensureAngleBrackets(const QString &value)
{
    if (value.isEmpty())
        return value;
    QString out = value;
    if (!out.startsWith(u'<'))
        out.prepend(u'<');
    if (!out.endsWith(u'>'))
        out.append(u'>');
    return out;
}

// Callers pass the prefix with its slash, so "text/" matches "text/html" but not a type whose name
// merely begins with "text".
bool isMediaType(const QString &contentType, QStringView prefix)
{
    return ExtractHeaderItem(contentType).startsWith(prefix, Qt::CaseInsensitive);
}

// Takes both the words of Priority and the numbers of X-Priority. "1 (Highest)" gives the first
// word "1" and so mpHighest, whose value is 0; GenerateHeader adds the 1 back when writing.
TIdMessagePriority priorityFromText(const QString &text)
{
    const QString lower = text.toLower();
    // "non-urgent" contains "urgent", so it has to be tested first or low priority would read as
    // high.
    if (lower.contains(u"non-urgent"))
        return mpLow;
    if (lower.contains(u"urgent"))
        return mpHigh;
    const QString first = text.trimmed().section(u' ', 0, 0);
    bool ok = false;
    const int number = first.toInt(&ok);
    if (ok && number >= 1 && number <= 5)
        return TIdMessagePriority(number - 1);
    return mpNormal;
}

// The headers that decide a message's structure are set once below; a second copy read from the
// source (the first one wins when reading) would take over when the written text is read again.
void dropRepeatedContentHeaders(TIdHeaderList &AHeaders)
{
    static const char *const names[] = {"Content-Type", "Content-Transfer-Encoding", "Content-Disposition",
                                        "MIME-Version"};
    QList<bool> seen(std::size(names), false);
    bool dropping = false;
    // The index moves on only when a line is kept, since removeAt brings the next line to the same
    // position.
    for (qsizetype i = 0; i < AHeaders.size();) {
        const QString &line = AHeaders[i];
        // A folded line begins with white space and shares the fate of the header above it. For a
        // second Content-Type with its boundary on a folded line, both lines go; otherwise the
        // leftover would attach itself to the preceding header.
        const bool continuation = !line.isEmpty() && (line[0] == u' ' || line[0] == u'\t');
        if (!continuation) {
            dropping = false;
            const QString name = AHeaders.GetName(i).trimmed();
            // A name outside the list leaves dropping false, so headers that may rightly repeat,
            // such as Received, are kept.
            for (size_t n = 0; n < std::size(names); ++n)
                if (name.compare(QLatin1String(names[n]), Qt::CaseInsensitive) == 0) {
                    dropping = seen[n];
                    seen[n] = true;
                }
        }
        if (dropping)
            AHeaders.removeAt(i);
        else
            ++i;
    }
}

} // namespace

// Both lists change together, so the same index in each describes the same nesting level, with
// index 0 the innermost.
void TIdMIMEBoundary::Push(const QString &ABoundary, int AParentPart)
{
    FBoundaryList.prepend(ABoundary);
    FParentPartList.prepend(AParentPart);
}

// Popping an empty stack does nothing, so a surplus closing boundary in the input is harmless
// here.
void TIdMIMEBoundary::Pop()
{
    if (!FBoundaryList.isEmpty())
        FBoundaryList.removeFirst();
    if (!FParentPartList.isEmpty())
        FParentPartList.removeFirst();
}

void TIdMIMEBoundary::Clear()
{
    FBoundaryList.clear();
    FParentPartList.clear();
}

QChar TIdMIMEBoundaryStrings::GenerateRandomChar()
{
    static const char alphabet[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    // The alphabet has 62 characters, and bounded() excludes its limit, so the terminating zero of
    // the array is never picked.
    return QLatin1Char(alphabet[QRandomGenerator::global()->bounded(62)]);
}

QString TIdMIMEBoundaryStrings::GenerateBoundary()
{
    QString boundary;
    for (int i = 0; i < 34; ++i)
        boundary += GenerateRandomChar();
    // "=_" never occurs in base64 or quoted-printable text, so no body line can look like it.
    // Position p counted from 1; never the first, so the boundary line never reads "--=".
    const int p = QRandomGenerator::global()->bounded(2, 34);
    // The upper limit of bounded() is excluded, so p runs from 2 to 33 and the pair lands on
    // indices 1 and 2 up to 32 and 33, the last of the 34 characters.
    boundary[p - 1] = u'=';
    boundary[p] = u'_';
    return boundary;
}

QString DateTimeToInternetStr(TDateTime ALocal)
{
    using namespace qrvl;
    // Round to the second first, so 59.9995 s never prints as 60.
    const TDateTime value = std::round(ALocal * SecondsPerDay) / SecondsPerDay;
    const QDate date = DateOf(value);
    const QTime time = TimeOf(value);
    const int bias = ZoneBiasForDate(value);
    // The sign is written separately, because dividing a negative bias would make both hours and
    // minutes negative. A bias of -330 gives "-", 330 / 60 = 5 and 330 % 60 = 30, so "-0530".
    const int absBias = std::abs(bias);
    return QStringLiteral("%1, %2 %3 %4 %5 %6%7%8")
        .arg(QLatin1String(dayNames[date.dayOfWeek() % 7]))
        .arg(date.day())
        .arg(QLatin1String(monthNames[date.month() - 1]))
        .arg(date.year(), 4, 10, QLatin1Char('0'))
        .arg(time.toString(QStringLiteral("HH:mm:ss")))
        .arg(QChar(bias < 0 ? u'-' : u'+'))
        .arg(absBias / 60, 2, 10, QLatin1Char('0'))
        .arg(absBias % 60, 2, 10, QLatin1Char('0'));
}

namespace {

// The words of a date text: comments such as "(CEST)" (they say nothing the offset does not)
// left out, split at runs of ASCII white space and commas. Every message's date passes here
// when its source is set, so this is a plain scan rather than two pattern passes.
QStringList dateWords(const QString &text)
{
    // "Sat, 5 Dec 2026 14:03:09 +0100 (CET)" gives the six words "Sat", "5", "Dec", "2026",
    // "14:03:09" and "+0100".
    QStringList words;
    QString word;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = text.at(i).unicode();
        if (c == u'(') {
            // A comment runs to the next ")"; without one it is no comment.
            if (const qsizetype close = text.indexOf(u')', i + 1); close >= 0) {
                // The index stops on the ")" and the loop's own step moves past it. The word being
                // collected is not ended by a comment, so "a(x)b" gives "ab".
                i = close;
                continue;
            }
        }
        if (c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\v' || c == u'\f' || c == u',') {
            // The check for an empty word makes a run such as ", " count as one separator. The
            // exchange hands the word over and leaves an empty one to collect into.
            if (!word.isEmpty())
                words += std::exchange(word, QString());
            continue;
        }
        word += QChar(c);
    }
    if (!word.isEmpty())
        words += word;
    return words;
}

} // namespace

// After the weekday the words are taken by position: day, month, year, time, zone. A missing time
// means midnight and a missing zone means UTC. The 0 returned for an unreadable text is the same 0
// that stands for "now" in TIdMessage::Date.
TDateTime InternetStrToDateTime(const QString &AText)
{
    using namespace qrvl;
    QStringList words = dateWords(AText.trimmed());
    // The first word is dropped only if it begins with a letter and has at least three characters,
    // so a date that starts with its day number keeps it.
    if (!words.isEmpty() && words[0].size() >= 3 && words[0][0].isLetter())
        words.removeFirst(); // weekday
    if (words.size() < 3)
        return 0;
    bool ok = false;
    int day = words[0].toInt(&ok);
    int month = -1;
    int yearIndex = 2;
    // Whether the first word is a number decides the order: a number is the day with the month
    // behind it, anything else has to be a month name with the day behind it.
    if (!ok) {
        // "Dec 5 2026" order.
        for (int m = 0; m < 12; ++m)
            if (words[0].startsWith(QLatin1String(monthNames[m]), Qt::CaseInsensitive))
                month = m + 1;
        day = words[1].toInt(&ok);
        if (!ok || month < 0)
            return 0;
    } else {
        // Only the first three letters have to match, so "December" is accepted as "Dec". The
        // month stays -1 when nothing matches.
        for (int m = 0; m < 12; ++m)
            if (words[1].startsWith(QLatin1String(monthNames[m]), Qt::CaseInsensitive))
                month = m + 1;
        if (month < 0)
            return 0;
    }
    int year = words[yearIndex].toInt(&ok);
    if (!ok)
        return 0;
    // The number of characters written decides, not the value: "26" becomes 2026, "85" becomes
    // 1985, and "126" becomes 2026, because three digits count the years since 1900.
    if (words[yearIndex].size() <= 2)
        year += year < 50 ? 2000 : 1900;
    else if (words[yearIndex].size() == 3)
        year += 1900;
    int hour = 0, minute = 0, second = 0;
    int offset = 0;
    if (words.size() > 3) {
        const QStringList hms = words[3].split(u':');
        if (hms.size() < 2)
            return 0;
        hour = hms[0].toInt(&ok);
        if (!ok)
            return 0;
        minute = hms[1].toInt(&ok);
        if (!ok)
            return 0;
        if (hms.size() > 2) {
            second = hms[2].toInt(&ok);
            if (!ok)
                return 0;
        }
    }
    if (words.size() > 4) {
        const QString zone = words[4];
        // The sign applies to hours and minutes together: "-0530" gives -(5 * 60 + 30) = -330. If
        // the digits cannot be read, the offset stays 0 and the time counts as UTC.
        if ((zone.startsWith(u'+') || zone.startsWith(u'-')) && zone.size() >= 5) {
            const int hh = zone.mid(1, 2).toInt(&ok);
            // The minutes are parsed only after good hours, since a second toInt would overwrite
            // ok and hide the first failure.
            const int mm = ok ? zone.mid(3, 2).toInt(&ok) : 0;
            if (ok)
                offset = (zone[0] == u'-' ? -1 : 1) * (hh * 60 + mm);
        } else {
            for (const ZoneName &z : zoneNames)
                if (zone.compare(QLatin1String(z.name), Qt::CaseInsensitive) == 0)
                    offset = z.minutes;
        }
    }
    // Second 60 is let through because a leap second is valid in mail dates; it is stored as 59
    // below.
    if (hour > 23 || minute > 59 || second > 60)
        return 0;
    const TDateTime date = EncodeDate(year, month, day);
    if (date == 0)
        return 0;
    // TDateTime counts in days, so the offset is subtracted as a part of a day. 14:03:09 at +0100
    // goes back by 60 of 1440 minutes to 13:03:09 UTC.
    const TDateTime utc = date + EncodeTime(hour, minute, std::min(second, 59)) - offset / MinutesPerDay;
    // The offset of the message's own day, not today's: a summer message keeps its hour in winter.
    return UTCToLocalTime(utc);
}

TIdMessage::TIdMessage()
{
    Clear();
    // Clear resets only FEncoding itself; this call also gives the parts their attachment
    // encoding, "UUE" until the message turns out to be MIME.
    SetEncoding(meDefault);
}

TIdMessage::~TIdMessage() = default;

void TIdMessage::SetAttachmentTempDirectory(const QString &Value)
{
    FAttachmentTempDirectory = Value;
    // Trailing slashes go, but the size check keeps a lone "/", which is the root directory.
    while (FAttachmentTempDirectory.size() > 1 && FAttachmentTempDirectory.endsWith(u'/'))
        FAttachmentTempDirectory.chop(1);
}

void TIdMessage::SetContentType(const QString &Value)
{
    if (Value.isEmpty()) {
        FContentType = QStringLiteral("text/plain");
        CharSet = QStringLiteral("us-ascii");
        return;
    }
    QString charset;
    // The charset moves out of the type into CharSet: "text/html; charset=utf-8" leaves
    // "text/html" here and "utf-8" there. GenerateHeader joins them again. A type outside "text/"
    // that names no charset leaves CharSet as it was.
    FContentType = ReplaceHeaderSubItem(Value, QStringLiteral("charset"), QString(), QuoteMIME, &charset);
    if (!charset.isEmpty())
        CharSet = charset;
    else if (isMediaType(FContentType, u"text/"))
        CharSet = QStringLiteral("us-ascii");
}

// Keeps the attachment encoding in step with the message encoding, so code that changes the
// encoding should come through here rather than assign FEncoding.
void TIdMessage::SetEncoding(TIdMessageEncoding Value)
{
    FEncoding = Value;
    SetAttachmentEncoding(Value == meMIME ? QStringLiteral("MIME") : QStringLiteral("UUE"));
}

void TIdMessage::SetMsgId(const QString &Value)
{
    FMsgId = ensureAngleBrackets(Value);
}

QString TIdMessage::InReplyTo() const
{
    return ensureAngleBrackets(FInReplyTo);
}

void TIdMessage::SetInReplyTo(const QString &Value)
{
    FInReplyTo = ensureAngleBrackets(Value);
}

void TIdMessage::SetUseNowForDate(bool Value)
{
    // Date being 0 is itself the flag. Returning early when the state already matches keeps a real
    // date from being replaced by the current time when false is passed.
    if (Value == UseNowForDate())
        return;
    Date = Value ? 0 : qrvl::QDateTimeToDateTime(QDateTime::currentDateTime());
}

TIdEMailAddressItem &TIdMessage::From()
{
    if (FFromList.Count() == 0)
        FFromList.Add();
    return *FFromList[0];
}

void TIdMessage::Clear()
{
    ClearHeader();
    ClearBody();
}

void TIdMessage::ClearBody()
{
    FMessageParts.Clear();
    FBody.clear();
}

// Only message content is reset. Settings such as NoEncode, NoDecode and TextPartsOnly and the
// event handlers stay, so they can be set before LoadFromBytes, which clears the message first.
void TIdMessage::ClearHeader()
{
    FCcList.Clear();
    FBccList.Clear();
    FFromList.Clear();
    FReplyTo.Clear();
    FRecipients.Clear();
    FNewsGroups.clear();
    FHeaders.clear();
    FExtraHeaders.clear();
    FLastGeneratedHeaders.clear();
    FMIMEBoundary.Clear();
    Date = 0;
    Organization.clear();
    References.clear();
    Subject.clear();
    FContentType.clear();
    CharSet.clear();
    ContentTransferEncoding.clear();
    ContentDisposition.clear();
    FMsgId.clear();
    UID.clear();
    FReceiptRecipient = TIdEMailAddressItem();
    FSender = TIdEMailAddressItem();
    Priority = mpNormal;
    Flags = 0;
    FEncoding = meDefault;
    ConvertPreamble = true;
    IsMsgSinglePartMime = false;
}

void TIdMessage::DoInitializeISO(QChar &VHeaderEncoding, QString &VCharSet)
{
    if (OnInitializeISO)
        OnInitializeISO(VHeaderEncoding, VCharSet);
}

void TIdMessage::InitializeISO(QChar &VHeaderEncoding, QString &VCharSet)
{
    // The defaults go in before the hook runs, so a handler that changes just one of the two
    // values leaves the other usable.
    VHeaderEncoding = u'B';
    VCharSet = QStringLiteral("UTF-8");
    DoInitializeISO(VHeaderEncoding, VCharSet);
}

TIdAttachment *TIdMessage::DoCreateAttachment(const QStringList &AHeaders)
{
    TIdAttachment *attachment = nullptr;
    if (OnCreateAttachment)
        OnCreateAttachment(*this, AHeaders, attachment);
    // Only this fallback is added to FMessageParts here. An attachment supplied by the handler is
    // returned as it is; the handler receives the message and so can reach its parts.
    if (!attachment)
        attachment = FMessageParts.Add<TIdAttachmentMemory>();
    return attachment;
}

// Lines holding nothing but white space count as empty, as does a body without lines.
// GenerateHeader relies on this to decide whether a single part may stand for the whole message.
bool TIdMessage::IsBodyEmpty() const
{
    for (const QString &line : FBody)
        for (const QChar c : line)
            if (c != u' ' && c != u'\t' && c != u'\r' && c != u'\n')
                return false;
    return true;
}

// The content type is read first, because the addressing headers are decoded with the CharSet it
// yields.
void TIdMessage::ProcessHeaders()
{
    const auto value = [this](const QString &name) { return FHeaders.GetValue(name); };

    const QString contentType = value(QStringLiteral("Content-Type"));
    if (contentType.isEmpty()) {
        FContentType = QStringLiteral("text/plain");
        CharSet = QStringLiteral("us-ascii");
    } else {
        QString charset;
        FContentType =
            ReplaceHeaderSubItem(contentType, QStringLiteral("charset"), QString(), QuoteMIME, &charset);
        // Assigned even when empty, so a charset from an earlier reading cannot remain for a type
        // that names none.
        CharSet = charset;
        if (CharSet.isEmpty() && isMediaType(FContentType, u"text/"))
            CharSet = QStringLiteral("us-ascii");
    }
    ContentTransferEncoding = value(QStringLiteral("Content-Transfer-Encoding"));
    ContentDisposition = value(QStringLiteral("Content-Disposition"));

    // A reading for the text alone needs only what shapes the body.
    if (!TextPartsOnly)
        processAddressingHeaders();

    // The boundary leaves FContentType for the stack, where -1 marks it as the message's own.
    // Keeping it out of the type lets GenerateHeader insert a new one later.
    QString boundary;
    FContentType =
        ReplaceHeaderSubItem(FContentType, QStringLiteral("boundary"), QString(), QuoteMIME, &boundary);
    if (!boundary.isEmpty())
        FMIMEBoundary.Push(boundary, -1);

    // A multipart message without MIME-Version is MIME all the same: read as plain text it would
    // be split alike, but written back as plain text its parts would turn into body text.
    SetEncoding(FHeaders.IndexOfName(QStringLiteral("MIME-Version")) >= 0 || !boundary.isEmpty()
                    ? meMIME
                    : mePlainText);
}

void TIdMessage::processAddressingHeaders()
{
    const auto value = [this](const QString &name) { return FHeaders.GetValue(name); };
    Subject = DecodeEncodedWords(value(QStringLiteral("Subject")), CharSet);
    FFromList.SetEMailAddresses(DecodeEncodedWords(value(QStringLiteral("From")), CharSet));
    FRecipients.SetEMailAddresses(DecodeEncodedWords(value(QStringLiteral("To")), CharSet));
    FCcList.SetEMailAddresses(DecodeEncodedWords(value(QStringLiteral("Cc")), CharSet));
    FBccList.SetEMailAddresses(DecodeEncodedWords(value(QStringLiteral("Bcc")), CharSet));
    Organization = DecodeEncodedWords(value(QStringLiteral("Organization")), CharSet);
    FReplyTo.SetEMailAddresses(DecodeEncodedWords(value(QStringLiteral("Reply-To")), CharSet));

    SetMsgId(value(QStringLiteral("Message-Id")));
    SetInReplyTo(value(QStringLiteral("In-Reply-To")));
    FNewsGroups.clear();
    for (const QString &group : value(QStringLiteral("Newsgroups")).split(u',', Qt::SkipEmptyParts))
        FNewsGroups += group.trimmed();
    References = value(QStringLiteral("References"));

    // Disposition-Notification-To wins and Return-Receipt-To serves only when it gives no address.
    // GenerateHeader writes the same recipient to both.
    FReceiptRecipient.SetText(value(QStringLiteral("Disposition-Notification-To")));
    if (FReceiptRecipient.Address.isEmpty())
        FReceiptRecipient.SetText(value(QStringLiteral("Return-Receipt-To")));

    // A missing or unreadable date gives 0, after which UseNowForDate() is true and a later save
    // writes the current time.
    Date = InternetStrToDateTime(value(QStringLiteral("Date")));
    FSender.SetText(value(QStringLiteral("Sender")));

    QString priority = value(QStringLiteral("Priority"));
    if (priority.isEmpty())
        priority = value(QStringLiteral("X-Priority"));
    Priority = priorityFromText(priority);
}

// Settles the encoding, corrects the parts' transfer encodings, chooses boundary and content type,
// and then writes the properties over a copy of FHeaders. The choices are stored in the message: a
// content type picked here counts as given on the next call, even if parts were added in between.
void TIdMessage::GenerateHeader()
{
    FMessageParts.CountParts();
    const int partCount = FMessageParts.Count();
    if (FEncoding == meDefault)
        SetEncoding(partCount > 0 ? meMIME : mePlainText);

    static const QStringList mimeTransfers = {QStringLiteral("7bit"),
                                              QStringLiteral("8bit"),
                                              QStringLiteral("binary"),
                                              QStringLiteral("base64"),
                                              QStringLiteral("quoted-printable"),
                                              QStringLiteral("binhex40")};
    for (int i = 0; i < partCount; ++i) {
        TIdMessagePart *part = FMessageParts[i];
        const QString transfer = part->ContentTransfer();
        if (transfer.isEmpty())
            continue;
        // Each kind of message has its own set of labels. A part marked "UUE" becomes "base64" in
        // a MIME message, and one marked "base64" becomes "UUE" in a plain one. Parts without a
        // label are left alone.
        if (FEncoding == meMIME) {
            if (!mimeTransfers.contains(transfer, Qt::CaseInsensitive))
                part->SetContentTransfer(QStringLiteral("base64"));
        } else if (transfer.compare(u"UUE", Qt::CaseInsensitive) != 0 &&
                   transfer.compare(u"XXE", Qt::CaseInsensitive) != 0) {
            part->SetContentTransfer(QStringLiteral("UUE"));
        }
    }
    // The first three entries are "7bit", "8bit" and "binary". MIME allows a multipart body no
    // other transfer encoding, since the encoding proper belongs to the parts inside.
    if (partCount > 0 && !mimeTransfers.mid(0, 3).contains(ContentTransferEncoding, Qt::CaseInsensitive))
        ContentTransferEncoding.clear();

    if (FEncoding == meMIME) {
        // Boundaries left from reading are discarded and a new one is made on each call, so two
        // calls for the same message give different boundaries.
        FMIMEBoundary.Clear();
        FMIMEBoundary.Push(TIdMIMEBoundaryStrings::GenerateBoundary(), -1);
        // One text alone gives text/plain, two texts without attachments multipart/alternative,
        // and one text with one attachment multipart/mixed.
        if (FContentType.isEmpty()) {
            const int texts = FMessageParts.TextPartCount();
            const int attachments = FMessageParts.AttachmentCount();
            if (texts < 2 && attachments == 0)
                FContentType = QStringLiteral("text/plain");
            else if (attachments > 0)
                FContentType = QStringLiteral("multipart/mixed");
            else
                FContentType = QStringLiteral("multipart/alternative");
        }
        const TIdMessageEncoderInfo &info = TIdMessageEncoderList::ByName(AttachmentEncoding());
        if (info.InitializeHeaders)
            info.InitializeHeaders(*this);
    }

    char encoding = 0;
    QString isoCharSet;
    headerWordsCoding(encoding, isoCharSet);

    // Only the lines are copied, through the base class. FHeaders itself is not written to, so the
    // header lines as read remain available after saving.
    FLastGeneratedHeaders.QStringList::operator=(FHeaders);
    TIdHeaderList &h = FLastGeneratedHeaders;
    dropRepeatedContentHeaders(h);
    // A lone container stays a part of its own: put in the message's place it has no boundary.
    IsMsgSinglePartMime = FEncoding == meMIME && partCount == 1 && IsBodyEmpty() &&
                          !isMediaType(FMessageParts[0]->ContentType(), u"multipart/");

    h.SetValue(QStringLiteral("From"), EncodeAddressListText(FFromList, encoding, isoCharSet, true));
    h.SetValue(QStringLiteral("Subject"), EncodeHeaderWords(Subject, QString(), encoding, isoCharSet));
    h.SetValue(QStringLiteral("To"), EncodeAddressListText(FRecipients, encoding, isoCharSet, false));
    h.SetValue(QStringLiteral("Cc"), EncodeAddressListText(FCcList, encoding, isoCharSet, false));
    h.SetValue(QStringLiteral("Bcc"), EncodeAddressListText(FBccList, encoding, isoCharSet, false));
    h.SetValue(QStringLiteral("Newsgroups"), FNewsGroups.join(u','));

    const auto contentTypeWithCharSet = [this] {
        // The us-ascii default is for text types alone; a multipart type gets a charset only if
        // CharSet is set.
        QString charset = CharSet;
        if (charset.isEmpty() && isMediaType(FContentType, u"text/"))
            charset = QStringLiteral("us-ascii");
        return ReplaceHeaderSubItem(FContentType, QStringLiteral("charset"), charset, QuoteMIME);
    };
    if (FEncoding != meMIME) {
        h.SetValue(QStringLiteral("Content-Type"), contentTypeWithCharSet());
        h.SetValue(QStringLiteral("Content-Transfer-Encoding"), ContentTransferEncoding);
    } else if (IsMsgSinglePartMime) {
        // The single part stands in for the message body and brings its own type, transfer
        // encoding and disposition, so the message's own values are blanked to avoid contradicting
        // them.
        h.SetValue(QStringLiteral("MIME-Version"), QStringLiteral("1.0"));
        h.SetValue(QStringLiteral("Content-Type"), QString());
        h.SetValue(QStringLiteral("Content-Transfer-Encoding"), QString());
        h.SetValue(QStringLiteral("Content-Disposition"), QString());
    } else {
        if (!FContentType.isEmpty()) {
            QString type = contentTypeWithCharSet();
            // Without parts the body is written under the message's own type, and there is nothing
            // for a boundary to separate.
            if (partCount > 0)
                type = ReplaceHeaderSubItem(type, QStringLiteral("boundary"), FMIMEBoundary.Boundary(),
                                            QuoteMIME);
            h.SetValue(QStringLiteral("Content-Type"), type);
        }
        h.SetValue(QStringLiteral("MIME-Version"), QStringLiteral("1.0"));
        h.SetValue(QStringLiteral("Content-Transfer-Encoding"), ContentTransferEncoding);
    }

    h.SetValue(QStringLiteral("Sender"), FSender.Text());
    h.SetValue(QStringLiteral("Reply-To"), EncodeAddressListText(FReplyTo, encoding, isoCharSet, false));
    h.SetValue(QStringLiteral("Organization"),
               EncodeHeaderWords(Organization, QString(), encoding, isoCharSet));
    const QString receipt = EncodeAddressItemText(FReceiptRecipient, encoding, isoCharSet, false);
    h.SetValue(QStringLiteral("Disposition-Notification-To"), receipt);
    h.SetValue(QStringLiteral("Return-Receipt-To"), receipt);
    h.SetValue(QStringLiteral("References"), References);
    // The current time is used for this header only. Date stays 0, so a later call takes the time
    // anew.
    const TDateTime date = Date == 0 ? qrvl::QDateTimeToDateTime(QDateTime::currentDateTime()) : Date;
    h.SetValue(QStringLiteral("Date"), DateTimeToInternetStr(date));
    if (Priority == mpNormal) {
        h.SetValue(QStringLiteral("Priority"), QString());
        h.SetValue(QStringLiteral("X-Priority"), QString());
    } else {
        // ProcessHeaders prefers Priority over X-Priority, so an old Priority line copied from
        // FHeaders would override the number written here. mpHigh has the value 1 and is written
        // as "2".
        h.SetValue(QStringLiteral("Priority"), QString());
        h.SetValue(QStringLiteral("X-Priority"), QString::number(int(Priority) + 1));
    }
    h.SetValue(QStringLiteral("Message-Id"), FMsgId);
    // Extra headers are appended as they stand, so one that repeats a name set above becomes a
    // second line rather than replacing the first.
    h.append(FExtraHeaders);
    h.SetValue(QStringLiteral("In-Reply-To"), InReplyTo());
}

void TIdMessage::headerWordsCoding(char &AEncoding, QString &ACharSet)
{
    QChar headerEncoding;
    InitializeISO(headerEncoding, ACharSet);
    // The message's own charset wins over both the default and the handler's choice; the encoding
    // letter still comes from InitializeISO.
    if (!CharSet.isEmpty())
        ACharSet = CharSet;
    AEncoding = char(headerEncoding.unicode());
}

QStringList TIdMessage::BccHeaderLines()
{
    if (FBccList.Count() == 0)
        return {};
    char encoding = 0;
    QString isoCharSet;
    // Uses the same letter and charset as GenerateHeader, so the line matches the one that call
    // would write.
    headerWordsCoding(encoding, isoCharSet);
    TIdHeaderList lines(QuoteRFC822);
    lines.SetValue(QStringLiteral("Bcc"), EncodeAddressListText(FBccList, encoding, isoCharSet, false));
    return lines;
}

void TIdMessage::LoadFromStream(QIODevice &AStream, bool AHeadersOnly)
{
    // The rest of the stream is read into memory at once, so a large message needs room for its
    // whole source.
    LoadFromBytes(AStream.readAll(), AHeadersOnly);
}

void TIdMessage::LoadFromBytes(QByteArray ASource, bool AHeadersOnly)
{
    Clear();
    TIdMessageClient client;
    client.ProcessMessage(*this, std::move(ASource), AHeadersOnly);
}

void TIdMessage::SaveToStream(QIODevice &AStream, bool AHeadersOnly)
{
    TIdMessageClient client;
    client.DotStuffing = false;
    client.SendMsg(*this, AStream, AHeadersOnly);
}

QByteArray TIdMessage::SaveToBytes(bool AHeadersOnly)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    SaveToStream(buffer, AHeadersOnly);
    return buffer.data();
}

void TIdMessage::SaveToFile(const QString &AFileName, bool AHeadersOnly)
{
    QFile file(AFileName);
    // Truncate empties an existing file before anything is written. If SaveToStream then throws,
    // the former content is already gone.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw Exception(QStringLiteral("Cannot create file \"%1\". %2").arg(AFileName, file.errorString()));
    SaveToStream(file, AHeadersOnly);
}

namespace {

bool hasEightBitLines(const QStringList &ALines)
{
    // Body lines hold one character per byte, so a value above 127 means a raw 8-bit byte.
    for (const QString &line : ALines)
        for (const QChar c : line)
            if (c.unicode() > 127)
                return true;
    return false;
}

// Reads in blocks of 64 KB and stops at the first 8-bit byte, so large attachments are not held in
// memory whole. Without a stream the answer is false, and CloseLoadStream is called in either
// case.
bool hasEightBitBytes(TIdAttachment &AAttachment)
{
    QIODevice *source = AAttachment.OpenLoadStream();
    bool found = false;
    while (source && !found && !source->atEnd()) {
        const QByteArray block = source->read(65536);
        // A read that fails before the end returns nothing; without this exit the loop would go on
        // forever.
        if (block.isEmpty())
            break;
        // Plain char may be signed, in which case byte 0xE9 compares as -23 and would never exceed
        // 127 without the cast.
        found = std::any_of(block.cbegin(), block.cend(), [](char c) { return uchar(c) > 127; });
    }
    AAttachment.CloseLoadStream();
    return found;
}

// The encoding a text with 8-bit characters goes out in; an encoding that already makes it 7-bit
// stays.
QString eightBitTextTransfer(const QString &ATransfer, bool AEightBit)
{
    if (MimeNameIsOneOf(ATransfer, {"base64", "quoted-printable"}))
        return ATransfer;
    return AEightBit ? QStringLiteral("8bit") : QStringLiteral("quoted-printable");
}

} // namespace

void TIdMessage::PrepareTransferEncodings(bool AEightBit)
{
    if (NoEncode)
        return;
    const int count = FMessageParts.Count();
    for (int i = 0; i < count; ++i) {
        TIdMessagePart *part = FMessageParts[i];
        const QString transfer = part->ContentTransfer();
        if (auto *text = dynamic_cast<TIdText *>(part)) {
            // A multipart container is skipped, because its encoding must not be base64 or
            // quoted-printable; the texts within it are handled as parts of their own.
            if (ExtractHeaderItem(text->ContentType()).startsWith(u"multipart/", Qt::CaseInsensitive))
                continue;
            if (text->IsBodyEncodingRequired())
                text->SetContentTransfer(eightBitTextTransfer(transfer, AEightBit));
            else if (MimeNameIsOneOf(transfer, {"binary"}))
                text->SetContentTransfer(QStringLiteral("7bit"));
        } else if (auto *attachment = dynamic_cast<TIdAttachment *>(part)) {
            // "binary" needs BINARYMIME, which the data phase here never declares.
            if (MimeNameIsOneOf(transfer, {"binary"}))
                attachment->SetContentTransfer(QStringLiteral("base64"));
            else if (MimeNameIsOneOf(transfer, {"7bit", "8bit"}) && hasEightBitBytes(*attachment))
                attachment->SetContentTransfer(AEightBit ? QStringLiteral("8bit") : QStringLiteral("base64"));
        }
    }
    // With parts, the message's own label describes just the container, and FBody is not examined.
    // On a 7-bit path the "8bit" or "binary" label goes, since the parts have been brought down to
    // 7-bit encodings above.
    if (count > 0) {
        if (!AEightBit && MimeNameIsOneOf(ContentTransferEncoding, {"8bit", "binary"}))
            ContentTransferEncoding.clear();
        return;
    }
    if (!hasEightBitLines(FBody))
        return;
    // A body containing "é" without a label becomes "8bit" when AEightBit is set and
    // "quoted-printable" otherwise; one already marked "base64" keeps its label.
    ContentTransferEncoding = eightBitTextTransfer(ContentTransferEncoding, AEightBit);
    // Only MIME gives the encoding a meaning (and a plain message would go without the header).
    if (FEncoding != meMIME)
        SetEncoding(meMIME);
}
