/*
 * Runs the helper programs of the desktop tests as child processes and hands out the address at
 * which each can be reached. A constructor starts its programs, reads the display number or bus
 * address from the first line printed, and leaves the address empty on any failure, so tests have
 * to check it before use. The two D-Bus mocks share one start routine, which returns only once the
 * mocked service owns its name. Destructors end the processes, the mock before the bus it is
 * connected to.
 */
#include "desktop_peers.h"

#include <QDBusConnection>
#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDBusServiceWatcher>
#include <QDeadlineTimer>
#include <QFile>
#include <QSignalSpy>

namespace desktoptest {

namespace {

// The first line a peer prints, waiting for it up to the deadline.
QByteArray firstLine(QProcess &process, int ms)
{
    // A line already buffered is returned even if the process has ended since, while output
    // without a line end counts as nothing. The wait is at least 1 ms, should the deadline pass
    // between the check and the call.
    const QDeadlineTimer deadline(ms);
    while (!process.canReadLine() && process.state() != QProcess::NotRunning && !deadline.hasExpired())
        process.waitForReadyRead(int(std::max<qint64>(1, deadline.remainingTime())));
    return process.canReadLine() ? process.readLine().trimmed() : QByteArray();
}

// Asks the process to end and kills it after 5 seconds. One that never started is passed over, so
// destructors may call this after a failed start.
void stop(QProcess &process)
{
    if (process.state() == QProcess::NotRunning)
        return;
    process.terminate();
    if (!process.waitForFinished(5000)) {
        process.kill();
        process.waitForFinished(5000);
    }
}

} // namespace

TXvfb::TXvfb()
{
    // Xvfb picks a free display number itself and writes it to the descriptor given (stdout).
    // Without -noreset it resets whenever its last client leaves, dropping a client that connects
    // meanwhile: a short-lived probe (xclip -o) ending just as a peer connects lost that peer.
    m_server.start(QStringLiteral("Xvfb"),
                   {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-noreset"),
                    QStringLiteral("-nolisten"), QStringLiteral("tcp"), QStringLiteral("-screen"),
                    QStringLiteral("0"), QStringLiteral("640x480x24")});
    if (!m_server.waitForStarted(10000))
        return;
    // A printed "99" becomes the display ":99"; with no line within 30 seconds the display stays
    // empty.
    const QByteArray number = firstLine(m_server, 30000);
    if (!number.isEmpty())
        m_display = QStringLiteral(":") + QString::fromLatin1(number);
}

TXvfb::~TXvfb()
{
    stop(m_server);
}

// DISPLAY is set for the child alone, so the test process keeps its own. A tool that cannot start,
// crashes or runs longer than 30 seconds gives false, like an exit code other than 0.
bool TXvfb::xdotool(const QStringList &arguments) const
{
    QProcess tool;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), m_display);
    tool.setProcessEnvironment(env);
    tool.start(QStringLiteral("xdotool"), arguments);
    return tool.waitForFinished(30000) && tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0;
}

