#include "mail/mime/pop3.h"

#include "app/utils/digests.h"

#include <QIODevice>

#include <algorithm>

namespace {

const QString OkCode = QStringLiteral("+OK");
const QString ErrCode = QStringLiteral("-ERR");
const QString ContinueCode = QStringLiteral("+");

// The response codes of RFC 2449 and RFC 3206, bracketed.
const QStringList EnhancedCodes{QStringLiteral("[IN-USE]"), QStringLiteral("[LOGIN-DELAY]"),
                                QStringLiteral("[SYS/PERM]"), QStringLiteral("[SYS/TEMP]"),
                                QStringLiteral("[AUTH]")};

QString bracketed(const QString &AValue)
{
    QString code = AValue.toUpper();
    if (!code.startsWith(QLatin1Char('[')))
        code.prepend(QLatin1Char('['));
    if (!code.endsWith(QLatin1Char(']')))
        code.append(QLatin1Char(']'));
    return code;
}

} // namespace

// ---- lists by message number

QStringList POP3ValuesByNumber(const QList<QByteArray> &ALines, int ACount, bool ASizes, const QString &AWhat)
{
    const auto fail = [&AWhat](const QString &AProblem) {
        throw EIdPOP3Exception(QStringLiteral("The server's %1 answer %2").arg(AWhat, AProblem));
    };
    QStringList values(qMax(ACount, 0));
    for (const QByteArray &bytes : ALines) {
        const QByteArray line = bytes.trimmed();
        const qsizetype space = line.indexOf(' ');
        const QByteArray number = line.left(space);
        const QByteArray value = space < 0 ? QByteArray() : line.mid(space + 1).trimmed();
        // A UID is printable ASCII (1 to 70 characters by the standard; longer ones are taken up to
        // 255); a size is digits.
        const bool printable = std::all_of(value.begin(), value.end(),
                                           [](char c) { return uchar(c) >= 0x20 && uchar(c) < 0x7F; });
        const bool digits =
            std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; });
        bool ok = false;
        const int n = number.toInt(&ok);
        if (!ok || number.startsWith('+') || number.startsWith('-') || value.isEmpty() ||
            value.size() > 255 || !printable || (ASizes && (!digits || value.size() > 18)))
            fail(QStringLiteral("has a line that is not \"number value\": %1")
                     .arg(ReplyText(bytes.left(100))));
        if (n < 1 || n > ACount)
            fail(QStringLiteral("names message %1 of %2").arg(n).arg(ACount));
        if (!values.at(n - 1).isEmpty())
            fail(QStringLiteral("names message %1 twice").arg(n));
        values[n - 1] = ReplyText(value);
    }
    return values;
}

// ---- the reply

QString TIdReplyPOP3::CodeOfLine(const QString &ALine)
{
    const QString word = ALine.section(QLatin1Char(' '), 0, 0);
    for (const QString &code : {OkCode, ErrCode, ContinueCode})
        if (word.compare(code, Qt::CaseInsensitive) == 0)
            return code;
    return {};
}

void TIdReplyPOP3::SetEnhancedCode(const QString &AValue)
{
    if (AValue.isEmpty()) {
        FEnhancedCode.clear();
        return;
    }
    const QString code = bracketed(AValue);
    if (!EnhancedCodes.contains(code))
        throw EIdPOP3ReplyInvalidEnhancedCode(QStringLiteral("Invalid Enhanced Code: ") + AValue);
    FEnhancedCode = code;
}

void TIdReplyPOP3::SetFormattedReply(const QList<QByteArray> &ALines)
{
    Code.clear();
    Text.clear();
    FEnhancedCode.clear();
    for (const QByteArray &bytes : ALines) {
        const QString line = ReplyText(bytes);
        const QString code = CodeOfLine(line);
        if (Code.isEmpty())
            Code = code;
        Text.append(code.isEmpty() ? line : line.mid(code.size() + 1));
    }
    if (Code.isEmpty())
        Code = ErrCode;
    if (Code == ErrCode && !Text.isEmpty()) {
        // Only a code the server may send is taken out of the text; anything else in brackets is
        // the server's words.
        const QString word = Text.first().section(QLatin1Char(' '), 0, 0);
        if (word.startsWith(QLatin1Char('[')) && word.endsWith(QLatin1Char(']')) &&
            EnhancedCodes.contains(word.toUpper())) {
            FEnhancedCode = word.toUpper();
            Text.first() = Text.first().mid(word.size() + 1);
        }
    }
}

