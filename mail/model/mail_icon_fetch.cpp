// The downloads of sender pictures. Every request goes through one gate (fetchChecked): https
// only, the host checked before each hop, redirects followed by hand so each target is checked
// too, answers capped. A message decides which host is asked, so without the gate any message
// could make the program contact hosts of the sender's choosing, private ones among them.

#include "mail/model/mail_icons.h"

#include "app/utils/internet.h"
#include "app/utils/internet_http.h"

#include <QBuffer>
#include <QUrl>

#include <arpa/inet.h>
#include <netinet/in.h>

namespace {

// Applied as both the connect and the read timeout of each hop, so a redirected request may take
// several times as long.
constexpr int AvatarTimeout = 1000;
constexpr int SiteTimeout = 5000;
// The loop in fetchChecked counts from 0 to this value inclusive: one first request and up to ten
// redirects.
constexpr int MaxRedirects = 10;
// A default icon path this small is an error page or a placeholder.
constexpr qsizetype MinDefaultIconSize = 1000;

// A port of 0 or less leaves the host as it is; "shop.example" with 8443 gives
// "shop.example:8443".
QString withPort(const QString &Host, int Port)
{
    return Port > 0 ? Host + u':' + QString::number(Port) : Host;
}

bool isAddressLiteral(const QString &Host)
{
    in6_addr v6;
    in_addr v4;
    const QByteArray h = Host.toLatin1();
    return inet_pton(AF_INET, h.constData(), &v4) == 1 || inet_pton(AF_INET6, h.constData(), &v6) == 1;
}

} // namespace

// The comparisons are case-sensitive, so the address must already be lower-case, as the
// constructor makes it. The first list matches anywhere in the address, domain included; the
// second only at its start.
bool TMailIconUpdateThread::IsGenericAddress(const QString &EMail)
{
    static const char *const parts[] = {"no-reply", "noreply", "support", "sales", "service"};
    static const char *const starts[] = {"email@", "e-mail@", "info@", "hello@", "report@"};
    for (const char *p : parts)
        if (EMail.contains(QLatin1String(p)))
            return true;
    for (const char *s : starts)
        if (EMail.startsWith(QLatin1String(s)))
            return true;
    // An empty user part must stop here, because contains() with an empty string is true for every
    // domain. "acme@acme-shop.example" passes on and counts as generic, since "acme" occurs in
    // "acme-shop.example".
    const qsizetype at = EMail.lastIndexOf(u'@');
    if (at <= 0)
        return false;
    return EMail.mid(at + 1).contains(EMail.left(at));
}

// The page is cut at each '>', so a piece holds at most one tag, without its closing bracket.
// Pieces after the end of the head are not looked at.
QString FindSiteIconAddress(const QByteArray &Page)
{
    QStringList pieces;
    for (const QByteArray &piece : Page.split('>')) {
        pieces.append(QString::fromLatin1(piece));
        if (piece.contains("</head"))
            break;
    }
    auto isIconLink = [](const QString &p) {
        return p.contains(QLatin1String("<link")) && p.contains(QLatin1String("href=")) &&
               (p.contains(QLatin1String("rel=\"icon\"")) ||
                p.contains(QLatin1String("rel=\"shortcut icon\"")) || p.contains(QLatin1String("rel=icon")));
    };
    // One complete pass over the pieces per entry, in this order: a PNG link late in the head wins
    // over an ICO link before it, and the last pass takes whichever icon link comes first.
    const std::function<bool(const QString &)> scans[] = {
        [](const QString &p) {
            return p.contains(QLatin1String(".png")) || p.contains(QLatin1String("/png"));
        },
        [](const QString &p) { return p.contains(QLatin1String(".ico")); },
        [](const QString &) { return true; },
    };
    for (const auto &scan : scans)
        for (const QString &piece : pieces) {
            if (!isIconLink(piece) || !scan(piece))
                continue;
            // Trace for <link rel="icon" href="/a.png"/ : the text after href= is "/a.png"/ with
            // its quotes; the leading quote goes here, and the closing quote with its slash goes
            // in the last trim, leaving /a.png.
            QString address = piece.mid(piece.indexOf(QLatin1String("href=")) + 5);
            if (address.startsWith(u'"'))
                address.remove(0, 1);
            // Cuts off the attributes that follow. A closing quote before the blank is still there
            // and is removed below.
            if (const qsizetype blank = address.indexOf(u' '); blank >= 0)
                address.truncate(blank);
            if (address.endsWith(u'>'))
                address.chop(1);
            if (address.endsWith(u'"'))
                address.chop(1);
            if (address.endsWith(QLatin1String("\"/")))
                address.chop(2);
            if (address.startsWith(QLatin1String("//")))
                address.prepend(QLatin1String("https:"));
            else if (!address.startsWith(QLatin1String("http")) && !address.startsWith(u'/'))
                address.prepend(u'/');
            return address;
        }
    return QString();
}

