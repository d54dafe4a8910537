// The general pages' controls on the stand-in dialog: proxy, auto save, start module, trash,
// passwords, the lock lists on a database without a password, the update check and the purge
// days snapped on show.

#include "app/core/language.h"
#include "app/core/program_folders.h"
#include "app/start/settings.h"
#include "options/dialog/options_page_controls.h"
#include "options/dialog/options_page_tools.h"
#include "tests/common/message_box_answer.h"
#include "tests/items/english_texts.h"
#include "tests/items/fresh_database.h"
#include "tests/options/dialog/pages_fixture.h"

#include <gtest/gtest.h>

#include <QTest>

using namespace pagestest;

// Which proxy controls can be used, for each switch and type: SOCKS4 has no login.
TEST(GeneralPages, ProxyControlsFollowTheSwitchTypeAndLogin)
{
    TPagesFixture pages;
    pages.attach();
    auto *on = pages.get<QCheckBox>("ProxyCB");
    auto *type = pages.get<QComboBox>("ProxyTypeCB");
    auto *login = pages.get<QCheckBox>("ProxyAuthCB");
    struct Case
    {
        bool on;
        int type;
        bool login;
        bool hostEnabled, loginEnabled, userEnabled;
    } cases[] = {
        {false, 0, true, false, false, false}, {true, 0, false, true, true, false},
        {true, 0, true, true, true, true},     {true, 1, true, true, false, false},
        {true, 2, true, true, true, true},     {false, 2, true, false, false, false},
    };
    for (const Case &c : cases) {
        type->setCurrentIndex(c.type);
        login->setChecked(c.login);
        on->setChecked(c.on);
        const QString what = QStringLiteral("on %1 type %2 login %3").arg(c.on).arg(c.type).arg(c.login);
        EXPECT_TRUE(on->isEnabled()) << what.toStdString();
        EXPECT_EQ(pages.get<QLineEdit>("ProxyHostEd")->isEnabled(), c.hostEnabled) << what.toStdString();
        EXPECT_EQ(login->isEnabled(), c.loginEnabled) << what.toStdString();
        EXPECT_EQ(pages.get<QLineEdit>("ProxyUserNameEd")->isEnabled(), c.userEnabled) << what.toStdString();
        EXPECT_EQ(pages.get<QLineEdit>("ProxyPassEd")->isEnabled(), c.userEnabled) << what.toStdString();
        // A disabled login box keeps its check: only unchecking it clears the stored login on OK.
        EXPECT_EQ(login->isChecked(), c.login);
    }
}

// The proxy group may also hold its own switch: the switch stays usable when it turns the rest off.
TEST(GeneralPages, ProxySwitchInsideItsGroupStaysUsable)
{
    TPagesFixture pages;
    auto *on = pages.get<QCheckBox>("ProxyCB");
    auto *group = pages.get<QGroupBox>("ProxyGB");
    on->setParent(group);
    group->layout()->addWidget(on);
    pages.attach();
    on->setChecked(true);
    on->setChecked(false);
    EXPECT_TRUE(on->isEnabled());
    EXPECT_TRUE(on->isEnabledTo(&pages.dialog));
    EXPECT_FALSE(pages.get<QLineEdit>("ProxyHostEd")->isEnabledTo(&pages.dialog));
    on->setChecked(true);
    EXPECT_TRUE(pages.get<QLineEdit>("ProxyHostEd")->isEnabledTo(&pages.dialog));
}

