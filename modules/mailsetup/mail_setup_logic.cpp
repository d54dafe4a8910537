#include "modules/mailsetup/mail_setup_logic.h"

#include "mail/discovery/mail_discovery.h"

#include "app/core/language.h"
#include "mail/discovery/provider_table.h"
#include "mail/model/mail_account.h"
#include "mail/model/mail_account_list.h"
#include "mail/model/mail_identities.h"

namespace {

constexpr int txtOAuthSignIn = 6442;
constexpr int txtNotReachable = 6647, txtHostNotFound = 6651, txtPortRefused = 6652, txtCertificate = 6653;
constexpr int txtDefault = 1725;

QString oauthLabel(const char *Protocol)
{
    return QString::fromLatin1(Protocol) + QStringLiteral(" (") + LangText(txtOAuthSignIn) +
           QStringLiteral(")");
}

} // namespace

QString UnreachableServerText(const QString &Host, int Port, TProbeCause Cause, const QString &Error)
{
    QString text;
    switch (Cause) {
    case TProbeCause::HostNotFound:
        text = LangText(txtHostNotFound).replace(QStringLiteral("%s"), Host);
        break;
    case TProbeCause::Refused:
        text = LangText(txtPortRefused)
                   .replace(QStringLiteral("%s"), Host)
                   .replace(QStringLiteral("%d"), QString::number(Port));
        break;
    case TProbeCause::Certificate:
        text = LangText(txtCertificate).replace(QStringLiteral("%s"), Host);
        break;
    default:
        text = LangText(txtNotReachable);
    }
    if (!Error.isEmpty())
        text += QStringLiteral("\n\n") + Error;
    return text;
}

std::vector<TWizardProtocol> WizardProtocols(int Kind)
{
    switch (Kind) {
    case 1:
        return {{oauthLabel("IMAP4"), 3}, {oauthLabel("POP3"), 2}};
    case 2:
    case 3:
        return {{oauthLabel("IMAP4"), 3}, {oauthLabel("POP3"), 2}, {QStringLiteral("Exchange"), 5}};
    case 8:
    case 9:
        return {{oauthLabel("IMAP4"), 3}, {QStringLiteral("IMAP4"), 1}, {QStringLiteral("POP3"), 0}};
    default:
        return {{QStringLiteral("IMAP4"), 1}, {QStringLiteral("POP3"), 0}};
    }
}

int WizardPreselectedProtocol(int Kind)
{
    return Kind == 3 ? 2 : 0;
}

QString SmtpHostFromIncoming(const QString &Host)
{
    const QString lower = Host.toLower();
    if (lower.startsWith(QLatin1String("pop.")))
        return QStringLiteral("smtp") + Host.mid(3);
    if (lower.startsWith(QLatin1String("pop3.")) || lower.startsWith(QLatin1String("imap.")))
        return QStringLiteral("smtp") + Host.mid(4);
    return Host;
}

int DefaultIncomingPort(bool POP3, int Security)
{
    if (Security == 2)
        return POP3 ? 995 : 993;
    return POP3 ? 110 : 143;
}

int DefaultOutgoingPort(int Security)
{
    switch (Security) {
    case 2:
        return 465;
    case 1:
        return 587;
    default:
        return 25;
    }
}

int PortFromText(const QString &Text, int Fallback)
{
    bool ok = false;
    const int port = Text.trimmed().toInt(&ok);
    return ok && port >= 0 && port <= 65535 ? port : Fallback;
}

QString CompleteLogin(const QString &Text, const QString &Address)
{
    if (!Text.endsWith(QLatin1Char('@')) || Text.size() < 2)
        return Text;
    return Address.startsWith(Text) ? Address : Text;
}

QString CompleteProviderHost(const QString &Host, const QString &Prefix, const QString &Domain)
{
    if (Host.isEmpty())
        return Prefix + Domain;
    if (!Host.contains(QLatin1Char('.')))
        return Host + QLatin1Char('.') + Domain;
    return Host;
}

TProviderSection ProviderSectionFromKeys(const QHash<QString, QString> &Keys)
{
    TProviderSection s;
    s.Found = true;
    const auto number = [&Keys](const char *Key, int Default) {
        bool ok = false;
        const int value = Keys.value(QLatin1StringView(Key)).toInt(&ok);
        return ok ? value : Default;
    };
    s.SSL = qBound(0, number("SSL", 2), 2);
    s.SMTPSSL = number("SMTPSSL", -1) > 2 ? -1 : number("SMTPSSL", -1);
    s.IMAPPort = number("IMAPPort", 0);
    s.POPPort = number("POPPort", 0);
    s.SMTPPort = number("SMTPPort", 0);
    s.IMAP = Keys.value(QStringLiteral("IMAP"));
    s.POP = Keys.value(QStringLiteral("POP"));
    s.SMTP = Keys.value(QStringLiteral("SMTP"));
    s.InFullLogin = Keys.value(QStringLiteral("InFullLogin")) != QLatin1StringView("0");
    s.OutFullLogin = Keys.value(QStringLiteral("OutFullLogin")) != QLatin1StringView("0");
    return s;
}

TProviderSection ProviderSectionOf(const QString &Name)
{
    TProviderKeys keys;
    return ProviderTableSection(Name, keys) ? ProviderSectionFromKeys(keys) : TProviderSection();
}

