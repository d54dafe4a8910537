// The first synchronisation of an IMAP Inbox (mode 2: every message whole) through the real
// account, thread manager and worker into a new database, beside mbsync pulling the same Inbox into
// a Maildir with FSync on, against one private dovecot.

#include "bench/common/bench_database.h"
#include "bench/common/bench_disk.h"
#include "bench/common/bench_dovecot.h"
#include "bench/common/imap_manager_wait.h"
#include "bench/common/mail_corpus.h"
#include "mail/engine/imap_thread.h"
#include "mail/model/mail_account.h"
#include "mail/model/mail_account_list.h"
#include "mail/model/mail_folders.h"
#include "mail/model/spam_filter.h"
#include "app/start/settings.h"
#include "platform/line_connection.h"
#include "tests/common/peer_process.h"
#include "tests/common/test_certificates.h"
#include "tests/common/test_support.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <map>
#include <stdexcept>

namespace {

// Fills one dovecot Inbox from a generated corpus, then times two clients pulling it into empty
// local storage and prints both rates with their ratio. main prepares the database, certificates,
// server and warm-up, then runs syncOurs and syncMbsync in turn against the same server. The first
// goes through a stored account, a thread manager and two queued actions; the second starts the
// mbsync program on a configuration written for it. CPU and disk figures are snapshots taken on
// both sides of our timed action and subtracted. An exception ends the run with exit code 2, and a
// message count other than the requested one with 1.
constexpr int Long = 1800000;

// Reads every message once, so dovecot's indexes and caches are built before either side runs.
const char *const WarmUpScript = R"py(
import imaplib, sys
client = imaplib.IMAP4("127.0.0.1", int(sys.argv[1]))
client.login(sys.argv[2], sys.argv[3])
client.select("INBOX", readonly=True)
client.fetch("1:*", "(FLAGS RFC822.SIZE BODY.PEEK[])")
client.logout()
)py";

void waitIdle(TIMAPThreadManager &Manager)
{
    WaitIMAPManagerIdle(Manager, Long);
}

// CPU seconds of this process (user, system) and of each of its threads, by thread id: a measure that
// stays steady while other programs share the machine, where the wall clock does not.
struct TCPUTimes
{
    double User = 0;
    double System = 0;
    std::map<QString, std::pair<QString, double>> Threads; // id -> (name, user + system seconds)
};

// The process totals come from getrusage, the thread figures from /proc in clock ticks, which are
// coarser. A thread that ended before the call is missing from Threads, while its time still
// counts in User and System.
TCPUTimes cpuTimes()
{
    TCPUTimes times;
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    times.User = double(usage.ru_utime.tv_sec) + double(usage.ru_utime.tv_usec) / 1e6;
    times.System = double(usage.ru_stime.tv_sec) + double(usage.ru_stime.tv_usec) / 1e6;
    // Clock ticks per second: at 100, a thread with 250 ticks has used 2.5 s.
    const double tick = double(sysconf(_SC_CLK_TCK));
    const QString tasks = QStringLiteral("/proc/self/task");
    for (const QString &id : QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile stat(tasks + u'/' + id + QStringLiteral("/stat"));
        QFile comm(tasks + u'/' + id + QStringLiteral("/comm"));
        // A thread can end between the directory listing and this open; its files are then gone
        // and it is left out.
        if (!stat.open(QIODevice::ReadOnly) || !comm.open(QIODevice::ReadOnly))
            continue;
        // The fields after the name's closing parenthesis: state is the 3rd, utime the 14th.
        const QByteArray line = stat.readAll();
        // The name may itself hold spaces or parentheses, so the split starts two characters after
        // the last ')'. fields[0] is then the 3rd field of the line, and field N sits at index N -
        // 3: utime (14th) at 11, stime (15th) at 12.
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        if (fields.size() < 13)
            continue;
        times.Threads[id] = {QString::fromUtf8(comm.readAll().trimmed()),
                             (fields[11].toDouble() + fields[12].toDouble()) / tick};
    }
    return times;
}

// "CPU per message: ..." for the timed sync: the process's user and system time, and the thread
// that used most of it (the worker).
QString cpuPerMessageLine(const TCPUTimes &Before, const TCPUTimes &After, int Messages)
{
    // At least 1, so that a sync that stored nothing does not divide by zero.
    const double n = std::max(1, Messages);
    QString busiest;
    // Below any real use, so the first thread is taken even if it used no measurable time.
    double busiestSeconds = -1;
    for (const auto &[id, thread] : After.Threads) {
        const auto earlier = Before.Threads.find(id);
        // A thread without an earlier entry started during the sync, so its whole time counts. One
        // with 1.2 s before and 4.7 s after counts 3.5 s.
        const double used = thread.second - (earlier == Before.Threads.end() ? 0 : earlier->second.second);
        if (used > busiestSeconds) {
            busiestSeconds = used;
            busiest = thread.first;
        }
    }
    const double user = After.User - Before.User;
    const double system = After.System - Before.System;
    // Seconds become milliseconds per message: 12 s of CPU over 10,000 messages prints as 1.200
    // ms.
    return QStringLiteral("CPU per message: %1 ms (user %2, system %3); busiest thread \"%4\" %5 ms")
        .arg((user + system) * 1e3 / n, 0, 'f', 3)
        .arg(user * 1e3 / n, 0, 'f', 3)
        .arg(system * 1e3 / n, 0, 'f', 3)
        .arg(busiest)
        .arg(busiestSeconds * 1e3 / n, 0, 'f', 3);
}

