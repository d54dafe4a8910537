// The frame of the options window on a real database: which pages the tree shows, where it
// starts, the profile and subscription nodes, collapsed pages, and the OK steps with effects of
// their own (reminder question, modules, theme, single instance, a refused profile page, Apply
// then Cancel).

#include "options_dialog_fixture.h"

#include "app/start/instance.h"
#include "app/widgets/colors.h"
#include "items/core/sync_info.h"
#include "items/core/sync_profiles.h"
#include "items/modules/calendar_list.h"
#include "items/core/database_params.h"
#include "app/start/startup.h"
#include "mail/model/mail_services.h"
#include "tests/ui/common/modal_helper.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

using namespace optionstest;

namespace {

// Adds tree lookup and stored sync profiles to the shared fixture. The tests prepare settings,
// hooks and profiles first and call open() last, because the window takes them up when it is
// shown. Many then drive a control, call OKBtnClick() directly and compare the global settings, so
// the window is still there for a second OK.
class OptionsFrameTest : public OptionsDialogTest
{
protected:
    // Searches all levels of the tree for the exact caption and gives the first hit. Null means
    // the page is not in the tree, which is itself a result some tests check for.
    QTreeWidgetItem *node(const QString &caption)
    {
        const auto found = dialog->ContentsVT()->findItems(caption, Qt::MatchExactly | Qt::MatchRecursive);
        return found.isEmpty() ? nullptr : found.first();
    }
    // Stores one profile in the fresh database and returns its id. The id is read after Store(),
    // and written as a decimal number it is also the key that opens the profile's node.
    qint32 profile(TSyncType type, const QString &name)
    {
        TThreadParamList list(fresh.get());
        TThreadParam *p = list.AddNew();
        p->SetSyncType(type);
        p->SetName(name);
        list.Store(false);
        return p->idThreadParam();
    }
    QString currentCaption() { return dialog->ContentsVT()->currentItem()->text(0); }
};

// A dialog whose sync profile page refuses what it shows.
class TRefusingDialog : public TOptionsDialog
{
public:
    using TOptionsDialog::TOptionsDialog;
    // Counts the call and refuses, so a test can tell that OK asked the page exactly once and then
    // gave up.
    bool StoreSyncProfile() override
    {
        ++asked;
        return false;
    }
    int asked = 0;
};

} // namespace

// Each row opens a new window and looks for one caption, so a row can expect a page to be present
// as well as absent.
TEST_F(OptionsFrameTest, TheTreeShowsThePagesWhoseConditionsHold)
{
    struct TCase
    {
        int disabledModule; // -1: every module on
        bool portable;
        bool database;
        const char *caption;
        bool shown;
    };
    // Module 1 takes Calendar, Weather and Google Meet with it. Module 5 takes the spam filter and
    // translation pages but leaves Contacts. Without a database Dropbox goes, while Encryption and
    // Subscriptions stay.
    const TCase cases[] = {
        {-1, false, true, "General", true},        {-1, false, true, "Portable", false},
        {-1, true, true, "Portable", true},        {-1, false, true, "Dropbox", true},
        {-1, false, false, "Dropbox", false},      {1, false, true, "Calendar", false},
        {1, false, true, "Weather", false},        {1, false, true, "Google Meet", false},
        {5, false, true, "Spam filter", false},    {5, false, true, "Translation", false},
        {5, false, true, "Contacts", true},        {3, false, true, "Sticky notes", false},
        {7, false, true, "Trash", false},          {-1, false, false, "Encryption", true},
        {-1, false, false, "Subscriptions", true},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(std::string(c.caption) + " module off " + std::to_string(c.disabledModule));
        // The settings are globals shared by the rows, so each row starts again from a reset and
        // an empty settings file.
        ResetSettings();
        readSettings("");
        if (c.disabledModule >= 0)
            ModuleEnabled[size_t(c.disabledModule)] = false;
        // Must be set before open(), since showing the window is what fills it.
        PortableMode = c.portable;
        open(c.database);
        EXPECT_EQ(node(QLatin1String(c.caption)) != nullptr, c.shown);
        dialog.reset();
    }
}

