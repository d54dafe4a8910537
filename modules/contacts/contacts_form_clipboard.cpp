// Copy, cut and paste of contacts and groups in the contacts window. A focused text field keeps
// its own clipboard commands; otherwise they act on the list that was entered last.

#include "modules/contacts/contacts_form.h"

#include "app/core/language.h"
#include "app/widgets/active_edit.h"
#include "app/widgets/control_routines.h"
#include "app/widgets/list_header.h"
#include "db/db_connection.h"
#include "items/core/item_stream.h"
#include "items/modules/contact_fields.h"
#include "items/modules/contacts.h"
#include "items/views/contact_views.h"
#include "items/views/view.h"
#include "modules/contacts/contact_clipboard.h"
#include "ui/common/view_header_layout.h"

#include <QTreeView>

bool TContactsForm::copyItems()
{
    const bool collected = ShowsCollectedAddresses();
    if (FGroupsActive) {
        const QString groups = selectedGroupIDs();
        if (groups.isEmpty())
            return false;
        return CopyContactsToClipboard(FDB, collected, groups, GetGroupSelectionWithChildren(0), QString());
    }
    const QString contacts = GetSelectionOrCurrent(false);
    if (contacts.isEmpty())
        return false;
    return CopyContactsToClipboard(FDB, collected, QString(), QString(), contacts);
}

bool TContactsForm::CopyMIClick()
{
    if (ActiveEditCopy())
        return false;
    StoreOpenEdits();
    return copyItems();
}

void TContactsForm::CutMIClick()
{
    if (ActiveEditCut())
        return;
    StoreOpenEdits();
    // Only what reached the clipboard goes, and only to the trash, from where a paste brings it
    // back: the clipboard may be cleared before anyone pastes.
    // Nothing is asked: the writable part goes, Shift or not.
    if (!CutAllowed() || !copyItems())
        return;
    if (FGroupsActive) {
        if (const QString groups = GetGroupSelectionWithChildren(2); !groups.isEmpty())
            deleteGroups(groups, true);
    } else if (const QString contacts = GetSelectionOrCurrent(true); !contacts.isEmpty()) {
        deleteContacts(contacts, true);
    }
}

void TContactsForm::PasteMIClick()
{
    if (ActiveEditPaste())
        return;
    StoreOpenEdits();
    // A write of the window holds the main connection's transaction: a paste now would be
    // committed or rolled back with it.
    if (FDB->InTransaction(1))
        return;
    QByteArray stream;
    if (!GetContactClipboardStream(stream))
        return;
    const bool collected = ShowsCollectedAddresses();
    TContactPasteTarget target;
    target.Contacts = collected ? &CollectedContacts() : &ContactList();
    target.Groups = FGroupsActive && !collected ? &GroupList() : nullptr;
    target.Group = FocusedGroup();
    target.CopyWord = LangText(114);
    const QString fieldsBefore = target.Contacts->Fields().GetEnabledID();
    TContactPasteResult pasted;
    try {
        pasted = PasteContactsStream(stream, target);
    } catch (const EItemStreamError &) {
        askContacts(LangText(30146), 81, MB_OK | MB_ICONWARNING);
        return;
    }
    if (pasted.ContactIDs.isEmpty() && pasted.GroupIDs.isEmpty())
        return;
    if (target.Contacts->Fields().GetEnabledID() != fieldsBefore) {
        // New definitions came along: their columns stay in the view's layout.
        if (!FColumnFields.empty()) {
            TViewHeaderLayout layout(*FContactView);
            try {
                SaveHeaderLayout(ContactsVT->header(), &layout);
            } catch (const EViewError &) {
                // More sort fields than the stored view holds: they stay in memory.
            }
        }
        FieldsChanged = true;
    }
    // The groups' member counts changed with a paste into a group.
    FGroupCounts.clear();
    RefreshContacts(pasted.ContactIDs.join(u','), true);
    if (!pasted.GroupIDs.isEmpty()) {
        FSelectedGroups = pasted.GroupIDs;
        FillGroupsTree();
    }
}
