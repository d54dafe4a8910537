// qrvl_bench_spam [messages]: trains our spam filter and bogofilter on the same 2,000 spam and
// 2,000 good messages of the generated corpus (10,000 messages by default) and classifies the whole
// corpus with both, in one run.

#include "bench/common/bench_database.h"
#include "bench/common/mail_corpus.h"
#include "app/start/settings.h"
#include "mail/model/message.h"
#include "mail/model/message_list.h"
#include "mail/model/spam_filter.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The whole file in one read into a buffer of its size: what a receive run has in hand is the
// message's bytes, so the file system's part is kept to one open, one size query and one read.
QByteArray readFile(const QString &name)
{
    // Turns the name into the bytes the file system uses, as ::open takes no QString.
    const QByteArray path = QFile::encodeName(name);
    // O_CLOEXEC keeps the descriptor from being inherited by a process started while it is open.
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        throw Exception(QStringLiteral("cannot read ") + name);
    struct stat info;
    // The descriptor is a plain int that no destructor closes, so it is closed by hand before the
    // throw.
    if (::fstat(fd, &info) != 0) {
        ::close(fd);
        throw Exception(QStringLiteral("cannot read ") + name);
    }
    // Filling the buffer first would be wasted work: read overwrites every byte, or the length
    // check at the end throws.
    QByteArray bytes(qsizetype(info.st_size), Qt::Uninitialized);
    qsizetype done = 0;
    // One read normally does it; the loop covers a read that returns fewer bytes. An empty file
    // skips it and yields an empty array.
    while (done < bytes.size()) {
        const ssize_t got = ::read(fd, bytes.data() + done, size_t(bytes.size() - done));
        // A signal interrupted the call before data came, so the same read is tried again.
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        done += got;
    }
    ::close(fd);
    // Both a read error and a file that got shorter after fstat end up here with too few bytes.
    if (done != bytes.size())
        throw Exception(QStringLiteral("cannot read ") + name);
    return bytes;
}

double seconds(const QElapsedTimer &timer)
{
    return double(timer.nsecsElapsed()) / 1e9;
}

