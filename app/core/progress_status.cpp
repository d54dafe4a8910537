#include "app/core/progress_status.h"

#include <QCoreApplication>
#include <QThread>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <vector>

std::function<std::unique_ptr<IStatusWindow>()> StatusWindowFactory;
std::function<void(quintptr, const QString &, bool)> StatusbarTextHook;

namespace {

// Created with the program (a function-local static is initialised once, also under races).
struct StatusList
{
    std::mutex lock;
    std::vector<std::unique_ptr<TStatus>> records;
};

StatusList &statusList()
{
    static StatusList list;
    return list;
}

std::unique_ptr<IStatusWindow> &statusWindow()
{
    static std::unique_ptr<IStatusWindow> window;
    return window;
}

// Workers ask whether the window is up without touching the window object itself.
std::atomic<bool> windowShown{false};

void closeWindow()
{
    windowShown = false;
    statusWindow().reset();
}

bool onMainThread()
{
    return QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread();
}

void processPending()
{
    if (onMainThread())
        QCoreApplication::processEvents();
}

TStatus *ownRecord()
{
    return FindThreadStatus(CurrentStatusThreadId());
}

// Rounds halves to the even number, as the progress bar arithmetic expects.
int roundEven(double v)
{
    return static_cast<int>(std::nearbyint(v));
}

} // namespace

float TStatus::Progress() const
{
    if (Finished)
        return 1.0f;
    if (ProgressCount <= 0 || Max == 0)
        return -1.0f;
    return float((double(Pos) / Max + ProgressStep - 1) / ProgressCount);
}

quintptr CurrentStatusThreadId()
{
    return reinterpret_cast<quintptr>(QThread::currentThreadId());
}

void OpenStatus(const QString &title, int count, bool canCancel)
{
    BeginThreadStatus(title, QString(), count, canCancel);
}

void OpenStatusWithText(const QString &title, const QString &text, bool canCancel)
{
    BeginThreadStatus(title, text, -1, canCancel);
}

void BeginThreadStatus(const QString &title, const QString &text, int count, bool canCancel)
{
    const quintptr id = CurrentStatusThreadId();
    TStatus *status = FindThreadStatus(id);
    if (!status) {
        auto record = std::make_unique<TStatus>();
        status = record.get();
        std::lock_guard guard(statusList().lock);
        statusList().records.push_back(std::move(record));
    }
    {
        std::lock_guard guard(statusList().lock);
        status->ThreadID = id;
        status->Title = title;
        status->FText = text;
        status->ProgressCount = count;
        status->Cancel = false;
    }
    if (onMainThread() && !statusWindow() && StatusWindowFactory) {
        statusWindow() = StatusWindowFactory();
        statusWindow()->ShowFor(*status, canCancel);
        windowShown = true;
        processPending();
    }
}

void SetStatusText(const QString &text)
{
    TStatus *status = ownRecord();
    QString title;
    if (status) {
        std::lock_guard guard(statusList().lock);
        ++status->ProgressStep;
        status->FText = text;
        title = status->Title;
    }
    if (onMainThread()) {
        if (statusWindow())
            statusWindow()->SetText(text);
        processPending();
        return;
    }
    if (StatusWindowVisible() || !StatusbarTextHook)
        return;
    const QString shown = !title.isEmpty() ? title + QStringLiteral(": ") + text : text;
    StatusbarTextHook(CurrentStatusThreadId(), shown, false);
}

void StatusStep()
{
    TStatus *status = ownRecord();
    if (!status)
        return;
    {
        std::lock_guard guard(statusList().lock);
        ++status->ProgressStep;
        status->Pos = 0;
        status->Max = 1;
    }
    if (onMainThread() && statusWindow()) {
        statusWindow()->SetBarPosition((status->ProgressStep - 1) * 100);
        processPending();
    }
}

void SetStatusProgress(int done, int total)
{
    TStatus *status = ownRecord();
    if (!status)
        return;
    {
        std::lock_guard guard(statusList().lock);
        status->Pos = done;
        status->Max = total;
    }
    if (onMainThread() && statusWindow() && total != 0) {
        statusWindow()->SetBarPosition(roundEven((double(done) / total + status->ProgressStep - 1) * 100));
        processPending();
    }
}

void SetStatusStepCount(int count)
{
    TStatus *status = ownRecord();
    if (!status)
        return;
    {
        std::lock_guard guard(statusList().lock);
        status->ProgressCount = count;
        status->ProgressStep = 0;
    }
    if (onMainThread() && statusWindow()) {
        statusWindow()->SetBarRange(count * 100);
        statusWindow()->SetBarPosition(0);
    }
}

bool StatusCancelled()
{
    const TStatus *status = ownRecord();
    return status && status->Cancel;
}

void CloseStatus()
{
    TStatus *status = ownRecord();
    if (!status)
        return;
    if (onMainThread()) {
        closeWindow();
        FreeThreadStatus(status);
    } else {
        status->Finished = true;
    }
}

TStatus *FindThreadStatus(quintptr threadId)
{
    std::lock_guard guard(statusList().lock);
    for (const auto &r : statusList().records)
        if (r->ThreadID == threadId)
            return r.get();
    return nullptr;
}

void FreeThreadStatus(TStatus *&status)
{
    if (!status)
        return;
    std::unique_ptr<TStatus> owned;
    {
        std::lock_guard guard(statusList().lock);
        auto &records = statusList().records;
        auto it =
            std::find_if(records.begin(), records.end(), [&](const auto &r) { return r.get() == status; });
        if (it != records.end()) {
            owned = std::move(*it);
            records.erase(it);
        }
    }
    status = nullptr;
}

TStatusSnapshot ReadThreadStatus(const TStatus &status)
{
    std::lock_guard guard(statusList().lock);
    TStatusSnapshot snapshot;
    snapshot.Text = status.FText;
    snapshot.Title = status.Title;
    snapshot.Progress = status.Progress();
    snapshot.Cancel = status.Cancel;
    snapshot.Finished = status.Finished;
    return snapshot;
}

void DetachThreadStatus(TStatus *status)
{
    if (!status)
        return;
    std::lock_guard guard(statusList().lock);
    status->ThreadID = 0;
}

bool StatusWindowVisible()
{
    if (onMainThread())
        return statusWindow() && statusWindow()->IsVisible();
    return windowShown;
}

void SetThreadStatusText(TStatus &status, const QString &text)
{
    QString title;
    quintptr id = 0;
    {
        std::lock_guard guard(statusList().lock);
        status.FText = text;
        title = status.Title;
        id = status.ThreadID;
    }
    if (id == 0 || StatusWindowVisible() || !StatusbarTextHook)
        return;
    StatusbarTextHook(id, !title.isEmpty() ? title + QStringLiteral(": ") + text : text, false);
}

bool CancelThreadStatus(quintptr threadId)
{
    std::lock_guard guard(statusList().lock);
    for (const auto &r : statusList().records)
        if (r->ThreadID == threadId) {
            r->Cancel = true;
            return true;
        }
    return false;
}

void ClearAllStatuses()
{
    closeWindow();
    std::lock_guard guard(statusList().lock);
    statusList().records.clear();
}
