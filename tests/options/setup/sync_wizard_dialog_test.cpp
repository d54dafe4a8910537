/*
 * Drives the setup wizard through clicks and typed keys on a fresh test database, then loads the
 * stored profiles and mail accounts again and compares them with what was entered. The fixture
 * replaces the wizard's hooks, so a thread start or a scheduler reload is recorded in its members
 * instead of being carried out. Phone pairing talks to a fake server that writes into a shared
 * trace, and the sign-in tests use provider peers with curl as the browser. Where stored data is
 * checked in detail, the wizard lives in an inner block and is destroyed first. Answers to modal
 * windows are armed before the action that opens them, because such a window runs its own event
 * loop.
 */
#include "options/setup/sync_wizard_dialog.h"

#include "app/core/language.h"
#include "app/start/environment.h"
#include "app/widgets/link_opening.h"
#include "app/widgets/message_dialog.h"
#include "mail/oauth/signin/auth_wait_dialog.h"
#include "app/widgets/tag_text_label.h"
#include "mail/model/mail_account.h"
#include "mail/model/mail_account_list.h"
#include "mail/model/mail_identities.h"
#include "options/setup/sync_wizard_hooks.h"
#include "tests/common/screenshot.h"
#include "tests/items/english_texts.h"
#include "tests/items/fresh_database.h"
#include "tests/mail/engine/graph_peer.h"
#include "tests/modules/mailsetup/sign_in_peers.h"
#include "tests/options/setup/setup_test_support.h"
#include "tests/ui/common/modal_helper.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

using namespace setuptest;

namespace {

// Collects what the hooks and message boxes report while a wizard is open, so that it can still be
// checked after the wizard is destroyed. The hook lambdas capture this and write into the members,
// which ties their lifetime to the fixture.
class SyncWizardTest : public FreshDatabaseTest
{
protected:
    void SetUp() override
    {
        FreshDatabaseTest::SetUp();
        // ModuleEnabled is shared state outside the fixture, so its value is copied before being
        // overwritten and put back in TearDown. With the modules switched on, a hidden box in a
        // test comes from the sync kind and not from a disabled module.
        savedModules = ModuleEnabled;
        ModuleEnabled.fill(true);
        // Starting from empty hooks keeps one test's hooks out of the next.
        // NoPairingServerKeepsNextOff depends on it, since it runs with no CreatePairingServer
        // hook.
        SyncWizardHooks() = {};
        SyncWizardHooks().StartSyncThread = [this](qint32 id, bool restart) {
            started << id;
            EXPECT_FALSE(restart);
            // Looked at in the moment of the start, because a check at the end of the test could
            // not tell the order: the server is gone by then whether it went before or after the
            // thread started.
            EXPECT_FALSE(trace.alive)
                << "the profile's thread starts while the pairing server holds the port";
        };
        SyncWizardHooks().UpdateSyncScheduler = [this] { ++schedulerReloads; };
    }
    void TearDown() override
    {
        // The lambdas hold a pointer to this fixture, which gtest deletes after the test, so they
        // are dropped here. The base class is torn down last, in the reverse order of SetUp.
        SyncWizardHooks() = {};
        ModuleEnabled = savedModules;
        FreshDatabaseTest::TearDown();
    }

    // Loads a new list on each call, so a test sees what reached the database and not an object
    // the wizard worked with. Tests that go on to use a pointer from Get keep the list in a local
    // variable meanwhile.
    std::unique_ptr<TThreadParamList> profiles()
    {
        auto list = std::make_unique<TThreadParamList>(fresh.get());
        list->LoadAll();
        return list;
    }
    // Loads the account whose id the wizard reported. Callers first assert that the id is not 0,
    // the value their own variable starts with.
    std::unique_ptr<TMailAccountList> accounts(qint32 id)
    {
        auto list = std::make_unique<TMailAccountList>(fresh.get());
        list->Load(id, true);
        return list;
    }
    // Takes the page numbers from the user data of the rows, because a row's index is not its
    // page: a page that is skipped has no row. For CalDAV the two rows 0 and 1 carry the pages 0
    // and 3.
    static QList<int> shownSteps(const TSyncWizardDialog &wizard)
    {
        QList<int> steps;
        for (int i = 0; i < wizard.StepsLB->count(); ++i)
            steps << wizard.StepsLB->item(i)->data(Qt::UserRole).toInt();
        return steps;
    }
    // Answers the next message box with Button, keeping its text.
    void answerBox(QMessageBox::StandardButton Button)
    {
        // This call just arms the handler; the click comes later, from within the box. One call
        // serves one box, so a test that expects two questions calls it twice. The box must offer
        // Button, since QMessageBox::button returns null for a button it does not have.
        qrvltest::onNextModal<QMessageBox>([this, Button](QMessageBox *box) {
            asked << box->text();
            box->button(Button)->click();
        });
    }

