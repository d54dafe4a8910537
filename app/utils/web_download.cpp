/*
 * Fetches bodies over HTTP into a caller's stream, picks the icon link out of a page's head, and
 * decides which hosts an icon request may reach. DownloadFavIcon completes the address, then runs
 * up to three fetches through one SiteIconFetch: the page, the icon it names and the default icon.
 * Each fetch walks its redirects hop by hop in get(), which checks the host before a hop and
 * leaves the single request to getOnce(). The fetches share one HTTP client and one set of hosts
 * without https, so contentType() must be read before the next fetch.
 */
#include "app/utils/web_download.h"

#include "app/utils/internet.h"

#include <QBuffer>
#include <QIODevice>
#include <QRegularExpression>
#include <QSet>
#include <QUrl>
#include <QStringList>

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cstring>
#include <functional>

namespace {

constexpr int DownloadTimeout = 1000;
constexpr int SiteIconTimeout = 5000;
const char *const MapSearchAddress = "https://www.google.com/maps/search/?api=1&query=";

// The piece is a tag without its closing ">", perhaps with page text in front, so the tests look
// for contained text.
bool isIconLink(const QString &piece)
{
    if (!piece.contains(QLatin1StringView("<link"), Qt::CaseInsensitive))
        return false;
    for (const char *rel : {"rel=\"icon\"", "rel=\"shortcut icon\"", "rel=icon"})
        if (piece.contains(QLatin1StringView(rel), Qt::CaseInsensitive))
            return true;
    return false;
}

// The address of the page's icon link as written, or empty. Only the head is searched.
QString findIconAddress(const QString &page)
{
    QStringList pieces = page.split(u'>');
    // Links in the body must not count: the list ends with the piece that closes the head. Without
    // such a piece the whole page is searched.
    for (int i = 0; i < pieces.size(); ++i) {
        if (pieces.at(i).contains(QLatin1StringView("</head"), Qt::CaseInsensitive)) {
            pieces = pieces.mid(0, i + 1);
            break;
        }
    }
    const QLatin1StringView href("href=");
    // Ranks, best first. The outer loop runs over the ranks, so a PNG link late in the head beats
    // an ICO link before it. The whole tag is tested, so type="image/png" is enough for the first
    // rank.
    const std::function<bool(const QString &)> passes[] = {
        [](const QString &p) {
            return p.contains(QLatin1StringView(".png"), Qt::CaseInsensitive) ||
                   p.contains(QLatin1StringView("/png"), Qt::CaseInsensitive);
        },
        [](const QString &p) { return p.contains(QLatin1StringView(".ico"), Qt::CaseInsensitive); },
        [](const QString &) { return true; },
    };
    for (const auto &pass : passes) {
        for (const QString &piece : pieces) {
            const int at = piece.indexOf(href, 0, Qt::CaseInsensitive);
            // The rest of the tag comes back too: href="/a.png" sizes="16x16" gives "/a.png"
            // sizes="16x16", quotes included, for cleanIconAddress to trim.
            if (at >= 0 && isIconLink(piece) && pass(piece))
                return piece.mid(at + href.size());
        }
    }
    return QString();
}

// The icon link's address as written, without quotes and attributes; still to be resolved
// against the page.
QString cleanIconAddress(QString address)
{
    if (address.startsWith(u'"') || address.startsWith(u'\''))
        address.remove(0, 1);
    // Cutting at the blank must come before the closing quote is looked for: /a.png" sizes="16x16"
    // first becomes /a.png" and then /a.png.
    const int space = address.indexOf(u' ');
    if (space >= 0)
        address.truncate(space);
    if (address.endsWith(u'>'))
        address.chop(1);
    if (address.endsWith(u'"') || address.endsWith(u'\''))
        address.chop(1);
    // A tag closed without a blank, as in href="/a.png"/>, still ends in the quote and the slash
    // here.
    if (address.endsWith(QLatin1StringView("\"/")) || address.endsWith(QLatin1StringView("'/")))
        address.chop(2);
    return address;
}

bool isPublicIPv4(quint32 a)
{
    const quint8 first = quint8(a >> 24);
    const quint8 second = quint8(a >> 16);
    if (first == 0 || first == 10 || first == 127 || first >= 224)
        return false; // "this" network, private, loopback, multicast and reserved
    if (first == 169 && second == 254)
        return false; // link-local
    if (first == 172 && (second & 0xF0) == 16)
        return false;
    if (first == 192 && second == 168)
        return false;
    if (first == 100 && (second & 0xC0) == 64)
        return false; // shared address space of carriers
    if (first == 192 && second == 0 && quint8(a >> 8) == 0)
        return false; // protocol assignments
    return true;
}

// Expects the 16 bytes in network order, as inet_pton and sockaddr_in6 hold them.
bool isPublicIPv6(const quint8 *b)
{
    static const quint8 zero[16] = {};
    if (std::memcmp(b, zero, 15) == 0 && (b[15] == 0 || b[15] == 1))
        return false; // unspecified, loopback
    static const quint8 mapped[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF};
    if (std::memcmp(b, mapped, 12) == 0 || std::memcmp(b, zero, 12) == 0)
        return isPublicIPv4(quint32(b[12]) << 24 | quint32(b[13]) << 16 | quint32(b[14]) << 8 | b[15]);
    if ((b[0] & 0xFE) == 0xFC)
        return false; // unique local
    if (b[0] == 0xFE && (b[1] & 0xC0) == 0x80)
        return false; // link-local
    if (b[0] == 0xFF)
        return false; // multicast
    return true;
}

// Redirects followed, not requests: the loop in get() runs up to six times, and one round may ask
// over https and then over http.
constexpr int SiteIconHops = 5;

// One site icon download: the client, the host the caller's address names, and the hosts seen
// without https, so each of them costs one failed attempt only.
class SiteIconFetch
{
public:
    SiteIconFetch(const TWebAccess &access, const TSiteIconReach &reach, const QString &ownHost)
        : m_reach(reach), m_ownHost(ownHost.toLower())
    {
        // Redirects have to come back to get(), where the next host is checked; a client following
        // them by itself would skip that check.
        m_client.HandleRedirects = false;
        m_client.ConnectTimeout = SiteIconTimeout;
        m_client.ReadTimeout = SiteIconTimeout;
        m_client.CAFile = reach.CAFile;
        ConfigureHTTPClient(m_client, access.Proxy);
    }

