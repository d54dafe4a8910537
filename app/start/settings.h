#pragma once

// The settings file "QRVL.ini" and the program-wide variables it fills. The file is read once at
// start-up (ReadSettings) and written back whole at a few fixed moments (WriteSettings); the rest
// of the program only reads and changes the variables, named by section and key of the file:
// Settings::Options.Theme is the key Theme of section [Options]. User-interface thread only.
//
// The window-layout section is named after the size of the whole desktop ("MainForm 1920x1080"),
// so that every monitor arrangement keeps its own window positions.

#include "app/core/colors.h"
#include "app/core/datetime.h"
#include "app/core/exception.h"

#include <QMap>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <span>

// Modules by number: 0 Today, 1 calendar, 2 to-dos, 3 notes, 4 contacts, 5 mail, 6 passwords, 7 trash.
inline constexpr int ModuleCount = 8;
using TModuleFlags = std::array<bool, ModuleCount>;
using TModuleInts = std::array<int, ModuleCount>;

struct TStoredLogin
{
    QString UserName;
    QString Password;
    bool operator==(const TStoredLogin &) const = default;
};

// A default font of new texts; Style bits: 1 bold, 2 italic, 4 underline, 8 strike-out.
struct TFontSetting
{
    QString Name;
    int Size; // points
    int Style;
    int Color; // 0x00BBGGRR
};

// Variables the settings fill that have program-wide names of their own.
extern bool SettingsFileIsNew;             // no settings file existed when they were read
extern QStringList DeleteOnStartupList;    // Files/DeleteOnStartup
extern TModuleFlags ModuleEnabled;         // Options/DisabledViewModes
extern TModuleInts ModuleOrder;            // Options/ModulesOrder: module shown at each position
extern TModuleInts ModuleRank;             // navigation rank of each module, Today left out
extern TModuleFlags PrivateHiddenInModule; // Options/HidePrivate
extern QMap<int, QString> ShortCutList;    // [ShortCuts]: command number -> key code text

