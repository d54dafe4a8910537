// The cloud sign-in, its options and the set-up wizard offscreen on a real database; the login
// is tested against the private Apache WebDAV peer (tests/servers/dav_peers.py) standing in for
// the cloud service, its address set through the setting.

#include "options/setup/cloud_dialogs.h"

#include "app/core/language.h"
#include "app/core/progress_status.h"
#include "app/start/settings.h"
#include "items/core/sync_profiles.h"
#include "options/setup/cloud_login.h"
#include "options/setup/sync_wizard_hooks.h"
#include "tests/common/peer_process.h"
#include "tests/common/screenshot.h"
#include "tests/items/english_texts.h"
#include "tests/items/fresh_database.h"
#include "tests/options/setup/setup_test_support.h"
#include "tests/ui/common/modal_helper.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTcpServer>
#include <QTest>

using namespace setuptest;

namespace {

// A port nothing listens on: taken from the system, then let go.
quint16 deadPort()
{
    // Port 0 lets the system pick a free port. The server is a local, so its destructor closes the
    // socket on return and a later connection to that number finds no listener.
    QTcpServer server;
    server.listen(QHostAddress::LocalHost, 0);
    return server.serverPort();
}

// Fixture for all the tests here. One peer serves the whole suite, while the database, the cloud
// address and the sync hooks are set up again for each test. The hooks only record what the
// dialogs ask for, in started and schedulerReloads, so the tests can check the calls without a
// sync thread.
class CloudDialogsTest : public FreshDatabaseTest
{
protected:
    static void SetUpTestSuite()
    {
        FreshDatabaseTest::SetUpTestSuite();
        peer = new TCloudPeer;
    }
    static void TearDownTestSuite()
    {
        // TCloudPeer declares its process after its folder, so the process object is destroyed
        // first and the folder is removed after it.
        delete peer;
        peer = nullptr;
    }
    void SetUp() override
    {
        ASSERT_TRUE(peer->process->Started()) << peer->process->Errors().toStdString();
        FreshDatabaseTest::SetUp();
        // Kept before the next line overwrites it, because the setting is global and outlives the
        // fixture; TearDown puts it back.
        savedURL = Settings::Sync.CloudURL;
        Settings::Sync.CloudURL = peer->Root();
        SyncWizardHooks() = {};
        // The hook captures this fixture, so it must not stay installed once the test is over;
        // TearDown replaces the hooks with empty ones. A profile that has just been stored is
        // expected to start with restart false.
        SyncWizardHooks().StartSyncThread = [this](qint32 id, bool restart) {
            started << id;
            EXPECT_FALSE(restart);
        };
        SyncWizardHooks().UpdateSyncScheduler = [this] { ++schedulerReloads; };
    }
    void TearDown() override
    {
        SyncWizardHooks() = {};
        Settings::Sync.CloudURL = savedURL;
        FreshDatabaseTest::TearDown();
    }

    std::unique_ptr<TThreadParamList> profiles()
    {
        // A new list is loaded on each call, so an expectation sees what is stored at that moment
        // and not what a dialog still holds.
        auto list = std::make_unique<TThreadParamList>(fresh.get());
        list->LoadAll();
        return list;
    }
    // Answers the next message box with OK, keeping its text.
    void answerBox()
    {
        // Handles one box only and has to be armed before the step that raises it. A test that
        // expects a second box must call this again.
        qrvltest::onNextModal<QMessageBox>([this](QMessageBox *box) {
            asked << box->text();
            box->button(QMessageBox::Ok)->click();
        });
    }
    // Signs in on a shown dialog and waits until the test has ended one way or the other.
    static void signIn(TCloudLoginDialog &dialog, const QString &name, const QString &password)
    {
        dialog.UserNameEd->setText(name);
        dialog.PasswordEd->setText(password);
        QTest::mouseClick(dialog.LoginBtn, Qt::LeftButton);
        // ASSERT_TRUE leaves only this helper, not the calling test, so callers check the outcome
        // themselves. The end of Checking() does not mean that a message box has already been
        // answered; tests that expect one wait for asked as well.
        ASSERT_TRUE(waitUntil([&] { return !dialog.Checking(); }, 60000)) << "the login test never ended";
    }