    EnglishTexts texts;
    decltype(ModuleEnabled) savedModules;
    QList<qint32> started;
    int schedulerReloads = 0;
    // Kept in the fixture and not in the fake server, because the wizard owns the server and the
    // counts are still needed once it has been released.
    TFakePairingServer::TTrace trace;
    QStringList asked;
};

} // namespace

// A CalDAV account as a new user sets it up: the login feeds the name, and the profile keeps the
// login, the enciphered password and the schedule of page 3.
TEST_F(SyncWizardTest, CalDavProfileThroughThePages)
{
    {
        // A filter of -1 narrows nothing: the boxes this kind can carry start checked. CalDAV
        // carries calendar and to-dos, so those two are visible and the other three are hidden.
        TSyncWizardDialog wizard(fresh.get(), stCalDav, -1);
        wizard.show();
        ASSERT_EQ(wizard.ActivePage(), 0);
        EXPECT_TRUE(wizard.TasksCB->isVisible() && wizard.TasksCB->isChecked());
        EXPECT_TRUE(wizard.ToDosCB->isVisible() && wizard.ToDosCB->isChecked());
        for (QCheckBox *hidden : {wizard.NotesCB, wizard.ContCB, wizard.MailCB})
            EXPECT_FALSE(hidden->isVisible()) << hidden->objectName().toStdString();
        EXPECT_EQ(wizard.Label2->text(), LangText(97));
        // Page 1 is the sign-in and page 2 the pairing. CalDAV needs neither, so Next leads from 0
        // straight to 3.
        EXPECT_EQ(shownSteps(wizard), (QList<int>{0, 3}));
        EXPECT_FALSE(wizard.NextBtn->isEnabled()) << "Next without a login";
        EXPECT_FALSE(wizard.PrevBtn->isEnabled());
        qrvltest::saveScreenshot(&wizard, "sync_wizard_page0_caldav");

        // Typed as keys and not set with setText, which would not emit textEdited; the dialog gets
        // the same signals as from a user.
        QTest::keyClicks(wizard.LoginEd, "anna@dav.example");
        QTest::keyClicks(wizard.PassEd, "dav-pass");
        ASSERT_TRUE(wizard.NextBtn->isEnabled());
        QTest::mouseClick(wizard.NextBtn, Qt::LeftButton);
        ASSERT_EQ(wizard.ActivePage(), 3);
        EXPECT_EQ(wizard.NameEd->text(), "anna@dav.example");
        // On the last page the same button carries another caption, and the next click on it
        // stores and accepts.
        EXPECT_EQ(wizard.NextBtn->text(), LangText(16));
        EXPECT_TRUE(wizard.LocalAccPan->isVisible());
        EXPECT_TRUE(wizard.RunPan->isVisible());
        EXPECT_EQ(wizard.Direction2RB->text(), "From the program to CalDAV");
        qrvltest::saveScreenshot(&wizard, "sync_wizard_page3_caldav");

        // The click takes the check mark off, as the box starts checked. That is why Run below
        // equals the start bit alone.
        wizard.OnExitCB->click();
        wizard.RunEveryEd->setValue(30);
        wizard.Direction3RB->click();
        wizard.NameEd->setText("Work calendar");
        QTest::mouseClick(wizard.NextBtn, Qt::LeftButton);
        EXPECT_EQ(wizard.result(), QDialog::Accepted);
        EXPECT_NE(wizard.NewProfileID(), 0);
    }
    auto list = profiles();
    ASSERT_EQ(list->Count(), 1);
    const TThreadParam *p = list->Get(0);
    EXPECT_EQ(p->SyncType(), stCalDav);
    EXPECT_EQ(p->Name(), "Work calendar");
    EXPECT_EQ(p->StoredItemTypes(), (TItemTypes{itTask, itToDo}));
    EXPECT_EQ(p->Login(), "anna@dav.example");
    EXPECT_EQ(p->Password(), "dav-pass");
    EXPECT_EQ(p->Run(), ThreadRunBit(trOnStart));
    EXPECT_EQ(p->RunEvery(), 30);
    EXPECT_EQ(p->Direction(), sdToQRVL);
    // The date range was not touched on the pages, so 30 and 9125 are the values the wizard itself
    // starts with.
    EXPECT_EQ(p->Params().Value("SyncCalendars"), "1");
    EXPECT_EQ(p->Params().Value("DateRangeFrom"), "30");
    EXPECT_EQ(p->Params().Value("DateRangeTo"), "9125");
    // Sync now starts checked and was left alone, so the thread is started once, with the id of
    // the stored profile. A start with a different id, or a second one, would make the lists
    // differ.
    EXPECT_EQ(started, (QList<qint32>{p->idThreadParam()}));
    EXPECT_EQ(schedulerReloads, 1);
}

