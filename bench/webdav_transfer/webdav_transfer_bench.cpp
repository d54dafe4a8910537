// qrvl_bench_webdav_transfer [megabytes] [passes]: a file (256 MB by default) goes up to the private
// Apache of tests/servers/dav_peers.py and comes down again, enciphered with an encryption password,
// on two transfer workers that each move their own copy at the same time. Beside it, in the same run
// against the same server, two pipelines at once of `openssl enc -aes-256-cbc` (the same key: SHA-256
// of the password, zero IV) into `curl -T -`, and `curl` into `openssl enc -d`. Every copy read back is
// compared with the file sent. The best of the passes counts.

#include "app/core/exception.h"
#include "sync/dav/request/id_webdav.h"
#include "sync/dav/webdav/wd_object.h"
#include "sync/dav/webdav/webdav.h"
#include "sync/dav/webdav/webdav_request_client.h"

#include "tests/common/peer_process.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// Times moving copies of one random file to a WebDAV server and back, first through child
// processes joined by pipes and then through the program's own transfer workers. Main writes the
// source once and hands it to TCommandLine::Run and TOurs::Run in every pass. Both start
// wtbWorkers copies together, wait for all of them, turn the direction round, and compare and
// delete outside the timed stretches. Each returns a TTimes, from which main keeps the pass with
// the smallest sum per side. The two share server, login and cipher password but use separate
// remote names. A failure on either side is thrown and ends the run in main's catch.
extern char **environ;

namespace {

// Sets the thread limit of m_dav, the number of pipelines per direction and the factor in main's
// rate, so the two sides stay comparable when it changes.
constexpr int wtbWorkers = 2;
const char *const wtbUser = "bench-user";
const char *const wtbLogin = "b3nch-Pa55";
const QString wtbCipherPassword = QStringLiteral("bench cloud k3y");

struct TTimes
{
    // Infinity lets the first finished pass win in main: infinity plus infinity is still infinity,
    // and a measured total is below it.
    double Up = std::numeric_limits<double>::infinity();
    double Down = std::numeric_limits<double>::infinity();
    // Passes are ranked by this sum, so both reported directions come from one pass. Up 2 s with
    // down 3 s (5 s) beats up 1 s with down 5 s (6 s), although its upload was slower.
    double Total() const { return Up + Down; }
};

double wtbSeconds(const QElapsedTimer &timer)
{
    return double(timer.nsecsElapsed()) / 1e9;
}

double wtbMB(qint64 bytes)
{
    return double(bytes) / 1048576.0;
}

// Pseudo-random content, written in pieces so the file never sits in this process's memory.
void wtbWriteSource(const QString &path, qint64 size)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw Exception(QStringLiteral("cannot write ") + path);
    // 131072 words of 8 bytes make pieces of 1 MiB.
    std::vector<quint64> piece(1 << 17);
    // The state must not be zero: the shifts and XORs below would then yield zero for ever. The
    // fixed start gives the same bytes in every run, and the state carries over from piece to
    // piece, so the pieces do not simply repeat.
    quint64 state = 0x9e3779b97f4a7c15ull;
    for (qint64 left = size; left > 0;) {
        for (quint64 &word : piece) {
            state ^= state << 13;
            state ^= state >> 7;
            state ^= state << 17;
            word = state;
        }
        // Cuts the last piece to what is left: 1,500,000 bytes would go out as 1,048,576 and then
        // 451,424.
        const qint64 n = std::min<qint64>(left, qint64(piece.size() * sizeof(quint64)));
        if (file.write(reinterpret_cast<const char *>(piece.data()), n) != n)
            throw Exception(QStringLiteral("cannot write ") + path);
        left -= n;
    }
}

