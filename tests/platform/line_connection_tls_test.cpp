// TLS, STARTTLS and SOCKS against real peers on 127.0.0.1: openssl s_server with test
// certificates, a private dovecot, the SMTP sink and the SOCKS proxies of the web peers.

#include "platform/line_connection.h"

#include "tests/common/peer_process.h"
#include "tests/common/scripted_peer.h"
#include "tests/common/test_certificates.h"
#include "tests/common/test_support.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <memory>

namespace {

constexpr int LongWait = 30000;

// openssl s_server for one connection with a given certificate, and optionally another one for
// clients that ask for the host SniName.
class TOpenSslServer
{
public:
    explicit TOpenSslServer(const TTestCertificate &certificate, const QString &sniName = QString(),
                            const TTestCertificate &sniCertificate = {})
    {
        // Port 0 lets openssl choose a free port, which is read from its output below. With
        // -naccept 1 the server ends after one connection, so each connect needs a server of its
        // own.
        QStringList arguments{QStringLiteral("s_server"),
                              QStringLiteral("-accept"),
                              QStringLiteral("127.0.0.1:0"),
                              QStringLiteral("-cert"),
                              certificate.Certificate,
                              QStringLiteral("-key"),
                              certificate.Key,
                              QStringLiteral("-naccept"),
                              QStringLiteral("1")};
        // openssl shows the second certificate to clients that ask for this server name, and the
        // first one to the others.
        if (!sniName.isEmpty())
            arguments << QStringLiteral("-servername") << sniName << QStringLiteral("-cert2")
                      << sniCertificate.Certificate << QStringLiteral("-key2") << sniCertificate.Key;
        // With both streams merged, the searches below find a text whichever stream openssl prints
        // it on.
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        m_process.start(QStringLiteral("openssl"), arguments);
        const QRegularExpression accept(QStringLiteral("ACCEPT 127\\.0\\.0\\.1:(\\d+)"));
        // The whole output so far is searched each time, because the ACCEPT line may come in
        // pieces or behind other lines. If openssl does not start or says nothing in time, the
        // port stays 0, and callers check for that.
        while (m_port == 0 && WaitForOutput(LongWait)) {
            const QRegularExpressionMatch match = accept.match(QString::fromLatin1(m_output));
            if (match.hasMatch())
                m_port = quint16(match.captured(1).toUInt());
        }
    }
    ~TOpenSslServer()
    {
        // A server that no client has reached would wait on, so it is killed and then reaped.
        m_process.kill();
        m_process.waitForFinished(5000);
    }
    quint16 Port() const { return m_port; }
    bool WaitForOutput(int ms)
    {
        if (!m_process.waitForReadyRead(ms))
            return false;
        // Output is added and kept, so that text which came during an earlier wait can still be
        // found by WaitForText.
        m_output += m_process.readAll();
        return true;
    }
    bool WaitForText(const QByteArray &text)
    {
        // Looks at the output already gathered before it waits. The time limit applies to each
        // wait for more output, not to the search as a whole.
        while (!m_output.contains(text))
            if (!WaitForOutput(LongWait))
                return false;
        return true;
    }
    void SendToClient(const QByteArray &bytes)
    {
        // s_server passes its standard input on to the client, but takes some letters at the start
        // of a line as commands of its own; Q, for one, ends it. Test lines should not begin with
        // those.
        m_process.write(bytes);
        m_process.waitForBytesWritten(LongWait);
    }

private:
    QProcess m_process;
    QByteArray m_output;
    quint16 m_port = 0;
};

class TlsTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // The certificates are made once for the suite and lie in this folder, so the folder comes
        // first here and goes last in TearDownTestSuite.
        folder = std::make_unique<QTemporaryDir>();
        certificates = std::make_unique<TTestCertificates>(folder->path());
    }
    static void TearDownTestSuite()
    {
        // The CA file is a static setting of TLineConnection. Left in place, it would reach later
        // suites in the same process and point to a deleted file.
        TLineConnection::SetExtraCAFileForTests(QString());
        certificates.reset();
        folder.reset();
    }
    void SetUp() override
    {
        ASSERT_TRUE(certificates->Ok());
        // Set again before each test, because one of the tests clears it.
        TLineConnection::SetExtraCAFileForTests(certificates->CAFile());
        connection.SetConnectTimeout(LongWait);
        connection.SetReadTimeout(LongWait);
    }
    // The text of the failure of an implicit-TLS connect, or "" when it connected.
    QString connectFailure(const TTestCertificate &certificate, const QString &host)
    {
        TOpenSslServer server(certificate);
        // EXPECT and not ASSERT, since ASSERT cannot be used in a function that returns a value.
        EXPECT_NE(server.Port(), 0);
        TLineConnection client;
        client.SetReadTimeout(LongWait);
        client.SetImplicitTLS(true);
        try {
            client.Connect(host, server.Port());
        } catch (const ECertificateError &e) {
            EXPECT_FALSE(client.Connected());
            return e.message();
        } catch (const std::exception &e) {
            // The prefix keeps other errors apart: such a text cannot pass for a certificate
            // message in the checks on how it starts, nor for the empty text of a success.
            return QStringLiteral("other error: ") + QString::fromUtf8(e.what());
        }
        return QString();
    }

    // Static, so that the suite functions can reach them. MailPeersTest uses the same two pointers
    // and fills them again through TlsTest::SetUpTestSuite.
    static std::unique_ptr<QTemporaryDir> folder;
    static std::unique_ptr<TTestCertificates> certificates;
    TLineConnection connection;
};
std::unique_ptr<QTemporaryDir> TlsTest::folder;
std::unique_ptr<TTestCertificates> TlsTest::certificates;

