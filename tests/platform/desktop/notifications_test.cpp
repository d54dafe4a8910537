/*
 * Checks the notification class against a mocked service on a private bus, and the desktop entry
 * writer both as text and with the external validator. Each notification test opens a named
 * connection through privateBus, uses it inside an inner block, and disconnects the name after
 * that block has destroyed the object under test. What the mock logged shows what went over the
 * bus. The desktop entry tests need no bus and work on strings and a temporary folder.
 */
#include "desktop_peers.h"
#include "platform/desktop/desktop_entry.h"
#include "platform/desktop/notifications.h"

#include <QDBusConnection>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using desktoptest::TNotificationMock;

namespace {

QDBusConnection privateBus(const QString &address, const QString &name)
{
    // Qt keeps the connection under this name until disconnectFromBus, so every caller picks its
    // own name and gives it back at the end.
    return QDBusConnection::connectToBus(address, name);
}

} // namespace

TEST(DesktopNotifications, ShowCutAndWithdrawAgainstTheService)
{
    TNotificationMock mock;
    ASSERT_FALSE(mock.address().isEmpty()) << "notification mock did not start";
    {
        TDesktopNotifications notices(privateBus(mock.address(), QStringLiteral("n1")));
        ASSERT_TRUE(notices.available());
        const QString longText(450, u'x');
        const uint first = notices.notify(QStringLiteral("Ann Smith"), longText, true);
        const uint second = notices.notify(QString(), QStringLiteral("3 new messages"), false);
        EXPECT_NE(first, 0u);
        EXPECT_NE(second, 0u);
        EXPECT_EQ(notices.notify(QString(), QString(), false), 0u) << "an empty notice is not sent";
        const QList<QVariantList> sent = mock.calls(QStringLiteral("Notify"));
        ASSERT_EQ(sent.size(), 2);
        // In a Notify call, argument 3 is the summary, 4 the body and 5 the list of actions. The
        // 450 units of longText arrive cut to MaxTextUnits.
        EXPECT_EQ(sent[0][3].toString(), QStringLiteral("Ann Smith"));
        EXPECT_EQ(sent[0][4].toString().size(), TDesktopNotifications::MaxTextUnits);
        EXPECT_EQ(sent[0][5].toStringList().value(0), QStringLiteral("default"));
        EXPECT_TRUE(sent[1][5].toStringList().isEmpty());

        // The spy has to exist before the click; wait() then runs the event loop that delivers the
        // signal.
        QSignalSpy clicked(&notices, &TDesktopNotifications::actionInvoked);
        ASSERT_TRUE(mock.click(first));
        ASSERT_TRUE(clicked.wait(10000));
        EXPECT_EQ(clicked.first().value(0).toUInt(), first);
        EXPECT_EQ(clicked.first().value(1).toString(), QStringLiteral("default"));

        notices.closeAll();
        // A click does not take a notice off the list, so the clicked one is closed as well: two
        // calls.
        EXPECT_EQ(mock.calls(QStringLiteral("CloseNotification")).size(), 2);
        EXPECT_TRUE(notices.shown().isEmpty());
    }
    QDBusConnection::disconnectFromBus(QStringLiteral("n1"));
}

TEST(DesktopNotifications, WithoutTheServiceNothingIsShown)
{
    QProcess bus;
    bus.start(QStringLiteral("dbus-daemon"),
              {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
    ASSERT_TRUE(bus.waitForStarted(10000));
    // The address on standard output is the sign that the bus is ready to be used.
    ASSERT_TRUE(bus.waitForReadyRead(30000));
    const QString address = QString::fromLatin1(bus.readLine().trimmed());
    {
        TDesktopNotifications notices(privateBus(address, QStringLiteral("n2")));
        EXPECT_FALSE(notices.available());
        EXPECT_EQ(notices.notify(QStringLiteral("t"), QStringLiteral("x"), true), 0u);
        notices.closeAll();
    }
    QDBusConnection::disconnectFromBus(QStringLiteral("n2"));
    bus.terminate();
    bus.waitForFinished(5000);
}

TEST(DesktopEntry, WrittenEntryPassesTheValidator)
{
    QTemporaryDir dir;
    // The apps folder does not exist yet in the fresh temporary folder, so writing the entry has
    // to create it.
    const QString path = dir.filePath(QStringLiteral("apps/quorvantelix-mail.desktop"));
    const QString exe = QStringLiteral("/opt/Quorvantelix Mail/qrvl");
    const QList<TDesktopAction> actions{
        {QStringLiteral("newtask"), QStringLiteral("New event"),
         DesktopExecArgument(exe) + QStringLiteral(" /jumplist newtask"),
         dir.filePath(QStringLiteral("Calendar.png"))},
        {QStringLiteral("newnote"), QStringLiteral("New note \"100%\""),
         DesktopExecArgument(exe) + QStringLiteral(" /jumplist newnote"), QString()},
    };
    const QString text = DesktopEntryText(QStringLiteral("Quorvantelix Mail"),
                                          DesktopExecArgument(exe) + " %u", QString(), actions);
    ASSERT_TRUE(WriteDesktopEntry(path, text));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString written = QString::fromUtf8(f.readAll());
    EXPECT_TRUE(written.contains(QStringLiteral("Actions=newtask;newnote;")));
    EXPECT_TRUE(written.contains(QStringLiteral("Exec=\"/opt/Quorvantelix Mail/qrvl\" /jumplist newnote")));
    QProcess validate;
    validate.start(QStringLiteral("desktop-file-validate"), {path});
    ASSERT_TRUE(validate.waitForFinished(30000));
    EXPECT_EQ(validate.exitCode(), 0) << validate.readAllStandardOutput().toStdString();
}

TEST(DesktopEntry, ExecArgumentsAreQuoted)
{
    // The dollar sign is escaped on two levels: quoting the argument gives \$, and the string
    // rules of the entry file double that backslash. A percent sign is doubled because it starts a
    // field code, and needs no quotes. An empty argument must become a pair of quotes, or it would
    // vanish.
    const struct
    {
        const char *in;
        const char *out;
    } cases[] = {
        {"/usr/bin/qrvl", "/usr/bin/qrvl"},
        {"/a b/qrvl", "\"/a b/qrvl\""},
        {"/a$b/q", "\"/a\\\\$b/q\""},
        {"/50%/q", "/50%%/q"},
        {"", "\"\""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(DesktopExecArgument(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
}