int countRows(TDB &DB, const QString &SQL, qint64 Param)
{
    return DB.ReadFieldAsInteger(SQL, Param);
}

// Ours: the folder list first (not timed), then the timed sync of the mode-2 Inbox. Messages per
// second; Stored receives the number of whole messages with a sync row, Written what the process
// wrote meanwhile, CPU its line of CPU time per message.
double syncOurs(TDB &DB, TPeerProcess &Dovecot, int &Stored, TDiskWrites &Written, QString &CPU)
{
    TMailAccountList accounts(&DB);
    TMailAccount *account = accounts.AddNew();
    account->SetName(QStringLiteral("Bench"));
    account->SetInProtocol(1);
    account->SetInServer(QStringLiteral("localhost"));
    account->SetInPort(Dovecot.Port(QStringLiteral("imap")));
    account->SetInSSL(1);
    account->SetInLogin(Dovecot.Text(QStringLiteral("user")));
    account->SetInPass(Dovecot.Text(QStringLiteral("password")));
    account->SetUseIdle(false);
    account->Store(false);
    // The manager gets the account's id and not this object, so the row must be stored before the
    // id is used.
    const qint32 idAccount = account->idAccount();

    TIMAPThreadManager manager(DB, idAccount, false, QStringLiteral("test@example.org"),
                               [](TIMAPThreadManager &m, const TDB &db, int) -> std::unique_ptr<TSyncThread> {
                                   return std::make_unique<TIMAPThread>(m, db, m.idAccount());
                               });
    manager.start();
    // The folder list has to be in the database first, because the Inbox's id and its sync mode
    // are needed before the timed action can be queued.
    manager.AddAction(iaSyncFolders, -1);
    waitIdle(manager);
    // The list was filled before the manager stored any folders, so it is loaded again and the
    // account looked up anew instead of keeping the pointer from AddNew.
    accounts.Load(idAccount, true);
    account = accounts.FindAccount(idAccount);
    account->LoadFolders();
    const qint32 inbox = account->GetSpecialFolders(mftInbox);
    TMailFolder *folder = account->FindFolder(qint64(inbox));
    if (!folder)
        throw std::runtime_error("no Inbox after the folder list");
    // The manager knows only the database and the account id, so the mode reaches it through the
    // stored row, which must be written before iaSyncFolder is queued.
    folder->SetSyncType(2);
    folder->Store(false);

    // Both snapshots are taken before the clock starts, and the clock is read before the closing
    // ones, so walking /proc is not part of the measured time.
    const TDiskWrites before = ProcessDiskWrites();
    const TCPUTimes cpuBefore = cpuTimes();
    QElapsedTimer timer;
    timer.start();
    manager.AddAction(iaSyncFolder, inbox);
    waitIdle(manager);
    const double seconds = timer.nsecsElapsed() / 1e9;
    Written = ProcessDiskWrites() - before;
    const TCPUTimes cpuAfter = cpuTimes();
    // The inner join leaves out a sync row whose message is missing, so a partly finished sync
    // gives a lower number, which main compares with the requested count.
    Stored = countRows(DB,
                       QStringLiteral("select count(*) from SyncInfoView s join MessageView m on "
                                      "m.idMessage=s.idLocalRecord where s.idDatabase=:P0"),
                       inbox);
    CPU = cpuPerMessageLine(cpuBefore, cpuAfter, Stored);
    return Stored / seconds;
}

