/*
 * Keeps an OpenPGP keyring in two layers: the RNP library holds the real packets behind m_ffi, and
 * m_keys holds plain records of the primary keys with their user ids, subkeys and signatures.
 * Loading imports into the library first and then builds or rereads the records from it; lookups
 * use the records, while exports take the packets from the library. A change made directly through
 * the library shows in a record after Refresh. The file also converts key ids and algorithm
 * numbers and adds a version line to armoured text.
 */
#include "mail/pgp/pgp_keyring.h"

#include "app/core/program_folders.h"
#include "mail/pgp/rnp_handles.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

struct TAlgorithmName
{
    const char *LibraryName;
    int Number;
};
// The library names algorithms by text; the store and the windows go by the OpenPGP numbers.
const TAlgorithmName AlgorithmNames[] = {
    {"RSA", 1}, {"ELGAMAL", 16}, {"DSA", 17}, {"ECDH", 18}, {"ECDSA", 19}, {"EDDSA", 22},
};

struct TSignatureTypeName
{
    const char *LibraryName;
    int Type;
};
const TSignatureTypeName SignatureTypes[] = {
    {"binary", 0x00},
    {"text", 0x01},
    {"standalone", 0x02},
    {"certification (generic)", 0x10},
    {"certification (persona)", 0x11},
    {"certification (casual)", 0x12},
    {"certification (positive)", 0x13},
    {"subkey binding", 0x18},
    {"primary key binding", 0x19},
    {"direct", 0x1F},
    {"key revocation", 0x20},
    {"subkey revocation", 0x28},
    {"certification revocation", 0x30},
    {"timestamp", 0x40},
    {"third-party", 0x50},
};

// Names are matched exactly, case included. An unlisted name gives 0, which PGPAlgorithmName shows
// as "Unknown".
int algorithmNumber(const QString &Name)
{
    for (const TAlgorithmName &a : AlgorithmNames)
        if (Name == QLatin1String(a.LibraryName))
            return a.Number;
    return 0;
}

int signatureType(const QString &Name)
{
    for (const TSignatureTypeName &t : SignatureTypes)
        if (Name == QLatin1String(t.LibraryName))
            return t.Type;
    // Not 0, because 0x00 is a real type, the binary signature.
    return -1;
}

// Takes over the signature handle, so the callers do not destroy it themselves.
TPGPSignature readSignature(rnp_signature_handle_t Handle)
{
    TRnpSignature sig(Handle);
    TPGPSignature out;
    out.Type = signatureType(RnpString(rnp_signature_get_type, Handle));
    out.SignerKeyID = RnpString(rnp_signature_get_keyid, Handle).toUpper();
    uint32_t created = 0;
    rnp_signature_get_creation(Handle, &created);
    out.Created = created;
    const rnp_result_t rc = rnp_signature_is_valid(Handle, 0);
    // Two results are a verdict on the signature. Any other means that none was reached, so it is
    // kept apart from NotValid and its reason is stored as text.
    out.Check = rc == RNP_SUCCESS                   ? TPGPSignature::Valid
                : rc == RNP_ERROR_SIGNATURE_INVALID ? TPGPSignature::NotValid
                                                    : TPGPSignature::Unchecked;
    if (out.Check == TPGPSignature::Unchecked)
        out.CheckError = QString::fromUtf8(rnp_result_to_string(rc));
    return out;
}

// Fills the fields that primary keys and subkeys share. It can run again on a filled record, as
// Load and Refresh do.
void readPart(rnp_key_handle_t Key, TPGPKeyPart &Part)
{
    Part.KeyID = RnpString(rnp_key_get_keyid, Key).toUpper();
    Part.Fingerprint = RnpString(rnp_key_get_fprint, Key).toUpper();
    Part.Algorithm = algorithmNumber(RnpString(rnp_key_get_alg, Key));
    uint32_t value = 0;
    rnp_key_get_bits(Key, &value);
    Part.Bits = int(value);
    // Reset before each query, so a failed call leaves 0 and not the previous field's value; the
    // flags below follow the same rule.
    value = 0;
    rnp_key_get_creation(Key, &value);
    Part.Created = value;
    value = 0;
    // A lifetime in seconds from creation, not a date; 0 means that the key does not expire.
    rnp_key_get_expiration(Key, &value);
    Part.Expiration = value;
    bool flag = false;
    // A query that fails counts as no.
    Part.CanEncrypt = rnp_key_allows_usage(Key, "encrypt", &flag) == RNP_SUCCESS && flag;
    flag = false;
    Part.CanSign = rnp_key_allows_usage(Key, "sign", &flag) == RNP_SUCCESS && flag;
    flag = false;
    Part.Revoked = rnp_key_is_revoked(Key, &flag) == RNP_SUCCESS && flag;
    flag = false;
    Part.Expired = rnp_key_is_expired(Key, &flag) == RNP_SUCCESS && flag;
    // Emptied first, or a reread would list each signature twice.
    Part.Signatures.clear();
    size_t count = 0;
    rnp_key_get_signature_count(Key, &count);
    for (size_t i = 0; i < count; ++i) {
        rnp_signature_handle_t sig = nullptr;
        if (rnp_key_get_signature_at(Key, i, &sig) == RNP_SUCCESS)
            Part.Signatures.append(readSignature(sig));
    }
}

} // namespace

