#include "mail/mime/imap4_sasl.h"

#include "mail/mime/imap4.h"
#include "mail/mime/sasl.h"

namespace {

class TIMAPSASLClient : public TIdSASLClient
{
public:
    explicit TIMAPSASLClient(TIdIMAP4 &AClient) : m_client(AClient) {}

    QString SASLCommand(const QString &ALine) override
    {
        // The mechanism's command opens an exchange under a fresh tag; responses are plain lines.
        m_client.NoteSecret(SASLSecretOf(ALine));
        if (ALine.startsWith(QLatin1String("AUTHENTICATE ")))
            return ownCompletion(m_client.SendTaggedCommand(m_client.NextTag(), ALine, {}));
        m_client.WriteLine(ALine);
        return ownCompletion(m_client.ReadTaggedResponse(m_client.CurrentTag(), {}));
    }
    // An OK without our tag logs nobody in.
    QString ownCompletion(const QString &ACode) const
    {
        if (ACode == QLatin1String("OK") &&
            m_client.LastCmdResult().FTag.compare(m_client.CurrentTag(), Qt::CaseInsensitive) != 0)
            return QStringLiteral("BAD");
        return ACode;
    }
    QString SASLReplyText() const override
    {
        const QString line = m_client.LastLine();
        return line.startsWith(QLatin1Char('+')) ? line.mid(1).trimmed() : QString();
    }
    std::exception_ptr SASLReplyError() const override
    {
        return std::make_exception_ptr(
            EIdReplyIMAP4Error(m_client.LastCmdResult().FOtherLines.join(QStringLiteral("\r\n"))));
    }

private:
    TIdIMAP4 &m_client;
};

} // namespace

void AuthenticateIMAP(const TIdSASLEntries &AEntries, TIdIMAP4 &AClient)
{
    TIMAPSASLClient client(AClient);
    AEntries.AuthenticateWith(QStringLiteral("AUTHENTICATE"), AClient.Host, QStringLiteral("imap"),
                              {QStringLiteral("OK")}, {QStringLiteral("+")}, client, AClient.Capabilities(),
                              QStringLiteral("AUTH"));
}
