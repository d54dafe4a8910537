#include "program/contacts_setup.h"

#include "app/start/settings.h"
#include "db/database.h"
#include "exchange/importexport/commands/impexp_hooks.h"
#include "items/modules/contacts.h"
#include "modules/contacts/contacts_form.h"
#include "modules/contacts/contacts_services.h"
#include "ui/main/contact_avatars.h"
#include "ui/main/main_command_hooks.h"
#include "ui/main/main_form.h"
#include "ui/main/main_form_hooks.h"

#include <QPainter>

namespace {

std::unique_ptr<TSyncForm> createContactsForm(QWidget *Parent)
{
    TMainForm *main = MainForm();
    return std::make_unique<TContactsForm>(main ? &main->Database() : nullptr, Parent);
}

TContactsForm *contactsForm(TSyncForm *Form)
{
    return qobject_cast<TContactsForm *>(Form);
}

} // namespace

void InstallContactsModuleServices()
{
    RegisterModuleForm(ContactsModule, createContactsForm);
    TContactsServices &services = ContactsServices();
    services.SetStatusPanelText = [](int Panel, const QString &Text) {
        if (TMainForm *main = MainForm())
            main->SetStatusPanelText(Panel, Text);
    };
    services.ModuleToolbarChanged = [] {
        if (TMainForm *main = MainForm())
            main->TBXToolbar2Resize();
    };
    // The round pictures come from the main window's cache, shared with the mail lists.
    services.DrawContactAva = [](QPainter &Canvas, const QRect &Rect, TContact *Contact, bool NoCache) {
        TMainForm *main = MainForm();
        TContactPictures *pictures = main ? main->ContactPictures() : nullptr;
        return pictures && Contact && Contact->HasPicture() &&
               pictures->DrawContactAva(Canvas, Rect, Contact, NoCache);
    };
    // The main window asks the database password and shows the module again.
    services.ShowPrivateItems = [] {
        TMainForm *main = MainForm();
        if (!main)
            return false;
        main->ShowPrivateExecute();
        return !PrivateHiddenInModule[ContactsModule];
    };
    services.AddAccount = [] {
        if (MainCommandHooks().ShowAddAccountDialog)
            MainCommandHooks().ShowAddAccountDialog(itContact);
    };

    // Contacts imported while the contacts window shows go to the account of its chosen branch;
    // the item files export the collected addresses while they show.
    TImpExpHost &host = ImpExpHost();
    host.ContactAccountForNewItem = [](TSyncForm *Form) -> qint32 {
        TContactsForm *form = contactsForm(Form);
        return form ? form->AccountForNewItem() : 1;
    };
    host.ShowsCollectedAddresses = [](TSyncForm *Form) {
        TContactsForm *form = contactsForm(Form);
        return form && form->ShowsCollectedAddresses();
    };
}