TEST_F(TlsTest, GoodCertificateCarriesLinesBothWays)
{
    TOpenSslServer server(certificates->Localhost());
    ASSERT_NE(server.Port(), 0);
    connection.SetImplicitTLS(true);
    connection.Connect(QStringLiteral("localhost"), server.Port());
    EXPECT_TRUE(connection.IsTLS());
    connection.WriteLine("ping from the client");
    // Waiting for the text in the server's output proves that the line was decrypted at the far
    // end before the answer is sent.
    EXPECT_TRUE(server.WaitForText("ping from the client"));
    server.SendToClient("pong\n");
    EXPECT_EQ(connection.ReadLine(), "pong");
}

TEST_F(TlsTest, CertificateFailuresNameTheirCause)
{
    struct
    {
        TTestCertificate Certificate;
        QString Host;
        QString Cause;
    } const cases[] = {
        {certificates->Localhost(), QStringLiteral("127.0.0.1"), QString()},
        {certificates->OtherHost(), QStringLiteral("localhost"), QStringLiteral("hostname mismatch")},
        {certificates->UnknownCA(), QStringLiteral("localhost"),
         QStringLiteral("unable to get local issuer certificate")},
        {certificates->Expired(), QStringLiteral("localhost"), QStringLiteral("certificate has expired")},
    };
    for (const auto &c : cases) {
        const QString failure = connectFailure(c.Certificate, c.Host);
        if (c.Cause.isEmpty()) {
            EXPECT_EQ(failure, QString());
        } else {
            EXPECT_TRUE(
                failure.startsWith(QStringLiteral("The certificate of %1 was not accepted").arg(c.Host)))
                << failure.toStdString();
            EXPECT_TRUE(failure.contains(c.Cause)) << failure.toStdString();
        }
    }
}