// Compared piece by piece, for the same reason.
void wtbRequireSame(const QString &sent, const QString &back)
{
    QFile a(sent), b(back);
    if (!a.open(QIODevice::ReadOnly) || !b.open(QIODevice::ReadOnly))
        throw Exception(QStringLiteral("cannot read back ") + back);
    // Checked first so that a short or overlong copy is reported with its sizes instead of as a
    // difference in content.
    if (a.size() != b.size())
        throw Exception(
            QStringLiteral("%1 has %2 bytes instead of %3").arg(back).arg(b.size()).arg(a.size()));
    for (;;) {
        const QByteArray x = a.read(1 << 20), y = b.read(1 << 20);
        if (x != y)
            throw Exception(QStringLiteral("%1 holds other bytes than were sent").arg(back));
        if (x.isEmpty())
            return;
    }
}

// Takes the kernel's high-water mark of resident memory, given in kB: a line with "204800 kB"
// gives 200.0. It spans the life of the process, so preparing and comparing files count too. Where
// the line cannot be found, getrusage supplies the peak, which Linux also counts in kilobytes.
double wtbOwnPeakMB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly))
        for (const QByteArray &line : status.readAll().split('\n'))
            if (line.startsWith("VmHWM:"))
                return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

// Our side: the transfer workers, each with its own client from the factory.
class TOurs
{
public:
    TOurs(const QString &base, int bufferSize)
    {
        auto http = std::make_unique<TIdWebDAV>(bufferSize);
        http->SetAuthentication(false, true);
        http->SetLogin(QString::fromLatin1(wtbUser), QString::fromLatin1(wtbLogin));
        http->ContentType = QStringLiteral("application/xml; charset=\"utf-8\"");
        m_main = std::make_unique<TWebDAVRequestClient>(std::move(http));
        m_main->MakeCollection(base);
        // Depth 0 asks about the collection itself and gives the root object; the listing of depth
        // 1 below then fills in its direct children. The collection has to exist by then, hence
        // MakeCollection first.
        m_root = ReadWebDAVRoot(m_main->Propfind(base, 0, WebDAVPropfindBody()), base);
        if (!m_root)
            throw Exception(QStringLiteral("no root at ") + base);
        m_root->SetChildrenFromListing(m_main->Propfind(base, 1, WebDAVPropfindBody()), base);
        m_dav.SetEncryptionPassword(wtbCipherPassword);
        // Made from the main client only after its login and authentication have been set above.
        m_dav.SetClientFactory(MakeWebDAVClientFactory(m_main->HTTP(), bufferSize));
        m_dav.SetMaxThreads(wtbWorkers);
        // An empty text means success. Errors are only gathered here, under the lock that settle()
        // also takes, and settle() turns them into an exception on the thread that called Run.
        m_dav.SetOnDone([this](TWDObject &object, const QString &errorText) {
            if (errorText.isEmpty())
                return;
            std::lock_guard lock(m_errorLock);
            m_errors << object.GetName() + QStringLiteral(": ") + errorText;
        });
    }

