#pragma once

// What the key manager decides, without widgets: the rows of its tree, which commands are enabled,
// the properties texts and the addresses dialog's rules. The window only shows what these give.

#include <QList>
#include <QString>
#include <QStringList>

class TPGPKeyring;
class TPGPPublicKey;
struct TPGPKeyPart;
struct TPGPSignature;

enum TPGPNodeKind { pnkKey, pnkUserID, pnkPhoto, pnkSubkey, pnkSignature };

// Images of the tree by the key manager's image list.
enum TPGPNodeImage {
    pniKeyPair = 0,
    pniPublicKey = 1,
    pniRevocation = 2,
    pniSignature = 3,
    pniSubkey = 4,
    pniUserID = 5,
    pniNone = -1
};

// One tree row: where its object lies in the keyring.
struct TPGPNode
{
    TPGPNodeKind Kind = pnkKey;
    int Key = -1;          // keyring index
    int Child = -1;        // user id (photos included) or subkey index
    bool OnSubkey = false; // a signature's parent is a subkey
    int Signature = -1;
    int Depth = 0;
    QString Text;
    int Image = pniNone;
    bool Grey = false; // the key is revoked
};

// The rows of the tree in display order: per key (unless hidden by the own-keys filter) its user
// ids and photos with their signatures, then its subkeys with theirs. With ShowOther false only
// keys whose first user id is one of OwnIdentities (letter case ignored) are listed.
QList<TPGPNode> PGPKeyTreeRows(const TPGPKeyring &Keyring, bool ShowOther, const QStringList &OwnIdentities);

// Enabled states of the manager's commands for the focused row (null: none).
struct TPGPKeyCommands
{
    bool ExpPublKey = false; // also copy, delete, e-mail key, addresses
    bool ExpPrivPublKey = false;
    bool Properties = false;
    bool EmailReceipt = false;
    bool Sign = false;   // a user id is focused
    bool Revoke = false; // ... of a key whose secret part the keyring holds
};
TPGPKeyCommands PGPKeyCommandsFor(const TPGPKeyring &Keyring, const TPGPNode *Focused);

// The properties text of a row (lines separated by CR LF).
QString PGPNodePropertiesText(const TPGPKeyring &Keyring, const TPGPNode &Node);
// Fingerprint as pairs separated by ":" (properties) or groups of four separated by blanks.
QString PGPFingerprintPairs(const QString &Hex);
QString PGPFingerprintGroups(const QString &Hex);

// The delete question's text number: 4417 for a key pair, 4416 for a public key.
int PGPDeleteQuestion(const TPGPPublicKey &Key);

// The short key id of the sign dialog: the last four bytes, 8 hexadecimal digits.
QString PGPShortKeyID(const QString &KeyID);
// Whether the user id already carries a certification by the signer (text 4422 then).
bool PGPUserIDSignedBy(const TPGPPublicKey &Key, int UserID, const QString &SignerKeyID);

// The addresses dialog: Delete is enabled only for a selected row other than the first.
bool PGPEmailDeleteEnabled(int SelectedRow);
