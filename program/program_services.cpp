/*
 * Runs start-up's installers in one fixed sequence and supplies what several of them share: the
 * open database, the database layer's message box and the settings for usage statistics. Many
 * hooks look up the main window only when called, so they can be filled before it exists. Order
 * matters where two installers set the same hook, since the later one replaces or wraps the
 * earlier. InstallMainWindowServices is a separate step, because it needs the window itself.
 */
#include "program/program_services.h"

#include "app/core/program_folders.h"
#include "app/start/environment.h"
#include "app/start/settings.h"
#include "app/utils/usage_stats.h"
#include "app/utils/web_download.h"
#include "app/widgets/exception_report.h"
#include "app/widgets/mail_handoff.h"
#include "app/widgets/control_routines.h"
#include "db/database.h"
#include "db/db_maint_hooks.h"
#include "db/sql_log.h"
#include "exchange/importexport/contacts/vcard_files.h"
#include "exchange/importexport/icalendar/ical_import.h"
#include "items/core/record_hooks.h"
#include "mail/model/mail_events.h"
#include "mail/model/message.h"
#include "mail/oauth/oauth_providers.h"
#include "mail/widgets/web_view_form.h"
#include "program/attachments_setup.h"
#include "program/calendar_mail_setup.h"
#include "program/contact_exchange_setup.h"
#include "program/crossviews_setup.h"
#include "program/database_setup.h"
#include "program/global_search_setup.h"
#include "program/tag_explorer_setup.h"
#include "program/find_dialog_setup.h"
#include "program/note_editor_setup.h"
#include "program/todo_editor_setup.h"
#include "program/ical_import_setup.h"
#include "program/mail_companions_setup.h"
#include "program/options_pages_setup.h"
#include "program/translation_setup.h"
#include "program/message_window_setup.h"
#include "program/impexp_menu_setup.h"
#include "program/item_model_services.h"
#include "program/mail_accounts_setup.h"
#include "program/mail_engine_setup.h"
#include "program/mail_icons_setup.h"
#include "program/calendar_setup.h"
#include "program/todos_setup.h"
#include "program/contacts_setup.h"
#include "program/password_dialogs_setup.h"
#include "program/passwords_setup.h"
#include "program/trash_setup.h"
#include "program/quick_print_setup.h"
#include "program/reports_setup.h"
#include "program/notes_setup.h"
#include "program/event_editor_setup.h"
#include "program/mail_module_setup.h"
#include "program/message_editor_setup.h"
#include "program/mail_program_hooks.h"
#include "program/mail_setup_start.h"
#include "program/main_window_start.h"
#include "program/outlook_import_setup.h"
#include "program/pgp_setup.h"
#include "program/picture_import_setup.h"
#include "program/web_services_setup.h"
#include "program/spam_filter_setup.h"
#include "program/options_dialog_setup.h"
#include "program/properties_setup.h"
#include "program/sync_setup.h"
#include "program/sync_wizard_setup.h"
#include "program/link_picker_setup.h"
#include "program/links_frame_setup.h"
#include "program/tag_dialogs_setup.h"
#include "program/window_services.h"
#include "ui/main/main_form.h"
#include "ui/main/main_keys_logic.h"
#include "ui/main/main_idle_hooks.h"
#include "ui/main/main_keys_hooks.h"
#include "ui/richtext/dialogs/date_format_dialog.h"

namespace {

// Sets the idle and key hooks that need the program's database or main window; each looks them up
// when it runs.
void installFileHandOver()
{
    TIdleHooks &idle = IdleHooks();
    idle.ImportIcsFile = [](const QString &file) {
        // With no database open the file is passed over without a message.
        if (TDB *db = ProgramDatabase())
            ImportIcsFile(*db, file);
    };
    idle.ImportVcfFileAsk = [](const QString &file) {
        if (TDB *db = ProgramDatabase())
            ImportVcfFileAsk(*db, file);
    };
    idle.CheckDefaultMailClient = [] {
        if (TMainForm *form = MainForm())
            form->CheckDefaultMailClient();
    };
    MainKeyHooks().PickDateTimeText = [](QWidget *owner, bool showDialog) {
        return PickDateTimeText(owner, ProgramDatabase(), showDialog);
    };
}

// The error report reads the recent statements and goes to support by mail when the user asks.
// Its usage event carries the message only: the report itself leaves the machine only by the
// user's own mail.
void installExceptionReport()
{
    ExceptionReportServices services;
    services.recentSQLLog = GetRecentSQLLog;
    services.sendReport = [](const QString &subject, const QString &body) {
        ComposeMail(ProgramDatabase(), subject, body, 0, QLatin1String(SupportAddress));
    };
    // The third argument is dropped and an empty string goes out in its place. The settings are
    // built for each event, so a changed statistics option or offline switch counts from the next
    // one.
    services.postUsageEvent = [](const QString &name, const QString &value, const QString &) {
        PostUsageEvent(name, value, QString(), ProgramUsageSettings());
    };
    SetExceptionReportServices(std::move(services));
}

} // namespace

