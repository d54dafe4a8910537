#pragma once

// The dialog in which the user picks the groups an item belongs to: for a contact its account (or
// the collected addresses) and that account's contact groups, for a password entry any password
// groups. Groups can be added, edited and deleted from it through the main window's item editors.
// OK writes the changed member lists in one write transaction. User-interface thread only.

#include "app/widgets/base_forms.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>

#include <memory>
#include <vector>

class QPushButton;
class TAccount;
class TAccountList;
class TContact;
class TDB;
class TListTreeView;
class TTreeAccount;
class TTreeItem;
class TTreeModel;
class TTreeView;
struct TTreeNode;

// Contact mode: Contact is a stored contact (not owned) of a list of its address book;
// CollectedAdr, in and out, whether it is a collected address. OK stores, in one write transaction,
// the memberships and, when they moved it, the contact with its new account and book (a changed
// book stamps its LastChanged); the contact then holds its new group names.
bool ChooseContactGroups(QWidget *Owner, TContact &Contact, bool &CollectedAdr);
// The contact editor's mode: nothing is written. Groups, in and out, holds the ids of the groups
// the contact belongs to as the editor keeps them (the ticks the dialog starts from); on OK it
// holds the ticked groups, GroupNames their names in the tree's order, and the contact gets the
// chosen account. The editor writes them with its store (StoreContactGroups).
bool ChooseContactGroupsKept(QWidget *Owner, TContact &Contact, bool &CollectedAdr, QStringList &Groups,
                             QString &GroupNames);
// Makes the contact's stored memberships those of Groups: rows added and removed inside the
// caller's write transaction 1; the groups whose members changed are touched.
void StoreContactGroups(TDB &DB, qint64 idContact, const QStringList &Groups);
// Puts the stored contact into the collected addresses or takes it out, inside the caller's write
// transaction 1.
void StoreContactCollectedAdr(TDB &DB, qint64 idContact, bool CollectedAdr);
// Password mode for the entry idItem; the memberships are stored on OK.
bool ChooseGroupMembership(QWidget *Owner, qint64 idItem);

class TMembershDialog : public TParentModalForm
{
    Q_OBJECT
public:
    // Contact: null in password mode. The dialog reads and writes through DB.
    TMembershDialog(QWidget *owner, TDB *DB, qint64 idItem, TContact *Contact, bool CollectedAdr);
    ~TMembershDialog() override;

    QPushButton *AddBtn;
    QPushButton *EditBtn;
    QPushButton *DeleteBtn;
    TListTreeView *GroupsVT;
    TTreeModel *GroupsModel;
    QPushButton *OKBtn;
    QPushButton *CancelBtn;

    bool PasswordMode() const { return FContact == nullptr; }
    qint32 idAccount() const { return FidAccount; }
    // Whether the collected-addresses row is ticked (false when the tree has none).
    bool CollectedAdrChecked() const;
    // The row of a group, of an account, and the collected-addresses row; null when absent.
    TTreeNode *GroupNode(qint64 idGroup) const;
    TTreeNode *AccountNode(qint32 idAccount) const;
    TTreeNode *CollectedNode() const { return m_collectedNode; }

    void FillTree();
    // Set before the dialog shows: the ticks come from these group ids, and OK writes nothing.
    std::optional<QStringList> KeptGroups;
    // The ticked groups' ids and names, in the tree's order.
    QStringList CheckedGroups(QStringList *Names = nullptr) const;

public slots:
    void UpdateButtons();
    void AddBtnClick();
    void EditBtnClick();
    void DeleteBtnClick();
    void OKBtnClick();

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QVariant cellData(const TTreeNode &Node, int Column, int Role) const;
    // The user's change of a row's tick, through the model so the contact-mode rules apply.
    void toggleNode(TTreeNode *Node);
    bool mayCheck(const TTreeNode &Node, bool Checked) const;
    void nodeChecked(TTreeNode *Node);
    void storeMemberships(TDB &DB);
    void storeContactBook(TDB &DB);

    TDB *FDB;
    QString FItemText;
    TContact *FContact;
    bool FCollectedAdr;
    qint32 FidAccount = 0;
    std::unique_ptr<TTreeView> FView;
    std::unique_ptr<TAccountList> FAccounts;
    // The rows' adapters, made anew by every fill.
    std::vector<std::unique_ptr<TTreeItem>> m_groupRows;
    std::vector<std::unique_ptr<TTreeAccount>> m_accountRows;
    QHash<qint64, TTreeNode *> m_groupNodes;
    TTreeNode *m_collectedNode = nullptr;
    bool m_shown = false;
};