namespace Settings {

struct TUpdateSection
{
    bool Install;
    TDateTime LastCheck;
    int CheckError;
    bool Channel;
};
extern TUpdateSection Update;

struct TFilesSection
{
    QStringList Recent; // keys "1", "2" ...: recently opened databases, newest first
    QString OpenFile;
    QString LastDir;
    QString LastExportDir;
    QString LastImportDir;
    bool FileClosed;
    bool FileNew;
};
extern TFilesSection Files;

struct TOptionsSection
{
    QStringList CollapsedItems;
    int Theme;
    int StartModule;
    bool OldFont;
    bool MinimizeToTray;
    bool MinimizeOnClose;
    int AutoSaveTime;
    bool MinimSave;
    int TaskBackgrColor;
    bool SingleCopy;
    bool RegHKErrorMessage;
    bool ExportPrivate;
    QString CustomColors;
    int AttachmIconView;
    int SpellCheckModules;
    QString SpellNotActiveDict;
    bool AutoCheckUpdates;
    bool RemShowItemMode;
    bool RemAlwaysOnTop;
    TModuleFlags ShowGridLines;
    TModuleFlags ShowVertGridLines;
    TModuleFlags ShowAlternateLines;
    bool TodayToDosShowGridLines;
    bool TodayToDosShowAlternateLines;
    bool TodayToDosShowSearch;
    bool TasksToDosShowGridLines;
    bool TasksToDosShowAlternateLines;
    int GridLinesColor;
    int AlternateLinesColor;
    bool DisableTooltips;
    bool CapitalizeFirstLetter;
    bool DBSameUserWarning;
    TModuleFlags HideCustomViewBar;
    TModuleFlags CustomViewBarForced;
    bool AddAttachmentByDefault;
    int PrevVersionsDays;
    int PrevVersionsSteps;
    bool StoreStatistics;
    bool AutoResizeColumns;
};
extern TOptionsSection Options;

struct TMainFormSection
{
    QRect Window;
    bool Maximized;
    QRect TaskEd;
    bool TaskEdMaximized;
    QRect ToDoEd;
    bool ToDoEdMaximized;
    QRect NoteEd;
    bool NoteEdMaximized;
    QRect Anchors;
    bool AnchorsMaximized;
    QRect ContEdit;
    bool ContEditMaximized;
    QRect ContGroupEdit;
    bool ContGroupEditMaximized;
    QRect ContMembersh;
    QRect Reminder;
    bool ReminderMaximized;
    QRect Preview;
    bool PreviewMaximized;
    QRect MsgEdit;
    bool MsgEditMaximized;
    QRect MailThreads;
    QRect MsgSrc;
    bool MsgSrcMaximized;
    QRect MailRules;
    bool MailRulesMaximized;
    QRect MailRuleEdit;
    bool MailRuleEditMaximized;
    QRect MailSelContRect;
    QRect StatThreads;
    QRect PassEdit;
    bool PassEditMaximized;
    QRect AdvSearch;
    QRect AttMan;
    bool AttManMaximized;
    QRect CannResp;
    QRect PGPKeys;
    QRect TagExplorer;
    bool TagExplorerMaximized;
    QRect SynchrForm;
    int FontSize;
    bool LeftPan;
    bool PinLeftPan;
    int PinnedLeftPanWidth;
    bool ToolBar;
    bool StatusBar;
    TModuleFlags ShowSubForm;
    TModuleInts ShowSubWidth;
    TModuleInts SubCalHeight;
    TModuleInts SubCalRowsNumber;
    TModuleFlags ShowSubFormCalendar;
    TModuleFlags SubFormCalendarIsFirst;
    bool SubFormToDosShowSearch;
    bool SubFormSmallFont;
    int CalendarCount;
    int TodayMessagesWidth;
    int TodayToDosWidth;
    int TasksHeight;
    int TasksWidth;
    int TasksCalendarsWidth;
    int ToDosHeight;
    int ToDosWidth;
    int ToDosListsWidth;
    int ToDoTreeFormWidth;
    int ToDoTreeFormHeight;
    int NotesWidth;
    int NotesTreesWidth;
    int NotesTreesHeight;
    int NotesLeafMaxTabLines;
    int NotesScalePercent;
    int NoteTreeFormWidth;
    int NoteTreeFormHeight;
    int SpellFormLeft;
    int SpellFormTop;
    int ContactsHeight;
    int ContListWidth;
    int ContGroupsWidth;
    int ContEditNotesHeight;
    int ContGroupEditGridHeight;
    int MailFoldersWidth;
    int MailMessageHeight;
    int MailMessageWidth;
    int MailRuleEditSplit;
    int MailSelContWidth;
    int MailQuickReplyHeight;
    int MsgQuickReplyHeight;
    int PassHeight;
    int PassWidth;
    int PassGroupsWidth;
    int PassEditGridHeight;
    int PassTreeFormWidth;
    int PassTreeFormHeight;
    int AttManTab1Left;
    int AttManTab2Left;
    int TagExplorerLeftWidth;
    int SelTagsTopOffset;
    int SelTagsLeftOffset;
    int SelTagsWidth;
    int SelTagsHeight;
    int FilterWindowWidth;
    int FilterWindowHeight;
    int MailZoomScale;
    int CannRespTopHeight;
    qint64 MailThreadsColumns;
    qint64 StatThreadsColumns;
    TModuleInts AttRowsCount; // keys AttRowsCount0 ... AttRowsCount7
    TModuleFlags AttFullMode;
};
extern TMainFormSection MainForm;

struct TTodaySection
{
    int TasksPreview;
    int TasksPreviewPrior;
    bool TasksHideCompl;
    int ToDosDateMode;
    bool ToDosDueDateMode;
    bool ToDosShowDateTime;
    int ToDosPreview;
    bool DueDate;
    bool HideCompl;
    int ToDosViewMode;
    int ToDosCollapsedSections;
    bool Task;
    bool ToDo;
    bool Mail;
    bool Anniversaries;
    QStringList ToDosCollapsedDateSections;
    bool PrintDate;
    bool PrintPageNum;
};
extern TTodaySection Today;

struct TTasksSection
{
    int FindField;
    int WeekViewDays;
    int MonthViewWeeks;
    int YearViewMonths;
    int DisplCat;
    int WorkDays;
    TDateTime WorkStart;
    TDateTime WorkEnd;
    bool ShowOnlyWorkTime;
    bool ShowOnlyWorkDays;
    bool RemembTableDates;
    bool AutoScale;
    int FirstDay;
    bool PrintSelected;
    bool PrintEmptyFields;
    bool PrintBgColor;
    bool PrintDate;
    bool PrintPageNum;
    TDateTime TableStartDate;
    TDateTime TableEndDate;
    int PrnFirstHour;
    int PrnLastHour;
    int ShowTimesType;
    int AlternativeCalendar;
    int ToDosDateMode;
    int ToDosCollapsedSections;
    QStringList ToDosCollapsedDateSections;
    bool InGroups;
    bool Vertical;
    bool ShowPreview;
    int CollapsedSections;
    int DeleteSeriesMode;
    bool AgendaLeftToRight;
    bool AllDaySort;
    int LastPlannerView;
    int FilterType;
    int FilterDirection;
    int FilterAmmount;
    int FilterUnits;
    bool ShowMonthWeekNumbers;
    int DefaultReminderMinutesBefore;
    bool DontStrike;
    QString MainToolbarOrder;
    bool MainToolbarHideText;
    bool KeepDuration;
    bool MoreExpanded;
    int RepeatEndType;
    int DontAskForPartItems;
    int MonthTodayMode;
    bool QuickAdd;
    bool WeatherEnabled;
    QString WeatherLocation;
    double WeatherWeatherLat;
    double WeatherWeatherLng;
    QString WeatherCurrLocation;
    double WeatherWeatherCurrLat;
    double WeatherWeatherCurrLng;
    int WeatherTempUnits;
    QString WeatherLastModified;
    double WeatherExpires;
    QString WeatherLocalProviders;
};
extern TTasksSection Tasks;

struct TTasksDateSection
{
    int Options;
    int MoveValue;
    int MoveUnit;
    bool MoveBackward;
};
extern TTasksDateSection TasksDate;

struct TToDosSection
{
    int FindField;
    bool SplitVert;
    int DisplCat;
    bool PrintAll;
    bool PrintEmptyFields;
    bool PrintBgColor;
    bool PrintDate;
    bool PrintPageNum;
    int SubViewMode;
    bool SubShowDateTime;
    int DeleteCompletedDaysAfter;
    int DateMode;
    int CollapsedSections;
    bool NoneTimeOnCheck;
    bool ShowInSchedule;
    QStringList CollapsedDateSections;
    bool ShowSubCount;
    bool NoDateOnTop;
    bool FindWithParents;
    bool DontStrike;
    bool DontGroupCompleted;
    int OverdueColor;
    QString MainToolbarOrder;
    bool MainToolbarHideText;
    int FilterType;
    bool FilterExpanded;
    bool Filter;
    int FiltersHidden;
    bool FiltersAutoHide;
    bool MoreExpanded;
    bool ShowCount;
    int RepeatEndType;
    int DontAskForPartItems;
    int ViewOptionsList;
    int CalcParentCompletion;
    bool QuickAdd;
};
extern TToDosSection ToDos;

struct TNotesSection
{
    int FindField;
    int IconIndex;
    bool BelowLists;
    bool ShowIcon;
    bool WordWrap;
    int PrintRange;
    bool PrintHeaders;
    bool PrintLeafsOnPages;
    bool PrintAllLeafs;
    bool PrintDate;
    bool PrintPageNum;
    bool Navigation;
    bool Filter;
    QString SymbolFont;
    int TableDefCols;
    int TableDefRows;
    int TableDefSizeMode;
    int TableDefSizeValue;
    bool AnchorsOnlyInCurrent;
    int FindScope;
    int FindOptions;
    bool FindSubNotes;
    int ExpScope;
    bool ExpInclLeafs;
    bool ExpSepFiles;
    bool ExpSplitLeafs;
    bool ExpInclHeaders;
    int ExpNaming;
    int BackColor;
    bool ShowPDF;
    bool ShowLineNumbers;
    bool ShowEncrPDFWarning;
    bool ShowSubCount;
    QStringList ToolbarHideItems;
    bool ToolbarMultiLine;
    int TreeBackColor;
    int StatusMode;
    bool FindWithParents;
    int FilterType;
    bool FilterExpanded;
    int FiltersHidden;
    bool FiltersAutoHide;
    bool ShowCount;
    bool ShowTreeLines;
    bool ShowRuler;
    int MarginLeft;
    int MarginRight;
    int MarginTop;
    int TabType;
    bool AnchorLineToMarker;
    int AnchorLineColor;
    QString MainToolbarOrder;
    bool MainToolbarHideText;
    bool RTLMode;
    bool QuickAdd;
    int CollapsedSections;
};
extern TNotesSection Notes;

extern TFontSetting NotesDefFont;

struct TContactsSection
{
    int FindField;
    bool HideGroups;
    bool CollectEmails;
    bool ShowLetters;
    bool PrintTable;
    bool PrintFieldNames;
    bool PrintAll;
    bool PrintContacts;
    bool PrintGroups;
    bool PrintEmptyFields;
    bool PrintDate;
    bool PrintPageNum;
    QString LettersLangs;
    QString ExitCode;
    int VerticalSplit2;
    bool NoPicture;
    bool AllTabActive;
    int FieldsEditCollapsedSections;
    QString ExportFields;
    bool ShowCount;
    bool ShowQFBar;
    QString MainToolbarOrder;
    bool MainToolbarHideText;
    bool GroupsShowTreeLines;
    bool QuickAdd;
};
extern TContactsSection Contacts;

struct TTrashSection
{
    int FindField;
    bool Enabled;
    bool InvMessage;
    int DeleteDays;
    QString MainToolbarOrder;
    bool MainToolbarHideText;
    bool InGroups;
    int CollapsedSections;
};
extern TTrashSection Trash;

struct TPasswordsSection
{
    int FindField;
    bool HideGroups;
    bool ShowLetters;
    bool ShowPassword;
    QString SpecChars;
    bool Exclude;
    QString Excluded;
    bool ShowIcon;
    bool ShowPassField;
    bool AutoGenerate;
    bool PrintAll;
    bool PrintGroups;
    bool PrintEmptyFields;
    bool PrintDate;
    bool PrintPageNum;
    int ClearCBSecondsAfter;
    bool VerticalSplit;
    bool VertEntryMode;
    QString LettersLangs;
    QString MainToolbarOrder;
    bool MainToolbarHideText;
    bool ShowCount;
    bool QuickAdd;
};
extern TPasswordsSection Passwords;

struct TPassGenSection
{
    bool Upper;
    bool Lower;
    bool Numbers;
    bool Special;
    int Length;
};
extern TPassGenSection PassGen;

extern QStringList TaskFind;                    // at most 15 items written
extern QStringList ToDoFind;                    // at most 15 items written
extern QStringList NotesFind;                   // at most 15 items written
extern QStringList ContFind;                    // at most 15 items written
extern QStringList TrashFind;                   // at most 15 items written
extern QStringList PassFind;                    // at most 15 items written
extern QStringList TrashCollapsedFieldSections; // every item written
extern QStringList TasksWeatherLocHistory;      // every item written
struct TMailSection
{
    int FindField;
    bool SendImmediately;
    int View;
    int GroupBy;
    bool DefTextFormat;
    bool ReplyFormat;
    bool CheckDefClient;
    bool PlaySound;
    QString SoundFile;
    int MarkReadAfter;
    int AutoSaveAfter;
    bool ShowPreview;
    bool ShowQFBar;
    bool CheckForMissingAttachments;
    bool CheckForEmptySubject;
    bool SendAllOnExit;
    int Threads;
    bool DontSaveSubjects;
    bool DontDownloadImages;
    bool ImagesCollected;
    bool NeverSendReadReceipt;
    bool ReplyNumbers;
    bool ShowImagesInline;
    int CollapsedSections;
    bool ShowQuickReply;
    bool ShowIndividual;
    bool ShowToasts;
    QString LastSaveFormat;
    bool KeepFind;
    bool ShowNext;
    QString DefEncoding;
    bool DontQuote;
    bool DontQuoteSelected;
    bool ShowAllInboxes;
    int DisplCat;
    bool ShowMessagesCount;
    bool ShowProgressDialog;
    int BackColor;
    QString MainToolbarOrder;
    bool MainToolbarHideText;
    bool TranslationEnabled;
    QString TranslationLanguage;
    QString TranslationNever;
    bool ShowPreviewText;
    bool EditSubject;
    bool FavoritesCompact;
    bool FavoritesBottom;
    int IMAPThreadCount;
    // The mail service's sign-in registration and hosts (empty: the built-in ones).
    QString GraphClientId;
    QString GraphLoginHost;
    QString GraphEndpoint;
};
extern TMailSection Mail;

struct TMsgEditSection
{
    bool ShowCcField;
    bool ShowBccField;
    bool ShowStdBtn;
    bool ShowFormBar;
    bool FormLostMsg;
    QStringList ToolbarHideItems;
    bool ToolbarMultiLine;
};
extern TMsgEditSection MsgEdit;

struct TMsgViewSection
{
    bool ShowButtons;
    bool ShowQuickReply;
};
extern TMsgViewSection MsgView;

extern TFontSetting MailDefFont;

struct TSpamFilterSection
{
    bool ExclContacts;
    bool MarkRead;
    bool Delete;
};
extern TSpamFilterSection SpamFilter;

extern QStringList MailFind;                   // at most 15 items written
extern QStringList MailSubject;                // at most 10 items written
extern QStringList MailPinnedSubject;          // every item written
extern QStringList MailCollapsedAccounts;      // every item written
extern QStringList MailMoveFoldersHistory;     // at most 6 items written
extern QStringList MailAttachmentsKeywords;    // every item written
extern QStringList MailCollapsedFieldSections; // every item written
struct TFormatsSection
{
    bool UseSystem;
    QString ShortDate;
    QString Time;
    int LastDateTimeFormat;
};
extern TFormatsSection Formats;

struct TSecuritySection
{
    bool ClearFilesHistory;
    bool MinimizeLock;
    int AutoLockTime;
};
extern TSecuritySection Security;

struct TLockSection
{
    int MinModules;
    bool MinPrivate;
    int Modules;
    bool Private;
    int Interval;
};
extern TLockSection Lock;

struct TShortCutsSection
{
    bool Enabled;
};
extern TShortCutsSection ShortCuts;

struct TProxySection
{
    int Type;
    QString Host;
    int Port;
    QString Username;
    QString Password;
};
extern TProxySection Proxy;

// Where the web services answer: each base address defaults to the service's public endpoint
// (tests point them at a local peer). The places key is empty until the user enters one, and then
// no place request goes out; the contact goes into the forecast service's User-Agent.
struct TWebServicesSection
{
    QString WeatherURL;
    QString USWeatherURL;
    QString DEWeatherURL;
    QString PlacesURL;
    QString IPInfoURL;
    QString PlacesKey;
    QString WeatherContact;
    // The translation service; without its key no detection or translation is asked.
    QString TranslationURL;
    QString TranslationKey;
    // Where the spelling dictionaries are fetched: the address ends with "/", a ZIP per dictionary
    // lies below it.
    QString DictionariesURL;
};
extern TWebServicesSection WebServices;

struct TSyncSection
{
    bool FullLogs;
    bool ConflictReplace;
    // The WebDAV root of the cloud service; the cloud sign-in tests its login there.
    QString CloudURL;
    // The host whose calendar collections get EMAIL alarms from the cloud sync; empty: none.
    QString EmailAlarmHost;
};
extern TSyncSection Sync;

struct TBackupSection
{
    int FolderType;
    int OnlineType;
    QString Folder;
    int Interval;
    int Copies;
    bool Error;
    bool UploadWarning;
    QString UploadError;
    QString GDToken;
    QString ODToken;
    QString DBToken;
    TStoredLogin ECLogin;
};
extern TBackupSection Backup;

struct TDefReminderSection
{
    int SoundType;
    QString SoundFile;
    QString Email;
};
extern TDefReminderSection DefReminder;

struct TStickySection
{
    int Color;
    int Width;
    int Height;
};
extern TStickySection Sticky;

struct TPageSetupSection
{
    int LeftMargin;
    int TopMargin;
    int RightMargin;
    int BottomMargin;
    int PaperSize;
    int PaperHeight;
    int PaperWidth;
    int PageOrientation;
};
extern TPageSetupSection PageSetup;

struct TTagsSection
{
    bool DontDetect;
    bool Sort;
};
extern TTagsSection Tags;

struct TTagExplorerSection
{
    int SortBy;
    int TagsPosition;
    int TagsWidth;
    int CountWidth;
};
extern TTagExplorerSection TagExplorer;

struct TSelLinksSection
{
    int Height;
    int Width;
    int LookInWidth;
    bool Maximized;
};
extern TSelLinksSection SelLinks;

struct TStatusbarSection
{
    bool ItemsInViewShow;
    bool SelectedInViewShow;
    bool UnreadInViewShow;
    bool DurationShow;
    bool RemindersShow;
    bool WordCountShow;
    bool CreModDateShow;
    bool ZoomSliderShow;
    bool ZoomShow;
    bool OnlineStatusShow;
};
extern TStatusbarSection Statusbar;

struct TLoginsSection
{
    TStoredLogin Last;
};
extern TLoginsSection Logins;

extern QStringList OutlSyncFiles;  // at most 10 items written
extern QStringList iCalLocalFiles; // at most 10 items written
extern QStringList iCalWebFiles;   // at most 10 items written
extern QStringList SearchHistory;  // at most 10 items written
} // namespace Settings

