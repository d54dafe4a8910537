#pragma once

#include "app/widgets/mail_handoff.h"

// What start-up registers of the mail accounts: the "send by mail" hand-over asks the open
// database for its default mail account, and mailed items take their attachments along.
TMailHandoffServices MailAccountHandoffServices();
void InstallMailAccountServices();