// ---- TMailIconUpdateThread

std::atomic<int> TMailIconUpdateThread::s_live{0};

// The address is lower-cased once here because the generic-address test, the digest and the domain
// comparison all work on the lower-case form.
TMailIconUpdateThread::TMailIconUpdateThread(const QString &EMail, const QString &Source)
    : FEMail(EMail.toLower()), FSource(Source), FSettings(MailIconSettings())
{
    // Taken now, on the user-interface thread: the settings behind it are not for other threads.
    if (FSettings.WebAccess)
        FAccess = FSettings.WebAccess();
    else
        FAccess.Offline = true;
    // Counts objects, not running threads: a thread still waiting for its turn is included until
    // it is deleted.
    ++s_live;
}

TMailIconUpdateThread::~TMailIconUpdateThread()
{
    // run() uses the members of this class, so it must have ended before they are destroyed. For a
    // thread that was not started this returns at once.
    wait();
    --s_live;
}

int TMailIconUpdateThread::LiveCount()
{
    return s_live.load();
}

namespace {

// One request through the gate; true with the body of a 2xx answer.
bool fetchChecked(const TMailIconSettings &Settings, const TWebAccess &Access, const QThread &Thread,
                  const QString &Url, int Timeout, QByteArray &Body, QString *ContentType = nullptr)
{
    QUrl current(Url);
    // Each hop starts again with all the checks, since a redirect may lead to another scheme or
    // host.
    for (int hop = 0; hop <= MaxRedirects; ++hop) {
        // An interruption is noticed between hops; this test does not cut short a request already
        // under way.
        if (Access.Offline || Thread.isInterruptionRequested())
            return false;
        if (current.scheme() != QLatin1String("https") || current.host().isEmpty())
            return false;
        if (!Settings.AllowPrivateHosts && !IsPublicHost(current.host()))
            return false;
        THTTPClient client;
        ConfigureHTTPClient(client, Access.Proxy);
        client.ConnectTimeout = Timeout;
        client.ReadTimeout = Timeout;
        // If the client followed redirects itself, their targets would be contacted without
        // passing the checks above.
        client.HandleRedirects = false;
        client.FreshConnection = true;
        client.MaxResponseSize = Settings.MaxResponseSize;
        client.CAFile = Settings.CAFile;
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        try {
            client.Get(current.toString(QUrl::FullyEncoded), buffer);
        } catch (const EHTTPError &) {
            return false;
        }
        const int code = client.ResponseCode();
        if (code >= 300 && code < 400) {
            const QString location = client.ResponseHeader(QStringLiteral("Location"));
            if (location.isEmpty())
                return false;
            current = current.resolved(QUrl(location));
            continue;
        }
        if (code < 200 || code >= 300)
            return false;
        // The outputs are written only for a 2xx answer; on failure the caller's variables keep
        // what they held.
        Body = buffer.data();
        if (ContentType)
            *ContentType = client.ContentType();
        return true;
    }
    // Reached when the answer to the last permitted hop is yet another redirect.
    return false;
}

// "https://www." in place of the scheme of an address that has no "www." yet; empty otherwise
// (also for an address literal, which no "www." name stands for).
QString wwwVariant(const QString &Url)
{
    const QString scheme = QStringLiteral("https://");
    if (!Url.startsWith(scheme) || Url.startsWith(scheme + QLatin1String("www.")) ||
        isAddressLiteral(QUrl(Url).host()))
        return QString();
    return scheme + QLatin1String("www.") + Url.mid(scheme.size());
}

} // namespace

