#pragma once

// What the account set-up windows decide, without widgets: default ports and host names, the
// protocol choices of a provider kind, login completion, the number fields with a check box, the
// server-folder modes and the entries of the outgoing-server list. The windows call these and
// only wire and paint.

#include "mail/discovery/server_probes.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class TMailAccount;
class TMailAccountList;
class TMailIdentity;
class TMailSMTPServer;

// Incoming protocol codes of the wizard's protocol list: the code mod 2 is the stored protocol
// (0 POP3, 1 IMAP); codes 2 and 3 sign in with OAuth2, 5 is the hosted mailbox ("Exchange").
struct TWizardProtocol
{
    QString Label;
    int Code = 0;
};
std::vector<TWizardProtocol> WizardProtocols(int Kind);
// The entry preselected for a kind: the "Exchange" entry for kind 3, else the first.
int WizardPreselectedProtocol(int Kind);

// "pop.x" → "smtp.x", "pop3.x" and "imap.x" → "smtp.x", any other host unchanged.
QString SmtpHostFromIncoming(const QString &Host);
// Security 0 none, 1 STARTTLS, 2 TLS from the first byte.
int DefaultIncomingPort(bool POP3, int Security);
int DefaultOutgoingPort(int Security);
// The number a port field holds; Fallback when it holds no port number.
int PortFromText(const QString &Text, int Fallback);

// What the set-up tells when a server gave no answer: the cause in words (a name no resolver
// knows, a closed port, a refused certificate; else the general advice of text 6647), then the
// connection's own error text, as a mail run of an existing account shows it.
QString UnreachableServerText(const QString &Host, int Port, TProbeCause Cause, const QString &Error);

// A login field that has just received "@": when the address begins with the text and "@", the
// whole address; otherwise the text unchanged.
QString CompleteLogin(const QString &Text, const QString &Address);

// One section of the provider table: the settings of a mail domain.
struct TProviderSection
{
    bool Found = false;
    int SSL = 2;
    QString IMAP, POP, SMTP;
    int IMAPPort = 0, POPPort = 0, SMTPPort = 0; // 0: the default of the mode
    int SMTPSSL = -1;                            // -1: the incoming mode
    bool InFullLogin = true, OutFullLogin = true;
};
// The provider-table section of a provider kind (the hosted providers' own names), else the
// address's domain; it is also the domain that incomplete hosts are completed with.
QString ProviderSectionName(int Kind, const QString &Address);
// The provider kind whose sign-in renews an account of the stored OAuth service (a
// TMailOAuthService); an unknown service takes Google's road.
int ProviderKindOfService(int Service);
// A section of the shipped provider table; Found false when the table has no such section.
// Numbers that are not numbers keep the section's defaults; InFullLogin/OutFullLogin are false
// only for "0".
TProviderSection ProviderSectionOf(const QString &Name);
// The same from the keys of one section.
TProviderSection ProviderSectionFromKeys(const QHash<QString, QString> &Keys);
// The server fields the wizard proposes.
struct TWizardServers
{
    QString InHost;
    int InPort = 0;
    int InSSL = 2;
    QString InLogin;
    QString OutHost;
    int OutPort = 0;
    int OutSSL = 2;
    QString OutLogin;
};
// "" → Prefix + Domain; a host without "." → Host + "." + Domain.
QString CompleteProviderHost(const QString &Host, const QString &Prefix, const QString &Domain);
TWizardServers ServersFromProviderSection(const TProviderSection &Section, bool POP3, const QString &Address,
                                          const QString &Domain);

// The number fields with a check box of the account editor: the value after the box was clicked.
int NumberAfterTick(bool Ticked, int Value, int TickDefault);
// The stored "keep on the server" value: -1 delete at once, 0 keep for ever, N keep N days.
int LeaveMsgValue(bool Leave, bool RemoveAfterDays, int Days);

// Server folders: the subscription click and the mode-column click.
int SyncTypeAfterCheckClick(int SyncType);
int SyncTypeAfterModeClick(int SyncType);
// Expanding or collapsing a node is refused for a while after a mode click, so two quick clicks
// on the mode column do not also toggle the node.
class TExpandGuard
{
public:
    static constexpr qint64 GuardMs = 400;
    explicit TExpandGuard(std::function<qint64()> Clock);
    void ModeClicked() { m_lastClick = m_clock(); }
    bool MayExpand() const;

private:
    std::function<qint64()> m_clock;
    qint64 m_lastClick = -1;
};

// The outgoing-server list of the account editor: the entry text of a server and the addresses
// that send through it (the editor's own identities are those still listed in the dialog).
QString SMTPServerEntryText(const TMailSMTPServer &Server, const TMailAccount &Account);
QStringList SMTPServerUsers(const TMailSMTPServer &Server, const TMailAccountList &Accounts,
                            const TMailAccount &Account,
                            const std::vector<TMailIdentity *> &ListedIdentities);
// The entry text of an identity: "UserName <Email>" trimmed.
QString IdentityEntryText(const TMailIdentity &Identity);