// Offline, the Dropbox page stays in the tree but cannot be chosen.
TEST_F(OptionsFrameTest, DropboxPageIsDisabledOffline)
{
    readSettings("");
    // This flag is global and not among the things the fixture restores, so the test switches it
    // back itself before the second window.
    MailServices::OfflineMode = true;
    open();
    QTreeWidgetItem *dropbox = node(QStringLiteral("Dropbox"));
    ASSERT_NE(dropbox, nullptr);
    EXPECT_TRUE(dropbox->isDisabled());
    // Choosing the disabled node from code must have no effect: the window stays on the page it
    // started with.
    dialog->ContentsVT()->setCurrentItem(dropbox);
    EXPECT_EQ(dialog->CurrentPageName(), QStringLiteral("GeneralTS"));
    // The window is built anew after the flag changes, so the second half tests a fresh tree and
    // not a live update of the old one.
    dialog.reset();
    MailServices::OfflineMode = false;
    open();
    EXPECT_FALSE(node(QStringLiteral("Dropbox"))->isDisabled());
}

TEST_F(OptionsFrameTest, StartPageIsTheKeyOrTheNearestShownPageBeforeIt)
{
    struct TCase
    {
        const char *key;
        int disabledModule;
        const char *page;
    };
    // With module 5 off the key SpamTS has no page, and the window falls back to ContactsTS; with
    // module 1 off WeatherTS falls back to TodayTS. An empty or unknown key gives GeneralTS.
    const TCase cases[] = {
        {"PrevVersionsTS", -1, "PrevVersionsTS"},
        {"SpamTS", -1, "SpamTS"},
        {"SpamTS", 5, "ContactsTS"},
        {"WeatherTS", 1, "TodayTS"},
        {"", -1, "GeneralTS"},
        {"NoSuchPage", -1, "GeneralTS"},
        {"SecurityTS", -1, "SecurityTS"},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(std::string(c.key) + " module off " + std::to_string(c.disabledModule));
        ResetSettings();
        readSettings("");
        if (c.disabledModule >= 0)
            ModuleEnabled[size_t(c.disabledModule)] = false;
        // Set before open(), which chooses the start page from it.
        LastOptionsPage = QLatin1String(c.key);
        open();
        EXPECT_EQ(dialog->CurrentPageName(), QLatin1String(c.page));
        dialog->hide();
        // The remembered key is the page really shown, not the one asked for: SpamTS with module 5
        // off leaves ContactsTS behind.
        EXPECT_EQ(LastOptionsPage, QLatin1String(c.page));
        dialog.reset();
    }
}

// The cloud profile is a node of its own right after the sync page, calendar feeds sit under the
// subscriptions, the rest under the sync page; their keys open them.
TEST_F(OptionsFrameTest, ProfilesHaveTheirNodesAndKeys)
{
    readSettings("");
    // The profiles are stored before any window opens, and their ids serve below both as keys and
    // as expected results.
    const qint32 cloud = profile(stQRVLCloud, QStringLiteral("My cloud"));
    const qint32 google = profile(stGoogle, QStringLiteral("Work Google"));
    const qint32 feed = profile(stiCalFeed, QStringLiteral("Holidays feed"));
    struct TCase
    {
        QString key;
        QString caption;
    };
    // The cloud profile answers to two keys, the fixed word Cloud and its own id; the other two
    // are opened by id alone.
    const TCase cases[] = {{QStringLiteral("Cloud"), QStringLiteral("My cloud")},
                           {QString::number(google), QStringLiteral("Work Google")},
                           {QString::number(feed), QStringLiteral("Holidays feed")},
                           {QString::number(cloud), QStringLiteral("My cloud")}};
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.key.toStdString());
        LastOptionsPage = c.key;
        open();
        QTreeWidget *tree = dialog->ContentsVT();
        QTreeWidgetItem *sync = node(QStringLiteral("Synchronization"));
        ASSERT_NE(sync, nullptr);
        QTreeWidgetItem *cloudNode = node(QStringLiteral("My cloud"));
        ASSERT_NE(cloudNode, nullptr);
        EXPECT_EQ(cloudNode->parent(), nullptr);
        // The cloud node is a top-level node, so its place is compared by top-level index: one
        // more than that of the sync page.
        EXPECT_EQ(tree->indexOfTopLevelItem(cloudNode), tree->indexOfTopLevelItem(sync) + 1);
        EXPECT_EQ(node(QStringLiteral("Work Google"))->parent(), sync);
        EXPECT_EQ(node(QStringLiteral("Holidays feed"))->parent(), node(QStringLiteral("Subscriptions")));
        // Only the Google profile counts as a child here, as the cloud node stands beside the sync
        // page and the feed sits under the subscriptions.
        EXPECT_EQ(sync->childCount(), 1);
        EXPECT_EQ(currentCaption(), c.caption);
        // All three profiles share the page SyncTS, so the page name cannot tell them apart and
        // the caption is checked as well.
        EXPECT_EQ(dialog->CurrentPageName(), QStringLiteral("SyncTS"));
        dialog->hide();
        // The key left behind is the numeric id even when the window was opened with Cloud. That
        // word would convert to 0, so this comparison also shows that it was replaced.
        EXPECT_EQ(LastOptionsPage.toInt(), c.caption == QLatin1String("My cloud")      ? cloud
                                           : c.caption == QLatin1String("Work Google") ? google
                                                                                       : feed);
        dialog.reset();
    }
}