    static TCloudPeer *peer;
    EnglishTexts texts;
    QString savedURL;
    // Profile ids passed to StartSyncThread, in call order, so a thread started twice shows up as
    // a second entry.
    QList<qint32> started;
    int schedulerReloads = 0;
    // Texts of the boxes closed by answerBox, oldest first.
    QStringList asked;
};

TCloudPeer *CloudDialogsTest::peer = nullptr;

} // namespace

// What the service answers decides: the right login closes the dialog, a wrong one shows 1037, an
// unreachable service shows its failure; the last two keep the dialog open for another try.
TEST_F(CloudDialogsTest, LoginTestAgainstTheService)
{
    struct Case
    {
        const char *what;
        bool deadService;
        const char *password;
        bool accepted;
        // Number of the expected text; 0 means that no box is expected, and then answerBox is not
        // armed.
        int message;
    } const cases[] = {
        {"right login", false, TCloudPeer::Password, true, 0},
        {"wrong password", false, "not-the-password", false, 1037},
        {"service not reachable", true, TCloudPeer::Password, false, 4656},
    };
    for (const Case &c : cases) {
        // The dead address stays set for the rest of the loop, so a row that needs the live peer
        // has to come before this one. TearDown restores the setting.
        if (c.deadService)
            Settings::Sync.CloudURL = QStringLiteral("http://127.0.0.1:%1/basic/").arg(deadPort());
        // The fixture is shared by all rows. Without this, the text from the wrong-password row
        // would still be there and the size check for 4656 would see 2 instead of 1.
        asked.clear();
        TCloudLoginDialog dialog;
        dialog.show();
        if (c.message)
            answerBox();
        signIn(dialog, QString::fromLatin1(TCloudPeer::User), QString::fromLatin1(c.password));
        if (c.message) {
            ASSERT_TRUE(waitUntil([&] { return !asked.isEmpty(); })) << c.what;
        }
        EXPECT_EQ(dialog.result() == QDialog::Accepted, c.accepted) << c.what;
        EXPECT_EQ(dialog.isVisible(), !c.accepted) << c.what;
        if (c.message == 1037) {
            EXPECT_EQ(asked, QStringList{LangText(1037)}) << c.what;
        }
        if (c.message == 4656) {
            ASSERT_EQ(asked.size(), 1) << c.what;
            // Text 4656 has a %s place for the failure detail, which varies. section(…, 0, 0)
            // keeps what stands before the first %s, so a text such as "Failed: %s" would be
            // compared as "Failed: " only.
            EXPECT_TRUE(asked[0].startsWith(LangText(4656).section(QStringLiteral("%s"), 0, 0))) << c.what;
            EXPECT_FALSE(asked[0].contains(QLatin1StringView(TCloudPeer::Password)))
                << "the message shows the password";
        }
        EXPECT_TRUE(dialog.LoginBtn->isEnabled()) << c.what;
    }
}

// A service that takes the connection and never answers: cancelling the status ends the test at
// once (not after the read time-out), shows nothing and keeps the dialog open.
TEST_F(CloudDialogsTest, CancelledTestEndsAtOnceAndKeepsTheDialog)
{
    // The system completes the connection for a listening socket, but nothing here reads from it
    // or writes to it, so the request stays waiting for its answer.
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost, 0));
    Settings::Sync.CloudURL = QStringLiteral("http://127.0.0.1:%1/").arg(silent.serverPort());
    TCloudLoginDialog dialog;
    dialog.show();
    qrvltest::ModalCounter boxes;
    dialog.UserNameEd->setText(QString::fromLatin1(TCloudPeer::User));
    dialog.PasswordEd->setText(QString::fromLatin1(TCloudPeer::Password));
    QTest::mouseClick(dialog.LoginBtn, Qt::LeftButton);
    // The click returns while the login test is still running, which is what makes a cancel from
    // this function possible.
    ASSERT_TRUE(dialog.Checking());
    // Waiting for the connection makes sure that the cancel hits a request waiting for its answer,
    // not one still about to connect. The clock starts after this, so it measures the cancel
    // alone.
    ASSERT_TRUE(waitUntil([&] { return silent.hasPendingConnections(); })) << "the test never connected";
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(CancelThreadStatus(CurrentStatusThreadId())) << "the test runs without a status to cancel";
    // The wait allows more time than the limit checked next: a test that ended after 12000 ms
    // would pass here and then fail the 10000 ms expectation with its own message.
    ASSERT_TRUE(waitUntil([&] { return !dialog.Checking(); }, 20000));
    EXPECT_LT(clock.elapsed(), 10000) << "the cancel waited for the request's time-out";
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(boxes.count(), 0) << "a cancelled test shows no message";
    EXPECT_TRUE(dialog.LoginBtn->isEnabled());
}

