#include "mail/discovery/mail_discovery.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QXmlStreamReader>

namespace {

// The rows of guessed hosts; "@" stands for the address's domain, "#" for the MX domain.
const struct
{
    quint8 kind;
    qint32 security;
    int port;
    const char *hosts[6];
} ProbeRows[] = {
    {0, 2, 993, {"imap.@", "mail.@", "imap.#", "mail.#"}},
    {0, 1, 143, {"imap.@", "mail.@", "imap.#", "mail.#"}},
    {1, 2, 995, {"pop.@", "pop3.@", "mail.@", "pop.#", "pop3.#", "mail.#"}},
    {1, 1, 110, {"pop.@", "pop3.@", "mail.@", "pop.#", "pop3.#", "mail.#"}},
    {2, 2, 465, {"smtp.@", "mail.@", "smtp.#", "mail.#"}},
    {2, 1, 587, {"smtp.@", "mail.@", "smtp.#", "mail.#"}},
};

bool has(const TMailServerList &servers, quint8 kind, qint32 security)
{
    return FindServer(servers, kind, security) >= 0;
}

// Whether a row runs, given what is known already.
bool rowRuns(int row, const TMailServerList &s)
{
    // Only a STARTTLS IMAP server known: neither POP3 nor SMTP is guessed.
    const bool incomingOthers = has(s, 0, 2) || !has(s, 0, 1);
    switch (row) {
    case 0:
        return !has(s, 0, 2);
    case 1:
        return !has(s, 0, 2) && !has(s, 0, 1);
    case 2:
        return incomingOthers && !has(s, 1, 2);
    case 3:
        return incomingOthers && !has(s, 1, 2) && !has(s, 1, 1);
    case 4:
        return incomingOthers && !has(s, 2, 2);
    default:
        return incomingOthers && !has(s, 2, 2) && !has(s, 2, 1);
    }
}

QByteArray download(const TDiscoveryHooks &hooks, const QString &url)
{
    try {
        return hooks.Download ? hooks.Download(url) : QByteArray();
    } catch (...) {
        return QByteArray();
    }
}

bool stop(const TDiscoveryHooks &hooks)
{
    return hooks.ShouldStop && hooks.ShouldStop();
}

} // namespace

QString MailDomainOf(const QString &Address)
{
    const qsizetype at = Address.lastIndexOf(u'@');
    if (at < 0)
        return QString();
    const QString domain = Address.mid(at + 1).toLower();
    return domain.contains(u'.') ? domain : QString();
}

QString MXDomainOf(const QString &MXHost)
{
    const QStringList labels = MXHost.split(u'.');
    return labels.size() < 3 ? MXHost : labels.mid(labels.size() - 2).join(u'.');
}

TMailProviderKind ClassifyMailExchanger(const QString &Domain, const QList<TMXRecord> &Records,
                                        QString &MXHost, const TDiscoverySettings &Settings)
{
    MXHost.clear();
    if (Records.isEmpty())
        return mpkUnknown;
    const TMXRecord *best = &Records.first();
    for (const TMXRecord &r : Records)
        if (r.preference < best->preference)
            best = &r;
    MXHost = best->host.toLower();
    if (Settings.ZohoMailDomains.contains(Domain, Qt::CaseInsensitive))
        return mpkZoho;
    for (const TMXClass &c : Settings.MXClasses)
        if (MXHost.contains(c.Part))
            return TMailProviderKind(c.Kind);
    return mpkUnknown;
}

int FindServer(const TMailServerList &Servers, quint8 Kind, qint32 Security)
{
    for (int i = int(Servers.size()) - 1; i >= 0; --i)
        if (Servers[size_t(i)].kind == Kind && Servers[size_t(i)].security == Security)
            return i;
    return -1;
}

