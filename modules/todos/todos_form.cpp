/*
 * Builds the to-do window and ties its lists pane, to-do tree, quick-add row and board together.
 * The constructor makes the data objects before the controls that read them, and the destructor
 * empties the tree models before those objects go. Showing the window starts a load if the data is
 * marked dirty, and hiding it cancels a running one. The focused list comes from the lists pane's
 * fill, the focused to-do from the tree or, while it is shown, from the board. Handlers for focus,
 * selection and folds in the to-do tree do nothing during a load, so a rebuild is not taken for
 * user input.
 */
#include "modules/todos/todos_form.h"

#include "modules/todos/kanban_frame.h"

#include "app/core/language.h"
#include "app/start/settings.h"
#include "app/widgets/tree_model.h"
#include "app/widgets/tree_operations.h"
#include "app/widgets/tree_view.h"
#include "app/widgets/teardown.h"
#include "db/database.h"
#include "db/db_events.h"
#include "items/core/accounts.h"
#include "items/core/item_types.h"
#include "items/core/undo_database.h"
#include "items/modules/item_containers.h"
#include "items/modules/todo.h"
#include "items/modules/todo_lists.h"
#include "items/views/todo_view.h"
#include "modules/todos/core/todo_date_sections.h"
#include "modules/todos/core/todo_lists_rules.h"
#include "modules/todos/core/todo_shown_rules.h"
#include "modules/todos/core/todo_tree_rules.h"
#include "modules/todos/todo_row_delegate.h"
#include "modules/todos/todo_tree_rows.h"
#include "modules/todos/todos_services.h"
#include "ui/common/search_edit.h"
#include "ui/common/view_load_threads.h"

#include <QBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QShowEvent>
#include <QSplitter>
#include <QTimer>

#include <exception>

// Borrowed pointer to the stack that g_toDoUndoStack owns. It is null until a window with a
// database has been made and again after the database closes, so users have to test it.
TUndoStack *ToDoUndoStack = nullptr;
bool ToDosDirty = false;
bool ToDoFieldsDirty = false;
bool ToDoContactsDirty = false;
bool ToDoCategoriesDirty = false;
// The destructor leaves the tree's vertical scroll position here, where it outlives the window.
int SavedTreeOffset = 0;

namespace {

// Runs a routine after the watched widget changed its size.
class TResizeWatch : public QObject
{
public:
    TResizeWatch(QObject *Parent, std::function<void()> Resized)
        : QObject(Parent), FResized(std::move(Resized))
    {
    }
    bool eventFilter(QObject *Watched, QEvent *Event) override
    {
        // The widget already has its new size when this event arrives, but a filter runs ahead of
        // the widget's own resize handling.
        if (Event->type() == QEvent::Resize)
            FResized();
        return QObject::eventFilter(Watched, Event);
    }

private:
    std::function<void()> FResized;
};

std::unique_ptr<TItemUndoStack> g_toDoUndoStack;
// Only the address matters: it is the key under which the close handler is registered.
const char g_toDoUndoKey = 0;

const int toDosTextToDos = 122;
const int toDosTextQuickAdd = 1900;
const int toDosTextLists = 3960;

} // namespace

TToDosForm::TToDosForm(TDB *DB, QWidget *Parent) : TSyncForm(Parent), FDB(DB)
{
    setObjectName(QStringLiteral("ToDosForm"));
    // These objects have to exist before createControls and LanguageChanged, which reach the view
    // and its fields through the callbacks and setup routines.
    FAccounts = std::make_unique<TAccountList>(FDB, itToDo);
    FView = std::make_unique<TToDoView>(FDB, TToDoView::ModuleView);
    FLists = std::make_unique<TToDoListInfoList>(FDB);
    FNewToDos = std::make_unique<TToDoList>(FDB, false);
    FListsFill = std::make_unique<ToDoListsPane::TListsFill>();
    createControls();
    LanguageChanged();
    // The stack is shared: the first window with a database creates it and later ones find it set.
    // Each window then registers its own list with it below.
    if (!ToDoUndoStack && FDB) {
        g_toDoUndoStack = std::make_unique<TItemUndoStack>(FDB);
        ToDoUndoStack = g_toDoUndoStack.get();
        TDBEvents::RegisterEvent(dbeAfterClose, &g_toDoUndoKey, &TToDosForm::FreeToDoUndoStack);
    }
    if (g_toDoUndoStack)
        g_toDoUndoStack->RegisterList(ToDos());
    registerAlerts();
    // Marking everything dirty makes the first FormShow load the to-dos.
    ToDoFieldsDirty = true;
    ToDosDirty = true;
}