// Going back from the last page and changing the boxes changes what the profile carries; a filter
// for a module the kind cannot carry leaves every box unchecked until the user checks one.
TEST_F(SyncWizardTest, BoxesDecideTheItemKinds)
{
    {
        TSyncWizardDialog wizard(fresh.get(), stOwnCloud, itPassEntry + 100);
        wizard.show();
        for (QCheckBox *box : {wizard.TasksCB, wizard.ToDosCB, wizard.NotesCB, wizard.ContCB})
            EXPECT_FALSE(box->isChecked()) << box->objectName().toStdString();
        QTest::keyClicks(wizard.LoginEd, "bert");
        // A login without a checked box is not enough. Checking Notes then enables Next although
        // no password is typed in this test, so Next does not wait for a password.
        EXPECT_FALSE(wizard.NextBtn->isEnabled());
        wizard.NotesCB->click();
        ASSERT_TRUE(wizard.NextBtn->isEnabled());
        QTest::mouseClick(wizard.NextBtn, Qt::LeftButton);
        ASSERT_EQ(wizard.ActivePage(), 3);
        QTest::mouseClick(wizard.PrevBtn, Qt::LeftButton);
        ASSERT_EQ(wizard.ActivePage(), 0);
        // Notes go off and contacts come on after page 3 has already been seen once. The profile
        // must follow the boxes as they stand at Finish, so itNote may not survive from the first
        // pass.
        wizard.NotesCB->click();
        wizard.ContCB->click();
        QTest::mouseClick(wizard.NextBtn, Qt::LeftButton);
        wizard.SyncNowCB->click();
        QTest::mouseClick(wizard.NextBtn, Qt::LeftButton);
        EXPECT_EQ(wizard.result(), QDialog::Accepted);
    }
    auto list = profiles();
    ASSERT_EQ(list->Count(), 1);
    EXPECT_EQ(list->Get(0)->StoredItemTypes(), (TItemTypes{itContact}));
    EXPECT_TRUE(started.isEmpty()) << "Sync now was off";
}

// iCloud with mail alone finishes on page 0 with a mail account and no profile.
TEST_F(SyncWizardTest, ICloudMailAloneFinishesOnTheFirstPage)
{
    // Copied out of the wizard before its block ends, as the id cannot be asked for afterwards.
    qint32 account = 0;
    {
        TSyncWizardDialog wizard(fresh.get(), stiCloud, -1);
        wizard.show();
        EXPECT_EQ(wizard.Label2->text(), "Apple ID:");
        EXPECT_TRUE(wizard.iCloudPassLab->isVisible());
        // iCloud starts with calendar, contacts and mail checked. Taking off the first two leaves
        // mail alone, which needs no profile name or schedule, so page 3 is not visited.
        wizard.TasksCB->click();
        wizard.ContCB->click();
        QTest::keyClicks(wizard.LoginEd, "anna@icloud.example");
        QTest::keyClicks(wizard.PassEd, "abcd-efgh");
        QTest::mouseClick(wizard.NextBtn, Qt::LeftButton);
        EXPECT_EQ(wizard.result(), QDialog::Accepted);
        account = wizard.NewAccountID();
    }
    EXPECT_EQ(profiles()->Count(), 0);
    ASSERT_NE(account, 0);
    auto list = accounts(account);
    ASSERT_EQ(list->Count(), 1);
    EXPECT_EQ(list->Get(0)->InServer(), "imap.mail.me.com");
    EXPECT_EQ(list->Get(0)->InLogin(), "anna@icloud.example");
    EXPECT_EQ(list->Get(0)->InPass(), "abcd-efgh");
}

