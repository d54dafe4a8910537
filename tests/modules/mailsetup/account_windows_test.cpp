// The outgoing server and identity editors, the account editor, the accounts list and the server
// folders dialog offscreen on a real database: what they show, what a user's clicks change, and
// that nothing reaches the database before OK.

#include "modules/mailsetup/account_edit_dialog.h"
#include "modules/mailsetup/accounts_dialog.h"
#include "modules/mailsetup/imap_folders_dialog.h"
#include "modules/mailsetup/server_identity_dialogs.h"

#include "app/core/language.h"
#include "mail/model/mail_folders.h"
#include "tests/common/screenshot.h"
#include "tests/mail/mime/print_qstring.h"
#include "tests/modules/mailsetup/mail_setup_fixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>
#include <QTreeWidget>

namespace {

using mailsetuptest::MailSetupTest;

void choose(QComboBox *combo, int index)
{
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
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
}

class ServerDialogTest : public MailSetupTest
{
};

TEST_P(ServerDialogTest, SecurityPortsAndAuthentication)
{
    TMailSMTPServerList servers(fresh.get());
    TMailSMTPServer *server = servers.AddNew();
    server->SetServer("smtp.example.org");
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
    for (const auto &c : cases) {
        choose(dialog.SSLCB, c.item);
        EXPECT_EQ(dialog.PortEd->text(), c.port) << c.item;
    }
    // A port typed after the choice stays as typed; one that is no number is stored as 25.
    retype(dialog.PortEd, "2587");
    dialog.OKBtnClick();
    EXPECT_EQ(server->Port(), 2587);
    EXPECT_EQ(server->SSL(), 0);
    retype(dialog.PortEd, "smtp");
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
    servers.Store(false);

    TMailIdentityList identities(fresh.get(), 100);
    TMailIdentity *identity = identities.AddNew();
    identity->SetUserName("Jo");
    identity->SetEmail("jo@example.org");
    identity->SetidServer(424242); // no such server
    identity->SetSignatureHTML("<p>old</p>");
    {
        TIdentityDialog dialog(*identity);
        dialog.show();
        qrvltest::saveScreenshot(&dialog, "mailsetup_identity");
        ASSERT_EQ(dialog.ServerCB->count(), 3);
        EXPECT_EQ(dialog.ServerCB->itemText(0), LangText(6445));
        EXPECT_EQ(dialog.ServerCB->itemText(1), "smtp.one.example");
        EXPECT_EQ(dialog.ServerCB->itemText(2), "Google Mail - jo@gmail.com");
        EXPECT_EQ(dialog.ServerCB->currentIndex(), 0);
        // The signature box changes, the editor is untouched: the stored signature stays.
        clickBox(dialog.SignatureCB);
        retype(dialog.ReplyEd, "replies@example.org");
        dialog.OKBtnClick();
    }
    EXPECT_EQ(identity->idServer(), 0);
    EXPECT_TRUE(identity->Signature());
    EXPECT_EQ(identity->SignatureHTML(), "<p>old</p>");
    EXPECT_EQ(identity->Reply(), "replies@example.org");

    identity->SetSignature(false);
    identity->SetidServer(one->idServer());
    TIdentityDialog dialog(*identity);
    EXPECT_EQ(dialog.ServerCB->currentIndex(), 1);
    EXPECT_FALSE(dialog.SignatureCB->isChecked());
    // Typing a signature switches it on and replaces the stored one.
    dialog.HTMLEditFrame1->moveCursor(QTextCursor::End);
    QTest::keyClicks(dialog.HTMLEditFrame1, " new");
    EXPECT_TRUE(dialog.SignatureCB->isChecked());
    dialog.OKBtnClick();
    EXPECT_TRUE(identity->SignatureHTML().contains("old new"));
    // Cleared text with the box off stores an empty signature.
    TIdentityDialog again(*identity);
    again.HTMLEditFrame1->selectAll();
    QTest::keyClick(again.HTMLEditFrame1, Qt::Key_Delete);
    again.SignatureCB->setChecked(false);
    again.OKBtnClick();
    EXPECT_EQ(identity->SignatureHTML(), "");
}

INSTANTIATE_TEST_SUITE_P(Plain, ServerDialogTest, ::testing::Values(""));

class AccountEditorTest : public MailSetupTest
{
};

TEST_P(AccountEditorTest, PagesOfPasswordAndOAuthAccounts)
{
    TMailAccount &account = storedAccountWith("Work", "jo@work.example", "smtp.work.example", 0);
    TAccountEditDialog dialog(account);
    dialog.show();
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
    EXPECT_FALSE(dialog.ServDelBtn->isEnabled());

    TMailAccount &google = storedAccountWith("Google", "jo@gmail.com", "smtp.gmail.com", 1);
    google.SetInLogin(OAuthLoginName);
    TAccountEditDialog oauth(google);
    oauth.show();
    oauth.PageControl->setCurrentIndex(1);
    qrvltest::saveScreenshot(&oauth, "mailsetup_account_editor_servers_oauth");
    EXPECT_TRUE(oauth.CredPnl->isHidden());
    EXPECT_FALSE(oauth.ReOAuthBtn->isHidden());
    EXPECT_EQ(oauth.ImProtocol2Lab->text(), LangText(6458).replace("%s", "IMAP"));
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
    EXPECT_EQ(fresh->ReadFieldAsString("select Name from MailAccountView where idAccount=:P0", id), "Work");

    TAccountEditDialog dialog(account);
    dialog.show();
    retype(dialog.AccNameEd, "Office");
    retype(dialog.UserNameEd, "Joanna");
    EXPECT_EQ(dialog.IdentitiesLB->item(0)->text(), "Joanna <jo@work.example>");
    retype(dialog.InPortEd, "not a port");
    bool restarted = false;
    MailSetupHooks().RestartAutoMailCheck = [&restarted] { restarted = true; };
    QTest::mouseClick(dialog.findChild<QPushButton *>("OKBtn"), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(restarted);
    // The caller's object carries the change, so a list showing it is up to date.
    EXPECT_EQ(account.Name(), "Office");
    auto stored = reload(id);
    EXPECT_EQ(stored->Get(0)->Name(), "Office");
    EXPECT_EQ(stored->Get(0)->InPort(), 143); // IMAP's own port, not POP3's
    EXPECT_EQ(stored->Get(0)->DefIdentity()->UserName(), "Joanna");
}

TEST_P(AccountEditorTest, NumberFieldsAndLeaveOnServer)
{
    TMailAccount &account = storedAccountWith("Pop", "jo@pop.example", "smtp.pop.example", 0);
    account.SetCheckEvery(0);
    const qint32 id = account.idAccount();
    const struct
    {
        bool leave, removeAfter;
        int days, stored;
    } cases[] = {{false, false, 0, -1}, {true, false, 0, 0}, {true, true, 0, 1}, {true, true, 21, 21}};
    for (const auto &c : cases) {
        account.SetLeaveMsg(-1);
        TAccountEditDialog dialog(account);
        dialog.show();
        dialog.PageControl->setCurrentIndex(3);
        ASSERT_FALSE(dialog.LeaveCB->isChecked());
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
    clickBox(dialog.CheckEveryCB);
    EXPECT_EQ(dialog.CheckEveryEd->value(), 10);
    dialog.CheckEveryEd->setValue(0);
    EXPECT_FALSE(dialog.CheckEveryCB->isChecked());
    EXPECT_EQ(dialog.CheckEveryEd->text().trimmed(), "");
    dialog.SpamDelDaysEd->setValue(0);
    EXPECT_FALSE(dialog.SpamDelDaysCB->isChecked());
    clickBox(dialog.SpamDelDaysCB);
    EXPECT_EQ(dialog.SpamDelDaysEd->value(), 30);
    // Leaving with days set, then unticking "leave": deleted at once whatever the days say.
    dialog.RemDaysEd->setValue(5);
    clickBox(dialog.LeaveCB);
    EXPECT_FALSE(dialog.RemDaysCB->isChecked());
    dialog.CheckEveryEd->setValue(15);
    dialog.OKBtnClick();
    auto stored = reload(id);
    EXPECT_EQ(stored->Get(0)->LeaveMsg(), -1);
    EXPECT_EQ(stored->Get(0)->CheckEvery(), 15);
    EXPECT_EQ(stored->Get(0)->SpamDeleteDays(), 30);
}

TEST_P(AccountEditorTest, ServersInUseStayAndOthersGoOnOK)
{
    TMailAccount &mine = storedAccountWith("Mine", "me@mine.example", "smtp.mine.example");
    TMailAccount &other = storedAccountWith("Other", "them@other.example", "smtp.other.example");
    TMailSMTPServerList spare(fresh.get());
    TMailSMTPServer *unused = spare.AddNew();
    unused->SetServer("smtp.unused.example");
    spare.Store(false);
    const qint32 otherServer = other.idOutServer(), unusedServer = unused->idServer();
    EXPECT_EQ(count("MailSMTPServerView"), 3);

    TAccountEditDialog dialog(mine);
    dialog.show();
    dialog.PageControl->setCurrentIndex(1);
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
    EXPECT_EQ(asked, QStringList{LangText(6461)});
    ASSERT_TRUE(select("smtp.unused.example"));
    QTest::mouseClick(dialog.ServDelBtn, Qt::LeftButton);
    EXPECT_EQ(dialog.SMTPServersLB->count(), 2);
    EXPECT_EQ(count("MailSMTPServerView"), 3); // only on OK
    dialog.OKBtnClick();
    EXPECT_EQ(count("MailSMTPServerView"), 2);
    EXPECT_EQ(fresh->ReadFieldAsInteger("select count(*) from MailSMTPServerView where idServer=:P0", unusedServer), 0);
    EXPECT_EQ(fresh->ReadFieldAsInteger("select Port from MailSMTPServerView where idServer=:P0", otherServer), 2525);
}

TEST_P(AccountEditorTest, IdentitiesAddDeleteAndDefault)
{
    TMailAccount &account = storedAccountWith("Mine", "me@mine.example", "smtp.mine.example");
    const qint32 id = account.idAccount();
    TAccountEditDialog dialog(account);
    dialog.show();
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
    EXPECT_EQ(dialog.EmailEd->text(), "second@mine.example");
    dialog.IdentitiesLB->setCurrentRow(0);
    EXPECT_TRUE(dialog.IdentDelBtn->isEnabled());
    QTest::mouseClick(dialog.IdentDelBtn, Qt::LeftButton);
    EXPECT_EQ(dialog.IdentitiesLB->count(), 1);
    dialog.OKBtnClick();
    auto stored = reload(id);
    EXPECT_EQ(stored->Get(0)->DefIdentity()->Email(), "second@mine.example");
    EXPECT_EQ(fresh->ReadFieldAsInteger("select count(*) from MailIdentityView where idAccount=:P0", id), 1);
}

INSTANTIATE_TEST_SUITE_P(Plain, AccountEditorTest, ::testing::Values(""));

class AccountsListTest : public MailSetupTest
{
};

TEST_P(AccountsListTest, OrderDefaultAndDeletionOnlyOnOK)
{
    TMailAccount &a = storedAccountWith("Alpha", "a@example.org", "smtp.a.example");
    TMailAccount &b = storedAccountWith("Bravo", "b@example.org", "smtp.b.example");
    TMailAccount &c = storedAccountWith("Charlie", "c@example.org", "smtp.c.example");
    accounts->GlobalFolders();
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
    EXPECT_FALSE(dialog.MoveUpBtn->isEnabled());
    EXPECT_FALSE(dialog.SetDefBtn->isEnabled());
    dialog.AccountsLB->setCurrentRow(2);
    QTest::mouseClick(dialog.MoveUpBtn, Qt::LeftButton);
    EXPECT_EQ(dialog.SelectedAccount()->idAccount(), idc);
    // Deleting the default account makes the first remaining entry the default.
    dialog.AccountsLB->setCurrentRow(0);
    answers = {QMessageBox::No};
    QTest::mouseClick(dialog.DeleteBtn, Qt::LeftButton);
    EXPECT_EQ(dialog.AccountsLB->count(), 3);
    answers = {QMessageBox::Yes};
    QTest::mouseClick(dialog.DeleteBtn, Qt::LeftButton);
    EXPECT_EQ(asked, (QStringList{LangText(6438), LangText(6438)}));
    ASSERT_EQ(dialog.AccountsLB->count(), 2);
    EXPECT_EQ(dialog.DefaultAccountId(), idc);
    EXPECT_EQ(count("MailAccountView where idAccount=" + QString::number(ida)), 1);
    // An account edited through the list shows its new name.
    MailSetupHooks().EditAccount = [](TMailAccount &account, QWidget *) {
        account.SetName("Bravo renamed");
        return true;
    };
    const QPoint bravo = dialog.AccountsLB->visualItemRect(dialog.AccountsLB->item(1)).center();
    QTest::mouseClick(dialog.AccountsLB->viewport(), Qt::LeftButton, {}, bravo);
    QTest::mouseDClick(dialog.AccountsLB->viewport(), Qt::LeftButton, {},
                       dialog.AccountsLB->visualItemRect(dialog.AccountsLB->item(1)).center());
    EXPECT_EQ(dialog.AccountsLB->item(1)->text(), "Bravo renamed  (b@example.org)");
    QTest::mouseClick(dialog.SetDefBtn, Qt::LeftButton);
    QTest::mouseClick(dialog.findChild<QPushButton *>("OKBtn"), Qt::LeftButton);
    EXPECT_EQ(count("MailAccountView where idAccount=" + QString::number(ida)), 0);
    EXPECT_EQ(storedOrder(), (QStringList{"Charlie", "Bravo"}));
    EXPECT_EQ(ReadDefaultMailAccountId(fresh.get()), idb);
}

TEST_P(AccountsListTest, CancelledWizardAddsNothing)
{
    storedAccountWith("Alpha", "a@example.org", "smtp.a.example");
    TAccountsDialog dialog(*fresh);
    dialog.show();
    MailSetupHooks().RunWizard = [](TMailAccount &, QWidget *) { return false; };
    QTest::mouseClick(dialog.AddBtn, Qt::LeftButton);
    EXPECT_EQ(dialog.AccountsLB->count(), 1);
    MailSetupHooks().RunWizard = [](TMailAccount &account, QWidget *) {
        account.SetName("Added");
        account.DefIdentity()->SetEmail("new@example.org");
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

class FoldersDialogTest : public MailSetupTest
{
protected:
    void TearDown() override
    {
        MailboxListSource() = nullptr;
        MailSetupTest::TearDown();
    }
};

TEST_P(FoldersDialogTest, SubscriptionsModesAndServerNames)
{
    TMailAccount &account = storedAccountWith("Imap", "jo@imap.example", "smtp.imap.example", 1);
    const qint32 id = account.idAccount();
    const qint32 inbox = account.GetSpecialFolders(mftInbox);
    execWrite(QStringLiteral("insert into MailFolderView (idFolder,idParent,idAccount,Name,SyncType) "
                             "values(9200,%1,%2,'Projects',2)")
                  .arg(inbox)
                  .arg(id),
              {});
    int requests = 0;
    MailboxListSource() = [&requests](TMailAccount &, QObject *, std::function<void(const QStringList &, QChar, bool)> done) {
        ++requests;
        done({"INBOX", "INBOX/Projects", "Sent Mail", "Elsewhere"}, QChar('/'), true);
    };
    qint64 now = 10000;
    const auto storedSync = [this](qint32 folder) {
        return fresh->ReadFieldAsInteger("select SyncType from MailFolderView where idFolder=:P0", folder);
    };
    {
        TIMAPFoldersDialog dialog(*fresh, id);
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
        now += 100;
        QTest::mouseDClick(dialog.FoldersVT->viewport(), Qt::LeftButton, {}, mode);
        EXPECT_EQ(inboxNode->isExpanded(), expanded);
        EXPECT_EQ(dialog.FolderOf(inboxNode)->SyncType(), SyncTypeAfterModeClick(SyncTypeAfterModeClick(inboxMode)));
        now += 1000;
        dialog.NodeDoubleClick(inboxNode);
        EXPECT_NE(inboxNode->isExpanded(), expanded);
        dialog.reject();
    }
    EXPECT_EQ(storedSync(9200), 2); // Cancel stores nothing
    TIMAPFoldersDialog dialog(*fresh, id);
    dialog.show();
    dialog.ModeClick(dialog.NodeOf("Projects"));
    dialog.OKBtnClick();
    EXPECT_EQ(storedSync(9200), 4);
    EXPECT_EQ(fresh->ReadFieldAsString("select Name from MailFolderView where idFolder=:P0",
                                       account.GetSpecialFolders(mftSentItems)),
              "Sent Mail");
}

TEST_P(FoldersDialogTest, HostedMailboxIsNotAskedForAnIMAPList)
{
    TMailAccount &account = storedAccountWith("Hosted", "jo@hosted.example", "smtp.hosted.example", 2);
    int requests = 0;
    MailboxListSource() = [&requests](TMailAccount &, QObject *, std::function<void(const QStringList &, QChar, bool)>) {
        ++requests;
    };
    TIMAPFoldersDialog dialog(*fresh, account.idAccount());
    dialog.show();
    EXPECT_EQ(requests, 0);
    EXPECT_EQ(dialog.FoldersVT->topLevelItemCount(), 5);
}

INSTANTIATE_TEST_SUITE_P(Plain, FoldersDialogTest, ::testing::Values(""));

} // namespace
