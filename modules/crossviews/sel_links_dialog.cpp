/*
 * Lets the user pick items to link to: a look-in tree chooses a module or container, a search text
 * and a date range narrow it, and a list shows the matching rows. A change of any of these leads
 * to ShowItems, which loads the records and then adds rows in slices from the event loop until
 * finishFilling sorts them and sets the focus. While m_busy is set, new requests are only noted in
 * flags and taken up by a later step. The rows point at items owned by m_data, so they have to be
 * cleared before its lists are reloaded or dropped. ChooseLinkedItems runs the dialog modally and
 * turns the chosen items into names and links while the dialog still exists.
 */
#include "modules/crossviews/sel_links_dialog.h"

#include "modules/crossviews/core/link_picker_data.h"
#include "modules/crossviews/crossmodule_item_list.h"
#include "modules/crossviews/link_picker_services.h"

#include "app/core/language.h"
#include "app/start/settings.h"
#include "app/widgets/list_header.h"
#include "app/widgets/tree_model.h"
#include "app/widgets/tree_view.h"
#include "items/core/item.h"
#include "items/core/item_types.h"
#include "items/modules/contacts.h"
#include "items/modules/event.h"
#include "items/modules/pass_groups.h"
#include "items/views/trash_views.h"
#include "items/views/view.h"
#include "mail/model/mail_account.h"
#include "ui/common/main_window_services.h"
#include "ui/common/view_header_layout.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QSplitter>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Numbers of the interface texts for LangText. The date ranges are one text whose entries are
// parted by carriage returns.
constexpr int slTxtCaption = 10470;
constexpr int slTxtLookIn = 581;
constexpr int slTxtAllItems = 582;
constexpr int slTxtModule = 583;
constexpr int slTxtFind = 584;
constexpr int slTxtDates = 570;
constexpr int slTxtDateRanges = 579;
constexpr int slTxtDetails = 37;
constexpr int slTxtFindHint = 513;
constexpr int slTxtTooMany = 597;
constexpr int slTxtWarning = 81;
constexpr int slTxtOK = 10;
constexpr int slTxtCancel = 11;
// The module names by module number.
constexpr int slModuleText[] = {0, 121, 122, 123, 124, 127, 128};

// Records walked per slice of a filling; between slices the user's typing is taken.
constexpr int slSliceRecords = 100;
// A look-in change waits this long, so that moving through the tree does not refill each node.
constexpr int slDebounceMs = 200;
// Serves twice: OKBtnClick warns above it, and ChooseLinkedItems stops collecting at it.
constexpr int slLinkLimit = 10;

} // namespace

// One shared instance, created on the first call. The reference is writable, so the services are
// filled in through it.
TLinkPickerServices &LinkPickerServices()
{
    static TLinkPickerServices services;
    return services;
}

// m_data is built on *m_columns, so the class has to declare m_columns first: members are
// initialised in the order of their declaration.
TSelLinksDialog::TSelLinksDialog(QWidget *Owner, TDB &DB)
    : TParentModalForm(Owner), m_db(DB),
      m_columns(std::make_unique<CrossModuleColumns>(&DB, TCrossModuleHost::LinkPicker)),
      m_data(std::make_unique<TLinkPickerData>(*m_columns))
{
    setObjectName(QStringLiteral("SelLinksDialog"));
    createControls();
}

TSelLinksDialog::~TSelLinksDialog()
{
    // The rows point into the lists the data owns.
    m_walk.reset();
    ItemsVT->ClearRows();
}

