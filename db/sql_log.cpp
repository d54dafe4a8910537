#include "db/sql_log.h"

#include "app/start/settings.h"
#include "app/utils/log_files.h"

#include <QDateTime>
#include <QStringList>
#include <QTime>

#include <deque>
#include <memory>
#include <mutex>

namespace {

constexpr int MaxRecentLines = 20;

// A line as it was added. The clock is read as a plain count and turned into the local time of
// day only when the lines are asked for: that conversion consults the time zone on every call,
// and it cost a tenth of a large merge when every statement did it.
struct TRecentLine
{
    qint64 Msecs;
    qint64 ThreadId;
    QString Text;

    bool operator==(const TRecentLine &Other) const
    {
        return Msecs == Other.Msecs && ThreadId == Other.ThreadId && Text == Other.Text;
    }
    QString Formatted() const
    {
        QString line = QDateTime::fromMSecsSinceEpoch(Msecs).time().toString(QStringLiteral("hh:mm:ss.zzz")) +
                       QStringLiteral("  ");
        if (ThreadId)
            line += QString::number(ThreadId) + QStringLiteral("  ");
        return line + Text;
    }
};

std::mutex linesLock;
std::deque<TRecentLine> recentLines; // newest first

// Created outside the list's lock; its own mutex keeps two threads from creating two files.
std::mutex fileLock;
std::unique_ptr<TLog> sqlLogFile;

} // namespace

void SQLLogAdd(const QString &Text)
{
    TRecentLine line{QDateTime::currentMSecsSinceEpoch(), LogThreadId(), Text};
    {
        std::lock_guard guard(linesLock);
        if (recentLines.empty() || !(recentLines.front() == line))
            recentLines.push_front(std::move(line));
        while (recentLines.size() > MaxRecentLines)
            recentLines.pop_back();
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
    QStringList lines;
    for (const TRecentLine &line : recentLines)
        lines += line.Formatted();
    return lines.join(QStringLiteral("\r\n")).trimmed();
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
