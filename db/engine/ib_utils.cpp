/*
 * Moves whole blobs between the engine and memory or a Qt device in segments, and holds helpers
 * for identifiers, zero-filled buffers and idle timers. Both blob readers share one loop and
 * differ in where a segment lands and what is done with it, while the writers run their own loops.
 * Engine errors leave as exceptions built from the caller's status vector, and the blob handle
 * stays open for the caller to close. In the timer class a change of interval, switch or handler
 * goes through one restart.
 */
#include "db/engine/ib_utils.h"

#include "db/engine/gds_library.h"

#include <QIODevice>
#include <QTimer>
#include <QtDebug>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

namespace {

// Reads the blob in segments of at most BlobSegmentSize bytes; Target(position) gives where the
// next segment goes and Done(bytes) takes it.
template <class TargetFn, class DoneFn>
void ReadSegments(TISCHandle *BlobHandle, std::int64_t BlobSize, TDynamicLibrary &Library,
                  TStatusVector &StatusVector, TargetFn Target, DoneFn Done)
{
    std::int64_t position = 0;
    while (position < BlobSize) {
        // The length must fit an unsigned short. A blob of 70000 bytes asks for 32768, 32768 and
        // then 4464 bytes when each segment comes back full.
        const auto segment =
            static_cast<unsigned short>(std::min<std::int64_t>(BlobSegmentSize, BlobSize - position));
        unsigned short read = 0;
        char *target = Target(position);
        const ISC_STATUS result =
            Library.isc_get_segment(StatusVector.data(), BlobHandle, &read, segment, target);
        // A segment longer than the buffer goes on in the next call; that is no error, unless the
        // engine delivered nothing (which would never end).
        if (result != 0 && (StatusVector[1] != EngineCode::SegmentContinues || read == 0))
            RaiseEngineError(StatusVector, Library);
        Done(target, read);
        // Advances by what arrived, not by what was asked for, since a stored segment may be
        // shorter than the buffer.
        position += read;
    }
}

} // namespace

void ReadBlobSegments(TISCHandle *BlobHandle, char *Destination, std::int64_t BlobSize,
                      TDynamicLibrary &Library, TStatusVector &StatusVector)
{
    ReadSegments(
        BlobHandle, BlobSize, Library, StatusVector,
        [&](std::int64_t position) { return Destination + position; }, [](char *, unsigned short) {});
}

void ReadBlobSegments(TISCHandle *BlobHandle, QIODevice &Destination, std::int64_t BlobSize,
                      TDynamicLibrary &Library, TStatusVector &StatusVector)
{
    // One block serves all segments in turn, so memory use does not grow with the blob.
    std::vector<char> block(BlobSegmentSize);
    ReadSegments(
        BlobHandle, BlobSize, Library, StatusVector, [&](std::int64_t) { return block.data(); },
        [&](char *data, unsigned short read) { Destination.write(data, read); });
}

void WriteBlobSegments(TISCHandle *BlobHandle, const char *Source, std::int64_t Size,
                       TDynamicLibrary &Library, TStatusVector &StatusVector)
{
    std::int64_t position = 0;
    while (position < Size) {
        const auto segment =
            static_cast<unsigned short>(std::min<std::int64_t>(BlobSegmentSize, Size - position));
        const ISC_STATUS result =
            Library.isc_put_segment(StatusVector.data(), BlobHandle, segment, Source + position);
        position += segment;
        if (result > 0)
            RaiseEngineError(StatusVector, Library);
    }
}

void WriteBlobSegments(TISCHandle *BlobHandle, QIODevice &Source, std::int64_t Size, TDynamicLibrary &Library,
                       TStatusVector &StatusVector)
{
    std::vector<char> block(BlobSegmentSize);
    std::int64_t position = 0;
    while (position < Size) {
        const auto segment =
            static_cast<unsigned short>(std::min<std::int64_t>(BlobSegmentSize, Size - position));
        // A device that delivers less than it claimed would otherwise send stale bytes.
        if (Source.read(block.data(), segment) != segment)
            throw EIBClientError(0, QStringLiteral("Blob source ended early: ") + Source.errorString());
        const ISC_STATUS result =
            Library.isc_put_segment(StatusVector.data(), BlobHandle, segment, block.data());
        position += segment;
        if (result > 0)
            RaiseEngineError(StatusVector, Library);
    }
}

