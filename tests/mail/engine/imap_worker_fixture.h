#pragma once

// The IMAP worker's test fixture: a private dovecot on 127.0.0.1 (STARTTLS) per test, a real
// database with an account made through TMailAccountList, a running thread manager with real
// workers, and the helpers with which the tests change the server as another client would
// (doveadm, our own IMAP client) and look at what the engine left there.

#include "mail/engine/imap4_commands.h"
#include "mail/engine/imap_actions.h"
#include "mail/engine/imap_thread.h"
#include "mail/engine/mail_engine.h"
#include "mail/engine/new_mail.h"

#include "app/start/settings.h"
#include "items/core/sync_info.h"
#include "mail/model/mail_account.h"
#include "mail/model/mail_account_list.h"
#include "mail/model/mail_folders.h"
#include "mail/model/mail_lookups.h"
#include "mail/model/message.h"
#include "mail/model/message_list.h"
#include "mail/model/spam_filter.h"
#include "platform/line_connection.h"
#include "tests/common/peer_process.h"
#include "tests/common/test_certificates.h"
#include "tests/common/test_support.h"
#include "tests/common/wait_until.h"
#include "tests/items/english_texts.h"
#include "tests/items/fresh_database.h"
#include "tests/mail/engine/imap_server_view.h"
#include "tests/mail/engine/mail_road_helpers.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>

#include <functional>
#include <memory>

inline constexpr int ImapWorkerWait = 60000;

class IMAPWorkerTest : public FreshDatabaseTest
{
protected:
    static void SetUpTestSuite()
    {
        FreshDatabaseTest::SetUpTestSuite();
        folder = std::make_unique<QTemporaryDir>();
        certificates = std::make_unique<TTestCertificates>(folder->path());
        TLineConnection::SetExtraCAFileForTests(certificates->CAFile());
    }
    static void TearDownTestSuite()
    {
        TLineConnection::SetExtraCAFileForTests(QString());
        certificates.reset();
        folder.reset();
    }
    // Options of the server's configuration (see dovecot_imap_peer.py).
    virtual QStringList peerOptions() const { return {}; }
    void SetUp() override
    {
        FreshDatabaseTest::SetUp();
        ASSERT_TRUE(certificates->Ok());
        // A server of its own per test: every test starts from an empty INBOX and no other mailbox.
        const TTestCertificate server = certificates->Localhost();
        dovecot = std::make_unique<TPeerProcess>(
            SystemPython(),
            QStringList{qrvltest::sourceDir() + QStringLiteral("/tests/servers/dovecot_imap_peer.py"),
                        server.Certificate, server.Key} +
                peerOptions());
        ASSERT_TRUE(dovecot->Started()) << dovecot->Errors().toStdString();
        m_fullLogs = Settings::Sync.FullLogs;
        Settings::Sync.FullLogs = false;
        m_exclContacts = Settings::SpamFilter.ExclContacts;
        Settings::SpamFilter.ExclContacts = true;
        SpamFilterConnection = [this] { return fresh.get(); };
        NewMail().ClearAll();
        accounts = std::make_unique<TMailAccountList>(fresh.get());
        account = accounts->AddNew();
        account->SetName(QStringLiteral("Work"));
        account->SetInServer(QStringLiteral("localhost"));
        account->SetInSSL(1);
        // Only the test of IDLE switches it on.
        UseDovecotIMAP(*account, *dovecot);
        account->Store(false);
    }
    void TearDown() override
    {
        manager.reset();
        NewMail().ClearAll();
        FreeSpamFilter();
        SpamFilterConnection = nullptr;
        Settings::SpamFilter.ExclContacts = m_exclContacts;
        Settings::Sync.FullLogs = m_fullLogs;
        accounts.reset();
        dovecot.reset();
        FreshDatabaseTest::TearDown();
    }

