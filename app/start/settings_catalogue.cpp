#include "app/start/settings_catalogue.h"

#include "app/core/language.h"
#include "app/start/settings.h"

#include <QString>

// The settings file, key by key, in the order it is read and written: [Update], [Files], [Options]
// first (the language file is loaded while [Options] is read, and later defaults depend on it),
// then the window layout, the modules, mail and the remaining sections.

namespace Settings {

TUpdateSection Update;
TFilesSection Files;
TOptionsSection Options;
TMainFormSection MainForm;
TTodaySection Today;
TTasksSection Tasks;
TTasksDateSection TasksDate;
TToDosSection ToDos;
TNotesSection Notes;
TFontSetting NotesDefFont;
TContactsSection Contacts;
TTrashSection Trash;
TPasswordsSection Passwords;
TPassGenSection PassGen;
QStringList TaskFind, ToDoFind, NotesFind, ContFind, TrashFind, PassFind, TrashCollapsedFieldSections,
    TasksWeatherLocHistory;
TMailSection Mail;
TMsgEditSection MsgEdit;
TMsgViewSection MsgView;
TFontSetting MailDefFont;
TSpamFilterSection SpamFilter;
QStringList MailFind, MailSubject, MailPinnedSubject, MailCollapsedAccounts, MailMoveFoldersHistory,
    MailAttachmentsKeywords, MailCollapsedFieldSections;
TFormatsSection Formats;
TSecuritySection Security;
TLockSection Lock;
TShortCutsSection ShortCuts;
TProxySection Proxy;
TWebServicesSection WebServices;
TSyncSection Sync;
TBackupSection Backup;
TDefReminderSection DefReminder;
TStickySection Sticky;
TPageSetupSection PageSetup;
TTagsSection Tags;
TTagExplorerSection TagExplorer;
TSelLinksSection SelLinks;
TStatusbarSection Statusbar;
TLoginsSection Logins;
QStringList OutlSyncFiles, iCalLocalFiles, iCalWebFiles, SearchHistory;

} // namespace Settings

