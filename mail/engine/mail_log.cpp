/*
 * Writes the mail engine's lines to one shared log, opened by the first line while full logs are
 * on; FreeMailLog closes it until another line comes.
 */
#include "mail/engine/mail_log.h"

#include "app/start/settings.h"
#include "app/utils/log_files.h"

#include <memory>
#include <mutex>

namespace {

std::mutex logLock;
std::unique_ptr<TLog> mailLogFile;

} // namespace

void MailLog(const QString &AText)
{
    if (!Settings::Sync.FullLogs)
        return;
    std::lock_guard guard(logLock);
    if (!mailLogFile)
        mailLogFile = std::make_unique<TLog>(QStringLiteral("Mail"));
    mailLogFile->Add(AText);
}

void FreeMailLog()
{
    std::lock_guard guard(logLock);
    mailLogFile.reset();
}
