// The cloud sign-in in the main window on a database of its own, as start-up installs it: File >
// Cloud > Sign in opens the sign-in; a wrong password is refused and the corrected one, tested
// against the private Apache standing in for the cloud service, leaves the cloud profile. The
// chooser's cloud entry leads to the same sign-in.

#include "tests/common/screenshot.h"
#include "tests/options/setup/setup_test_support.h"
#include "tests/ui/common/modal_helper.h"
#include "tests/ui/main/main_form_fixture.h"

#include "app/start/settings.h"
#include "items/core/sync_profiles.h"
#include "options/add_accounts_dialog.h"
#include "options/setup/cloud_dialogs.h"
#include "options/setup/cloud_login.h"
#include "options/setup/sync_wizard_hooks.h"
#include "program/sync_wizard_setup.h"
#include "ui/main/main_command_hooks.h"

#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

using namespace setuptest;

namespace {

// Drives the main window through a cloud sign-in against a local server process shared by the
// whole suite, while each test opens its own database file. The set-up points the global cloud
// address at that process and fills global hook tables, which the tear-down resets so that later
// tests start without them. The dialogs are modal, so a test arms a handler for the next one first
// and then triggers the action that opens it. Results are read back from the stored profiles and
// from the hooks' records.
class CloudSignInRoadTest : public MainFormTest
{
protected:
    static void SetUpTestSuite()
    {
        MainFormTest::SetUpTestSuite();
        peer = new TCloudPeer;
    }
    static void TearDownTestSuite()
    {
        delete peer;
        peer = nullptr;
        MainFormTest::TearDownTestSuite();
    }
    void SetUp() override
    {
        ASSERT_TRUE(peer->process->Started()) << peer->process->Errors().toStdString();
        MainFormTest::SetUp();
        savedURL = Settings::Sync.CloudURL;
        Settings::Sync.CloudURL = peer->Root();
        // The main form is looked up when the hook is called, not here, so the chooser works on
        // the database open at that moment.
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
        Settings::Sync.CloudURL = savedURL;
        SyncWizardHooks() = {};
        AddAccountsHooks() = {};
        MainCommandHooks() = {};
    }
    std::unique_ptr<TThreadParamList> profiles()
    {
        // Loaded anew on each call, so it shows what is stored now. Entries got from the list
        // belong to it: keep the list alive while using them.
        auto list = std::make_unique<TThreadParamList>(&form->Database());
        list->LoadAll();
        return list;
    }
    // Types the login into the sign-in and presses Sign in; Then runs once the test has ended.
    static void signIn(TCloudLoginDialog *dialog, const char *password)
    {
        // Key clicks add to the text already there. On the second attempt in the same dialog the
        // fields still hold the first login, so both are emptied.
        dialog->UserNameEd->clear();
        dialog->PasswordEd->clear();
        QTest::keyClicks(dialog->UserNameEd, TCloudPeer::User);
        QTest::keyClicks(dialog->PasswordEd, password);
        QTest::mouseClick(dialog->LoginBtn, Qt::LeftButton);
    }

    static TCloudPeer *peer;
    QString savedURL;
};

TCloudPeer *CloudSignInRoadTest::peer = nullptr;

} // namespace

TEST_F(CloudSignInRoadTest, SignInFromTheFileMenu)
{
    QList<qint32> threads;
    // Replaces the start of a real run with a record of the profile id, so the test checks that a
    // run was asked for without waiting for one.
    MainCommandHooks().StartSyncThread = [&](qint32 id) { threads << id; };
    QStringList said;
    bool stillOpen = false;
    qrvltest::onNextModal<TCloudLoginDialog>([&](TCloudLoginDialog *dialog) {
        qrvltest::onNextModal<QMessageBox>([&, dialog](QMessageBox *box) {
            said << box->text();
            box->button(QMessageBox::Ok)->click();
            // The refusal leaves the sign-in open for the corrected password.
            QTimer::singleShot(0, dialog, [&, dialog] {
                // Read from a zero timer, after the click that closes the message box has been
                // handled, so it tells the state after the refusal.
                stillOpen = dialog->isVisible();
                signIn(dialog, TCloudPeer::Password);
            });
        });
        signIn(dialog, "wrong-password");
    });
    auto *file = form->findChild<QMenu *>(QStringLiteral("FileMI"));
    ASSERT_NE(file, nullptr);
    // The menu is never dropped down here, so its signal is sent by hand to bring the entries up
    // to date before they are checked.
    emit file->aboutToShow();
    QAction *signInItem = form->findChild<QAction *>(QStringLiteral("CloudMI"));
    ASSERT_NE(signInItem, nullptr);
    ASSERT_TRUE(signInItem->isVisible() && signInItem->isEnabled()) << "File > Sign in to the cloud is there";
    signInItem->trigger();

    EXPECT_EQ(said, QStringList{LangText(1037)});
    EXPECT_TRUE(stillOpen);
    auto list = profiles();
    // Two attempts, one profile: the refused password stored nothing.
    ASSERT_EQ(list->Count(), 1);
    const TThreadParam &p = *list->Get(0);
    EXPECT_EQ(p.SyncType(), stQRVLCloud);
    EXPECT_EQ(p.Login(), QString::fromLatin1(TCloudPeer::User));
    EXPECT_EQ(p.Password(), QString::fromLatin1(TCloudPeer::Password));
    EXPECT_EQ(p.StoredItemTypes(), CloudItemTypes);
    // The list must hold this id exactly once, so the refused attempt may not have asked for a run
    // either.
    EXPECT_EQ(threads, QList<qint32>{p.idThreadParam()});

    emit file->aboutToShow();
    EXPECT_FALSE(signInItem->isVisible()) << "signed in, the menu offers no second sign-in";
    EXPECT_TRUE(form->findChild<QMenu *>(QStringLiteral("CloudSMI"))->menuAction()->isVisible());
}

TEST_F(CloudSignInRoadTest, ChooserCloudEntryOpensTheSignIn)
{
    bool signInShown = false;
    qrvltest::onNextModal<TAddAccountsDialog>([&](TAddAccountsDialog *chooser) {
        const QList<QListWidgetItem *> rows =
            chooser->ItemsLV->findItems(QStringLiteral("QRVL Cloud"), Qt::MatchExactly);
        if (rows.isEmpty()) {
            ADD_FAILURE() << "the chooser offers no cloud entry";
            // Closing the chooser lets the modal call below return; the test then fails instead of
            // hanging.
            chooser->reject();
            return;
        }
        chooser->ItemsLV->setCurrentItem(rows[0]);
        // Armed before Continue is clicked, since the click itself leads to the sign-in.
        qrvltest::onNextModal<TCloudLoginDialog>([&](TCloudLoginDialog *dialog) {
            signInShown = true;
            dialog->CloseBtn->click();
        });
        QTest::mouseClick(chooser->ContinueBtn, Qt::LeftButton);
    });
    MainCommandHooks().ShowAddAccountDialog(-1);
    EXPECT_TRUE(signInShown);
    EXPECT_EQ(profiles()->Count(), 0) << "a closed sign-in stores nothing";
}
