#pragma once

// Server discovery: the kind of provider behind a mail address and the servers to offer for it.
// The mail-exchanger classification works on records that a resolver found; autoconfiguration
// documents, the hosted-mail autodiscover service and the probes of guessed host names go
// through TDiscoveryHooks, so every outside step can be pointed at a local peer.
//
// Threading: plain functions; DiscoverServers runs on the caller's (worker) thread and appends to
// the list it is given.

#include "mail/discovery/discovery_settings.h"

#include <QList>
#include <QString>

#include <functional>
#include <vector>

enum TMailProviderKind : quint8 {
    mpkUnknown = 0,
    mpkGoogle = 1,
    mpkOutlookCom = 2,
    mpkOffice365 = 3,
    mpkKnownSettings = 4,
    mpkNoDomain = 5,
    mpkZohoPro = 6,
    mpkZohoProEU = 7,
    mpkYahoo = 8,
    mpkYandex = 9,
    mpkZoho = 10,
};

// Kind 0 IMAP, 1 POP3, 2 SMTP; security 0 none, 1 STARTTLS, 2 TLS from the first byte.
struct TMailServer
{
    quint8 kind = 0;
    QString host;
    qint32 port = 0;
    qint32 security = 0;
    bool operator==(const TMailServer &) const = default;
};
using TMailServerList = std::vector<TMailServer>;

struct TMXRecord
{
    int preference = 0;
    QString host;
};

// The lower-cased text after the last "@"; empty without "@" or when that text has no ".".
QString MailDomainOf(const QString &Address);
// The last two labels of an MX host (the whole host with fewer than three labels).
QString MXDomainOf(const QString &MXHost);
// The record with the lowest preference (the first among equals) gives MXHost, lower-cased, and
// the kind; the address's own domain is tested first. Empty records: mpkUnknown, MXHost empty.
TMailProviderKind ClassifyMailExchanger(const QString &Domain, const QList<TMXRecord> &Records,
                                        QString &MXHost,
                                        const TDiscoverySettings &Settings = DiscoverySettings());
// The last server of the kind and security mode in the list; -1 when none.
int FindServer(const TMailServerList &Servers, quint8 Kind, qint32 Security);
// Appends the servers of a "config-v1.1.xml" document; false when the text is not such a document.
bool ReadAutoconfig(const QByteArray &XML, const QString &Domain, TMailServerList &Servers);
// True for an autodiscover answer that names the hosted-mail service.
bool IsOffice365Answer(const QByteArray &JSON, const QString &Office365Host);

struct TDiscoveryHooks
{
    // An HTTP GET (bounded in time); an empty result or an exception counts as no answer.
    std::function<QByteArray(const QString &URL)> Download;
    // Connects to a server of the kind and mode without a login; true when it greets as one.
    std::function<bool(quint8 Kind, const QString &Host, int Port, int Security)> Probe;
    // True once the user cancelled or the time is up.
    std::function<bool()> ShouldStop;
    // The public database of providers' settings ("<base>/v1.1/<domain>"); empty: not asked.
    QString ISPDBBase = DiscoverySettings().ISPDBBase;
    QString Office365Host = DiscoverySettings().Office365Host;
};

// The hosted-mail autodiscover service, asked for EWS and then REST.
bool IsOffice365Domain(const QString &Address, const TDiscoveryHooks &Hooks);
// Autoconfiguration documents from three places, then the rows of guessed hosts probed in turn.
// Returns mpkKnownSettings when a document was read, else mpkUnknown.
TMailProviderKind DiscoverServers(const QString &Address, const QString &MXHost, const TDiscoveryHooks &Hooks,
                                  TMailServerList &Servers);
