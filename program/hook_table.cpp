/*
 * Lists the function slots through which the lower layers call up into the program, and records
 * what is known about the ones left empty. The member table pairs a printable name with a probe
 * that looks at the live slot each time it runs, so its answer follows whatever the program has
 * installed by then. Two note lists, one for slots still waiting and one for slots left empty on
 * purpose, refer to members by that same printed name, so the spelling is the key that joins the
 * tables. The struct table names the header, type and accessor behind each group of rows. All four
 * tables are built on first use and never change afterwards; only the slots they look at do.
 */
#include "program/hook_table.h"

#include "app/utils/weather_data.h"
#include "sync/framework/sync_hooks.h"
#include "db/database.h"
#include "db/db_upgrade.h"
#include "exchange/importexport/contacts/contact_exchange.h"
#include "items/core/item_services.h"
#include "items/core/undo_database.h"
#include "items/modules/contacts.h"
#include "items/modules/meeting_notices.h"
#include "items/views/item_view_texts.h"
#include "mail/engine/folder_retention.h"
#include "mail/engine/mail_engine.h"
#include "modules/crossviews/core/reminder_scheduler.h"
#include "modules/mailsetup/mail_setup_hooks.h"
#include "modules/pgp/pgp_services.h"
#include "ui/common/attachments_frame.h"
#include "ui/common/calendar_dialog.h"
#include "ui/common/main_window_services.h"
#include "ui/main/db_man_dialog.h"
#include "ui/richtext/editor/editor_services.h"
#include "items/core/tags.h"
#include "modules/calendar/agenda/agenda_services.h"
#include "modules/calendar/editor/calendar_services.h"
#include "modules/message/att_man_form.h"
#include "modules/contacts/contacts_services.h"
#include "modules/crossviews/crossviews_print_services.h"
#include "modules/crossviews/reminder_services.h"
#include "modules/crossviews/link_picker_services.h"
#include "modules/crossviews/tag_dialog_services.h"
#include "modules/crossviews/today_services.h"
#include "modules/crossviews/trash_services.h"
#include "modules/contacts/dialogs/contact_dialogs_services.h"
#include "modules/contacts/dialogs/contact_pickers.h"
#include "modules/passwords/passwords_services.h"
#include "modules/notes/notes_services.h"
#include "modules/todos/editor/todo_editor_services.h"
#include "modules/todos/todos_services.h"
#include "modules/todos/todos_sub_form.h"
#include "modules/message/recipient_picker.h"
#include "modules/message/tags_frame.h"
#include "modules/mail/core/companion_hooks.h"
#include "modules/mail/mail_module_hooks.h"
#include "modules/mailrules/mail_rule_run.h"
#include "options/add_accounts_dialog.h"
#include "options/dialog/options_dialog.h"
#include "options/dialog/options_page_hooks.h"
#include "options/setup/sync_wizard_hooks.h"
#include "program/mail_program_hooks.h"
#include "reports/report_services.h"
#include "ui/common/properties_dialog.h"
#include "ui/main/main_command_hooks.h"
#include "ui/main/main_form_hooks.h"
#include "ui/main/main_idle_hooks.h"
#include "ui/main/main_keys_hooks.h"
#include "ui/common/search_edit.h"
#include "ui/common/tagedit/tag_edit_services.h"
#include "ui/main/status_bar_hooks.h"

