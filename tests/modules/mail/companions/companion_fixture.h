#pragma once

// The mail module window of mail_form_fixture.h with what the preview's companions talk to: a real
// SMTP sink on 127.0.0.1 for the account that sends (replies, receipts, quick replies), the sent
// messages read back, and Python's own libraries run over what was sent.

#include "tests/common/peer_process.h"
#include "tests/common/test_certificates.h"
#include "tests/common/wait_until.h"
#include "tests/modules/mail/mail_form_fixture.h"

#include "app/core/program_folders.h"
#include "mail/model/mail_account.h"
#include "mail/model/mail_identities.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <memory>

namespace mailviewtest {

class CompanionTest : public MailFormTest
{
protected:
    void SetUp() override
    {
        // The send runs write their logs: into the test's own folder, not the current one.
        m_savedLogsFolder = LogsFolder;
        LogsFolder = m_work.filePath(QStringLiteral("logs")) + u'/';
        MailFormTest::SetUp();
    }
    void TearDown() override
    {
        m_sink.reset();
        MailFormTest::TearDown();
        LogsFolder = m_savedLogsFolder;
    }

    // Starts the sink and points the account's outgoing server at it (no TLS, login checked).
    void startSmtpSink(TMailAccount &Account)
    {
        ASSERT_TRUE(m_work.isValid());
        QDir(m_work.path()).mkpath(QStringLiteral("sent"));
        QDir(m_work.path()).mkpath(QStringLiteral("certs"));
        m_certificates = std::make_unique<TTestCertificates>(m_work.filePath(QStringLiteral("certs")));
        ASSERT_TRUE(m_certificates->Ok());
        const TTestCertificate cert = m_certificates->Localhost();
        m_sink = std::make_unique<TPeerProcess>(
            SystemPython(),
            QStringList{QStringLiteral(QRVL_SOURCE_DIR "/tests/servers/smtp_peer.py"), sentDir(),
                        cert.Certificate, cert.Key, QStringLiteral("mailer"), QStringLiteral("secret")});
        ASSERT_TRUE(m_sink->Started()) << m_sink->Errors().toStdString();
        TMailSMTPServer *out = Account.OutServer();
        out->SetServer(QStringLiteral("127.0.0.1"));
        out->SetPort(m_sink->Port(QStringLiteral("smtp")));
        out->SetSSL(0);
        out->SetLogin(QStringLiteral("mailer"));
        out->SetPass(QStringLiteral("secret"));
        out->Store(false);
        // A changed name makes the account's row go out again, now naming its outgoing server.
        Account.SetName(Account.Name() + QStringLiteral(" "));
        Account.Store(false);
    }
    QString sentDir() const { return m_work.filePath(QStringLiteral("sent")); }
    // The messages the sink took so far, in the order they came (1.eml, 2.eml ...).
    QList<QByteArray> sentMessages() const
    {
        QList<QByteArray> messages;
        for (int n = 1;; ++n) {
            QFile file(sentDir() + QStringLiteral("/%1.eml").arg(n));
            if (!file.open(QIODevice::ReadOnly))
                break;
            messages << file.readAll();
        }
        return messages;
    }
    // Waits until the sink holds Count messages.
    bool waitSent(int Count)
    {
        return qrvltest::waitUntil([&] { return sentMessages().size() >= Count; }, 60000);
    }
    // Runs a Python snippet with the system interpreter; Input goes to its standard input. The
    // exit code (-1: did not run) and what it printed.
    struct TPythonRun
    {
        int Code = -1;
        QByteArray Out, Err;
    };
    static TPythonRun runPython(const QString &Script, const QByteArray &Input = {})
    {
        TPythonRun run;
        QProcess process;
        process.start(SystemPython(), {QStringLiteral("-c"), Script});
        if (!process.waitForStarted())
            return run;
        process.write(Input);
        process.closeWriteChannel();
        if (!process.waitForFinished(60000))
            process.kill();
        run.Code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        run.Out = process.readAllStandardOutput();
        run.Err = process.readAllStandardError();
        return run;
    }

    QTemporaryDir m_work;
    QString m_savedLogsFolder;
    std::unique_ptr<TTestCertificates> m_certificates;
    std::unique_ptr<TPeerProcess> m_sink;
};

} // namespace mailviewtest
