#pragma once

// Private peers for the desktop tests: an Xvfb display, and D-Bus daemons with logind or the
// notification service mocked. Each picks a free display or bus address itself, so tests may run
// in parallel.

#include <QProcess>
#include <QString>
#include <QVariantList>

#include <memory>

namespace desktoptest {

class TXvfb
{
public:
    // Starts Xvfb; display() is empty when it could not start.
    TXvfb();
    ~TXvfb();
    QString display() const { return m_display; }
    // Runs xdotool on the display with the arguments; true when it ended with 0.
    bool xdotool(const QStringList &arguments) const;

private:
    QProcess m_server;
    QString m_display;
};

class TLogindMock
{
public:
    TLogindMock();
    ~TLogindMock();
    // Empty when the bus or the mock did not start.
    QString address() const { return m_address; }

private:
    QProcess m_bus;
    QProcess m_mock;
    QString m_address;
};

// A private session bus with the notification_daemon template: what the program sends is read back
// through the mock's call log, and a click is a signal the test emits.
class TNotificationMock
{
public:
    TNotificationMock();
    ~TNotificationMock();
    // Empty when the bus or the mock did not start.
    QString address() const { return m_address; }
    // The arguments of every call of method, oldest first.
    QList<QVariantList> calls(const QString &method) const;
    // The notification service emits ActionInvoked(id, action).
    bool click(uint id, const QString &action = QStringLiteral("default")) const;

private:
    QString connectionName() const;
    QProcess m_bus;
    QProcess m_mock;
    QString m_address;
};

} // namespace desktoptest