    // The file objects returned by UploadNew are kept by address, because the download and the
    // deletion of the same pass work on them.
    TTimes Run(const QString &source, const QString &folder, int pass)
    {
        TTimes times;
        std::vector<std::unique_ptr<QFile>> streams;
        std::vector<TWDObject *> files;
        QElapsedTimer timer;
        timer.start();
        for (int i = 0; i < wtbWorkers; ++i) {
            streams.push_back(std::make_unique<QFile>(source));
            if (!streams.back()->open(QIODevice::ReadOnly))
                throw Exception(QStringLiteral("cannot read ") + source);
            files.push_back(&m_dav.UploadNew(*m_root, QStringLiteral("ours-%1-%2.bin").arg(pass).arg(i),
                                             streams.back().get(), {}, false));
        }
        // Read only after settle(), the clock covers the slowest copy. The streams were handed
        // over as raw pointers, so they must stay alive until then.
        settle();
        times.Up = wtbSeconds(timer);

        streams.clear();
        QStringList backs;
        timer.restart();
        for (int i = 0; i < wtbWorkers; ++i) {
            backs << QStringLiteral("%1/ours-back-%2").arg(folder).arg(i);
            streams.push_back(std::make_unique<QFile>(backs.last()));
            if (!streams.back()->open(QIODevice::WriteOnly))
                throw Exception(QStringLiteral("cannot write ") + backs.last());
            m_dav.Download(*files[size_t(i)], streams.back().get(), {}, false);
        }
        settle();
        times.Down = wtbSeconds(timer);
        // Destroying the files writes out what QFile still buffers. The comparison below opens
        // them anew by name and could otherwise find them too short.
        streams.clear();

        for (int i = 0; i < wtbWorkers; ++i) {
            wtbRequireSame(source, backs.at(i));
            QFile::remove(backs.at(i));
            m_dav.Delete(*files[size_t(i)], false, {});
        }
        return times;
    }

private:
    // Waits up to 600,000 ms for the workers, then reports every error gathered so far in one
    // exception. The list is not emptied, since the first throw ends the benchmark.
    void settle()
    {
        if (!m_dav.WaitForIdle(600000))
            throw Exception(QStringLiteral("the transfers did not end within ten minutes"));
        std::lock_guard lock(m_errorLock);
        if (!m_errors.isEmpty())
            throw Exception(m_errors.join(QStringLiteral("; ")));
    }

    std::unique_ptr<TWebDAVRequestClient> m_main;
    std::unique_ptr<TWDObject> m_root;
    TWebDAV m_dav;
    std::mutex m_errorLock;
    QStringList m_errors;
};

// The command-line side: processes started here and waited for one by one, so each one's peak
// resident memory comes back with it.
struct TProcess
{
    pid_t Pid = -1;
    std::string Name;
};

// Starts a program found through PATH. A negative descriptor leaves that stream as inherited;
// otherwise dup2 places it on stdin or stdout, and the duplicate stays open across exec even if
// the original is marked close-on-exec.
TProcess wtbSpawn(const std::vector<std::string> &arguments, int input, int output)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (input >= 0)
        posix_spawn_file_actions_adddup2(&actions, input, STDIN_FILENO);
    if (output >= 0)
        posix_spawn_file_actions_adddup2(&actions, output, STDOUT_FILENO);
    // Holds pointers into the strings of arguments, which must outlive the spawn call, and ends
    // with the null pointer that exec expects.
    std::vector<char *> argv;
    for (const std::string &argument : arguments)
        argv.push_back(const_cast<char *>(argument.c_str()));
    argv.push_back(nullptr);
    TProcess process;
    process.Name = arguments.front();
    // posix_spawnp returns the error number itself instead of setting errno, so the message is
    // built from this value.
    const int failed = posix_spawnp(&process.Pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failed)
        throw Exception(
            QStringLiteral("cannot start %1: %2")
                .arg(QString::fromStdString(process.Name), QString::fromLocal8Bit(strerror(failed))));
    return process;
}

class TCommandLine
{
public:
    explicit TCommandLine(const QString &base) : m_base(base.toStdString())
    {
        // The 32-byte digest becomes 64 hex digits, the form in which openssl takes a 256-bit key.
        m_key = QCryptographicHash::hash(wtbCipherPassword.toUtf8(), QCryptographicHash::Sha256)
                    .toHex()
                    .toStdString();
        m_login = std::string(wtbUser) + ':' + wtbLogin;
    }