TEST_F(TlsTest, TheHostNameGoesOutAsServerNameIndication)
{
    // The server shows the right certificate only to a client that names the host.
    TOpenSslServer server(certificates->OtherHost(), QStringLiteral("localhost"), certificates->Localhost());
    ASSERT_NE(server.Port(), 0);
    connection.SetImplicitTLS(true);
    // The server's first certificate belongs to another host and would fail with a hostname
    // mismatch, so a connect that succeeds shows that the name was sent.
    connection.Connect(QStringLiteral("localhost"), server.Port());
    EXPECT_TRUE(connection.IsTLS());
}

TEST_F(TlsTest, TheTestCaIsTrustedOnlyThroughTheTestSeam)
{
    // Takes back what SetUp has set. The same certificate and host connect in
    // GoodCertificateCarriesLinesBothWays, so the CA file alone makes the difference.
    TLineConnection::SetExtraCAFileForTests(QString());
    EXPECT_TRUE(connectFailure(certificates->Localhost(), QStringLiteral("localhost"))
                    .contains(QStringLiteral("not accepted")));
}

TEST_F(TlsTest, ARefusedCertificateNamesTheHostItsIssuerAndItsFingerprint)
{
    // Worked out from the certificate file and not taken from the connection, so the text of the
    // error is held against an independent value.
    const QString fingerprint = CertificateFingerprint(certificates->UnknownCA().Certificate);
    ASSERT_FALSE(fingerprint.isEmpty());
    const QString failure = connectFailure(certificates->UnknownCA(), QStringLiteral("localhost"));
    EXPECT_TRUE(failure.startsWith(QStringLiteral("The certificate of localhost was not accepted")))
        << failure.toStdString();
    EXPECT_TRUE(failure.contains(QStringLiteral("issued by CN=Untrusted Test CA"))) << failure.toStdString();
    EXPECT_TRUE(failure.contains(QStringLiteral("SHA-256 fingerprint ") + fingerprint))
        << failure.toStdString();
}

// ---- the mail peers

class MailPeersTest : public TlsTest
{
protected:
    static void SetUpTestSuite()
    {
        // This static function hides the one of the base class, which therefore has to be called
        // by hand. It comes first because the peers need the paths of the certificates.
        TlsTest::SetUpTestSuite();
        const TTestCertificate server = certificates->Localhost();
        dovecot = std::make_unique<TPeerProcess>(
            SystemPython(),
            QStringList{qrvltest::sourceDir() + QStringLiteral("/tests/servers/dovecot_peer.py"),
                        server.Certificate, server.Key});
        smtpFolder = std::make_unique<QTemporaryDir>();
        // The last three arguments are the login, the password and the token that the SMTP tests
        // below send. A change here has to be made there too.
        smtp = std::make_unique<TPeerProcess>(
            SystemPython(),
            QStringList{qrvltest::sourceDir() + QStringLiteral("/tests/servers/smtp_peer.py"),
                        smtpFolder->path(), server.Certificate, server.Key, QStringLiteral("test"),
                        QStringLiteral("testpw"), QStringLiteral("good-token")});
        webStatic = std::make_unique<QTemporaryDir>();
        web = std::make_unique<TPeerProcess>(
            SystemPython(), QStringList{qrvltest::sourceDir() + QStringLiteral("/tests/servers/web_peers.py"),
                                        webStatic->path(), webStatic->path()});
    }
    static void TearDownTestSuite()
    {
        // Each peer stops before the folder it works in is removed, and the base class deletes the
        // certificates after the last peer has gone.
        web.reset();
        webStatic.reset();
        smtp.reset();
        smtpFolder.reset();
        dovecot.reset();
        TlsTest::TearDownTestSuite();
    }
    void SetUp() override
    {
        TlsTest::SetUp();
        // Checked before each test and not once for the suite, so that every test that cannot run
        // fails with the peer's own error output.
        ASSERT_TRUE(dovecot->Started()) << dovecot->Errors().toStdString();
        ASSERT_TRUE(smtp->Started()) << smtp->Errors().toStdString();
        ASSERT_TRUE(web->Started()) << web->Errors().toStdString();
    }
    // Reads lines up to the one that starts with Prefix and returns them all.
    QList<QByteArray> readUpTo(const QByteArray &prefix)
    {
        // At least one line is read before last() is asked for. In IMAP the prefix is the
        // command's tag, which comes after the untagged lines; in SMTP it is "250 " with a space,
        // while the earlier lines of the reply have "250-". If no such line comes, ReadLine ends
        // the loop with its exception.
        QList<QByteArray> lines;
        do
            lines.append(connection.ReadLine());
        while (!lines.last().startsWith(prefix));
        return lines;
    }
    static QJsonArray webLog()
    {
        // A connection of its own, so that the log can be fetched while a test is using the
        // fixture's connection.
        TLineConnection client;
        client.SetReadTimeout(LongWait);
        client.Connect(QStringLiteral("127.0.0.1"), web->Port(QStringLiteral("http")));
        client.Write("GET /__log HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n");
        qint64 length = 0;
        // The headers end at the first empty line. "content-length:" has 15 characters, hence
        // mid(15). Without that header the length stays 0 and the result is an empty array.
        for (QByteArray header = client.ReadLine(); !header.isEmpty(); header = client.ReadLine())
            if (header.toLower().startsWith("content-length:"))
                length = header.mid(15).trimmed().toLongLong();
        return QJsonDocument::fromJson(client.ReadBytes(length)).array();
    }

