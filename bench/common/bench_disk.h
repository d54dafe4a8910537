#pragma once

// What the mail store benchmarks tell about the disk: the write calls of this process and the bytes
// they passed (Linux /proc/self/io), and the time of one synchronous 4 KB write on the database's
// file system. With forced writes the engine writes every database page with a call of its own and
// waits for the disk, so write calls per message times that time is the floor of any store under
// this storage design. The kernel's own "bytes towards the disk" counter is kept beside them: it
// charges a synchronous overwrite far more than the bytes written (on ext4 up to the file's size per
// call), so it tells of the file system's bookkeeping, not of the bytes the store wrote.

#include <QString>

struct TDiskWrites
{
    qint64 Calls = 0;
    qint64 Bytes = 0;       // passed to write calls
    qint64 KernelBytes = 0; // the kernel's count of bytes towards the disk
};

// The counters of this process so far (zero where /proc/self/io cannot be read).
TDiskWrites ProcessDiskWrites();
TDiskWrites operator-(const TDiskWrites &After, const TDiskWrites &Before);

// The median seconds of one 4 KB write opened with O_DSYNC, as the engine writes a page under
// forced writes, over Writes writes to the pages of a 1 MB file in Folder (made and removed here).
// Negative when the file cannot be written.
double SyncPageWriteSeconds(const QString &Folder, int Writes = 200);

// One line: bytes and write calls per message, and the floor in messages per second that this many
// synchronous writes allow ("per message: ..., engine floor ... msg/s").
QString WritesPerMessageLine(const TDiskWrites &Delta, int Messages, double SyncWriteSeconds);
