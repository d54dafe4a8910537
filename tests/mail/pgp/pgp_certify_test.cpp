// Certifying and revoking user ids through gpg in a throw-away home: the new signatures come back
// in the key's packets, a wrong passphrase is told apart, and a revoked key shows as revoked.

#include "tests/mail/pgp/pgp_fixture.h"

#include "mail/pgp/pgp_certify.h"

#include <rnp/rnp.h>
#include <rnp/rnp_err.h>

#include <cstring>

namespace {

using pgptest::Ann;
using pgptest::SmallKeyPair;

// The secret half of Bob's key is not loaded below: he is certified, Ann signs.
const QString Bob = QStringLiteral("Bob Baker <bob@example.org>");

// Answers rnp's passphrase requests with the shared test passphrase.
bool pass(rnp_ffi_t, void *, rnp_key_handle_t, const char *, char buf[], size_t size)
{
    // Equality is refused too, because strcpy also writes the closing NUL: the 13 characters of
    // "correct horse" need a buffer of at least 14.
    if (std::strlen(pgptest::Passphrase) >= size)
        return false;
    std::strcpy(buf, pgptest::Passphrase);
    return true;
}

TEST(PGPCertify, AUserIdCertifiedByAnotherKeyCarriesItsSignature)
{
    TPGPKeyring ring;
    ring.Load(SmallKeyPair(Ann).PublicData + SmallKeyPair(Ann).SecretData);
    ring.Load(SmallKeyPair(Bob).PublicData);
    const qint64 ann = SmallKeyPair(Ann).idKey, bob = SmallKeyPair(Bob).idKey;

    EXPECT_THROW(PGPCertifyUserID(ring, bob, Bob, ann, QStringLiteral("wrong")), EPGPBadPassphrase);

    const QByteArray updated =
        PGPCertifyUserID(ring, bob, Bob, ann, QString::fromLatin1(pgptest::Passphrase));
    // The call returns key data, so it is loaded into the ring before the signature is looked up
    // there.
    ring.Load(updated);
    const TPGPPublicKey &key = ring.Key(ring.IndexOfID(bob));
    ASSERT_EQ(key.UserIDs.size(), 1);
    QStringList signers;
    for (const TPGPSignature &s : key.UserIDs[0].Signatures)
        signers.append(s.SignerKeyID);
    // Bob's own self-signature sits on the user id as well, so Ann is searched for among the
    // signers.
    EXPECT_TRUE(signers.contains(PGPIntToKeyID(ann))) << signers.join(u',').toStdString();
    EXPECT_FALSE(IsKeyRevoked(key));
}

TEST(PGPCertify, ARevokedUserIdMakesTheKeyRevoked)
{
    // gpg keeps the last valid user id: the key gets a second one first.
    TPGPKeyring ring;
    ring.Load(SmallKeyPair(Ann).PublicData + SmallKeyPair(Ann).SecretData);
    const qint64 ann = SmallKeyPair(Ann).idKey;
    rnp_key_handle_t h = nullptr;
    ASSERT_EQ(rnp_locate_key(ring.Handle(), "keyid", PGPIntToKeyID(ann).toLatin1().constData(), &h),
              RNP_SUCCESS);
    // Adding a user id makes a self-signature, which needs Ann's protected secret key unlocked
    // through this provider.
    rnp_ffi_set_pass_provider(ring.Handle(), pass, nullptr);
    ASSERT_EQ(rnp_key_add_uid(h, "Ann Archer <archer@example.net>", nullptr, 0, 0, false), RNP_SUCCESS);
    rnp_key_handle_destroy(h);
    // The user id was added through rnp's own handle, so the ring has to read the key again.
    ring.Refresh(ann);

    const QString second = QStringLiteral("Ann Archer <archer@example.net>");
    ring.Load(PGPRevokeUserID(ring, ann, second, QString::fromLatin1(pgptest::Passphrase)));
    const TPGPPublicKey &key = ring.Key(ring.IndexOfID(ann));
    EXPECT_TRUE(IsKeyRevoked(key));
    // IsKeyRevoked does not tell which user id was revoked; this looks for the revocation
    // signature on the second one.
    bool revocation = false;
    for (const TPGPUserID &uid : key.UserIDs)
        for (const TPGPSignature &s : uid.Signatures)
            revocation = revocation || (uid.Text == second && s.Type == PGPSigCertRevocation);
    EXPECT_TRUE(revocation);
}

} // namespace
