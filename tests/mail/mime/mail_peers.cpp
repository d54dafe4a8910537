/*
 * Runs local mail server processes for a test suite and makes line connections accept their
 * certificates. The peers live in static members, so one startPeers call serves the tests until
 * stopPeers. Startup results are not checked there; SetUp asserts them before each test.
 */
#include "mail_peers.h"

#include "platform/line_connection.h"
#include "tests/common/test_support.h"

std::unique_ptr<QTemporaryDir> MailPeerSuite::folder;
std::unique_ptr<TTestCertificates> MailPeerSuite::certificates;
std::unique_ptr<TPeerProcess> MailPeerSuite::dovecot;
std::unique_ptr<QTemporaryDir> MailPeerSuite::smtpFolder;
std::unique_ptr<TPeerProcess> MailPeerSuite::smtp;

void MailPeerSuite::startPeers(bool withDovecot, bool withSmtp)
{
    folder = std::make_unique<QTemporaryDir>();
    certificates = std::make_unique<TTestCertificates>(folder->path());
    const TTestCertificate server = certificates->Localhost();
    const QString servers = qrvltest::sourceDir() + QStringLiteral("/tests/servers/");
    // A peer that was not requested stays null, and SetUp then skips its check.
    if (withDovecot)
        dovecot = std::make_unique<TPeerProcess>(
            SystemPython(),
            QStringList{servers + QStringLiteral("dovecot_peer.py"), server.Certificate, server.Key,
                        QStringLiteral("--apop"), QStringLiteral("--xoauth2"), QStringLiteral("good-token")});
    if (withSmtp) {
        smtpFolder = std::make_unique<QTemporaryDir>();
        smtp = std::make_unique<TPeerProcess>(
            SystemPython(), QStringList{servers + QStringLiteral("smtp_peer.py"), smtpFolder->path(),
                                        server.Certificate, server.Key, QStringLiteral("test"),
                                        QStringLiteral("testpw"), QStringLiteral("good-token")});
    }
    TLineConnection::SetExtraCAFileForTests(certificates->CAFile());
}

void MailPeerSuite::stopPeers()
{
    TLineConnection::SetExtraCAFileForTests(QString());
    // Processes go before the folders whose paths they were given, because QTemporaryDir by
    // default deletes its directory when destroyed.
    smtp.reset();
    smtpFolder.reset();
    dovecot.reset();
    certificates.reset();
    folder.reset();
}

void MailPeerSuite::SetUp()
{
    // Null certificates, as when startPeers never ran, fail here without being dereferenced, and a
    // fatal failure in SetUp skips the test body.
    ASSERT_TRUE(certificates && certificates->Ok());
    if (dovecot)
        ASSERT_TRUE(dovecot->Started()) << dovecot->Errors().toStdString();
    if (smtp)
        ASSERT_TRUE(smtp->Started()) << smtp->Errors().toStdString();
}
