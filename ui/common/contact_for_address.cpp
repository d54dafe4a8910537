/*
 * Finds the contact with a given address or adds a new one, optionally opening it in an editor.
 * The result is non-null only when a contact was added and kept; a blank address, an existing
 * contact and a cancelled editor all give null.
 */
#include "ui/common/contact_for_address.h"

#include "app/core/item_kind.h"
#include "items/modules/contacts.h"
#include "ui/common/main_window_services.h"

TContact *EnsureContactForAddress(TContactList &Contacts, const QString &Name, const QString &Address,
                                  bool OpenEditor)
{
    if (Address.trimmed().isEmpty())
        return nullptr;
    const int found = Contacts.FindText(Address);
    TMainWindowServices &services = MainWindowServices();
    if (found >= 0) {
        if (OpenEditor && services.EditItem)
            services.EditItem(Contacts.Get(found)->idItem(), itContact, false, QString(), nullptr);
        return nullptr;
    }
    TContact *contact = Contacts.AddNew();
    contact->SetFullName(Name.isEmpty() ? Address : Name);
    contact->SetFieldByID(ContactField::EMail, Address);
    if (!OpenEditor)
        return contact;
    // Stored before editing, because the editor is given only the id.
    contact->Store(false);
    if (!services.EditItemModal || !services.EditItemModal(contact->idItem(), itContact, false, QString())) {
        // Cancelled (or no editor): the contact made for it goes again.
        const qint64 id = contact->idItem();
        Contacts.DeleteItem(contact, false, false);
        // Searched by the saved id, so the pointer is not used after DeleteItem.
        if (const int left = Contacts.IndexOfItem(id); left >= 0)
            Contacts.Delete(left);
        return nullptr;
    }
    return contact;
}
