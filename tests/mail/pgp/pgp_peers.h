#pragma once

// What the OpenPGP tests of several test programs share: small key pairs made once per program, a
// key stored in a database with its secret part, and gpg in a private home of its own as the outside
// reader and writer of messages.

#include "mail/pgp/pgp_generate.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

class TPGPKey;
class TPGPKeyList;

namespace pgptest {

inline const char *Passphrase = "correct horse";

// A small RSA key pair for the user id, protected by Passphrase, made once per program and name.
const TPGPKeyPair &SmallKeyPair(const QString &UserName);

// Stores the pair's key in List's database (with its secret part when WithSecret) under the given
// addresses.
TPGPKey *StorePGPKey(TPGPKeyList &List, const TPGPKeyPair &Pair, bool WithSecret,
                     const QStringList &Emails = {});

// gpg with a home folder of its own (0700), its agent stopped when the object goes.
class Gpg
{
public:
    Gpg();
    ~Gpg();
    bool Available() const { return m_ok; }
    // Runs gpg in batch mode with Input on standard input; its standard output. LastError is empty
    // after success and holds gpg's error output after a failure.
    QByteArray Run(const QStringList &Args, const QByteArray &Input = {});
    QString LastError;
    QString Home() const { return m_home.path(); }

private:
    QTemporaryDir m_home;
    bool m_ok = false;
};

} // namespace pgptest
