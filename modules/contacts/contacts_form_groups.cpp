// The lists of the contacts window and the groups tree: the two trees' controls, the tree's rows
// rebuilt from the accounts and groups, its focus driving the contact list, the closing row's
// menu, and the window's answers about what is focused.

#include "modules/contacts/contacts_form.h"

#include "items/modules/contact_field_ids.h"
#include "modules/contacts/contact_tree_rows.h"
#include "modules/contacts/contacts_services.h"
#include "modules/contacts/core/contact_filter_rules.h"
#include "modules/contacts/core/groups_tree_rules.h"

#include "app/core/language.h"
#include "app/start/environment.h"
#include "app/start/settings.h"
#include "app/widgets/event_filter_function.h"
#include "app/widgets/list_header.h"
#include "app/widgets/pane_layout.h"
#include "app/widgets/row_metrics.h"
#include "app/widgets/tree_model.h"
#include "app/widgets/tree_operations.h"
#include "app/widgets/tree_view.h"
#include "db/db_connection.h"
#include "items/core/accounts.h"
#include "items/views/contact_views.h"
#include "items/views/tree_views.h"
#include "ui/common/letters_bar.h"
#include "ui/common/view_header_layout.h"

#include <QAction>
#include <QBoxLayout>
#include <QCursor>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMenu>
#include <QMouseEvent>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSplitter>
#include <QStyledItemDelegate>
#include <QTimer>

#include <memory>

namespace {

// Language text ids for the tree's own rows and the closing row's menu.
enum : int {
    grpTxtCollected = 207,
    grpTxtClosing = 3970,
    grpTxtAddGroup = 213,    // "New group"
    grpTxtAddAccount = 1254, // "Add account..."
};

// Rows as high as the program's list rows of their kind.
class TRowHeightDelegate : public TTreeRowDelegate
{
public:
    // Keeps the address of the height, not its value, so a changed row height counts the next time
    // rows are measured. The variable must outlive the delegate.
    TRowHeightDelegate(const int *Height, QObject *Parent) : TTreeRowDelegate(Parent), m_height(Height) {}
    QSize sizeHint(const QStyleOptionViewItem &Option, const QModelIndex &Index) const override
    {
        QSize size = TTreeRowDelegate::sizeHint(Option, Index);
        // The program's height is a minimum that gives way to a larger font: with a height of 18
        // and a font 20 high, the row becomes 24.
        size.setHeight(std::max(*m_height, Option.fontMetrics.height() + 4));
        return size;
    }

private:
    const int *m_height;
};

} // namespace

