// Dragging in the contacts window: accounts reordered and groups moved inside the groups tree,
// contacts dropped from the list onto an account, a group or the collected addresses (moved, or
// copied into a group with Ctrl) in one write transaction, contacts dragged into an order of
// one's own inside the list, and the scrolling while a drag rests near a tree's edge.

#include "modules/contacts/contacts_form.h"

#include "modules/contacts/groups_tree_rows.h"

#include "app/widgets/event_filter_function.h"
#include "app/widgets/list_header.h"
#include "app/widgets/row_metrics.h"
#include "app/widgets/tree_model.h"
#include "app/widgets/tree_operations.h"
#include "app/widgets/tree_view.h"
#include "db/db_connection.h"
#include "db/engine/ib_sql.h"
#include "db/engine/ib_xsqlda.h"
#include "items/core/accounts.h"
#include "items/modules/contacts.h"
#include "items/views/contact_views.h"
#include "items/views/tree_views.h"
#include "ui/common/view_header_layout.h"

#include <QCoreApplication>
#include <QDrag>
#include <QDropEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QSet>
#include <QTimer>

#include <exception>

using namespace Contacts;

namespace {

constexpr int drgScrollInterval = 25;
enum : int { drgGroupsUp = 1, drgGroupsDown = 2, drgListUp = 3, drgListDown = 4 };

std::vector<TTreeNode *> drgSelectedRows(TListTreeView *Tree)
{
    std::vector<TTreeNode *> rows;
    const TTreeModel *model = TreeModelOf(Tree);
    for (const QModelIndex &index : Tree->selectionModel()->selectedRows())
        if (TTreeNode *node = model->nodeOf(index))
            rows.push_back(node);
    return rows;
}

bool drgLiesIn(const TTreeNode *Node, const TTreeNode *Branch)
{
    for (; Node; Node = Node->parent)
        if (Node == Branch)
            return true;
    return false;
}

const TTreeNode *drgTopRow(const TTreeNode *Node)
{
    while (Node && Node->parent && Node->parent->parent)
        Node = Node->parent;
    return Node;
}

// The account that rows dropped on Target belong to: its account row's, 1 under the collected
// addresses.
qint32 drgTargetAccount(const TTreeNode *Target)
{
    if (const TContactGroup *group = GroupsRowGroup(Target); group && Target->kind == gkItem)
        return group->idAccount();
    const TTreeNode *top = drgTopRow(Target);
    return top && top->account ? qint32(top->account->idAccount()) : LocalAccountID;
}

void drgSetAccountOfBranch(TTreeNode *Node, qint32 idAccount)
{
    if (TContactGroup *group = GroupsRowGroup(Node))
        group->SetidAccount(idAccount);
    for (int i = 0; i < Node->childCount(); ++i)
        drgSetAccountOfBranch(Node->child(i), idAccount);
}

// The drags over one tree's viewport: the tree works out its row and drop position first, then
// the window decides; drops are the window's alone.
class TContactsDragInput : public QObject
{
public:
    TContactsDragInput(TContactsForm *Form, TListTreeView *Tree)
        : QObject(Tree->viewport()), m_form(Form), m_tree(Tree)
    {
    }

    bool eventFilter(QObject *, QEvent *Event) override
    {
        switch (Event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove:
            return dragOver(static_cast<QDragMoveEvent *>(Event));
        case QEvent::DragLeave:
            m_form->DragEnded();
            m_tree->setDropState({}, TDropMode::Nowhere, false);
            return false;
        case QEvent::Drop:
            return drop(static_cast<QDropEvent *>(Event));
        default:
            return false;
        }
    }

private:
    bool dragOver(QDragMoveEvent *Event)
    {
        if (m_forwarding)
            return false;
        QObject *source = Event->source();
        if (Event->type() == QEvent::DragEnter) {
            // The groups tree marks nothing for contacts: they land on a row as a whole.
            if (m_tree == m_form->GroupsVT)
                m_tree->setDropIndicatorShown(source == m_tree);
        }
        m_forwarding = true;
        QCoreApplication::sendEvent(m_tree->viewport(), Event);
        m_forwarding = false;
        TTreeNode *target = TreeModelOf(m_tree)->nodeOf(m_tree->dropTarget());
        const TDropMode mode = target ? m_tree->dropMode() : TDropMode::Nowhere;
        const QPoint pos = Event->position().toPoint();
        const bool accepted = m_tree == m_form->GroupsVT
                                  ? m_form->GroupsVTDragOver(source, pos, target, mode)
                                  : m_form->ContactsVTDragOver(source, pos, target, mode);
        // A drag of the first account or of the collected addresses ends as it starts.
        if (Event->type() == QEvent::DragEnter && source == m_tree && m_tree == m_form->GroupsVT &&
            m_form->GroupsDragCancelled()) {
            QDrag::cancel();
            Event->ignore();
            return true;
        }
        // A drag that enters refused still hears every move: each move tells.
        if (accepted || Event->type() == QEvent::DragEnter) {
            const bool copy = Event->modifiers().testFlag(Qt::ControlModifier) &&
                              m_tree == m_form->GroupsVT && source != m_tree;
            Event->setDropAction(copy ? Qt::CopyAction : Qt::MoveAction);
            Event->accept();
            // Without a drop mark, the row the contacts would land on shows selected.
            if (accepted && source != m_tree)
                m_tree->setDropState(m_tree->dropTarget(), mode, true);
        } else {
            m_tree->setDropState({}, TDropMode::Nowhere, false);
            Event->ignore();
        }
        return true;
    }

