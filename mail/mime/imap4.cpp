/*
 * Runs the client side of an IMAP4 session over a line connection: tagged commands go out, the
 * reply lines are gathered up to the one that ends them, and the outcome is left in FReply.
 * Commands pass through SendTaggedCommand, which drops leftover input, writes the text and its
 * literals, and lets ReadTaggedResponse collect and sort the answer. NextTag must come before a
 * command is sent, because it restarts the byte count and the deadline that the reading is held
 * to. Connect has to run before Login, since the code of the greeting decides how the login
 * proceeds.
 */
#include "mail/mime/imap4.h"

#include "mail/mime/imap4_sasl.h"
#include "mail/mime/sasl.h"
#include "platform/line_connection.h"

#include <QRegularExpression>

namespace {

// Indexed directly by a TIMAPClientState value, so the order here must follow that enum.
const char *const StateNames[] = {"Any", "Non Authenticated", "Authenticated", "Selected", ""};

// The first word of a reply text line after a leading "* " and a message number.
QString responseWord(const QString &ALine)
{
    QStringList words = ALine.trimmed().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (!words.isEmpty() && words.first() == QLatin1String("*"))
        words.removeFirst();
    // A number is dropped only while another word follows it: "* 12 EXISTS" gives "EXISTS", but "*
    // 12" gives "12".
    if (words.size() > 1) {
        bool number = false;
        words.first().toLongLong(&number);
        if (number)
            words.removeFirst();
    }
    return words.isEmpty() ? QString() : words.first();
}

// "C5 OK done" gives "C5". Unlike responseWord it keeps a leading "*", so ReadTaggedResponse can
// tell an untagged line from a final one.
QString firstWord(const QString &ALine)
{
    const QString line = ALine.trimmed();
    const qsizetype space = line.indexOf(QLatin1Char(' '));
    return space < 0 ? line : line.left(space);
}

// The byte count of a literal announced at the end of a line ("{12}"), or -1.
qint64 announcedLiteral(const QString &ALine, qsizetype &AOpenBrace)
{
    // Anchored to the end of the line: "BODY {12}" gives 12 with AOpenBrace 5, while "a {3} b"
    // announces nothing and leaves AOpenBrace untouched.
    static const QRegularExpression literal(QStringLiteral("\\{(\\d+)\\}$"));
    const QRegularExpressionMatch match = literal.match(ALine);
    if (!match.hasMatch())
        return -1;
    AOpenBrace = match.capturedStart();
    bool ok = false;
    const qint64 size = match.captured(1).toLongLong(&ok);
    // Too many digits for a number: larger than any limit.
    return ok ? size : std::numeric_limits<qint64>::max();
}

} // namespace

QString IMAPClientStateName(TIMAPClientState AState)
{
    return QString::fromLatin1(StateNames[AState]);
}

// Empty when the value cannot stand in a quoted string (NUL, CR, LF or 8-bit bytes). An empty
// value still gives the two quotes, so an empty result has this one meaning and
// TIMAPCommand::String can take it as the sign to use a literal.
QByteArray IMAPQuoted(const QByteArray &AValue)
{
    QByteArray quoted = "\"";
    for (const char c : AValue) {
        const uchar u = uchar(c);
        if (u == 0 || u == '\r' || u == '\n' || u >= 0x80)
            return QByteArray();
        if (c == '\\' || c == '"')
            quoted += '\\';
        quoted += c;
    }
    return quoted + '"';
}

// The bytes go out as they stand, with no quoting; writeCommand puts one space before each part.
TIMAPCommand &TIMAPCommand::Raw(const QByteArray &AText)
{
    m_parts.append({AText, false});
    return *this;
}

// The part holds the form that goes over the wire: quoted text with its quotes and backslashes, or
// the plain bytes of a literal. Login reads the last part back to learn how the password was sent.
TIMAPCommand &TIMAPCommand::String(const QByteArray &AValue)
{
    const QByteArray quoted = IMAPQuoted(AValue);
    if (quoted.isEmpty())
        m_parts.append({AValue, true});
    else
        m_parts.append({quoted, false});
    return *this;
}

TIdIMAP4::TIdIMAP4()
    : FConnection(std::make_unique<TLineConnection>()), FSASLMechanisms(std::make_unique<TIdSASLEntries>())
{
}