// Generic addresses skip the avatar lookup and go straight to the site icon; for others the site
// icon is the fallback. No entry is touched here: the outcome is left in FResult for
// loaderFinished.
void TMailIconUpdateThread::run()
{
    if (FAccess.Offline)
        return;
    if (FEMail.startsWith(QLatin1String("info@")) && FSource.contains(QLatin1String("via info")))
        return;
    if (IsGenericAddress(FEMail) || !loadAvatar())
        loadSiteIcon();
    // A picture that arrived before the interruption is dropped too, so an interrupted thread ends
    // with an empty result.
    if (isInterruptionRequested())
        FResult.clear();
}

// The address itself is not sent, only its SHA-256 digest in the path. Any answer outside 2xx, or
// an empty one, counts as no avatar and lets run() go on.
bool TMailIconUpdateThread::loadAvatar()
{
    if (FSettings.AvatarHost.isEmpty())
        return false;
    const QString url = QStringLiteral("https://") + FSettings.AvatarHost + QStringLiteral("/avatar/") +
                        SHA256Hex(FEMail).toLower() + QStringLiteral(".png?d=404");
    QByteArray body;
    if (!fetchChecked(FSettings, FAccess, *this, url, AvatarTimeout, body) || body.isEmpty())
        return false;
    FResult = body;
    return true;
}

void TMailIconUpdateThread::loadSiteIcon()
{
    const qsizetype at = FEMail.indexOf(u'@');
    if (at < 0)
        return;
    const QString domain = FEMail.mid(at + 1);
    if (domain.isEmpty())
        return;
    // Only the exact domain is compared, not its subdomains.
    for (const QString &free : FSettings.FreeMailDomains)
        if (domain.compare(free, Qt::CaseInsensitive) == 0)
            return;
    // A personal address gets the site's icon only if the sender's name fits the domain. At
    // acme.example, "acme shop" shares "acme" and goes on, while "jane doe" shares no four
    // characters and stops.
    if (!IsGenericAddress(FEMail) && !NameResemblesDomain(FSource, domain))
        return;
    // The body is emptied first so that a failed attempt cannot leave the bytes of an earlier one
    // behind.
    auto fetch = [&](const QString &url, QByteArray &body, QString *type = nullptr) {
        body.clear();
        return fetchChecked(FSettings, FAccess, *this, url, SiteTimeout, body, type);
    };
    auto fetchWithWww = [&](const QString &url, QByteArray &body, qsizetype minSize,
                            QString *type = nullptr) {
        if (fetch(url, body, type) && body.size() > minSize)
            return true;
        const QString www = wwwVariant(url);
        return !www.isEmpty() && fetch(www, body, type) && body.size() > minSize;
    };

    const QString host = withPort(domain, FSettings.SitePort);
    QString iconAddress;
    // A page that cannot be fetched is no reason to stop; the address stays empty and the default
    // icon path is used below.
    if (QByteArray page; fetch(QStringLiteral("https://") + host + u'/', page))
        iconAddress = FindSiteIconAddress(page);
    // fetchChecked refuses plain http, so such a link gets its chance over https.
    if (iconAddress.startsWith(QLatin1String("http://")))
        iconAddress.replace(0, 7, QStringLiteral("https://"));

    QByteArray body;
    // A full address named by the page needs only a non-empty body. If it fails, it is cleared so
    // that the next step asks for /favicon.ico instead of joining it to the host.
    if (iconAddress.startsWith(QLatin1String("http"))) {
        if (fetchWithWww(iconAddress, body, 0)) {
            FResult = body;
            return;
        }
        iconAddress.clear();
    }
    QString type;
    const QString candidate = QStringLiteral("https://") + host +
                              (iconAddress.isEmpty() ? QStringLiteral("/favicon.ico") : iconAddress);
    // A server may answer a missing icon with a page and status 200, so both the size and an image
    // content type are required here.
    if (fetchWithWww(candidate, body, MinDefaultIconSize, &type) && type.startsWith(QLatin1String("image"))) {
        FResult = body;
        return;
    }
    // Once more at the parent domain (its last two labels), unless that is the same host or the
    // host is an address.
    const QStringList labels = domain.split(u'.');
    // "mail.shop.example" goes on to "shop.example"; "shop.example" has two labels and ends here.
    // The last two parts of a numeric address would name no host.
    if (labels.size() <= 2 || isAddressLiteral(domain))
        return;
    const QString parent = withPort(labels.mid(labels.size() - 2).join(u'.'), FSettings.SitePort);
    if (fetchWithWww(QStringLiteral("https://") + parent + QStringLiteral("/favicon.ico"), body,
                     MinDefaultIconSize))
        FResult = body;
}