// Builds the controls before it connects them, so filling the boxes here calls no handler. Each
// tree needs its model first, because setting a model gives the view a new selection model and the
// connections below hang on that one.
void TSelLinksDialog::createControls()
{
    setWindowTitle(LangText(slTxtCaption));
    auto *outer = new QVBoxLayout(this);
    Splitter1 = new QSplitter(Qt::Horizontal, this);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    Splitter1->setChildrenCollapsible(false);

    Panel2 = new QWidget(Splitter1);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    auto *left = new QVBoxLayout(Panel2);
    left->setContentsMargins(0, 0, 0, 0);
    Label3 = new QLabel(LangText(slTxtLookIn), Panel2);
    Label3->setObjectName(QStringLiteral("Label3"));
    LookInVT = new TListTreeView(Panel2);
    LookInVT->setObjectName(QStringLiteral("LookInVT"));
    // The caption's colon belongs to the visible label; the screen reader gets the name without
    // it.
    LookInVT->setAccessibleName(LangText(slTxtLookIn).remove(u':'));
    LookInVT->setHeaderHidden(true);
    m_lookIn = new TTreeModel(1, LookInVT);
    m_lookIn->setCellData(
        [this](const TTreeNode &Node, int, int Role) -> QVariant { return lookInData(Node, Role); });
    LookInVT->setModel(m_lookIn);
    Label3->setBuddy(LookInVT);
    left->addWidget(Label3);
    left->addWidget(LookInVT);

    auto *right = new QWidget(Splitter1);
    right->setMinimumSize(300, 100);
    auto *items = new QVBoxLayout(right);
    items->setContentsMargins(0, 0, 0, 0);
    auto *findRow = new QHBoxLayout;
    Label2 = new QLabel(LangText(slTxtFind), right);
    Label2->setObjectName(QStringLiteral("Label2"));
    FindCB = new QComboBox(right);
    FindCB->setObjectName(QStringLiteral("FindCB"));
    FindCB->setEditable(true);
    // Pressing Enter must not add the typed text to the drop-down list.
    FindCB->setInsertPolicy(QComboBox::NoInsert);
    FindCB->lineEdit()->setPlaceholderText(LangText(slTxtFindHint));
    FindCB->setAccessibleName(LangText(slTxtFind).remove(u':'));
    Label2->setBuddy(FindCB);
    Label1 = new QLabel(LangText(slTxtDates), right);
    Label1->setObjectName(QStringLiteral("Label1"));
    DateRangeCB = new QComboBox(right);
    DateRangeCB->setObjectName(QStringLiteral("DateRangeCB"));
    // The order of these entries matters: DateRangeCBChange takes index 1 as the choice of all
    // events.
    DateRangeCB->addItems(LangText(slTxtDateRanges).split(u'\r'));
    DateRangeCB->setAccessibleName(LangText(slTxtDates).remove(u':'));
    Label1->setBuddy(DateRangeCB);
    findRow->addWidget(Label2);
    findRow->addWidget(FindCB, 1);
    findRow->addWidget(Label1);
    findRow->addWidget(DateRangeCB);
    items->addLayout(findRow);
    ItemsVT = new TCrossModuleItemList(*m_columns, right);
    ItemsVT->setAccessibleName(LangText(slTxtCaption));
    ItemsVT->setSelectionMode(QAbstractItemView::SingleSelection);
    items->addWidget(ItemsVT, 1);
    Splitter1->addWidget(Panel2);
    Splitter1->addWidget(right);
    Splitter1->setStretchFactor(1, 1);
    outer->addWidget(Splitter1, 1);

    auto *buttons = new QHBoxLayout;
    DetailsBtn = new QPushButton(LangText(slTxtDetails), this);
    DetailsBtn->setObjectName(QStringLiteral("DetailsBtn"));
    OKBtn = new QPushButton(LangText(slTxtOK), this);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    OKBtn->setDefault(true);
    CancelBtn = new QPushButton(LangText(slTxtCancel), this);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    buttons->addWidget(DetailsBtn);
    buttons->addStretch(1);
    buttons->addWidget(OKBtn);
    buttons->addWidget(CancelBtn);
    outer->addLayout(buttons);

    ItemsPM = new QMenu(this);
    ItemsPM->setObjectName(QStringLiteral("ItemsPM"));
    QAction *details = ItemsPM->addAction(LangText(slTxtDetails), this, &TSelLinksDialog::DetailsBtnClick);
    details->setObjectName(QStringLiteral("Details"));
    ModulesMI = ItemsPM->addMenu(LangText(slTxtModule));
    ModulesMI->setObjectName(QStringLiteral("ModulesMI"));
    ItemsVT->setContextMenuPolicy(Qt::CustomContextMenu);
    // The position comes in the viewport's coordinates, so it is the viewport that maps it to the
    // screen.
    connect(ItemsVT, &QWidget::customContextMenuRequested, this, [this, details](const QPoint &At) {
        details->setEnabled(currentListNode() != nullptr);
        ItemsPM->popup(ItemsVT->viewport()->mapToGlobal(At));
    });
    connect(ModulesMI, &QMenu::aboutToShow, this, &TSelLinksDialog::ModulesMIPopup);

    // Single-shot, and each new start begins the wait again: moving through five nodes quickly
    // gives one filling, for the last node.
    ShowItemsTimer = new QTimer(this);
    ShowItemsTimer->setObjectName(QStringLiteral("ShowItemsTimer"));
    ShowItemsTimer->setSingleShot(true);
    ShowItemsTimer->setInterval(slDebounceMs);
    connect(ShowItemsTimer, &QTimer::timeout, this, &TSelLinksDialog::ShowItemsTimerTimer);

    connect(OKBtn, &QPushButton::clicked, this, &TSelLinksDialog::OKBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(DetailsBtn, &QPushButton::clicked, this, &TSelLinksDialog::DetailsBtnClick);
    connect(FindCB, &QComboBox::editTextChanged, this, &TSelLinksDialog::FindCBChange);
    connect(DateRangeCB, &QComboBox::currentIndexChanged, this, &TSelLinksDialog::DateRangeCBChange);
    connect(LookInVT->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &TSelLinksDialog::LookInVTFocusChanged);
    connect(LookInVT, &QTreeView::expanded, this,
            [this](const QModelIndex &Index) { ExpandLookIn(m_lookIn->nodeOf(Index)); });
    connect(ItemsVT->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &TSelLinksDialog::UpdateOKButton);
    // A double click in either tree counts as OK, but only while the button is enabled, so a node
    // that cannot be linked merely reacts as a tree node.
    for (TListTreeView *tree :
         {static_cast<TListTreeView *>(LookInVT), static_cast<TListTreeView *>(ItemsVT)})
        connect(tree, &QAbstractItemView::doubleClicked, this, [this] {
            if (OKBtn->isEnabled())
                OKBtnClick();
        });
    // The flag is needed because a click on OK takes the focus away from the tree. OKBtn and
    // DateRangeCB are left out on purpose of the tests below: moving to them keeps the flag as it
    // was. The ancestor test catches inner widgets such as the line edit of FindCB.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *Now) {
        // Where the user last went decides whether OK takes the look-in tree's container.
        for (QWidget *w : {static_cast<QWidget *>(ItemsVT), static_cast<QWidget *>(FindCB),
                           static_cast<QWidget *>(CancelBtn), static_cast<QWidget *>(DetailsBtn)})
            if (Now && (Now == w || w->isAncestorOf(Now)))
                LookInEnteredLast = false;
        if (Now && (Now == LookInVT || LookInVT->isAncestorOf(Now)))
            LookInEnteredLast = true;
    });
    // Another set of columns makes the present rows useless, so both are built anew.
    connect(ItemsVT, &TCrossModuleItemList::ColumnsChanged, this, [this] { ShowItems(false, true); });

    Splitter1->setSizes({163, 888 - 163});
    OKBtn->setEnabled(false);
}