namespace {

using namespace Settings;
using T = TSettingType;
namespace rules = settingrules;

constexpr TSettingRow key(const char *section, const char *key, T type, void *variable, const char *def,
                          unsigned flags)
{
    TSettingRow row{section, key, type, variable, def};
    row.flags = flags;
    return row;
}

// One maker per type, so that a row's variable always has the C++ type of its stored form.
constexpr TSettingRow boolKey(const char *s, const char *k, bool *v, const char *d, unsigned f = 0)
{
    return key(s, k, T::Bool, v, d, f);
}
constexpr TSettingRow intKey(const char *s, const char *k, int *v, const char *d, unsigned f = 0)
{
    return key(s, k, T::Int, v, d, f);
}
constexpr TSettingRow colourKey(const char *s, const char *k, int *v, const char *d, unsigned f = 0)
{
    return key(s, k, T::Colour, v, d, f);
}
constexpr TSettingRow dayKey(const char *s, const char *k, TDateTime *v, const char *d, unsigned f = 0)
{
    return key(s, k, T::Day, v, d, f);
}
constexpr TSettingRow minutesKey(const char *s, const char *k, TDateTime *v, const char *d, unsigned f = 0)
{
    return key(s, k, T::Minutes, v, d, f);
}
constexpr TSettingRow textKey(const char *s, const char *k, QString *v, const char *d, unsigned f = 0)
{
    return key(s, k, T::Text, v, d, f);
}
constexpr TSettingRow floatKey(const char *s, const char *k, double *v, const char *d, unsigned f = 0)
{
    return key(s, k, T::Float, v, d, f);
}
constexpr TSettingRow localeFloatKey(const char *s, const char *k, double *v, const char *d, unsigned f = 0)
{
    return key(s, k, T::LocaleFloat, v, d, f);
}
constexpr TSettingRow commaListKey(const char *s, const char *k, QStringList *v, const char *d,
                                   unsigned f = 0)
{
    return key(s, k, T::CommaList, v, d, f);
}
constexpr TSettingRow intListKey(const char *s, const char *k, TModuleInts *v, const char *d, unsigned f = 0)
{
    return key(s, k, T::IntList, v, d, f);
}
constexpr TSettingRow flagSetKey(const char *s, const char *k, TModuleFlags *v, const char *d, unsigned f = 0)
{
    return key(s, k, T::FlagSet, v, d, f);
}
constexpr TSettingRow int64Key(const char *s, const char *k, qint64 *v, const char *d, unsigned f = 0)
{
    return key(s, k, T::Int64, v, d, f);
}
constexpr TSettingRow cipherKey(const char *s, const char *k, QString *v, const char *d, unsigned f = 0)
{
    return key(s, k, T::Cipher, v, d, f);
}
constexpr TSettingRow cipherLoginKey(const char *s, const char *k, TStoredLogin *v, const char *d,
                                     unsigned f = 0)
{
    return key(s, k, T::CipherLogin, v, d, f);
}
// Rect: four keys Prefix+"Left", "Top", "Width", "Height"; by default w × h centred on the screen.
constexpr TSettingRow rectKey(const char *s, const char *prefix, QRect *v, int w, int h)
{
    TSettingRow row = key(s, prefix, T::Rect, v, "", 0);
    row.defWidth = w;
    row.defHeight = h;
    return row;
}
// A section of keys "1", "2" ...; maxCount is the most items written, "all" for no limit.
constexpr TSettingRow listSection(const char *s, QStringList *v, const char *maxCount, unsigned f = 0)
{
    return key(s, nullptr, T::List, v, maxCount, f);
}
constexpr TSettingRow shortCutsSection(const char *s, QMap<int, QString> *v)
{
    return key(s, nullptr, T::ShortCuts, v, "", 0);
}

constexpr TSettingRow computed(TSettingRow row, QString (*def)())
{
    row.computedDefault = def;
    return row;
}
constexpr TSettingRow custom(TSettingRow row,
                             void (*read)(const IniFile &, const QString &, const TSettingRow &),
                             void (*write)(IniFile &, const QString &, const TSettingRow &) = nullptr)
{
    row.customRead = read;
    row.customWrite = write;
    return row;
}
constexpr TSettingRow then(TSettingRow row, void (*afterRead)(const IniFile &))
{
    row.afterRead = afterRead;
    return row;
}

// The special characters of the password generator: the ASCII punctuation in code order, each
// once, so that none is drawn more often than the others.
constexpr char PasswordSpecialChars[] = "!\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~";
// Characters that are easily confused with one another, left out on request.
constexpr char PasswordExcludedChars[] = "1Ii0Ool!|^\",.";

const TSettingRow catalogue[] = {
    // [Update]
    boolKey("Update", "Install", &Update.Install, "0"),
    dayKey("Update", "LastCheck", &Update.LastCheck, "0"),
    intKey("Update", "CheckError", &Update.CheckError, "0"),
    computed(boolKey("Update", "Channel", &Update.Channel, ""), rules::defaultUpdateChannel),
    // [Files]
    listSection("Files", &Files.Recent, "5", sfRecentFiles),
    then(textKey("Files", "OpenFile", &Files.OpenFile, "", sfBetaKey), rules::prefixMigratedOpenFile),
    computed(textKey("Files", "LastDir", &Files.LastDir, ""), rules::defaultLastDir),
    textKey("Files", "LastExportDir", &Files.LastExportDir, ""),
    textKey("Files", "LastImportDir", &Files.LastImportDir, ""),
    boolKey("Files", "FileClosed", &Files.FileClosed, "1"),
    boolKey("Files", "FileNew", &Files.FileNew, "0"),
    commaListKey("Files", "DeleteOnStartup", &DeleteOnStartupList, ""),
    // [Options]
    commaListKey("Options", "CollapsedItems", &Options.CollapsedItems, ""),
    intKey("Options", "Theme", &Options.Theme, "2"),
    intKey("Options", "StartModule", &Options.StartModule, "0"),
    boolKey("Options", "OldFont", &Options.OldFont, "0", sfReadOnly),
    boolKey("Options", "MinimizeToTray", &Options.MinimizeToTray, "0"),
    boolKey("Options", "MinimizeOnClose", &Options.MinimizeOnClose, "0"),
    intKey("Options", "AutoSaveTime", &Options.AutoSaveTime, "0"),
    boolKey("Options", "MinimSave", &Options.MinimSave, "1"),
    custom(textKey("Options", "LanguageFile", &CurrentLanguageFile, ""), rules::readLanguageFile,
           rules::writeLanguageFile),
    colourKey("Options", "TaskBackgrColor", &Options.TaskBackgrColor, "0xFFFFFF"),
    boolKey("Options", "SingleCopy", &Options.SingleCopy, "0"),
    boolKey("Options", "RegHKErrorMessage", &Options.RegHKErrorMessage, "1"),
    boolKey("Options", "ExportPrivate", &Options.ExportPrivate, "1"),
    textKey("Options", "CustomColors", &Options.CustomColors, ""),
    intKey("Options", "AttachmIconView", &Options.AttachmIconView, "1"),
    intKey("Options", "SpellCheckModules", &Options.SpellCheckModules, "0x7FFF"),
    textKey("Options", "SpellNotActiveDict", &Options.SpellNotActiveDict, ""),
    boolKey("Options", "AutoCheckUpdates", &Options.AutoCheckUpdates, "1"),
    custom(flagSetKey("Options", "DisabledViewModes", &ModuleEnabled, ""), rules::readDisabledViewModes,
           rules::writeDisabledViewModes),
    custom(intListKey("Options", "ModulesOrder", &ModuleOrder, "05123467"), rules::readModulesOrder,
           rules::writeModulesOrder),
    boolKey("Options", "RemShowItemMode", &Options.RemShowItemMode, "0"),
    boolKey("Options", "RemAlwaysOnTop", &Options.RemAlwaysOnTop, "0"),
    flagSetKey("Options", "ShowGridLines", &Options.ShowGridLines, ""),
    flagSetKey("Options", "ShowVertGridLines", &Options.ShowVertGridLines, ""),
    flagSetKey("Options", "ShowAlternateLines", &Options.ShowAlternateLines, ""),
    boolKey("Options", "TodayToDosShowGridLines", &Options.TodayToDosShowGridLines, "0"),
    boolKey("Options", "TodayToDosShowAlternateLines", &Options.TodayToDosShowAlternateLines, "0"),
    boolKey("Options", "TodayToDosShowSearch", &Options.TodayToDosShowSearch, "0"),
    boolKey("Options", "TasksToDosShowGridLines", &Options.TasksToDosShowGridLines, "0"),
    boolKey("Options", "TasksToDosShowAlternateLines", &Options.TasksToDosShowAlternateLines, "0"),
    flagSetKey("Options", "HidePrivate", &PrivateHiddenInModule, ""),
    then(colourKey("Options", "GridLinesColor", &Options.GridLinesColor, "0xE3E3E3"),
         rules::swapGridLinesColor),
    then(colourKey("Options", "AlternateLinesColor", &Options.AlternateLinesColor, "0xFFEEEE"),
         rules::swapAlternateLinesColor),
    boolKey("Options", "DisableTooltips", &Options.DisableTooltips, "0"),
    boolKey("Options", "CapitalizeFirstLetter", &Options.CapitalizeFirstLetter, "1"),
    boolKey("Options", "DBSameUserWarning", &Options.DBSameUserWarning, "1"),
    flagSetKey("Options", "HideCustomViewBar", &Options.HideCustomViewBar, ""),
    flagSetKey("Options", "CustomViewBarForced", &Options.CustomViewBarForced, ""),
    boolKey("Options", "AddAttachmentByDefault", &Options.AddAttachmentByDefault, "0"),
    intKey("Options", "PrevVersionsDays", &Options.PrevVersionsDays, "90"),
    intKey("Options", "PrevVersionsSteps", &Options.PrevVersionsSteps, "0"),
    boolKey("Options", "StoreStatistics", &Options.StoreStatistics, "1"),
    boolKey("Options", "AutoResizeColumns", &Options.AutoResizeColumns, "1"),
    // the window-layout section
    rectKey(nullptr, "", &MainForm.Window, 1300, 750),
    boolKey(nullptr, "Maximized", &MainForm.Maximized, "0"),
    rectKey(nullptr, "TaskEd", &MainForm.TaskEd, 920, 640),
    boolKey(nullptr, "TaskEdMaximized", &MainForm.TaskEdMaximized, "0"),
    rectKey(nullptr, "ToDoEd", &MainForm.ToDoEd, 920, 640),
    boolKey(nullptr, "ToDoEdMaximized", &MainForm.ToDoEdMaximized, "0"),
    rectKey(nullptr, "NoteEd", &MainForm.NoteEd, 640, 480),
    boolKey(nullptr, "NoteEdMaximized", &MainForm.NoteEdMaximized, "0"),
    rectKey(nullptr, "Anchors", &MainForm.Anchors, 600, 450),
    boolKey(nullptr, "AnchorsMaximized", &MainForm.AnchorsMaximized, "0"),
    rectKey(nullptr, "ContEdit", &MainForm.ContEdit, 1040, 740),
    boolKey(nullptr, "ContEditMaximized", &MainForm.ContEditMaximized, "0"),
    rectKey(nullptr, "ContGroupEdit", &MainForm.ContGroupEdit, 560, 650),
    boolKey(nullptr, "ContGroupEditMaximized", &MainForm.ContGroupEditMaximized, "0"),
    rectKey(nullptr, "ContMembersh", &MainForm.ContMembersh, 320, 400),
    rectKey(nullptr, "Reminder", &MainForm.Reminder, 615, 280),
    boolKey(nullptr, "ReminderMaximized", &MainForm.ReminderMaximized, "0"),
    rectKey(nullptr, "Preview", &MainForm.Preview, 800, 600),
    boolKey(nullptr, "PreviewMaximized", &MainForm.PreviewMaximized, "1"),
    rectKey(nullptr, "MsgEdit", &MainForm.MsgEdit, 760, 570),
    boolKey(nullptr, "MsgEditMaximized", &MainForm.MsgEditMaximized, "0"),
    rectKey(nullptr, "MailThreads", &MainForm.MailThreads, 720, 400),
    rectKey(nullptr, "MsgSrc", &MainForm.MsgSrc, 640, 480),
    boolKey(nullptr, "MsgSrcMaximized", &MainForm.MsgSrcMaximized, "0"),
    rectKey(nullptr, "MailRules", &MainForm.MailRules, 540, 540),
    boolKey(nullptr, "MailRulesMaximized", &MainForm.MailRulesMaximized, "0"),
    rectKey(nullptr, "MailRuleEdit", &MainForm.MailRuleEdit, 730, 550),
    boolKey(nullptr, "MailRuleEditMaximized", &MainForm.MailRuleEditMaximized, "0"),
    rectKey(nullptr, "MailSelContRect", &MainForm.MailSelContRect, 620, 600),
    rectKey(nullptr, "StatThreads", &MainForm.StatThreads, 600, 200),
    rectKey(nullptr, "PassEdit", &MainForm.PassEdit, 520, 580),
    boolKey(nullptr, "PassEditMaximized", &MainForm.PassEditMaximized, "0"),
    rectKey(nullptr, "AdvSearch", &MainForm.AdvSearch, 800, 600),
    rectKey(nullptr, "AttMan", &MainForm.AttMan, 960, 600),
    boolKey(nullptr, "AttManMaximized", &MainForm.AttManMaximized, "0"),
    rectKey(nullptr, "CannResp", &MainForm.CannResp, 475, 420),
    rectKey(nullptr, "PGPKeys", &MainForm.PGPKeys, 470, 230),
    rectKey(nullptr, "TagExplorer", &MainForm.TagExplorer, 832, 480),
    boolKey(nullptr, "TagExplorerMaximized", &MainForm.TagExplorerMaximized, "0"),
    rectKey(nullptr, "SynchrForm", &MainForm.SynchrForm, 640, 480),
    computed(intKey(nullptr, "FontSize", &MainForm.FontSize, ""), rules::defaultFontSize),
    boolKey(nullptr, "LeftPan", &MainForm.LeftPan, "1"),
    boolKey(nullptr, "PinLeftPan", &MainForm.PinLeftPan, "0"),
    intKey(nullptr, "PinnedLeftPanWidth", &MainForm.PinnedLeftPanWidth, "0"),
    boolKey(nullptr, "ToolBar", &MainForm.ToolBar, "1"),
    boolKey(nullptr, "StatusBar", &MainForm.StatusBar, "1"),
    custom(flagSetKey(nullptr, "ShowSubForm", &MainForm.ShowSubForm, ""), rules::readShowSubForm),
    custom(intListKey(nullptr, "ShowSubWidth", &MainForm.ShowSubWidth, ""), rules::readShowSubWidth),
    custom(intListKey(nullptr, "SubCalHeight", &MainForm.SubCalHeight, ""), rules::readSubCalHeight),
    custom(intListKey(nullptr, "SubCalRowsNumber", &MainForm.SubCalRowsNumber, ""),
           rules::readSubCalRowsNumber),
    custom(flagSetKey(nullptr, "ShowSubFormCalendar", &MainForm.ShowSubFormCalendar, ""),
           rules::readShowSubForm),
    custom(flagSetKey(nullptr, "SubFormCalendarIsFirst", &MainForm.SubFormCalendarIsFirst, ""),
           rules::readSubFormCalendarIsFirst),
    boolKey(nullptr, "SubFormToDosShowSearch", &MainForm.SubFormToDosShowSearch, "0"),
    boolKey(nullptr, "SubFormSmallFont", &MainForm.SubFormSmallFont, "1"),
    intKey(nullptr, "CalendarCount", &MainForm.CalendarCount, "1"),
    intKey(nullptr, "TodayMessagesWidth", &MainForm.TodayMessagesWidth, "250"),
    intKey(nullptr, "TodayToDosWidth", &MainForm.TodayToDosWidth, "300"),
    intKey(nullptr, "TasksHeight", &MainForm.TasksHeight, "200"),
    intKey(nullptr, "TasksWidth", &MainForm.TasksWidth, "300"),
    intKey(nullptr, "TasksCalendarsWidth", &MainForm.TasksCalendarsWidth, "150"),
    intKey(nullptr, "ToDosHeight", &MainForm.ToDosHeight, "200"),
    intKey(nullptr, "ToDosWidth", &MainForm.ToDosWidth, "200"),
    intKey(nullptr, "ToDosListsWidth", &MainForm.ToDosListsWidth, "150"),
    intKey(nullptr, "ToDoTreeFormWidth", &MainForm.ToDoTreeFormWidth, "201"),
    intKey(nullptr, "ToDoTreeFormHeight", &MainForm.ToDoTreeFormHeight, "285"),
    intKey(nullptr, "NotesWidth", &MainForm.NotesWidth, "280"),
    intKey(nullptr, "NotesTreesWidth", &MainForm.NotesTreesWidth, "160"),
    intKey(nullptr, "NotesTreesHeight", &MainForm.NotesTreesHeight, "280"),
    intKey(nullptr, "NotesLeafMaxTabLines", &MainForm.NotesLeafMaxTabLines, "3"),
    intKey(nullptr, "NotesScalePercent", &MainForm.NotesScalePercent, "100"),
    intKey(nullptr, "NoteTreeFormWidth", &MainForm.NoteTreeFormWidth, "201"),
    intKey(nullptr, "NoteTreeFormHeight", &MainForm.NoteTreeFormHeight, "285"),
    intKey(nullptr, "SpellFormLeft", &MainForm.SpellFormLeft, "0"),
    intKey(nullptr, "SpellFormTop", &MainForm.SpellFormTop, "0"),
    intKey(nullptr, "ContactsHeight", &MainForm.ContactsHeight, "320"),
    intKey(nullptr, "ContListWidth", &MainForm.ContListWidth, "600"),
    intKey(nullptr, "ContGroupsWidth", &MainForm.ContGroupsWidth, "200"),
    intKey(nullptr, "ContEditNotesHeight", &MainForm.ContEditNotesHeight, "183"),
    intKey(nullptr, "ContGroupEditGridHeight", &MainForm.ContGroupEditGridHeight, "287"),
    intKey(nullptr, "MailFoldersWidth", &MainForm.MailFoldersWidth, "240"),
    intKey(nullptr, "MailMessageHeight", &MainForm.MailMessageHeight, "280"),
    intKey(nullptr, "MailMessageWidth", &MainForm.MailMessageWidth, "475"),
    intKey(nullptr, "MailRuleEditSplit", &MainForm.MailRuleEditSplit, "228"),
    intKey(nullptr, "MailSelContWidth", &MainForm.MailSelContWidth, "305"),
    intKey(nullptr, "MailQuickReplyHeight", &MainForm.MailQuickReplyHeight, "152"),
    intKey(nullptr, "MsgQuickReplyHeight", &MainForm.MsgQuickReplyHeight, "152"),
    intKey(nullptr, "PassHeight", &MainForm.PassHeight, "200"),
    intKey(nullptr, "PassWidth", &MainForm.PassWidth, "400"),
    intKey(nullptr, "PassGroupsWidth", &MainForm.PassGroupsWidth, "200"),
    intKey(nullptr, "PassEditGridHeight", &MainForm.PassEditGridHeight, "191"),
    intKey(nullptr, "PassTreeFormWidth", &MainForm.PassTreeFormWidth, "201"),
    intKey(nullptr, "PassTreeFormHeight", &MainForm.PassTreeFormHeight, "285"),
    intKey(nullptr, "AttManTab1Left", &MainForm.AttManTab1Left, "385"),
    intKey(nullptr, "AttManTab2Left", &MainForm.AttManTab2Left, "385"),
    intKey(nullptr, "TagExplorerLeftWidth", &MainForm.TagExplorerLeftWidth, "260"),
    intKey(nullptr, "SelTagsTopOffset", &MainForm.SelTagsTopOffset, "0"),
    intKey(nullptr, "SelTagsLeftOffset", &MainForm.SelTagsLeftOffset, "0"),
    intKey(nullptr, "SelTagsWidth", &MainForm.SelTagsWidth, "236"),
    intKey(nullptr, "SelTagsHeight", &MainForm.SelTagsHeight, "317"),
    intKey(nullptr, "FilterWindowWidth", &MainForm.FilterWindowWidth, "201"),
    intKey(nullptr, "FilterWindowHeight", &MainForm.FilterWindowHeight, "290"),
    computed(intKey(nullptr, "MailZoomScale", &MainForm.MailZoomScale, ""), rules::defaultMailZoomScale),
    computed(intKey(nullptr, "CannRespTopHeight", &MainForm.CannRespTopHeight, ""),
             rules::defaultCannRespTopHeight),
    int64Key(nullptr, "MailThreadsColumns", &MainForm.MailThreadsColumns, "46162325691695304"),
    int64Key(nullptr, "StatThreadsColumns", &MainForm.StatThreadsColumns, "429512458460"),
    intKey(nullptr, "AttRowsCount0", &MainForm.AttRowsCount[0], "1"),
    intKey(nullptr, "AttRowsCount1", &MainForm.AttRowsCount[1], "1"),
    intKey(nullptr, "AttRowsCount2", &MainForm.AttRowsCount[2], "1"),
    intKey(nullptr, "AttRowsCount3", &MainForm.AttRowsCount[3], "1"),
    intKey(nullptr, "AttRowsCount4", &MainForm.AttRowsCount[4], "1"),
    intKey(nullptr, "AttRowsCount5", &MainForm.AttRowsCount[5], "1"),
    intKey(nullptr, "AttRowsCount6", &MainForm.AttRowsCount[6], "1"),
    intKey(nullptr, "AttRowsCount7", &MainForm.AttRowsCount[7], "1"),
    flagSetKey(nullptr, "AttFullMode", &MainForm.AttFullMode, ""),
    // [Today]
    intKey("Today", "TasksPreview", &Today.TasksPreview, "3"),
    intKey("Today", "TasksPreviewPrior", &Today.TasksPreviewPrior, "0"),
    boolKey("Today", "TasksHideCompl", &Today.TasksHideCompl, "0"),
    intKey("Today", "ToDosDateMode", &Today.ToDosDateMode, "-1"),
    then(boolKey("Today", "ToDosDueDateMode", &Today.ToDosDueDateMode, "0", sfReadOnly),
         rules::todayToDosDateMode),
    boolKey("Today", "ToDosShowDateTime", &Today.ToDosShowDateTime, "1"),
    intKey("Today", "ToDosPreview", &Today.ToDosPreview, "3"),
    boolKey("Today", "DueDate", &Today.DueDate, "1"),
    boolKey("Today", "HideCompl", &Today.HideCompl, "0"),
    intKey("Today", "ToDosViewMode", &Today.ToDosViewMode, "1"),
    intKey("Today", "ToDosCollapsedSections", &Today.ToDosCollapsedSections, "0"),
    boolKey("Today", "Task", &Today.Task, "1"),
    boolKey("Today", "ToDo", &Today.ToDo, "1"),
    boolKey("Today", "Mail", &Today.Mail, "1"),
    boolKey("Today", "Anniversaries", &Today.Anniversaries, "1"),
    commaListKey("Today", "ToDosCollapsedDateSections", &Today.ToDosCollapsedDateSections, ""),
    boolKey("Today", "PrintDate", &Today.PrintDate, "0"),
    boolKey("Today", "PrintPageNum", &Today.PrintPageNum, "0"),
    // [Tasks]
    intKey("Tasks", "FindField", &Tasks.FindField, "0"),
    intKey("Tasks", "WeekViewDays", &Tasks.WeekViewDays, "7"),
    intKey("Tasks", "MonthViewWeeks", &Tasks.MonthViewWeeks, "6"),
    then(intKey("Tasks", "YearViewMonths", &Tasks.YearViewMonths, "12"), rules::clampYearViewMonths),
    intKey("Tasks", "DisplCat", &Tasks.DisplCat, "1"),
    intKey("Tasks", "WorkDays", &Tasks.WorkDays, "31"),
    minutesKey("Tasks", "WorkStart", &Tasks.WorkStart, "480"),
    minutesKey("Tasks", "WorkEnd", &Tasks.WorkEnd, "1020"),
    boolKey("Tasks", "ShowOnlyWorkTime", &Tasks.ShowOnlyWorkTime, "0"),
    boolKey("Tasks", "ShowOnlyWorkDays", &Tasks.ShowOnlyWorkDays, "0"),
    boolKey("Tasks", "RemembTableDates", &Tasks.RemembTableDates, "0"),
    boolKey("Tasks", "AutoScale", &Tasks.AutoScale, "0"),
    computed(intKey("Tasks", "FirstDay", &Tasks.FirstDay, ""), rules::defaultFirstDay),
    boolKey("Tasks", "PrintSelected", &Tasks.PrintSelected, "0"),
    boolKey("Tasks", "PrintEmptyFields", &Tasks.PrintEmptyFields, "0"),
    boolKey("Tasks", "PrintBgColor", &Tasks.PrintBgColor, "0"),
    boolKey("Tasks", "PrintDate", &Tasks.PrintDate, "0"),
    boolKey("Tasks", "PrintPageNum", &Tasks.PrintPageNum, "0"),
    computed(dayKey("Tasks", "TableStartDate", &Tasks.TableStartDate, ""), rules::defaultToday),
    computed(dayKey("Tasks", "TableEndDate", &Tasks.TableEndDate, ""), rules::defaultToday),
    intKey("Tasks", "PrnFirstHour", &Tasks.PrnFirstHour, "7"),
    intKey("Tasks", "PrnLastHour", &Tasks.PrnLastHour, "17"),
    intKey("Tasks", "ShowTimesType", &Tasks.ShowTimesType, "0"),
    intKey("Tasks", "AlternativeCalendar", &Tasks.AlternativeCalendar, "0"),
    intKey("Tasks", "ToDosDateMode", &Tasks.ToDosDateMode, "0"),
    intKey("Tasks", "ToDosCollapsedSections", &Tasks.ToDosCollapsedSections, "0"),
    commaListKey("Tasks", "ToDosCollapsedDateSections", &Tasks.ToDosCollapsedDateSections, ""),
    boolKey("Tasks", "InGroups", &Tasks.InGroups, "1"),
    boolKey("Tasks", "Vertical", &Tasks.Vertical, "0"),
    boolKey("Tasks", "ShowPreview", &Tasks.ShowPreview, "1"),
    intKey("Tasks", "CollapsedSections", &Tasks.CollapsedSections, "0"),
    intKey("Tasks", "DeleteSeriesMode", &Tasks.DeleteSeriesMode, "0"),
    boolKey("Tasks", "AgendaLeftToRight", &Tasks.AgendaLeftToRight, "1"),
    boolKey("Tasks", "AllDaySort", &Tasks.AllDaySort, "1"),
    intKey("Tasks", "LastPlannerView", &Tasks.LastPlannerView, "0"),
    intKey("Tasks", "FilterType", &Tasks.FilterType, "2"),
    intKey("Tasks", "FilterDirection", &Tasks.FilterDirection, "1"),
    intKey("Tasks", "FilterAmmount", &Tasks.FilterAmmount, "30"),
    intKey("Tasks", "FilterUnits", &Tasks.FilterUnits, "0"),
    boolKey("Tasks", "ShowMonthWeekNumbers", &Tasks.ShowMonthWeekNumbers, "0"),
    intKey("Tasks", "DefaultReminderMinutesBefore", &Tasks.DefaultReminderMinutesBefore, "-1"),
    boolKey("Tasks", "DontStrike", &Tasks.DontStrike, "0"),
    textKey("Tasks", "MainToolbarOrder", &Tasks.MainToolbarOrder, ""),
    boolKey("Tasks", "MainToolbarHideText", &Tasks.MainToolbarHideText, "0"),
    boolKey("Tasks", "KeepDuration", &Tasks.KeepDuration, "0"),
    boolKey("Tasks", "MoreExpanded", &Tasks.MoreExpanded, "0"),
    intKey("Tasks", "RepeatEndType", &Tasks.RepeatEndType, "0"),
    intKey("Tasks", "DontAskForPartItems", &Tasks.DontAskForPartItems, "0"),
    intKey("Tasks", "MonthTodayMode", &Tasks.MonthTodayMode, "0"),
    boolKey("Tasks", "QuickAdd", &Tasks.QuickAdd, "1"),
    boolKey("Tasks", "WeatherEnabled", &Tasks.WeatherEnabled, "1"),
    textKey("Tasks", "WeatherLocation", &Tasks.WeatherLocation, "0"),
    localeFloatKey("Tasks", "WeatherWeatherLat", &Tasks.WeatherWeatherLat, "999"),
    localeFloatKey("Tasks", "WeatherWeatherLng", &Tasks.WeatherWeatherLng, "999"),
    textKey("Tasks", "WeatherCurrLocation", &Tasks.WeatherCurrLocation, ""),
    localeFloatKey("Tasks", "WeatherWeatherCurrLat", &Tasks.WeatherWeatherCurrLat, "999"),
    localeFloatKey("Tasks", "WeatherWeatherCurrLng", &Tasks.WeatherWeatherCurrLng, "999"),
    intKey("Tasks", "WeatherTempUnits", &Tasks.WeatherTempUnits, "0"),
    textKey("Tasks", "WeatherLastModified", &Tasks.WeatherLastModified, ""),
    floatKey("Tasks", "WeatherExpires", &Tasks.WeatherExpires, "0"),
    textKey("Tasks", "WeatherLocalProviders", &Tasks.WeatherLocalProviders, ""),
    // [TasksDate]
    intKey("TasksDate", "Options", &TasksDate.Options, "-1"),
    intKey("TasksDate", "MoveValue", &TasksDate.MoveValue, "1"),
    intKey("TasksDate", "MoveUnit", &TasksDate.MoveUnit, "0"),
    boolKey("TasksDate", "MoveBackward", &TasksDate.MoveBackward, "0"),
    // [ToDos]
    intKey("ToDos", "FindField", &ToDos.FindField, "0"),
    boolKey("ToDos", "SplitVert", &ToDos.SplitVert, "0"),
    intKey("ToDos", "DisplCat", &ToDos.DisplCat, "1"),
    boolKey("ToDos", "PrintAll", &ToDos.PrintAll, "1"),
    boolKey("ToDos", "PrintEmptyFields", &ToDos.PrintEmptyFields, "0"),
    boolKey("ToDos", "PrintBgColor", &ToDos.PrintBgColor, "0"),
    boolKey("ToDos", "PrintDate", &ToDos.PrintDate, "0"),
    boolKey("ToDos", "PrintPageNum", &ToDos.PrintPageNum, "0"),
    intKey("ToDos", "SubViewMode", &ToDos.SubViewMode, "1"),
    boolKey("ToDos", "SubShowDateTime", &ToDos.SubShowDateTime, "1"),
    intKey("ToDos", "DeleteCompletedDaysAfter", &ToDos.DeleteCompletedDaysAfter, "-1"),
    intKey("ToDos", "DateMode", &ToDos.DateMode, "0"),
    intKey("ToDos", "CollapsedSections", &ToDos.CollapsedSections, "0"),
    boolKey("ToDos", "NoneTimeOnCheck", &ToDos.NoneTimeOnCheck, "0"),
    boolKey("ToDos", "ShowInSchedule", &ToDos.ShowInSchedule, "1"),
    commaListKey("ToDos", "CollapsedDateSections", &ToDos.CollapsedDateSections, ""),
    boolKey("ToDos", "ShowSubCount", &ToDos.ShowSubCount, "1"),
    boolKey("ToDos", "NoDateOnTop", &ToDos.NoDateOnTop, "0"),
    boolKey("ToDos", "FindWithParents", &ToDos.FindWithParents, "1"),
    boolKey("ToDos", "DontStrike", &ToDos.DontStrike, "0"),
    boolKey("ToDos", "DontGroupCompleted", &ToDos.DontGroupCompleted, "0"),
    colourKey("ToDos", "OverdueColor", &ToDos.OverdueColor, "0x20000000"),
    textKey("ToDos", "MainToolbarOrder", &ToDos.MainToolbarOrder, ""),
    boolKey("ToDos", "MainToolbarHideText", &ToDos.MainToolbarHideText, "0"),
    intKey("ToDos", "FilterType", &ToDos.FilterType, "-1"),
    boolKey("ToDos", "FilterExpanded", &ToDos.FilterExpanded, "1"),
    boolKey("ToDos", "Filter", &ToDos.Filter, "1"),
    intKey("ToDos", "FiltersHidden", &ToDos.FiltersHidden, "0"),
    boolKey("ToDos", "FiltersAutoHide", &ToDos.FiltersAutoHide, "0"),
    boolKey("ToDos", "MoreExpanded", &ToDos.MoreExpanded, "0"),
    boolKey("ToDos", "ShowCount", &ToDos.ShowCount, "1"),
    intKey("ToDos", "RepeatEndType", &ToDos.RepeatEndType, "0"),
    intKey("ToDos", "DontAskForPartItems", &ToDos.DontAskForPartItems, "0"),
    intKey("ToDos", "ViewOptionsList", &ToDos.ViewOptionsList, "-1"),
    intKey("ToDos", "CalcParentCompletion", &ToDos.CalcParentCompletion, "-1"),
    boolKey("ToDos", "QuickAdd", &ToDos.QuickAdd, "1"),
    // [Notes]
    intKey("Notes", "FindField", &Notes.FindField, "0"),
    intKey("Notes", "IconIndex", &Notes.IconIndex, "0"),
    boolKey("Notes", "BelowLists", &Notes.BelowLists, "0"),
    boolKey("Notes", "ShowIcon", &Notes.ShowIcon, "1", sfDeletedOnWrite),
    boolKey("Notes", "WordWrap", &Notes.WordWrap, "1"),
    intKey("Notes", "PrintRange", &Notes.PrintRange, "1"),
    boolKey("Notes", "PrintHeaders", &Notes.PrintHeaders, "1"),
    boolKey("Notes", "PrintLeafsOnPages", &Notes.PrintLeafsOnPages, "0"),
    boolKey("Notes", "PrintAllLeafs", &Notes.PrintAllLeafs, "1"),
    boolKey("Notes", "PrintDate", &Notes.PrintDate, "0"),
    boolKey("Notes", "PrintPageNum", &Notes.PrintPageNum, "0"),
    boolKey("Notes", "Navigation", &Notes.Navigation, "1"),
    boolKey("Notes", "Filter", &Notes.Filter, "1"),
    textKey("Notes", "SymbolFont", &Notes.SymbolFont, ""),
    intKey("Notes", "TableDefCols", &Notes.TableDefCols, "3"),
    intKey("Notes", "TableDefRows", &Notes.TableDefRows, "3"),
    intKey("Notes", "TableDefSizeMode", &Notes.TableDefSizeMode, "0"),
    intKey("Notes", "TableDefSizeValue", &Notes.TableDefSizeValue, "-100"),
    boolKey("Notes", "AnchorsOnlyInCurrent", &Notes.AnchorsOnlyInCurrent, "0"),
    intKey("Notes", "FindScope", &Notes.FindScope, "2"),
    intKey("Notes", "FindOptions", &Notes.FindOptions, "1"),
    boolKey("Notes", "FindSubNotes", &Notes.FindSubNotes, "0"),
    intKey("Notes", "ExpScope", &Notes.ExpScope, "0"),
    boolKey("Notes", "ExpInclLeafs", &Notes.ExpInclLeafs, "1"),
    boolKey("Notes", "ExpSepFiles", &Notes.ExpSepFiles, "0"),
    boolKey("Notes", "ExpSplitLeafs", &Notes.ExpSplitLeafs, "0"),
    boolKey("Notes", "ExpInclHeaders", &Notes.ExpInclHeaders, "0"),
    intKey("Notes", "ExpNaming", &Notes.ExpNaming, "0"),
    colourKey("Notes", "BackColor", &Notes.BackColor, "0x1FFFFFFF"),
    boolKey("Notes", "ShowPDF", &Notes.ShowPDF, "1"),
    boolKey("Notes", "ShowLineNumbers", &Notes.ShowLineNumbers, "0"),
    boolKey("Notes", "ShowEncrPDFWarning", &Notes.ShowEncrPDFWarning, "1"),
    boolKey("Notes", "ShowSubCount", &Notes.ShowSubCount, "0"),
    commaListKey("Notes", "ToolbarHideItems", &Notes.ToolbarHideItems, "", sfSortedUnique),
    boolKey("Notes", "ToolbarMultiLine", &Notes.ToolbarMultiLine, "0"),
    colourKey("Notes", "TreeBackColor", &Notes.TreeBackColor, "0x1FFFFFFF"),
    intKey("Notes", "StatusMode", &Notes.StatusMode, "0"),
    boolKey("Notes", "FindWithParents", &Notes.FindWithParents, "1"),
    intKey("Notes", "FilterType", &Notes.FilterType, "0"),
    boolKey("Notes", "FilterExpanded", &Notes.FilterExpanded, "1"),
    intKey("Notes", "FiltersHidden", &Notes.FiltersHidden, "0"),
    boolKey("Notes", "FiltersAutoHide", &Notes.FiltersAutoHide, "0"),
    boolKey("Notes", "ShowCount", &Notes.ShowCount, "1"),
    boolKey("Notes", "ShowTreeLines", &Notes.ShowTreeLines, "0"),
    boolKey("Notes", "ShowRuler", &Notes.ShowRuler, "0"),
    intKey("Notes", "MarginLeft", &Notes.MarginLeft, "0"),
    intKey("Notes", "MarginRight", &Notes.MarginRight, "0"),
    intKey("Notes", "MarginTop", &Notes.MarginTop, "0"),
    intKey("Notes", "TabType", &Notes.TabType, "1"),
    boolKey("Notes", "AnchorLineToMarker", &Notes.AnchorLineToMarker, "0"),
    colourKey("Notes", "AnchorLineColor", &Notes.AnchorLineColor, "0x1FFFFFFF"),
    textKey("Notes", "MainToolbarOrder", &Notes.MainToolbarOrder, ""),
    boolKey("Notes", "MainToolbarHideText", &Notes.MainToolbarHideText, "0"),
    boolKey("Notes", "RTLMode", &Notes.RTLMode, "0"),
    boolKey("Notes", "QuickAdd", &Notes.QuickAdd, "1"),
    intKey("Notes", "CollapsedSections", &Notes.CollapsedSections, "0"),
    // [NotesDefFont]
    textKey("NotesDefFont", "Name", &NotesDefFont.Name, "Calibri"),
    intKey("NotesDefFont", "Size", &NotesDefFont.Size, "11"),
    intKey("NotesDefFont", "Style", &NotesDefFont.Style, "0"),
    colourKey("NotesDefFont", "Color", &NotesDefFont.Color, "0"),
    // [Contacts]
    intKey("Contacts", "FindField", &Contacts.FindField, "0"),
    boolKey("Contacts", "HideGroups", &Contacts.HideGroups, "0"),
    boolKey("Contacts", "CollectEmails", &Contacts.CollectEmails, "1"),
    boolKey("Contacts", "ShowLetters", &Contacts.ShowLetters, "1"),
    boolKey("Contacts", "PrintTable", &Contacts.PrintTable, "1"),
    boolKey("Contacts", "PrintFieldNames", &Contacts.PrintFieldNames, "1"),
    boolKey("Contacts", "PrintAll", &Contacts.PrintAll, "1"),
    boolKey("Contacts", "PrintContacts", &Contacts.PrintContacts, "1"),
    boolKey("Contacts", "PrintGroups", &Contacts.PrintGroups, "1"),
    boolKey("Contacts", "PrintEmptyFields", &Contacts.PrintEmptyFields, "0"),
    boolKey("Contacts", "PrintDate", &Contacts.PrintDate, "0"),
    boolKey("Contacts", "PrintPageNum", &Contacts.PrintPageNum, "0"),
    computed(textKey("Contacts", "LettersLangs", &Contacts.LettersLangs, ""), rules::defaultLettersLangs),
    textKey("Contacts", "ExitCode", &Contacts.ExitCode, ""),
    intKey("Contacts", "VerticalSplit2", &Contacts.VerticalSplit2, "3"),
    boolKey("Contacts", "NoPicture", &Contacts.NoPicture, "0"),
    boolKey("Contacts", "AllTabActive", &Contacts.AllTabActive, "0"),
    intKey("Contacts", "FieldsEditCollapsedSections", &Contacts.FieldsEditCollapsedSections, "0"),
    textKey("Contacts", "ExportFields", &Contacts.ExportFields, ""),
    boolKey("Contacts", "ShowCount", &Contacts.ShowCount, "1"),
    boolKey("Contacts", "ShowQFBar", &Contacts.ShowQFBar, "1"),
    textKey("Contacts", "MainToolbarOrder", &Contacts.MainToolbarOrder, ""),
    boolKey("Contacts", "MainToolbarHideText", &Contacts.MainToolbarHideText, "0"),
    boolKey("Contacts", "GroupsShowTreeLines", &Contacts.GroupsShowTreeLines, "0"),
    boolKey("Contacts", "QuickAdd", &Contacts.QuickAdd, "1"),
    // [Trash]
    intKey("Trash", "FindField", &Trash.FindField, "0"),
    boolKey("Trash", "Enabled", &Trash.Enabled, "1"),
    boolKey("Trash", "InvMessage", &Trash.InvMessage, "1"),
    intKey("Trash", "DeleteDays", &Trash.DeleteDays, "-1"),
    textKey("Trash", "MainToolbarOrder", &Trash.MainToolbarOrder, ""),
    boolKey("Trash", "MainToolbarHideText", &Trash.MainToolbarHideText, "0"),
    boolKey("Trash", "InGroups", &Trash.InGroups, "1"),
    intKey("Trash", "CollapsedSections", &Trash.CollapsedSections, "0", sfReadOnly),
    // [Passwords]
    intKey("Passwords", "FindField", &Passwords.FindField, "0"),
    boolKey("Passwords", "HideGroups", &Passwords.HideGroups, "0"),
    boolKey("Passwords", "ShowLetters", &Passwords.ShowLetters, "1"),
    boolKey("Passwords", "ShowPassword", &Passwords.ShowPassword, "0"),
    textKey("Passwords", "SpecChars", &Passwords.SpecChars, PasswordSpecialChars, sfEmptyIsDefault),
    boolKey("Passwords", "Exclude", &Passwords.Exclude, "0"),
    textKey("Passwords", "Excluded", &Passwords.Excluded, PasswordExcludedChars),
    boolKey("Passwords", "ShowIcon", &Passwords.ShowIcon, "1"),
    boolKey("Passwords", "ShowPassField", &Passwords.ShowPassField, "0"),
    boolKey("Passwords", "AutoGenerate", &Passwords.AutoGenerate, "1"),
    boolKey("Passwords", "PrintAll", &Passwords.PrintAll, "1"),
    boolKey("Passwords", "PrintGroups", &Passwords.PrintGroups, "1"),
    boolKey("Passwords", "PrintEmptyFields", &Passwords.PrintEmptyFields, "0"),
    boolKey("Passwords", "PrintDate", &Passwords.PrintDate, "0"),
    boolKey("Passwords", "PrintPageNum", &Passwords.PrintPageNum, "0"),
    intKey("Passwords", "ClearCBSecondsAfter", &Passwords.ClearCBSecondsAfter, "60"),
    boolKey("Passwords", "VerticalSplit", &Passwords.VerticalSplit, "1"),
    boolKey("Passwords", "VertEntryMode", &Passwords.VertEntryMode, "1"),
    computed(textKey("Passwords", "LettersLangs", &Passwords.LettersLangs, ""), rules::defaultLettersLangs),
    textKey("Passwords", "MainToolbarOrder", &Passwords.MainToolbarOrder, ""),
    boolKey("Passwords", "MainToolbarHideText", &Passwords.MainToolbarHideText, "0"),
    boolKey("Passwords", "ShowCount", &Passwords.ShowCount, "1"),
    boolKey("Passwords", "QuickAdd", &Passwords.QuickAdd, "1"),
    // [PassGen]
    boolKey("PassGen", "Upper", &PassGen.Upper, "1"),
    boolKey("PassGen", "Lower", &PassGen.Lower, "1"),
    boolKey("PassGen", "Numbers", &PassGen.Numbers, "1"),
    boolKey("PassGen", "Special", &PassGen.Special, "1"),
    intKey("PassGen", "Length", &PassGen.Length, "10"),
    // search histories and other module lists
    listSection("TaskFind", &TaskFind, "15"),
    listSection("ToDoFind", &ToDoFind, "15"),
    listSection("NotesFind", &NotesFind, "15"),
    listSection("ContFind", &ContFind, "15"),
    listSection("TrashFind", &TrashFind, "15"),
    listSection("PassFind", &PassFind, "15"),
    listSection("TrashCollapsedFieldSections", &TrashCollapsedFieldSections, "all"),
    then(listSection("TasksWeatherLocHistory", &TasksWeatherLocHistory, "all"),
         rules::weatherLocationHistory),
    // [Mail]
    intKey("Mail", "FindField", &Mail.FindField, "0"),
    boolKey("Mail", "SendImmediately", &Mail.SendImmediately, "1"),
    intKey("Mail", "View", &Mail.View, "3"),
    intKey("Mail", "GroupBy", &Mail.GroupBy, "0", sfReadOnly),
    boolKey("Mail", "DefTextFormat", &Mail.DefTextFormat, "0"),
    boolKey("Mail", "ReplyFormat", &Mail.ReplyFormat, "1"),
    boolKey("Mail", "CheckDefClient", &Mail.CheckDefClient, "1"),
    boolKey("Mail", "PlaySound", &Mail.PlaySound, "1"),
    textKey("Mail", "SoundFile", &Mail.SoundFile, ""),
    intKey("Mail", "MarkReadAfter", &Mail.MarkReadAfter, "3"),
    intKey("Mail", "AutoSaveAfter", &Mail.AutoSaveAfter, "3"),
    boolKey("Mail", "ShowPreview", &Mail.ShowPreview, "1"),
    boolKey("Mail", "ShowQFBar", &Mail.ShowQFBar, "1"),
    boolKey("Mail", "CheckForMissingAttachments", &Mail.CheckForMissingAttachments, "1"),
    boolKey("Mail", "CheckForEmptySubject", &Mail.CheckForEmptySubject, "1"),
    boolKey("Mail", "SendAllOnExit", &Mail.SendAllOnExit, "0"),
    intKey("Mail", "Threads", &Mail.Threads, "0"),
    boolKey("Mail", "DontSaveSubjects", &Mail.DontSaveSubjects, "0"),
    boolKey("Mail", "DontDownloadImages", &Mail.DontDownloadImages, "1"),
    boolKey("Mail", "ImagesCollected", &Mail.ImagesCollected, "1"),
    boolKey("Mail", "NeverSendReadReceipt", &Mail.NeverSendReadReceipt, "0"),
    boolKey("Mail", "ReplyNumbers", &Mail.ReplyNumbers, "1"),
    boolKey("Mail", "ShowImagesInline", &Mail.ShowImagesInline, "1"),
    intKey("Mail", "CollapsedSections", &Mail.CollapsedSections, "0"),
    boolKey("Mail", "ShowQuickReply", &Mail.ShowQuickReply, "1"),
    boolKey("Mail", "ShowIndividual", &Mail.ShowIndividual, "1"),
    boolKey("Mail", "ShowToasts", &Mail.ShowToasts, "1"),
    textKey("Mail", "LastSaveFormat", &Mail.LastSaveFormat, ".eml"),
    boolKey("Mail", "KeepFind", &Mail.KeepFind, "0"),
    boolKey("Mail", "ShowNext", &Mail.ShowNext, "1"),
    textKey("Mail", "DefEncoding", &Mail.DefEncoding, ""),
    boolKey("Mail", "DontQuote", &Mail.DontQuote, "0"),
    boolKey("Mail", "DontQuoteSelected", &Mail.DontQuoteSelected, "0"),
    boolKey("Mail", "ShowAllInboxes", &Mail.ShowAllInboxes, "1"),
    intKey("Mail", "DisplCat", &Mail.DisplCat, "0"),
    boolKey("Mail", "ShowMessagesCount", &Mail.ShowMessagesCount, "1"),
    boolKey("Mail", "ShowProgressDialog", &Mail.ShowProgressDialog, "0"),
    colourKey("Mail", "BackColor", &Mail.BackColor, "0xFFFFFF"),
    textKey("Mail", "MainToolbarOrder", &Mail.MainToolbarOrder, ""),
    boolKey("Mail", "MainToolbarHideText", &Mail.MainToolbarHideText, "0"),
    boolKey("Mail", "TranslationEnabled", &Mail.TranslationEnabled, "1"),
    textKey("Mail", "TranslationLanguage", &Mail.TranslationLanguage, ""),
    textKey("Mail", "TranslationNever", &Mail.TranslationNever, ""),
    boolKey("Mail", "ShowPreviewText", &Mail.ShowPreviewText, "1"),
    boolKey("Mail", "EditSubject", &Mail.EditSubject, "0"),
    boolKey("Mail", "FavoritesCompact", &Mail.FavoritesCompact, "0"),
    boolKey("Mail", "FavoritesBottom", &Mail.FavoritesBottom, "0"),
    intKey("Mail", "IMAPThreadCount", &Mail.IMAPThreadCount, "5", sfReadOnly),
    textKey("Mail", "GraphClientId", &Mail.GraphClientId, "5c0d2e8a-9f41-4b73-a6e2-0d94b1c7f358", sfReadOnly),
    textKey("Mail", "GraphLoginHost", &Mail.GraphLoginHost, "https://login.microsoftonline.com", sfReadOnly),
    textKey("Mail", "GraphEndpoint", &Mail.GraphEndpoint, "https://graph.microsoft.com/v1.0", sfReadOnly),
    // [MsgEdit]
    boolKey("MsgEdit", "ShowCcField", &MsgEdit.ShowCcField, "0"),
    boolKey("MsgEdit", "ShowBccField", &MsgEdit.ShowBccField, "0"),
    boolKey("MsgEdit", "ShowStdBtn", &MsgEdit.ShowStdBtn, "1"),
    boolKey("MsgEdit", "ShowFormBar", &MsgEdit.ShowFormBar, "1"),
    boolKey("MsgEdit", "FormLostMsg", &MsgEdit.FormLostMsg, "1"),
    commaListKey("MsgEdit", "ToolbarHideItems", &MsgEdit.ToolbarHideItems, "", sfSortedUnique),
    boolKey("MsgEdit", "ToolbarMultiLine", &MsgEdit.ToolbarMultiLine, "0"),
    // [MsgView]
    boolKey("MsgView", "ShowButtons", &MsgView.ShowButtons, "1"),
    boolKey("MsgView", "ShowQuickReply", &MsgView.ShowQuickReply, "1"),
    // [MailDefFont]
    textKey("MailDefFont", "Name", &MailDefFont.Name, "Arial"),
    intKey("MailDefFont", "Size", &MailDefFont.Size, "12"),
    intKey("MailDefFont", "Style", &MailDefFont.Style, "0"),
    colourKey("MailDefFont", "Color", &MailDefFont.Color, "0"),
    // [SpamFilter]
    boolKey("SpamFilter", "ExclContacts", &SpamFilter.ExclContacts, "1"),
    boolKey("SpamFilter", "MarkRead", &SpamFilter.MarkRead, "0"),
    boolKey("SpamFilter", "Delete", &SpamFilter.Delete, "0"),
    // mail lists
    listSection("MailFind", &MailFind, "15"),
    listSection("MailSubject", &MailSubject, "10"),
    listSection("MailPinnedSubject", &MailPinnedSubject, "all"),
    listSection("MailCollapsedAccounts", &MailCollapsedAccounts, "all", sfSortedUnique),
    listSection("MailMoveFoldersHistory", &MailMoveFoldersHistory, "6"),
    then(listSection("MailAttachmentsKeywords", &MailAttachmentsKeywords, "all"), rules::attachmentKeywords),
    listSection("MailCollapsedFieldSections", &MailCollapsedFieldSections, "all"),
    // [Formats]
    boolKey("Formats", "UseSystem", &Formats.UseSystem, "1"),
    textKey("Formats", "ShortDate", &Formats.ShortDate, ""),
    textKey("Formats", "Time", &Formats.Time, ""),
    intKey("Formats", "LastDateTimeFormat", &Formats.LastDateTimeFormat, "0"),
    // [Security]
    boolKey("Security", "ClearFilesHistory", &Security.ClearFilesHistory, "0"),
    boolKey("Security", "MinimizeLock", &Security.MinimizeLock, "0", sfReadOnly),
    intKey("Security", "AutoLockTime", &Security.AutoLockTime, "0", sfReadOnly),
    // [Lock]
    intKey("Lock", "MinModules", &Lock.MinModules, "0"),
    boolKey("Lock", "MinPrivate", &Lock.MinPrivate, "0"),
    intKey("Lock", "Modules", &Lock.Modules, "0"),
    boolKey("Lock", "Private", &Lock.Private, "0"),
    then(intKey("Lock", "Interval", &Lock.Interval, "0"), rules::migrateLock),
    // [ShortCuts]
    shortCutsSection("ShortCuts", &ShortCutList),
    boolKey("ShortCuts", "Enabled", &ShortCuts.Enabled, "1"),
    // [Proxy]
    intKey("Proxy", "Type", &Proxy.Type, "-1"),
    textKey("Proxy", "Host", &Proxy.Host, ""),
    intKey("Proxy", "Port", &Proxy.Port, "0"),
    textKey("Proxy", "Username", &Proxy.Username, ""),
    cipherKey("Proxy", "Password", &Proxy.Password, ""),
    // [WebServices]
    textKey("WebServices", "WeatherURL", &WebServices.WeatherURL, "https://api.met.no"),
    textKey("WebServices", "USWeatherURL", &WebServices.USWeatherURL, "https://api.weather.gov"),
    textKey("WebServices", "DEWeatherURL", &WebServices.DEWeatherURL, "https://api.brightsky.dev"),
    textKey("WebServices", "PlacesURL", &WebServices.PlacesURL, "https://maps.googleapis.com"),
    textKey("WebServices", "IPInfoURL", &WebServices.IPInfoURL, "http://ip-api.com"),
    cipherKey("WebServices", "PlacesKey", &WebServices.PlacesKey, ""),
    textKey("WebServices", "WeatherContact", &WebServices.WeatherContact, "support@quorvantelix.example"),
    textKey("WebServices", "TranslationURL", &WebServices.TranslationURL,
            "https://api.cognitive.microsofttranslator.com"),
    cipherKey("WebServices", "TranslationKey", &WebServices.TranslationKey, ""),
    textKey("WebServices", "DictionariesURL", &WebServices.DictionariesURL,
            "https://www.quorvantelix.com/download/dict/"),
    // [Sync]
    boolKey("Sync", "FullLogs", &Sync.FullLogs, "1"),
    boolKey("Sync", "ConflictReplace", &Sync.ConflictReplace, "0"),
    textKey("Sync", "CloudURL", &Sync.CloudURL, "https://cloud.qrvl.example/qrvl/remote.php/webdav/"),
    textKey("Sync", "EmailAlarmHost", &Sync.EmailAlarmHost, ""),
    // [Backup]
    intKey("Backup", "FolderType", &Backup.FolderType, "0"),
    then(intKey("Backup", "OnlineType", &Backup.OnlineType, "-1"), rules::migrateBackupFolderType),
    textKey("Backup", "Folder", &Backup.Folder, ""),
    intKey("Backup", "Interval", &Backup.Interval, "24"),
    intKey("Backup", "Copies", &Backup.Copies, "3"),
    boolKey("Backup", "Error", &Backup.Error, "0"),
    boolKey("Backup", "UploadWarning", &Backup.UploadWarning, "1"),
    textKey("Backup", "UploadError", &Backup.UploadError, ""),
    cipherKey("Backup", "GDToken", &Backup.GDToken, ""),
    cipherKey("Backup", "ODToken", &Backup.ODToken, ""),
    cipherKey("Backup", "DBToken", &Backup.DBToken, ""),
    cipherLoginKey("Backup", "ECLogin", &Backup.ECLogin, ""),
    // [DefReminder]
    intKey("DefReminder", "SoundType", &DefReminder.SoundType, "1"),
    textKey("DefReminder", "SoundFile", &DefReminder.SoundFile, ""),
    textKey("DefReminder", "Email", &DefReminder.Email, ""),
    // [Sticky]
    colourKey("Sticky", "Color", &Sticky.Color, "0x75D2F3"),
    intKey("Sticky", "Width", &Sticky.Width, "300"),
    intKey("Sticky", "Height", &Sticky.Height, "200"),
    // [PageSetup]
    intKey("PageSetup", "LeftMargin", &PageSetup.LeftMargin, "1000"),
    intKey("PageSetup", "TopMargin", &PageSetup.TopMargin, "1000"),
    intKey("PageSetup", "RightMargin", &PageSetup.RightMargin, "1000"),
    intKey("PageSetup", "BottomMargin", &PageSetup.BottomMargin, "1000"),
    intKey("PageSetup", "PaperSize", &PageSetup.PaperSize, "9"),
    intKey("PageSetup", "PaperHeight", &PageSetup.PaperHeight, "21000"),
    intKey("PageSetup", "PaperWidth", &PageSetup.PaperWidth, "29700"),
    intKey("PageSetup", "PageOrientation", &PageSetup.PageOrientation, "0"),
    // [Tags]
    boolKey("Tags", "DontDetect", &Tags.DontDetect, "0"),
    boolKey("Tags", "Sort", &Tags.Sort, "0"),
    // [TagExplorer]
    intKey("TagExplorer", "SortBy", &TagExplorer.SortBy, "-2"),
    intKey("TagExplorer", "TagsPosition", &TagExplorer.TagsPosition, "0"),
    intKey("TagExplorer", "TagsWidth", &TagExplorer.TagsWidth, "-1"),
    intKey("TagExplorer", "CountWidth", &TagExplorer.CountWidth, "-1"),
    // [SelLinks]
    intKey("SelLinks", "Height", &SelLinks.Height, "-1"),
    intKey("SelLinks", "Width", &SelLinks.Width, "-1"),
    intKey("SelLinks", "LookInWidth", &SelLinks.LookInWidth, "-1"),
    boolKey("SelLinks", "Maximized", &SelLinks.Maximized, "0"),
    // [Statusbar]
    boolKey("Statusbar", "ItemsInViewShow", &Statusbar.ItemsInViewShow, "1"),
    boolKey("Statusbar", "SelectedInViewShow", &Statusbar.SelectedInViewShow, "1"),
    boolKey("Statusbar", "UnreadInViewShow", &Statusbar.UnreadInViewShow, "1"),
    boolKey("Statusbar", "DurationShow", &Statusbar.DurationShow, "1"),
    boolKey("Statusbar", "RemindersShow", &Statusbar.RemindersShow, "1"),
    boolKey("Statusbar", "WordCountShow", &Statusbar.WordCountShow, "1"),
    boolKey("Statusbar", "CreModDateShow", &Statusbar.CreModDateShow, "1"),
    boolKey("Statusbar", "ZoomSliderShow", &Statusbar.ZoomSliderShow, "1"),
    boolKey("Statusbar", "ZoomShow", &Statusbar.ZoomShow, "1"),
    boolKey("Statusbar", "OnlineStatusShow", &Statusbar.OnlineStatusShow, "1"),
    // [Logins]
    cipherLoginKey("Logins", "0", &Logins.Last, "", sfEightBit),
    // history lists
    listSection("OutlSyncFiles", &OutlSyncFiles, "10"),
    listSection("iCalLocalFiles", &iCalLocalFiles, "10"),
    listSection("iCalWebFiles", &iCalWebFiles, "10"),
    listSection("SearchHistory", &SearchHistory, "10"),
};

} // namespace