// The phone introduces itself, the user declines once (the phone is told to abort) and accepts the
// second time; the profile keeps the port and device, and its thread starts after the pairing
// server let go of the port, even with Sync now off.
TEST_F(SyncWizardTest, PhonePairsThroughTheDeviceQuestion)
{
    TFakePairingServer *server = nullptr;
    SyncWizardHooks().CreatePairingServer = [&](TSyncType kind) -> std::unique_ptr<ISyncPairingServer> {
        EXPECT_EQ(kind, stiPhone);
        // Port 21108 is set up as busy, so the wizard has to move on to 21109. That number must
        // then appear in three places: the trace, the text on the page and the stored Port
        // parameter.
        auto made = std::make_unique<TFakePairingServer>(trace, QList<quint16>{21108});
        // The wizard takes ownership through the returned pointer. The raw pointer is kept to play
        // the phone's part, and is used just while the wizard is on the pairing page.
        server = made.get();
        return made;
    };
    {
        TSyncWizardDialog wizard(fresh.get(), stiPhone, -1);
        wizard.show();
        EXPECT_FALSE(wizard.LoginPan->isVisible());
        EXPECT_EQ(shownSteps(wizard), (QList<int>{0, 2, 3}));
        QTest::mouseClick(wizard.NextBtn, Qt::LeftButton);
        ASSERT_EQ(wizard.ActivePage(), 2);
        ASSERT_NE(server, nullptr);
        EXPECT_EQ(trace.started, (QList<quint16>{21109})) << "the first port was busy";
        EXPECT_TRUE(wizard.TagText2->text().contains("port 21109")) << wizard.TagText2->text().toStdString();
        EXPECT_FALSE(wizard.NextBtn->isEnabled());
        qrvltest::saveScreenshot(&wizard, "sync_wizard_page2_iphone");

        answerBox(QMessageBox::No);
        // The question is asked and answered within this call, so the results can be checked right
        // after it. The answer therefore has to be armed beforehand.
        server->Introduce("Anna's phone", "uuid-7");
        ASSERT_EQ(asked.size(), 1);
        EXPECT_EQ(asked[0], "The device \"Anna's phone\" wants to sync with this computer. Do you allow it?");
        // A refusal is told to the phone once and leaves the page as it was: still page 2, with
        // Next disabled and the server ready for another introduction.
        EXPECT_EQ(trace.aborts, 1);
        EXPECT_EQ(wizard.ActivePage(), 2);
        EXPECT_FALSE(wizard.NextBtn->isEnabled());

        answerBox(QMessageBox::Yes);
        // Same device name and id as before. A second question must appear, which shows that the
        // refusal was not remembered.
        server->Introduce("Anna's phone", "uuid-7");
        ASSERT_EQ(asked.size(), 2);
        ASSERT_EQ(wizard.ActivePage(), 3);
        EXPECT_EQ(wizard.NameEd->text(), "Anna's phone");
        EXPECT_FALSE(wizard.RunPan->isVisible());
        wizard.SyncNowCB->click();
        QTest::mouseClick(wizard.NextBtn, Qt::LeftButton);
        EXPECT_EQ(wizard.result(), QDialog::Accepted);
        EXPECT_EQ(trace.finished, 0) << "Sync now was off: no set-up-finished command";
    }
    auto list = profiles();
    ASSERT_EQ(list->Count(), 1);
    const TThreadParam *p = list->Get(0);
    EXPECT_EQ(p->SyncType(), stiPhone);
    // The schedule panel is hidden for a phone, so the user has no say in this value: the profile
    // gets the start bit.
    EXPECT_EQ(p->Run(), ThreadRunBit(trOnStart));
    EXPECT_EQ(p->Params().Value("Port"), "21109");
    EXPECT_EQ(p->Params().Value("DeviceID"), "uuid-7");
    EXPECT_EQ(p->Params().Value("CreateCal"), "1");
    EXPECT_EQ(p->Params().Value("SyncCalendars"), "1");
    // The start is expected although Sync now was off, unlike in BoxesDecideTheItemKinds. The hook
    // has also checked by now that the server was no longer alive at that point.
    EXPECT_EQ(started, (QList<qint32>{p->idThreadParam()}));
}

