/*
 * Runs one sync profile on its own thread, with its own database connection and, in TSynchrThread,
 * a message loop built on poll. The thread goes from run through Execute to ExecuteSync; a failure
 * becomes the status text, and the status record is then detached. Cancel sets FTerminated, flags
 * the record and signals an event, so that the loop and calls waiting for the user-interface
 * thread can end. FMutex guards the status fields and FQueueMutex the queue, while the watch lists
 * have no lock and belong to the sync thread.
 */
#include "sync/framework/sync_thread.h"

#include "sync/framework/sync_hooks.h"
#include "sync/framework/sync_items.h"

#include "app/core/exception.h"
#include "app/core/language.h"
#include "app/core/progress_status.h"
#include "app/core/run_on_ui_thread.h"
#include "db/db_connection.h"
#include "items/core/sync_profiles.h"

#include <cerrno>
#include <cstring>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace {

enum : int { txtCompleted = 1914, txtCancelling = 6306, txtCancelled = 6307 };

// Runs its routine when the scope ends, also by an exception.
class TScopeExit
{
public:
    explicit TScopeExit(std::function<void()> Routine) : m_routine(std::move(Routine)) {}
    ~TScopeExit() { m_routine(); }
    TScopeExit(const TScopeExit &) = delete;
    TScopeExit &operator=(const TScopeExit &) = delete;

private:
    std::function<void()> m_routine;
};

} // namespace

// Takes the connection's settings, not the connection: OpenConnection opens a separate one from
// them on the sync thread.
TBaseSynchrThread::TBaseSynchrThread(qint32 ProfileID, const TDB &Connection, bool Background)
    : FidThread_(ProfileID), FBackground(Background), FDatabaseName(Connection.DatabaseName()),
      FDBParams(Connection.DBParams()), FPassword(Connection.Password()), FCryptoAlg(Connection.CryptoAlg())
{
}

TBaseSynchrThread::~TBaseSynchrThread()
{
    StopAndWait();
    // The record goes only now: the thread may report into it until it has ended.
    std::lock_guard<std::mutex> guard(FMutex);
    FreeThreadStatus(FStatus);
}

void TBaseSynchrThread::StopAndWait()
{
    // A thread still running is asked to stop first, so that a pending call of it onto the
    // user-interface thread (where the owner waits) cannot keep the wait from ending.
    if (isRunning() && !FTerminated)
        Cancel();
    wait();
    // Only run sets FRunEnded, so waiting for it on a thread that never ran would get no answer.
    if (FStarted && isFinished())
        FRunEnded.WaitFor(-1);
}

void TBaseSynchrThread::run()
{
    // Set before Execute, because GetStatusInfo finds the record by this id and does not look
    // while it is 0.
    FThreadId = CurrentStatusThreadId();
    Execute();
    FRunEnded.SetEvent();
}

void TBaseSynchrThread::Execute()
{
    try {
        ExecuteSync();
    } catch (...) {
        HandleError(std::current_exception());
    }
    setFinished();
    if (StatusbarTextHook)
        StatusbarTextHook(CurrentStatusThreadId(), QString(), false);
    std::lock_guard<std::mutex> guard(FMutex);
    // The last lookup of the record. Once FStatusFinal is set, GetStatusInfo searches no more, so
    // a record opened later under the same thread id is not taken for this run's.
    if (!FStatus)
        FStatus = FindThreadStatus(FThreadId);
    DetachThreadStatus(FStatus);
    FStatusFinal = true;
}

// GetStatusText takes an empty text for a run without failure, so a blank message is replaced by
// the class name.
QString SyncFailureText(const std::exception_ptr &Failure)
{
    try {
        std::rethrow_exception(Failure);
    } catch (const Exception &e) {
        return e.message().isEmpty() ? ExceptionClassName(e) : e.message();
    } catch (const std::exception &e) {
        const QString message = QString::fromUtf8(e.what());
        return message.isEmpty() ? ExceptionClassName(e) : message;
    } catch (...) {
        return QStringLiteral("Unknown exception");
    }
}

void TBaseSynchrThread::HandleError(const std::exception_ptr &Failure)
{
    SetStatusText(SyncFailureText(Failure));
}

void TBaseSynchrThread::setFinished()
{
    {
        // Changed under the mutex, so that a waiter in WaitUntilNotWaiting cannot miss the change
        // between testing its condition and going to sleep.
        std::lock_guard<std::mutex> guard(FMutex);
        FFinished = true;
    }
    FWaitingChanged.notify_all();
}

