/*
 * Shows a tree of groups with tick boxes for one item and writes the ticks that changed. The
 * Choose functions build the dialog, place it and run it modally; FillTree loads the lists and
 * makes the rows, and ticks in contact mode pass through mayCheck and nodeChecked, which keep the
 * rows consistent with each other. OK either stores everything in one transaction or, when
 * KeptGroups is set, writes nothing and leaves the result to be read back with CheckedGroups, in a
 * form StoreContactGroups takes. Tree nodes point at row adapters, and these at objects of the
 * loaded lists, so the three must be cleared and rebuilt together.
 */
#include "modules/contacts/dialogs/membership_dialog.h"

#include "modules/contacts/dialogs/membership_rules.h"

#include "app/core/datetime.h"
#include "app/core/exception.h"
#include "app/core/language.h"
#include "app/start/settings.h"
#include "app/widgets/accessibility.h"
#include "app/widgets/language_form.h"
#include "app/widgets/tree_model.h"
#include "app/widgets/tree_operations.h"
#include "app/widgets/tree_view.h"
#include "app/widgets/window_look.h"
#include "db/db_connection.h"
#include "db/engine/ib_sql.h"
#include "db/engine/ib_xsqlda.h"
#include "items/core/accounts.h"
#include "items/core/item_rows_by_id.h"
#include "items/core/item_types.h"
#include "items/modules/contacts.h"
#include "items/modules/pass_groups.h"
#include "items/views/tree_views.h"
#include "ui/common/main_window_services.h"

#include <QApplication>
#include <QDateTime>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

namespace {

// Text numbers. Those of the buttons are put on them negated, as tags; the others go straight to
// LangText.
enum : int {
    membTxtWarning = 81,
    membTxtConfirm = 82,
    membTxtOK = 10,
    membTxtCancel = 11,
    membTxtCollected = 207,
    membTxtReadOnly = 215,
    membTxtEdit = 228,
    membTxtDelete = 229,
    membTxtAdd = 231,
    membTxtCaption = 233,
    membTxtDeleteAll = 235,
    membTxtDeleteSome = 245,
};

// The least width of the check column; the constructor widens it when the style's box needs more
// room.
constexpr int membCheckColumnWidth = 18;
constexpr int membDefaultWidth = 320;
constexpr int membDefaultHeight = 400;
// The collected-addresses row has no object; its kind tells it from the account rows.
constexpr quint8 membKindCollected = 7;

// A group row; a group above a read-only one may not be deleted either.
class TMembershGroupRow : public TTreeItem
{
public:
    // Passes the tree's questions on to the group. The setters do nothing, so the tree cannot move
    // or renumber a group through its row.
    explicit TMembershGroupRow(TQRVLItem *I) : Item(I) {}
    qint64 idItem() const override { return Item->idItem(); }
    qint64 idParent() const override { return Item->idParent(); }
    void setIdParent(qint64) override {}
    int Level() const override { return Item->Level(); }
    void setIndex(int) override {}
    bool ReadOnly() const override { return Item->ReadOnly(); }
    bool HasReadOnlyChild() const override { return Item->HasReadOnlyChild(); }
    bool HasParent(qint64 id) const override { return Item->HasParent(id); }
    QString Link() const override { return Item->Link(); }
    void StoreLinkToStream(QByteArray &) const override {}

    TQRVLItem *Item; // not owned: the view's data list holds it
};

class TMembershAccountRow : public TTreeAccount
{
public:
    explicit TMembershAccountRow(TAccount *A) : Account(A) {}
    qint64 idAccount() const override { return Account->idAccount(); }

