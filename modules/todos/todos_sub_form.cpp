/*
 * Drives a to-do pane of one of two kinds, side bar or Today, over a single FView whose list, sort
 * fields and date mode feed the tree. UpdateData loads the lists and filter templates and ends in
 * RebuildTree, which reloads FView and lets FillTree filter, sort and group the to-dos into rows.
 * Database events set the shared PaneDirty flags and, in a visible pane, can start a background
 * load, whose result WMDataChanged merges before it rebuilds. Rows hold plain pointers to to-dos,
 * so rows have to go, or be cut loose, before the to-dos they name.
 */
#include "modules/todos/todos_sub_form.h"

#include "app/core/language.h"
#include "app/start/settings.h"
#include "app/widgets/control_routines.h"
#include "app/widgets/row_metrics.h"
#include "app/widgets/tree_model.h"
#include "app/widgets/tree_operations.h"
#include "app/widgets/teardown.h"
#include "app/widgets/tree_view.h"
#include "db/database.h"
#include "db/db_connection.h"
#include "db/engine/ib_sql.h"
#include "db/engine/ib_xsqlda.h"
#include "items/core/database_params.h"
#include "items/core/templates.h"
#include "items/core/undo_database.h"
#include "items/modules/item_containers.h"
#include "items/modules/todo.h"
#include "items/modules/todo_lists.h"
#include "items/views/todo_view.h"
#include "modules/todos/core/todo_date_sections.h"
#include "modules/todos/core/todo_pane_rows.h"
#include "modules/todos/core/todo_filter_rules.h"
#include "modules/todos/core/todo_tree_rules.h"
#include "modules/todos/todo_tree_rows.h"
#include "modules/todos/todos_form.h"
#include "ui/common/filter_lines.h"
#include "ui/common/search_edit.h"
#include "ui/common/view_load_threads.h"

#include <QApplication>
#include <QBoxLayout>
#include <QDateTime>
#include <QElapsedTimer>
#include <QItemSelectionModel>
#include <QMimeData>
#include <QPointer>
#include <QScreen>
#include <QScrollBar>
#include <QShowEvent>

#include <cmath>

// Shared by panes of both kinds: an event that reaches one pane can mark the other's data stale as
// well. A pane clears its own kind's flags once a load is merged.
ToDos::TPaneDirtyFlags PaneDirty;
// The vertical scroll bar value, kept outside the pane object so that a pane built later can take
// up the position at which an earlier one was destroyed.
int PaneTreeOffset = 0;

namespace {

constexpr int paneToDosModule = 2;
constexpr int paneSearchHintText = 1982;
constexpr int paneSideBarText = 19441; // the menu entry that shows the pane
constexpr int paneAddNewText = 1900;

// Asks the pane to rebuild once the current event has finished (the engine events and a toggle
// arrive in the middle of other work).
const QEvent::Type WM_REFRESHVIEW = static_cast<QEvent::Type>(QEvent::User + 201);

TDateTime paneNow()
{
    return qrvl::QDateTimeToDateTime(QDateTime::currentDateTime());
}

// Reads a timer that starts on the first call and doesn't follow changes of the system time, so
// click intervals stay right when the clock is set. The first call returns about 100000.
qint64 paneSteadyMs()
{
    static QElapsedTimer clock = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    // Never 0: the gate's first toggle must not look like one made at start.
    return clock.elapsed() + 100000;
}

// Falls back to the primary screen when the widget has none, and to 96 when there is no screen at
// all.
int paneScreenDpi(const QWidget *Widget)
{
    const QScreen *screen = Widget->screen() ? Widget->screen() : QGuiApplication::primaryScreen();
    return screen ? qRound(screen->logicalDotsPerInch()) : 96;
}

// The arrange setting lives in the database; while no host keeps it, a pane keeps its own.
int &paneLocalArrange(ToDos::TToDoPaneKind Kind)
{
    // One value for each kind, shared by all panes of that kind and gone when the program ends. It
    // is returned by reference so that SetArrangeSetting can write through it.
    static int sideBar = ToDos::PaneArrangeAsWindow;
    static int today = ToDos::PaneArrangeAsWindow;
    return Kind == ToDos::TToDoPaneKind::Today ? today : sideBar;
}

// The to-do tree's rows dragged out of the pane carry their ids in a format of their own, which
// the calendar's views take as "schedule the pane's focused to-do here".
class TPaneRowsModel : public TTreeModel
{
public:
    using TTreeModel::TTreeModel;
    QStringList mimeTypes() const override
    {
        return TTreeModel::mimeTypes() << QString::fromLatin1(ToDoPaneRowsMimeType);
    }
    QMimeData *mimeData(const QModelIndexList &Indexes) const override
    {
        QMimeData *data = TTreeModel::mimeData(Indexes);
        // The base may return null; an empty object takes its place so that the ids can still be
        // carried.
        if (!data)
            data = new QMimeData;
        QStringList ids;
        // Column 0 alone is looked at, so a row gives its id once. Sections and the blank add-new
        // row have no to-do and add nothing: dragging to-dos 12 and 15 together with a section
        // gives "12,15".
        for (const QModelIndex &index : Indexes)
            if (index.column() == 0)
                if (TToDo *toDo = TToDosSubForm::NodeToDo(nodeOf(index)))
                    ids << QString::number(toDo->idItem());
        data->setData(QString::fromLatin1(ToDoPaneRowsMimeType), ids.join(u',').toLatin1());
        return data;
    }
};

} // namespace

TToDoPaneServices &ToDoPaneServices()
{
    static TToDoPaneServices services;
    return services;
}

TToDosSubForm::TToDosSubForm(TDB *DB, QWidget *Parent, ToDos::TToDoPaneKind Kind)
    : TSyncForm(Parent), FDB(DB), FKind(Kind)
{
    setObjectName(Kind == ToDos::TToDoPaneKind::Today ? QStringLiteral("TodayToDosSubForm")
                                                      : QStringLiteral("ToDosSubForm"));
    // The gate calls InputClock anew each time it wants the time, so a clock assigned to
    // InputClock later takes effect without rebuilding the gate.
    InputClock = [] { return paneSteadyMs(); };
    FClickGate = std::make_unique<ToDos::TPaneClickGate>([this] { return InputClock(); });
    FShownRule = std::make_unique<ToDos::TToDoPaneShownRule>();
    // Without the add-new setting this list stays null. BlankToDo then returns null, and the code
    // for the typing row tests for that.
    if (PaneSettings().AddNewRow)
        FNewToDos = std::make_unique<TToDoList>(FDB, false);
    FView = std::make_unique<TToDoView>(FDB, PaneSettings().ViewID);
    FLists = std::make_unique<TToDoListInfoList>(FDB);
    FFilterTemplates = std::make_unique<TTemplateList>(FDB);
    createControls();
    LanguageChanged();
    registerAlerts();
    // A new pane marks its own kind stale, so that flags cleared by an earlier pane of the same
    // kind don't make it look loaded.
    if (FKind == ToDos::TToDoPaneKind::Today)
        PaneDirty.TodayToDos = true;
    else
        PaneDirty.SideBarToDos = true;
}

