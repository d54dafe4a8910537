#include "ui/common/file_run_thread.h"

#include "app/core/language.h"
#include "app/core/run_on_ui_thread.h"
#include "app/widgets/control_routines.h"
#include "db/db_connection.h"
#include "db/db_events.h"
#include "db/engine/ib_sql.h"
#include "db/engine/ib_xsqlda.h"
#include "items/core/item_rows_by_id.h"
#include "items/data/blob_compression.h"

#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QMutex>
#include <QPointer>
#include <QProcess>
#include <QThread>
#include <QTimer>

#include <sys/stat.h>

#include <atomic>
#include <set>

namespace {

constexpr int txtSaveChanges = 2301;
constexpr int txtQuestionCaption = 82;
constexpr int SettleMs = 1000;
constexpr int ExistPollMs = 100;

// The copy as last seen: a change is a different size or write time (nanoseconds: two saves in
// one second must both count).
struct TFileStamp
{
    bool Exists = false;
    qint64 Size = 0;
    qint64 WriteTimeNs = 0;
    bool operator==(const TFileStamp &) const = default;
};

TFileStamp ReadStamp(const QString &fileName)
{
    struct stat info;
    if (::stat(QFile::encodeName(fileName).constData(), &info) != 0)
        return {};
    return {true, qint64(info.st_size), qint64(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec};
}

// The running watchers' loops: a stop quits all of them, not just one.
QMutex s_mutex;
std::set<QEventLoop *> s_loops;
bool s_stopped = false;
std::atomic<int> s_running{0};
std::atomic<int> s_checks{0};

bool Stopped()
{
    QMutexLocker lock(&s_mutex);
    return s_stopped;
}

class TWatcherThread : public QThread
{
public:
    TWatcherThread(TDB *DB, const QString &FileName, qint64 idAttachment, bool Watch, bool ReadOnly)
        : m_db(DB), m_fileName(FileName), m_idAttachment(idAttachment), m_watch(Watch), m_readOnly(ReadOnly)
    {
    }

protected:
    void run() override
    {
        struct Count
        {
            ~Count() { --s_running; }
        } count;
        if (m_watch)
            while (!QFileInfo::exists(m_fileName)) {
                if (Stopped())
                    return;
                msleep(ExistPollMs);
            }
        m_stamp = ReadStamp(m_fileName);
        ShellOpenFile(m_fileName);
        if (!m_watch)
            return;
        if (Watch())
            QFile::remove(m_fileName);
    }

private:
    // True when the watch ended by the stop; false after a failed write-back, which keeps the copy
    // so that the user's edit survives.
    bool Watch()
    {
        QEventLoop loop;
        QFileSystemWatcher watcher;
        QTimer settle;
        settle.setSingleShot(true);
        settle.setInterval(SettleMs);
        TFileStamp pending;
        const QString folder = QFileInfo(m_fileName).absolutePath();
        watcher.addPath(folder);
        watcher.addPath(m_fileName);
        auto changed = [&] {
            // Editors that save by renaming a new file over the old one end the file's own watch.
            if (!watcher.files().contains(m_fileName) && QFileInfo::exists(m_fileName))
                watcher.addPath(m_fileName);
            pending = ReadStamp(m_fileName);
            settle.start();
        };
        QObject::connect(&watcher, &QFileSystemWatcher::fileChanged, &loop, changed);
        QObject::connect(&watcher, &QFileSystemWatcher::directoryChanged, &loop, changed);
        QObject::connect(&settle, &QTimer::timeout, &loop, [&] {
            const TFileStamp now = ReadStamp(m_fileName);
            if (!(now == pending)) { // still being written
                pending = now;
                settle.start();
                return;
            }
            if (!now.Exists || now == m_stamp)
                return;
            ++s_checks;
            try {
                RunOnUiThread([&] { AskSaveChanges(); });
            } catch (...) {
                loop.exit(1);
            }
        });
        {
            QMutexLocker lock(&s_mutex);
            if (s_stopped)
                return true;
            s_loops.insert(&loop);
        }
        const int result = loop.exec();
        QMutexLocker lock(&s_mutex);
        s_loops.erase(&loop);
        return result == 0;
    }

    // UI thread. The stamp is taken again whatever the answer, so one state is offered once.
    void AskSaveChanges()
    {
        const TFileStamp now = ReadStamp(m_fileName);
        if (!now.Exists || now == m_stamp)
            return;
        m_stamp = now;
        // A stop means the database is closing: nothing may be written into it any more.
        if (m_readOnly || Stopped() || !m_db)
            return;
        const QString text =
            LangText(txtSaveChanges).replace(QStringLiteral("%s"), QFileInfo(m_fileName).fileName());
        if (ShowWindowMessageBox(nullptr, text, LangText(txtQuestionCaption), MB_YESNO | MB_ICONQUESTION) ==
            IDYES)
            StoreAttachmentBack(*m_db, m_idAttachment, m_fileName);
    }

    TDB *m_db;
    QString m_fileName;
    qint64 m_idAttachment;
    bool m_watch;
    bool m_readOnly;
    TFileStamp m_stamp;
};

} // namespace

TShellOpenFn ShellOpenFile = XdgOpenFile;

bool XdgOpenFile(const QString &FileName)
{
    // Arguments as a list: the name never passes through a shell.
    return QProcess::startDetached(QStringLiteral("xdg-open"), {FileName},
                                   QFileInfo(FileName).absolutePath());
}

void TFileRunThread::Create(TDB *DB, const QString &FileName, qint64 idAttachment, bool Watch, bool ReadOnly)
{
    auto *thread = new TWatcherThread(DB, FileName, idAttachment, Watch, ReadOnly);
    QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    ++s_running;
    thread->start();
}

void StopAttachmentWatchers()
{
    QMutexLocker lock(&s_mutex);
    s_stopped = true;
    for (QEventLoop *loop : s_loops)
        QMetaObject::invokeMethod(
            loop, [loop] { loop->exit(0); }, Qt::QueuedConnection);
}

void ResetAttachmentWatchers()
{
    QMutexLocker lock(&s_mutex);
    s_stopped = false;
}

void RegisterAttachmentWatcherEvents()
{
    static const char key = 0;
    TDBEvents::RegisterEvent(dbeStopThreads, &key, StopAttachmentWatchers);
    TDBEvents::RegisterEvent(dbeStartThreads, &key, ResetAttachmentWatchers);
}

int RunningAttachmentWatchers()
{
    return s_running;
}

int AttachmentWatcherChecks()
{
    return s_checks;
}

void StoreAttachmentBack(TDB &DB, qint64 idAttachment, const QString &FileName)
{
    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly))
        throw Exception(file.errorString() + QStringLiteral(": ") + FileName);
    DB.StartTransaction(1);
    try {
        TSQL *update = DB.PrepareWriteSQL(
            1, QStringLiteral("update AttachmentEditView set LastChanged=current_timestamp,Data=:P0 "
                              "where idAttachment=:P1"));
        StoreBlobCompressed(&file, update->Params().Vars(0));
        update->Params().Vars(1).SetAsInt64(idAttachment);
        update->ExecQuery();
        TSQL *parent = DB.PrepareWriteSQL(
            1, QStringLiteral("select idParent from AttachmentNameView where idAttachment=:P0"));
        parent->Params().Vars(0).SetAsInt64(idAttachment);
        parent->ExecQuery();
        const qint64 idParent = parent->Eof() ? 0 : parent->Fields(0).AsInt64();
        parent->Close();
        if (idParent != 0)
            TouchItem(DB, idParent, true);
        DB.CommitTransaction(1);
    } catch (...) {
        DB.RollbackTransaction(1);
        throw;
    }
}