    TAccount *Account; // not owned: the account list holds it
};

// Null for an account row and for the collected-addresses row. The cast holds because FillTree
// gives the model no other kind of item than TMembershGroupRow.
TQRVLItem *membershGroupOf(const TTreeNode *Node)
{
    return Node && Node->item ? static_cast<const TMembershGroupRow *>(Node->item)->Item : nullptr;
}

TAccount *membershAccountOf(const TTreeNode *Node)
{
    return Node && Node->account ? static_cast<const TMembershAccountRow *>(Node->account)->Account : nullptr;
}

// Climbs until the parent is the model's root, which has no parent itself. For a group inside a
// group of an account this gives the account's node. Node must not be null.
const TTreeNode *membershTopOf(const TTreeNode *Node)
{
    while (Node->parent && Node->parent->parent)
        Node = Node->parent;
    return Node;
}

// Where the dialog opens: the size and place the user left it at, inside the desktop; centred over
// its owner the first time.
void placeMembershDialog(TMembershDialog &Dialog, QWidget *Owner)
{
    QRect rect = Settings::MainForm.ContMembersh;
    // Without a usable saved size the default size applies, while the saved position is still
    // looked at below.
    if (rect.width() <= 0 || rect.height() <= 0)
        rect.setSize(QSize(membDefaultWidth, membDefaultHeight));
    const QRect fitted = FitRectToDesktop(rect);
    // The size is set before the place, because centring uses the dialog's own width and height.
    Dialog.resize(fitted.size().expandedTo(Dialog.minimumSizeHint()));
    // A saved corner of exactly 0,0 counts as no saved place, so the dialog is centred then too.
    if (!rect.topLeft().isNull()) {
        Dialog.move(fitted.topLeft());
        return;
    }
    const QWidget *anchor = Owner ? Owner->window() : QApplication::activeWindow();
    QRect area;
    if (anchor)
        area = anchor->frameGeometry();
    else if (QScreen *screen = QGuiApplication::primaryScreen())
        area = screen->availableGeometry();
    Dialog.move(area.center() - QPoint(Dialog.width() / 2, Dialog.height() / 2));
}

TDB *membershDatabase()
{
    // Null while no database service is set. The Choose functions then return false before a
    // dialog is made, so their callers cannot tell this from Cancel.
    return MainWindowServices().Database ? MainWindowServices().Database() : nullptr;
}

} // namespace

bool ChooseContactGroups(QWidget *Owner, TContact &Contact, bool &CollectedAdr)
{
    TDB *db = membershDatabase();
    if (!db)
        return false;
    TMembershDialog dialog(Owner, db, Contact.idItem(), &Contact, CollectedAdr);
    placeMembershDialog(dialog, Owner);
    if (dialog.ShowParentModal(true) != QDialog::Accepted)
        return false;
    // OK has already stored the groups and the contact by now; what is left is to refresh the
    // names held in Contact and hand back the collected flag. On Cancel, CollectedAdr keeps its
    // value.
    Contact.UpdateGroupNames();
    CollectedAdr = dialog.CollectedAdrChecked();
    return true;
}

bool ChooseContactGroupsKept(QWidget *Owner, TContact &Contact, bool &CollectedAdr, QStringList &Groups,
                             QString &GroupNames)
{
    TDB *db = membershDatabase();
    if (!db)
        return false;
    TMembershDialog dialog(Owner, db, Contact.idItem(), &Contact, CollectedAdr);
    // Set before the dialog runs, this also makes OK accept without storing. An empty list still
    // counts as set: it means no group is ticked, not that the stored memberships apply.
    dialog.KeptGroups = Groups;
    // The constructor has filled the tree from the stored memberships already, so it is filled
    // again to take the ticks from KeptGroups.
    dialog.FillTree();
    placeMembershDialog(dialog, Owner);
    if (dialog.ShowParentModal(true) != QDialog::Accepted)
        return false;
    // Only the contact object and the caller's variables take the result here; the group links are
    // not written.
    Contact.SetidAccount(dialog.idAccount());
    QStringList names;
    Groups = dialog.CheckedGroups(&names);
    GroupNames = names.join(QStringLiteral(", "));
    CollectedAdr = dialog.CollectedAdrChecked();
    return true;
}

void StoreContactCollectedAdr(TDB &DB, qint64 idContact, bool CollectedAdr)
{
    // Neither starts nor commits a transaction here. storeContactBook calls it while the
    // transaction of storeMemberships is still open.
    TSQL *sql =
        DB.PrepareWriteSQL(1, QStringLiteral("update ContactEditView set CollAdr=:P0 where idContact=:P1"));
    sql->Params()[0].SetAsInteger(CollectedAdr ? 1 : 0);
    sql->Params()[1].SetAsInt64(idContact);
    sql->ExecQuery();
}