TToDosSubForm::~TToDosSubForm()
{
    // The background load was started with this list and this pane as its receiver, so it is
    // cancelled before either goes.
    CancelViewLoadThread(&ToDos());
    PaneTreeOffset = ToDosVT->verticalScrollBar()->value();
    // Takes the handlers off the list, so that clearing up reports nothing to an undo stack.
    AttachUndoStack(nullptr);
    // The rows name to-dos of lists that go before the trees do.
    ToDosVT->CancelEditNode();
    ToDosAddNewVT->CancelEditNode();
    ToDosModel->clear();
    AddNewModel->clear();
    DetachFromChildren(this);
}

TToDoList &TToDosSubForm::ToDos() const
{
    return FView->ToDos();
}

// Null in a pane without the add-new row, and in a side bar pane until RebuildTree has put a fresh
// blank into FNewToDos. RebuildTree replaces the blank each time, so the pointer must not be kept
// across a rebuild.
TToDo *TToDosSubForm::BlankToDo() const
{
    return FNewToDos && FNewToDos->Count() > 0 ? FNewToDos->Get(0) : nullptr;
}

ToDos::TPaneClickGate &TToDosSubForm::ClickGate()
{
    return *FClickGate;
}

// A MessageHook, when set, gives the answer itself and no message box opens.
int TToDosSubForm::Ask(int TextID, int TitleID, unsigned Flags)
{
    if (MessageHook)
        return MessageHook(LangText(TextID), LangText(TitleID), Flags);
    return ShowWindowMessageBox(this, LangText(TextID), LangText(TitleID), Flags);
}

// The setup calls stand at the end because by then both trees, their models and the search box
// exist.
void TToDosSubForm::createControls()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    ToDosCaptionPan = new QWidget(this);
    ToDosCaptionPan->setObjectName(QStringLiteral("ToDosCaptionPan"));
    layout->addWidget(ToDosCaptionPan);

    SearchPan = new QWidget(this);
    SearchPan->setObjectName(QStringLiteral("SearchPan"));
    auto *searchLayout = new QHBoxLayout(SearchPan);
    searchLayout->setContentsMargins(4, 2, 4, 5);
    SearchCB = new TMySearchEdit(SearchPan);
    SearchCB->setObjectName(QStringLiteral("SearchCB"));
    searchLayout->addWidget(SearchCB);
    SearchPan->hide();
    layout->addWidget(SearchPan);
    // Each change of the text rebuilds the whole tree. The empty id list leaves FSelectIDs as it
    // was, so the earlier selection comes back on the rows that still show.
    connect(SearchCB, &QLineEdit::textChanged, this, [this] { RebuildTree(QString()); });

    // The add-new row: a one-row tree above the to-do tree (side bar only).
    ToDosAddNewVT = new TListTreeView(this);
    ToDosAddNewVT->setObjectName(QStringLiteral("ToDosAddNewVT"));
    AddNewModel = new TTreeModel(1, ToDosAddNewVT);
    ToDosAddNewVT->setModel(AddNewModel);
    ToDosAddNewVT->setHeaderHidden(true);
    ToDosAddNewVT->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ToDosAddNewVT->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ToDosAddNewVT->setFrameShape(QFrame::NoFrame);
    ToDosAddNewVT->setVisible(PaneSettings().AddNewRow);
    layout->addWidget(ToDosAddNewVT);

    ToDosVT = new TListTreeView(this);
    ToDosVT->setObjectName(QStringLiteral("ToDosVT"));
    // This tree alone gets the model that adds the to-do ids to a drag; the add-new tree has a
    // plain one.
    ToDosModel = new TPaneRowsModel(1, ToDosVT);
    ToDosVT->setModel(ToDosModel);
    ToDosVT->setHeaderHidden(true);
    ToDosVT->setFrameShape(QFrame::NoFrame);
    ToDosVT->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Titles wrap, so rows differ in height. Heights therefore have to be worked out again after a
    // rebuild and after a change of width.
    ToDosVT->setUniformRowHeights(false);
    ToDosVT->setWordWrap(true);
    ToDosVT->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    layout->addWidget(ToDosVT, 1);

    // Both trees share these callbacks. They go by the kind of the node, so a row behaves alike in
    // either tree.
    for (TTreeModel *model : {ToDosModel, AddNewModel}) {
        model->setCellData([this](const TTreeNode &Node, int, int Role) -> QVariant {
            if (Role != Qt::DisplayRole && Role != Qt::AccessibleTextRole)
                return {};
            // Sections are answered first because they carry no item; their captions are worked
            // out on each request and so follow the current day and language.
            if (ToDos::ToDoRowIsSection(Node.kind)) {
                if (Node.kind == ToDos::rkDateSection)
                    return ToDos::ToDoDateSectionCaption(SectionDay(&Node), std::floor(paneNow()), false, 0);
                return ToDos::ToDoSectionCaption(ToDos::ToDoSectionKindOfRow(Node.kind),
                                                 ToDos::DateModeByStart(FView->DateMode()), false, 0);
            }
            if (Node.kind == ToDos::rkAddNewIdle)
                return ToDos::ToDoQuickAddPrompt();
            // Item turns null when a merge deletes the to-do while its row object lives on; the
            // cell is then empty.
            if (TToDo *toDo = Node.item ? static_cast<TToDoRowItem *>(Node.item)->Item : nullptr)
                return toDo->Title();
            return {};
        });
        model->setCheckable(true);
        model->setCheckableRow([](const TTreeNode &Node) { return ToDos::ToDoRowHasCheckBox(Node.kind); });
        model->setRowFlags([](const TTreeNode &Node, Qt::ItemFlags Flags) {
            return ToDos::ToDoRowIsSection(Node.kind) ? Flags & ~Qt::ItemIsSelectable : Flags;
        });
    }
    // Connected after setModel on purpose: setting a model gives the view a new selection model,
    // and a connection to the earlier one would hear nothing.
    connect(ToDosVT->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { selectionChanged(); });

    setupCaption();
    setupPaint();
    setupInput();
    setupCommands();
    setupDrag();
}

