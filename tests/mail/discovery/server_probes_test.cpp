// The server probes against the private dovecot (IMAP and POP3, STARTTLS and TLS from the first
// byte) and the SMTP sink, and against loopback sockets that close at once or never greet.

#include "mail/discovery/server_probes.h"
#include "mail/discovery/cred_check_thread.h"

#include "tests/mail/mime/mail_peers.h"
#include "tests/common/peer_process.h"
#include "tests/common/test_support.h"
#include "tests/common/wait_until.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <thread>

namespace {

using TProbe = bool (*)(const QString &, int, int, const QString &, const QString &, TProbeError *);

class ServerProbes : public MailPeerSuite
{
protected:
    static void SetUpTestSuite() { startPeers(true, true); }
    static void TearDownTestSuite() { stopPeers(); }
};

TEST_F(ServerProbes, AnswersAndLogins)
{
    const QString user = dovecot->Text("user"), password = dovecot->Text("password");
    const struct
    {
        const char *name;
        TProbe probe;
        quint16 port;
        int mode;
    } cases[] = {
        {"imap STARTTLS", ProbeIMAPServer, dovecot->Port("imap"), 1},
        {"imaps", ProbeIMAPServer, dovecot->Port("imaps"), 2},
        {"pop3 STARTTLS", ProbePOP3Server, dovecot->Port("pop3"), 1},
        {"pop3s", ProbePOP3Server, dovecot->Port("pop3s"), 2},
        {"smtp STARTTLS", ProbeSMTPServer, smtp->Port("smtp"), 1},
        {"smtps", ProbeSMTPServer, smtp->Port("smtps"), 2},
    };
    for (const auto &c : cases) {
        EXPECT_TRUE(c.probe("localhost", c.port, c.mode, QString(), QString(), nullptr)) << c.name;
        EXPECT_TRUE(c.probe("localhost", c.port, c.mode, user, password, nullptr)) << c.name;
        EXPECT_FALSE(c.probe("localhost", c.port, c.mode, user, "wrong-" + password, nullptr)) << c.name;
        EXPECT_FALSE(NoInternetFlag);
    }
    // TLS from the first byte against a clear-text port is no server of that kind.
    EXPECT_FALSE(ProbeIMAPServer("localhost", dovecot->Port("imap"), 2));
}

// A server that gives no answer is told by its cause: a certificate of a CA nobody trusts (with
// the host, issuer and fingerprint a mail run shows), a name no resolver knows, a closed port. A
// refused login is none of these.
TEST_F(ServerProbes, FailuresNameTheirCause)
{
    const TTestCertificate untrusted = certificates->UnknownCA();
    TPeerProcess unknownCA(SystemPython(), {qrvltest::sourceDir() + "/tests/servers/dovecot_peer.py",
                                            untrusted.Certificate, untrusted.Key});
    ASSERT_TRUE(unknownCA.Started()) << unknownCA.Errors().toStdString();
    const QString fingerprint = CertificateFingerprint(untrusted.Certificate);
    ASSERT_FALSE(fingerprint.isEmpty());
    TClosedPort closed;
    ASSERT_NE(closed.Port(), 0);
    const struct
    {
        const char *name;
        TProbe probe;
        QString host;
        quint16 port;
        int mode;
        TProbeCause cause;
        QStringList says;
    } cases[] = {
        {"imaps, unknown CA",
         ProbeIMAPServer,
         "localhost",
         unknownCA.Port("imaps"),
         2,
         TProbeCause::Certificate,
         {"localhost", "issued by CN=Untrusted Test CA", "SHA-256 fingerprint " + fingerprint}},
        {"pop3 STARTTLS, unknown CA",
         ProbePOP3Server,
         "localhost",
         unknownCA.Port("pop3"),
         1,
         TProbeCause::Certificate,
         {"SHA-256 fingerprint " + fingerprint}},
        {"smtp, unknown host",
         ProbeSMTPServer,
         "nonexistent.invalid",
         465,
         2,
         TProbeCause::HostNotFound,
         {"nonexistent.invalid"}},
        {"imap, closed port",
         ProbeIMAPServer,
         "127.0.0.1",
         closed.Port(),
         2,
         TProbeCause::Refused,
         {QString::number(closed.Port())}},
        {"pop3, closed port",
         ProbePOP3Server,
         "127.0.0.1",
         closed.Port(),
         0,
         TProbeCause::Refused,
         {QString::number(closed.Port())}},
    };
    for (const auto &c : cases) {
        TProbeError error;
        EXPECT_FALSE(c.probe(c.host, c.port, c.mode, QString(), QString(), &error)) << c.name;
        EXPECT_EQ(int(error.Cause), int(c.cause)) << c.name << ": " << error.Text.toStdString();
        for (const QString &part : c.says)
            EXPECT_TRUE(error.Text.contains(part)) << c.name << ": " << error.Text.toStdString();
    }
    TProbeError error{TProbeCause::Other, "from before"};
    EXPECT_FALSE(
        ProbeIMAPServer("localhost", dovecot->Port("imaps"), 2, dovecot->Text("user"), "wrong", &error));
    EXPECT_EQ(int(error.Cause), int(TProbeCause::None));
    EXPECT_TRUE(error.Text.isEmpty());
}

// The credential check: a full-address login refused and its local part accepted is kept as the
// short login; a wrong password on either side; a server that is not there.
TEST_F(ServerProbes, CredentialCheck)
{
    const QString user = dovecot->Text("user"), password = dovecot->Text("password");
    TCredCheckInput in;
    in.InHost = in.OutHost = "localhost";
    in.InPort = dovecot->Port("imaps");
    in.InMode = in.OutMode = 2;
    in.OutPort = smtp->Port("smtps");
    in.InLogin = user + "@example.org";
    in.InPassword = password;
    in.OutLogin = "test";
    in.OutPassword = "testpw";
    TCredCheckResult r = CheckCredentials(in);
    EXPECT_TRUE(r.IncomingAccepted);
    EXPECT_EQ(r.ShortInLogin, user);
    EXPECT_TRUE(r.OutgoingAccepted);
    EXPECT_EQ(r.ShortOutLogin, "");
    EXPECT_FALSE(r.NotReachable);

    in.IncomingIMAP = false;
    in.InPort = dovecot->Port("pop3s");
    in.OutPassword = "wrong";
    r = CheckCredentials(in);
    EXPECT_TRUE(r.IncomingAccepted);
    EXPECT_FALSE(r.OutgoingAccepted);

    in.InPassword = "wrong";
    r = CheckCredentials(in);
    EXPECT_FALSE(r.IncomingAccepted);
    EXPECT_EQ(r.ShortInLogin, "");
    EXPECT_FALSE(r.NotReachable);

    // The outgoing page alone, against a port where nothing answers as SMTP.
    in.IncomingPage = false;
    in.OutPort = dovecot->Port("pop3s");
    r = CheckCredentials(in);
    EXPECT_TRUE(r.NotReachable);
    EXPECT_FALSE(r.OutgoingAccepted);
    EXPECT_EQ(r.UnreachableHost, "localhost");
    EXPECT_EQ(r.UnreachablePort, dovecot->Port("pop3s"));
    EXPECT_FALSE(r.Unreachable.Text.isEmpty());

    // The incoming server is the one named when it gives no answer.
    TClosedPort closed;
    in.IncomingPage = true;
    in.InHost = "127.0.0.1";
    in.InPort = closed.Port();
    r = CheckCredentials(in);
    EXPECT_TRUE(r.NotReachable);
    EXPECT_EQ(r.UnreachableHost, "127.0.0.1");
    EXPECT_EQ(r.UnreachablePort, closed.Port());
    EXPECT_EQ(int(r.Unreachable.Cause), int(TProbeCause::Refused));
}

// The check on its worker thread: the report comes on the creating thread with the result of the
// copied fields; an abandoned check reports nothing.
TEST_F(ServerProbes, CredentialCheckThread)
{
    TCredCheckInput in;
    in.InHost = in.OutHost = "localhost";
    in.InPort = dovecot->Port("imaps");
    in.InMode = in.OutMode = 2;
    in.OutPort = smtp->Port("smtps");
    in.InLogin = dovecot->Text("user");
    in.InPassword = dovecot->Text("password");
    in.OutLogin = "test";
    in.OutPassword = "wrong";
    int reports = 0;
    TCredCheckResult got;
    Qt::HANDLE reportThread = nullptr;
    {
        TCredCheckThread check(in, [&](const TCredCheckResult &r) {
            ++reports;
            got = r;
            reportThread = QThread::currentThreadId();
        });
        in.InPassword = "changed after the start"; // the thread has its own copy
        check.start();
        ASSERT_TRUE(qrvltest::waitUntil([&] { return reports == 1; }));
    }
    EXPECT_EQ(reportThread, QThread::currentThreadId());
    EXPECT_TRUE(got.IncomingAccepted);
    EXPECT_FALSE(got.OutgoingAccepted);

    bool abandonedReported = false;
    {
        TCredCheckThread check(in, [&](const TCredCheckResult &) { abandonedReported = true; });
        check.start();
        check.Abandon();
        ASSERT_TRUE(check.wait(60000));
        QCoreApplication::processEvents();
    }
    QCoreApplication::processEvents();
    EXPECT_FALSE(abandonedReported);
}

// A loopback socket that accepts and closes at once, or never accepts (the connection waits in
// the backlog and no greeting comes).
class Loopback
{
public:
    explicit Loopback(bool closeAtOnce)
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof a;
        ::bind(m_fd, reinterpret_cast<sockaddr *>(&a), sizeof a);
        ::listen(m_fd, 8);
        ::getsockname(m_fd, reinterpret_cast<sockaddr *>(&a), &length);
        port = ntohs(a.sin_port);
        if (closeAtOnce)
            m_thread = std::thread([this] {
                for (;;) {
                    const int c = ::accept(m_fd, nullptr, nullptr);
                    if (c < 0)
                        return;
                    ::close(c);
                }
            });
    }
    ~Loopback()
    {
        ::shutdown(m_fd, SHUT_RDWR);
        ::close(m_fd);
        if (m_thread.joinable())
            m_thread.join();
    }
    quint16 port = 0;

private:
    int m_fd = -1;
    std::thread m_thread;
};