// Writes the difference between the stored links and Groups. With 5 and 7 stored and Groups
// holding 7 and 9, it inserts 9, deletes 5 and leaves 7 alone. Ids are compared as text, so they
// must be plain decimal as QString::number writes them, and each may occur once only, since the
// stored list is not extended while inserting.
void StoreContactGroups(TDB &DB, qint64 idContact, const QStringList &Groups)
{
    QStringList stored;
    {
        // All links are read and the query is closed before the first write, so both loops below
        // compare against the state before this call.
        TSQL *sql = DB.PrepareWriteSQL(1, QStringLiteral("select idTask from Assignees where idContact=:P0"));
        sql->Params()[0].SetAsInt64(idContact);
        sql->ExecQuery();
        for (; !sql->Eof(); sql->Next())
            stored << QString::number(sql->Fields(0).AsInt64());
        sql->Close();
    }
    QStringList touched;
    for (const QString &group : Groups)
        if (!stored.contains(group)) {
            TSQL *sql = DB.PrepareWriteSQL(
                1, QStringLiteral("insert into Assignees (idTask,idContact) values(:P0,:P1)"));
            sql->Params()[0].SetAsInt64(group.toLongLong());
            sql->Params()[1].SetAsInt64(idContact);
            sql->ExecQuery();
            touched << group;
        }
    for (const QString &group : stored)
        if (!Groups.contains(group)) {
            TSQL *sql = DB.PrepareWriteSQL(
                1, QStringLiteral("delete from Assignees where idTask=:P0 and idContact=:P1"));
            sql->Params()[0].SetAsInt64(group.toLongLong());
            sql->Params()[1].SetAsInt64(idContact);
            sql->ExecQuery();
            touched << group;
        }
    // Runs after all links are written, and only for groups that gained or lost the contact.
    for (const QString &group : touched)
        TouchItem(DB, group.toLongLong(), true);
}

bool ChooseGroupMembership(QWidget *Owner, qint64 idItem)
{
    TDB *db = membershDatabase();
    if (!db)
        return false;
    // With no contact given, OK writes the group lists but skips storeContactBook, and the account
    // id starts at 0.
    TMembershDialog dialog(Owner, db, idItem, nullptr, false);
    placeMembershDialog(dialog, Owner);
    return dialog.ShowParentModal(true) == QDialog::Accepted;
}

