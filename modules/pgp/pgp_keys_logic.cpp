/*
 * Turns a loaded keyring into what the key manager shows, without touching a widget.
 * PGPKeyTreeRows flattens keys, user ids, photos, subkeys and signatures into a list of rows in
 * display order; a row holds indexes into the keyring, not pointers. The window hands the focused
 * row back to PGPKeyCommandsFor and PGPNodePropertiesText, which follow those indexes to the
 * object again. Rows therefore fit only the keyring they were built from and must be rebuilt after
 * it changes.
 */
#include "modules/pgp/pgp_keys_logic.h"

#include "app/core/language.h"
#include "mail/pgp/pgp_keyring.h"
#include "mail/pgp/pgp_store.h"

#include <QDateTime>
#include <QLocale>

namespace {

constexpr int txtAlgorithm = 4471;
constexpr int txtKeyID = 4472;
constexpr int txtExpires = 4473;
constexpr int txtNever = 4474;
constexpr int txtUnknown = 4475;
constexpr int txtSignedBy = 4476;
constexpr int txtValid = 4477;
constexpr int txtNotValid = 4478;
constexpr int txtValidity = 4480;
constexpr int txtSubkeyRevocation = 4481;
constexpr int txtSubkeyBinding = 4482;
constexpr int txtUnknownKey = 4484;
constexpr int txtCertRevocation = 4485;
constexpr int txtCertification = 4486;
constexpr int txtFingerprint = 4496;
constexpr int txtCreated = 2801;
constexpr int txtUserName = 6852;
constexpr int txtType = 7204;
constexpr int txtDeletePublic = 4416;
constexpr int txtDeletePair = 4417;

const QString CRLF = QStringLiteral("\r\n");

// Takes seconds since 1970 in UTC and shows them in the user's time zone and the system's short
// format.
QString localTime(qint64 Seconds)
{
    return QLocale::system().toString(QDateTime::fromSecsSinceEpoch(Seconds).toLocalTime(),
                                      QLocale::ShortFormat);
}

// Appends one row per signature, each a copy of Parent, so Key, Child, OnSubkey and Grey lead back
// to the signed object. A parent with Key 2 and Child 1 gives rows 2/1/0, 2/1/1 and so on. Parent
// must not refer to an element of Rows, because append may move the list's memory.
void addSignatures(QList<TPGPNode> &Rows, const TPGPNode &Parent, const QList<TPGPSignature> &Signatures)
{
    for (int s = 0; s < Signatures.size(); ++s) {
        TPGPNode n = Parent;
        n.Kind = pnkSignature;
        n.Signature = s;
        // Fixed, because signatures hang under a user id, photo or subkey row, and those have
        // depth 1.
        n.Depth = 2;
        const bool revocation = Signatures[s].IsRevocation();
        n.Text = revocation ? QStringLiteral("Revocation") : QStringLiteral("Signature");
        n.Image = revocation ? pniRevocation : pniSignature;
        Rows.append(n);
    }
}

QString validityText(const TPGPSignature &Sig)
{
    switch (Sig.Check) {
    case TPGPSignature::Valid:
        return LangText(txtValid);
    case TPGPSignature::NotValid:
        return LangText(txtNotValid);
    // A signature that is neither valid nor invalid could not be judged, so the reason kept with
    // it is shown instead of a verdict.
    default:
        return Sig.CheckError;
    }
}

QString signatureLines(const QString &FirstLine, const TPGPSignature &Sig, const QString &Validity,
                       int TypeText)
{
    return FirstLine + CRLF + LangText(txtCreated) + QStringLiteral(": ") + localTime(Sig.Created) + CRLF +
           LangText(txtValidity) + QStringLiteral(": ") + Validity + CRLF + LangText(txtType) + u' ' +
           LangText(TypeText);
}

QString keyPartText(const TPGPKeyPart &Part)
{
    QString expiry = LangText(txtNever);
    // Expiration is a span in seconds counted from Created, not a point in time, and 0 means no
    // expiry. Created 1000000 with Expiration 86400 expires at 1086400, one day later.
    if (Part.Expiration)
        expiry = localTime(Part.Created + Part.Expiration);
    return LangText(txtAlgorithm) + QStringLiteral(": ") + PGPAlgorithmName(Part.Algorithm) +
           QStringLiteral(" (") + QString::number(Part.Bits) + QStringLiteral(" bits)") + CRLF +
           LangText(txtKeyID) + QStringLiteral(": ") + Part.KeyID + CRLF + LangText(txtFingerprint) + u' ' +
           PGPFingerprintPairs(Part.Fingerprint) + CRLF + LangText(txtCreated) + QStringLiteral(": ") +
           localTime(Part.Created) + CRLF + LangText(txtExpires) + QStringLiteral(": ") + expiry;
}

} // namespace

