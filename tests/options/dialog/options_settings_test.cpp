// The settings table through the window: a value of the settings file shows in its control, OK
// writes it back (or its listed neighbour), a missing key shows its default, every control of the
// table reaches its setting, and entries no setting can hold are refused with nothing changed.

#include "options_dialog_fixture.h"

#include "options/dialog/options_settings.h"

#include "app/start/instance.h"

#include <gtest/gtest.h>

#include <QPushButton>
#include <QStackedWidget>
#include <QTreeWidget>

using namespace optionstest;

namespace {

// One trip through the window: ini is read, control must show shown, and OK without any change
// must leave written under section and key. Shown and written differ where the control translates
// the value: WorkStart 510 is minutes and shows as 08:30, and #E3E3E3 is written as the decimal
// number 14935011.
struct TShownCase
{
    // An empty text gives no key at all, so such a row tests the default.
    const char *ini;     // the settings file before
    const char *section; // nullptr: the window-layout section of this desktop
    const char *key;
    // Several controls can share one key, each showing its part of it. SpellCheckModules=8 has
    // only bit 3 set, which ticks the tasks box and leaves the to-dos box empty; WorkDays=96 is 32
    // + 64 and so ticks CheckBox7.
    const char *control;
    // In the form controlState gives: 0, 1 or 2 for an unticked, ticked or half-ticked box, the
    // text of a list's current entry, or each caption of a check list followed by + or -.
    const char *shown;
    // May differ from ini, since only a value the control can offer comes back: YearViewMonths 20
    // becomes 18. The lock mask 258 is 256 + 2 and returns as -254, which is -256 + 2, so its low
    // eight bits stay 2. An empty text means that the file gives no value for the key.
    const char *written; // what OK without a change leaves in the file
};

// clang-format off
const TShownCase ShownCases[] = {
    {"[Options]\nMinimizeToTray=1\n", "Options", "MinimizeToTray", "MinimizeCB", "1", "1"},
    {"", "Options", "MinimizeToTray", "MinimizeCB", "0", "0"},
    {"", "Options", "StoreStatistics", "StoreStatisticsCB", "1", "1"},
    // A date format the list does not offer is shown first and kept.
    {"[Formats]\nUseSystem=0\nShortDate=yyyy/dd/MM\n", "Formats", "ShortDate", "DateFormatCB", "yyyy/dd/MM", "yyyy/dd/MM"},
    {"[Formats]\nUseSystem=0\nTime=HH:mm\n", "Formats", "Time", "TimeFormatCB", "HH:mm", "HH:mm"},
    {"[Options]\nStartModule=-1\n", "Options", "StartModule", "StartLastRB", "1", "-1"},
    {"[Options]\nStartModule=4\n", "Options", "StartModule", "StartModuleCB", "Contacts", "4"},
    {"", "Options", "AutoSaveTime", "AutoSaveCB", "0", "0"},
    {"[Options]\nAutoSaveTime=15\n", "Options", "AutoSaveTime", "AutoSaveUD", "15", "15"},
    {"", "Backup", "FolderType", "BackupFolderCB", "1", "0"},
    {"[Backup]\nFolderType=1\n", "Backup", "FolderType", "BackupFolderTypeCB", "A chosen folder", "1"},
    {"", "Backup", "OnlineType", "BackupOnlineCB", "0", "-1"},
    {"[Backup]\nOnlineType=2\n", "Backup", "OnlineType", "BackupServiceCB", "OneDrive", "2"},
    {"", "Backup", "Copies", "BackupCopUD", "3", "3"},
    {"[Options]\nSpellCheckModules=8\n", "Options", "SpellCheckModules", "SpChTasksCB", "1", "8"},
    {"[Options]\nSpellCheckModules=8\n", "Options", "SpellCheckModules", "SpChToDosCB", "0", "8"},
    {"", "Proxy", "Type", "ProxyCB", "0", "0"},
    {"[Proxy]\nType=3\n", "Proxy", "Type", "ProxyTypeCB", "SOCKS5", "3"},
    {"[Proxy]\nPort=8080\n", "Proxy", "Port", "ProxyPortEd", "8080", "8080"},
    {"", nullptr, "FontSize", "FontSizeCB", "10", "10"},
    {"", "Options", "GridLinesColor", "GridLinesColorCB", "#E3E3E3", "14935011"},
    {"[Options]\nAlternateLinesColor=$00123456\n", "Options", "AlternateLinesColor", "AlternateLinesColorCB", "#123456", "1193046"},
    {"", "Options", "Theme", "ThemeCB", "Follow the desktop", "2"},
    {"[Options]\nTheme=0\n", "Options", "Theme", "ThemeCB", "Light", "0"},
    {"", "Options", "PrevVersionsDays", "PrevVerDaysUD", "90", "90"},
    {"[Options]\nPrevVersionsSteps=0\n", "Options", "PrevVersionsSteps", "PrevVerStepsCB", "0", "0"},
    {"[Today]\nTasksPreview=7\n", "Today", "TasksPreview", "TodayTasksPrevUD", "7", "7"},
    {"[Tasks]\nWorkDays=31\n", "Tasks", "WorkDays", "CheckBox6", "0", "31"},
    {"[Tasks]\nWorkDays=96\n", "Tasks", "WorkDays", "CheckBox7", "1", "96"},
    {"[Tasks]\nWorkStart=510\n", "Tasks", "WorkStart", "WorkStartDTP", "08:30", "510"},
    {"[Tasks]\nFirstDay=6\n", "Tasks", "FirstDay", "TasksFirstDayCB", "Sunday", "6"},
    {"[Tasks]\nAlternativeCalendar=1\n", "Tasks", "AlternativeCalendar", "TasksLunarCB", "1", "1"},
    {"[Tasks]\nAlternativeCalendar=2\n", "Tasks", "AlternativeCalendar", "TasksLunarCB", "0", "0"},
    {"[Tasks]\nWeekViewDays=10\n", "Tasks", "WeekViewDays", "TasksWeekDaysCB", "10", "10"},
    {"[Tasks]\nMonthViewWeeks=4\n", "Tasks", "MonthViewWeeks", "TasksMonthWeeksCB", "4", "4"},
    // Not a listed choice: the nearest one shows and is written.
    {"[Tasks]\nYearViewMonths=20\n", "Tasks", "YearViewMonths", "TasksYearMonthsCB", "18", "18"},
    {"[Tasks]\nAgendaLeftToRight=0\n", "Tasks", "AgendaLeftToRight", "TasksAgendaDayOrderCB", "Top to bottom", "0"},
    {"[Tasks]\nShowTimesType=2\n", "Tasks", "ShowTimesType", "TasksShowTimesValuesCB", "Start time", "1"},
    {"[Tasks]\nShowTimesType=3\n", "Tasks", "ShowTimesType", "TasksShowTimesValuesCB", "Start and end time", "3"},
    {"[Tasks]\nDisplCat=0\n", "Tasks", "DisplCat", "TasksDisplCatCB", "Whole item", "0"},
    {"[Tasks]\nDontAskForPartItems=-1\n", "Tasks", "DontAskForPartItems", "TasksPartItemsCB", "All items", "-1"},
    {"[Tasks]\nWeatherLocalProviders=US \n", "Tasks", "WeatherLocalProviders", "WeatherLocalUSCB", "1", "US"},
    {"[Tasks]\nWeatherLocalProviders=US \n", "Tasks", "WeatherLocalProviders", "WeatherLocalDECB", "0", "US"},
    {"[Tasks]\nWeatherTempUnits=1\n", "Tasks", "WeatherTempUnits", "WeatherTempRG", "1", "1"},
    // The purge age snaps to a listed one.
    {"[ToDos]\nDeleteCompletedDaysAfter=100\n", "ToDos", "DeleteCompletedDaysAfter", "ToDosDeleteComplCB", "After 2 months", "62"},
    {"", "ToDos", "ViewOptionsList", "ToDosViewOptionsListCB", "1", "-1"},
    {"[ToDos]\nViewOptionsList=1\n", "ToDos", "ViewOptionsList", "ToDosViewOptionsListCB", "0", "1"},
    {"", "ToDos", "CalcParentCompletion", "ToDosCalcParentCompletionCB", "0", "-1"},
    {"", "ToDos", "OverdueColor", "ToDosOverdueColorCB", "#20000000", "536870912"},
    {"[NotesDefFont]\nName=Arial\nSize=14\n", "NotesDefFont", "Size", "NotesFontEd", "Arial 14", "14"},
    {"[Sticky]\nWidth=350\n", "Sticky", "Width", "StDefWidthUD", "350", "350"},
    {"[Contacts]\nExitCode=call-7\n", "Contacts", "ExitCode", "ContExitCodeEd", "call-7", "call-7"},
    {"[Mail]\nDefTextFormat=1\n", "Mail", "DefTextFormat", "MailDefPlainRB", "1", "1"},
    {"", "Mail", "DefTextFormat", "MailDefHTMLRB", "1", "0"},
    {"[Mail]\nMarkReadAfter=-1\n", "Mail", "MarkReadAfter", "MailMarkReadCB", "0", "-1"},
    {"", "Mail", "MarkReadAfter", "MailMarkReadUD", "3", "3"},
    {"[Mail]\nDontQuote=1\n", "Mail", "DontQuote", "MailQuoteAllCB", "0", "1"},
    {"[Mail]\nShowIndividual=0\n", "Mail", "ShowIndividual", "MailShowTotalOnlyRB", "1", "0"},
    {"[SpamFilter]\nDelete=1\n", "SpamFilter", "Delete", "SpamDeleteRB", "1", "1"},
    {"[Passwords]\nClearCBSecondsAfter=0\n", "Passwords", "ClearCBSecondsAfter", "PassClearCBUD", "60", "0"},
    {"[Passwords]\nClearCBSecondsAfter=45\n", "Passwords", "ClearCBSecondsAfter", "PassClearCBCB", "1", "45"},
    {"[Trash]\nEnabled=0\n", "Trash", "Enabled", "TrashDisabledCB", "1", "0"},
    {"", "Trash", "DeleteDays", "CleaningCB", "0", "-1"},
    {"[Trash]\nDeleteDays=30\n", "Trash", "DeleteDays", "AutoPurgeUD", "30", "30"},
    {"[Trash]\nDeleteDays=0\n", "Trash", "DeleteDays", "EmptyTrashRB", "1", "0"},
    {"[Sync]\nConflictReplace=1\n", "Sync", "ConflictReplace", "SyncConflictRG", "1", "1"},
    // The lock masks keep the bits above the modules.
    {"[Lock]\nModules=258\n", "Lock", "Modules", "LockModulesCBL",
     "Today-,Mail-,Calendar+,To-dos-,Notes-,Contacts-,Passwords-,Trash-", "-254"},
    {"[Lock]\nInterval=20\n", "Lock", "Interval", "LockIntervalCB", "30 minutes", "30"},
    {"[Options]\nHidePrivate=1\n", "Options", "HidePrivate", "ShowPrivateCB", "2", "1"},
    {"", "Options", "HidePrivate", "ShowPrivateCB", "1", ""},
};
// clang-format on

class OptionsSettingsTest : public OptionsDialogTest
{
};

} // namespace

