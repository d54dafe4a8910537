#include "mail/engine/imap4_commands.h"

#include "mail/mime/imap4_utf7.h"
#include "mail/mime/message.h"
#include "platform/line_connection.h"

#include <QBuffer>
#include <QSet>

#include <algorithm>

namespace {

const char *const MonthNames[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                  "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

bool isAtomChar(QChar c)
{
    const ushort u = c.unicode();
    return u > 0x20 && u < 0x7F && u != '(' && u != ')' && u != '{' && u != '%' && u != '*' && u != '"' &&
           u != '\\' && u != ']';
}

bool isAtom(const QString &AText)
{
    if (AText.isEmpty())
        return false;
    for (const QChar c : AText)
        if (!isAtomChar(c))
            return false;
    return true;
}

} // namespace

void FreeMessageInfos(TMessageInfoList &AList)
{
    AList.Clear();
}

QString FormatImapDateTime(TDateTime ADate)
{
    const QDateTime local = qrvl::DateTimeToQDateTime(ADate, Qt::LocalTime);
    const QDate date = local.date();
    const QTime time = local.time();
    const int offset = local.offsetFromUtc() / 60;
    const int absolute = qAbs(offset);
    return QStringLiteral("%1-%2-%3 %4 %5%6%7")
        .arg(date.day(), 2)
        .arg(QLatin1String(MonthNames[date.month() - 1]))
        .arg(date.year())
        .arg(time.toString(QStringLiteral("HH:mm:ss")))
        .arg(offset < 0 ? QLatin1Char('-') : QLatin1Char('+'))
        .arg(absolute / 60, 2, 10, QLatin1Char('0'))
        .arg(absolute % 60, 2, 10, QLatin1Char('0'));
}

QByteArray TrimRawRight(const QByteArray &AText)
{
    qsizetype end = AText.size();
    while (end > 0 && uchar(AText.at(end - 1)) < 33)
        --end;
    return AText.left(end);
}

bool IMAPFlagListText(const QString &AFlags, QByteArray &AWire)
{
    QStringList words;
    for (const QString &flag : AFlags.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QString encoded = EncodeMailBoxName(flag);
        const bool system = encoded.startsWith(QLatin1Char('\\'));
        if (!isAtom(system ? encoded.mid(1) : encoded))
            return false;
        words.append(encoded);
    }
    AWire = words.join(QLatin1Char(' ')).toLatin1();
    return true;
}

bool IsIMAPUIDSet(const QString &ASet)
{
    if (ASet.isEmpty())
        return false;
    for (const QChar c : ASet)
        if (!c.isDigit() && c != QLatin1Char(',') && c != QLatin1Char(':') && c != QLatin1Char('*'))
            return false;
    return true;
}

bool IMAPUIDSetContains(const QString &ASet, qint64 AUID)
{
    const auto end = [](const QString &AText) {
        qint64 value = 0;
        if (AText == QLatin1String("*"))
            return qint64(0xFFFFFFFFLL);
        return ParseIMAPNumber(AText, value) ? value : qint64(-1);
    };
    for (const QString &part : ASet.split(QLatin1Char(','))) {
        // The highest UID of the mailbox, whichever it is.
        if (part == QLatin1String("*") && AUID > 0 && AUID <= 0xFFFFFFFFLL)
            return true;
        const qsizetype colon = part.indexOf(QLatin1Char(':'));
        const qint64 first = end(colon < 0 ? part : part.left(colon));
        const qint64 last = colon < 0 ? first : end(part.mid(colon + 1));
        if (first < 0 || last < 0)
            continue;
        if (AUID >= qMin(first, last) && AUID <= qMax(first, last))
            return true;
    }
    return false;
}

bool TIMAP4::AppendStream(const QString &AMailBox, QIODevice &AStream, const QString &AFlags, TDateTime ADate)
{
    CheckConnectionStates({icsAuthenticated, icsSelected});
    QByteArray flags;
    if (AMailBox.isEmpty() || !IMAPFlagListText(AFlags, flags))
        return false;
    AStream.seek(0);
    // A device of known size goes up block by block (a big message is not copied into memory); a
    // sequential one is read first, since the literal announces its size.
    QByteArray whole;
    if (AStream.isSequential())
        whole = AStream.readAll();
    const qint64 size = AStream.isSequential() ? whole.size() : AStream.size();
    TIMAPCommand command("APPEND");
    command.String(EncodeMailBoxName(AMailBox));
    if (!flags.isEmpty())
        command.Raw('(' + flags + ')');
    if (ADate != 0)
        command.Raw('"' + FormatImapDateTime(ADate).toLatin1() + '"');
    command.Raw('{' + QByteArray::number(size) + '}');
    if (SendTaggedCommand(NextTag(), command, {}) != QLatin1String("+"))
        return false;
    if (AStream.isSequential()) {
        WriteBytes(whole);
    } else {
        QByteArray block(qsizetype(std::min<qint64>(size, 65536)), Qt::Uninitialized);
        for (qint64 left = size; left > 0;) {
            const qint64 read = AStream.read(block.data(), std::min<qint64>(left, block.size()));
            if (read <= 0) {
                // The server waits for bytes that will not come: the connection cannot go on.
                Connection().Disconnect();
                SetConnectionState(icsDisconnected);
                throw Exception(QStringLiteral("The message to upload could not be read: ") +
                                AStream.errorString());
            }
            WriteBytes(QByteArray::fromRawData(block.constData(), qsizetype(read)));
            left -= read;
        }
    }
    WriteLine(QString());
    return ReadTaggedResponse(CurrentTag(), {QStringLiteral("APPEND")}) == QLatin1String("OK");
}

bool TIMAP4::AppendMessage(const QString &AMailBox, TIdMessage &AMsg, const QString &AFlags, TDateTime ADate)
{
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    AMsg.SaveToStream(buffer);
    return AppendStream(AMailBox, buffer, AFlags, ADate);
}

bool TIMAP4::storeFlags(const QString &AUIDSet, const QString &AItem, const QString &AFlags)
{
    CheckConnectionState(icsSelected);
    if (AUIDSet.isEmpty())
        return true;
    QByteArray flags;
    if (!IsIMAPUIDSet(AUIDSet) || !IMAPFlagListText(AFlags, flags))
        return false;
    return SendTaggedCommand(
               NextTag(),
               TIMAPCommand("UID STORE").Raw(AUIDSet.toLatin1()).Raw(AItem.toLatin1()).Raw('(' + flags + ')'),
               {}) == QLatin1String("OK");
}

bool TIMAP4::StoreFlags(const QString &AUIDSet, const QString &AFlags, bool AAdd)
{
    return storeFlags(AUIDSet, AAdd ? QStringLiteral("+FLAGS.SILENT") : QStringLiteral("-FLAGS.SILENT"),
                      AFlags);
}

bool TIMAP4::ReplaceFlags(const QString &AUIDSet, const QString &AFlags)
{
    return storeFlags(AUIDSet, QStringLiteral("FLAGS.SILENT"), AFlags);
}

bool TIMAP4::MoveMessages(const QString &AUIDSet, const QString &AMailBox)
{
    CheckConnectionState(icsSelected);
    if (AUIDSet.isEmpty() || AMailBox.isEmpty() || !IsIMAPUIDSet(AUIDSet))
        return false;
    const QByteArray set = AUIDSet.toLatin1();
    if (HasCapability(QStringLiteral("MOVE")))
        return SendTaggedCommand(NextTag(),
                                 TIMAPCommand("UID MOVE").Raw(set).String(EncodeMailBoxName(AMailBox)),
                                 {}) == QLatin1String("OK");
    if (SendTaggedCommand(NextTag(), TIMAPCommand("UID COPY").Raw(set).String(EncodeMailBoxName(AMailBox)),
                          {}) != QLatin1String("OK"))
        return false;
    return StoreFlags(AUIDSet, QString::fromLatin1(IMAPFlagWords[mfDeleted]), true);
}

namespace {

// The handlers that take the whole source in memory, until their readers stream.
TIMAPSourceEvent bytesHandler(const TIMAPMessageEvent &AOnMessage)
{
    if (!AOnMessage)
        return {};
    return [AOnMessage](const QString &AUID, const TSpooledSource &ASource, const QString &AFlags,
                        bool &ACancel) { AOnMessage(AUID, ASource.Bytes(), AFlags, ACancel, 0); };
}

} // namespace

bool TIMAP4::fetchSource(const QString &AUID, const QString &AItems, const QStringList &AExpected,
                         TSpooledSource &ASource)
{
    CheckConnectionState(icsSelected);
    qint64 wanted = 0;
    if (!ParseIMAPNumber(AUID, wanted))
        return false;
    const QString tag = NextTag();
    WriteLine(tag + QStringLiteral(" UID FETCH ") + AUID + QLatin1Char(' ') + AItems);
    // Only the data of the UID asked for is the message: an answer about another message (the
    // server's own news, or a hostile one) is read past, within the reply budget.
    qint64 dropped = 0;
    for (;;) {
        if (ReadTaggedResponse(tag, {QStringLiteral("FETCH")}, true, false) != QLatin1String("OK") ||
            LastCmdResult().Text.isEmpty())
            return false;
        QString line = LastCmdResult().Text.first();
        line.replace(QLatin1String("BODY[]"), QLatin1String("BODY"));
        if (!ParseFetchResponse(line, QStringLiteral("FETCH"), AExpected) || LineStruct().LiteralSize <= 0)
            return false;
        TSpooledSource source = ReadLiteralSpooled(LineStruct().LiteralSize);
        // The UID may come before or after the literal.
        ParseFetchItems(ReadLine());
        qint64 uid = 0;
        if (ParseIMAPNumber(LineStruct().UIDText, uid) && uid == wanted) {
            ASource = std::move(source);
            return true;
        }
        dropped += source.Size();
        if (dropped > ReplyBudget)
            droppedTooMuch();
    }
}

void TIMAP4::droppedTooMuch()
{
    Connection().Disconnect();
    SetConnectionState(icsDisconnected);
    throw EIdReplyTooLong(QStringLiteral("%1 sent more than %2 bytes nobody asked for in answer to one "
                                         "command; the connection was closed")
                              .arg(Host)
                              .arg(ReplyBudget));
}

bool TIMAP4::FetchMessage(const QString &AUID, const TIMAPMessageEvent &AOnMessage)
{
    return FetchMessageSource(AUID, bytesHandler(AOnMessage));
}

bool TIMAP4::FetchMessages(const QString &AUIDSet, const TIMAPMessageEvent &AOnMessage, int *ADelivered)
{
    return FetchMessageSources(AUIDSet, bytesHandler(AOnMessage), ADelivered);
}

bool TIMAP4::FetchMessageSource(const QString &AUID, const TIMAPSourceEvent &AOnMessage)
{
    TSpooledSource source;
    if (!fetchSource(AUID, QStringLiteral("(FLAGS INTERNALDATE BODY.PEEK[])"),
                     {QStringLiteral("FLAGS"), QStringLiteral("BODY")}, source))
        return false;
    const QString uid = LineStruct().UIDText;
    const QString flags = LineStruct().FlagText;
    const TDateTime internalDate = IMAPDateTimeToDateTime(LineStruct().InternalDate);
    if (ReadTaggedResponse(CurrentTag(), {QStringLiteral("FETCH")}) != QLatin1String("OK"))
        return false;
    bool cancel = false;
    FLastInternalDate = internalDate;
    if (AOnMessage)
        AOnMessage(uid, source, flags, cancel);
    return true;
}

bool TIMAP4::FetchMessageSources(const QString &AUIDSet, const TIMAPSourceEvent &AOnMessage, int *ADelivered)
{
    CheckConnectionState(icsSelected);
    if (ADelivered)
        *ADelivered = 0;
    if (!IsIMAPUIDSet(AUIDSet))
        return false;
    const QString tag = NextTag();
    WriteLine(tag + QStringLiteral(" UID FETCH ") + AUIDSet +
              QStringLiteral(" (UID FLAGS INTERNALDATE BODY.PEEK[])"));
    QSet<qint64> seen;
    bool cancel = false;
    // Sources nobody asked for count against the reply budget; the others are bounded by the set.
    qint64 dropped = 0;
    for (;;) {
        const QString code = ReadTaggedResponse(tag, {QStringLiteral("FETCH")}, true, false);
        if (LastCmdResult().Text.isEmpty())
            return code == QLatin1String("OK");
        QString line = LastCmdResult().Text.first();
        line.replace(QLatin1String("BODY[]"), QLatin1String("BODY"));
        // Every literal is read, whatever its item, so its bytes are never taken for lines.
        if (!ParseFetchResponse(line, QStringLiteral("FETCH"), {}) || LineStruct().LiteralSize < 0)
            continue;
        const qint64 size = LineStruct().LiteralSize;
        const bool isBody = LineStruct().ItemName.compare(QLatin1String("BODY"), Qt::CaseInsensitive) == 0;
        if (size > MaxLiteralSize)
            throw EIdReplyIMAP4Error(
                QStringLiteral("The server announced a literal of %1 bytes, more than the %2 bytes accepted")
                    .arg(size)
                    .arg(MaxLiteralSize));
        const TSpooledSource source = TSpooledSource::Receive(Connection(), size, SpoolThreshold);
        // The UID and the flags may come before or after the literal.
        ParseFetchItems(ReadLine());
        qint64 uid = 0;
        const bool asked = isBody && size > 0 && ParseIMAPNumber(LineStruct().UIDText, uid) &&
                           IMAPUIDSetContains(AUIDSet, uid) && !seen.contains(uid);
        if (!asked) {
            dropped += size;
            if (dropped > ReplyBudget)
                droppedTooMuch();
            continue;
        }
        seen.insert(uid);
        if (cancel)
            continue;
        if (ADelivered)
            ++*ADelivered;
        FLastInternalDate = IMAPDateTimeToDateTime(LineStruct().InternalDate);
        if (AOnMessage) {
            try {
                AOnMessage(LineStruct().UIDText, source, LineStruct().FlagText, cancel);
            } catch (...) {
                // The rest of the answer would be read as the next command's.
                Connection().Disconnect();
                SetConnectionState(icsDisconnected);
                throw;
            }
        }
        // A long answer is fine while messages keep coming: the deadline is one message's.
        Connection().SetDeadline(CommandTimeout);
    }
}

QByteArray TIMAP4::FetchBody(const QString &AUID)
{
    if (AUID.isEmpty())
        return QByteArray();
    TSpooledSource source;
    if (!fetchSource(AUID, QStringLiteral("(BODY.PEEK[])"), {}, source))
        return QByteArray();
    if (ReadTaggedResponse(CurrentTag(), {QStringLiteral("FETCH")}) != QLatin1String("OK"))
        return QByteArray();
    return source.Bytes();
}

bool TIMAP4::FetchMessageInfos(const QString &AUIDSet, TMessageInfoList &AList, bool AWithHeaders,
                               bool AIncludeDeleted)
{
    CheckConnectionState(icsSelected);
    FreeMessageInfos(AList);
    if (AUIDSet.isEmpty() || !IsIMAPUIDSet(AUIDSet))
        return false;
    const auto keep = [&] { return AIncludeDeleted || !(LineStruct().FlagSet & (1u << mfDeleted)); };
    // A line without a valid UID, for a UID not asked for or one seen before is not taken.
    const auto asked = [&](QSet<qint64> &ASeen) {
        qint64 uid = 0;
        if (!ParseIMAPNumber(LineStruct().UIDText, uid) || !IMAPUIDSetContains(AUIDSet, uid) ||
            ASeen.contains(uid))
            return false;
        ASeen.insert(uid);
        return true;
    };
    const auto add = [&](const QByteArray &AHeader) {
        auto info = std::make_unique<TMessageInfo>();
        info->MessageNumber = LineStruct().MsgNumber.toInt();
        info->UID = LineStruct().UIDText.toUInt();
        info->Flags = LineStruct().FlagText;
        info->Header = AHeader;
        info->InternalDate = IMAPDateTimeToDateTime(LineStruct().InternalDate);
        return AList.Add(std::move(info));
    };
    if (!AWithHeaders) {
        if (SendTaggedCommand(NextTag(), QStringLiteral("UID FETCH ") + AUIDSet + QStringLiteral(" (FLAGS)"),
                              {QStringLiteral("FETCH")}) != QLatin1String("OK"))
            return false;
        QSet<qint64> seen;
        const QStringList lines = LastCmdResult().Text;
        for (const QString &line : lines) {
            if (ParseFetchResponse(line, QStringLiteral("FETCH"), {QStringLiteral("FLAGS")}) && asked(seen) &&
                keep())
                add(QByteArray());
        }
        return true;
    }
    const QString tag = NextTag();
    WriteLine(tag + QStringLiteral(" UID FETCH ") + AUIDSet +
              QStringLiteral(" (FLAGS RFC822.SIZE INTERNALDATE RFC822.HEADER)"));
    const QStringList expected = {QStringLiteral("RFC822.SIZE"), QStringLiteral("RFC822.HEADER")};
    bool fetchSeen = false;
    QSet<qint64> seenWithHeaders;
    for (;;) {
        if (ReadTaggedResponse(tag, {QStringLiteral("FETCH")}, true, false) != QLatin1String("OK"))
            break;
        QString line = LastCmdResult().Text.value(0);
        bool parsed = false;
        if (LastCmdResult().Text.size() == 1) {
            parsed =
                ParseFetchResponse(line, QStringLiteral("FETCH"), expected) && LineStruct().LiteralSize > 0;
            if (!parsed) {
                // Some servers break a FETCH line before its literal.
                line += QLatin1Char(' ') + ReadLine();
                parsed = ParseFetchResponse(line, QStringLiteral("FETCH"), expected) &&
                         LineStruct().LiteralSize > 0;
            }
        }
        if (LastCmdResult().Text.isEmpty())
            break;
        if (parsed) {
            const QByteArray header = ReadLiteral(LineStruct().LiteralSize);
            ParseFetchItems(ReadLine());
            if (asked(seenWithHeaders) && keep()) {
                TMessageInfo *info = add(TrimRawRight(header));
                if (LineStruct().ItemName == QLatin1String("RFC822.SIZE"))
                    info->Size = LineStruct().ItemValue.toInt();
            }
        }
        fetchSeen = true;
    }
    return fetchSeen;
}

bool TIMAP4::FetchAllFlags(TMessageInfoList &AList)
{
    return FetchMessageInfos(QStringLiteral("1:*"), AList, false, false);
}

bool TIMAP4::IdleOnce()
{
    if (SendTaggedCommand(NextTag(), QStringLiteral("IDLE"), {}) != QLatin1String("+"))
        return false;
    const QString tag = CurrentTag();
    const int previous = ReadTimeout();
    // Only the wait for news is long; the command's deadline starts again after it.
    SetReadTimeout(IdleTimeout);
    Connection().SetDeadline(IdleTimeout > 0 ? IdleTimeout + qMax(previous, 0) : 0);
    QString line;
    try {
        line = ReadLine();
    } catch (const ENetworkError &) {
        line.clear();
    }
    SetReadTimeout(previous);
    Connection().SetDeadline(CommandTimeout);
    if (line.startsWith(QLatin1String("* BYE"), Qt::CaseInsensitive)) {
        SetConnectionState(icsDisconnected);
        return false;
    }
    const bool news = line.startsWith(QLatin1String("* "));
    if (!line.startsWith(tag + QLatin1Char(' '))) {
        try {
            WriteLine(QStringLiteral("DONE"));
            ReadTaggedResponse(tag, {QStringLiteral("IDLE")});
        } catch (const EIdReplyTooLong &) {
            throw;
        } catch (const EDeadlineExceeded &) {
            throw;
        } catch (const Exception &) {
        }
    }
    return news;
}