// What the settings need to know of the screens; the user interface fills it in before the
// settings are read (a program without screens keeps the defaults).
struct TScreenMetrics
{
    QSize desktop{1920, 1080}; // the whole virtual desktop, all monitors
    QSize primary{1920, 1080};
    int pixelsPerInch = 96;
};
extern std::function<TScreenMetrics()> ScreenMetricsProvider;
// Whether the desktop uses a dark colour scheme (Options/Theme 2 follows it).
extern std::function<bool()> DesktopDarkModeQuery;
// Starts a downloaded update installer; true when it was started (the program then ends).
extern std::function<bool(const QString &installer)> StartPendingInstaller;
// Folder that holds the "Languages" folder; empty: the executable's folder.
extern QString LanguageSearchFolder;

enum class TSettingsReadResult {
    Loaded,           // SettingsLoaded is set
    InstallerStarted, // an update installer runs: end without windows and without writing
    NoLanguageFile,   // no language file could be loaded: "Language file not found or corrupted"
};

// The settings file could not be written (locked, read-only, disk full); the previous file is intact.
class ESettingsWriteError : public Exception
{
public:
    using Exception::Exception;
};

TSettingsReadResult ReadSettings();
// Writes every setting back; does nothing unless SettingsLoaded. Throws ESettingsWriteError.
void WriteSettings();
// Every variable to its default, the parsed file dropped (shut-down, tests).
void ResetSettings();

// The window-layout section for the current desktop size.
QString LayoutSectionName();
// A window rectangle of the layout section: the stored one, or one of the given size centred on
// the primary screen. No clamping to the screen.
QRect ReadIniRect(const QString &section, const QString &prefix, int width, int height);

bool UseDarkTheme();
// The first day of the week of the user's locale: 0 Monday ... 6 Sunday.
int LocaleFirstDayOfWeek();

// One command of the keyboard shortcut table; command 0 is a group heading whose text names the
// group. Key codes: the virtual-key code in the low byte, 0x2000 Shift, 0x4000 Ctrl, 0x8000 Alt.
struct TShortcutRow
{
    int command;
    int moduleMask; // 0, or 1 << (8 + module): the group applies only while that module is enabled
    int textId;
    int defaultCode;
};
std::span<const TShortcutRow> ShortcutTable();

// Every secret of the settings file passes these two, enciphered with the stored-login cipher so
// that a copied file does not give the secret away. EightBit: the single-byte form.
QString EncipherSetting(const QString &plain, bool eightBit = false);
QString DecipherSetting(const QString &stored, bool eightBit = false);
