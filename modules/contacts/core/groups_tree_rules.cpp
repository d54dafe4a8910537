/*
 * Plans the groups tree as one flat list in which a row names its parent by index, so a parent
 * stands before its children. The planner issues no statement itself: it works from the loaded
 * objects, flags and names in its input. The three functions after it read the database for
 * answers of the kind that input takes.
 */
#include "modules/contacts/core/groups_tree_rules.h"

#include "db/db_connection.h"
#include "items/core/accounts.h"
#include "items/modules/contacts.h"
#include "mail/model/mail_account.h"
#include "mail/model/mail_account_list.h"

namespace Contacts {

namespace {

bool hidden(const TGroupsTreeInput &In, TContactGroup *Group)
{
    return In.HidePrivate && Group->Status() == isPrivate;
}

} // namespace

std::vector<TGroupsTreeRow> PlanGroupsTree(const TGroupsTreeInput &In)
{
    // Rows are only appended, so an index kept in Parent or groupRow stays right while the vector
    // grows; a pointer or reference to a row would not.
    std::vector<TGroupsTreeRow> rows;
    // Where each group landed, so a later sub-group finds its parent's row wherever it is.
    QHash<qint64, int> groupRow;
    for (TAccount *account : In.Accounts) {
        // The local account skips the question. With no AccountShown function set, the other
        // accounts are left out instead of an empty function being called.
        if (account->idAccount() != LocalAccountID &&
            !(In.AccountShown && In.AccountShown(account->idAccount())))
            continue;
        const int accountRow = int(rows.size());
        TGroupsTreeRow row;
        row.Kind = TGroupsTreeRow::Account;
        row.AccountItem = account;
        row.Expanded = !account->Collapsed();
        rows.push_back(row);
        for (TContactGroup *group : In.Groups) {
            if (group->idAccount() != account->idAccount() || hidden(In, group))
                continue;
            TGroupsTreeRow groupRowPlan;
            groupRowPlan.Kind = TGroupsTreeRow::Group;
            groupRowPlan.GroupItem = group;
            groupRowPlan.Parent = accountRow;
            const auto parent = groupRow.constFind(group->idParent());
            // A parent is found only if its row is already planned: a group listed before its
            // parent, or whose parent is hidden, goes directly under the account. A parent takes
            // its stored fold state when a child arrives, so a group without planned children
            // stays at false.
            if (group->idParent() != 0 && parent != groupRow.cend()) {
                groupRowPlan.Parent = *parent;
                auto *parentGroup = rows[size_t(*parent)].GroupItem;
                rows[size_t(*parent)].Expanded = parentGroup->Expanded();
            }
            // Taken before the push, the size is the index the new row is about to get.
            groupRow.insert(group->idItem(), int(rows.size()));
            rows.push_back(groupRowPlan);
        }
    }
    // Replaces what the first account's Collapsed flag gave. It must run before the collected row
    // is added, or without accounts that row would be the front.
    if (!rows.empty())
        rows.front().Expanded = In.FirstAccountExpanded;
    if (In.CollectedShown) {
        const int collectedRow = int(rows.size());
        TGroupsTreeRow collected;
        collected.Kind = TGroupsTreeRow::Collected;
        collected.Expanded = In.CollectedExpanded;
        rows.push_back(collected);
        for (TContactGroup *group : In.CollectedGroups) {
            // For a collected group the parent id is looked up as a mail account id, not as a
            // group.
            const auto name = In.MailAccountNames.constFind(group->idParent());
            if (hidden(In, group) || name == In.MailAccountNames.cend())
                continue;
            TGroupsTreeRow row;
            row.Kind = TGroupsTreeRow::CollectedGroup;
            row.GroupItem = group;
            row.Parent = collectedRow;
            row.Name = *name;
            rows.push_back(row);
        }
    }
    TGroupsTreeRow closing;
    closing.Kind = TGroupsTreeRow::Closing;
    rows.push_back(closing);
    return rows;
}

bool AccountShownInContacts(TDB &DB, qint32 idAccount)
{
    // A sync profile of a kind that syncs contacts, or at least one contact of the account.
    if (DB.ReadFieldAsInteger(QStringLiteral("select 1 from ThreadView where idThread=:P0 and SyncType "
                                             "in(6,22,23,24,25,27) and BIN_AND(ItemTypes,1)=1"),
                              idAccount) == 1)
        return true;
    // Reached only when no sync profile matched; one contact is enough, so the query stops at the
    // first.
    return DB.ReadFieldAsInteger(QStringLiteral("select first 1 1 from ContactEditView where idAccount=:P0"),
                                 idAccount) == 1;
}

bool CollectedAddressesExist(TDB &DB)
{
    return DB.ReadFieldAsInteger(QStringLiteral(
               "select first 1 1 idContact from ContactEditView where Status=0 and CollAdr=1")) != 0;
}

QHash<qint64, QString> MailAccountNames(TDB &DB)
{
    TMailAccountList accounts(&DB);
    accounts.LoadAll();
    QHash<qint64, QString> names;
    for (int i = 0; i < accounts.Count(); ++i)
        names.insert(accounts.Get(i)->idAccount(), accounts.Get(i)->Name());
    return names;
}

} // namespace Contacts
