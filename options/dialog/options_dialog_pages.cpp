// The pages of the options window and every control on them, laid out from one table: each
// control is created under its page with the name the settings table and the page behaviours
// look it up by, its caption or label text, and its fixed list items.

#include "options/dialog/options_dialog.h"

#include "app/core/language.h"
#include "options/dialog/options_hotkey_edit.h"
#include "options/dialog/options_settings.h"

#include <QBoxLayout>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTimeEdit>
#include <QTreeWidget>

namespace {

// Turns one static table into the widgets of the options window. buildPages goes through Pages()
// in order and gives each page a fresh TPageBuilder, which takes the Controls rows carrying that
// page's name in table order. The builder keeps a stack of layouts for nested groups and a pointer
// to the line being filled, so where a control lands depends on the rows before it. Captions and
// list items come from the language texts, the locale or the table itself. Once the pages stand in
// the window, buildPages finds a few controls by name and fills in what the table cannot express.
enum class W : unsigned char {
    Check,
    Radio,
    Combo,
    EditCombo,
    Edit,
    Password,
    Spin,
    Button,
    Label,
    List,
    CheckList,
    Time,
    Group, // the following controls go inside, up to EndGroup
    EndGroup,
    RadioGroup, // a group of radio buttons, one per item
    Tree,
    HotKey,      // the key-capture edit of the hot keys page
    CommandTree, // one column of commands under their groups
};

// Bits, joined with | as in the ShortCutNoneBtn row. SameLine continues the open line, or starts a
// new one when none is open, as just after Group or EndGroup. Lists and trees ignore SameLine and
// take a line of their own.
enum : unsigned {
    SameLine = 1,
    LineEnds = 2, // the line keeps its controls together at its start
};

// The rows fill these fields by position, so a row that needs a late field must restate the
// defaults before it: a check box beside its neighbour ends in "nullptr, 0, 0, 1, nullptr,
// SameLine", where the 1 is Step. A new field belongs at the end, or the existing rows shift.
struct TControlSpec
{
    // Compared as text with TOptionsPageInfo::Name. A row whose page is not in Pages() builds no
    // control, and nothing reports it.
    const char *Page;
    W Widget;
    // Becomes the object name. findChild searches the whole dialog, not one page, so a name must
    // be unique across the pages. Null is for EndGroup rows, which create no widget.
    const char *Name;
    int TextId = 0;              // caption, or the label before the control
    // Null leaves a combo box empty at this point; a RadioGroup row must have items, because its
    // buttons are made from them.
    const char *Items = nullptr; // "a|b": fixed items; "#n": the items of text n; "@days": day names
    // Min, Max and Step are read for Spin rows alone; elsewhere they are just placeholders on the
    // way to Flags.
    int Min = 0;
    int Max = 0;
    int Step = 1;
    const char *EditName = nullptr; // the edit inside an up-down
    unsigned Flags = 0;
};

// clang-format off
const TControlSpec Controls[] = {
    {"GeneralTS", W::Check, "MinimizeCB", 1401},
    {"GeneralTS", W::Check, "MinOnCloseCB", 1411},
    {"GeneralTS", W::Check, "AutoRunCB", 1402},
    {"GeneralTS", W::Check, "SingleCopyCB", 1439},
    {"GeneralTS", W::Check, "AutoCheckUpdCB", 2630},
    {"GeneralTS", W::Combo, "UpdateChannelCB", 0, "#2631", 0, 0, 1, nullptr, SameLine},
    {"GeneralTS", W::Button, "CheckUpdBtn", 1635, nullptr, 0, 0, 1, nullptr, SameLine},
    {"GeneralTS", W::Check, "DisableTooltipsCB", 1559},
    {"GeneralTS", W::Check, "TagsDontDetectCB", 1495},
    {"GeneralTS", W::Check, "StoreStatisticsCB", 1498},
    {"GeneralTS", W::Check, "SysFormatsCB", 1569},
    {"GeneralTS", W::Combo, "DateFormatCB", 841, "M/d/yyyy|dd/MM/yyyy|yyyy-MM-dd|MM-dd-yyyy|M-d-yyyy|dd.MM.yyyy|d.M.yyyy"},
    {"GeneralTS", W::Combo, "TimeFormatCB", 1619, "H:mm|HH:mm|h:mm tt|hh:mm tt", 0, 0, 1, nullptr, SameLine},
    {"GeneralTS", W::Edit, "DatePreviewEd", 1570},
    {"GeneralTS", W::Edit, "TimePreviewEd", 1568, nullptr, 0, 0, 1, nullptr, SameLine},
    {"GeneralTS", W::Group, "StartModuleGB", 0},
    {"GeneralTS", W::Radio, "StartModuleRB", 1588},
    {"GeneralTS", W::Combo, "StartModuleCB", 0, nullptr, 0, 0, 1, nullptr, SameLine},
    {"GeneralTS", W::Radio, "StartLastRB", 1589},
    {"GeneralTS", W::EndGroup, nullptr},

    {"PortableTS", W::Check, "AssociateExtCB", 1441},
    {"PortableTS", W::Group, "ShortcutsGB", 1443},
    {"PortableTS", W::Check, "DesktopCB", 1444},
    {"PortableTS", W::Check, "StartMenuCB", 1446},
    {"PortableTS", W::EndGroup, nullptr},

    {"AutoSaveTS", W::Check, "AutoSaveCB", 1408},
    {"AutoSaveTS", W::Spin, "AutoSaveUD", 0, nullptr, 0, 120, 1, "AutoSaveEd", SameLine},
    {"AutoSaveTS", W::Label, "AutoSaveLbl", 1409, nullptr, 0, 0, 1, nullptr, SameLine},
    {"AutoSaveTS", W::Check, "MinimSaveCB", 1410},

    {"BackupTS", W::Group, "BackupFolderGB", 0},
    {"BackupTS", W::Check, "BackupFolderCB", 1361},
    {"BackupTS", W::Combo, "BackupFolderTypeCB", 0, "#1415|#1417", 0, 0, 1, nullptr, SameLine},
    {"BackupTS", W::Edit, "SelFolderEd", 1417},
    {"BackupTS", W::Button, "BrowseBtn", 40, nullptr, 0, 0, 1, nullptr, SameLine},
    {"BackupTS", W::EndGroup, nullptr},
    {"BackupTS", W::Check, "BackupOnlineCB", 4202},
    {"BackupTS", W::Combo, "BackupServiceCB", 0, "QRVL Cloud|Google Drive|OneDrive|Dropbox", 0, 0, 1, nullptr, SameLine},
    {"BackupTS", W::Button, "BackupAuthBtn", 1362, nullptr, 0, 0, 1, nullptr, SameLine},
    {"BackupTS", W::Spin, "BackupIntUD", 1418, nullptr, 1, 240, 1, "BackupIntEd"},
    {"BackupTS", W::Spin, "BackupCopUD", 1424, nullptr, 1, 100, 1, "BackupCopEd"},
    {"BackupTS", W::Label, "BackupLastCaptionLbl", 862},
    {"BackupTS", W::Label, "BackupLastLB", 0, nullptr, 0, 0, 1, nullptr, SameLine},
    {"BackupTS", W::Label, "BackupSizeCaptionLbl", 1360},
    {"BackupTS", W::Label, "BackupSizeLB", 0, nullptr, 0, 0, 1, nullptr, SameLine},
    {"BackupTS", W::Label, "BackupNoteLbl", 6148},
    {"BackupTS", W::Button, "BackupBtn", 1419},

    {"ShortCutsTS", W::HotKey, "ShortCutHK", 1442, nullptr, 0, 0, 1, nullptr, LineEnds},
    {"ShortCutsTS", W::CommandTree, "ShortCutsVT", 1449},
    {"ShortCutsTS", W::Button, "ShortCutDisableBtn", 55},
    {"ShortCutsTS", W::Button, "ShortCutResetBtn", 57, nullptr, 0, 0, 1, nullptr, SameLine},
    {"ShortCutsTS", W::Button, "ShortCutNoneBtn", 61, nullptr, 0, 0, 1, nullptr, SameLine | LineEnds},

    {"SpellingTS", W::Check, "SpChTasksCB", 121},
    {"SpellingTS", W::Check, "SpChToDosCB", 122},
    {"SpellingTS", W::Check, "SpChNotesCB", 123},
    {"SpellingTS", W::Check, "SpChContCB", 124},
    {"SpellingTS", W::Check, "SpChMailsCB", 127},
    {"SpellingTS", W::Check, "SpChPassCB", 128},
    {"SpellingTS", W::Check, "CapitalizeFirstCB", 1490},
    {"SpellingTS", W::CheckList, "DictionariesLB", 729},
    {"SpellingTS", W::CheckList, "AvailDictsLB", 734},
    {"SpellingTS", W::Button, "DictDownloadBtn", 730},

    {"DropboxTS", W::Label, "DropboxLab", 2411},
    {"DropboxTS", W::Button, "DropboxBtn", 2419},

    {"ProxyTS", W::Check, "ProxyCB", 1577},
    {"ProxyTS", W::Group, "ProxyGB", 1497},
    {"ProxyTS", W::Combo, "ProxyTypeCB", 654, "HTTP/HTTPS|SOCKS4|SOCKS5"},
    {"ProxyTS", W::Edit, "ProxyHostEd", 578},
    {"ProxyTS", W::Edit, "ProxyPortEd", 1499},
    {"ProxyTS", W::Check, "ProxyAuthCB", 1578},
    {"ProxyTS", W::Group, "ProxyAuthPan", 0},
    {"ProxyTS", W::Edit, "ProxyUserNameEd", 6413},
    {"ProxyTS", W::Password, "ProxyPassEd", 91},
    {"ProxyTS", W::EndGroup, nullptr},
    {"ProxyTS", W::EndGroup, nullptr},

    {"AppearanceTS", W::EditCombo, "FontSizeCB", 1598, "8|9|10|11|12|14|16|18|20|24"},
    {"AppearanceTS", W::Check, "SubFormSmallFontCB", 1596},
    {"AppearanceTS", W::Combo, "GridLinesColorCB", 1557},
    {"AppearanceTS", W::Button, "GridLinesColorDefBtn", 1636, nullptr, 0, 0, 1, nullptr, SameLine},
    {"AppearanceTS", W::Combo, "AlternateLinesColorCB", 1558},
    {"AppearanceTS", W::Button, "AlternateLinesColorDefBtn", 1636, nullptr, 0, 0, 1, nullptr, SameLine},
    {"AppearanceTS", W::Tree, "FontPreviewVT", 0},
    {"AppearanceTS", W::Combo, "ThemeCB", 360},

    {"PrevVersionsTS", W::Check, "PrevVerDaysCB", 2635},
    {"PrevVersionsTS", W::Spin, "PrevVerDaysUD", 0, nullptr, 0, 1000, 1, "PrevVerDaysEd", SameLine},
    {"PrevVersionsTS", W::Label, "PrevVerDaysLbl", 1807, nullptr, 0, 0, 1, nullptr, SameLine},
    {"PrevVersionsTS", W::Check, "PrevVerStepsCB", 2635},
    {"PrevVersionsTS", W::Spin, "PrevVerStepsUD", 0, nullptr, 0, 1000, 1, "PrevVerStepsEd", SameLine},
    {"PrevVersionsTS", W::Label, "PrevVerStepsLbl", 2636, nullptr, 0, 0, 1, nullptr, SameLine},
    {"PrevVersionsTS", W::Button, "PrevVerDelBtn", 1639},

    {"ModulesTS", W::CheckList, "ModulesCBL", 1483},
    {"ModulesTS", W::Button, "ModuleUpBtn", 1637},
    {"ModulesTS", W::Button, "ModuleDownBtn", 1638, nullptr, 0, 0, 1, nullptr, SameLine},

    {"TodayTS", W::Check, "TodayTaskCB", 121},
    {"TodayTS", W::Spin, "TodayTasksPrevUD", 1422, nullptr, 1, 40, 1, "TodayTasksPrevEd"},
    {"TodayTS", W::Spin, "TodayTasksPriorUD", 1611, nullptr, 0, 20, 1, "TodayTasksPriorEd", SameLine},
    {"TodayTS", W::Check, "TodayTasksHideComplCB", 1478},
    {"TodayTS", W::Button, "CategoriesBtn", 1794},
    {"TodayTS", W::Check, "ToDayToDoCB", 122},
    {"TodayTS", W::Spin, "TodayToDosPrevUD", 1450, nullptr, 1, 99, 1, "TodayToDosPrevEd"},
    {"TodayTS", W::Check, "TodayDueDateCB", 1423},
    {"TodayTS", W::Check, "TodayToDosHideComplCB", 1427},
    {"TodayTS", W::Button, "ToDosCategoriesBtn", 1794},
    {"TodayTS", W::Check, "ToDayMailCB", 127},
    {"TodayTS", W::Button, "FoldersBtn", 1484, nullptr, 0, 0, 1, nullptr, SameLine},
    {"TodayTS", W::Check, "TodayAnniversCB", 1595},

    {"SheduleTS", W::Group, "WorkDaysGB", 1562},
    {"SheduleTS", W::Check, "CheckBox1", 0},
    {"SheduleTS", W::Check, "CheckBox2", 0, nullptr, 0, 0, 1, nullptr, SameLine},
    {"SheduleTS", W::Check, "CheckBox3", 0, nullptr, 0, 0, 1, nullptr, SameLine},
    {"SheduleTS", W::Check, "CheckBox4", 0, nullptr, 0, 0, 1, nullptr, SameLine},
    {"SheduleTS", W::Check, "CheckBox5", 0, nullptr, 0, 0, 1, nullptr, SameLine},
    {"SheduleTS", W::Check, "CheckBox6", 0, nullptr, 0, 0, 1, nullptr, SameLine},
    {"SheduleTS", W::Check, "CheckBox7", 0, nullptr, 0, 0, 1, nullptr, SameLine},
    {"SheduleTS", W::EndGroup, nullptr},
    {"SheduleTS", W::Time, "WorkStartDTP", 852},
    {"SheduleTS", W::Time, "WorkEndDTP", 853, nullptr, 0, 0, 1, nullptr, SameLine},
    {"SheduleTS", W::Check, "TasksShOnlyWorkTimeCB", 1563},
    {"SheduleTS", W::Combo, "TasksFirstDayCB", 1566, "@days"},
    {"SheduleTS", W::Check, "TasksShOnlyWorkDaysCB", 1430},
    {"SheduleTS", W::Check, "TasksLunarCB", 1582},
    {"SheduleTS", W::Combo, "TasksDefReminderCB", 924},
    {"SheduleTS", W::Combo, "TasksWeekDaysCB", 1612, "@3-14"},
    {"SheduleTS", W::Combo, "TasksMonthWeeksCB", 1613, "@2-10", 0, 0, 1, nullptr, SameLine},
    {"SheduleTS", W::Combo, "TasksYearMonthsCB", 1614, "3|6|9|12|18|24|30|36|42|48", 0, 0, 1, nullptr, SameLine},
    {"SheduleTS", W::Combo, "TasksAgendaDayOrderCB", 1631, "#1632"},
    {"SheduleTS", W::Combo, "TasksShowTimesValuesCB", 1581, "#1633"},
    {"SheduleTS", W::Check, "TasksShowMonthWeekNumbersCB", 8922},
    {"SheduleTS", W::Check, "TasksRemembTableDatesCB", 1455},
    {"SheduleTS", W::Check, "TasksDontStrikeCB", 1640},
    {"SheduleTS", W::Combo, "TasksDisplCatCB", 1420, "#1529"},
    {"SheduleTS", W::Combo, "TaskBackgrCB", 1429},
    {"SheduleTS", W::Combo, "TasksPartItemsCB", 1572, "#1634"},

    {"WeatherTS", W::Check, "WeatherCB", 8201},
    {"WeatherTS", W::EditCombo, "WeatherLocationCB", 8203},
    {"WeatherTS", W::Button, "WeatherLocBtn", 8214, nullptr, 0, 0, 1, nullptr, SameLine},
    {"WeatherTS", W::Label, "WeatherLatLbl", 8206},
    {"WeatherTS", W::Label, "WeatherLngLbl", 8207, nullptr, 0, 0, 1, nullptr, SameLine},
    {"WeatherTS", W::RadioGroup, "WeatherTempRG", 8208, "#8209"},
    {"WeatherTS", W::Label, "WeatherProviderLabLbl", 8212},
    {"WeatherTS", W::Label, "WeatherProviderLbl", 0, nullptr, 0, 0, 1, nullptr, SameLine},
    {"WeatherTS", W::Group, "WeatherLocalGB", 8223},
    {"WeatherTS", W::Check, "WeatherLocalUSCB", 8224},
    {"WeatherTS", W::Check, "WeatherLocalDECB", 8225},
    {"WeatherTS", W::EndGroup, nullptr},

    {"GoogleMeetingTS", W::Label, "GoogleMeetingLbl", 962},
    {"GoogleMeetingTS", W::Label, "GoogleMeeting2Lbl", 964},
    {"GoogleMeetingTS", W::Button, "GoogleMeetingAuthBtn", 999},
    {"GoogleMeetingTS", W::Button, "GoogleMeetingUnauthBtn", 963, nullptr, 0, 0, 1, nullptr, SameLine},

    {"ToDosTS", W::Combo, "ToDosDeleteComplCB", 1583, "#1585"},
    {"ToDosTS", W::Check, "ToDosNoneTimeOnCheckCB", 1523},
    {"ToDosTS", W::Check, "ToDosShowInScheduleCB", 1524},
    {"ToDosTS", W::Check, "ToDosShowSubCB", 970},
    {"ToDosTS", W::Check, "ToDosNoDateOnTopCB", 1528},
    {"ToDosTS", W::Check, "ToDosDontStrikeCB", 1640},
    {"ToDosTS", W::Combo, "ToDosDisplCatCB", 1420, "#1529"},
    {"ToDosTS", W::Combo, "ToDosPartItemsCB", 1571, "#1634"},
    {"ToDosTS", W::Check, "ToDosViewOptionsListCB", 1641},
    {"ToDosTS", W::Check, "ToDosCalcParentCompletionCB", 1642},
    {"ToDosTS", W::Check, "ToDosDontGroupCompletedCB", 1644},
    {"ToDosTS", W::Combo, "ToDosOverdueColorCB", 1643},

    {"NotesTS", W::Edit, "NotesFontEd", 1431},
    {"NotesTS", W::Button, "NotesFontBtn", 47, nullptr, 0, 0, 1, nullptr, SameLine},
    {"NotesTS", W::Combo, "NotesBackColorCB", 1429},
    {"NotesTS", W::Combo, "NotesTreeBackColorCB", 1621},
    {"NotesTS", W::Check, "NotesShowSubCB", 970},
    {"NotesTS", W::Check, "NotesShowTreeLinesCB", 973},
    {"NotesTS", W::Check, "NotesAnchorLineToMarkerCB", 1624},
    {"NotesTS", W::Combo, "NotesAnchorLineColorCB", 8611},

    {"StickyTS", W::Combo, "StDefColorCB", 1467},
    {"StickyTS", W::Spin, "StDefWidthUD", 1468, nullptr, 60, 1000, 10, "StDefWidthEd"},
    {"StickyTS", W::Spin, "StDefHeightUD", 1469, nullptr, 40, 1000, 10, "StDefHeightEd"},

    {"ContactsTS", W::Check, "ContCollectEmailsCB", 1590},
    {"ContactsTS", W::Edit, "ContExitCodeEd", 1428},
    {"ContactsTS", W::Check, "ContNoPictureCB", 3234},
    {"ContactsTS", W::Check, "ContGroupsShowTreeLinesCB", 974},

    {"MailTS", W::Check, "MailSendImmCB", 1479},
    {"MailTS", W::Check, "MailSendAllOnExitCB", 6656},
    {"MailTS", W::Check, "MailCheckDefClientCB", 1550},
    {"MailTS", W::Check, "MailCheckAttCB", 6088},
    {"MailTS", W::Button, "MailKeywordsBtn", 6090, nullptr, 0, 0, 1, nullptr, SameLine},
    {"MailTS", W::Check, "MailNeverSendRRCB", 1599},
    {"MailTS", W::Check, "MailCheckSubjCB", 6095},
    {"MailTS", W::Check, "MailShowProgressDialogCB", 8672},

    {"MailDisplayTS", W::Radio, "MailDefHTMLRB", 6220},
    {"MailDisplayTS", W::Radio, "MailDefPlainRB", 6221, nullptr, 0, 0, 1, nullptr, SameLine},
    {"MailDisplayTS", W::Edit, "MailFontEd", 3661},
    {"MailDisplayTS", W::Button, "MailFontBtn", 47, nullptr, 0, 0, 1, nullptr, SameLine},
    {"MailDisplayTS", W::Combo, "MailBackColorCB", 1429},
    {"MailDisplayTS", W::Check, "MailReplyFormatCB", 1493},
    {"MailDisplayTS", W::Check, "MailMarkReadCB", 1553},
    {"MailDisplayTS", W::Spin, "MailMarkReadUD", 0, nullptr, -1, 60, 1, "MailMarkReadEd", SameLine},
    {"MailDisplayTS", W::Check, "MailReplyNumbersCB", 1530},
    {"MailDisplayTS", W::Check, "MailDontDownloadImagesCB", 1593},
    {"MailDisplayTS", W::Check, "MailImagesCollectedCB", 1594},
    {"MailDisplayTS", W::Check, "MailAutosaveCB", 1532},
    {"MailDisplayTS", W::Spin, "MailAutosaveUD", 0, nullptr, -1, 60, 1, "MailAutosaveEd", SameLine},
    {"MailDisplayTS", W::Check, "MailShowNextCB", 1534},
    {"MailDisplayTS", W::Check, "MailQuoteAllCB", 6655},
    {"MailDisplayTS", W::Check, "MailQuoteSelCB", 6657},
    {"MailDisplayTS", W::Check, "MailEditSubjectCB", 1521},

    {"MailNotifTS", W::Group, "MailNotifSysPan", 1536},
    {"MailNotifTS", W::Check, "MailShowToastsCB", 8750},
    {"MailNotifTS", W::Radio, "MailShowIndividualRB", 8751},
    {"MailNotifTS", W::Radio, "MailShowTotalOnlyRB", 8752},
    {"MailNotifTS", W::EndGroup, nullptr},
    {"MailNotifTS", W::Group, "MailNotifQRVLPan", 1537},
    {"MailNotifTS", W::Check, "MailPlaySoundCB", 6425},
    {"MailNotifTS", W::Edit, "MailSoundFileEd"},
    {"MailNotifTS", W::Button, "MailSoundBrowseBtn", 1647, nullptr, 0, 0, 1, nullptr, SameLine},
    {"MailNotifTS", W::Button, "MailPlayBtn", 1648, nullptr, 0, 0, 1, nullptr, SameLine},
    {"MailNotifTS", W::Label, "MailSound3Lbl", 1649},
    {"MailNotifTS", W::EndGroup, nullptr},

    {"TranslationTS", W::Check, "MailTransEnabledCB", 1661},
    {"TranslationTS", W::Combo, "MailTransLangCB", 1662},
    {"TranslationTS", W::List, "MailTransNeverLB", 1669},
    {"TranslationTS", W::Button, "MailTransNeverRemoveBtn", 802},

    {"SpamTS", W::Check, "SpamExclContCB", 1542},
    {"SpamTS", W::Check, "SpamMarkReadCB", 1543},
    {"SpamTS", W::Radio, "SpamMoveRB", 1545},
    {"SpamTS", W::Radio, "SpamDeleteRB", 1546},
    {"SpamTS", W::Button, "SpamResetBtn", 1547},

    {"PasswordsTS", W::Check, "PassClearCBCB", 1584},
    {"PasswordsTS", W::Spin, "PassClearCBUD", 0, nullptr, 1, 999, 1, "PassClearCBED", SameLine},
    {"PasswordsTS", W::Label, "PassClearCBLbl", 6424, nullptr, 0, 0, 1, nullptr, SameLine},
    {"PasswordsTS", W::Check, "PassShowIconCB", 1573},
    {"PasswordsTS", W::Check, "PassShowPassCB", 1574},
    {"PasswordsTS", W::Check, "PassAutoGenCB", 1576},

    {"TrashTS", W::Check, "TrashDisabledCB", 1560},
    {"TrashTS", W::Check, "CleaningCB", 1457},
    {"TrashTS", W::Group, "CleaningPan", 0},
    {"TrashTS", W::Radio, "AutoPurgeRB", 1458},
    {"TrashTS", W::Spin, "AutoPurgeUD", 0, nullptr, 1, 1000, 1, "AutoPurgeEd", SameLine},
    {"TrashTS", W::Label, "AutoPurgeLbl", 1807, nullptr, 0, 0, 1, nullptr, SameLine},
    {"TrashTS", W::Radio, "EmptyTrashRB", 1403},
    {"TrashTS", W::EndGroup, nullptr},

    {"TabSheet2", W::Check, "SyncFullLogsCB", 1555},
    {"TabSheet2", W::RadioGroup, "SyncConflictRG", 1702, "#1703"},
    {"TabSheet2", W::Button, "SyncDelAllBtn", 1645},

    {"SubsNodeTS", W::Button, "AddSubsBtn", 1132},

    {"SecurityTS", W::CheckList, "LockMinModulesCBL", 1615},
    {"SecurityTS", W::Check, "LockMinPrivateCB", 2106},
    {"SecurityTS", W::CheckList, "LockModulesCBL", 1616},
    {"SecurityTS", W::Check, "LockPrivateCB", 2106},
    {"SecurityTS", W::Combo, "LockIntervalCB", 1617, "#2105"},
    {"SecurityTS", W::Check, "ClearFilesHistoryCB", 1465},
    {"SecurityTS", W::Check, "ShowPrivateCB", 1433},
    {"SecurityTS", W::Check, "ExportPrivateCB", 1406},

    {"SyncTS", W::Group, "SyncIPPan", 0},
    {"SyncTS", W::Edit, "SyncIPEd", 4236},
    {"SyncTS", W::EndGroup, nullptr},
    {"SyncTS", W::Group, "SyncPortPan", 0},
    {"SyncTS", W::Edit, "SyncPortEd", 1499},
    {"SyncTS", W::EndGroup, nullptr},
    {"SyncTS", W::Edit, "SyncNameEd", 652},
    {"SyncTS", W::Group, "SyncURLPan", 0},
    {"SyncTS", W::Edit, "SyncURLEd", 4206},
    {"SyncTS", W::EndGroup, nullptr},
    {"SyncTS", W::Group, "SubsPan", 0},
    {"SyncTS", W::Combo, "SubsAssignedColorCB", 1115},
    {"SyncTS", W::Combo, "SubsRefreshCB", 1118, "#1119"},
    {"SyncTS", W::Check, "SubsRemAlertsCB", 1116},
    {"SyncTS", W::Check, "SubsRemAttachmentsCB", 1117},
    {"SyncTS", W::EndGroup, nullptr},
    {"SyncTS", W::Group, "SyncLoginPan", 0},
    {"SyncTS", W::Edit, "SyncLoginEd", 97},
    {"SyncTS", W::EndGroup, nullptr},
    {"SyncTS", W::Group, "SyncPassPan", 0},
    {"SyncTS", W::Password, "SyncPassEd", 91},
    {"SyncTS", W::EndGroup, nullptr},
    {"SyncTS", W::Group, "SyncQRVLGB", 3303},
    {"SyncTS", W::Edit, "SyncQRVLLoginEd", 5002},
    {"SyncTS", W::Password, "SyncQRVLPassEd", 5003},
    {"SyncTS", W::Password, "SyncQRVLDataPassEd", 5004},
    {"SyncTS", W::EndGroup, nullptr},
    {"SyncTS", W::Group, "SyncModPan", 1472},
    {"SyncTS", W::Group, "SyncTasksPan", 0},
    {"SyncTS", W::Check, "SyncTasksCB", 121},
    {"SyncTS", W::Button, "SyncGoogleCalBtn", 3911, nullptr, 0, 0, 1, nullptr, SameLine},
    {"SyncTS", W::Group, "TasksParamPan", 0},
    {"SyncTS", W::Combo, "DateRangeFromCB", 4294, "#4296"},
    {"SyncTS", W::Combo, "DateRangeToCB", 4295, "#4297", 0, 0, 1, nullptr, SameLine},
    {"SyncTS", W::EndGroup, nullptr},
    {"SyncTS", W::Combo, "CalendarsCB", 121},
    {"SyncTS", W::EndGroup, nullptr},
    {"SyncTS", W::Check, "SyncToDosCB", 122},
    {"SyncTS", W::Check, "SyncNotesCB", 123},
    {"SyncTS", W::Check, "SyncContCB", 124},
    {"SyncTS", W::Check, "SyncPassEntrCB", 128},
    {"SyncTS", W::Group, "SyncMasterPassPan", 0},
    {"SyncTS", W::Label, "SyncMasterPassLab", 4241},
    {"SyncTS", W::Password, "SyncMasterPassEd", 91},
    {"SyncTS", W::EndGroup, nullptr},
    {"SyncTS", W::EndGroup, nullptr},
    {"SyncTS", W::Group, "SyncRunPan", 4208},
    {"SyncTS", W::Check, "OnStartCB", 4209},
    {"SyncTS", W::Check, "OnExitCB", 4210},
    {"SyncTS", W::Check, "RunEveryCB", 4223},
    {"SyncTS", W::Spin, "RunEveryUD", 0, nullptr, 0, 1000, 1, "RunEveryEd", SameLine},
    {"SyncTS", W::Label, "Label14", 1409, nullptr, 0, 0, 1, nullptr, SameLine},
    {"SyncTS", W::EndGroup, nullptr},
    {"SyncTS", W::Check, "SyncCreateCalCB", 4239},
    {"SyncTS", W::Group, "DirectionGB", 1471},
    {"SyncTS", W::Radio, "Direction1RB", 0},
    {"SyncTS", W::Radio, "Direction2RB", 0},
    {"SyncTS", W::Radio, "Direction3RB", 0},
    {"SyncTS", W::EndGroup, nullptr},
    {"SyncTS", W::Check, "SyncDelItemsCB", 4225},
    {"SyncTS", W::Check, "SyncAndrAttCB", 4281},
    {"SyncTS", W::Button, "SyncDeleteBtn", 4226},
};
// clang-format on

QString plainText(int id)
{
    // Removes the keyboard mnemonic mark, so "&File" becomes "File". Used where the mark would be
    // shown or read aloud as a character: headings and accessible names, and also group titles,
    // which thereby get no shortcut. Labels and buttons take LangText unchanged and keep their
    // shortcut.
    return LangText(id).remove(u'&');
}

// Expands an Items string into list entries. The order of the entries is the order of the combo
// box indexes or radio buttons, so changing a string moves the meaning of an index for whatever
// works with it.
QStringList specItems(const char *items)
{
    const QString spec = QString::fromUtf8(items);
    // Must be tested before the general '@' form below: "@days" starts with '@' too, but has no
    // '-', so the range there would lack its second number.
    if (spec == QLatin1String("@days")) {
        QStringList days;
        // QLocale numbers the days from 1 for Monday to 7 for Sunday, so index 0 is Monday and
        // index 6 is Sunday, whatever day the locale starts its week with.
        for (int day = 1; day <= 7; ++day)
            days << QLocale().dayName(day, QLocale::LongFormat);
        return days;
    }
    // A number range with both ends included: "@3-14" splits into 3 and 14 and gives the twelve
    // entries "3" to "14", so index i stands for i + 3. Likewise "@2-10" gives nine entries, and
    // index i stands for i + 2.
    if (spec.startsWith(u'@')) {
        const QStringList range = spec.mid(1).split(u'-');
        QStringList numbers;
        for (int n = range[0].toInt(); n <= range[1].toInt(); ++n)
            numbers << QString::number(n);
        return numbers;
    }
    // Fixed entries and language texts can be mixed. A "#n" part adds as many entries as
    // OptionTextLines returns for text n, so "#1415|#1417" joins the lines of two texts, and the
    // indexes of the second part depend on the length of the first. Mnemonic marks are removed
    // from language texts; fixed parts go in as written.
    QStringList result;
    for (const QString &part : spec.split(u'|')) {
        if (part.startsWith(u'#'))
            for (const QString &line : OptionTextLines(part.mid(1).toInt()))
                result << QString(line).remove(u'&');
        else
            result << part;
    }
    return result;
}

// Builds one page from its rows, fed to add() in table order. It owns nothing: the widgets and
// layouts belong to their Qt parents, and the builder is dropped when the page is done.
struct TPageBuilder
{
    // The outermost widget. New controls start as its children; a layout inside a group box then
    // moves them under that box.
    QWidget *page;
    // The page's own layout at the bottom, then one for each open group. On SyncTS it grows to
    // four inside TasksParamPan: page, SyncModPan, SyncTasksPan, TasksParamPan. It must not become
    // empty, since current() reads its last element.
    std::vector<QBoxLayout *> layouts;
    // The line that the next SameLine control joins. Null at the start of a page and at both ends
    // of a group.
    QBoxLayout *line = nullptr;

