/*
 * Creates a log under a name nobody else holds, appends stamped lines to it and packs it when the
 * object goes. The constructor prunes first, then claims the file and writes the header line; Add
 * builds each line on the calling thread and holds the lock just for the write. The destructor
 * closes the file before packing it by its remembered name.
 */
#include "app/utils/log_files.h"

#include "app/core/log_files_history.h"
#include "app/core/program_folders.h"
#include "app/utils/file_utils.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QThread>

#include <sys/syscall.h>
#include <unistd.h>

namespace {

qint64 systemThreadId()
{
    return qint64(::syscall(SYS_gettid));
}

bool onMainThread()
{
    if (const QCoreApplication *app = QCoreApplication::instance())
        return QThread::currentThread() == app->thread();
    // Without an application object the ids decide: on Linux the main thread's id equals the
    // process id.
    return systemThreadId() == qint64(::getpid());
}

QString programFileDate()
{
    const QString program =
        QCoreApplication::instance() ? QCoreApplication::applicationFilePath() : QString();
    // The date is the executable's modification time; with no application object it is invalid and
    // prints as empty text.
    const QDateTime built = program.isEmpty() ? QDateTime() : QFileInfo(program).lastModified();
    return QLocale().toString(built, QLocale::ShortFormat);
}

} // namespace

qint64 LogThreadId()
{
    return onMainThread() ? 0 : systemThreadId();
}

TLog::TLog(const QString &name, const QDateTime &created)
{
    // The underscore keeps names apart: "Mail_*.*" does not match the logs of "MailWizard".
    PruneOldLogs(name + QStringLiteral("_*.*"));
    const QDateTime time = created.isValid() ? created : QDateTime::currentDateTime();
    const QString wanted = LogsFolder + name + u'_' + time.toString(QStringLiteral("yyyy_MM_dd_HH_mm_ss")) +
                           QStringLiteral(".log");
    // The exclusive create is what makes the name ours: another writer that picked the same free
    // name a moment earlier makes it fail, and the next free name is tried.
    auto file = std::make_unique<QFile>();
    for (;;) {
        const QString candidate = UniqueFileName(wanted);
        file->setFileName(candidate);
        // Unbuffered, so each line is handed to the system at once and is not lost in a buffer if
        // the program crashes.
        if (file->open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered))
            break;
        // A candidate that exists by now was taken by another writer, so the loop goes on. The
        // link check catches a dangling link, for which exists() is false. Any other failure, such
        // as a missing folder, would repeat forever and throws instead.
        const QFileInfo info(candidate);
        if (!info.exists() && !info.isSymLink())
            throw EFCreateError(
                QStringLiteral("Cannot create file \"%1\". %2").arg(candidate, file->errorString()));
    }
    FFileName = file->fileName();
    FFile = std::move(file);
    FFile->write((ProgramTitle + u' ' + ProgramVersionText + QStringLiteral("  ") + programFileDate() +
                  QStringLiteral("\r\n"))
                     .toUtf8());
}

TLog::~TLog()
{
    {
        std::lock_guard<std::mutex> guard(FLock);
        FFile.reset();
    }
    ZipAndDeleteFile(FFileName);
}

void TLog::Add(const QString &str)
{
    Add(LogThreadId(), str);
}

void TLog::Add(qint64 id, const QString &str)
{
    Add(id, str.toUtf8());
}

void TLog::Add(qint64 id, const QByteArray &utf8)
{
    QByteArray line = LogTimeStamp().toUtf8();
    if (id != 0)
        line += QByteArray::number(id) + "  ";
    line += utf8;
    line += "\r\n";
    std::lock_guard<std::mutex> guard(FLock);
    if (FFile)
        FFile->write(line);
}