    static std::unique_ptr<TPeerProcess> dovecot;
    static std::unique_ptr<QTemporaryDir> smtpFolder;
    static std::unique_ptr<TPeerProcess> smtp;
    static std::unique_ptr<QTemporaryDir> webStatic;
    static std::unique_ptr<TPeerProcess> web;
};
std::unique_ptr<TPeerProcess> MailPeersTest::dovecot;
std::unique_ptr<QTemporaryDir> MailPeersTest::smtpFolder;
std::unique_ptr<TPeerProcess> MailPeersTest::smtp;
std::unique_ptr<QTemporaryDir> MailPeersTest::webStatic;
std::unique_ptr<TPeerProcess> MailPeersTest::web;

TEST_F(MailPeersTest, ImapStartTlsThenLoginAndQuota)
{
    connection.Connect(QStringLiteral("localhost"), dovecot->Port(QStringLiteral("imap")));
    EXPECT_TRUE(connection.ReadLine().startsWith("* OK"));
    connection.WriteLine("a1 STARTTLS");
    EXPECT_TRUE(readUpTo("a1 ").last().startsWith("a1 OK"));
    // The tagged OK must have been read before this, since clear text still waiting makes StartTLS
    // fail. IMAP sends no new greeting after the handshake, so the client speaks next.
    connection.StartTLS();
    EXPECT_TRUE(connection.IsTLS());
    connection.WriteLine("a2 LOGIN test testpw");
    EXPECT_TRUE(readUpTo("a2 ").last().startsWith("a2 OK"));
    connection.WriteLine("a3 GETQUOTAROOT INBOX");
    const QList<QByteArray> quota = readUpTo("a3 ");
    EXPECT_TRUE(quota.last().startsWith("a3 OK"));
    // The quota comes in an untagged line ahead of the tagged OK, possibly among other untagged
    // lines, so its place is not fixed.
    EXPECT_TRUE(std::any_of(quota.begin(), quota.end(),
                            [](const QByteArray &line) { return line.startsWith("* QUOTA "); }));
    connection.WriteLine("a4 LOGOUT");
    EXPECT_TRUE(readUpTo("a4 ").last().startsWith("a4 OK"));
}

TEST_F(MailPeersTest, ImapWithTlsFromTheFirstByte)
{
    connection.SetImplicitTLS(true);
    connection.Connect(QStringLiteral("localhost"), dovecot->Port(QStringLiteral("imaps")));
    EXPECT_TRUE(connection.IsTLS());
    // With implicit TLS the greeting is the first thing inside the encrypted stream, so nothing
    // may be read before the handshake.
    EXPECT_TRUE(connection.ReadLine().startsWith("* OK"));
}

