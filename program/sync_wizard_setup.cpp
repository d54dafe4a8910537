/*
 * Connects the sync wizard with the windows that open it and with the commands it needs in return.
 * Both callers, the main window and the account chooser, end in the same two helpers, which look
 * up the database and the parent window when called, not at registration. The wizard's requests
 * for a sync thread or mail check go on to the main window's hooks if those are set by then.
 */
#include "program/sync_wizard_setup.h"

#include "items/core/sync_profiles.h"
#include "options/add_accounts_dialog.h"
#include "options/setup/cloud_dialogs.h"
#include "options/setup/sync_wizard_dialog.h"
#include "options/setup/sync_wizard_hooks.h"
#include "program/iphone_pairing_server.h"
#include "program/program_services.h"
#include "ui/main/main_command_hooks.h"
#include "ui/main/main_form.h"

namespace {

// Without an open database the request is dropped silently. Kind must hold a TSyncType value, as
// the cast does not check it.
void runWizard(int Kind, int Filter)
{
    if (TDB *db = ProgramDatabase())
        RunSyncWizard(db, TSyncType(Kind), Filter, MainForm());
}

void signInToCloud()
{
    if (TDB *db = ProgramDatabase())
        SignInToCloud(db, MainForm());
}

} // namespace

void InstallSyncWizardServices()
{
    MainCommandHooks().RunSyncWizard = [](int kind, int filter) { runWizard(kind, filter); };
    AddAccountsHooks().RunSyncWizard = [](TSyncType kind, int filter) { runWizard(kind, filter); };
    MainCommandHooks().CloudSignIn = [] { signInToCloud(); };
    AddAccountsHooks().SignInToCloud = [] { signInToCloud(); };

    TSyncWizardHooks &hooks = SyncWizardHooks();
    // A restart stops the running thread first: the start then replaces it with a fresh run.
    hooks.StartSyncThread = [](qint32 id, bool Restart) {
        if (Restart)
            StopSyncThread(id);
        if (MainCommandHooks().StartSyncThread)
            MainCommandHooks().StartSyncThread(id);
    };
    hooks.CheckAccountMail = [](qint32 id) {
        if (MainCommandHooks().CheckAccountMail)
            MainCommandHooks().CheckAccountMail(id);
    };
    hooks.CreatePairingServer = [](TSyncType Kind) { return MakePairingServer(Kind); };
    hooks.UpdateJumpList = [] {
        if (TMainForm *form = MainForm())
            form->UpdateJumpList(false);
    };
}