TEST_F(OptionsFrameTest, CollapsedPagesStayCollapsed)
{
    readSettings("");
    open();
    node(QStringLiteral("Modules"))->setExpanded(false);
    // Collapsing one node must leave the others open; General was never touched and is expanded.
    EXPECT_TRUE(node(QStringLiteral("General"))->isExpanded());
    dialog->hide();
    dialog.reset();
    // The setting holds page keys, not captions: the node Modules is remembered as ModulesTS.
    EXPECT_TRUE(Settings::Options.CollapsedItems.contains(QStringLiteral("ModulesTS")));
    EXPECT_EQ(written().value(QStringLiteral("Options"), QStringLiteral("CollapsedItems")),
              QStringLiteral("ModulesTS"));
    open();
    // The second window reads the list back, so the node starts collapsed without any action here.
    EXPECT_FALSE(node(QStringLiteral("Modules"))->isExpanded());
    node(QStringLiteral("Modules"))->setExpanded(true);
    dialog->hide();
    // Expanding the node again has to take its key out of the list, otherwise a page once
    // collapsed would stay so for good. The window is only hidden at this point, not destroyed.
    EXPECT_FALSE(Settings::Options.CollapsedItems.contains(QStringLiteral("ModulesTS")));
}

// The security page opens only after the database password check.
TEST_F(OptionsFrameTest, SecurityPageAsksForTheDatabasePassword)
{
    readSettings("");
    int checks = 0;
    bool pass = false;
    // Stands in for the password question. Without a hook, as in the start page test, SecurityTS
    // opens straight away.
    OptionsDialogHooks().DBCheckPassword = [&] {
        ++checks;
        return pass;
    };
    open();
    dialog->ContentsVT()->setCurrentItem(node(QStringLiteral("Encryption")));
    EXPECT_EQ(checks, 1);
    // A failed check leaves the window on the page it was on.
    EXPECT_EQ(dialog->CurrentPageName(), QStringLiteral("GeneralTS"));
    pass = true;
    // A refusal is not remembered: choosing the node again asks again, which makes the count 2.
    dialog->ContentsVT()->setCurrentItem(node(QStringLiteral("Encryption")));
    EXPECT_EQ(checks, 2);
    EXPECT_EQ(dialog->CurrentPageName(), QStringLiteral("SecurityTS"));
}