    bool drop(QDropEvent *Event)
    {
        TTreeNode *target = TreeModelOf(m_tree)->nodeOf(m_tree->dropTarget());
        const TDropMode mode = target ? m_tree->dropMode() : TDropMode::Nowhere;
        const bool ctrl = Event->modifiers().testFlag(Qt::ControlModifier);
        bool dropped = false;
        try {
            dropped = m_tree == m_form->GroupsVT
                          ? m_form->GroupsVTDragDrop(Event->source(), target, mode, ctrl)
                          : m_form->ContactsVTDragDrop(Event->source(), target, mode);
        } catch (...) {
            // Reported once the drag has ended, not from inside the drag's own event handling.
            QMetaObject::invokeMethod(
                m_form, [error = std::current_exception()] { std::rethrow_exception(error); },
                Qt::QueuedConnection);
        }
        m_tree->setDropState({}, TDropMode::Nowhere, false);
        m_form->DragEnded();
        // Handled here: the source must not take the dragged rows away afterwards.
        Event->setDropAction(Qt::CopyAction);
        if (dropped)
            Event->accept();
        else
            Event->ignore();
        return true;
    }

    TContactsForm *m_form;
    TListTreeView *m_tree;
    bool m_forwarding = false;
};

} // namespace

void TContactsForm::setupDrag()
{
    ScrollTimer = new QTimer(this);
    ScrollTimer->setObjectName(QStringLiteral("ScrollTimer"));
    ScrollTimer->setInterval(drgScrollInterval);
    connect(ScrollTimer, &QTimer::timeout, this, [this] { ScrollTimerTimer(); });
    for (TListTreeView *tree : {GroupsVT, ContactsVT}) {
        tree->setDragEnabled(true);
        tree->setAcceptDrops(true);
        tree->setDropIndicatorShown(true);
        tree->setDragDropMode(QAbstractItemView::DragDrop);
        tree->setDefaultDropAction(Qt::MoveAction);
        tree->viewport()->installEventFilter(new TContactsDragInput(this, tree));
    }
    // The list's rows land between rows only, never on one.
    ContactsVT->DropChangesParent = false;
    ContactsModel->setRowFlags([](const TTreeNode &Node, Qt::ItemFlags Flags) {
        Flags &= ~Qt::ItemIsDropEnabled;
        return Node.kind == rkItem ? Flags : Flags & ~Qt::ItemIsDragEnabled;
    });
}

void TContactsForm::dragAutoScroll(TListTreeView *Tree, QPoint Pos)
{
    const bool groups = Tree == GroupsVT;
    const int tag = DragScrollTag(Pos.y(), Tree->viewport()->height(),
                                  std::max(CompactRowHeight, Tree->fontMetrics().height() + 4),
                                  groups ? drgGroupsUp : drgListUp, groups ? drgGroupsDown : drgListDown);
    if (tag != 0 && FScrollTag == 0) {
        // The scroll timer scrolls instead of the tree's own drag scrolling.
        FGroupsAutoScroll = GroupsVT->hasAutoScroll();
        FContactsAutoScroll = ContactsVT->hasAutoScroll();
        GroupsVT->setAutoScroll(false);
        ContactsVT->setAutoScroll(false);
    }
    FScrollPos = Pos;
    if (tag == 0) {
        if (FScrollTag != 0 && (FScrollTag <= drgGroupsDown) == groups)
            DragEnded();
        return;
    }
    FScrollTag = tag;
    if (!ScrollTimer->isActive())
        ScrollTimer->start();
}

void TContactsForm::DragEnded()
{
    ScrollTimer->stop();
    if (FScrollTag != 0) {
        GroupsVT->setAutoScroll(FGroupsAutoScroll);
        ContactsVT->setAutoScroll(FContactsAutoScroll);
    }
    FScrollTag = 0;
}

