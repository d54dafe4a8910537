// The outgoing server and identity editors, the account editor, the accounts list and the server
// folders dialog offscreen on a real database: what they show, what a user's clicks change, and
// that nothing reaches the database before OK.

#include "modules/mailsetup/account_edit_dialog.h"
#include "modules/mailsetup/accounts_dialog.h"
#include "modules/mailsetup/imap_folders_dialog.h"
#include "modules/mailsetup/server_identity_dialogs.h"
#include "modules/mail/core/inline_content.h"
#include "modules/message/html_edit_frame.h"
#include "ui/richtext/html/web_browser.h"

#include "app/core/language.h"
#include "app/core/timer_thread.h"
#include "mail/model/mail_folders.h"
#include "tests/common/screenshot.h"
#include "tests/mail/mime/print_qstring.h"
#include "tests/modules/mailsetup/sign_in_peers.h"
#include "tests/modules/mailsetup/mail_setup_fixture.h"
#include "app/start/environment.h"
#include "app/start/settings.h"
#include "items/core/attachment_store.h"
#include "items/core/attachments.h"
#include "items/core/sync_info.h"
#include "mail/engine/outlook_com.h"
#include "mail/oauth/oauth_providers.h"
#include "tests/common/peer_process.h"
#include "tests/common/wait_until.h"
#include "tests/mail/engine/graph_peer.h"

#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QRegularExpression>
#include <QTreeWidget>

#include <optional>