TToDosForm::~TToDosForm()
{
    // A load still running works on the list that is about to go, so it is cancelled before
    // anything else.
    CancelViewLoadThread(&ToDos());
    // The board goes with the window's children, after the window's own parts.
    KanbanFrame1->disconnect(this);
    // The position is read before the models are cleared, as an empty tree has nothing to scroll
    // and its bar falls back to zero.
    SavedTreeOffset = ToDosVT->verticalScrollBar()->value();
    // The rows name to-dos of lists that go before the trees do.
    ToDosVT->CancelEditNode();
    ToDosAddNewVT->CancelEditNode();
    ToDosModel->clear();
    AddNewModel->clear();
    ListsModel->clear();
    DetachFromChildren(this);
}

void TToDosForm::FreeToDoUndoStack()
{
    // The shared pointer is cleared before the stack is destroyed, so nothing reached from the
    // stack's destructor finds it dangling.
    ToDoUndoStack = nullptr;
    g_toDoUndoStack.reset();
}

TToDoList &TToDosForm::ToDos() const
{
    return FView->ToDos();
}

void TToDosForm::createControls()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto *top = new QWidget(this);
    auto *topLayout = new QHBoxLayout(top);
    topLayout->setContentsMargins(4, 2, 4, 2);
    FindCB = new TMySearchEdit(top);
    FindCB->setObjectName(QStringLiteral("FindCB"));
    FindLbl = new QLabel(top);
    FindLbl->setObjectName(QStringLiteral("FindLbl"));
    FindLbl->setVisible(false);
    topLayout->addStretch(1);
    topLayout->addWidget(FindLbl);
    topLayout->addWidget(FindCB);
    layout->addWidget(top);

    MainSplitter = new QSplitter(Qt::Horizontal, this);
    layout->addWidget(MainSplitter, 1);

    ListsPan = new QWidget(MainSplitter);
    ListsPan->setObjectName(QStringLiteral("ListsPan"));
    auto *listsLayout = new QVBoxLayout(ListsPan);
    listsLayout->setContentsMargins(0, 0, 0, 0);
    ListsVT = new TListTreeView(ListsPan);
    ListsVT->setObjectName(QStringLiteral("ListsVT"));
    ListsModel = new TTreeModel(1, ListsVT);
    ListsVT->setModel(ListsModel);
    ListsVT->setHeaderHidden(true);
    ListsVT->setSelectionMode(QAbstractItemView::ExtendedSelection);
    ListsVT->setItemDelegate(new TTreeRowDelegate(ListsVT));
    ListsModel->setCellData([this](const TTreeNode &Node, int, int Role) -> QVariant {
        if (Role != Qt::DisplayRole)
            return {};
        // The text of the add row comes from a default-made row, so it needs no item behind it.
        if (Node.kind == ToDoListsPane::AddRowKind)
            return ToDoListsPane::RowText(ToDoListsPane::TListsRow{});
        const auto *row = static_cast<const TListsPaneRowItem *>(Node.item ? Node.item : nullptr);
        // Some nodes carry their row object in the account field instead of the item field; the
        // item is tried first.
        if (!row && Node.account)
            row = static_cast<const TListsPaneRowItem *>(Node.account);
        return row ? ToDoListsPane::RowText(row->Row) : QVariant();
    });
    // The add row is kept out of the selection, so selecting several lists does not take it along.
    ListsModel->setRowFlags([](const TTreeNode &Node, Qt::ItemFlags Flags) {
        return Node.kind == ToDoListsPane::AddRowKind ? Flags & ~Qt::ItemIsSelectable : Flags;
    });
    listsLayout->addWidget(ListsVT);
    connect(ListsVT->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this] { listsFocusChanged(); });
    // Focus and selection can change independently, as when Ctrl and a click deselect a row, so
    // both signals lead to the same handler.
    connect(ListsVT->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { listsFocusChanged(); });

    ToDosPan = new QWidget(MainSplitter);
    ToDosPan->setObjectName(QStringLiteral("ToDosPan"));
    auto *toDosLayout = new QVBoxLayout(ToDosPan);
    toDosLayout->setContentsMargins(0, 0, 0, 0);
    ToDosVT = new TListTreeView(ToDosPan);
    ToDosVT->setObjectName(QStringLiteral("ToDosVT"));
    ToDosModel = new TTreeModel(1, ToDosVT);
    ToDosVT->setModel(ToDosModel);
    setupHeader();
    ToDosVT->setSelectionMode(QAbstractItemView::ExtendedSelection);
    ToDosVT->setItemDelegate(new TToDoRowDelegate(this, ToDosVT));
    // With uniform heights the view would give every row the height of the first one.
    ToDosVT->setUniformRowHeights(false);
    toDosLayout->addWidget(ToDosVT);

    // The quick-add row: a one-row tree over the to-do tree's first row (a placeholder there).
    // A sibling of the tree rather than its child, so screen readers find it.
    ToDosAddNewVT = new TListTreeView(ToDosPan);
    ToDosAddNewVT->setObjectName(QStringLiteral("ToDosAddNewVT"));
    AddNewModel = new TTreeModel(1, ToDosAddNewVT);
    ToDosAddNewVT->setModel(AddNewModel);
    ToDosAddNewVT->setHeaderHidden(true);
    ToDosAddNewVT->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ToDosAddNewVT->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ToDosAddNewVT->setItemDelegate(new TToDoRowDelegate(this, ToDosAddNewVT));
    ToDosAddNewVT->hide();

    // Both models get the same callbacks, so the quick-add row yields its cells, check box and
    // flags by the same rules as the tree beneath it.
    for (TTreeModel *model : {ToDosModel, AddNewModel}) {
        model->setCellData(
            [this](const TTreeNode &Node, int Column, int Role) { return toDoCellData(Node, Column, Role); });
        model->setCheckable(true);
        model->setCheckableRow([](const TTreeNode &Node) { return ToDos::ToDoRowHasCheckBox(Node.kind); });
        model->setRowFlags([](const TTreeNode &Node, Qt::ItemFlags Flags) {
            return ToDos::ToDoRowIsSection(Node.kind) ? Flags & ~Qt::ItemIsSelectable : Flags;
        });
    }
    // The focused to-do is the one a rebuild focuses again.
    connect(ToDosVT->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] {
        // A rebuild moves the current row itself; without this test it would overwrite the very
        // ids it needs to restore the focus.
        if (Loading())
            return;
        FSelectedIDs.clear();
        // When the focus lands on a row without a to-do, such as a section, the remembered ids
        // stay empty.
        if (TToDo *toDo = FocusedToDo())
            FSelectedIDs << QString::number(toDo->idItem());
    });
    connect(ToDosVT->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        if (!Loading())
            UpdateStatusCounts();
    });
    // A fold the user makes is the to-do's own, so rebuilds keep it; folds made by a rebuild are not.
    // A section the user folds stays folded in later rebuilds and sessions.
    const auto folded = [this](const QModelIndex &Index, bool Expanded) {
        if (Loading())
            return;
        const TTreeNode *node = ToDosModel->nodeOf(Index);
        LastCheckToggleTick = inputNow();
        // The fold is kept in one of three places: a to-do stores it on itself, a date section
        // goes into the settings by its day, and other sections go there by their kind. Collapsing
        // passes Expanded as false, so the settings routines receive true for collapsed.
        if (TToDo *toDo = NodeToDo(node)) {
            toDo->SetExpanded(Expanded);
            try {
                toDo->Store(false);
            } catch (...) {
                // Reported once the tree has finished its fold.
                QMetaObject::invokeMethod(
                    this, [error = std::current_exception()] { std::rethrow_exception(error); },
                    Qt::QueuedConnection);
            }
        } else if (node && node->kind == ToDos::rkDateSection)
            Settings::ToDos.CollapsedDateSections =
                ToDos::SetDateSectionCollapsed(Settings::ToDos.CollapsedDateSections.join(u','),
                                               SectionDay(node), !Expanded)
                    .split(u',', Qt::SkipEmptyParts);
        else if (node && ToDos::ToDoRowIsSection(node->kind))
            Settings::ToDos.CollapsedSections = ToDos::SetSectionKindCollapsed(
                Settings::ToDos.CollapsedSections, ToDos::ToDoSectionKindOfRow(node->kind), !Expanded);
    };
    connect(ToDosVT, &QTreeView::expanded, this, [folded](const QModelIndex &Index) { folded(Index, true); });
    connect(ToDosVT, &QTreeView::collapsed, this,
            [folded](const QModelIndex &Index) { folded(Index, false); });
    connect(ToDosVT->header(), &QHeaderView::sectionResized, this, [this] { placeAddNewTree(); });
    // The columns are fitted first, because placing the quick-add row copies their widths.
    ToDosVT->installEventFilter(new TResizeWatch(ToDosVT, [this] {
        fitToDoColumns();
        placeAddNewTree();
    }));
    // The quick-add tree shows no scroll bar of its own, but its hidden one follows the main tree
    // so that the columns stay aligned.
    connect(ToDosVT->horizontalScrollBar(), &QScrollBar::valueChanged, this,
            [this](int Value) { ToDosAddNewVT->horizontalScrollBar()->setValue(Value); });

    // The lists pane keeps its width when the window grows; the extra space goes to the to-do
    // side.
    MainSplitter->setStretchFactor(0, 0);
    MainSplitter->setStretchFactor(1, 1);
    MainSplitter->setSizes({150, 600});

    ShowToDosTimer = new QTimer(this);
    ShowToDosTimer->setObjectName(QStringLiteral("ShowToDosTimer"));
    // Starting a single-shot timer again before its 200 ms are over begins the wait anew, so a
    // burst of starts ends in one call.
    ShowToDosTimer->setSingleShot(true);
    ShowToDosTimer->setInterval(200);
    connect(ShowToDosTimer, &QTimer::timeout, this, [this] { ShowToDosTimerTimer(); });

    // The setup routines come last, when the widgets, models and timer made above exist for them
    // to use.
    setupPaint();
    setupInput();
    setupEdit();
    setupDrag();
    setupToolbar();
    setupBoard();
    setupValueCommands();
    setupCommands();
    setupListsCommands();
    setupSearch();
    setupFilter();
    setupPreview();
    setupViews();
    setupMore();
    setupClipboard();
}