namespace {

// Starts a private bus and python3-dbusmock's template on it (as the system bus when system is set,
// as the session bus otherwise); the bus address once the mock owns service, else empty.
QString startMock(QProcess &bus, QProcess &mock, const QString &templateName, const QString &service,
                  bool system)
{
    // Without --nofork the daemon would leave this process object, and stop() could not end it.
    // The same session configuration serves as the system bus too; only the variable passed to the
    // mock differs.
    bus.start(QStringLiteral("dbus-daemon"),
              {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
    if (!bus.waitForStarted(10000))
        return QString();
    const QString address = QString::fromLatin1(firstLine(bus, 30000));
    if (address.isEmpty())
        return QString();
    // Qt hands back the existing connection when a name is used again, so the address in the name
    // keeps the connections to different buses apart.
    const QString watchName = QStringLiteral("mock-watch ") + address;
    bool up = false;
    {
        // The block ends the connection object, the watcher and the spy before the named
        // connection is closed below.
        QDBusConnection connection = QDBusConnection::connectToBus(address, watchName);
        // Watching starts before the mock does, so its registration cannot slip by unseen.
        QDBusServiceWatcher watcher(service, connection, QDBusServiceWatcher::WatchForRegistration);
        QSignalSpy registered(&watcher, &QDBusServiceWatcher::serviceRegistered);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(system ? QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS")
                          : QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
                   address);
        mock.setProcessEnvironment(env);
        mock.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // The system's interpreter holds the Debian package of the mock; another one earlier on PATH
        // may not.
        const QString python = QFile::exists(QStringLiteral("/usr/bin/python3"))
                                   ? QStringLiteral("/usr/bin/python3")
                                   : QStringLiteral("python3");
        mock.start(python, {QStringLiteral("-m"), QStringLiteral("dbusmock"),
                            system ? QStringLiteral("--system") : QStringLiteral("--session"),
                            QStringLiteral("--template"), templateName});
        // The last check is for a name registered between the first check and the wait: the wait
        // looks only for a further signal and would time out although the service is there.
        up = connection.interface()->isServiceRegistered(service) || registered.wait(60000) ||
             connection.interface()->isServiceRegistered(service);
    }
    QDBusConnection::disconnectFromBus(watchName);
    return up ? address : QString();
}

// Addresses the object that plays the notification service, but on the interface through which
// dbusmock itself is controlled.
QDBusMessage mockCall(const QString &method)
{
    return QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.Notifications"),
                                          QStringLiteral("/org/freedesktop/Notifications"),
                                          QStringLiteral("org.freedesktop.DBus.Mock"), method);
}

} // namespace

TLogindMock::TLogindMock()
{
    m_address =
        startMock(m_bus, m_mock, QStringLiteral("logind"), QStringLiteral("org.freedesktop.login1"), true);
}

TLogindMock::~TLogindMock()
{
    stop(m_mock);
    stop(m_bus);
}

TNotificationMock::TNotificationMock()
{
    m_address = startMock(m_bus, m_mock, QStringLiteral("notification_daemon"),
                          QStringLiteral("org.freedesktop.Notifications"), false);
}

// Used for connecting and disconnecting alike, so repeated calls share one connection and the
// destructor closes that same one.
QString TNotificationMock::connectionName() const
{
    return QStringLiteral("notification-mock-test ") + m_address;
}

TNotificationMock::~TNotificationMock()
{
    QDBusConnection::disconnectFromBus(connectionName());
    stop(m_mock);
    stop(m_bus);
}

// The result is also empty when the mock does not answer within 10 seconds, so an empty list alone
// does not prove that the method was not called.
QList<QVariantList> TNotificationMock::calls(const QString &method) const
{
    QList<QVariantList> result;
    QDBusMessage m = mockCall(QStringLiteral("GetMethodCalls"));
    m << method;
    const QDBusMessage reply =
        QDBusConnection::connectToBus(m_address, connectionName()).call(m, QDBus::Block, 10000);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return result;
    // a(tav): a time stamp and the arguments of each call.
    const QDBusArgument list = reply.arguments().first().value<QDBusArgument>();
    list.beginArray();
    // Each begin needs its matching end, as atEnd() speaks of the innermost open container. The
    // time stamp is read only to get past it to the arguments.
    while (!list.atEnd()) {
        quint64 stamp = 0;
        QVariantList args;
        list.beginStructure();
        list >> stamp;
        list.beginArray();
        while (!list.atEnd()) {
            QDBusVariant v;
            list >> v;
            args << v.variant();
        }
        list.endArray();
        list.endStructure();
        result << args;
    }
    list.endArray();
    return result;
}

// The signature "us" needs an unsigned id and a string, in this order. True means that the mock
// accepted the request, not that the program has handled the signal yet.
bool TNotificationMock::click(uint id, const QString &action) const
{
    QDBusMessage m = mockCall(QStringLiteral("EmitSignal"));
    m << QStringLiteral("org.freedesktop.Notifications") << QStringLiteral("ActionInvoked")
      << QStringLiteral("us") << QVariant::fromValue(QVariantList{id, action});
    return QDBusConnection::connectToBus(m_address, connectionName()).call(m, QDBus::Block, 10000).type() ==
           QDBusMessage::ReplyMessage;
}

} // namespace desktoptest