    QBoxLayout *current() { return layouts.back(); }

    // Puts a widget on the open line or on a new one in the innermost group. AutoSaveCB starts a
    // line, then AutoSaveUD and AutoSaveLbl join it, which reads as one sentence with a number in
    // the middle. Afterwards line is the line holding the widget, which labelled() and add() rely
    // on.
    void place(QWidget *widget, bool sameLine)
    {
        // A missing line wins over the flag, so a SameLine control at the start of a page or group
        // still gets a place.
        if (!sameLine || !line) {
            line = new QHBoxLayout;
            current()->addLayout(line);
        }
        // Buttons keep their own width at the start of their place.
        line->addWidget(widget, 0, qobject_cast<QPushButton *>(widget) ? Qt::AlignLeft : Qt::Alignment());
    }

    // Places a control together with its label, or gives an unlabelled control an accessible name
    // from its surroundings. The label goes first, so that the control follows it on the same
    // line.
    void labelled(QWidget *control, const TControlSpec &spec)
    {
        if (spec.TextId) {
            auto *label = new QLabel(LangText(spec.TextId), page);
            // The buddy link makes the label's mnemonic move the focus to the control, which is
            // why the label text keeps its '&'.
            label->setBuddy(control);
            // SameLine applies to the label and the control comes along: TimeFormatCB's label
            // joins the line of DateFormatCB, giving label, combo, label, combo on one line.
            place(label, spec.Flags & SameLine);
            // The label has no object name of its own, so this property is the way from a control
            // to its label.
            control->setProperty("labelWidget", QVariant::fromValue<QWidget *>(label));
            control->setAccessibleName(plainText(spec.TextId).remove(u':'));
            // Added to the line directly, because place() without SameLine would push the control
            // below its label.
            line->addWidget(control);
        } else {
            // Named after the box or radio button it belongs to, for a screen reader.
            if (line && (spec.Flags & SameLine) && line->count() > 0)
                if (auto *owner = qobject_cast<QAbstractButton *>(line->itemAt(line->count() - 1)->widget()))
                    control->setAccessibleName(QString(owner->text()).remove(u'&'));
            // The order matters on both sides. Before this call the last item on the line is the
            // neighbour that gives the name, as AutoSaveCB does for AutoSaveUD; afterwards it
            // would be the control itself. The search below needs the control placed, since the
            // layout makes it a child of its group box; until then its parent is the page and no
            // group would be found.
            place(control, spec.Flags & SameLine);
            // Else after the group it stands in.
            if (control->accessibleName().isEmpty())
                for (QWidget *up = control->parentWidget(); up && up != page; up = up->parentWidget())
                    if (auto *group = qobject_cast<QGroupBox *>(up); group && !group->title().isEmpty()) {
                        // The nearest group with a title wins and untitled groups are passed over.
                        // MailSoundFileEd, which has no text and starts its own line, is named
                        // after the title of MailNotifQRVLPan.
                        control->setAccessibleName(group->title());
                        break;
                    }
        }
    }

