#pragma once

// The wait of the mail benchmarks for an IMAP thread manager's run: header only, for the benchmarks
// that already link the mail engine. Raises when the run outlasts TimeoutMs or a worker failed.

#include "mail/engine/imap_thread_manager.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

#include <stdexcept>

inline void WaitIMAPManagerIdle(TIMAPThreadManager &Manager, int TimeoutMs)
{
    const QDeadlineTimer deadline(TimeoutMs);
    while (Manager.IsWorking()) {
        if (deadline.hasExpired())
            throw std::runtime_error("the manager did not finish");
        QCoreApplication::processEvents();
        QThread::msleep(2);
    }
    for (int i = 0; i < Manager.WorkerCount(); ++i)
        if (!Manager.Worker(i).Error().isEmpty())
            throw std::runtime_error(("worker error: " + Manager.Worker(i).Error()).toStdString());
}
