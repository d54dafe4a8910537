#pragma once

// What the key store tests share: the key pairs and gpg of pgp_peers.h, a fresh database per
// test, and prompt hooks that answer from a script.

#include "mail/pgp/pgp_generate.h"
#include "mail/pgp/pgp_keyring.h"
#include "mail/pgp/pgp_reader.h"
#include "mail/pgp/pgp_store.h"
#include "tests/items/english_texts.h"
#include "tests/items/fresh_database.h"
#include "tests/mail/pgp/pgp_peers.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

namespace pgptest {

inline const QString Ann = QStringLiteral("Ann Archer <ann@example.org>");
// Latin, Cyrillic and Chinese letters and a sign outside Latin-1: a code page would garble them.
inline const QString SampleText = QStringLiteral("Grüße, Здравствуйте, 你好 — €5\n");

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