namespace {

using mailsetuptest::MailSetupTest;
using mailsetuptest::TCurlBrowser;

// Plays a user's clicks and typing on the mail setup windows, then compares the widgets, the
// caller's objects and a new load from the database. The test classes below group the cases by
// window and share MailSetupTest, where asked collects the questions and messages shown and
// answers holds the replies. Hooks replace nested dialogs, the wizard and folder requests, so a
// test decides what these return. The signature editor works through callbacks, so the helpers
// wait for it before keys are typed or its text is compared. Several cases cancel one window first
// and confirm a second, to tell what waits for OK from what does not.
void choose(QComboBox *combo, int index)
{
    // Setting the index in code does not send activated, which Qt keeps for a choice made by the
    // user; it is sent by hand so that the change counts as one.
    combo->setCurrentIndex(index);
    emit combo->activated(index);
}

// A click on the box itself: the rest of a wide check box's row does not toggle it.
void clickBox(QCheckBox *box)
{
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
}

void retype(QLineEdit *edit, const QString &text)
{
    // The old text is removed by key and the new one typed, so textEdited is sent as for a user;
    // setText would not send it. On an empty field the Delete key simply does nothing.
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
}

void signatureIdle(THTMLEditFrame *Frame)
{
    // WhenIdle calls back once the editor's queued work is done. On a timeout the assertion leaves
    // this helper alone: the failure is recorded, but the caller goes on.
    bool done = false;
    Frame->HTMLEd->WhenIdle([&done] { done = true; });
    ASSERT_TRUE(qrvltest::waitUntil([&done] { return done; }));
}

// The signature as the editor holds it.
QString signatureHTML(THTMLEditFrame *Frame)
{
    // The optional tells "no answer yet" from an empty signature: an empty text ends the wait,
    // while a missing answer fails the check and gives an empty string.
    std::optional<QString> html;
    Frame->GetHTML([&html](const QString &Html) { html = Html; });
    EXPECT_TRUE(qrvltest::waitUntil([&html] { return html.has_value(); }));
    return html.value_or(QString());
}

// Shows the window, waits until the signature editor holds a text with Shown and gives the
// editor's document window the keyboard (null when it has none).
QWidget *signatureKeyboard(QWidget &Window, THTMLEditFrame *Frame, const QString &Shown)
{
    // The window has to be shown and active before anything inside it can take the keyboard, so
    // this comes ahead of waiting for the text.
    Window.show();
    Window.activateWindow();
    if (!QTest::qWaitForWindowActive(&Window))
        return nullptr;
    // The document loads after the window is shown, and its widget may not exist until then, so
    // both are polled together.
    if (!qrvltest::waitUntil(
            [&] { return signatureHTML(Frame).contains(Shown) && Frame->HTMLEd->DocumentWidget(); }))
        return nullptr;
    // A click gives the page the keyboard and a caret; keys are typed only once the editor shows
    // it has both (its format bar is on then): keys sent earlier reach a page without a caret and
    // are lost.
    QWidget *page = Frame->HTMLEd->DocumentWidget();
    QTest::mouseClick(page, Qt::LeftButton, {}, QPoint(page->width() / 2, 10));
    signatureIdle(Frame);
    // The focus is looked for anywhere below the editor, because the widget that takes the keys is
    // a child of it and not the editor itself.
    if (!qrvltest::waitUntil([Frame] {
            QWidget *focus = QApplication::focusWidget();
            return focus && Frame->HTMLEd->isAncestorOf(focus) && Frame->Bold->isEnabled();
        }))
        return nullptr;
    return page;
}

// Adds nothing to the fixture; the separate type gives the outgoing server and identity editors a
// suite of their own, which INSTANTIATE_TEST_SUITE_P needs by name.
class ServerDialogTest : public MailSetupTest
{
};

TEST_P(ServerDialogTest, SecurityPortsAndAuthentication)
{
    TMailSMTPServerList servers(fresh.get());
    TMailSMTPServer *server = servers.AddNew();
    server->SetServer("smtp.example.org");
    // 2525 is none of the ports a security choice sets, so seeing it in the field shows that
    // opening the window keeps the stored port.
    server->SetPort(2525);
    server->SetLogin("jo");
    server->SetPass("pw");
    TSMTPServerDialog dialog(*server);
    dialog.show();
    qrvltest::saveScreenshot(&dialog, "mailsetup_smtp_server");
    EXPECT_EQ(dialog.ServEd->text(), "smtp.example.org");
    EXPECT_EQ(dialog.PortEd->text(), "2525");
    EXPECT_TRUE(dialog.AuthCB->isChecked());
    EXPECT_TRUE(dialog.LoginEd->isEnabled());
    const struct
    {
        int item;
        const char *port;
    } cases[] = {{1, "587"}, {2, "465"}, {0, "25"}};
    // Each choice overwrites the port, whatever stood there. The round ends on item 0, which the
    // check of SSL() after OK relies on.
    for (const auto &c : cases) {
        choose(dialog.SSLCB, c.item);
        EXPECT_EQ(dialog.PortEd->text(), c.port) << c.item;
    }
    // A port typed after the choice stays as typed; one that is no number is stored as 25.
    retype(dialog.PortEd, "2587");
    // OK writes into the server object and the dialog object remains usable, so the same window
    // serves for the second OK further down.
    dialog.OKBtnClick();
    EXPECT_EQ(server->Port(), 2587);
    EXPECT_EQ(server->SSL(), 0);
    retype(dialog.PortEd, "smtp");
    // Unticking authentication greys out the login panel, and OK then empties the stored login and
    // password instead of keeping "jo" and "pw" unseen.
    clickBox(dialog.AuthCB);
    EXPECT_FALSE(dialog.Panel1->isEnabled());
    dialog.OKBtnClick();
    EXPECT_EQ(server->Port(), 25);
    EXPECT_EQ(server->Login(), "");
    EXPECT_EQ(server->Pass(), "");
}

TEST_P(ServerDialogTest, LoginWithoutPasswordOpensUntickedAndOAuthLoginIsLocked)
{
    TMailSMTPServerList servers(fresh.get());
    TMailSMTPServer *plain = servers.AddNew();
    plain->SetServer("smtp.example.org");
    // No password is set, so the box opens unticked although there is a login; OK without any
    // other change then drops the login too.
    plain->SetLogin("jo");
    {
        TSMTPServerDialog dialog(*plain);
        EXPECT_FALSE(dialog.AuthCB->isChecked());
        EXPECT_FALSE(dialog.LoginEd->isEnabled());
        dialog.OKBtnClick();
        EXPECT_EQ(plain->Login(), "");
    }
    TMailSMTPServer *oauth = servers.AddNew();
    oauth->SetServer("smtp.gmail.com");
    // This login is a fixed marker for sign-in by token, shown as XOAUTH2, and must not be edited.
    // The password field, which holds the token, stays open.
    oauth->SetLogin(OAuthLoginName);
    oauth->SetDisplayLogin("jo@gmail.com");
    oauth->SetPass("refresh-token");
    TSMTPServerDialog dialog(*oauth);
    EXPECT_TRUE(dialog.AuthCB->isChecked());
    EXPECT_EQ(dialog.LoginEd->text(), "XOAUTH2");
    EXPECT_FALSE(dialog.LoginEd->isEnabled());
    EXPECT_TRUE(dialog.PassEd->isEnabled());
}

TEST_P(ServerDialogTest, IdentityDialogServersAndSignature)
{
    TMailSMTPServerList servers(fresh.get());
    TMailSMTPServer *one = servers.AddNew();
    one->SetServer("smtp.one.example");
    TMailSMTPServer *google = servers.AddNew();
    google->SetServer("smtp.gmail.com");
    google->SetLogin(OAuthLoginName);
    google->SetDisplayLogin("jo@gmail.com");
    // The identity editor is handed an identity and no server list, so the servers have to be in
    // the database before it opens.
    servers.Store(false);

    // The identities themselves are not stored in this test: the checks read the object that the
    // editor writes to.
    TMailIdentityList identities(fresh.get(), 100);
    TMailIdentity *identity = identities.AddNew();
    identity->SetUserName("Jo");
    identity->SetEmail("jo@example.org");
    identity->SetidServer(424242); // no such server
    identity->SetSignatureHTML("<p>old</p>");
    {
        TIdentityDialog dialog(*identity);
        dialog.show();
        ASSERT_TRUE(
            qrvltest::waitUntil([&] { return signatureHTML(dialog.HTMLEditFrame1).contains("old"); }));
        qrvltest::saveScreenshot(&dialog, "mailsetup_identity");
        // Two servers and the entry at the top make three. The top entry stands for id 0: the
        // unknown id 424242 opens on it, and OK writes 0 back.
        ASSERT_EQ(dialog.ServerCB->count(), 3);
        EXPECT_EQ(dialog.ServerCB->itemText(0), LangText(6445));
        EXPECT_EQ(dialog.ServerCB->itemText(1), "smtp.one.example");
        // A server with token sign-in is listed by provider and address rather than by its host.
        EXPECT_EQ(dialog.ServerCB->itemText(2), "Google Mail - jo@gmail.com");
        EXPECT_EQ(dialog.ServerCB->currentIndex(), 0);
        // The signature box changes, the editor is untouched: the stored signature stays.
        clickBox(dialog.SignatureCB);
        retype(dialog.ReplyEd, "replies@example.org");
        // No callback and no waiting here: the signature editor was not changed, so the identity
        // is complete as soon as the call returns.
        dialog.OKBtnClick();
    }
    EXPECT_EQ(identity->idServer(), 0);
    EXPECT_TRUE(identity->Signature());
    EXPECT_EQ(identity->SignatureHTML(), "<p>old</p>");
    EXPECT_EQ(identity->Reply(), "replies@example.org");

    // Second part: the box is off and a server that exists is chosen, so the editor opens on entry
    // 1 and a later tick can come from typing alone.
    identity->SetSignature(false);
    identity->SetidServer(one->idServer());
    TIdentityDialog dialog(*identity);
    EXPECT_EQ(dialog.ServerCB->currentIndex(), 1);
    EXPECT_FALSE(dialog.SignatureCB->isChecked());
    // Typing a signature switches it on and replaces the stored one.
    QWidget *page = signatureKeyboard(dialog, dialog.HTMLEditFrame1, "old");
    ASSERT_NE(page, nullptr);
    // The caret moves through the editor's queue, the keys straight to the page: they wait for it.
    dialog.HTMLEditFrame1->HTMLEd->SetSelStart(3);
    signatureIdle(dialog.HTMLEditFrame1);
    QTest::keyClicks(page, " new");
    EXPECT_TRUE(qrvltest::waitUntil([&] { return dialog.SignatureCB->isChecked(); }));
    bool written = false;
    // The changed text has to be fetched from the editor first, so the identity may be read only
    // after the callback has run.
    dialog.OKBtnClick([&written] { written = true; });
    ASSERT_TRUE(qrvltest::waitUntil([&] { return written; }));
    // An editor may write the typed blank as a plain space or as a non-breaking one; both are
    // accepted.
    EXPECT_TRUE(QRegularExpression("old( |&nbsp;)new").match(identity->SignatureHTML()).hasMatch())
        << identity->SignatureHTML().toStdString();
    // Cleared text with the box off stores an empty signature.
    TIdentityDialog again(*identity);
    page = signatureKeyboard(again, again.HTMLEditFrame1, "new");
    ASSERT_NE(page, nullptr);
    again.HTMLEditFrame1->HTMLEd->SelectAll();
    signatureIdle(again.HTMLEditFrame1);
    QTest::keyClick(page, Qt::Key_Delete);
    // The dialog must have heard of the deletion before OK. An editor that counts as unchanged
    // keeps the stored text, as the first part showed.
    ASSERT_TRUE(qrvltest::waitUntil([&] { return again.HTMLEditFrame1->Modified(); }));
    // The box is cleared after the edit because typing can tick it again.
    again.SignatureCB->setChecked(false);
    // The OK button closes the dialog once the editor has answered; a second click meanwhile
    // changes nothing.
    auto *ok = again.findChild<QPushButton *>("OKBtn");
    ASSERT_NE(ok, nullptr);
    QTest::mouseClick(ok, Qt::LeftButton);
    QTest::mouseClick(ok, Qt::LeftButton);
    // The text is still on its way at this point, so a window already closed would have stored the
    // signature without waiting for it.
    EXPECT_TRUE(again.isVisible()) << "closed before the signature was read";
    ASSERT_TRUE(
        qrvltest::waitUntil([&] { return again.result() == QDialog::Accepted && !again.isVisible(); }));
    EXPECT_EQ(identity->SignatureHTML(), "");
}

// The single parameter value makes each of these tests run once.
INSTANTIATE_TEST_SUITE_P(Plain, ServerDialogTest, ::testing::Values(""));

// Has no members of its own; the account editor's cases share the plain fixture and are listed
// under their own suite name.
class AccountEditorTest : public MailSetupTest
{
};

TEST_P(AccountEditorTest, PagesOfPasswordAndOAuthAccounts)
{
    // The last argument picks the kind of incoming mail: 0 is POP3 and 1 is IMAP; further down, 2
    // is a hosted mailbox.
    TMailAccount &account = storedAccountWith("Work", "jo@work.example", "smtp.work.example", 0);
    TAccountEditDialog dialog(account);
    dialog.show();
    // One name for each tab, in tab order. A page added to the editor needs a name here, or the
    // loop reads past the end of the array.
    const char *pages[] = {"general", "servers", "spam", "checking", "signature"};
    for (int i = 0; i < dialog.PageControl->count(); ++i) {
        dialog.PageControl->setCurrentIndex(i);
        qrvltest::saveScreenshot(&dialog, QStringLiteral("mailsetup_account_editor_%1").arg(pages[i]));
    }
    EXPECT_EQ(dialog.windowTitle(), LangText(6400) + " - Work");
    EXPECT_TRUE(dialog.CredPnl->isVisible() || !dialog.CredPnl->isHidden());
    EXPECT_TRUE(dialog.ReOAuthBtn->isHidden());
    EXPECT_FALSE(dialog.DeliveryGB->isHidden()); // POP3
    EXPECT_TRUE(dialog.UseIdleCB->isHidden());
    ASSERT_EQ(dialog.SMTPServersLB->count(), 1);
    EXPECT_EQ(dialog.SMTPServersLB->item(0)->text(),
              "smtp.work.example (" + LangText(1725) + ") - jo@work.example");
    EXPECT_EQ(dialog.OutSecLab->text(), "STARTTLS");
    // The list's one server is the one this account sends through, so it cannot be deleted.
    EXPECT_FALSE(dialog.ServDelBtn->isEnabled());

    TMailAccount &google = storedAccountWith("Google", "jo@gmail.com", "smtp.gmail.com", 1);
    // The login is set on the object and not stored: the editor shows the account object it is
    // given, not a copy read from the database.
    google.SetInLogin(OAuthLoginName);
    TAccountEditDialog oauth(google);
    oauth.show();
    oauth.PageControl->setCurrentIndex(1);
    qrvltest::saveScreenshot(&oauth, "mailsetup_account_editor_servers_oauth");
    EXPECT_TRUE(oauth.CredPnl->isHidden());
    EXPECT_FALSE(oauth.ReOAuthBtn->isHidden());
    EXPECT_EQ(oauth.ImProtocol2Lab->text(), LangText(6458).replace("%s", "IMAP"));
    // The reverse of the POP3 account above: IMAP has no delivery options here, but offers the
    // idle box.
    EXPECT_TRUE(oauth.DeliveryGB->isHidden());
    EXPECT_FALSE(oauth.UseIdleCB->isHidden());
}

TEST_P(AccountEditorTest, OKStoresInOneGoCancelStoresNothing)
{
    TMailAccount &account = storedAccountWith("Work", "jo@work.example", "smtp.work.example", 1);
    const qint32 id = account.idAccount();
    {
        TAccountEditDialog dialog(account);
        dialog.show();
        retype(dialog.AccNameEd, "Changed");
        retype(dialog.UserNameEd, "Joanna");
        dialog.reject();
    }
    // Read by SQL, past the account objects, so that a change left in memory by the cancelled
    // window could not hide here.
    EXPECT_EQ(fresh->ReadFieldAsString("select Name from MailAccountView where idAccount=:P0", id), "Work");

    TAccountEditDialog dialog(account);
    dialog.show();
    retype(dialog.AccNameEd, "Office");
    retype(dialog.UserNameEd, "Joanna");
    // The identity list follows the name field while it is being typed in, before OK.
    EXPECT_EQ(dialog.IdentitiesLB->item(0)->text(), "Joanna <jo@work.example>");
    // Text that is no number is accepted by the field; OK replaces it with the default port of the
    // account's protocol, 143 in this case.
    retype(dialog.InPortEd, "not a port");
    bool restarted = false;
    // Takes the place of the engine's restart and compares database names, which shows that it was
    // asked for the database being edited.
    MailSetupHooks().RestartAutoMailCheck = [&](const TDB &Database) {
        restarted = Database.DatabaseName() == fresh->DatabaseName();
    };
    QTest::mouseClick(dialog.findChild<QPushButton *>("OKBtn"), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(restarted);
    // The caller's object carries the change, so a list showing it is up to date.
    EXPECT_EQ(account.Name(), "Office");
    // A new load shows that the values reached the database, where the check above covers only the
    // object in memory.
    auto stored = reload(id);
    EXPECT_EQ(stored->Get(0)->Name(), "Office");
    EXPECT_EQ(stored->Get(0)->InPort(), 143); // IMAP's own port, not POP3's
    EXPECT_EQ(stored->Get(0)->DefIdentity()->UserName(), "Joanna");
}

// The editor's OK and the accounts list's OK restart the engine's automatic checks, so a new
// interval is scheduled at once and a deleted account is no longer checked.
TEST_P(AccountEditorTest, SavedAccountsReachTheRunningMailChecks)
{
    TMailAccount &account = storedAccountWith("Work", "jo@work.example", "smtp.work.example", 1);
    account.SetInReceivingAll(true);
    // Periodic checks start switched off, so a running timer later on can only come from the
    // editor's OK.
    account.SetCheckEvery(0);
    account.Store(false);
    const qint32 id = account.idAccount();
    const int mailModule = ModuleOfItemType(itMessage);
    const bool mailWasEnabled = ModuleEnabled[mailModule];
    ModuleEnabled[mailModule] = true;
    // The module flag is global. The destructor puts the old value back however the test is left,
    // including by a failed assertion.
    struct Restore
    {
        int module;
        bool was;
        ~Restore() { ModuleEnabled[module] = was; }
    } restore{mailModule, mailWasEnabled};
    StartAutoMailCheck(*fresh, false);
    TMailCheckManager *manager = MailCheckManager();
    ASSERT_NE(manager, nullptr);
    // With a fixed clock the due time can be worked out exactly and does not depend on how long
    // the windows take.
    const TDateTime start = 46000.5; // the manager's clock, fixed
    manager->Now = [start] { return start; };
    std::vector<qint32> runs;
    // Runs are recorded instead of started, so no server is contacted; the list must stay empty to
    // the end.
    manager->StartRun = [&runs](TMailAccount &a, int) { runs.push_back(a.idAccount()); };
    // The account counts as checked just now, so nothing is overdue when the interval is switched
    // on, and the first check falls 15 minutes after start.
    manager->CheckOf(id).LastCheck = start;
    manager->Schedule();
    EXPECT_FALSE(manager->Timer().Enabled()); // not checked periodically yet

    {
        TAccountEditDialog dialog(account);
        dialog.show();
        dialog.PageControl->setCurrentIndex(3);
        QTest::mouseClick(dialog.CheckEveryCB, Qt::LeftButton);
        dialog.CheckEveryEd->setValue(15);
        QTest::mouseClick(dialog.findChild<QPushButton *>("OKBtn"), Qt::LeftButton);
        ASSERT_EQ(dialog.result(), QDialog::Accepted);
    }
    // The restart must keep the same manager, because the clock and the run recorder set above
    // belong to that object.
    ASSERT_EQ(MailCheckManager(), manager);
    ASSERT_NE(manager->Current(), nullptr);
    EXPECT_EQ(manager->Current()->idAccount(), id);
    EXPECT_EQ(manager->Current()->CheckEvery(), 15);
    EXPECT_TRUE(manager->Timer().Enabled());
    // The times are floating-point numbers, so the sum is compared with a small tolerance.
    EXPECT_NEAR(manager->Timer().DueTime(), start + 15 * TMailCheckManager::OneMinute, 1e-7);
    EXPECT_TRUE(runs.empty());

    TAccountsDialog list(*fresh);
    list.show();
    // The row is found by its text, so the test does not depend on where the account stands in the
    // list.
    for (int i = 0; i < list.AccountsLB->count(); ++i)
        if (list.AccountsLB->item(i)->text().startsWith("Work"))
            list.AccountsLB->setCurrentRow(i);
    // The reply is laid out before the click, since the question comes up while the click is being
    // handled.
    answers = {QMessageBox::Yes};
    QTest::mouseClick(list.DeleteBtn, Qt::LeftButton);
    QTest::mouseClick(list.findChild<QPushButton *>("OKBtn"), Qt::LeftButton);
    EXPECT_EQ(count("MailAccountView where idAccount=" + QString::number(id)), 0);
    // With its one periodic account gone, the manager has nothing to wait for, so the timer must
    // be off as well.
    EXPECT_EQ(manager->Current(), nullptr);
    EXPECT_FALSE(manager->Timer().Enabled());
    EXPECT_TRUE(runs.empty());
}

TEST_P(AccountEditorTest, NumberFieldsAndLeaveOnServer)
{
    TMailAccount &account = storedAccountWith("Pop", "jo@pop.example", "smtp.pop.example", 0);
    account.SetCheckEvery(0);
    const qint32 id = account.idAccount();
    // The stored number combines both boxes: -1 leaves nothing on the server, 0 leaves mail there
    // without a limit, and a positive number removes it after that many days. Ticking the second
    // box without days gives 1.
    const struct
    {
        bool leave, removeAfter;
        int days, stored;
    } cases[] = {{false, false, 0, -1}, {true, false, 0, 0}, {true, true, 0, 1}, {true, true, 21, 21}};
    for (const auto &c : cases) {
        // The previous round's OK wrote into this same object, so it is set back to "not left"
        // before the next window opens.
        account.SetLeaveMsg(-1);
        TAccountEditDialog dialog(account);
        dialog.show();
        dialog.PageControl->setCurrentIndex(3);
        ASSERT_FALSE(dialog.LeaveCB->isChecked());
        // The three ways are exclusive, since setting days or ticking "remove" ticks "leave" too;
        // a further click on it would undo that.
        if (c.days)
            dialog.RemDaysEd->setValue(c.days); // ticks both boxes
        else if (c.removeAfter)
            clickBox(dialog.RemDaysCB);
        else if (c.leave)
            clickBox(dialog.LeaveCB);
        EXPECT_EQ(dialog.LeaveCB->isChecked(), c.leave);
        dialog.OKBtnClick();
        EXPECT_EQ(reload(id)->Get(0)->LeaveMsg(), c.stored) << c.days;
    }
    TAccountEditDialog dialog(account);
    dialog.show();
    dialog.PageControl->setCurrentIndex(3);
    // Ticking the box with no interval set proposes 10 minutes. Entering 0 works the other way: it
    // unticks the box and leaves the field blank.
    clickBox(dialog.CheckEveryCB);
    EXPECT_EQ(dialog.CheckEveryEd->value(), 10);
    dialog.CheckEveryEd->setValue(0);
    EXPECT_FALSE(dialog.CheckEveryCB->isChecked());
    EXPECT_EQ(dialog.CheckEveryEd->text().trimmed(), "");
    // The same pairing for spam: 0 unticks the box, and ticking it again proposes 30 days, which
    // is the number stored at the end.
    dialog.SpamDelDaysEd->setValue(0);
    EXPECT_FALSE(dialog.SpamDelDaysCB->isChecked());
    clickBox(dialog.SpamDelDaysCB);
    EXPECT_EQ(dialog.SpamDelDaysEd->value(), 30);
    // Leaving with days set, then unticking "leave": deleted at once whatever the days say.
    dialog.RemDaysEd->setValue(5);
    clickBox(dialog.LeaveCB);
    EXPECT_FALSE(dialog.RemDaysCB->isChecked());
    // Entered after the 0 above had switched checking off; this last value is the one OK must
    // store.
    dialog.CheckEveryEd->setValue(15);
    dialog.OKBtnClick();
    auto stored = reload(id);
    EXPECT_EQ(stored->Get(0)->LeaveMsg(), -1);
    EXPECT_EQ(stored->Get(0)->CheckEvery(), 15);
    EXPECT_EQ(stored->Get(0)->SpamDeleteDays(), 30);
}

TEST_P(AccountEditorTest, ServersInUseStayAndOthersGoOnOK)
{
    // The second account exists so that one server in the list is used by somebody other than the
    // account being edited.
    TMailAccount &mine = storedAccountWith("Mine", "me@mine.example", "smtp.mine.example");
    TMailAccount &other = storedAccountWith("Other", "them@other.example", "smtp.other.example");
    TMailSMTPServerList spare(fresh.get());
    TMailSMTPServer *unused = spare.AddNew();
    unused->SetServer("smtp.unused.example");
    spare.Store(false);
    // The ids are noted before the dialog deletes anything, so the rows can still be looked up by
    // id afterwards.
    const qint32 otherServer = other.idOutServer(), unusedServer = unused->idServer();
    // One server for each account and the spare one.
    EXPECT_EQ(count("MailSMTPServerView"), 3);

    TAccountEditDialog dialog(mine);
    dialog.show();
    dialog.PageControl->setCurrentIndex(1);
    // Compares just the start of each entry, because the host is followed by further text such as
    // the addresses using the server. The returned pointer lets the caller stop when no server is
    // selected.
    const auto select = [&dialog](const QString &host) {
        for (int i = 0; i < dialog.SMTPServersLB->count(); ++i)
            if (dialog.SMTPServersLB->item(i)->text().startsWith(host))
                dialog.SMTPServersLB->setCurrentRow(i);
        return dialog.SelectedServer();
    };
    ASSERT_TRUE(select("smtp.other.example"));
    EXPECT_TRUE(dialog.SMTPServersLB->currentItem()->text().endsWith(" - them@other.example"));
    // An edit of the server does not make it deletable: the addresses are asked again.
    MailSetupHooks().EditSMTPServer = [](TMailSMTPServer &server, QWidget *) {
        server.SetPort(2525);
        return true;
    };
    QTest::mouseClick(dialog.ServEdBtn, Qt::LeftButton);
    ASSERT_TRUE(select("smtp.other.example"));
    QTest::mouseClick(dialog.ServDelBtn, Qt::LeftButton);
    // For a server in use, the click on Delete brings up a message and removes nothing.
    EXPECT_EQ(asked, QStringList{LangText(6461)});
    ASSERT_TRUE(select("smtp.unused.example"));
    QTest::mouseClick(dialog.ServDelBtn, Qt::LeftButton);
    EXPECT_EQ(dialog.SMTPServersLB->count(), 2);
    // The entry has left the list, but the row stays in the database until OK.
    EXPECT_EQ(count("MailSMTPServerView"), 3); // only on OK
    dialog.OKBtnClick();
    EXPECT_EQ(count("MailSMTPServerView"), 2);
    EXPECT_EQ(
        fresh->ReadFieldAsInteger("select count(*) from MailSMTPServerView where idServer=:P0", unusedServer),
        0);
    // The edited port of the other account's server is stored by this OK as well, although that
    // account was not open.
    EXPECT_EQ(
        fresh->ReadFieldAsInteger("select Port from MailSMTPServerView where idServer=:P0", otherServer),
        2525);
}

// Sign in again at the fake provider (curl as the browser): a sign-in as another account changes
// nothing; the right one gives the new refresh token to the password field and to the OAuth
// server of that address, or adds one such server when the account has none. OK stores it.
TEST_P(AccountEditorTest, SignInAgainRenewsTheTokens)
{
    mailsetuptest::TFakeGoogle provider;
    ASSERT_TRUE(provider.Started()) << provider.Errors().toStdString();
    TCurlBrowser browser;

    // The account sends through an ordinary server at first, so the database holds no server with
    // token sign-in before the first OK.
    TMailAccount &account = storedAccountWith("Google", "someone@gmail.example", "smtp.old.example", 1);
    account.SetInServer("imap.gmail.com");
    account.SetInLogin(OAuthLoginName);
    account.SetInPass("old-token");
    account.Store(false);
    const qint32 id = account.idAccount(), outServer = account.idOutServer();
    // Writes each stored token server as host:port/security address token #id. The " #" after the
    // token makes the comparisons below match the whole token and not just its beginning.
    const auto oauthServers = [this] {
        TMailSMTPServerList all(fresh.get());
        all.LoadAll();
        QStringList texts;
        for (int i = 0; i < all.Count(); ++i) {
            const TMailSMTPServer *s = all.Get(i);
            if (s->Login() == OAuthLoginName)
                texts << QStringLiteral("%1:%2/%3 %4 %5 #%6")
                             .arg(s->Server())
                             .arg(s->Port())
                             .arg(int(s->SSL()))
                             .arg(s->DisplayLogin(), s->Pass())
                             .arg(s->idServer());
        }
        return texts;
    };

    QString first;
    {
        TAccountEditDialog dialog(account);
        dialog.show();
        dialog.PageControl->setCurrentIndex(1);
        ASSERT_TRUE(dialog.ReOAuthBtn->isVisible());
        ASSERT_TRUE(dialog.ReOAuthBtn->isEnabled());
        const int listed = dialog.SMTPServersLB->count();
        retype(dialog.EmailEd, "other@gmail.example");
        QTest::mouseClick(dialog.ReOAuthBtn, Qt::LeftButton);
        ASSERT_EQ(asked.size(), 1);
        EXPECT_TRUE(asked[0].contains("someone@gmail.example") && asked[0].contains("other@gmail.example"))
            << asked[0].toStdString();
        EXPECT_EQ(dialog.InPassEd->text(), "old-token");
        EXPECT_EQ(dialog.SMTPServersLB->count(), listed);

        asked.clear();
        // The capital S must not count as another account: addresses are compared without regard
        // to case.
        retype(dialog.EmailEd, "Someone@gmail.example");
        QTest::mouseClick(dialog.ReOAuthBtn, Qt::LeftButton);
        EXPECT_TRUE(asked.isEmpty()) << asked.join("; ").toStdString();
        first = dialog.InPassEd->text();
        EXPECT_NE(first, "old-token");
        EXPECT_FALSE(first.isEmpty());
        // No server signs in as that address yet: one is added to the list.
        EXPECT_EQ(dialog.SMTPServersLB->count(), listed + 1);
        // The incoming server stays and the port shown is 993, IMAP's port for an encrypted
        // connection.
        EXPECT_EQ(dialog.InServEd->text(), "imap.gmail.com");
        EXPECT_EQ(dialog.InPortEd->text(), "993");
        EXPECT_TRUE(dialog.CredPnl->isHidden());
        qrvltest::saveScreenshot(&dialog, "mailsetup_account_editor_signed_in_again");
        // The new token and server live in the dialog alone until the click on OK.
        EXPECT_TRUE(oauthServers().isEmpty()); // nothing stored before OK
        QTest::mouseClick(dialog.findChild<QPushButton *>("OKBtn"), Qt::LeftButton);
    }
    QStringList servers = oauthServers();
    ASSERT_EQ(servers.size(), 1);
    EXPECT_TRUE(servers[0].startsWith("smtp.gmail.com:465/2 someone@gmail.example " + first + " #"))
        << servers[0].toStdString();
    EXPECT_EQ(reload(id)->Get(0)->InPass(), first);
    EXPECT_EQ(reload(id)->Get(0)->idOutServer(), outServer); // the account's own choice stays

    // Again: the address's server gets the new token, no server is added.
    TAccountEditDialog dialog(account);
    dialog.show();
    QTest::mouseClick(dialog.ReOAuthBtn, Qt::LeftButton);
    EXPECT_TRUE(asked.isEmpty()) << asked.join("; ").toStdString();
    const QString second = dialog.InPassEd->text();
    // Each sign-in yields a different token, so a token left over from the first round would be
    // noticed.
    EXPECT_NE(second, first);
    QTest::mouseClick(dialog.findChild<QPushButton *>("OKBtn"), Qt::LeftButton);
    servers = oauthServers();
    ASSERT_EQ(servers.size(), 1);
    EXPECT_TRUE(servers[0].startsWith("smtp.gmail.com:465/2 someone@gmail.example " + second + " #"))
        << servers[0].toStdString();
    EXPECT_EQ(reload(id)->Get(0)->InPass(), second);
}

TEST_P(AccountEditorTest, IdentitiesAddDeleteAndDefault)
{
    TMailAccount &account = storedAccountWith("Mine", "me@mine.example", "smtp.mine.example");
    const qint32 id = account.idAccount();
    TAccountEditDialog dialog(account);
    dialog.show();
    // Plays an editor that is filled in and confirmed; the next hook plays a cancelled one, whose
    // new identity must not stay in the list. Two clicks on Add therefore lead to two entries and
    // not three.
    MailSetupHooks().EditIdentity = [](TMailIdentity &identity, QWidget *) {
        identity.SetUserName("Second");
        identity.SetEmail("second@mine.example");
        return true;
    };
    QTest::mouseClick(dialog.IdentAddBtn, Qt::LeftButton);
    MailSetupHooks().EditIdentity = [](TMailIdentity &, QWidget *) { return false; };
    QTest::mouseClick(dialog.IdentAddBtn, Qt::LeftButton);
    ASSERT_EQ(dialog.IdentitiesLB->count(), 2);
    EXPECT_EQ(dialog.IdentitiesLB->item(1)->text(), "Second <second@mine.example>");
    dialog.IdentitiesLB->setCurrentRow(1);
    EXPECT_TRUE(dialog.IdentDefBtn->isEnabled());
    QTest::mouseClick(dialog.IdentDefBtn, Qt::LeftButton);
    // The address field belongs to the default identity, so it changes along with the choice.
    EXPECT_EQ(dialog.EmailEd->text(), "second@mine.example");
    // The first identity was the default until now. Once "Second" has taken over, the old one may
    // be deleted.
    dialog.IdentitiesLB->setCurrentRow(0);
    EXPECT_TRUE(dialog.IdentDelBtn->isEnabled());
    QTest::mouseClick(dialog.IdentDelBtn, Qt::LeftButton);
    EXPECT_EQ(dialog.IdentitiesLB->count(), 1);
    dialog.OKBtnClick();
    auto stored = reload(id);
    EXPECT_EQ(stored->Get(0)->DefIdentity()->Email(), "second@mine.example");
    EXPECT_EQ(fresh->ReadFieldAsInteger("select count(*) from MailIdentityView where idAccount=:P0", id), 1);
}

// A signature typed into the editor with a picture put in: OK stores the text under the default
// identity and the picture as the identity's part, which the stored text names.
TEST_P(AccountEditorTest, TypedSignatureWithAPictureIsStoredWithItsPart)
{
    TMailAccount &account = storedAccountWith("Sig", "sig@example.org", "smtp.sig.example");
    const qint32 id = account.idAccount();
    // The signature's pictures are stored under the identity's id, so it is kept for the lookups
    // below.
    const qint32 identityId = account.DefIdentity()->idIdentity();
    // Switched off so that the tick seen after typing is known to come from the typing.
    account.DefIdentity()->SetSignature(false);
    TAccountEditDialog dialog(account);
    // The page is found by object name and not by position. It has to be in front, because an
    // editor on a hidden page cannot take the keyboard.
    for (int i = 0; i < dialog.PageControl->count(); ++i)
        if (dialog.PageControl->widget(i)->objectName() == "TabSheet3")
            dialog.PageControl->setCurrentIndex(i);
    // There is no signature yet, so the text to wait for is the line break of an empty document.
    QWidget *page = signatureKeyboard(dialog, dialog.HTMLEditFrame1, "<br>");
    ASSERT_NE(page, nullptr);
    EXPECT_FALSE(dialog.SignatureCB->isChecked());
    QTest::keyClicks(page, "Best wishes");
    EXPECT_TRUE(qrvltest::waitUntil([&] { return dialog.SignatureCB->isChecked(); }));
    // A tiny picture made in memory; its PNG bytes are kept to compare with what comes back from
    // the database.
    QImage image(5, 3, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    dialog.HTMLEditFrame1->HTMLEd->InsertHTML("<img src=\"data:image/png;base64," +
                                              QString::fromLatin1(png.toBase64()) + "\">");
    // The insertion is queued in the editor, so it has to be finished before OK asks for the text.
    signatureIdle(dialog.HTMLEditFrame1);
    qrvltest::saveScreenshot(&dialog, "mailsetup_account_editor_signature_typed");
    bool written = false;
    dialog.OKBtnClick([&written] { written = true; });
    ASSERT_TRUE(qrvltest::waitUntil([&] { return written; }));

    auto stored = reload(id);
    const TMailIdentity *identity = stored->Get(0)->DefIdentity();
    EXPECT_TRUE(identity->Signature());
    const QString html = identity->SignatureHTML();
    EXPECT_TRUE(html.contains("Best wishes")) << html.toStdString();
    TAttachmentList pictures(fresh.get(), identityId);
    LoadAttachments(pictures, true);
    ASSERT_EQ(pictures.Count(), 1);
    // The stored id already carries the "cid:" prefix, so it can be compared with the picture's
    // source in the text as it stands.
    const QString cid = pictures.Get(0)->CID();
    EXPECT_TRUE(cid.startsWith("cid:")) << cid.toStdString();
    EXPECT_TRUE(html.contains("src=\"" + cid + "\"")) << html.toStdString();
    // The picture is stored byte for byte as inserted, not encoded anew.
    EXPECT_EQ(pictures.Get(0)->Data(), png);

    // Opened again: the editor takes the stored part (its bytes stay in the database until shown),
    // serves it, and a change of the text keeps it once.
    TAccountEditDialog again(*stored->Get(0));
    for (int i = 0; i < again.PageControl->count(); ++i)
        if (again.PageControl->widget(i)->objectName() == "TabSheet3")
            again.PageControl->setCurrentIndex(i);
    page = signatureKeyboard(again, again.HTMLEditFrame1, "Best wishes");
    ASSERT_NE(page, nullptr);
    TAttachmentList *shown = again.SignatureImages(identityId);
    ASSERT_EQ(shown->Count(), 1);
    // The editor must find the very object in the dialog's list, not a second one with the same
    // id.
    EXPECT_EQ(FindInlineAttachment(again.HTMLEditFrame1, cid), shown->Get(0));
    // Typing at the very start leaves the picture alone, so the save below changes the text and
    // nothing else.
    again.HTMLEditFrame1->HTMLEd->SetSelStart(0);
    signatureIdle(again.HTMLEditFrame1);
    QTest::keyClicks(page, "With ");
    ASSERT_TRUE(qrvltest::waitUntil([&] { return again.HTMLEditFrame1->Modified(); }));
    written = false;
    again.OKBtnClick([&written] { written = true; });
    ASSERT_TRUE(qrvltest::waitUntil([&] { return written; }));
    const QString changed = reload(id)->Get(0)->DefIdentity()->SignatureHTML();
    // The join between the typed and the old text may hold a plain or non-breaking blank and a
    // zero-width space, depending on how the editor splits it.
    EXPECT_TRUE(QRegularExpression("With( |&nbsp;)(&#8203;)?Best wishes").match(changed).hasMatch())
        << changed.toStdString();
    EXPECT_TRUE(changed.contains("src=\"" + cid + "\"")) << changed.toStdString();
    TAttachmentList after(fresh.get(), identityId);
    LoadAttachments(after, true);
    // Still one part: saving a second time neither drops the picture nor stores another copy of
    // it.
    ASSERT_EQ(after.Count(), 1);
    EXPECT_EQ(after.Get(0)->Data(), png);
}

INSTANTIATE_TEST_SUITE_P(Plain, AccountEditorTest, ::testing::Values(""));

// Groups the cases of the accounts list, again without adding to the fixture.
class AccountsListTest : public MailSetupTest
{
};

TEST_P(AccountsListTest, OrderDefaultAndDeletionOnlyOnOK)
{
    TMailAccount &a = storedAccountWith("Alpha", "a@example.org", "smtp.a.example");
    TMailAccount &b = storedAccountWith("Bravo", "b@example.org", "smtp.b.example");
    TMailAccount &c = storedAccountWith("Charlie", "c@example.org", "smtp.c.example");
    // Calls up the global folders' account, so that there is one for the window to leave out and
    // for storedOrder to skip.
    accounts->GlobalFolders();
    // The ids are copied now, because the accounts are deleted and reordered through another list
    // later.
    const qint32 ida = a.idAccount(), idb = b.idAccount(), idc = c.idAccount();
    const auto storedOrder = [this] {
        TMailAccountList list(fresh.get());
        list.LoadAll();
        QStringList names;
        for (int i = 0; i < list.Count(); ++i)
            if (list.Get(i)->idAccount() != GlobalFoldersAccountID)
                names << list.Get(i)->Name();
        return names;
    };
    const QStringList before = storedOrder();
    {
        TAccountsDialog dialog(*fresh);
        dialog.show();
        // The move is made and then cancelled, so the stored order must equal the one read before.
        dialog.AccountsLB->setCurrentRow(2);
        QTest::mouseClick(dialog.MoveUpBtn, Qt::LeftButton);
        dialog.reject();
    }
    EXPECT_EQ(storedOrder(), before);

    TAccountsDialog dialog(*fresh);
    dialog.show();
    qrvltest::saveScreenshot(&dialog, "mailsetup_accounts");
    ASSERT_EQ(dialog.AccountsLB->count(), 3); // never the global folders' account
    EXPECT_EQ(dialog.AccountsLB->item(0)->text(), "Alpha  (a@example.org)");
    EXPECT_EQ(dialog.DefaultAccountId(), ida);
    // The window opens on the first row, which is also the default account, so there is nothing to
    // move up to and nothing to set.
    EXPECT_FALSE(dialog.MoveUpBtn->isEnabled());
    EXPECT_FALSE(dialog.SetDefBtn->isEnabled());
    dialog.AccountsLB->setCurrentRow(2);
    // The order is now Alpha, Charlie, Bravo, and the selection goes along with the moved account.
    QTest::mouseClick(dialog.MoveUpBtn, Qt::LeftButton);
    EXPECT_EQ(dialog.SelectedAccount()->idAccount(), idc);
    // Deleting the default account makes the first remaining entry the default.
    dialog.AccountsLB->setCurrentRow(0);
    // The same click twice with different replies: No leaves the list alone, Yes takes the account
    // out. The question is asked both times.
    answers = {QMessageBox::No};
    QTest::mouseClick(dialog.DeleteBtn, Qt::LeftButton);
    EXPECT_EQ(dialog.AccountsLB->count(), 3);
    answers = {QMessageBox::Yes};
    QTest::mouseClick(dialog.DeleteBtn, Qt::LeftButton);
    EXPECT_EQ(asked, (QStringList{LangText(6438), LangText(6438)}));
    ASSERT_EQ(dialog.AccountsLB->count(), 2);
    // Charlie was moved above Bravo, so it is the first remaining entry once Alpha is gone.
    EXPECT_EQ(dialog.DefaultAccountId(), idc);
    EXPECT_EQ(count("MailAccountView where idAccount=" + QString::number(ida)), 1);
    // An account edited through the list shows its new name.
    MailSetupHooks().EditAccount = [](TMailAccount &account, QWidget *) {
        account.SetName("Bravo renamed");
        return true;
    };
    const QPoint bravo = dialog.AccountsLB->visualItemRect(dialog.AccountsLB->item(1)).center();
    // A single click selects the row first; the position is then worked out again for the double
    // click that opens the account.
    QTest::mouseClick(dialog.AccountsLB->viewport(), Qt::LeftButton, {}, bravo);
    QTest::mouseDClick(dialog.AccountsLB->viewport(), Qt::LeftButton, {},
                       dialog.AccountsLB->visualItemRect(dialog.AccountsLB->item(1)).center());
    EXPECT_EQ(dialog.AccountsLB->item(1)->text(), "Bravo renamed  (b@example.org)");
    QTest::mouseClick(dialog.SetDefBtn, Qt::LeftButton);
    QTest::mouseClick(dialog.findChild<QPushButton *>("OKBtn"), Qt::LeftButton);
    EXPECT_EQ(count("MailAccountView where idAccount=" + QString::number(ida)), 0);
    // The stored name is still "Bravo": the replaced editor changed the object without storing it,
    // and the list's own OK writes the order, the default and the deletions.
    EXPECT_EQ(storedOrder(), (QStringList{"Charlie", "Bravo"}));
    EXPECT_EQ(ReadDefaultMailAccountId(fresh.get()), idb);
}

TEST_P(AccountsListTest, CancelledWizardAddsNothing)
{
    storedAccountWith("Alpha", "a@example.org", "smtp.a.example");
    TAccountsDialog dialog(*fresh);
    dialog.show();
    // A wizard that reports false must leave no entry behind, even though it was handed a new
    // account to fill in.
    MailSetupHooks().RunWizard = [](TMailAccount &, QWidget *) { return false; };
    QTest::mouseClick(dialog.AddBtn, Qt::LeftButton);
    EXPECT_EQ(dialog.AccountsLB->count(), 1);
    MailSetupHooks().RunWizard = [](TMailAccount &account, QWidget *) {
        account.SetName("Added");
        account.DefIdentity()->SetEmail("new@example.org");
        // The wizard stores the account itself, so unlike other changes this one is in the
        // database before the list's OK.
        account.Store(false);
        return true;
    };
    QTest::mouseClick(dialog.AddBtn, Qt::LeftButton);
    ASSERT_EQ(dialog.AccountsLB->count(), 2);
    EXPECT_EQ(dialog.AccountsLB->item(1)->text(), "Added  (new@example.org)");
    dialog.OKBtnClick();
    EXPECT_EQ(count("MailAccountView where idAccount<>1"), 2);
}

INSTANTIATE_TEST_SUITE_P(Plain, AccountsListTest, ::testing::Values(""));

// Keeps the two folder sources, which are global, from leaking into other tests: the mailbox
// source is emptied afterwards and the hosted one is set back to what it was.
class FoldersDialogTest : public MailSetupTest
{
protected:
    void SetUp() override
    {
        MailSetupTest::SetUp();
        // Saved after the base SetUp, so that a source installed there is the one brought back.
        savedGraphSource = GraphFolderSource();
    }
    void TearDown() override
    {
        MailboxListSource() = nullptr;
        GraphFolderSource() = savedGraphSource;
        MailSetupTest::TearDown();
    }
    TGraphFolderSource savedGraphSource;
};

TEST_P(FoldersDialogTest, SubscriptionsModesAndServerNames)
{
    TMailAccount &account = storedAccountWith("Imap", "jo@imap.example", "smtp.imap.example", 1);
    const qint32 id = account.idAccount();
    const qint32 inbox = account.GetSpecialFolders(mftInbox);
    // A folder below the inbox with mode 2, the starting point for the clicks that follow.
    execWrite(QStringLiteral("insert into MailFolderView (idFolder,idParent,idAccount,Name,SyncType) "
                             "values(9200,%1,%2,'Projects',2)")
                  .arg(inbox)
                  .arg(id),
              {});
    int requests = 0;
    // Answers within the call, so the tree is complete when show() returns. With "/" as separator,
    // "INBOX/Projects" is matched to the local Projects below the inbox.
    MailboxListSource() = [&requests](TMailAccount &, QObject *,
                                      std::function<void(const QStringList &, QChar, bool)> done) {
        ++requests;
        done({"INBOX", "INBOX/Projects", "Sent Mail", "Elsewhere"}, QChar('/'), true);
    };
    qint64 now = 10000;
    const auto storedSync = [this](qint32 folder) {
        return fresh->ReadFieldAsInteger("select SyncType from MailFolderView where idFolder=:P0", folder);
    };
    {
        TIMAPFoldersDialog dialog(*fresh, id);
        // The dialog takes its time from this variable, so the test decides whether two clicks
        // count as quick.
        dialog.SetClock([&now] { return now; });
        dialog.show();
        EXPECT_EQ(requests, 1);
        qrvltest::saveScreenshot(&dialog, "mailsetup_server_folders");
        // A mailbox without a local counterpart adds nothing (the sent folder's new name is
        // checked in the database after OK: special folders show their own wording).
        EXPECT_FALSE(dialog.NodeOf("Elsewhere"));
        QTreeWidgetItem *projects = dialog.NodeOf("Projects");
        ASSERT_TRUE(projects);
        QTreeWidgetItem *inboxNode = projects->parent();
        ASSERT_TRUE(inboxNode);
        EXPECT_EQ(projects->text(2), LangTextPart(6453, 2));
        // A click on the check image: mode 2 → not synchronised → mode 1.
        const QRect check = dialog.FoldersVT->visualItemRect(projects);
        const QPoint image(dialog.FoldersVT->header()->sectionViewportPosition(0) + 24, check.top() + 9);
        QTest::mouseClick(dialog.FoldersVT->viewport(), Qt::LeftButton, {}, image);
        // -1 means not synchronised, and the mode column is then blank.
        EXPECT_EQ(dialog.FolderOf(projects)->SyncType(), -1);
        EXPECT_EQ(projects->text(2), "");
        QTest::mouseClick(dialog.FoldersVT->viewport(), Qt::LeftButton, {}, image);
        EXPECT_EQ(dialog.FolderOf(projects)->SyncType(), 1);
        // Two quick clicks on the mode column change the mode twice and leave the node as it was.
        const QPoint mode(dialog.FoldersVT->header()->sectionViewportPosition(2) + 20,
                          dialog.FoldersVT->visualItemRect(inboxNode).center().y());
        const bool expanded = inboxNode->isExpanded();
        const int inboxMode = dialog.FolderOf(inboxNode)->SyncType();
        QTest::mouseClick(dialog.FoldersVT->viewport(), Qt::LeftButton, {}, mode);
        // 100 later the double click still belongs to the first click, so it changes the mode once
        // more and must not fold the node.
        now += 100;
        QTest::mouseDClick(dialog.FoldersVT->viewport(), Qt::LeftButton, {}, mode);
        EXPECT_EQ(inboxNode->isExpanded(), expanded);
        EXPECT_EQ(dialog.FolderOf(inboxNode)->SyncType(),
                  SyncTypeAfterModeClick(SyncTypeAfterModeClick(inboxMode)));
        // After a pause of 1000 the double click stands by itself and folds or unfolds the node as
        // usual.
        now += 1000;
        dialog.NodeDoubleClick(inboxNode);
        EXPECT_NE(inboxNode->isExpanded(), expanded);
        dialog.reject();
    }
    EXPECT_EQ(storedSync(9200), 2); // Cancel stores nothing
    TIMAPFoldersDialog dialog(*fresh, id);
    dialog.show();
    // One step on from the stored mode 2 is 4, the value expected after OK.
    dialog.ModeClick(dialog.NodeOf("Projects"));
    dialog.OKBtnClick();
    EXPECT_EQ(storedSync(9200), 4);
    // The server's name for the sent folder replaces the local one, and it is stored with the same
    // OK.
    EXPECT_EQ(fresh->ReadFieldAsString("select Name from MailFolderView where idFolder=:P0",
                                       account.GetSpecialFolders(mftSentItems)),
              "Sent Mail");
}

TEST_P(FoldersDialogTest, HostedMailboxIsNotAskedForAnIMAPList)
{
    TMailAccount &account = storedAccountWith("Hosted", "jo@hosted.example", "smtp.hosted.example", 2);
    int requests = 0, graphRequests = 0;
    // Both sources count the request and give no answer, so what the window shows is what it has
    // locally.
    MailboxListSource() = [&requests](TMailAccount &, QObject *,
                                      std::function<void(const QStringList &, QChar, bool)>) { ++requests; };
    GraphFolderSource() = [&graphRequests](TMailAccount &, QObject *,
                                           std::function<void(const TGraphFolderList &)>) {
        ++graphRequests;
    };
    TIMAPFoldersDialog dialog(*fresh, account.idAccount());
    dialog.show();
    EXPECT_EQ(requests, 0);
    EXPECT_EQ(graphRequests, 1);
    // These are the account's own top-level folders, shown although the server's list has not
    // arrived.
    EXPECT_EQ(dialog.FoldersVT->topLevelItemCount(), 5);
}

// A hosted mailbox's folder tree (the mail interface's test peer) brings the local folders in
// line when the dialog opens: the inbox takes the server's name, new folders appear in their
// place and every folder gets its mapping, stored at once; a second opening adds nothing.
TEST_P(FoldersDialogTest, HostedMailboxFoldersAreAligned)
{
    GraphPeer peer(0);
    ASSERT_TRUE(peer.Started()) << peer.Errors().toStdString();
    // The settings are global. They are copied whole here and put back at the end, after being
    // pointed at the local test peer.
    const Settings::TMailSection savedMail = Settings::Mail;
    Settings::Mail.GraphClientId = QString::fromLatin1(GraphPeer::ClientId);
    Settings::Mail.GraphLoginHost = peer.Base();
    Settings::Mail.GraphEndpoint = peer.Base() + "/v1.0";
    QString token;
    {
        // Signs in once as a client to obtain a refresh token, which then serves as the account's
        // password.
        auto com = peer.Client();
        com->LoadUserInfo();
        token = com->FRefreshToken;
    }
    TMailAccount &account = storedAccountWith("Hosted", "test@example.org", "smtp.office365.com", 2);
    account.SetInServer("outlook.office365.com");
    account.SetInLogin(OAuthLoginName);
    account.SetInPass(token);
    account.Store(false);
    const qint32 id = account.idAccount();
    const qint32 inbox = account.GetSpecialFolders(mftInbox);
    // Counts the links between local and server folders; the account's id is used as the device id
    // in these rows.
    const auto mappings = [this, id] {
        return fresh->ReadFieldAsInteger(
            QStringLiteral("select count(*) from SyncInfoView where SyncType=%1 and idDevice=:P0")
                .arg(int(stExchange)),
            id);
    };
    const auto storedName = [this](qint64 folder) {
        return fresh->ReadFieldAsString("select Name from MailFolderView where idFolder=:P0", folder);
    };
    // Declared outside the loop, because the second round compares its count with that of the
    // first.
    int mapped = 0;
    for (int round = 0; round < 2; ++round) {
        TIMAPFoldersDialog dialog(*fresh, id);
        dialog.show();
        // The folders arrive after the window is shown. "2026" lies below Projects, so once it is
        // there its parent is too.
        ASSERT_TRUE(qrvltest::waitUntil([&dialog] { return dialog.NodeOf("2026") != nullptr; }, 30000));
        QTreeWidgetItem *projects = dialog.NodeOf("Projects");
        ASSERT_TRUE(projects);
        ASSERT_TRUE(projects->parent());
        EXPECT_EQ(dialog.FolderOf(projects->parent())->idItem(), inbox); // under the local inbox
        EXPECT_EQ(dialog.NodeOf("2026")->parent(), projects);
        EXPECT_TRUE(dialog.NodeOf("Receipts"));
        if (round == 0) {
            qrvltest::saveScreenshot(&dialog, "mailsetup_server_folders_hosted");
            mapped = mappings();
            EXPECT_GE(mapped, 20); // every server folder, the well-known ones included
            // The server's inbox is the local one: no second folder of that name.
            EXPECT_EQ(fresh->ReadFieldAsInteger(
                          "select count(*) from MailFolderView where Name='Inbox' and idAccount=:P0", id),
                      0);
            EXPECT_EQ(storedName(dialog.FolderOf(projects)->idItem()), "Projects");
            // The choices in the tree still wait for OK.
            const int mode = dialog.FolderOf(projects)->SyncType();
            dialog.ModeClick(projects);
            // Cancel drops the changed mode, while the folders and links stored on opening remain
            // for the second round.
            dialog.reject();
            EXPECT_EQ(fresh->ReadFieldAsInteger("select SyncType from MailFolderView where idFolder=:P0",
                                                dialog.FolderOf(projects)->idItem()),
                      mode);
        } else {
            // The same number of links and a single Projects folder show that a second opening
            // recognises what the first one stored.
            EXPECT_EQ(mappings(), mapped);
            EXPECT_EQ(fresh->ReadFieldAsInteger(
                          "select count(*) from MailFolderView where Name='Projects' and idAccount=:P0", id),
                      1);
        }
    }
    Settings::Mail = savedMail;
}

// Runs each of the folder tests once, with a single parameter value.
INSTANTIATE_TEST_SUITE_P(Plain, FoldersDialogTest, ::testing::Values(""));

} // namespace