// Closes the connection without sending LOGOUT, so no reply is waited for while the object goes
// away.
TIdIMAP4::~TIdIMAP4()
{
    if (FConnection->Connected())
        FConnection->Disconnect();
}

void TIdIMAP4::SetReadTimeout(int AMilliSeconds)
{
    FConnection->SetReadTimeout(AMilliSeconds);
}

int TIdIMAP4::ReadTimeout() const
{
    return FConnection->ReadTimeout();
}

void TIdIMAP4::SetConnectTimeout(int AMilliSeconds)
{
    FConnection->SetConnectTimeout(AMilliSeconds);
}

bool TIdIMAP4::Connected() const
{
    return FConnection->Connected();
}

bool TIdIMAP4::HasCapability(const QString &AName) const
{
    return FCapabilities.contains(AName, Qt::CaseInsensitive);
}

// Besides numbering, this restarts the byte count and the deadline for all that is read until the
// next call, literal rounds included. A command therefore takes one call; CurrentTag repeats the
// tag without these effects.
QString TIdIMAP4::NextTag()
{
    ++FCmdCounter;
    FReplyKept = 0;
    FConnection->SetDeadline(CommandTimeout);
    return CurrentTag();
}

QString TIdIMAP4::CurrentTag() const
{
    return QStringLiteral("C") + QString::number(FCmdCounter);
}

void TIdIMAP4::WriteLine(const QString &AText)
{
    FConnection->WriteLine(AText.toLatin1());
}

void TIdIMAP4::WriteBytes(const QByteArray &ABytes)
{
    FConnection->Write(ABytes);
}

// Latin-1 turns each byte into one character, so the size of a line is its byte count and toLatin1
// gives back the received bytes. IMAPReceiveHeader and IMAPReceiveBody depend on this.
QString TIdIMAP4::ReadLine()
{
    return QString::fromLatin1(FConnection->ReadLine());
}

QByteArray TIdIMAP4::ReadLiteral(qint64 ACount)
{
    // Checked before reading, so a size over the limit is refused on the announcement alone.
    checkLiteral(ACount);
    return FConnection->ReadBytes(ACount);
}

TSpooledSource TIdIMAP4::ReadLiteralSpooled(qint64 ACount)
{
    // Handed on as it is, not kept with the reply: only the literal's own limit applies (a 512 MB
    // message counted against the reply budget would fail on the line after it).
    checkLiteral(ACount, false);
    return TSpooledSource::Receive(*FConnection, ACount, SpoolThreshold);
}

void TIdIMAP4::checkLiteral(qint64 ACount, bool AKept)
{
    if (ACount < 0 || ACount > MaxLiteralSize)
        throw EIdReplyIMAP4Error(
            QStringLiteral("The server announced a literal of %1 bytes, more than the %2 bytes accepted")
                .arg(ACount)
                .arg(MaxLiteralSize));
    if (AKept)
        keepReplyBytes(ACount, MaxLiteralSize);
}

// AExtra widens the limit for this check only, while the bytes stay counted: with a budget of 100
// and an extra of 50, a total of 120 passes here, but one more byte charged with an extra of 0
// fails.
void TIdIMAP4::keepReplyBytes(qint64 ABytes, qint64 AExtra)
{
    FReplyKept += ABytes;
    if (FReplyKept > ReplyBudget + AExtra)
        replyTooLarge(
            QStringLiteral("%1 sent more than %2 bytes in answer to one command").arg(Host).arg(ReplyBudget));
}

void TIdIMAP4::replyTooLarge(const QString &AWhat)
{
    // What is still on its way belongs to the same answer; a new connection starts clean.
    FConnection->Disconnect();
    // Set by hand because the socket is closed directly: this class's own Disconnect could send
    // LOGOUT and read on in the answer being abandoned.
    FConnectionState = icsDisconnected;
    throw EIdReplyTooLong(AWhat + QStringLiteral("; the connection was closed"));
}

void TIdIMAP4::RemoveLineBreaks(QString &AText)
{
    AText.remove(QStringLiteral("\r\n"));
}

void TIdIMAP4::CheckConnectionState(TIMAPClientState AState) const
{
    CheckConnectionStates({AState});
}

