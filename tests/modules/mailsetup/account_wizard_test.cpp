// The account wizard as a new user meets it: a name and an address at a test domain, servers
// found through an autoconfiguration document that names the private dovecot and SMTP sink, the
// logins checked against them, and the account, identity and outgoing server read back from the
// database after Finish.

#include "modules/mailsetup/account_wizard.h"
#include "modules/mailsetup/mail_setup_logic.h"

#include "app/core/language.h"
#include "app/core/progress_status.h"
#include "mail/discovery/server_probes.h"
#include "mail/model/mail_folders.h"
#include "mail/model/mail_identities.h"
#include "mail/oauth/oauth_providers.h"
#include "app/widgets/link_opening.h"
#include "tests/common/message_box_answer.h"
#include "tests/common/peer_process.h"
#include "tests/common/test_support.h"
#include "tests/mail/engine/mail_road_helpers.h"
#include "mail/engine/mail_engine.h"
#include "tests/common/screenshot.h"
#include "tests/mail/mime/print_qstring.h"
#include "tests/common/wait_until.h"
#include "tests/mail/mime/mail_peers.h"
#include "tests/modules/mailsetup/sign_in_peers.h"
#include "tests/modules/mailsetup/mail_setup_fixture.h"
#include "tests/mail/engine/graph_peer.h"
#include "modules/mailsetup/mail_wizard_log.h"
#include "app/core/program_folders.h"
#include "app/start/settings.h"
#include "app/utils/log_files.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPointer>
#include <QPushButton>
#include <QSemaphore>
#include <QThread>
#include <QTest>

#include <atomic>

namespace {

// Full logs on, into a folder of the test's own, while the object lives; the wizard's log is
// closed at the end.
struct TFullLogsOn
{
    TFullLogsOn() : savedFolder(LogsFolder), savedOn(Settings::Sync.FullLogs)
    {
        LogsFolder = folder.path() + u'/';
        Settings::Sync.FullLogs = true;
    }
    ~TFullLogsOn()
    {
        FreeWizardLog();
        Settings::Sync.FullLogs = savedOn;
        LogsFolder = savedFolder;
    }
    // What the wizard's log holds so far.
    static QString WizardLogText()
    {
        QFile file(WizardLog() ? WizardLog()->FileName() : QString());
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
    QTemporaryDir folder;
    QString savedFolder;
    bool savedOn;
};

// The peers of the protocol tests, reached from a database test.
struct Peers : MailPeerSuite
{
    using MailPeerSuite::certificates;
    using MailPeerSuite::dovecot;
    using MailPeerSuite::smtp;
    using MailPeerSuite::startPeers;
    using MailPeerSuite::stopPeers;
};

class AccountWizardTest : public mailsetuptest::MailSetupTest
{
protected:
    static void SetUpTestSuite()
    {
        MailSetupTest::SetUpTestSuite();
        Peers::startPeers(true, true);
    }
    static void TearDownTestSuite() { Peers::stopPeers(); }
    void TearDown() override
    {
        // The mail checks a finished wizard started end before the database goes.
        StopAllMailThreads();
        MailSetupTest::TearDown();
    }
    void SetUp() override
    {
        MailSetupTest::SetUp();
        ASSERT_TRUE(Peers::dovecot->Started()) << Peers::dovecot->Errors().toStdString();
        ASSERT_TRUE(Peers::smtp->Started()) << Peers::smtp->Errors().toStdString();
        user = Peers::dovecot->Text("user");
        password = Peers::dovecot->Text("password");
        address = user + "@mailtest.example";
        const QByteArray config = QStringLiteral(R"(<?xml version="1.0"?>
<clientConfig version="1.1"><emailProvider id="mailtest.example">
  <incomingServer type="imap"><hostname>localhost</hostname><port>%1</port><socketType>SSL</socketType></incomingServer>
  <incomingServer type="pop3"><hostname>localhost</hostname><port>%2</port><socketType>SSL</socketType></incomingServer>
  <outgoingServer type="smtp"><hostname>localhost</hostname><port>%3</port><socketType>SSL</socketType></outgoingServer>
</emailProvider></clientConfig>)")
                                      .arg(Peers::dovecot->Port("imaps"))
                                      .arg(Peers::dovecot->Port("pop3s"))
                                      .arg(Peers::smtp->Port("smtps"))
                                      .toUtf8();
        MailSetupHooks().Discovery.Download = [config](const QString &url) {
            return url.contains("autodiscover") ? QByteArray() : config;
        };
        MailSetupHooks().DetectProvider = [](const QString &, QString &) { return mpkUnknown; };
    }