void TToDosSubForm::registerAlerts()
{
    // A database of another class, or one not connected yet, gets no alerts; such a pane then
    // relies on reloads started in other ways.
    auto *database = dynamic_cast<TDatabase *>(FDB);
    if (!database || !database->Connected())
        return;
    // The callback checks this guarded pointer, which turns null when the pane is destroyed, so a
    // late event does not reach a dead object.
    QPointer<TToDosSubForm> self(this);
    database->AddEventAlert(QStringLiteral("TODO,TODOLIST,CATEGORY"), this, [self](const QString &Name) {
        if (self)
            self->handleDBEvent(Name);
    });
}

void TToDosSubForm::handleDBEvent(const QString &EventName)
{
    // With no MainWindowVisible service the main window counts as visible.
    const bool mainVisible =
        !ToDoPaneServices().MainWindowVisible || ToDoPaneServices().MainWindowVisible();
    const ToDos::TPaneEventEffect effect = ToDos::PaneEngineEvent(EventName, mainVisible);
    // The flags are added with OR, so one event never clears what an earlier event marked. They
    // are set before the visibility test below, which lets a hidden pane find them when it shows.
    PaneDirty.SideBarToDos |= effect.Set.SideBarToDos;
    PaneDirty.TodayToDos |= effect.Set.TodayToDos;
    PaneDirty.SideBarCategories |= effect.Set.SideBarCategories;
    PaneDirty.TodayCategories |= effect.Set.TodayCategories;
    // Only a pane that shows acts; a hidden one reloads when it shows again.
    if (!isVisible())
        return;
    switch (effect.Action) {
    case ToDos::TPaneEventAction::Reload:
        startLoad();
        // The load now under way brings the change. One that finds nothing new sends no result
        // and clears nothing: the flag would stay set for good.
        ownToDosDirty() = false;
        break;
    case ToDos::TPaneEventAction::RefreshLists:
        RefreshLists();
        break;
    case ToDos::TPaneEventAction::Rebuild:
        QCoreApplication::postEvent(this, new QEvent(WM_REFRESHVIEW));
        break;
    case ToDos::TPaneEventAction::Nothing:
        break;
    }
}

void TToDosSubForm::startLoad()
{
    // The list passed here is also what WMDataChanged and hideEvent pass to collect, test or
    // cancel the load, so it has to be the same object throughout.
    StartViewLoadThread(&ToDos(), this, 0, 0);
}

// ---- settings of the pane's kind

int TToDosSubForm::ViewModeSetting() const
{
    // This and the accessors below pick the stored value by FKind, so changing a setting in the
    // side bar leaves the Today pane as it was, and the other way round.
    return FKind == ToDos::TToDoPaneKind::Today ? Settings::Today.ToDosViewMode : Settings::ToDos.SubViewMode;
}

void TToDosSubForm::SetViewModeSetting(int Value)
{
    (FKind == ToDos::TToDoPaneKind::Today ? Settings::Today.ToDosViewMode : Settings::ToDos.SubViewMode) = Value;
}

bool TToDosSubForm::ShowDateTimeSetting() const
{
    return FKind == ToDos::TToDoPaneKind::Today ? Settings::Today.ToDosShowDateTime : Settings::ToDos.SubShowDateTime;
}

void TToDosSubForm::SetShowDateTimeSetting(bool Value)
{
    (FKind == ToDos::TToDoPaneKind::Today ? Settings::Today.ToDosShowDateTime : Settings::ToDos.SubShowDateTime) =
        Value;
}

int TToDosSubForm::ArrangeSetting() const
{
    // Both a missing service and a null pointer from it lead to the local value.
    if (const auto &stored = ToDoPaneServices().ArrangeSetting)
        if (int *value = stored(FKind))
            return *value;
    return paneLocalArrange(FKind);
}

void TToDosSubForm::SetArrangeSetting(int Value)
{
    // Follows the same choice as ArrangeSetting, so a value is read back from the place it was
    // written to. FillTree takes it up at the next rebuild.
    int *value = nullptr;
    if (const auto &stored = ToDoPaneServices().ArrangeSetting)
        value = stored(FKind);
    (value ? *value : paneLocalArrange(FKind)) = Value;
    updateCaptionBar();
}

bool TToDosSubForm::GridLinesSetting() const
{
    return FKind == ToDos::TToDoPaneKind::Today ? Settings::Options.TodayToDosShowGridLines
                                                : Settings::Options.TasksToDosShowGridLines;
}

void TToDosSubForm::SetGridLinesSetting(bool Value)
{
    (FKind == ToDos::TToDoPaneKind::Today ? Settings::Options.TodayToDosShowGridLines
                                          : Settings::Options.TasksToDosShowGridLines) = Value;
}

bool TToDosSubForm::AlternateLinesSetting() const
{
    return FKind == ToDos::TToDoPaneKind::Today ? Settings::Options.TodayToDosShowAlternateLines
                                                : Settings::Options.TasksToDosShowAlternateLines;
}

void TToDosSubForm::SetAlternateLinesSetting(bool Value)
{
    (FKind == ToDos::TToDoPaneKind::Today ? Settings::Options.TodayToDosShowAlternateLines
                                          : Settings::Options.TasksToDosShowAlternateLines) = Value;
}

bool TToDosSubForm::SearchShownSetting() const
{
    return FKind == ToDos::TToDoPaneKind::Today ? Settings::Options.TodayToDosShowSearch
                                                : Settings::MainForm.SubFormToDosShowSearch;
}

void TToDosSubForm::SetSearchShownSetting(bool Value)
{
    (FKind == ToDos::TToDoPaneKind::Today ? Settings::Options.TodayToDosShowSearch
                                          : Settings::MainForm.SubFormToDosShowSearch) = Value;
}

bool TToDosSubForm::SmallFontSetting() const
{
    // The small font exists for the side bar alone; for the Today pane this is false whatever the
    // setting says.
    return FKind == ToDos::TToDoPaneKind::SideBar && Settings::MainForm.SubFormSmallFont;
}

int TToDosSubForm::NormalRowHeight() const
{
    // Until ListRowHeight is set, the height comes from the font: a font 16 pixels high gives rows
    // of 24.
    return ListRowHeight > 0 ? ListRowHeight : fontMetrics().height() + 8;
}

