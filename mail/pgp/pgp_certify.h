#pragma once

// Certifying and revoking user ids. The OpenPGP library of the keyring cannot make these
// signatures, so gpg does it through GPGME in a throw-away private home (0700, removed after, its
// agent stopped); the passphrase goes over the loopback callback, never to a prompt of gpg's own.
// Both return the key's public packets with the new signature, ready to be loaded into the
// keyring; nothing is stored here.

#include "mail/pgp/pgp_keyring.h"

#include <QByteArray>
#include <QString>

// The passphrase given for the secret key was wrong (or none was given).
class EPGPBadPassphrase : public EPGPError
{
public:
    using EPGPError::EPGPError;
};

// The user id UserID of key idKey certified by the secret key idSigner.
QByteArray PGPCertifyUserID(const TPGPKeyring &Keyring, qint64 idKey, const QString &UserID, qint64 idSigner,
                            const QString &Passphrase);
// The certification revocation of UserID made by the key's own secret key.
QByteArray PGPRevokeUserID(const TPGPKeyring &Keyring, qint64 idKey, const QString &UserID,
                           const QString &Passphrase);