// Passes when one of the states equals the current one; an empty list throws in any state.
void TIdIMAP4::CheckConnectionStates(std::initializer_list<TIMAPClientState> AStates) const
{
    for (const TIMAPClientState state : AStates)
        if (state == FConnectionState)
            return;
    throw EIdConnectionStateError(
        QStringLiteral("Unable to execute command, wrong connection state;Current connection state: %1.")
            .arg(IMAPClientStateName(FConnectionState)));
}

// Returns an empty string once the whole command is out, or else the reply code that came in place
// of "+", with that reply in FReply. A two-byte 8-bit user name and the password pw go out as the
// line C1 LOGIN {2}, then, after "+", the two bytes followed by a space and "pw" in its quotes.
QString TIdIMAP4::writeCommand(const QString &ATag, const TIMAPCommand &ACommand)
{
    QByteArray line = ATag.toLatin1();
    for (const TIMAPCommand::TPart &part : ACommand.Parts()) {
        line += ' ';
        if (!part.Literal) {
            line += part.Bytes;
            continue;
        }
        // A literal goes out after the server asked for it with a continuation request.
        line += '{' + QByteArray::number(part.Bytes.size()) + '}';
        FConnection->WriteLine(line);
        const QString code = ReadTaggedResponse(ATag, {});
        if (code != QLatin1String("+"))
            return code;
        FConnection->Write(part.Bytes);
        line.clear();
    }
    // After a closing literal the line is empty, and this sends just the line end that completes
    // the command.
    FConnection->WriteLine(line);
    return QString();
}

void TIdIMAP4::clearStaleInput()
{
    // Input left over from an earlier command would be taken for this command's reply. The socket
    // may also be readable with no line behind it (TLS records such as session tickets), so a line
    // is waited for no longer than the check itself.
    // A server that never stops sending meets the reply budget (and the command's deadline).
    const int readTimeout = FConnection->ReadTimeout();
    FConnection->SetReadTimeout(qMax(MilliSecsToWaitToClearBuffer, 1));
    // Running into the short timeout means that no full line is waiting, which ends the clearing
    // normally. The former timeout is put back both then and before another exception goes on.
    try {
        qint64 skipped = 0;
        while (FConnection->Readable(MilliSecsToWaitToClearBuffer)) {
            skipped += FConnection->ReadLine().size() + MailCommandBounds::LineCost;
            if (skipped > ReplyBudget)
                replyTooLarge(QStringLiteral("%1 keeps sending lines nobody asked for").arg(Host));
        }
    } catch (const EReadTimeout &) {
    } catch (...) {
        FConnection->SetReadTimeout(readTimeout);
        throw;
    }
    FConnection->SetReadTimeout(readTimeout);
}

QString TIdIMAP4::SendTaggedCommand(const QString &ATag, const QString &ACommand,
                                    const QStringList &AExpected)
{
    // With no command text nothing is written and the reply is read at once. Stale input is not
    // cleared on this path, as that would throw away the very reply being waited for.
    if (ACommand.isEmpty())
        return ReadTaggedResponse(ATag, AExpected, false, AExpected.contains(QLatin1String("LIST")));
    return SendTaggedCommand(ATag, TIMAPCommand(ACommand.toLatin1()), AExpected);
}

QString TIdIMAP4::SendTaggedCommand(const QString &ATag, const TIMAPCommand &ACommand,
                                    const QStringList &AExpected)
{
    clearStaleInput();
    const QString refused = writeCommand(ATag, ACommand);
    // The server has already answered the command as a whole, so reading again would wait for a
    // second answer.
    if (!refused.isEmpty())
        return refused;
    return ReadTaggedResponse(ATag, AExpected, false, AExpected.contains(QLatin1String("LIST")));
}

