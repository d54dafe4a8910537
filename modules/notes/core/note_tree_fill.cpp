/*
 * Fills rows in slices that queue their own successor on the event loop. Start queues the first
 * slice, runSlice calls the row callback until the rows end or TNoteFillSlices asks for a pause,
 * and Finished ends a completed run. Each Start or Cancel raises FRun, which makes slices queued
 * earlier do nothing.
 */
#include "modules/notes/core/note_tree_fill.h"

#include <QElapsedTimer>
#include <QMetaObject>

namespace Notes {

namespace {

qint64 programMs()
{
    static QElapsedTimer Timer = [] {
        QElapsedTimer T;
        T.start();
        return T;
    }();
    return Timer.elapsed();
}

} // namespace

bool TNoteFillSlices::PauseAfter(int RowsDone, qint64 NowMs)
{
    if (FRowsPerCheck <= 0 || RowsDone <= 0 || RowsDone % FRowsPerCheck != 0)
        return false;
    // Exactly MinPauseMs is not enough. With 250 rows per check, 80 ms at row 250 goes on and 160
    // ms at row 500 pauses.
    if (NowMs - FLastMs <= MinPauseMs)
        return false;
    FLastMs = NowMs;
    return true;
}

TNoteSlicedFill::TNoteSlicedFill(int RowsPerCheck, std::function<void(int Row)> Row,
                                 std::function<qint64()> Now, QObject *Parent)
    : QObject(Parent), FSlices(RowsPerCheck), FRow(std::move(Row)), FNow(Now ? std::move(Now) : programMs)
{
}

void TNoteSlicedFill::Start(int Count)
{
    // Sent before the counters change, while RowsDone still tells how many rows were begun.
    if (FRunning)
        emit Restarted();
    FCount = Count;
    FNext = 0;
    FDoneInRun = 0;
    FRunning = true;
    ++FRun;
    // A call of the old run may still be queued; without this reset it would keep the new run from
    // queuing its own.
    FScheduled = false;
    FSlices.Start(FNow());
    scheduleSlice();
}

void TNoteSlicedFill::Reload(int Count)
{
    Start(Count);
}

void TNoteSlicedFill::Cancel()
{
    // RowsDone keeps its value, and no Finished follows.
    FRunning = false;
    ++FRun;
    FScheduled = false;
}

void TNoteSlicedFill::scheduleSlice()
{
    if (FScheduled)
        return;
    FScheduled = true;
    const quint64 Run = FRun;
    QMetaObject::invokeMethod(
        this,
        [this, Run] {
            if (Run != FRun)
                return;
            FScheduled = false;
            runSlice();
        },
        Qt::QueuedConnection);
}

void TNoteSlicedFill::runSlice()
{
    const quint64 Run = FRun;
    while (FRunning && FNext < FCount) {
        // FNext moves on before the call, so a restart inside the callback keeps its 0. The
        // callback must not delete this object, as FRun is read right after it.
        FRow(FNext++);
        if (Run != FRun)
            return; // the row callback restarted or cancelled the fill
        ++FDoneInRun;
        if (FNext < FCount && FSlices.PauseAfter(FDoneInRun, FNow())) {
            scheduleSlice();
            return;
        }
    }
    if (FRunning && Run == FRun) {
        // Cleared first, so a slot of Finished can call Start without causing Restarted.
        FRunning = false;
        emit Finished();
    }
}

} // namespace Notes