// Builds both trees, connects them to the window and makes the closing row's menu. Models are set
// before the selection handlers are connected, because a view's selection model comes with its
// model.
void TContactsForm::createLists()
{
    ListsPan = AddSplitPane(Splitter1, QStringLiteral("ListsPan"), QStringLiteral("Splitter2"), Splitter2);

    GroupsVT = NewHeaderlessTree(Splitter2, QStringLiteral("GroupsVT"), GroupsModel);
    GroupsVT->setSelectionMode(QAbstractItemView::ExtendedSelection);
    GroupsVT->setItemDelegate(new TRowHeightDelegate(&CompactRowHeight, GroupsVT));
    GroupsModel->setCellData([this](const TTreeNode &Node, int, int Role) { return groupCell(Node, Role); });
    // The closing row is never selected; a click on it offers to add a group or an account. Rows
    // of the collected addresses and the first account stay where they are.
    GroupsModel->setRowFlags([this](const TTreeNode &Node, Qt::ItemFlags Flags) {
        if (Node.kind == Contacts::gkClosing)
            return Flags & ~(Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled);
        // The root's first child is compared by address, so whichever row stands first is the one
        // that cannot be dragged.
        if (Node.kind == Contacts::gkCollected || &Node == GroupsModel->root()->child(0))
            return Flags & ~Qt::ItemIsDragEnabled;
        return Flags;
    });
    Splitter2->addWidget(GroupsVT);
    // Setting the focus back emits currentChanged again from inside this handler. The shared flag
    // makes that nested call return at once, so it is not taken for the user choosing a row.
    connect(
        GroupsVT->selectionModel(), &QItemSelectionModel::currentChanged, this,
        [this, reverting = std::make_shared<bool>(false)](const QModelIndex &Now, const QModelIndex &Before) {
            if (*reverting)
                return;
            // The keys never rest on the closing row either: the focus goes back where it was.
            const TTreeNode *node = GroupsModel->nodeOf(Now);
            if (node && node->kind == Contacts::gkClosing) {
                *reverting = true;
                // NoUpdate moves the focus without touching the selection.
                GroupsVT->selectionModel()->setCurrentIndex(Before, QItemSelectionModel::NoUpdate);
                *reverting = false;
                return;
            }
            groupsFocusChanged();
        });
    // While FillGroupsTree rebuilds the rows, the selection passes through states the user did not
    // choose. Remembering those would overwrite FSelectedGroups before the refill has used it to
    // select the rows again.
    connect(GroupsVT->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        // Rows added to the selection without moving the focus are chosen again after a refill too.
        if (!FFillingGroups)
            rememberGroupSelection();
        UpdateStatusText();
    });
    // The filter sits on the viewport because that is where a scroll area receives its mouse
    // events.
    GroupsVT->viewport()->installEventFilter(new TEventFilterFunction(GroupsVT, [this](QObject *, QEvent *E) {
        if (E->type() != QEvent::MouseButtonPress)
            return false;
        const QPoint at = static_cast<QMouseEvent *>(E)->position().toPoint();
        const TTreeNode *node = GroupsModel->nodeOf(GroupsVT->indexAt(at));
        if (node && node->kind == Contacts::gkClosing) {
            AddNewGroupPM->popup(QCursor::pos());
            // Swallowing the press keeps the tree from handling it, so the closing row gets
            // neither focus nor selection.
            return true;
        }
        // The row the user leaves gives up its column layout and its remembered contact.
        if (node && !Loading())
            groupsCurrentChanging();
        // The press goes on to the tree, which then moves the focus. The old row's layout has been
        // saved by that time, before groupsFocusChanged asks for the new one.
        return false;
    }));

    ContactsPan = new QWidget(Splitter2);
    ContactsPan->setObjectName(QStringLiteral("ContactsPan"));
    auto *contacts = SetFlatColumnLayout(ContactsPan);
    contacts->addWidget(QuickFilterPan);
    createLettersBar(ContactsPan);
    contacts->addWidget(Splitter3, 1);
    ContactsVT = new TListTreeView(Splitter3);
    ContactsVT->setObjectName(QStringLiteral("ContactsVT"));
    ContactsModel = new TTreeModel(1, ContactsVT);
    ContactsVT->setModel(ContactsModel);
    auto *header = new TListHeaderView(ContactsVT);
    ContactsVT->setHeader(header);
    header->setSectionsClickable(true);
    header->setStretchLastSection(false);
    header->setSectionsMovable(true);
    ContactsVT->setRootIsDecorated(false);
    // Lets the view measure one row and use its height for all, which matters for a long contact
    // list.
    ContactsVT->setUniformRowHeights(true);
    ContactsVT->setSelectionMode(QAbstractItemView::ExtendedSelection);
    ContactsVT->setSelectionBehavior(QAbstractItemView::SelectRows);
    ContactsVT->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ContactsVT->setItemDelegate(new TRowHeightDelegate(&ListRowHeight, ContactsVT));
    ContactsModel->setCellData(
        [this](const TTreeNode &Node, int Column, int Role) { return contactCell(Node, Column, Role); });
    Splitter3->addWidget(ContactsVT);
    Splitter3->setStretchFactor(0, 0);
    Splitter3->setStretchFactor(1, 1);
    ConnectLettersBarSplitter(Splitter3, BtnPan);
    Splitter2->addWidget(ContactsPan);
    Splitter2->setStretchFactor(0, 0);
    Splitter2->setStretchFactor(1, 1);
    connect(ContactsVT->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this] { contactsFocusChanged(); });
    connect(ContactsVT->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { UpdateStatusText(); });
    // The sign of a sort field is its direction. A click on the column of field 5 sorts by 5, the
    // next click by -5, the one after by 5 again. With Ctrl the field is added to the sort instead
    // of replacing it. Columns without a field do not sort.
    connect(header, &TListHeaderView::sortClicked, this, [this](int Column, Qt::KeyboardModifiers Modifiers) {
        const qint32 field = ColumnField(Column);
        if (field == 0 || Loading())
            return;
        if (Modifiers & Qt::ControlModifier)
            FContactView->AddSortFiled(field);
        else if (std::abs(FContactView->SortField()) == field)
            FContactView->SetSortField(-FContactView->SortField());
        else
            FContactView->SetSortField(field);
        try {
            FContactView->Store();
        } catch (const EViewError &) {
            // More sort fields than the stored view holds: the list still sorts by all of them.
        }
        RefreshContacts(GetSelectionOrCurrent(false));
    });
    header->setSortOrderSource([this](int Column) {
        const qint32 field = ColumnField(Column);
        return field == 0 ? 0 : SecondarySortOrder(field, FContactView->SortFields());
    });
    // A width the user drags is the column's own; the fitting starts from the widths again.
    connect(header, &QHeaderView::sectionResized, this, [this, header] {
        if (!IsFittingHeader(header) && !Loading() && FContactView->PersistentWidths())
            FContactView->PersistentWidths()->clear();
    });
    // The column filters' glyphs: a click on one opens the column's values.
    header->setFilterStateSource([this](int Column) {
        if (!FFilter)
            return -1;
        // The equals sign belongs to the prefix: without it, field 1 would also match a line that
        // starts with "12=".
        const QString prefix = QString::number(ColumnField(Column)) + u'=';
        return std::any_of(FFilter->cbegin(), FFilter->cend(),
                           [&](const QString &Line) { return Line.startsWith(prefix); })
                   ? 1
                   : 0;
    });
    // The window of 500 ms holds for the same field only. If its pop-up closed at 1000 ms, a click
    // at 1400 ms is ignored and one at 1600 ms opens it again, while another column opens at once.
    connect(header, &TListHeaderView::filterClicked, this, [this](int Column) {
        const qint32 field = ColumnField(Column);
        // The click that closed the field's pop-up does not open it again.
        if (field == FFilterClosedField && QDateTime::currentMSecsSinceEpoch() - FFilterClosedTick <= 500)
            return;
        ShowColumnFilter(field);
    });
    // Both trees report the focus they receive, which decides whether CurrentItem answers with a
    // group or a contact. Returning false leaves the event to the tree.
    for (TListTreeView *tree : {GroupsVT, ContactsVT})
        tree->installEventFilter(new TEventFilterFunction(tree, [this, tree](QObject *, QEvent *E) {
            if (E->type() == QEvent::FocusIn)
                treeEntered(tree);
            return false;
        }));

    AddNewGroupPM = new QMenu(this);
    AddNewGroupPM->setObjectName(QStringLiteral("AddNewGroupPM"));
    // The entries start without text: the aboutToShow handler below captions them at each showing,
    // in the language then in use.
    AC1 = AddNewGroupPM->addAction(QString());
    AC1->setObjectName(QStringLiteral("AC1"));
    AC2 = AddNewGroupPM->addAction(QString());
    AC2->setObjectName(QStringLiteral("AC2"));
    connect(AC1, &QAction::triggered, this, [this] { AddGroupMIClick(); });
    connect(AC2, &QAction::triggered, this, [this] {
        // The new account's sync reads the window's state as it stands now.
        SaveData();
        if (ContactsServices().AddAccount)
            ContactsServices().AddAccount();
    });
    connect(AddNewGroupPM, &QMenu::aboutToShow, this, [this] {
        AC1->setText(LangText(grpTxtAddGroup));
        AC2->setText(LangText(grpTxtAddAccount));
        AC2->setEnabled(bool(ContactsServices().AddAccount));
    });
    setupGroupsView();
}