void TContactsForm::ScrollTimerTimer()
{
    if (FScrollTag == 0)
        return;
    TListTreeView *tree = FScrollTag <= drgGroupsDown ? GroupsVT : ContactsVT;
    const QModelIndex under = tree->indexAt(FScrollPos);
    if (!under.isValid())
        return;
    const bool up = FScrollTag == drgGroupsUp || FScrollTag == drgListUp;
    const QModelIndex next = up ? tree->indexAbove(under) : tree->indexBelow(under);
    if (next.isValid())
        tree->scrollTo(next);
}

bool TContactsForm::GroupsDragCancelled()
{
    TTreeNode *root = GroupsModel->root();
    const TTreeNode *first = root->childCount() > 0 ? root->child(0) : nullptr;
    bool firstSelected = false;
    bool anyToMove = false;
    for (TTreeNode *node : drgSelectedRows(GroupsVT)) {
        firstSelected = firstSelected || node == first;
        const TGroupsRow row = GroupsRowOf(node);
        anyToMove = anyToMove || row == TGroupsRow::Account || row == TGroupsRow::Group;
    }
    const TTreeNode *focused = GroupsModel->nodeOf(GroupsVT->currentIndex());
    return GroupsTreeDragCancelled(firstSelected, !anyToMove, focused && focused->kind == gkCollected);
}

bool TContactsForm::GroupsVTDragOver(QObject *Source, QPoint Pos, TTreeNode *Target, TDropMode Mode)
{
    dragAutoScroll(GroupsVT, Pos);
    if (!FDB || !FDB->Connected() || FFillingGroups)
        return false;
    if (Source == ContactsVT)
        return !Loading() && FocusedContact() &&
               ContactsDropAccepted(GroupsRowOf(Target), GroupsDropAt(Mode));
    if (Source != GroupsVT || GroupsDragCancelled())
        return false;
    const TTreeNode *focused = GroupsModel->nodeOf(GroupsVT->currentIndex());
    TTreeNode *root = GroupsModel->root();
    TGroupsTreeDrop in;
    in.MovesAccounts = focused && focused->parent == root;
    in.Target = GroupsRowOf(Target);
    in.TargetTopLevel = Target && Target->parent == root;
    in.TargetFirst = Target && root->childCount() > 0 && Target == root->child(0);
    in.At = GroupsDropAt(Mode);
    for (TTreeNode *node : drgSelectedRows(GroupsVT))
        in.TargetInDraggedBranch = in.TargetInDraggedBranch || drgLiesIn(Target, node);
    return GroupsTreeDropAccepted(in);
}

bool TContactsForm::GroupsVTDragDrop(QObject *Source, TTreeNode *Target, TDropMode Mode, bool Ctrl)
{
    if (!GroupsVTDragOver(Source, FScrollPos, Target, Mode))
        return false;
    DragEnded();
    if (Source == ContactsVT)
        dropContacts(Target, Ctrl);
    else
        dropGroupRows(Target, Mode);
    return true;
}

void TContactsForm::dropGroupRows(TTreeNode *Target, TDropMode Mode)
{
    const qint32 account = drgTargetAccount(Target);
    const std::vector<TTreeNode *> dragged = drgSelectedRows(GroupsVT);
    // The parents are set here: an account row's id is no group's.
    MoveNodesOnDrop(GroupsVT, Target, Mode, false);
    for (TTreeNode *node : dragged) {
        TContactGroup *group = GroupsRowGroup(node);
        if (!group)
            continue;
        const TContactGroup *parent = GroupsRowGroup(node->parent);
        group->SetidParent(parent ? parent->idItem() : 0);
        drgSetAccountOfBranch(node, account);
    }
    if (Mode != TDropMode::OnNode) {
        // The rows stand where they were dropped: the groups keep that order from now on.
        FGroupView->SortFields() = QStringList{QStringLiteral("0")};
        FGroupView->SetModified(true);
        StoreNodeOrder(GroupsVT);
        try {
            FGroupView->Store();
        } catch (const EViewError &) {
            // The stored view keeps its sort fields; the tree still shows the order made.
        }
    } else if (FGroupView->SortMode() != 0) {
        GroupsModel->sortChildren(Target, false);
    }
    storeWindowList(GroupList());
    StoreAccountOrder();
    GroupsVT->viewport()->update();
}