    // Types into the first page and waits for the discovery to show the incoming page.
    void firstPage(TAccountWizardDialog &wizard, const QString &email)
    {
        QTest::keyClicks(wizard.NameEd, "Jo Tester");
        QTest::keyClicks(wizard.EmailEd, email);
        QTest::mouseClick(wizard.NextBtn, Qt::LeftButton);
    }
    static bool waitIdle(TAccountWizardDialog &wizard)
    {
        return qrvltest::waitUntil([&wizard] { return !wizard.Busy(); }, 60000);
    }
    // A wizard on a new account, shown, past the discovery of the test address; null (and the
    // test failed) when it did not reach the incoming page.
    std::unique_ptr<TAccountWizardDialog> wizardAtIncomingPage()
    {
        auto wizard = std::make_unique<TAccountWizardDialog>(*accounts->AddNew());
        wizard->show();
        firstPage(*wizard, address);
        if (!waitIdle(*wizard) || wizard->ActivePage() != 1) {
            ADD_FAILURE() << "the wizard did not reach the incoming page";
            return nullptr;
        }
        return wizard;
    }

    QString user, password, address;
};

TEST_P(AccountWizardTest, IMAPAccountEndToEnd)
{
    TMailAccount *account = accounts->AddNew();
    TAccountWizardDialog wizard(*account);
    wizard.show();
    qrvltest::saveScreenshot(&wizard, "mailsetup_wizard_name");
    EXPECT_FALSE(wizard.PrevBtn->isEnabled());
    firstPage(wizard, address);
    ASSERT_TRUE(waitIdle(wizard));
    ASSERT_EQ(wizard.ActivePage(), 1);
    qrvltest::saveScreenshot(&wizard, "mailsetup_wizard_incoming");
    EXPECT_EQ(wizard.ProtocolCB->count(), 2);
    EXPECT_EQ(wizard.ProtocolCode(), 1);
    EXPECT_EQ(wizard.InServEd->text(), "localhost");
    EXPECT_EQ(wizard.InPortEd->text(), QString::number(Peers::dovecot->Port("imaps")));
    EXPECT_EQ(wizard.InLoginEd->text(), address);
    EXPECT_EQ(wizard.OutServCB->currentText(), "localhost");
    EXPECT_EQ(wizard.OutPortEd->text(), QString::number(Peers::smtp->Port("smtps")));
    EXPECT_TRUE(wizard.GooglePan->isHidden());

    // The full address is refused and its local part accepted, on both sides: the outgoing page
    // is skipped.
    QTest::keyClicks(wizard.InPassEd, password);
    QTest::mouseClick(wizard.NextBtn, Qt::LeftButton);
    ASSERT_TRUE(waitIdle(wizard));
    EXPECT_TRUE(asked.isEmpty()) << asked.join("; ").toStdString();
    ASSERT_EQ(wizard.ActivePage(), 3);
    EXPECT_EQ(wizard.InLoginEd->text(), user);
    EXPECT_EQ(wizard.OutLoginEd->text(), user);
    // Back to the outgoing page: a wrong password there keeps the wizard on it.
    QTest::mouseClick(wizard.PrevBtn, Qt::LeftButton);
    ASSERT_EQ(wizard.ActivePage(), 2);
    qrvltest::saveScreenshot(&wizard, "mailsetup_wizard_outgoing");
    wizard.OutPassEd->setText("wrong");
    QTest::mouseClick(wizard.NextBtn, Qt::LeftButton);
    ASSERT_TRUE(waitIdle(wizard));
    EXPECT_EQ(asked, QStringList{LangText(6649)});
    EXPECT_EQ(wizard.ActivePage(), 2);
    wizard.OutPassEd->setText(password);
    QTest::mouseClick(wizard.NextBtn, Qt::LeftButton);
    ASSERT_TRUE(waitIdle(wizard));
    ASSERT_EQ(wizard.ActivePage(), 3);
    EXPECT_EQ(wizard.NextBtn->text(), LangText(16));
    EXPECT_EQ(wizard.AccNameEd->text(), address);
    qrvltest::saveScreenshot(&wizard, "mailsetup_wizard_finish");
    EXPECT_EQ(count("MailAccountView where idAccount<>1"), 0); // nothing before Finish
    bool restarted = false;
    MailSetupHooks().RestartAutoMailCheck = [&](const TDB &Database) {
        restarted = Database.DatabaseName() == fresh->DatabaseName();
    };
    QTest::mouseClick(wizard.NextBtn, Qt::LeftButton);
    EXPECT_EQ(wizard.result(), QDialog::Accepted);
    EXPECT_TRUE(restarted);

    auto stored = reload(account->idAccount());
    TMailAccount *a = stored->Get(0);
    EXPECT_EQ(a->Name(), address);
    EXPECT_EQ(a->InProtocol(), 1);
    EXPECT_EQ(a->InServer(), "localhost");
    EXPECT_EQ(a->InPort(), Peers::dovecot->Port("imaps"));
    EXPECT_EQ(a->InSSL(), 2);
    EXPECT_EQ(a->InLogin(), user);
    EXPECT_EQ(a->InPass(), password);
    EXPECT_EQ(a->DefIdentity()->UserName(), "Jo Tester");
    EXPECT_EQ(a->DefIdentity()->Email(), address);
    TMailSMTPServer *server = a->OutServer();
    ASSERT_TRUE(server);
    EXPECT_EQ(server->Server(), "localhost");
    EXPECT_EQ(server->Port(), Peers::smtp->Port("smtps"));
    EXPECT_EQ(server->Login(), user);
    EXPECT_EQ(server->Pass(), password);
    EXPECT_EQ(a->Folders().Count(), 0); // an IMAP account's folders come from its server
    // The stored login column never holds the password in clear.
    EXPECT_FALSE(
        fresh->ReadFieldAsString("select InLogin from MailAccountView where idAccount=:P0", a->idAccount())
            .contains(password));
}

TEST_P(AccountWizardTest, POP3AccountGetsItsFolders)
{
    TMailAccount *account = accounts->AddNew();
    TAccountWizardDialog wizard(*account);
    wizard.show();
    firstPage(wizard, address);
    ASSERT_TRUE(waitIdle(wizard));
    ASSERT_EQ(wizard.ActivePage(), 1);
    wizard.ProtocolCB->setCurrentIndex(1);
    emit wizard.ProtocolCB->activated(1);
    EXPECT_EQ(wizard.ProtocolCode(), 0);
    EXPECT_EQ(wizard.InPortEd->text(), QString::number(Peers::dovecot->Port("pop3s")));
    wizard.InLoginEd->setText(user);
    wizard.InPassEd->setText(password);
    QTest::mouseClick(wizard.NextBtn, Qt::LeftButton);
    ASSERT_TRUE(waitIdle(wizard));
    // Both logins accepted: the outgoing page is skipped, and Back from the end returns to it.
    ASSERT_EQ(wizard.ActivePage(), 3);
    QTest::mouseClick(wizard.PrevBtn, Qt::LeftButton);
    EXPECT_EQ(wizard.ActivePage(), 2);
    QTest::mouseClick(wizard.NextBtn, Qt::LeftButton);
    ASSERT_TRUE(waitIdle(wizard));
    ASSERT_EQ(wizard.ActivePage(), 3);
    QTest::mouseClick(wizard.NextBtn, Qt::LeftButton);
    auto stored = reload(account->idAccount());
    EXPECT_EQ(stored->Get(0)->InProtocol(), 0);
    EXPECT_NE(stored->Get(0)->GetSpecialFolders(mftInbox), 0);
    EXPECT_GE(stored->Get(0)->Folders().Count(), 5);
}

TEST_P(AccountWizardTest, WrongPasswordAndUnreachableServerStayOnThePage)
{
    TMailAccount *account = accounts->AddNew();
    TAccountWizardDialog wizard(*account);
    wizard.show();
    firstPage(wizard, address);
    ASSERT_TRUE(waitIdle(wizard));
    wizard.InPassEd->setText("wrong-" + password);
    QTest::mouseClick(wizard.NextBtn, Qt::LeftButton);
    ASSERT_TRUE(waitIdle(wizard));
    EXPECT_EQ(wizard.ActivePage(), 1);
    EXPECT_EQ(asked, QStringList{LangText(6649)});
    // A port nobody listens on: TLS fails at once.
    wizard.InPortEd->setText(QString::number(Peers::dovecot->Port("imap")));
    wizard.InPassEd->setText(password);
    QTest::mouseClick(wizard.NextBtn, Qt::LeftButton);
    ASSERT_TRUE(waitIdle(wizard));
    EXPECT_EQ(wizard.ActivePage(), 1);
    ASSERT_EQ(asked.size(), 2);
    // Not a certificate, name or port problem: the general advice, then what the connection said.
    EXPECT_TRUE(asked[1].startsWith(LangText(6647) + "\n\n")) << asked[1].toStdString();
    EXPECT_TRUE(asked[1].contains("The TLS handshake with localhost failed")) << asked[1].toStdString();
    EXPECT_EQ(count("MailAccountView where idAccount<>1"), 0);
}

// A server that gives no answer is named with its cause: a dovecot whose certificate comes from a
// CA nobody trusts (told with its host, issuer and fingerprint, as a mail run of an account tells
// it), a name no resolver knows, a port nothing listens on; on the incoming and the outgoing page.
TEST_P(AccountWizardTest, UnreachableServerIsToldByItsCause)
{
    const TTestCertificate untrusted = Peers::certificates->UnknownCA();
    TPeerProcess unknownCA(SystemPython(), {qrvltest::sourceDir() + "/tests/servers/dovecot_peer.py",
                                            untrusted.Certificate, untrusted.Key});
    ASSERT_TRUE(unknownCA.Started()) << unknownCA.Errors().toStdString();
    TClosedPort closed;
    ASSERT_NE(closed.Port(), 0);
    const QString fingerprint = CertificateFingerprint(untrusted.Certificate);
    const auto cause = [](int text, const QString &host, int port = 0) {
        return LangText(text).replace("%s", host).replace("%d", QString::number(port));
    };
    const struct
    {
        const char *name;
        int page;
        QString host;
        int port, mode;
        QString says;
        QStringList details;
    } cases[] = {
        {"certificate of an unknown CA",
         1,
         "localhost",
         unknownCA.Port("imaps"),
         2,
         cause(6653, "localhost"),
         {"The certificate of localhost was not accepted", "issued by CN=Untrusted Test CA",
          "SHA-256 fingerprint " + fingerprint}},
        {"the same over STARTTLS",
         1,
         "localhost",
         unknownCA.Port("imap"),
         1,
         cause(6653, "localhost"),
         {"SHA-256 fingerprint " + fingerprint}},
        {"unknown host",
         1,
         "nonexistent.invalid",
         993,
         2,
         cause(6651, "nonexistent.invalid"),
         {"nonexistent.invalid could not be resolved"}},
        {"closed port",
         1,
         "127.0.0.1",
         closed.Port(),
         2,
         cause(6652, "127.0.0.1", closed.Port()),
         {"Could not connect to 127.0.0.1:" + QString::number(closed.Port())}},
        {"outgoing, closed port",
         2,
         "127.0.0.1",
         closed.Port(),
         1,
         cause(6652, "127.0.0.1", closed.Port()),
         {"Could not connect to 127.0.0.1:" + QString::number(closed.Port())}},
    };
    // The first case's box is the real one, for its screenshot.
    bool screenshot = true;
    MailSetupHooks().Ask = [this, &screenshot](QWidget *parent, const QString &text, const QString &,
                                               QMessageBox::Icon icon, QMessageBox::StandardButtons buttons) {
        asked << text;
        if (screenshot) {
            screenshot = false;
            std::unique_ptr<QMessageBox> box = MailSetupMessageBox(parent, text, 80, icon, buttons);
            box->show();
            qrvltest::saveScreenshot(box.get(), "mailsetup_wizard_certificate_error");
        }
        return QMessageBox::Ok;
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        asked.clear();
        const std::unique_ptr<TAccountWizardDialog> shown = wizardAtIncomingPage();
        ASSERT_TRUE(shown);
        TAccountWizardDialog &wizard = *shown;
        wizard.InPassEd->setText(password);
        if (c.page == 2) {
            // The incoming side passes and the outgoing login is refused: the outgoing page.
            wizard.OutPassEd->setText("wrong");
            QTest::mouseClick(wizard.NextBtn, Qt::LeftButton);
            ASSERT_TRUE(waitIdle(wizard));
            ASSERT_EQ(wizard.ActivePage(), 2) << asked.join("; ").toStdString();
            wizard.OutServCB->setEditText(c.host);
            wizard.OutSSLCB->setCurrentIndex(c.mode);
            wizard.OutPortEd->setText(QString::number(c.port));
            wizard.OutPassEd->setText(password);
        } else {
            wizard.InServEd->setText(c.host);
            wizard.InSSLCB->setCurrentIndex(c.mode);
            wizard.InPortEd->setText(QString::number(c.port));
        }
        QTest::mouseClick(wizard.NextBtn, Qt::LeftButton);
        ASSERT_TRUE(waitIdle(wizard));
        EXPECT_EQ(wizard.ActivePage(), c.page);
        ASSERT_EQ(asked.size(), 1) << asked.join("; ").toStdString();
        EXPECT_TRUE(asked[0].startsWith(c.says)) << asked[0].toStdString();
        for (const QString &detail : c.details)
            EXPECT_TRUE(asked[0].contains(detail)) << asked[0].toStdString();
    }
    EXPECT_FALSE(screenshot);
}

TEST_P(AccountWizardTest, CancelledDiscoveryGuessesAndDropsTheLateReport)
{
    QSemaphore release;
    std::atomic<bool> detecting{false};
    std::atomic<QThread *> worker{nullptr};
    MailSetupHooks().DetectProvider = [&release, &detecting, &worker](const QString &, QString &) {
        worker = QThread::currentThread();
        detecting = true;
        release.tryAcquire(1, 30000);
        return mpkUnknown;
    };
    // Lets the blocked discovery go on and waits for its end, then delivers what it posted before
    // it ended: a report not dropped would arrive now.
    const auto releaseToTheEnd = [&release, &worker] {
        const QPointer<QThread> thread(worker.load());
        release.release();
        const bool ended =
            qrvltest::waitUntil([&thread] { return thread.isNull() || thread->isFinished(); }, 30000);
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        return ended;
    };
    TMailAccount *account = accounts->AddNew();
    {
        TAccountWizardDialog wizard(*account);
        wizard.show();
        firstPage(wizard, "jo@slow.example");
        ASSERT_TRUE(qrvltest::waitUntil([&detecting] { return detecting.load(); }));
        ASSERT_TRUE(CancelThreadStatus(CurrentStatusThreadId()));
        ASSERT_TRUE(waitIdle(wizard));
        ASSERT_EQ(wizard.ActivePage(), 1);
        EXPECT_EQ(wizard.InServEd->text(), "mail.slow.example");
        EXPECT_EQ(wizard.OutServCB->currentText(), "mail.slow.example");
        EXPECT_EQ(wizard.InPortEd->text(), "993");
        wizard.InServEd->setText("typed.example");
        // The discovery now finds the peers' document; its report must not overwrite the page.
        ASSERT_TRUE(releaseToTheEnd());
        EXPECT_EQ(wizard.InServEd->text(), "typed.example");
        EXPECT_EQ(wizard.ActivePage(), 1);
    }
    // A wizard closed while its discovery runs is never reached by the report either.
    detecting = false;
    {
        TAccountWizardDialog wizard(*account);
        wizard.show();
        firstPage(wizard, "jo@slow.example");
        ASSERT_TRUE(qrvltest::waitUntil([&detecting] { return detecting.load(); }));
    }
    EXPECT_TRUE(releaseToTheEnd());
}

TEST_P(AccountWizardTest, UnknownDomainNamesTheDomain)
{
    MailSetupHooks().DetectProvider = [](const QString &, QString &) { return mpkNoDomain; };
    TMailAccount *account = accounts->AddNew();
    TAccountWizardDialog wizard(*account);
    wizard.show();
    answers = {QMessageBox::Cancel};
    firstPage(wizard, "jo@nowhere.example");
    ASSERT_TRUE(waitIdle(wizard));
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked[0].contains("nowhere.example")) << asked[0].toStdString();
    EXPECT_EQ(wizard.ActivePage(), 0);
    answers = {QMessageBox::Ignore};
    QTest::mouseClick(wizard.NextBtn, Qt::LeftButton);
    ASSERT_TRUE(waitIdle(wizard));
    EXPECT_EQ(wizard.ActivePage(), 1);
    EXPECT_EQ(wizard.InServEd->text(), "mail.nowhere.example");
}

// The question about a domain that does not exist, as the user sees it: one button says it goes
// on without the check, Cancel (and Escape) go back to the address.
TEST_P(AccountWizardTest, UnknownDomainButtonsSayWhatTheyDo)
{
    MailSetupHooks().DetectProvider = [](const QString &, QString &) { return mpkNoDomain; };
    MailSetupHooks().Ask = nullptr; // the real message box
    const QString goOn = LangText(6654), cancel = LangText(11);
    const struct
    {
        const char *name;
        QString click; // empty: Escape
        int page;
    } cases[] = {{"continue", goOn, 1}, {"cancel", cancel, 0}, {"escape", QString(), 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TMailAccount *account = accounts->AddNew();
        TAccountWizardDialog wizard(*account);
        wizard.show();
        const std::vector<qrvltest::TShownBox> shown = qrvltest::AnswerMessageBoxes(
            [&] {
                firstPage(wizard, "jo@nowhere.example");
                ASSERT_TRUE(waitIdle(wizard));
            },
            c.click);
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_TRUE(shown[0].Text.contains("nowhere.example")) << shown[0].Text.toStdString();
        QStringList buttons = shown[0].Buttons;
        buttons.sort();
        QStringList expected{goOn, cancel};
        expected.sort();
        EXPECT_EQ(buttons, expected);
        EXPECT_EQ(wizard.ActivePage(), c.page);
        if (c.page == 0)
            EXPECT_EQ(wizard.EmailEd->cursorPosition(), wizard.EmailEd->text().size());
        else
            EXPECT_EQ(wizard.InServEd->text(), "mail.nowhere.example");
    }
}

// "Check for new mail now" is read on Finish: ticked, the new POP3 account receives the message
// dovecot holds; unticked, no check starts.
TEST_P(AccountWizardTest, FinishChecksMailWhenAsked)
{
    const QString config = Peers::dovecot->Text("config");
    ASSERT_TRUE(Doveadm(config, {"expunge", "-u", user, "mailbox", "INBOX", "all"}));
    ASSERT_TRUE(Doveadm(config, {"save", "-u", user},
                        MailSource("waiting", "anna@example.org", "Waiting for you", "hello")));
    // Only the wizard's own check may receive: the automatic checks stay off.
    MailSetupHooks().RestartAutoMailCheck = [](const TDB &) {};
    for (const bool ticked : {false, true}) {
        SCOPED_TRACE(ticked ? "ticked" : "unticked");
        const std::unique_ptr<TAccountWizardDialog> shown = wizardAtIncomingPage();
        ASSERT_TRUE(shown);
        TAccountWizardDialog &wizard = *shown;
        wizard.ProtocolCB->setCurrentIndex(1);
        emit wizard.ProtocolCB->activated(1);
        ASSERT_EQ(wizard.ProtocolCode(), 0);
        wizard.InLoginEd->setText(user);
        wizard.InPassEd->setText(password);
        QTest::mouseClick(wizard.NextBtn, Qt::LeftButton);
        ASSERT_TRUE(waitIdle(wizard));
        ASSERT_EQ(wizard.ActivePage(), 3);
        EXPECT_TRUE(wizard.CheckMailNowCB->isChecked()); // ticked by default
        wizard.CheckMailNowCB->setChecked(ticked);
        QTest::mouseClick(wizard.NextBtn, Qt::LeftButton);
        ASSERT_EQ(wizard.result(), QDialog::Accepted);
        const QString messages =
            QStringLiteral("MessageView where idAccount=%1").arg(wizard.Account().idAccount());
        if (!ticked) {
            EXPECT_EQ(MailThreadCount(), 0);
            EXPECT_EQ(count(messages), 0);
            continue;
        }
        EXPECT_EQ(MailThreadCount(), 1);
        EXPECT_TRUE(qrvltest::waitUntil([&] { return count(messages) == 1; }, 60000));
        EXPECT_EQ(fresh->ReadFieldAsString("select Subject from " + messages), "Waiting for you");
    }
    EXPECT_TRUE(Doveadm(config, {"expunge", "-u", user, "mailbox", "INBOX", "all"}));
}

TEST_P(AccountWizardTest, KnownProviderAndProviderTable)
{
    TMailAccount *account = accounts->AddNew();
    {
        TAccountWizardDialog wizard(*account);
        wizard.show();
        firstPage(wizard, "jo@gmail.com");
        ASSERT_TRUE(waitIdle(wizard));
        ASSERT_EQ(wizard.ActivePage(), 1);
        qrvltest::saveScreenshot(&wizard, "mailsetup_wizard_incoming_signin");
        EXPECT_EQ(wizard.Kind(), 1);
        EXPECT_EQ(wizard.ProtocolCB->count(), 2);
        EXPECT_FALSE(wizard.GooglePan->isHidden());
        EXPECT_FALSE(wizard.InServEd->isEnabled());
        EXPECT_FALSE(wizard.InPassEd->isEnabled());
        EXPECT_TRUE(wizard.NextBtn->isEnabled()); // Next starts the sign-in
        // Back to the address: a password account goes on as usual.
        QTest::mouseClick(wizard.PrevBtn, Qt::LeftButton);
        wizard.EmailEd->setText("jo@example.org");
        QTest::mouseClick(wizard.NextBtn, Qt::LeftButton);
        ASSERT_TRUE(waitIdle(wizard));
        EXPECT_TRUE(wizard.GooglePan->isHidden());
        EXPECT_TRUE(wizard.NextBtn->isEnabled());
    }
    MailSetupHooks().ProviderSection = [](const QString &section) {
        TProviderSection s;
        if (section == "table.example") {
            s.Found = true;
            s.IMAP = "imapserver";
            s.InFullLogin = false;
            s.SSL = 1;
        }
        return s;
    };
    TAccountWizardDialog wizard(*account);
    wizard.show();
    firstPage(wizard, "Jo@Table.example");
    ASSERT_TRUE(waitIdle(wizard));
    ASSERT_EQ(wizard.ActivePage(), 1);
    EXPECT_EQ(wizard.InServEd->text(), "imapserver.Table.example");
    EXPECT_EQ(wizard.InPortEd->text(), "143");
    EXPECT_EQ(wizard.InLoginEd->text(), "Jo");
    EXPECT_EQ(wizard.OutServCB->currentText(), "smtp.Table.example");
    EXPECT_EQ(wizard.OutPortEd->text(), "587");
    EXPECT_EQ(wizard.Kind(), mpkKnownSettings);
    // "name@" in a login field completes to the address.
    wizard.InLoginEd->clear();
    QTest::keyClicks(wizard.InLoginEd, "Jo@");
    EXPECT_EQ(wizard.InLoginEd->text(), "Jo@Table.example");
}

TEST_P(AccountWizardTest, HostedMailDomainPreselectsTheMailbox)
{
    MailSetupHooks().DetectProvider = [](const QString &, QString &) { return mpkOffice365; };
    TMailAccount *account = accounts->AddNew();
    TAccountWizardDialog wizard(*account);
    wizard.show();
    firstPage(wizard, "jo@hosted.example");
    ASSERT_TRUE(waitIdle(wizard));
    ASSERT_EQ(wizard.ActivePage(), 1);
    ASSERT_EQ(wizard.ProtocolCB->count(), 3);
    EXPECT_EQ(wizard.ProtocolCB->currentText(), "Exchange");
    EXPECT_EQ(wizard.ProtocolCode(), 5);
    EXPECT_FALSE(wizard.GooglePan->isHidden());
    EXPECT_FALSE(wizard.InServEd->isEnabled());
}

// A Google account signs in at the fake provider, with curl as the browser following its redirect
// to the wizard's loopback listener; the refresh token becomes the stored password. A sign-in
// as another account stores nothing and keeps the page.
TEST_P(AccountWizardTest, GoogleSignInAtTheFakeProvider)
{
    mailsetuptest::TFakeGoogle provider;
    ASSERT_TRUE(provider.Started()) << provider.Errors().toStdString();
    mailsetuptest::TCurlBrowser browser;
    MailSetupHooks().DetectProvider = [](const QString &, QString &) { return mpkGoogle; };

    const struct
    {
        const char *typed;
        bool signedIn;
    } cases[] = {{"other@gmail.example", false}, {"Someone@gmail.example", true}};
    for (const auto &c : cases) {
        asked.clear();
        TMailAccount *account = accounts->AddNew();
        TAccountWizardDialog wizard(*account);
        wizard.show();
        firstPage(wizard, c.typed);
        ASSERT_TRUE(waitIdle(wizard));
        ASSERT_EQ(wizard.ActivePage(), 1);
        ASSERT_FALSE(wizard.GooglePan->isHidden()) << c.typed;
        ASSERT_TRUE(wizard.NextBtn->isEnabled());
        QTest::mouseClick(wizard.NextBtn, Qt::LeftButton);
        ASSERT_TRUE(waitIdle(wizard));
        ASSERT_FALSE(browser.opened.isEmpty());
        EXPECT_TRUE(browser.opened.last().contains("code_challenge=")) << browser.opened.last().toStdString();
        if (!c.signedIn) {
            ASSERT_EQ(asked.size(), 1) << c.typed;
            EXPECT_TRUE(asked[0].contains("someone@gmail.example")) << asked[0].toStdString();
            EXPECT_TRUE(asked[0].contains(c.typed)) << asked[0].toStdString();
            EXPECT_EQ(wizard.ActivePage(), 1);
            EXPECT_NE(wizard.InLoginEd->text(), OAuthLoginName);
            continue;
        }
        EXPECT_TRUE(asked.isEmpty()) << asked.join("; ").toStdString();
        ASSERT_EQ(wizard.ActivePage(), 3);
        EXPECT_EQ(wizard.InLoginEd->text(), OAuthLoginName);
        const QString refresh = wizard.InPassEd->text();
        EXPECT_FALSE(refresh.isEmpty());
        QTest::mouseClick(wizard.NextBtn, Qt::LeftButton);
        EXPECT_EQ(wizard.result(), QDialog::Accepted);
        auto stored = reload(account->idAccount());
        TMailAccount *a = stored->Get(0);
        EXPECT_EQ(a->InLogin(), OAuthLoginName);
        EXPECT_EQ(a->InPass(), refresh);
        EXPECT_EQ(a->InServer(), "imap.gmail.com"); // from the shipped provider table
        EXPECT_FALSE(
            fresh
                ->ReadFieldAsString("select InLogin from MailAccountView where idAccount=:P0", a->idAccount())
                .contains(refresh));
    }
}

// A hosted mailbox without Graph mail access: the wizard offers the mail protocols of the same
// sign-in (text 6516). No keeps the page; Yes takes the first protocol and signs in again. The
// wizard's log tells the steps and holds none of the codes and tokens the provider handed out.
TEST_P(AccountWizardTest, MailboxWithoutGraphAccessOffersTheMailProtocols)
{
    GraphPeer peer(0);
    ASSERT_TRUE(peer.Started()) << peer.Errors().toStdString();
    mailsetuptest::TMicrosoftOnPeer microsoft(peer.Base(), GraphPeer::ClientId);
    TFullLogsOn logs;
    mailsetuptest::TCurlBrowser browser;
    MailSetupHooks().DetectProvider = [](const QString &, QString &) { return mpkOffice365; };
    const QJsonObject refuseMailbox{{"fail", QJsonArray{QJsonObject{{"path", "/v1.0/me"},
                                                                    {"status", 400},
                                                                    {"times", 1},
                                                                    {"code", "ErrorNoRestApiSupport"},
                                                                    {"message", "norestapisupport"}}}}};

    TMailAccount *account = accounts->AddNew();
    TAccountWizardDialog wizard(*account);
    wizard.show();
    firstPage(wizard, "Test@Example.org");
    ASSERT_TRUE(waitIdle(wizard));
    ASSERT_EQ(wizard.ProtocolCode(), 5);

    const struct
    {
        QMessageBox::StandardButton answer;
        int page, protocol;
    } cases[] = {{QMessageBox::No, 1, 5}, {QMessageBox::Yes, 3, 3}};
    for (const auto &c : cases) {
        peer.Control(refuseMailbox);
        asked.clear();
        answers = {c.answer};
        QTest::mouseClick(wizard.NextBtn, Qt::LeftButton);
        ASSERT_TRUE(waitIdle(wizard));
        ASSERT_FALSE(asked.isEmpty());
        EXPECT_EQ(asked[0], LangText(6516));
        EXPECT_EQ(asked.size(), 1) << asked.join("; ").toStdString();
        EXPECT_EQ(wizard.ActivePage(), c.page);
        EXPECT_EQ(wizard.ProtocolCode(), c.protocol);
    }
    EXPECT_EQ(browser.opened.size(), 3); // the second answer signs in once more
    EXPECT_EQ(wizard.InLoginEd->text(), OAuthLoginName);
    EXPECT_FALSE(wizard.InPassEd->text().isEmpty());

    const QString text = TFullLogsOn::WizardLogText();
    EXPECT_TRUE(text.contains("Getting tokens")) << text.toStdString();
    EXPECT_TRUE(text.contains("The account has no mailbox for the Graph protocol")) << text.toStdString();
    EXPECT_TRUE(text.contains("Successful getting tokens")) << text.toStdString();
    const QStringList issued = peer.Issued();
    ASSERT_FALSE(issued.isEmpty());
    for (const QString &secret : issued)
        EXPECT_FALSE(text.contains(secret)) << "a code or token reached the log";
    EXPECT_FALSE(text.contains(wizard.InPassEd->text()));
}

// The password check's steps reach the log with hosts and logins, never the password.
TEST_P(AccountWizardTest, LogHoldsNoPassword)
{
    TFullLogsOn logs;
    TMailAccount *account = accounts->AddNew();
    TAccountWizardDialog wizard(*account);
    wizard.show();
    firstPage(wizard, address);
    ASSERT_TRUE(waitIdle(wizard));
    ASSERT_EQ(wizard.ActivePage(), 1);
    wizard.InPassEd->setText(password);
    QTest::mouseClick(wizard.NextBtn, Qt::LeftButton);
    ASSERT_TRUE(waitIdle(wizard));
    EXPECT_EQ(wizard.ActivePage(), 3);
    const QString text = TFullLogsOn::WizardLogText();
    EXPECT_TRUE(text.contains("Looking for the servers of mailtest.example")) << text.toStdString();
    EXPECT_TRUE(text.contains("Checking the logins: " + address)) << text.toStdString();
    EXPECT_TRUE(text.contains("Logins checked: incoming 1, outgoing 1")) << text.toStdString();
    ASSERT_FALSE(password.isEmpty());
    EXPECT_FALSE(text.contains(password));
    Settings::Sync.FullLogs = false;
    EXPECT_EQ(WizardLog(), nullptr); // no file while full logs are off
}

INSTANTIATE_TEST_SUITE_P(Plain, AccountWizardTest, ::testing::Values(""));

} // namespace
