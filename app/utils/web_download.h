#pragma once

// Short web downloads: a one-shot download with short time-outs, the icon of a web site, and the
// web map search address of a postal address. Both downloads block their thread and make their
// own HTTP client, so any thread may call them.

#include "app/utils/internet_http.h"

#include <QString>

#include <functional>

class QIODevice;

// What the program-wide settings say about going on the web: the offline switch of the main
// window and the [Proxy] section. Callers fill it from the settings.
struct TWebAccess
{
    bool Offline = false;
    TProxySettings Proxy;
};

inline constexpr qint64 DefaultDownloadLimit = 16 * 1024 * 1024;
inline constexpr qint64 SiteIconPageLimit = 2 * 1024 * 1024;
inline constexpr qint64 SiteIconLimit = 1024 * 1024;

// Bytes received so far and the announced size (0 while unknown); false stops the transfer.
// Called on the downloading thread.
using TDownloadProgress = std::function<bool(qint64 received, qint64 total)>;

// True when the whole body arrived; never throws. Offline: false without any traffic. A failed
// or stopped download may leave a partial body in the stream.
bool DownloadToStream(const QString &url, QIODevice &stream, const TWebAccess &access,
                      qint64 maxSize = DefaultDownloadLimit, const TDownloadProgress &progress = {});

// Where a site icon fetch may go. A web page decides which addresses the fetch asks next (its icon
// link, its redirects), so without a check any page could make the program knock on the user's own
// network: every hop must reach a public host, or the host the caller's own address names (a
// router page keeps its icon).
struct TSiteIconReach
{
    // Tests only: admits any loopback or private host, so a local peer can stand in for a
    // public site.
    bool AllowPrivateHosts = false;
    // PEM file of the CAs trusted in place of the system's; empty: the system's.
    QString CAFile;
    // Tests only: the ports an address without a port of its own is asked on, in place of 80 and
    // 443, so that one local host can stand in for a site with or without https.
    int HttpPort = 80;
    int HttpsPort = 443;
};

// Writes the site's icon into the stream (emptied first); an empty stream means no icon. The
// icon named in the page head wins (PNG before ICO before any other), else "/favicon.ico" of the
// site. Each request tries https first and plain http only when the host offers no https at all
// (the port refuses, or the server there speaks no TLS): a failed certificate or handshake never
// falls back to plain http. The redirects are followed one by one, each target checked as above. Page and
// icon stay under SiteIconPageLimit and SiteIconLimit. Offline: nothing is fetched. Never throws.
void DownloadFavIcon(const QString &pageUrl, QIODevice &stream, const TWebAccess &access,
                     const TSiteIconReach &reach = {});

// Whether a connection to the host is allowed: a public address for every address it resolves to
// (a literal address is checked as it is). Loopback, private, link-local, shared, multicast and
// unspecified addresses, and names that do not resolve, are refused.
bool IsPublicHost(const QString &Host);

// The web map search for an address; empty for an empty address.
QString MapSearchURL(const QString &address);