// ---- the pane's list

TTreeInfo *TToDosSubForm::CurrentList() const
{
    // Null when the selected id is not among the loaded lists, for example before RefreshLists has
    // filled FLists.
    const qint64 id = FView->SelectedID();
    for (int i = 0; i < FLists->Count(); ++i)
        if (FLists->Items(i)->idTree() == id)
            return FLists->Items(i);
    return nullptr;
}

qint32 TToDosSubForm::CurrentListID() const
{
    TTreeInfo *list = CurrentList();
    // Whether the list exists is passed on its own, since a missing list also yields false for
    // read-only and the rule could not tell the two apart.
    return ToDos::PaneCurrentListID(ViewModeSetting(), qint32(FView->SelectedID()),
                                    {list != nullptr, list && list->ReadOnly()});
}

bool TToDosSubForm::CurrentListReadOnly() const
{
    TTreeInfo *list = CurrentList();
    return ToDos::PaneCurrentListReadOnly({list != nullptr, list && list->ReadOnly()});
}

qint32 TToDosSubForm::ListForNewToDo() const
{
    // A missing or read-only list can't take a new to-do, so the id of the default list is used
    // instead.
    TTreeInfo *list = CurrentList();
    if (list && !list->ReadOnly())
        return qint32(list->idTree());
    return EnsureDefaultToDoList(FDB, 0, false);
}

void TToDosSubForm::RefreshLists()
{
    // Set before Load, because it decides whether private lists are loaded. The selected id can
    // name a list that has vanished from the new set, so it is checked next, before the menu, the
    // caption and the tree use it.
    FLists->SetLoadPrivate(!PrivateHiddenInModule[paneToDosModule]);
    FLists->Load();
    TTreeInfo *current = CurrentList();
    // 0 stands for having no list at all.
    const qint32 first = FLists->Count() > 0 ? qint32(FLists->Items(0)->idTree()) : 0;
    const qint32 selected =
        ToDos::PaneSelectedListAfterRefresh(qint32(FView->SelectedID()), current != nullptr, first);
    if (selected != FView->SelectedID())
        FView->SetSelectedID(selected);
    fillListsMenu();
    updateCaptionBar();
    // The selection is read before the rebuild throws the rows away, which is how it survives the
    // refresh.
    RebuildTree(GetSelection(false));
}

void TToDosSubForm::ListMIClick(qint64 ListID)
{
    // Has to come first: the rebuild below replaces the rows, and the focused to-do of the list
    // being left would be lost.
    RememberFocusedToDo();
    FView->SetSelectedID(ListID);
    FView->Store();
    SetViewModeSetting(ToDos::PaneViewModeAfterListChoice(ViewModeSetting()));
    RebuildTree(QString());
    updateCaptionBar();
}

void TToDosSubForm::RememberFocusedToDo()
{
    TToDo *toDo = FocusedToDo();
    if (!toDo)
        return;
    // The to-do is noted at the list it belongs to, which need not be the selected one. This
    // changes the loaded list object; SaveData writes the lists to the database.
    for (int i = 0; i < FLists->Count(); ++i)
        if (FLists->Items(i)->idTree() == toDo->idList())
            FLists->Items(i)->SetSelectedItem(toDo->idItem());
}

// ---- rows

TToDo *TToDosSubForm::NodeToDo(const TTreeNode *Node)
{
    // Null for sections, for add-new rows and for rows whose to-do was deleted, so callers also
    // use this as the test for a real to-do row.
    if (!Node || Node->kind != ToDos::rkToDo || !Node->item)
        return nullptr;
    return static_cast<TToDoRowItem *>(Node->item)->Item;
}

ToDos::TPaneRowKind TToDosSubForm::RowKind(const TTreeNode *Node)
{
    // The tree's root has no parent and counts as no row. Whatever is neither a section nor an
    // add-new row is taken for a to-do.
    if (!Node || !Node->parent)
        return ToDos::TPaneRowKind::None;
    if (ToDos::ToDoRowIsSection(Node->kind))
        return ToDos::TPaneRowKind::Section;
    if (Node->kind == ToDos::rkAddNewIdle || Node->kind == ToDos::rkAddNewActive)
        return ToDos::TPaneRowKind::AddNew;
    return ToDos::TPaneRowKind::ToDo;
}

TTreeNode *TToDosSubForm::TopLevelRow(TTreeNode *Node)
{
    // Stops at the child of the root: for root, section, to-do and subtask, both the to-do and its
    // subtask lead to the section. The root and null come back unchanged.
    while (Node && Node->parent && Node->parent->parent)
        Node = Node->parent;
    return Node;
}

TToDo *TToDosSubForm::FocusedToDo() const
{
    return NodeToDo(ToDosModel->nodeOf(ToDosVT->currentIndex()));
}

QString TToDosSubForm::GetSelection(bool ForEdit)
{
    // Tries the selected rows, then the focused to-do, then the to-do remembered in the database.
    // With ForEdit a read-only focused to-do is passed over and the database is not asked, so the
    // result can be empty even though a row has the focus.
    QString ids = SelectedIDsText(ToDosVT, ForEdit, true);
    if (ids.isEmpty())
        if (TToDo *toDo = FocusedToDo())
            if (!ForEdit || !toDo->ReadOnly())
                ids = QString::number(toDo->idItem());
    if (ids.isEmpty() && !ForEdit && FDB && FDB->Connected()) {
        // The list's remembered to-do, so that a host selects something before the pane ever had a row.
        TSQL *s = FDB->PrepareReadSQL(
            QStringLiteral("select SelectedToDo from ToDoListUserDataView where idToDoList=:P0"));
        s->Params()[0].SetAsInt64(CurrentListID());
        s->ExecQuery();
        if (!s->Eof() && s->Fields(0).AsInt64() > 0)
            ids = QString::number(s->Fields(0).AsInt64());
        s->Close();
    }
    return ids;
}

QString TToDosSubForm::GetDisplayed()
{
    return AllNodeIDsText(ToDosVT);
}

void TToDosSubForm::AddTag(const QString &TagName)
{
    // The focus is just the condition; the tag goes to all the ids that GetSelection returns for
    // editing.
    if (!FocusedToDo())
        return;
    ToDos().AddTag(TagName, GetSelection(true));
    ToDos().Store(false);
    // The rows stay where they are, so a repaint is enough and the tree keeps its selection and
    // scroll position.
    ToDosVT->viewport()->update();
}

