// Long fills run in slices: when a fill pauses for the event loop, and a reload during a fill
// starts it over.

#include "modules/notes/core/note_tree_fill.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTimer>

#include <vector>

using namespace Notes;

namespace {

// Runs the event loop until the condition holds; false at the deadline.
template <class Condition> bool waitFor(Condition &&Done, int Ms = 10000)
{
    QDeadlineTimer Deadline(Ms);
    while (!Done()) {
        if (Deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

} // namespace

TEST(NoteFillSlices, PausesEveryChecksRowsWhenTimeWentBy)
{
    TNoteFillSlices Slices(50);
    Slices.Start(1000);
    struct Step
    {
        int Rows;
        qint64 Now;
        bool Pause;
    };
    const Step Steps[] = {
        {49, 2000, false},  // not a check row
        {50, 1100, false},  // exactly 100 ms: not more
        {50, 1101, true},   // the clock is read again at the next check row only
        {100, 1150, false}, // 49 ms since the pause
        {101, 5000, false}, {150, 5000, true}, {0, 9000, false},
    };
    for (const Step &S : Steps)
        EXPECT_EQ(Slices.PauseAfter(S.Rows, S.Now), S.Pause) << S.Rows << " " << S.Now;
}

// With a clock that moves 30 ms a row, a fill of 1000 rows checked every 250 rows pauses at
// every check; the event loop runs between the slices.
TEST(NoteSlicedFill, FillsEveryRowOnceWithPausesBetweenSlices)
{
    qint64 Now = 0;
    std::vector<int> Filled;
    int EventsSeen = 0;
    std::vector<int> EventsAtRow;
    TNoteSlicedFill Fill(
        TNoteFillSlices::FillRows,
        [&](int Row) {
            Now += 30;
            Filled.push_back(Row);
            if (Row % 250 == 0)
                EventsAtRow.push_back(EventsSeen);
        },
        [&] { return Now; });
    bool Finished = false;
    int Restarts = 0;
    QObject::connect(&Fill, &TNoteSlicedFill::Finished, [&] { Finished = true; });
    QObject::connect(&Fill, &TNoteSlicedFill::Restarted, [&] { ++Restarts; });
    // A zero timer that counts event-loop turns while the fill runs.
    QTimer Ticker;
    Ticker.setInterval(0);
    QObject::connect(&Ticker, &QTimer::timeout, [&] { ++EventsSeen; });
    Ticker.start();
    Fill.Start(1000);
    EXPECT_TRUE(Filled.empty()); // the first slice is queued, not run inside Start
    ASSERT_TRUE(waitFor([&] { return Finished; }));
    Ticker.stop();
    ASSERT_EQ(Filled.size(), 1000u);
    for (int i = 0; i < 1000; ++i)
        ASSERT_EQ(Filled[i], i);
    EXPECT_EQ(Restarts, 0);
    EXPECT_FALSE(Fill.Running());
    // Each slice began after at least one more turn of the event loop than the one before.
    ASSERT_EQ(EventsAtRow.size(), 4u);
    for (size_t i = 1; i < EventsAtRow.size(); ++i)
        EXPECT_GT(EventsAtRow[i], EventsAtRow[i - 1]) << i;
}

// A reload asked from the event loop during the fill (as a data change arriving between slices)
// starts the fill over at row 0 with the new count; the rows before the reload were filled once
// in the old run.
TEST(NoteSlicedFill, AReloadBetweenSlicesStartsOver)
{
    qint64 Now = 0;
    std::vector<int> Filled;
    std::unique_ptr<TNoteSlicedFill> Fill;
    bool Asked = false;
    Fill = std::make_unique<TNoteSlicedFill>(
        TNoteFillSlices::SearchRows,
        [&](int Row) {
            Now += 10;
            Filled.push_back(Row);
            if (Row == 120 && !Asked) {
                Asked = true;
                QTimer::singleShot(0, Fill.get(), [&] { Fill->Reload(80); });
            }
        },
        [&] { return Now; });
    bool Finished = false;
    int Restarts = 0;
    QObject::connect(Fill.get(), &TNoteSlicedFill::Finished, [&] { Finished = true; });
    QObject::connect(Fill.get(), &TNoteSlicedFill::Restarted, [&] {
        ++Restarts;
        EXPECT_FALSE(Finished);
    });
    Fill->Start(400);
    ASSERT_TRUE(waitFor([&] { return Finished; }));
    EXPECT_EQ(Restarts, 1);
    // The clock passes 100 ms every 10 rows, so the fill pauses at every 50-row check; the reload
    // queued at row 120 lands at the next pause, before another slice runs.
    ASSERT_EQ(Filled.size(), 150u + 80u);
    for (int i = 0; i < 150; ++i)
        ASSERT_EQ(Filled[i], i);
    for (int i = 0; i < 80; ++i)
        ASSERT_EQ(Filled[150 + i], i);
    EXPECT_EQ(Fill->RowsDone(), 80);
}

// A reload asked inside a row (a nested request) and a cancel: neither leaves the old run going.
TEST(NoteSlicedFill, ReloadInsideARowAndCancel)
{
    std::vector<int> Filled;
    TNoteSlicedFill *FillPtr = nullptr;
    TNoteSlicedFill Fill(
        TNoteFillSlices::FillRows,
        [&](int Row) {
            Filled.push_back(Row);
            if (Filled.size() == 3)
                FillPtr->Reload(5);
        },
        [] { return qint64(0); });
    FillPtr = &Fill;
    int FinishedCount = 0;
    QObject::connect(&Fill, &TNoteSlicedFill::Finished, [&] { ++FinishedCount; });
    Fill.Start(10);
    ASSERT_TRUE(waitFor([&] { return FinishedCount > 0; }));
    EXPECT_EQ(Filled, (std::vector<int>{0, 1, 2, 0, 1, 2, 3, 4}));

    // A cancelled fill never finishes nor fills.
    Filled.clear();
    Fill.Start(10);
    Fill.Cancel();
    bool Turned = false;
    QTimer::singleShot(0, [&] { Turned = true; });
    ASSERT_TRUE(waitFor([&] { return Turned; }));
    QCoreApplication::processEvents();
    EXPECT_TRUE(Filled.empty());
    EXPECT_EQ(FinishedCount, 1);
    EXPECT_FALSE(Fill.Running());
}
