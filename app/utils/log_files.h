#pragma once

// One plain-text log file per component and run in LogsFolder, named
// "<Name>_yyyy_mm_dd_hh_nn_ss.log" (with "-1", "-2" … when taken), UTF-8 with CR LF line ends.
// The first line names the program, its version and build date; every further line starts with
// the time of day to the millisecond and, for lines of worker threads, the thread id. Closing the
// log packs it into "<same name>.zip" and deletes the ".log". Only the newest logs of a name are
// kept (see PruneOldLogs).
//
// Names in use: "SQL", "Backup", "iPhoneSync", "AndroidSync", "SyncWizard", "SpamFilter",
// "QRVLCloudSync", "OwnCloudSync", "Mail", "MailWizard".
//
// A log is read by whoever the user sends it to: callers never pass passwords, tokens, keys or
// authorisation headers to Add.

#include "app/core/exception.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <memory>
#include <mutex>

class QFile;

// The log file could not be created.
class EFCreateError : public Exception
{
public:
    using Exception::Exception;
};

// Any thread may call Add; lines of one log are written whole and in call order.
class TLog
{
public:
    // Prunes older logs of the name, then creates the new file exclusively (no other writer, in
    // this process or another, can get the same file) and writes the header line. created stands
    // in for the current time in the name. Throws EFCreateError.
    explicit TLog(const QString &name, const QDateTime &created = QDateTime());
    // Closes the file, packs it and deletes it.
    ~TLog();
    TLog(const TLog &) = delete;
    TLog &operator=(const TLog &) = delete;

    // Main-thread lines carry no thread id, lines of other threads the caller's.
    void Add(const QString &str);
    // id 0 writes no id.
    void Add(qint64 id, const QString &str);
    void Add(qint64 id, const QByteArray &utf8);

    QString FileName() const { return FFileName; }

private:
    QString FFileName;
    std::unique_ptr<QFile> FFile;
    std::mutex FLock;
};

// The id written for the calling thread: 0 on the main thread, else the system's thread id.
qint64 LogThreadId();
