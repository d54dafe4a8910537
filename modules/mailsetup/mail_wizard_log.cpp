/*
 * Makes one shared log on first use and hands it out while full logs are on; a single lock covers
 * making and freeing it.
 */
#include "modules/mailsetup/mail_wizard_log.h"

#include "app/start/settings.h"
#include "app/utils/log_files.h"

#include <QCoreApplication>

#include <memory>
#include <mutex>

namespace {

std::mutex logLock;
std::unique_ptr<TLog> wizardLog;

} // namespace

TLog *WizardLog()
{
    if (!Settings::Sync.FullLogs)
        return nullptr;
    std::lock_guard guard(logLock);
    if (!wizardLog) {
        wizardLog = std::make_unique<TLog>(QStringLiteral("MailWizard"));
        // Packed while the application still exists, not in the static clean-up after it.
        static std::once_flag routine;
        // Once per process: a log made again after FreeWizardLog must not add the clean-up routine
        // a second time.
        std::call_once(routine, [] { qAddPostRoutine(FreeWizardLog); });
    }
    return wizardLog.get();
}

void WizardLogAdd(const QString &Line)
{
    if (TLog *log = WizardLog())
        log->Add(Line);
}

void FreeWizardLog()
{
    std::lock_guard guard(logLock);
    wizardLog.reset();
}
