#include "mail/discovery/check_thread.h"

#include <QElapsedTimer>
#include <QMetaObject>

TCheckThread::TCheckThread(const QString &Address, TDetect Detect, const TDiscoveryHooks &Hooks, TReport Report,
                           QObject *parent)
    : QThread(parent), m_address(Address), m_detect(std::move(Detect)), m_hooks(Hooks), m_report(std::move(Report))
{
}

TCheckThread::~TCheckThread()
{
    Cancel();
    wait();
}

void TCheckThread::Cancel()
{
    m_cancelled = true;
    m_report = nullptr;
}

void TCheckThread::run()
{
    QElapsedTimer started;
    started.start();
    TDiscoveryHooks hooks = m_hooks;
    const auto outer = m_hooks.ShouldStop;
    hooks.ShouldStop = [this, outer, &started] {
        return m_cancelled.load() || started.elapsed() > TimeLimitMs || (outer && outer());
    };
    TMailProviderKind kind = mpkUnknown;
    TMailServerList servers;
    try {
        QString mxHost;
        if (m_detect)
            kind = m_detect(m_address, mxHost);
        if (kind == mpkUnknown && IsOffice365Domain(m_address, hooks))
            kind = mpkOffice365;
        if (kind == mpkUnknown)
            kind = DiscoverServers(m_address, mxHost, hooks, servers);
    } catch (...) {
        // A failed look-up is no answer: the set-up asks the user for the servers.
        kind = mpkUnknown;
    }
    QMetaObject::invokeMethod(
        this,
        [this, kind, servers] {
            if (m_report)
                m_report(kind, servers);
        },
        Qt::QueuedConnection);
}
