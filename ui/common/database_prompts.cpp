/*
 * Fills two database hooks with lambdas that forward to the password dialogs, and registers
 * ClearRememberedPasswords for the dbeAfterClose event.
 */
#include "ui/common/database_prompts.h"

#include "db/database.h"
#include "db/db_events.h"
#include "ui/common/choice_dialogs.h"
#include "ui/common/password_dialog.h"

void InstallDatabasePrompts()
{
    DatabaseHooks.AskPasswordSimple = [](QString &Password, const QString &Caption) {
        return AskPasswordSimple(Password, Caption);
    };
    DatabaseHooks.AskLogin = [](const QString &Caption, const QString &Prompt, QString &UserName,
                                QString &Password, bool &Remember) {
        return AskLogin(Caption, Prompt, UserName, Password, Remember);
    };
    // The registration receives this variable's address, so it is static to outlive the call.
    static const char key = 0;
    TDBEvents::RegisterEvent(dbeAfterClose, &key, ClearRememberedPasswords);
}