    // doveadm with the peer's configuration.
    bool doveadm(QStringList args, const QByteArray &input = QByteArray())
    {
        QStringList command;
        for (const QJsonValue &word : dovecot->Facts().value(QStringLiteral("doveadm")).toArray())
            command.append(word.toString());
        command = command.mid(0, 3);
        const QString program = command.takeFirst();
        QProcess process;
        process.start(program, command + args);
        if (!process.waitForStarted(ImapWorkerWait))
            return false;
        process.write(input);
        process.closeWriteChannel();
        const bool ok = process.waitForFinished(ImapWorkerWait) && process.exitCode() == 0;
        if (!ok)
            ADD_FAILURE() << (command + args).join(u' ').toStdString() << ": "
                          << process.readAllStandardError().toStdString();
        return ok;
    }
    void deliver(const QByteArray &source, const QString &mailbox = QStringLiteral("INBOX"))
    {
        ASSERT_TRUE(doveadm({QStringLiteral("save"), QStringLiteral("-u"), QStringLiteral("test"),
                             QStringLiteral("-m"), mailbox},
                            source));
    }
    // Another client of the same user.
    void connectSecondClient(TIMAP4 &client)
    {
        client.Host = QStringLiteral("127.0.0.1");
        client.UseTLS = utUseExplicitTLS;
        client.Port = dovecot->Port(QStringLiteral("imap"));
        client.Username = dovecot->Text(QStringLiteral("user"));
        client.Password = dovecot->Text(QStringLiteral("password"));
        client.SetReadTimeout(ImapWorkerWait);
        client.SetConnectTimeout(ImapWorkerWait);
        client.Connect(true);
    }
    // A second client's look at a mailbox: "subject flags" of each message, deleted ones included.
    QStringList serverView(const QString &mailbox)
    {
        return ImapServerView(*dovecot, mailbox, ImapWorkerWait);
    }
    // The flags a second client gives one message of INBOX, by subject.
    void setServerFlags(const QString &subject, const QString &flags)
    {
        ASSERT_TRUE(
            doveadm({QStringLiteral("flags"), QStringLiteral("add"), QStringLiteral("-u"),
                     QStringLiteral("test"), flags, QStringLiteral("mailbox"), QStringLiteral("INBOX"),
                     QStringLiteral("header"), QStringLiteral("Subject"), subject}));
    }

