#pragma once

// Reading and writing OpenPGP messages with the keys of the store: unwrapping an armoured text
// (decrypting and/or verifying it) and signing/encrypting a message for the composer. Passphrase
// prompts and error boxes reach the user through hooks that the windows install, so this library
// links no widgets.

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class QObject;
class TDB;
class TPGPKeyring;

struct TPGPPromptHooks
{
    // Asks for a passphrase over Owner; Key names the key under which a remembered password may
    // be kept (empty: no remembering). False when the user cancelled.
    std::function<bool(QObject *Owner, const QString &Prompt, const QString &Caption, const QString &Key,
                       QString &Password)>
        AskPassword;
    std::function<void(const QString &Key)> ForgetPassword;
    std::function<void(QObject *Owner, const QString &Text, const QString &Caption)> ShowError;
};
// Until the windows install theirs, every prompt counts as cancelled.
void SetPGPPromptHooks(TPGPPromptHooks Hooks);

enum TPGPSignatureStatus { pssValid, pssInvalid, pssNoKey };

struct TPGPSignatureCheck
{
    QString SignerKeyID; // 16 upper-case hexadecimal digits
    qint64 Created = 0;  // seconds since 1970, UTC
    TPGPSignatureStatus Status = pssInvalid;
};
using TPGPSignaturesHandler =
    std::function<void(const TPGPKeyring &Keyring, const QList<TPGPSignatureCheck> &)>;

// Serves one reader or writer: passphrase prompts and the signature status.
class TPGPEvents
{
public:
    explicit TPGPEvents(QObject *Owner) : Owner(Owner) {}

    QObject *Owner;
    bool SignatureValid = false;
    QString SignatureText;
    // The key id asked for last: asked again for it means the passphrase given was wrong.
    QString Tag;
    bool Cancelled = false;
    int Prompts = 0;

    // Reading: prompt 4428, caption 4427; writing: 4430 and 4429. Empty result and Cancelled set
    // when the user cancelled.
    bool KeyPassphrase(bool Reading, const TPGPKeyring &Keyring, const QString &KeyID, QString &Passphrase);
    // Valid only when every signature verifies; the text names the first signature's signer.
    void Signatures(const TPGPKeyring &Keyring, const QList<TPGPSignatureCheck> &Checks);
};

// Decrypts and/or verifies the armoured PGP text of Text with the keys stored in Database. Never
// raises: on any failure (damaged data, no key, the user's cancel) returns Text with Success false.
// Text goes to the library as UTF-8; the output is read as UTF-8, as Windows-1252 only when it is
// not valid UTF-8.
QString UnwrapPGPText(TDB *Database, QObject *Owner, const QString &Text, bool &Success,
                      const TPGPSignaturesHandler &Signatures);
QString UnwrapPGPTextSimple(TDB *Database, QObject *Owner, const QString &Text);
// The same on a keyring the caller holds.
QString UnwrapPGPTextWith(TPGPKeyring &Keyring, TPGPEvents &Events, const QString &Text, bool &Success,
                          const TPGPSignaturesHandler &Signatures);

// Decrypts and/or verifies an OpenPGP message in Data (armoured or binary, as an attached ".pgp"
// file is) and gives its plain bytes; a passphrase that is wrong is asked again, twice at most.
// Raises EPGPError: with the message "Cancel" when the user cancelled a prompt, else the reason.
QByteArray PGPReadMessage(TPGPKeyring &Keyring, TPGPEvents &Events, const QByteArray &Data,
                          const TPGPSignaturesHandler &Signatures);

// An armoured message of Data encrypted to the keys with the given key ids (empty: not encrypted)
// and signed with the secret key SignerKeyID (empty: not signed). Raises EPGPError; a cancelled
// prompt raises with the message "Cancel".
QByteArray PGPWriteMessage(TPGPKeyring &Keyring, TPGPEvents &Events, const QByteArray &Data,
                           const QStringList &RecipientKeyIDs, const QString &SignerKeyID);
