#include "mail/mime/mail_line_client.h"

#include <algorithm>

void TSecretScrubber::Add(const QString &ASecret)
{
    if (!ASecret.isEmpty() && !m_secrets.contains(ASecret))
        m_secrets.append(ASecret);
    // Longest first, so a secret inside another is not masked half.
    std::sort(m_secrets.begin(), m_secrets.end(),
              [](const QString &a, const QString &b) { return a.size() > b.size(); });
}

void TSecretScrubber::AddPassword(const QString &APassword)
{
    if (APassword.size() < MinSecretLength)
        return;
    const QByteArray bytes = APassword.toUtf8();
    Add(APassword);
    // Replies are read one character per byte: an echoed UTF-8 password reads so.
    Add(QString::fromLatin1(bytes));
    Add(QString::fromLatin1(bytes.toBase64()));
}

QString TSecretScrubber::Scrub(QString AText) const
{
    for (const QString &secret : m_secrets)
        AText.replace(secret, Mask);
    return AText;
}

void TSecretScrubber::Scrub(QStringList &ALines) const
{
    if (m_secrets.isEmpty())
        return;
    for (QString &line : ALines)
        line = Scrub(line);
}

TMailLineClient::TMailLineClient() : FIOHandler(std::make_unique<TLineConnection>())
{
}

TMailLineClient::~TMailLineClient() = default;

void TMailLineClient::openConnection(quint16 APort, bool AImplicitTLS)
{
    FCapabilities.clear();
    FSecrets.Clear();
    FIOHandler->SetConnectTimeout(ConnectTimeout);
    FIOHandler->SetReadTimeout(ReadTimeout);
    FIOHandler->SetImplicitTLS(AImplicitTLS);
    FIOHandler->ClearCancel();
    FIOHandler->SetDeadline(0);
    FIOHandler->Connect(Host, APort);
    // The greeting is the first answer.
    beginCommand();
}

void TMailLineClient::beginCommand()
{
    FIOHandler->SetDeadline(CommandTimeout);
}

void TMailLineClient::closeConnection()
{
    FIOHandler->Disconnect();
}

QByteArray TMailLineClient::readReplyLine()
{
    const int before = FIOHandler->MaxLineLength();
    FIOHandler->SetMaxLineLength(MaxReplyLineLength);
    QByteArray line;
    try {
        line = FIOHandler->ReadLine();
    } catch (...) {
        FIOHandler->SetMaxLineLength(before);
        throw;
    }
    FIOHandler->SetMaxLineLength(before);
    return line;
}

QList<QByteArray> TMailLineClient::readDotList(int AMaxLines)
{
    QList<QByteArray> lines;
    qint64 kept = 0;
    for (;;) {
        QByteArray line = readReplyLine();
        if (line == ".")
            return lines;
        if (line.startsWith(".."))
            line.remove(0, 1);
        if (lines.size() == AMaxLines)
            replyTooLong(QStringLiteral("The server's list has more than %1 lines.").arg(AMaxLines));
        kept += line.size() + MailCommandBounds::LineCost;
        if (kept > ReplyBudget)
            replyTooLong(QStringLiteral("The server's list is larger than %1 bytes.").arg(ReplyBudget));
        lines.append(line);
    }
}

void TMailLineClient::readDotMessage(QIODevice &ADest)
{
    qint64 size = 0;
    for (;;) {
        QByteArray line = FIOHandler->ReadLine();
        if (line == ".")
            return;
        if (line.startsWith(".."))
            line.remove(0, 1);
        line.append("\r\n");
        size += line.size();
        if (size > MaxMessageSize)
            replyTooLong(QStringLiteral("The server's message is larger than %1 bytes.").arg(MaxMessageSize));
        if (ADest.write(line) != line.size())
            throw Exception(QStringLiteral("Received data could not be saved: %1").arg(ADest.errorString()));
    }
}

void TMailLineClient::replyTooLong(const QString &AWhat)
{
    closeConnection();
    throw EIdReplyTooLong(AWhat);
}

QString ReplyText(const QByteArray &ALine)
{
    return QString::fromLatin1(ALine);
}