// The first show alone restores the size and loads the data; showing the dialog again, after
// minimizing for instance, leaves everything as it is.
void TSelLinksDialog::showEvent(QShowEvent *Event)
{
    TParentModalForm::showEvent(Event);
    if (m_activated)
        return;
    // From here on FindCBChange and DateRangeCBChange act; until now they returned at once.
    m_activated = true;
    formShow();
    // The working lists load once the dialog is on screen, so it shows at once.
    QTimer::singleShot(0, this, &TSelLinksDialog::formActivate);
}

// Negative stored sizes mean that there is none to restore, and the defaults apply.
void TSelLinksDialog::formShow()
{
    const Settings::TSelLinksSection &stored = Settings::SelLinks;
    if (stored.Maximized) {
        setWindowState(windowState() | Qt::WindowMaximized);
    } else if (stored.Height >= 0 && stored.Width >= 0) {
        resize(stored.Width, stored.Height);
    } else {
        // Centring fitted the dialog to its contents; it opens at its designed size.
        const QPoint centre = geometry().center();
        resize(888, 391 + OKBtn->sizeHint().height());
        move(centre - QPoint(width() / 2, height() / 2));
    }
    // The right pane asks for at least 300, its minimum width: with a dialog 400 wide and 163
    // stored, 237 would remain and 300 is used. The splitter then scales both to the room it has.
    if (stored.LookInWidth >= 0)
        Splitter1->setSizes({stored.LookInWidth, std::max(300, width() - stored.LookInWidth)});
    DateRangeCB->setCurrentIndex(0);
}

