// Header fetch of the engine's IMAP client beside Python's imaplib, against one private dovecot.

#include "bench/common/bench_dovecot.h"
#include "bench/common/mail_corpus.h"
#include "mail/engine/imap4_commands.h"
#include "platform/line_connection.h"
#include "tests/common/peer_process.h"
#include "tests/common/test_certificates.h"
#include "tests/common/test_support.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// Also handed to the Python script, so both sides split the mailbox alike: 10,000 messages make 20
// FETCH commands each.
constexpr int Batch = 500;

// Runs the fetch twice and times the second pass, which leaves out Python's start and imports.
// imaplib returns a response with a literal as a tuple and the closing bracket as plain bytes, so
// counting tuples counts messages. The py delimiter is needed because the script itself contains a
// bracket followed by a quote.
const char *const ImaplibScript = R"py(
import imaplib, json, sys, time
port, user, password, count, batch = int(sys.argv[1]), sys.argv[2], sys.argv[3], int(sys.argv[4]), int(sys.argv[5])
def run():
    client = imaplib.IMAP4("127.0.0.1", port)
    client.login(user, password)
    client.select("INBOX")
    fetched = 0
    for first in range(1, count + 1, batch):
        typ, data = client.uid("FETCH", "%d:%d" % (first, first + batch - 1), "(FLAGS RFC822.SIZE RFC822.HEADER)")
        fetched += sum(1 for item in data if isinstance(item, tuple))
    client.logout()
    return fetched
run()
start = time.perf_counter()
fetched = run()
print(json.dumps({"seconds": time.perf_counter() - start, "messages": fetched}))
)py";

// Opens a new connection on each call, so connecting and leaving are in the measured time, as in
// the script's run().
int fetchOurs(TPeerProcess &APeer, int ACount)
{
    TIMAP4 client;
    client.Host = QStringLiteral("127.0.0.1");
    client.Port = APeer.Port(QStringLiteral("imap"));
    client.Username = APeer.Text(QStringLiteral("user"));
    client.Password = APeer.Text(QStringLiteral("password"));
    client.SetReadTimeout(120000);
    client.Connect(true);
    if (!client.SelectMailBox(QStringLiteral("INBOX")))
        throw std::runtime_error("SELECT INBOX failed");
    int fetched = 0;
    TMessageInfoList list;
    // Ranges go "1:500", "501:1000" and so on, which relies on the new inbox numbering its
    // messages from 1. The last range may reach past the end; the server answers for what exists.
    for (int first = 1; first <= ACount; first += Batch) {
        if (!client.FetchMessageInfos(QStringLiteral("%1:%2").arg(first).arg(first + Batch - 1), list, true,
                                      false))
            throw std::runtime_error("FETCH failed");
        // Relies on the list holding the latest batch alone. If entries piled up, 1000 messages
        // would count as 500 + 1000, and main would report a mismatch.
        fetched += list.Count();
    }
    client.Disconnect(true);
    return fetched;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int count = argc > 1 ? std::atoi(argv[1]) : 10000;
    try {
        QTemporaryDir folder;
        // Declared before the server so that it is destroyed after it, as is the folder with its
        // files.
        TTestCertificates certificates(folder.path());
        if (!certificates.Ok())
            throw std::runtime_error("could not make test certificates");
        const std::unique_ptr<TPeerProcess> peer = StartBenchIMAPDovecot(certificates);
        TPeerProcess &dovecot = *peer;

        QTemporaryDir corpusFolder;
        FillBenchInbox(dovecot, WriteMailCorpus(corpusFolder.path(), count, 45).Files, QStringLiteral("S"));

        fetchOurs(dovecot, count); // warm-up: dovecot builds its indexes and caches
        QElapsedTimer timer;
        timer.start();
        const int ours = fetchOurs(dovecot, count);
        const double oursSeconds = timer.nsecsElapsed() / 1e9;

        QProcess python;
        // The order of the arguments is the order in which the script reads sys.argv[1] to [5];
        // with -c, element 0 is "-c" itself.
        python.start(SystemPython(),
                     {QStringLiteral("-c"), QString::fromLatin1(ImaplibScript),
                      QString::number(dovecot.Port(QStringLiteral("imap"))),
                      dovecot.Text(QStringLiteral("user")), dovecot.Text(QStringLiteral("password")),
                      QString::number(count), QString::number(Batch)});
        // The ten minutes cover both passes of the script, not just the timed one.
        if (!python.waitForFinished(600000) || python.exitCode() != 0)
            throw std::runtime_error(("imaplib run failed: " + python.readAllStandardError()).toStdString());
        // Output that is no JSON gives an empty object and so 0 messages, which the comparison at
        // the end turns into a failure.
        const QJsonObject result = QJsonDocument::fromJson(python.readAllStandardOutput()).object();
        const double pySeconds = result.value(QStringLiteral("seconds")).toDouble();
        const int theirs = result.value(QStringLiteral("messages")).toInt();

        std::printf("messages: ours %d, imaplib %d (of %d)\n", ours, theirs, count);
        const double oursRate = ours / oursSeconds;
        const double pyRate = theirs / pySeconds;
        std::printf("imapfetch: ours %.0f msg/s, imaplib %.0f msg/s, ratio %.2f\n", oursRate, pyRate,
                    oursRate / pyRate);
        // 0 means both sides fetched every message, 1 that a count differs, and 2, from the catch
        // below, that a run could not be completed.
        return ours == count && theirs == count ? 0 : 1;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "imapfetch: %s\n", e.what());
        return 2;
    }
}