// Builds the widgets first, then the view and lists for the mode, then the texts and connections,
// and fills the tree last. The account starts as the contact's own and changes when OK finds a
// ticked account row.
TMembershDialog::TMembershDialog(QWidget *owner, TDB *DB, qint64 idItem, TContact *Contact, bool CollectedAdr)
    : TParentModalForm(owner), FDB(DB), FItemText(QString::number(idItem)), FContact(Contact),
      FCollectedAdr(CollectedAdr), FidAccount(Contact ? Contact->idAccount() : 0)
{
    setObjectName(QStringLiteral("TMembershDialog"));
    const auto button = [this](const char *name, int text) {
        auto *made = new QPushButton(this);
        made->setObjectName(QString::fromLatin1(name));
        // The button gets no text here; the tag carries its text number until TranslateComponent
        // runs.
        SetTag(made, -text);
        return made;
    };
    AddBtn = button("AddBtn", membTxtAdd);
    EditBtn = button("EditBtn", membTxtEdit);
    DeleteBtn = button("DeleteBtn", membTxtDelete);
    OKBtn = button("OKBtn", membTxtOK);
    OKBtn->setDefault(true);
    CancelBtn = button("CancelBtn", membTxtCancel);

    GroupsVT = new TListTreeView(this);
    GroupsVT->setObjectName(QStringLiteral("GroupsVT"));
    GroupsModel = new TTreeModel(2, GroupsVT);
    GroupsVT->setModel(GroupsModel);
    GroupsVT->setItemDelegate(new TTreeRowDelegate(GroupsVT));
    GroupsVT->setHeaderHidden(true);
    GroupsVT->setSelectionMode(QAbstractItemView::ExtendedSelection);
    GroupsVT->setSelectionBehavior(QAbstractItemView::SelectRows);
    GroupsVT->setEditTriggers(QAbstractItemView::NoEditTriggers);
    GroupsVT->setUniformRowHeights(true);
    GroupsVT->NoFocusRect = true;
    GroupsVT->header()->setStretchLastSection(true);
    GroupsVT->header()->setMinimumSectionSize(1);
    GroupsVT->header()->setSectionResizeMode(0, QHeaderView::Fixed);
    // Wide enough for the style's box with the margins it draws it in.
    const int boxRoom = GroupsVT->style()->pixelMetric(QStyle::PM_IndicatorWidth) +
                        2 * (GroupsVT->style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 1) + 2;
    // With a box of 16 and a focus margin of 2 the room is 16 + 6 + 2 = 24, which wins over 18.
    // With 8 and 1 it is 14, and the column stays at 18.
    GroupsVT->setColumnWidth(0, std::max(membCheckColumnWidth, boxRoom));
    // The tree's own column is the text; the check column sits left of it in password mode.
    GroupsVT->setTreePosition(1);
    GroupsModel->setCheckable(true);
    // Password mode has its own check column and no rule on what may be ticked. Contact mode hides
    // that column, draws the box beside the text and asks mayCheck first, because accounts and
    // groups depend on each other there. FAccounts exists in contact mode only.
    if (PasswordMode()) {
        GroupsModel->setCheckColumn(0);
        FView = std::make_unique<TPassGroupView>(FDB);
    } else {
        GroupsVT->setColumnHidden(0, true);
        GroupsModel->setCheckColumn(1);
        GroupsModel->setChecking([this](TTreeNode &Node, bool Checked) { return mayCheck(Node, Checked); });
        FView = std::make_unique<TGroupView>(FDB);
        FAccounts = std::make_unique<TAccountList>(FDB, itContact);
    }
    GroupsModel->setCellData(
        [this](const TTreeNode &Node, int Column, int Role) { return cellData(Node, Column, Role); });
    connect(GroupsModel, &TTreeModel::nodeChecked, this, &TMembershDialog::nodeChecked);
    // Both filters are needed: key presses reach the tree itself, mouse events its viewport.
    GroupsVT->installEventFilter(this);
    GroupsVT->viewport()->installEventFilter(this);

    // Has to come before the accessible names below, which are read from the translated window
    // title and buttons.
    TranslateComponent(this);
    setWindowTitle(LangText(membTxtCaption));
    GroupsVT->setAccessibleName(AccessibleCaption(windowTitle()));
    for (QPushButton *made : {AddBtn, EditBtn, DeleteBtn, OKBtn, CancelBtn})
        made->setAccessibleName(AccessibleCaption(made->text()));

    auto *top = new QHBoxLayout;
    for (QPushButton *made : {AddBtn, EditBtn, DeleteBtn})
        top->addWidget(made);
    top->addStretch(1);
    auto *bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(OKBtn);
    bottom->addWidget(CancelBtn);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(GroupsVT, 1);
    layout->addLayout(bottom);

    connect(AddBtn, &QPushButton::clicked, this, &TMembershDialog::AddBtnClick);
    connect(EditBtn, &QPushButton::clicked, this, &TMembershDialog::EditBtnClick);
    connect(DeleteBtn, &QPushButton::clicked, this, &TMembershDialog::DeleteBtnClick);
    connect(OKBtn, &QPushButton::clicked, this, &TMembershDialog::OKBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(GroupsVT, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &Index) {
        // A double click in the check column is two ticks, not an edit.
        if (!PasswordMode() || Index.column() != 0)
            EditBtnClick();
    });
    // Edit depends on the current row and Delete on the selection, and either can change without
    // the other, so both signals are connected.
    connect(GroupsVT->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &TMembershDialog::UpdateButtons);
    connect(GroupsVT->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &TMembershDialog::UpdateButtons);

    // Needs the view, the model's callbacks and all the buttons, because it ends by calling
    // UpdateButtons.
    FillTree();
    GroupsVT->setFocus();
    UpdateButtons();
}

TMembershDialog::~TMembershDialog()
{
    // The rows name the lists' objects: they go first.
    GroupsModel->clear();
}

// Only the text column has content of its own. A row with neither group nor account can only be
// the collected-addresses row, which is why its label comes last without a test.
QVariant TMembershDialog::cellData(const TTreeNode &Node, int Column, int Role) const
{
    if (Column != 1 || (Role != Qt::DisplayRole && Role != Qt::AccessibleTextRole))
        return {};
    if (const TQRVLItem *group = membershGroupOf(&Node))
        return group->Subject();
    if (const TAccount *account = membershAccountOf(&Node))
        return account->Name();
    return LangText(membTxtCollected);
}

