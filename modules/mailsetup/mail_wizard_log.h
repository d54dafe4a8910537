#pragma once

// The set-up's log file "MailWizard", written only while full logs are on (section "Sync"). It
// takes the steps of discovery, credential check and sign-in, never a password, a code or a token.

#include <QString>

class TLog;

// Null while full logs are off; the file is made on the first use and closed at program end.
TLog *WizardLog();
// Writes a line when the log is on.
void WizardLogAdd(const QString &Line);
// Closes (and packs) the file; a later line starts a new one.
void FreeWizardLog();
