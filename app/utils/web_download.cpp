#include "app/utils/web_download.h"

#include "app/utils/internet.h"

#include <QIODevice>
#include <QRegularExpression>
#include <QStringList>

#include <functional>

namespace {

constexpr int DownloadTimeout = 1000;
constexpr int SiteIconTimeout = 5000;
const char *const MapSearchAddress = "https://www.google.com/maps/search/?api=1&query=";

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
    for (int i = 0; i < pieces.size(); ++i) {
        if (pieces.at(i).contains(QLatin1StringView("</head"), Qt::CaseInsensitive)) {
            pieces = pieces.mid(0, i + 1);
            break;
        }
    }
    const QLatin1StringView href("href=");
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
            if (at >= 0 && isIconLink(piece) && pass(piece))
                return piece.mid(at + href.size());
        }
    }
    return QString();
}

QString cleanIconAddress(QString address)
{
    if (address.startsWith(u'"') || address.startsWith(u'\''))
        address.remove(0, 1);
    const int space = address.indexOf(u' ');
    if (space >= 0)
        address.truncate(space);
    if (address.endsWith(u'>'))
        address.chop(1);
    if (address.endsWith(u'"') || address.endsWith(u'\''))
        address.chop(1);
    if (address.endsWith(QLatin1StringView("\"/")) || address.endsWith(QLatin1StringView("'/")))
        address.chop(2);
    if (address.startsWith(QLatin1StringView("//")))
        address.prepend(QLatin1StringView("http:"));
    if (!address.isEmpty() && !address.startsWith(QLatin1StringView("http"), Qt::CaseInsensitive) &&
        !address.startsWith(u'/'))
        address.prepend(u'/');
    return address;
}

bool fetch(THTTPClient &client, const QString &url, QIODevice &stream)
{
    EmptyStream(stream);
    try {
        client.Get(url, stream);
        return true;
    } catch (const EHTTPError &) {
        EmptyStream(stream);
        return false;
    }
}

} // namespace

bool DownloadToStream(const QString &url, QIODevice &stream, const TWebAccess &access, qint64 maxSize)
{
    if (access.Offline)
        return false;
    try {
        THTTPClient client;
        client.HandleRedirects = true;
        client.ConnectTimeout = DownloadTimeout;
        client.ReadTimeout = DownloadTimeout;
        client.MaxResponseSize = maxSize;
        ConfigureHTTPClient(client, access.Proxy);
        client.Get(url, stream);
        return true;
    } catch (const EHTTPError &) {
        return false;
    }
}

void DownloadFavIcon(const QString &pageUrl, QIODevice &stream, const TWebAccess &access)
{
    EmptyStream(stream);
    if (access.Offline)
        return;
    THTTPClient client;
    client.HandleRedirects = true;
    client.ConnectTimeout = SiteIconTimeout;
    client.ReadTimeout = SiteIconTimeout;
    ConfigureHTTPClient(client, access.Proxy);

    QString url = pageUrl.trimmed();
    if (!url.startsWith(QLatin1StringView("http"), Qt::CaseInsensitive))
        url.prepend(QLatin1StringView("http://"));
    QString address;
    try {
        client.MaxResponseSize = SiteIconPageLimit;
        address = cleanIconAddress(findIconAddress(client.GetText(url)));
    } catch (const EHTTPError &) {
        address.clear(); // the page is out of reach; the site's default icon may not be
    }
    client.MaxResponseSize = SiteIconLimit;
    if (!address.isEmpty() && !address.startsWith(u'/')) {
        if (fetch(client, address, stream))
            return;
        address.clear();
    }

    QString site = url.mid(url.indexOf(QLatin1StringView("://")) + 3);
    const int end = site.indexOf(QRegularExpression(QStringLiteral("[/?#]")));
    if (end >= 0)
        site.truncate(end);
    const QString defaultIcon = QStringLiteral("http://") + site + QStringLiteral("/favicon.ico");
    const QString first = address.isEmpty() ? defaultIcon : QStringLiteral("http://") + site + address;
    if (!fetch(client, first, stream))
        return;
    if (first == defaultIcon ||
        client.ContentType().startsWith(QLatin1StringView("image"), Qt::CaseInsensitive))
        return;
    fetch(client, defaultIcon, stream);
}

QString MapSearchURL(const QString &address)
{
    if (address.isEmpty())
        return QString();
    return QString::fromLatin1(MapSearchAddress) + PercentEncodeURL(address.toUtf8());
}
