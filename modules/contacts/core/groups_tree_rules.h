#pragma once

// The rows of the contacts window's groups tree: every account that has contacts (or syncs them),
// its contact groups nested under their parents, the collected addresses with one group per mail
// account, and the closing row. The database is asked which accounts and collected addresses there
// are; the plan itself is a pure function of what was read, so the window only turns the rows into
// tree nodes. QtCore only.

#include <QHash>
#include <QString>

#include <functional>
#include <vector>

class TAccount;
class TAccountList;
class TContactGroup;
class TContactList;
class TDB;

namespace Contacts {

// Row kinds of the groups tree as its nodes carry them: accounts and groups 0, the collected
// addresses and their groups 1, the closing row 100.
enum : quint8 { gkItem = 0, gkCollected = 1, gkClosing = 100 };

struct TGroupsTreeRow
{
    enum TKind { Account, Group, Collected, CollectedGroup, Closing };
    TKind Kind = Account;
    // The row's parent among the planned rows; -1 on the top level.
    int Parent = -1;
    TAccount *AccountItem = nullptr;
    TContactGroup *GroupItem = nullptr;
    bool Expanded = false;
    // A collected-address group shows its mail account's name.
    QString Name;

    quint8 NodeKind() const
    {
        return Kind == Closing ? gkClosing
                               : (Kind == Collected || Kind == CollectedGroup ? gkCollected : gkItem);
    }
};

struct TGroupsTreeInput
{
    // The accounts in their stored order.
    std::vector<TAccount *> Accounts;
    // Whether an account other than the default one shows (it has contacts or a profile syncs them).
    std::function<bool(qint32 idAccount)> AccountShown;
    // The contact groups in the group view's order.
    std::vector<TContactGroup *> Groups;
    bool HidePrivate = false;
    bool FirstAccountExpanded = true;
    // The mail module is on and some collected address is not in the trash.
    bool CollectedShown = false;
    std::vector<TContactGroup *> CollectedGroups;
    // The mail accounts' names by id; a collected-address group of another id is left out.
    QHash<qint64, QString> MailAccountNames;
    bool CollectedExpanded = false;
};

std::vector<TGroupsTreeRow> PlanGroupsTree(const TGroupsTreeInput &In);

// The database's answers the plan needs.
bool AccountShownInContacts(TDB &DB, qint32 idAccount);
bool CollectedAddressesExist(TDB &DB);
QHash<qint64, QString> MailAccountNames(TDB &DB);

} // namespace Contacts
