#pragma once

// TCredCheckThread: the credential check of the account set-up on a worker thread. It works on a
// copy of the set-up's fields and hands the result to the report on the thread that created it
// (the user-interface thread), so the set-up never reads or writes a window from the worker.

#include "mail/discovery/server_probes.h"

#include <QThread>

#include <functional>

class TCredCheckThread : public QThread
{
public:
    using TReport = std::function<void(const TCredCheckResult &Result)>;

    // The report runs on the creating thread once the check ends, unless Abandon() came first.
    TCredCheckThread(const TCredCheckInput &Input, TReport Report, QObject *parent = nullptr);
    ~TCredCheckThread() override;

    // The set-up was cancelled or closed: the result is dropped and the report never runs.
    void Abandon() { m_report = nullptr; }

protected:
    void run() override;

private:
    const TCredCheckInput m_input;
    TReport m_report;
};
