#include "app/widgets/window_look.h"

#include "app/widgets/colors.h"

#include <QColor>
#include <QFont>
#include <QPixmap>
#include <QPainter>
#include <QIcon>
#include <QDBusInterface>
#include <QDBusReply>
#include <QDBusVariant>
#include <QGuiApplication>
#include <QApplication>
#include <QPalette>
#include <QScreen>
#include <QStyle>
#include <QStyleFactory>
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

QFont ApplyItemDialogLook(QWidget *Dialog, qreal MaxPointSize, bool Dark)
{
    QFont font = QApplication::font();
    if (font.pointSizeF() > MaxPointSize)
        font.setPointSizeF(MaxPointSize);
    Dialog->setFont(font);
    if (!Dark) {
        QPalette palette = Dialog->palette();
        palette.setColor(QPalette::WindowText, QColor(0x33, 0x33, 0x33));
        palette.setColor(QPalette::Text, QColor(0x33, 0x33, 0x33));
        Dialog->setPalette(palette);
    }
    return font;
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

void ApplyProgramLook(bool dark)
{
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    if (!dark) {
        QApplication::setPalette(QApplication::style()->standardPalette());
        return;
    }
    QPalette p;
    const QColor window(0x2B, 0x2B, 0x2B), base(0x1E, 0x1E, 0x1E), text(0xE6, 0xE6, 0xE6);
    p.setColor(QPalette::Window, window);
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Base, base);
    p.setColor(QPalette::AlternateBase, QColor(0x26, 0x26, 0x26));
    p.setColor(QPalette::ToolTipBase, window);
    p.setColor(QPalette::ToolTipText, text);
    p.setColor(QPalette::PlaceholderText, QColor(0x8C, 0x8C, 0x8C));
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::Button, QColor(0x33, 0x33, 0x33));
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::BrightText, Qt::white);
    p.setColor(QPalette::Link, QColor(0x58, 0xB9, 0xFE));
    p.setColor(QPalette::Highlight, QColor(0x26, 0x4F, 0x78));
    p.setColor(QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::Light, QColor(0x44, 0x44, 0x44));
    p.setColor(QPalette::Midlight, QColor(0x3A, 0x3A, 0x3A));
    p.setColor(QPalette::Mid, QColor(0x30, 0x30, 0x30));
    p.setColor(QPalette::Dark, QColor(0x1A, 0x1A, 0x1A));
    p.setColor(QPalette::Shadow, Qt::black);
    for (const auto role : {QPalette::Text, QPalette::WindowText, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, QColor(0x78, 0x78, 0x78));
    QApplication::setPalette(p);
}

QIcon PinIcon(bool Pinned, const QColor &Ink)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Ink, 1.4));
    p.setBrush(Ink);
    if (Pinned) {
        p.drawEllipse(QPointF(8, 10), 4, 2.5);
        p.drawLine(QPointF(8, 10), QPointF(8, 15));
    } else {
        p.translate(8, 8);
        p.rotate(35);
        p.drawEllipse(QPointF(0, -3), 3.2, 3.2);
        p.drawLine(QPointF(0, 0), QPointF(0, 7));
    }
    p.end();
    return QIcon(pixmap);
}

QIcon StrokeGlyph(const QColor &Ink, const std::function<void(QPainter &)> &Draw)
{
    QPixmap pixmap(12, 12);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Ink, 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    Draw(painter);
    return QIcon(pixmap);
}
