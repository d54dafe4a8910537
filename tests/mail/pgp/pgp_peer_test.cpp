// Keys and messages both ways between our store and gpg, in a private gpg home per test.

#include "tests/mail/pgp/pgp_fixture.h"

#include <QFile>

namespace {

using pgptest::Gpg;
using pgptest::PGPStoreTest;
using pgptest::ScriptedPrompts;
using pgptest::SmallKeyPair;

using pgptest::Ann;
const QString &Text = pgptest::SampleText;

// Adds a gpg with its own home to the database fixture. The key members stay empty until a test
// calls makeGpgKey.
class PGPPeerTest : public PGPStoreTest
{
protected:
    void SetUp() override
    {
        // The base goes first: it sets up the database that the tests reach through fresh.
        PGPStoreTest::SetUp();
        // A skip in SetUp also keeps the test body from running.
        if (!gpg.Available())
            GTEST_SKIP() << "gpg is not installed";
    }
    // A small gpg key pair without passphrase for Carol, exported (armoured public, binary secret).
    void makeGpgKey()
    {
        // The empty argument after --passphrase makes a key without one, and gpg has nothing to
        // ask for in batch mode.
        gpg.Run({QStringLiteral("--passphrase"), QString(), QStringLiteral("--quick-gen-key"),
                 QStringLiteral("Carol <carol@example.org>"), QStringLiteral("rsa1024"),
                 QStringLiteral("sign"), QStringLiteral("never")});
        ASSERT_TRUE(gpg.LastError.isEmpty()) << gpg.LastError.toStdString();
        // A small primary key signs; a small subkey of its own encrypts.
        const QByteArray colons = gpg.Run({QStringLiteral("--with-colons"), QStringLiteral("--list-keys"),
                                           QStringLiteral("carol@example.org")});
        // In the colon listing the fingerprint is the tenth field of an "fpr" record, index 9
        // after the split. Only the first such record is kept, which is the primary key's;
        // --quick-add-key needs exactly that fingerprint.
        for (const QByteArray &line : colons.split('\n'))
            if (line.startsWith("fpr:") && fingerprint.isEmpty())
                fingerprint = QString::fromLatin1(line.split(':').value(9));
        ASSERT_FALSE(fingerprint.isEmpty()) << colons.toStdString();
        gpg.Run({QStringLiteral("--passphrase"), QString(), QStringLiteral("--quick-add-key"), fingerprint,
                 QStringLiteral("rsa1024"), QStringLiteral("encr"), QStringLiteral("never")});
        ASSERT_TRUE(gpg.LastError.isEmpty()) << gpg.LastError.toStdString();
        // One export is armoured and the other binary, so the import test covers both forms.
        gpgPublic = gpg.Run(
            {QStringLiteral("--armor"), QStringLiteral("--export"), QStringLiteral("carol@example.org")});
        gpgSecret = gpg.Run({QStringLiteral("--passphrase"), QString(),
                             QStringLiteral("--export-secret-keys"), QStringLiteral("carol@example.org")});
        ASSERT_FALSE(gpgPublic.isEmpty()) << gpg.LastError.toStdString();
        ASSERT_FALSE(gpgSecret.isEmpty()) << gpg.LastError.toStdString();
    }

