#pragma once

// Desktop notices through org.freedesktop.Notifications on the session bus. Whether the service
// answers is checked once, when the object is made; without it every call does nothing. A notice
// may offer the "default" action (a click on it), reported by actionInvoked. User-interface thread
// only.

#include <QDBusConnection>
#include <QList>
#include <QObject>
#include <QString>

class TDesktopNotifications : public QObject
{
    Q_OBJECT
public:
    // Longest title, text and action the program hands over (UTF-16 code units).
    static constexpr int MaxTextUnits = 200;

    // bus: the session bus in the program, a private bus in tests.
    explicit TDesktopNotifications(const QDBusConnection &bus, QObject *parent = nullptr);

    bool available() const { return m_available; }
    // Shows a notice; 0 when the service is absent or refused it. iconPath: a picture file or empty.
    uint notify(const QString &title, const QString &text, bool clickable,
                const QString &iconPath = QString());
    // Withdraws every notice this object showed; errors are ignored.
    void closeAll();
    QList<uint> shown() const { return m_shown; }

signals:
    void actionInvoked(uint id, const QString &action);

private slots:
    void ActionInvoked(uint id, const QString &action);
    void NotificationClosed(uint id, uint reason);

private:
    QDBusConnection m_bus;
    bool m_available = false;
    QList<uint> m_shown;
};
