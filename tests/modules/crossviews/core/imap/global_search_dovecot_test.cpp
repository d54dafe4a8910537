// The global search's server keys against a private dovecot on 127.0.0.1: each question of the
// General and Advanced pages, turned into keys, finds on the server the messages the local test
// would find (alternatives with OR, negations, about-equal sizes, priorities and the read state).

#include "modules/crossviews/core/global_search.h"

#include "mail/engine/imap4_commands.h"
#include "platform/line_connection.h"
#include "tests/common/peer_process.h"
#include "tests/common/test_certificates.h"
#include "tests/common/test_support.h"

#include <QBuffer>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Turns hand-built queries into search keys with BuildServerSearchKeys, sends them through the
// real IMAP client and compares the UIDs that come back with a table. The temporary folder, the
// certificates and the server process are static and last for the whole suite, while each test
// connects its own client and fills a mailbox with three messages in SetUp. The order of those
// three appends matters, because the table names the messages by UID 1, 2 and 3. TearDown deletes
// the mailbox over the same connection.
GlobalSearchRow gsdRow(int Field, int Operator, const QString &Text = QString(), int Value = 0)
{
    GlobalSearchRow row;
    row.Field = Field;
    row.Operator = Operator;
    row.Text = Text;
    row.Value = Value;
    return row;
}

// Rows are joined by MatchAll: true asks that a message meet them all, false that it meet at least
// one. The general query in the test below leaves Page at its default and fills SearchText
// instead.
GlobalSearchQuery gsdAdvanced(std::vector<GlobalSearchRow> Rows, bool MatchAll = true)
{
    GlobalSearchQuery q;
    q.Page = 1;
    q.MatchAll = MatchAll;
    q.Rows = std::move(Rows);
    return q;
}

class GlobalSearchDovecotTest : public ::testing::Test
{
protected:
    // Each step needs the one before: the certificates are written into the folder, and the server
    // process gets the paths of its certificate and key as arguments.
    static void SetUpTestSuite()
    {
        folder = std::make_unique<QTemporaryDir>();
        certificates = std::make_unique<TTestCertificates>(folder->path());
        // The server's certificate comes from the test's own set, so the connection class must
        // know this CA before a client connects with TLS.
        TLineConnection::SetExtraCAFileForTests(certificates->CAFile());
        const TTestCertificate server = certificates->Localhost();
        const QString script = qrvltest::sourceDir() + QStringLiteral("/tests/servers/dovecot_imap_peer.py");
        dovecot = std::make_unique<TPeerProcess>(SystemPython(),
                                                 QStringList{script, server.Certificate, server.Key});
    }
    // Goes backwards through the set-up: the server process ends while the files it was started
    // with still exist, and the folder goes last.
    static void TearDownTestSuite()
    {
        dovecot.reset();
        TLineConnection::SetExtraCAFileForTests(QString());
        certificates.reset();
        folder.reset();
    }
    // A failed ASSERT ends SetUp and skips the test body, but googletest still runs TearDown,
    // which therefore asks first whether the client is connected.
    void SetUp() override
    {
        ASSERT_TRUE(certificates->Ok());
        ASSERT_TRUE(dovecot->Started()) << dovecot->Errors().toStdString();
        client.Host = QStringLiteral("127.0.0.1");
        client.UseTLS = utUseExplicitTLS;
        client.Port = dovecot->Port(QStringLiteral("imap"));
        client.Username = dovecot->Text(QStringLiteral("user"));
        client.Password = dovecot->Text(QStringLiteral("password"));
        client.SetReadTimeout(30000);
        client.SetConnectTimeout(30000);
        ASSERT_TRUE(client.Connect(true));
        // A mailbox of the test's own, so the suite's other tests leave it alone.
        box = QStringLiteral("Search %1").arg(::testing::UnitTest::GetInstance()->random_seed());
        client.CreateMailBox(box);
        // UID 1 is the one message with the Seen flag and the highest priority, and it has "cat"
        // in its subject only.
        ASSERT_TRUE(append("From: ann@example.org\r\nTo: bob@example.org\r\nSubject: cat\r\n"
                           "X-Priority: 1 (Highest)\r\n\r\nhello\r\n",
                           QStringLiteral("\\Seen")));
        // UID 2 has "cat" in its body only, so the general search finds it while a search of
        // subjects does not. It is also the one message with a Cc.
        ASSERT_TRUE(append("From: carl@example.org\r\nTo: bob@example.org\r\nCc: dora@example.org\r\n"
                           "Subject: Invoice\r\nX-Priority: 3\r\n\r\npay the cat\r\n",
                           QString()));
        // UID 3 is there for the size cases: 280 lines of 11 bytes make 3080, and the 61 bytes of
        // headers bring it to 3141, a little over 3 KB (3072). It has no priority header, so "not
        // highest" must also cover a message that states none.
        ASSERT_TRUE(append("From: ann@example.org\r\nTo: eve@example.org\r\nSubject: news\r\n\r\n" +
                               QByteArray("zzzzzzzzz\r\n").repeated(280),
                           QString()));
        // Selected after the appends, so the searches run on a mailbox that already holds all
        // three messages.
        ASSERT_TRUE(client.SelectMailBox(box));
    }
    // The session moves to INBOX first, so that it does not delete the mailbox it has selected.
    void TearDown() override
    {
        if (client.Connected()) {
            client.SelectMailBox(QStringLiteral("INBOX"));
            client.DeleteMailBox(box);
            client.Disconnect();
        }
    }
    bool append(const QByteArray &Source, const QString &Flags)
    {
        QBuffer stream;
        stream.setData(Source);
        stream.open(QIODevice::ReadOnly);
        return client.AppendStream(box, stream, Flags, 0);
    }
    // Uses EXPECT because ASSERT cannot stand in a function that returns a value. The result is a
    // set, so the order in which the server names the UIDs does not matter.
    QSet<qint64> found(const GlobalSearchQuery &Query)
    {
        EXPECT_TRUE(client.SearchMailBox(BuildServerSearchKeys(Query)));
        const QList<qint64> uids = client.MailBox().SearchResult;
        return QSet<qint64>(uids.begin(), uids.end());
    }