std::span<const TSettingRow> SettingsCatalogue()
{
    return catalogue;
}

namespace {

// Key codes: the virtual-key code in the low byte, modifier bits above.
constexpr int Shift = 0x2000;
constexpr int Ctrl = 0x4000;
constexpr int VK_SPACE = 0x20;
constexpr int VK_LEFT = 0x25;
constexpr int VK_UP = 0x26;
constexpr int VK_RIGHT = 0x27;
constexpr int VK_DOWN = 0x28;
constexpr int VK_INSERT = 0x2D;
constexpr int VK_F3 = 0x72;
constexpr int VK_F6 = 0x75;
constexpr int VK_OEM_PLUS = 0xBB; // the key of "=" and "+"

constexpr int module(int number)
{
    return 1 << (8 + number);
}

// Group headings (command 0) name the group; in the first two groups each command carries the
// module it opens, the later groups apply while their module is enabled.
const TShortcutRow shortcutTable[] = {
    {0, 0, 1500, 0},
    {100, 0, 1501, Ctrl | Shift | 'S'},
    {101, module(1), 2220, Ctrl | Shift | 'T'},
    {102, module(2), 2221, Ctrl | Shift | 'O'},
    {103, module(3), 2222, Ctrl | Shift | 'N'},
    {104, module(4), 212, Ctrl | Shift | 'C'},
    {105, module(5), 6200, Ctrl | Shift | 'B'},
    {106, module(6), 16830, Ctrl | Shift | 'P'},
    {199, 0, 10476, Ctrl | VK_SPACE},
    {198, 0, 380, Shift | VK_SPACE},
    {0, 0, 1506, 0},
    {200, module(0), 803, Ctrl | '0'},
    {201, module(1), 121, Ctrl | '1'},
    {202, module(2), 122, Ctrl | '2'},
    {203, module(3), 123, Ctrl | '3'},
    {204, module(4), 124, Ctrl | '4'},
    {206, module(5), 127, Ctrl | '5'},
    {207, module(6), 128, Ctrl | '6'},
    {205, module(7), 126, Ctrl | '9'},
    {0, 0, 1404, 0},
    {704, 0, 1503, VK_F6},
    {700, 0, 1514, Ctrl | 'L'},
    {701, 0, 1502, Ctrl | 'Q'},
    {702, 0, 8500, Ctrl | Shift | 'F'},
    {703, 0, 7200, Ctrl | Shift | 'A'},
    {705, 0, 8600, Ctrl | Shift | 'Q'},
    {706, 0, 1526, 0},
    {707, 0, 1527, 0},
    {708, 0, 444, Ctrl | Shift | 'V'},
    {709, 0, 509, VK_F3},
    {710, 0, 572, Ctrl | 'K'},
    {403, 0, 1941, Ctrl | Shift | 'M'},
    {711, 0, 980, Ctrl | Shift | 'J'},
    {0, module(1), 1507, 0},
    {309, 0, 10830, VK_INSERT},
    {300, 0, 806, Ctrl | 'D'},
    {301, 0, 807, Ctrl | 'W'},
    {308, 0, 850, Ctrl | 'N'},
    {302, 0, 808, Ctrl | 'M'},
    {303, 0, 809, Ctrl | 'R'},
    {304, 0, 1517, Ctrl | 'E'},
    {305, 0, 803, Ctrl | 'T'},
    {306, 0, 804, Ctrl | 'G'},
    {307, 0, 1515, Ctrl | 'H'},
    {0, module(2), 1508, 0},
    {411, 0, 2221, Ctrl | 'R'},
    {413, 0, 1921, VK_INSERT},
    {414, 0, 440, Ctrl | 'G'},
    {405, 0, 1922, Ctrl | Shift | VK_RIGHT},
    {406, 0, 1923, Ctrl | Shift | VK_LEFT},
    {407, 0, 1936, Ctrl | Shift | VK_UP},
    {408, 0, 1937, Ctrl | Shift | VK_DOWN},
    {410, 0, 527, Ctrl | Shift | 'X'},
    {402, 0, 1515, Ctrl | 'H'},
    {401, 0, 1518, Ctrl | 'T'},
    {412, 0, 1520, Ctrl | 'D'},
    {400, 0, 1519, Ctrl | 'E'},
    {415, 0, 1970, Ctrl | 'W'},
    {0, module(3), 1512, 0},
    {500, 0, 2222, Ctrl | 'R'},
    {507, 0, 1921, VK_INSERT},
    {508, 0, 440, Ctrl | 'G'},
    {501, 0, 1922, Ctrl | Shift | VK_RIGHT},
    {502, 0, 1923, Ctrl | Shift | VK_LEFT},
    {503, 0, 1936, Ctrl | Shift | VK_UP},
    {504, 0, 1937, Ctrl | Shift | VK_DOWN},
    {506, 0, 527, Ctrl | Shift | 'X'},
    {509, 0, 482, Ctrl | 'W'},
    {510, 0, 8914, Ctrl | Shift | VK_OEM_PLUS},
    {511, 0, 996, Ctrl | 'D'},
    {512, 0, 996, Ctrl | 'E'},
    {513, 0, 996, Ctrl | 'N'},
    {514, 0, 996, Ctrl | 'T'},
    {0, module(4), 1509, 0},
    {602, 0, 212, VK_INSERT},
    {600, 0, 213, Ctrl | 'G'},
    {601, 0, 1511, Ctrl | 'H'},
    {0, module(5), 1516, 0},
    {809, 0, 6200, VK_INSERT},
    {800, 0, 6018, Ctrl | 'R'},
    {801, 0, 6019, Ctrl | Shift | 'R'},
    {802, 0, 31, Ctrl | 'W'},
    {803, 0, 6039, Ctrl | 'D'},
    {804, 0, 6046, Ctrl | Shift | 'V'},
    {805, 0, 6048, Ctrl | Shift | 'E'},
    {806, 0, 6049, Ctrl | Shift | 'D'},
    {807, 0, 6141, Ctrl | 'U'},
    {808, 0, 6161, Ctrl | 'J'},
    {810, 0, 499, Ctrl | Shift | 'L'},
    {811, 0, 6165, Ctrl | Shift | 'H'},
};

} // namespace

std::span<const TShortcutRow> ShortcutTable()
{
    return shortcutTable;
}
