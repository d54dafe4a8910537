// What the phone sync benchmarks share: the records they sync, timing, the loopback floor and
// vdirsyncer syncing the same records as files.

#include "bench/common/phone_sync_bench.h"

#include "app/core/exception.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QThread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <thread>

double PhoneBenchSeconds(const QElapsedTimer &Timer)
{
    return double(Timer.nsecsElapsed()) / 1e9;
}

TPhoneBenchEvent PhoneBenchEvent(int I)
{
    const QDate day = QDate::currentDate().addDays(I % 365 - 120);
    const QDateTime start(day, QTime(8 + I % 9, (I % 4) * 15), Qt::UTC);
    return {QStringLiteral("Event %1").arg(I), start, start.addSecs(3600 + (I % 3) * 1800)};
}

QString PhoneBenchFirst(int I)
{
    return QStringLiteral("First%1").arg(I);
}
QString PhoneBenchLast(int I)
{
    return QStringLiteral("Last%1").arg(I);
}

void PhoneBenchWrite(const QString &Path, const QByteArray &Bytes)
{
    QFile file(Path);
    // A short write counts as a failure too, so a benchmark does not go on with a truncated file.
    if (!file.open(QIODevice::WriteOnly) || file.write(Bytes) != Bytes.size())
        throw Exception(QStringLiteral("cannot write ") + Path);
}