QList<TPGPNode> PGPKeyTreeRows(const TPGPKeyring &Keyring, bool ShowOther, const QStringList &OwnIdentities)
{
    QList<TPGPNode> rows;
    for (int k = 0; k < Keyring.Count(); ++k) {
        const TPGPPublicKey &key = Keyring.Key(k);
        // Skipping here drops the key with its whole subtree. With ShowOther false and no own
        // identities, the result is empty.
        if (!ShowOther && !OwnIdentities.contains(PGPKeyDisplayName(&key), Qt::CaseInsensitive))
            continue;
        // Worked out once per key; the child rows start as copies of root and so turn grey
        // together with it.
        const bool grey = IsKeyRevoked(key);
        TPGPNode root;
        root.Kind = pnkKey;
        root.Key = k;
        root.Text = PGPKeyListText(key);
        root.Image = key.HasSecret ? pniKeyPair : pniPublicKey;
        root.Grey = grey;
        rows.append(root);
        // User ids first, then photos, then subkeys, each followed by its signatures.
        for (bool photos : {false, true})
            for (int u = 0; u < key.UserIDs.size(); ++u) {
                const TPGPUserID &uid = key.UserIDs[u];
                if (uid.Photo != photos)
                    continue;
                TPGPNode n = root;
                n.Kind = photos ? pnkPhoto : pnkUserID;
                // The index counts photos too, so it addresses UserIDs directly whatever the
                // display order. For a text id, a photo and another text id the rows carry Child
                // 0, 2, 1.
                n.Child = u;
                n.Depth = 1;
                n.Text = photos ? QStringLiteral("Photo") : uid.Text;
                n.Image = photos ? pniNone : pniUserID;
                rows.append(n);
                addSignatures(rows, n, uid.Signatures);
            }
        for (int s = 0; s < int(key.Subkeys.size()); ++s) {
            TPGPNode n = root;
            n.Kind = pnkSubkey;
            n.Child = s;
            // Has to be set before addSignatures copies the row: Child 0 alone could mean the
            // first user id or the first subkey, and this flag tells them apart.
            n.OnSubkey = true;
            n.Depth = 1;
            n.Text = PGPAlgorithmName(key.Subkeys[size_t(s)].Algorithm) + QStringLiteral(" subkey");
            n.Image = pniSubkey;
            rows.append(n);
            addSignatures(rows, n, key.Subkeys[size_t(s)].Signatures);
        }
    }
    return rows;
}

TPGPKeyCommands PGPKeyCommandsFor(const TPGPKeyring &Keyring, const TPGPNode *Focused)
{
    TPGPKeyCommands c;
    // With no focus, or a row whose key index lies outside the keyring, every command stays
    // disabled.
    if (!Focused || Focused->Key < 0 || Focused->Key >= Keyring.Count())
        return c;
    const TPGPPublicKey &key = Keyring.Key(Focused->Key);
    c.Properties = true;
    if (Focused->Kind == pnkKey) {
        c.ExpPublKey = true;
        c.ExpPrivPublKey = key.HasSecret;
        // Becomes true at the first user id that is text; a key with nothing but photos leaves the
        // command off.
        for (const TPGPUserID &uid : key.UserIDs)
            c.EmailReceipt = c.EmailReceipt || !uid.Photo;
    }
    if (Focused->Kind == pnkUserID) {
        c.EmailReceipt = true;
        c.Sign = true;
        c.Revoke = key.HasSecret;
    }
    return c;
}