TEST_F(OptionsFrameTest, ThemeSwitchRestylesOnceAndSwapsTheLineColours)
{
    struct TCase
    {
        const char *ini;
        bool desktopDark;
        int themeItem; // 0 follow the desktop, 1 light, 2 dark
        int restyles;
        int grid;
        int alternate;
    };
    // A restyle is due only when the look changes, not whenever the setting does. In the third row
    // the setting goes from 0 to 2, but the desktop is light too, so there are 0 restyles. In the
    // last row the user's own grid colour 255 survives the switch, while the alternate colour is
    // adapted in lightness.
    const TCase cases[] = {
        {"[Options]\nTheme=0\n", false, 2, 1, 0x626262, 0x383838},
        {"[Options]\nTheme=1\n", false, 1, 1, 0xE3E3E3, 0xFFEEEE},
        {"[Options]\nTheme=0\n", false, 0, 0, 0xE3E3E3, 0xFFEEEE},
        {"[Options]\nTheme=1\n", true, 0, 0, 0x626262, 0x383838},
        {"[Options]\nTheme=2\n", true, 1, 1, 0xE3E3E3, 0xFFEEEE},
        {"[Options]\nTheme=0\nGridLinesColor=255\nAlternateLinesColor=$00123456\n", false, 2, 1, 255,
         int(ScaleColorLightness(0x123456, true))},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(std::string(c.ini) + " item " + std::to_string(c.themeItem));
        ResetSettings();
        // The fixture's dark mode query returns this member whenever it is asked, so it is set
        // before the settings are read and the window opens.
        desktopDark = c.desktopDark;
        readSettings(c.ini);
        int restyles = 0;
        OptionsDialogHooks().ApplyTheme = [&] { ++restyles; };
        open();
        control<QComboBox>(QStringLiteral("ThemeCB"))->setCurrentIndex(c.themeItem);
        ASSERT_TRUE(dialog->OKBtnClick());
        // The restyle is queued behind the dialog's own work.
        EXPECT_EQ(restyles, 0);
        if (c.restyles)
            EXPECT_TRUE(waitUntil([&] { return restyles > 0; }));
        // Gives a restyle that should not happen, or a second one, the chance to run before the
        // count is compared.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        EXPECT_EQ(restyles, c.restyles);
        // The list and the setting number the themes differently: item 0 is stored as 2, item 1 as
        // 0 and item 2 as 1.
        EXPECT_EQ(Settings::Options.Theme, c.themeItem == 0 ? 2 : c.themeItem - 1);
        EXPECT_EQ(Settings::Options.GridLinesColor, c.grid);
        EXPECT_EQ(Settings::Options.AlternateLinesColor, c.alternate);
        // The open window must show the new colour as well, not just the settings. Six padded hex
        // digits match the text controlState() builds, for example #383838.
        EXPECT_EQ(controlState(control(QStringLiteral("AlternateLinesColorCB"))),
                  QStringLiteral("#%1").arg(c.alternate, 6, 16, QLatin1Char('0')).toUpper());
        dialog.reset();
        // The hook refers to this round's counter, so it is dropped before the counter goes out of
        // scope.
        OptionsDialogHooks() = {};
    }
}

// A changed default reminder is offered to every calendar; Cancel keeps the window open with
// nothing changed.
TEST_F(OptionsFrameTest, DefaultReminderIsOfferedToTheCalendars)
{
    readSettings("");
    {
        // The two calendars get different lead times, so overwriting them with one value would
        // show in the comparison.
        TCalendarList calendars(fresh.get());
        calendars.AddNew()->SetReminderMinutesBefore(5);
        calendars.AddNew()->SetReminderMinutesBefore(-1);
        calendars.Store(false);
    }
    // Loads a new list from the database on every call, so it sees what was stored and not what
    // some object still holds in memory.
    const auto leadTimes = [this] {
        TCalendarList calendars(fresh.get());
        calendars.LoadAll();
        std::vector<int> minutes;
        for (int i = 0; i < calendars.Count(); ++i)
            minutes.push_back(calendars.Get(i)->ReminderMinutesBefore());
        return minutes;
    };
    const std::vector<int> before = leadTimes();
    // At least two, not exactly two, so that calendars already in the fresh database do no harm.
    ASSERT_GE(before.size(), 2u);
    open();
    auto *combo = control<QComboBox>(QStringLiteral("TasksDefReminderCB"));
    // The entries carry seconds while the setting holds minutes: the entry with 900 is stored as
    // 15.
    const int chosen = combo->findData(qint64(15 * 60));
    ASSERT_GT(chosen, 0);
    combo->setCurrentIndex(chosen);
    // An unrelated change made along with the reminder. After Cancel it must be unapplied too,
    // which shows that the question comes before any setting is written.
    control<QCheckBox>(QStringLiteral("MinimizeCB"))->setChecked(true);

    answers = {IDCANCEL};
    EXPECT_FALSE(dialog->OKBtnClick());
    EXPECT_EQ(asked.size(), 1);
    EXPECT_EQ(Settings::Tasks.DefaultReminderMinutesBefore, -1);
    EXPECT_FALSE(Settings::Options.MinimizeToTray);
    EXPECT_EQ(leadTimes(), before);

    // The choice is still pending in the same window, so OK asks again. No stores the new default
    // and leaves the calendars alone.
    answers = {IDNO};
    ASSERT_TRUE(dialog->OKBtnClick());
    EXPECT_EQ(Settings::Tasks.DefaultReminderMinutesBefore, 15);
    EXPECT_EQ(leadTimes(), before);

    // Another value is needed for the question to come up again, since 15 is now the stored
    // default.
    combo->setCurrentIndex(combo->findData(qint64(30 * 60)));
    answers = {IDYES};
    ASSERT_TRUE(dialog->OKBtnClick());
    EXPECT_EQ(Settings::Tasks.DefaultReminderMinutesBefore, 30);
    // Yes reaches every calendar, including the one that had -1.
    for (const int minutes : leadTimes())
        EXPECT_EQ(minutes, 30);
    // One question for each of the three OK calls, none of them doubled.
    EXPECT_EQ(asked.size(), 3);
}