    // The body of a success answer for url, after the redirects; Final is where it came from.
    bool get(QUrl url, qint64 limit, QIODevice &stream, QUrl &final)
    {
        for (int hop = 0; hop <= SiteIconHops; ++hop) {
            const QString scheme = url.scheme().toLower();
            if ((scheme != QLatin1StringView("http") && scheme != QLatin1StringView("https")) ||
                url.host().isEmpty() || !reachable(url.host()))
                return false;
            QUrl next;
            // The authority includes the port, so a host found without https on one port is still
            // tried with it on another.
            if (scheme == QLatin1StringView("http") && !m_plainOnly.contains(url.authority())) {
                QUrl secure = url;
                secure.setScheme(QStringLiteral("https"));
                switch (getOnce(secure, limit, stream, next)) {
                case Answer::Body:
                    final = secure;
                    return true;
                case Answer::Redirect:
                    // A relative target is resolved against the address that was asked, here the
                    // https one, so it stays on https.
                    url = secure.resolved(next);
                    continue;
                case Answer::Failed:
                    return false;
                // The break leaves only the switch: the plain request below follows in the same
                // round and costs no extra hop.
                case Answer::NoHttps:
                    m_plainOnly.insert(url.authority());
                    break;
                }
            }
            switch (getOnce(url, limit, stream, next)) {
            case Answer::Body:
                final = url;
                return true;
            case Answer::Redirect:
                url = url.resolved(next);
                continue;
            case Answer::Failed:
            case Answer::NoHttps:
                return false;
            }
        }
        return false;
    }

    QString contentType() const { return m_client.ContentType(); }

private:
    enum class Answer { Body, Redirect, Failed, NoHttps };

    bool reachable(const QString &host) const
    {
        return m_reach.AllowPrivateHosts || host.toLower() == m_ownHost || IsPublicHost(host);
    }

    // One request without following anything. The stream is emptied before it and again on an
    // error, so the body of a redirect or error answer never mixes with the icon.
    Answer getOnce(const QUrl &url, qint64 limit, QIODevice &stream, QUrl &location)
    {
        EmptyStream(stream);
        m_client.MaxResponseSize = limit;
        QUrl asked = url;
        const bool secure = url.scheme().compare(QLatin1StringView("https"), Qt::CaseInsensitive) == 0;
        const int standardPort = secure ? m_reach.HttpsPort : m_reach.HttpPort;
        // A port written in the address is kept. The changed port goes into a copy, so redirects
        // and the final address are still worked out from the address without it.
        if (url.port() < 0 && standardPort != (secure ? 443 : 80))
            asked.setPort(standardPort);
        try {
            m_client.Get(asked.toString(QUrl::FullyEncoded), stream);
            return Answer::Body;
        } catch (const EHTTPError &e) {
            EmptyStream(stream);
            // With redirects switched off in the client, a 3xx answer arrives here as an
            // exception.
            if (e.ResponseCode() >= 300 && e.ResponseCode() < 400) {
                const QString target = m_client.ResponseHeader(QStringLiteral("Location"));
                if (target.isEmpty())
                    return Answer::Failed;
                location = QUrl(target);
                return Answer::Redirect;
            }
            // Only a host without any https may be asked over plain http: nothing listens on the
            // port, or what listens there speaks no TLS. A server that speaks TLS but fails it
            // (a certificate not trusted, a wrong name) may be someone in between: never plain
            // http then. A time-out tells nothing either way, and an error status is the host's
            // answer.
            using TNoAnswer = THTTPClient::TNoAnswer;
            const TNoAnswer none = m_client.NoAnswer();
            return none == TNoAnswer::Refused || none == TNoAnswer::NoTLS ? Answer::NoHttps : Answer::Failed;
        }
    }