TEST(ServerProbesHostile, ClosedAtOnceOrSilent)
{
    const TProbeTimeouts saved = ProbeTimeouts;
    ProbeTimeouts = {1000, 1000, 1000};
    {
        Loopback closing(true);
        EXPECT_TRUE(ProbeIMAPServer("127.0.0.1", closing.port, 0)) << "something listens there";
        EXPECT_TRUE(ProbePOP3Server("127.0.0.1", closing.port, 0));
        EXPECT_FALSE(ProbeSMTPServer("127.0.0.1", closing.port, 0));
        EXPECT_FALSE(ProbeIMAPServer("127.0.0.1", closing.port, 0, "user", "pw"));
    }
    {
        Loopback silent(false);
        for (TProbe probe : {TProbe(ProbeIMAPServer), TProbe(ProbePOP3Server), TProbe(ProbeSMTPServer)}) {
            QElapsedTimer timer;
            timer.start();
            EXPECT_FALSE(probe("127.0.0.1", silent.port, 0, QString(), QString(), nullptr));
            EXPECT_LT(timer.elapsed(), 15000) << "bounded by the read time-out";
        }
    }
    ProbeTimeouts = saved;
    EXPECT_EQ(LocalIPAddress("127.0.0.1", 25), "127.0.0.1");
}

} // namespace