    Gpg gpg;
    QByteArray gpgPublic, gpgSecret;
    QString fingerprint;
};

TEST_F(PGPPeerTest, GpgKeysImportAndItsMessagesUnwrap)
{
    makeGpgKey();
    TPGPKeyring ring;
    ring.Load(gpgPublic);
    ring.Load(gpgSecret); // binary secret block
    // The public and the secret block belong to the same key and must merge into one entry, not
    // two.
    ASSERT_EQ(ring.Count(), 1);
    EXPECT_TRUE(ring.Key(0).HasSecret);
    TPGPKeyList list(fresh.get());
    // UnwrapPGPText below gets the database and not this ring, so the keys have to be stored
    // first.
    list.ImportKeyring(ring);
    list.StoreAll(false);
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(list.Get(0)->Emails(), QStringList{QStringLiteral("carol@example.org")});

    // Trust is taken as given, so the outcome does not hang on gpg's trust database. The
    // fingerprint names the key; gpg picks its encrypting subkey.
    const QByteArray encrypted =
        gpg.Run({QStringLiteral("--armor"), QStringLiteral("--trust-model"), QStringLiteral("always"),
                 QStringLiteral("--recipient"), fingerprint, QStringLiteral("--encrypt")},
                Text.toUtf8());
    ASSERT_FALSE(encrypted.isEmpty()) << gpg.LastError.toStdString();
    // No signer is named: the home holds a single secret key, which gpg then uses by default.
    const QByteArray clearSigned =
        gpg.Run({QStringLiteral("--passphrase"), QString(), QStringLiteral("--clearsign")}, Text.toUtf8());
    ASSERT_FALSE(clearSigned.isEmpty()) << gpg.LastError.toStdString();

    // The key has no passphrase: an empty answer would count as a cancel, so none is asked.
    ScriptedPrompts prompts({});
    // The first message needs the stored secret subkey, the second only the public primary key.
    for (const QByteArray &message : {encrypted, clearSigned}) {
        bool success = false;
        TPGPEvents events(nullptr);
        const QString out = UnwrapPGPText(
            fresh.get(), nullptr, QString::fromUtf8(message), success,
            [&](const TPGPKeyring &k, const QList<TPGPSignatureCheck> &c) { events.Signatures(k, c); });
        EXPECT_TRUE(success) << message.left(40).toStdString();
        // Clear signing leaves the line end before the signature out of the signed text, so the
        // ends are trimmed for both.
        EXPECT_EQ(out.trimmed(), Text.trimmed());
        // The encrypted message was made without --sign and has no signature to judge.
        if (message == clearSigned)
            EXPECT_TRUE(events.SignatureValid) << events.SignatureText.toStdString();
    }
}

TEST_F(PGPPeerTest, OurKeysAndMessagesPassGpg)
{
    const TPGPKeyPair &pair = SmallKeyPair(Ann);
    TPGPKeyList list(fresh.get());
    storeKey(list, pair, true);
    TPGPKeyring ring;
    // Read back from the database, so that gpg gets the key as the store keeps it and not as it
    // was generated.
    PGPKeyringFromDatabase(fresh.get(), ring);

    const QByteArray exportedSecret = ring.ExportSecret(pair.idKey, true);
    // Both blocks go in as one input; the line break keeps the end of the first and the start of
    // the second on separate lines. The passphrase goes along because the secret part is
    // protected.
    gpg.Run({QStringLiteral("--passphrase"), QString::fromLatin1(pgptest::Passphrase),
             QStringLiteral("--import")},
            ring.ExportPublic(pair.idKey, true) + "\r\n" + exportedSecret);
    ASSERT_TRUE(gpg.LastError.isEmpty()) << gpg.LastError.toStdString();
    const QByteArray listed =
        gpg.Run({QStringLiteral("--with-colons"), QStringLiteral("--list-secret-keys")});
    EXPECT_TRUE(listed.contains(PGPIntToKeyID(pair.idKey).toLatin1())) << listed.toStdString();

    // One answer is enough: signing unlocks the secret key, while encrypting uses only the public
    // subkey.
    ScriptedPrompts prompts({QString::fromLatin1(pgptest::Passphrase)});
    TPGPEvents events(nullptr);
    // Encrypted to the subkey and signed by the primary key, as their roles demand.
    const QByteArray message =
        PGPWriteMessage(ring, events, Text.toUtf8(), {ring.Key(0).Subkeys.at(0).KeyID}, ring.Key(0).KeyID);
    // Status lines go to a file of their own so that standard output holds nothing but the
    // decrypted text. The file lies in gpg's home and goes with it.
    const QString statusFile = gpg.Home() + QStringLiteral("/status");
    const QByteArray decrypted =
        gpg.Run({QStringLiteral("--passphrase"), QString::fromLatin1(pgptest::Passphrase),
                 QStringLiteral("--status-file"), statusFile, QStringLiteral("--decrypt")},
                message);
    // Compared without trimming: an encrypted message keeps its final line end, unlike a
    // clear-signed one.
    EXPECT_EQ(QString::fromUtf8(decrypted), Text) << gpg.LastError.toStdString();
    QFile status(statusFile);
    ASSERT_TRUE(status.open(QIODevice::ReadOnly));
    // Decryption alone would not show that gpg also accepted the signature; GOODSIG does.
    EXPECT_TRUE(status.readAll().contains("[GNUPG:] GOODSIG"));
}

} // namespace