// Runs bogofilter over the files in batches (the command line has a limit); its standard output.
QByteArray bogofilter(const QStringList &args, const QStringList &files)
{
    QByteArray out;
    // 2,500 files run as three processes of 1000, 1000 and 500. Their outputs are joined in file
    // order.
    for (qsizetype i = 0; i < files.size(); i += 1000) {
        QProcess p;
        p.start(QStringLiteral("bogofilter"), args + files.mid(i, 1000));
        // Exit codes 0 to 2 are bogofilter's verdicts (spam, good, unsure); above that is an
        // error. A program that could not be started makes waitForFinished return false and also
        // throws. The wait has no time limit.
        if (!p.waitForFinished(-1) || p.exitStatus() != QProcess::NormalExit || p.exitCode() > 2)
            throw Exception(QStringLiteral("bogofilter failed: ") +
                            QString::fromLocal8Bit(p.readAllStandardError()));
        out += p.readAllStandardOutput();
    }
    return out;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // At least 10 messages, also when the argument is not a number.
    const int count = argc > 1 ? std::max(10, atoi(argv[1])) : 10000;
    try {
        TBenchDatabase database;
        Settings::Sync.FullLogs = false;
        // The filter reaches the database through this reference, so it has to be freed while
        // database still lives; see FreeSpamFilter at the end.
        SpamFilterConnection = [&database] { return &database.DB(); };
        QTemporaryDir folder;
        const TMailCorpus corpus = WriteMailCorpus(folder.path(), count, 20261213);
        QList<bool> labels;
        QFile labelFile(corpus.LabelFile);
        if (!labelFile.open(QIODevice::ReadOnly))
            throw Exception(QStringLiteral("no labels"));
        // A label line ending in " spam" marks spam, and any other non-empty line counts as good.
        // Skipping blank lines drops the empty piece after the final newline.
        for (const QByteArray &line : labelFile.readAll().split('\n'))
            if (!line.trimmed().isEmpty())
                labels << line.trimmed().endsWith(" spam");
        // Labels and files are matched by position alone from here on, so the counts must agree.
        if (labels.size() != corpus.Files.size())
            throw Exception(QStringLiteral("labels do not match the files"));

        QStringList spamFiles, hamFiles;
        for (qsizetype i = 0; i < corpus.Files.size(); ++i) {
            QStringList &to = labels[i] ? spamFiles : hamFiles;
            // Takes the first 2,000 of each kind in corpus order. A small corpus may hold fewer,
            // which is why trained is counted and not assumed.
            if (to.size() < 2000)
                to << corpus.Files[i];
        }
        const int trained = int(spamFiles.size() + hamFiles.size());

        // Ours.
        QElapsedTimer timer;
        timer.start();
        TSpamFilter &filter = *SpamFilterInstance();
        // The loop goes over pointers so that files == &spamFiles can tell the filter which kind
        // it is learning.
        for (const QStringList *files : {&spamFiles, &hamFiles}) {
            for (const QString &name : *files) {
                TMessageList list(nullptr);
                TMessage *m = list.AddNew();
                // Reading the file is part of the timed training, as it is for bogofilter, which
                // opens the files itself.
                m->SetSourceText(readFile(name));
                filter.AddMessage(*m, nullptr, files == &spamFiles);
            }
        }
        const double oursTrain = seconds(timer);
        // Writing the tables is timed apart and printed next to the training rate, not included in
        // it.
        timer.restart();
        filter.Store(false);
        const double oursStore = seconds(timer);
        // Where our time goes: reading the file, parsing it down to the body text (the message
        // layer), and the filter's own part (header text, tokens, look-ups, score).
        int oursRight = 0;
        double readTime = 0, bodyTime = 0;
        QElapsedTimer phase;
        timer.restart();
        // Runs over the whole corpus, so the messages used for training are scored again here and
        // count in the accuracy.
        for (qsizetype i = 0; i < corpus.Files.size(); ++i) {
            phase.start();
            TMessageList list(nullptr);
            TMessage *m = list.AddNew();
            m->SetSourceText(readFile(corpus.Files[i]));
            readTime += seconds(phase);
            phase.start();
            // The result is dropped: the call is here so that parsing is timed on its own, before
            // Score.
            m->BodyText();
            bodyTime += seconds(phase);
            // 0.98 and above is taken as spam, and the message is right when that agrees with its
            // label. A spam message scored 0.97 counts as wrong, a good one with that score as
            // right.
            oursRight += (filter.Score(*m) >= 0.98f) == labels[i];
        }
        const double oursClassify = seconds(timer);
        std::printf("ours classify: read %.2f s, message parse to body text %.2f s, filter %.2f s\n",
                    readTime, bodyTime, oursClassify - readTime - bodyTime);

        // bogofilter on the same files.
        QTemporaryDir words;
        // -C ignores configuration files and -d puts the word lists in a new directory, so
        // settings and training of the user's own bogofilter play no part.
        const QStringList common = {QStringLiteral("-C"), QStringLiteral("-d"), words.path()};
        timer.restart();
        // -s registers spam and -n good mail; -B takes the messages from the file names that
        // follow, so it has to be the last option. Both kinds must be learnt before the -T run.
        bogofilter(common + QStringList{QStringLiteral("-s"), QStringLiteral("-B")}, spamFiles);
        bogofilter(common + QStringList{QStringLiteral("-n"), QStringLiteral("-B")}, hamFiles);
        const double peerTrain = seconds(timer);
        timer.restart();
        const QByteArray verdicts =
            bogofilter(common + QStringList{QStringLiteral("-T"), QStringLiteral("-B")}, corpus.Files);
        const double peerClassify = seconds(timer);
        int peerRight = 0, peerLines = 0;
        // A terse line holds file name, verdict letter and score, parted by spaces. The empty
        // piece after the last newline has fewer than three parts and is skipped.
        for (const QByteArray &line : verdicts.split('\n')) {
            const QList<QByteArray> parts = line.split(' ');
            if (parts.size() < 3)
                continue;
            const qsizetype index = corpus.Files.indexOf(QString::fromLocal8Bit(parts[0]));
            if (index < 0)
                continue;
            ++peerLines;
            // Only "S" counts as spam. An unsure verdict is therefore right for a good message and
            // wrong for spam, like a score below our threshold.
            peerRight += (parts[1] == "S") == labels[index];
        }
        // Without a verdict for each file the accuracy and rate would rest on different counts, so
        // the run stops.
        if (peerLines != corpus.Files.size())
            throw Exception(QStringLiteral("bogofilter classified %1 of %2 files")
                                .arg(peerLines)
                                .arg(corpus.Files.size()));

        const double n = double(corpus.Files.size());
        std::printf("corpus: %d messages, %d spam; trained on %d spam + %d good\n", int(n), corpus.SpamCount,
                    int(spamFiles.size()), int(hamFiles.size()));
        std::printf("train: ours %.0f msg/s (store of the tables %.3f s), bogofilter %.0f msg/s\n",
                    trained / oursTrain, oursStore, trained / peerTrain);
        std::printf("accuracy: ours %.2f %%, bogofilter %.2f %%\n", 100.0 * oursRight / n,
                    100.0 * peerRight / n);
        // The headline ratio covers classification only; training was reported above.
        const double ours = n / oursClassify, peer = n / peerClassify;
        std::printf("spam: ours %.0f msg/s, bogofilter %.0f msg/s, ratio %.2f\n", ours, peer, ours / peer);
        // Has to happen before the try block ends and destroys the database that the connection
        // lambda refers to.
        FreeSpamFilter();
        return 0;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "qrvl_bench_spam: %s\n", e.what());
        return 1;
    }
}
