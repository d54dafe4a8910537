// qrvl_bench_pop3 [messages] [passes]: puts the generated mail corpus (10,000 messages by default)
// into a private dovecot and retrieves every message over POP3 into memory, with our client and
// with Python's poplib, in the same run against the same server. Only the RETR loop is timed; the
// best of the passes counts.

#include "bench/common/bench_dovecot.h"
#include "bench/common/mail_corpus.h"
#include "mail/mime/pop3.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <limits>

namespace {

// Times two POP3 clients fetching the same mailbox from one server. The main routine delivers the
// corpus as files into the maildir, lets an untimed session check the message count, then runs
// poplibRetrieve and oursRetrieve in turn in each pass. Both hand back seconds and bytes in a
// TRun, and the fastest one per client goes into the final rates. Failures inside the try block
// travel as exceptions to its handler, which prints them and ends with exit code 1.
struct TRun
{
    // Infinity lets the first finished pass win the "less than" test in main; a start value of 0
    // could never be beaten.
    double Seconds = std::numeric_limits<double>::infinity();
    qint64 Bytes = 0;
};

// Connects before the clock starts and throws at the first message the server refuses, so a
// returned TRun covers all count messages.
TRun oursRetrieve(const TPeerProcess &dovecot, int count)
{
    TIdPOP3 pop;
    pop.Host = QStringLiteral("127.0.0.1");
    pop.Port = dovecot.Port(QStringLiteral("pop3"));
    pop.Username = dovecot.Text(QStringLiteral("user"));
    pop.Password = dovecot.Text(QStringLiteral("password"));
    pop.Connect();
    TRun run;
    QByteArray bytes;
    QElapsedTimer timer;
    timer.start();
    // POP3 numbers messages from 1, hence the range 1 to count inclusive.
    for (int i = 1; i <= count; ++i) {
        // Opening a QBuffer with WriteOnly does not empty its array. Without the clear, a
        // 2,000-byte message after a 5,000-byte one would overwrite only the front and still count
        // as 5,000.
        bytes.clear();
        QBuffer message(&bytes);
        message.open(QIODevice::WriteOnly);
        if (!pop.RetrieveRaw(i, message))
            throw Exception(QStringLiteral("RETR %1 refused").arg(i));
        run.Bytes += bytes.size();
    }
    // The clock is read before Disconnect, which keeps the end of the session out of the result.
    run.Seconds = double(timer.nsecsElapsed()) / 1e9;
    pop.Disconnect();
    return run;
}

// Takes the seconds from the script's own output instead of timing the process here, so starting
// Python does not count against poplib.
TRun poplibRetrieve(const TPeerProcess &dovecot, int count)
{
    QProcess python;
    python.start(SystemPython(),
                 {QStringLiteral(QRVL_SOURCE_DIR "/bench/pop3/poplib_retr.py"),
                  QString::number(dovecot.Port(QStringLiteral("pop3"))), dovecot.Text(QStringLiteral("user")),
                  dovecot.Text(QStringLiteral("password")), QString::number(count)});
    // -1 waits without limit; the default of 30 seconds could cut off a large corpus.
    if (!python.waitForFinished(-1) || python.exitCode() != 0)
        throw Exception(QStringLiteral("poplib failed: ") + QString::fromUtf8(python.readAllStandardError()));
    // Expects seconds and bytes with one space between them: "1.25 52428800" becomes 1.25 s and
    // 52,428,800 bytes.
    const QList<QByteArray> words = python.readAllStandardOutput().trimmed().split(' ');
    TRun run;
    run.Seconds = words.value(0).toDouble();
    run.Bytes = words.value(1).toLongLong();
    return run;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int count = argc > 1 ? std::max(1, atoi(argv[1])) : 10000;
    const int passes = argc > 2 ? std::max(1, atoi(argv[2])) : 2;
    try {
        // Declared before the server, so it is destroyed after it and the folder outlives the
        // process working in it.
        QTemporaryDir folder;
        const auto dovecotPeer = StartBenchDovecot(folder.path());
        const TPeerProcess &dovecot = *dovecotPeer;

        const QString corpusFolder = folder.path() + QStringLiteral("/corpus");
        QDir().mkpath(corpusFolder);
        const TMailCorpus corpus = WriteMailCorpus(corpusFolder, count, 20261213);
        const QString maildir = dovecot.Text(QStringLiteral("maildir")) + QStringLiteral("/new/");
        for (int i = 0; i < corpus.Files.size(); ++i) {
            // Unique maildir names in delivery order, readable by dovecot's own user.
            const QString target = maildir + QStringLiteral("%1.M%2P1.bench").arg(1700000000 + i).arg(i);
            if (!QFile::rename(corpus.Files.at(i), target) && !QFile::copy(corpus.Files.at(i), target))
                throw Exception(QStringLiteral("cannot deliver ") + corpus.Files.at(i));
            QFile::setPermissions(target, QFile::permissions(target) | QFileDevice::ReadOther |
                                              QFileDevice::WriteOther);
        }
        std::printf("corpus: %d messages, %.1f MB delivered\n", count, double(corpus.TotalBytes) / 1048576.0);

        // The first session makes dovecot's index; it is not timed.
        {
            TIdPOP3 pop;
            pop.Host = QStringLiteral("127.0.0.1");
            pop.Port = dovecot.Port(QStringLiteral("pop3"));
            pop.Username = dovecot.Text(QStringLiteral("user"));
            pop.Password = dovecot.Text(QStringLiteral("password"));
            pop.ReadTimeout = 600000;
            pop.Connect();
            // Both clients ask for messages 1 to count, so the server must hold exactly that many
            // before any pass is timed.
            if (pop.StatCount() != count)
                throw Exception(QStringLiteral("the server holds %1 messages").arg(pop.StatCount()));
            pop.Disconnect();
        }

        TRun ours, poplib;
        for (int pass = 0; pass < passes; ++pass) {
            const TRun p = poplibRetrieve(dovecot, count);
            const TRun o = oursRetrieve(dovecot, count);
            std::printf("pass %d: ours %.2f s (%lld bytes), poplib %.2f s (%lld bytes)\n", pass + 1,
                        o.Seconds, qlonglong(o.Bytes), p.Seconds, qlonglong(p.Bytes));
            // The whole record is replaced, so Bytes belongs to the same pass as Seconds; a tie
            // keeps the earlier pass.
            if (o.Seconds < ours.Seconds)
                ours = o;
            if (p.Seconds < poplib.Seconds)
                poplib = p;
        }
        // A difference in bytes is printed but does not change the exit code.
        if (ours.Bytes != poplib.Bytes)
            std::printf("  bytes differ: ours %lld, poplib %lld\n", qlonglong(ours.Bytes),
                        qlonglong(poplib.Bytes));
        const double oursRate = count / ours.Seconds;
        const double poplibRate = count / poplib.Seconds;
        std::printf("pop3: ours %.0f msg/s, poplib %.0f msg/s, ratio %.2f\n", oursRate, poplibRate,
                    oursRate / poplibRate);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "qrvl_bench_pop3: %s\n", e.what());
        return 1;
    }
    return 0;
}
