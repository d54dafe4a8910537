/*
 * Exercises the per-thread progress records and the status window that shows the main thread's
 * one. A thread opens a record, reports steps, progress and texts into it and closes it, while
 * other threads reach the same record through the thread's id to read, cancel, detach or free it.
 * Main thread records go with CloseStatus, but a worker's record outlives its thread until someone
 * frees it. The records and the status bar hook are global, so the fixture resets both after each
 * test.
 */
#include "app/core/language.h"
#include "app/core/progress_status.h"
#include "app/widgets/status_form.h"

#include "tests/common/screenshot.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>
#include <QWidget>

#include <atomic>

namespace {

class ProgressStatusTest : public ::testing::Test
{
protected:
    void SetUp() override { InstallStatusWindow(); }
    // The hook has to go because tests set it to lambdas that refer to their own local variables,
    // which are gone by now. A later report through an old hook would write to dead memory.
    void TearDown() override
    {
        ClearAllStatuses();
        StatusbarTextHook = nullptr;
    }
    // Finds the status window among the program's top-level widgets. A hidden form does not count,
    // so null means that no status window is on screen, whether or not an object still exists.
    static TStatusForm *form()
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *f = qobject_cast<TStatusForm *>(w); f && f->isVisible())
                return f;
        return nullptr;
    }
};

TEST_F(ProgressStatusTest, ADetachedRecordIsNoLongerFoundByItsThreadsId)
{
    // The system gives an ended thread's id to a later one: that one must open a record of its own
    // rather than report into the record another owner still reads and will free.
    std::atomic<quintptr> workerId{0};
    QThread *worker = QThread::create([&] {
        // The worker ends without calling CloseStatus, so its record stays behind unfinished. Of
        // four steps the explicit step counts one and the text another; with half of the second
        // done that is (1 + 0.5) / 4 = 0.375.
        OpenStatus("Profile", 4, true);
        SetStatusStepCount(4);
        StatusStep();
        SetStatusProgress(1, 2);
        SetStatusText("halfway");
        // Must be asked inside the worker, since the call answers for the thread it runs on.
        workerId = CurrentStatusThreadId();
    });
    worker->start();
    worker->wait();
    delete worker;
    TStatus *kept = FindThreadStatus(workerId);
    ASSERT_NE(kept, nullptr);
    const TStatusSnapshot snapshot = ReadThreadStatus(*kept);
    EXPECT_EQ(snapshot.Title, "Profile");
    EXPECT_EQ(snapshot.Text, "halfway");
    EXPECT_FLOAT_EQ(snapshot.Progress, 0.375f); // two steps (the text counts one), half of the second
    EXPECT_FALSE(snapshot.Cancel);
    // Detaching takes the record out of the lookup but does not free it. The pointer stays valid,
    // and its holder now has to free it.
    DetachThreadStatus(kept);
    EXPECT_EQ(FindThreadStatus(workerId), nullptr);
    EXPECT_EQ(ReadThreadStatus(*kept).Text, "halfway"); // the owner still reads it
    FreeThreadStatus(kept);
}

} // namespace

TEST_F(ProgressStatusTest, StepsMoveTheBarAndProgress)
{
    OpenStatus("Backup", 2, true);
    TStatusForm *f = form();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->windowTitle(), "Backup");
    // The bar has 100 units per step, so two steps give 200 and each new step starts at a multiple
    // of 100.
    EXPECT_EQ(f->ProgressBar1->maximum(), 200);
    StatusStep();
    // The first step starts at 0, not at 100: a step counts as done when the next one begins. That
    // is why the second StatusStep below moves the bar to 100.
    EXPECT_EQ(f->ProgressBar1->value(), 0);
    SetStatusProgress(50, 100);
    EXPECT_EQ(f->ProgressBar1->value(), 50); // 25 % of 200
    TStatus *s = FindThreadStatus(CurrentStatusThreadId());
    ASSERT_NE(s, nullptr);
    EXPECT_FLOAT_EQ(s->Progress(), 0.25f);
    StatusStep();
    EXPECT_EQ(f->ProgressBar1->value(), 100);
    SetStatusProgress(3, 0); // no total: stored, bar unchanged, no measure
    EXPECT_EQ(f->ProgressBar1->value(), 100);
    // -1 stands for progress that cannot be measured, so readers must not treat the value as a
    // fraction without checking for it.
    EXPECT_FLOAT_EQ(s->Progress(), -1.0f);
    qrvltest::saveScreenshot(f, "status_form_steps");
    CloseStatus();
    EXPECT_EQ(form(), nullptr);
    // On the main thread closing removes the record together with the window, unlike on a worker,
    // where it stays to be read.
    EXPECT_EQ(FindThreadStatus(CurrentStatusThreadId()), nullptr);
}

TEST_F(ProgressStatusTest, TextOnlyAndMarqueeLayouts)
{
    struct Case
    {
        const char *text;
        bool barShown;
        bool marquee;
    } cases[] = {
        {"Compressing the database...", true, true},
        {"Waiting....", false, false},
        {"Reading", false, false},
    };
    for (const Case &c : cases) {
        OpenStatusWithText(QString(), c.text, false);
        TStatusForm *f = form();
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->ProgressBar1->isVisible(), c.barShown) << c.text;
        // A maximum of 0 is how a Qt progress bar is told to show a busy indicator instead of a
        // value. Visibility is part of the check because a hidden bar may hold any range.
        EXPECT_EQ(f->ProgressBar1->maximum() == 0 && f->ProgressBar1->isVisible(), c.marquee) << c.text;
        EXPECT_FALSE(f->CancelBtn->isVisible());
        if (!c.barShown)
            EXPECT_EQ(f->height(), 76) << c.text;
        if (c.marquee)
            qrvltest::saveScreenshot(f, "status_form_marquee");
        CloseStatus();
    }
}