TEST_F(MailPeersTest, Pop3StlsAndADotStuffedMessage)
{
    // A message whose body has lines the server must stuff; the capture gives them back as they
    // are stored.
    const QString maildir = dovecot->Text(QStringLiteral("maildir"));
    // The message is put straight into the "new" folder of the maildir. It has to be there before
    // the login, because a POP3 session works on the messages found when it starts.
    QFile message(maildir + QStringLiteral("/new/1000000000.M1P1.test"));
    ASSERT_TRUE(message.open(QIODevice::WriteOnly));
    message.write("Subject: dots\n\n.\n..two\n.x\nend\n");
    message.close();
    // Lets the server get at the file when it runs under another user than the test.
    message.setPermissions(message.permissions() | QFileDevice::ReadOther | QFileDevice::WriteOther);

    connection.Connect(QStringLiteral("localhost"), dovecot->Port(QStringLiteral("pop3")));
    EXPECT_TRUE(connection.ReadLine().startsWith("+OK"));
    connection.WriteLine("CAPA");
    EXPECT_TRUE(connection.ReadLine().startsWith("+OK"));
    // The reply to CAPA is a block ended by a lone dot. Capture reads that dot as well, so the
    // next line is the answer to STLS.
    EXPECT_TRUE(connection.Capture().contains("STLS"));
    connection.WriteLine("STLS");
    EXPECT_TRUE(connection.ReadLine().startsWith("+OK"));
    connection.StartTLS();
    connection.WriteLine("USER test");
    EXPECT_TRUE(connection.ReadLine().startsWith("+OK"));
    connection.WriteLine("PASS testpw");
    EXPECT_TRUE(connection.ReadLine().startsWith("+OK"));
    connection.WriteLine("RETR 1");
    EXPECT_TRUE(connection.ReadLine().startsWith("+OK"));
    const QList<QByteArray> lines = connection.Capture();
    ASSERT_GE(lines.size(), 4);
    // On the wire these lines are "..", "...two", "..x" and "end". Just the tail is compared, as
    // the headers come before it; the size check above keeps the start index from going below
    // zero.
    EXPECT_EQ(lines.mid(lines.size() - 4), (QList<QByteArray>{".", "..two", ".x", "end"}));
    connection.WriteLine("QUIT");
    EXPECT_TRUE(connection.ReadLine().startsWith("+OK"));
}

TEST_F(MailPeersTest, Pop3WithTlsFromTheFirstByte)
{
    connection.SetImplicitTLS(true);
    connection.Connect(QStringLiteral("127.0.0.1"), dovecot->Port(QStringLiteral("pop3s")));
    EXPECT_TRUE(connection.ReadLine().startsWith("+OK"));
}