QStringList TIdReplyPOP3::FormattedReply() const
{
    const QString prefix =
        Code == ErrCode && !FEnhancedCode.isEmpty() ? Code + QLatin1Char(' ') + FEnhancedCode : Code;
    if (Text.isEmpty())
        return {prefix};
    QStringList lines;
    for (qsizetype i = 0; i < Text.size(); ++i)
        lines.append(prefix + (i + 1 < Text.size() ? QLatin1Char('-') : QLatin1Char(' ')) + Text.at(i));
    return lines;
}

void TIdReplyPOP3::Assign(const TIdReplyPOP3 &ASource)
{
    Code = ASource.Code;
    Text = ASource.Text;
    FEnhancedCode = ASource.FEnhancedCode;
}

EIdReplyPOP3Error TIdReplyPOP3::ReplyError() const
{
    return EIdReplyPOP3Error(Text.join(QLatin1Char(' ')), Code, FEnhancedCode);
}

void TIdReplyPOP3::RaiseReplyError() const
{
    throw ReplyError();
}

// ---- the client

class TIdPOP3::SASLSide : public TIdSASLClient
{
public:
    explicit SASLSide(TIdPOP3 &AClient) : m_client(AClient) {}
    QString SASLCommand(const QString &ALine) override
    {
        m_client.NoteSecret(SASLSecretOf(ALine));
        return m_client.SendCmd(ALine);
    }
    QString SASLReplyText() const override { return m_client.FLastCmdResult.Text.join(QString()); }
    std::exception_ptr SASLReplyError() const override
    {
        return std::make_exception_ptr(m_client.FLastCmdResult.ReplyError());
    }

private:
    TIdPOP3 &m_client;
};

TIdPOP3::TIdPOP3() = default;
TIdPOP3::~TIdPOP3() = default;

void TIdPOP3::SetUseTLS(TIdUseTLS AValue)
{
    if (AValue == utUseImplicitTLS && Port == DefaultPort)
        Port = DefaultImplicitTLSPort;
    else if (AValue != utUseImplicitTLS && Port == DefaultImplicitTLSPort)
        Port = DefaultPort;
    FUseTLS = AValue;
}

QString TIdPOP3::SendCmd(const QString &ALine, const QStringList &AExpected)
{
    beginCommand();
    IOHandler().WriteLine(ALine.toUtf8());
    getResponse(AExpected);
    return FLastCmdResult.Code;
}

void TIdPOP3::getResponse(const QStringList &AExpected)
{
    FLastCmdResult.SetFormattedReply({readReplyLine()});
    FSecrets.Scrub(FLastCmdResult.Text);
    if (!AExpected.isEmpty() && !AExpected.contains(FLastCmdResult.Code))
        FLastCmdResult.RaiseReplyError();
}

void TIdPOP3::Connect()
{
    FAPOPToken.clear();
    FHasAPOP = false;
    FHasCAPA = false;
    try {
        openConnection(Port, FUseTLS == utUseImplicitTLS);
        getResponse({OkCode});
        const QString greeting = FLastCmdResult.Text.value(0);
        const qsizetype open = greeting.indexOf(QLatin1Char('<'));
        const qsizetype close = open < 0 ? -1 : greeting.indexOf(QLatin1Char('>'), open);
        if (close > open)
            FAPOPToken = greeting.mid(open, close - open + 1);
        FHasAPOP = !FAPOPToken.isEmpty();
        ReadCapabilities();
        if (AutoLogin)
            Login();
    } catch (...) {
        closeConnection();
        throw;
    }
}

bool TIdPOP3::ReadCapabilities()
{
    FCapabilities.clear();
    const bool ok = SendCmd(QStringLiteral("CAPA")) == OkCode;
    if (ok)
        for (const QByteArray &line : readDotList(MaxReplyLines))
            FCapabilities.append(ReplyText(line));
    FHasCAPA = !FCapabilities.isEmpty();
    return ok;
}

void TIdPOP3::StartTLS()
{
    const bool offered = std::any_of(FCapabilities.begin(), FCapabilities.end(), [](const QString &line) {
        return line.trimmed().compare(QStringLiteral("STLS"), Qt::CaseInsensitive) == 0;
    });
    if (!offered) {
        closeConnection();
        throw EIdTLSNotAvailable(
            QStringLiteral("The server offers no STARTTLS (STLS); the login was not sent in clear."));
    }
    if (SendCmd(QStringLiteral("STLS")) != OkCode) {
        closeConnection();
        throw EIdTLSNegotiationFailed(QStringLiteral("The server refused STLS: ") +
                                      FLastCmdResult.Text.join(QLatin1Char(' ')));
    }
    IOHandler().StartTLS();
    // What the server offered in clear may have been changed by someone in between.
    ReadCapabilities();
}