void TBaseSynchrThread::setWaiting(bool Value)
{
    {
        std::lock_guard<std::mutex> guard(FMutex);
        FWaiting = Value;
    }
    FWaitingChanged.notify_all();
}

void TBaseSynchrThread::WaitUntilNotWaiting()
{
    std::unique_lock<std::mutex> lock(FMutex);
    // Waits until the loop takes up some work or the thread ends. For a thread that was not
    // started it returns at once, since isRunning is false.
    FWaitingChanged.wait(lock, [this] { return !FWaiting || FFinished || !isRunning(); });
}

QString TBaseSynchrThread::StatusText() const
{
    std::lock_guard<std::mutex> guard(FMutex);
    return FStatusText_;
}

void TBaseSynchrThread::SetStatusText(const QString &Text)
{
    // Looked at under the lock Cancel sets it under: a failure racing a cancel never outlives it.
    std::lock_guard<std::mutex> guard(FMutex);
    if (!FTerminated)
        FStatusText_ = Text;
}

QString TBaseSynchrThread::HintText() const
{
    std::lock_guard<std::mutex> guard(FMutex);
    return FHint;
}

void TBaseSynchrThread::SetHintText(const QString &Hint)
{
    std::lock_guard<std::mutex> guard(FMutex);
    FHint = Hint;
}

// The record is looked up on demand, because it is opened some time after the thread starts; until
// then the result is null. This locks FMutex, which is not recursive, so a caller must not hold
// it.
TStatus *TBaseSynchrThread::GetStatusInfo()
{
    std::lock_guard<std::mutex> guard(FMutex);
    if (!FStatus && !FStatusFinal && FThreadId != 0) {
        FStatus = FindThreadStatus(FThreadId);
        // A cancel that came before the engine opened its record reaches the record now.
        if (FStatus && FTerminated)
            FStatus->Cancel = true;
    }
    return FStatus;
}

TStatusSnapshot TBaseSynchrThread::StatusSnapshot()
{
    TStatus *status = GetStatusInfo();
    return status ? ReadThreadStatus(*status) : TStatusSnapshot();
}

// The first match wins: failure text, finished, being cancelled, then the record's own text.
// Cancel clears the failure text, so a cancelled thread gets past the first test and shows
// "cancelling" while it runs and "cancelled" afterwards.
QString TBaseSynchrThread::GetStatusText()
{
    const QString failure = StatusText();
    if (!failure.isEmpty())
        return failure;
    const bool finished = FFinished;
    TStatus *status = GetStatusInfo();
    if (finished)
        return LangText(status && status->Cancel ? txtCancelled : txtCompleted);
    if (!status)
        return QString();
    if (status->Cancel)
        return LangText(txtCancelling);
    return ReadThreadStatus(*status).Text;
}

void TBaseSynchrThread::Cancel()
{
    {
        // The flag and the cleared text change under one lock, so SetStatusText sees both or
        // neither. The block ends before GetStatusInfo, which locks the same mutex.
        std::lock_guard<std::mutex> guard(FMutex);
        FTerminated = true;
        FStatusText_.clear();
    }
    if (TStatus *status = GetStatusInfo())
        status->Cancel = true;
    FCancelEvent.SetEvent();
}

std::unique_ptr<TDB> TBaseSynchrThread::OpenConnection() const
{
    auto db = std::make_unique<TDB>();
    db->SetDBParams(FDBParams);
    db->Open(FDatabaseName);
    db->SetPassword(FPassword, FCryptoAlg);
    return db;
}

bool TBaseSynchrThread::RunOnUiThread(const std::function<void()> &Call)
{
    return RunOnUiThreadUnlessCancelled(Call, FCancelEvent);
}

// The prompt works on local copies, and the caller's values change only after a confirmation. A
// cancelled call or an unset hook gives false and leaves them alone.
bool TBaseSynchrThread::AskLogin(const QString &Caption, QString &Login, QString &Password, bool &Remember)
{
    bool confirmed = false;
    QString login = Login;
    QString password = Password;
    bool remember = Remember;
    RunOnUiThread([&] {
        if (SyncPromptHooks().AskLogin)
            confirmed = SyncPromptHooks().AskLogin(Caption, login, password, remember);
    });
    if (confirmed) {
        Login = login;
        Password = password;
        Remember = remember;
    }
    return confirmed;
}

