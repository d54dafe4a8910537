/*
 * Connects the sync framework to the program in both directions. The framework gets the main
 * database, usage events, its status window, the engines and the password and message prompts; the
 * main window, options dialog and wizard get hooks to start, stop, query and await syncs. The
 * status window is made by a factory and handed over to the caller, while a guarded pointer kept
 * here lets the later hooks reach it.
 */
#include "program/sync_setup.h"

#include "sync/android/android_sync.h"
#include "sync/android/android_sync_events.h"
#include "sync/android/android_sync_passwords.h"
#include "sync/android/android_sync_todos.h"
#include "sync/android/android_sync_phonebook.h"
#include "sync/android/android_sync_notes.h"
#include "sync/android/android_sync_contacts.h"
#include "sync/cloud/cloud_sync_thread.h"
#include "sync/framework/sync_hooks.h"
#include "sync/framework/sync_registry.h"
#include "sync/framework/sync_scheduler.h"
#include "sync/iphone/iphone_sync.h"
#include "sync/widgets/sync_change_list.h"
#include "sync/widgets/sync_status_form.h"

#include "app/utils/usage_stats.h"
#include "app/widgets/control_routines.h"
#include "items/core/sync_profiles.h"
#include "options/dialog/options_dialog.h"
#include "options/setup/sync_wizard_hooks.h"
#include "program/program_services.h"
#include "ui/common/choice_dialogs.h"
#include "ui/common/password_dialog.h"
#include "ui/main/main_command_hooks.h"
#include "ui/main/main_form.h"
#include "ui/main/main_form_hooks.h"
#include "ui/main/status_bar_hooks.h"
#include "ui/main/status_panels.h"

#include <QPointer>

namespace {

// The registry owns the window; this only finds it while it lives.
QPointer<TThreadsStatForm> statusWindow;

std::unique_ptr<ISyncStatusView> createStatusWindow()
{
    TThreadsStatFormHooks hooks;
    hooks.ShowAccountError = [](int Id) {
        if (TMainForm *main = MainForm())
            main->ShowAccountError(Id);
    };
    hooks.StatusBarVisible = [] {
        TMainForm *main = MainForm();
        // Counts as visible while there is no main window or no status panels yet; only existing
        // panels that are hidden give false.
        return !main || !main->StatusPanels() || main->StatusPanels()->isVisible();
    };
    hooks.Terminating = [] {
        TMainForm *main = MainForm();
        // No main window means not terminating, so a sync can run before the window exists.
        return main && main->Closing();
    };
    auto window = std::make_unique<TThreadsStatForm>(hooks);
    // Noted before ownership passes to the caller. QPointer turns null when the window is
    // destroyed, which is why each later use tests it.
    statusWindow = window.get();
    return window;
}

// Fits the two-argument start to the command hook, which passes only a profile, by fixing the
// second argument to false.
void startSyncThread(qint32 ProfileID)
{
    StartSyncThread(ProfileID, false);
}

} // namespace

void InstallSyncFramework()
{
    TSyncFrameworkHooks &framework = SyncFrameworkHooks();
    framework.MainDatabase = [] { return ProgramDatabase(); };
    framework.PostUsageEvent = [](const QString &Name) {
        // The usage settings are fetched for each event, so a changed choice or proxy holds from
        // the next event on.
        PostUsageEvent(QStringLiteral("Sync"), Name, QString(), ProgramUsageSettings());
    };
    framework.CreateStatusWindow = createStatusWindow;
    SyncEngineHooks().NewCloudSyncThread = NewCloudSyncThread;
    SyncEngineHooks().iPhoneSyncRun = iPhoneSyncRun;
    SyncEngineHooks().NewAndroidSyncThread = NewAndroidSyncThread;
    SyncEngineHooks().AndroidSyncRun = AndroidSyncRun;
    // The Android engine's passes are registered one kind at a time, so a kind added to the sync
    // needs its own install call here.
    InstallAndroidEventPasses();
    InstallAndroidPasswordPasses();
    InstallAndroidToDoPasses();
    InstallAndroidPhoneBookPasses();
    InstallAndroidNotePasses();
    InstallAndroidContactPasses();

    TSyncPromptHooks &prompts = SyncPromptHooks();
    prompts.AskLogin = [](const QString &Caption, QString &Login, QString &Password, bool &Remember) {
        return AskLogin(Caption, QString(), Login, Password, Remember);
    };
    prompts.AskPassword = [](const QString &Prompt, QString &Password, const QString &Caption,
                             const QString &RememberKey) {
        // The main window is looked up at the moment of asking and may be null, as a prompt can
        // come when none exists.
        return AskPassword(MainForm(), Prompt, Password, Caption, RememberKey, false, QString());
    };
    prompts.AskBoundedPassword = [](const QString &Prompt, QString &Password, const QString &Caption,
                                    int MaxBytes) {
        return AskPasswordFor(Prompt, Password, Caption, QString(), false, QString(), MaxBytes);
    };
    prompts.MessageBox = [](const QString &Text, const QString &Caption, unsigned Flags) {
        return ShowAppMessageBox(Text, Caption, Flags);
    };
    prompts.ShowSyncChangeList = [](std::vector<TSyncItems> &Items, const QString &Captions,
                                    const QString &Text) {
        return ShowSyncChangeList(Items, Captions, Text);
    };

    SetStopSyncThreadHook([](int ProfileID) { StopSyncProfileThreads(ProfileID); });

    TMainCommandHooks &commands = MainCommandHooks();
    commands.StartSyncThread = startSyncThread;
    commands.IsSyncThreadFinished = [](qint32 ProfileID) { return IsSyncThreadFinished(ProfileID); };
    // The command hook carries the kind as a plain int, so callers must pass values of TSyncType.
    commands.SyncKindRuns = [](int Kind) { return SyncKindRuns(TSyncType(Kind)); };

    TMainEngineHooks &engine = MainEngineHooks();
    engine.StartSyncScheduler = [](bool RunStart) { StartSyncScheduler(RunStart); };
    engine.StopSyncScheduler = [] { StopSyncScheduler(); };
    engine.RunExitSyncProfiles = [] { RunExitSyncProfiles(); };
    engine.WaitForSyncThreads = [](bool MainWindowHidden) {
        // With no status window there is nothing to wait on here, and the call returns at once.
        if (statusWindow)
            statusWindow->ShowModalUntilDone(MainWindowHidden);
    };

    StatusBarHooks().ShowSyncStatus = [] {
        // The registry owns the window, so it is opened before the pointer is tested; the test
        // still covers the case that no window exists afterwards.
        OpenSyncRegistry();
        if (statusWindow)
            statusWindow->ShowStatus(true);
    };

    // The wizard and the options dialog both get this hook, so the scheduler can be updated from
    // either place.
    SyncWizardHooks().UpdateSyncScheduler = [] { UpdateSyncScheduler(); };
    OptionsDialogHooks().UpdateSyncScheduler = [] { UpdateSyncScheduler(); };
}
