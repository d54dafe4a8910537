/*
 * Measures what a store costs the disk and turns it into a line of text. A caller takes the
 * process counters before and after its work and subtracts them; a separate probe times
 * synchronous page writes in a folder. The last function divides the difference by the number of
 * messages and combines it with the probe's time into an upper limit on speed.
 */
#include "bench/common/bench_disk.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

TDiskWrites ProcessDiskWrites()
{
    TDiskWrites w;
    QFile io(QStringLiteral("/proc/self/io"));
    if (!io.open(QIODevice::ReadOnly))
        return w;
    // Lines have the form "name: number". Matching from the line's start keeps
    // "cancelled_write_bytes:" from being taken for "write_bytes:".
    for (const QByteArray &line : io.readAll().split('\n')) {
        const QByteArray value = line.mid(line.indexOf(':') + 1).trimmed();
        if (line.startsWith("syscw:"))
            w.Calls = value.toLongLong();
        else if (line.startsWith("wchar:"))
            w.Bytes = value.toLongLong();
        else if (line.startsWith("write_bytes:"))
            w.KernelBytes = value.toLongLong();
    }
    return w;
}

TDiskWrites operator-(const TDiskWrites &After, const TDiskWrites &Before)
{
    return {After.Calls - Before.Calls, After.Bytes - Before.Bytes, After.KernelBytes - Before.KernelBytes};
}

double SyncPageWriteSeconds(const QString &Folder, int Writes)
{
    constexpr int PageSize = 4096;
    constexpr int Pages = 256;
    const QByteArray name = QFile::encodeName(Folder + QStringLiteral("/sync-write-probe"));
    // Written and flushed first: the probe overwrites pages that exist, as the engine does.
    {
        const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (fd < 0)
            return -1;
        const QByteArray all(PageSize * Pages, 'x');
        // A short write counts as failure too, since the probe needs all 256 pages in place.
        const bool ok = ::write(fd, all.constData(), size_t(all.size())) == all.size() && ::fsync(fd) == 0;
        ::close(fd);
        if (!ok) {
            ::unlink(name.constData());
            return -1;
        }
    }
    // Opened without O_TRUNC, so the pages just written stay; with O_DSYNC each pwrite returns
    // only after its data has been written through.
    const int fd = ::open(name.constData(), O_WRONLY | O_DSYNC);
    if (fd < 0) {
        ::unlink(name.constData());
        return -1;
    }
    const QByteArray page(PageSize, 'p');
    std::vector<double> times;
    times.reserve(size_t(std::max(1, Writes)));
    // The page index steps by 37 modulo 256: 0, 37, 74 and so on, with write 7 landing on page 3.
    // As 37 and 256 share no factor, 256 writes touch each page once before any repeats.
    for (int i = 0; i < std::max(1, Writes); ++i) {
        QElapsedTimer timer;
        timer.start();
        // Pages apart from each other, so no write merges with the one before.
        const off_t offset = off_t((i * 37) % Pages) * PageSize;
        // A failed or short write ends the loop, and the median is then taken from the times
        // gathered so far.
        if (::pwrite(fd, page.constData(), PageSize, offset) != PageSize)
            break;
        times.push_back(double(timer.nsecsElapsed()) / 1e9);
    }
    ::close(fd);
    ::unlink(name.constData());
    if (times.empty())
        return -1;
    // Only the middle element has to be in place, so no full sort is done. With 200 times this
    // picks index 100, the upper of the two middle ones.
    std::nth_element(times.begin(), times.begin() + times.size() / 2, times.end());
    return times[times.size() / 2];
}

QString WritesPerMessageLine(const TDiskWrites &Delta, int Messages, double SyncWriteSeconds)
{
    const double n = std::max(1, Messages);
    const double calls = double(Delta.Calls) / n;
    // With 5 calls a message and 0.002 s a write, a message needs 0.01 s, which gives 100 msg/s. A
    // probe that returned -1, or a difference with no calls, gives "unknown" and avoids a division
    // by zero.
    const QString floor = SyncWriteSeconds > 0 && calls > 0
                              ? QStringLiteral("%1 msg/s (%2 calls x %3 ms per 4 KB synchronous write)")
                                    .arg(1.0 / (calls * SyncWriteSeconds), 0, 'f', 0)
                                    .arg(calls, 0, 'f', 1)
                                    .arg(SyncWriteSeconds * 1e3, 0, 'f', 3)
                              : QStringLiteral("unknown");
    return QStringLiteral("per message: %1 KB written in %2 write calls (the kernel counts %3 KB towards the "
                          "disk); engine floor %4")
        .arg(double(Delta.Bytes) / n / 1024.0, 0, 'f', 1)
        .arg(calls, 0, 'f', 1)
        .arg(double(Delta.KernelBytes) / n / 1024.0, 0, 'f', 0)
        .arg(floor);
}
