/*
 * Writes the wizard's log through a single TLog that is opened by the first line logged and closed
 * at program end; one mutex guards the pointer in all three functions.
 */
#include "options/setup/sync_wizard_log.h"

#include "app/start/settings.h"
#include "app/utils/log_files.h"

#include <QCoreApplication>

#include <memory>
#include <mutex>

namespace {

std::mutex syncWizardLogLock;
std::unique_ptr<TLog> syncWizardLog;

} // namespace

void SyncWizardLog(int ThreadID, const QString &Text)
{
    if (!Settings::Sync.FullLogs)
        return;
    std::lock_guard guard(syncWizardLogLock);
    if (!syncWizardLog) {
        syncWizardLog = std::make_unique<TLog>(QStringLiteral("SyncWizard"));
        // The log can be freed and opened again, but the clean-up routine must be registered just
        // once.
        static std::once_flag routine;
        std::call_once(routine, [] { qAddPostRoutine(FreeSyncWizardLog); });
    }
    syncWizardLog->Add(qint64(ThreadID), Text);
}

QString SyncWizardLogFileName()
{
    std::lock_guard guard(syncWizardLogLock);
    return syncWizardLog ? syncWizardLog->FileName() : QString();
}

void FreeSyncWizardLog()
{
    std::lock_guard guard(syncWizardLogLock);
    syncWizardLog.reset();
}
