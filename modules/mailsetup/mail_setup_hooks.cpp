#include "modules/mailsetup/mail_setup_hooks.h"

#include "app/core/language.h"
#include "mail/engine/mail_check.h"
#include "mail/engine/mail_engine.h"

#include <QAbstractButton>

void RestartEngineMailChecks(const TDB &Database)
{
    RestartAutoMailCheck(Database);
}

void CheckEngineAccountMail(TMailAccount &Account)
{
    CheckAccountMail(Account, true);
}

TMailSetupHooks &MailSetupHooks()
{
    static TMailSetupHooks hooks;
    return hooks;
}

std::unique_ptr<QMessageBox> MailSetupMessageBox(QWidget *Parent, const QString &Text, int Caption,
                                                 QMessageBox::Icon Icon, QMessageBox::StandardButtons Buttons,
                                                 const TMailSetupButtonTexts &ButtonTexts)
{
    auto box = std::make_unique<QMessageBox>(Icon, LangText(Caption), Text, Buttons, Parent);
    // Error texts (a certificate's issuer and fingerprint) are worth copying into a question to
    // the provider.
    box->setTextInteractionFlags(Qt::TextSelectableByMouse);
    for (const auto &[button, text] : ButtonTexts)
        if (QAbstractButton *shown = box->button(button))
            shown->setText(LangText(text));
    return box;
}

QMessageBox::StandardButton MailSetupAsk(QWidget *Parent, const QString &Text, int Caption,
                                         QMessageBox::Icon Icon, QMessageBox::StandardButtons Buttons,
                                         const TMailSetupButtonTexts &ButtonTexts)
{
    if (MailSetupHooks().Ask)
        return MailSetupHooks().Ask(Parent, Text, LangText(Caption), Icon, Buttons);
    return QMessageBox::StandardButton(
        MailSetupMessageBox(Parent, Text, Caption, Icon, Buttons, ButtonTexts)->exec());
}

void MailSetupCall(const std::function<void()> &Hook)
{
    if (Hook)
        Hook();
}
