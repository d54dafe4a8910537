#pragma once

// The end of the desktop session as the login manager (logind, on the system bus) announces it.
// While the program must not be closed (a database operation runs) it holds a "block" inhibitor,
// otherwise a "delay" inhibitor, so that it hears of a shut-down in time to close cleanly; when the
// shut-down comes, sessionEnding is emitted and the delay is given back once the receivers return.
// User-interface thread only.

#include <QDBusConnection>
#include <QDBusUnixFileDescriptor>
#include <QObject>

class TSessionEnd : public QObject
{
    Q_OBJECT
public:
    // bus: the system bus in the program, a private bus in tests.
    explicit TSessionEnd(const QDBusConnection &bus, QObject *parent = nullptr);

    // Switches between the blocking and the delaying inhibitor.
    void setBlockClosing(bool block);
    bool blockClosing() const { return m_block; }
    // The kind of inhibitor held now: "block", "delay", or empty when logind refused or is absent.
    QString heldMode() const;

signals:
    void sessionEnding();

private slots:
    void PrepareForShutdown(bool start);

private:
    void takeInhibitor();

    QDBusConnection m_bus;
    bool m_block = false;
    QDBusUnixFileDescriptor m_lock;
    QString m_mode;
};