// A line ending in {5}, followed by the bytes a b"c, becomes the line with "a b\"c" in place of
// the {5}, and the rest of the line after it.
QString TIdIMAP4::joinLiterals(const QString &ALine)
{
    // The literal's bytes are read exactly as announced and put into the line as one quoted word,
    // so a name with blanks or parentheses stays one word for the parsers. The pieces are appended
    // once each: a reply of many literals costs its size, not its size times their number.
    QString joined;
    QString tail = ALine;
    qsizetype brace = -1;
    for (qint64 size = announcedLiteral(tail, brace); size >= 0; size = announcedLiteral(tail, brace)) {
        // Held to the line length instead of MaxLiteralSize, because the bytes become part of a
        // line.
        if (size > FConnection->MaxLineLength())
            throw EIdReplyIMAP4Error(
                QStringLiteral("The server announced a literal of %1 bytes inside a reply line, more "
                               "than the %2 bytes accepted")
                    .arg(size)
                    .arg(FConnection->MaxLineLength()));
        keepReplyBytes(size);
        const QByteArray literal = FConnection->ReadBytes(size);
        joined += QStringView(tail).left(brace);
        joined += QLatin1Char('"');
        for (const char c : literal) {
            if (c == '\\' || c == '"')
                joined += QLatin1Char('\\');
            joined += QLatin1Char(c);
        }
        joined += QLatin1Char('"');
        // The text after a literal continues the same reply line and may announce another literal,
        // hence the loop.
        tail = ReadLine();
        keepReplyBytes(tail.size());
    }
    // Even a literal of no bytes adds two quotes, so an empty result means there was none.
    if (joined.isEmpty())
        return tail;
    joined += tail;
    return joined;
}

// Reads up to a line that starts with the tag, or whose first word is itself a reply code, so an
// untagged completion ends it too. With ASingleReply it returns at the first expected line;
// FReply.Code is then "OK" although no completion was read, and what follows is still on the
// connection.
QString TIdIMAP4::ReadTaggedResponse(const QString &ATag, const QStringList &AExpected, bool ASingleReply,
                                     bool ALiterals)
{
    QStringList lines;
    const QString tagPrefix = ATag + QLatin1Char(' ');
    for (;;) {
        QString line = ReadLine();
        // Kept as received, before a literal is joined into it.
        FLastLine = line;
        // A caller that expects BYE, as Disconnect does for LOGOUT, reads on to the completion
        // instead.
        if (line.startsWith(QLatin1String("* BYE"), Qt::CaseInsensitive) &&
            !AExpected.contains(QLatin1String("BYE"))) {
            FConnectionState = icsDisconnected;
            throw EIdDisconnectedProbablyIdledOut(
                QStringLiteral("Server has gracefully disconnected you, possibly because the connection "
                               "was idle for too long."));
        }
        if (ASingleReply && AExpected.contains(responseWord(line))) {
            keepReplyBytes(line.size() + MailCommandBounds::LineCost);
            if (ALiterals)
                line = joinLiterals(line);
            FReply.Clear();
            FReply.Code = QStringLiteral("OK");
            FReply.Text.append(line);
            return FReply.Code;
        }
        // Outside the single-reply mode nobody reads a literal for us: it is taken in here, so
        // its bytes are never mistaken for reply lines.
        keepReplyBytes(line.size() + MailCommandBounds::LineCost);
        if (ALiterals || !ASingleReply)
            line = joinLiterals(line);
        lines.append(line);
        if (line.startsWith(tagPrefix, Qt::CaseInsensitive) || line.compare(ATag, Qt::CaseInsensitive) == 0 ||
            TIdReplyIMAP4::IsReplyCodeWord(firstWord(line)))
            break;
    }
    FReply.SetFormattedReply(lines);
    // A copy, because Text is refilled below with the expected lines alone. With nothing expected,
    // as for STARTTLS, the text goes to FOtherLines, where startTLS finds the server's reason.
    const QStringList text = FReply.Text;
    FReply.Text.clear();
    for (const QString &line : text) {
        if (line.isEmpty())
            continue;
        if (AExpected.contains(responseWord(line)))
            FReply.Text.append(line);
        else
            FReply.FOtherLines.append(line);
    }
    // A server may repeat the login in its answer, and these texts can end up in error messages.
    if (!FSecrets.IsEmpty()) {
        FSecrets.Scrub(FReply.Text);
        FSecrets.Scrub(FReply.FOtherLines);
        FReply.FinalText = FSecrets.Scrub(FReply.FinalText);
    }
    return FReply.Code;
}

