#include "db/sql_log.h"

#include "app/start/settings.h"
#include "app/utils/log_files.h"

#include <QStringList>
#include <QTime>

#include <memory>
#include <mutex>

namespace {

constexpr int MaxRecentLines = 20;

std::mutex linesLock;
QStringList recentLines; // newest first

// Created outside the list's lock; its own mutex keeps two threads from creating two files.
std::mutex fileLock;
std::unique_ptr<TLog> sqlLogFile;

} // namespace

void SQLLogAdd(const QString &Text)
{
    QString line = QTime::currentTime().toString(QStringLiteral("hh:mm:ss.zzz")) + QStringLiteral("  ");
    if (const qint64 id = LogThreadId())
        line += QString::number(id) + QStringLiteral("  ");
    line += Text;
    {
        std::lock_guard guard(linesLock);
        if (recentLines.isEmpty() || recentLines.first() != line)
            recentLines.prepend(line);
        while (recentLines.size() > MaxRecentLines)
            recentLines.removeLast();
    }
    if (Settings::Sync.FullLogs) {
        std::lock_guard guard(fileLock);
        if (!sqlLogFile)
            sqlLogFile = std::make_unique<TLog>(QStringLiteral("SQL"));
        sqlLogFile->Add(Text);
    }
}

QString GetRecentSQLLog()
{
    std::lock_guard guard(linesLock);
    return recentLines.join(QStringLiteral("\r\n")).trimmed();
}

void FreeSQLLog()
{
    {
        std::lock_guard guard(fileLock);
        sqlLogFile.reset();
    }
    std::lock_guard guard(linesLock);
    recentLines.clear();
}

QString SQLLogErrorText(const QString &Message)
{
    const qsizetype at = Message.indexOf(QStringLiteral("Problematic key value is"));
    return at < 0 ? Message : Message.left(at).trimmed();
}
