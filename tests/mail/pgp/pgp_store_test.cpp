// The key store against a real database: rows through PGPKeyView per user, the packets and
// addresses that come back, the import that must not drop a secret key, and the key choice for
// encrypting and signing.

#include "tests/mail/pgp/pgp_fixture.h"

#include "db/db_connection.h"

#include "db/engine/ib_sql.h"

#include <rnp/rnp.h>
#include <rnp/rnp_err.h>

#include <cstring>

namespace {

using pgptest::PGPStoreTest;
using pgptest::SmallKeyPair;

using pgptest::Ann;
const QString Bob = QStringLiteral("Bob Baker <Bob@Example.org>");

TEST_F(PGPStoreTest, KeysStoreLoadAndDeleteThroughTheUsersView)
{
    const TPGPKeyPair &pair = SmallKeyPair(Ann);
    {
        // The first list lives only in this block, so what is checked further down has to come out
        // of the database and not out of this list.
        TPGPKeyList list(fresh.get());
        TPGPKey *entry = storeKey(list, pair, true);
        EXPECT_FALSE(entry->Modified);
        EXPECT_EQ(entry->idKey, pair.idKey);
    }
    EXPECT_EQ(storedRows(), 1);
    // storedRows() alone would not show whose row it is. This query goes to the table itself and
    // checks that the row was filed under the connected user's id.
    EXPECT_EQ(fresh->ReadFieldAsInteger(QStringLiteral("select count(*) from PGPKeys where idUser=:P0"),
                                        fresh->UserID()),
              1);

    TPGPKeyList loaded(fresh.get());
    loaded.LoadAll();
    ASSERT_EQ(loaded.Count(), 1);
    const TPGPKey &back = *loaded.Get(0);
    EXPECT_EQ(back.idKey, pair.idKey);
    EXPECT_EQ(back.Emails(), QStringList{QStringLiteral("ann@example.org")});
    EXPECT_FALSE(back.Modified);
    EXPECT_FALSE(back.PrivateData.isEmpty());

    // The keyring is built from the stored packets alone, so a key with a secret part here proves
    // that both halves survived the trip through the database.
    TPGPKeyring ring;
    loaded.FillKeyring(ring);
    ASSERT_EQ(ring.Count(), 1);
    EXPECT_TRUE(ring.Key(0).HasSecret);
    EXPECT_EQ(ring.Key(0).idKey, pair.idKey);
    EXPECT_EQ(PGPKeyDisplayName(&ring.Key(0)), Ann);

    // Deleting takes the entry out of the list and the row out of the database at once; no
    // separate store call is needed.
    loaded.DeleteKey(pair.idKey, false);
    EXPECT_EQ(loaded.Count(), 0);
    EXPECT_EQ(storedRows(), 0);
    loaded.DeleteKey(pair.idKey, false); // no entry: nothing happens
}

TEST_F(PGPStoreTest, ImportingOnesOwnPublicKeyKeepsTheSecretKeyAndHandAddedAddresses)
{
    const TPGPKeyPair &pair = SmallKeyPair(Ann);
    TPGPKeyList list(fresh.get());
    // The second address is handed over next to the key's own one. A plain import of the key
    // packets could not bring it back if it were lost.
    storeKey(list, pair, true, {QStringLiteral("ann@example.org"), QStringLiteral("archer@example.net")});

    TPGPKeyList again(fresh.get());
    again.LoadAll();
    // This ring holds no secret packets. Importing it meets an entry with the same key id, which
    // has to be merged and not replaced.
    TPGPKeyring publicOnly;
    publicOnly.Load(pair.PublicData);
    again.ImportKeyring(publicOnly);
    // The merged entry is written back before the third list loads, so the checks below see what
    // the import left in the database.
    again.StoreAll(false);

    TPGPKeyList back(fresh.get());
    back.LoadAll();
    ASSERT_EQ(back.Count(), 1);
    EXPECT_EQ(back.Get(0)->PrivateData, again.Get(0)->PrivateData);
    // Needed beside the comparison above, which would also hold if the secret key had been lost on
    // both sides.
    EXPECT_FALSE(back.Get(0)->PrivateData.isEmpty());
    EXPECT_EQ(back.Get(0)->Emails(),
              (QStringList{QStringLiteral("ann@example.org"), QStringLiteral("archer@example.net")}));
}

TEST_F(PGPStoreTest, AKeyStoredTwiceInOneBlobLoadsAsOneKey)
{
    const TPGPKeyPair &pair = SmallKeyPair(Ann);
    TPGPKeyring ring;
    // Three runs of packets for one key id: the public key twice, then the secret key. They must
    // fold into a single entry that has its secret part.
    ring.Load(pair.PublicData + pair.PublicData + pair.SecretData);
    EXPECT_EQ(ring.Count(), 1);
    EXPECT_TRUE(ring.Key(0).HasSecret);
}

TEST_F(PGPStoreTest, OtherDatabaseUsersDoNotSeeTheKeys)
{
    TPGPKeyList list(fresh.get());
    storeKey(list, SmallKeyPair(Ann), false);
    // The row belongs to the connected user; a row of another user is not in the view.
    fresh->StartTransaction(1);
    // The update names the PGPKeys table and not the view, and moves the row to a user id 1000
    // higher, which is not the connected one.
    TSQL *sql = fresh->PrepareWriteSQL(1, QStringLiteral("update PGPKeys set idUser=idUser+1000"));
    sql->ExecQuery();
    fresh->CommitTransaction(1);
    TPGPKeyList other(fresh.get());
    other.LoadAll();
    EXPECT_EQ(other.Count(), 0);
}

// Password callback for RNP. It may return true only once buf holds the passphrase. The strict
// comparison leaves room for the closing zero: a passphrase of 10 characters needs a size of at
// least 11. strcpy returns buf, which is not null and so counts as true.
bool revokePassword(rnp_ffi_t, void *, rnp_key_handle_t, const char *, char buf[], size_t size)
{
    return std::strlen(pgptest::Passphrase) < size && std::strcpy(buf, pgptest::Passphrase);
}

TEST_F(PGPStoreTest, KeyChoiceForEncryptingAndSigning)
{
    const TPGPKeyPair &ann = SmallKeyPair(Ann);
    const TPGPKeyPair &bob = SmallKeyPair(Bob);
    // Has the same address as the first key under another name, which makes the choice for that
    // address ambiguous on purpose.
    const TPGPKeyPair &ann2 = SmallKeyPair(QStringLiteral("Ann Second <ann@example.org>"));
    const TPGPKeyPair &gone = SmallKeyPair(QStringLiteral("Gone <gone@example.org>"));
    TPGPKeyList list(fresh.get());
    storeKey(list, ann, true);
    storeKey(list, bob, false);
    storeKey(list, ann2, true);
    storeKey(list, gone, true, {QStringLiteral("gone@example.org"), QStringLiteral("carol@example.org")});
    storeKey(list, ann2, true); // stored again: still one row
    // Five stores but four different keys: storing a known key id again updates its row.
    EXPECT_EQ(storedRows(), 4);

    TPGPKeyList keys(fresh.get());
    keys.LoadAll();
    TPGPKeyring ring;
    keys.FillKeyring(ring);
    ASSERT_EQ(ring.Count(), 4);
    // Revoke the "Gone" key: it must not be chosen any more.
    {
        rnp_key_handle_t h = nullptr;
        // RNP looks the key up by its hexadecimal id, so the stored integer is turned back into
        // text first. The handle received here has to be destroyed by the caller.
        ASSERT_EQ(
            rnp_locate_key(ring.Handle(), "keyid", PGPIntToKeyID(gone.idKey).toLatin1().constData(), &h),
            RNP_SUCCESS);
        // Revoking makes a signature with the secret key, which is locked by the passphrase. The
        // provider must therefore be set before the revocation.
        rnp_ffi_set_pass_provider(ring.Handle(), revokePassword, nullptr);
        ASSERT_EQ(rnp_key_revoke(h, 0, nullptr, nullptr, nullptr), RNP_SUCCESS);
        rnp_key_handle_destroy(h);
        // The revocation went through the raw RNP handle, past the keyring's own records. Without
        // this refresh ring.Key() would still describe the key as it was before.
        ring.Refresh(gone.idKey);
    }
    const int goneIndex = ring.IndexOfID(gone.idKey);
    ASSERT_GE(goneIndex, 0);
    EXPECT_TRUE(IsKeyRevoked(ring.Key(goneIndex)));
    EXPECT_FALSE(IsKeyRevoked(ring.Key(ring.IndexOfID(ann.idKey))));

    struct Case
    {
        const char *address;
        qint64 encryptTo; // primary key id of the chosen key, 0 for none
        qint64 signWith;
    };
    const Case cases[] = {
        {"ann@example.org", ann.idKey, ann.idKey}, // two keys for one address: row order
        {"ANN@example.org", ann.idKey, ann.idKey},
        {"bob@example.org", bob.idKey, 0},   // stored "Bob@Example.org"; no secret: no signing
        {"gone@example.org", 0, gone.idKey}, // revoked: never encrypted to
        {"nobody@example.org", 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.address);
        const TPGPKeyPart *enc = PGPKeyForEncryption(ring, keys, QString::fromLatin1(c.address));
        if (c.encryptTo == 0) {
            EXPECT_EQ(enc, nullptr);
        } else {
            ASSERT_NE(enc, nullptr);
            // The primary key signs and certifies only: the encrypting subkey is chosen.
            ASSERT_NE(enc->Primary, nullptr);
            EXPECT_EQ(enc->Primary->idKey, c.encryptTo);
            EXPECT_TRUE(enc->CanEncrypt);
        }
        const TPGPPublicKey *sig = PGPKeyForSigning(ring, keys, QString::fromLatin1(c.address));
        // No signing key is mapped to 0, the same mark the table uses, so one comparison covers
        // both outcomes.
        EXPECT_EQ(sig ? sig->idKey : 0, c.signWith);
    }
}

TEST(PGPKeyNames, DisplayNamesAndListTexts)
{
    EnglishTexts english;
    EXPECT_EQ(PGPKeyDisplayName(nullptr), QStringLiteral("Unknown Key"));
    TPGPPublicKey noName;
    EXPECT_EQ(PGPKeyDisplayName(&noName), QStringLiteral("No name"));
    TPGPPublicKey named;
    // An empty user id comes first. The display name has to pass over it and take the next one
    // that has text.
    named.UserIDs.append({QString(), true, {}});
    named.UserIDs.append({QStringLiteral("Ann <ann@example.org>"), false, {}});
    named.Subkeys.push_back({});
    // A subkey has no name of its own; its display name is found through this pointer to the
    // primary key.
    named.Subkeys[0].Primary = &named;
    EXPECT_EQ(PGPKeyDisplayName(&named.Subkeys[0]), QStringLiteral("Ann <ann@example.org>"));
    EXPECT_EQ(PGPKeyListText(named), QStringLiteral("Ann <ann@example.org> - Public"));
    named.HasSecret = true;
    EXPECT_EQ(PGPKeyListText(named), QStringLiteral("Ann <ann@example.org> - Public & Private"));
}

TEST(PGPKeyIDs, StoredFormIsTheKeyIdBytesReadLittleEndian)
{
    // The first byte of the text is the lowest byte of the number, so 01 followed by zeros is 1. A
    // last byte of 80 sets the top bit, which gives the smallest qint64; half of all key ids are
    // negative in this form.
    EXPECT_EQ(PGPKeyIDToInt(QStringLiteral("0100000000000000")), 1);
    EXPECT_EQ(PGPKeyIDToInt(QStringLiteral("0000000000000080")), std::numeric_limits<qint64>::min());
    // All eight bytes differ, so a wrong byte order in either direction would show.
    EXPECT_EQ(PGPIntToKeyID(PGPKeyIDToInt(QStringLiteral("89ABCDEF01234567"))),
              QStringLiteral("89ABCDEF01234567"));
}

TEST(PGPKeyring, BadInputIsRefused)
{
    const TPGPKeyPair &pair = SmallKeyPair(Ann);
    TPGPKeyring ring;
    ring.Load(pair.PublicData);
    QByteArray armoured = ring.ExportPublic(pair.idKey, true);
    QByteArray damaged = armoured;
    // The replacement always differs from the character it replaces, and stays within the base64
    // alphabet, so the text still looks like armour and only its content is wrong.
    damaged[damaged.size() / 2] = damaged[damaged.size() / 2] == 'A' ? 'B' : 'A';
    const QByteArray inputs[] = {
        QByteArray("just a text file, no key here\n"),
        damaged,
        pair.PublicData.left(pair.PublicData.size() / 3), // a truncated blob
        QByteArray(),
    };
    for (const QByteArray &input : inputs) {
        TPGPKeyring other;
        // An empty input must throw as well and not give an empty keyring. The message shows the
        // first 40 bytes of the input that was accepted.
        EXPECT_THROW(other.Load(input), EPGPError) << input.left(40).toStdString();
    }
}

TEST(PGPKeyring, ArmouredExportsCarryTheVersionLine)
{
    const TPGPKeyPair &pair = SmallKeyPair(Ann);
    TPGPKeyring ring;
    ring.Load(pair.PublicData + pair.SecretData);
    for (const QByteArray &block :
         {ring.ExportPublic(pair.idKey, true), ring.ExportSecret(pair.idKey, true)}) {
        const QList<QByteArray> lines = block.split('\n');
        ASSERT_GE(lines.size(), 3);
        EXPECT_TRUE(lines[0].startsWith("-----BEGIN PGP "));
        // The version header has to be the second line, with the empty line that ends the armour
        // headers right after it.
        EXPECT_TRUE(lines[1].startsWith("Version: Quorvantelix Mail")) << lines[1].toStdString();
        EXPECT_EQ(lines[2].trimmed(), QByteArray());
        TPGPKeyring back;
        back.Load(block);
        // Each exported block must also load by itself, the secret one without the public one
        // beside it.
        EXPECT_EQ(back.Count(), 1);
    }
    EXPECT_TRUE(ring.Key(0).HasSecret);
}

} // namespace
