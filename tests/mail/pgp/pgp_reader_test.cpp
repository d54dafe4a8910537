// Unwrapping and writing messages with the stored keys: round trips of non-Latin text, the
// passphrase prompts (wrong passphrase, cancel) and the signature status.

#include "tests/mail/pgp/pgp_fixture.h"

#include "app/core/language.h"

namespace {

using pgptest::PGPStoreTest;
using pgptest::ScriptedPrompts;
using pgptest::SmallKeyPair;

using pgptest::Ann;
const QString &Text = pgptest::SampleText;

class PGPReaderTest : public PGPStoreTest
{
protected:
    void SetUp() override
    {
        PGPStoreTest::SetUp();
        TPGPKeyList list(fresh.get());
        // Stored with its secret part, since the tests both sign and decrypt as Ann. UnwrapPGPText
        // reads the same database from which ring is filled.
        storeKey(list, SmallKeyPair(Ann), true);
        PGPKeyringFromDatabase(fresh.get(), ring);
    }
    // Writes Text as Ann: encrypted when there are recipients, clear-signed when there are none.
    // Its ScriptedPrompts clears the global hooks on return, so a test has to set up its own
    // prompts after calling this, not before.
    QString write(const QStringList &recipients, bool sign)
    {
        ScriptedPrompts prompts({QString::fromLatin1(pgptest::Passphrase)});
        TPGPEvents events(nullptr);
        const QString self = PGPIntToKeyID(SmallKeyPair(Ann).idKey);
        return QString::fromUtf8(
            PGPWriteMessage(ring, events, Text.toUtf8(), recipients, sign ? self : QString()));
    }
    // The primary key cannot encrypt, so messages are addressed to its subkey.
    QString annSubkey() const { return ring.Key(0).Subkeys.at(0).KeyID; }

