// Key generation: the refused values, the sizes and expiry sent to the library, and the generator
// that reports from its thread by a queued signal.

#include "tests/mail/pgp/pgp_fixture.h"

#include "tests/common/wait_until.h"

#include <QDate>
#include <QSignalSpy>

namespace {

TEST(PGPGenerate, ValuesThatCannotMakeAKeyAreRefused)
{
    // Half a day is added so that the time of day plays a part: the dates below are midnights.
    const TDateTime today = qrvl::EncodeDate(2026, 12, 14) + 0.5;
    struct Case
    {
        const char *passphrase;
        TDateTime expires;
        int error;
    };
    // The limit lies between 14 and 15 December: the 15th is only half a day after today's noon
    // and still passes.
    const Case cases[] = {
        {"pw", 0, 0},
        {"", 0, 4461},
        {"pw", qrvl::EncodeDate(2026, 12, 14), 4462}, // today would read as "never"
        {"pw", qrvl::EncodeDate(2026, 12, 1), 4462},
        {"pw", qrvl::EncodeDate(2026, 12, 15), 0},
    };
    for (const Case &c : cases) {
        TPGPKeyParams p;
        p.Passphrase = QString::fromLatin1(c.passphrase);
        p.Expires = c.expires;
        EXPECT_EQ(PGPKeyParamsError(p, today), c.error) << c.passphrase << ' ' << c.expires;
    }
    // From noon to that midnight there are 364.5 days, yet 365 are expected: whole dates count,
    // not hours.
    EXPECT_EQ(PGPExpiryDays(qrvl::EncodeDate(2027, 12, 14), today), 365);
    EXPECT_EQ(PGPExpiryDays(0, today), 0);
}

TEST(PGPGenerate, KeySizesByTypeAndIndex)
{
    struct Case
    {
        int type, index, primary, sub;
    };
    // With type 0 both sizes follow the index. With type 1 the primary key stays at 1024 bits and
    // only the subkey grows, up to 4096, so indexes 2 and 3 give the same pair.
    const Case cases[] = {
        {0, 0, 1024, 1024}, {0, 1, 2048, 2048}, {0, 3, 8192, 8192},
        {1, 0, 1024, 1024}, {1, 2, 1024, 4096}, {1, 3, 1024, 4096},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(PGPPrimaryKeyBits(c.type, c.index), c.primary) << c.type << c.index;
        EXPECT_EQ(PGPSubkeyBits(c.type, c.index), c.sub) << c.type << c.index;
    }
}

TEST(PGPGenerate, TheGeneratorReportsByQueuedSignalWithAUsableKeyPair)
{
    TPGPKeyGenerator generator;
    // Connected before Start, so the signal cannot pass unseen.
    QSignalSpy finished(&generator, &TPGPKeyGenerator::Finished);
    TPGPKeyParams p;
    p.UserName = QStringLiteral("Gen Erator <gen@example.org>");
    p.Passphrase = QStringLiteral("pw");
    p.KeySizeIndex = 0;
    // A TDateTime counts in days, so this is 30 days from now.
    p.Expires = qrvl::QDateTimeToDateTime(QDateTime::currentDateTime()) + 30;
    ASSERT_TRUE(generator.Start(p));
    EXPECT_FALSE(generator.Start(p)); // one at a time
    ASSERT_TRUE(qrvltest::waitUntil([&] { return finished.count() == 1; }, 120000));
    // The signal's first argument tells whether generation succeeded.
    EXPECT_TRUE(finished.at(0).at(0).toBool()) << generator.Error().toStdString();

    TPGPKeyring ring;
    // Both halves are loaded because HasSecret is checked below.
    ring.Load(generator.Result().PublicData + generator.Result().SecretData);
    ASSERT_EQ(ring.Count(), 1);
    const TPGPPublicKey &key = ring.Key(0);
    EXPECT_EQ(key.idKey, generator.Result().idKey);
    EXPECT_EQ(PGPKeyDisplayName(&key), p.UserName);
    EXPECT_TRUE(key.HasSecret);
    EXPECT_EQ(key.Algorithm, 1);
    EXPECT_EQ(key.Bits, 1024);
    // The roles are split: the primary key signs and its one subkey encrypts.
    EXPECT_TRUE(key.CanSign);
    EXPECT_FALSE(key.CanEncrypt);
    ASSERT_EQ(key.Subkeys.size(), 1u);
    EXPECT_TRUE(key.Subkeys[0].CanEncrypt);
    // The key holds its lifetime in seconds from its creation, not a date: 30 days make 2592000.
    EXPECT_EQ(key.Expiration, 30u * 86400u);

    p.Passphrase.clear();
    // This time the values are refused, not a second run: the error is the table's 4461 for an
    // empty passphrase and is there as soon as Start returns.
    EXPECT_FALSE(generator.Start(p));
    EXPECT_EQ(generator.Error(), LangText(4461));
}

} // namespace

namespace {

TEST(PGPGenerate, KeyType1MakesADSAPrimaryKeyWithAnElgamalSubkey)
{
    TPGPKeyParams p;
    p.UserName = QStringLiteral("Dee Ess <dee@example.org>");
    p.Passphrase = QStringLiteral("pw");
    p.KeyType = 1;
    p.KeySizeIndex = 0;
    TPGPKeyring ring;
    // Called directly, so the pair is there on return without a signal to wait for.
    const TPGPKeyPair pair = GeneratePGPKeyPair(p);
    ring.Load(pair.PublicData + pair.SecretData);
    ASSERT_EQ(ring.Count(), 1);
    const TPGPPublicKey &key = ring.Key(0);
    // OpenPGP's algorithm number for DSA; the subkey's 16 below is Elgamal, which can only encrypt
    // here.
    EXPECT_EQ(key.Algorithm, 17);
    EXPECT_EQ(key.Bits, 1024);
    ASSERT_EQ(key.Subkeys.size(), 1u);
    EXPECT_EQ(key.Subkeys[0].Algorithm, 16);
    EXPECT_EQ(key.Subkeys[0].Bits, 1024);
    EXPECT_TRUE(key.Subkeys[0].CanEncrypt);
}

} // namespace
