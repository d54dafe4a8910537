#include "modules/mailsetup/mail_setup_hooks.h"

#include "app/core/language.h"
#include "mail/engine/mail_check.h"

void RestartEngineMailChecks(const TDB &Database)
{
    RestartAutoMailCheck(Database);
}

TMailSetupHooks &MailSetupHooks()
{
    static TMailSetupHooks hooks;
    return hooks;
}

QMessageBox::StandardButton MailSetupAsk(QWidget *Parent, const QString &Text, int Caption, QMessageBox::Icon Icon,
                                         QMessageBox::StandardButtons Buttons)
{
    if (MailSetupHooks().Ask)
        return MailSetupHooks().Ask(Parent, Text, LangText(Caption), Icon, Buttons);
    QMessageBox box(Icon, LangText(Caption), Text, Buttons, Parent);
    return QMessageBox::StandardButton(box.exec());
}

void MailSetupCall(const std::function<void()> &Hook)
{
    if (Hook)
        Hook();
}