    // Creates the widget of one row and places it. Rows depend on their predecessors through line
    // and layouts, so they must come in table order and each Group needs its EndGroup on the same
    // page. A new W value needs a case here, or its rows build nothing.
    void add(const TControlSpec &spec)
    {
        const QString name = QLatin1String(spec.Name ? spec.Name : "");
        const bool same = spec.Flags & SameLine;
        switch (spec.Widget) {
        case W::Check:
        case W::Radio:
        case W::Button: {
            QAbstractButton *button =
                spec.Widget == W::Check   ? static_cast<QAbstractButton *>(new QCheckBox(page))
                : spec.Widget == W::Radio ? static_cast<QAbstractButton *>(new QRadioButton(page))
                                          : new QPushButton(page);
            // Radio buttons with the same parent exclude one another. StartModuleRB and
            // StartLastRB form a pair inside StartModuleGB, while MailDefHTMLRB and MailDefPlainRB
            // form one directly on their page. A second, independent choice on such a page needs a
            // group of its own.
            button->setObjectName(name);
            if (spec.TextId)
                button->setText(LangText(spec.TextId));
            // Maximum lets a button be no wider than its text asks for, so captions of different
            // length in different languages fit without the button filling the line.
            if (spec.Widget == W::Button)
                button->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
            place(button, same);
            break;
        }
        case W::Combo:
        case W::EditCombo: {
            auto *combo = new QComboBox(page);
            combo->setObjectName(name);
            combo->setEditable(spec.Widget == W::EditCombo);
            // The check for null matters: splitting an empty string still yields one empty part,
            // so the combo box would start with a blank entry.
            if (spec.Items)
                combo->addItems(specItems(spec.Items));
            labelled(combo, spec);
            break;
        }
        case W::Edit:
        case W::Password: {
            auto *edit = new QLineEdit(page);
            edit->setObjectName(name);
            if (spec.Widget == W::Password)
                edit->setEchoMode(QLineEdit::Password);
            labelled(edit, spec);
            break;
        }
        case W::Spin: {
            auto *spin = new QSpinBox(page);
            spin->setObjectName(name);
            // Must be set before a value is, because a spin box clamps values to its range and
            // starts with 0 to 99. StDefWidthUD runs from 60 to 1000 in steps of 10;
            // MailMarkReadUD and MailAutosaveUD go down to -1.
            spin->setRange(spec.Min, spec.Max);
            spin->setSingleStep(spec.Step);
            // The edit inside keeps the name of the edit paired with the up-down.
            if (auto *edit = spin->findChild<QLineEdit *>())
                edit->setObjectName(QLatin1String(spec.EditName));
            // Comes after the inner edit is renamed, but names the spin box itself: the label's
            // buddy, the labelWidget property and the accessible name belong to the outer control.
            labelled(spin, spec);
            break;
        }
        case W::Label: {
            // Without a text id the label starts empty, as BackupLastLB does beside its caption
            // label.
            auto *label = new QLabel(spec.TextId ? LangText(spec.TextId) : QString(), page);
            label->setObjectName(name);
            // A label on its own line may be a long note and wraps. One that continues a line,
            // such as the unit after a number, stays in one piece.
            label->setWordWrap(!same);
            place(label, same);
            break;
        }
        case W::List:
        // Does by hand what labelled() does, because the label stands above the list rather than
        // beside it: both go on lines of their own. A SameLine control in the next row would land
        // beside the list, not beside its label.
        case W::CheckList: {
            auto *list = new QListWidget(page);
            list->setObjectName(name);
            if (spec.Widget == W::List)
                list->setSelectionMode(QAbstractItemView::ExtendedSelection);
            if (spec.TextId) {
                auto *label = new QLabel(LangText(spec.TextId), page);
                label->setBuddy(list);
                place(label, false);
                list->setProperty("labelWidget", QVariant::fromValue<QWidget *>(label));
                list->setAccessibleName(plainText(spec.TextId).remove(u':'));
            }
            // Caps the height so that a long list scrolls by itself instead of pushing the rest of
            // the page down.
            list->setMaximumHeight(150);
            place(list, false);
            break;
        }
        case W::Time: {
            auto *time = new QTimeEdit(page);
            time->setObjectName(name);
            // Fixed 24-hour form, independent of the time format chosen on the general page.
            time->setDisplayFormat(QStringLiteral("HH:mm"));
            labelled(time, spec);
            break;
        }
        // Group opens a container for the rows up to its EndGroup. RadioGroup is complete in one
        // row and opens nothing, so an EndGroup after it would close the group around it, or the
        // page itself.
        case W::Group:
        case W::RadioGroup: {
            auto *group = new QGroupBox(spec.TextId ? plainText(spec.TextId) : QString(), page);
            group->setObjectName(name);
            // A group without a title serves to hold its controls together under one name and
            // parent, so it is drawn without the full frame.
            if (!spec.TextId)
                group->setFlat(true);
            // Placed while current() is still the outer layout. Pushing the inner layout first
            // would put the box into itself.
            place(group, same);
            auto *inner = new QVBoxLayout(group);
            if (spec.Widget == W::RadioGroup) {
                // Exclusive by default. The buttons are added without ids and Qt then assigns
                // negative ones, so a choice is told by the button's position in the group, not by
                // its id.
                auto *buttons = new QButtonGroup(group);
                for (const QString &item : specItems(spec.Items)) {
                    auto *radio = new QRadioButton(item, group);
                    buttons->addButton(radio);
                    inner->addWidget(radio);
                }
            } else {
                // From here on current() is the inside of this box, until the matching EndGroup
                // takes it off again.
                layouts.push_back(inner);
            }
            // Closes the outer line. Otherwise a first inner control marked SameLine would end up
            // beside the box instead of in it.
            line = nullptr;
            break;
        }
        case W::EndGroup:
            // Returns to the layout around the group. The two EndGroup rows that finish ProxyTS
            // close ProxyAuthPan first and then ProxyGB. One too many would remove the page's own
            // layout, and the next current() would read an empty stack.
            layouts.pop_back();
            // The group's last line must not take further controls, so a SameLine control after
            // the group starts a new line below it.
            line = nullptr;
            break;
        // A small table of three equally wide columns without expand marks; buildPages gives
        // FontPreviewVT its headings and rows. The row's text id is not used here.
        case W::Tree: {
            auto *tree = new QTreeWidget(page);
            tree->setObjectName(name);
            tree->setColumnCount(3);
            tree->setRootIsDecorated(false);
            tree->setMaximumHeight(110);
            tree->header()->setSectionResizeMode(QHeaderView::Stretch);
            place(tree, false);
            break;
        }
        case W::HotKey: {
            auto *edit = new THotKey(page);
            edit->setObjectName(name);
            edit->setFixedWidth(220);
            labelled(edit, spec);
            // labelled() has just left line pointing at the line of this edit, so the gap of 8
            // applies between the label and the edit there and nowhere else.
            line->setSpacing(8);
            break;
        }
        // Shows no caption: the text id serves as the accessible name alone. The minimum height
        // keeps many commands in view, and a smaller window scrolls the page instead.
        case W::CommandTree: {
            auto *tree = new QTreeWidget(page);
            tree->setObjectName(name);
            tree->setColumnCount(1);
            tree->setHeaderHidden(true);
            tree->setMinimumHeight(420);
            tree->setAccessibleName(plainText(spec.TextId));
            place(tree, false);
            break;
        }
        }
        // The stretch takes the spare width, so the controls before it stay together at the left;
        // without it the three buttons under ShortCutsVT would share the width and spread out. Set
        // the flag on the last control of a line, since a later SameLine control would come after
        // the gap. A Group row leaves no line, hence the second check.
        if ((spec.Flags & LineEnds) && line)
            line->addStretch(1);
    }
};

} // namespace

