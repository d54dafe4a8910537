#include "program/options_dialog_setup.h"

#include "app/widgets/base_forms.h"
#include "modules/mail/core/companion_hooks.h"
#include "options/dialog/options_dialog.h"
#include "program/program_services.h"
#include "ui/common/properties_dialog.h"
#include "ui/richtext/spelling/live/frame_spelling.h"
#include "ui/main/main_command_hooks.h"
#include "ui/main/main_form.h"
#include "ui/main/main_keys_hooks.h"

void InstallOptionsDialogServices()
{
    // The main window writes the settings file and applies the rest after the window reports
    // applied settings; a changed module list makes it open the database again.
    MainKeyHooks().OpenOptionsDialog = [](QWidget *owner, const QString &page, bool &reopen) {
        bool modulesChanged = false;
        const bool applied = OpenOptionsDialog(ProgramDatabase(), owner, modulesChanged, page);
        reopen = modulesChanged;
        return applied;
    };
    // Through the main window, so that what was applied is written like any other OK.
    PropertiesDialogHooks().OpenOptionsDialog = [](const QString &page) {
        if (TMainForm *form = MainForm())
            form->ToolsOptionsMIClick(page);
    };
    // The spelling settings of the editors' menus and of the spelling check.
    SpellOptionsOpener = [](QWidget *) {
        if (TMainForm *form = MainForm())
            form->ToolsOptionsMIClick(QStringLiteral("SpellingTS"));
    };
    MailCompanionHooks().OpenTranslationOptions = [](QWidget *) {
        if (TMainForm *form = MainForm())
            form->ToolsOptionsMIClick(QStringLiteral("TranslationTS"));
    };

    TOptionsDialogHooks &hooks = OptionsDialogHooks();
    hooks.ApplyTheme = [] {
        if (TMainForm *form = MainForm())
            form->ApplyTheme();
    };
    hooks.DBCheckPassword = [] {
        TMainForm *form = MainForm();
        return !form || form->DBCheckPassword(false);
    };
    hooks.DeleteGoogleSharedCategories = [] {
        if (TMainForm *form = MainForm())
            form->DeleteGoogleSharedCategories();
    };
    hooks.AfterApply = [] {
        TMainForm *form = MainForm();
        if (!form)
            return;
        form->FontSizeChanged();
        if (TSyncForm *active = form->ActiveForm())
            active->UpdateData();
        // The side bar beside it shows the same options (the first day of the week, say).
        form->UpdateSideBarPanes();
    };
    hooks.GoogleMeetAccount = [](QString &email, QString &token) {
        if (TMainForm *form = MainForm()) {
            email = form->DatabaseState().MeetEMail;
            token = form->DatabaseState().MeetRefreshToken;
        }
    };
    hooks.SetGoogleMeetAccount = [](const QString &email, const QString &token) {
        if (TMainForm *form = MainForm()) {
            form->DatabaseState().MeetEMail = email;
            form->DatabaseState().MeetRefreshToken = token;
        }
    };
    hooks.PostUsageEvent = [](const QString &name, const QString &value) {
        if (MainCommandHooks().PostUsageEvent)
            MainCommandHooks().PostUsageEvent(name, value);
    };
}