// The first two hex digits become the lowest byte: "0102030405060708" gives 0x0807060504030201.
// Bytes after the eighth are ignored and an empty text gives 0. The result is negative when the
// last byte is 80 or higher, so compare these ids for equality, not by size.
qint64 PGPKeyIDToInt(const QString &KeyID)
{
    const QByteArray bytes = QByteArray::fromHex(KeyID.toLatin1());
    quint64 value = 0;
    for (int i = 0; i < bytes.size() && i < 8; ++i)
        value |= quint64(quint8(bytes[i])) << (8 * i);
    return qint64(value);
}

// The inverse of PGPKeyIDToInt, with 16 upper-case digits in every case: 1 gives
// "0100000000000000".
QString PGPIntToKeyID(qint64 idKey)
{
    QByteArray bytes(8, '\0');
    for (int i = 0; i < 8; ++i)
        bytes[i] = char((quint64(idKey) >> (8 * i)) & 0xFF);
    return QString::fromLatin1(bytes.toHex().toUpper());
}

// Knows more numbers than the table of library names, such as 2, 3 and 25 to 28, so a number from
// another source can still be shown.
QString PGPAlgorithmName(int Algorithm)
{
    switch (Algorithm) {
    case 1:
        return QStringLiteral("RSA");
    case 2:
        return QStringLiteral("RSA (encrypt-only)");
    case 3:
        return QStringLiteral("RSA (sign-only)");
    case 16:
        return QStringLiteral("Elgamal (encrypt-only)");
    case 17:
        return QStringLiteral("DSA");
    case 18:
        return QStringLiteral("ECDH");
    case 19:
        return QStringLiteral("ECDSA");
    case 20:
        return QStringLiteral("Elgamal");
    case 22:
        return QStringLiteral("EDDSA");
    case 25:
        return QStringLiteral("X25519");
    case 26:
        return QStringLiteral("X448");
    case 27:
        return QStringLiteral("Ed25519");
    case 28:
        return QStringLiteral("Ed448");
    default:
        return QStringLiteral("Unknown");
    }
}

// Puts the version line directly under each BEGIN line, as armour headers must stand before the
// blank line that opens the data. Text may hold several blocks; text without one comes back
// unchanged.
QByteArray AddArmourVersionHeader(const QByteArray &Text)
{
    const QByteArray header = "Version: " + (ProgramTitle + u' ' + ProgramVersionText).toUtf8();
    QByteArray out;
    qsizetype pos = 0;
    for (;;) {
        const qsizetype begin = Text.indexOf("-----BEGIN PGP ", pos);
        if (begin < 0)
            break;
        const qsizetype eol = Text.indexOf('\n', begin);
        if (eol < 0)
            break;
        // The new line takes the line ending of its BEGIN line, so a block with CRLF does not
        // become mixed.
        const bool crlf = eol > 0 && Text[eol - 1] == '\r';
        out += Text.mid(pos, eol + 1 - pos);
        // The cleartext header of a signed text allows only "Hash:" lines; its signature block
        // that follows gets the line.
        if (!Text.mid(begin, eol - begin).startsWith("-----BEGIN PGP SIGNED MESSAGE-----"))
            out += header + (crlf ? "\r\n" : "\n");
        pos = eol + 1;
    }
    // The rest after the last BEGIN line, including one that has no line end.
    out += Text.mid(pos);
    return out;
}

TPGPKeyring::TPGPKeyring()
{
    // Both names choose the GnuPG keyring format, the first for public and the second for secret
    // keys.
    if (rnp_ffi_create(&m_ffi, "GPG", "GPG") != RNP_SUCCESS)
        throw EPGPError(QStringLiteral("The OpenPGP library could not start."));
}

TPGPKeyring::~TPGPKeyring()
{
    // Handles taken from this keyring must be gone by now; callers declare them after the keyring
    // so that they are destroyed first.
    rnp_ffi_destroy(m_ffi);
}