// The list is built at the first call and kept for the life of the program, so references and
// pointers into it stay valid. Pages with the same module number go together: NotesTS and StickyTS
// both depend on module 3.
const std::vector<TOptionsPageInfo> &TOptionsDialog::Pages()
{
    static const std::vector<TOptionsPageInfo> pages = {
        {"GeneralTS", 1404, nullptr, -1},     {"PortableTS", 1440, nullptr, -1},
        {"AutoSaveTS", 1407, nullptr, -1},    {"BackupTS", 1412, nullptr, -1},
        {"ShortCutsTS", 1449, nullptr, -1},   {"SpellingTS", 1551, nullptr, -1},
        {"DropboxTS", 0, "Dropbox", -1},      {"ProxyTS", 1497, nullptr, -1},
        {"AppearanceTS", 1597, nullptr, -1},  {"PrevVersionsTS", 8597, nullptr, -1},
        {"ModulesTS", 1452, nullptr, -1},     {"TodayTS", 803, nullptr, 0},
        {"SheduleTS", 121, nullptr, 1},       {"WeatherTS", 8200, nullptr, 1},
        {"GoogleMeetingTS", 989, nullptr, 1}, {"ToDosTS", 122, nullptr, 2},
        {"NotesTS", 123, nullptr, 3},         {"StickyTS", 1466, nullptr, 3},
        {"ContactsTS", 124, nullptr, 4},      {"MailTS", 127, nullptr, 5},
        {"MailDisplayTS", 1531, nullptr, 5},  {"MailNotifTS", 1535, nullptr, 5},
        {"TranslationTS", 1660, nullptr, 5},  {"SpamTS", 1540, nullptr, 5},
        {"PasswordsTS", 128, nullptr, 6},     {"TrashTS", 126, nullptr, 7},
        {"TabSheet2", 168, nullptr, -1},      {"SubsNodeTS", 1120, nullptr, -1},
        {"SecurityTS", 1460, nullptr, -1},    {"SyncTS", 0, "", -1},
    };
    return pages;
}

