// A second process for the intake tests: runs one check of an account the test made in the
// database (an IMAP folder's synchronisation, or a POP3 receive), and kills itself with SIGKILL
// right after the given new message, as a check ended by the system (a crash, a shutdown) would
// end: no destructor, no rollback, no commit.

#include "app/start/settings.h"
#include "db/db_connection.h"
#include "db/engine/gds_library.h"
#include "items/core/item_types.h"
#include "mail/engine/imap_thread.h"
#include "mail/engine/imap_thread_manager.h"
#include "mail/engine/mail_thread.h"
#include "mail/model/spam_filter.h"
#include "platform/line_connection.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <functional>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 9 || (args[1] != QStringLiteral("imap") && args[1] != QStringLiteral("pop3"))) {
        std::fprintf(stderr,
                     "usage: qrvl_intake_probe imap|pop3 ROOT DATABASE ACCOUNT FOLDER BATCH KILL-AFTER "
                     "CA-FILE\n");
        return 2;
    }
    if (!PrepareEmbeddedEngine(args[2])) {
        std::fprintf(stderr, "engine root not prepared\n");
        return 3;
    }
    const bool pop3 = args[1] == QStringLiteral("pop3");
    const qint32 idAccount = args[4].toInt();
    const qint32 idFolder = args[5].toInt();
    const int batch = args[6].toInt();
    const int killAfter = args[7].toInt();
    TLineConnection::SetExtraCAFileForTests(args[8]);
    SeedRandom64();
    Settings::Sync.FullLogs = false;
    try {
        TDB db;
        db.SetDBParams({QStringLiteral("user_name=SYSDBA")});
        db.Open(args[3]);
        SpamFilterConnection = [&db] { return &db; };
        const auto prepare = [batch, killAfter](TMailThread &Thread) {
            Thread.SetIntakeBatch(batch);
            // Only the count ends a batch here, so where the kill falls does not hang on the speed.
            Thread.IntakeClock = [] { return qint64(0); };
            Thread.AfterMessage = [killAfter](int Count) {
                if (Count == killAfter)
                    std::raise(SIGKILL);
            };
        };
        const QDeadlineTimer deadline(120000);
        const auto wait = [&deadline](const std::function<bool()> &Busy) {
            while (Busy()) {
                if (deadline.hasExpired()) {
                    std::fprintf(stderr, "the check did not end\n");
                    std::exit(4);
                }
                QCoreApplication::processEvents();
                QThread::msleep(5);
            }
        };
        if (pop3) {
            TMailThread receive(db, idAccount, mtkReceive);
            prepare(receive);
            receive.start();
            wait([&receive] { return !receive.Finished(); });
            receive.wait();
            if (!receive.Error().isEmpty())
                std::fprintf(stderr, "receive error: %s\n", qPrintable(receive.Error()));
        } else {
            TIMAPThreadManager manager(
                db, idAccount, false, QStringLiteral("test@example.org"),
                [](TIMAPThreadManager &m, const TDB &connection, int) -> std::unique_ptr<TSyncThread> {
                    return std::make_unique<TIMAPThread>(m, connection, m.idAccount());
                });
            for (int i = 0; i < manager.WorkerCount(); ++i)
                prepare(manager.Worker(i));
            manager.start();
            manager.AddAction(iaSyncFolder, idFolder);
            wait([&manager] { return manager.IsWorking(); });
            for (int i = 0; i < manager.WorkerCount(); ++i)
                if (!manager.Worker(i).Error().isEmpty())
                    std::fprintf(stderr, "worker error: %s\n", qPrintable(manager.Worker(i).Error()));
        }
        SpamFilterConnection = nullptr;
    } catch (const Exception &e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        return 5;
    }
    std::printf("ended\n");
    return 0;
}
