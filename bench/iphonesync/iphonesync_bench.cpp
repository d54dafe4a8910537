// qrvl_bench_iphonesync [records]: records contacts and as many events (10,000 each by default)
// from the test phone over loopback into a fresh database through a phone profile's run, then a
// run with nothing changed; the peak memory; a loopback echo of the phone's answers; vdirsyncer
// syncing the same records as .vcf and .ics files between two filesystem storages. The last line
// compares the first syncs.

#include "bench/common/bench_database.h"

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

const QString ipbUUID = QStringLiteral("0F3C-PHONE-7");
// Records in one part of the phone's answer.
constexpr int ipbPartSize = 200;

double ipbSeconds(const QElapsedTimer &Timer)
{
    return double(Timer.nsecsElapsed()) / 1e9;
}

QJsonArray ipbUtc(const QDateTime &At)
{
    const QDateTime utc = At.toUTC();
    return {utc.date().year(), utc.date().month(), utc.date().day(), utc.time().hour(), utc.time().minute()};
}

struct TBenchEvent
{
    QString Title;
    QDateTime Start, End;
};

TBenchEvent ipbEvent(int I)
{
    const QDate day = QDate::currentDate().addDays(I % 365 - 120);
    const QDateTime start(day, QTime(8 + I % 9, (I % 4) * 15), Qt::UTC);
    return {QStringLiteral("Event %1").arg(I), start, start.addSecs(3600 + (I % 3) * 1800)};
}

QString ipbFirst(int I)
{
    return QStringLiteral("First%1").arg(I);
}
QString ipbLast(int I)
{
    return QStringLiteral("Last%1").arg(I);
}

