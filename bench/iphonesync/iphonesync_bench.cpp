// qrvl_bench_iphonesync [records]: records contacts and as many events (10,000 each by default)
// from the test phone over loopback into a fresh database through a phone profile's run, then a
// run with nothing changed; the peak memory; a loopback echo of the phone's answers; vdirsyncer
// syncing the same records as .vcf and .ics files between two filesystem storages. The last line
// compares the first syncs.

#include "bench/common/bench_database.h"
#include "bench/common/phone_sync_bench.h"

#include "app/core/exception.h"
#include "app/core/language.h"
#include "db/database.h"
#include "items/core/item_types.h"
#include "items/core/sync_info.h"
#include "items/core/sync_profiles.h"
#include "sync/framework/sync_hooks.h"
#include "sync/framework/sync_thread.h"
#include "sync/iphone/iphone_sync.h"

#include "tests/common/peer_process.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <thread>

namespace {

// Runs a sync thread for a stored phone profile, lets a scripted phone process connect to it twice
// over loopback, and times both runs. main writes the phone's records to a JSON file, which the
// phone process and the generator of the answer bytes both read. ipbRun then drives one run at a
// time, and ipbRequireMappings checks the result in the database. The same thread and phone serve
// both runs, so the second meets the state the first left behind. The phone may connect only once
// the thread shows its port. An exception ends the program with exit code 1.
const QString ipbUUID = QStringLiteral("0F3C-PHONE-7");
// Records in one part of the phone's answer.
constexpr int ipbPartSize = 200;

// Gives year, month, day, hour and minute in UTC and drops the seconds: 5 March 2024, 14:30 at
// UTC+1 becomes [2024, 3, 5, 13, 30].
QJsonArray ipbUtc(const QDateTime &At)
{
    const QDateTime utc = At.toUTC();
    return {utc.date().year(), utc.date().month(), utc.date().day(), utc.time().hour(), utc.time().minute()};
}

// Contact ids are numbers from 1, event ids are strings from "e0": a Count of 2 gives contacts 1
// and 2 and events e0 and e1. Each event names calendar "c1", so the id in the calendars entry
// must stay the same.
QJsonObject ipbPhoneStore(int Count)
{
    QJsonArray contacts, events;
    for (int i = 0; i < Count; ++i) {
        contacts.append(QJsonObject{
            {"recordId", i + 1}, {"firstName", PhoneBenchFirst(i)}, {"lastName", PhoneBenchLast(i)}});
        const TPhoneBenchEvent e = PhoneBenchEvent(i);
        events.append(QJsonObject{{"recordId", QStringLiteral("e%1").arg(i)},
                                  {"title", e.Title},
                                  {"calendarId", "c1"},
                                  {"starts", ipbUtc(e.Start)},
                                  {"ends", ipbUtc(e.End)}});
    }
    return {{"calendars", QJsonArray{QJsonObject{{"recordId", "c1"}, {"title", "Home"}, {"default", 1}}}},
            {"contacts", contacts},
            {"events", events}};
}

// The documents the phone answers the two requests with, as the test phone writes them.
QByteArray ipbPhoneAnswers(const QString &Store, const QString &Folder)
{
    const QString out = Folder + QStringLiteral("/answers.xml");
    QProcess python;
    // No connection is made here. The script loads the test phone's own class, builds the parts
    // for request kinds 1 and 5 and writes their documents one after another into a single file.
    // The parts of a kind are put into pending_parts before part_doc is called for it.
    python.start(SystemPython(),
                 {QStringLiteral("-c"),
                  QStringLiteral(
                      "import sys\n"
                      "sys.path.insert(0, sys.argv[1])\n"
                      "import fake_iphone\n"
                      "p = fake_iphone.Phone(sys.argv[2], 0, int(sys.argv[3]))\n"
                      "p.pending_parts = {}\n"
                      "docs = []\n"
                      "for kind in (1, 5):\n"
                      "    p.pending_parts[kind] = p.parts(kind)\n"
                      "    docs += [p.part_doc(kind, i, set()) for i in range(len(p.pending_parts[kind]))]\n"
                      "open(sys.argv[4], 'wb').write(''.join(docs).encode('utf-8'))\n"),
                  QStringLiteral(QRVL_SOURCE_DIR "/tests/servers"), Store, QString::number(ipbPartSize),
                  out});
    // -1 waits without a time limit. A Python that could not be started makes waitForFinished
    // return false and is reported here too.
    if (!python.waitForFinished(-1) || python.exitCode() != 0)
        throw Exception(QStringLiteral("the phone's answers were not written: ") +
                        QString::fromLocal8Bit(python.readAllStandardError()));
    QFile file(out);
    if (!file.open(QIODevice::ReadOnly))
        throw Exception(QStringLiteral("cannot read ") + out);
    return file.readAll();
}

// Seconds from the phone's connection to its leaving after the end of the run.
double ipbRun(TPeerProcess &Phone, TSynchrThread &Thread, const char *What)
{
    const QString waiting = QStringLiteral("Waiting for connection");
    QElapsedTimer timer;
    timer.start();
    if (!Phone.Command("connect leave-on-end", "connected", 10000))
        throw Exception(QStringLiteral("the phone did not connect"));
    // The thread shows the waiting text both before and after a run. The first wait (up to 60 s)
    // therefore looks for the text to go away, the second (up to an hour) for its return; the
    // second alone could succeed before the run had begun.
    if (!PhoneBenchWait([&] { return !Thread.GetStatusText().contains(waiting); }, 60000) ||
        !PhoneBenchWait([&] { return Thread.GetStatusText().contains(waiting); }, 3600 * 1000))
        throw Exception(QStringLiteral("the %1 did not end").arg(QLatin1String(What)));
    const double seconds = PhoneBenchSeconds(timer);
    // The clock has already been read. A text left in StatusText counts as a failed run, even
    // though the thread went back to waiting.
    if (!Thread.StatusText().isEmpty())
        throw Exception(QStringLiteral("the %1 failed: %2").arg(QLatin1String(What), Thread.StatusText()));
    return seconds;
}

// Loads the mappings stored for this phone and one kind of record. The number must match exactly,
// so both a lost record and one mapped twice stop the benchmark.
void ipbRequireMappings(TDB &DB, qint32 Database, int Count, const char *What)
{
    TSyncInfoList map(&DB, stiPhone);
    map.Load(iPhoneSyncDeviceId(ipbUUID), Database);
    if (map.Count() != Count)
        throw Exception(QStringLiteral("%1 %2 mappings instead of %3")
                            .arg(map.Count())
                            .arg(QLatin1String(What))
                            .arg(Count));
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Line buffering shows each result as soon as it is printed, also when the output goes to a
    // pipe or file.
    setvbuf(stdout, nullptr, _IOLBF, 0);
    // Zero, a negative number or text that is no number gives one record.
    const int count = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10000;
    QTemporaryDir folder(QStringLiteral("/tmp/qrvl-bench-iphonesync-XXXXXX"));
    try {
        TBenchDatabase db;
        ActivateLanguage(
            RegisterLanguageFile(QStringLiteral(QRVL_SOURCE_DIR "/resources/languages/English.lng")));
        // Set before the thread starts, so that the phone profile's run is found through the hook.
        SyncEngineHooks().iPhoneSyncRun = iPhoneSyncRun;
        // The rights a sign-in reads: this user edits categories.
        CategoriesReadOnly = false;
        // One number serves three places: the profile's Port, the phone's command line and the
        // search in the thread's hint text.
        const quint16 port = TClosedPort().Port();
        TThreadParamList profiles(&db.DB());
        TThreadParam *p = profiles.AddNew();
        p->SetSyncType(stiPhone);
        p->SetName(QStringLiteral("Bench phone"));
        p->SetItemTypes({itContact, itTask});
        p->SetDirection(sd2Way);
        p->Params().SetValue(QStringLiteral("DeviceID"), ipbUUID);
        p->Params().SetValue(QStringLiteral("Port"), QString::number(port));
        // The sync thread below receives only the profile's id, so the profile must be stored
        // before it is made.
        p->Store(false);

        const QString store = folder.filePath(QStringLiteral("phone.json"));
        PhoneBenchWrite(store, QJsonDocument(ipbPhoneStore(count)).toJson(QJsonDocument::Compact));
        // Made ahead of the timed runs; the bytes are used only for the printed size and the
        // loopback echo.
        const QByteArray answers = ipbPhoneAnswers(store, folder.path());
        TPeerProcess phone(SystemPython(), {QStringLiteral(QRVL_SOURCE_DIR "/tests/servers/fake_iphone.py"),
                                            store, QString::number(port), QString::number(ipbPartSize)});
        if (!phone.Started())
            throw Exception(QStringLiteral("the test phone did not start: ") + phone.Errors());

        TSynchrThread thread(p->idThreadParam(), db.DB(), false);
        thread.Start();
        // The port in the hint text is the sign that the server is ready. Without this wait the
        // phone could try to connect too early.
        if (!PhoneBenchWait([&] { return thread.HintText().contains(QString::number(port)); }, 30000))
            throw Exception(QStringLiteral("the profile's server did not listen"));
        const double oursFirst = ipbRun(phone, thread, "first sync");
        ipbRequireMappings(db.DB(), iPSMapContacts, count, "contact");
        ipbRequireMappings(db.DB(), iPSMapEvents, count, "event");
        // The phone's records are unchanged, so the number of event mappings must stay at count; a
        // larger one would mean that events were mapped again.
        const double oursAgain = ipbRun(phone, thread, "sync with no change");
        ipbRequireMappings(db.DB(), iPSMapEvents, count, "event");
        // The thread is stopped and joined before the memory is read, and before the database it
        // uses goes out of scope.
        thread.Cancel();
        thread.wait();
        rusage usage{};
        // The peak covers this process since its start, set-up included, but not the Python
        // children. It is read before the echo and the vdirsyncer files, so neither can raise it.
        // Linux reports kilobytes: 512,000 prints as 500 MB.
        getrusage(RUSAGE_SELF, &usage);
        std::printf("records: %d contacts and %d events, %.1f MB of phone answers\n", count, count,
                    answers.size() / 1e6);
        std::printf("ours: first sync %.2f s, no change %.2f s, peak memory %.0f MB\n", oursFirst, oursAgain,
                    usage.ru_maxrss / 1024.0);
        // Sends the same bytes without any sync work, which shows how little or much of the first
        // sync the transport alone can explain.
        std::printf("loopback echo of the phone's answers: %.3f s\n", PhoneBenchEchoSeconds(answers));

        const QString files = folder.filePath(QStringLiteral("vdirsyncer"));
        PhoneBenchWriteFiles(files, count);
        PhoneBenchCompare("iphonesync", files, count, oursFirst);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "qrvl_bench_iphonesync: %s\n", e.what());
        return 1;
    }
    return 0;
}
