// A second process for the intake tests: runs one synchronisation of a folder of an account the test
// made in the database, and kills itself with SIGKILL right after the given new message, as a check
// ended by the system (a crash, a shutdown) would end: no destructor, no rollback, no commit.

#include "app/start/settings.h"
#include "db/db_connection.h"
#include "db/engine/gds_library.h"
#include "items/core/item_types.h"
#include "mail/engine/imap_thread.h"
#include "mail/engine/imap_thread_manager.h"
#include "mail/model/spam_filter.h"
#include "platform/line_connection.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

#include <csignal>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 8) {
        std::fprintf(stderr,
                     "usage: qrvl_intake_probe ROOT DATABASE ACCOUNT FOLDER BATCH KILL-AFTER CA-FILE\n");
        return 2;
    }
    if (!PrepareEmbeddedEngine(args[1])) {
        std::fprintf(stderr, "engine root not prepared\n");
        return 3;
    }
    const qint32 idAccount = args[3].toInt();
    const qint32 idFolder = args[4].toInt();
    const int batch = args[5].toInt();
    const int killAfter = args[6].toInt();
    TLineConnection::SetExtraCAFileForTests(args[7]);
    SeedRandom64();
    Settings::Sync.FullLogs = false;
    try {
        TDB db;
        db.SetDBParams({QStringLiteral("user_name=SYSDBA")});
        db.Open(args[2]);
        SpamFilterConnection = [&db] { return &db; };
        TIMAPThreadManager manager(
            db, idAccount, false, QStringLiteral("test@example.org"),
            [](TIMAPThreadManager &m, const TDB &connection, int) -> std::unique_ptr<TSyncThread> {
                return std::make_unique<TIMAPThread>(m, connection, m.idAccount());
            });
        for (int i = 0; i < manager.WorkerCount(); ++i) {
            auto &worker = static_cast<TIMAPThread &>(manager.Worker(i));
            worker.SetIntakeBatch(batch);
            // Only the count ends a batch here, so where the kill falls does not hang on the speed.
            worker.IntakeClock = [] { return qint64(0); };
            worker.AfterMessage = [killAfter](int Count) {
                if (Count == killAfter)
                    std::raise(SIGKILL);
            };
        }
        manager.start();
        manager.AddAction(iaSyncFolder, idFolder);
        const QDeadlineTimer deadline(120000);
        while (manager.IsWorking()) {
            if (deadline.hasExpired()) {
                std::fprintf(stderr, "the check did not end\n");
                return 4;
            }
            QCoreApplication::processEvents();
            QThread::msleep(5);
        }
        for (int i = 0; i < manager.WorkerCount(); ++i)
            if (!manager.Worker(i).Error().isEmpty())
                std::fprintf(stderr, "worker error: %s\n", qPrintable(manager.Worker(i).Error()));
        SpamFilterConnection = nullptr;
    } catch (const Exception &e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        return 5;
    }
    std::printf("ended\n");
    return 0;
}