    // Without Start the manager is made and holds what is queued until manager->start().
    void startManager(bool Start = true)
    {
        manager = std::make_unique<TIMAPThreadManager>(
            *fresh, account->idAccount(), false, QStringLiteral("test@example.org"),
            [](TIMAPThreadManager &m, const TDB &db, int) -> std::unique_ptr<TSyncThread> {
                return std::make_unique<TIMAPThread>(m, db, m.idAccount());
            });
        // Before the workers start: their first wait already takes the interval.
        for (int i = 0; i < manager->WorkerCount(); ++i) {
            if (keepAliveInterval > 0)
                manager->Worker(i).SetKeepAliveInterval(keepAliveInterval);
            if (intakeBatch > 0)
                static_cast<TIMAPThread &>(manager->Worker(i)).SetIntakeBatch(intakeBatch);
            // A test that sets the batch size counts on it alone: the age bound waits for its clock.
            if (intakeClock)
                manager->Worker(i).IntakeClock = intakeClock;
            else if (intakeBatch > 0)
                manager->Worker(i).IntakeClock = [] { return qint64(0); };
            manager->Worker(i).AfterMessage = afterMessage;
            if (clock)
                manager->Worker(i).Now = clock;
        }
        if (Start)
            manager->start();
    }
    // The lines of the server's log that tell of a login with Method.
    int logins(const char *Method)
    {
        QFile log(
            QFileInfo(dovecot->Text(QStringLiteral("config"))).dir().filePath(QStringLiteral("dovecot.log")));
        if (!log.open(QIODevice::ReadOnly))
            return -1;
        return int(log.readAll().count(QByteArray("Login: user=<test>, method=") + Method));
    }
    // Queues an action and waits until the manager has nothing left to do.
    void run(quint8 code, qint32 folderId, bool expectNoError = true)
    {
        if (!manager)
            startManager();
        manager->AddAction(code, folderId);
        ASSERT_TRUE(qrvltest::waitUntil([&] { return !manager->IsWorking(); }, ImapWorkerWait));
        for (int i = 0; i < manager->WorkerCount() && expectNoError; ++i)
            EXPECT_TRUE(manager->Worker(i).Error().isEmpty()) << manager->Worker(i).Error().toStdString();
    }
    // Queues an action with its arguments and waits until the manager has nothing left to do.
    void runAction(quint8 code, qint32 folderId, const QString &arg1, const QString &arg2 = QString(),
                   const QString &arg3 = QString(), std::shared_ptr<TIMAPActionPayload> payload = nullptr)
    {
        if (!manager)
            startManager();
        manager->AddAction(code, folderId, arg1, arg2, arg3, std::move(payload));
        ASSERT_TRUE(qrvltest::waitUntil([&] { return !manager->IsWorking(); }, ImapWorkerWait));
        for (int i = 0; i < manager->WorkerCount(); ++i)
            EXPECT_TRUE(manager->Worker(i).Error().isEmpty()) << manager->Worker(i).Error().toStdString();
    }
    // What the quota action reports for the whole account.
    std::pair<qint64, qint64> quotaReport()
    {
        QObject context;
        qint64 usage = -2, limit = -2;
        auto request = std::make_shared<TIMAPQuotaRequest>();
        request->Context = &context;
        request->Done = [&](qint64 u, qint64 l) {
            usage = u;
            limit = l;
        };
        runAction(iaQuota, 0, QString(), QString(), QString(), request);
        EXPECT_TRUE(qrvltest::waitUntil([&] { return limit != -2; }, ImapWorkerWait));
        return {usage, limit};
    }
    // The local id of the message of a folder with this subject; 0 when none.
    qint64 messageIn(qint32 idFolder, const QString &subject)
    {
        return MessageIdBySubject(*fresh, idFolder, subject);
    }
    // The message's move as the mail view makes it locally before it queues the server's part.
    void moveLocally(qint64 idMessage, qint32 idFolder)
    {
        TMessageList list(fresh.get());
        list.Load(QString::number(idMessage));
        ASSERT_EQ(list.Count(), 1);
        list.Get(0)->SetidFolder(idFolder);
        list.Get(0)->Store(false);
    }
    // subject -> UID of the messages of a server mailbox that are not flagged \Deleted.
    QMap<QString, qint64> serverUIDs(const QString &mailbox)
    {
        TIMAP4 client;
        connectSecondClient(client);
        QMap<QString, qint64> uids;
        TMessageInfoList list;
        if (client.SelectMailBox(mailbox) && client.MailBox().TotalMsgs > 0) {
            EXPECT_TRUE(client.FetchMessageInfos(QStringLiteral("1:*"), list, true, false));
        }
        for (const auto &info : list)
            uids.insert(ImapSubjectOfHeader(info->Header), info->UID);
        FreeMessageInfos(list);
        client.Disconnect(true);
        return uids;
    }
    // subject -> UID of the folder's rows (the subjects of their local messages).
    QMap<QString, qint64> rowUIDs(qint32 idFolder)
    {
        TSyncInfoList rows(fresh.get(), stIMAP);
        rows.Load(account->idAccount(), idFolder);
        QMap<QString, qint64> uids;
        for (int i = 0; i < rows.Count(); ++i) {
            TMessageList list(fresh.get());
            list.Load(QString::number(rows.Get(i)->idLocalRecord()));
            uids.insert(list.Count() ? list.Get(0)->Subject() : QStringLiteral("(gone)"),
                        rows.Get(i)->idRecord());
        }
        return uids;
    }
    void reloadAccount()
    {
        const qint32 id = account->idAccount();
        accounts->Load(id, true);
        account = accounts->FindAccount(id);
        ASSERT_TRUE(account);
        account->LoadFolders();
    }
    QStringList subjectsIn(qint32 idFolder)
    {
        TMessageList list(fresh.get());
        list.LoadFromFolder(idFolder, false);
        QStringList subjects;
        for (int i = 0; i < list.Count(); ++i)
            subjects.append(list.Get(i)->Subject() +
                            (list.Get(i)->Unread() ? QString() : QStringLiteral(" read")));
        subjects.sort();
        return subjects;
    }
    qint32 folderNamed(const QString &name)
    {
        for (int i = 0; i < account->Folders().Count(); ++i) {
            auto *f = static_cast<TMailFolder *>(account->Folders().Get(i));
            if (f->Subject() == name)
                return qint32(f->idItem());
        }
        return 0;
    }
    int rowsOf(qint32 idDatabase)
    {
        TSyncInfoList rows(fresh.get(), stIMAP);
        rows.Load(account->idAccount(), idDatabase);
        return rows.Count();
    }
    void trainSpamFilter()
    {
        TMessageList list(fresh.get());
        for (int i = 0; i < 12; ++i)
            for (const bool spam : {true, false}) {
                TMessage *m = list.AddNew();
                m->SetidAccount(account->idAccount());
                m->SetSourceText(MailSource(QStringLiteral("t%1%2").arg(i).arg(spam),
                                            QStringLiteral("x@example.org"), QStringLiteral("note"),
                                            spam ? "viagra casino lottery" : "meeting agenda project"));
                SpamFilterInstance()->AddMessage(*m, account, spam);
            }
    }
    // First sync of the account: folder list, then every folder.
    void firstSync()
    {
        run(iaSyncFolders, 0);
        reloadAccount();
    }