void TIdPOP3::Login()
{
    if (UsesStartTLS(FUseTLS) && !IOHandler().IsTLS())
        StartTLS();
    switch (AuthType) {
    case patUserPass:
        SendCmd(QStringLiteral("USER ") + Username, {OkCode});
        FSecrets.Add(QStringLiteral("PASS ") + Password);
        FSecrets.AddPassword(Password);
        SendCmd(QStringLiteral("PASS ") + Password, {OkCode});
        break;
    case patAPOP: {
        if (FAPOPToken.isEmpty())
            throw EIdDoesNotSupportAPOP(QStringLiteral("Server do not support APOP (no timestamp)"));
        const QByteArray source = FAPOPToken.toUtf8() + Password.toUtf8();
        const QByteArray digest = MD5Digest(source.constData(), int(source.size())).toHex();
        SendCmd(QStringLiteral("APOP ") + Username + QLatin1Char(' ') + QString::fromLatin1(digest),
                {OkCode});
        break;
    }
    case patSASL: {
        SASLSide side(*this);
        FSASLMechanisms.AuthenticateWith(QStringLiteral("AUTH"), Host, QStringLiteral("pop"), {OkCode},
                                         {ContinueCode}, side, FCapabilities, QStringLiteral("SASL"));
        break;
    }
    }
}

int TIdPOP3::StatCount()
{
    SendCmd(QStringLiteral("STAT"), {OkCode});
    const QString count = FLastCmdResult.Text.value(0).trimmed().section(QLatin1Char(' '), 0, 0);
    if (count.isEmpty())
        return 0;
    bool ok = false;
    const int result = count.toInt(&ok);
    if (!ok || result < 0)
        throw EIdPOP3Exception(QStringLiteral("The server's STAT answer holds no message count: ") +
                               FLastCmdResult.Text.value(0).left(100));
    return result;
}

bool TIdPOP3::ListUIDs(QStringList &ADest, int AMsgNum)
{
    ADest.clear();
    if (AMsgNum < 0) {
        if (SendCmd(QStringLiteral("UIDL")) != OkCode)
            return false;
        for (const QByteArray &line : readDotList(MaxUIDLines))
            ADest.append(ReplyText(line));
        return true;
    }
    if (SendCmd(QStringLiteral("UIDL ") + QString::number(AMsgNum)) != OkCode)
        return false;
    ADest.append(FLastCmdResult.Text.join(QLatin1Char(' ')));
    return true;
}

bool TIdPOP3::UIDsByNumber(int ACount, QStringList &AUIDs)
{
    AUIDs.clear();
    if (SendCmd(QStringLiteral("UIDL")) != OkCode)
        return false;
    AUIDs = POP3ValuesByNumber(readDotList(MaxUIDLines), ACount, false, QStringLiteral("UIDL"));
    const qsizetype missing = AUIDs.indexOf(QString());
    if (missing >= 0)
        throw EIdPOP3Exception(
            QStringLiteral("The server's UIDL answer has no UID for message %1").arg(missing + 1));
    return true;
}

bool TIdPOP3::SizesByNumber(int ACount, QList<qint64> &ASizes)
{
    ASizes.clear();
    if (SendCmd(QStringLiteral("LIST")) != OkCode)
        return false;
    for (const QString &size :
         POP3ValuesByNumber(readDotList(MaxUIDLines), ACount, true, QStringLiteral("LIST")))
        ASizes.append(size.toLongLong());
    return true;
}

bool TIdPOP3::RetrieveRaw(int AMsgNum, QIODevice &ADest)
{
    if (SendCmd(QStringLiteral("RETR ") + QString::number(AMsgNum)) != OkCode)
        return false;
    readDotMessage(ADest);
    return true;
}

bool TIdPOP3::DeleteMessage(int AMsgNum)
{
    return SendCmd(QStringLiteral("DELE ") + QString::number(AMsgNum)) == OkCode;
}

void TIdPOP3::Disconnect(bool ANotify)
{
    if (ANotify && Connected()) {
        try {
            SendCmd(QStringLiteral("QUIT"), {OkCode});
        } catch (...) {
            closeConnection();
            throw;
        }
    }
    closeConnection();
}