// Supplies the tree's text and the closing row's colour. An empty value leaves the view to its
// default, so other rows keep the normal text colour.
QVariant TContactsForm::groupCell(const TTreeNode &Node, int Role) const
{
    // The closing row reads as a link.
    if (Role == Qt::ForegroundRole)
        return Node.kind == Contacts::gkClosing ? QVariant(GroupsVT->palette().color(QPalette::Link))
                                                : QVariant();
    if (Role != Qt::DisplayRole && Role != Qt::AccessibleTextRole)
        return {};
    switch (Node.kind) {
    case Contacts::gkClosing:
        return QStringLiteral(" +  ") + LangText(grpTxtClosing);
    case Contacts::gkCollected:
        // A row of this kind with a group behind it shows that group's name; one without shows the
        // common caption.
        if (TContact *group = RowContact(&Node))
            return group->GetFieldByID(ContactField::GroupName);
        return LangText(grpTxtCollected);
    default:
        // The cast relies on FillGroupsTree, which gives account nodes TContactAccountRow objects.
        if (Node.account)
            return static_cast<const TContactAccountRow *>(Node.account)->Account->Name();
        if (TContact *group = RowContact(&Node))
            return group->GetFieldByID(ContactField::GroupName);
        return {};
    }
}

// Rebuilds the whole tree: loads accounts and groups, lets PlanGroupsTree decide on the rows,
// turns the plan into nodes, then restores expansion, selection, focus and scroll position.
// Without a connected database the tree holds just the closing row.
void TContactsForm::FillGroupsTree()
{
    FGroupCounts.clear();
    // Keeps the selection and focus handlers from remembering groups or starting a contact fill
    // while rows come and go. The guard below resets it on every way out.
    FFillingGroups = true;
    // Must be asked before the model is cleared, since the answer comes from the current row.
    const bool wasCollected = ShowsCollectedAddresses();
    // A tree of two nodes or fewer has no position worth keeping, so the offset remembered earlier
    // stays.
    if (GroupsModel->allNodes().size() > 2)
        GroupsTreeOffset = GroupsVT->verticalScrollBar()->value();
    GroupsVT->setUpdatesEnabled(false);
    std::vector<std::unique_ptr<TContactRowItem>> groupRows;
    std::vector<std::unique_ptr<TContactAccountRow>> accountRows;
    const auto done = qScopeGuard([&] {
        // A failure still closes the tree: the closing row last, the rows measured, the painting on.
        const int top = GroupsModel->root()->childCount();
        // A completed plan may already end with the closing row. The check adds one only where it
        // is missing, as after an early return.
        if (top == 0 || GroupsModel->root()->child(top - 1)->kind != Contacts::gkClosing)
            GroupsModel->addRow(GroupsModel->root(), Contacts::gkClosing);
        RecalcNodeHeights(GroupsVT);
        GroupsVT->setUpdatesEnabled(true);
        FFillingGroups = false;
    });
    // The nodes go before the row objects they point to.
    GroupsModel->clear();
    FGroupRows.clear();
    FAccountRows.clear();
    if (!FDB || !FDB->Connected())
        return;

    FAccounts->Load();
    GroupList().LoadAll();
    FGroupView->Sort();
    Contacts::TGroupsTreeInput in;
    for (int i = 0; i < FAccounts->Count(); ++i)
        in.Accounts.push_back(FAccounts->Get(i));
    in.AccountShown = [this](qint32 ID) { return Contacts::AccountShownInContacts(*FDB, ID); };
    for (int i = 0; i < GroupList().Count(); ++i)
        in.Groups.push_back(static_cast<TContactGroup *>(GroupList().Get(i)));
    in.HidePrivate = PrivateHiddenInModule[4];
    in.FirstAccountExpanded = FirstAccountExpanded;
    // The database is asked about collected addresses only when messages are enabled, and their
    // groups are loaded only when such addresses exist.
    in.CollectedShown = IsItemTypeEnabled(itMessage) && Contacts::CollectedAddressesExist(*FDB);
    if (in.CollectedShown) {
        FCollectedGroups->LoadAll();
        for (int i = 0; i < FCollectedGroups->Count(); ++i)
            in.CollectedGroups.push_back(static_cast<TContactGroup *>(FCollectedGroups->Get(i)));
        if (!in.CollectedGroups.empty())
            in.MailAccountNames = Contacts::MailAccountNames(*FDB);
    }
    in.CollectedExpanded = CollectedNodeExpanded;

    const std::vector<Contacts::TGroupsTreeRow> plan = Contacts::PlanGroupsTree(in);
    std::vector<TTreeNode *> nodes;
    nodes.reserve(plan.size());
    for (const Contacts::TGroupsTreeRow &row : plan) {
        // Parent is an index into the plan, negative for a top-level row. With an account at 0 and
        // a group whose Parent is 0, the group goes under nodes[0]. A parent must therefore come
        // before its children in the plan.
        TTreeNode *parent = row.Parent < 0 ? GroupsModel->root() : nodes[size_t(row.Parent)];
        TTreeNode *node = nullptr;
        switch (row.Kind) {
        case Contacts::TGroupsTreeRow::Account:
            accountRows.push_back(std::make_unique<TContactAccountRow>(row.AccountItem));
            node = GroupsModel->addAccount(parent, accountRows.back().get());
            break;
        case Contacts::TGroupsTreeRow::Group:
        case Contacts::TGroupsTreeRow::CollectedGroup:
            // The planned name is written into the group because groupCell reads the row's text
            // from that field.
            if (row.Kind == Contacts::TGroupsTreeRow::CollectedGroup)
                row.GroupItem->SetFieldByID(ContactField::GroupName, row.Name);
            groupRows.push_back(std::make_unique<TContactRowItem>(row.GroupItem));
            node = GroupsModel->addItem(parent, groupRows.back().get(), row.NodeKind());
            break;
        case Contacts::TGroupsTreeRow::Collected:
        case Contacts::TGroupsTreeRow::Closing:
            node = GroupsModel->addRow(parent, row.NodeKind());
            break;
        }
        // One node is added for each planned row, so nodes[i] always belongs to plan[i]. Both the
        // parent lookup and the expanding below depend on that.
        nodes.push_back(node);
    }
    // Moving the vectors hands over ownership without moving the row objects, so the pointers held
    // by the nodes stay valid.
    FGroupRows = std::move(groupRows);
    FAccountRows = std::move(accountRows);
    for (size_t i = 0; i < plan.size(); ++i)
        if (plan[i].Expanded)
            GroupsVT->setExpanded(GroupsModel->indexOf(nodes[i]), true);
    // Selects the remembered groups again. The fallback below runs only if this leaves no current
    // row and there is more than the closing row to choose from.
    SelectNodesByIDs(GroupsVT, FSelectedGroups);
    if (!GroupsVT->currentIndex().isValid() && GroupsModel->root()->childCount() > 1) {
        TTreeNode *focus = GroupsModel->root()->child(0);
        // The collected addresses stay chosen when they were: their own row, wherever it is.
        if (wasCollected)
            for (int i = 0; i < GroupsModel->root()->childCount(); ++i)
                if (GroupsModel->root()->child(i)->kind == Contacts::gkCollected)
                    focus = GroupsModel->root()->child(i);
        const QModelIndex index = GroupsModel->indexOf(focus);
        GroupsVT->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect |
                                                               QItemSelectionModel::Rows);
    }
    // Comes after the focus is set, because making a row current can scroll the tree.
    GroupsVT->verticalScrollBar()->setValue(GroupsTreeOffset);
    // Reached only after a full rebuild: the early return without a database leaves the flag as it
    // was.
    GroupsChanged = false;
}

