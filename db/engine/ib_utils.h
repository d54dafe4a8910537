#pragma once

// Small pieces the classes of the engine access layer share: whole-blob segment transfer, the idle
// timer, identifier normalising, descriptor-area sizes and zero-filled buffer resizing.

#include "db/engine/engine_types.h"

#include <QObject>
#include <QString>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

class QIODevice;
class QTimer;
class TDynamicLibrary;

// Blob segments are at most this long; a segment's length travels to the engine in 16 bits.
inline constexpr int BlobSegmentSize = 32768;
// The pieces in which a blob streams through the cipher: a multiple of 96, so of every cipher's
// block length (8, 16, 24 or 32 bytes), and no longer than a segment.
inline constexpr int CipherPieceSize = 32736;
static_assert(CipherPieceSize % 96 == 0 && CipherPieceSize <= BlobSegmentSize);

// Reads BlobSize bytes of an open blob into Destination, or appends them to a device.
void ReadBlobSegments(TISCHandle *BlobHandle, char *Destination, std::int64_t BlobSize,
                      TDynamicLibrary &Library, TStatusVector &StatusVector);
void ReadBlobSegments(TISCHandle *BlobHandle, QIODevice &Destination, std::int64_t BlobSize,
                      TDynamicLibrary &Library, TStatusVector &StatusVector);
// Writes Size bytes from Source, or from the device's current position, into a created blob.
void WriteBlobSegments(TISCHandle *BlobHandle, const char *Source, std::int64_t Size,
                       TDynamicLibrary &Library, TStatusVector &StatusVector);
void WriteBlobSegments(TISCHandle *BlobHandle, QIODevice &Source, std::int64_t Size, TDynamicLibrary &Library,
                       TStatusVector &StatusVector);

// The form in which names of columns and parameters are stored and looked up: plain names
// upper-cased, a quoted name in dialect 3 unquoted in its own case.
QString NormalizeIdentifier(int Dialect, const QString &Name);

// Byte size of a version-1 descriptor area for n entries (64-bit layout).
constexpr int DescriptorAreaSize(int n)
{
    return 24 + 160 * n;
}

// Resizes Buffer (allocating it when empty) and zero-fills the bytes from OldLength to NewLength.
// A NewLength of 0 frees it. Buffers are plain heap blocks because the engine keeps their address.
void ReallocZeroed(char *&Buffer, std::int64_t OldLength, std::int64_t NewLength);

// The timer behind the idle time-outs of connections and transactions. Fires on the thread that
// created it, through that thread's event loop.
class TIBTimer : public QObject
{
public:
    explicit TIBTimer(QObject *Owner = nullptr);
    ~TIBTimer() override;

    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool Value);
    unsigned Interval() const { return FInterval; }
    void SetInterval(unsigned Value);
    void SetOnTimer(std::function<void()> Handler);

private:
    void RestartTimer();
    void FireTimer();

    unsigned FInterval = 1000;
    QTimer *FTimer;
    std::function<void()> FOnTimer;
    bool FEnabled = true;
};

// Sets an idle time-out in milliseconds: below 0 is refused, 0 frees the timer, a positive value
// creates it on first use (calling OnTick on every tick) and sets its interval.
void SetIdleTimerInterval(std::unique_ptr<TIBTimer> &Timer, int Value, std::function<void()> OnTick);

// Position of Item in a list of bound objects, or -1.
template <class T> int IndexOfItem(const std::vector<T *> &List, const T *Item)
{
    const auto it = std::find(List.begin(), List.end(), Item);
    return it == List.end() ? -1 : static_cast<int>(it - List.begin());
}