// A rejected login followed by the right password succeeds in the same dialog.
TEST_F(CloudDialogsTest, CorrectedPasswordAfterARejection)
{
    TCloudLoginDialog dialog;
    dialog.show();
    // Armed once, for the rejection. The second sign-in must raise no box, which the final count
    // of 1 confirms.
    answerBox();
    signIn(dialog, QString::fromLatin1(TCloudPeer::User), QStringLiteral("typo"));
    ASSERT_TRUE(waitUntil([&] { return !asked.isEmpty(); }));
    ASSERT_TRUE(dialog.isVisible());
    signIn(dialog, QString::fromLatin1(TCloudPeer::User), QString::fromLatin1(TCloudPeer::Password));
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(asked.size(), 1);
}

// Empty fields show their labels and test nothing.
TEST_F(CloudDialogsTest, EmptyFieldsAreNotTested)
{
    struct Case
    {
        const char *name, *password;
        bool nameError, passError;
    } const cases[] = {{"", "", true, true}, {"anna", "", false, true}, {"", "pw", true, false}};
    // isVisible() is true only when the parents are visible too, so each dialog is shown before
    // its error labels are checked.
    for (const Case &c : cases) {
        TCloudLoginDialog dialog;
        dialog.show();
        dialog.UserNameEd->setText(QString::fromLatin1(c.name));
        dialog.PasswordEd->setText(QString::fromLatin1(c.password));
        QTest::mouseClick(dialog.LoginBtn, Qt::LeftButton);
        // A login test that had started would already report Checking() here, as in the cancel
        // test, so no waiting is needed.
        EXPECT_FALSE(dialog.Checking()) << c.name << "/" << c.password;
        EXPECT_EQ(dialog.NameErrLab->isVisible(), c.nameError) << c.name << "/" << c.password;
        EXPECT_EQ(dialog.PassErrLab->isVisible(), c.passError) << c.name << "/" << c.password;
        EXPECT_TRUE(dialog.isVisible());
    }
}

// The sign-in for a new cloud sync stores the profile with the tested login, starts its thread
// and reloads the scheduler; its options button changes what the profile syncs.
TEST_F(CloudDialogsTest, SignInToCloudStoresTheProfile)
{
    // Starts as the opposite of the expected value, so the check also fails if the handler never
    // runs.
    bool sawOptions = false;
    qrvltest::onNextModal<TCloudLoginDialog>([&](TCloudLoginDialog *dialog) {
        sawOptions = dialog->OptionsBtn->isVisible();
        qrvltest::saveScreenshot(dialog, "cloud_login_dialog");
        // The inner handler is armed before the options button is clicked. The options come before
        // the login click because an accepted login closes the dialog.
        qrvltest::onNextModal<TCloudOptionsDialog>([](TCloudOptionsDialog *options) {
            EXPECT_TRUE(options->PassCB->isChecked() && options->NotesCB->isChecked());
            EXPECT_TRUE(options->LocalAccCB->isChecked());
            qrvltest::saveScreenshot(options, "cloud_options_dialog");
            options->PassCB->setChecked(false);
            options->LocalAccCB->setChecked(false);
            options->OKBtn->click();
        });
        dialog->OptionsBtn->click();
        dialog->UserNameEd->setText(QString::fromLatin1(TCloudPeer::User));
        dialog->PasswordEd->setText(QString::fromLatin1(TCloudPeer::Password));
        dialog->LoginBtn->click();
    });
    ASSERT_TRUE(SignInToCloud(fresh.get()));
    EXPECT_TRUE(sawOptions);
    auto list = profiles();
    ASSERT_EQ(list->Count(), 1);
    // p refers to an entry obtained from the list, so the list stays in a named variable while p
    // is read.
    const TThreadParam &p = *list->Get(0);
    EXPECT_EQ(p.SyncType(), stQRVLCloud);
    EXPECT_EQ(p.Name(), QStringLiteral("QRVL Cloud"));
    EXPECT_EQ(p.Login(), QString::fromLatin1(TCloudPeer::User));
    EXPECT_EQ(p.Password(), QString::fromLatin1(TCloudPeer::Password));
    // Passwords are missing because PassCB was cleared in the options dialog; the other four types
    // keep their ticks.
    EXPECT_EQ(p.StoredItemTypes(), (TItemTypes{itContact, itNote, itTask, itToDo}));
    EXPECT_EQ(p.Run(), TThreadRuns(ThreadRunBit(trOnStart) | ThreadRunBit(trOnExit)));
    EXPECT_EQ(p.RunEvery(), 60);
    EXPECT_EQ(p.Params().Value(QStringLiteral("SyncCalendars")), QStringLiteral("1"));
    // Comparing the whole list proves one start, and with the id of the stored profile.
    EXPECT_EQ(started, QList<qint32>{p.idThreadParam()});
    EXPECT_EQ(schedulerReloads, 1);
}

