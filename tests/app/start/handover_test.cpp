/*
 * Checks how a later start of the program hands its command line, a sign-in redirect or an
 * activation to an instance already running, and how one process holds the single-instance lock.
 * The tests start the peer program as real processes, which meet through the runtime folder the
 * fixtures put into the environment, and judge the result by exit codes and by the log a serving
 * peer writes. Tests of the record format and of the peer check run a server inside the test
 * process instead, so they must keep turning the event loop while they wait for an answer.
 */
#include "app/start/handover.h"
#include "app/start/instance.h"

#include "process_helpers.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include <cstring>
#include <grp.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace starttest;

namespace {

const QString Peer = QStringLiteral(QRVL_INSTANCE_PEER);

// The members exist before a test body runs, so every child inherits the private runtime folder.
// Child objects are locals of the body and are destroyed first, which ends the processes while
// their folders still exist.
class HandOverTest : public ::testing::Test
{
protected:
    RuntimeFolder runtime;
    QTemporaryDir logs;

    // A running instance whose hand-over log is logs/<name>.
    std::unique_ptr<Child> startInstance(const QString &name, const QString &accept)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QRVL_PEER_LOG"), logPath(name));
        env.insert(QStringLiteral("QRVL_PEER_ACCEPT"), accept);
        auto child = std::make_unique<Child>(Peer, QStringList{QStringLiteral("serve")}, env);
        // The peer prints "ready" only after Listen() succeeded, so a forward that follows cannot
        // arrive too early. EXPECT is used because ASSERT needs a function returning void.
        EXPECT_TRUE(child->waitForLine("ready")) << "instance " << name.toStdString() << " did not start";
        return child;
    }
    QString logPath(const QString &name) const { return logs.filePath(name); }
    QString log(const QString &name) const { return readText(logPath(name)); }

    // A later start that hands text over; its exit code (0: taken).
    int forward(const QString &kind, const QString &text)
    {
        // A hang or a crash of the sender gives -1 from finish(), which stays distinct from 1, the
        // answer "not taken".
        Child later(Peer, {QStringLiteral("forward"), kind, text});
        return later.finish();
    }
};

TEST_F(HandOverTest, FileIsTakenByTheRunningInstance)
{
    auto first = startInstance(QStringLiteral("first"), QStringLiteral("1"));
    EXPECT_EQ(forward(QStringLiteral("command"), QStringLiteral("/home/me/In box/Letter.EML")), 0);
    EXPECT_EQ(log(QStringLiteral("first")), QStringLiteral("command /home/me/In box/Letter.EML\n"));
}

TEST_F(HandOverTest, InstanceWithoutDatabaseAnswersNotTaken)
{
    // The peer logs a text before it decides on it, so the log shows the record arrived although
    // the sender exits with 1.
    auto first = startInstance(QStringLiteral("first"), QStringLiteral("0"));
    EXPECT_EQ(forward(QStringLiteral("command"), QStringLiteral("/mailto:a@b.example")), 1);
    EXPECT_EQ(log(QStringLiteral("first")), QStringLiteral("command /mailto:a@b.example\n"));
}

TEST_F(HandOverTest, NothingRunningMeansNotTakenAtOnce)
{
    QElapsedTimer timer;
    timer.start();
    EXPECT_EQ(forward(QStringLiteral("command"), QStringLiteral("a.ics")), 1);
    EXPECT_LT(timer.elapsed(), 5000);
}

TEST_F(HandOverTest, OnlyOneOfTwoTakingInstancesGetsTheCommand)
{
    auto a = startInstance(QStringLiteral("a"), QStringLiteral("1"));
    auto b = startInstance(QStringLiteral("b"), QStringLiteral("1"));
    EXPECT_EQ(forward(QStringLiteral("command"), QStringLiteral("/jumplist newtask")), 0);
    // Each contains() counts as 0 or 1. A sum of 2 would mean the command ran twice, 0 that it was
    // lost; which of the two instances takes it is left open.
    const int copies = int(log(QStringLiteral("a")).contains(QStringLiteral("newtask"))) +
                       int(log(QStringLiteral("b")).contains(QStringLiteral("newtask")));
    EXPECT_EQ(copies, 1);
}

TEST_F(HandOverTest, ActivationReachesEveryInstance)
{
    auto a = startInstance(QStringLiteral("a"), QStringLiteral("0"));
    auto b = startInstance(QStringLiteral("b"), QStringLiteral("0"));
    // For "activate" the sender exits with 0 whether or not anyone listens, so the logs are the
    // real proof. They are read right after it ends, hence the sender must not return before the
    // instances have handled the record.
    EXPECT_EQ(forward(QStringLiteral("activate"), QString()), 0);
    EXPECT_EQ(log(QStringLiteral("a")), QStringLiteral("activate\n"));
    EXPECT_EQ(log(QStringLiteral("b")), QStringLiteral("activate\n"));
}