namespace {

// Runs sq with the files of Folder; its standard output, or empty with Error set.
QByteArray runSq(const QStringList &Args, QString &Error)
{
    // Cleared on entry, so Error speaks of the latest call only and has to be checked before the
    // next one.
    Error.clear();
    QProcess p;
    p.start(QStringLiteral("sq"), Args);
    if (!p.waitForStarted()) {
        Error = QStringLiteral("sq did not start");
        return {};
    }
    // Ends standard input, so that sq cannot wait for more of it.
    p.closeWriteChannel();
    p.waitForFinished(60000);
    // A failure sets Error, but whatever sq had written by then is still returned; callers go by
    // Error and not by an empty result.
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        Error = QString::fromUtf8(p.readAllStandardError());
    return p.readAllStandardOutput();
}

// Returns nothing because ASSERT_TRUE needs a void function. The file is closed when f goes, so
// the data is on disk before sq is started on it.
void writeFile(const QString &Path, const QByteArray &Data)
{
    QFile f(Path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(Data);
}

// Built on PGPStoreTest and not on PGPPeerTest, whose SetUp would skip it where gpg is missing.
TEST_F(PGPStoreTest, OurKeysAndMessagesPassSq)
{
    QString error;
    // Only a probe: sq that cannot start or fails here counts as not installed.
    runSq({QStringLiteral("--version")}, error);
    if (!error.isEmpty())
        GTEST_SKIP() << "sq is not installed";
    // sq's policy refuses RSA keys below 2048 bits for encryption: the default size here.
    TPGPKeyParams params;
    // KeySizeIndex is left alone on purpose, unlike in SmallKeyPair, which sets it to 0.
    params.UserName = Ann;
    params.Passphrase = QString::fromLatin1(pgptest::Passphrase);
    const TPGPKeyPair pair = GeneratePGPKeyPair(params);
    TPGPKeyList list(fresh.get());
    storeKey(list, pair, true);
    TPGPKeyring ring;
    PGPKeyringFromDatabase(fresh.get(), ring);
    QTemporaryDir dir;
    const QString cert = dir.filePath(QStringLiteral("ann.asc")),
                  secret = dir.filePath(QStringLiteral("ann-secret.asc"));
    writeFile(cert, ring.ExportPublic(pair.idKey, true));
    writeFile(secret, ring.ExportSecret(pair.idKey, true));

    const QByteArray inspected = runSq({QStringLiteral("inspect"), cert}, error);
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    EXPECT_TRUE(inspected.contains("OpenPGP Certificate")) << inspected.toStdString();
    EXPECT_TRUE(inspected.contains(ring.Key(0).Fingerprint.toLatin1())) << inspected.toStdString();
    const QByteArray inspectedSecret = runSq({QStringLiteral("inspect"), secret}, error);
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    // Shows that the export carries secret packets; a public-only export would be inspected
    // without an error too.
    EXPECT_TRUE(inspectedSecret.contains("Transferable Secret Key")) << inspectedSecret.toStdString();

    // sq encrypts to our key; we decrypt.
    const QString plain = dir.filePath(QStringLiteral("plain.txt"));
    writeFile(plain, Text.toUtf8());
    const QByteArray encrypted =
        runSq({QStringLiteral("encrypt"), QStringLiteral("--recipient-cert"), cert, plain}, error);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    ScriptedPrompts prompts({QString::fromLatin1(pgptest::Passphrase)});
    bool success = false;
    // No signature callback is given, since the message is only encrypted.
    EXPECT_EQ(UnwrapPGPText(fresh.get(), nullptr, QString::fromUtf8(encrypted), success, {}), Text);
    EXPECT_TRUE(success);

    // We sign; sq verifies.
    TPGPEvents events(nullptr);
    const QString signedFile = dir.filePath(QStringLiteral("signed.asc"));
    // These hooks replace those of the earlier object, so this answer serves the signing.
    ScriptedPrompts signPrompts({QString::fromLatin1(pgptest::Passphrase)});
    // With no recipients the text is signed but not encrypted.
    writeFile(signedFile, PGPWriteMessage(ring, events, Text.toUtf8(), {}, ring.Key(0).KeyID));
    const QByteArray verified =
        runSq({QStringLiteral("verify"), QStringLiteral("--signer-cert"), cert, signedFile}, error);
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    EXPECT_EQ(QString::fromUtf8(verified).trimmed(), Text.trimmed());
}

} // namespace
