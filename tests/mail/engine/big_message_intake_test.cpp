// A message of 40 MB received through IMAP (one fetch and a range fetch) and POP3 from a private
// dovecot into a real database, plain and with a data password: it reads back byte for byte, its
// file in the temporary folder is gone afterwards, and receiving it needs far less memory than
// the message holds.

#include "mail/engine/imap4_commands.h"
#include "mail/engine/imap_thread.h"
#include "mail/engine/imap_thread_manager.h"
#include "mail/engine/mail_thread.h"
#include "mail/engine/new_mail.h"

#include "app/core/program_folders.h"
#include "mail/mime/spooled_source.h"
#include "app/start/settings.h"
#include "mail/model/mail_account.h"
#include "mail/model/mail_account_list.h"
#include "mail/model/mail_folders.h"
#include "mail/model/message.h"
#include "mail/model/message_list.h"
#include "mail/model/spam_filter.h"
#include "platform/line_connection.h"
#include "tests/common/memory_peak.h"
#include "tests/common/peer_process.h"
#include "tests/common/test_certificates.h"
#include "tests/common/test_support.h"
#include "tests/common/wait_until.h"
#include "tests/items/english_texts.h"
#include "tests/items/fresh_database.h"
#include "tests/mail/big_source.h"
#include "tests/mail/engine/mail_road_helpers.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include <memory>

namespace {

constexpr int Wait = 180000;
constexpr qint64 BigBytes = qint64(40) << 20;
// Far above the few buffers the way through a file needs, far below the message: holding the
// message once (let alone its joined lines and compressed copy) goes over it.
constexpr qint64 BoundKB = 24 * 1024;

// Param: the data password ("" for none).
class BigMessageIntakeTest : public FreshDatabaseTest, public ::testing::WithParamInterface<const char *>
{
protected:
    static void SetUpTestSuite()
    {
        FreshDatabaseTest::SetUpTestSuite();
        s_folder = std::make_unique<QTemporaryDir>();
        s_certificates = std::make_unique<TTestCertificates>(s_folder->path());
        TLineConnection::SetExtraCAFileForTests(s_certificates->CAFile());
        const TTestCertificate server = s_certificates->Localhost();
        // The usual peers' quota is smaller than the message.
        s_dovecot = std::make_unique<TPeerProcess>(
            SystemPython(),
            QStringList{qrvltest::sourceDir() + QStringLiteral("/tests/servers/dovecot_imap_peer.py"),
                        server.Certificate, server.Key, QStringLiteral("--roomy")});
    }
    static void TearDownTestSuite()
    {
        s_dovecot.reset();
        TLineConnection::SetExtraCAFileForTests(QString());
        s_certificates.reset();
        s_folder.reset();
    }
    void SetUp() override
    {
        FreshDatabaseTest::SetUp();
        ASSERT_TRUE(s_certificates->Ok());
        ASSERT_TRUE(s_dovecot->Started()) << s_dovecot->Errors().toStdString();
        ASSERT_TRUE(Doveadm(s_dovecot->Text(QStringLiteral("config")),
                            {QStringLiteral("expunge"), QStringLiteral("-u"), QStringLiteral("test"),
                             QStringLiteral("mailbox"), QStringLiteral("INBOX"), QStringLiteral("all")}));
        ASSERT_TRUE(m_temp.isValid());
        m_savedTemp = TempFolder;
        TempFolder = m_temp.path() + QStringLiteral("/Temp/");
        ASSERT_TRUE(QDir().mkpath(TempFolder));
        // Before the account is stored: every value of the database is enciphered from the start.
        if (*GetParam())
            fresh->SetPassword(GetParam(), 0);
        m_fullLogs = Settings::Sync.FullLogs;
        Settings::Sync.FullLogs = false;
        SpamFilterConnection = [this] { return fresh.get(); };
        NewMail().ClearAll();
        accounts = std::make_unique<TMailAccountList>(fresh.get());
        account = accounts->AddNew();
        account->SetName(QStringLiteral("Big"));
        account->SetInServer(QStringLiteral("localhost"));
        account->SetInSSL(1);
        account->SetSpamFilter(true);
    }
    void TearDown() override
    {
        manager.reset();
        NewMail().ClearAll();
        FreeSpamFilter();
        SpamFilterConnection = nullptr;
        Settings::Sync.FullLogs = m_fullLogs;
        accounts.reset();
        TempFolder = m_savedTemp;
        FreshDatabaseTest::TearDown();
    }