// One row per member: its name as the code spells it and whether it holds a function now.
#define HOOK(Accessor, Member)                                                                               \
    {                                                                                                        \
        QStringLiteral(#Accessor "()." #Member), [] { return bool(Accessor().Member); }                      \
    }
// A struct the lower layer keeps as a global rather than behind an accessor.
#define GLOBAL_HOOK(Global, Member)                                                                          \
    {                                                                                                        \
        QStringLiteral(#Global "." #Member), [] { return bool(Global.Member); }                              \
    }
// The item model keeps defaults in its tag services; what the program installed is its own copy.
#define TAG_HOOK(Member)                                                                                     \
    {                                                                                                        \
        QStringLiteral("TagServices()." #Member), [] { return bool(ProgramTagServices().Member); }           \
    }

using RemSched::ReminderSchedulerServices;

// Gives the full member table. A caller can walk it, run each row's probe and, for a probe that
// answers false, look the row's name up in WaitingHooks and EmptyByDesignHooks to see whether the
// gap is accounted for. Because probes read the slots at the moment they run, the result depends
// on when that happens: run before the program installs its functions, a row reports empty; run
// afterwards, the same row reports filled. The table itself need not be rebuilt between the two.
const std::vector<THookMember> &ProgramHookMembers()
{
    // Each row expands to a name and a lambda without captures. HOOK(IdleHooks, Now) becomes the
    // text "IdleHooks().Now" and a probe returning bool(IdleHooks().Now). The probe converts the
    // slot to bool and does not call it, so testing IdleHooks().ExitProcess ends nothing. Building
    // the table runs no accessor either; that happens when a probe is run. A row naming a member
    // that its struct lacks does not compile, but a member added to a struct without a row here
    // goes unnoticed by the compiler, so add the row together with the member.
    static const std::vector<THookMember> members = {
        HOOK(MainCommandHooks, StartSyncThread),
        HOOK(MainCommandHooks, IsSyncThreadFinished),
        HOOK(MainCommandHooks, SyncKindRuns),
        HOOK(MainCommandHooks, RunSyncWizard),
        HOOK(MainCommandHooks, ShowAddAccountDialog),
        HOOK(MainCommandHooks, CloudSignIn),
        HOOK(MainCommandHooks, SubscribeCalendar),
        HOOK(MainCommandHooks, CheckAccountMail),
        HOOK(MainCommandHooks, StartMailThread),
        HOOK(MainCommandHooks, OpenGlobalSearch),
        HOOK(MainCommandHooks, OpenAttachmentManager),
        HOOK(MainCommandHooks, OpenTagExplorer),
        HOOK(MainCommandHooks, ShowPasswordGenerator),
        HOOK(MainCommandHooks, ShowPGPKeyManager),
        HOOK(MainCommandHooks, ShowPGPWizard),
        HOOK(MainCommandHooks, PrintItems),
        HOOK(MainCommandHooks, CalendarPrintState),
        HOOK(MainCommandHooks, PageSetup),
        HOOK(MainCommandHooks, PreviewToday),
        HOOK(MainCommandHooks, PrintToday),
        HOOK(MainCommandHooks, PreviewCalendar),
        HOOK(MainCommandHooks, PrintCalendar),
        HOOK(MainCommandHooks, PreviewToDos),
        HOOK(MainCommandHooks, PrintToDos),
        HOOK(MainCommandHooks, PreviewNotes),
        HOOK(MainCommandHooks, PrintNotes),
        HOOK(MainCommandHooks, PreviewContacts),
        HOOK(MainCommandHooks, PrintContacts),
        HOOK(MainCommandHooks, PreviewPasswords),
        HOOK(MainCommandHooks, PrintPasswords),
        HOOK(MainCommandHooks, PrintedDayOffset),
        HOOK(MainCommandHooks, CancelTask),
        HOOK(MainCommandHooks, ImportCSV),
        HOOK(MainCommandHooks, ShowMailRuleEditor),
        HOOK(MainCommandHooks, EditNewContact),
        HOOK(MainCommandHooks, PostUsageEvent),
        HOOK(MainCommandHooks, DeviceLocation),
        HOOK(MainCommandHooks, RequestIPLocation),
        HOOK(MainCommandHooks, ReverseGeocode),
        HOOK(MainCommandHooks, RefreshWeather),

        HOOK(MainEngineHooks, StartAutoMailCheck),
        HOOK(MainEngineHooks, StartSyncScheduler),
        HOOK(MainEngineHooks, StopSyncScheduler),
        HOOK(MainEngineHooks, RunExitSyncProfiles),
        HOOK(MainEngineHooks, WaitForSyncThreads),
        HOOK(MainEngineHooks, HasMailAccount),
        HOOK(MainEngineHooks, CurrentMailAccount),
        HOOK(MainEngineHooks, ShowAddAccountDialog),

        HOOK(NewMailHooks, Count),
        HOOK(NewMailHooks, MessageId),
        HOOK(NewMailHooks, UnacknowledgedCount),
        HOOK(NewMailHooks, Load),
        HOOK(NewMailHooks, SelectNewMailFolder),
        HOOK(NewMailHooks, ClearAll),

        HOOK(IdleHooks, Now),
        HOOK(IdleHooks, ImportIcsFile),
        HOOK(IdleHooks, ImportVcfFileAsk),
        HOOK(IdleHooks, ShowMessageWindowFromFile),
        HOOK(IdleHooks, CheckDefaultMailClient),
        HOOK(IdleHooks, RefreshWeatherLocation),
        HOOK(IdleHooks, ExitProcess),
        HOOK(IdleHooks, Reconnect),
        HOOK(IdleHooks, QueueIMAPSyncFolderList),
        HOOK(IdleHooks, QueueIMAPSyncFolder),
        HOOK(IdleHooks, HasThreadManager),
        HOOK(IdleHooks, QueueIMAPExpunge),
        HOOK(IdleHooks, IMAPExpungePending),
        HOOK(IdleHooks, IsAccountSending),

        HOOK(StatusBarHooks, WorkersRunning),
        HOOK(StatusBarHooks, MailAccountName),
        HOOK(StatusBarHooks, SyncProfileName),
        HOOK(StatusBarHooks, ShowMailActivity),
        HOOK(StatusBarHooks, ShowSyncStatus),
        HOOK(StatusBarHooks, PopUpReminders),
        HOOK(StatusBarHooks, ModulePanelClick),
        HOOK(StatusBarHooks, ModulePanelHint),

        HOOK(MainKeyHooks, ResetZoom),
        HOOK(MainKeyHooks, PickDateTimeText),
        HOOK(MainKeyHooks, NotesHistoryStep),
        HOOK(MainKeyHooks, OpenOptionsDialog),
        HOOK(MainKeyHooks, RefreshWeather),
        HOOK(MainKeyHooks, LocateWeatherPosition),
        HOOK(MainKeyHooks, Clock),

        HOOK(ItemEditorHooks, ShowContactEditor),
        HOOK(ItemEditorHooks, ShowContactGroupEditor),
        HOOK(ItemEditorHooks, CreateNoteWithProperties),
        HOOK(ItemEditorHooks, ShowNoteEditor),
        HOOK(ItemEditorHooks, ShowTaskEditor),
        HOOK(ItemEditorHooks, ShowToDoEditor),
        HOOK(ItemEditorHooks, ShowNewTaskEditor),
        HOOK(ItemEditorHooks, ShowNewToDoEditor),
        HOOK(ItemEditorHooks, ShowMessageWindow),
        HOOK(ItemEditorHooks, ShowMessageEditor),
        HOOK(ItemEditorHooks, ShowPassEntryEditor),
        HOOK(ItemEditorHooks, ShowPassGroupEditor),
        HOOK(ItemEditorHooks, ShowEditorModal),

        HOOK(SideBarHooks, CreateCalendarPane),
        HOOK(SideBarHooks, UpdateCalendarPane),
        HOOK(SideBarHooks, CreateToDoPane),
        HOOK(SideBarHooks, AttachToDoPaneUndoStack),

        HOOK(CalendarHooks, SetCalendarCurrentDate),
        HOOK(ToDosServices, ShowAddAccountDialog),
        HOOK(ToDosServices, SetStatusPanelText),
        HOOK(ToDosServices, PrintSelected),
        HOOK(ToDosServices, CreateNoteFromItem),
        HOOK(ToDosServices, MoveItemsDates),
        HOOK(ToDosServices, ImportiCalendarSource),
        HOOK(ToDosServices, NewTag),
        HOOK(ToDosServices, ChooseTags),
        HOOK(ToDosServices, SideBarPane),
        HOOK(ToDosServices, ModuleToolbarChanged),
        HOOK(ToDoPaneServices, SelectionChanged),
        HOOK(ToDoPaneServices, MainWindowVisible),
        HOOK(ToDoPaneServices, ArrangeSetting),
        HOOK(ToDoPaneServices, ActiveModuleSelection),
        HOOK(ContactsServices, SetStatusPanelText),
        HOOK(ContactsServices, ModuleToolbarChanged),
        HOOK(ContactsServices, DrawContactAva),
        HOOK(ContactsServices, ShowPrivateItems),
        HOOK(ContactsServices, AddAccount),
        HOOK(ContactsServices, CreateLinksFrame),
        HOOK(ContactsServices, NewTag),
        HOOK(ContactsServices, ChooseTags),
        HOOK(ContactsServices, TrashChanged),
        HOOK(TodayServices, CreateTasksPane),
        HOOK(TodayServices, CreateToDosPane),
        HOOK(TodayServices, PrepareReport),
        HOOK(TodayServices, TasksPaneHasCategories),
        HOOK(TodayServices, ClearTasksPaneCategories),
        HOOK(TodayServices, PrivateItemsHidden),
        HOOK(TodayServices, ShowPrivateExecute),
        HOOK(TrashServices, ItemsChanged),
        HOOK(TrashServices, ToolbarChanged),
        HOOK(ReminderServices, SetReminderPanel),
        HOOK(ReminderServices, EditItem),
        HOOK(ReminderServices, SelectRecord),
        HOOK(ReminderServices, UpdateActiveModule),
        HOOK(ReminderServices, SetEventsCompletion),
        HOOK(ReminderServices, DeleteItems),
        HOOK(ReminderServices, AskReminderLeadTime),
        HOOK(ReminderServices, Alert),
        HOOK(TagDialogServices, ShortcutsChanged),
        HOOK(LinkPickerServices, ModuleIcon),
        HOOK(LinkPickerServices, EditEventModal),
        HOOK(CrossViewsPrintServices, QuickPrint),
        HOOK(CrossViewsPrintServices, PrintList),
        HOOK(ContactsServices, PrintSelected),
        HOOK(ContactsServices, CreateTaskFromItem),
        HOOK(ContactsServices, CreateToDoFromItem),
        HOOK(ContactsServices, CreateNoteFromItem),
        HOOK(ContactsServices, OpenTagExplorer),
        HOOK(ContactsServices, PostUsageEvent),
        HOOK(ContactsServices, AssignTagsToItems),
        HOOK(ContactDialogsServices, EditReminderAdvanced),
        HOOK(PasswordsServices, ModuleToolbarChanged),
        HOOK(PasswordsServices, EditEntry),
        HOOK(PasswordsServices, AddEntry),
        HOOK(PasswordsServices, CreateLinksFrame),
        HOOK(PasswordsServices, ChooseItemTags),
        HOOK(PasswordsServices, OpenTagExplorer),
        HOOK(PasswordsServices, ChooseGroupMembership),
        HOOK(PasswordsServices, CreateEditorLinksFrame),
        HOOK(PasswordsServices, ChooseEditorTags),
        HOOK(PasswordsServices, TrashChanged),
        HOOK(PasswordsServices, StartClearCBTimer),
        HOOK(PasswordsServices, NewTag),
        HOOK(PasswordsServices, ChooseTags),
        HOOK(PasswordsServices, AskDateRange),
        HOOK(PasswordsServices, ShowPrivateItems),
        HOOK(NotesServices, SetStatusPanelText),
        HOOK(NotesServices, AddNotesStatusPanels),
        HOOK(NotesServices, SetNotesStatusPanel),
        HOOK(NotesServices, RemoveNotesStatusPanels),
        HOOK(NotesServices, CreateLinksFrame),
        HOOK(NotesServices, LoadLinksFrame),
        HOOK(NotesServices, DoneLinksFrame),
        HOOK(NotesServices, ImportNoteTextFiles),
        HOOK(NotesServices, ExportNotesToFile),
        HOOK(NotesServices, EditNotes),
        HOOK(NotesServices, TagButtonClick),
        HOOK(NotesServices, RemoveTag),
        HOOK(NotesServices, ChooseItemTags),
        HOOK(NotesServices, CreateTaskFromItem),
        HOOK(NotesServices, CreateToDoFromItem),
        HOOK(NotesServices, PrintSelected),
        HOOK(NotesServices, NewTag),
        HOOK(NotesServices, ChooseTags),
        HOOK(CalendarServices, GetCalendarCurrentDate),
        HOOK(CalendarServices, SetCalendarCurrentDate),
        HOOK(CalendarServices, AddCalendarAccount),
        HOOK(CalendarServices, SubscribeCalendar),
        HOOK(CalendarServices, SubscribeCalendarAvailable),
        HOOK(CalendarServices, SideBarPane),
        HOOK(AgendaToDoPaneServices, SelectToDos),
        HOOK(AgendaToDoPaneServices, MoveFocusedToDoToDate),
        HOOK(CalendarServices, ModuleToolbarChanged),
        HOOK(CalendarServices, ShowPrivateItems),
        HOOK(CalendarServices, PrintSelected),
        HOOK(CalendarServices, PostUsageEvent),
        HOOK(CalendarServices, ImportiCalendarFile),
        HOOK(CalendarServices, ShowNewToDoEditor),
        HOOK(CalendarServices, EditTagProperties),
        HOOK(CalendarServices, ChooseTags),
        HOOK(CalendarServices, ChooseItemTags),
        HOOK(CalendarServices, CreateNoteFromItem),
        HOOK(CalendarServices, CreateToDoFromItem),
        HOOK(CalendarServices, SetToDosCompletion),
        HOOK(CalendarServices, PlacesAutocomplete),
        HOOK(CalendarServices, ChooseRecipientsFromContacts),
        HOOK(CalendarServices, CreateEmbeddedToDoEditor),
        HOOK(CalendarServices, CreateLinksFrame),
        HOOK(CalendarServices, OpenTagExplorer),
        HOOK(CalendarServices, WeatherPMPopup),
        HOOK(ToDoEditorServices, PickContacts),
        HOOK(ToDoEditorServices, QuickPrint),
        HOOK(ToDoEditorServices, PostUsageEvent),
        HOOK(WeatherHooks, RequestWeatherData),

        TAG_HOOK(ItemTypeEnabled),
        TAG_HOOK(MessagesChanged),
        TAG_HOOK(LoadMessages),
        TAG_HOOK(QueueIMAPChangeFlags),

        HOOK(MailRuleHooks, QueueIMAPMoveMessages),
        HOOK(MailRuleHooks, QueueIMAPChangeFlags),
        HOOK(MailRuleHooks, QueueIMAPSeenAndMove),
        HOOK(MailRuleHooks, QueueIMAPAppendMessage),
        HOOK(MailRuleHooks, ShowMessageEditor),
        HOOK(MailRuleHooks, DefaultIdentityOfAccount),
        HOOK(MailRuleHooks, ReloadMailModule),

        HOOK(AddAccountsHooks, RunSyncWizard),
        HOOK(AddAccountsHooks, SignInToCloud),
        HOOK(SyncWizardHooks, StartSyncThread),
        HOOK(SyncWizardHooks, UpdateSyncScheduler),
        HOOK(SyncWizardHooks, CreatePairingServer),
        HOOK(SyncWizardHooks, UpdateJumpList),
        HOOK(SyncWizardHooks, CheckAccountMail),

        HOOK(SyncFrameworkHooks, MainDatabase),
        HOOK(SyncFrameworkHooks, PostUsageEvent),
        HOOK(SyncFrameworkHooks, CreateStatusWindow),
        HOOK(SyncEngineHooks, NewCloudSyncThread),
        HOOK(SyncEngineHooks, NewAndroidSyncThread),
        HOOK(SyncEngineHooks, iPhoneSyncRun),
        HOOK(SyncEngineHooks, AndroidSyncRun),
        HOOK(SyncPromptHooks, AskLogin),
        HOOK(SyncPromptHooks, AskPassword),
        HOOK(SyncPromptHooks, AskBoundedPassword),
        HOOK(SyncPromptHooks, ShowSyncChangeList),
        HOOK(SyncPromptHooks, MessageBox),
        HOOK(OptionsPageHooks, ChooseColor),
        HOOK(OptionsPageHooks, ChooseFont),
        HOOK(OptionsPageHooks, ChooseFolder),
        HOOK(OptionsPageHooks, ChooseFile),
        HOOK(OptionsPageHooks, OpenURL),
        HOOK(OptionsPageHooks, CheckOnline),
        HOOK(OptionsPageHooks, CheckNewVersion),
        HOOK(OptionsPageHooks, FilePassword),
        HOOK(OptionsPageHooks, PlaySound),
        HOOK(OptionsPageHooks, DatabaseOnDropbox),
        HOOK(OptionsPageHooks, TranslateLanguages),
        HOOK(OptionsPageHooks, InterfaceLanguageCode),
        HOOK(OptionsPageHooks, PlacesAutocomplete),
        HOOK(OptionsPageHooks, PlaceDetails),
        HOOK(OptionsPageHooks, DevicePosition),
        HOOK(OptionsPageHooks, IPLocation),
        HOOK(OptionsPageHooks, ReverseGeocode),

        HOOK(AttachmentManagerHooks, ItemKindPicture),

        HOOK(MailModuleHooks, ImportEmlFiles),
        HOOK(MailModuleHooks, SetStatusText),
        HOOK(MailModuleHooks, DrawMailIcon),
        HOOK(MailModuleHooks, AdvancedSearch),
        HOOK(SearchEditServices, AdvancedSearch),
        HOOK(MailModuleHooks, NewMessage),
        HOOK(MailModuleHooks, PostUsageEvent),
        HOOK(MailModuleHooks, ShowAccountsDialog),
        HOOK(MailModuleHooks, ShowAccountEditor),
        HOOK(MailModuleHooks, ShowIMAPFoldersDialog),
        HOOK(MailModuleHooks, ShowMailRulesDialog),
        HOOK(MailModuleHooks, ViewMessageSource),
        HOOK(MailModuleHooks, ShowMailRuleEditor),
        HOOK(MailModuleHooks, CreateTaskFromItem),
        HOOK(MailModuleHooks, CreateToDoFromItem),
        HOOK(MailModuleHooks, CreateNoteFromItem),
        HOOK(MailModuleHooks, EditTagProperties),
        HOOK(MailModuleHooks, ChooseTags),
        HOOK(MailModuleHooks, OpenTagExplorer),
        HOOK(MailModuleHooks, SaveMessageToFile),
        HOOK(MailModuleHooks, ExportSelectedMessages),
        HOOK(MailModuleHooks, LastSaveExtension),
        HOOK(MailModuleHooks, StatusTextRunning),

        HOOK(MailCompanionHooks, ReadMeeting),
        HOOK(MailCompanionHooks, ImportInvitation),
        HOOK(MailCompanionHooks, ReplaceiCalParam),
        HOOK(MailCompanionHooks, FoldiCalLines),
        HOOK(MailCompanionHooks, EditReminderAdvanced),
        HOOK(MailCompanionHooks, DetectLanguage),
        HOOK(MailCompanionHooks, Translate),
        HOOK(MailCompanionHooks, DefaultTranslateLanguage),
        HOOK(MailCompanionHooks, TranslateLanguages),
        HOOK(MailCompanionHooks, OpenTranslationOptions),
        HOOK(TagsFrameHooks, EditTagProperties),
        HOOK(TagsFrameHooks, ChooseTags),
        HOOK(TagsFrameHooks, OpenTagExplorer),
        HOOK(RecipientPickerHooks, ChooseRecipientsFromContacts),
        HOOK(ContactPickerServices, NewContact),
        HOOK(ContactPickerServices, EditContact),
        HOOK(TagEditServices, Database),
        HOOK(TagEditServices, Inform),
        HOOK(TagEditServices, ShowFindDialog),
        HOOK(TagEditServices, CannedResponses),
        HOOK(TagEditServices, EditCannedResponses),
        HOOK(TagEditServices, ChooseColor),
        HOOK(ReportServices, MainViewMode),
        HOOK(ReportServices, LunarDateText),
        HOOK(OptionsDialogHooks, UpdateSyncScheduler),
        HOOK(OptionsDialogHooks, ApplyTheme),
        HOOK(OptionsDialogHooks, DBCheckPassword),
        HOOK(OptionsDialogHooks, DeleteGoogleSharedCategories),
        HOOK(OptionsDialogHooks, AfterApply),
        HOOK(OptionsDialogHooks, GoogleMeetAccount),
        HOOK(OptionsDialogHooks, SetGoogleMeetAccount),
        HOOK(OptionsDialogHooks, PostUsageEvent),
        HOOK(PropertiesDialogHooks, LastContactDate),
        HOOK(PropertiesDialogHooks, ShowVersion),
        HOOK(PropertiesDialogHooks, OpenOptionsDialog),

        GLOBAL_HOOK(AttachmentsFrameHooks, AskSaveFileName),
        GLOBAL_HOOK(AttachmentsFrameHooks, AskFolder),
        GLOBAL_HOOK(AttachmentsFrameHooks, AskOpenFileNames),
        GLOBAL_HOOK(AttachmentsFrameHooks, Decrypt),
        GLOBAL_HOOK(AttachmentsFrameHooks, ImportIcs),
        GLOBAL_HOOK(AttachmentsFrameHooks, ShowMessageWindow),
        GLOBAL_HOOK(AttachmentsFrameHooks, SaveCurrentModuleData),
        GLOBAL_HOOK(AttachmentsFrameHooks, OpenAttachmentManager),
        GLOBAL_HOOK(AttachmentsFrameHooks, ComposerDropEvent),

        HOOK(CalendarDialogHooks, PickColor),
        HOOK(CalendarDialogHooks, AskLead),

        HOOK(ContactEventHooks, StoreBirthdayEvent),
        HOOK(ContactEventHooks, EnsureBirthdaysCalendar),
        HOOK(ContactEventHooks, CreateCategory),

        HOOK(ContactExchangeHooks, ChooseRadioOption),
        HOOK(ContactExchangeHooks, AskYesNo),
        HOOK(ContactExchangeHooks, ShowInformation),
        HOOK(ContactExchangeHooks, ShowContactsModule),

        HOOK(DBManHooks, OptimizeSpamFilter),
        HOOK(DBManHooks, StopThreads),
        HOOK(DBManHooks, StartThreads),
        HOOK(DBManHooks, HasCloudCopy),

        GLOBAL_HOOK(DatabaseHooks, AskPasswordSimple),
        GLOBAL_HOOK(DatabaseHooks, AskLogin),
        GLOBAL_HOOK(DatabaseHooks, ShowMessage),
        GLOBAL_HOOK(DatabaseHooks, AskSameUser),
        GLOBAL_HOOK(DatabaseHooks, UpgradeDatabase),
        GLOBAL_HOOK(UpgradeHooks, MessageAddressTexts),
        GLOBAL_HOOK(DatabaseHooks, CheckError),
        GLOBAL_HOOK(DatabaseHooks, RunRestore),
        GLOBAL_HOOK(DatabaseHooks, PurgeCompletedToDos),
        GLOBAL_HOOK(DatabaseHooks, ReadDatabaseParam),
        GLOBAL_HOOK(DatabaseHooks, WriteDatabaseParam),

        HOOK(EditorFrameServices, HidePrivateNotes),
        HOOK(EditorFrameServices, ChooseColor),
        HOOK(EditorFrameServices, MessageBox),
        HOOK(EditorFrameServices, ShiftHeld),
        HOOK(EditorFrameServices, NotesToMailBody),
        HOOK(EditorFrameServices, HasDefaultMailAccount),
        HOOK(EditorFrameServices, CreateAttachmentStrip),
        HOOK(EditorFrameServices, PaintAddButton),
        HOOK(EditorFrameServices, ItemListPictures),
        HOOK(EditorFrameServices, KnownTagNames),
        HOOK(EditorFrameServices, CreateTaskFromItem),
        HOOK(EditorFrameServices, CreateToDoFromItem),
        HOOK(EditorFrameServices, EditItem),
        HOOK(EditorFrameServices, SelectNote),
        HOOK(EditorFrameServices, ReadOnlyOverride),

        HOOK(FolderRetentionHooks, QueueSyncFolder),
        HOOK(FolderRetentionHooks, MailFolderChanged),

        HOOK(MailActivityHooks, Create),
        HOOK(MailActivityHooks, Free),
        HOOK(MailActivityHooks, ClearClosedWithErrors),
        HOOK(MailActivityHooks, Show),
        HOOK(MailActivityHooks, ShowMailActivity),
        HOOK(MailActivityHooks, MainWindowEnabled),

        HOOK(MailSetupHooks, Ask),
        HOOK(MailSetupHooks, EditSMTPServer),
        HOOK(MailSetupHooks, EditIdentity),
        HOOK(MailSetupHooks, EditAccount),
        HOOK(MailSetupHooks, RunWizard),
        HOOK(MailSetupHooks, ProviderSection),
        HOOK(MailSetupHooks, DetectProvider),
        HOOK(MailSetupHooks, MakeDiscovery),
        HOOK(MailSetupHooks, RefreshMailModule),
        HOOK(MailSetupHooks, RestartAutoMailCheck),
        HOOK(MailSetupHooks, CheckAccountMail),
        HOOK(MailSetupHooks, UpdateJumpList),
        HOOK(MailSetupHooks, MailUnreadChanged),
        HOOK(MailSetupHooks, ShowPGPWizard),
        HOOK(MailSetupHooks, ShowOptions),

        HOOK(MessageTextServices, BareSubject),
        HOOK(MessageTextServices, BodyText),

        HOOK(PGPWindowServices, GetOpenFileNames),
        HOOK(PGPWindowServices, GetSaveFileName),
        HOOK(PGPWindowServices, RunNewAccountWizard),

        HOOK(ReminderSchedulerServices, MainDatabase),
        HOOK(ReminderSchedulerServices, CloneConnection),
        HOOK(ReminderSchedulerServices, AddEventAlert),
        HOOK(ReminderSchedulerServices, Now),
        HOOK(ReminderSchedulerServices, ItemTypeEnabled),
        HOOK(ReminderSchedulerServices, PlaySound),
        HOOK(ReminderSchedulerServices, OpenLink),
        HOOK(ReminderSchedulerServices, MailItems),
        HOOK(ReminderSchedulerServices, FileExists),
        HOOK(ReminderSchedulerServices, PresentReminder),
        HOOK(ReminderSchedulerServices, WindowVisible),
        HOOK(ReminderSchedulerServices, FocusedReminder),
        HOOK(ReminderSchedulerServices, RefillWindow),
        HOOK(ReminderSchedulerServices, UpdateStatusPanel),
        HOOK(ReminderSchedulerServices, FreeWindow),
        HOOK(ReminderSchedulerServices, Log),

        HOOK(MainWindowServices, EditItem),
        HOOK(MainWindowServices, EditItemModal),
        HOOK(MainWindowServices, SelectRecord),
        HOOK(MainWindowServices, ShowModule),
        HOOK(MainWindowServices, AddItemWindow),
        HOOK(MainWindowServices, DeleteItemWindow),
        HOOK(MainWindowServices, FindItemWindow),
        HOOK(MainWindowServices, CheckPassword),
        HOOK(MainWindowServices, Database),
        HOOK(MainWindowServices, CurrentModuleWindow),
        HOOK(MainWindowServices, UpdateSideBar),
        HOOK(MainWindowServices, CheckOnline),
        HOOK(MainWindowServices, AddAddressToContacts),
        HOOK(MainWindowServices, AddressMenu),
        HOOK(MainWindowServices, SidebarFocused),
        HOOK(MainWindowServices, SetStatusText),
        HOOK(MainWindowServices, PutPasswordOnClipboard),
        HOOK(MainWindowServices, HasHiddenModule),

        HOOK(ItemModelServices, addKnownTags),
        HOOK(ItemModelServices, lookupTagColor),
        HOOK(ItemModelServices, tagColorsEmpty),

        HOOK(UndoServices, LoadAttachments),
        HOOK(UndoServices, NoteOfTab),

        HOOK(MeetingNoticeHooks, MailCalendarItems),
        HOOK(MeetingNoticeHooks, AskYesNoCheck),
        HOOK(MeetingNoticeHooks, RememberedAnswer),
        HOOK(MeetingNoticeHooks, RememberAnswer),
        HOOK(MeetingNoticeHooks, WorkOffline),
        HOOK(MeetingNoticeHooks, CanSendMail),
        HOOK(MeetingNoticeHooks, IsForeignOrganizer),
    };
    // The reference stays valid until the program shuts down, since the table has static storage
    // and is const. Bind it to a const reference: a plain auto variable would copy the whole
    // vector with every name in it. Row order carries no meaning in the lookups here, and rows of
    // one accessor are not always together. ContactsServices, CalendarServices, MailModuleHooks
    // and DatabaseHooks each have rows in more than one place, so search the whole table before
    // adding a member, as nothing rejects a second row with the same name.
    return members;
}

// Gives the notes for members that are empty for now but expected to be filled, as opposed to
// those in EmptyByDesignHooks, which are meant to stay empty. HookIsWaiting reads this list and no
// other, so a row here changes its answer while a row in the other list does not. Once the program
// installs a function for a listed member, its note has to be taken out by hand: nothing here
// compares the list with the live slots, and HookIsWaiting would go on answering true.
const std::vector<THookNote> &WaitingHooks()
{
    // The empty braces make a vector with no rows, so no member counts as waiting at present. A
    // row takes the same form as in EmptyByDesignHooks: first the member's name exactly as the
    // member table prints it, then the reason in words. For a member reached through an accessor
    // the name needs the parentheses, as in "StatusBarHooks().WorkersRunning"; for a global struct
    // it has none, as in "DatabaseHooks.CheckError".
    static const std::vector<THookNote> waiting = {};
    // With no rows this is still a reference to a real vector, so callers can loop over it without
    // a special case; the loop body just does not run.
    return waiting;
}

// Gives the members that the program leaves empty on purpose, each with the reason. The reasons
// fall into a few kinds: the code that owns the slot has a default of its own, such as a standard
// dialog or the wall clock; the slot is there so that tests can supply an answer; or the program
// does not offer the feature at all. Before installing a function for a listed member, read its
// reason, because the function may take the place of behaviour that users already get, and remove
// the note in the same change.
const std::vector<THookNote> &EmptyByDesignHooks()
{
    // Names are plain strings, so the compiler does not tie them to the member table; renaming a
    // member breaks its HOOK row at compile time but leaves the note here silently pointing at
    // nothing. Change both together. The accessor is part of the key:
    // "TagEditServices().ChooseColor" and "EditorFrameServices().ChooseColor" are listed, while
    // OptionsPageHooks().ChooseColor is a different member and is not covered by them. In the same
    // way the note on MainCommandHooks().SubscribeCalendar says nothing about
    // CalendarServices().SubscribeCalendar.
    static const std::vector<THookNote> empty = {
        {"IdleHooks().Now", "the idle pass reads the wall clock; tests set their own"},
        {"MainCommandHooks().SubscribeCalendar", "no calendar feed runs in this program: Subscribe stays "
                                                 "disabled rather than start a run that does nothing"},
        {"IdleHooks().ExitProcess", "a lost connection that cannot be restored ends the process at once"},
        {"IdleHooks().Reconnect", "the main window opens its own database again"},
        {"MainKeyHooks().Clock", "the keys read the steady clock; tests set their own"},
        {"TagEditServices().Inform", "the tag-text frame's find results in its own message box"},
        {"TagEditServices().ChooseColor", "the standard colour dialog"},
        {"AttachmentsFrameHooks.AskSaveFileName", "the standard save dialog; tests answer their own"},
        {"AttachmentsFrameHooks.AskFolder", "the standard folder dialog; tests answer their own"},
        {"AttachmentsFrameHooks.AskOpenFileNames", "the standard open dialog; tests answer their own"},
        {"EditorFrameServices().ChooseColor", "the standard colour dialog"},
        {"EditorFrameServices().MessageBox", "a message box over the frame"},
        {"EditorFrameServices().ShiftHeld", "the keyboard's state; tests set their own"},
        {"EditorFrameServices().PaintAddButton", "the frame's page tabs draw their own plus sign"},
        {"EditorFrameServices().ReadOnlyOverride",
         "the program has no switch that edits read-only pages: they stay locked"},
        {"MailSetupHooks().Ask", "a message box over the set-up window"},
        {"MailSetupHooks().EditSMTPServer", "the set-up module's own server dialog"},
        {"MailSetupHooks().EditIdentity", "the set-up module's own identity dialog"},
        {"MailSetupHooks().EditAccount", "the set-up module's own account dialog"},
        {"MailSetupHooks().RunWizard", "the set-up module's own account wizard"},
        {"MailSetupHooks().ProviderSection", "the provider table compiled into the program"},
        {"ReminderSchedulerServices().CloneConnection", "a clone of the main connection"},
        {"ReminderSchedulerServices().Now", "the scheduler reads the wall clock; tests set their own"},
        {"ReminderSchedulerServices().FileExists", "the file system's own answer; tests set their own"},
    };
    // Every name above matches a row of the member table, including the form of the separator. The
    // AttachmentsFrameHooks names have no parentheses because their rows come from GLOBAL_HOOK,
    // which prints "AttachmentsFrameHooks.AskFolder"; moving that struct behind an accessor would
    // turn the printed name into "AttachmentsFrameHooks().AskFolder" and its notes would have to
    // follow. The ReminderSchedulerServices names carry no namespace because the using declaration
    // lets the rows spell the accessor without RemSched, and the macro prints the accessor as the
    // row spells it.
    return empty;
}

// Gives one row for each hook struct: the header that declares it, its type name and the name by
// which the member table reaches it. Unlike a member row, which refers to real code, a row here is
// three pieces of text, enough for a caller to find a struct's declaration and compare its members
// with the rows of ProgramHookMembers. Every accessor or global used in the member table has a row
// here, so a new struct needs an include, its member rows and a row in this table.
const std::vector<THookStruct> &ProgramHookStructs()
{
    // Paths are written as in the include lines at the top, relative to the same root, so a moved
    // header has to be changed in both places; the compiler catches only the include. One header
    // may appear several times: ui/main/main_form_hooks.h declares four of the structs and
    // sync/framework/sync_hooks.h three, so the path alone does not identify a row. In each row
    // the type is the accessor's name with a T in front, as in TUndoServices and UndoServices, but
    // both are written out and no code derives one from the other.
    static const std::vector<THookStruct> structs = {
        {"ui/main/main_command_hooks.h", "TMainCommandHooks", "MainCommandHooks"},
        {"ui/main/main_form_hooks.h", "TMainEngineHooks", "MainEngineHooks"},
        {"ui/main/main_idle_hooks.h", "TNewMailHooks", "NewMailHooks"},
        {"ui/main/main_idle_hooks.h", "TIdleHooks", "IdleHooks"},
        {"ui/main/status_bar_hooks.h", "TStatusBarHooks", "StatusBarHooks"},
        {"ui/main/main_keys_hooks.h", "TMainKeyHooks", "MainKeyHooks"},
        {"ui/main/main_form_hooks.h", "TItemEditorHooks", "ItemEditorHooks"},
        {"ui/main/main_form_hooks.h", "TSideBarHooks", "SideBarHooks"},
        {"ui/main/main_form_hooks.h", "TCalendarHooks", "CalendarHooks"},
        {"modules/calendar/editor/calendar_services.h", "TCalendarServices", "CalendarServices"},
        {"modules/calendar/agenda/agenda_services.h", "TAgendaToDoPaneServices", "AgendaToDoPaneServices"},
        {"modules/todos/todos_services.h", "TToDosServices", "ToDosServices"},
        {"modules/todos/todos_sub_form.h", "TToDoPaneServices", "ToDoPaneServices"},
        {"modules/todos/editor/todo_editor_services.h", "TToDoEditorServices", "ToDoEditorServices"},
        {"modules/notes/notes_services.h", "TNotesServices", "NotesServices"},
        {"modules/contacts/contacts_services.h", "TContactsServices", "ContactsServices"},
        {"modules/contacts/dialogs/contact_dialogs_services.h", "TContactDialogsServices",
         "ContactDialogsServices"},
        {"modules/contacts/dialogs/contact_pickers.h", "TContactPickerServices", "ContactPickerServices"},
        {"modules/passwords/passwords_services.h", "TPasswordsServices", "PasswordsServices"},
        {"modules/crossviews/today_services.h", "TTodayServices", "TodayServices"},
        {"modules/crossviews/reminder_services.h", "TReminderServices", "ReminderServices"},
        {"modules/crossviews/trash_services.h", "TTrashServices", "TrashServices"},
        {"modules/crossviews/tag_dialog_services.h", "TTagDialogServices", "TagDialogServices"},
        {"modules/crossviews/link_picker_services.h", "TLinkPickerServices", "LinkPickerServices"},
        {"modules/crossviews/crossviews_print_services.h", "TCrossViewsPrintServices",
         "CrossViewsPrintServices"},
        {"items/core/tags.h", "TTagServices", "TagServices"},
        {"modules/mailrules/mail_rule_run.h", "TMailRuleHooks", "MailRuleHooks"},
        {"options/add_accounts_dialog.h", "TAddAccountsHooks", "AddAccountsHooks"},
        {"options/setup/sync_wizard_hooks.h", "TSyncWizardHooks", "SyncWizardHooks"},
        {"sync/framework/sync_hooks.h", "TSyncFrameworkHooks", "SyncFrameworkHooks"},
        {"sync/framework/sync_hooks.h", "TSyncEngineHooks", "SyncEngineHooks"},
        {"sync/framework/sync_hooks.h", "TSyncPromptHooks", "SyncPromptHooks"},
        {"options/dialog/options_page_hooks.h", "TOptionsPageHooks", "OptionsPageHooks"},
        {"modules/message/att_man_form.h", "TAttachmentManagerHooks", "AttachmentManagerHooks"},
        {"modules/mail/mail_module_hooks.h", "TMailModuleHooks", "MailModuleHooks"},
        {"ui/common/search_edit.h", "TSearchEditServices", "SearchEditServices"},
        {"modules/mail/core/companion_hooks.h", "TMailCompanionHooks", "MailCompanionHooks"},
        {"modules/message/tags_frame.h", "TTagsFrameHooks", "TagsFrameHooks"},
        {"modules/message/recipient_picker.h", "TRecipientPickerHooks", "RecipientPickerHooks"},
        {"ui/common/tagedit/tag_edit_services.h", "TTagEditServices", "TagEditServices"},
        {"app/utils/weather_data.h", "TWeatherHooks", "WeatherHooks"},
        {"reports/report_services.h", "TReportServices", "ReportServices"},
        {"options/dialog/options_dialog.h", "TOptionsDialogHooks", "OptionsDialogHooks"},
        {"ui/common/properties_dialog.h", "TPropertiesDialogHooks", "PropertiesDialogHooks"},
        {"ui/common/attachments_frame.h", "TAttachmentsFrameHooks", "AttachmentsFrameHooks"},
        {"ui/common/calendar_dialog.h", "TCalendarDialogHooks", "CalendarDialogHooks"},
        {"items/modules/contacts.h", "TContactEventHooks", "ContactEventHooks"},
        {"exchange/importexport/contacts/contact_exchange.h", "TContactExchangeHooks",
         "ContactExchangeHooks"},
        {"ui/main/db_man_dialog.h", "TDBManHooks", "DBManHooks"},
        {"db/database.h", "TDatabaseHooks", "DatabaseHooks"},
        {"db/db_upgrade.h", "TUpgradeHooks", "UpgradeHooks"},
        {"ui/richtext/editor/editor_services.h", "TEditorFrameServices", "EditorFrameServices"},
        {"mail/engine/folder_retention.h", "TFolderRetentionHooks", "FolderRetentionHooks"},
        {"mail/engine/mail_engine.h", "TMailActivityHooks", "MailActivityHooks"},
        {"modules/mailsetup/mail_setup_hooks.h", "TMailSetupHooks", "MailSetupHooks"},
        {"items/views/item_view_texts.h", "TMessageTextServices", "MessageTextServices"},
        {"modules/pgp/pgp_services.h", "TPGPWindowServices", "PGPWindowServices"},
        {"modules/crossviews/core/reminder_scheduler.h", "TReminderSchedulerServices",
         "ReminderSchedulerServices"},
        {"ui/common/main_window_services.h", "TMainWindowServices", "MainWindowServices"},
        {"items/core/item_services.h", "TItemModelServices", "ItemModelServices"},
        {"items/core/undo_database.h", "TUndoServices", "UndoServices"},
        {"items/modules/meeting_notices.h", "TMeetingNoticeHooks", "MeetingNoticeHooks"},
    };
    // The third column is a bare name and does not show whether the struct sits behind an accessor
    // or is a global. To match it with member names, allow for both forms: "UndoServices" leads to
    // "UndoServices().NoteOfTab", while "UpgradeHooks" leads to
    // "UpgradeHooks.MessageAddressTexts". Compare up to the parenthesis or dot and not by the
    // start of the text alone, since one name may begin another. TagServices is a special case:
    // its rows print "TagServices()." but their probes read ProgramTagServices(), so a filled
    // default in the item model does not make such a row answer true.
    return structs;
}

// Tells whether a member has a note in WaitingHooks. Member must be the full printed name from the
// member table, accessor and separator included; "Now" alone would not match a note for
// "IdleHooks().Now". The answer comes from the notes and not from the slot, so true does not prove
// that the slot is empty and false does not prove that it is filled. A member left empty by design
// also gives false here, so a caller that wants to tell the two kinds of gap apart has to look in
// EmptyByDesignHooks as well.
bool HookIsWaiting(const QString &Member)
{
    // A linear search that stops at the first match, which is enough for a short list; a second
    // note with the same name would make no difference to the result. QLatin1String wraps the
    // note's text without copying it, and the comparison with the QString is exact and
    // case-sensitive, so "idlehooks().now" does not match "IdleHooks().Now". Names are C++
    // identifiers with dots and parentheses in plain ASCII, which Latin-1 represents unchanged.
    for (const THookNote &note : WaitingHooks())
        if (Member == QLatin1String(note.Member))
            return true;
    // Reached when no note matches, which covers an empty list, an empty or misspelt name and a
    // member that does not exist. These cases look the same to the caller: a typing error in
    // Member is not reported but reads as "not waiting". With the list as it stands the loop has
    // nothing to visit, so every call ends here.
    return false;
}
