#include "platform/desktop/notifications.h"

#include <QDBusMessage>
#include <QDBusReply>
#include <QVariantMap>

namespace {

const QString Service = QStringLiteral("org.freedesktop.Notifications");
const QString Path = QStringLiteral("/org/freedesktop/Notifications");
const QString Interface = QStringLiteral("org.freedesktop.Notifications");
const QString AppName = QStringLiteral("Quorvantelix Mail");

QDBusMessage call(const QString &method)
{
    return QDBusMessage::createMethodCall(Service, Path, Interface, method);
}

} // namespace

TDesktopNotifications::TDesktopNotifications(const QDBusConnection &bus, QObject *parent)
    : QObject(parent), m_bus(bus)
{
    if (!m_bus.isConnected())
        return;
    const QDBusMessage reply = m_bus.call(call(QStringLiteral("GetServerInformation")), QDBus::Block, 3000);
    m_available = reply.type() == QDBusMessage::ReplyMessage;
    if (!m_available)
        return;
    m_bus.connect(Service, Path, Interface, QStringLiteral("ActionInvoked"), this,
                  SLOT(ActionInvoked(uint, QString)));
    m_bus.connect(Service, Path, Interface, QStringLiteral("NotificationClosed"), this,
                  SLOT(NotificationClosed(uint, uint)));
}

uint TDesktopNotifications::notify(const QString &title, const QString &text, bool clickable,
                                   const QString &iconPath)
{
    if (!m_available || (title.isEmpty() && text.isEmpty()))
        return 0;
    QDBusMessage m = call(QStringLiteral("Notify"));
    QStringList actions;
    if (clickable)
        actions << QStringLiteral("default") << title.left(MaxTextUnits);
    QVariantMap hints;
    // The program plays its own sound for new mail.
    hints.insert(QStringLiteral("suppress-sound"), true);
    m << AppName << uint(0) << iconPath << title.left(MaxTextUnits) << text.left(MaxTextUnits) << actions
      << hints << int(-1);
    const QDBusReply<uint> reply = m_bus.call(m, QDBus::Block, 3000);
    if (!reply.isValid())
        return 0;
    m_shown << reply.value();
    return reply.value();
}

void TDesktopNotifications::closeAll()
{
    for (uint id : std::as_const(m_shown)) {
        QDBusMessage m = call(QStringLiteral("CloseNotification"));
        m << id;
        m_bus.call(m, QDBus::Block, 3000);
    }
    m_shown.clear();
}

void TDesktopNotifications::ActionInvoked(uint id, const QString &action)
{
    if (m_shown.contains(id))
        emit actionInvoked(id, action);
}

void TDesktopNotifications::NotificationClosed(uint id, uint)
{
    m_shown.removeAll(id);
}
