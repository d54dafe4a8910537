/*
 * Checks the small helpers under the engine layer: name normalisation, descriptor area sizes, a
 * zeroing reallocation, a timer and the decoding of database information replies. No database is
 * opened, as the replies are built by hand as byte strings. The timer needs a running event loop,
 * so its test pumps Qt events itself and limits each wait with a clock.
 */
#include "db/engine/ib_database_info.h"
#include "db/engine/ib_utils.h"

#include "engine_test_support.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>

using namespace enginetest;

TEST(EngineUtilities, NormalizeIdentifier)
{
    // In dialect 3 a plain name is trimmed and upper-cased, while a quoted one keeps its case,
    // loses the outer quotes and has doubled quotes inside halved. In dialect 1 quotes are
    // ordinary characters and stay.
    struct Case
    {
        int dialect;
        QString name;
        QString normal;
    } cases[] = {
        {3, " MixedCase ", "MIXEDCASE"},
        {3, "\"Say \"\"hi\"\"\"", "Say \"hi\""},
        {1, "\"Quoted\"", "\"QUOTED\""},
        {3, "\"\"", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(NormalizeIdentifier(c.dialect, c.name), c.normal) << c.name.toStdString();
}

TEST(EngineUtilities, DescriptorAreaAndZeroedBuffers)
{
    EXPECT_EQ(DescriptorAreaSize(0), 24);
    EXPECT_EQ(DescriptorAreaSize(1), 184);
    char *buffer = nullptr;
    ReallocZeroed(buffer, 0, 4);
    buffer[0] = 'x';
    buffer[3] = 'y';
    // The stated old size is 2, so only 'x' and the zero after it are kept. The 'y' at index 3
    // must be cleared although it lay inside the old buffer.
    ReallocZeroed(buffer, 2, 6);
    EXPECT_EQ(QByteArray(buffer, 6), QByteArray("x\0\0\0\0\0", 6));
    ReallocZeroed(buffer, 6, 0);
    EXPECT_EQ(buffer, nullptr);
}

TEST(EngineUtilities, TimerFiresOnlyWithIntervalAndHandler)
{
    int ticks = 0;
    TIBTimer silent;
    silent.SetInterval(0);
    silent.SetOnTimer([&] { ++ticks; });
    TIBTimer withoutHandler;
    withoutHandler.SetInterval(5);
    TIBTimer running;
    int runningTicks = 0;
    running.SetInterval(5);
    running.SetOnTimer([&] { ++runningTicks; });
    // Until the running timer has ticked twice: a loaded machine may hold the process back.
    QElapsedTimer clock;
    clock.start();
    while (runningTicks < 2 && clock.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    EXPECT_EQ(ticks, 0);
    EXPECT_GE(runningTicks, 2);
    running.SetEnabled(false);
    // The count is taken after the timer is disabled, so even one later tick in the next 30 ms
    // shows.
    const int stopped = runningTicks;
    clock.restart();
    while (clock.elapsed() < 30)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    EXPECT_EQ(runningTicks, stopped);
}

TEST(DatabaseInformation, DecodesReplies)
{
    // Three attachments by two users, one of them twice, in reply order.
    const QByteArray users = Bytes({53, 6, 0, 5}) + "ALICE" + Bytes({53, 4, 0, 3}) + "BOB" +
                             Bytes({53, 6, 0, 5}) + "ALICE" + Bytes({1});
    EXPECT_EQ(TIBDatabaseInfo::DecodeUserNames(users), (QStringList{"ALICE", "BOB", "ALICE"}));
    EXPECT_TRUE(TIBDatabaseInfo::DecodeUserNames(Bytes({1, 0, 0})).isEmpty());

    EXPECT_EQ(TIBDatabaseInfo::DecodeDialect(Bytes({62, 1, 0, 3, 1})), 3);
    EXPECT_EQ(TIBDatabaseInfo::DecodeDialect(Bytes({2, 0, 0})), 1);

    // The minor number is written behind the decimal point, so 11 and 10 make 11.10, which as a
    // double equals 11.1.
    EXPECT_DOUBLE_EQ(TIBDatabaseInfo::MakeFullODS(11, 2), 11.2);
    EXPECT_DOUBLE_EQ(TIBDatabaseInfo::MakeFullODS(11, 10), 11.1);

    // The length 12 covers two entries of six bytes, a table number in two bytes and a count in
    // four, low byte first. The last count, 0 1 0 0, is therefore 256.
    const QByteArray counts = Bytes({23, 12, 0, 128, 0, 5, 0, 0, 0, 129, 0, 0, 1, 0, 0, 1});
    EXPECT_EQ(TIBDatabaseInfo::DecodeOperationCounts(counts), (QStringList{"128=5", "129=256"}));

    // The length 12 is the byte 2, then 4 with its four characters and 5 with its five: 1 + 5 + 6.
    const QByteArray id = Bytes({4, 12, 0, 2, 4}) + "/a.b" + Bytes({5}) + "host1" + Bytes({1});
    EXPECT_EQ(TIBDatabaseInfo::DecodeCountedString(id, 0), "/a.b");
    EXPECT_EQ(TIBDatabaseInfo::DecodeCountedString(id, 1), "host1");
}
