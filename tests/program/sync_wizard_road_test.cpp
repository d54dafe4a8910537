// The sync wizard in the main window on a database of its own, as start-up installs it: Tools >
// New account opens the account-kind chooser; the user unfolds the less common kinds, picks
// CalDAV, types a login and a password, names the profile and finishes, and the profile is read
// back from the database. Google with mail signs in against the local fake provider and leaves a
// profile and an IMAP account that signs in with the refresh token.

#include "tests/common/screenshot.h"
#include "tests/common/wait_until.h"
#include "tests/modules/mailsetup/sign_in_peers.h"
#include "tests/options/setup/setup_test_support.h"
#include "tests/ui/common/modal_helper.h"
#include "tests/ui/main/main_form_fixture.h"

#include "items/core/sync_profiles.h"
#include "mail/model/mail_account.h"
#include "mail/model/mail_account_list.h"
#include "mail/model/mail_identities.h"
#include "options/add_accounts_dialog.h"
#include "options/setup/sync_wizard_dialog.h"
#include "options/setup/sync_wizard_hooks.h"
#include "program/sync_wizard_setup.h"
#include "ui/main/main_command_hooks.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTest>

namespace {

class SyncWizardRoadTest : public MainFormTest
{
protected:
    void SetUp() override
    {
        MainFormTest::SetUp();
        // Tools > New account opens the chooser as the mail hooks install it; their engine and idle
        // pass stay out of this test.
        MainCommandHooks().ShowAddAccountDialog = [](int kind) {
            ShowAddAccountDialog(&MainForm()->Database(), kind, MainForm());
        };
        InstallSyncWizardServices();
        form->show();
        ASSERT_TRUE(form->DBOpen(file, true, 0));
    }
    void TearDown() override
    {
        MainFormTest::TearDown();
        SyncWizardHooks() = {};
        AddAccountsHooks() = {};
        MainCommandHooks() = {};
    }

    // Tools > New account as the menu offers it.
    void newAccountFromToolsMenu()
    {
        auto *tools = form->findChild<QMenu *>(QStringLiteral("ToolsMI"));
        ASSERT_NE(tools, nullptr);
        emit tools->aboutToShow();
        QAction *command = form->findChild<QAction *>(QStringLiteral("NewAccount"));
        ASSERT_NE(command, nullptr);
        ASSERT_TRUE(command->isEnabled()) << "the chooser is installed";
        command->trigger();
    }
    // The chooser's row with that caption, unfolding the less common kinds first when it hides there.
    static QListWidgetItem *chooserRow(TAddAccountsDialog *Chooser, const QString &Caption)
    {
        QListWidget *list = Chooser->ItemsLV;
        const QList<QListWidgetItem *> rows = list->findItems(Caption, Qt::MatchExactly);
        if (rows.isEmpty())
            return nullptr;
        if (rows[0]->isHidden()) {
            const QList<QListWidgetItem *> headers = list->findItems(LangText(1253), Qt::MatchEndsWith);
            if (headers.isEmpty())
                return nullptr;
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                              list->visualItemRect(headers[0]).center());
        }
        if (rows[0]->isHidden())
            return nullptr;
        list->scrollToItem(rows[0]);
        // The list lays out its rows again before their places are known.
        QCoreApplication::processEvents();
        return rows[0];
    }
    // Picks the row in the chooser and continues; Wizard then runs inside the wizard it opens.
    void chooseKind(const QString &Caption, std::function<void(TSyncWizardDialog *)> Wizard)
    {
        qrvltest::onNextModal<TAddAccountsDialog>([this, Caption, Wizard](TAddAccountsDialog *chooser) {
            QListWidgetItem *row = chooserRow(chooser, Caption);
            if (!row) {
                ADD_FAILURE() << "no row " << Caption.toStdString();
                chooser->reject();
                return;
            }
            QTest::mouseClick(chooser->ItemsLV->viewport(), Qt::LeftButton, {},
                              chooser->ItemsLV->visualItemRect(row).center());
            if (!chooser->ContinueBtn->isEnabled()) {
                ADD_FAILURE() << "the row " << Caption.toStdString() << " cannot be continued with";
                chooser->reject();
                return;
            }
            qrvltest::onNextModal<TSyncWizardDialog>([this, Wizard](TSyncWizardDialog *wizard) {
                wizardsShown << wizard->Kind();
                Wizard(wizard);
                if (wizard->isVisible()) {
                    ADD_FAILURE() << "the wizard is still open on page " << wizard->ActivePage();
                    wizard->reject();
                }
            });
            QTest::mouseClick(chooser->ContinueBtn, Qt::LeftButton);
        });
        newAccountFromToolsMenu();
    }
    std::unique_ptr<TThreadParamList> profiles()
    {
        auto list = std::make_unique<TThreadParamList>(&form->Database());
        list->LoadAll();
        return list;
    }

