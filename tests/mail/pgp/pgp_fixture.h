#pragma once

// What the key store tests share: key pairs made once per test program (small RSA keys, so
// the run stays quick), a fresh database per test, prompt hooks that answer from a script, and gpg
// in a private home of its own.

#include "mail/pgp/pgp_generate.h"
#include "mail/pgp/pgp_keyring.h"
#include "mail/pgp/pgp_reader.h"
#include "mail/pgp/pgp_store.h"
#include "tests/items/english_texts.h"
#include "tests/items/fresh_database.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

namespace pgptest {

inline const char *Passphrase = "correct horse";
inline const QString Ann = QStringLiteral("Ann Archer <ann@example.org>");
// Latin, Cyrillic and Chinese letters and a sign outside Latin-1: a code page would garble them.
inline const QString SampleText = QStringLiteral("Grüße, Здравствуйте, 你好 — €5\n");

// A small RSA key pair for the user id, made once per program and name.
const TPGPKeyPair &SmallKeyPair(const QString &UserName);

// Prompts answered in order from Answers (an empty entry cancels); what was shown is recorded.
struct ScriptedPrompts
{
    explicit ScriptedPrompts(QStringList Answers);
    ~ScriptedPrompts();
    QStringList Answers;
    QStringList Prompts;
    QStringList Errors;
    QStringList Forgotten;
};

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

class PGPStoreTest : public FreshDatabaseTest
{
protected:
    // Stores the pair's key (with its secret part when WithSecret) under the given addresses.
    TPGPKey *storeKey(TPGPKeyList &List, const TPGPKeyPair &Pair, bool WithSecret,
                      const QStringList &Emails = {});
    int storedRows();

    EnglishTexts english;
};

} // namespace pgptest