void TIdIMAP4::readGreeting()
{
    QStringList lines;
    for (;;) {
        const QString line = ReadLine();
        keepReplyBytes(line.size() + MailCommandBounds::LineCost);
        if (line.trimmed().isEmpty())
            continue;
        lines.append(line);
        const QStringList words = line.trimmed().split(QLatin1Char(' '), Qt::SkipEmptyParts);
        // The greeting carries no tag, so the code may be the second word ("* OK ready") or the
        // first ("OK ready").
        if (TIdReplyIMAP4::IsReplyCodeWord(words.value(0)) || TIdReplyIMAP4::IsReplyCodeWord(words.value(1)))
            break;
    }
    FReply.SetFormattedReply(lines);
    // Kept apart from FReply, which the next command overwrites; startTLS and Login still need it.
    FGreetingCode = FReply.Code;
}

bool TIdIMAP4::Connect(bool AAutoLogin)
{
    FConnectionState = icsNonAuthenticated;
    try {
        // A connection that is already open is used as it is, and the greeting is read from it.
        if (!FConnection->Connected()) {
            FConnection->SetImplicitTLS(UseTLS == utUseImplicitTLS);
            FConnection->SetDeadline(0);
            FConnection->Connect(Host, Port);
        }
        // The greeting is the first answer.
        FReplyKept = 0;
        // No NextTag precedes the greeting, so its byte count and deadline are set here.
        FConnection->SetDeadline(CommandTimeout);
        FCapabilities.clear();
        FHasCapa = false;
        FSecrets.Clear();
        readGreeting();
        FGreetingBanner = FReply.Text.value(0);
        if (FGreetingCode == QLatin1String("BYE"))
            throw EIdReplyIMAP4Error(
                QStringLiteral("%1 refused the connection: %2").arg(Host, FGreetingBanner));
    } catch (...) {
        // No LOGOUT here: the session has not got past its greeting.
        Disconnect(false);
        throw;
    }
    // Outside the try block because Login closes the connection itself when it fails.
    if (AAutoLogin)
        Login();
    return true;
}

// Runs before credentials are sent, and each refusal throws, so Login never falls back to clear
// text. STARTTLS is valid only before authentication, which is why a PREAUTH greeting is turned
// down.
void TIdIMAP4::startTLS()
{
    if (FGreetingCode != QLatin1String("OK"))
        throw EIdTLSNotAvailable(
            QStringLiteral("%1 logged the connection in before STARTTLS could protect it").arg(Host));
    if (!FHasCapa)
        Capability();
    if (!HasCapability(QStringLiteral("STARTTLS")))
        throw EIdTLSNotAvailable(
            QStringLiteral("%1 does not offer STARTTLS; the login was not sent in clear").arg(Host));
    const QString code = SendTaggedCommand(NextTag(), QStringLiteral("STARTTLS"), {});
    if (code != QLatin1String("OK"))
        throw EIdTLSNegotiationFailed(
            QStringLiteral("%1 refused STARTTLS: %2").arg(Host, FReply.FOtherLines.join(QLatin1Char(' '))));
    FConnection->StartTLS();
    // Capabilities seen in clear may have been changed on the way.
    Capability();
}

void TIdIMAP4::Login()
{
    try {
        // Every connection numbers its commands from C1.
        FCmdCounter = 0;
        // The counter is reset before this, so with STARTTLS on a new connection the commands run
        // C1 CAPABILITY, C2 STARTTLS, C3 CAPABILITY, C4 LOGIN.
        if (UsesStartTLS(UseTLS) && !FConnection->IsTLS())
            startTLS();
        if (FGreetingCode == QLatin1String("OK")) {
            FConnectionState = icsNonAuthenticated;
            if (AuthType == iatUserPass) {
                TIMAPCommand command("LOGIN");
                command.String(Username);
                if (!Password.isEmpty())
                    command.String(Password);
                // Registered before sending, so that the reply to this very command is scrubbed.
                FSecrets.AddPassword(Password);
                // The wire form is added too, as quoting can change the text: a password a"b is
                // sent as "a\"b", and an echo would show it that way.
                if (!Password.isEmpty())
                    FSecrets.Add(QString::fromLatin1(command.Parts().last().Bytes));
                const QString tag = NextTag();
                if (SendTaggedCommand(tag, command, {}) != QLatin1String("OK"))
                    FReply.RaiseReplyError();
                // Only the completion of our own command logs us in, not an OK without a tag.
                if (FReply.FTag.compare(tag, Qt::CaseInsensitive) != 0)
                    throw EIdReplyIMAP4Error(QStringLiteral("%1 answered LOGIN without its tag").arg(Host));
                FConnectionState = icsAuthenticated;
                // Servers may offer other capabilities after login, so the list is asked for
                // again.
                Capability();
            } else {
                if (Capability()) {
                    AuthenticateIMAP(*FSASLMechanisms, *this);
                    FConnectionState = icsAuthenticated;
                    Capability();
                }
            }
        } else if (FGreetingCode == QLatin1String("PREAUTH")) {
            FConnectionState = icsAuthenticated;
            Capability();
        } else {
            Capability();
        }
    } catch (...) {
        // Tries a LOGOUT first; a failure of it is swallowed there, so the caller still gets the
        // exception that stopped the login.
        Disconnect(true);
        throw;
    }
}