TEST_F(OptionsFrameTest, ModuleListGivesOrderRanksAndSwitches)
{
    readSettings("");
    open();
    auto *list = control<QListWidget>(QStringLiteral("ModulesCBL"));
    ASSERT_EQ(list->count(), ModuleCount);
    // Contacts to the top, notes switched off.
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->data(Qt::UserRole).toInt() == 4) {
            // takeItem() gives the item up without destroying it, so its module number and check
            // mark move along.
            list->insertItem(0, list->takeItem(i));
            break;
        }
    // The module is found by the number in its user data, because a row is only its present
    // position.
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->data(Qt::UserRole).toInt() == 3)
            list->item(i)->setCheckState(Qt::Unchecked);
    ASSERT_TRUE(dialog->OKBtnClick());
    EXPECT_TRUE(dialog->ModulesChanged());
    // Contacts, number 4, moved from row 5 to the front; the others keep their order behind it,
    // and the switched off module 3 keeps its place.
    const TModuleInts order{4, 0, 5, 1, 2, 3, 6, 7};
    EXPECT_EQ(ModuleOrder, order);
    EXPECT_EQ(ModuleRank[4], 0);
    // The ranks fit the order with module 0 left out: 4, 5, 1, 2, 3, 6, 7. That puts module 5 at 1
    // and module 7 at 6, with the switched off module 3 still counted.
    EXPECT_EQ(ModuleRank[5], 1);
    EXPECT_EQ(ModuleRank[7], 6);
    EXPECT_FALSE(ModuleEnabled[3]);
    const IniFile ini = written();
    // The order is written as one digit per module, whereas the switched off modules are written
    // by name.
    EXPECT_EQ(ini.value(QStringLiteral("Options"), QStringLiteral("ModulesOrder")),
              QStringLiteral("40512367"));
    EXPECT_EQ(ini.value(QStringLiteral("Options"), QStringLiteral("DisabledViewModes")),
              QStringLiteral("Notes"));
}

TEST_F(OptionsFrameTest, OrderButtonsMoveTheChosenModule)
{
    readSettings("");
    open();
    auto *list = control<QListWidget>(QStringLiteral("ModulesCBL"));
    auto *up = control<QPushButton>(QStringLiteral("ModuleUpBtn"));
    auto *down = control<QPushButton>(QStringLiteral("ModuleDownBtn"));
    // With no row chosen there is nothing to move, so both buttons are off; the first row then
    // allows only down and the last row only up.
    EXPECT_FALSE(up->isEnabled());
    EXPECT_FALSE(down->isEnabled());
    list->setCurrentRow(0);
    EXPECT_FALSE(up->isEnabled());
    EXPECT_TRUE(down->isEnabled());
    list->setCurrentRow(5); // contacts
    ASSERT_EQ(list->item(5)->data(Qt::UserRole).toInt(), 4);
    up->click();
    up->click();
    // The selection follows the moved module, which is why two clicks in a row carry the same one
    // from row 5 to row 3.
    EXPECT_EQ(list->currentRow(), 3);
    EXPECT_EQ(list->item(3)->data(Qt::UserRole).toInt(), 4);
    // Moving a row counts as a change and so enables Apply.
    EXPECT_TRUE(dialog->ApplyBtn()->isEnabled());
    list->setCurrentRow(list->count() - 1);
    EXPECT_FALSE(down->isEnabled());
    ASSERT_TRUE(dialog->OKBtnClick());
    // Module 4 went up past 3 and 2, so the order 0, 5, 1, 2, 3, 4, 6, 7 became 0, 5, 1, 4, 2, 3,
    // 6, 7.
    EXPECT_EQ(written().value(QStringLiteral("Options"), QStringLiteral("ModulesOrder")),
              QStringLiteral("05142367"));
}

