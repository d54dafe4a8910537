#include "mail/discovery/cred_check_thread.h"

#include <QMetaObject>

TCredCheckThread::TCredCheckThread(const TCredCheckInput &Input, TReport Report, QObject *parent)
    : QThread(parent), m_input(Input), m_report(std::move(Report))
{
}

TCredCheckThread::~TCredCheckThread()
{
    // The probes are bounded in time, so waiting here ends.
    wait();
}

void TCredCheckThread::run()
{
    const TCredCheckResult result = CheckCredentials(m_input);
    // Queued to this object's own thread: the report reads m_report there, where Abandon runs.
    QMetaObject::invokeMethod(
        this,
        [this, result] {
            if (m_report)
                m_report(result);
        },
        Qt::QueuedConnection);
}