void TToDosForm::registerAlerts()
{
    auto *database = dynamic_cast<TDatabase *>(FDB);
    // Alerts are registered only with a TDatabase that is already connected; otherwise the window
    // gets none from here.
    if (!database || !database->Connected())
        return;
    // The guarded pointer lets an alert that arrives after the window is gone do nothing.
    QPointer<TToDosForm> self(this);
    database->AddEventAlert(QStringLiteral("TODO,TASKFIELD,CONTACT,CATEGORY,REMINDER,TODOLIST"), this,
                            [self](const QString &Name) {
                                if (self)
                                    self->HandleToDosDBEvent(Name);
                            });
}

void TToDosForm::placeAddNewTree()
{
    // Nothing is placed while the quick-add tree is hidden, so it has to be placed again after it
    // is shown.
    if (!ToDosAddNewVT->isVisible() || ToDosModel->root()->childCount() == 0)
        return;
    const QRect first = ToDosVT->visualRect(ToDosModel->indexOf(ToDosModel->root()->child(0)));
    // Exactly over the placeholder row, so the rows below stay in sight.
    const int height = first.height() > 0 ? first.height() : ToDosVT->fontMetrics().height() + 4;
    const QPoint topLeft = ToDosVT->viewport()->mapTo(ToDosPan, QPoint(0, 0));
    ToDosAddNewVT->setGeometry(topLeft.x(), topLeft.y(), ToDosVT->viewport()->width(), height);
    for (int c = 0; c < ToDosModel->columnCount(); ++c) {
        ToDosAddNewVT->setColumnHidden(c, ToDosVT->isColumnHidden(c));
        ToDosAddNewVT->setColumnWidth(c, ToDosVT->columnWidth(c));
    }
    // Siblings overlap by stacking order, so the row has to be raised to lie above the tree.
    ToDosAddNewVT->raise();
}