void TPGPKeyring::Clear()
{
    // Library and records are emptied together; otherwise exports would still find keys that the
    // lookups no longer know.
    rnp_unload_keys(m_ffi, RNP_KEY_UNLOAD_PUBLIC | RNP_KEY_UNLOAD_SECRET);
    m_keys.clear();
}

void TPGPKeyring::Load(const QByteArray &Data)
{
    TRnpInput input(Data);
    char *results = nullptr;
    const rnp_result_t rc =
        rnp_import_keys(m_ffi, input.Handle, RNP_LOAD_SAVE_PUBLIC_KEYS | RNP_LOAD_SAVE_SECRET_KEYS, &results);
    // Copied before the library's buffer is freed. It is freed before the result is tested, so the
    // throw below does not leak it.
    const QByteArray json = results ? QByteArray(results) : QByteArray();
    rnp_buffer_destroy(results);
    if (rc != RNP_SUCCESS)
        throw EPGPError(QStringLiteral("The data holds no readable OpenPGP key (%1).")
                            .arg(QString::fromUtf8(rnp_result_to_string(rc))));
    appendNewPrimaries(json);
}

void TPGPKeyring::LoadFile(const QString &FileName)
{
    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EPGPError(QStringLiteral("%1: %2").arg(FileName, file.errorString()));
    Load(file.readAll());
}

// Brings the records up to date from the import's JSON report, which lists primaries and subkeys
// by fingerprint. For a new key with one subkey, the first entry adds the record and the second
// finds it known and rereads it.
void TPGPKeyring::appendNewPrimaries(const QByteArray &ImportResult)
{
    const QJsonArray keys = QJsonDocument::fromJson(ImportResult).object().value(u"keys").toArray();
    bool any = false;
    for (const QJsonValue &entry : keys) {
        const QString fpr = entry.toObject().value(u"fingerprint").toString().toUpper();
        TRnpKey key(m_ffi, "fingerprint", fpr);
        if (!key.Handle)
            continue;
        any = true;
        bool primary = false;
        rnp_key_is_primary(key.Handle, &primary);
        QString primaryFpr = fpr;
        // Records exist for primary keys alone, so a subkey leads to the primary that it belongs
        // to.
        if (!primary)
            primaryFpr = RnpString(rnp_key_get_primary_fprint, key.Handle).toUpper();
        bool known = false;
        for (const auto &k : m_keys)
            if (k->Fingerprint == primaryFpr) {
                // Read in place and not replaced, so a repeated import makes no duplicate, and new
                // signatures or a secret part show up in the old record.
                readKey(primaryFpr, *k);
                known = true;
            }
        if (!known) {
            auto k = std::make_unique<TPGPPublicKey>();
            readKey(primaryFpr, *k);
            // readKey leaves the record untouched when the library has no such primary; the empty
            // KeyID shows this and the record is dropped.
            if (!k->KeyID.isEmpty())
                m_keys.push_back(std::move(k));
        }
    }
    // An import may succeed and still bring nothing; keys that were already known do count.
    if (!any)
        throw EPGPError(QStringLiteral("The data holds no OpenPGP key."));
}

// Rebuilds one record from the library. Pointers to its subkeys, as FindPart returns them, are
// stale afterwards because the list is filled anew.
void TPGPKeyring::readKey(const QString &Fingerprint, TPGPPublicKey &Key) const
{
    TRnpKey key(m_ffi, "fingerprint", Fingerprint);
    if (!key.Handle)
        return;
    readPart(key.Handle, Key);
    // A null Primary marks the primary key itself; the subkeys below point back to it.
    Key.Primary = nullptr;
    Key.idKey = PGPKeyIDToInt(Key.KeyID);
    bool secret = false;
    Key.HasSecret = rnp_key_have_secret(key.Handle, &secret) == RNP_SUCCESS && secret;
    Key.UserIDs.clear();
    size_t count = 0;
    rnp_key_get_uid_count(key.Handle, &count);
    for (size_t i = 0; i < count; ++i) {
        rnp_uid_handle_t uid = nullptr;
        if (rnp_key_get_uid_handle_at(key.Handle, i, &uid) != RNP_SUCCESS)
            continue;
        TPGPUserID entry;
        uint32_t type = RNP_USER_ID;
        rnp_uid_get_type(uid, &type);
        // Anything other than a text user id is treated as a photo and keeps an empty Text, but
        // its signatures are still read.
        entry.Photo = type != RNP_USER_ID;
        if (!entry.Photo)
            entry.Text = RnpString(rnp_key_get_uid_at, key.Handle, i);
        size_t sigs = 0;
        rnp_uid_get_signature_count(uid, &sigs);
        for (size_t s = 0; s < sigs; ++s) {
            rnp_signature_handle_t sig = nullptr;
            if (rnp_uid_get_signature_at(uid, s, &sig) == RNP_SUCCESS)
                entry.Signatures.append(readSignature(sig));
        }
        rnp_uid_handle_destroy(uid);
        Key.UserIDs.append(entry);
    }
    Key.Subkeys.clear();
    count = 0;
    rnp_key_get_subkey_count(key.Handle, &count);
    for (size_t i = 0; i < count; ++i) {
        rnp_key_handle_t sub = nullptr;
        if (rnp_key_get_subkey_at(key.Handle, i, &sub) != RNP_SUCCESS)
            continue;
        TPGPKeyPart part;
        readPart(sub, part);
        // The address stays good when m_keys grows, because the vector holds pointers and the
        // records themselves do not move.
        part.Primary = &Key;
        rnp_key_handle_destroy(sub);
        Key.Subkeys.push_back(part);
    }
}