QString NormalizeIdentifier(int Dialect, const QString &Name)
{
    const QString name = Name.trimmed();
    // In dialect 3 my_col becomes MY_COL, while "My ""x""" loses its outer quotes and becomes My
    // "x". In dialect 1 quotes get no special treatment.
    if (Dialect == 1 || !name.startsWith('"'))
        return name.toUpper();
    QString inner = name.mid(1, name.size() - 2);
    inner.replace(QStringLiteral("\"\""), QStringLiteral("\""));
    return inner;
}

void ReallocZeroed(char *&Buffer, std::int64_t OldLength, std::int64_t NewLength)
{
    if (NewLength <= 0) {
        std::free(Buffer);
        Buffer = nullptr;
        return;
    }
    char *grown = static_cast<char *>(std::realloc(Buffer, static_cast<std::size_t>(NewLength)));
    // A failed realloc leaves the old block valid and Buffer still pointing to it, so the owner
    // can free it later.
    if (!grown)
        throw std::bad_alloc();
    Buffer = grown;
    // Growing from 10 to 16 bytes clears bytes 10 to 15, and shrinking clears nothing. An
    // OldLength of 0 clears the whole block, old contents included.
    const std::int64_t from = std::max<std::int64_t>(0, std::min(OldLength, NewLength));
    std::memset(Buffer + from, 0, static_cast<std::size_t>(NewLength - from));
}

TIBTimer::TIBTimer(QObject *Owner) : QObject(Owner), FTimer(new QTimer(this))
{
    FTimer->setTimerType(Qt::CoarseTimer);
    connect(FTimer, &QTimer::timeout, this, [this] { FireTimer(); });
}

TIBTimer::~TIBTimer()
{
    FEnabled = false;
    FTimer->stop();
}

void TIBTimer::SetEnabled(bool Value)
{
    // Setting the same value again must not restart an interval that is already running.
    if (Value == FEnabled)
        return;
    FEnabled = Value;
    RestartTimer();
}

void TIBTimer::SetInterval(unsigned Value)
{
    if (Value == FInterval)
        return;
    FInterval = Value;
    RestartTimer();
}

void TIBTimer::SetOnTimer(std::function<void()> Handler)
{
    FOnTimer = std::move(Handler);
    RestartTimer();
}

void TIBTimer::RestartTimer()
{
    // Stopping first makes each change begin a full new interval. The timer runs only with a
    // non-zero interval, the switch on and a handler present.
    FTimer->stop();
    if (FInterval != 0 && FEnabled && FOnTimer)
        FTimer->start(static_cast<int>(FInterval));
}

void TIBTimer::FireTimer()
{
    if (!FOnTimer)
        return;
    // A failing handler must not leave the event loop; the next tick runs again.
    try {
        FOnTimer();
    } catch (const Exception &e) {
        qWarning().noquote() << "Engine timer:" << e.message();
    }
}

void SetIdleTimerInterval(std::unique_ptr<TIBTimer> &Timer, int Value, std::function<void()> OnTick)
{
    if (Value < 0)
        RaiseClientError(ClientError::TimeoutNegative);
    if (Value == 0) {
        Timer.reset();
        return;
    }
    // OnTick is taken only when the timer is created; on an existing timer a call changes just the
    // interval and the switch.
    if (!Timer) {
        Timer = std::make_unique<TIBTimer>();
        // A new timer is enabled with an interval of 1000, so without this the handler's
        // installation would start it before the wanted interval is set.
        Timer->SetEnabled(false);
        Timer->SetOnTimer(std::move(OnTick));
    }
    Timer->SetInterval(static_cast<unsigned>(Value));
    Timer->SetEnabled(true);
}