// Returns messages per second and sets Stored to the number of message files found. The time
// covers the whole mbsync process, including its start and login. Folder must be new: "SyncState
// *" keeps the state inside the mailbox, so a second run there would only fetch what changed.
double syncMbsync(TPeerProcess &Dovecot, const QString &CAFile, const QString &Folder, int &Stored)
{
    const QString maildir = Folder + QStringLiteral("/mail");
    QDir().mkpath(maildir);
    const QString config = Folder + QStringLiteral("/mbsyncrc");
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly))
        throw std::runtime_error("could not write the mbsync configuration");
    // The empty lines end the sections of the configuration and must stay. The port fills %1
    // first; the last arg call then replaces %2 to %5 in one pass, so a percent sign in the
    // password or a path is not taken for another placeholder.
    file.write(QStringLiteral("FSync yes\n\n"
                              "IMAPAccount bench\nHost localhost\nPort %1\nUser %2\nPass %3\n"
                              "SSLType STARTTLS\nCertificateFile %4\nAuthMechs LOGIN\n\n"
                              "IMAPStore bench-far\nAccount bench\n\n"
                              "MaildirStore bench-near\nPath %5/\nInbox %5/INBOX\n\n"
                              "Channel bench\nFar :bench-far:\nNear :bench-near:\nPatterns INBOX\n"
                              "Sync Pull\nCreate Near\nSyncState *\n")
                   .arg(Dovecot.Port(QStringLiteral("imap")))
                   .arg(Dovecot.Text(QStringLiteral("user")), Dovecot.Text(QStringLiteral("password")),
                        CAFile, maildir)
                   .toUtf8());
    // Closing flushes the buffered text, so mbsync reads a complete file.
    file.close();
    QProcess mbsync;
    QElapsedTimer timer;
    timer.start();
    mbsync.start(QStringLiteral("mbsync"),
                 {QStringLiteral("-q"), QStringLiteral("-c"), config, QStringLiteral("bench")});
    // Long is in milliseconds, which gives mbsync 30 minutes. A program that could not be started
    // also ends here, since waitForFinished then returns false.
    if (!mbsync.waitForFinished(Long) || mbsync.exitCode() != 0)
        throw std::runtime_error(("mbsync failed: " + mbsync.readAllStandardError()).toStdString());
    const double seconds = timer.nsecsElapsed() / 1e9;
    // A Maildir holds its messages in new or cur depending on their state, so both are counted.
    Stored = int(QDir(maildir + QStringLiteral("/INBOX/cur")).entryList(QDir::Files).size() +
                 QDir(maildir + QStringLiteral("/INBOX/new")).entryList(QDir::Files).size());
    return Stored / seconds;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int count = argc > 1 ? std::atoi(argv[1]) : 10000;
    try {
        // Made first: the database engine is prepared before anything else uses it.
        TBenchDatabase database;
        QTemporaryDir folder;
        TTestCertificates certificates(folder.path());
        if (!certificates.Ok())
            throw std::runtime_error("could not make test certificates");
        TLineConnection::SetExtraCAFileForTests(certificates.CAFile());
        const std::unique_ptr<TPeerProcess> peer = StartBenchIMAPDovecot(certificates);
        TPeerProcess &dovecot = *peer;

        QTemporaryDir corpusFolder;
        FillBenchInbox(dovecot, WriteMailCorpus(corpusFolder.path(), count, 45).Files, QStringLiteral(""));
        QProcess warmUp;
        // With -c, Python puts the first extra argument in sys.argv[1], here the port. The script
        // selects the Inbox read-only and fetches with BODY.PEEK, so no message becomes read
        // before the timed syncs.
        warmUp.start(SystemPython(),
                     {QStringLiteral("-c"), QString::fromLatin1(WarmUpScript),
                      QString::number(dovecot.Port(QStringLiteral("imap"))),
                      dovecot.Text(QStringLiteral("user")), dovecot.Text(QStringLiteral("password"))});
        if (!warmUp.waitForFinished(Long) || warmUp.exitCode() != 0)
            throw std::runtime_error(("warm-up failed: " + warmUp.readAllStandardError()).toStdString());

        Settings::Sync.FullLogs = false;
        SpamFilterConnection = [&database] { return &database.DB(); };
        int ours = 0, theirs = 0;
        TDiskWrites written;
        QString cpu;
        const double oursRate = syncOurs(database.DB(), dovecot, ours, written, cpu);
        // Measured in the directory of the database file, so the figure belongs to the file system
        // our sync wrote to.
        const double syncWrite = SyncPageWriteSeconds(QFileInfo(database.Path()).absolutePath());
        QTemporaryDir mbsyncFolder;
        const double theirRate = syncMbsync(dovecot, certificates.CAFile(), mbsyncFolder.path(), theirs);
        // The callback refers to the local database, which ends with this block, so it is dropped
        // as soon as both syncs are done.
        SpamFilterConnection = nullptr;

        std::printf("messages: ours %d, mbsync %d (of %d)\n", ours, theirs, count);
        std::printf("%s\n", qPrintable(cpu));
        std::printf("sync %s\n", qPrintable(WritesPerMessageLine(written, ours, syncWrite)));
        // A ratio above 1 means ours was faster: 3,000 against 2,000 messages per second prints
        // 1.50.
        std::printf("imapsync: ours %.0f msg/s, mbsync %.0f msg/s, ratio %.2f\n", oursRate, theirRate,
                    oursRate / theirRate);
        return ours == count && theirs == count ? 0 : 1;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "imapsync: %s\n", e.what());
        return 2;
    }
}