    static std::unique_ptr<QTemporaryDir> folder;
    static std::unique_ptr<TTestCertificates> certificates;
    static std::unique_ptr<TPeerProcess> dovecot;
    TIMAP4 client;
    QString box;
};
std::unique_ptr<QTemporaryDir> GlobalSearchDovecotTest::folder;
std::unique_ptr<TTestCertificates> GlobalSearchDovecotTest::certificates;
std::unique_ptr<TPeerProcess> GlobalSearchDovecotTest::dovecot;

TEST_F(GlobalSearchDovecotTest, KeysFindWhatTheLocalTestWouldFind)
{
    GlobalSearchQuery general;
    general.SearchText = QStringLiteral("cat");
    struct Case
    {
        const char *Name;
        GlobalSearchQuery Query;
        QSet<qint64> UIDs;
    };
    // In "any: no recipient or the subject", bob is missing from the recipients of UID 3 only and
    // "invoice" is in the subject of UID 2, which gives {2, 3}; this also shows that case is
    // ignored. With MatchAll the same two rows would find nothing.
    const Case cases[] = {
        {"subject or body", general, {1, 2}},
        {"subject does not contain", gsdAdvanced({gsdRow(706, 3, QStringLiteral("cat"))}), {2, 3}},
        {"recipients hold", gsdAdvanced({gsdRow(798, 2, QStringLiteral("bob"))}), {1, 2}},
        {"no recipient holds", gsdAdvanced({gsdRow(798, 3, QStringLiteral("dora"))}), {1, 3}},
        {"all fields", gsdAdvanced({gsdRow(700, 2, QStringLiteral("eve"))}), {3}},
        {"no field holds", gsdAdvanced({gsdRow(700, 3, QStringLiteral("ann"))}), {2}},
        {"any: no recipient or the subject",
         gsdAdvanced({gsdRow(798, 3, QStringLiteral("bob")), gsdRow(706, 2, QStringLiteral("invoice"))},
                     false),
         {2, 3}},
        {"size about 3 KB", gsdAdvanced({gsdRow(709, 0, QString(), 3)}), {3}},
        {"larger than 2 KB", gsdAdvanced({gsdRow(709, 2, QString(), 2)}), {3}},
        {"any: about 3 KB or the subject",
         gsdAdvanced({gsdRow(709, 0, QString(), 3), gsdRow(706, 2, QStringLiteral("cat"))}, false),
         {1, 3}},
        {"priority highest", gsdAdvanced({gsdRow(701, 0, QString(), 0)}), {1}},
        {"priority not highest", gsdAdvanced({gsdRow(701, 1, QString(), 0)}), {2, 3}},
        {"read", gsdAdvanced({gsdRow(703, 0, QString(), 2)}), {1}},
        {"unread", gsdAdvanced({gsdRow(703, 0, QString(), 3)}), {2, 3}},
        {"all: from and read",
         gsdAdvanced({gsdRow(704, 2, QStringLiteral("ann")), gsdRow(703, 0, QString(), 2)}),
         {1}},
        {"any: from or cc",
         gsdAdvanced({gsdRow(704, 2, QStringLiteral("carl")), gsdRow(750, 2, QStringLiteral("nobody"))},
                     false),
         {2}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(found(c.Query), c.UIDs) << c.Name;
}

} // namespace
