#pragma once

// What the road tests read off the passwords window: a row of its group tree and the entries its
// list shows.

#include "app/widgets/tree_view.h"
#include "items/modules/pass_entries.h"
#include "modules/passwords/pass_tree_rows.h"
#include "modules/passwords/passwords_form.h"

#include <QStringList>

namespace passwordsteps {

// The group tree's row showing Name, null when none does.
inline TTreeNode *groupRow(TPasswordsForm *Passwords, const QString &Name)
{
    for (TTreeNode *node : Passwords->GroupsModel->allNodes())
        if (RowGroup(node) &&
            Passwords->GroupsModel->indexOf(node).data(Qt::DisplayRole).toString().startsWith(Name))
            return node;
    return nullptr;
}

// The titles of the entries the list shows, sorted.
inline QStringList listedTitles(TPasswordsForm *Passwords)
{
    QStringList titles;
    for (TPassEntry *entry : Passwords->ShownEntries())
        titles << entry->GetFieldByID(PassTitleFieldID);
    titles.sort();
    return titles;
}

} // namespace passwordsteps