// Without the phone sync no server listens: the pairing page can only be left backwards.
TEST_F(SyncWizardTest, NoPairingServerKeepsNextOff)
{
    // No CreatePairingServer hook is installed here. The Android page still opens, but it has no
    // address to show and no device can introduce itself, so Next has nothing that would enable
    // it.
    TSyncWizardDialog wizard(fresh.get(), stAndroid, -1);
    wizard.show();
    QTest::mouseClick(wizard.NextBtn, Qt::LeftButton);
    ASSERT_EQ(wizard.ActivePage(), 2);
    EXPECT_TRUE(wizard.AndrPan->isVisible());
    EXPECT_TRUE(wizard.AndrIPsEd->text().isEmpty());
    EXPECT_FALSE(wizard.NextBtn->isEnabled());
    EXPECT_TRUE(wizard.PrevBtn->isEnabled());
    qrvltest::saveScreenshot(&wizard, "sync_wizard_page2_android");
}

// Google: the sign-in page waits for the browser, the tokens name the account, and Finish leaves a
// profile and an IMAP account that signs in with the refresh token. The log tells the steps and
// holds none of the codes and tokens the provider handed out.
TEST_F(SyncWizardTest, GoogleSignsInAndStoresProfileAndMailAccount)
{
    TGooglePeer google;
    ASSERT_TRUE(google.Started()) << google.Errors().toStdString();
    TSyncLogsOn logs;
    mailsetuptest::TCurlBrowser browser;
    qint32 account = 0;
    {
        TSyncWizardDialog wizard(fresh.get(), stGoogle, -1);
        wizard.show();
        EXPECT_EQ(shownSteps(wizard), (QList<int>{0, 1, 3}));
        // Unchecked so that the stored item types can be told from the full set of the kind.
        wizard.NotesCB->click();
        QTest::mouseClick(wizard.NextBtn, Qt::LeftButton);
        EXPECT_EQ(wizard.ActivePage(), 1);
        // Sign-in takes the curl run, the redirect and the token answer, which arrive as separate
        // events, so the test waits for the page and not for the click alone.
        ASSERT_TRUE(waitUntil([&] { return wizard.ActivePage() == 3; })) << "page " << wizard.ActivePage();
        EXPECT_EQ(browser.opened.size(), 1);
        EXPECT_EQ(wizard.NameEd->text(), "someone@gmail.example");
        EXPECT_EQ(shownSteps(wizard), (QList<int>{0, 3})) << "tokens are held for these boxes";

        // Back and Next with the same boxes signs in no second time.
        QTest::mouseClick(wizard.PrevBtn, Qt::LeftButton);
        ASSERT_EQ(wizard.ActivePage(), 0);
        QTest::mouseClick(wizard.NextBtn, Qt::LeftButton);
        ASSERT_EQ(wizard.ActivePage(), 3);
        EXPECT_EQ(browser.opened.size(), 1);
        QTest::mouseClick(wizard.NextBtn, Qt::LeftButton);
        EXPECT_EQ(wizard.result(), QDialog::Accepted);
        account = wizard.NewAccountID();
    }
    auto list = profiles();
    ASSERT_EQ(list->Count(), 1);
    EXPECT_EQ(list->Get(0)->SyncType(), stGoogle);
    // Mail was checked but is not among the profile's item types: it became the mail account that
    // is checked next.
    EXPECT_EQ(list->Get(0)->StoredItemTypes(), (TItemTypes{itTask, itToDo, itContact}));
    ASSERT_NE(account, 0);
    auto mail = accounts(account);
    ASSERT_EQ(mail->Count(), 1);
    TMailAccount *a = mail->Get(0);
    EXPECT_EQ(a->InProtocol(), 1);
    // An account that signs in with a token has this fixed name in place of the login, and the
    // refresh token takes the place of the password. The address itself is found in the default
    // identity.
    EXPECT_EQ(a->InLogin(), OAuthLoginName);
    EXPECT_TRUE(google.Issued().contains(a->InPass())) << "the account keeps the refresh token";
    EXPECT_EQ(a->DefIdentity()->Email(), "someone@gmail.example");

    const QString log = TSyncLogsOn::Text();
    EXPECT_TRUE(log.contains("Getting tokens")) << log.toStdString();
    EXPECT_TRUE(log.contains("Successful getting tokens")) << log.toStdString();
    const QStringList issued = google.Issued();
    // With an empty list the loop below would pass without having compared anything.
    ASSERT_FALSE(issued.isEmpty());
    for (const QString &secret : issued)
        EXPECT_FALSE(log.contains(secret)) << "a code or token reached the log";
}