// Null stands for two cases, no main window and a database that is not connected, so callers need
// one test. The pointer leads into the main form and the database can be closed in between: ask
// again at each use instead of keeping it.
TDB *ProgramDatabase()
{
    TMainForm *form = MainForm();
    return form && form->Database().Connected() ? &form->Database() : nullptr;
}

// Turns the database layer's flags into a message box and returns its answer. Yes/No is tested
// first, so Flags holding both omYesNo and omOKCancel shows Yes/No; with neither flag it is a
// plain error box.
int ShowDatabaseMessage(const QString &Text, const QString &Caption, int Flags)
{
    // A question keeps its choice: the repair of a file asks Yes or No, Escape answering No, and
    // the answers are the message box's own numbers.
    const unsigned box = (Flags & omYesNo)      ? MB_YESNO | MB_ICONQUESTION
                         : (Flags & omOKCancel) ? MB_OKCANCEL | MB_ICONWARNING
                                                : MB_ICONERROR;
    return ShowAppMessageBox(Text, Caption, box);
}

TUsageStatsSettings ProgramUsageSettings()
{
    // Read once, so that the offline switch and the proxy come from the same answer.
    const TWebAccess web = MainWindowWebAccess();
    TUsageStatsSettings settings;
    settings.StoreStatistics = Settings::Options.StoreStatistics;
    settings.Offline = web.Offline;
    settings.Proxy = web.Proxy;
    settings.VersionText = ProgramVersionText;
    return settings;
}

// Meant to run once, before the main window's own step. Moving a line needs a look at the hooks it
// shares with its neighbours, because an installer that wraps a hook keeps whatever was there at
// that moment.
void InstallProgramServices()
{
    RegisterGraphSignIn();
    RegisterMailOAuthServices();
    InstallDatabaseMaintenance();
    UpgradeHooks.MessageAddressTexts = &TMessage::AddressTextsOfStoredHeaders;
    // Kinds arrive as plain numbers and are cast, so they have to match the values of TItemType.
    InstallRecordHooks([](int kind) { return IsItemTypeEnabled(TItemType(kind)); });
    InstallItemModelServices();
    InstallUserInterfaceServices();
    InstallAttachmentServices();
    InstallMailAccountServices();
    InstallContactExchangeServices();
    InstallICalImportServices();
    InstallSpamFilterServices();
    InstallMailIconServices();
    InstallPictureImportServices();
    InstallWebServices();
    InstallPGPServices();
    InstallMailSetupServices();
    InstallMailEngineServices();
    InstallMailProgramHooks();
    InstallMailModuleServices();
    InstallCalendarModuleServices();
    InstallToDoModuleServices();
    InstallNotesModuleServices();
    InstallContactsModuleServices();
    // Sets a first AddEntry that goes through the main window's EditItem; the password dialogs'
    // step below replaces it.
    InstallPasswordsModuleServices();
    InstallTrashModuleServices();
    InstallReportServices();
    InstallQuickPrintServices();
    // After the passwords module: both set AddEntry and the later one stands, which opens the
    // editor on the focused group. It also wraps ShowEditorModal, answering for password entries
    // and handing other types to the hook it found, so a step that set this hook afterwards
    // without keeping the earlier one would cut password entries off.
    InstallPasswordDialogServices();
    InstallCrossViewsServices();
    InstallFindDialogHooks();
    InstallEventEditorServices();
    // After the event editor: its modal entry for events is kept behind the notes' one.
    InstallNoteEditorHooks();
    // After the event editor: its modal entry for events is kept behind the to-dos' one.
    InstallToDoEditorHooks();
    InstallMailCompanionServices();
    InstallTranslationServices();
    InstallOptionsPageServices();
    InstallMessageEditorServices();
    InstallMessageWindowServices();
    InstallCalendarMailServices();
    InstallTagDialogServices();
    // May follow the passwords module, whose window looks up the tag explorer's hook at each click
    // and does nothing while it is empty.
    InstallTagExplorerServices();
    InstallGlobalSearchServices();
    InstallLinkPickerServices();
    InstallLinksFrameServices();
    InstallSyncWizardServices();
    InstallSyncFramework();
    // Its hooks reach the theme, the password check and the refresh through the main window at
    // call time, so it can stand before the window's step.
    InstallOptionsDialogServices();
    InstallPropertiesServices();
    installFileHandOver();
    installExceptionReport();
    // Set ahead of the last two steps, so the message box is in place before the database services
    // and the main window are installed.
    DatabaseHooks.ShowMessage = ShowDatabaseMessage;
    InstallDatabaseServices();
    // Last, so that the hooks above are filled by the time the main window's step runs.
    InstallMainWindow();
}

// Takes the finished main window; null or a widget of another class is ignored and nothing is
// attached.
void InstallMainWindowServices(QWidget *mainForm)
{
    auto *form = qobject_cast<TMainForm *>(mainForm);
    if (!form)
        return;
    // The import menus come first, because the Outlook command attaches itself to a row of File >
    // Import.
    InstallImportExportMenus(form);
    InstallOutlookImportCommand(form);
    // Workers post the notice; the count is read again at the next idle pass.
    TMailEvents::Instance().SetReceiver(TMailEventKind::meUnreadChanged, form,
                                        [form](const TMailEvent &) { form->WMMailUnreadChanged(); });
}