    QStringList tempFiles() const { return QDir(TempFolder).entryList(QDir::Files | QDir::Hidden); }
    qrvltest::TBigSource deliverBig(const QByteArray &Subject, const QByteArray &FirstLine = QByteArray())
    {
        return qrvltest::DeliverBigSource(
            *s_dovecot,
            "From: Anna <anna@example.org>\r\nTo: test@example.org\r\n"
            "Subject: " +
                Subject + "\r\nMessage-ID: <" + QByteArray(Subject).replace(" ", ".") +
                "@example.org>\r\nDate: Tue, 5 Mar 2024 10:00:00 +0000\r\n\r\n" + FirstLine,
            BigBytes, Wait);
    }
    // The stored message of the Inbox with this subject, written out piece by piece into a hash.
    void expectStored(const QString &Subject, const qrvltest::TBigSource &Sent)
    {
        TMessageList list(fresh.get());
        list.LoadFromFolder(account->GetSpecialFolders(mftInbox), false);
        TMessage *found = nullptr;
        for (int i = 0; i < list.Count(); ++i)
            if (list.Get(i)->Subject() == Subject)
                found = list.Get(i);
        ASSERT_TRUE(found) << Subject.toStdString() << " was not stored";
        EXPECT_EQ(found->Size(), Sent.Size);
        qrvltest::THashingDevice hashing;
        const qint64 growth = qrvltest::peakGrowthKB([&] { found->SaveSourceToStream(hashing); });
        EXPECT_EQ(hashing.Written(), Sent.Size);
        EXPECT_EQ(hashing.Result().toHex(), Sent.Hash.toHex()) << "the message reads back byte for byte";
        if (qrvltest::ResidentMemoryIsOurs) {
            EXPECT_LT(growth, BoundKB) << "KB to read the stored message back";
        }
    }
    // How many messages of the server's INBOX hold exactly the bytes sent.
    int serverCopiesOf(const qrvltest::TBigSource &Sent)
    {
        TIMAP4 client;
        client.Host = QStringLiteral("127.0.0.1");
        client.UseTLS = utUseExplicitTLS;
        client.Port = s_dovecot->Port(QStringLiteral("imap"));
        client.Username = s_dovecot->Text(QStringLiteral("user"));
        client.Password = s_dovecot->Text(QStringLiteral("password"));
        client.SetReadTimeout(Wait);
        client.Connect(true);
        int copies = 0;
        if (client.SelectMailBox(QStringLiteral("INBOX")))
            client.FetchMessageSources(
                QStringLiteral("1:*"),
                [&](const QString &, const TSpooledSource &ASource, const QString &, bool &) {
                    qrvltest::THashingDevice hashing;
                    const std::unique_ptr<QIODevice> in = ASource.OpenRead();
                    QByteArray block(1 << 16, Qt::Uninitialized);
                    for (qint64 read; (read = in->read(block.data(), block.size())) > 0;)
                        hashing.write(block.constData(), read);
                    copies += hashing.Result() == Sent.Hash ? 1 : 0;
                });
        client.Disconnect(true);
        return copies;
    }
    void runIMAP(quint8 Code, qint32 Folder, const QString &Arg1 = QString())
    {
        manager->AddAction(Code, Folder, Arg1);
        ASSERT_TRUE(qrvltest::waitUntil([&] { return !manager->IsWorking(); }, Wait));
        for (int i = 0; i < manager->WorkerCount(); ++i)
            EXPECT_TRUE(manager->Worker(i).Error().isEmpty()) << manager->Worker(i).Error().toStdString();
    }

    static inline std::unique_ptr<QTemporaryDir> s_folder;
    static inline std::unique_ptr<TTestCertificates> s_certificates;
    static inline std::unique_ptr<TPeerProcess> s_dovecot;

