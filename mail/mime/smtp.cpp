/*
 * Sends mail over SMTP: greets the server, starts TLS and logs in where configured, then passes on
 * the envelope and the message text. Each reply is read into FLastCmdResult, and later steps take
 * the code, the text or the error from there, so these must be used before the next reply replaces
 * them. The greeting fills FCapabilities, which decide on TLS, login, 8-bit text and pipelining.
 * TIdSMTP::SendEnvelope adds the login and the mailer header in front of the base class's sending,
 * which goes either command by command or pipelined.
 */
#include "mail/mime/smtp.h"

#include "mail/mime/coders.h"
#include "mail/mime/email_address.h"
#include "mail/mime/message.h"

#include <QBuffer>
#include <QSysInfo>

#include <algorithm>
#include <optional>

namespace {

bool isDigits(const QString &AText, qsizetype AMax)
{
    // Only the ASCII digits pass, and AMax keeps the text short enough for the number conversions
    // that follow.
    return !AText.isEmpty() && AText.size() <= AMax &&
           std::all_of(AText.begin(), AText.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// A line break or NUL would end the command early and let the rest be a command of its own; an
// angle bracket would end the address inside "<" and ">".
void checkCommandArgument(const QString &AText, bool AEnvelopeAddress)
{
    // Angle brackets are refused for envelope addresses alone, because EXPN and VRFY send their
    // argument without brackets around it.
    const QString forbidden =
        AEnvelopeAddress ? QStringLiteral("\r\n<>") + QChar(0) : QStringLiteral("\r\n") + QChar(0);
    if (std::any_of(AText.begin(), AText.end(), [&forbidden](QChar c) { return forbidden.contains(c); }))
        throw EIdSMTPInvalidAddress(
            AEnvelopeAddress
                ? QStringLiteral("An envelope address may not hold a line break, a NUL or an angle bracket.")
                : QStringLiteral("A name sent to the server may not hold a line break or a NUL."));
}

void checkEnvelope(const QString &ASender, const TIdEMailAddressList &ARecipients)
{
    // An empty sender passes the check: "MAIL FROM:<>" is the null return path used for delivery
    // reports.
    checkCommandArgument(ASender, true);
    if (ARecipients.Count() == 0)
        throw EIdSMTPInvalidAddress(QStringLiteral("The message has no recipients."));
    for (qsizetype i = 0; i < ARecipients.Count(); ++i)
        checkCommandArgument(ARecipients[i]->Address, true);
}

QString base64(const QString &AText)
{
    return QString::fromLatin1(TIdEncoderMIME().EncodeData(TextToBytes(AText, TIdTextEncoding::EightBit)));
}

} // namespace

QByteArray DotStuffed(const QByteArray &AText)
{
    QByteArray out = AText;
    // The first line has no CR LF in front of it for the replacement below to find, so its dot is
    // handled here. ".a\r\n.b" becomes "..a\r\n..b".
    if (out.startsWith('.'))
        out.prepend('.');
    out.replace("\r\n.", "\r\n..");
    return out;
}

// ---- enhanced codes and replies

void TIdSMTPEnhancedCode::SetStatusClass(unsigned AValue)
{
    // Enhanced status codes know three classes: 2 for success, 4 for a passing failure and 5 for a
    // lasting one.
    if (AValue != 2 && AValue != 4 && AValue != 5)
        throw EIdSMTPReplyInvalidClass(QStringLiteral("Invalid Reply Class."));
    FStatusClass = AValue;
}

void TIdSMTPEnhancedCode::SetAvailable(bool AValue)
{
    // Switching from unavailable to available starts at 2.0.0; a code that is available already
    // keeps its numbers.
    if (AValue && !FAvailable) {
        FStatusClass = 2;
        Subject = 0;
        Details = 0;
    }
    FAvailable = AValue;
}

QString TIdSMTPEnhancedCode::ReplyAsStr() const
{
    if (!FAvailable)
        return {};
    // Cutting to one and three characters keeps the form "d.ddd.ddd" at its longest even when a
    // larger number was stored in Subject or Details.
    return QString::number(FStatusClass).left(1) + QLatin1Char('.') + QString::number(Subject).left(3) +
           QLatin1Char('.') + QString::number(Details).left(3);
}

bool TIdSMTPEnhancedCode::IsValidReplyCode(const QString &AText)
{
    // Only the first word counts, so "5.1.1 User unknown" is valid, while "5.1 User unknown" has
    // just two parts and is not.
    const QStringList parts = AText.section(QLatin1Char(' '), 0, 0).split(QLatin1Char('.'));
    return parts.size() == 3 &&
           (parts[0] == QLatin1String("2") || parts[0] == QLatin1String("4") ||
            parts[0] == QLatin1String("5")) &&
           isDigits(parts[1], 3) && isDigits(parts[2], 3);
}

void TIdSMTPEnhancedCode::SetReplyAsStr(const QString &AValue)
{
    const QString word = AValue.section(QLatin1Char(' '), 0, 0);
    // Text that begins with a space also has an empty first word and so makes the code unavailable
    // instead of raising.
    if (word.isEmpty()) {
        FAvailable = false;
        return;
    }
    if (!IsValidReplyCode(word))
        throw EIdSMTPReplyInvalidReplyString(QStringLiteral("Invalid Reply String."));
    const QStringList parts = word.split(QLatin1Char('.'));
    FAvailable = true;
    FStatusClass = parts[0].toUInt();
    Subject = parts[1].toUInt();
    Details = parts[2].toUInt();
}

void TIdReplySMTP::SetFormattedReply(const QList<QByteArray> &ALines)
{
    // NumericCode stays 0 until all lines have passed, so a malformed reply can't be mistaken for
    // the success of an earlier command.
    NumericCode = 0;
    Text.clear();
    EnhancedCode.SetAvailable(false);
    if (ALines.isEmpty())
        throw EIdSMTPReply(QStringLiteral("The server's reply has no code: "));
    // The last line decides, and every line must carry its code: a reply that says "250-queued"
    // and then "550 rejected" is no success, whichever line is read.
    int code = -1; // before the first line: "000" is a code like any other
    for (const QByteArray &bytes : ALines) {
        const QString line = ReplyText(bytes);
        const QString lineCode = line.left(3);
        // A line needs exactly three digits and then nothing, a space or a hyphen: a bare "250" is
        // accepted, "2500 done" is not.
        if (!isDigits(lineCode, 3) || lineCode.size() != 3 ||
            (line.size() > 3 && line.at(3) != QLatin1Char(' ') && line.at(3) != QLatin1Char('-')))
            throw EIdSMTPReply(QStringLiteral("The server's reply has no code: ") + line.left(100));
        if (code >= 0 && lineCode.toInt() != code)
            throw EIdSMTPReply(QStringLiteral("The server's reply mixes the codes %1 and %2: %3")
                                   .arg(code)
                                   .arg(lineCode, line.left(100)));
        code = lineCode.toInt();
        // This drops the code and its separator. A bare "250" adds an empty string, so Text has
        // one entry for each line and last() below has something to give.
        Text.append(line.mid(4));
    }
    NumericCode = code;
    if (TIdSMTPEnhancedCode::IsValidReplyCode(Text.last()))
        EnhancedCode.SetReplyAsStr(Text.last());
}

QStringList TIdReplySMTP::FormattedReply() const
{
    const QString code = QString::number(NumericCode);
    const QString enhanced = EnhancedCode.ReplyAsStr();
    // Without any text one line is still made, as a reply needs at least its code. Two texts under
    // 250 give "250-first" and "250 second".
    const QStringList text = Text.isEmpty() ? QStringList{QString()} : Text;
    QStringList lines;
    for (qsizetype i = 0; i < text.size(); ++i) {
        QString line = code + (i + 1 < text.size() ? QLatin1Char('-') : QLatin1Char(' '));
        // The text keeps the code the server wrote; it is not written twice.
        if (!enhanced.isEmpty() && !text.at(i).startsWith(enhanced + QLatin1Char(' ')) &&
            text.at(i) != enhanced)
            line += enhanced + QLatin1Char(' ');
        lines.append(line + text.at(i));
    }
    return lines;
}

EIdSMTPReplyError TIdReplySMTP::ReplyError() const
{
    return EIdSMTPReplyError(NumericCode, EnhancedCode, Text.join(QLatin1Char('\n')));
}

void TIdReplySMTP::RaiseReplyError() const
{
    throw ReplyError();
}

// ---- the base client

TIdSMTPBase::TIdSMTPBase() = default;
TIdSMTPBase::~TIdSMTPBase() = default;

void TIdSMTPBase::SetUseEhlo(bool AValue)
{
    FUseEhlo = AValue;
    // Servers announce pipelining in the answer to EHLO, so it can't stay on without it;
    // SetPipeLine keeps the same rule from the other side.
    if (!AValue)
        FPipeLine = false;
}

void TIdSMTPBase::SetPipeLine(bool AValue)
{
    FPipeLine = AValue;
    if (AValue)
        FUseEhlo = true;
}

int TIdSMTPBase::SendCmd(const QString &ALine, const QList<int> &AExpected)
{
    // With an empty AExpected any code comes back to the caller, who must judge it; with a filled
    // list a code outside it raises the reply's error.
    beginCommand();
    IOHandler().WriteLine(ALine.toUtf8());
    getResponse(AExpected);
    return FLastCmdResult.NumericCode;
}

void TIdSMTPBase::getResponse(const QList<int> &AExpected)
{
    QList<QByteArray> lines;
    for (;;) {
        // The check precedes the read, so a server that never stops sending continuation lines
        // can't make the list grow without bound.
        if (lines.size() == MaxReplyLines)
            replyTooLong(QStringLiteral("The server's reply has more than %1 lines.").arg(MaxReplyLines));
        lines.append(readReplyLine());
        // A hyphen as the fourth byte announces another line. A line of fewer than four bytes ends
        // the reply.
        if (lines.last().size() < 4 || lines.last().at(3) != '-')
            break;
    }
    try {
        FLastCmdResult.SetFormattedReply(lines);
    } catch (const EIdSMTPReply &) {
        // After a malformed reply it is no longer certain which answer belongs to which command,
        // so the connection is given up before the error goes on.
        closeConnection();
        throw;
    }
    // The scrub comes before the raise because the error copies the text, and a server may repeat
    // a login line in its answer.
    FSecrets.Scrub(FLastCmdResult.Text);
    if (!AExpected.isEmpty() && !AExpected.contains(FLastCmdResult.NumericCode))
        FLastCmdResult.RaiseReplyError();
}

bool TIdSMTPBase::HasCapability(const QString &AName) const
{
    return std::any_of(FCapabilities.begin(), FCapabilities.end(), [&AName](const QString &line) {
        // Parameters after the name are ignored, so a line "SIZE 1000" is found under "SIZE".
        return line.section(QLatin1Char(' '), 0, 0).compare(AName, Qt::CaseInsensitive) == 0;
    });
}

QString AddressLiteral(const QString &Address)
{
    // The empty result makes SendGreeting fall back to the machine's host name.
    if (Address.isEmpty())
        return QString();
    QString address = Address;
    // An IPv4 peer reached over a dual-stack socket shows as "::ffff:a.b.c.d".
    if (address.startsWith(QStringLiteral("::ffff:")) && address.count(QLatin1Char('.')) == 3)
        address = address.mid(7);
    // The "%" and what follows name a network interface of this machine, which means nothing to
    // the server.
    const qsizetype zone = address.indexOf(QLatin1Char('%'));
    if (zone >= 0)
        address.truncate(zone);
    // A colon at this point marks an IPv6 address, and SMTP wants those tagged. "::ffff:a.b.c.d"
    // has lost its prefix by now and becomes "[a.b.c.d]".
    if (address.contains(QLatin1Char(':')))
        return QStringLiteral("[IPv6:") + address + QLatin1Char(']');
    return QLatin1Char('[') + address + QLatin1Char(']');
}

void TIdSMTPBase::SendGreeting()
{
    // Offers from an earlier greeting, such as the one before TLS, must not count for this one.
    FCapabilities.clear();
    QString name = HeloName;
    if (HeloAddressLiteral)
        name = AddressLiteral(IOHandler().LocalAddress());
    if (name.isEmpty())
        name = QSysInfo::machineHostName();
    if (name.isEmpty())
        name = QStringLiteral("localhost");
    // EHLO goes out without expected codes, so a refusal falls through to HELO. HELO has to
    // succeed and leaves the capabilities empty.
    if (FUseEhlo && SendCmd(QStringLiteral("EHLO ") + name) == 250) {
        // The first line of the answer is the server's own greeting; the capabilities start with
        // the second.
        FCapabilities = FLastCmdResult.Text.mid(1);
        return;
    }
    SendCmd(QStringLiteral("HELO ") + name, {250});
}

void TIdSMTPBase::sendReset()
{
    // This runs while another error is on its way to the caller, so a lost connection or a
    // malformed answer is swallowed here and does not take that error's place.
    try {
        SendCmd(QStringLiteral("RSET"));
    } catch (const ENetworkError &) {
    } catch (const EIdSMTPReply &) {
    }
}

void TIdSMTPBase::SendMail(TIdMessage &AMsg)
{
    TIdEMailAddressList recipients;
    // The envelope needs every recipient, including the blind copies, since the server delivers by
    // RCPT TO and not by the headers.
    recipients.AddItems(&AMsg.Recipients());
    recipients.AddItems(&AMsg.CCList());
    recipients.AddItems(&AMsg.BccList());
    SendMail(AMsg, recipients);
}

void TIdSMTPBase::SendMail(TIdMessage &AMsg, const TIdEMailAddressList &ARecipients)
{
    // Sender names the one who submits the message, so it comes before From, which may name
    // somebody else.
    QString sender = AMsg.Sender().Address.trimmed();
    if (sender.isEmpty())
        sender = AMsg.From().Address.trimmed();
    SendEnvelope(AMsg, sender, ARecipients);
}

void TIdSMTPBase::SendMail(TIdMessage &AMsg, const QString &ASender)
{
    TIdEMailAddressList recipients;
    recipients.AddItems(&AMsg.Recipients());
    recipients.AddItems(&AMsg.CCList());
    recipients.AddItems(&AMsg.BccList());
    SendEnvelope(AMsg, ASender, recipients);
}

void TIdSMTPBase::SendMail(TIdMessage &AMsg, const TIdEMailAddressList &ARecipients, const QString &ASender)
{
    SendEnvelope(AMsg, ASender, ARecipients);
}

void TIdSMTPBase::SendEnvelope(TIdMessage &AMsg, const QString &ASender,
                               const TIdEMailAddressList &ARecipients)
{
    checkEnvelope(ASender, ARecipients);
    // The text is stored again only after a successful send, so it stays empty when anything below
    // raises.
    FLastMessageText.clear();
    // The text is made before the envelope: MAIL FROM declares whether it holds 8-bit bytes.
    const QByteArray text = messageText(AMsg);
    // The 8-bit declaration needs both: a server that offers it and at least one byte above 127 in
    // the text.
    const bool eightBit = HasCapability(QStringLiteral("8BITMIME")) &&
                          std::any_of(text.cbegin(), text.cend(), [](char c) { return uchar(c) > 127; });
    if (FPipeLine && HasCapability(QStringLiteral("PIPELINING")))
        sendPipelined(text, mailFromLine(ASender, eightBit), ARecipients);
    else
        sendStepByStep(text, mailFromLine(ASender, eightBit), ARecipients);
    FLastMessageText = text;
}

QByteArray TIdSMTPBase::messageText(TIdMessage &AMsg)
{
    // The encodings depend on what this server accepts, so they are prepared before the text is
    // written out.
    AMsg.PrepareTransferEncodings(HasCapability(QStringLiteral("8BITMIME")));
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    // Stuffed as a whole when it goes out, so the text stays the message itself.
    const bool stuffing = DotStuffing;
    DotStuffing = false;
    try {
        SendMsg(AMsg, buffer);
    } catch (...) {
        DotStuffing = stuffing;
        throw;
    }
    DotStuffing = stuffing;
    QByteArray text = buffer.data();
    // The final "." must stand on a line of its own.
    if (!text.endsWith("\r\n"))
        text += "\r\n";
    return text;
}

QString TIdSMTPBase::mailFromLine(const QString &ASender, bool AEightBit) const
{
    // RFC 5321 4.1.1.2: no space between the colon and the path.
    QString line = QStringLiteral("MAIL FROM:<") + ASender + QLatin1Char('>');
    if (AEightBit)
        line += QStringLiteral(" BODY=8BITMIME");
    if (UseVerp) {
        // XVERP is used whenever the server doesn't list VERP. With VerpDelims "+-" the addition
        // reads " VERP=+-" or " XVERP=+-".
        line += HasCapability(QStringLiteral("VERP")) ? QStringLiteral(" VERP") : QStringLiteral(" XVERP");
        if (!VerpDelims.isEmpty())
            line += QLatin1Char('=') + VerpDelims;
    }
    return line;
}

bool TIdSMTPBase::recipientFailed(const QString &AAddress)
{
    bool goOn = true;
    // Without a handler a single refused recipient stops the send. With one, goOn starts as true,
    // so a handler that leaves it alone lets the send go on to the others.
    if (!OnFailedRecipient)
        return false;
    OnFailedRecipient(AAddress, FLastCmdResult.NumericCode, FLastCmdResult.Text.join(QLatin1Char('\n')),
                      goOn);
    return goOn;
}

void TIdSMTPBase::writeMessage(const QByteArray &AText)
{
    // Our own text going out is bounded by its size and the read time-out, not by the deadline
    // of the DATA command.
    IOHandler().SetDeadline(0);
    IOHandler().OpenWriteBuffer();
    try {
        // The closing "." is not written here. Both callers send it as a command, because the
        // reply to it tells whether the server took the message.
        IOHandler().Write(DotStuffed(AText));
    } catch (...) {
        IOHandler().CancelWriteBuffer();
        throw;
    }
    IOHandler().CloseWriteBuffer();
}

void TIdSMTPBase::sendStepByStep(const QByteArray &AText, const QString &AMailFrom,
                                 const TIdEMailAddressList &ARecipients)
{
    // This stands outside the try block: a refused MAIL FROM has opened no transaction, so there
    // is nothing for RSET to undo.
    SendCmd(AMailFrom, {250});
    try {
        qsizetype failed = 0;
        bool stopped = false;
        for (qsizetype i = 0; i < ARecipients.Count() && !stopped; ++i) {
            const QString address = ARecipients[i]->Address;
            const int code = SendCmd(QStringLiteral("RCPT TO:<") + address + QLatin1Char('>'));
            // Code 251 also means accepted: the recipient is not local and the server will forward
            // the message.
            if (code != 250 && code != 251) {
                ++failed;
                stopped = !recipientFailed(address);
            }
        }
        // In either case the last reply read is a refusal, so it is the right one to raise. If
        // only some failed and the handler agreed, the message goes to the rest.
        if (stopped || failed == ARecipients.Count())
            FLastCmdResult.RaiseReplyError();
        SendCmd(QStringLiteral("DATA"), {354});
        writeMessage(AText);
        // messageText made the text end in CR LF, so this dot stands alone on its line and ends
        // the message.
        SendCmd(QStringLiteral("."), {250});
    } catch (const EIdSMTPReplyError &) {
        // The server still holds the sender and the accepted recipients; RSET drops them so that
        // the connection can carry another message.
        sendReset();
        throw;
    }
}

void TIdSMTPBase::sendPipelined(const QByteArray &AText, const QString &AMailFrom,
                                const TIdEMailAddressList &ARecipients)
{
    // All commands leave in one write and the replies are read afterwards in the same order. Three
    // recipients mean six replies: RSET, MAIL FROM, three for RCPT TO, and DATA.
    beginCommand();
    IOHandler().OpenWriteBuffer();
    try {
        IOHandler().WriteLine("RSET");
        IOHandler().WriteLine(AMailFrom.toUtf8());
        for (qsizetype i = 0; i < ARecipients.Count(); ++i)
            IOHandler().WriteLine(
                (QStringLiteral("RCPT TO:<") + ARecipients[i]->Address + QLatin1Char('>')).toUtf8());
        IOHandler().WriteLine("DATA");
    } catch (...) {
        IOHandler().CancelWriteBuffer();
        throw;
    }
    IOHandler().CloseWriteBuffer();

    std::optional<EIdSMTPReplyError> error;
    // Only the first failure is kept, as later refusals often just follow from it. Reading goes on
    // all the same, since a reply left unread would be taken for the answer to a later command.
    auto record = [&]() {
        if (!error)
            error = FLastCmdResult.ReplyError();
    };
    getResponse({});
    if (FLastCmdResult.NumericCode != 250)
        record();
    getResponse({});
    if (FLastCmdResult.NumericCode != 250)
        record();
    qsizetype failed = 0;
    for (qsizetype i = 0; i < ARecipients.Count(); ++i) {
        getResponse({});
        const int code = FLastCmdResult.NumericCode;
        if (code != 250 && code != 251) {
            ++failed;
            // The remaining commands are already with the server, so a handler that says stop can
            // only have the failure recorded.
            if (!recipientFailed(ARecipients[i]->Address))
                record();
        }
    }
    // If the handler agreed to each refusal, nothing has been recorded yet. The DATA reply is
    // still unread here, so the last result is a recipient's refusal.
    if (failed == ARecipients.Count())
        record();
    getResponse({});
    if (FLastCmdResult.NumericCode == 354) {
        if (error) {
            // The server waits for the text, but the send has already failed: whatever went out
            // now would reach the recipients that were accepted, and the retry would send it to
            // them again. Leaving without the final "." makes the server drop it.
            closeConnection();
            throw *error;
        }
        writeMessage(AText);
        if (SendCmd(QStringLiteral(".")) != 250)
            record();
    } else {
        // With DATA refused the server expects no text, so the connection can stay open and the
        // RSET below is enough.
        record();
    }
    if (error) {
        // The error is a copy of the reply it came from, so the answer to RSET can't alter what is
        // raised.
        sendReset();
        throw *error;
    }
}

// ---- the client

class TIdSMTP::SASLSide : public TIdSASLClient
{
public:
    explicit SASLSide(TIdSMTP &AClient) : m_client(AClient) {}
    QString SASLCommand(const QString &ALine) override
    {
        // The secret is registered before the line goes out, so the reply to this very line is
        // already scrubbed of it.
        m_client.NoteSecret(SASLSecretOf(ALine));
        // SASL compares codes as text, so 334 becomes "334", matching the lists passed in
        // Authenticate.
        return QString::number(m_client.SendCmd(ALine));
    }
    // The lines are joined without a separator, so a challenge spread over several of them is
    // again one base64 text.
    QString SASLReplyText() const override { return m_client.FLastCmdResult.Text.join(QString()); }
    std::exception_ptr SASLReplyError() const override
    {
        return std::make_exception_ptr(m_client.FLastCmdResult.ReplyError());
    }

private:
    TIdSMTP &m_client;
};

TIdSMTP::TIdSMTP() = default;
TIdSMTP::~TIdSMTP() = default;

void TIdSMTP::SetUseTLS(TIdUseTLS AValue)
{
    // The port moves only while it stands at the other mode's default; a port chosen by hand is
    // left alone.
    if (AValue == utUseImplicitTLS && Port == DefaultPort)
        Port = DefaultImplicitTLSPort;
    else if (AValue != utUseImplicitTLS && Port == DefaultImplicitTLSPort)
        Port = DefaultPort;
    FUseTLS = AValue;
    // STARTTLS is announced in the answer to EHLO, so a mode that needs it turns EHLO on.
    if (UsesStartTLS(AValue))
        FUseEhlo = true;
}

void TIdSMTP::SetUseEhlo(bool AValue)
{
    TIdSMTPBase::SetUseEhlo(AValue);
    // Without EHLO there is no list of mechanisms to match, so a SASL login can't be chosen any
    // more.
    if (!AValue)
        AuthType = satDefault;
}

void TIdSMTP::Assign(const TIdSMTP &ASource)
{
    // The fields are written directly and not through the setters, which would change related
    // settings on the way, such as the port. The connection, its capabilities and the login state
    // stay this object's own.
    AuthType = ASource.AuthType;
    HeloName = ASource.HeloName;
    HeloAddressLiteral = ASource.HeloAddressLiteral;
    FSASLMechanisms.Assign(ASource.FSASLMechanisms);
    FUseEhlo = ASource.FUseEhlo;
    FUseTLS = ASource.FUseTLS;
    Host = ASource.Host;
    MailAgent = ASource.MailAgent;
    Port = ASource.Port;
    Username = ASource.Username;
    Password = ASource.Password;
    FPipeLine = ASource.FPipeLine;
}

void TIdSMTP::Connect()
{
    FDidAuthenticate = false;
    try {
        // With implicit TLS the connection is encrypted before the server's 220 greeting is read.
        openConnection(Port, FUseTLS == utUseImplicitTLS);
        getResponse({220});
        SendGreeting();
    } catch (...) {
        closeConnection();
        throw;
    }
}

void TIdSMTP::Disconnect(bool ANotify)
{
    FDidAuthenticate = false;
    if (ANotify && Connected()) {
        try {
            // Any other answer raises, but only after the connection is closed, so it does not
            // outlive this call either way.
            SendCmd(QStringLiteral("QUIT"), {221, 250});
        } catch (...) {
            closeConnection();
            throw;
        }
    }
    closeConnection();
}

void TIdSMTP::startTLS()
{
    // A missing offer raises instead of going on, because Authenticate would otherwise send the
    // login in clear.
    if (!HasCapability(QStringLiteral("STARTTLS")))
        throw EIdTLSNotAvailable(QStringLiteral("The server offers no STARTTLS; nothing was sent in clear."));
    if (SendCmd(QStringLiteral("STARTTLS")) != 220)
        throw EIdTLSNegotiationFailed(QStringLiteral("The server refused STARTTLS: ") +
                                      FLastCmdResult.Text.join(QLatin1Char(' ')));
    IOHandler().StartTLS();
    // The server is greeted again because its offers from before the handshake no longer hold; the
    // mechanisms may differ under TLS.
    SendGreeting();
}

void TIdSMTP::defaultLogin()
{
    if (ValidateAuthLoginCapability) {
        QStringList offered;
        TIdSASLEntries::CollectMechanisms(FCapabilities, offered, QStringLiteral("AUTH"));
        // Returning here raises nothing and leaves FDidAuthenticate false, which Authenticate
        // reports to its caller.
        if (!offered.contains(QStringLiteral("LOGIN")) && !offered.contains(QStringLiteral("PLAIN")))
            return;
    }
    // This is true only when PLAIN is the sole mechanism on the line; "AUTH PLAIN LOGIN" doesn't
    // match and leads to AUTH LOGIN.
    const bool plainLine = std::any_of(FCapabilities.begin(), FCapabilities.end(), [](const QString &line) {
        return line.compare(QStringLiteral("AUTH PLAIN"), Qt::CaseInsensitive) == 0;
    });
    FSecrets.AddPassword(Password);
    // The password also travels in base64, alone and inside the PLAIN response, so these forms
    // must be scrubbed from replies as well.
    FSecrets.Add(base64(Password));
    FSecrets.Add(base64(QChar(0) + Username + QChar(0) + Password));
    if (!plainLine) {
        SendCmd(QStringLiteral("AUTH LOGIN"), {334});
        // Code 334 asks for the password; 235 means that the user name alone was enough, and no
        // password is sent.
        if (SendCmd(base64(Username), {235, 334}) == 334)
            SendCmd(base64(Password), {235});
    } else {
        // PLAIN takes an authorization identity, the user and the password, separated by NUL; the
        // identity is left empty here.
        SendCmd(QStringLiteral("AUTH PLAIN ") + base64(QChar(0) + Username + QChar(0) + Password), {235});
    }
    FDidAuthenticate = true;
}

bool TIdSMTP::Authenticate()
{
    // One login holds for the whole connection, so sending several messages doesn't repeat it.
    // Connect and Disconnect reset the flag.
    if (FDidAuthenticate)
        return true;
    // TLS has to come before every kind of login below, so that the credentials go out encrypted.
    if (UsesStartTLS(FUseTLS) && !IOHandler().IsTLS()) {
        try {
            startTLS();
        } catch (...) {
            // QUIT while the connection still holds, then the reason.
            try {
                Disconnect(true);
            } catch (const Exception &) {
            }
            closeConnection();
            throw;
        }
    }
    switch (AuthType) {
    case satNone:
        FDidAuthenticate = true;
        break;
    case satDefault:
        // Without a user name no login is tried and the method returns false, but raises nothing.
        if (!Username.isEmpty())
            defaultLogin();
        break;
    case satSASL: {
        SASLSide side(*this);
        FSASLMechanisms.AuthenticateWith(QStringLiteral("AUTH"), Host, QStringLiteral("smtp"),
                                         {QStringLiteral("235")}, {QStringLiteral("334")}, side,
                                         FCapabilities, QStringLiteral("AUTH"));
        FDidAuthenticate = true;
        break;
    }
    }
    return FDidAuthenticate;
}

QStringList TIdSMTP::ExpandList(const QString &AName)
{
    checkCommandArgument(AName, false);
    SendCmd(QStringLiteral("EXPN ") + AName, {250, 251});
    return FLastCmdResult.Text;
}

QString TIdSMTP::VerifyAddress(const QString &AName)
{
    checkCommandArgument(AName, false);
    SendCmd(QStringLiteral("VRFY ") + AName, {250, 251});
    return FLastCmdResult.Text.value(0);
}

void TIdSMTP::SendEnvelope(TIdMessage &AMsg, const QString &ASender, const TIdEMailAddressList &ARecipients)
{
    // The base class checks again, but doing it here refuses a bad address before TLS and the
    // login are attempted.
    checkEnvelope(ASender, ARecipients);
    Authenticate();
    // The header must be set before the base class generates the text, or it would be missing from
    // the message.
    AMsg.ExtraHeaders().SetValue(QStringLiteral("X-Mailer"), MailAgent);
    TIdSMTPBase::SendEnvelope(AMsg, ASender, ARecipients);
}