// A consent that leaves out the mail scope: text 4320, the code dropped, back on page 0; nothing
// stored.
TEST_F(SyncWizardTest, GoogleWithoutMailScopeGoesBack)
{
    TGooglePeer google;
    ASSERT_TRUE(google.Started()) << google.Errors().toStdString();
    // The Mail box stays checked while the peer leaves the mail scope out of the consent, so the
    // sign-in succeeds but grants less than was asked for.
    google.Control(QJsonObject{{"withhold", QJsonArray{"https://mail.google.com/"}}});
    mailsetuptest::TCurlBrowser browser;
    TSyncWizardDialog wizard(fresh.get(), stGoogle, -1);
    wizard.show();
    answerBox(QMessageBox::Ok);
    QTest::mouseClick(wizard.NextBtn, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return !asked.isEmpty(); }));
    EXPECT_EQ(asked[0], LangText(4320));
    EXPECT_EQ(wizard.ActivePage(), 0);
    // A code left in the field could be taken for a finished sign-in on the next try.
    EXPECT_TRUE(wizard.GoogleCodeEd->text().isEmpty());
    EXPECT_EQ(profiles()->Count(), 0);
}

// A redirect with another state is not taken: the wait window stays after the browser got its
// answer, and the wizard keeps waiting on page 1 with no code.
TEST_F(SyncWizardTest, GoogleRedirectWithForgedStateIsIgnored)
{
    TGooglePeer google;
    ASSERT_TRUE(google.Started()) << google.Errors().toStdString();
    google.Control(QJsonObject{{"forge_state", true}});
    // The browser, one curl run that follows the provider's redirect to the listener.
    QProcess curl;
    // QProcess reports NotRunning before the start as well as after the end, so this flag is
    // needed to tell a finished curl from one that has not begun.
    bool opened = false;
    SetOpenLinkTargetHandler([&](const QString &url) {
        opened = true;
        curl.start("curl", {"-s", "-L", "--max-time", "30", url});
    });
    // With itContact as filter just the contacts box is checked, so mail plays no part in this
    // sign-in.
    TSyncWizardDialog wizard(fresh.get(), stGoogle, itContact);
    wizard.show();
    bool waitedAfterAnswer = false;
    // The wait window runs its own loop: it is watched from a timer inside it.
    QTimer watch;
    watch.setInterval(10);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        // Waits until the browser was opened and curl has ended, which means the redirect has been
        // answered. Before that, an open wait window would prove nothing.
        if (!opened || curl.state() != QProcess::NotRunning)
            return;
        // Stopped before the rest so that the check runs once, even if taking the screenshot
        // handles events. The wait after the click also reads the stopped timer as the sign that
        // the check is done.
        watch.stop();
        // The cast gives null when no modal window is open or it is of another type.
        // waitedAfterAnswer then stays false and the test fails without touching a null pointer.
        auto *wait = qobject_cast<TAuthWaitDlg *>(QApplication::activeModalWidget());
        waitedAfterAnswer = wait && wait->isVisible();
        qrvltest::saveScreenshot(&wizard, "sync_wizard_page1_google");
        if (wait)
            wait->reject();
    });
    // Started before the click, because the click may not return while the wait window is open.
    watch.start();
    wizard.NextBtn->click();
    ASSERT_TRUE(waitUntil([&] { return !watch.isActive() && QApplication::activeModalWidget() == nullptr; }));
    SetOpenLinkTargetHandler(nullptr);
    EXPECT_TRUE(waitedAfterAnswer) << "the wait window closed on a forged redirect";
    // Shows that curl got a proper answer, so the missing code comes from the refused state and
    // not from a broken connection.
    EXPECT_EQ(curl.exitCode(), 0);
    EXPECT_EQ(wizard.ActivePage(), 1);
    EXPECT_TRUE(wizard.GoogleCodeEd->text().isEmpty());
    EXPECT_FALSE(wizard.NextBtn->isEnabled());
}