// Gives the position in m_keys, or -1. Remove shifts the later entries, so an index should not be
// kept across it.
int TPGPKeyring::IndexOfID(qint64 idKey) const
{
    for (size_t i = 0; i < m_keys.size(); ++i)
        if (m_keys[i]->idKey == idKey)
            return int(i);
    return -1;
}

const TPGPKeyPart *TPGPKeyring::FindPart(const QString &KeyID) const
{
    for (const auto &k : m_keys) {
        // The primary is tried before its subkeys, and case is ignored because the ids in the
        // records are upper-case while the caller's may not be. The pointer belongs to the
        // keyring.
        if (k->KeyID.compare(KeyID, Qt::CaseInsensitive) == 0)
            return k.get();
        for (const TPGPKeyPart &sub : k->Subkeys)
            if (sub.KeyID.compare(KeyID, Qt::CaseInsensitive) == 0)
                return &sub;
    }
    return nullptr;
}

namespace {

// Exports with the subkeys in each case, since a primary alone could not be used for encryption
// where the subkey does that work. An unknown id throws.
QByteArray exportKey(rnp_ffi_t Ffi, qint64 idKey, uint32_t Flags)
{
    TRnpKey key(Ffi, "keyid", PGPIntToKeyID(idKey));
    if (!key.Handle)
        throw EPGPError(QStringLiteral("The key %1 is not in the keyring.").arg(PGPIntToKeyID(idKey)));
    TRnpMemoryOutput out;
    RnpCheck(rnp_key_export(key.Handle, out.Handle, Flags | RNP_KEY_EXPORT_SUBKEYS));
    QByteArray data = out.Bytes();
    if (Flags & RNP_KEY_EXPORT_ARMORED)
        data = AddArmourVersionHeader(data);
    return data;
}

} // namespace

QByteArray TPGPKeyring::ExportPublic(qint64 idKey, bool Armoured) const
{
    return exportKey(m_ffi, idKey, RNP_KEY_EXPORT_PUBLIC | (Armoured ? RNP_KEY_EXPORT_ARMORED : 0));
}

QByteArray TPGPKeyring::ExportSecret(qint64 idKey, bool Armoured) const
{
    // Unlike ExportPublic this does not throw for an unknown key: with no record or no secret part
    // it returns empty data, so callers who need the secret must test HasSecret first.
    const int i = IndexOfID(idKey);
    if (i < 0 || !m_keys[size_t(i)]->HasSecret)
        return {};
    return exportKey(m_ffi, idKey, RNP_KEY_EXPORT_SECRET | (Armoured ? RNP_KEY_EXPORT_ARMORED : 0));
}

void TPGPKeyring::Remove(qint64 idKey)
{
    TRnpKey key(m_ffi, "keyid", PGPIntToKeyID(idKey));
    // The subkeys go too, or they would stay in the library without their primary. A key that is
    // missing from either layer is passed over quietly.
    if (key.Handle)
        rnp_key_remove(key.Handle, RNP_KEY_REMOVE_PUBLIC | RNP_KEY_REMOVE_SECRET | RNP_KEY_REMOVE_SUBKEYS);
    const int i = IndexOfID(idKey);
    if (i >= 0)
        m_keys.erase(m_keys.begin() + i);
}

// Call this after changing a key through a library handle. The record is found by id but read by
// its full fingerprint; an unknown id does nothing.
void TPGPKeyring::Refresh(qint64 idKey)
{
    const int i = IndexOfID(idKey);
    if (i >= 0)
        readKey(m_keys[size_t(i)]->Fingerprint, *m_keys[size_t(i)]);
}
