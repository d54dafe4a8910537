#pragma once

// The sync wizard's session log "SyncWizard", written only while full sync logs are on. The
// sign-in steps write to it with thread id -1; it never takes a code, a token or a password.

#include <QString>

void SyncWizardLog(int ThreadID, const QString &Text);
// The file of the log, empty until a line was written.
QString SyncWizardLogFileName();
// Closes the log; a later line starts a new file. Runs at program end.
void FreeSyncWizardLog();