void TToDosSubForm::AttachUndoStack(TUndoStack *Stack)
{
    // FUndoAttached tells "never attached" from "attached to none". A first call with null
    // therefore still gets through and clears the handlers.
    if (FUndoAttached && Stack == FUndoStack)
        return;
    // The list's item events go to the attached stack only.
    TToDoList &toDos = ToDos();
    toDos.OnBeforeChange = nullptr;
    toDos.OnStore = nullptr;
    toDos.OnDelete = nullptr;
    FUndoStack = Stack;
    FUndoAttached = true;
    // Every window's stack is an item stack.
    if (auto *stack = static_cast<TItemUndoStack *>(FUndoStack))
        stack->RegisterList(toDos);
}

void TToDosSubForm::SelectRecords(const QString &IDs)
{
    // Changes the selection only if an id that has a row is not selected yet. For "7,9" with 7
    // selected, 9 triggers selecting the whole list; with 7, 9 and 11 selected nothing happens and
    // 11 stays selected. Ids without a row are skipped.
    const QStringList ids = IDs.split(u',', Qt::SkipEmptyParts);
    QItemSelectionModel *selection = ToDosVT->selectionModel();
    for (const QString &id : ids) {
        TTreeNode *node = FindNodeByID(ToDosVT, id.trimmed().toLongLong());
        if (!node)
            continue;
        if (!selection->isSelected(ToDosModel->indexOf(node))) {
            SelectNodesByIDText(ToDosVT, IDs);
            return;
        }
    }
}