TEST_F(HandOverTest, RedirectReachesTheSignInWindow)
{
    auto first = startInstance(QStringLiteral("first"), QStringLiteral("1"));
    const QString url = QStringLiteral("qrvl-auth:/auth?code=4/0Ab&state=xyz");
    EXPECT_EQ(forward(QStringLiteral("auth"), url), 0);
    EXPECT_EQ(log(QStringLiteral("first")), QStringLiteral("auth ") + url + u'\n');
}

TEST_F(HandOverTest, HungInstanceCannotHoldUpAStart)
{
    // "hang" blocks the peer's event loop for 30 seconds after the record is logged, so no answer
    // comes within the sender's time limit and the text counts as not taken. The extra 3000 ms
    // below leave room for starting the sender process.
    auto hung = startInstance(QStringLiteral("hung"), QStringLiteral("hang"));
    QElapsedTimer timer;
    timer.start();
    EXPECT_EQ(forward(QStringLiteral("command"), QStringLiteral("x.vcf")), 1);
    EXPECT_LT(timer.elapsed(), HandOverTimeoutMs + 3000);
    // The peer is still asleep here; killing it spares the wait of up to 3 seconds in the
    // destructor of Child.
    hung->killHard();
}

TEST_F(HandOverTest, SocketOfACrashedInstanceIsCleared)
{
    auto crashed = startInstance(QStringLiteral("crashed"), QStringLiteral("1"));
    // The process id is part of the socket's file name and has to be read while the process runs,
    // since QProcess reports 0 afterwards.
    const qint64 pid = crashed->process().processId();
    const QString socket = HandOverFolder() + QStringLiteral("instance-") + QString::number(pid);
    // Without this check a wrongly built path would let the last expectation pass, because that
    // file would not exist either.
    ASSERT_TRUE(QFileInfo::exists(socket));
    crashed->killHard();
    EXPECT_EQ(forward(QStringLiteral("command"), QStringLiteral("x.eml")), 1);
    EXPECT_FALSE(QFileInfo::exists(socket));
}

TEST_F(HandOverTest, FolderIsPrivateToTheUser)
{
    const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                      QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
    EXPECT_EQ(QFileInfo(HandOverFolder()).permissions() & others, QFile::Permissions());
    EXPECT_TRUE(HandOverFolder().startsWith(runtime.path()));
}

// Starts of one user meet in one folder, even when the session gave them no runtime folder and
// their parents handed down different temporary folders; a runtime folder others may write to is
// not taken.
TEST(HandOverFolderChoice, EveryStartOfTheUserFindsTheSameFolder)
{
    const QByteArray oldRuntime = qgetenv("XDG_RUNTIME_DIR");
    const QByteArray oldTemp = qgetenv("TMPDIR");
    QTemporaryDir tempA, tempB, shared;
    // Qt's permission flags take one hex digit each for owner, user, group and others, so 0x7777
    // opens the folder to everybody; it is not the octal mode.
    ASSERT_TRUE(QFile::setPermissions(shared.path(), QFile::Permissions(0x7777)));
    struct Case
    {
        const char *name;
        QByteArray runtime; // empty: not set
    };
    const Case cases[] = {{"no runtime folder", {}},
                          {"runtime folder open to others", shared.path().toUtf8()}};
    for (const Case &c : cases) {
        if (c.runtime.isEmpty())
            qunsetenv("XDG_RUNTIME_DIR");
        else
            qputenv("XDG_RUNTIME_DIR", c.runtime);
        // Only TMPDIR changes between the two calls, so a folder derived from it would give two
        // different paths.
        qputenv("TMPDIR", tempA.path().toUtf8());
        const QString first = HandOverFolder();
        qputenv("TMPDIR", tempB.path().toUtf8());
        const QString second = HandOverFolder();
        EXPECT_EQ(first.toStdString(), second.toStdString()) << c.name;
        for (const QString &other : {tempA.path(), tempB.path(), shared.path()})
            EXPECT_FALSE(first.startsWith(other)) << c.name << " " << first.toStdString();
        EXPECT_EQ(QFileInfo(first).ownerId(), ::geteuid()) << c.name;
        EXPECT_EQ(QFileInfo(first).permissions() & (QFile::WriteGroup | QFile::WriteOther),
                  QFile::Permissions())
            << c.name;
    }
    qputenv("XDG_RUNTIME_DIR", oldRuntime);
    // qgetenv() returns a null array for an unset variable, which tells it from one set to
    // nothing.
    if (oldTemp.isNull())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", oldTemp);
}