bool TBaseSynchrThread::AskPassword(const QString &Prompt, QString &Password, const QString &Caption,
                                    const QString &RememberKey, int MaxBytes)
{
    bool confirmed = false;
    QString password = Password;
    RunOnUiThread([&] {
        const TSyncPromptHooks &prompts = SyncPromptHooks();
        // A positive MaxBytes picks the bounded prompt, which gets no RememberKey; 0 or less picks
        // the ordinary one.
        if (MaxBytes > 0) {
            if (prompts.AskBoundedPassword)
                confirmed = prompts.AskBoundedPassword(Prompt, password, Caption, MaxBytes);
        } else if (prompts.AskPassword) {
            confirmed = prompts.AskPassword(Prompt, password, Caption, RememberKey);
        }
    });
    if (confirmed)
        Password = password;
    return confirmed;
}

int TBaseSynchrThread::MessageBox(const QString &Text, const QString &Caption, unsigned Flags)
{
    // 0 stays the answer when the call was cancelled or no hook is set, so callers must take it as
    // no choice made.
    int answer = 0;
    RunOnUiThread([&] {
        if (SyncPromptHooks().MessageBox)
            answer = SyncPromptHooks().MessageBox(Text, Caption, Flags);
    });
    return answer;
}

// The descriptor is non-blocking, so neither a write to a full counter nor a read of an empty one
// can stall a thread.
TSynchrThread::TSynchrThread(qint32 ProfileID, const TDB &Connection, bool Background)
    : TBaseSynchrThread(ProfileID, Connection, Background), FWakeFd(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK))
{
    if (FWakeFd < 0)
        throw Exception(QStringLiteral("The sync thread's wake-up event cannot be created: %1")
                            .arg(QString::fromLocal8Bit(strerror(errno))));
}

// The loop uses this class's queue, watches and FWakeFd until the thread ends, so the thread is
// stopped here, before the descriptor is closed and the members go.
TSynchrThread::~TSynchrThread()
{
    if (!Terminated())
        Cancel();
    StopAndWait();
    ::close(FWakeFd);
}

void TSynchrThread::Cancel()
{
    TBaseSynchrThread::Cancel();
    // WM_QUIT carries no action: the post wakes the poll, and RunMessageLoop ends because
    // Terminated is already true. The sync thread itself is not inside the poll when it calls
    // this, so it needs no wake-up.
    if (QThread::currentThread() != this)
        PostThreadMessage({WM_QUIT, 0, 0, {}});
}

void TSynchrThread::PostThreadMessage(TThreadMessage Message)
{
    {
        std::lock_guard<std::mutex> guard(FQueueMutex);
        FQueue.push_back(std::move(Message));
    }
    // Signalled after the push, so a loop woken by it finds the message.
    const quint64 one = 1;
    // The counter only saturates after 2^64 - 2 posts; a full one means the loop is woken anyway.
    [[maybe_unused]] const ssize_t written = ::write(FWakeFd, &one, sizeof one);
}

void TSynchrThread::SetMessageHandler(int Msg, std::function<void(const TThreadMessage &)> Handler)
{
    FHandlers[Msg] = std::move(Handler);
}

void TSynchrThread::WatchDescriptor(int Fd, short Events, std::function<void(short)> Ready)
{
    // Keeps one watch per descriptor: a second registration replaces the first.
    UnwatchDescriptor(Fd);
    FWatches.push_back({Fd, Events, std::move(Ready)});
}

void TSynchrThread::UnwatchDescriptor(int Fd)
{
    std::erase_if(FWatches, [Fd](const TWatch &w) { return w.Fd == Fd; });
    // Events already collected go too, or a closed descriptor's event could reach a new connection
    // that was given the same number.
    std::erase_if(FReady, [Fd](const TReady &r) { return r.Fd == Fd; });
}

void TSynchrThread::RunMessageLoop()
{
    // Clears the waiting state on every way out, exceptions included, so WaitUntilNotWaiting does
    // not hang on a loop that has ended.
    const TScopeExit leaving([this] { setWaiting(false); });
    while (!Terminated())
        WaitMessages();
}

void TSynchrThread::WaitMessages()
{
    setWaiting(true);
    waitForWork();
    ProcessMessages();
}