void TSelLinksDialog::formActivate()
{
    m_data->LoadWorkingLists();
    BuildLookInTree();
}

void TSelLinksDialog::closeEvent(QCloseEvent *Event)
{
    storeLayout();
    TParentModalForm::closeEvent(Event);
}

// The layout is saved by position, so the header must have exactly one column for each field of
// the view. When the counts differ, as before the columns are set up, nothing is saved.
void TSelLinksDialog::storeColumnLayout()
{
    TView *view = ItemsVT->CurrentView();
    if (view && ItemsVT->header()->count() == view->Fields().Count()) {
        TViewHeaderLayout layout(*view);
        SaveHeaderLayout(ItemsVT->header(), &layout);
    }
}

void TSelLinksDialog::storeLayout()
{
    storeColumnLayout();
    // OKBtnClick stores the layout before it accepts, and a close event may follow. The flag keeps
    // that second call from overwriting the sizes.
    if (m_layoutStored)
        return;
    Settings::TSelLinksSection &stored = Settings::SelLinks;
    stored.Maximized = isMaximized();
    // The size of a maximised window is not kept, so the last normal size survives in the
    // settings.
    if (!stored.Maximized) {
        stored.Height = height();
        stored.Width = width();
    }
    stored.LookInWidth = Panel2->width();
}

// Gives 0 for a node without an entry as well as for the "all items" root, so callers treat both
// alike.
int TSelLinksDialog::SelectedModule(const TTreeNode *Node) const
{
    const TLookInEntry *entry = entryOf(Node);
    return entry ? entry->Module : 0;
}

// 0 means no container: levels 0 and 1 are the root and the modules. An entry with a mail account
// gives the account's id before any item is looked at.
qint64 TSelLinksDialog::SelectedContainerID() const
{
    const TLookInEntry *entry = entryOf(focusedLookIn());
    if (!entry || entry->Level <= 1)
        return 0;
    if (entry->Account)
        return entry->Account->idAccount();
    return entry->Item ? entry->Item->idItem() : 0;
}

TTreeNode *TSelLinksDialog::focusedLookIn() const
{
    return m_lookIn->nodeOf(LookInVT->currentIndex());
}

