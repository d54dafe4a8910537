#include "program/mail_setup_start.h"

#include "db/database.h"
#include "modules/mailsetup/account_wizard.h"
#include "modules/mailsetup/mail_setup_hooks.h"
#include "modules/pgp/pgp_services.h"
#include "modules/pgp/pgp_wizard.h"
#include "ui/main/main_form.h"

#include <QApplication>

void InstallMailSetupServices()
{
    PGPWindowServices().RunNewAccountWizard = [] {
        if (TMainForm *form = MainForm())
            RunNewAccountWizard(&form->Database(), QApplication::activeWindow());
    };
    MailSetupHooks().ShowPGPWizard = [](TDB *Database, QWidget *Parent) { ShowPGPWizard(Database, Parent); };
    MailSetupHooks().UpdateJumpList = [] {
        if (TMainForm *form = MainForm())
            form->UpdateJumpList(false);
    };
    MailSetupHooks().ShowOptions = [](QWidget *) {
        if (TMainForm *form = MainForm())
            form->ToolsOptionsMIClick();
    };
}