// A record sent byte for byte to a server of this process; the answer, or -1 without one.
int rawExchange(const QString &path, const QByteArray &bytes)
{
    QLocalSocket socket;
    socket.connectToServer(path);
    if (!socket.waitForConnected(60000))
        return -1;
    socket.write(bytes);
    QElapsedTimer timer;
    timer.start();
    // The server lives in this same thread, so a blocking wait for the answer would keep it from
    // ever reading the record. The loop also ends when the server hangs up, and the byte count is
    // tested again afterwards because an answer may arrive together with the disconnect.
    while (socket.bytesAvailable() < 4 && socket.state() == QLocalSocket::ConnectedState &&
           timer.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    if (socket.bytesAvailable() < 4)
        return -1;
    return int(qFromLittleEndian<quint32>(socket.read(4).constData()));
}

QByteArray record(quint32 kind, quint32 count, const QByteArray &data)
{
    // Builds the wire form: four bytes kind, four bytes data length, both little-endian, then the
    // data. The length is a separate argument so that it can contradict the data: with 0x7FFFFFF0
    // and six bytes of data, 14 bytes are sent.
    QByteArray bytes(8, '\0');
    qToLittleEndian(kind, bytes.data());
    qToLittleEndian(count, bytes.data() + 4);
    return bytes + data;
}

TEST_F(HandOverTest, MalformedRecordsAreRefusedUnread)
{
    THandOverServer server;
    int calls = 0;
    server.OnCommandLine = [&](const QString &) { return ++calls, true; };
    ASSERT_TRUE(server.Listen());
    // The text is UTF-16, two bytes a character, so "ab" with its NUL takes 6 bytes. The explicit
    // length is needed because the literal contains zero bytes. Cutting it to 5 splits a
    // character, cutting it to 4 drops the NUL.
    const QByteArray ab("a\0b\0\0\0", 6); // "ab" and its NUL
    const quint32 command = quint32(THandOverKind::CommandLine);
    const struct
    {
        const char *what;
        QByteArray bytes;
        // Serves as the expected number of calls too: a taken record reaches the callback once, a
        // refused one not at all. A refusal is a real answer of 0; a connection closed without one
        // would give -1.
        int answer;
    } cases[] = {
        {"well formed", record(command, 6, ab), 1},
        {"unknown kind", record(0x12345678, 6, ab), 0},
        {"odd byte count", record(command, 5, ab.left(5)), 0},
        {"no terminating NUL", record(command, 4, ab.left(4)), 0},
        {"longer than any command line", record(command, 0x7FFFFFF0, ab), 0},
        {"empty", record(command, 0, QByteArray()), 0},
    };
    for (const auto &c : cases) {
        calls = 0;
        EXPECT_EQ(rawExchange(server.SocketPath(), c.bytes), c.answer) << c.what;
        EXPECT_EQ(calls, c.answer) << c.what;
    }
}

TEST(HandOverPeer, OnlyTheSameUserMayHandOver)
{
    // Only equality counts: even root (0) may not hand over to user 1000.
    const struct
    {
        uid_t peer, own;
        bool allowed;
    } cases[] = {{1000, 1000, true}, {0, 0, true}, {65534, 0, false}, {0, 1000, false}, {1001, 1000, false}};
    for (const auto &c : cases)
        EXPECT_EQ(HandOverPeerAllowed(c.peer, c.own), c.allowed) << c.peer << " to " << c.own;
}

// The child sends a command record over a plain socket, as another user's process would, and
// exits with the answer (2: none, 3: could not connect).
[[noreturn]] void sendAsChild(const QByteArray &path, uid_t uid, const QByteArray &bytes)
{
    // A child that gets stuck is ended by the alarm signal, which the parent sees as an abnormal
    // end.
    alarm(10);
    // The user id goes last, because after giving up root the process could no longer change its
    // groups. Leaving with _exit() skips the exit handlers and buffered output copied from the
    // test process by fork().
    if (uid != ::geteuid() &&
        (::setgroups(0, nullptr) != 0 || ::setgid(gid_t(uid)) != 0 || ::setuid(uid) != 0))
        _exit(4);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.constData(), sizeof address.sun_path - 1);
    if (::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0)
        _exit(3);
    // A refused peer is answered and dropped at once, possibly before its record is out: the
    // write then fails, but the answer is already waiting to be read.
    const bool sent = ::send(fd, bytes.constData(), size_t(bytes.size()), MSG_NOSIGNAL) == bytes.size();
    unsigned char answer[4];
    size_t got = 0;
    // A stream may deliver the four bytes in pieces. If it ends early, the exit code tells whether
    // the record had gone out (2) or the send had failed as well (5).
    while (got < 4) {
        const ssize_t n = ::read(fd, answer + got, 4 - got);
        if (n <= 0)
            _exit(sent ? 2 : 5);
        got += size_t(n);
    }
    // The lowest byte of the little-endian answer comes first, so the exit code is 0 or 1 and
    // cannot be mistaken for the error codes 2 to 5.
    _exit(answer[0]);
}