// Loads the lists again and rebuilds every row. Ticks are set from the loaded lists, or from
// KeptGroups when given, so a tick made since the last fill is not carried over. Node pointers
// taken before the call are no longer valid after it.
void TMembershDialog::FillTree()
{
    FView->Load(0);
    FView->DataList().LoadAll();
    FView->Sort();
    GroupsVT->setUpdatesEnabled(false);
    // The nodes go before the row adapters they point at. The node map and m_collectedNode are
    // emptied as well, since they refer to the same nodes.
    GroupsModel->clear();
    m_groupNodes.clear();
    m_collectedNode = nullptr;
    m_groupRows.clear();
    m_accountRows.clear();
    TQRVLItemList &groups = FView->DataList();
    std::vector<TTreeNode *> expand;
    // A group goes under its parent only when the parent's row exists already; one that comes
    // before its parent in the view's order stays under Top.
    const auto addGroup = [&](TTreeNode *Top, TQRVLItem *Group, bool Member) {
        TTreeNode *parent = Top;
        // The parent must also lie under the same top row. If group 12 belongs to one account and
        // its parent 10 has its row under another, 12 is put directly under its own account. In
        // password mode Top is the root and any parent found will do.
        if (const auto found = m_groupNodes.constFind(Group->idParent());
            found != m_groupNodes.constEnd() &&
            (Top == GroupsModel->root() || membershTopOf(*found) == Top)) {
            parent = *found;
            expand.push_back(parent);
        }
        // Held by pointer, so the address given to the model stays good when the vector grows.
        m_groupRows.push_back(std::make_unique<TMembershGroupRow>(Group));
        TTreeNode *node = GroupsModel->addItem(parent, m_groupRows.back().get());
        node->checked = Member;
        m_groupNodes.insert(Group->idItem(), node);
    };
    if (PasswordMode()) {
        for (int i = 0; i < groups.Count(); ++i) {
            auto *group = static_cast<TPassGroup *>(groups.Get(i));
            addGroup(GroupsModel->root(), group, group->PassEntries().contains(FItemText));
        }
    } else {
        FAccounts->Load();
        for (int a = 0; a < FAccounts->Count(); ++a) {
            TAccount *account = FAccounts->Get(a);
            m_accountRows.push_back(std::make_unique<TMembershAccountRow>(account));
            TTreeNode *accountNode = GroupsModel->addAccount(GroupsModel->root(), m_accountRows.back().get());
            // A collected address belongs to no account's book: only its own row is ticked.
            accountNode->checked = !FCollectedAdr && account->idAccount() == FidAccount;
            // Groups are picked out once per account. A group whose account is not in the list
            // gets no row, so storeMemberships leaves its membership as it is.
            for (int i = 0; i < groups.Count(); ++i) {
                auto *group = static_cast<TContactGroup *>(groups.Get(i));
                if (group->idAccount() == account->idAccount())
                    addGroup(accountNode, group,
                             KeptGroups ? KeptGroups->contains(QString::number(group->idItem()))
                                        : group->Contacts().contains(FItemText));
            }
            if (!account->Collapsed())
                expand.push_back(accountNode);
        }
        // The row appears when the contact is a collected address now or its list is the collected
        // one. Otherwise m_collectedNode stays null and CollectedAdrChecked answers false.
        if (FCollectedAdr || (FContact && FContact->List() && FContact->List()->CollectedAdr())) {
            m_collectedNode = GroupsModel->addRow(GroupsModel->root(), membKindCollected);
            m_collectedNode->checked = FCollectedAdr;
        }
    }
    // A parent is in this list once for each child placed under it; expanding it again changes
    // nothing.
    for (TTreeNode *node : expand)
        GroupsVT->expand(GroupsModel->indexOf(node));
    // Makes the first row current without selecting it, so the keyboard has a place to start from
    // while nothing is selected for Delete.
    if (GroupsModel->rowCount() > 0)
        GroupsVT->selectionModel()->setCurrentIndex(GroupsModel->index(0, 1), QItemSelectionModel::NoUpdate);
    GroupsVT->setUpdatesEnabled(true);
    UpdateButtons();
}

bool TMembershDialog::CollectedAdrChecked() const
{
    return m_collectedNode && m_collectedNode->checked;
}

TTreeNode *TMembershDialog::GroupNode(qint64 idGroup) const
{
    return m_groupNodes.value(idGroup, nullptr);
}

TTreeNode *TMembershDialog::AccountNode(qint32 idAccount) const
{
    // Account rows are added directly under the root, so deeper levels need no search. The result
    // is null when the account has no row.
    for (int i = 0; i < GroupsModel->root()->childCount(); ++i) {
        TTreeNode *node = GroupsModel->root()->child(i);
        if (const TAccount *account = membershAccountOf(node); account && account->idAccount() == idAccount)
            return node;
    }
    return nullptr;
}

namespace {

// The rows in tree order as the check rules see them.
std::vector<TMembershipRow> membershRuleRows(const std::vector<TTreeNode *> &Nodes)
{
    // Each row names the index of its top row. An account with two groups followed by an account
    // with one gives 0, 0, 0, 3, 3. This relies on parents coming before their children, and on
    // the root not being in Nodes, as its parent is null.
    std::vector<TMembershipRow> rows;
    rows.reserve(Nodes.size());
    int top = 0;
    for (size_t i = 0; i < Nodes.size(); ++i) {
        if (!Nodes[i]->parent->parent)
            top = int(i);
        rows.push_back({top, Nodes[i]->checked});
    }
    return rows;
}

} // namespace

