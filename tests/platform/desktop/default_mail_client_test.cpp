// The program as the "mailto:" handler, through the real xdg-mime on a private configuration and
// data folder.

#include "platform/desktop/default_mail_client.h"
#include "platform/desktop/desktop_entry.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

// xdg-mime passes over an entry whose program does not exist: the entry names this test program,
// as the real one names the running program.
QString ownExec()
{
    return DesktopExecArgument(QCoreApplication::applicationFilePath()) + " %u";
}

class DefaultMailClientTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // Each test runs in a process of its own: the environment is the test's alone.
        qputenv("XDG_CONFIG_HOME", (dir.path() + "/config").toLocal8Bit());
        qputenv("XDG_DATA_HOME", (dir.path() + "/data").toLocal8Bit());
        qputenv("XDG_DATA_DIRS", (dir.path() + "/data").toLocal8Bit());
        ASSERT_TRUE(QDir().mkpath(dir.path() + "/config"));
        ASSERT_TRUE(QDir().mkpath(dir.path() + "/data/applications"));
    }
    void writeOtherHandler()
    {
        QFile f(dir.path() + "/data/applications/other-mail.desktop");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[Desktop Entry]\nType=Application\nName=Other\nExec=/bin/true %u\n"
                "MimeType=x-scheme-handler/mailto;\n");
    }
    void setHandler(const QString &entry)
    {
        ASSERT_EQ(QProcess::execute("xdg-mime", {"default", entry, MailtoMimeType}), 0);
    }
    QTemporaryDir dir;
};

TEST_F(DefaultMailClientTest, EntryDeclaresMailtoLinks)
{
    const QString text = DesktopEntryText("Quorvantelix Mail", "qrvl %u", QString(), {});
    EXPECT_TRUE(text.contains("\nMimeType=x-scheme-handler/mailto;\n"));
    EXPECT_TRUE(text.contains("\nExec=qrvl %u\n"));
    EXPECT_TRUE(UserDesktopEntryPath().startsWith(dir.path() + "/data/applications/"));
    EXPECT_TRUE(UserDesktopEntryPath().endsWith("/" + DesktopEntryFileName()));
}

TEST_F(DefaultMailClientTest, RegisteringMakesTheProgramTheHandlerUntilAnotherIsChosen)
{
    writeOtherHandler();
    setHandler("other-mail.desktop");
    ASSERT_TRUE(WriteDesktopEntry(UserDesktopEntryPath(),
                                  DesktopEntryText("Quorvantelix Mail", ownExec(), QString(), {})));
    EXPECT_FALSE(IsDefaultMailClient());

    EXPECT_TRUE(RegisterDefaultMailClient());
    EXPECT_TRUE(IsDefaultMailClient());
    QFile list(dir.path() + "/config/mimeapps.list");
    ASSERT_TRUE(list.open(QIODevice::ReadOnly));
    EXPECT_TRUE(list.readAll().contains("x-scheme-handler/mailto=quorvantelix-mail.desktop"));

    setHandler("other-mail.desktop");
    EXPECT_FALSE(IsDefaultMailClient());
}

TEST_F(DefaultMailClientTest, WithoutXdgMimeNothingIsClaimed)
{
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", dir.path().toLocal8Bit());
    EXPECT_FALSE(IsDefaultMailClient());
    EXPECT_FALSE(RegisterDefaultMailClient());
    qputenv("PATH", path);
}

} // namespace