void TToDosSubForm::selectionChanged()
{
    // Sections and the hidden add-new twin never stay selected.
    QItemSelectionModel *selection = ToDosVT->selectionModel();
    // selectedRows returns a list of its own, so deselecting inside the loop does not disturb it.
    for (const QModelIndex &index : selection->selectedRows()) {
        const TTreeNode *node = ToDosModel->nodeOf(index);
        if (RowKind(node) == ToDos::TPaneRowKind::Section || RowKind(node) == ToDos::TPaneRowKind::AddNew)
            selection->select(index, QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
    }
    // The host hears nothing of the selections FillTree makes during a rebuild, nor of a selection
    // that became empty.
    if (Loading() || !selection->hasSelection())
        return;
    if (const auto &changed = ToDoPaneServices().SelectionChanged)
        changed(SelectedIDsText(ToDosVT, false, true));
}

// ---- loading

void TToDosSubForm::applySearchBar()
{
    // The search applies while this panel is shown, so its visibility has to be settled before the
    // tree is filled.
    SearchPan->setVisible(SearchShownSetting());
}

void TToDosSubForm::applyFonts()
{
    // With nothing set, the font size is 9 and a compact row is 4 lower than a normal one, for
    // instance 20 beside 24.
    const ToDos::TPaneFont font =
        ToDos::PaneFont(FKind, SmallFontSetting(), Settings::MainForm.FontSize > 0 ? Settings::MainForm.FontSize : 9,
                        NormalRowHeight(), CompactRowHeight > 0 ? CompactRowHeight : NormalRowHeight() - 4);
    const QFont treeFont = FontOfSize(QApplication::font(), font.FontSize);
    ToDosVT->setFont(treeFont);
    ToDosAddNewVT->setFont(treeFont);
    // A row is never lower than the font plus 4: if the rule gives 18 and the font is 16 high, the
    // row becomes 20.
    FDefaultRowHeight = std::max(font.RowHeight, QFontMetrics(treeFont).height() + 4);
    const int dpi = paneScreenDpi(this);
    ToDosAddNewVT->setFixedHeight(FDefaultRowHeight + ToDos::PaneScaled(6, dpi) + 3);
    // Centres a line of text in the default row: a row of 24 and a font of 16 leave 4 above.
    FTextTop = (FDefaultRowHeight - QFontMetrics(treeFont).height()) / 2;
}

// Search bar and fonts come first because the rebuild that RefreshLists ends in depends on them:
// rows are filtered by the one and measured with the other.
void TToDosSubForm::UpdateData()
{
    if (!FDB || !FDB->Connected())
        return;
    applySearchBar();
    applyFonts();
    FView->Load(0);
    FFilterTemplates->Load(ttToDosFilter);
    // FColumnFilters has three states: no value means column filters are off, an empty list means
    // they are on without a condition, and a filled list holds the conditions. loadColumnFilters
    // fills it and never creates it.
    if (FFilterTemplates->Count() > 0) {
        if (!FColumnFilters)
            FColumnFilters = QStringList();
    } else {
        FColumnFilters.reset();
    }
    ToDosVT->HorizontalGridLines = false;
    ToDosVT->AlternateRows = AlternateLinesSetting();
    RefreshLists();
}

void TToDosSubForm::SaveData()
{
    // Editors are closed even without a connection, and before the stores, so that no row is still
    // being edited when the data is written.
    ToDosVT->EndEditNode();
    ToDosAddNewVT->EndEditNode();
    RememberFocusedToDo();
    if (!FDB || !FDB->Connected())
        return;
    FLists->Store(false);
    FView->Store();
}

void TToDosSubForm::loadColumnFilters(qint32 ListID)
{
    if (!FColumnFilters)
        return;
    FColumnFilters->clear();
    FFilterTemplates->Load(ttToDosFilter);
    // Looks for the template of this list, then for the one under "0". List 12 without a template
    // "12" uses "0"; when neither exists, the filter stays empty.
    int index = FFilterTemplates->IndexOfTemplate(QString::number(ListID));
    if (index < 0)
        index = FFilterTemplates->IndexOfTemplate(QStringLiteral("0"));
    if (index >= 0)
        *FColumnFilters = FFilterTemplates->Get(index)->Text();
}

// A SkipFieldID of 0, as FillTree's calls lead to, stands for no field to skip and is handed on as
// -1.
bool TToDosSubForm::passesColumnFilters(TToDo &ToDo, qint32 SkipFieldID) const
{
    if (!FColumnFilters)
        return true;
    auto *item = static_cast<TQRVLItem *>(&ToDo);
    return ItemPassesFilterLines(
        *FColumnFilters,
        [&](qint32 Field) {
            return ToDos::ToDoColumnFilterValue(ToDo, Field,
                                                [&](qint32 F) { return FView->GetFieldText(item, F, false); });
        },
        ToDo.Tags(), ToDos::tfTags, SkipFieldID == 0 ? -1 : SkipFieldID);
}

bool TToDosSubForm::SearchActive() const
{
    // isVisibleTo asks whether the panel would show if the pane did, so the answer is the same
    // while the pane itself is hidden.
    return ToDos::PaneSearchActive(SearchPan->isVisibleTo(this), SearchCB->text());
}

QString TToDosSubForm::SearchText() const
{
    return SearchActive() ? SearchCB->text().trimmed() : QString();
}

bool TToDosSubForm::ToDoIsShown(TToDo &ToDo, qint32 ListID, qint32 SkipFieldID)
{
    // Collected afresh for each to-do, so a changed setting counts at the next rebuild. The column
    // filters go in as a callback, and field texts are built only if the rule calls it.
    ToDos::TToDoPaneShownContext context;
    context.HideCompleted = FView->HideCompleted();
    context.DeleteCompletedDaysAfter = Settings::ToDos.DeleteCompletedDaysAfter;
    context.HidePrivate = PrivateHiddenInModule[paneToDosModule];
    context.ViewMode = ViewModeSetting();
    context.ListID = ListID;
    context.ShownCategories = FView->ShowCategories();
    context.ColumnFiltersOn = FColumnFilters.has_value();
    context.SearchShown = SearchPan->isVisibleTo(this);
    context.SearchText = SearchCB->text();
    return FShownRule->Shown(context, ToDos::ToDoShownFactsOf(ToDo), ToDo.Title(),
                             [&] { return passesColumnFilters(ToDo, SkipFieldID); });
}

void TToDosSubForm::RebuildTree(const QString &SelectIDs)
{
    // A call made during a load or another rebuild is dropped, not queued, which also keeps
    // signals raised by the filling from starting a second rebuild inside the first.
    if (Loading() || !FDB || !FDB->Connected())
        return;
    {
        // The guard ends with this block; row heights, scrolling and treeRebuilt come after it, so
        // a receiver of that signal does not find the pane loading on its account.
        TLoadingGuard loading(this);
        // A to-do just added wins over the ids asked for. With neither, FSelectIDs keeps its value
        // from the previous rebuild.
        if (FAddedToDoID != 0)
            FSelectIDs = QString::number(FAddedToDoID);
        else if (!SelectIDs.isEmpty())
            FSelectIDs = SelectIDs;
        // An empty tree would report 0 and wipe out the saved offset, such as the one left by a
        // pane destroyed earlier.
        if (ToDosModel->root()->childCount() > 0)
            PaneTreeOffset = ToDosVT->verticalScrollBar()->value();
        ToDosVT->setUpdatesEnabled(false);

        const qint32 listID = CurrentListID();
        if (FKind == ToDos::TToDoPaneKind::Today) {
            FView->Load(FView->SelectedID());
        } else {
            FView->Load(listID);
            // The editor and the row go before FNewToDos is cleared, because the row names the
            // blank to-do freed there.
            ToDosAddNewVT->CancelEditNode();
            AddNewModel->clear();
            if (FNewToDos) {
                FNewToDos->Clear();
                FNewToDos->AddNew();
            }
        }
        const int viewMode = ViewModeSetting();
        const bool dateMode = FView->DateMode() != ToDos::dmNone;
        ToDosVT->setRootIsDecorated(ToDos::PaneShowsRootButtons(viewMode));
        // The add-new tree copies decoration and indentation from the main tree, so that its row
        // lines up with the rows below it.
        ToDosAddNewVT->setRootIsDecorated(ToDosVT->rootIsDecorated());
        ToDosVT->setIndentation(ToDos::PaneTreeIndent(viewMode, dateMode, paneScreenDpi(this)));
        ToDosAddNewVT->setIndentation(ToDosVT->indentation());
        loadColumnFilters(listID);

        if (TToDo *blank = BlankToDo()) {
            blank->SetCompletion(-1);
            TTemplateList templates(FDB);
            templates.Load(ttToDo);
            const TTemplate *chosen = nullptr;
            // Runs from the end, so the last default template wins: with defaults at 1 and 3, the
            // one at 3 is used.
            for (int i = templates.Count() - 1; i >= 0 && !chosen; --i)
                if (templates.Get(i)->Default())
                    chosen = templates.Get(i);
            FNewToDoTemplated = chosen != nullptr;
            if (chosen)
                blank->Assign(*chosen);
            // Filling in the template values is no user edit, so the blank starts out unmodified.
            blank->SetModified(false);
        }
        FillTree(listID);
        ToDosVT->setUpdatesEnabled(true);
    }
    // Heights come before the scrolling below, since the scroll range and the place of a row
    // depend on them.
    RecalcNodeHeights(ToDosVT);
    RecalcNodeHeights(ToDosAddNewVT);
    // A to-do just added is brought to the middle of the tree; otherwise the saved offset is
    // restored. The id is then reset, so this happens for one rebuild only.
    if (FAddedToDoID != 0 && ToDosVT->currentIndex().isValid())
        ToDosVT->scrollTo(ToDosVT->currentIndex(), QAbstractItemView::PositionAtCenter);
    else
        ToDosVT->verticalScrollBar()->setValue(PaneTreeOffset);
    FAddedToDoID = 0;
    updateSearchColour();
    emit treeRebuilt();
}

// Works in stages: sort the list, collect the rows that show, group them, work out the check
// states, build the nodes, then expand and select. Each stage refers to the one before by index,
// so rows, rowToDo and grouping.Rows must keep their order once filled.
void TToDosSubForm::FillTree(qint32 ListID)
{
    using namespace ToDos;
    TToDoList &toDos = ToDos();
    bool &categoriesDirty =
        FKind == TToDoPaneKind::Today ? PaneDirty.TodayCategories : PaneDirty.SideBarCategories;
    categoriesDirty = false;

    // The order: manual, the window's order for the list, or one field.
    const int viewMode = ViewModeSetting();
    // The pane borrows FView to sort in an order of its own. Mode, sort fields and the modified
    // flag are put back after Sort, so a later FView->Store does not take the pane's order for the
    // view's.
    const int savedViewMode = FView->ViewMode();
    const QStringList savedSort = FView->SortFields();
    const bool savedModified = FView->Modified();
    FView->SetViewMode(viewMode == tpvFlat ? 0 : 1);
    const int arrange = ArrangeSetting();
    if (PaneArrangeIsWindowOrder(arrange)) {
        // Stays empty when the list has no stored order; the sort then runs without fields, as it
        // does for the manual order.
        QStringList fields;
        TSQL *s = FDB->PrepareReadSQL(
            QStringLiteral("select SortFields from ViewParamView where idView=3 and idParent=:P0"));
        s->Params()[0].SetAsInt64(ListID);
        s->ExecQuery();
        if (!s->Eof())
            fields = s->Fields(0).AsString().split(u',', Qt::SkipEmptyParts);
        s->Close();
        FView->SortFields() = fields;
    } else if (arrange == PaneArrangeManual) {
        FView->SortFields().clear();
    } else {
        // Any other value is itself the number of the field to sort by: 5 sorts by field 5.
        FView->SortFields() = {QString::number(arrange)};
    }
    FView->Sort();
    FView->SetViewMode(savedViewMode);
    FView->SortFields() = savedSort;
    FView->SetModified(savedModified);

    // The rows in sorted order, each under its parent's row where that shows.
    const int n = toDos.Count();
    QList<TToDoRowFacts> rows;
    std::vector<TToDo *> rowToDo;
    QHash<qint64, int> rowOfID;
    for (int i = 0; i < n; ++i) {
        TToDo *toDo = toDos.Get(i);
        if (!ToDoIsShown(*toDo, ListID, 0))
            continue;
        TToDoRowFacts facts;
        facts.Kind = rkToDo;
        facts.Id = toDo->idItem();
        facts.ParentId = toDo->idParent();
        // Only rows already passed are in rowOfID, so a child nests under its parent only if the
        // parent is shown and sorted ahead of it. If parent 5 is filtered out, its child 8 gets -1
        // and stands at the top level.
        facts.Parent = viewMode != tpvFlat && toDo->idParent() != 0 ? rowOfID.value(toDo->idParent(), -1) : -1;
        facts.Dates = ToDoSectionDatesOf(*toDo);
        facts.Expanded = toDo->Expanded();
        // Taken before the row is appended, so the size is the index the row is about to get.
        rowOfID.insert(toDo->idItem(), int(rows.size()));
        rows << facts;
        rowToDo.push_back(toDo);
    }
    TToDoCollapsedSections collapsed;
    collapsed.Mask = Settings::ToDos.CollapsedSections;
    for (const QString &day : Settings::ToDos.CollapsedDateSections)
        collapsed.Days << day.toInt();
    const TToDoGrouping grouping =
        GroupToDoTreeByDate(rows, viewMode == tpvFlat ? 0 : 1, FView->DateMode(),
                            ToDoSectionDays(paneNow(), Settings::ToDos.DontGroupCompleted),
                            Settings::ToDos.NoDateOnTop, collapsed);

    // Check states over the grouped rows.
    std::vector<TToDoCheckRow> checkRows;
    checkRows.reserve(size_t(grouping.Rows.size()));
    for (const TToDoGroupedRow &g : grouping.Rows) {
        TToDoCheckRow c;
        c.Parent = g.Parent;
        // A section has a negative Row, which must not be used as an index into rowToDo.
        c.HasToDo = g.Row >= 0;
        if (c.HasToDo) {
            c.Completed = rowToDo[size_t(g.Row)]->Completion() == 100;
            c.ReadOnly = rowToDo[size_t(g.Row)]->ReadOnly();
        }
        checkRows.push_back(c);
    }
    const std::vector<TToDoCheckState> checks = ToDoCheckStates(checkRows);

    // The new row objects gather in locals and are swapped into the members after the model has
    // its new nodes. The old ones thus outlive the old nodes that point at them.
    std::vector<std::unique_ptr<TToDoRowItem>> rowItems;
    QHash<qint64, TToDoRowItem *> rowItemByID;
    QHash<const TTreeNode *, int> sectionDays;
    // Holds the node for each grouped row at the same index, so that children can find their
    // parent's node and the expansion loop can find its row.
    std::vector<TTreeNode *> nodes(size_t(grouping.Rows.size()), nullptr);
    TToDo *blank = BlankToDo();
    ToDosModel->rebuildRows([&](TTreeNode &Root) {
        Root.children.clear();
        // The hidden twin of the add-new row: moving up from the first row lands on it.
        if (blank && ToDosAddNewVT->isVisibleTo(this)) {
            auto node = std::make_unique<TTreeNode>();
            node->parent = &Root;
            node->kind = rkAddNewIdle;
            rowItems.push_back(std::make_unique<TToDoRowItem>(blank));
            node->item = rowItems.back().get();
            Root.children.push_back(std::move(node));
        }
        for (int g = 0; g < int(grouping.Rows.size()); ++g) {
            const TToDoGroupedRow &r = grouping.Rows[g];
            auto node = std::make_unique<TTreeNode>();
            // Relies on a parent coming before its children in grouping.Rows; its entry in nodes
            // would still be null otherwise.
            TTreeNode *under = r.Parent >= 0 ? nodes[size_t(r.Parent)] : &Root;
            node->parent = under;
            node->kind = quint8(r.Kind);
            if (r.Row >= 0) {
                rowItems.push_back(std::make_unique<TToDoRowItem>(rowToDo[size_t(r.Row)]));
                // The pointer stays valid while the vector grows, as only the unique_ptr moves and
                // not the object it owns.
                node->item = rowItems.back().get();
                rowItemByID.insert(rowToDo[size_t(r.Row)]->idItem(), rowItems.back().get());
            }
            if (r.Kind == rkDateSection)
                sectionDays.insert(node.get(), r.Day);
            TToDosForm::SetNodeCheckState(*node, checks[size_t(g)].Check, checks[size_t(g)].Disabled);
            nodes[size_t(g)] = node.get();
            under->children.push_back(std::move(node));
        }
    });
    FRowItems.swap(rowItems);
    FRowItemByID.swap(rowItemByID);
    FSectionDays.swap(sectionDays);
    // Done after rebuildRows, because expanding needs the model indexes of the finished tree. Rows
    // without children are left alone.
    for (int g = 0; g < int(grouping.Rows.size()); ++g) {
        TTreeNode *node = nodes[size_t(g)];
        if (node && node->childCount() > 0)
            ToDosVT->setExpanded(ToDosModel->indexOf(node), grouping.Rows[g].Expanded);
    }
    // front() is the blank's row object, since the hidden twin was added first under this same
    // condition. Both trees share that object; changing either condition alone would put a to-do
    // into the typing row.
    if (blank && ToDosAddNewVT->isVisibleTo(this))
        AddNewModel->addItem(AddNewModel->root(), FRowItems.front().get(), rkAddNewIdle);
    if (!FSelectIDs.isEmpty())
        SelectNodesByIDText(ToDosVT, FSelectIDs);
}

void TToDosSubForm::updateSearchColour()
{
    // Sections and the hidden twin are not counted, so the rule sees 0 as soon as no to-do
    // matches.
    int rows = 0;
    for (const TTreeNode *node : ToDosModel->allNodes())
        if (NodeToDo(node))
            ++rows;
    SearchCB->setStyleSheet(ToDos::PaneSearchBoxRed(SearchCB->text(), rows) ? QStringLiteral("color: red")
                                                                            : QString());
}

// ---- background reloads

void TToDosSubForm::WMDataChanged()
{
    if (!FDB || !FDB->Connected() || Loading())
        return;
    TQRVLItemList *loadedList = nullptr;
    QStringList *deleted = nullptr;
    TToDoList &toDos = ToDos();
    if (!TakeViewLoadResult(&toDos, loadedList, deleted))
        return;
    const int loadedCount = loadedList ? loadedList->Count() : 0;
    {
        // Merged changes are no user edits: the undo stack does not hear of them.
        TMergeHandlerGuard handler(toDos);
        // With an empty list there is nothing to look up, so a first load adds each item straight
        // away. Later loads overwrite the to-do with the same id: if 7 is known and 9 is not, 7 is
        // updated in place and 9 is added.
        const bool hadItems = toDos.Count() > 0;
        for (int i = 0; i < loadedCount; ++i) {
            TQRVLItem *loaded = loadedList->Get(i);
            TQRVLItem *existing = hadItems ? toDos.FindItem(loaded->idItem()) : nullptr;
            if (!existing)
                existing = toDos.AddNew();
            existing->Assign(*loaded, true);
        }
        if (deleted && !deleted->isEmpty()) {
            // The rows go before their to-dos: a row must never name a freed to-do.
            DeleteNodesByIDs(ToDosVT, *deleted);
            QSet<qint64> gone;
            for (const QString &id : *deleted) {
                gone.insert(id.toLongLong());
                // The row object stays in FRowItems until the next rebuild, so its pointer is
                // cleared here, before DeleteWhere removes the to-do.
                if (TToDoRowItem *row = FRowItemByID.take(id.toLongLong()))
                    row->Item = nullptr;
            }
            toDos.DeleteWhere([&gone](TQRVLItem *Item) { return gone.contains(Item->idItem()); });
        }
    }
    // Deletions have already taken their rows out of the tree, so a result with nothing but
    // deletions needs no rebuild.
    if (loadedCount > 0)
        RebuildTree(GetSelection(false));
    // Comes after the merge, which still reads the loaded items and the deleted ids handed out by
    // the load.
    CancelViewLoadThread(&toDos);
    if (FKind == ToDos::TToDoPaneKind::Today) {
        PaneDirty.TodayToDos = false;
        PaneDirty.TodayCategories = false;
    } else {
        PaneDirty.SideBarToDos = false;
        PaneDirty.SideBarCategories = false;
    }
    emit dataMerged();
}

void TToDosSubForm::WMRefreshView()
{
    if (!FDB || !FDB->Connected() || Loading())
        return;
    // The selection is read when the event is handled, not when it was posted, so changes made in
    // between are kept.
    RebuildTree(GetSelection(false));
}

// ---- showing

void TToDosSubForm::showEvent(QShowEvent *Event)
{
    TSyncForm::showEvent(Event);
    // A spontaneous event comes from the window system, as when a minimised window is restored;
    // the pane was not hidden by the program then and starts no load.
    if (Event->spontaneous())
        return;
    // The Today pane also reloads when the side bar's to-dos are marked stale; for the side bar
    // the rule decides.
    const bool dirty = FKind == ToDos::TToDoPaneKind::Today ? PaneDirty.TodayToDos || PaneDirty.SideBarToDos
                                                            : ToDos::PaneReloadsOnShow(FKind, PaneDirty);
    if (dirty && FDB && FDB->Connected())
        startLoad();
}

void TToDosSubForm::hideEvent(QHideEvent *Event)
{
    TSyncForm::hideEvent(Event);
    // A load given up here must run again when the pane shows.
    if (ViewLoadPending(&ToDos()))
        ownToDosDirty() = true;
    // Has to follow the pending test above, which could no longer see the load once it is
    // cancelled.
    CancelViewLoadThread(&ToDos());
}

bool &TToDosSubForm::ownToDosDirty()
{
    // Returned by reference, so that callers can set or clear the flag of this pane's kind.
    return FKind == ToDos::TToDoPaneKind::Today ? PaneDirty.TodayToDos : PaneDirty.SideBarToDos;
}

void TToDosSubForm::resizeEvent(QResizeEvent *Event)
{
    TSyncForm::resizeEvent(Event);
    // A new width breaks wrapped titles at other places, so the rows need new heights.
    RecalcNodeHeights(ToDosVT);
    RecalcNodeHeights(ToDosAddNewVT);
    updateCaptionBar();
}

bool TToDosSubForm::event(QEvent *Event)
{
    // Both events are posted to the pane and handled fully here; the rest go on to the base class.
    if (Event->type() == WM_DATACHANGED) {
        WMDataChanged();
        return true;
    }
    if (Event->type() == WM_REFRESHVIEW) {
        WMRefreshView();
        return true;
    }
    return TSyncForm::event(Event);
}

void TToDosSubForm::PostRefreshView()
{
    QCoreApplication::postEvent(this, new QEvent(WM_REFRESHVIEW));
}

void TToDosSubForm::LanguageChanged()
{
    // The constructor calls this too, after createControls, so the controls used below have to
    // exist by then.
    TSyncForm::LanguageChanged();
    SearchCB->setPlaceholderText(LangText(paneSearchHintText));
    // Screen readers name the trees: the pane by its menu entry, the typing row by its prompt.
    ToDosVT->setAccessibleName(LangText(paneSideBarText).remove(u'&'));
    ToDosAddNewVT->setAccessibleName(LangText(paneAddNewText));
    SearchCB->setAccessibleName(LangText(paneSearchHintText));
    captionLanguageChanged();
    paintLanguageChanged();
    commandsLanguageChanged();
    ToDosCaptionPan->update();
    // Section captions are not stored in the rows but asked for while painting, so a repaint
    // brings the new language without a rebuild.
    if (FView && FView->DateMode() != ToDos::dmNone)
        ToDosVT->viewport()->update();
}