TEST_F(OptionsSettingsTest, EveryRowShowsTheFileAndOkWritesItBack)
{
    for (const TShownCase &c : ShownCases) {
        // All rows pass through the same statements, so without this a failure would not tell
        // which row it belongs to.
        SCOPED_TRACE(std::string(c.control) + " from \"" + c.ini + "\"");
        // Settings are global. Without the reset, a key missing from this row's file could still
        // hold the value of the row before.
        ResetSettings();
        readSettings(c.ini);
        open();
        // Read before OK, so it tests loading alone; the comparison at the end tests saving.
        EXPECT_EQ(controlState(control(QLatin1String(c.control))), QLatin1String(c.shown));
        ASSERT_TRUE(dialog->OKBtnClick());
        dialog.reset();
        // The layout section is named after the desktop the test runs on, so its name is only
        // known at run time.
        const QString section = c.section ? QLatin1String(c.section) : LayoutSectionName();
        // The weather providers are stored with a blank after each code, as in "US ", while the
        // table lists plain "US".
        EXPECT_EQ(written().value(section, QLatin1String(c.key)).trimmed(), QLatin1String(c.written));
    }
}

// Each control of the table, changed by the user, changes what the settings file holds.
TEST_F(OptionsSettingsTest, EveryControlOfTheTableReachesItsSetting)
{
    // Written by OK steps of their own or only with another control; their own tests cover them.
    const QStringList ownTests = {"AutoRunCB",          "AssociateExtCB", "ThemeCB",
                                  "TasksDefReminderCB", "ModulesCBL",     "ProxyAuthCB"};
    readSettings("");
    // The file that goes with the defaults. Each row starts from these bytes again, so a
    // difference at the end comes from that row's one control.
    const QByteArray before = fileBytes();
    for (const TOptionRow &row : OptionsSettingsTable()) {
        const QString name = QLatin1String(row.Control);
        if (ownTests.contains(name))
            continue;
        SCOPED_TRACE(name.toStdString());
        ResetSettings();
        readSettings(before);
        open();
        // Fetched anew for every row, because the widgets go away with the window at the end of
        // each pass.
        QWidget *w = control(name);
        ASSERT_NE(w, nullptr);
        // Anything but a full tick becomes ticked, so a half-ticked box such as ShowPrivateCB
        // changes as well.
        if (auto *box = qobject_cast<QCheckBox *>(w)) {
            box->setCheckState(box->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
        } else if (auto *radio = qobject_cast<QRadioButton *>(w)) {
            // A ticked radio button cannot be unticked by itself; its partner has to be ticked
            // instead. A row whose radio button is on by default therefore has to name a Partner.
            if (radio->isChecked())
                control<QRadioButton>(QLatin1String(row.Partner))->setChecked(true);
            else
                radio->setChecked(true);
        } else if (auto *combo = qobject_cast<QComboBox *>(w)) {
            // The typed 15 has to be acceptable and differ from the default, as it does for the
            // font size, which starts at 10. A fixed list moves on by one and wraps from its last
            // entry to the first, which is a change only if it has at least two.
            if (combo->isEditable())
                combo->setEditText(QStringLiteral("15"));
            else
                combo->setCurrentIndex((combo->currentIndex() + 1) % combo->count());
        } else if (auto *spin = qobject_cast<QSpinBox *>(w)) {
            // At the maximum a step up would be cut off and change nothing, so the value goes down
            // instead.
            spin->setValue(spin->value() < spin->maximum() ? spin->value() + spin->singleStep()
                                                           : spin->value() - spin->singleStep());
        } else if (auto *edit = qobject_cast<QLineEdit *>(w)) {
            // A digit can be added to a text as well as to a number, so the same step serves both
            // kinds of field.
            edit->setText(edit->text() + QStringLiteral("7"));
        } else if (auto *time = qobject_cast<QTimeEdit *>(w)) {
            // Half an hour later, for example 08:30 to 09:00.
            time->setTime(time->time().addSecs(1800));
        } else if (auto *list = qobject_cast<QListWidget *>(w)) {
            QListWidgetItem *first = list->item(0);
            first->setCheckState(first->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
        } else if (auto *group = qobject_cast<QGroupBox *>(w)) {
            // Ticking one radio button unticks its neighbour, so the loop stops after the first;
            // going on could end at the button it began with.
            for (QRadioButton *radio : group->findChildren<QRadioButton *>())
                if (!radio->isChecked()) {
                    radio->setChecked(true);
                    break;
                }
        } else {
            // A row with a new kind of control fails here instead of passing without having been
            // changed. The failure does not end the loop, so the remaining rows still run.
            ADD_FAILURE() << "no way to change " << name.toStdString();
        }
        // Checked before OK: the window must have noticed the change by itself.
        EXPECT_TRUE(dialog->ApplyBtn()->isEnabled());
        ASSERT_TRUE(dialog->OKBtnClick());
        dialog.reset();
        // The whole file is compared, so this shows that the change arrived somewhere; which value
        // belongs to which key is what ShownCases tests.
        EXPECT_NE(fileBytes(), before);
    }
}

// A stored proxy login stays until its own box is unchecked, even while a SOCKS4 proxy cannot
// carry it.
TEST_F(OptionsSettingsTest, ProxyLoginIsClearedOnlyByItsBox)
{
    // The file holds the password enciphered, so the test has to encipher it in the same way for
    // reading to give s3cret back.
    readSettings("[Proxy]\nType=1\nHost=proxy.test\nUsername=ann\nPassword=" +
                 EncipherSetting(QStringLiteral("s3cret")).toUtf8() + "\n");
    // If reading did not decipher the password, the later checks would say nothing about clearing
    // it.
    ASSERT_EQ(Settings::Proxy.Password, QStringLiteral("s3cret"));
    open();
    // No key of its own is set for this box: it is ticked because a login is stored.
    EXPECT_EQ(controlState(control(QStringLiteral("ProxyAuthCB"))), QStringLiteral("1"));
    EXPECT_EQ(control<QLineEdit>(QStringLiteral("ProxyUserNameEd"))->text(), QStringLiteral("ann"));
    EXPECT_EQ(control<QLineEdit>(QStringLiteral("ProxyPassEd"))->text(), QStringLiteral("s3cret"));
    control<QComboBox>(QStringLiteral("ProxyTypeCB"))->setCurrentIndex(1); // SOCKS4
    ASSERT_TRUE(dialog->OKBtnClick());
    // The list starts at the first real proxy type, while 0 in the settings means no proxy, so
    // index 1 is stored as 2.
    EXPECT_EQ(Settings::Proxy.Type, 2);
    EXPECT_EQ(Settings::Proxy.Username, QStringLiteral("ann"));
    EXPECT_EQ(Settings::Proxy.Password, QStringLiteral("s3cret"));

    // The same window is used again after OK, now with SOCKS4 chosen, and unticking the box must
    // still clear both parts of the login.
    control<QCheckBox>(QStringLiteral("ProxyAuthCB"))->setChecked(false);
    ASSERT_TRUE(dialog->OKBtnClick());
    EXPECT_TRUE(Settings::Proxy.Username.isEmpty());
    EXPECT_TRUE(Settings::Proxy.Password.isEmpty());
    // Only the login goes; the rest of the proxy settings stays.
    EXPECT_EQ(Settings::Proxy.Host, QStringLiteral("proxy.test"));
}

// An entry no setting can hold is named to the user on its page, and nothing changes, not even
// the other entries changed with it.
TEST_F(OptionsSettingsTest, EntriesNoSettingCanHoldAreRefusedWithNothingChanged)
{
    // The text typed into the control, the page the window must turn to, and the start of the
    // message the user must get.
    struct TBad
    {
        const char *control;
        const char *text;
        const char *page;
        const char *fieldName;
    };
    // A port has to be a number and at most 65535, so 80a, 70000 and an empty field are refused.
    // The font size fails once as a word and once as a number that is too large.
    const TBad cases[] = {
        {"ProxyPortEd", "80a", "ProxyTS", "Port"},
        {"ProxyPortEd", "70000", "ProxyTS", "Port"},
        {"ProxyPortEd", "", "ProxyTS", "Port"},
        {"FontSizeCB", "huge", "AppearanceTS", "Font size"},
        {"FontSizeCB", "400", "AppearanceTS", "Font size"},
    };
    // The proxy is on and its port is valid, so the only bad entry is the one a case types in.
    readSettings("[Proxy]\nType=1\nPort=3128\n");
    const QByteArray before = fileBytes();
    for (const TBad &c : cases) {
        SCOPED_TRACE(std::string(c.control) + " = " + c.text);
        // The messages gather across the loop; without clearing, the count of one below would hold
        // for the first case only.
        asked.clear();
        open();
        // Two good changes travel with the bad one: a plain setting and one that acts outside the
        // settings file by taking the single-instance lock. Neither may get through.
        control<QCheckBox>(QStringLiteral("MinimizeCB"))->setChecked(true);
        control<QCheckBox>(QStringLiteral("SingleCopyCB"))->setChecked(true);
        QWidget *w = control(QLatin1String(c.control));
        // A control that is not a combo box is taken for a line edit without a check, so a new
        // case may only name one of these two kinds.
        if (auto *combo = qobject_cast<QComboBox *>(w))
            combo->setEditText(QLatin1String(c.text));
        else
            static_cast<QLineEdit *>(w)->setText(QLatin1String(c.text));
        EXPECT_FALSE(dialog->OKBtnClick());
        // Exactly one message, and the test ends here if there is none, because asked[0] is read
        // next.
        ASSERT_EQ(asked.size(), 1);
        EXPECT_TRUE(asked[0].startsWith(QLatin1String(c.fieldName))) << asked[0].toStdString();
        // The window opens on some other page or none in particular; after the refusal it must
        // show the one with the bad entry.
        EXPECT_EQ(dialog->CurrentPageName(), QLatin1String(c.page));
        EXPECT_FALSE(Settings::Options.MinimizeToTray);
        // Shows that all entries are checked before any of them takes effect, not only before the
        // file is written.
        EXPECT_FALSE(HoldsSingleInstanceLock());
        EXPECT_FALSE(dialog->Applied());
        // Closed before the file is compared, so a write on closing would be noticed too.
        dialog.reset();
        EXPECT_EQ(fileBytes(), before);
    }
}

// Needs no window. It uses the tables the settings table itself works with and leaves out the
// highest index, so the whole table counts.
TEST(OptionsNearestValue, FirstOfTheNearestEntriesWins)
{
    const std::span<const int> months = OptionValueTable(vtYearViewMonths);
    struct TCase
    {
        int value;
        int nearest;
        int index;
    };
    // 45 lies 3 from both 42 and 48 and takes the earlier 42. Values outside the table end at its
    // edges: 1 gives 3 and 1000 gives 48.
    const TCase cases[] = {{46, 48, 9}, {45, 42, 8}, {20, 18, 4}, {1, 3, 0}, {12, 12, 3}, {1000, 48, 9}};
    for (const TCase &c : cases) {
        EXPECT_EQ(NearestValue(c.value, months), c.nearest) << c.value;
        EXPECT_EQ(NearestValueIndex(c.value, months), c.index) << c.value;
    }
    // With nothing to choose from, the value stays as it is and the index is -1, so a caller has
    // to test the index before using it.
    EXPECT_EQ(NearestValue(7, {}), 7);
    EXPECT_EQ(NearestValueIndex(7, {}), -1);
    // The same figures as the DeleteCompletedDaysAfter row of ShownCases, where 100 is written
    // back as 62.
    EXPECT_EQ(NearestValue(100, OptionValueTable(vtToDoPurgeDays)), 62);
}