// Creates the pages in the order of Pages() and adds them to the stack in that order, so the two
// must be changed together with anything that uses a page's position. m_pages must exist already
// and belong to this dialog, or the lookups by name after the loop find nothing.
void TOptionsDialog::buildPages()
{
    for (const TOptionsPageInfo &info : Pages()) {
        auto *scroll = new QScrollArea(m_pages);
        // Lets the page follow the width of the window; when the page needs more room than there
        // is, the area scrolls.
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        auto *page = new QWidget;
        page->setObjectName(QLatin1String(info.Name));
        auto *caption =
            new QLabel(info.TextId ? plainText(info.TextId) : QString::fromUtf8(info.FixedCaption), page);
        // The heading is enlarged relative to the font in use rather than set to a fixed size: 9
        // points become 11.7, in bold.
        QFont big = caption->font();
        big.setPointSizeF(big.pointSizeF() * 1.3);
        big.setBold(true);
        caption->setFont(big);
        // A new builder starts with the page's layout as its single level and with no open line,
        // so nothing carries over from the page before.
        TPageBuilder builder{page, {new QVBoxLayout(page)}};
        builder.current()->addWidget(caption);
        for (const TControlSpec &spec : Controls)
            if (qstrcmp(spec.Page, info.Name) == 0)
                builder.add(spec);
        // Takes the height left over, so a short page keeps its controls at the top. It reaches
        // the page's own layout because the groups are closed by now.
        builder.current()->addStretch(1);
        // Comes after the page has its layout, as QScrollArea requires. It also gives the page a
        // parent; before this the page and its controls are not part of the dialog and findChild
        // cannot see them.
        scroll->setWidget(page);
        m_pages->addWidget(scroll);
    }
    // The association caption names the extension it registers.
    if (auto *associate = findChild<QCheckBox *>(QStringLiteral("AssociateExtCB")))
        associate->setText(LangText(1441).replace(QLatin1String("%s"), QStringLiteral(".qrvl")));
    // The same sample text fills the three headings, in capitals, and four rows below them. The
    // number of strings matches the three columns set when the tree was created.
    if (auto *preview = findChild<QTreeWidget *>(QStringLiteral("FontPreviewVT"))) {
        const QString heading = LangText(834).toUpper();
        preview->setHeaderLabels({heading, heading, heading});
        for (int row = 0; row < 4; ++row)
            new QTreeWidgetItem(preview, {LangText(834), LangText(834), LangText(834)});
    }
    // The table gives these boxes no text, since their captions come from the locale. The number
    // in the name is the weekday: CheckBox1 is Monday and CheckBox7 is Sunday.
    for (int tag = 1; tag <= 7; ++tag)
        if (auto *day = findChild<QCheckBox *>(QStringLiteral("CheckBox%1").arg(tag))) {
            day->setText(QLocale().dayName(tag, QLocale::ShortFormat));
            // Stores the weekday on the box itself, so code that has the box can read the day
            // without taking its name apart.
            day->setProperty("Tag", tag);
        }
}
