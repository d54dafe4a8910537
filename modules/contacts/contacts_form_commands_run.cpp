// What the contacts window's smaller commands do: item links to the clipboard, select all, print,
// undo and redo, the read-only and private switches and the status submenus (written by SQL and
// recorded for undo), and the properties box of the current item.

#include "modules/contacts/contacts_form.h"

#include "modules/contacts/contact_tree_rows.h"
#include "modules/contacts/contacts_services.h"

#include "app/utils/undo_stack.h"
#include "app/widgets/active_edit.h"
#include "app/widgets/tree_model.h"
#include "app/widgets/tree_operations.h"
#include "app/widgets/tree_view.h"
#include "items/core/item.h"
#include "items/core/item_rows_by_id.h"
#include "items/core/item_services.h"
#include "items/core/item_types.h"
#include "items/core/undo_database.h"
#include "items/modules/contacts.h"
#include "ui/common/calendar_logic.h"
#include "ui/common/item_status_menu.h"
#include "ui/common/properties_dialog.h"

#include <QAction>
#include <QItemSelectionModel>
#include <QMenu>

void TContactsForm::CopyLinkExecute()
{
    CopySelectedItemLinks(FGroupsActive ? GroupsVT : ContactsVT, true);
}

void TContactsForm::SelectAllExecute()
{
    if (ActiveEditSelectAll())
        return;
    if (FGroupsActive) {
        GroupsVT->selectAll();
        RefreshContacts(QString());
        return;
    }
    // The contact rows only: the quick-add row holds no contact.
    QItemSelection rows;
    const TTreeNode *root = ContactsModel->root();
    for (int r = 0; r < root->childCount(); ++r)
        if (const TTreeNode *node = root->child(r); node->kind == rkItem && RowContact(node)) {
            const QModelIndex index = ContactsModel->indexOf(node);
            rows.select(index, index);
        }
    ContactsVT->selectionModel()->select(rows,
                                         QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void TContactsForm::PrintExecute()
{
    StoreOpenEdits();
    if (ContactsServices().PrintSelected)
        ContactsServices().PrintSelected();
}

void TContactsForm::UndoExecute()
{
    if (ActiveEditUndo())
        return;
    StoreOpenEdits();
    if (ContactsUndoStack && ContactsUndoStack->CanUndo())
        ContactsUndoStack->Undo();
    UpdateCommands();
}

void TContactsForm::RedoExecute()
{
    if (ActiveEditRedo())
        return;
    StoreOpenEdits();
    if (ContactsUndoStack && ContactsUndoStack->CanRedo())
        ContactsUndoStack->Redo();
    UpdateCommands();
}

QString TContactsForm::commandSelection(bool ForEdit, bool Groups)
{
    // The window's selection names the contacts and the groups the tree remembers: a change meant
    // for the contacts must not reach a group that merely stays selected in the other tree.
    const TItemType kind = Groups ? itContGroup : itContact;
    QStringList ids;
    for (const QString &id : GetSelection(ForEdit).split(u',', Qt::SkipEmptyParts))
        if (ItemTypeOfID(id.toLongLong()) == kind && !ids.contains(id))
            ids << id;
    return ids.join(u',');
}

void TContactsForm::recordCommandUndo(const QString &IDs, bool Groups)
{
    // The loaded items still hold the state before the write: the state an undo restores.
    // The module's stack is always made as an item stack (the window's construction).
    auto *undo = static_cast<TItemUndoStack *>(ContactsUndoStack);
    if (!undo)
        return;
    const bool collected = ShowsCollectedAddresses();
    TContactList &list = Groups ? (collected ? CollectedGroups() : GroupList())
                                : (collected ? CollectedContacts() : ContactList());
    undo->AddItems(IDs, list, iaModify);
}

void TContactsForm::ReadOnlyMIClick()
{
    StoreOpenEdits();
    TQRVLItem *current = CurrentItem();
    const bool groups = FGroupsActive && !ShowsCollectedAddresses();
    const QString ids = commandSelection(ItemStatusValues().MultiUserMode(), groups);
    if (!FDB || !current || ids.isEmpty())
        return;
    StoreItemsReadOnly(*FDB, groups ? itContGroup : itContact, !current->StatusReadOnly(), ids);
    recordCommandUndo(ids, groups);
}

void TContactsForm::StatusMIClick(int Status)
{
    StoreOpenEdits();
    const bool groups = FGroupsActive && !ShowsCollectedAddresses();
    const QString ids = commandSelection(true, groups);
    if (!FDB || ids.isEmpty() || Status < 0 || Status >= ItemStatusSubmenuEntries)
        return;
    StoreItemsStatus(*FDB, groups ? itContGroup : itContact, TItemStatus(Status), ids);
    recordCommandUndo(ids, groups);
}

void TContactsForm::StatusTBXMIPopup(QMenu *Menu)
{
    BuildItemStatusSubmenu(Menu, CurrentItem(), !GetSelection(true).isEmpty(),
                           [this](int Status) { StatusMIClick(Status); });
}

void TContactsForm::AccessToggleExecute()
{
    TQRVLItem *focused = FGroupsActive ? static_cast<TQRVLItem *>(FocusedGroup()) : FocusedContact();
    if (!focused || focused->ReadOnly())
        return;
    StatusMIClick(focused->Status() == isPrivate ? isPublic : isPrivate);
}

void TContactsForm::PropMIClick()
{
    TQRVLItem *current = CurrentItem();
    if (!current)
        return;
    StoreOpenEdits();
    if (ItemPropertiesHook)
        ItemPropertiesHook(current);
    else
        ShowItemProperties(this, current);
}