// A hosted mailbox without the Graph interface: the offer of mail over IMAP; accepted, the wizard
// signs in for mail alone and stores an IMAP account and no profile.
TEST_F(SyncWizardTest, ExchangeWithoutGraphMailboxFallsBackToIMAP)
{
    GraphPeer peer(0);
    ASSERT_TRUE(peer.Started()) << peer.Errors().toStdString();
    mailsetuptest::TMicrosoftOnPeer microsoft(peer.Base(), GraphPeer::ClientId);
    TSyncLogsOn logs;
    mailsetuptest::TCurlBrowser browser;
    // The first request to /v1.0/me is answered with status 400 and ErrorNoRestApiSupport, and the
    // failure is used up after one time.
    peer.Control(QJsonObject{{"fail", QJsonArray{QJsonObject{{"path", "/v1.0/me"},
                                                             {"status", 400},
                                                             {"times", 1},
                                                             {"code", "ErrorNoRestApiSupport"},
                                                             {"message", "norestapisupport"}}}}});
    QString offer;
    // The offer is a TMessageDialog and not a QMessageBox, so answerBox cannot take it. Its text
    // is copied before the click that closes it.
    qrvltest::onNextModal<TMessageDialog>([&](TMessageDialog *dialog) {
        offer = dialog->TagText1->TagText();
        dialog->YesBtn->click();
    });
    qint32 account = 0;
    {
        TSyncWizardDialog wizard(fresh.get(), stExchange, -1);
        wizard.show();
        EXPECT_TRUE(wizard.OutlComLab->isVisible());
        EXPECT_FALSE(wizard.LoginPan->isVisible()) << "the sign-in names the account";
        qrvltest::saveScreenshot(&wizard, "sync_wizard_page0_exchange");
        QTest::mouseClick(wizard.NextBtn, Qt::LeftButton);
        // The one click on Next sets off the sign-in, the offer, the second sign-in and the
        // storing, so the test waits for the dialog's result and not for a page.
        ASSERT_TRUE(waitUntil([&] { return wizard.result() == QDialog::Accepted; }));
        account = wizard.NewAccountID();
        // Nobody clicked these boxes in the test: by accepting the offer the wizard itself took
        // the calendar off and kept mail.
        EXPECT_FALSE(wizard.TasksCB->isChecked());
        EXPECT_TRUE(wizard.MailCB->isChecked());
    }
    EXPECT_TRUE(offer.contains(LangText(6518))) << offer.toStdString();
    // One sign-in for the first choice and one for mail alone. The tokens of the first are not
    // reused.
    EXPECT_EQ(browser.opened.size(), 2);
    EXPECT_EQ(profiles()->Count(), 0);
    ASSERT_NE(account, 0);
    auto mail = accounts(account);
    ASSERT_EQ(mail->Count(), 1);
    // Protocol 1 is IMAP. Without the fallback an Exchange account is stored with 2, as
    // MailAccountsPerProvider shows.
    EXPECT_EQ(mail->Get(0)->InProtocol(), 1);
    EXPECT_EQ(mail->Get(0)->InLogin(), OAuthLoginName);
    const QString log = TSyncLogsOn::Text();
    EXPECT_TRUE(log.contains("The account has no mailbox for the Graph protocol")) << log.toStdString();
    for (const QString &secret : peer.Issued())
        EXPECT_FALSE(log.contains(secret)) << "a code or token reached the log";
}
