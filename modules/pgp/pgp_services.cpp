/*
 * Supplies the default behaviour behind the hooks through which the OpenPGP windows and the key
 * store reach dialogs. PGPWindowServices gives out one shared, changeable object, while
 * InstallPGPPrompts has to be called once before the key store can use these prompts.
 */
#include "modules/pgp/pgp_services.h"

#include "app/widgets/control_routines.h"
#include "mail/pgp/pgp_reader.h"
#include "ui/common/password_dialog.h"

#include <QFileDialog>
#include <QWidget>

namespace {

// Remembered passwords of other kinds share one store: the key ids get a prefix of their own.
QString rememberKey(const QString &KeyID)
{
    // "ABCD" is remembered as "PGP:ABCD". An empty id stays empty, so that keys without an id do
    // not all share the bare prefix as one entry.
    return KeyID.isEmpty() ? QString() : QStringLiteral("PGP:") + KeyID;
}

} // namespace

TPGPWindowServices &PGPWindowServices()
{
    static TPGPWindowServices services;
    // Tested on each call, so a hook that was reset to null gets its default back at the next
    // call.
    if (!services.GetOpenFileNames)
        services.GetOpenFileNames = [](QWidget *parent, const QString &filter) {
            return QFileDialog::getOpenFileNames(parent, QString(), QString(), filter);
        };
    if (!services.GetSaveFileName)
        services.GetSaveFileName = [](QWidget *parent, const QString &proposed, const QString &filter) {
            return QFileDialog::getSaveFileName(parent, QString(), proposed, filter);
        };
    if (!services.RunNewAccountWizard)
        services.RunNewAccountWizard = [] {};
    return services;
}

void InstallPGPPrompts()
{
    TPGPPromptHooks hooks;
    hooks.AskPassword = [](QObject *owner, const QString &prompt, const QString &caption, const QString &key,
                           QString &password) {
        // An owner that is null or not a widget becomes a null parent.
        return AskPassword(qobject_cast<QWidget *>(owner), prompt, password, caption, rememberKey(key), false,
                           QString());
    };
    hooks.ForgetPassword = [](const QString &key) { ForgetPassword(rememberKey(key)); };
    hooks.ShowError = [](QObject *owner, const QString &text, const QString &caption) {
        ShowWindowMessageBox(qobject_cast<QWidget *>(owner), text, caption, MB_OK | MB_ICONERROR);
    };
    SetPGPPromptHooks(hooks);
}

QString PGPKeyFilesFilter()
{
    return QStringLiteral("All key files (*.pgp *.asc *.txt *.pkr *.pubpkr);;*.pgp (*.pgp);;*.asc (*.asc);;"
                          "*.txt (*.txt);;*.pkr (*.pkr);;*.pubpkr (*.pubpkr);;All files (*)");
}