TEST_F(HandOverTest, ProcessOfAnotherUserIsRefused)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "switching to another user needs root";
    THandOverServer server;
    QStringList taken;
    server.OnCommandLine = [&](const QString &text) { return taken << text, true; };
    ASSERT_TRUE(server.Listen());
    const QByteArray path = server.SocketPath().toLocal8Bit();
    // Open the way to the socket, as a careless folder set-up would, so only the peer check stands
    // (the runtime folder lies inside the test program's private folders).
    QStringList folders{HandOverFolder()};
    // Reaching a socket needs search permission on every folder above it, so all parents below the
    // root are collected.
    for (QDir up(runtime.path()); !up.isRoot(); up.cdUp())
        folders << up.absolutePath();
    for (const QString &folder : folders)
        QFile::setPermissions(folder, QFile::permissions(folder) | QFile::ExeOther);
    // On Linux, connecting needs write permission on the socket file, which exists only after
    // Listen().
    QFile::setPermissions(QString::fromLocal8Bit(path), QFile::Permissions(0x7777));
    const QByteArray bytes = record(quint32(THandOverKind::CommandLine), 6, QByteArray("a\0b\0\0\0", 6));

    const struct
    {
        uid_t uid;
        // The row for uid 0 is the control: it proves that the opened path works, so the 0 for uid
        // 65534 comes from the user check.
        int answer;
    } cases[] = {{0, 1}, {65534, 0}};
    for (const auto &c : cases) {
        taken.clear();
        const pid_t child = ::fork();
        if (child == 0)
            sendAsChild(path, c.uid, bytes);
        int status = 0;
        QElapsedTimer timer;
        timer.start();
        // The parent has to serve the child it waits for, so it polls without blocking and handles
        // events in between.
        while (::waitpid(child, &status, WNOHANG) == 0 && timer.elapsed() < 120000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        ASSERT_TRUE(WIFEXITED(status)) << "uid " << c.uid;
        EXPECT_EQ(WEXITSTATUS(status), c.answer) << "uid " << c.uid;
        EXPECT_EQ(taken.size(), c.answer) << "uid " << c.uid;
    }
}

class SingleInstanceLockTest : public ::testing::Test
{
protected:
    RuntimeFolder runtime;
};

TEST_F(SingleInstanceLockTest, SecondHolderIsRefusedUntilTheFirstDies)
{
    Child first(Peer, {QStringLiteral("lock")});
    // The first process must hold the lock before the second starts, otherwise either of them
    // could win.
    ASSERT_TRUE(first.waitForLine("locked"));
    Child second(Peer, {QStringLiteral("lock")});
    EXPECT_TRUE(second.waitForLine("busy"));
    EXPECT_EQ(second.finish(), 1);

    first.killHard(); // the lock file of a dead process stays behind
    // Makes sure a leftover file is really there, so the third process has to see past it.
    ASSERT_TRUE(QFileInfo::exists(SingleInstanceLockPath()));
    Child third(Peer, {QStringLiteral("lock")});
    EXPECT_TRUE(third.waitForLine("locked"));
}

TEST_F(SingleInstanceLockTest, OrderlyEndGivesTheLockUp)
{
    Child first(Peer, {QStringLiteral("lock")});
    ASSERT_TRUE(first.waitForLine("locked"));
    // The test process itself competes here: it is refused while the child lives and succeeds
    // after the child's orderly end. It must then release the lock, which also removes the file.
    EXPECT_FALSE(AcquireSingleInstanceLock());
    EXPECT_EQ(first.terminate(), 0);
    EXPECT_TRUE(AcquireSingleInstanceLock());
    ReleaseSingleInstanceLock();
    EXPECT_FALSE(QFileInfo::exists(SingleInstanceLockPath()));
}

} // namespace
