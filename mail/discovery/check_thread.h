#pragma once

// TCheckThread: the server discovery of the account set-up on a worker thread. It asks who hosts
// the address (the DNS step, a hook until it is built in), then the hosted-mail autodiscover, then
// autoconfiguration and probes, and hands the kind and its own list of servers to the report on
// the creating thread. A failure in any step ends the steps with kind 0. The steps stop when the
// set-up cancels or after 60 seconds.

#include "mail/discovery/mail_discovery.h"

#include <QThread>

#include <atomic>
#include <functional>

class TCheckThread : public QThread
{
public:
    using TDetect = std::function<TMailProviderKind(const QString &Address, QString &MXHost)>;
    using TReport = std::function<void(TMailProviderKind Kind, const TMailServerList &Servers)>;

    // Hooks.ShouldStop may be empty; the thread adds its own cancel flag and time limit.
    TCheckThread(const QString &Address, TDetect Detect, const TDiscoveryHooks &Hooks, TReport Report,
                 QObject *parent = nullptr);
    ~TCheckThread() override;

    // The set-up was cancelled or closed: the steps stop at their next check and no report runs.
    void Cancel();

    static constexpr int TimeLimitMs = 60000;

protected:
    void run() override;

private:
    const QString m_address;
    TDetect m_detect;
    TDiscoveryHooks m_hooks;
    TReport m_report;
    std::atomic<bool> m_cancelled{false};
};