// Only answers whether the tick is allowed and changes nothing. The rules work on positions, so
// the node is looked up in tree order first; one that is not in the tree may not be ticked.
bool TMembershDialog::mayCheck(const TTreeNode &Node, bool Checked) const
{
    const std::vector<TTreeNode *> nodes = GroupsModel->allNodes();
    const auto at = std::find(nodes.begin(), nodes.end(), &Node);
    return at != nodes.end() && MembershipMayCheck(membershRuleRows(nodes), int(at - nodes.begin()), Checked);
}

// Runs after a tick and brings the other rows into line with it. In password mode ticks are
// independent of each other, so there is nothing to do.
void TMembershDialog::nodeChecked(TTreeNode *Node)
{
    if (PasswordMode())
        return;
    const std::vector<TTreeNode *> nodes = GroupsModel->allNodes();
    const auto at = std::find(nodes.begin(), nodes.end(), Node);
    if (at == nodes.end())
        return;
    std::vector<TMembershipRow> rows = membershRuleRows(nodes);
    // The model holds the new tick already; the rules start from the state before it.
    const int index = int(at - nodes.begin());
    rows[size_t(index)].Checked = !Node->checked;
    // There is one result for each row, in the same order, so the loop can write the whole tree
    // back by index.
    const std::vector<bool> checks = MembershipChecksAfter(rows, index, Node->checked);
    for (size_t i = 0; i < nodes.size(); ++i)
        GroupsModel->setNodeChecked(nodes[i], checks[i]);
}

