#pragma once

// Progress of long operations, one record per reporting thread. The main thread's status is shown
// in a modal progress window (provided by the widget layer through StatusWindowFactory); a worker's
// texts go to the main window's status bar (StatusbarTextHook) and its record feeds the
// background-threads window. Every operation acts on the calling thread's record. A record's
// texts and counts change under the status list's lock: another thread reads them with
// ReadThreadStatus.

#include <QString>

#include <atomic>
#include <functional>
#include <memory>

class TStatus
{
public:
    QString Text() const { return FText; }
    // 0..1, -1 when there is no measure, 1 once a worker's status is finished.
    float Progress() const;

    QString FText;
    quintptr ThreadID = 0;
    QString Title;
    int ProgressStep = 0;
    int ProgressCount = 0;
    int Pos = 0;
    int Max = 0;
    // Set by the UI thread (Cancel button) or a stop request, read by the owning thread.
    std::atomic<bool> Cancel{false};
    std::atomic<bool> Finished{false};
};

// The progress window of the main thread's status. Main thread only.
class IStatusWindow
{
public:
    virtual ~IStatusWindow() = default;
    virtual void ShowFor(TStatus &status, bool canCancel) = 0;
    virtual void SetText(const QString &text) = 0;
    virtual void SetBarPosition(int position) = 0; // in hundredths of a step
    virtual void SetBarRange(int maximum) = 0;     // shows the bar
    virtual bool IsVisible() const = 0;
};

// Installed by the widget layer at start-up; without it the main thread's status has no window.
extern std::function<std::unique_ptr<IStatusWindow>()> StatusWindowFactory;
// The main window's status bar: (thread id, text, mail flag). Thread-safe on the receiving side.
extern std::function<void(quintptr, const QString &, bool)> StatusbarTextHook;

quintptr CurrentStatusThreadId();

void OpenStatus(const QString &title, int count, bool canCancel);
void OpenStatusWithText(const QString &title, const QString &text, bool canCancel);
void BeginThreadStatus(const QString &title, const QString &text, int count, bool canCancel);
void SetStatusText(const QString &text);
void StatusStep();
void SetStatusProgress(int done, int total);
void SetStatusStepCount(int count);
bool StatusCancelled();
void CloseStatus();
// The record of a thread, or nullptr. The pointer stays valid until that thread frees its record.
TStatus *FindThreadStatus(quintptr threadId);
void FreeThreadStatus(TStatus *&status);
bool StatusWindowVisible();
// What another thread's record shows right now, copied under the status list's lock while its
// thread may be reporting into it.
struct TStatusSnapshot
{
    QString Text;
    QString Title;
    float Progress = -1;
    bool Cancel = false;
    bool Finished = false;
};
TStatusSnapshot ReadThreadStatus(const TStatus &status);
// Takes the record of a thread that has ended away from that thread's id: a later thread given the
// same id (the system reuses them) opens a record of its own instead of reporting into this one,
// which stays with whoever keeps the pointer until FreeThreadStatus.
void DetachThreadStatus(TStatus *status);
// Sets the text of another thread's record without moving its step (progress told by helper
// threads of a run); the status bar hears it as from that thread.
void SetThreadStatusText(TStatus &status, const QString &text);
// Sets the Cancel flag of a thread's record (a stop request); false when it has none.
bool CancelThreadStatus(quintptr threadId);
// Frees every record and the window (program end, tests).
void ClearAllStatuses();