TWizardServers ServersFromProviderSection(const TProviderSection &Section, bool POP3, const QString &Address,
                                          const QString &Domain)
{
    TWizardServers s;
    const QString localPart = Address.section(QLatin1Char('@'), 0, 0);
    s.InSSL = Section.SSL;
    if (POP3) {
        s.InPort = Section.POPPort > 0 ? Section.POPPort : DefaultIncomingPort(true, s.InSSL);
        s.InHost = CompleteProviderHost(Section.POP, QStringLiteral("pop."), Domain);
    } else {
        s.InPort = Section.IMAPPort > 0 ? Section.IMAPPort : DefaultIncomingPort(false, s.InSSL);
        s.InHost = CompleteProviderHost(Section.IMAP, QStringLiteral("imap."), Domain);
    }
    s.InLogin = Section.InFullLogin ? Address : localPart;
    s.OutHost = SmtpHostFromIncoming(CompleteProviderHost(Section.SMTP, QStringLiteral("smtp."), Domain));
    s.OutSSL = Section.SMTPSSL >= 0 ? Section.SMTPSSL : s.InSSL;
    s.OutPort = Section.SMTPPort > 0 ? Section.SMTPPort : DefaultOutgoingPort(s.OutSSL);
    s.OutLogin = Section.OutFullLogin ? Address : localPart;
    return s;
}

int NumberAfterTick(bool Ticked, int Value, int TickDefault)
{
    if (!Ticked)
        return 0;
    return Value == 0 ? TickDefault : Value;
}

int LeaveMsgValue(bool Leave, bool RemoveAfterDays, int Days)
{
    if (!Leave)
        return -1;
    return RemoveAfterDays ? Days : 0;
}

int SyncTypeAfterCheckClick(int SyncType)
{
    if (SyncType == 3 || SyncType == -3)
        return -SyncType;
    return SyncType >= 0 ? -1 : 1;
}

int SyncTypeAfterModeClick(int SyncType)
{
    if (SyncType == 3)
        return 3;
    if (SyncType == 2)
        return 4;
    const int next = SyncType + 1;
    return next >= 5 ? 0 : next;
}

TExpandGuard::TExpandGuard(std::function<qint64()> Clock) : m_clock(std::move(Clock))
{
}

bool TExpandGuard::MayExpand() const
{
    return m_lastClick < 0 || m_clock() - m_lastClick > GuardMs;
}

QString SMTPServerEntryText(const TMailSMTPServer &Server, const TMailAccount &Account)
{
    QString text =
        Server.Login() == QLatin1String(OAuthLoginName) ? QStringLiteral("SMTP OAuth") : Server.Server();
    if (Server.idServer() == Account.idOutServer())
        text += QStringLiteral(" (") + LangText(txtDefault) + QLatin1Char(')');
    return text;
}

QStringList SMTPServerUsers(const TMailSMTPServer &Server, const TMailAccountList &Accounts,
                            const TMailAccount &Account, const std::vector<TMailIdentity *> &ListedIdentities)
{
    QStringList users;
    const auto add = [&users](const QString &Email) {
        if (!Email.isEmpty() && !users.contains(Email))
            users << Email;
    };
    const qint32 id = Server.idServer();
    for (int i = 0; i < Accounts.Count(); ++i) {
        // The edited account counts with its changes in the dialog, not as stored.
        TMailAccount *a = Accounts.Get(i);
        if (a->idAccount() == Account.idAccount())
            a = const_cast<TMailAccount *>(&Account);
        if (a->idAccount() == GlobalFoldersAccountID || a->idOutServer() != id)
            continue;
        const TMailIdentity *def = a->Identities().FindIdentity(a->idIdentity());
        if (def && def->idServer() == 0)
            add(def->Email());
    }
    for (const TMailIdentity *identity : ListedIdentities) {
        if (identity->idServer() == id || (identity->idServer() == 0 && Account.idOutServer() == id))
            add(identity->Email());
    }
    return users;
}

QString IdentityEntryText(const TMailIdentity &Identity)
{
    return (Identity.UserName() + QStringLiteral(" <") + Identity.Email() + QLatin1Char('>')).trimmed();
}

QString ProviderSectionName(int Kind, const QString &Address)
{
    switch (Kind) {
    case mpkGoogle:
        return QStringLiteral("gmail.com");
    case mpkOutlookCom:
        return QStringLiteral("outlook.com");
    case mpkOffice365:
        return QStringLiteral("office365");
    case mpkZohoPro:
        return QStringLiteral("zohopro");
    case mpkZohoProEU:
        return QStringLiteral("zohoproeu");
    case mpkYahoo:
        return QStringLiteral("yahoo.com");
    case mpkYandex:
        return QStringLiteral("yandex.ru");
    default:
        return Address.section(QLatin1Char('@'), 1);
    }
}

int ProviderKindOfService(int Service)
{
    switch (Service) {
    case mosOutlook:
        return mpkOutlookCom;
    case mosOffice365:
        return mpkOffice365;
    case mosYandex:
        return mpkYandex;
    case mosYahoo:
        return mpkYahoo;
    default:
        return mpkGoogle;
    }
}
