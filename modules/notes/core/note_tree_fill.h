#pragma once

// Long fills of the notes window (the note tree's search and fill passes, the notebook search
// test) run in slices: after a number of rows, and only when enough time went by since the last
// pause, the fill lets the event loop run, so typing, a reload or a close reaches the window. A
// reload that arrives meanwhile restarts the fill from its first row. No nested event loop: the
// next slice is a queued call.

#include <QObject>

#include <functional>

namespace Notes {

// When a fill pauses: every RowsPerCheck rows it asks the clock, and pauses when more than
// MinPauseMs went by since the last pause (or the start).
class TNoteFillSlices
{
public:
    static constexpr int FillRows = 250;  // the fill pass and the notebook search test
    static constexpr int SearchRows = 50; // the search pass: matching a row costs more
    static constexpr qint64 MinPauseMs = 100;

    explicit TNoteFillSlices(int RowsPerCheck = FillRows) : FRowsPerCheck(RowsPerCheck) {}

    void Start(qint64 NowMs) { FLastMs = NowMs; }
    // RowsDone: rows filled since the start (the row just filled included).
    bool PauseAfter(int RowsDone, qint64 NowMs);

private:
    int FRowsPerCheck;
    qint64 FLastMs = 0;
};

class TNoteSlicedFill : public QObject
{
    Q_OBJECT
public:
    // Row(i) fills row i; Now gives milliseconds of a monotonic clock (default: the program's).
    TNoteSlicedFill(int RowsPerCheck, std::function<void(int Row)> Row, std::function<qint64()> Now = {},
                    QObject *Parent = nullptr);

    // Fills rows 0 … Count-1; a fill already running starts over (as Reload does).
    void Start(int Count);
    // A reload was asked: a running fill starts over at row 0 with the new count (Restarted
    // first, so the caller empties its half-built rows); with no fill running it starts one.
    void Reload(int Count);
    void Cancel();

    bool Running() const { return FRunning; }
    int RowsDone() const { return FNext; }

signals:
    void Restarted();
    void Finished();

private:
    void scheduleSlice();
    void runSlice();

    TNoteFillSlices FSlices;
    std::function<void(int Row)> FRow;
    std::function<qint64()> FNow;
    int FCount = 0;
    int FNext = 0;
    int FDoneInRun = 0;
    bool FRunning = false;
    bool FScheduled = false;
    quint64 FRun = 0; // a slice queued for an older run does nothing
};

} // namespace Notes