TEST_F(MailPeersTest, SmtpStartTlsAuthAndADotStuffedMessage)
{
    connection.Connect(QStringLiteral("localhost"), smtp->Port(QStringLiteral("smtp")));
    EXPECT_TRUE(connection.ReadLine().startsWith("220"));
    connection.WriteLine("EHLO [127.0.0.1]");
    const QList<QByteArray> capabilities = readUpTo("250 ");
    // The hyphen marks a line that is followed by more; the last line of the reply has a space in
    // its place, and readUpTo stops there.
    EXPECT_TRUE(capabilities.contains("250-STARTTLS"));
    connection.WriteLine("STARTTLS");
    EXPECT_TRUE(connection.ReadLine().startsWith("220"));
    connection.StartTLS();
    // SMTP starts afresh after the handshake: what the server offered in clear text no longer
    // counts, and the client has to greet it again.
    connection.WriteLine("EHLO [127.0.0.1]");
    readUpTo("250 ");
    // The length is given because the text starts with a zero byte and would otherwise be taken as
    // empty: 1 + 4 + 1 + 6 = 12 bytes.
    connection.WriteLine("AUTH PLAIN " + QByteArray("\0test\0testpw", 12).toBase64());
    EXPECT_TRUE(connection.ReadLine().startsWith("235"));
    // The three commands leave together when the buffer is closed, and their answers are read
    // afterwards in the same order: 250, 250, 354.
    connection.OpenWriteBuffer();
    connection.WriteLine("MAIL FROM:<a@example.org>");
    connection.WriteLine("RCPT TO:<b@example.org>");
    connection.WriteLine("DATA");
    connection.CloseWriteBuffer();
    EXPECT_TRUE(connection.ReadLine().startsWith("250"));
    EXPECT_TRUE(connection.ReadLine().startsWith("250"));
    EXPECT_TRUE(connection.ReadLine().startsWith("354"));
    connection.WriteRFCLines({"Subject: dots", "", ".", "..two", "end"});
    // Sent with WriteLine because WriteRFCLines would turn it into "..", and the server would go
    // on waiting for the end of the message.
    connection.WriteLine(".");
    EXPECT_EQ(connection.ReadLine(), "250 OK saved");
    connection.WriteLine("QUIT");
    EXPECT_TRUE(connection.ReadLine().startsWith("221"));

    // The number belongs to the first message the sink has saved. No other test here sends one; a
    // second one would make this name depend on the order of the tests.
    QFile saved(smtpFolder->filePath(QStringLiteral("1.eml")));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    // The stored body has its single and double dots back, so the dots added on the way out were
    // taken off once.
    EXPECT_TRUE(saved.readAll().endsWith("\r\n.\r\n..two\r\nend\r\n"));
    QFile envelope(smtpFolder->filePath(QStringLiteral("1.json")));
    ASSERT_TRUE(envelope.open(QIODevice::ReadOnly));
    const QJsonObject facts = QJsonDocument::fromJson(envelope.readAll()).object();
    EXPECT_EQ(facts.value("login").toString(), QStringLiteral("test"));
    EXPECT_TRUE(facts.value("tls").toBool());
}

TEST_F(MailPeersTest, SmtpSinkChecksTheXoauth2Token)
{
    struct
    {
        QByteArray Token;
        bool Accepted;
    } const cases[] = {{"good-token", true}, {"stale-token", false}};
    for (const auto &c : cases) {
        // A client for each case, since a session that has logged in or been refused cannot serve
        // for the next one.
        TLineConnection client;
        client.SetReadTimeout(LongWait);
        client.Connect(QStringLiteral("127.0.0.1"), smtp->Port(QStringLiteral("smtp")));
        EXPECT_TRUE(client.ReadLine().startsWith("220"));
        client.WriteLine("EHLO [127.0.0.1]");
        QByteArray line;
        do
            line = client.ReadLine();
        while (!line.startsWith("250 "));
        client.WriteLine("AUTH XOAUTH2");
        EXPECT_EQ(client.ReadLine(), "334 ");
        // The literal is split after \x01 on purpose: a hex escape takes in all hex digits that
        // follow, and the "a" of "auth" is one.
        client.WriteLine(QByteArray("user=test\x01"
                                    "auth=Bearer " +
                                    c.Token + "\x01\x01")
                             .toBase64());
        if (c.Accepted) {
            EXPECT_TRUE(client.ReadLine().startsWith("235"));
        } else {
            // The providers' way: a challenge with the error, then the failure after an empty line.
            const QByteArray challenge = client.ReadLine();
            // ASSERT, because the four characters of "334 " are cut off next and the rest is
            // decoded.
            ASSERT_TRUE(challenge.startsWith("334 "));
            EXPECT_TRUE(QByteArray::fromBase64(challenge.mid(4)).contains("\"status\""));
            client.WriteLine("");
            EXPECT_TRUE(client.ReadLine().startsWith("535"));
        }
    }
}