void TMembershDialog::toggleNode(TTreeNode *Node)
{
    if (!Node)
        return;
    // Goes through the model's setData, as a view's own delegate does for a box, instead of
    // writing the node's field, so that Space and clicks in the check column are handled like any
    // other tick.
    const QModelIndex cell = GroupsModel->indexOf(Node, GroupsModel->checkColumn());
    GroupsModel->setData(cell, Node->checked ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
}

bool TMembershDialog::eventFilter(QObject *watched, QEvent *event)
{
    // Space ticks the current row whichever column is current. Returning true keeps the key from
    // the tree, which would otherwise use it for its own selection handling.
    if (watched == GroupsVT && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent *>(event)->key() == Qt::Key_Space) {
        toggleNode(GroupsModel->nodeOf(GroupsVT->currentIndex()));
        return true;
    }
    if (watched == GroupsVT->viewport() && PasswordMode() &&
        (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease ||
         event->type() == QEvent::MouseButtonDblClick)) {
        // The whole check column is the box: a click there ticks, wherever in the cell it lands.
        const auto *mouse = static_cast<QMouseEvent *>(event);
        const QPoint at = mouse->position().toPoint();
        // The position follows horizontal scrolling. With the column at 0 and 24 wide, x from 0 to
        // 23 is inside; other places and other buttons are left to the tree.
        const int left = GroupsVT->columnViewportPosition(0);
        if (mouse->button() != Qt::LeftButton || at.x() < left || at.x() >= left + GroupsVT->columnWidth(0))
            return false;
        if (event->type() == QEvent::MouseButtonPress) {
            const QModelIndex index = GroupsVT->indexAt(at);
            if (index.isValid()) {
                // The press is kept from the tree, so the row is made current and selected here as
                // an ordinary click would do.
                GroupsVT->selectionModel()->setCurrentIndex(index.siblingAtColumn(1),
                                                            QItemSelectionModel::ClearAndSelect |
                                                                QItemSelectionModel::Rows);
                toggleNode(GroupsModel->nodeOf(index));
            }
        }
        // Release and double click are swallowed too, so the tree does not act on the rest of a
        // click whose press it never saw.
        return true;
    }
    return TParentModalForm::eventFilter(watched, event);
}

void TMembershDialog::UpdateButtons()
{
    const TTreeNode *focused = GroupsModel->nodeOf(GroupsVT->currentIndex());
    const TTreeNode *first = GroupsModel->root()->childCount() > 0 ? GroupsModel->root()->child(0) : nullptr;
    bool firstSelected = false;
    // One index comes back for each selected row, so the size of this list is the number of rows.
    const QModelIndexList selected = GroupsVT->selectionModel()->selectedRows(1);
    for (const QModelIndex &index : selected)
        if (GroupsModel->nodeOf(index) == first)
            firstSelected = true;
    // Without an editor service groups can be neither added nor edited, but deleting does not need
    // it.
    const bool editor = bool(MainWindowServices().EditItemModal);
    AddBtn->setEnabled(editor);
    EditBtn->setEnabled(editor && MembershipEditEnabled(PasswordMode(), focused, focused == first));
    DeleteBtn->setEnabled(MembershipDeleteEnabled(PasswordMode(), int(selected.size()), firstSelected));
}

void TMembershDialog::AddBtnClick()
{
    const auto &edit = MainWindowServices().EditItemModal;
    if (!edit)
        return;
    // The view was made for the mode, so the cast of its list below has to follow the same test.
    TQRVLItemList &groups = FView->DataList();
    // The new group is made by its editor; the list only gives it a fresh id.
    const qint64 id = PasswordMode() ? static_cast<TPassGroupList &>(groups).AddNew()->idItem()
                                     : static_cast<TContactList &>(groups).AddNew()->idItem();
    // The id was copied out first because FillTree reloads the list. After the reload the new
    // group's row is found by that id and selected.
    if (edit(id, int(ItemTypeOfID(id)), false, QString())) {
        FillTree();
        SelectNodesByIDText(GroupsVT, QString::number(id));
    } else {
        // The editor was not confirmed: the entry made by AddNew is taken off again. This counts
        // on it still being the last in the list.
        groups.Delete(groups.Count() - 1);
    }
}

void TMembershDialog::EditBtnClick()
{
    const auto &edit = MainWindowServices().EditItemModal;
    const TQRVLItem *group = membershGroupOf(GroupsModel->nodeOf(GroupsVT->currentIndex()));
    // A double click arrives here as well, whatever the button's state, so an account row, the
    // collected row and an absent editor are turned away.
    if (!edit || !group)
        return;
    const qint64 id = group->idItem();
    if (edit(id, int(ItemTypeOfID(id)), false, QString()))
        FillTree();
}

void TMembershDialog::DeleteBtnClick()
{
    // Holding Shift deletes without the trash. The key is read before any question is shown, so
    // what counts is its state at the click, not at the answer.
    const bool toTrash = !(QGuiApplication::queryKeyboardModifiers() & Qt::ShiftModifier);
    std::vector<TTreeItem *> items;
    items.reserve(m_groupRows.size());
    for (const std::unique_ptr<TTreeItem> &row : m_groupRows)
        items.push_back(row.get());
    // Two id lists are made from the same selection, the groups that may go and all of them;
    // comparing them decides whether to refuse, or which question to ask.
    const QString deletable = SelectedIDsWithChildren(GroupsVT, items, 2);
    const QString all = SelectedIDsWithChildren(GroupsVT, items, 0);
    const auto ask = [this](int Text) {
        return QMessageBox::question(this, LangText(membTxtConfirm), LangText(Text),
                                     QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
    };
    switch (MembershipDeleteStep(deletable, all)) {
    case TMembershipDelete::Refuse:
        QMessageBox::warning(this, LangText(membTxtWarning), LangText(membTxtReadOnly));
        return;
    case TMembershipDelete::AskSome:
        if (!ask(membTxtDeleteSome))
            return;
        break;
    case TMembershipDelete::AskAll:
        if (!ask(membTxtDeleteAll))
            return;
        break;
    }
    if (!deletable.isEmpty())
        FView->DataList().DeleteItems(deletable, toTrash, false);
    // The rows still point at objects of the list that has just changed, so the tree is rebuilt at
    // once.
    FillTree();
}

// Walks the tree once and writes only the groups whose tick differs from their loaded list. The
// walk also picks up the ticked account; with none ticked, FidAccount keeps its value. An
// exception on the way leaves before Commit and is handled in OKBtnClick.
void TMembershDialog::storeMemberships(TDB &DB)
{
    TWriteTransaction transaction(DB, 1);
    for (TTreeNode *node : GroupsModel->allNodes()) {
        if (const TAccount *account = membershAccountOf(node); account && node->checked)
            FidAccount = account->idAccount();
        TQRVLItem *item = membershGroupOf(node);
        if (!item)
            continue;
        if (PasswordMode()) {
            auto *group = static_cast<TPassGroup *>(item);
            // If the item is in the group's list and its tick is gone, it is removed and the list
            // stored. If both agree, continue goes on to the next node of the loop and skips the
            // store below.
            switch (MembershipChange(group->PassEntries().contains(FItemText), node->checked)) {
            case TMemberChange::None:
                continue;
            case TMemberChange::Add:
                group->AddPassEntry(FItemText);
                break;
            case TMemberChange::Remove:
                group->DeletePassEntry(FItemText);
                break;
            }
            group->StorePassEntries(true);
        } else {
            auto *group = static_cast<TContactGroup *>(item);
            switch (MembershipChange(group->Contacts().contains(FItemText), node->checked)) {
            case TMemberChange::None:
                continue;
            case TMemberChange::Add:
                group->AddContact(FItemText);
                break;
            case TMemberChange::Remove:
                group->DeleteContact(FItemText);
                break;
            }
            group->StoreContacts(true);
        }
    }
    // Comes after the walk, because only then is FidAccount final.
    if (FContact)
        storeContactBook(DB);
    transaction.Commit();
}

void TMembershDialog::storeContactBook(TDB &DB)
{
    // The contact goes with its groups: a group of another account, or the collected addresses
    // ticked or left, moves it there in the same transaction.
    const bool collected = CollectedAdrChecked();
    // A change of groups within the same account does not write the contact itself.
    if (FContact->idAccount() == FidAccount && collected == FCollectedAdr)
        return;
    FContact->SetidAccount(FidAccount);
    // The change time is set here only when the collected flag flips, not for a move between
    // accounts alone.
    if (collected != FCollectedAdr)
        FContact->SetLastChanged(qrvl::QDateTimeToDateTime(QDateTime::currentDateTime()));
    // The list's own statement writes the book it holds; the flag goes after it.
    FContact->Store(true);
    if (collected != FCollectedAdr)
        StoreContactCollectedAdr(DB, FContact->idItem(), collected);
}

// Ids come in tree order, and Names, if given, gets the subjects in the same order, appended to
// what it holds. Ticked account and collected rows are left out.
QStringList TMembershDialog::CheckedGroups(QStringList *Names) const
{
    QStringList ids;
    for (TTreeNode *node : GroupsModel->allNodes())
        if (TQRVLItem *group = membershGroupOf(node); group && node->checked) {
            ids << QString::number(group->idItem());
            if (Names)
                *Names << group->Subject();
        }
    return ids;
}

void TMembershDialog::OKBtnClick()
{
    // Nothing is written in this case. The account is picked as storeMemberships would pick it, so
    // that the caller can take it over.
    if (KeptGroups) {
        for (TTreeNode *node : GroupsModel->allNodes())
            if (const TAccount *account = membershAccountOf(node); account && node->checked)
                FidAccount = account->idAccount();
        accept();
        return;
    }
    // Saved first because storeMemberships changes FidAccount and the contact's fields before it
    // is known whether the commit succeeds.
    const qint32 account = FidAccount;
    const qint32 contactAccount = FContact ? FContact->idAccount() : 0;
    const TDateTime contactChanged = FContact ? FContact->LastChanged() : 0;
    try {
        storeMemberships(*FDB);
    } catch (const Exception &error) {
        // Nothing of the walk is kept: the transaction went back, so the dialog stays open as it was.
        FidAccount = account;
        // The database went back but the object did not, so its fields are reset by hand. It is
        // left marked modified, whatever its mark was before.
        if (FContact) {
            FContact->SetidAccount(contactAccount);
            FContact->SetLastChanged(contactChanged);
            FContact->SetModified(true);
        }
        QMessageBox::critical(this, LangText(membTxtWarning), error.message());
        // The walk may already have changed group lists in memory, so they are loaded again.
        FillTree();
        return;
    }
    accept();
}

void TMembershDialog::showEvent(QShowEvent *event)
{
    TParentModalForm::showEvent(event);
    // Set after the first show, so that the resizing done while the dialog is built and placed is
    // not saved as the user's choice.
    m_shown = true;
}

void TMembershDialog::resizeEvent(QResizeEvent *event)
{
    TParentModalForm::resizeEvent(event);
    if (!m_shown)
        return;
    const QScreen *screen = this->screen();
    const QRect desktop = screen ? screen->virtualGeometry() : QRect();
    // A size beyond the whole desktop is not saved, with 6 pixels allowed for: on a desktop 1920
    // wide, 1926 is still kept and 1927 is not. Without a known desktop every size is kept.
    if (desktop.isNull() || (width() - 6 <= desktop.width() && height() - 6 <= desktop.height()))
        Settings::MainForm.ContMembersh = geometry();
}
