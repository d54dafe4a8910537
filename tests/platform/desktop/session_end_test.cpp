/*
 * Checks that the inhibitor lock held by TSessionEnd follows its state, as a mocked logind on a
 * private bus sees it. The fixture opens a connection for each test; modes() reads the locks back
 * from logind, and announceShutdown() makes the mock emit the shutdown signal. heldMode() is
 * compared directly, while the list at logind changes a little later and is polled with waitUntil.
 * Each TSessionEnd lives in the test body, so it is gone before TearDown closes the connection.
 */
#include "platform/desktop/session_end.h"

#include "desktop_peers.h"

#include "tests/common/wait_until.h"

#include <gtest/gtest.h>

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDBusVariant>
#include <QSignalSpy>
#include <QTest>

namespace {

struct Inhibitor
{
    QString what, who, why, mode;
};

class SessionEndTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (logind.address().isEmpty())
            GTEST_FAIL() << "private bus with logind mock did not start";
        // The fixture's address makes the name unique among fixtures alive at the same time.
        name = QStringLiteral("session-end-%1").arg(quintptr(this));
        bus = std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(logind.address(), name));
        ASSERT_TRUE(bus->isConnected());
    }
    void TearDown() override
    {
        // The handle goes first, so that no reference is left here when the named connection is
        // closed.
        bus.reset();
        QDBusConnection::disconnectFromBus(name);
    }
    QList<Inhibitor> inhibitors()
    {
        QDBusMessage call =
            QDBusMessage::createMethodCall("org.freedesktop.login1", "/org/freedesktop/login1",
                                           "org.freedesktop.login1.Manager", "ListInhibitors");
        const QDBusMessage reply = bus->call(call);
        QList<Inhibitor> out;
        // A failed call gives the same empty list as a logind without locks.
        if (reply.type() != QDBusMessage::ReplyMessage)
            return out;
        const QDBusArgument arg = reply.arguments().at(0).value<QDBusArgument>();
        arg.beginArray();
        while (!arg.atEnd()) {
            Inhibitor i;
            uint uid = 0, pid = 0;
            arg.beginStructure();
            // The fields must be read in the order and with the types they have on the wire; uid
            // and pid are read just to get past them.
            arg >> i.what >> i.who >> i.why >> i.mode >> uid >> pid;
            arg.endStructure();
            out << i;
        }
        arg.endArray();
        return out;
    }
    QStringList modes()
    {
        QStringList out;
        for (const Inhibitor &i : inhibitors())
            out << i.what + "/" + i.mode;
        return out;
    }
    void announceShutdown(bool start)
    {
        QDBusMessage call = QDBusMessage::createMethodCall(
            "org.freedesktop.login1", "/org/freedesktop/login1", "org.freedesktop.DBus.Mock", "EmitSignal");
        // EmitSignal takes the interface, the signal name, the D-Bus signature and the list of
        // arguments; "b" stands for the one boolean.
        call << QStringLiteral("org.freedesktop.login1.Manager") << QStringLiteral("PrepareForShutdown")
             << QStringLiteral("b") << QVariant::fromValue(QVariantList{start});
        const QDBusMessage reply = bus->call(call);
        ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
    }

    desktoptest::TLogindMock logind;
    QString name;
    std::unique_ptr<QDBusConnection> bus;
};

} // namespace

TEST_F(SessionEndTest, HoldsADelayAndSwitchesToABlockWhileClosingIsBlocked)
{
    TSessionEnd end(*bus);
    EXPECT_EQ(end.heldMode(), QStringLiteral("delay"));
    ASSERT_TRUE(qrvltest::waitUntil([&] { return modes() == QStringList{"shutdown/delay"}; })) << "modes()";

    end.setBlockClosing(true);
    EXPECT_EQ(end.heldMode(), QStringLiteral("block"));
    // The old lock goes once logind sees its descriptor closed.
    ASSERT_TRUE(qrvltest::waitUntil([&] { return modes() == QStringList{"shutdown/block"}; })) << "modes()";

    end.setBlockClosing(false);
    ASSERT_TRUE(qrvltest::waitUntil([&] { return modes() == QStringList{"shutdown/delay"}; })) << "modes()";
}

TEST_F(SessionEndTest, ShutdownAnnouncementEndsTheSessionAndGivesTheDelayBack)
{
    TSessionEnd end(*bus);
    QSignalSpy ending(&end, &TSessionEnd::sessionEnding);
    ASSERT_TRUE(qrvltest::waitUntil([&] { return modes() == QStringList{"shutdown/delay"}; })) << "modes()";
    announceShutdown(true);
    ASSERT_TRUE(ending.wait(10000));
    EXPECT_EQ(ending.size(), 1);
    // A delay holds up the shutdown until its lock is released, so the lock has to go once the
    // session end has been told.
    ASSERT_TRUE(qrvltest::waitUntil([&] { return modes() == QStringList(); })) << "modes()";

    // Cancelled: the next shut-down finds us prepared again.
    announceShutdown(false);
    ASSERT_TRUE(qrvltest::waitUntil([&] { return modes() == QStringList{"shutdown/delay"}; })) << "modes()";
}

TEST_F(SessionEndTest, ABlockIsKeptThroughTheAnnouncement)
{
    TSessionEnd end(*bus);
    end.setBlockClosing(true);
    QSignalSpy ending(&end, &TSessionEnd::sessionEnding);
    announceShutdown(true);
    ASSERT_TRUE(ending.wait(10000));
    // Unlike the delay, a block is not given back on the announcement, or the shutdown would go
    // ahead in spite of it.
    EXPECT_EQ(end.heldMode(), QStringLiteral("block"));
    ASSERT_TRUE(qrvltest::waitUntil([&] { return modes() == QStringList{"shutdown/block"}; })) << "modes()";
}