bool TIdIMAP4::Capability()
{
    // Emptied before asking, so a failed command leaves no list from before TLS or login. FHasCapa
    // becomes true after an OK even if no list came with it.
    FCapabilities.clear();
    FHasCapa = false;
    if (SendTaggedCommand(NextTag(), QStringLiteral("CAPABILITY"),
                          {QStringLiteral("CAPABILITY"), QStringLiteral("BYE")}) != QLatin1String("OK"))
        FReply.RaiseReplyError();
    if (!FReply.Text.isEmpty()) {
        FCapabilities = FReply.Text.first().split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (!FCapabilities.isEmpty())
            FCapabilities.removeFirst();
    }
    FHasCapa = true;
    return true;
}

// A refusal is not raised and stays in FReply; a BYE or a broken connection still throws.
void TIdIMAP4::KeepAlive()
{
    SendTaggedCommand(NextTag(), QStringLiteral("NOOP"), {});
}

void TIdIMAP4::Disconnect(bool ANotify)
{
    if (ANotify && FConnection->Connected()) {
        // The goodbye is a courtesy: a connection that already broke must still be closed here.
        try {
            SendTaggedCommand(NextTag(), QStringLiteral("LOGOUT"), {QStringLiteral("BYE")});
        } catch (const Exception &) {
        }
    }
    FConnection->Disconnect();
    // Replaces the icsDisconnected that a BYE or an oversized reply may have set.
    FConnectionState = icsNonAuthenticated;
    FCapabilities.clear();
    FHasCapa = false;
}

// Without a delimiter an empty line or a single "." ends the header; with one, empty lines are
// skipped and reading goes on until that exact line. The line that ended it is returned and is not
// part of the header.
QString TIdIMAP4::IMAPReceiveHeader(TIdMessage &AMsg, const QString &ADelimiter)
{
    QByteArray block;
    QString line;
    for (;;) {
        line = ReadLine();
        // The 2 stands for the line end that ReadLine took off.
        keepReplyBytes(line.size() + 2, MaxLiteralSize);
        if (ADelimiter.isEmpty() ? line.isEmpty() || line == QLatin1String(".") : line == ADelimiter)
            break;
        if (!line.isEmpty())
            block += line.toLatin1() + "\r\n";
    }
    ProcessMessage(AMsg, block + "\r\n", true);
    return line;
}

void TIdIMAP4::IMAPReceiveBody(TIdMessage &AMsg, const QString &ADelimiter)
{
    QString delimiter = ADelimiter;
    // "IMAP" in front is a marker and not part of the delimiter: "IMAP)" waits for ")" and also
    // accepts a closing flags line such as " FLAGS (\Seen))". Without the marker only the exact
    // line ends the body.
    const bool imap = delimiter.startsWith(QLatin1String("IMAP"));
    if (imap)
        delimiter.remove(0, 4);
    // An empty line first: the headers are already in the message, only the body is read.
    QByteArray body = "\r\n";
    for (;;) {
        const QString line = ReadLine();
        keepReplyBytes(line.size() + 2, MaxLiteralSize);
        if (line == delimiter ||
            (imap && line.startsWith(QLatin1String(" FLAGS (\\")) && line.endsWith(delimiter)))
            break;
        body += line.toLatin1() + "\r\n";
    }
    ProcessMessage(AMsg, body, false);
}