// The auto-save box and its minutes: checking with 0 minutes gives 1, unchecking gives 0 (an empty
// edit), typing minutes checks the box; each is a change for Apply.
TEST(GeneralPages, AutoSaveBoxAndMinutesGoTogether)
{
    TPagesFixture pages;
    pages.attach();
    auto *box = pages.get<QCheckBox>("AutoSaveCB");
    auto *minutes = pages.get<QSpinBox>("AutoSaveUD");
    box->click();
    EXPECT_TRUE(box->isChecked());
    EXPECT_EQ(minutes->value(), 1);
    minutes->setValue(15);
    box->click();
    EXPECT_FALSE(box->isChecked());
    EXPECT_EQ(minutes->value(), 0);
    EXPECT_EQ(minutes->text().trimmed(), QString()) << "0 minutes show as an empty edit";
    minutes->setValue(7);
    EXPECT_TRUE(box->isChecked());
    minutes->setValue(0);
    EXPECT_FALSE(box->isChecked());
    EXPECT_GE(pages.changes, 4);
    // While the dialog fills the controls nothing is coupled and nothing counts as a change.
    pages.changes = 0;
    pages.updating = true;
    minutes->setValue(9);
    EXPECT_FALSE(box->isChecked());
    EXPECT_EQ(pages.changes, 0);
}

// Boxes and radio buttons that switch other controls, as shown and as the user changes them.
TEST(GeneralPages, SwitchesEnableTheirControls)
{
    TPagesFixture pages;
    pages.get<QCheckBox>("CleaningCB")->setChecked(false);
    pages.get<QCheckBox>("PassClearCBCB")->setChecked(true);
    pages.get<QRadioButton>("StartLastRB")->setChecked(true);
    pages.attach();
    struct Case
    {
        const char *control;
        bool enabled;
    } shown[] = {{"AutoPurgeRB", false},
                 {"AutoPurgeUD", false},
                 {"EmptyTrashRB", false},
                 {"PassClearCBUD", true},
                 {"StartModuleCB", false}};
    for (const Case &c : shown)
        EXPECT_EQ(pages.get<QWidget>(c.control)->isEnabled(), c.enabled) << c.control;
    pages.get<QCheckBox>("CleaningCB")->setChecked(true);
    pages.get<QCheckBox>("PassClearCBCB")->setChecked(false);
    pages.get<QRadioButton>("StartModuleRB")->setChecked(true);
    for (const Case &c : shown)
        EXPECT_EQ(pages.get<QWidget>(c.control)->isEnabled(), !c.enabled) << c.control;
    // Typing a day count chooses automatic purging.
    pages.get<QRadioButton>("EmptyTrashRB")->setChecked(true);
    pages.get<QSpinBox>("AutoPurgeUD")->setValue(45);
    EXPECT_TRUE(pages.get<QRadioButton>("AutoPurgeRB")->isChecked());
}

// Reading the purge days snaps them to a listed value at once, OK or not.
TEST(GeneralPages, PurgeDaysSnapToAListedValueOnShow)
{
    const int saved = Settings::ToDos.DeleteCompletedDaysAfter;
    struct Case
    {
        int stored, snapped, item;
    } cases[] = {{100, 62, 4}, {-7, -1, 0}, {365, 365, 6}, {5000, 365, 6}, {4, 1, 1}};
    for (const Case &c : cases) {
        Settings::ToDos.DeleteCompletedDaysAfter = c.stored;
        TPagesFixture pages;
        pages.attach();
        EXPECT_EQ(Settings::ToDos.DeleteCompletedDaysAfter, c.snapped) << c.stored;
        EXPECT_EQ(pages.get<QComboBox>("ToDosDeleteComplCB")->currentIndex(), c.item) << c.stored;
    }
    Settings::ToDos.DeleteCompletedDaysAfter = saved;
}

// The update button asks only when the update service is at hand, and says so when nothing newer
// is offered.
TEST(GeneralPages, UpdateCheckTellsWhenNothingNewerIsOffered)
{
    EnglishTexts texts;
    {
        TPagesFixture pages;
        OptionsPageHooks().CheckNewVersion = nullptr;
        pages.attach();
        EXPECT_FALSE(pages.get<QPushButton>("CheckUpdBtn")->isEnabled()) << "nothing to ask";
    }
    struct Case
    {
        bool online, newer;
        int asks, boxes;
    } cases[] = {{true, false, 1, 1}, {true, true, 1, 0}, {false, false, 0, 0}};
    for (const Case &c : cases) {
        TPagesFixture pages;
        int asks = 0;
        OptionsPageHooks().CheckOnline = [&](QWidget *) { return c.online; };
        OptionsPageHooks().CheckNewVersion = [&] {
            ++asks;
            return c.newer;
        };
        pages.attach();
        auto *button = pages.get<QPushButton>("CheckUpdBtn");
        ASSERT_TRUE(button->isEnabled());
        const auto shown = qrvltest::AnswerMessageBoxes([&] { button->click(); });
        EXPECT_EQ(asks, c.asks);
        ASSERT_EQ(int(shown.size()), c.boxes);
        if (c.boxes) {
            EXPECT_EQ(shown.front().Text, LangText(2614));
            EXPECT_EQ(shown.front().Caption, LangText(83));
        }
    }
}

