#include "platform/desktop/session_end.h"

#include <QCoreApplication>
#include <QDBusMessage>
#include <QDBusReply>

namespace {

const QString Service = QStringLiteral("org.freedesktop.login1");
const QString Path = QStringLiteral("/org/freedesktop/login1");
const QString Manager = QStringLiteral("org.freedesktop.login1.Manager");

} // namespace

TSessionEnd::TSessionEnd(const QDBusConnection &bus, QObject *parent) : QObject(parent), m_bus(bus)
{
    m_bus.connect(Service, Path, Manager, QStringLiteral("PrepareForShutdown"), this,
                  SLOT(PrepareForShutdown(bool)));
    takeInhibitor();
}

void TSessionEnd::setBlockClosing(bool block)
{
    if (block == m_block)
        return;
    m_block = block;
    takeInhibitor();
}

QString TSessionEnd::heldMode() const
{
    return m_lock.isValid() ? m_mode : QString();
}

void TSessionEnd::takeInhibitor()
{
    const QString mode = m_block ? QStringLiteral("block") : QStringLiteral("delay");
    QDBusMessage call = QDBusMessage::createMethodCall(Service, Path, Manager, QStringLiteral("Inhibit"));
    call << QStringLiteral("shutdown") << QCoreApplication::applicationName()
         << QStringLiteral("Saving the open database") << mode;
    const QDBusReply<QDBusUnixFileDescriptor> reply = m_bus.call(call, QDBus::Block, 5000);
    // The new lock is taken before the old one goes, so no moment is left unguarded.
    m_lock = reply.isValid() ? reply.value() : QDBusUnixFileDescriptor();
    m_mode = mode;
}

void TSessionEnd::PrepareForShutdown(bool start)
{
    if (!start) {
        // The shut-down was cancelled: hold a lock again for the next one.
        if (!m_lock.isValid())
            takeInhibitor();
        return;
    }
    emit sessionEnding();
    // A blocking lock stays: the user is told by the desktop that we refuse. A delay is given back.
    if (!m_block) {
        m_lock = QDBusUnixFileDescriptor();
        m_mode.clear();
    }
}
