#pragma once

// The iCalendar functions the invitation panel reaches through the companions' hooks, filled as the
// program fills them (its own install function is compiled into this test program).

#include "modules/mail/core/companion_hooks.h"
#include "program/mail_companions_setup.h"

namespace mailviewtest {

inline void fillInvitationHooks()
{
    InstallMailCompanionServices();
}

inline void clearInvitationHooks()
{
    TMailCompanionHooks &hooks = MailCompanionHooks();
    hooks.ReadMeeting = nullptr;
    hooks.ImportInvitation = nullptr;
    hooks.ReplaceiCalParam = nullptr;
    hooks.FoldiCalLines = nullptr;
}

} // namespace mailviewtest
