/*
 * Makes the key pairs, stored keys and gpg runs that the OpenPGP tests work with. Generated pairs
 * are kept in a static map for the whole program, and StorePGPKey passes a pair through a keyring
 * into a database entry. Each Gpg object owns a temporary home that its runs share, so keys made
 * or imported by one run are there for the next.
 */
#include "tests/mail/pgp/pgp_peers.h"

#include "mail/pgp/pgp_keyring.h"
#include "mail/pgp/pgp_store.h"

#include <QFile>
#include <QMap>
#include <QProcess>

namespace pgptest {

const TPGPKeyPair &SmallKeyPair(const QString &UserName)
{
    // Generating a key is slow, so each user id pays for it once. The map has no lock.
    static QMap<QString, TPGPKeyPair> made;
    auto it = made.find(UserName);
    if (it == made.end()) {
        TPGPKeyParams params;
        params.UserName = UserName;
        params.Passphrase = QString::fromLatin1(Passphrase);
        params.KeySizeIndex = 0;
        it = made.insert(UserName, GeneratePGPKeyPair(params));
    }
    return *it;
}

TPGPKey *StorePGPKey(TPGPKeyList &List, const TPGPKeyPair &Pair, bool WithSecret, const QStringList &Emails)
{
    TPGPKeyring ring;
    ring.Load(Pair.PublicData + (WithSecret ? Pair.SecretData : QByteArray()));
    TPGPKey *entry = List.Add();
    entry->AssignPublicKey(ring, ring.Key(0));
    // Without addresses the entry keeps what AssignPublicKey gave it.
    if (!Emails.isEmpty())
        entry->SetEmails(Emails);
    entry->Store(false);
    return entry;
}

Gpg::Gpg()
{
    // Done before the first run, as gpg complains about a home that others can open.
    QFile::setPermissions(m_home.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    m_ok = m_home.isValid() && !Run({QStringLiteral("--version")}).isEmpty();
}

Gpg::~Gpg()
{
    // The agent would outlive the test. The home still exists here, because members are destroyed
    // after this body.
    QProcess::execute(QStringLiteral("gpgconf"), {QStringLiteral("--homedir"), m_home.path(),
                                                  QStringLiteral("--kill"), QStringLiteral("all")});
}

QByteArray Gpg::Run(const QStringList &Args, const QByteArray &Input)
{
    LastError.clear();
    QProcess p;
    p.start(QStringLiteral("gpg"),
            QStringList{QStringLiteral("--homedir"), m_home.path(), QStringLiteral("--batch"),
                        QStringLiteral("--yes"), QStringLiteral("--pinentry-mode"),
                        QStringLiteral("loopback"),
                        // Never a key server or a directory look-up.
                        QStringLiteral("--disable-dirmngr"), QStringLiteral("--no-auto-key-locate"),
                        QStringLiteral("--no-auto-key-retrieve")} +
                Args);
    if (!p.waitForStarted()) {
        LastError = QStringLiteral("gpg did not start");
        return {};
    }
    p.write(Input);
    p.closeWriteChannel();
    p.waitForFinished(120000);
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        LastError = QString::fromUtf8(p.readAllStandardError());
        // Output written before a failure is dropped, so an empty result can also mean an error.
        return {};
    }
    return p.readAllStandardOutput();
}

} // namespace pgptest
