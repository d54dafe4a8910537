/*
 * Hands out one shared hooks object, built on the first call.
 */
#include "options/setup/sync_wizard_hooks.h"

TSyncWizardHooks &SyncWizardHooks()
{
    static TSyncWizardHooks hooks;
    return hooks;
}
