#pragma once

// The mail module window on a fresh database: account "A" (IMAP on a plain server) with a folder
// "Work" holding three messages, two of them unread, and account "B" (POP3). Every list load is
// counted so that a test can wait for the next one.

#include "modules/mail/mail_form.h"
#include "tests/common/wait_until.h"
#include "tests/mail/engine/scripted_worker.h"
#include "tests/modules/mail/mail_view_fixture.h"

#include "app/start/settings.h"
#include "app/widgets/tree_model.h"
#include "app/widgets/tree_view.h"
#include "mail/engine/mail_engine.h"
#include "mail/model/mail_services.h"
#include "mail/model/message_view.h"
#include "mail/model/spam_filter.h"
#include "ui/common/main_window_services.h"
#include "modules/mail/message_list_model.h"

namespace mailviewtest {

class MailFormTest : public MailViewDatabaseTest
{
protected:
    void SetUp() override
    {
        MailViewDatabaseTest::SetUp();
        ResetSettings();
        // The grouped grid: tests of cells and header; the card tests choose view 3 themselves.
        Settings::Mail.View = 4;
        // A folder switch queues a server sync; offline, no worker starts against the made-up
        // servers of these accounts.
        MailServices::OfflineMode = true;
        TMailAccount &a = storedAccount(QStringLiteral("A"), 1, QStringLiteral("mail.example.org"));
        idA = a.idAccount();
        inboxA = a.GetSpecialFolders(mftInbox);
        trashA = a.GetSpecialFolders(mftDeletedItems);
        work = storedFolder(a, QStringLiteral("Work")).idItem();
        msg1 = storedMessage(a, work, QStringLiteral("first"), true);
        msg2 = storedMessage(a, work, QStringLiteral("second"), true);
        msg3 = storedMessage(a, work, QStringLiteral("third"), false);
        inboxMsg = storedMessage(a, inboxA, QStringLiteral("welcome"), true);
        TMailAccount &b = storedAccount(QStringLiteral("B"));
        idB = b.idAccount();
        inboxB = b.GetSpecialFolders(mftInbox);
    }
    void TearDown() override
    {
        if (m_holdsServerActions) {
            StopAllMailThreads();
            IMAPWorkerFactory = nullptr;
        }
        form.reset();
        // Drops train the process-wide spam filter; the next test starts without it.
        FreeSpamFilter();
        TMailForm::FreeMailUndoStack();
        ResetSettings();
        MailServices::OfflineMode = false;
        MainWindowServices() = {};
        MailViewDatabaseTest::TearDown();
    }

    // What the window queues for the servers stays queued for the test to read: each account's
    // one worker holds what it is given, and the accounts named get a stored login, so their
    // threads never stop to ask for one.
    void holdServerActions(std::initializer_list<qint32> Accounts)
    {
        Settings::Mail.IMAPThreadCount = 1;
        IMAPWorkerFactory = [](TIMAPThreadManager &m, const TDB &db, int) {
            return std::make_unique<TScriptedWorker>(m, db, m.idAccount(), 7);
        };
        for (qint32 id : Accounts) {
            TMailAccount *account = accounts->FindAccount(id);
            account->SetInLogin(QStringLiteral("u"));
            account->SetInPass(QStringLiteral("p"));
            account->Store(false);
        }
        m_holdsServerActions = true;
    }

    TMessage *listed(qint64 Id) const
    {
        return static_cast<TMessage *>(form->MessageView().Messages().FindItem(Id));
    }
    // Selects the listed messages through the selection model, Focus (the first when 0) current.
    void selectMessages(const std::vector<qint64> &Ids, qint64 Focus = 0)
    {
        QItemSelectionModel *selection = form->MessagesVT->selectionModel();
        selection->clear();
        for (qint64 id : Ids)
            selection->select(form->MessageModel->indexOf(listed(id)),
                              QItemSelectionModel::Select | QItemSelectionModel::Rows);
        selection->setCurrentIndex(form->MessageModel->indexOf(listed(Focus ? Focus : Ids.front())),
                                   QItemSelectionModel::NoUpdate);
    }

    // The window shown and filled, with the first account's Inbox focused.
    void open()
    {
        form = std::make_unique<TMailForm>(fresh.get(), nullptr);
        QObject::connect(form.get(), &TMailForm::listLoaded, [this] { ++loads; });
        form->ShowErrorBox = [this](const QString &text) { errors << text; };
        form->resize(1000, 640);
        form->show();
        form->UpdateData();
        ASSERT_TRUE(waitLoaded());
    }
    // Waits for the next list load to end.
    bool waitLoaded()
    {
        const int before = loads;
        return qrvltest::waitUntil(
            [&] { return loads > before && !form->Loading() && !form->FillRunning(); });
    }
    bool focusFolder(qint64 idFolder)
    {
        TTreeNode *node = form->FindFolderNode(idFolder);
        if (!node)
            return false;
        if (form->FoldersVT->currentIndex() == form->FolderModel->indexOf(node))
            return true;
        const int before = loads;
        form->FoldersVT->setCurrentIndex(form->FolderModel->indexOf(node));
        return qrvltest::waitUntil(
            [&] { return loads > before && !form->Loading() && !form->FillRunning(); });
    }
    QStringList listedSubjects() const
    {
        QStringList subjects;
        for (TMessage *message : form->MessageModel->messages())
            subjects << message->Subject();
        subjects.sort();
        return subjects;
    }

    std::unique_ptr<TMailForm> form;
    int loads = 0;
    QStringList errors;
    qint32 idA = 0, idB = 0;
    qint64 inboxA = 0, trashA = 0, work = 0, inboxB = 0;
    qint64 msg1 = 0, msg2 = 0, msg3 = 0, inboxMsg = 0;
    bool m_holdsServerActions = false;
};

} // namespace mailviewtest