void TSynchrThread::waitForWork()
{
    // Built anew for each wait, because handlers may change FWatches. Index 0 is the wake-up
    // descriptor, the watches follow.
    std::vector<pollfd> fds;
    fds.push_back({FWakeFd, POLLIN, 0});
    for (const TWatch &w : FWatches)
        fds.push_back({w.Fd, w.Events, 0});
    bool queued;
    {
        std::lock_guard<std::mutex> guard(FQueueMutex);
        queued = !FQueue.empty();
    }
    // Cancel sets Terminated before it signals the descriptor, so a cancel after this look still
    // wakes the poll.
    const int timeout = queued || !FReady.empty() || Terminated() ? 0 : -1;
    int count;
    do
        count = ::poll(fds.data(), nfds_t(fds.size()), timeout);
    while (count < 0 && errno == EINTR);
    if (count <= 0)
        return;
    if (fds[0].revents & POLLIN) {
        // One read sets the counter back to 0: after three posts there is one wake-up, and the
        // three messages are still in FQueue.
        quint64 value;
        [[maybe_unused]] const ssize_t read = ::read(FWakeFd, &value, sizeof value);
    }
    // Errors and hang-ups, which poll reports unasked, are passed on as well, so a handler must
    // expect more than the Events it named.
    for (size_t i = 1; i < fds.size(); ++i)
        if (fds[i].revents)
            FReady.push_back({fds[i].fd, fds[i].revents});
}

void TSynchrThread::ProcessMessages()
{
    while (ProcessOneMessage()) {
    }
}

// Takes one piece of work and gives false only when both queues are empty. Messages go first: with
// two messages and one ready descriptor, the descriptor is served third.
bool TSynchrThread::ProcessOneMessage()
{
    TThreadMessage message;
    bool haveMessage = false;
    {
        std::lock_guard<std::mutex> guard(FQueueMutex);
        if (!FQueue.empty()) {
            message = std::move(FQueue.front());
            FQueue.pop_front();
            haveMessage = true;
        }
    }
    std::function<void()> ready;
    if (!haveMessage) {
        if (FReady.empty())
            return false;
        const TReady next = FReady.front();
        FReady.pop_front();
        // The callback is copied, because it may itself change the watches, as
        // TSyncServerWatch::Watch does, and so destroy the stored function while it runs.
        for (const TWatch &w : FWatches)
            if (w.Fd == next.Fd)
                ready = [callback = w.Ready, revents = next.Revents] { callback(revents); };
        // The event's watch is gone. It is dropped, but true keeps the caller going with the
        // entries behind it.
        if (!ready)
            return true;
    }
    setWaiting(false);
    const TScopeExit handled([this] { setWaiting(true); });
    try {
        if (!haveMessage)
            ready();
        else if (message.Msg != WM_QUIT)
            DispatchThreadMessage(message);
    } catch (...) {
        // Without OnMessageException the exception leaves the loop and ends the run in Execute;
        // with it, the loop goes on to the next message.
        if (!OnMessageException)
            throw;
        OnMessageException(this);
    }
    return true;
}

void TSynchrThread::DispatchThreadMessage(const TThreadMessage &Message)
{
    // Message 0 carries a function to run on this thread. Other numbers go to their registered
    // handler, and one without a handler is ignored.
    if (Message.Msg == 0) {
        if (Message.Call)
            Message.Call();
        return;
    }
    const auto handler = FHandlers.find(Message.Msg);
    if (handler != FHandlers.end())
        handler->second(Message);
}

bool TSynchrThread::ShowSyncChanges(std::vector<TSyncItems> &Items, const QString &Captions,
                                    const QString &Text)
{
    bool confirmed = false;
    RunOnUiThread([&] {
        if (SyncPromptHooks().ShowSyncChangeList)
            confirmed = SyncPromptHooks().ShowSyncChangeList(Items, Captions, Text);
    });
    return confirmed;
}

void TSynchrThread::ExecuteSync()
{
    const std::unique_ptr<TDB> connection = OpenConnection();
    TThreadParamList profiles(connection.get());
    profiles.Load(FidThread());
    // A profile that no longer exists ends the thread without an error.
    if (profiles.Count() == 0)
        return;
    FProfile = profiles.Get(0);
    // FProfile points into the local list. This guard is declared after the list and so runs
    // before the list is destroyed, leaving no dangling pointer.
    const TScopeExit done([this] { FProfile = nullptr; });
    const TSyncEngineHooks &engines = SyncEngineHooks();
    switch (FProfile->SyncType()) {
    case stiPhone:
        if (engines.iPhoneSyncRun)
            engines.iPhoneSyncRun(*connection, *FProfile, *this);
        break;
    case stAndroid:
        if (engines.AndroidSyncRun)
            engines.AndroidSyncRun(*connection, *FProfile, *this);
        break;
    default:
        // No engine runs in this thread for the other kinds: it ends without status.
        break;
    }
}