void TToDosForm::resizeEvent(QResizeEvent *Event)
{
    TSyncForm::resizeEvent(Event);
    // Posted to the event loop, so the layouts have settled and the tree has its final place when
    // the row is put over it. The call is dropped if the window is destroyed first.
    QTimer::singleShot(0, this, [this] { placeAddNewTree(); });
}

void TToDosForm::LanguageChanged()
{
    TSyncForm::LanguageChanged();
    // The column captions below come from the view's fields, so these are loaded if none are
    // present yet.
    if (FView->Fields().Count() == 0)
        FView->Load(0);
    // Screen readers name the panes as the navigation panel names the module.
    ListsVT->setAccessibleName(LangText(toDosTextLists));
    ToDosVT->setAccessibleName(LangText(toDosTextToDos));
    ToDosAddNewVT->setAccessibleName(LangText(toDosTextQuickAdd));
    // Columns whose header shows a picture are skipped and get no caption; the others show their
    // field name in capitals.
    for (int c = 0; c < int(FColumnFields.size()); ++c)
        if (ToDos::ToDoHeaderImage(FColumnFields[size_t(c)]) < 0)
            ToDosModel->setHeaderData(c, Qt::Horizontal,
                                      FView->GetFieldName(FColumnFields[size_t(c)]).toUpper());
    searchLanguageChanged();
    toolbarLanguageChanged();
    commandsLanguageChanged();
    filterLanguageChanged();
    KanbanFrame1->ApplyLanguage();
    previewLanguageChanged();
    viewsLanguageChanged();
}

