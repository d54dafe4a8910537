#pragma once

// MailLog: the trace of the mail engine's threads, the log file "Mail", written only while the
// setting "FullLogs" (section "Sync") is on. Any thread may call it. Callers never pass passwords,
// tokens or message contents.

#include <QString>

void MailLog(const QString &AText);
// Closes the log file (at program end); a later line opens a new one.
void FreeMailLog();