// For callers that need only credentials: no options button, and a cancel leaves the values.
TEST_F(CloudDialogsTest, AskCloudCredentialsWithoutOptions)
{
    QString name = QStringLiteral("old-name"), password = QStringLiteral("old-pass");
    // True at first, the opposite of what is expected, for the same reason as in the previous
    // test.
    bool sawOptions = true;
    qrvltest::onNextModal<TCloudLoginDialog>([&](TCloudLoginDialog *dialog) {
        sawOptions = dialog->OptionsBtn->isVisible();
        // The edit is there to be thrown away: after the cancel, name must still hold the value
        // passed in.
        dialog->UserNameEd->setText(QStringLiteral("changed"));
        dialog->CloseBtn->click();
    });
    EXPECT_FALSE(AskCloudCredentials(fresh.get(), name, password));
    EXPECT_FALSE(sawOptions);
    EXPECT_EQ(name, QStringLiteral("old-name"));
    EXPECT_EQ(password, QStringLiteral("old-pass"));
    EXPECT_EQ(profiles()->Count(), 0);

    qrvltest::onNextModal<TCloudLoginDialog>([&](TCloudLoginDialog *dialog) {
        // The dialog is filled from the caller's variables, so the second round shows "old-name"
        // and not the "changed" typed before the cancel.
        EXPECT_EQ(dialog->UserNameEd->text(), QStringLiteral("old-name"));
        dialog->UserNameEd->setText(QString::fromLatin1(TCloudPeer::User));
        dialog->PasswordEd->setText(QString::fromLatin1(TCloudPeer::Password));
        dialog->LoginBtn->click();
    });
    EXPECT_TRUE(AskCloudCredentials(fresh.get(), name, password));
    EXPECT_EQ(name, QString::fromLatin1(TCloudPeer::User));
    EXPECT_EQ(password, QString::fromLatin1(TCloudPeer::Password));
    EXPECT_EQ(profiles()->Count(), 0) << "credentials alone store no profile";
}