void TContactsForm::dropContacts(TTreeNode *Target, bool Ctrl)
{
    TContactsDropIn in;
    in.Target = GroupsRowOf(Target);
    in.TargetAccount = drgTargetAccount(Target);
    TContactGroup *targetGroup = in.Target == TGroupsRow::Group ? GroupsRowGroup(Target) : nullptr;
    in.TargetGroup = targetGroup ? targetGroup->idItem() : 0;
    TContactGroup *focusedGroup = FocusedGroup();
    in.FocusedGroup = focusedGroup ? focusedGroup->idItem() : 0;
    in.SourceCollected = ShowsCollectedAddresses();
    in.Ctrl = Ctrl;
    const TContactsDropPlan plan = PlanContactsDrop(in);
    TContactGroup *sourceGroup = plan.idSourceGroup != 0 ? focusedGroup : nullptr;

    QStringList ids;
    std::vector<TContact *> contacts;
    for (TTreeNode *node : drgSelectedRows(ContactsVT))
        if (TContact *contact = RowContact(node); contact && node->kind == rkItem) {
            contacts.push_back(contact);
            ids << QString::number(contact->idItem());
        }
    if (contacts.empty())
        return;

    try {
        TWriteTransaction transaction(*FDB, 1);
        for (TContact *contact : contacts) {
            const QString id = QString::number(contact->idItem());
            if (plan.CollAdr >= 0)
                FDB->ExecWriteSQL(1, CollectedFlagSQL(plan.CollAdr == 1), contact->idItem(), true);
            // Neither list's own store would write it: the contacts leave the list they are in,
            // and the collected list's statement sets the flag again.
            if (contact->idAccount() != plan.idAccount) {
                TSQL *sql = FDB->PrepareWriteSQL(1, ContactAccountSQL());
                sql->Params()[0].SetAsInteger(plan.idAccount);
                sql->Params()[1].SetAsInt64(contact->idItem());
                sql->ExecQuery();
            }
            if (sourceGroup && sourceGroup->Contacts().contains(id))
                sourceGroup->DeleteContact(id);
            if (targetGroup)
                targetGroup->AddContact(id);
        }
        if (sourceGroup)
            sourceGroup->StoreContacts(true);
        if (targetGroup && targetGroup != sourceGroup)
            targetGroup->StoreContacts(true);
        transaction.Commit();
    } catch (...) {
        // Nothing of the drop was stored: the groups hold their stored members again.
        if (sourceGroup)
            sourceGroup->LoadContacts();
        if (targetGroup)
            targetGroup->LoadContacts();
        throw;
    }

    // The contacts as stored now, in the list of the book they belong to.
    TContactList &from = in.SourceCollected ? *FCollectedContacts : ContactList();
    TContactList &to = plan.CollAdr == 1 ? *FCollectedContacts : (plan.CollAdr == 0 ? ContactList() : from);
    TContactList stored(FDB, false, to.CollectedAdr(), false);
    stored.Load(ids.join(u','));
    if (&to != &from) {
        // The rows go before their contacts: a row must never name a freed contact.
        DeleteNodesByIDs(ContactsVT, ids);
        QSet<qint64> gone;
        for (const QString &id : ids)
            gone.insert(id.toLongLong());
        from.DeleteWhere([&gone](TQRVLItem *Item) { return gone.contains(Item->idItem()); });
    }
    for (int i = 0; i < stored.Count(); ++i) {
        TQRVLItem *existing = to.FindItem(stored.Get(i)->idItem());
        if (!existing)
            existing = to.AddNew();
        existing->Assign(*stored.Get(i), true);
    }
    FGroupCounts.clear();
    ContactList().LoadGroupNames();
    GroupsVT->viewport()->update();
    RefreshContacts(GetSelectionOrCurrent(false));
}

bool TContactsForm::ContactsVTDragOver(QObject *Source, QPoint Pos, TTreeNode *Target, TDropMode Mode)
{
    dragAutoScroll(ContactsVT, Pos);
    // The collected addresses keep no order of their own.
    if (Source != ContactsVT || Loading() || ShowsCollectedAddresses() || !FDB || !FDB->Connected())
        return false;
    return ListDropAccepted(Target != nullptr, Target && Target->kind != rkItem, GroupsDropAt(Mode));
}

bool TContactsForm::ContactsVTDragDrop(QObject *Source, TTreeNode *Target, TDropMode Mode)
{
    if (!ContactsVTDragOver(Source, FScrollPos, Target, Mode))
        return false;
    DragEnded();
    dropListRows(Target, Mode);
    return true;
}

void TContactsForm::dropListRows(TTreeNode *Target, TDropMode Mode)
{
    MoveNodesOnDrop(ContactsVT, Target, Mode, false);
    StoreNodeOrder(ContactsVT);
    ContactList().StoreIndex(FocusedGroup());
    try {
        // The columns as they are now, then the order made as the list's order.
        if (!FColumnFields.empty()) {
            TViewHeaderLayout layout(*FContactView);
            SaveHeaderLayout(ContactsVT->header(), &layout);
        }
        FContactView->SortFields() = QStringList{QStringLiteral("0")};
        FContactView->SetModified(true);
        FContactView->Store();
    } catch (const EViewError &) {
        // The stored view keeps its sort fields; the list still shows the order made.
    }
    FContactView->SortFields() = QStringList{QStringLiteral("0")};
    ContactsVT->header()->setSortIndicatorShown(false);
    UpdateSortCaption();
    UpdateStatusText();
}