// A new place or unit drops the cached forecast; an OK without such a change keeps it.
TEST_F(OptionsFrameTest, NewWeatherPlaceDropsTheCachedForecast)
{
    readSettings("[Tasks]\nWeatherLocation=Berlin\nWeatherWeatherLat=52.5\nWeatherWeatherLng=13.4\n");
    // The path is a global that the fixture does not restore, so it is kept here and put back at
    // the end.
    const QString saved = WeatherFileName;
    WeatherFileName = DataFolder + QStringLiteral("Weather.dat");
    // Puts a forecast file and its two accompanying settings in place. The values only have to
    // differ from 0 and empty, so that dropping them can be seen.
    const auto cache = [] {
        QFile file(WeatherFileName);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("forecast");
        Settings::Tasks.WeatherExpires = 46000;
        Settings::Tasks.WeatherLastModified = QStringLiteral("yesterday");
    };
    cache();
    open();
    // Gives OK a change that has nothing to do with the weather.
    control<QCheckBox>(QStringLiteral("MinimizeCB"))->setChecked(true);
    ASSERT_TRUE(dialog->OKBtnClick());
    EXPECT_TRUE(QFile::exists(WeatherFileName));
    EXPECT_EQ(Settings::Tasks.WeatherExpires, 46000);
    EXPECT_EQ(Settings::Tasks.WeatherWeatherLat, 52.5);

    // A text typed into the place box but never chosen is no new place.
    auto *place = control<QComboBox>(QStringLiteral("WeatherLocationCB"));
    place->setEditText(QStringLiteral("Hamb"));
    ASSERT_TRUE(dialog->OKBtnClick());
    EXPECT_TRUE(QFile::exists(WeatherFileName));
    EXPECT_EQ(Settings::Tasks.WeatherLocation, QStringLiteral("Berlin"));

    // A remembered place chosen from the list brings its position along.
    dialog.reset();
    // A remembered place has the form name=latitude;longitude. It is added while no window is
    // open, so that the next one finds it when filling its list.
    Settings::TasksWeatherLocHistory << QStringLiteral("Hamburg=53.55;9.99");
    open();
    // The list can only be opened and clicked once its page is visible.
    ASSERT_TRUE(dialog->ShowPageKey(QStringLiteral("WeatherTS")));
    place = control<QComboBox>(QStringLiteral("WeatherLocationCB"));
    ASSERT_TRUE(QTest::qWaitFor([place] { return place->isVisible(); }, 5000));
    ASSERT_EQ(place->findText(QStringLiteral("Hamburg")), 1);
    // The entry is clicked in the open list because setCurrentIndex() would not emit activated(),
    // the signal QComboBox keeps for a choice made by the user.
    place->showPopup();
    ASSERT_TRUE(QTest::qWaitFor([place] { return place->view()->isVisible(); }, 5000));
    QAbstractItemView *list = place->view();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualRect(list->model()->index(1, 0)).center());
    // Waits until the dialog has taken the choice in; an OK before that could still see the old
    // place.
    ASSERT_TRUE(
        QTest::qWaitFor([this] { return dialog->property("FLocationName").toString() == "Hamburg"; }, 5000));
    ASSERT_TRUE(dialog->OKBtnClick());
    EXPECT_FALSE(QFile::exists(WeatherFileName));
    EXPECT_EQ(Settings::Tasks.WeatherExpires, 0);
    EXPECT_TRUE(Settings::Tasks.WeatherLastModified.isEmpty());
    EXPECT_EQ(Settings::Tasks.WeatherLocation, QStringLiteral("Hamburg"));
    EXPECT_EQ(Settings::Tasks.WeatherWeatherLat, 53.55);
    EXPECT_EQ(Settings::Tasks.WeatherWeatherLng, 9.99);

    // The last OK removed the forecast, so a new one is needed to see the unit change drop it.
    cache();
    control<QGroupBox>(QStringLiteral("WeatherTempRG"))
        ->findChildren<QRadioButton *>()
        .at(1)
        ->setChecked(true);
    ASSERT_TRUE(dialog->OKBtnClick());
    EXPECT_FALSE(QFile::exists(WeatherFileName));
    EXPECT_EQ(Settings::Tasks.WeatherTempUnits, 1);
    WeatherFileName = saved;
}