    QList<TSyncType> wizardsShown;
};

} // namespace

TEST_F(SyncWizardRoadTest, CalDavProfileFromToolsNewAccount)
{
    QList<qint32> threads;
    MainCommandHooks().StartSyncThread = [&](qint32 id) { threads << id; };
    chooseKind(QStringLiteral("CalDAV"), [](TSyncWizardDialog *wizard) {
        EXPECT_EQ(wizard->ActivePage(), 0);
        EXPECT_FALSE(wizard->NextBtn->isEnabled());
        QTest::keyClicks(wizard->LoginEd, "carla@dav.example");
        QTest::keyClicks(wizard->PassEd, "s3cret");
        QTest::mouseClick(wizard->NextBtn, Qt::LeftButton);
        ASSERT_EQ(wizard->ActivePage(), 3);
        wizard->NameEd->selectAll();
        QTest::keyClicks(wizard->NameEd, "Team calendar");
        QTest::mouseClick(wizard->NextBtn, Qt::LeftButton);
    });
    ASSERT_EQ(wizardsShown, (QList<TSyncType>{stCalDav}));
    auto list = profiles();
    ASSERT_EQ(list->Count(), 1);
    const TThreadParam *p = list->Get(0);
    EXPECT_EQ(p->SyncType(), stCalDav);
    EXPECT_EQ(p->Name(), "Team calendar");
    EXPECT_EQ(p->StoredItemTypes(), (TItemTypes{itTask, itToDo}));
    EXPECT_EQ(p->Login(), "carla@dav.example");
    EXPECT_EQ(p->Password(), "s3cret");
    EXPECT_EQ(p->RunEvery(), 10);
    EXPECT_EQ(threads, (QList<qint32>{p->idThreadParam()})) << "Sync now starts the new profile's thread";
}

TEST_F(SyncWizardRoadTest, GoogleWithMailSignsInAndLeavesProfileAndAccount)
{
    setuptest::TGooglePeer google;
    ASSERT_TRUE(google.Started()) << google.Errors().toStdString();
    mailsetuptest::TCurlBrowser browser;
    QList<qint32> checked;
    MainCommandHooks().CheckAccountMail = [&](qint32 id) { checked << id; };
    chooseKind(QStringLiteral("Google"), [](TSyncWizardDialog *wizard) {
        EXPECT_TRUE(wizard->MailCB->isChecked());
        QTest::mouseClick(wizard->NextBtn, Qt::LeftButton);
        ASSERT_TRUE(qrvltest::waitUntil([&] { return wizard->ActivePage() == 3; }, 30000))
            << "page " << wizard->ActivePage();
        EXPECT_EQ(wizard->NameEd->text(), "someone@gmail.example");
        QTest::mouseClick(wizard->NextBtn, Qt::LeftButton);
    });
    ASSERT_EQ(wizardsShown, (QList<TSyncType>{stGoogle}));
    EXPECT_EQ(browser.opened.size(), 1);
    auto list = profiles();
    ASSERT_EQ(list->Count(), 1);
    EXPECT_EQ(list->Get(0)->SyncType(), stGoogle);
    EXPECT_EQ(list->Get(0)->Name(), "someone@gmail.example");
    TMailAccountList accounts(&form->Database());
    accounts.LoadAll();
    ASSERT_EQ(accounts.Count(), 1);
    TMailAccount *account = accounts.Get(0);
    EXPECT_EQ(account->InProtocol(), 1);
    EXPECT_EQ(account->InLogin(), OAuthLoginName);
    EXPECT_TRUE(google.Issued().contains(account->InPass())) << "the account keeps the refresh token";
    EXPECT_EQ(checked, (QList<qint32>{account->idAccount()})) << "Sync now receives the new account";
}