TEST_F(MailPeersTest, SocksProxiesReachTheTarget)
{
    struct
    {
        TSocksVersion Version;
        QString Username;
        QString Password;
        QString LogMethod;
    } const cases[] = {
        {TSocksVersion::Socks4, QStringLiteral("mailuser"), QString(), QStringLiteral("SOCKS4")},
        {TSocksVersion::Socks5, QString(), QString(), QStringLiteral("SOCKS")},
        {TSocksVersion::Socks5, QStringLiteral("proxyuser"), QStringLiteral("proxypw"),
         QStringLiteral("SOCKS-AUTH")},
    };
    for (const auto &c : cases) {
        TScriptedPeer target;
        // The target speaks first and then waits for a line, so the tunnel is tried in both
        // directions.
        target.Send("* OK through the proxy\r\n").Expect("a1 LOGOUT\r\n");
        target.Start();
        TLineConnection client;
        client.SetReadTimeout(LongWait);
        client.SetProxy({c.Version, QStringLiteral("127.0.0.1"), web->Port(QStringLiteral("socks")),
                         c.Username, c.Password});
        client.Connect(QStringLiteral("127.0.0.1"), target.Port());
        EXPECT_EQ(client.ReadLine(), "* OK through the proxy");
        client.WriteLine("a1 LOGOUT");
        ASSERT_TRUE(target.WaitDone(LongWait));
        EXPECT_EQ(target.Failure(), QString());
        bool logged = false;
        // The log is kept for the whole suite and also holds the requests of earlier cases, so one
        // matching entry anywhere in it is enough.
        for (const QJsonValue &entry : webLog()) {
            const QJsonObject request = entry.toObject();
            if (request.value("method").toString() != c.LogMethod)
                continue;
            // Each kind of request is known by what it carries: SOCKS4 by port and user, SOCKS5
            // without a login by the port, and SOCKS5 with a login by name and password.
            if (c.Version == TSocksVersion::Socks4)
                logged = logged || (request.value("port").toInt() == target.Port() &&
                                    request.value("user").toString() == c.Username);
            else if (c.Username.isEmpty())
                logged = logged || request.value("port").toInt() == target.Port();
            else
                logged = logged || (request.value("user").toString() == c.Username &&
                                    request.value("password").toString() == c.Password);
        }
        EXPECT_TRUE(logged) << c.LogMethod.toStdString();
    }
}

TEST_F(MailPeersTest, TlsThroughSocks5IsVerifiedAgainstTheTargetName)
{
    connection.SetProxy(
        {TSocksVersion::Socks5, QStringLiteral("127.0.0.1"), web->Port(QStringLiteral("socks")), {}, {}});
    connection.SetImplicitTLS(true);
    // The TLS handshake runs inside the tunnel, with dovecot at its far end; the proxy passes the
    // bytes on and shows no certificate.
    connection.Connect(QStringLiteral("localhost"), dovecot->Port(QStringLiteral("imaps")));
    EXPECT_TRUE(connection.IsTLS());
    EXPECT_TRUE(connection.ReadLine().startsWith("* OK"));
}

TEST_F(MailPeersTest, RefusedSocksRequestsAreClearErrors)
{
    // The two versions word a refusal differently on the wire, and both must end in the same
    // exception type.
    for (const TSocksVersion version : {TSocksVersion::Socks4, TSocksVersion::Socks5}) {
        TLineConnection client;
        client.SetReadTimeout(LongWait);
        client.SetProxy({version, QStringLiteral("127.0.0.1"), web->Port(QStringLiteral("socks")), {}, {}});
        // The test proxy only reaches 127.0.0.1.
        EXPECT_THROW(client.Connect(QStringLiteral("127.0.0.2"), 9), ESocksError);
        // The connection to the proxy itself was made, yet after the refusal the client must not
        // count as connected.
        EXPECT_FALSE(client.Connected());
    }
}

} // namespace