// The logs link opens the logs folder.
TEST(GeneralPages, LogsLinkOpensTheLogsFolder)
{
    const QString savedFolder = LogsFolder;
    LogsFolder = QStringLiteral("/tmp/qrvl-logs-here/");
    TPagesFixture pages;
    QStringList opened;
    OptionsPageHooks().OpenURL = [&](const QString &url) { opened << url; };
    pages.attach();
    emit pages.get<QLabel>("LogsFolderLbl")->linkActivated(QStringLiteral("logs"));
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened.front(), QStringLiteral("file:///tmp/qrvl-logs-here/"));
    LogsFolder = savedFolder;
}

class LockPagesTest : public FreshDatabaseTest
{
};

// A lock needs a database password: without one File > Password is offered first, and when the
// database still has none the choice is undone; with one the choice stays and enables Apply.
TEST_F(LockPagesTest, LocksWithoutADatabasePasswordAreUndone)
{
    ASSERT_TRUE(fresh->Password().isEmpty());
    struct Case
    {
        bool givePassword;
        bool kept;
    } cases[] = {{false, false}, {true, true}};
    for (const Case &c : cases) {
        TPagesFixture pages(fresh.get());
        int asked = 0;
        OptionsPageHooks().FilePassword = [&] {
            ++asked;
            if (c.givePassword)
                fresh->SetPassword("secret", fresh->CryptoAlg());
        };
        pages.attach();
        auto *list = pages.get<QListWidget>("LockModulesCBL");
        list->item(0)->setCheckState(Qt::Checked);
        list->item(2)->setCheckState(Qt::Checked);
        auto *privateBox = pages.get<QCheckBox>("LockPrivateCB");
        privateBox->click();
        EXPECT_GE(asked, 1);
        EXPECT_EQ(list->item(0)->checkState() == Qt::Checked, c.kept);
        EXPECT_EQ(privateBox->isChecked(), c.kept);
        EXPECT_EQ(pages.changes > 0, c.kept);
        fresh->SetPassword(QByteArray(), fresh->CryptoAlg());
    }
}

// Without an open database nothing asks for a password.
TEST(GeneralPages, LocksWithoutADatabaseStay)
{
    TPagesFixture pages;
    int asked = 0;
    OptionsPageHooks().FilePassword = [&] { ++asked; };
    pages.attach();
    pages.get<QListWidget>("LockMinModulesCBL")->item(1)->setCheckState(Qt::Checked);
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(pages.get<QListWidget>("LockMinModulesCBL")->item(1)->checkState(), Qt::Checked);
    EXPECT_EQ(pages.changes, 1);
}

// The sync direction follows the profile page's radio buttons; none of the two means both ways.
TEST(GeneralPages, SyncDirectionFollowsTheRadioButtons)
{
    QWidget page;
    QWidget group(&page);
    auto *first = new QRadioButton(&group);
    first->setObjectName(QStringLiteral("Direction1RB"));
    auto *second = new QRadioButton(&group);
    second->setObjectName(QStringLiteral("Direction2RB"));
    auto *both = new QRadioButton(&group);
    struct Case
    {
        QRadioButton *checked;
        int index;
    } cases[] = {{first, 0}, {second, 1}, {both, 2}};
    for (const Case &c : cases) {
        c.checked->setChecked(true);
        EXPECT_EQ(SyncDirectionIndex(&page), c.index);
    }
    QWidget empty;
    EXPECT_EQ(SyncDirectionIndex(&empty), 2);
}