// The create-account button leaves the sign-in for the wizard; the wizard's pages store what
// they show, without a login test, here with every module off.
TEST_F(CloudDialogsTest, WizardFromTheCreateAccountButton)
{
    qrvltest::onNextModal<TCloudLoginDialog>([](TCloudLoginDialog *dialog) {
        qrvltest::onNextModal<TCloudWizardDialog>([](TCloudWizardDialog *wizard) {
            EXPECT_EQ(wizard->ActivePage(), 0);
            EXPECT_FALSE(wizard->NextBtn->isEnabled()) << "Next without a login";
            EXPECT_FALSE(wizard->PrevBtn->isVisible());
            qrvltest::saveScreenshot(wizard, "cloud_wizard_page0");
            // Sends real key events to the field. The stored login must later equal "new-user"
            // exactly, so the field has to be empty at the start.
            QTest::keyClicks(wizard->LoginEd, "new-user");
            QTest::keyClicks(wizard->PasswordEd, "unchecked-pw");
            EXPECT_TRUE(wizard->NextBtn->isEnabled());
            wizard->NextBtn->click();
            EXPECT_TRUE(wizard->PrevBtn->isVisible());
            qrvltest::saveScreenshot(wizard, "cloud_wizard_page1");
            for (QCheckBox *box :
                 {wizard->TasksCB, wizard->ToDosCB, wizard->NotesCB, wizard->ContCB, wizard->PassCB})
                box->setChecked(false);
            wizard->OnExitCB->setChecked(false);
            // The number and the tick box follow each other: 0 clears the tick, clicking the box
            // brings back 60, and the 15 set afterwards is what the profile stores.
            wizard->RunEveryUD->setValue(0);
            EXPECT_FALSE(wizard->RunEveryCB->isChecked());
            wizard->RunEveryCB->click();
            EXPECT_EQ(wizard->RunEveryUD->value(), 60);
            wizard->RunEveryUD->setValue(15);
            wizard->NextBtn->click();
            EXPECT_FALSE(wizard->CancelBtn->isVisible());
            EXPECT_EQ(wizard->NextBtn->text(), LangText(4510));
            qrvltest::saveScreenshot(wizard, "cloud_wizard_page2");
            wizard->NextBtn->click();
        });
        dialog->CreateAccBtn->click();
    });
    // False although a profile is stored: the result tells that the sign-in dialog was not
    // accepted, not that nothing was saved.
    EXPECT_FALSE(SignInToCloud(fresh.get()));
    auto list = profiles();
    ASSERT_EQ(list->Count(), 1);
    const TThreadParam &p = *list->Get(0);
    EXPECT_EQ(p.SyncType(), stQRVLCloud);
    EXPECT_EQ(p.Login(), QStringLiteral("new-user"));
    // This is not the peer's password, so finding it stored shows that the wizard did not depend
    // on a successful login.
    EXPECT_EQ(p.Password(), QStringLiteral("unchecked-pw"));
    EXPECT_EQ(p.StoredItemTypes().bits(), 0u);
    // Only the start bit is left, because OnExitCB was cleared on the second page.
    EXPECT_EQ(p.Run(), TThreadRuns(ThreadRunBit(trOnStart)));
    EXPECT_EQ(p.RunEvery(), 15);
    EXPECT_EQ(p.Params().Value(QStringLiteral("SyncCalendars")), QStringLiteral("0"));
    EXPECT_EQ(started.size(), 1);
}

// Leaving the wizard any other way stores nothing.
TEST_F(CloudDialogsTest, WizardClosedStoresNothing)
{
    // The first two entries are also the object names that findChild looks up, so they must match
    // the buttons' names; Escape is sent as a key instead.
    for (const char *how : {"CancelBtn", "CloseBtn", "Escape"}) {
        TCloudWizardDialog wizard(fresh.get());
        wizard.show();
        QTest::keyClicks(wizard.LoginEd, "someone");
        wizard.NextBtn->click();
        if (QByteArray(how) == "Escape")
            QTest::keyClick(&wizard, Qt::Key_Escape);
        else
            wizard.findChild<QPushButton *>(QString::fromLatin1(how))->click();
        // Rejected is also the result of a dialog that was never closed, so the visibility check
        // is needed to prove that it did close.
        EXPECT_EQ(wizard.result(), QDialog::Rejected) << how;
        EXPECT_FALSE(wizard.isVisible()) << how;
    }
    EXPECT_EQ(profiles()->Count(), 0);
    EXPECT_TRUE(started.isEmpty());
}

// The reset page lies on the service's own host.
TEST_F(CloudDialogsTest, LostPasswordPageOnTheServiceHost)
{
    // The address has a port and a path but no final slash. The service address gains the slash,
    // while the reset page keeps scheme, host and port and replaces /dav/root with its own path.
    Settings::Sync.CloudURL = QStringLiteral("https://cloud.example:8443/dav/root");
    EXPECT_EQ(CloudServiceURL(), QStringLiteral("https://cloud.example:8443/dav/root/"));
    EXPECT_EQ(CloudLostPasswordURL(),
              QStringLiteral("https://cloud.example:8443/qrvl/index.php/lostpassword/"));
}
