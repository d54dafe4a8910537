#include "app/widgets/window_look.h"

#include "app/widgets/colors.h"

#include <QDBusInterface>
#include <QDBusReply>
#include <QDBusVariant>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <optional>

namespace {

std::optional<bool> &darkModeCache()
{
    static std::optional<bool> cache;
    return cache;
}

std::optional<bool> readPortalColorScheme()
{
    QDBusInterface settings(QStringLiteral("org.freedesktop.portal.Desktop"),
                            QStringLiteral("/org/freedesktop/portal/desktop"),
                            QStringLiteral("org.freedesktop.portal.Settings"), QDBusConnection::sessionBus());
    if (!settings.isValid())
        return std::nullopt;
    settings.setTimeout(500);
    QDBusReply<QDBusVariant> reply = settings.call(
        QStringLiteral("Read"), QStringLiteral("org.freedesktop.appearance"), QStringLiteral("color-scheme"));
    if (!reply.isValid())
        return std::nullopt;
    QVariant value = reply.value().variant();
    // The portal wraps the value in one more variant.
    if (value.canConvert<QDBusVariant>())
        value = value.value<QDBusVariant>().variant();
    bool ok = false;
    const uint scheme = value.toUInt(&ok);
    if (!ok)
        return std::nullopt;
    return scheme == 1;
}

} // namespace

QRect FitRectToDesktop(const QRect &rect, const QRect &desktopArea)
{
    QRect d = desktopArea;
    if (d.isNull() && QGuiApplication::primaryScreen())
        d = QGuiApplication::primaryScreen()->virtualGeometry();
    QRect r = rect;
    r.setWidth(std::min(r.width(), d.width()));
    r.setHeight(std::min(r.height(), d.height()));
    const int centre = r.left() + r.width() / 2;
    if (d.left() > centre)
        r.setLeft(d.left());
    if (r.left() + r.width() / 2 > d.left() + d.width())
        r.moveRight(d.left() + d.width() - 1);
    if (r.top() < d.top())
        r.setTop(d.top());
    if (r.bottom() > d.bottom())
        r.moveBottom(d.bottom() - ScaleToDPI(20));
    return r;
}

bool WindowsDarkModeOn()
{
    if (!darkModeCache())
        darkModeCache() = readPortalColorScheme();
    return darkModeCache().value_or(false);
}

void ResetDarkModeCache()
{
    darkModeCache().reset();
}

void SetControlsEnabled(QWidget *control, bool enabled, int depth)
{
    if (!control)
        return;
    control->setEnabled(enabled);
    if (depth <= 0)
        return;
    for (QWidget *child : control->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
        SetControlsEnabled(child, enabled, depth - 1);
}
