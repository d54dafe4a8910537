#include "program/contact_exchange_setup.h"

#include "app/widgets/base_forms.h"
#include "app/widgets/control_routines.h"
#include "exchange/importexport/contacts/contact_exchange.h"
#include "ui/common/choice_dialogs.h"
#include "ui/main/main_form.h"

void InstallContactExchangeServices()
{
    TContactExchangeHooks &hooks = ContactExchangeHooks();
    hooks.ChooseRadioOption = [](const QString &Caption, const QString &Text, const QString &GroupCaption,
                                 const QStringList &Options, int &Index) {
        return ChooseRadioOption(MainForm(), Caption, Text, GroupCaption, Options, Index);
    };
    hooks.AskYesNo = [](const QString &Text, const QString &Caption) {
        return ShowAppMessageBox(Text, Caption, MB_YESNO | MB_ICONQUESTION) == IDYES;
    };
    hooks.ShowInformation = [](const QString &Text, const QString &Caption) {
        ShowAppMessageBox(Text, Caption, MB_ICONINFORMATION);
    };
    hooks.ShowContactsModule = [] {
        TMainForm *form = MainForm();
        if (!form)
            return;
        form->SetViewMode(4, true);
        if (TSyncForm *contacts = form->ModuleForm(4))
            contacts->UpdateData();
    };
}