    EnglishTexts english;
    std::unique_ptr<TMailAccountList> accounts;
    TMailAccount *account = nullptr;
    std::unique_ptr<TIMAPThreadManager> manager;

private:
    QTemporaryDir m_temp;
    QString m_savedTemp;
    bool m_fullLogs = false;
};

TEST_P(BigMessageIntakeTest, IMAPStoresABigMessageThroughAFileInBoundedMemory)
{
    UseDovecotIMAP(*account, *s_dovecot);
    account->Store(false);
    manager = std::make_unique<TIMAPThreadManager>(
        *fresh, account->idAccount(), false, QStringLiteral("test@example.org"),
        [](TIMAPThreadManager &m, const TDB &db, int) -> std::unique_ptr<TSyncThread> {
            return std::make_unique<TIMAPThread>(m, db, m.idAccount());
        });
    manager->start();
    // What a first run costs once (folders, connections, the libraries' own tables) is paid with
    // a small message, outside the measured runs.
    ASSERT_TRUE(Doveadm(s_dovecot->Text(QStringLiteral("config")),
                        {QStringLiteral("save"), QStringLiteral("-u"), QStringLiteral("test")},
                        MailSource(QStringLiteral("s1"), QStringLiteral("anna@example.org"),
                                   QStringLiteral("small"), "Hi.")));
    runIMAP(iaSyncFolders, 0);
    const qint32 id = account->idAccount();
    accounts->Load(id, true);
    account = accounts->FindAccount(id);
    ASSERT_TRUE(account);
    account->LoadFolders();
    const qint32 inbox = account->GetSpecialFolders(mftInbox);
    ASSERT_NE(inbox, 0);

    // A new unread message is fetched alone.
    const qrvltest::TBigSource first = deliverBig("single");
    ASSERT_FALSE(first.Hash.isEmpty()) << "doveadm could not deliver the message";
    qint64 growth = qrvltest::peakGrowthKB([&] { runIMAP(iaSyncFolder, inbox); });
    ASSERT_GE(growth, 0) << "the peak memory could not be read";
    if (qrvltest::ResidentMemoryIsOurs) {
        EXPECT_LT(growth, BoundKB) << "KB to fetch and store one message alone";
    }
    EXPECT_EQ(tempFiles(), QStringList()) << "the received file is gone";
    expectStored(QStringLiteral("single"), first);

    // Uploaded again (as after a change here), it goes up from a file too, byte for byte.
    growth = qrvltest::peakGrowthKB([&] {
        runIMAP(iaAppend, inbox,
                QString::number(MessageIdBySubject(*fresh, inbox, QStringLiteral("single"))));
    });
    if (qrvltest::ResidentMemoryIsOurs) {
        EXPECT_LT(growth, BoundKB) << "KB to upload the message";
    }
    EXPECT_EQ(tempFiles(), QStringList());
    EXPECT_EQ(serverCopiesOf(first), 2) << "the first and the uploaded copy";

    // A folder that keeps whole messages fetches its new ones by ranges.
    TMailFolder *folder = account->FindFolder(inbox);
    ASSERT_TRUE(folder);
    folder->SetSyncType(2);
    account->StoreFolders(false);
    // With a filter that takes its text for spam: the filter reads the whole source, so a message
    // too big to hold is neither scored nor held back for a move, and arrives whole in the Inbox.
    TrainSpamFilter(*fresh, *account);
    const qrvltest::TBigSource second = deliverBig("ranged", "viagra casino lottery\r\n");
    ASSERT_FALSE(second.Hash.isEmpty());
    growth = qrvltest::peakGrowthKB([&] { runIMAP(iaSyncFolder, inbox); });
    if (qrvltest::ResidentMemoryIsOurs) {
        EXPECT_LT(growth, BoundKB) << "KB to fetch and store one message of a range";
    }
    EXPECT_EQ(tempFiles(), QStringList());
    expectStored(QStringLiteral("ranged"), second);
}

TEST_P(BigMessageIntakeTest, POP3StoresABigMessageThroughAFileInBoundedMemory)
{
    account->SetInProtocol(0);
    account->SetInPort(quint16(s_dovecot->Port(QStringLiteral("pop3"))));
    account->SetInLogin(s_dovecot->Text(QStringLiteral("user")));
    account->SetInPass(s_dovecot->Text(QStringLiteral("password")));
    account->SetLeaveMsg(0);
    account->CreateDefaultFolders();
    account->Store(false);
    account->StoreFolders(false);
    const auto receive = [&] {
        TMailThread thread(*fresh, account->idAccount(), mtkReceive);
        thread.start();
        EXPECT_TRUE(qrvltest::waitUntil([&] { return thread.Finished(); }, Wait));
        thread.wait();
        EXPECT_TRUE(thread.Error().isEmpty()) << thread.Error().toStdString();
    };
    // What a first run costs once is paid with a small message, outside the measured run.
    ASSERT_TRUE(Doveadm(s_dovecot->Text(QStringLiteral("config")),
                        {QStringLiteral("save"), QStringLiteral("-u"), QStringLiteral("test")},
                        MailSource(QStringLiteral("s1"), QStringLiteral("anna@example.org"),
                                   QStringLiteral("small"), "Hi.")));
    receive();
    const qrvltest::TBigSource sent = deliverBig("popped");
    ASSERT_FALSE(sent.Hash.isEmpty()) << "doveadm could not deliver the message";

    const qint64 growth = qrvltest::peakGrowthKB(receive);
    ASSERT_GE(growth, 0) << "the peak memory could not be read";
    if (qrvltest::ResidentMemoryIsOurs) {
        EXPECT_LT(growth, BoundKB) << "KB to receive and store the message";
    }
    EXPECT_EQ(tempFiles(), QStringList()) << "the received file is gone";
    expectStored(QStringLiteral("popped"), sent);
}

INSTANTIATE_TEST_SUITE_P(PlainAndEnciphered, BigMessageIntakeTest, ::testing::Values("", "data password"),
                         [](const auto &info) { return std::string(*info.param ? "Enciphered" : "Plain"); });

} // namespace