// Gives the accounts their row positions as indexes and stores them if any was set. Row 0 is
// skipped, as it cannot be dragged. The collected row is passed over but still counts as a
// position: with it at row 1, the account at row 2 gets index 2.
void TContactsForm::StoreAccountOrder()
{
    TTreeNode *root = GroupsModel->root();
    bool changed = false;
    for (int i = 1; i < root->childCount(); ++i) {
        TTreeNode *node = root->child(i);
        if (node->kind == Contacts::gkCollected || !node->account)
            continue;
        if (TAccount *account = static_cast<TContactAccountRow *>(node->account)->Account) {
            account->SetIndex(i);
            changed = true;
        }
    }
    if (changed)
        FAccounts->StoreIndex();
}

// Must run before the focus moves, while FContactView and the header still belong to the row being
// left. It stores the focused contact, 0 if there is none, and the column layout in that view.
void TContactsForm::groupsCurrentChanging()
{
    // The list's columns come from the layout of the row chosen next.
    TContact *focused = FocusedContact();
    FContactView->SetSelectedID(focused ? focused->idItem() : 0);
    // Without columns the header has no layout to save.
    if (!FColumnFields.empty()) {
        TViewHeaderLayout layout(*FContactView);
        try {
            SaveHeaderLayout(ContactsVT->header(), &layout);
        } catch (const EViewError &) {
            // More sort fields than the stored view holds: they stay in memory.
        }
    }
    if (QStringList *widths = FContactView->PersistentWidths())
        widths->clear();
    // Makes the coming fill set up the columns anew.
    FieldsChanged = true;
}

