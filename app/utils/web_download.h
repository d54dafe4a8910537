#pragma once

// Short web downloads: a one-shot download with short time-outs, the icon of a web site, and the
// web map search address of a postal address. Both downloads block their thread and make their
// own HTTP client, so any thread may call them.

#include "app/utils/internet_http.h"

#include <QString>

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

// True when the whole body arrived; never throws. Offline: false without any traffic. A failed
// download may leave a partial body in the stream.
bool DownloadToStream(const QString &url, QIODevice &stream, const TWebAccess &access,
                      qint64 maxSize = DefaultDownloadLimit);

// Writes the site's icon into the stream (emptied first); an empty stream means no icon. The
// icon named in the page head wins (PNG before ICO before any other), else "/favicon.ico" of the
// site. A non-image answer of the default path stays: the caller decides whether it loads.
// Offline: nothing is fetched. Never throws.
void DownloadFavIcon(const QString &pageUrl, QIODevice &stream, const TWebAccess &access);

// The web map search for an address; empty for an empty address.
QString MapSearchURL(const QString &address);
