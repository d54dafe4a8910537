/*
 * Makes two kinds of OpenPGP signature with gpg: a certification of a user id, and the revocation
 * of one by the key's own secret key. Both functions look the keys up in the caller's keyring
 * first, then open a TGpgSession, import the packets, fetch the keys back as GPGME handles, sign,
 * and export the public key. The order matters, since a lookup finds just what was imported into
 * the session's home. GPGME errors go through check(), which throws, so a failed step ends the
 * whole call.
 */
#include "mail/pgp/pgp_certify.h"

#include <gpgme.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cstring>

namespace {

gpgme_error_t passphraseCallback(void *Hook, const char *, const char *, int, int Fd)
{
    const QByteArray &pass = *static_cast<const QByteArray *>(Hook);
    // GPGME takes the passphrase as one line; the newline ends it and is not part of the
    // passphrase.
    const QByteArray line = pass + '\n';
    return gpgme_io_writen(Fd, line.constData(), size_t(line.size())) == 0 ? 0 : gpgme_error(GPG_ERR_GENERAL);
}

class TGpgSession
{
public:
    explicit TGpgSession(const QString &Passphrase) : m_pass(Passphrase.toUtf8())
    {
        if (!m_home.isValid())
            throw EPGPError(QStringLiteral("No temporary folder for the signing."));
        QFile::setPermissions(m_home.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // GPGME wants this call before any other, as it also initialises the library.
        gpgme_check_version(nullptr);
        check(gpgme_new(&m_ctx));
        // The null file name keeps the default gpg program; the home folder keeps gpg away from
        // the user's own keys and settings.
        check(gpgme_ctx_set_engine_info(m_ctx, GPGME_PROTOCOL_OpenPGP, nullptr,
                                        QFile::encodeName(m_home.path()).constData()));
        // Without loopback mode the agent would open its own pinentry and the callback below would
        // not be asked.
        check(gpgme_set_pinentry_mode(m_ctx, GPGME_PINENTRY_MODE_LOOPBACK));
        gpgme_set_passphrase_cb(m_ctx, passphraseCallback, &m_pass);
    }
    ~TGpgSession()
    {
        gpgme_release(m_ctx);
        // The agent has to stop while its home still exists; m_home is removed after this body,
        // when the members are destroyed.
        QProcess::execute(QStringLiteral("gpgconf"), {QStringLiteral("--homedir"), m_home.path(),
                                                      QStringLiteral("--kill"), QStringLiteral("all")});
        m_pass.fill('\0');
    }
    TGpgSession(const TGpgSession &) = delete;
    TGpgSession &operator=(const TGpgSession &) = delete;

    void check(gpgme_error_t Error) const
    {
        if (!Error)
            return;
        // An error value also carries its source, so the bare code is taken out before comparing.
        // A cancelled or missing passphrase counts as a bad one, which lets a caller ask again.
        const gpgme_err_code_t code = gpgme_err_code(Error);
        const QString text = QString::fromUtf8(gpgme_strerror(Error));
        if (code == GPG_ERR_BAD_PASSPHRASE || code == GPG_ERR_NO_PASSPHRASE || code == GPG_ERR_CANCELED)
            throw EPGPBadPassphrase(text);
        throw EPGPError(text);
    }
    void import(const QByteArray &Data)
    {
        gpgme_data_t in = nullptr;
        check(gpgme_data_new_from_mem(&in, Data.constData(), size_t(Data.size()), 1));
        const gpgme_error_t e = gpgme_op_import(m_ctx, in);
        // Released before the check, because check() may throw.
        gpgme_data_release(in);
        check(e);
    }
    // The caller owns the returned reference; TGpgKey gives it back.
    gpgme_key_t key(const QString &Fingerprint, bool Secret)
    {
        gpgme_key_t k = nullptr;
        check(gpgme_get_key(m_ctx, Fingerprint.toLatin1().constData(), &k, Secret ? 1 : 0));
        return k;
    }
    QByteArray exportPublic(const QString &Fingerprint)
    {
        gpgme_data_t out = nullptr;
        check(gpgme_data_new(&out));
        const gpgme_error_t e = gpgme_op_export(m_ctx, Fingerprint.toLatin1().constData(), 0, out);
        size_t len = 0;
        char *buf = gpgme_data_release_and_get_mem(out, &len);
        // The bytes are copied because the buffer belongs to GPGME and must go back through
        // gpgme_free, again before check() can throw.
        const QByteArray data(buf, qsizetype(len));
        gpgme_free(buf);
        check(e);
        return data;
    }
    gpgme_ctx_t Ctx() const { return m_ctx; }

private:
    QTemporaryDir m_home;
    QByteArray m_pass;
    gpgme_ctx_t m_ctx = nullptr;
};

struct TGpgKey
{
    explicit TGpgKey(gpgme_key_t K) : Key(K) {}
    ~TGpgKey() { gpgme_key_unref(Key); }
    TGpgKey(const TGpgKey &) = delete;
    TGpgKey &operator=(const TGpgKey &) = delete;
    gpgme_key_t Key;
};

const TPGPPublicKey &keyOf(const TPGPKeyring &Keyring, qint64 idKey)
{
    const int i = Keyring.IndexOfID(idKey);
    if (i < 0)
        throw EPGPError(QStringLiteral("The key %1 is not in the keyring.").arg(PGPIntToKeyID(idKey)));
    return Keyring.Key(i);
}

} // namespace

QByteArray PGPCertifyUserID(const TPGPKeyring &Keyring, qint64 idKey, const QString &UserID, qint64 idSigner,
                            const QString &Passphrase)
{
    const TPGPPublicKey &key = keyOf(Keyring, idKey);
    const TPGPPublicKey &signer = keyOf(Keyring, idSigner);
    if (!signer.HasSecret)
        throw EPGPError(QStringLiteral("The keyring holds no secret key of %1.").arg(signer.KeyID));
    TGpgSession gpg(Passphrase);
    gpg.import(Keyring.ExportPublic(idKey, false));
    gpg.import(Keyring.ExportPublic(idSigner, false) + Keyring.ExportSecret(idSigner, false));
    TGpgKey target(gpg.key(key.Fingerprint, false));
    TGpgKey secret(gpg.key(signer.Fingerprint, true));
    // With an empty signer list gpg would choose a default key, so the wanted signer is named
    // explicitly.
    gpgme_signers_clear(gpg.Ctx());
    gpg.check(gpgme_signers_add(gpg.Ctx(), secret.Key));
    // NOEXPIRE overrides a default expiry in gpg's configuration, and FORCE signs again where this
    // signer has already certified the user id.
    gpg.check(gpgme_op_keysign(gpg.Ctx(), target.Key, UserID.toUtf8().constData(), 0,
                               GPGME_KEYSIGN_NOEXPIRE | GPGME_KEYSIGN_FORCE));
    return gpg.exportPublic(key.Fingerprint);
}

QByteArray PGPRevokeUserID(const TPGPKeyring &Keyring, qint64 idKey, const QString &UserID,
                           const QString &Passphrase)
{
    const TPGPPublicKey &key = keyOf(Keyring, idKey);
    if (!key.HasSecret)
        throw EPGPError(QStringLiteral("The keyring holds no secret key of %1.").arg(key.KeyID));
    TGpgSession gpg(Passphrase);
    gpg.import(Keyring.ExportPublic(idKey, false) + Keyring.ExportSecret(idKey, false));
    TGpgKey target(gpg.key(key.Fingerprint, false));
    // No signer is set here: a user id is revoked by its own key, whose secret part was imported
    // above.
    gpg.check(gpgme_op_revuid(gpg.Ctx(), target.Key, UserID.toUtf8().constData(), 0));
    return gpg.exportPublic(key.Fingerprint);
}