// A new mail font is counted once in the usage statistics.
TEST_F(OptionsFrameTest, NewMailFontIsCounted)
{
    readSettings("");
    QStringList events;
    OptionsDialogHooks().PostUsageEvent = [&](const QString &name, const QString &value) {
        events << name + u'=' + value;
    };
    open();
    // An OK with the font untouched must report nothing.
    ASSERT_TRUE(dialog->OKBtnClick());
    EXPECT_TRUE(events.isEmpty());
    control(QStringLiteral("MailFontEd"))->setFont(QFont(QStringLiteral("Courier"), 14));
    ASSERT_TRUE(dialog->OKBtnClick());
    // The whole list is compared, so a second event or a different text would fail. The value is
    // the font name and its size.
    EXPECT_EQ(events, QStringList{QStringLiteral("MailFontOptions=Courier 14")});
    EXPECT_EQ(Settings::MailDefFont.Name, QStringLiteral("Courier"));
    EXPECT_EQ(Settings::MailDefFont.Size, 14);
}

// The Google Meet account stays with the main window, which stores its token enciphered: OK
// hands it back and writes nothing of it into the database itself.
TEST_F(OptionsFrameTest, GoogleMeetAccountGoesBackToTheMainWindow)
{
    readSettings("");
    QStringList handedBack;
    // Plays the main window's part by filling in the account when the dialog asks for it.
    OptionsDialogHooks().GoogleMeetAccount = [](QString &email, QString &token) {
        email = QStringLiteral("ann@example.com");
        token = QStringLiteral("refresh-token-7");
    };
    OptionsDialogHooks().SetGoogleMeetAccount = [&](const QString &email, const QString &token) {
        handedBack << email << token;
    };
    open();
    control<QCheckBox>(QStringLiteral("MinimizeCB"))->setChecked(true);
    ASSERT_TRUE(dialog->OKBtnClick());
    // Address and token come back unchanged and exactly once, although only an unrelated box was
    // touched.
    EXPECT_EQ(handedBack,
              (QStringList{QStringLiteral("ann@example.com"), QStringLiteral("refresh-token-7")}));
    EXPECT_TRUE(ReadDatabaseParam(*fresh, QStringLiteral("TasksGoogleMeetRefreshToken")).isEmpty());
    EXPECT_TRUE(ReadDatabaseParam(*fresh, QStringLiteral("TasksGoogleMeetEMail")).isEmpty());
}

TEST_F(OptionsFrameTest, SingleInstanceLockIsTakenAndReleasedByOk)
{
    readSettings("");
    // The lock belongs to the whole process, so the test means something only if nothing holds it
    // yet.
    ASSERT_FALSE(HoldsSingleInstanceLock());
    open();
    control<QCheckBox>(QStringLiteral("SingleCopyCB"))->setChecked(true);
    ASSERT_TRUE(dialog->OKBtnClick());
    EXPECT_TRUE(HoldsSingleInstanceLock());
    EXPECT_TRUE(QFile::exists(SingleInstanceLockPath()));
    // The same window is used again, so the second OK has to compare with what the first one
    // applied.
    control<QCheckBox>(QStringLiteral("SingleCopyCB"))->setChecked(false);
    ASSERT_TRUE(dialog->OKBtnClick());
    EXPECT_FALSE(HoldsSingleInstanceLock());
}