// Seconds a loopback TCP connection takes to carry Bytes to a peer that sends them back.
double PhoneBenchEchoSeconds(const QByteArray &Bytes)
{
    const int listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    inet_pton(AF_INET, "127.0.0.1", &address.sin_addr);
    socklen_t size = sizeof address;
    // The port is left at zero, so the system picks a free one; getsockname writes it back into
    // address, which the client needs to connect.
    if (bind(listener, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0 ||
        listen(listener, 1) != 0 || getsockname(listener, reinterpret_cast<sockaddr *>(&address), &size) != 0)
        throw Exception(QStringLiteral("no loopback listener"));
    // Serves a single connection. Its read returns 0 once the client has shut down its sending
    // side, and closing the peer then ends the client's read loop.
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
    // Started before the connect, so setting up the connection is part of the measured time.
    timer.start();
    if (::connect(client, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0)
        throw Exception(QStringLiteral("no loopback connection"));
    // Sending needs a thread of its own: if this thread sent everything before reading, the echo
    // would block on its own writes once the socket buffers were full, and neither side could go
    // on with a large Bytes.
    std::thread writer([client, &Bytes] {
        for (qsizetype sent = 0; sent < Bytes.size();) {
            const ssize_t n = write(client, Bytes.constData() + sent, size_t(Bytes.size() - sent));
            if (n <= 0)
                break;
            sent += n;
        }
        // Closes only the sending direction; the echoed bytes can still arrive.
        shutdown(client, SHUT_WR);
    });
    qsizetype back = 0;
    char buffer[65536];
    ssize_t got;
    while ((got = read(client, buffer, sizeof buffer)) > 0)
        back += got;
    // Taken when the last byte is back, before the joins, so ending the threads does not count.
    const double seconds = PhoneBenchSeconds(timer);
    writer.join();
    echo.join();
    ::close(client);
    ::close(listener);
    // Compares the number of bytes, not their content.
    if (back != Bytes.size())
        throw Exception(QStringLiteral("the echo lost bytes"));
    return seconds;
}

// Waits for Done, handling the main thread's events; false after Ms milliseconds.
bool PhoneBenchWait(const std::function<bool()> &Done, int Ms)
{
    QElapsedTimer timer;
    timer.start();
    // Done is asked before the clock, so a condition that already holds succeeds even with Ms = 0.
    while (!Done()) {
        if (timer.elapsed() > Ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        // Gives up the processor between rounds instead of spinning, at the cost of noticing Done
        // about 2 ms late.
        QThread::msleep(2);
    }
    return true;
}

// The same records as vCard and iCalendar files in two folders of one storage each.
void PhoneBenchWriteFiles(const QString &Folder, int Count, const std::function<QString(int)> &CardLines)
{
    const QString contacts = Folder + QStringLiteral("/a/contacts");
    const QString events = Folder + QStringLiteral("/a/events");
    QDir().mkpath(contacts);
    QDir().mkpath(events);
    // Side b starts with empty folders, so the first sync has all the records to copy.
    QDir().mkpath(Folder + QStringLiteral("/b/contacts"));
    QDir().mkpath(Folder + QStringLiteral("/b/events"));
    const auto stamp = [](const QDateTime &At) {
        return At.toUTC().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"));
    };
    for (int i = 0; i < Count; ++i) {
        // Contact 7 gets "N:Last7;First7;;;" and "FN:First7 Last7". The text from CardLines goes
        // in directly before END:VCARD, so it must consist of whole lines that end in CR LF; an
        // empty function adds nothing.
        PhoneBenchWrite(
            contacts + QStringLiteral("/c%1.vcf").arg(i),
            (QStringLiteral(
                 "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:bench-contact-%1\r\nN:%2;%3;;;\r\nFN:%3 %2\r\n")
                 .arg(i)
                 .arg(PhoneBenchLast(i), PhoneBenchFirst(i)) +
             (CardLines ? CardLines(i) : QString()) + QStringLiteral("END:VCARD\r\n"))
                .toUtf8());
        const TPhoneBenchEvent e = PhoneBenchEvent(i);
        // DTSTAMP repeats the start time instead of reading the clock, so the file depends only on
        // the event.
        PhoneBenchWrite(
            events + QStringLiteral("/e%1.ics").arg(i),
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
        // With collections = null the two storage paths are synced directly, not as parents of
        // collection folders.
        config += QStringLiteral("\n[pair %1]\na = \"%1_a\"\nb = \"%1_b\"\ncollections = null\n").arg(k);
        for (const char *side : {"a", "b"})
            config +=
                QStringLiteral(
                    "\n[storage %1_%2]\ntype = \"filesystem\"\npath = \"%3/%2/%1/\"\nfileext = \"%4\"\n")
                    .arg(k, QLatin1String(side), Folder, ext);
    }
    PhoneBenchWrite(Folder + QStringLiteral("/config"), config.toUtf8());
}

void PhoneBenchVdirsyncer(const QString &Folder, const QString &Command)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QStringLiteral("vdirsyncer"),
                  {QStringLiteral("-c"), Folder + QStringLiteral("/config"), Command});
    // The answers are written ahead, and closing the channel gives any further question an end of
    // input instead of a wait without end.
    process.write("y\ny\ny\ny\n");
    process.closeWriteChannel();
    // Waits without a time limit. A failed start, a crash and a nonzero exit code all throw, with
    // the end of the merged output as the reason.
    if (!process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0)
        throw Exception(QStringLiteral("vdirsyncer %1 failed: ").arg(Command) +
                        QString::fromLocal8Bit(process.readAll()).right(2000));
}

void PhoneBenchCompare(const char *Name, const QString &Folder, int Count, double OursFirst)
{
    // Discovery has to come before the first sync and stays outside the timing.
    PhoneBenchVdirsyncer(Folder, QStringLiteral("discover"));
    QElapsedTimer timer;
    timer.start();
    PhoneBenchVdirsyncer(Folder, QStringLiteral("sync"));
    const double theirFirst = PhoneBenchSeconds(timer);
    // Count must be the number given to PhoneBenchWriteFiles, as each folder is checked for
    // exactly that many files.
    if (QDir(Folder + QStringLiteral("/b/events")).entryList(QDir::Files).size() != Count ||
        QDir(Folder + QStringLiteral("/b/contacts")).entryList(QDir::Files).size() != Count)
        throw Exception(QStringLiteral("vdirsyncer did not copy every record"));
    timer.start();
    PhoneBenchVdirsyncer(Folder, QStringLiteral("sync"));
    const double theirAgain = PhoneBenchSeconds(timer);
    std::printf("vdirsyncer: first sync %.2f s, no change %.2f s\n", theirFirst, theirAgain);
    // Each of the Count indexes stands for two records, a contact and an event. With Count = 1000,
    // 4 s for ours and 10 s for vdirsyncer give 500 and 200 records/s, a ratio of 2.50.
    const double oursRate = 2 * Count / OursFirst;
    const double theirRate = 2 * Count / theirFirst;
    std::printf("%s: ours %.0f records/s, vdirsyncer %.0f records/s, ratio %.2f\n", Name, oursRate, theirRate,
                oursRate / theirRate);
}