    TPGPKeyring ring;
};

TEST_F(PGPReaderTest, EncryptedAndSignedTextRoundTrips)
{
    const QString message = write({annSubkey()}, true);
    EXPECT_TRUE(message.startsWith(QStringLiteral("-----BEGIN PGP MESSAGE-----")));
    EXPECT_TRUE(message.contains(QStringLiteral("\nVersion: Quorvantelix Mail")));

    ScriptedPrompts prompts({QString::fromLatin1(pgptest::Passphrase)});
    bool success = false;
    QList<TPGPSignatureCheck> seen;
    TPGPEvents events(nullptr);
    // The line in front of the block must vanish: the result is compared with Text alone.
    const QString out =
        UnwrapPGPText(fresh.get(), nullptr, QStringLiteral("Before\n") + message, success,
                      [&](const TPGPKeyring &keyring, const QList<TPGPSignatureCheck> &checks) {
                          // The checks are kept for the test and also passed on to events, which
                          // turns them into the status text.
                          seen = checks;
                          events.Signatures(keyring, checks);
                      });
    EXPECT_TRUE(success);
    EXPECT_EQ(out, Text);
    // One prompt for decrypting; checking the signature needs only the public key.
    EXPECT_EQ(prompts.Prompts.size(), 1);
    EXPECT_TRUE(prompts.Prompts.value(0).contains(Ann)) << prompts.Prompts.value(0).toStdString();
    ASSERT_EQ(seen.size(), 1);
    EXPECT_EQ(seen[0].Status, pssValid);
    EXPECT_TRUE(events.SignatureValid);
    EXPECT_TRUE(events.SignatureText.contains(Ann)) << events.SignatureText.toStdString();
    EXPECT_TRUE(events.SignatureText.contains(PGPIntToKeyID(SmallKeyPair(Ann).idKey)));
}

TEST_F(PGPReaderTest, AWrongPassphraseShowsText93AndAsksAgain)
{
    const QString message = write({annSubkey()}, false);
    // Taken in order: the first prompt gets the wrong passphrase, the second the right one.
    ScriptedPrompts prompts({QStringLiteral("wrong"), QString::fromLatin1(pgptest::Passphrase)});
    bool success = false;
    const QString out = UnwrapPGPText(fresh.get(), nullptr, message, success, {});
    EXPECT_TRUE(success);
    EXPECT_EQ(out, Text);
    EXPECT_EQ(prompts.Prompts.size(), 2);
    EXPECT_EQ(prompts.Errors, QStringList{LangText(93)});
    // Only the refused passphrase is forgotten; the one that worked stays.
    EXPECT_EQ(prompts.Forgotten.size(), 1);
}

TEST_F(PGPReaderTest, CancelReturnsTheInputWithoutAnErrorBox)
{
    const QString message = write({annSubkey()}, false);
    // An empty answer makes the password hook return false, which is a cancel.
    ScriptedPrompts prompts({QString()});
    // Starts as true so that the check below proves the call resets it.
    bool success = true;
    EXPECT_EQ(UnwrapPGPText(fresh.get(), nullptr, message, success, {}), message);
    EXPECT_FALSE(success);
    EXPECT_EQ(prompts.Prompts.size(), 1);
    EXPECT_TRUE(prompts.Errors.isEmpty());
}

TEST_F(PGPReaderTest, TextsWithoutPGPBlocksAndDamagedBlocksComeBackUnchanged)
{
    const QString message = write({annSubkey()}, false);
    QString damaged = message;
    // Overwrites the fifth to fourteenth character of a line without changing the length. The @
    // sign is not in the base64 alphabet, so the armour is damaged while its BEGIN and END lines
    // stay whole.
    damaged.replace(message.indexOf(u'\n', 80) + 5, 10, QStringLiteral("@@@@@@@@@@"));
    // The last input is well-formed base64 for three zero bytes, but an OpenPGP packet starts with
    // a byte whose top bit is set.
    const QString inputs[] = {
        QStringLiteral("Plain text, begin pgp message in lower case"), damaged,
        QStringLiteral("-----BEGIN PGP MESSAGE-----\n\nAAAA\n-----END PGP MESSAGE-----\n")};
    for (const QString &input : inputs) {
        // The right passphrase is at hand, so a failure cannot come from a missing answer.
        ScriptedPrompts prompts({QString::fromLatin1(pgptest::Passphrase)});
        bool success = true;
        EXPECT_EQ(UnwrapPGPText(fresh.get(), nullptr, input, success, {}), input);
        EXPECT_FALSE(success);
    }
}

TEST_F(PGPReaderTest, ClearSignedTextOfAnUnknownSignerComesBackWithText6076)
{
    const QString signedText = write({}, true);
    ASSERT_TRUE(signedText.startsWith(QStringLiteral("-----BEGIN PGP SIGNED MESSAGE-----")));
    // Verified against an empty store: the signer is unknown.
    TPGPKeyList list(fresh.get());
    list.LoadAll();
    // The ring of the fixture still holds Ann's key, but UnwrapPGPText looks in the database,
    // where it is now gone.
    list.DeleteKey(SmallKeyPair(Ann).idKey, false);

    bool success = false;
    TPGPEvents events(nullptr);
    const QString out =
        UnwrapPGPText(fresh.get(), nullptr, signedText, success,
                      [&](const TPGPKeyring &keyring, const QList<TPGPSignatureCheck> &checks) {
                          events.Signatures(keyring, checks);
                      });
    // Success means that the text was taken out of its block, not that the signature holds; that
    // is what SignatureValid tells.
    EXPECT_TRUE(success);
    EXPECT_EQ(out.trimmed(), Text.trimmed());
    EXPECT_FALSE(events.SignatureValid);
    EXPECT_EQ(events.SignatureText, LangText(6076));
}

TEST(PGPEventsStatus, ValidOnlyWhenEverySignatureVerifies)
{
    EnglishTexts english;
    TPGPKeyring ring;
    ring.Load(SmallKeyPair(Ann).PublicData);
    const QString id = ring.Key(0).KeyID;
    struct Case
    {
        QList<TPGPSignatureStatus> statuses;
        bool valid;
    };
    // The mixed pair comes in both orders, so neither the first nor the last status may decide
    // alone. No signatures at all must not count as valid.
    const Case cases[] = {
        {{pssValid}, true},
        {{pssValid, pssInvalid}, false},
        {{pssInvalid, pssValid}, false},
        {{}, false},
    };
    for (const Case &c : cases) {
        QList<TPGPSignatureCheck> checks;
        // The checks carry Ann's key id, which lets the status text name her from the ring.
        for (TPGPSignatureStatus s : c.statuses)
            checks.append({id, 0, s});
        TPGPEvents events(nullptr);
        events.Signatures(ring, checks);
        EXPECT_EQ(events.SignatureValid, c.valid) << c.statuses.size();
        if (!checks.isEmpty())
            EXPECT_TRUE(events.SignatureText.contains(Ann));
    }
}

} // namespace

namespace {

TEST_F(PGPReaderTest, OutputThatIsNotUTF8IsReadAsWindows1252)
{
    ScriptedPrompts prompts(
        {QString::fromLatin1(pgptest::Passphrase), QString::fromLatin1(pgptest::Passphrase)});
    TPGPEvents events(nullptr);
    // The literal is split because a hex escape takes in every hex digit that follows: "\xDFe" and
    // "\x805" would each be read as one character. FC, DF and 80 are ü, ß and € in Windows-1252.
    // They are not valid UTF-8 here, and in Latin-1 80 would be a control character, so the euro
    // sign tells the two code pages apart.
    const QByteArray message = PGPWriteMessage(ring, events,
                                               QByteArray("Gr\xFC\xDF"
                                                          "e \x80"
                                                          "5"),
                                               {annSubkey()}, {});
    bool success = false;
    EXPECT_EQ(UnwrapPGPText(fresh.get(), nullptr, QString::fromLatin1(message), success, {}),
              QStringLiteral("Grüße €5"));
    EXPECT_TRUE(success);
}

} // namespace