void TToDosForm::UpdateData()
{
    const int listsWidth = Settings::MainForm.ToDosListsWidth > 0 ? Settings::MainForm.ToDosListsWidth : 150;
    // With no stored width and a splitter 900 wide the sizes are 150 and 750. The lower bound of 1
    // keeps the second from turning zero or negative when the splitter is narrower than the lists
    // pane.
    MainSplitter->setSizes({listsWidth, std::max(1, MainSplitter->width() - listsWidth)});
    if (Settings::MainForm.FontSize > 0) {
        QFont f = font();
        f.setPointSize(Settings::MainForm.FontSize);
        setFont(f);
    }
    // Completed to-dos past the kept days leave before the lists are counted and shown.
    if (FDB && FDB->Connected())
        PurgeCompletedToDos(FDB, false);
    FindCB->clear();
    // Before the pane has a focused row, SelectedListIDsText falls back on the id kept in the
    // view, so the stored choice is restored.
    LoadListsPane(SelectedListIDsText());
}

void TToDosForm::SaveData()
{
    searchSaveData();
    // Only a real list remembers its focused to-do; on an account row there is no list to hold it.
    if (const qint64 listID = FocusedListID(); listID > 0) {
        if (TTreeInfo *list = FocusedList())
            if (TToDo *toDo = FocusedToDo())
                list->SetSelectedItem(toDo->idItem());
    }
    // One stored number serves both kinds of row: an account's id when an account is focused,
    // otherwise the focused list's id, and 0 when no row is focused.
    const ToDoListsPane::TListsRow *row = FListsFill->FocusedRow();
    if (!row)
        FView->SetSelectedID(0);
    else if (row->Kind == ToDoListsPane::TRowKind::Account)
        FView->SetSelectedID(FocusedAccountID());
    else
        FView->SetSelectedID(FocusedListID());
    // The lists and the view are stored only now, after the selected ids have been set on them.
    FLists->Store(false);
    FView->Store();
    Settings::MainForm.ToDosListsWidth = MainSplitter->sizes().value(0, ListsPan->width());
}

void TToDosForm::SelectRecord(qint64 ID, const QString &Params)
{
    Q_UNUSED(Params);
    FindCB->clear();
    // When all lists are shown together there is no need to change the focused list; otherwise the
    // to-do's own list has to be loaded first.
    if (FView->ViewMode() != ToDos::tvmAllLists) {
        qint64 listID = -1;
        if (auto *toDo = dynamic_cast<TToDo *>(ToDos().FindItem(ID)))
            listID = toDo->idList();
        else
            listID = FDB->ReadFieldAsInteger(
                QStringLiteral("select idList from ToDoEditView where idToDo=:P0"), ID);
        // The pane is loaded again only for a known list other than the focused one; an id that
        // stayed at -1 leaves it alone.
        if (listID > 0 && listID != FocusedListID())
            LoadListsPane(QString::number(listID));
    }
    RebuildTree(true, QString::number(ID));
    if (BoardShown()) {
        if (KanbanFrame1->FFocusedID != 0)
            KanbanFrame1->ShowToDo(KanbanFrame1->FFocusedID);
        else
            FView->SetSelectedID(ID);
    } else if (ToDosVT->currentIndex().isValid())
        ToDosVT->scrollTo(ToDosVT->currentIndex());
    else
        FView->SetSelectedID(ID);
}

