/*
 * Points the log folder at a temporary directory and checks that MailLog leaves no file while full
 * logs are off, and that two lines written before one FreeMailLog end up in a single file.
 */
#include "mail/engine/mail_log.h"

#include "app/core/program_folders.h"
#include "app/start/settings.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

namespace {

TEST(MailLog, WritesTheMailLogOnlyWhileFullLogsIsOn)
{
    QTemporaryDir logs;
    const QString savedLogs = LogsFolder;
    const bool savedFullLogs = Settings::Sync.FullLogs;
    LogsFolder = logs.path() + QLatin1Char('/');

    Settings::Sync.FullLogs = false;
    MailLog(QStringLiteral("IMAP worker started"));
    FreeMailLog();
    EXPECT_TRUE(QDir(logs.path()).entryList(QDir::Files).isEmpty());

    Settings::Sync.FullLogs = true;
    MailLog(QStringLiteral("IMAP worker started"));
    MailLog(QStringLiteral("Folder INBOX: 3 new"));
    FreeMailLog(); // closes and packs the one file of both lines
    const QStringList files = QDir(logs.path()).entryList({QStringLiteral("Mail_*")}, QDir::Files);
    EXPECT_EQ(files.size(), 1) << files.join(QLatin1Char(',')).toStdString();

    Settings::Sync.FullLogs = savedFullLogs;
    // Both settings are global; later tests would otherwise log into a directory that is gone.
    LogsFolder = savedLogs;
}

} // namespace
