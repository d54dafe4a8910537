/*
 * Holds the program's one hook table, created on first use.
 */
#include "modules/mail/core/companion_hooks.h"

TMailCompanionHooks &MailCompanionHooks()
{
    static TMailCompanionHooks hooks;
    return hooks;
}
