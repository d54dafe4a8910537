/*
 * Puts scripted answers in the place of the passphrase and error prompts while a ScriptedPrompts
 * object lives, and gives store tests short ways to store a key and count rows.
 */
#include "tests/mail/pgp/pgp_fixture.h"

#include "db/db_connection.h"

namespace pgptest {

ScriptedPrompts::ScriptedPrompts(QStringList answers) : Answers(std::move(answers))
{
    TPGPPromptHooks h;
    h.AskPassword = [this](QObject *, const QString &prompt, const QString &, const QString &,
                           QString &password) {
        // Recorded before the answer is looked up, so unanswered prompts count too.
        Prompts.append(prompt);
        if (Answers.isEmpty())
            return false;
        password = Answers.takeFirst();
        return !password.isEmpty();
    };
    h.ShowError = [this](QObject *, const QString &text, const QString &) { Errors.append(text); };
    h.ForgetPassword = [this](const QString &key) { Forgotten.append(key); };
    SetPGPPromptHooks(h);
}

ScriptedPrompts::~ScriptedPrompts()
{
    // The hooks hold this object's address and must not outlive it.
    SetPGPPromptHooks({});
}

TPGPKey *PGPStoreTest::storeKey(TPGPKeyList &List, const TPGPKeyPair &Pair, bool WithSecret,
                                const QStringList &Emails)
{
    return StorePGPKey(List, Pair, WithSecret, Emails);
}

int PGPStoreTest::storedRows()
{
    return fresh->ReadFieldAsInteger(QStringLiteral("select count(*) from PGPKeyView"));
}

} // namespace pgptest