QJsonObject ipbPhoneStore(int Count)
{
    QJsonArray contacts, events;
    for (int i = 0; i < Count; ++i) {
        contacts.append(
            QJsonObject{{"recordId", i + 1}, {"firstName", ipbFirst(i)}, {"lastName", ipbLast(i)}});
        const TBenchEvent e = ipbEvent(i);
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

void ipbWrite(const QString &Path, const QByteArray &Bytes)
{
    QFile file(Path);
    if (!file.open(QIODevice::WriteOnly) || file.write(Bytes) != Bytes.size())
        throw Exception(QStringLiteral("cannot write ") + Path);
}

// The documents the phone answers the two requests with, as the test phone writes them.
QByteArray ipbPhoneAnswers(const QString &Store, const QString &Folder)
{
    const QString out = Folder + QStringLiteral("/answers.xml");
    QProcess python;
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
    if (!python.waitForFinished(-1) || python.exitCode() != 0)
        throw Exception(QStringLiteral("the phone's answers were not written: ") +
                        QString::fromLocal8Bit(python.readAllStandardError()));
    QFile file(out);
    if (!file.open(QIODevice::ReadOnly))
        throw Exception(QStringLiteral("cannot read ") + out);
    return file.readAll();
}

// Seconds a loopback TCP connection takes to carry Bytes to a peer that sends them back.
double ipbEchoSeconds(const QByteArray &Bytes)
{
    const int listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    inet_pton(AF_INET, "127.0.0.1", &address.sin_addr);
    socklen_t size = sizeof address;
    if (bind(listener, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0 ||
        listen(listener, 1) != 0 || getsockname(listener, reinterpret_cast<sockaddr *>(&address), &size) != 0)
        throw Exception(QStringLiteral("no loopback listener"));
    std::thread echo([listener] {
        const int peer = accept(listener, nullptr, nullptr);
        char buffer[65536];
        ssize_t got;
        while ((got = read(peer, buffer, sizeof buffer)) > 0)
            for (ssize_t sent = 0; sent < got;) {
                const ssize_t n = write(peer, buffer + sent, size_t(got - sent));
                if (n <= 0)
                    break;
                sent += n;
            }
        ::close(peer);
    });
    const int client = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    QElapsedTimer timer;
    timer.start();
    if (::connect(client, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0)
        throw Exception(QStringLiteral("no loopback connection"));
    std::thread writer([client, &Bytes] {
        for (qsizetype sent = 0; sent < Bytes.size();) {
            const ssize_t n = write(client, Bytes.constData() + sent, size_t(Bytes.size() - sent));
            if (n <= 0)
                break;
            sent += n;
        }
        shutdown(client, SHUT_WR);
    });
    qsizetype back = 0;
    char buffer[65536];
    ssize_t got;
    while ((got = read(client, buffer, sizeof buffer)) > 0)
        back += got;
    const double seconds = ipbSeconds(timer);
    writer.join();
    echo.join();
    ::close(client);
    ::close(listener);
    if (back != Bytes.size())
        throw Exception(QStringLiteral("the echo lost bytes"));
    return seconds;
}

// Waits for Done, handling the main thread's events; false after Ms milliseconds.
bool ipbWait(const std::function<bool()> &Done, int Ms)
{
    QElapsedTimer timer;
    timer.start();
    while (!Done()) {
        if (timer.elapsed() > Ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(2);
    }
    return true;
}

// Seconds from the phone's connection to its leaving after the end of the run.
double ipbRun(TPeerProcess &Phone, TSynchrThread &Thread, const char *What)
{
    const QString waiting = QStringLiteral("Waiting for connection");
    QElapsedTimer timer;
    timer.start();
    if (!Phone.Command("connect leave-on-end", "connected", 10000))
        throw Exception(QStringLiteral("the phone did not connect"));
    if (!ipbWait([&] { return !Thread.GetStatusText().contains(waiting); }, 60000) ||
        !ipbWait([&] { return Thread.GetStatusText().contains(waiting); }, 3600 * 1000))
        throw Exception(QStringLiteral("the %1 did not end").arg(QLatin1String(What)));
    const double seconds = ipbSeconds(timer);
    if (!Thread.StatusText().isEmpty())
        throw Exception(QStringLiteral("the %1 failed: %2").arg(QLatin1String(What), Thread.StatusText()));
    return seconds;
}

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

// The same records as vCard and iCalendar files in two folders of one storage each.
void ipbWriteFiles(const QString &Folder, int Count)
{
    const QString contacts = Folder + QStringLiteral("/a/contacts");
    const QString events = Folder + QStringLiteral("/a/events");
    QDir().mkpath(contacts);
    QDir().mkpath(events);
    QDir().mkpath(Folder + QStringLiteral("/b/contacts"));
    QDir().mkpath(Folder + QStringLiteral("/b/events"));
    const auto stamp = [](const QDateTime &At) {
        return At.toUTC().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"));
    };
    for (int i = 0; i < Count; ++i) {
        ipbWrite(
            contacts + QStringLiteral("/c%1.vcf").arg(i),
            QStringLiteral("BEGIN:VCARD\r\nVERSION:3.0\r\nUID:bench-contact-%1\r\nN:%2;%3;;;\r\nFN:%3 %2\r\n"
                           "END:VCARD\r\n")
                .arg(i)
                .arg(ipbLast(i), ipbFirst(i))
                .toUtf8());
        const TBenchEvent e = ipbEvent(i);
        ipbWrite(events + QStringLiteral("/e%1.ics").arg(i),
                 QStringLiteral("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//bench//EN\r\nBEGIN:VEVENT\r\n"
                                "UID:bench-event-%1\r\nDTSTAMP:%2\r\nDTSTART:%2\r\nDTEND:%3\r\nSUMMARY:%4\r\n"
                                "END:VEVENT\r\nEND:VCALENDAR\r\n")
                     .arg(i)
                     .arg(stamp(e.Start), stamp(e.End), e.Title)
                     .toUtf8());
    }
    QString config = QStringLiteral("[general]\nstatus_path = \"%1/status/\"\n").arg(Folder);
    for (const char *kind : {"contacts", "events"}) {
        const QString k = QString::fromLatin1(kind);
        const QString ext = k == u"contacts" ? QStringLiteral(".vcf") : QStringLiteral(".ics");
        config += QStringLiteral("\n[pair %1]\na = \"%1_a\"\nb = \"%1_b\"\ncollections = null\n").arg(k);
        for (const char *side : {"a", "b"})
            config +=
                QStringLiteral(
                    "\n[storage %1_%2]\ntype = \"filesystem\"\npath = \"%3/%2/%1/\"\nfileext = \"%4\"\n")
                    .arg(k, QLatin1String(side), Folder, ext);
    }
    ipbWrite(Folder + QStringLiteral("/config"), config.toUtf8());
}

void ipbVdirsyncer(const QString &Folder, const QString &Command)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QStringLiteral("vdirsyncer"),
                  {QStringLiteral("-c"), Folder + QStringLiteral("/config"), Command});
    process.write("y\ny\ny\ny\n");
    process.closeWriteChannel();
    if (!process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0)
        throw Exception(QStringLiteral("vdirsyncer %1 failed: ").arg(Command) +
                        QString::fromLocal8Bit(process.readAll()).right(2000));
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    setvbuf(stdout, nullptr, _IOLBF, 0);
    const int count = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10000;
    QTemporaryDir folder(QStringLiteral("/tmp/qrvl-bench-iphonesync-XXXXXX"));
    try {
        TBenchDatabase db;
        ActivateLanguage(
            RegisterLanguageFile(QStringLiteral(QRVL_SOURCE_DIR "/resources/languages/English.lng")));
        SyncEngineHooks().iPhoneSyncRun = iPhoneSyncRun;
        // The rights a sign-in reads: this user edits categories.
        CategoriesReadOnly = false;
        const quint16 port = TClosedPort().Port();
        TThreadParamList profiles(&db.DB());
        TThreadParam *p = profiles.AddNew();
        p->SetSyncType(stiPhone);
        p->SetName(QStringLiteral("Bench phone"));
        p->SetItemTypes({itContact, itTask});
        p->SetDirection(sd2Way);
        p->Params().SetValue(QStringLiteral("DeviceID"), ipbUUID);
        p->Params().SetValue(QStringLiteral("Port"), QString::number(port));
        p->Store(false);

        const QString store = folder.filePath(QStringLiteral("phone.json"));
        ipbWrite(store, QJsonDocument(ipbPhoneStore(count)).toJson(QJsonDocument::Compact));
        const QByteArray answers = ipbPhoneAnswers(store, folder.path());
        TPeerProcess phone(SystemPython(), {QStringLiteral(QRVL_SOURCE_DIR "/tests/servers/fake_iphone.py"),
                                            store, QString::number(port), QString::number(ipbPartSize)});
        if (!phone.Started())
            throw Exception(QStringLiteral("the test phone did not start: ") + phone.Errors());

        TSynchrThread thread(p->idThreadParam(), db.DB(), false);
        thread.Start();
        if (!ipbWait([&] { return thread.HintText().contains(QString::number(port)); }, 30000))
            throw Exception(QStringLiteral("the profile's server did not listen"));
        const double oursFirst = ipbRun(phone, thread, "first sync");
        ipbRequireMappings(db.DB(), iPSMapContacts, count, "contact");
        ipbRequireMappings(db.DB(), iPSMapEvents, count, "event");
        const double oursAgain = ipbRun(phone, thread, "sync with no change");
        ipbRequireMappings(db.DB(), iPSMapEvents, count, "event");
        thread.Cancel();
        thread.wait();
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        std::printf("records: %d contacts and %d events, %.1f MB of phone answers\n", count, count,
                    answers.size() / 1e6);
        std::printf("ours: first sync %.2f s, no change %.2f s, peak memory %.0f MB\n", oursFirst, oursAgain,
                    usage.ru_maxrss / 1024.0);
        std::printf("loopback echo of the phone's answers: %.3f s\n", ipbEchoSeconds(answers));

        const QString files = folder.filePath(QStringLiteral("vdirsyncer"));
        ipbWriteFiles(files, count);
        ipbVdirsyncer(files, QStringLiteral("discover"));
        QElapsedTimer timer;
        timer.start();
        ipbVdirsyncer(files, QStringLiteral("sync"));
        const double theirFirst = ipbSeconds(timer);
        if (QDir(files + QStringLiteral("/b/events")).entryList(QDir::Files).size() != count ||
            QDir(files + QStringLiteral("/b/contacts")).entryList(QDir::Files).size() != count)
            throw Exception(QStringLiteral("vdirsyncer did not copy every record"));
        timer.start();
        ipbVdirsyncer(files, QStringLiteral("sync"));
        const double theirAgain = ipbSeconds(timer);
        std::printf("vdirsyncer: first sync %.2f s, no change %.2f s\n", theirFirst, theirAgain);
        const double oursRate = 2 * count / oursFirst;
        const double theirRate = 2 * count / theirFirst;
        std::printf("iphonesync: ours %.0f records/s, vdirsyncer %.0f records/s, ratio %.2f\n", oursRate,
                    theirRate, oursRate / theirRate);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "qrvl_bench_iphonesync: %s\n", e.what());
        return 1;
    }
    return 0;
}
