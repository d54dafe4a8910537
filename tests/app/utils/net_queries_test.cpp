/*
 * Exercises the system queries with real files, lookups and child processes instead of mocks. DNS
 * servers are read from a file the test writes, host lookups can be replaced by a function passed
 * in, and console capture starts ordinary Unix programs. The URL scheme test writes desktop and
 * MIME files, so it needs the test mode of QStandardPaths around it.
 */
#include "app/utils/net_queries.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <thread>

namespace {

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(NetQueries, DnsServersAreDistinct)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("resolv.conf");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("# comment\nsearch example.org\nnameserver 10.0.0.1\nnameserver  10.0.0.2 \n"
               "options edns0\nnameserver 10.0.0.1\nnameserver fd00::1\n");
    file.close();
    QStringList servers{"stale"};
    ListDNSServers(servers, path);
    EXPECT_EQ(servers, QStringList({"10.0.0.1", "10.0.0.2", "fd00::1"}));
    ListDNSServers(servers, dir.filePath("missing"));
    EXPECT_TRUE(servers.isEmpty());
}

TEST(NetQueries, HostLookupWithTimeLimit)
{
    EXPECT_EQ(ResolveHostAddress("127.0.0.1"), "127.0.0.1");
    EXPECT_EQ(ResolveHostAddress("10.1.2.3"), "10.1.2.3");
    EXPECT_EQ(ResolveHostAddress("localhost"), "127.0.0.1");
    EXPECT_EQ(ResolveHostAddress("", 1000, [](const QString &) { return QString(); }), "");

    QElapsedTimer timer;
    timer.start();
    // The limit is 200 ms and the lookup takes 700 ms. Returning in under 600 ms proves that the
    // call gives up on the lookup instead of waiting for it to end.
    const QString late = ResolveHostAddress("slow.example", 200, [](const QString &) {
        std::this_thread::sleep_for(std::chrono::milliseconds(700));
        return QStringLiteral("192.0.2.1");
    });
    EXPECT_EQ(late, "");
    EXPECT_LT(timer.elapsed(), 600);
    // Let the overrunning lookup finish while the test still runs; its result must go nowhere.
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
}

TEST(NetQueries, ConsoleCapture)
{
    // Standard output and standard error arrive in one result, in the order written.
    EXPECT_EQ(RunConsoleCapture("sh", {"-c", "echo out; echo err 1>&2"}, QDir::tempPath()), "out\nerr\n");
    // Arguments reach the program as they are: nothing is interpreted by a shell.
    EXPECT_EQ(RunConsoleCapture("printf", {"%s|", "a; echo injected", "$(id)"}, QDir::tempPath()),
              "a; echo injected|$(id)|");
    QTemporaryDir dir;
    EXPECT_EQ(RunConsoleCapture("pwd", {}, dir.path()).trimmed(), QDir(dir.path()).canonicalPath().toUtf8());
    // Without arguments cat copies its input until the end, so the call returns promptly only if
    // the input is at its end from the start.
    EXPECT_EQ(RunConsoleCapture("cat", {}, dir.path()), "") << "the program gets no standard input";
    EXPECT_EQ(RunConsoleCapture("/nonexistent/program", {}, dir.path()), "");
}

TEST(NetQueries, AuthUrlSchemeRegistration)
{
    // Test mode moves the writable standard locations to separate test folders, so the user's own
    // mimeapps.list stays untouched. It applies to the whole process and is switched off at the
    // end.
    QStandardPaths::setTestModeEnabled(true);
    const QString mimeApps =
        QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/mimeapps.list";
    const QString scheme = "com.example.apps.123-abc";
    const QString desktop = AuthURLProtocolDesktopFile(scheme);

    ASSERT_TRUE(RegisterAuthURLProtocol(scheme, "/opt/my \"prog\"/qrvl"));
    // Registering twice must not add a second line to mimeapps.list, which the count of 1 below
    // checks.
    ASSERT_TRUE(RegisterAuthURLProtocol(scheme, "/opt/my \"prog\"/qrvl"));
    const QByteArray entry = readAll(desktop);
    // In the file two backslashes precede each inner quote: one escapes the quote within the Exec
    // argument, and the desktop format's string escaping doubles that backslash.
    EXPECT_TRUE(entry.contains("Exec=\"/opt/my \\\\\"prog\\\\\"/qrvl\" %u\n")) << entry.constData();
    EXPECT_TRUE(entry.contains("MimeType=x-scheme-handler/com.example.apps.123-abc;\n"));
    EXPECT_TRUE(entry.contains("Name=URL:QRVL Authorizing protocol\n"));
    const QByteArray defaults = readAll(mimeApps);
    EXPECT_EQ(defaults.count(
                  "x-scheme-handler/com.example.apps.123-abc=qrvl-auth-com.example.apps.123-abc.desktop"),
              1);

    EXPECT_TRUE(UnregisterAuthURLProtocol(scheme));
    EXPECT_FALSE(QFile::exists(desktop));
    EXPECT_FALSE(readAll(mimeApps).contains("x-scheme-handler/com.example"));
    EXPECT_TRUE(UnregisterAuthURLProtocol("never.registered"));

    // The scheme becomes part of the desktop file's name, so one with a path in it is refused, as
    // is an empty one.
    EXPECT_FALSE(RegisterAuthURLProtocol("../escape", "/bin/true"));
    EXPECT_FALSE(RegisterAuthURLProtocol("", "/bin/true"));
    // With the third argument true the call reports success but writes no desktop file.
    EXPECT_TRUE(RegisterAuthURLProtocol("packaged.scheme", "/bin/true", true));
    EXPECT_FALSE(QFile::exists(AuthURLProtocolDesktopFile("packaged.scheme")));
    QStandardPaths::setTestModeEnabled(false);
}

} // namespace
