// The contacts window's editors: the selected groups or contacts opened in their own windows, and
// the editor of a new contact or group placed in the focused group and its account.

#include "modules/contacts/contacts_form.h"

#include "modules/contacts/contact_edit_dialog.h"
#include "modules/contacts/contact_tree_rows.h"
#include "modules/contacts/group_edit_dialog.h"

#include "app/widgets/tree_model.h"
#include "app/widgets/tree_view.h"
#include "items/modules/contacts.h"

#include <QItemSelectionModel>

namespace {

// The group a new item goes into: the focused group row, not an account's row nor the collected
// addresses.
qint64 cfoParentForNew(const TContactsForm &Form)
{
    return Form.ShowsCollectedAddresses() ? 0 : Form.FocusedGroupID();
}

} // namespace

void TContactsForm::EditMIClick()
{
    StoreOpenEdits();
    if (FGroupsActive && !ShowsCollectedAddresses()) {
        QList<qint64> groups;
        for (const QModelIndex &index : GroupsVT->selectionModel()->selectedRows()) {
            const TTreeNode *node = GroupsModel->nodeOf(index);
            TContact *group = node && node->parent != GroupsModel->root() ? RowContact(node) : nullptr;
            if (group && group->IsGroup() && !groups.contains(group->idItem()))
                groups << group->idItem();
        }
        if (groups.isEmpty() && FocusedGroupID() != 0)
            groups << FocusedGroupID();
        for (qint64 id : groups)
            ShowContactGroupEditor(id, 0, 0, UndoStack(), false);
        return;
    }
    for (const QString &id : GetSelectionOrCurrent(false).split(u',', Qt::SkipEmptyParts))
        ShowContactEditor(id.toLongLong(), 0, 0, UndoStack(), ShowsCollectedAddresses(), false);
}

void TContactsForm::AddMIClick()
{
    StoreOpenEdits();
    ShowContactEditor(0, cfoParentForNew(*this), AccountForNewItem(), UndoStack(), ShowsCollectedAddresses(),
                      false);
}

void TContactsForm::AddGroupMIClick()
{
    StoreOpenEdits();
    ShowContactGroupEditor(0, cfoParentForNew(*this), AccountForNewItem(), UndoStack(), false);
}