// Making the node current also fires LookInVTFocusChanged, which starts the delay timer; a caller
// that wants the list at once calls ShowItems, which stops it.
void TSelLinksDialog::setFocusedLookIn(TTreeNode *Node)
{
    const QModelIndex index = m_lookIn->indexOf(Node);
    LookInVT->setCurrentIndex(index);
    LookInVT->selectionModel()->select(index,
                                       QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

// Module 0 gives the root. The result is null while the tree is empty or when the module has no
// node.
TTreeNode *TSelLinksDialog::ModuleNode(int Module) const
{
    TTreeNode *root = m_lookIn->root()->childCount() > 0 ? m_lookIn->root()->child(0) : nullptr;
    if (!root || Module == 0)
        return root;
    for (const auto &child : root->children)
        if (SelectedModule(child.get()) == Module)
            return child.get();
    return nullptr;
}

TTreeNode *TSelLinksDialog::currentListNode() const
{
    return ItemsVT->Model().nodeOf(ItemsVT->currentIndex());
}

// Walks all rows without stopping, so when an item has several rows the last one is returned. Id 0
// stands for no item and finds nothing.
TTreeNode *TSelLinksDialog::FindItemNode(qint64 ID) const
{
    TTreeNode *found = nullptr;
    if (ID == 0)
        return nullptr;
    for (TTreeNode *node : ItemsVT->Model().allNodes())
        if (TQRVLItem *item = ItemsVT->NodeItem(node); item && item->idItem() == ID)
            found = node;
    return found;
}

// Pairs each selected item with the item of its parent row, which naming needs. The order is that
// of the rows, not that in which they were selected.
std::vector<std::pair<TQRVLItem *, TQRVLItem *>> TSelLinksDialog::SelectedRows() const
{
    std::vector<std::pair<TQRVLItem *, TQRVLItem *>> rows;
    const QItemSelectionModel *selection = ItemsVT->selectionModel();
    for (TTreeNode *node : ItemsVT->Model().allNodes()) {
        if (!selection->isRowSelected(ItemsVT->Model().indexOf(node).row(),
                                      ItemsVT->Model().indexOf(node).parent()))
            continue;
        if (TQRVLItem *item = ItemsVT->NodeItem(node))
            rows.emplace_back(item, ItemsVT->NodeItem(node->parent));
    }
    return rows;
}

// Saves the old view's layout before SetupColumns replaces that view. Modules with columns of
// their own get them; the root and any other number share the columns for all items.
void TSelLinksDialog::buildColumns()
{
    const int module = SelectedModule(focusedLookIn());
    // The columns of the view being left keep their widths and order.
    storeColumnLayout();
    if (module >= cmEvents && module <= cmPasswords)
        ItemsVT->SetupColumns(m_columns->ModuleView(module), module);
    else
        ItemsVT->SetupColumns(m_columns->AllItemsView(), cmGeneral);
    m_module = module;
}

// All fillings go through here. During a filling the call only sets m_restart, and the next
// fillStep starts over, reading the search text and the container afresh.
void TSelLinksDialog::ShowItems(bool KeepFocused, bool RebuildColumns)
{
    // This filling also serves a look-in change that is still waiting.
    ShowItemsTimer->stop();
    if (m_busy) {
        m_restart = true;
        return;
    }
    m_busy = true;
    m_keepFocused = KeepFocused;
    TTreeNode *focused = currentListNode();
    TQRVLItem *focusedItem = ItemsVT->NodeItem(focused);
    // The id is kept, not the node, because the nodes are gone once the rows are cleared. 0 means
    // that no row was focused.
    m_focusedID = focusedItem ? focusedItem->idItem() : 0;
    if (RebuildColumns) {
        // The rows belong to the columns being replaced.
        clearRows();
        buildColumns();
    }
    startFilling();
}

// The walk, the node list and the counter belong together: entry n of m_rowNodes is the list node
// of the walk's row n. Clearing just one of them would hang new rows under wrong parents.
void TSelLinksDialog::clearRows()
{
    m_walk.reset();
    m_rowNodes.clear();
    m_rowsShown = 0;
    ItemsVT->ClearRows();
}

// The order counts: the rows go before LoadRecords, since they point into the lists it works on,
// and the walk is made last, over the loaded records.
void TSelLinksDialog::startFilling()
{
    // LookInVTFocusChanged sets this flag even when nothing is being filled; left set, it would
    // make the first step start over.
    m_restart = false;
    clearRows();
    UpdateOKButton();
    m_containerID = SelectedContainerID();
    m_data->LoadRecords(SelectedModule(focusedLookIn()), m_containerID);
    m_walk =
        std::make_unique<TLinkPickerWalk>(*m_data, FindCB->currentText(), m_keepFocused ? m_focusedID : 0);
    // The first slice waits for the event loop too, so a filling begun by a key press returns to
    // the typing at once.
    QTimer::singleShot(0, this, &TSelLinksDialog::fillStep);
}

// One slice of the filling. It queues itself again until the walk has no more records, and checks
// for a restart before it adds anything.
void TSelLinksDialog::fillStep()
{
    // A step already queued can arrive after the walk was dropped; it then ends here without
    // queuing another.
    if (!m_walk)
        return;
    if (m_restart) {
        startFilling();
        return;
    }
    const bool more = m_walk->Step(slSliceRecords);
    const std::vector<TLinkPickerRow> &rows = m_walk->Rows();
    // Rows() holds the rows of all slices so far, so m_rowsShown marks where this one begins.
    // Parent is the index of an earlier row, negative at the top: a row 5 with Parent 3 goes under
    // m_rowNodes[3], which therefore has to exist already.
    for (; m_rowsShown < rows.size(); ++m_rowsShown) {
        const TLinkPickerRow &row = rows[m_rowsShown];
        TTreeNode *parent = row.Parent >= 0 ? m_rowNodes[size_t(row.Parent)] : nullptr;
        m_rowNodes.push_back(ItemsVT->AddRow(row.Item, parent));
    }
    if (more) {
        QTimer::singleShot(0, this, &TSelLinksDialog::fillStep);
        return;
    }
    finishFilling();
}

void TSelLinksDialog::finishFilling()
{
    m_walk.reset();
    // Occurrences, pages and anchors keep the order they were found in under their row.
    ItemsVT->SortRows(false);
    // The first filling also brings the caller's current link into view.
    const qint64 focusID = m_focusedID != 0 ? m_focusedID : PreselectedID;
    // Used up by the first filling; otherwise a later one without a focused row would jump back to
    // the caller's link.
    PreselectedID = 0;
    TTreeNode *node = FindItemNode(focusID);
    const TLookInEntry *lookIn = entryOf(focusedLookIn());
    // With nothing else to focus, a to-do, note or contact chosen in the tree is looked for as a
    // row of its own list. Higher levels are left out.
    if (!node && lookIn && lookIn->Item &&
        ((lookIn->Level >= 3 && (lookIn->Module == cmToDos || lookIn->Module == cmNotes)) ||
         (lookIn->Level >= 2 && lookIn->Module == cmContacts)))
        node = FindItemNode(m_containerID);
    if (node) {
        const QModelIndex index = ItemsVT->Model().indexOf(node);
        ItemsVT->setCurrentIndex(index);
        ItemsVT->scrollTo(index);
    }
    // Reset before the pending date range is taken up, because DateRangeCBChange would only
    // postpone itself again while it is set.
    m_busy = false;
    UpdateOKButton();
    if (m_dateRangePending) {
        // Taken only now: the rows pointed at the events the change lets go.
        m_dateRangePending = false;
        DateRangeCBChange();
        return;
    }
    // Not reached when a date range was pending: the filling that it starts reports instead.
    emit ItemsShown();
}

void TSelLinksDialog::ShowItemsTimerTimer()
{
    // ShowItems would only restart the running filling and leave the columns as they are, so the
    // timer waits another round until they can be rebuilt.
    if (m_busy) {
        ShowItemsTimer->start();
        return;
    }
    ShowItems(false, true);
}

// Loads the members of a contact or password group at once, then leaves the refill to the timer.
// Level 1 is the module itself and has no group to load.
void TSelLinksDialog::LookInVTFocusChanged()
{
    TTreeNode *node = focusedLookIn();
    const TLookInEntry *entry = entryOf(node);
    if (entry && entry->Level > 1 && entry->Item) {
        if (entry->Module == cmContacts)
            static_cast<TContactGroup *>(entry->Item)->LoadContacts();
        else if (entry->Module == cmPasswords)
            static_cast<TPassGroup *>(entry->Item)->LoadPassEntries();
    }
    // A filling under way starts over with the new container at its next step; the columns follow
    // when the timer fires.
    m_restart = true;
    ShowItemsTimer->start();
    const int module = SelectedModule(node);
    // The date range affects events alone, so it shows only for them and for all items.
    Label1->setVisible(module == 0 || module == cmEvents);
    DateRangeCB->setVisible(module == 0 || module == cmEvents);
    UpdateOKButton();
}

// OK needs a current row, or the focus in the tree on a container that can itself be linked.
// Details works on rows only, so a container does not enable it.
void TSelLinksDialog::UpdateOKButton()
{
    const TLookInEntry *entry = entryOf(focusedLookIn());
    if (LookInVT->hasFocus() && entry && entry->Level > 1 && IsLinkPickerContainer(entry->Item)) {
        OKBtn->setEnabled(true);
        DetailsBtn->setEnabled(currentListNode() != nullptr);
        return;
    }
    OKBtn->setEnabled(currentListNode() != nullptr);
    DetailsBtn->setEnabled(currentListNode() != nullptr);
}

// Leaves its answer in Result: the tree's container when the user was last in the tree, else the
// current row. With multiple selection and no container it stays null, and ChooseLinkedItems reads
// the selected rows.
void TSelLinksDialog::OKBtnClick()
{
    // Ten rows pass without a question, eleven bring the warning. Cancel returns to the dialog
    // with the selection kept; OK goes on, and the surplus is cut later.
    if (LimitToTen && SelectedRows().size() > size_t(slLinkLimit) &&
        QMessageBox::warning(this, LangText(slTxtWarning), LangText(slTxtTooMany),
                             QMessageBox::Ok | QMessageBox::Cancel) != QMessageBox::Ok)
        return;
    Result = nullptr;
    const TLookInEntry *entry = entryOf(focusedLookIn());
    if (LookInEnteredLast && entry && entry->Level > 1 && IsLinkPickerContainer(entry->Item)) {
        Result = entry->Item;
    } else if (!MultiSelect) {
        Result = ItemsVT->NodeItem(currentListNode());
    }
    storeLayout();
    m_layoutStored = true;
    accept();
}

// Opens the current row's item in the editor that suits it. Pages and anchors have none of their
// own, so their note is found through the parent rows and opened at the page.
void TSelLinksDialog::DetailsBtnClick()
{
    TTreeNode *node = currentListNode();
    TQRVLItem *item = ItemsVT->NodeItem(node);
    const TMainWindowServices &services = MainWindowServices();
    if (!item)
        return;
    bool changed = false;
    const TItemType kind = ItemTypeOfID(item->idItem());
    if (kind == itNoteTab || kind == itAnchor) {
        // A page opens in its note; an anchor in the note of its page.
        TTreeNode *pageNode = kind == itAnchor ? node->parent : node;
        TQRVLItem *page = ItemsVT->NodeItem(pageNode);
        TQRVLItem *note = pageNode ? ItemsVT->NodeItem(pageNode->parent) : nullptr;
        if (note && page && services.EditItemModal)
            changed = services.EditItemModal(note->idItem(), itNote, false, QString::number(page->idItem()));
    } else if (auto *event = dynamic_cast<TTask *>(item); event && LinkPickerServices().EditEventModal) {
        // Events are handed over as the object itself, not by id; without this service they go
        // through the general editor below.
        changed = LinkPickerServices().EditEventModal(*event);
    } else if (services.EditItemModal) {
        changed = services.EditItemModal(item->idItem(), -1, false, QString());
    }
    // Keeps the columns and returns to the same item, since an edit may have changed its texts or
    // its place in the order.
    if (changed)
        ShowItems(true, false);
}

// Each keystroke asks for a new filling, and those that arrive during one merge into a single
// restart. Before the first columns exist there is nothing to filter.
void TSelLinksDialog::FindCBChange()
{
    if (!m_activated || !ItemsVT->CurrentView())
        return;
    ShowItems(false, false);
}

// Switches between the two event ranges. The rows must be gone before ForgetEvents, because they
// point at the events it lets go, and for that reason a running filling postpones the change.
void TSelLinksDialog::DateRangeCBChange()
{
    if (!m_activated)
        return;
    if (m_busy) {
        m_dateRangePending = true;
        return;
    }
    m_walk.reset();
    m_rowNodes.clear();
    ItemsVT->ClearRows();
    m_data->SetAllEvents(DateRangeCB->currentIndex() == 1);
    m_data->ForgetEvents();
    // Called directly, not through the timer: nothing is busy here, so the list fills without the
    // delay.
    ShowItemsTimerTimer();
}

// Built anew each time it opens, so the tick and the choice of modules match the present state.
void TSelLinksDialog::ModulesMIPopup()
{
    ModulesMI->clear();
    const int current = SelectedModule(focusedLookIn());
    auto add = [this, current](int Module, const QString &Caption) {
        QAction *action = ModulesMI->addAction(Caption, this, [this, Module] { setModule(Module); });
        action->setCheckable(true);
        action->setChecked(Module == current);
    };
    add(0, LangText(slTxtAllItems));
    // Module numbers index slModuleText directly; its entry 0 is a filler, as the "all items"
    // entry is added above with its own text.
    for (int module = cmEvents; module <= cmPasswords; ++module)
        if (ModuleEnabled[size_t(module)])
            add(module, LangText(slModuleText[module]));
}

// A module without a node in the tree falls back to the root, and an empty tree leaves all as it
// is. The list is filled at once, as a menu choice needs no delay.
void TSelLinksDialog::setModule(int Module)
{
    TTreeNode *node = ModuleNode(Module);
    if (!node)
        node = ModuleNode(0);
    if (!node)
        return;
    setFocusedLookIn(node);
    ShowItems(false, true);
}

// Links carries the current links in and the chosen ones out; a cancel leaves it unchanged. Names
// is written in either case, from an empty list after a cancel. When the password check fails,
// both stay untouched and the result is false.
bool ChooseLinkedItems(QWidget *Owner, TDB &DB, QString &Names, QString &Links, bool MultiSelect,
                       bool LimitToTen, int StartModule)
{
    if (!PasswordAllowsEveryModule())
        return false;
    TSelLinksDialog dialog(Owner, DB);
    // These settings must be in place before the dialog is shown, because loading begins with the
    // first show.
    dialog.MultiSelect = MultiSelect;
    dialog.ItemsVT->setSelectionMode(MultiSelect ? QAbstractItemView::ExtendedSelection
                                                 : QAbstractItemView::SingleSelection);
    dialog.LimitToTen = LimitToTen;
    dialog.StartModule = StartModule;
    dialog.PreselectedID = LinkPickerPreselect(Links);
    const bool ok = dialog.ShowParentModal() == QDialog::Accepted;
    QStringList names;
    if (ok) {
        if (MultiSelect && !dialog.Result) {
            QStringList links;
            // The items belong to the dialog's data, so the links and names are made here, before
            // the dialog goes out of scope.
            for (const auto &[item, parent] : dialog.SelectedRows()) {
                // Keeps the first ten in row order after the user has accepted the warning.
                if (LimitToTen && links.size() >= slLinkLimit)
                    break;
                links << LinkPickerItemURL(*item);
                names << LinkPickerItemName(*item, parent);
            }
            Links = links.join(QLatin1String("\r\n")).trimmed();
        } else if (dialog.Result) {
            // Result is only the item; its parent for the name comes from its row. A container
            // picked in the tree may have no row, and is then named without a parent.
            TTreeNode *node = dialog.FindItemNode(dialog.Result->idItem());
            TQRVLItem *parent = node ? dialog.ItemsVT->NodeItem(node->parent) : nullptr;
            names << LinkPickerItemName(*dialog.Result, parent);
            Links = LinkPickerItemURL(*dialog.Result);
        }
    }
    Names = LinkPickerNamesText(names);
    return ok;
}
