// What the mail side gives the rest of the program once start-up installed it, on the main
// window's database: search results sort messages by their subject without reply and forward
// prefixes and show their body text, and the folder clean-up that moved old messages queues the
// server's copy of both folders. What goes to the server is read from the account's queued
// actions, held by a worker that takes nothing.

#include "tests/ui/main/main_form_fixture.h"

#include "items/views/item_view_texts.h"
#include "items/views/trash_views.h"
#include "mail/engine/folder_retention.h"
#include "mail/engine/mail_engine.h"
#include "mail/model/mail_account.h"
#include "mail/model/mail_account_list.h"
#include "mail/model/mail_folders.h"
#include "mail/model/mail_services.h"
#include "mail/model/message.h"
#include "mail/model/message_list.h"
#include "program/mail_program_hooks.h"
#include "tests/common/wait_until.h"
#include "tests/mail/engine/scripted_worker.h"

#include <algorithm>

namespace {

class MailProgramServicesTest : public MainFormTest
{
protected:
    void SetUp() override
    {
        MainFormTest::SetUp();
        m_offline = MailServices::OfflineMode;
        ASSERT_TRUE(form->DBOpen(file, true, 0));
        InstallMailProgramHooks();
        accounts = std::make_unique<TMailAccountList>(&form->Database());
    }
    void TearDown() override
    {
        StopAllMailThreads();
        IMAPWorkerFactory = nullptr;
        MailServices::OfflineMode = m_offline;
        FolderRetentionHooks() = {};
        MessageTextServices() = {};
        accounts.reset();
        MainFormTest::TearDown();
    }
    // An account with the default folders; Protocol 1 is IMAP, on a server of no network.
    TMailAccount &storedAccount(const QString &Name, int Protocol)
    {
        TMailAccount *account = accounts->AddNew();
        account->SetName(Name);
        account->SetInProtocol(qint8(Protocol));
        account->SetInServer(QStringLiteral("mail.example.invalid"));
        account->SetInLogin(QStringLiteral("u"));
        account->SetInPass(QStringLiteral("p"));
        account->CreateDefaultFolders();
        account->Store(false);
        account->StoreFolders(false);
        return *account;
    }
    qint64 storedMessage(TMailAccount &Account, qint32 Folder, const QString &Subject, TDateTime Received)
    {
        TMessageList list(&form->Database());
        TMessage *message = list.AddNew();
        message->SetSourceText("From: ann@example.org\r\nTo: me@example.org\r\nSubject: " + Subject.toUtf8() +
                               "\r\n\r\nNotes on " + Subject.toUtf8() + ".\r\n");
        message->SetidAccount(Account.idAccount());
        message->SetidFolder(Folder);
        message->SetCreated(Received);
        message->SetReceived(Received);
        message->SetStatus(msNew);
        list.Store(false);
        return message->idItem();
    }

    std::unique_ptr<TMailAccountList> accounts;

private:
    bool m_offline = false;
};

} // namespace

// The global search's list sorts by subject: "Re:" and "Fw:" do not decide the order, and the
// notes column is the message's body.
TEST_F(MailProgramServicesTest, SearchResultsSortMessagesByTheirBareSubjectAndShowTheirBody)
{
    TMailAccount &home = storedAccount(QStringLiteral("Home"), 0);
    const qint32 inbox = home.GetSpecialFolders(mftInbox);
    const TDateTime now = NowDateTime();
    QStringList ids;
    for (const char *subject : {"Re: Budget", "Agenda", "Fw: Re[2]: Catering"})
        ids << QString::number(storedMessage(home, inbox, QString::fromLatin1(subject), now));
    TMessageList list(&form->Database());
    list.Load(ids.join(u','));
    ASSERT_EQ(list.Count(), 3);
    std::vector<TQRVLItem *> rows;
    for (int i = 0; i < list.Count(); ++i)
        rows.push_back(list.Get(i));

    TSearchView view(&form->Database());
    view.SortFields() = QStringList{QStringLiteral("1002")};
    std::sort(rows.begin(), rows.end(),
              [&](TQRVLItem *a, TQRVLItem *b) { return view.CompareItem(a, b) < 0; });
    QStringList order;
    for (TQRVLItem *row : rows)
        order << static_cast<TMessage *>(row)->Subject();
    EXPECT_EQ(order, QStringList({QStringLiteral("Agenda"), QStringLiteral("Re: Budget"),
                                  QStringLiteral("Fw: Re[2]: Catering")}));
    EXPECT_EQ(ItemPlainNotes(*rows.front()), QStringLiteral("Notes on Agenda."));
}

// Old mail leaves the synced inbox of an IMAP account for its Deleted Items: both folders' server
// copies are queued. A local account's folders have no server to tell.
TEST_F(MailProgramServicesTest, TheCleanUpQueuesTheServersCopyOfTheFoldersItChanged)
{
    Settings::Mail.IMAPThreadCount = 1;
    IMAPWorkerFactory = [](TIMAPThreadManager &Manager, const TDB &DB, int) {
        return std::make_unique<TScriptedWorker>(Manager, DB, Manager.idAccount(), 7);
    };
    MailServices::OfflineMode = false;
    const TDateTime old = NowDateTime() - 400;
    struct Case
    {
        const char *Name;
        int Protocol;
    } const cases[] = {{"IMAP", 1}, {"local", 0}};
    QMap<QString, TMailAccount *> made;
    for (const Case &c : cases) {
        TMailAccount &account = storedAccount(QString::fromLatin1(c.Name), c.Protocol);
        for (int type : {mftInbox, mftDeletedItems}) {
            auto *folder =
                static_cast<TMailFolder *>(account.Folders().FindItem(account.GetSpecialFolders(type)));
            ASSERT_NE(folder, nullptr);
            folder->SetSyncType(1);
            if (type == mftInbox) {
                folder->SetDeleteDays(30);
                folder->SetAutoArchive(false);
            }
            folder->Store(false);
        }
        storedMessage(account, account.GetSpecialFolders(mftInbox), QStringLiteral("Last year"), old);
        made.insert(QString::fromLatin1(c.Name), &account);
    }
    ApplyFolderRetention(form->Database());

    TMailAccount &imap = *made.value(QStringLiteral("IMAP"));
    const qint32 inbox = imap.GetSpecialFolders(mftInbox), deleted = imap.GetSpecialFolders(mftDeletedItems);
    ASSERT_EQ(form->Database().ReadFieldAsInteger(
                  QStringLiteral("select count(*) from MessageView where idFolder=:P0"), deleted),
              1)
        << "the clean-up moved the old message";
    QList<qint64> syncs;
    EXPECT_TRUE(qrvltest::waitUntil([&] {
        syncs.clear();
        if (!HasThreadManager(imap.idAccount()))
            return false;
        for (const TIMAPActionData &a : QueuedAndTakenActions(*AccountManager(imap, false)))
            if (a.Action == iaSyncFolder)
                syncs << a.FolderId;
        std::sort(syncs.begin(), syncs.end());
        return syncs.size() >= 2;
    }));
    QList<qint64> wanted{inbox, deleted};
    std::sort(wanted.begin(), wanted.end());
    EXPECT_EQ(syncs, wanted);
    EXPECT_FALSE(HasThreadManager(made.value(QStringLiteral("local"))->idAccount()));
}
