// The composer's OpenPGP commands against real peers: the account's SMTP server is the test sink
// of tests/servers, and what it received is checked by gpg in a private home. Messages sent
// signed, encrypted, and both verify and decrypt there; an attached public key imports.

#include "tests/modules/message/compose/composer_fixture.h"

#include "tests/common/wait_until.h"

#include "app/start/settings.h"
#include "items/core/attachment_store.h"
#include "items/core/attachments.h"
#include "mail/engine/mail_activity.h"
#include "mail/engine/mail_thread.h"
#include "mail/model/mail_account.h"
#include "mail/pgp/pgp_generate.h"
#include "mail/pgp/pgp_keyring.h"
#include "mail/pgp/pgp_reader.h"
#include "mail/pgp/pgp_store.h"
#include "ui/richtext/editor/rich_edit_frame.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMenu>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <map>

namespace composertest {
namespace {

// Sends one message per parameter case from a composer window through a local SMTP process and has
// the gpg program judge what that process wrote to disk. SetUp starts the process, reads its port
// from its first output line and points the account's outgoing server at it. The test body then
// stores the keys, composes, waits until the window is gone, calls runSend and reads the files
// back through received. The key pairs are static and shared by the cases, while the temporary
// directory with gpg's home belongs to a single test object. Key generation, the prompt hook and
// gpg's command line use the same passphrase and must agree on it.
const QString pgpSendPassphrase = QStringLiteral("passphrase of the road");
// The word "noon" matters: the signed case replaces it in the received body to show that the
// signature then fails.
const QString pgpSendText = QStringLiteral("Meet at noon by the river.");
const QByteArray pgpSendFile = "Bring the map.";

// Generates a pair on the first request for a user name and returns the stored one afterwards, as
// making keys is slow. The references stay valid when further names are added, because std::map
// does not move its elements on insertion.
const TPGPKeyPair &pgpSendKeyPair(const QString &UserName)
{
    static std::map<QString, TPGPKeyPair> made;
    auto it = made.find(UserName);
    if (it == made.end()) {
        TPGPKeyParams params;
        params.UserName = UserName;
        params.Passphrase = pgpSendPassphrase;
        params.KeySizeIndex = 0;
        it = made.emplace(UserName, GeneratePGPKeyPair(params)).first;
    }
    return it->second;
}
const TPGPKeyPair &pgpSender()
{
    return pgpSendKeyPair(QStringLiteral("Test <test@example.org>"));
}
const TPGPKeyPair &pgpRecipient()
{
    return pgpSendKeyPair(QStringLiteral("Bob <bob@example.net>"));
}

// A program run to its end with Input on its standard input; its exit code, output and errors.
struct TPGPSendRun
{
    // Stays -1 when the program could not be started, so a check for 0 also catches a missing
    // tool.
    int Code = -1;
    QByteArray Out, Err;
};
TPGPSendRun pgpSendRun(const QString &Program, const QStringList &Args, const QByteArray &Input = {})
{
    TPGPSendRun run;
    QProcess process;
    process.start(Program, Args);
    if (!process.waitForStarted())
        return run;
    process.write(Input);
    // Closing the channel gives the child its end of input once Input is written. gpg reads its
    // data from standard input here and would otherwise wait for more.
    process.closeWriteChannel();
    if (!process.waitForFinished(120000))
        process.kill();
    run.Code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.Out = process.readAllStandardOutput();
    run.Err = process.readAllStandardError();
    return run;
}

// What is sent out: signed, encrypted, or both, or plain with the sender's key attached.
struct PGPSendCase
{
    // Becomes the last part of the test's name, so it may hold letters and digits but no spaces.
    const char *Name;
    bool Sign;
    bool Encrypt;
    // Also changes the preparation: the text file is left out and gpg's home starts without any
    // key.
    bool AttachKey;
};

class ComposerPGPSendTest : public ComposerTest, public ::testing::WithParamInterface<PGPSendCase>
{
protected:
    void SetUp() override
    {
        ComposerTest::SetUp();
        // A fatal failure in the base SetUp leaves just that function, so it is asked for here
        // before the account is used.
        if (HasFatalFailure())
            return;
        Settings::Mail.SendImmediately = false; // the test runs the send itself
        Settings::Mail.AutoSaveAfter = 0;
        Settings::Mail.CheckForEmptySubject = false;
        Settings::Mail.CheckForMissingAttachments = false;
        // The test asserts a plain-text composer and compares the body with armoured text, so an
        // HTML default would break it.
        Settings::Mail.DefTextFormat = true;
        Settings::Contacts.CollectEmails = false;
        Settings::Mail.DontSaveSubjects = true;
        ASSERT_TRUE(work.isValid());
        ASSERT_TRUE(QDir(work.path()).mkpath(QStringLiteral("gpg")));
        // gpg warns about a home that others can enter. The owner keeps the execute bit because a
        // directory cannot be entered without it.
        QFile::setPermissions(gpgHome(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // The sink gets this directory as its first argument, and received looks for the message
        // there.
        ASSERT_TRUE(QDir(work.path()).mkpath(QStringLiteral("sent")));
        // The sink wants a certificate for its STARTTLS; the account sends without.
        const TPGPSendRun cert =
            pgpSendRun(QStringLiteral("openssl"),
                       {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
                        QStringLiteral("rsa:2048"), QStringLiteral("-nodes"), QStringLiteral("-days"),
                        QStringLiteral("2"), QStringLiteral("-subj"), QStringLiteral("/CN=localhost"),
                        QStringLiteral("-keyout"), work.filePath(QStringLiteral("key.pem")),
                        QStringLiteral("-out"), work.filePath(QStringLiteral("cert.pem"))});
        // The key was made with -nodes, so it can be loaded without a passphrase. If openssl is
        // not installed the code is -1 and the error text is empty.
        ASSERT_EQ(cert.Code, 0) << cert.Err.toStdString();
        const QString python = QFileInfo::exists(QStringLiteral("/usr/bin/python3"))
                                   ? QStringLiteral("/usr/bin/python3")
                                   : QStringLiteral("python3");
        // The last two arguments are the login and password. They have to match the ones set on
        // the outgoing server below, and the login is looked for again in the envelope.
        sink.start(python,
                   {QStringLiteral(QRVL_SOURCE_DIR "/tests/servers/smtp_peer.py"), sentDir(),
                    work.filePath(QStringLiteral("cert.pem")), work.filePath(QStringLiteral("key.pem")),
                    QStringLiteral("mailer"), QStringLiteral("secret")});
        ASSERT_TRUE(sink.waitForStarted());
        // Ends on a full line or on the end of the process. Without the second condition a script
        // that fails at its start would use up the whole wait.
        ASSERT_TRUE(qrvltest::waitUntil([this] {
            sink.waitForReadyRead(50);
            return sink.canReadLine() || sink.state() != QProcess::Running;
        }));
        // The line is a JSON object with the port under "smtp": {"smtp": 40123} gives 40123.
        // Broken JSON, an empty line or a missing member gives 0, and the assertion below then
        // prints the script's own errors.
        const QJsonObject ports = QJsonDocument::fromJson(sink.readLine()).object();
        const int port = ports.value(QStringLiteral("smtp")).toInt();
        ASSERT_GT(port, 0) << sink.readAllStandardError().toStdString();

        TMailSMTPServer *out = account->OutServer();
        out->SetServer(QStringLiteral("127.0.0.1"));
        out->SetPort(port);
        out->SetSSL(0);
        out->SetLogin(QStringLiteral("mailer"));
        out->SetPass(QStringLiteral("secret"));
        out->Store(false);
        // A changed name makes the account's row go out again, now naming its outgoing server.
        account->SetName(QStringLiteral("Home mail"));
        account->Store(false);

        // Nobody can type a passphrase during the test, so the hook writes it into Password and
        // returns true as the answer. The other members keep their default values.
        TPGPPromptHooks hooks;
        hooks.AskPassword = [](QObject *, const QString &, const QString &, const QString &,
                               QString &Password) {
            Password = pgpSendPassphrase;
            return true;
        };
        SetPGPPromptHooks(hooks);
    }
    void TearDown() override
    {
        // The hooks are set through a free function and not on the fixture, so they are replaced
        // by empty ones before the next test.
        SetPGPPromptHooks(TPGPPromptHooks{});
        // SetUp may have stopped before the sink was started, hence the look at its state. Closing
        // its input comes first, with ten seconds to end by itself, and kill is the last resort.
        if (sink.state() == QProcess::Running) {
            sink.closeWriteChannel();
            if (!sink.waitForFinished(10000))
                sink.kill();
        }
        // gpg starts an agent in the background that outlives the gpg call. It has to end while
        // its home still exists, since the temporary directory is removed with the fixture. The
        // result does not matter and is ignored.
        pgpSendRun(QStringLiteral("gpgconf"),
                   {QStringLiteral("--homedir"), gpgHome(), QStringLiteral("--kill"), QStringLiteral("all")});
        ComposerTest::TearDown();
    }

    QString gpgHome() const { return work.filePath(QStringLiteral("gpg")); }
    QString sentDir() const { return work.filePath(QStringLiteral("sent")); }
    // Runs gpg on the private home without a terminal: batch mode with loopback pinentry takes the
    // passphrase from the command line, and the dirmngr and auto-key options keep it from looking
    // for keys on the network. --status-fd 1 mixes status lines such as GOODSIG into the normal
    // output, which is why callers search Out and never compare it as a whole. Args come last
    // because gpg expects its options before the command's own arguments.
    TPGPSendRun gpg(const QStringList &Args, const QByteArray &Input = {})
    {
        return pgpSendRun(QStringLiteral("gpg"),
                          QStringList{QStringLiteral("--homedir"), gpgHome(), QStringLiteral("--batch"),
                                      QStringLiteral("--yes"), QStringLiteral("--pinentry-mode"),
                                      QStringLiteral("loopback"), QStringLiteral("--passphrase"),
                                      pgpSendPassphrase, QStringLiteral("--disable-dirmngr"),
                                      QStringLiteral("--no-auto-key-locate"),
                                      QStringLiteral("--no-auto-key-retrieve"), QStringLiteral("--status-fd"),
                                      QStringLiteral("1")} +
                              Args,
                          Input);
    }
    // Stores the pair's key for the address, with its secret part when WithSecret.
    void pgpStoreKey(const TPGPKeyPair &Pair, bool WithSecret, const QString &Email)
    {
        TPGPKeyring ring;
        // Without the secret part the ring holds just the public key, which is enough to encrypt
        // to that person but not to sign as them.
        ring.Load(Pair.PublicData + (WithSecret ? Pair.SecretData : QByteArray()));
        TPGPKeyList keys(fresh.get());
        TPGPKey *entry = keys.Add();
        // Takes the ring's first key, so Pair must hold at least one.
        entry->AssignPublicKey(ring, ring.Key(0));
        entry->SetEmails({Email});
        entry->Store(false);
    }
    // One send run of the account to its end.
    bool runSend()
    {
        TMailThread run(*fresh, account->idAccount(), mtkSend);
        run.start();
        const bool ended = run.wait(120000);
        // Reports the error text here, because the caller sees no more than a bool.
        EXPECT_FALSE(run.HasError()) << run.ErrorText().toStdString();
        return ended && !run.HasError();
    }
    // The first message the sink received and its envelope.
    QByteArray received(QJsonObject *Envelope)
    {
        // The directory is new for this test, so its one message is number 1: "1.json" holds the
        // envelope and "1.eml" the source.
        const QString base = sentDir() + QStringLiteral("/1");
        // A minute without the file returns an empty array, which the test reports as "nothing
        // arrived"; Envelope is then left untouched.
        if (!qrvltest::waitUntil([&] { return QFile::exists(base + QStringLiteral(".json")); }, 60000))
            return {};
        QFile envelope(base + QStringLiteral(".json"));
        if (envelope.open(QIODevice::ReadOnly))
            *Envelope = QJsonDocument::fromJson(envelope.readAll()).object();
        QFile message(base + QStringLiteral(".eml"));
        return message.open(QIODevice::ReadOnly) ? message.readAll() : QByteArray();
    }

    // Declared before the sink on purpose or not, the order counts: members are destroyed in
    // reverse, so the process object goes before the directory it writes to.
    QTemporaryDir work;
    QProcess sink;
};

// The message goes out through the composer's PGP menu and the account's SMTP server; gpg holding
// the recipient's secret key and the sender's public key reads what arrived.
TEST_P(ComposerPGPSendTest, WhatArrivesReadsInGpg)
{
    const PGPSendCase &c = GetParam();
    // The sender needs the secret part to sign. Bob is stored with his public key alone, as a real
    // correspondent would be, so his secret key exists only in gpg's home.
    pgpStoreKey(pgpSender(), true, QStringLiteral("test@example.org"));
    pgpStoreKey(pgpRecipient(), false, QStringLiteral("bob@example.net"));
    // When the key itself is the attachment, gpg's home must stay empty. Otherwise the later
    // listing could find a key that did not come from the message.
    if (!c.AttachKey) {
        const TPGPSendRun imported =
            gpg({QStringLiteral("--import")},
                pgpRecipient().PublicData + pgpRecipient().SecretData + pgpSender().PublicData);
        ASSERT_EQ(imported.Code, 0) << imported.Err.toStdString();
    }

    // The new window is found as the one missing from this list, so the list has to be taken
    // before the editor is opened.
    const QList<TMessageEditForm *> before = composers();
    ShowNewMessageEditor(fresh.get(), nullptr, account->idAccount(), QStringLiteral("Plans"), QString(),
                         nullptr, QStringLiteral("Bob <bob@example.net>"), false, false);
    TMessageEditForm *form = nullptr;
    for (TMessageEditForm *open : composers())
        if (!before.contains(open))
            form = open;
    ASSERT_NE(form, nullptr);
    // The window's setup may end after the window exists, so the test waits for it before touching
    // the body.
    ASSERT_TRUE(qrvltest::waitUntil([form] { return form->FSetupDone; }));
    ASSERT_TRUE(form->FPlainText);
    form->TextEd->setPlainText(pgpSendText);
    QMenu *pgpMenu = form->findChild<QMenu *>(QStringLiteral("PGPMenu"));
    ASSERT_NE(pgpMenu, nullptr);
    // Nobody opens the menu here, so its signal is sent by hand to let whatever prepares the
    // actions run before they are triggered.
    emit pgpMenu->aboutToShow();
    if (c.Sign)
        form->SignMI->trigger();
    if (c.Encrypt)
        form->EncryptMI->trigger();
    if (c.AttachKey) {
        ASSERT_TRUE(form->AttachKey->isEnabled());
        form->AttachKey->trigger();
    } else {
        // Put straight into the form's list, with no file dialog. It gives this case the one
        // attachment that the count further down expects.
        TAttachment *file = form->Attachments().AddNew();
        file->SetFileName(QStringLiteral("notes.txt"));
        file->SetData(pgpSendFile);
    }
    // Compares the flags before sending: a menu action that had no effect shows up here and not
    // later as a puzzling gpg error.
    ASSERT_EQ(form->FSign, c.Sign);
    ASSERT_EQ(form->FEncrypt, c.Encrypt);
    // The window may be deleted while it sends, so the wait uses a guarded pointer and accepts
    // both a deleted and a hidden window.
    QPointer<TMessageEditForm> guard(form);
    form->SendClick();
    ASSERT_TRUE(qrvltest::waitUntil([&] { return !guard || !guard->isVisible(); }));
    // SendImmediately is off, so the message goes out in this run, started after the window has
    // finished with it.
    ASSERT_TRUE(runSend());
    QJsonObject envelope;
    const QByteArray source = received(&envelope);
    ASSERT_FALSE(source.isEmpty()) << "nothing arrived";
    EXPECT_EQ(envelope.value(QStringLiteral("to")).toArray().toVariantList(),
              QVariantList{QStringLiteral("bob@example.net")});
    EXPECT_EQ(envelope.value(QStringLiteral("login")).toString(), QStringLiteral("mailer"));

    // Reads the received source with the program's own message classes, to get the body and the
    // files out of the MIME structure.
    TMessageList list(fresh.get());
    TMessage *message = list.AddNew();
    message->SetSourceText(source);
    const QByteArray body = message->BodyText().toUtf8();

    // The files that arrived, by name.
    message->SetidAccount(account->idAccount());
    message->SetidFolder(folderOf(*account, mftInbox));
    // The attachments are looked up by the message's item id, so the message is stored before the
    // list below is made.
    list.Store(false);
    TAttachmentList files(fresh.get(), message->idItem());
    LoadAttachments(files, true);
    std::map<QString, QByteArray> arrived;
    for (int i = 0; i < files.Count(); ++i)
        arrived[files.Get(i)->FileName()] = AttachmentData(*files.Get(i));
    // One file is expected in each case: the public key, or notes.txt in the form in which it was
    // sent.
    ASSERT_EQ(arrived.size(), 1u) << source.toStdString();

    if (c.AttachKey) {
        const QByteArray key = arrived.begin()->second;
        EXPECT_TRUE(arrived.begin()->first.endsWith(QStringLiteral(".asc")));
        const TPGPSendRun imported = gpg({QStringLiteral("--import")}, key);
        ASSERT_EQ(imported.Code, 0) << imported.Err.toStdString();
        TPGPKeyring ring;
        ring.Load(pgpSender().PublicData);
        EXPECT_TRUE(imported.Out.contains("IMPORT_OK")) << imported.Out.toStdString();
        // Searching by address shows that the user name was imported along with the key. The colon
        // format prints the full fingerprint without spaces, so it can be compared with the one
        // read from the generated pair.
        const TPGPSendRun listed = gpg({QStringLiteral("--with-colons"), QStringLiteral("--list-keys"),
                                        QStringLiteral("test@example.org")});
        EXPECT_EQ(listed.Code, 0) << listed.Err.toStdString();
        EXPECT_TRUE(listed.Out.contains(ring.Key(0).Fingerprint.toLatin1())) << listed.Out.toStdString();
        EXPECT_TRUE(body.contains(pgpSendText.toUtf8())) << body.toStdString();
        // This message is neither signed nor encrypted, so the checks below do not apply to it.
        return;
    }

    TPGPKeyring sender;
    sender.Load(pgpSender().PublicData);
    const QByteArray senderPrint = sender.Key(0).Fingerprint.toLatin1();
    if (c.Encrypt) {
        // The armour stands directly in the message's text, which is why the body can be handed to
        // gpg as it is.
        EXPECT_TRUE(body.startsWith("-----BEGIN PGP MESSAGE-----")) << body.toStdString();
        EXPECT_FALSE(source.contains(pgpSendText.toUtf8()));
        const TPGPSendRun read = gpg({QStringLiteral("--decrypt")}, body);
        ASSERT_EQ(read.Code, 0) << read.Err.toStdString();
        EXPECT_TRUE(read.Out.contains("DECRYPTION_OKAY")) << read.Out.toStdString();
        EXPECT_TRUE(read.Out.contains(pgpSendText.toUtf8())) << read.Out.toStdString();
        // Works in both directions: a signature must be found when signing was chosen and must be
        // absent when it was not.
        EXPECT_EQ(read.Out.contains("GOODSIG"), c.Sign) << read.Out.toStdString();
        // VALIDSIG is followed by the signing key's full fingerprint, which ties the signature to
        // this very key and not merely to a matching user name.
        if (c.Sign)
            EXPECT_TRUE(read.Out.contains("VALIDSIG " + senderPrint)) << read.Out.toStdString();
        // The file went out encrypted under a ".pgp" name.
        const auto file = arrived.find(QStringLiteral("notes.txt.pgp"));
        ASSERT_NE(file, arrived.end());
        EXPECT_FALSE(file->second.contains(pgpSendFile));
        // The file is an OpenPGP message of its own, so it is decrypted separately from the body.
        const TPGPSendRun opened = gpg({QStringLiteral("--decrypt")}, file->second);
        ASSERT_EQ(opened.Code, 0) << opened.Err.toStdString();
        EXPECT_TRUE(opened.Out.contains(pgpSendFile)) << opened.Out.toStdString();
    } else {
        EXPECT_TRUE(body.startsWith("-----BEGIN PGP SIGNED MESSAGE-----")) << body.toStdString();
        // Verifying needs the sender's public key, which was imported at the start of the test.
        const TPGPSendRun read = gpg({QStringLiteral("--verify")}, body);
        ASSERT_EQ(read.Code, 0) << read.Err.toStdString();
        EXPECT_TRUE(read.Out.contains("GOODSIG")) << read.Out.toStdString();
        EXPECT_TRUE(read.Out.contains("VALIDSIG " + senderPrint)) << read.Out.toStdString();
        // A changed text no longer verifies.
        QByteArray forged = body;
        // "Meet at noon by the river." becomes "Meet at nine by the river." The armour and
        // signature stay intact, so the failure comes from the changed text alone.
        forged.replace("noon", "nine");
        EXPECT_NE(gpg({QStringLiteral("--verify")}, forged).Code, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Sends, ComposerPGPSendTest,
                         ::testing::Values(PGPSendCase{"Signed", true, false, false},
                                           PGPSendCase{"Encrypted", false, true, false},
                                           PGPSendCase{"SignedAndEncrypted", true, true, false},
                                           PGPSendCase{"PublicKeyAttached", false, false, true}),
                         [](const ::testing::TestParamInfo<PGPSendCase> &Info) {
                             // Gives readable names such as
                             // "Sends/ComposerPGPSendTest.WhatArrivesReadsInGpg/Signed" in place
                             // of an index.
                             return std::string(Info.param.Name);
                         });

} // namespace
} // namespace composertest