// Reacts to a newly focused row by having the contacts shown for it. During a refill only the
// quick filters are told; the fill and the remembering are left out.
void TContactsForm::groupsFocusChanged()
{
    const TTreeNode *node = GroupsModel->nodeOf(GroupsVT->currentIndex());
    if (!node || node->kind == Contacts::gkClosing)
        return;
    Contacts::QuickFilters().GroupChanged();
    if (FFillingGroups)
        return;
    FieldsChanged = true;
    // Starting a running timer restarts it, so moving quickly through the rows does not fill the
    // list for each row passed.
    ShowContactsTimer->start();
    rememberGroupSelection();
}

void TContactsForm::rememberGroupSelection()
{
    const TTreeNode *node = GroupsModel->nodeOf(GroupsVT->currentIndex());
    // The row just focused comes first, so a refill of the tree (a merge of changed groups) focuses
    // it again: a click moves the focus before the selection follows it.
    FSelectedGroups = node ? QStringList{QString::number(NodeItemID(GroupsVT, node))} : QStringList();
    // Adds the rest of the selection without repeats: with the focus on 7 and groups 3 and 7
    // selected, the list becomes 7, 3.
    for (const QString &id : GetGroupSelection().split(u',', Qt::SkipEmptyParts))
        if (!FSelectedGroups.contains(id))
            FSelectedGroups << id;
}