bool ReadAutoconfig(const QByteArray &XML, const QString &Domain, TMailServerList &Servers)
{
    QXmlStreamReader xml(XML);
    if (!xml.readNextStartElement())
        return false;
    TMailServerList found;
    int depth = 1; // inside the document element
    bool inProvider = false;
    TMailServer *current = nullptr;
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            ++depth;
            const auto name = xml.name();
            if (depth == 2 && name == QLatin1StringView("emailProvider")) {
                inProvider = true;
            } else if (inProvider && depth == 3 &&
                       (name == QLatin1StringView("incomingServer") ||
                        name == QLatin1StringView("outgoingServer"))) {
                const auto type = xml.attributes().value(QLatin1StringView("type"));
                found.push_back({quint8(type == QLatin1StringView("pop3")   ? 1
                                        : type == QLatin1StringView("smtp") ? 2
                                                                            : 0),
                                 QString(), 0, 0});
                current = &found.back();
            } else if (current && depth == 4) {
                const QString text = xml.readElementText(QXmlStreamReader::SkipChildElements).trimmed();
                --depth;
                if (name == QLatin1StringView("hostname")) {
                    QString host = text;
                    const qsizetype at =
                        host.indexOf(QLatin1StringView("%EMAILDOMAIN%"), 0, Qt::CaseInsensitive);
                    if (at >= 0)
                        host.replace(at, 13, Domain);
                    current->host = host;
                } else if (name == QLatin1StringView("port")) {
                    current->port = text.toInt();
                } else if (name == QLatin1StringView("socketType")) {
                    current->security = text == QLatin1StringView("SSL")        ? 2
                                        : text == QLatin1StringView("STARTTLS") ? 1
                                                                                : 0;
                }
            }
        } else if (token == QXmlStreamReader::EndElement) {
            if (depth == 3)
                current = nullptr;
            if (depth == 2)
                inProvider = false;
            --depth;
        }
    }
    if (xml.hasError())
        return false;
    Servers.insert(Servers.end(), found.begin(), found.end());
    return true;
}

bool IsOffice365Answer(const QByteArray &JSON, const QString &Office365Host)
{
    const QJsonObject answer = QJsonDocument::fromJson(JSON).object();
    return answer.contains("Protocol") && answer.value("Url").toString().contains(Office365Host);
}

bool IsOffice365Domain(const QString &Address, const TDiscoveryHooks &Hooks)
{
    for (const char *protocol : {"EWS", "REST"}) {
        if (stop(Hooks))
            return false;
        const QByteArray answer =
            download(Hooks, "https://" + Hooks.Office365Host + "/autodiscover/autodiscover.json/v1.0/" +
                                Address + "?Protocol=" + QLatin1StringView(protocol));
        if (stop(Hooks))
            return false;
        if (IsOffice365Answer(answer, Hooks.Office365Host))
            return true;
    }
    return false;
}

TMailProviderKind DiscoverServers(const QString &Address, const QString &MXHost, const TDiscoveryHooks &Hooks,
                                  TMailServerList &Servers)
{
    const QString domain = MailDomainOf(Address);
    const QString mxDomain = MXHost.isEmpty() ? QString() : MXDomainOf(MXHost);
    QStringList places;
    if (!Hooks.ISPDBBase.isEmpty())
        places << Hooks.ISPDBBase + "/v1.1/" + domain;
    places << "https://autoconfig." + domain + "/mail/config-v1.1.xml?emailaddress=" + Address
           << "https://" + domain + "/.well-known/autoconfig/mail/config-v1.1.xml";
    TMailProviderKind kind = mpkUnknown;
    for (const QString &url : places) {
        if (stop(Hooks))
            return kind;
        const QByteArray document = download(Hooks, url);
        if (!document.isEmpty() && ReadAutoconfig(document, domain, Servers)) {
            kind = mpkKnownSettings;
            break;
        }
    }
    for (int row = 0; row < int(std::size(ProbeRows)); ++row) {
        if (!rowRuns(row, Servers))
            continue;
        const auto &r = ProbeRows[row];
        for (const char *pattern : r.hosts) {
            if (!pattern)
                break;
            const QString host = QString::fromLatin1(pattern).replace(u'@', domain).replace(u'#', mxDomain);
            // A guess on the MX domain needs one.
            if (host.endsWith(u'.'))
                continue;
            if (stop(Hooks))
                return kind;
            if (Hooks.Probe && Hooks.Probe(r.kind, host, r.port, r.security)) {
                Servers.push_back({r.kind, host, r.port, r.security});
                break;
            }
        }
    }
    return kind;
}
