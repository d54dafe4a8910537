/*
 * Hands out one shared hook table, created empty on first call.
 */
#include "modules/mail/mail_module_hooks.h"

TMailModuleHooks &MailModuleHooks()
{
    static TMailModuleHooks hooks;
    return hooks;
}