    TTimes Run(const QString &source, const QString &folder, int pass)
    {
        TTimes times;
        std::vector<std::string> urls;
        // m_base is expected to end in a slash. Pass 1, copy 0 becomes "curl-1-0.bin" directly
        // beneath it, and the pass number keeps later uploads from meeting earlier names.
        for (int i = 0; i < wtbWorkers; ++i)
            urls.push_back(m_base + "curl-" + std::to_string(pass) + '-' + std::to_string(i) + ".bin");

        QElapsedTimer timer;
        timer.start();
        std::vector<TProcess> running;
        // All pipelines are started before the first wait; waiting inside the loop would move the
        // copies one after another.
        for (const std::string &url : urls)
            pipeline(running, cipher(false, {"-in", source.toStdString()}),
                     curl({"-T", "-", "-o", "/dev/null", url}));
        waitAll(running);
        times.Up = wtbSeconds(timer);

        QStringList backs;
        timer.restart();
        for (int i = 0; i < wtbWorkers; ++i) {
            backs << QStringLiteral("%1/curl-back-%2").arg(folder).arg(i);
            pipeline(running, curl({urls[size_t(i)]}), cipher(true, {"-out", backs.last().toStdString()}));
        }
        waitAll(running);
        times.Down = wtbSeconds(timer);

        for (int i = 0; i < wtbWorkers; ++i) {
            wtbRequireSame(source, backs.at(i));
            QFile::remove(backs.at(i));
            // One deletion at a time, outside the timing. Its lone process raises the recorded
            // peak only if it outgrows the sum of a whole transfer phase.
            running.push_back(wtbSpawn(curl({"-X", "DELETE", "-o", "/dev/null", urls[size_t(i)]}), -1, -1));
            waitAll(running);
        }
        return times;
    }

    // The largest sum of the peak resident memory of the processes that ran at the same time.
    double PeakMB() const { return double(m_peakKB) / 1024.0; }

private:
    std::vector<std::string> cipher(bool decipher, std::vector<std::string> file) const
    {
        std::vector<std::string> arguments{"openssl", "enc"};
        if (decipher)
            arguments.push_back("-d");
        // With -K and -iv openssl uses the key as given instead of deriving one from a passphrase.
        // The 32 hex digits of the IV are the 16 bytes of an AES block.
        arguments.insert(arguments.end(), {"-aes-256-cbc", "-K", m_key, "-iv", std::string(32, '0')});
        arguments.insert(arguments.end(), file.begin(), file.end());
        return arguments;
    }
    std::vector<std::string> curl(std::vector<std::string> rest) const
    {
        // With -f an HTTP error status becomes a non-zero exit code, which waitAll() needs to
        // notice it. -sS hides the progress meter but keeps error messages.
        std::vector<std::string> arguments{"curl", "-sS", "-f", "--basic", "-u", m_login};
        arguments.insert(arguments.end(), rest.begin(), rest.end());
        return arguments;
    }
    static void pipeline(std::vector<TProcess> &running, const std::vector<std::string> &writer,
                         const std::vector<std::string> &reader)
    {
        int ends[2];
        // Close-on-exec keeps the children from inheriting stray pipe ends. A reader that held the
        // writing end of its own pipe would never see end of file.
        if (pipe2(ends, O_CLOEXEC) != 0)
            throw Exception(QStringLiteral("no pipe"));
        running.push_back(wtbSpawn(writer, -1, ends[1]));
        running.push_back(wtbSpawn(reader, ends[0], -1));
        // This process must drop its copies too: with the writing end still open here, the reader
        // would wait for more input and waitAll() would not return.
        close(ends[0]);
        close(ends[1]);
    }
    // Reaps every process even after one has failed, so both ends of each pipeline are checked. A
    // process killed by a signal counts as failed. The vector is emptied for reuse by the next
    // phase.
    void waitAll(std::vector<TProcess> &running)
    {
        long sumKB = 0;
        QStringList failed;
        for (const TProcess &process : running) {
            int status = 0;
            rusage usage{};
            if (wait4(process.Pid, &status, 0, &usage) != process.Pid || !WIFEXITED(status) ||
                WEXITSTATUS(status) != 0)
                failed << QString::fromStdString(process.Name);
            // The single peaks need not coincide, so the sum is an upper bound: four processes of
            // 11,000 KB each count as 44,000 KB, about 43 MB.
            sumKB += usage.ru_maxrss;
        }
        running.clear();
        m_peakKB = std::max(m_peakKB, sumKB);
        if (!failed.isEmpty())
            throw Exception(QStringLiteral("failed: ") + failed.join(QStringLiteral(", ")));
    }

