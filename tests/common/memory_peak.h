#pragma once

// How much the resident memory of this process grew during a step, from /proc/self/status: the
// peak (VmHWM) is reset before the step, so an earlier test's peak does not hide the step's own.
// For tests that a hostile peer cannot make a client keep more than its budget.

#include <QByteArray>
#include <QFile>

#include <malloc.h>

namespace qrvltest {

// Under AddressSanitizer the heap is the sanitizer's own: freed blocks wait in its quarantine,
// every block carries guard zones, and a release gives no pages back. Resident memory then
// measures the sanitizer, not our code, so memory bounds are checked only without it.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool ResidentMemoryIsOurs = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool ResidentMemoryIsOurs = false;
#else
inline constexpr bool ResidentMemoryIsOurs = true;
#endif
#else
inline constexpr bool ResidentMemoryIsOurs = true;
#endif
inline constexpr char SanitizerHeapReason[] = "resident memory under AddressSanitizer is the sanitizer's";

// Kilobytes of the field ("VmRSS", "VmHWM"); -1 when it cannot be read.
inline qint64 processStatusKB(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray key = QByteArray(field) + ':';
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(key.size()).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

// The bytes the heap has in use (blocks of its arenas and blocks mapped on their own): what the
// process holds through malloc, without the pages freed blocks leave behind, so a count of what
// objects keep does not depend on the machine's load.
inline size_t heapInUseBytes()
{
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

// The growth of the resident memory's peak over the step, in kilobytes; -1 when the peak cannot be
// reset or read (the caller fails the test on that).
template <class Step> qint64 peakGrowthKB(Step &&step)
{
    QFile reset(QStringLiteral("/proc/self/clear_refs"));
    if (!reset.open(QIODevice::WriteOnly) || reset.write("5") != 1)
        return -1;
    reset.close();
    const qint64 before = processStatusKB("VmRSS");
    step();
    const qint64 peak = processStatusKB("VmHWM");
    return before < 0 || peak < 0 ? -1 : qMax<qint64>(0, peak - before);
}

} // namespace qrvltest
