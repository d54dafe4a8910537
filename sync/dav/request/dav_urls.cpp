#include "sync/dav/request/dav_urls.h"

#include <QUrl>

#include <algorithm>

QString RemoveTrailingSlash(const QString &S)
{
    if (S.endsWith(u'/') || S.endsWith(u'\\'))
        return S.left(S.size() - 1);
    return S;
}

QString URLServer(const QString &URL)
{
    const qsizetype scheme = URL.indexOf(QLatin1StringView("://"));
    if (scheme < 0)
        return QString();
    const qsizetype start = scheme + 3;
    const qsizetype slash = URL.indexOf(u'/', start);
    return slash < 0 ? URL.mid(start) : URL.mid(start, slash - start);
}

QString URLServerWithScheme(const QString &URL)
{
    const qsizetype scheme = URL.indexOf(QLatin1StringView("://"));
    if (scheme < 0)
        return QString();
    return URL.left(scheme + 3) + URLServer(URL);
}

QString FileNameWithoutExt(const QString &S)
{
    const qsizetype dot = S.lastIndexOf(u'.');
    const qsizetype folder = std::max(S.lastIndexOf(u'\\'), S.lastIndexOf(u':'));
    if (dot < 0 || dot < folder)
        return S;
    return S.left(dot);
}

bool SameOrigin(const QString &a, const QString &b)
{
    const QUrl first(a);
    const QUrl second(b);
    const auto defaultPort = [](const QUrl &url) {
        return url.port(url.scheme().compare(QLatin1StringView("https"), Qt::CaseInsensitive) == 0 ? 443
                                                                                                   : 80);
    };
    return first.isValid() && second.isValid() && !first.host().isEmpty() &&
           first.scheme().compare(second.scheme(), Qt::CaseInsensitive) == 0 &&
           first.host().compare(second.host(), Qt::CaseInsensitive) == 0 &&
           defaultPort(first) == defaultPort(second);
}