TEST_F(ProgressStatusTest, SecondOpenKeepsTheWindow)
{
    OpenStatus("First", 3, true);
    TStatusForm *f = form();
    OpenStatus("Second", 5, true);
    EXPECT_EQ(form(), f);
    // The second call asks for 5 steps, yet the bar keeps 300, the 3 steps of the first. A nested
    // open renames the running record but does not restart its count, and one CloseStatus ends it.
    EXPECT_EQ(f->ProgressBar1->maximum(), 300);
    EXPECT_EQ(FindThreadStatus(CurrentStatusThreadId())->Title, "Second");
    CloseStatus();
}

TEST_F(ProgressStatusTest, CancelButtonReachesTheOperation)
{
    OpenStatus("Import", 1, true);
    EXPECT_FALSE(StatusCancelled());
    // The button merely raises a flag in the record. The running operation has to poll
    // StatusCancelled and close the status itself.
    form()->CancelBtn->click();
    EXPECT_TRUE(StatusCancelled());
    EXPECT_NE(form(), nullptr); // stays until the operation closes it
    CloseStatus();
    // The flag lives in the record, so closing drops it and the next operation does not start out
    // cancelled.
    EXPECT_FALSE(StatusCancelled());
    CloseStatus(); // no record: nothing happens
}

TEST_F(ProgressStatusTest, WorkerTextsGoToTheStatusBarAndCancelReachesTheWorker)
{
    std::vector<QString> bar;
    // Called on the worker's thread here, and the vector has no lock. That works because the main
    // thread reads it after wait() has returned.
    StatusbarTextHook = [&](quintptr, const QString &text, bool) { bar.push_back(text); };
    std::atomic<quintptr> workerId{0};
    std::atomic<bool> sawCancel{false};
    std::atomic<bool> go{false};
    QThread *worker = QThread::create([&] {
        SetStatusText("no record");
        OpenStatus("Sync", 2, true);
        // Published after OpenStatus, so once the main thread sees a nonzero id the record is
        // there to be cancelled.
        workerId = CurrentStatusThreadId();
        SetStatusText("step one");
        // Holds the worker until the main thread has cancelled it; without this gate
        // StatusCancelled could be read too early and the test would fail at random.
        while (!go)
            QThread::msleep(1);
        sawCancel = StatusCancelled();
        CloseStatus();
    });
    worker->start();
    while (workerId == 0)
        QThread::msleep(1);
    EXPECT_EQ(form(), nullptr); // workers never get the window
    EXPECT_TRUE(CancelThreadStatus(workerId));
    go = true;
    worker->wait();
    delete worker;
    EXPECT_TRUE(sawCancel);
    // A text without a record is passed on bare, while one with a record gets the title in front.
    // Opening and closing add no line of their own.
    EXPECT_EQ(bar, (std::vector<QString>{"no record", "Sync: step one"}));
    TStatus *finished = FindThreadStatus(workerId);
    ASSERT_NE(finished, nullptr); // kept for the threads window until the thread frees it
    EXPECT_TRUE(finished->Finished);
    // One text was set for two planned steps, so the full 1.0 comes from the record being finished
    // and not from counted steps.
    EXPECT_FLOAT_EQ(finished->Progress(), 1.0f);
    FreeThreadStatus(finished);
    // The pointer is taken by reference and cleared, which keeps the caller from using the freed
    // record.
    EXPECT_EQ(finished, nullptr);
    EXPECT_EQ(FindThreadStatus(workerId), nullptr);
}

TEST_F(ProgressStatusTest, AnotherThreadsTextKeepsItsStepAndReachesTheStatusBarAsFromIt)
{
    std::vector<std::pair<quintptr, QString>> bar;
    StatusbarTextHook = [&](quintptr id, const QString &text, bool) { bar.emplace_back(id, text); };
    std::atomic<quintptr> workerId{0};
    QThread *worker = QThread::create([&] {
        OpenStatus("Run", 4, true);
        SetStatusStepCount(4);
        StatusStep();
        SetStatusProgress(1, 2);
        workerId = CurrentStatusThreadId();
    });
    worker->start();
    worker->wait();
    delete worker;
    // Drops whatever the worker's own calls reported, so the list below holds just the text set
    // from this thread.
    bar.clear();
    TStatus *record = FindThreadStatus(workerId);
    ASSERT_NE(record, nullptr);
    // Unlike SetStatusText, this does not count a step. One step was begun and is half done, so
    // progress stays at 0.5 / 4 = 0.125; a counted step would have moved it. The hook gets the
    // worker's id although the main thread makes the call.
    SetThreadStatusText(*record, "Synchronized: 3 items");
    const TStatusSnapshot snapshot = ReadThreadStatus(*record);
    EXPECT_EQ(snapshot.Text, "Synchronized: 3 items");
    EXPECT_FLOAT_EQ(snapshot.Progress, 0.125f); // still half of the first of four steps
    EXPECT_EQ(bar, (std::vector<std::pair<quintptr, QString>>{{workerId, "Run: Synchronized: 3 items"}}));
    // A record whose thread has ended and let it go tells no one's status bar.
    DetachThreadStatus(record);
    SetThreadStatusText(*record, "Synchronized: 4 items");
    EXPECT_EQ(ReadThreadStatus(*record).Text, "Synchronized: 4 items");
    EXPECT_EQ(bar.size(), 1u);
    FreeThreadStatus(record);
}