    static inline std::unique_ptr<QTemporaryDir> folder;
    static inline std::unique_ptr<TTestCertificates> certificates;

    EnglishTexts english;
    std::unique_ptr<TPeerProcess> dovecot;
    std::unique_ptr<TMailAccountList> accounts;
    TMailAccount *account = nullptr;
    std::unique_ptr<TIMAPThreadManager> manager;
    // How long a free worker waits before its NOOP; 0 keeps the workers' own.
    int keepAliveInterval = 0;
    // How many plain new messages commit together; 0 keeps the workers' own.
    int intakeBatch = 0;
    // The workers' batch clock in milliseconds; empty keeps the steady one, or a clock that stands
    // still when intakeBatch is set.
    std::function<qint64()> intakeClock;
    // Called by a worker after each new message it stored (the count in its sync).
    std::function<void(int)> afterMessage;
    // The workers' clock ("today" of the intake); empty keeps the real one.
    std::function<TDateTime()> clock;
    // The loaded message of a folder with this subject; nullptr when none.
    std::unique_ptr<TMessageList> loaded;
    TMessage *loadMessage(qint32 idFolder, const QString &subject)
    {
        loaded = std::make_unique<TMessageList>(fresh.get());
        loaded->LoadFromFolder(idFolder, false);
        for (int i = 0; i < loaded->Count(); ++i)
            if (loaded->Get(i)->Subject() == subject)
                return loaded->Get(i);
        return nullptr;
    }
    // The server mailbox of a local folder (its stored name, else its shown one; top level only).
    QString mailboxOf(qint32 idFolder)
    {
        TMailFolder *f = account->FindFolder(qint64(idFolder));
        return !f ? QString() : f->Subject().isEmpty() ? f->Name() : f->Subject();
    }
    void setInboxMode(int mode)
    {
        reloadAccount();
        TMailFolder *inbox = account->FindFolder(qint64(account->GetSpecialFolders(mftInbox)));
        ASSERT_TRUE(inbox);
        inbox->SetSyncType(mode);
        inbox->Store(false);
    }
    // The first sync, then the Inbox taking whole messages (in ranges) with the spam filter off.
    qint32 firstSyncOfWholeMessages()
    {
        firstSync();
        setInboxMode(2);
        account->SetSpamFilter(false);
        account->Store(false);
        return account->GetSpecialFolders(mftInbox);
    }
    // Count messages into INBOX: Message-ID <Id1> .. and Subject "Subject 1" .., the i-th with i
    // times Lines lines of body.
    void deliverSeries(const QString &Id, const QString &Subject, int Count, int Lines)
    {
        for (int i = 1; i <= Count; ++i)
            deliver(MailSource(Id + QString::number(i), QStringLiteral("anna@example.org"),
                               Subject + u' ' + QString::number(i),
                               QByteArray("a line\r\n").repeated(Lines * i)));
    }

private:
    bool m_fullLogs = false;
    bool m_exclContacts = true;
};