QString TToDosForm::GetSelection(bool ForEdit)
{
    QString ids =
        BoardShown() ? KanbanFrame1->SelectedIDsText(ForEdit) : SelectedIDsText(ToDosVT, ForEdit, true);
    // With nothing selected, a caller that does not edit gets the to-do stored as selected for the
    // focused list. A caller that edits gets an empty text, so it never changes a to-do the user
    // did not pick.
    if (ids.isEmpty() && !ForEdit && FocusedListID() > 0) {
        const qint64 selected = FDB->ReadFieldAsInteger(
            QStringLiteral("select SelectedToDo from ToDoListUserDataView where idToDoList=:P0"),
            FocusedListID());
        if (selected > 0)
            ids = QString::number(selected);
    }
    return ids;
}

QString TToDosForm::GetDisplayed()
{
    return BoardShown() ? KanbanFrame1->AllIDsText() : AllNodeIDsText(ToDosVT);
}

qint32 TToDosForm::ListForNewItem()
{
    // A read-only list cannot take a new to-do and an account row is no list; both cases lead to
    // the default list of the focused account.
    if (FocusedList() && !FocusedListReadOnly())
        return qint32(FocusedListID());
    return EnsureDefaultToDoList(FDB, FocusedAccountID(), false);
}

qint64 TToDosForm::FocusedListID() const
{
    return FListsFill->FocusedListID();
}

qint32 TToDosForm::FocusedAccountID() const
{
    return FListsFill->FocusedAccountID();
}

TTreeInfo *TToDosForm::FocusedList() const
{
    const ToDoListsPane::TListsRow *row = FListsFill->FocusedRow();
    // Gives null on an account row as well as with no focused row, so callers have to test the
    // result.
    return row && row->Kind == ToDoListsPane::TRowKind::List ? row->List : nullptr;
}

bool TToDosForm::FocusedListReadOnly() const
{
    TTreeInfo *list = FocusedList();
    // False also means that no list is focused, which is why ListForNewItem tests FocusedList
    // first.
    return list && list->ReadOnly();
}

TToDo *TToDosForm::NodeToDo(const TTreeNode *Node)
{
    // The kind test is what makes the cast below valid. The result can still be null, as
    // DropRowsOfFreedToDos clears the to-do of a row before its node is deleted.
    if (!Node || Node->kind != ToDos::rkToDo || !Node->item)
        return nullptr;
    return static_cast<TToDoRowItem *>(Node->item)->Item;
}

TToDo *TToDosForm::FocusedToDo() const
{
    if (BoardShown())
        return BoardFocusedToDo();
    return NodeToDo(ToDosModel->nodeOf(ToDosVT->currentIndex()));
}

QString TToDosForm::SelectedListIDsText() const
{
    // The pane's selection counts as soon as one of its rows has the focus; the id kept in the
    // view is used only before that, and an empty text means neither is known.
    if (FListsFill->FocusedRow())
        return FListsFill->Selection().ListIDsText();
    if (FView->SelectedID() != 0)
        return QString::number(FView->SelectedID());
    return QString();
}

int TToDosForm::DisplayedToDoCount(bool SelectedOnly) const
{
    if (BoardShown())
        return SelectedOnly ? KanbanFrame1->SelectedCount() : KanbanFrame1->CardCount();
    int count = 0;
    if (SelectedOnly) {
        // Rows are counted once whatever their number of columns, and those without a to-do are
        // left out.
        for (const QModelIndex &index : ToDosVT->selectionModel()->selectedRows())
            if (NodeToDo(ToDosModel->nodeOf(index)))
                ++count;
        return count;
    }
    for (const TTreeNode *node : ToDosModel->allNodes())
        if (NodeToDo(node))
            ++count;
    return count;
}

void TToDosForm::FormShow()
{
    // The service hook is optional, so it is tested before the call.
    if (ToDosServices().SetStatusPanelText)
        ToDosServices().SetStatusPanelText(statusItemsPanel, FStatusText);
    if (ToDosDirty)
        startLoad();
}

void TToDosForm::FormHide()
{
    CancelViewLoadThread(&ToDos());
}

void TToDosForm::showEvent(QShowEvent *Event)
{
    TSyncForm::showEvent(Event);
    // Spontaneous show events come from the window system, for instance when a minimised window is
    // restored, and do not count as opening the window.
    if (!Event->spontaneous())
        FormShow();
}

void TToDosForm::hideEvent(QHideEvent *Event)
{
    TSyncForm::hideEvent(Event);
    FormHide();
}

bool TToDosForm::event(QEvent *Event)
{
    // The posted data-change event is consumed here and does not reach the base class.
    if (Event->type() == WM_DATACHANGED) {
        WMDataChanged();
        return true;
    }
    return TSyncForm::event(Event);
}