// Node must come from PGPKeyTreeRows on the same unchanged keyring, since its indexes are used
// without a range check. The switch answers for objects directly; signatures fall out of it and
// are handled below, by the kind of their parent.
QString PGPNodePropertiesText(const TPGPKeyring &Keyring, const TPGPNode &Node)
{
    const TPGPPublicKey &key = Keyring.Key(Node.Key);
    switch (Node.Kind) {
    case pnkKey:
        return keyPartText(key);
    case pnkSubkey:
        return keyPartText(key.Subkeys[size_t(Node.Child)]);
    case pnkUserID:
        return LangText(txtUserName) + QStringLiteral(": ") + key.UserIDs[Node.Child].Text;
    case pnkPhoto:
        return QString();
    case pnkSignature:
        break;
    }
    // Signatures on a subkey are attributed to the key that owns it, without looking up the
    // signer's id.
    if (Node.OnSubkey) {
        const TPGPSignature &sig = key.Subkeys[size_t(Node.Child)].Signatures[Node.Signature];
        return signatureLines(LangText(txtSignedBy) + QStringLiteral(": ") + PGPKeyDisplayName(&key), sig,
                              validityText(sig),
                              sig.Type == PGPSigSubkeyRevocation ? txtSubkeyRevocation : txtSubkeyBinding);
    }
    const TPGPUserID &uid = key.UserIDs[Node.Child];
    const TPGPSignature &sig = uid.Signatures[Node.Signature];
    // Photo signatures are certifications like those on user ids and get the same check.
    const TPGPKeyPart *signer = Keyring.FindPart(sig.SignerKeyID);
    // When the keyring lacks the signer, neither a name nor a check result can be given, so both
    // show as unknown whatever Sig.Check holds.
    const QString first = LangText(txtSignedBy) + QStringLiteral(": ") +
                          (signer ? PGPKeyDisplayName(signer) : LangText(txtUnknownKey));
    return signatureLines(first, sig, signer ? validityText(sig) : LangText(txtUnknown),
                          sig.Type == PGPSigCertRevocation ? txtCertRevocation : txtCertification);
}

// "a1b2c3" becomes "A1:B2:C3". An odd last digit stands alone, and empty input gives empty text.
QString PGPFingerprintPairs(const QString &Hex)
{
    QStringList pairs;
    for (int i = 0; i < Hex.size(); i += 2)
        pairs.append(Hex.mid(i, 2).toUpper());
    return pairs.join(u':');
}

QString PGPFingerprintGroups(const QString &Hex)
{
    // Short input is returned in one piece: "abcdef" gives "ABCDEF", while "0123456789ab" gives
    // "0123 4567 89AB".
    if (Hex.size() < 8)
        return Hex.toUpper();
    QStringList groups;
    for (int i = 0; i < Hex.size(); i += 4)
        groups.append(Hex.mid(i, 4).toUpper());
    return groups.join(u' ');
}

int PGPDeleteQuestion(const TPGPPublicKey &Key)
{
    return Key.HasSecret ? txtDeletePair : txtDeletePublic;
}

bool PGPEmailDeleteEnabled(int SelectedRow)
{
    // Row 0 is protected, and the negative row Qt reports for no selection fails the same test.
    return SelectedRow > 0;
}

QString PGPShortKeyID(const QString &KeyID)
{
    // "0123456789abcdef" gives "89ABCDEF"; an id of fewer than 8 digits comes back whole.
    return KeyID.right(8).toUpper();
}

bool PGPUserIDSignedBy(const TPGPPublicKey &Key, int UserID, const QString &SignerKeyID)
{
    // value() yields an empty user id for an index out of range, so the answer is then false. It
    // returns a copy, which lives until the loop ends because the loop binds to a member of it.
    // Revocations are passed over: a signer who left nothing but a revocation does not count as
    // having signed.
    for (const TPGPSignature &s : Key.UserIDs.value(UserID).Signatures)
        if (s.SignerKeyID.compare(SignerKeyID, Qt::CaseInsensitive) == 0 && !s.IsRevocation())
            return true;
    return false;
}
