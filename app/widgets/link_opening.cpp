#include "app/widgets/link_opening.h"

#include <QDesktopServices>
#include <QUrl>

namespace {

std::function<void(const QString &)> &handler()
{
    static std::function<void(const QString &)> h;
    return h;
}

} // namespace

void SetOpenLinkTargetHandler(std::function<void(const QString &)> h)
{
    handler() = std::move(h);
}

void OpenLinkTarget(const QString &url)
{
    if (handler()) {
        handler()(url);
        return;
    }
    // Only what the desktop can open safely by itself: no local files or programs from a text.
    const QUrl u(url, QUrl::StrictMode);
    const QString scheme = u.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https") ||
        scheme == QLatin1String("mailto"))
        QDesktopServices::openUrl(u);
}