// The profile page is asked with the other entries before anything is applied: its refusal
// leaves every setting as it was.
TEST_F(OptionsFrameTest, RefusedProfilePageChangesNothing)
{
    readSettings("");
    // fileBytes() writes the settings before reading the file, so both sides of the later
    // comparison come from the same writer and can be compared byte for byte.
    const QByteArray before = fileBytes();
    // This window is a local one and not the fixture's, so open() and control() do not apply to
    // it; it is shown, awaited and searched by hand.
    TRefusingDialog refusing(fresh.get(), nullptr);
    refusing.show();
    ASSERT_TRUE(waitUntil([&] { return refusing.ContentsVT()->currentItem() != nullptr; }));
    refusing.findChild<QCheckBox *>(QStringLiteral("MinimizeCB"))->setChecked(true);
    refusing.findChild<QComboBox *>(QStringLiteral("ThemeCB"))->setCurrentIndex(2);
    EXPECT_FALSE(refusing.OKBtnClick());
    EXPECT_EQ(refusing.asked, 1);
    EXPECT_FALSE(refusing.Applied());
    EXPECT_FALSE(Settings::Options.MinimizeToTray);
    EXPECT_EQ(fileBytes(), before);
}

// Apply keeps the window open and applies; a later Cancel keeps what was applied.
TEST_F(OptionsFrameTest, ApplyThenCancelStillReportsApplied)
{
    readSettings("");
    int afterApply = 0;
    OptionsDialogHooks().AfterApply = [&] { ++afterApply; };
    // Both flags start with the opposite of what is expected, so a callback that never ran would
    // fail the checks.
    bool applyWasOn = false, applyAfter = true;
    // Has to be set up before OpenOptionsDialog(), which does not return until the window is
    // closed; the callback works the window in the meantime.
    qrvltest::onNextModal<TOptionsDialog>([&](TOptionsDialog *d) {
        d->findChild<QCheckBox *>(QStringLiteral("MinimizeCB"))->setChecked(true);
        applyWasOn = d->ApplyBtn()->isEnabled();
        d->ApplyBtn()->click();
        applyAfter = d->ApplyBtn()->isEnabled();
        d->CancelBtn()->click();
    });
    bool modulesChanged = true;
    EXPECT_TRUE(OpenOptionsDialog(fresh.get(), nullptr, modulesChanged, QStringLiteral("AppearanceTS")));
    // It went in as true, so false shows that the call itself sets the result.
    EXPECT_FALSE(modulesChanged);
    EXPECT_TRUE(applyWasOn);
    EXPECT_FALSE(applyAfter);
    // Apply triggers the hook once and the following Cancel does not trigger it again.
    EXPECT_EQ(afterApply, 1);
    EXPECT_TRUE(Settings::Options.MinimizeToTray);
    EXPECT_EQ(LastOptionsPage, QStringLiteral("AppearanceTS"));

    qrvltest::onNextModal<TOptionsDialog>([](TOptionsDialog *d) { d->CancelBtn()->click(); });
    // Cancel with nothing applied reports false, in contrast to the call above.
    EXPECT_FALSE(OpenOptionsDialog(fresh.get(), nullptr, modulesChanged));
}

// A changed profile list makes the scheduler reload it after OK, unless the modules changed too.
TEST_F(OptionsFrameTest, OkWithProfilesReloadsTheScheduler)
{
    readSettings("");
    profile(stGoogle, QStringLiteral("Work Google"));
    int reloads = 0;
    OptionsDialogHooks().UpdateSyncScheduler = [&] { ++reloads; };
    // OK is clicked with nothing changed in the window; the stored profile is enough for the
    // reload.
    qrvltest::onNextModal<TOptionsDialog>([](TOptionsDialog *d) { d->OKBtn()->click(); });
    bool modulesChanged = true;
    EXPECT_TRUE(OpenOptionsDialog(fresh.get(), nullptr, modulesChanged));
    EXPECT_EQ(reloads, 1);

    // The trash module goes last; switching it off would stop for its notice.
    Settings::Trash.InvMessage = false;
    qrvltest::onNextModal<TOptionsDialog>([](TOptionsDialog *d) {
        auto *list = d->findChild<QListWidget *>(QStringLiteral("ModulesCBL"));
        list->item(list->count() - 1)->setCheckState(Qt::Unchecked);
        d->OKBtn()->click();
    });
    EXPECT_TRUE(OpenOptionsDialog(fresh.get(), nullptr, modulesChanged));
    EXPECT_TRUE(modulesChanged);
    // The count stays at 1: with the modules changed, the reload is not done here.
    EXPECT_EQ(reloads, 1);
}