// Records which tree the user works in before the preview is updated, since CurrentItem depends on
// it. The contact list is repainted as well.
void TContactsForm::treeEntered(TListTreeView *Tree)
{
    FGroupsActive = Tree == GroupsVT;
    ContactsVT->viewport()->update();
    UpdatePreview(false);
}

// Null when nothing is focused or when the row is not a contact, as ContactCount allows for the
// first row.
TContact *TContactsForm::FocusedContact() const
{
    const TTreeNode *node = ContactsModel->nodeOf(ContactsVT->currentIndex());
    return node && node->kind == rkItem ? RowContact(node) : nullptr;
}

TContactGroup *TContactsForm::FocusedGroup() const
{
    const TTreeNode *node = GroupsModel->nodeOf(GroupsVT->currentIndex());
    // Top-level rows are accounts, the collected addresses or the closing row, so none of them
    // counts as a group.
    if (!node || node->parent == GroupsModel->root())
        return nullptr;
    TContact *group = RowContact(node);
    return group && group->IsGroup() ? static_cast<TContactGroup *>(group) : nullptr;
}

// 0 stands for no focused group.
qint64 TContactsForm::FocusedGroupID() const
{
    const TContactGroup *group = FocusedGroup();
    return group ? group->idItem() : 0;
}

// The focused group counts only while the groups tree is active and the collected addresses are
// not shown. Otherwise, or with an account row focused, the answer is the focused contact, which
// may be null.
TQRVLItem *TContactsForm::CurrentItem() const
{
    if (FGroupsActive && !ShowsCollectedAddresses())
        if (TContactGroup *group = FocusedGroup())
            return group;
    return FocusedContact();
}

// Finds the account a new item belongs to by climbing from the focused row to its top-level row: a
// group two levels below account 3 gives 3. Without a focus the first row decides. An empty tree,
// the collected addresses and the closing row give the local account.
qint32 TContactsForm::AccountForNewItem() const
{
    const TTreeNode *node = GroupsModel->nodeOf(GroupsVT->currentIndex());
    if (!node && GroupsModel->root()->childCount() > 0)
        node = GroupsModel->root()->child(0);
    if (!node)
        return LocalAccountID;
    while (node->parent && node->parent != GroupsModel->root())
        node = node->parent;
    if (node->kind != Contacts::gkItem || !node->account)
        return LocalAccountID;
    return qint32(node->account->idAccount());
}

// Tests the kind of the focused row itself; its parents are not looked at.
bool TContactsForm::ShowsCollectedAddresses() const
{
    const TTreeNode *node = GroupsModel->nodeOf(GroupsVT->currentIndex());
    return node && node->kind == Contacts::gkCollected;
}

// Counts the contacts listed, leaving out a first row that is not a contact: 11 rows with such a
// row on top make 10, and that row alone makes 0.
int TContactsForm::ContactCount() const
{
    const int rows = ContactsModel->root()->childCount();
    if (rows > 0 && ContactsModel->root()->child(0)->kind != rkItem)
        return rows - 1;
    return rows;
}
