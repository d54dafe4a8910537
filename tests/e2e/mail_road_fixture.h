#pragma once

// What the roads of the end-to-end suite share: a real database, a private dovecot and an SMTP
// peer with STARTTLS and a login on 127.0.0.1, and one account made through the account list as
// the account dialogs make it (its incoming side set by the road), with its outgoing server and
// identity. The engine runs as at the program's start; its runs are waited for with the event
// loop running.

#include "mail/engine/mail_engine.h"

#include "app/start/settings.h"
#include "db/db_connection.h"
#include "mail/model/mail_account.h"
#include "mail/model/mail_account_list.h"
#include "mail/model/mail_folders.h"
#include "mail/model/mail_identities.h"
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
#include "tests/mail/engine/mail_road_helpers.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <memory>

// How long the suite waits for any one thing the engine was asked to do.
inline constexpr int RoadWait = 60000;

class TMailRoadTest : public FreshDatabaseTest
{
protected:
    static constexpr int Wait = RoadWait;

    // The dovecot script of the road (in tests/servers).
    virtual QString dovecotScript() const = 0;
    // The account's incoming side, before its first store.
    virtual void setIncoming(TMailAccount &Account) = 0;
    // What the road stores once the account has its id (its folders).
    virtual void afterFirstStore(TMailAccount &) {}

    void SetUp() override
    {
        FreshDatabaseTest::SetUp();
        folder = std::make_unique<QTemporaryDir>();
        certificates = std::make_unique<TTestCertificates>(folder->path());
        ASSERT_TRUE(certificates->Ok());
        TLineConnection::SetExtraCAFileForTests(certificates->CAFile());
        const TTestCertificate server = certificates->Localhost();
        const QString servers = qrvltest::sourceDir() + QStringLiteral("/tests/servers/");
        dovecot = std::make_unique<TPeerProcess>(
            SystemPython(), QStringList{servers + dovecotScript(), server.Certificate, server.Key});
        ASSERT_TRUE(dovecot->Started()) << dovecot->Errors().toStdString();
        smtp = std::make_unique<TPeerProcess>(
            SystemPython(),
            QStringList{servers + QStringLiteral("smtp_peer.py"), sent.path(), server.Certificate, server.Key,
                        QStringLiteral("mailer"), QStringLiteral("secret")});
        ASSERT_TRUE(smtp->Started()) << smtp->Errors().toStdString();
        m_fullLogs = Settings::Sync.FullLogs;
        Settings::Sync.FullLogs = false;
        m_exclContacts = Settings::SpamFilter.ExclContacts;
        Settings::SpamFilter.ExclContacts = true;
        SpamFilterConnection = [this] { return fresh.get(); };
        // As at the program's start: the account managers' workers are the real IMAP workers.
        RegisterMailEngine();

        accounts = std::make_unique<TMailAccountList>(fresh.get());
        account = accounts->AddNew();
        account->SetName(QStringLiteral("Home"));
        account->SetInServer(QStringLiteral("localhost"));
        account->SetInSSL(1);
        account->SetInLogin(QStringLiteral("test"));
        account->SetInPass(QStringLiteral("testpw"));
        account->SetSpamFilter(true);
        setIncoming(*account);
        account->Store(false);
        afterFirstStore(*account);
        TMailSMTPServer *out = account->OutServer();
        out->SetServer(QStringLiteral("localhost"));
        out->SetPort(smtp->Port(QStringLiteral("smtp")));
        out->SetSSL(1);
        out->SetLogin(QStringLiteral("mailer"));
        out->SetPass(QStringLiteral("secret"));
        out->Store(false);
        TMailIdentity *identity = account->DefIdentity();
        identity->SetUserName(QStringLiteral("Test"));
        identity->SetEmail(QStringLiteral("test@example.org"));
        identity->Store(false);
        // A changed name makes the row go out again, now with its outgoing server.
        account->SetName(QStringLiteral("Home mail"));
        account->Store(false);
    }
    void TearDown() override
    {
        StopAllMailThreads();
        FreeSpamFilter();
        SpamFilterConnection = nullptr;
        Settings::SpamFilter.ExclContacts = m_exclContacts;
        Settings::Sync.FullLogs = m_fullLogs;
        accounts.reset();
        smtp.reset();
        dovecot.reset();
        TLineConnection::SetExtraCAFileForTests(QString());
        certificates.reset();
        folder.reset();
        FreshDatabaseTest::TearDown();
    }

    bool doveadm(const QStringList &Args, const QByteArray &Input = QByteArray())
    {
        return Doveadm(dovecot->Text(QStringLiteral("config")), Args, Input, Wait);
    }
    void deliver(const QByteArray &Source, const QString &Mailbox = QStringLiteral("INBOX"))
    {
        ASSERT_TRUE(doveadm({QStringLiteral("save"), QStringLiteral("-u"), QStringLiteral("test"),
                             QStringLiteral("-m"), Mailbox},
                            Source));
    }
    // Waits until the engine's runs and the account's workers have nothing left to do.
    void settle()
    {
        ASSERT_TRUE(qrvltest::waitUntil([] { return !AreMailThreadsRunning(); }, Wait));
    }
    // Reads the account and its folders again (the engine's threads change their rows).
    void reloadAccount()
    {
        const qint32 id = account->idAccount();
        accounts->Load(id, true);
        account = accounts->FindAccount(id);
        ASSERT_TRUE(account);
        account->LoadFolders();
    }
    // The sorted subjects of a folder, " read" after those read; the spam filter's training
    // messages ("note") left out.
    QStringList subjectsIn(qint32 Folder)
    {
        TMessageList list(fresh.get());
        list.LoadFromFolder(Folder, false);
        QStringList subjects;
        for (int i = 0; i < list.Count(); ++i)
            if (list.Get(i)->Subject() != QStringLiteral("note"))
                subjects.append(list.Get(i)->Subject() +
                                (list.Get(i)->Unread() ? QString() : QStringLiteral(" read")));
        subjects.sort();
        return subjects;
    }
    // A message from the account's identity in its Outbox.
    void writeToOutbox(const QByteArray &Headers, const QByteArray &Body = "Thanks.\r\n")
    {
        TMessageList outbox(fresh.get());
        TMessage *message = outbox.AddNew();
        message->SetSourceText("From: Test <test@example.org>\r\n" + Headers + "\r\n" + Body);
        message->SetidAccount(account->idAccount());
        message->SetidFolder(account->GetSpecialFolders(mftOutbox));
        message->Store(false, true, false);
    }
    // The envelope of the SMTP peer's Number-th message; empty while there is none.
    QJsonObject envelope(int Number)
    {
        QFile file(sent.filePath(QString::number(Number) + QStringLiteral(".json")));
        if (!file.open(QIODevice::ReadOnly))
            return QJsonObject();
        return QJsonDocument::fromJson(file.readAll()).object();
    }
    // The bytes of the SMTP peer's Number-th message as they came over the wire.
    QByteArray wireText(int Number)
    {
        QFile file(sent.filePath(QString::number(Number) + QStringLiteral(".eml")));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    EnglishTexts english;
    std::unique_ptr<QTemporaryDir> folder;
    std::unique_ptr<TTestCertificates> certificates;
    std::unique_ptr<TPeerProcess> dovecot, smtp;
    QTemporaryDir sent;
    std::unique_ptr<TMailAccountList> accounts;
    TMailAccount *account = nullptr;

private:
    bool m_fullLogs = false;
    bool m_exclContacts = true;
};
