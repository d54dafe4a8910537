#include "program/contacts_setup.h"

#include "app/start/settings.h"
#include "app/utils/usage_stats.h"
#include "db/database.h"
#include "exchange/importexport/commands/impexp_hooks.h"
#include "items/modules/contacts.h"
#include "modules/calendar/editor/calendar_services.h"
#include "modules/contacts/contact_edit_dialog.h"
#include "modules/contacts/dialogs/contact_pickers.h"
#include "modules/contacts/group_edit_dialog.h"
#include "modules/contacts/contacts_form.h"
#include "modules/contacts/contacts_services.h"
#include "modules/message/recipient_picker.h"
#include "modules/todos/editor/todo_editor_services.h"
#include "program/program_services.h"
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
    services.PostUsageEvent = [](const QString &event) {
        PostUsageEvent(event, QString(), QString(), ProgramUsageSettings());
    };
    services.AddAccount = [] {
        if (MainCommandHooks().ShowAddAccountDialog)
            MainCommandHooks().ShowAddAccountDialog(itContact);
    };

    // The contact editor: opened from the main window's items and menus, modal for the other
    // modules' editors, and for the address menu's new contact (taken away again on Cancel).
    TItemEditorHooks &editors = ItemEditorHooks();
    editors.ShowContactEditor = [](qint64 id, qint64 group, TUndoStack *undo, bool deleted, bool collected) {
        ShowContactEditor(id, group, 0, undo ? undo : ContactsUndoStack, collected, deleted);
    };
    auto earlier = editors.ShowEditorModal;
    editors.ShowEditorModal = [earlier](TItemType type, qint64 id, bool deleted, qint64 pageId) {
        TMainForm *main = MainForm();
        if (type == itContact && main)
            return ShowContactEditorModal(main->Database(), id, false, deleted, false);
        return earlier ? earlier(type, id, deleted, pageId) : false;
    };
    MainCommandHooks().EditNewContact = [](qint64 id) {
        TMainForm *main = MainForm();
        return main && ShowContactEditorModal(main->Database(), id, false, false, false);
    };
    // The group editor: the main window's items, the contact editor's entries for group ids.
    editors.ShowContactGroupEditor = [](qint64 id, qint64 parent, TUndoStack *undo, bool deleted) {
        ShowContactGroupEditor(id, parent, 0, undo ? undo : ContactsUndoStack, deleted);
    };
    auto contactsModal = editors.ShowEditorModal;
    editors.ShowEditorModal = [contactsModal](TItemType type, qint64 id, bool deleted, qint64 pageId) {
        TMainForm *main = MainForm();
        if (type == itContGroup && main)
            return ShowContactGroupEditorModal(main->Database(), id, deleted, false);
        return contactsModal ? contactsModal(type, id, deleted, pageId) : false;
    };

    // The pickers of the other modules' editors, and their add and edit through the editors.
    TContactPickerServices &pickers = ContactPickerServices();
    pickers.NewContact = [](QWidget *, TDB &DB, qint64 &idContact) {
        // The id is taken first so the caller learns which contact the editor made.
        TContactList fresh(&DB, false, false, false);
        const qint64 id = fresh.AddNew()->idItem();
        if (!ShowContactEditorModal(DB, id, false, false, false))
            return false;
        idContact = id;
        return true;
    };
    pickers.EditContact = [](QWidget *, TDB &DB, qint64 idItem, bool CollectedAdr) {
        return ShowContactEditorModal(DB, idItem, CollectedAdr, false, false);
    };
    ToDoEditorServices().PickContacts = [](QWidget *Owner, TDB &DB, const QString &Caption, QString &IDs) {
        return PickContacts(Owner, DB, Caption, IDs, false, false);
    };
    CalendarServices().ChooseRecipientsFromContacts = [](QWidget *Owner, QString &Recipients) {
        TMainForm *main = MainForm();
        QString cc, bcc;
        return main && ChooseRecipientsFromContacts(Owner, main->Database(), Recipients, cc, bcc, true);
    };
    RecipientPickerHooks().ChooseRecipientsFromContacts = [](QWidget *Owner, QString &To, QString &Cc,
                                                             QString &Bcc) {
        TMainForm *main = MainForm();
        return main && ChooseRecipientsFromContacts(Owner, main->Database(), To, Cc, Bcc, false);
    };
    services.TrashChanged = [] {
        TMainForm *main = MainForm();
        if (main && main->ViewMode() == 7 && main->ActiveForm())
            main->ActiveForm()->UpdateData();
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
