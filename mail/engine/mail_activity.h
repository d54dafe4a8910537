#pragma once

// What the mail activity window reads of the mail engine: the engine's list of mail threads
// (receive and send runs, thread managers with their workers), each with its name, progress and
// state, and a way to stop it. The engine implements these on its threads and hands the window
// its list; the window only reads them on the user-interface thread, between two refreshes.

#include <QString>
#include <QtGlobal>

#include <vector>

// Kinds of mail threads.
enum TMailThreadKind { mtkReceive = 0, mtkSend = 1, mtkWorker = 2, mtkManager = 3 };

class TMailActivityThread
{
public:
    virtual ~TMailActivityThread() = default;
    virtual TMailThreadKind Kind() const = 0;
    virtual qint32 AccountId() const = 0;
    // Empty for workers.
    virtual QString AccountName() const = 0;
    virtual QString Caption() const = 0;
    // Below 0: no progress bar; else 0 to 1.
    virtual double Progress() const = 0;
    // The state text: the error, "finished", "cancelled" or the current status.
    virtual QString StateText() const = 0;
    virtual bool HasError() const = 0;
    virtual bool IsWorking() const = 0;
    virtual bool Finished() const = 0;
    virtual bool Cancelled() const = 0;
    // Asks the thread to stop (and its workers, for a manager).
    virtual void Cancel() = 0;
    // A manager's workers; empty for the others.
    virtual std::vector<TMailActivityThread *> Workers() const { return {}; }
};

class TMailActivitySource
{
public:
    virtual ~TMailActivitySource() = default;
    // The engine's thread list; pointers stay valid until the next call.
    virtual std::vector<TMailActivityThread *> Threads() const = 0;
    // The application is shutting down: the window closes even when asked to stay open.
    virtual bool Terminating() const { return false; }
};