    std::string m_base;
    std::string m_key;
    std::string m_login;
    long m_peakKB = 0;
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Text that is no number gives 0 from atoi and is raised to 1, as are negative values. The
    // 64-bit type keeps the size in bytes from overflowing: 4096 MB is already 4,294,967,296.
    const qint64 megabytes = argc > 1 ? std::max(1, atoi(argv[1])) : 256;
    const int passes = argc > 2 ? std::max(1, atoi(argv[2])) : 2;
    const qint64 size = megabytes * 1048576;
    try {
        // Run as root, Apache serves as www-data, which must pass through every folder above its
        // files.
        QTemporaryDir folder(QStringLiteral("/tmp/qrvl-bench-dav-XXXXXX"));
        QFile::setPermissions(folder.path(), QFile::permissions(folder.path()) | QFileDevice::ExeOther);
        TPeerProcess peer(SystemPython(), {QStringLiteral(QRVL_SOURCE_DIR "/tests/servers/dav_peers.py"),
                                           folder.filePath(QStringLiteral("dav")),
                                           QString::fromLatin1(wtbUser), QString::fromLatin1(wtbLogin)});
        if (!peer.Started())
            throw Exception(QStringLiteral("the Apache peer did not start: ") + peer.Errors());
        const QString base =
            QStringLiteral("http://127.0.0.1:%1/basic/").arg(peer.Port(QStringLiteral("apache")));

        const QString work = folder.filePath(QStringLiteral("work"));
        QDir().mkpath(work);
        const QString source = work + QStringLiteral("/source.bin");
        wtbWriteSource(source, size);
        std::printf("file: %lld MB, %d workers each moving a copy at once, %d passes\n", qlonglong(megabytes),
                    wtbWorkers, passes);

        // Built once, outside the timed stretches, so creating the collection and listing it do
        // not count. Its own collection keeps its files apart from those of the command line.
        TOurs ours(base + QStringLiteral("ours/"), 64 * 1024);
        TCommandLine commandLine(base);
        TTimes bestOurs, bestCurl;
        for (int pass = 1; pass <= passes; ++pass) {
            const TTimes c = commandLine.Run(source, work, pass);
            const TTimes o = ours.Run(source, work, pass);
            std::printf("pass %d: ours up %.2f s down %.2f s, curl+openssl up %.2f s down %.2f s\n", pass,
                        o.Up, o.Down, c.Up, c.Down);
            if (o.Total() < bestOurs.Total())
                bestOurs = o;
            if (c.Total() < bestCurl.Total())
                bestCurl = c;
        }
        std::printf("peak RSS: ours %.1f MB (VmHWM of this process), curl+openssl %.1f MB (the processes of "
                    "both pipelines together)\n",
                    wtbOwnPeakMB(), commandLine.PeakMB());
        // Megabytes of the plain file moved per second, both directions and both copies.
        const double moved = wtbMB(size) * wtbWorkers * 2;
        // With 256 MB and two workers, moved is 256 * 2 * 2 = 1024 MB; a best total of 8 s gives
        // 128 MB/s. A ratio above 1 means the transfer workers were faster.
        const double oursRate = moved / bestOurs.Total();
        const double curlRate = moved / bestCurl.Total();
        std::printf("webdav_transfer: ours %.0f MB/s, curl+openssl %.0f MB/s, ratio %.2f\n", oursRate,
                    curlRate, oursRate / curlRate);
    } catch (const std::exception &e) {
        // By now the objects of the try block have been destroyed, the temporary folder last, as
        // it was declared first.
        std::fprintf(stderr, "qrvl_bench_webdav_transfer: %s\n", e.what());
        return 1;
    }
    return 0;
}