    THTTPClient m_client;
    // Held by reference: the caller's object must outlive the fetch.
    const TSiteIconReach &m_reach;
    QString m_ownHost;
    QSet<QString> m_plainOnly;
};

} // namespace

bool DownloadToStream(const QString &url, QIODevice &stream, const TWebAccess &access, qint64 maxSize,
                      const TDownloadProgress &progress)
{
    if (access.Offline)
        return false;
    try {
        THTTPClient client;
        client.HandleRedirects = true;
        client.ConnectTimeout = DownloadTimeout;
        client.ReadTimeout = DownloadTimeout;
        client.MaxResponseSize = maxSize;
        // The hook is set only for a usable callback, since calling an empty std::function throws.
        // It drops the last two counts the client passes.
        if (progress)
            client.OnProgress = [&progress](qint64 received, qint64 total, qint64, qint64) {
                return progress(received, total);
            };
        ConfigureHTTPClient(client, access.Proxy);
        client.Get(url, stream);
        return true;
    } catch (const EHTTPError &) {
        return false;
    }
}

void DownloadFavIcon(const QString &pageUrl, QIODevice &stream, const TWebAccess &access,
                     const TSiteIconReach &reach)
{
    EmptyStream(stream);
    if (access.Offline)
        return;
    QString address = pageUrl.trimmed();
    // "localhost:8080/x" names a host, not a scheme: only a leading "scheme://" counts.
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*://"));
    // The prefix does not settle on plain http, as get() tries https first for an http address.
    if (!scheme.match(address).hasMatch())
        address.prepend(QLatin1StringView("http://"));
    const QUrl entry(address);
    if (!entry.isValid() || entry.host().isEmpty())
        return;
    // The host typed by the caller becomes the one exempt from the public host check, even when a
    // redirect leads back to it.
    SiteIconFetch fetch(access, reach, entry.host());

    QBuffer page;
    page.open(QIODevice::ReadWrite);
    QUrl pageAt = entry;
    QString icon;
    // get() sets pageAt only on success, so after a failed page fetch the default icon is sought
    // at the entered address.
    if (fetch.get(entry, SiteIconPageLimit, page, pageAt))
        icon = cleanIconAddress(findIconAddress(QString::fromUtf8(page.data())));
    // The page may have moved to another site: its default icon is the one of where it ended.
    QUrl defaultIcon = pageAt.resolved(QUrl(QStringLiteral("/favicon.ico")));
    defaultIcon.setQuery(QString());
    QUrl iconAt;
    if (!icon.isEmpty()) {
        const QUrl named = pageAt.resolved(QUrl(icon));
        // An answer in text is an error page, not the icon.
        if (fetch.get(named, SiteIconLimit, stream, iconAt) &&
            !fetch.contentType().startsWith(QLatin1StringView("text/"), Qt::CaseInsensitive))
            return;
        // The same address need not be asked twice. The stream may hold a text answer at this
        // point, hence the emptying.
        if (named == defaultIcon) {
            EmptyStream(stream);
            return;
        }
    }
    if (!fetch.get(defaultIcon, SiteIconLimit, stream, iconAt))
        EmptyStream(stream);
}

// Literals are judged without a lookup; a name is resolved, which blocks the thread.
bool IsPublicHost(const QString &Host)
{
    if (Host.isEmpty())
        return false;
    const QByteArray literal = Host.toLatin1();
    in_addr v4;
    in6_addr v6;
    if (inet_pton(AF_INET, literal.constData(), &v4) == 1)
        return isPublicIPv4(ntohl(v4.s_addr));
    if (inet_pton(AF_INET6, literal.constData(), &v6) == 1)
        return isPublicIPv6(v6.s6_addr);
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    // One socket type keeps the resolver from listing an address once for each type.
    hints.ai_socktype = SOCK_STREAM;
    addrinfo *result = nullptr;
    // toAce turns an international name into the ASCII form that the resolver takes.
    if (getaddrinfo(QUrl::toAce(Host).constData(), nullptr, &hints, &result) != 0 || !result)
        return false;
    bool allPublic = true;
    // The first address that is not public ends the loop and refuses the host, even if others are
    // public, as a connection might use any of them. An unknown address family counts as not
    // public.
    for (addrinfo *a = result; a && allPublic; a = a->ai_next) {
        if (a->ai_family == AF_INET)
            allPublic = isPublicIPv4(ntohl(reinterpret_cast<sockaddr_in *>(a->ai_addr)->sin_addr.s_addr));
        else if (a->ai_family == AF_INET6)
            allPublic = isPublicIPv6(reinterpret_cast<sockaddr_in6 *>(a->ai_addr)->sin6_addr.s6_addr);
        else
            allPublic = false;
    }
    freeaddrinfo(result);
    return allPublic;
}

QString MapSearchURL(const QString &address)
{
    if (address.isEmpty())
        return QString();
    // Encoding keeps characters such as "&" or "#" in the address from ending the query value.
    return QString::fromLatin1(MapSearchAddress) + PercentEncodeURL(address.toUtf8());
}
