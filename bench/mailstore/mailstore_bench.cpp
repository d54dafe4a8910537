// qrvl_bench_mailstore [messages]: stores the generated mail corpus (10,000 messages by default)
// with TMessageList.Store in one transaction into a new database, first with a data password,
// then without; loads a folder of 50,000 rows; and in the same run imports the same messages from a
// Maildir into a fresh mdbox of the private dovecot with doveadm (fsync always).

#include "bench/common/bench_database.h"
#include "bench/common/bench_disk.h"
#include "bench/common/bench_dovecot.h"
#include "bench/common/mail_corpus.h"
#include "items/data/blob_compression.h"
#include "mail/mime/message.h"
#include "mail/mime/message_parts.h"
#include "mail/model/message_list.h"
#include "mail/model/message_view.h"
#include "db/engine/ib_database_info.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <zlib.h>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>

namespace {

// Runs one fixed sequence in main: both databases get the same account and folder, the corpus is
// written to disk once, and its file list then feeds the compression tables, the two store runs
// and the Maildir that doveadm imports. storeCorpus reads its counters before and after a run and
// hands the differences back as a TStoreRun. The run without a password supplies the figure for
// the closing ratio; the run with one is only printed. A std::exception thrown on the way ends the
// program with exit code 1.
void prepareFolders(TDB &db)
{
    // The ids are fixed because other places use them as plain numbers: storeCorpus and the
    // row-only copies in main set folder 10 and account 101, and the timed loads read folder 10.
    // Change them together.
    db.ExecSQLStrings(
        1,
        QStringLiteral("insert into MailAccountView (idAccount, Name, InboxFolder) values (101, 'A', 10);"
                       "insert into MailFolderView (idFolder, idParent, idAccount, Name) values (10, 0, "
                       "101, 'Inbox');"),
        false, false);
}

// Who: RUSAGE_SELF for the process, RUSAGE_THREAD for the calling thread.
double cpuSeconds(int Who = RUSAGE_SELF)
{
    rusage usage{};
    getrusage(Who, &usage);
    // User and system time are added up: 2 s and 1 s with 300,000 and 400,000 microseconds give
    // 3.7. The sum runs from the start of the process or thread, so callers subtract two readings.
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// zlib at the levels the store could use, on the given values: what each level costs and saves.
void printCompressionLevels(const char *What, const QList<QByteArray> &Values)
{
    qint64 total = 0;
    // The uncompressed size is the base for both the rate and the percentage of every level, so it
    // is summed once before the levels are tried.
    for (const QByteArray &value : Values)
        total += value.size();
    std::printf("  %s: %lld values, %.1f MB\n", What, qint64(Values.size()), double(total) / 1048576.0);
    for (const int level : {1, 3, 6}) {
        qint64 compressed = 0;
        // CPU time, not elapsed time, so waiting for a processor does not count against a level.
        // Allocating the output buffers is included.
        const double cpuBefore = cpuSeconds();
        for (const QByteArray &value : Values) {
            // compressBound gives the largest size the output can reach, so data that does not
            // shrink still fits. length goes into compress2 as the room available and comes back
            // as the bytes written, which is what gets added up.
            uLongf length = compressBound(uLong(value.size()));
            QByteArray out(qsizetype(length), Qt::Uninitialized);
            compress2(reinterpret_cast<Bytef *>(out.data()), &length,
                      reinterpret_cast<const Bytef *>(value.constData()), uLong(value.size()), level);
            compressed += qint64(length);
        }
        const double seconds = cpuSeconds() - cpuBefore;
        // The lower limit of 1e-9 keeps the rate finite when the CPU time is too short to measure.
        // For example, 100 values of 10 MB in all, compressed to 4 MB in 0.2 s, print 50 MB/s, 40
        // % and 2 ms per value.
        std::printf("  zlib level %d: %.0f MB/s, %.1f %% of the size (%.3f ms CPU per value)\n", level,
                    double(total) / 1048576.0 / std::max(seconds, 1e-9),
                    100.0 * double(compressed) / double(total),
                    1e3 * seconds / std::max<qsizetype>(1, Values.size()));
    }
}

// The corpus files as message blobs, and the decoded files of their attachments as attachment blobs.
void printCompressionTables(const QStringList &Files)
{
    QList<QByteArray> sources;
    QList<QByteArray> attachments;
    for (const QString &name : Files) {
        QFile file(name);
        // A file that cannot be opened is merely absent from the tables. storeCorpus throws in the
        // same case, so a measured run does not go on with fewer messages.
        if (!file.open(QIODevice::ReadOnly))
            continue;
        sources += file.readAll();
        TIdMessage message;
        message.LoadFromBytes(sources.last());
        const TIdMessageParts &parts = message.MessageParts();
        // Only attachments held in memory and larger than BlobRawLimit enter the second table; one
        // of exactly that size is left out. The message sources above are taken whatever their
        // size.
        for (int i = 0; i < parts.Count(); ++i)
            if (const auto *memory = dynamic_cast<const TIdAttachmentMemory *>(parts[i]))
                if (const QByteArray data = memory->DataBytes(); data.size() > BlobRawLimit)
                    attachments += data;
    }
    printCompressionLevels("message sources", sources);
    printCompressionLevels("attachment files", attachments);
}

// One store of the corpus: seconds, and what it wrote.
struct TStoreRun
{
    // Elapsed time from just before the list is made until Store returns, with reading the files
    // and parsing included.
    double Seconds = 0;
    // Difference of two process-wide readings, so writes by any thread during the run are counted.
    TDiskWrites Written;
    int EnginePageWrites = 0;
};

// Reads, parses, compresses and stores every file with its address index. Also prints where the
// time went: the engine writes each database page on its own and waits for the disk (forced
// writes), so the write calls count those waits; the CPU time is parsing, compression and engine.
TStoreRun storeCorpus(TDB &db, const QStringList &files)
{
    TIBDatabaseInfo info;
    info.SetDatabase(&db.DB());
    // The counters are read before the timer starts, and at the end the elapsed time is taken
    // before they are read again. That keeps the counter queries out of Seconds.
    const int pagesBefore = info.Writes();
    const TDiskWrites before = ProcessDiskWrites();
    const double cpuBefore = cpuSeconds();
    // Both thread readings must come from the thread that runs this function. The process total
    // minus this share is the work of the helper threads.
    const double writerBefore = cpuSeconds(RUSAGE_THREAD);
    QElapsedTimer timer;
    timer.start();
    TMessageList list(&db);
    for (const QString &name : files) {
        QFile file(name);
        if (!file.open(QIODevice::ReadOnly))
            throw Exception(QStringLiteral("cannot read ") + name);
        // Messages are gathered in one list and stored by a single call after the loop, because
        // storing them one by one here would no longer measure one transaction for the whole
        // corpus.
        TMessage *m = list.AddNew();
        m->SetidFolder(10);
        m->SetidAccount(101);
        m->SetSourceText(file.readAll());
    }
    // No transaction is open here, and false is passed. The row-only copies in main open one first
    // and pass true, so keep the argument in step with the caller's transaction.
    list.Store(false);
    TStoreRun run;
    run.Seconds = double(timer.nsecsElapsed()) / 1e9;
    run.Written = ProcessDiskWrites() - before;
    run.EnginePageWrites = info.Writes() - pagesBefore;
    const double cpu = cpuSeconds() - cpuBefore;
    const double writer = cpuSeconds(RUSAGE_THREAD) - writerBefore;
    // Turns seconds into milliseconds per message: with 10,000 files the factor is 0.1, so 5 s of
    // CPU time become 0.5 ms. The minimum of 1 avoids a division by zero for an empty list.
    const double perMessage = 1e3 / double(std::max<qsizetype>(1, files.size()));
    std::printf("  %lld write calls (the engine: %d page writes), %.1f MB written (the kernel counts %.0f MB "
                "towards the disk), %.2f s CPU (%.2f ms per message; the writing thread %.2f ms, its "
                "helpers the rest)\n",
                run.Written.Calls, run.EnginePageWrites, double(run.Written.Bytes) / 1048576.0,
                double(run.Written.KernelBytes) / 1048576.0, cpu, cpu * perMessage, writer * perMessage);
    return run;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // atoi gives 0 for text that is not a number, and that, like zero or a negative number,
    // becomes 1. So count is at least 1 in the divisions below.
    const int count = argc > 1 ? std::max(1, atoi(argv[1])) : 10000;
    try {
        TBenchDatabase plain; // first: it prepares the engine
        TBenchDatabase enciphered;
        // The password is set before the folder rows and the messages go in, so all of them are
        // written with it in place.
        enciphered.DB().SetPassword("bench data password", 0);
        prepareFolders(plain.DB());
        prepareFolders(enciphered.DB());

        // The corpus, the Maildir and the mdbox all live below this folder, which is deleted when
        // the object goes out of scope. dovecotPeer is declared later and therefore destroyed
        // first, while the folder still exists.
        QTemporaryDir folder;
        const QString corpusFolder = folder.path() + QStringLiteral("/corpus");
        QDir().mkpath(corpusFolder);
        const TMailCorpus corpus = WriteMailCorpus(corpusFolder, count, 20261213);
        std::printf("corpus: %d messages, %.1f MB\n", count, double(corpus.TotalBytes) / 1048576.0);

        printCompressionTables(corpus.Files);

        // Each run has a database of its own, so the second does not have to add its messages
        // behind those of the first.
        const TStoreRun cipherRun = storeCorpus(enciphered.DB(), corpus.Files);
        std::printf("store with a data password: %.2f s, %.0f msg/s\n", cipherRun.Seconds,
                    count / cipherRun.Seconds);
        const TStoreRun plainRun = storeCorpus(plain.DB(), corpus.Files);
        const double oursSeconds = plainRun.Seconds;
        std::printf("store: %.2f s, %.0f msg/s\n", oursSeconds, count / oursSeconds);
        // Measured in the folder of the plain database, so the synchronous write goes to the same
        // place as the store it is printed with.
        const double syncWrite = SyncPageWriteSeconds(QFileInfo(plain.Path()).absolutePath());

        // A folder of 50,000 rows: the stored messages and row-only copies.
        {
            TMessageList rows(&plain.DB());
            // One transaction around the loop means one commit for all the copies instead of one
            // per row.
            plain.DB().StartTransaction(1);
            // Starting at count fills the folder up to 50,000: 10,000 stored messages leave 40,000
            // copies to add. With a count of 50,000 or more the loop adds nothing and the folder
            // keeps count rows.
            for (int i = count; i < 50000; ++i) {
                TMessage *m = rows.AddNew();
                m->SetidFolder(10);
                m->SetidAccount(101);
                // Steps of 0.01 give every copy its own value: row 10,000 gets 45100.00 and the
                // next one 45100.01.
                m->SetSent(45000 + i / 100.0);
                // Reply prefixes and repeated topics, so the subject sort has work to do.
                m->LoadSubject(
                    QStringLiteral("%1Topic %2").arg(i % 3 ? QStringLiteral("Re: ") : QString()).arg(i % 997),
                    QString());
                m->Store(true, false, false);
            }
            plain.DB().CommitTransaction(1);
        }
        QElapsedTimer timer;
        timer.start();
        // A new list, so the rows come from the database and not from the objects made above.
        TMessageList loaded(&plain.DB());
        loaded.LoadFromFolder(10, false);
        const double loadSeconds = double(timer.nsecsElapsed()) / 1e9;
        std::printf("LoadFromFolder: %d messages in %.2f s, %.0f msg/s\n", loaded.Count(), loadSeconds,
                    loaded.Count() / loadSeconds);

        {
            timer.restart();
            TMessageView view(&plain.DB());
            view.Messages().LoadFromFolder(10, false);
            const double viewLoad = double(timer.nsecsElapsed()) / 1e9;
            // The field is chosen by its number as text. The line printed below calls it the
            // subject, so change both together. The timer is restarted after this, which keeps the
            // sort apart from the load.
            view.SortFields() = QStringList{QStringLiteral("706")};
            timer.restart();
            view.Sort();
            const double viewSort = double(timer.nsecsElapsed()) / 1e9;
            std::printf("TMessageView: %d messages loaded in %.2f s, sorted by subject in %.2f s\n",
                        view.Messages().Count(), viewLoad, viewSort);
        }

        // doveadm: the private dovecot's auth serves the user; the messages wait in a Maildir.
        const auto dovecotPeer = StartBenchDovecot(folder.path());
        // Only a reference: dovecotPeer owns the process and must live until both doveadm calls
        // are done, as they use its config and user.
        const TPeerProcess &dovecot = *dovecotPeer;
        const QString maildir = folder.path() + QStringLiteral("/Maildir");
        const QString mdbox = folder.path() + QStringLiteral("/mdbox");
        for (const char *sub : {"/cur", "/new", "/tmp"})
            QDir().mkpath(maildir + QLatin1String(sub));
        // The folders and the copies below must be in place before the chmod, because -R reaches
        // only what exists at that moment.
        QDir().mkpath(mdbox);
        for (int i = 0; i < corpus.Files.size(); ++i) {
            // Maildir names end in ":2," followed by flags, here none. The index appears twice and
            // keeps names distinct, which matters because QFile::copy refuses an existing target:
            // file 5 becomes 1700000005.M5P1.bench:2,
            const QString target =
                maildir + QStringLiteral("/cur/%1.M%2P1.bench:2,").arg(1700000000 + i).arg(i);
            if (!QFile::copy(corpus.Files.at(i), target))
                throw Exception(QStringLiteral("cannot copy ") + corpus.Files.at(i));
        }
        // dovecot's mail user must read the Maildir and write the mdbox.
        QProcess::execute(QStringLiteral("chmod"),
                          {QStringLiteral("-R"), QStringLiteral("a+rwX"), folder.path()});
        QProcess doveadm;
        // Settings given with -o override the config file for this call, so the import goes into
        // the new mdbox. mail_fsync=always makes dovecot wait for the disk, as the engine does
        // with forced writes. The Maildir is the source, and "all" selects every message in it.
        const QStringList arguments{QStringLiteral("-c"),
                                    dovecot.Text(QStringLiteral("config")),
                                    QStringLiteral("-o"),
                                    QStringLiteral("mail_location=mdbox:") + mdbox,
                                    QStringLiteral("-o"),
                                    QStringLiteral("mail_fsync=always"),
                                    QStringLiteral("-o"),
                                    QStringLiteral("mail_plugins="),
                                    QStringLiteral("import"),
                                    QStringLiteral("-u"),
                                    dovecot.Text(QStringLiteral("user")),
                                    QStringLiteral("maildir:") + maildir,
                                    QString(),
                                    QStringLiteral("all")};
        // Copying and chmod are over by now; the time covers the start of the doveadm process and
        // the import.
        timer.restart();
        doveadm.start(QStringLiteral("doveadm"), arguments);
        // -1 lifts the default limit of 30 seconds, which a large import could exceed. The wait
        // also returns false when doveadm could not be started.
        if (!doveadm.waitForFinished(-1) || doveadm.exitCode() != 0)
            throw Exception(QStringLiteral("doveadm import failed: ") +
                            QString::fromUtf8(doveadm.readAllStandardError()));
        const double doveSeconds = double(timer.nsecsElapsed()) / 1e9;
        // Needs the same mail_location as the import, otherwise it would look at the location from
        // the config. The answer is printed beside the time.
        QProcess status;
        status.start(QStringLiteral("doveadm"),
                     {QStringLiteral("-c"), dovecot.Text(QStringLiteral("config")), QStringLiteral("-o"),
                      QStringLiteral("mail_location=mdbox:") + mdbox, QStringLiteral("mailbox"),
                      QStringLiteral("status"), QStringLiteral("-u"), dovecot.Text(QStringLiteral("user")),
                      QStringLiteral("messages"), QStringLiteral("INBOX")});
        status.waitForFinished(-1);
        std::printf("doveadm import: %.2f s (%s)\n", doveSeconds,
                    status.readAllStandardOutput().trimmed().constData());

        // Both rates share one count, so the ratio is doveadm's time divided by ours: 10,000
        // messages in 5 s and 8 s give 2,000, 1,250 and 1.60. Above 1 the store is faster.
        const double ours = count / oursSeconds;
        const double dove = count / doveSeconds;
        std::printf("store %s\n", qPrintable(WritesPerMessageLine(plainRun.Written, count, syncWrite)));
        std::printf("mailstore: ours %.0f msg/s, doveadm %.0f msg/s, ratio %.2f\n", ours, dove, ours / dove);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "qrvl_bench_mailstore: %s\n", e.what());
        return 1;
    }
    return 0;
}
