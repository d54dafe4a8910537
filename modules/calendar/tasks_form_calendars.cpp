/*
 * Fills and drives the list of calendars grouped under accounts, and keeps the database in step
 * with what is done in it. createCalendarsList builds the tree, its menus and its input filter,
 * and has to run before LoadCalendarsTree, which does nothing without a model. User actions change
 * a calendar or account object, store it, then reload the tree or repaint it, and rebuild the
 * events view where the events are affected. A reload replaces the rows, so the selection and the
 * callers carry ids across it, not pointers. FFillingCalendars is set during a fill and silences
 * the check and expand handlers, so that filling writes no row state back.
 */
#include "modules/calendar/tasks_form.h"

#include "app/widgets/tree_model.h"
#include "app/widgets/tree_view.h"
#include "items/core/accounts.h"
#include "items/modules/calendar_list.h"
#include "items/modules/event_list.h"
#include "items/views/task_view.h"
#include "modules/calendar/tasks_calendars_rows.h"

#include "app/core/language.h"
#include "app/start/settings.h"
#include "app/widgets/control_routines.h"
#include "app/widgets/menu_builders.h"
#include "app/widgets/row_metrics.h"
#include "db/db_connection.h"
#include "items/modules/busy_counts.h"
#include "items/modules/default_calendars.h"
#include "items/modules/feed_profiles.h"
#include "modules/calendar/core/calendars_list_rules.h"
#include "modules/calendar/core/view_edit_rules.h"
#include "modules/calendar/editor/calendar_services.h"
#include "modules/calendar/tasks_calendars_delegate.h"
#include "ui/common/calendar_dialog.h"
#include "ui/common/inplace_editors.h"

#include <QApplication>
#include <QColorDialog>
#include <QDateTime>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPersistentModelIndex>
#include <QScopeGuard>
#include <QTimer>

#include <vector>

// Tick of the last expand, collapse or finished double click, 0 before the first one.
// CalendarsVTDblClick compares it with the current tick to drop a double click that comes as part
// of such an action.
quint32 LastCalendarsToggleTick = 0;

namespace {

// The calendar module's slot in the per-module settings.
constexpr int calendarsModuleSlot = 1;

quint32 calendarsTick()
{
    // Never 0, which stands for "nothing toggled yet".
    const quint32 tick = quint32(QDateTime::currentMSecsSinceEpoch());
    return tick == 0 ? 1 : tick;
}

// Reduces a row to the plain facts that the rules in CalendarView work on. Node may be null: both
// lookups then give null, and the row comes back as it was constructed, which is how the menu
// handles an empty focus.
CalendarView::TCalendarsMenuRow calendarsMenuRow(const TTreeNode *Node, const TTasksForm &Form)
{
    CalendarView::TCalendarsMenuRow row;
    if (const TAccount *account = Form.NodeAccount(Node)) {
        row.IsAccount = true;
        row.idAccount = account->idAccount();
    } else if (const TCalendar *calendar = Form.NodeCalendar(Node)) {
        row.IsCalendar = true;
        row.idAccount = calendar->idAccount();
        row.CalendarType = calendar->CalendarType();
        // Both kinds of read-only are merged here. CalDeleteUpdate needs the network one by itself
        // and hands it to its rule separately.
        row.ReadOnly = calendar->IsReadOnly() || calendar->NetworkReadOnly();
    }
    return row;
}

// A row by what it shows, unique across accounts and calendars; empty for the add row.
QString calendarsRowKey(const TTreeNode *Node)
{
    // Node must not be null. The letter keeps the two id ranges apart: account 5 gives "a5" and
    // calendar 5 gives "c5".
    if (Node->account)
        return QStringLiteral("a%1").arg(Node->account->idAccount());
    if (Node->item)
        return QStringLiteral("c%1").arg(Node->item->idItem());
    return QString();
}

// Asked both when the tree wants to know if a cell can be edited and when the editor is made, so
// the two answers agree.
bool calendarsRowRenamable(const TTreeNode *Node, const TTasksForm &Form)
{
    return CalendarView::CalendarsRowRenamable(calendarsMenuRow(Node, Form));
}

// The mouse and the Del key in the calendars list. A press on the add row pops up its menu and
// goes no further: the tree must not take that row as the current one.
class TCalendarsInput : public QObject
{
public:
    // The tree is the QObject parent, so the filter is deleted along with it.
    TCalendarsInput(TTasksForm *Form, TListTreeView *Tree) : QObject(Tree), m_form(Form), m_tree(Tree) {}

    // Filters two objects: keys come from the tree itself, mouse events from its viewport.
    // Returning true keeps the event from the tree, false lets it go on.
    bool eventFilter(QObject *Watched, QEvent *Event) override
    {
        if (Watched == m_tree)
            return treeEvent(Event);
        switch (Event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease: {
            auto *mouse = static_cast<QMouseEvent *>(Event);
            const QPoint pos = mouse->position().toPoint();
            TTreeModel *model = TreeModelOf(m_tree);
            if (model && m_form->CalendarsRowIsAdd(model->nodeOf(m_tree->indexAt(pos)))) {
                if (Event->type() == QEvent::MouseButtonPress && mouse->button() == Qt::LeftButton)
                    m_form->AddNewCalPM->popup(m_tree->viewport()->mapToGlobal(pos));
                // Press and release of the left button are both swallowed, so the tree does not
                // get half a click. Other buttons pass, and a right click reaches the same menu
                // through the context menu request.
                return mouse->button() == Qt::LeftButton;
            }
            if (mouse->button() != Qt::LeftButton)
                break;
            if (Event->type() == QEvent::MouseButtonPress) {
                // The filter runs ahead of the tree, so the row under the mouse is already the
                // current one when the tree handles this press.
                m_form->CalendarsVTClick(pos);
                break;
            }
            // The tree hands clicks to its in-place editing, not to the delegate: the box is ours.
            const QModelIndex index = m_tree->indexAt(pos);
            TTreeNode *node = model ? model->nodeOf(index) : nullptr;
            if (onCheckBox(pos)) {
                // onCheckBox has found a calendar at this position, so neither model nor node is
                // null here. The change goes through the model, whose nodeChecked signal is
                // connected to CalendarsVTChecked, where it is stored.
                model->setData(index.siblingAtColumn(0), int(node->checked ? Qt::Unchecked : Qt::Checked),
                               Qt::CheckStateRole);
                return true;
            }
            break;
        }
        case QEvent::MouseButtonDblClick: {
            // Copied by value, because the call queued below runs when this event no longer
            // exists.
            const QPoint pos = static_cast<QMouseEvent *>(Event)->position().toPoint();
            // Two quick clicks on a box are two clicks on it (its release toggles again), not a
            // request for the calendar's properties.
            if (onCheckBox(pos))
                return true;
            // After the tree's own handling (an account row toggles first), outside the input event.
            QTimer::singleShot(0, m_form, [form = m_form, pos] { form->CalendarsVTDblClick(pos); });
            break;
        }
        case QEvent::MouseMove: {
            TTreeModel *model = TreeModelOf(m_tree);
            const QPoint pos = static_cast<QMouseEvent *>(Event)->position().toPoint();
            const bool overAdd = model && m_form->CalendarsRowIsAdd(model->nodeOf(m_tree->indexAt(pos)));
            // Set on each move in both directions, so the arrow comes back once the mouse leaves
            // the add row.
            m_tree->viewport()->setCursor(overAdd ? Qt::PointingHandCursor : Qt::ArrowCursor);
            break;
        }
        default:
            break;
        }
        return false;
    }

private:
    // False for account rows, the add row and empty space, since NodeCalendar finds nothing there.
    // The box is widened by two pixels on each side to be easier to hit: one of 13 by 13 takes
    // clicks on 17 by 17.
    bool onCheckBox(QPoint Pos) const
    {
        TTreeModel *model = TreeModelOf(m_tree);
        const QModelIndex index = m_tree->indexAt(Pos);
        return model && m_form->NodeCalendar(model->nodeOf(index)) &&
               TCalendarsRowDelegate::CheckBoxRect(m_tree, index, m_tree->visualRect(index))
                   .adjusted(-2, -2, 2, 2)
                   .contains(Pos);
    }

    bool treeEvent(QEvent *Event)
    {
        // While a name is being edited Del belongs to the text, so the filter lets it through.
        // With a modifier such as Shift it is not taken either.
        const bool del = (Event->type() == QEvent::ShortcutOverride || Event->type() == QEvent::KeyPress) &&
                         static_cast<QKeyEvent *>(Event)->key() == Qt::Key_Delete &&
                         static_cast<QKeyEvent *>(Event)->modifiers() == Qt::NoModifier &&
                         !m_tree->IsEditing();
        if (!del)
            return false;
        // Qt asks with ShortcutOverride before it runs a shortcut. Accepting it makes the same key
        // arrive again as a plain KeyPress, and that second event does the deleting.
        if (Event->type() == QEvent::ShortcutOverride) {
            // The window's item Delete has the same key: in the list it deletes the calendar.
            Event->accept();
            return true;
        }
        // No check is needed here: CalDeleteMIClick works out for itself whether the focused row
        // may be deleted.
        m_form->CalDeleteMIClick();
        return true;
    }

    TTasksForm *m_form;
    TListTreeView *m_tree;
};

} // namespace

// Builds the model first, then the view, the filter and the menus. The model must be set on the
// view before its selection model is connected, because setModel gives the view a new selection
// model and a connection to the old one would be lost.
void TTasksForm::createCalendarsList()
{
    // The pool hands out the row objects that the tree nodes point to, so it has to outlast the
    // nodes.
    FCalendarRows = std::make_unique<TCalendarRowPool>();
    CalendarsModel = new TTreeModel(1, this);
    CalendarsModel->setCheckable(true);
    // Calendars carry a check box; account rows and the add row do not.
    CalendarsModel->setCheckableRow([](const TTreeNode &Node) { return Node.kind == rkItem && Node.item; });
    CalendarsModel->setCellData([this](const TTreeNode &Node, int Column, int Role) -> QVariant {
        // The add row paints its own text; a screen reader reads it from here.
        if (Column == 0 && Role == Qt::AccessibleTextRole && Node.kind == CalendarsAddRowKind)
            return LangText(3951);
        // Display and edit roles give the same name, so the in-place editor opens with the text
        // the row shows.
        if (Column != 0 || (Role != Qt::DisplayRole && Role != Qt::EditRole))
            return {};
        if (const TAccount *account = NodeAccount(&Node))
            return account->Name();
        if (const TCalendar *calendar = NodeCalendar(&Node))
            return calendar->Name();
        return {};
    });
    // The add row can be neither focused nor selected: the keys pass it by, a click pops up its menu.
    CalendarsModel->setRowFlags([](const TTreeNode &Node, Qt::ItemFlags Flags) {
        return Node.kind == CalendarsAddRowKind ? Qt::ItemFlags(Qt::NoItemFlags) : Flags;
    });
    connect(CalendarsModel, &TTreeModel::nodeChecked, this, &TTasksForm::CalendarsVTChecked);

    CalendarsVT = new TListTreeView(this);
    CalendarsVT->setObjectName(QStringLiteral("CalendarsVT"));
    CalendarsVT->setItemDelegate(new TCalendarsRowDelegate(CalendarsVT));
    CalendarsVT->setModel(CalendarsModel);
    CalendarsVT->setHeaderHidden(true);
    // Rows differ in height. With uniform heights Qt would use one row's height for the whole
    // list; LoadCalendarsTree measures the rows after each fill instead.
    CalendarsVT->setUniformRowHeights(false);
    CalendarsVT->setSelectionMode(QAbstractItemView::SingleSelection);
    CalendarsVT->setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);
    CalendarsVT->setContextMenuPolicy(Qt::CustomContextMenu);
    CalendarsVT->NoFocusRect = true;
    CalendarsVT->CanEditCell = [this](const QModelIndex &Cell) {
        return calendarsRowRenamable(CalendarsModel->nodeOf(Cell), *this);
    };
    CalendarsVT->OnCreateEditor = [this](const QModelIndex &Node, int Column) -> IVTEditLink * {
        TTreeNode *node = CalendarsModel->nodeOf(Node);
        if (Column != 0 || !calendarsRowRenamable(node, *this))
            return nullptr;
        // A persistent index follows its row when rows move and turns invalid when the row is
        // removed. A name that is committed after its row has gone is dropped instead of landing
        // on another row.
        const QPersistentModelIndex edited(Node);
        const QString text = Node.data(Qt::EditRole).toString();
        return new TVTTextEdit(text, [this, edited](TListTreeView *, const QString &Value) {
            if (edited.isValid())
                calendarsNewText(CalendarsModel->nodeOf(edited), Value);
        });
    };
    connect(CalendarsVT, &QTreeView::expanded, this,
            [this](const QModelIndex &Row) { CalendarsVTCollExpanded(Row, true); });
    connect(CalendarsVT, &QTreeView::collapsed, this,
            [this](const QModelIndex &Row) { CalendarsVTCollExpanded(Row, false); });
    connect(CalendarsVT, &QWidget::customContextMenuRequested, this, [this](QPoint Pos) {
        const QModelIndex index = CalendarsVT->indexAt(Pos);
        // For a scroll area Qt reports this position in viewport coordinates, so it is the
        // viewport that maps it to the screen.
        const QPoint global = CalendarsVT->viewport()->mapToGlobal(Pos);
        if (CalendarsRowIsAdd(CalendarsModel->nodeOf(index))) {
            AddNewCalPM->popup(global);
            return;
        }
        // A right click selects the row it is on.
        if (index.isValid())
            CalendarsVT->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect |
                                                                      QItemSelectionModel::Rows);
        // Comes after the selection, because the menu states are worked out from the focused row.
        // A right click on empty space leaves the current row alone, and the menu then acts on
        // that one.
        CalendarsPMPopup();
        CalendarsPM->popup(global);
    });
    // Keeps the move and delete actions in step with the current row, whichever way it changed:
    // mouse, keyboard or calendarsFocus.
    connect(CalendarsVT->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &Current, const QModelIndex &Previous) {
                if (CalendarsRowIsAdd(CalendarsModel->nodeOf(Current))) {
                    CalendarsVT->selectionModel()->setCurrentIndex(
                        Previous, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
                    // Going back raises currentChanged once more for the earlier row, and that
                    // inner call updates the actions.
                    return;
                }
                CalMoveUpDownUpdate();
                CalDeleteUpdate();
            });
    auto *input = new TCalendarsInput(this, CalendarsVT);
    // A scroll area gets its mouse events on the viewport and its keys on the widget itself, so
    // the one filter is installed on both.
    CalendarsVT->viewport()->installEventFilter(input);
    CalendarsVT->installEventFilter(input);

    CalendarsPM = new QMenu(this);
    CalendarsPM->setObjectName(QStringLiteral("CalendarsPM"));
    AddNewCalPM = new QMenu(this);
    AddNewCalPM->setObjectName(QStringLiteral("AddNewCalPM"));
    QAction *newCalendar = AddNewCalPM->addAction(QString(), this, [this] { CalAddMIClick(); });
    newCalendar->setObjectName(QStringLiteral("CalNewMI"));
    QAction *addAccount = AddNewCalPM->addAction(QString(), this, [this] { AC2Click(); });
    addAccount->setObjectName(QStringLiteral("AC2"));
    QAction *subscribe = AddNewCalPM->addAction(QString(), this, [] {
        if (CalendarServices().SubscribeCalendar)
            CalendarServices().SubscribeCalendar();
    });
    subscribe->setObjectName(QStringLiteral("CalSubscribeMI"));
    // Texts and availability are set at each opening, so they follow the current language and the
    // services registered by then. The entries are created without text for this reason.
    connect(AddNewCalPM, &QMenu::aboutToShow, this, [this, newCalendar, addAccount, subscribe] {
        newCalendar->setText(LangText(1090));
        addAccount->setText(LangText(1091));
        subscribe->setText(LangText(1092));
        const TCalendarServices &services = CalendarServices();
        addAccount->setEnabled(bool(services.AddCalendarAccount));
        // The order matters: the availability function is called after both functions are known to
        // be set, as calling an empty std::function would throw.
        subscribe->setEnabled(services.SubscribeCalendar && services.SubscribeCalendarAvailable &&
                              services.SubscribeCalendarAvailable());
    });

    CalDelete = new QAction(this);
    CalDelete->setObjectName(QStringLiteral("CalDelete"));
    connect(CalDelete, &QAction::triggered, this, [this] { CalDeleteMIClick(); });
    CalMoveUp = new QAction(this);
    CalMoveUp->setObjectName(QStringLiteral("CalMoveUp"));
    // The tag tells CalMoveUpDownExecute the direction: it reads -1936 as up and any other tag as
    // down.
    SetMenuItemTag(CalMoveUp, -1936);
    connect(CalMoveUp, &QAction::triggered, this, [this] { CalMoveUpDownExecute(CalMoveUp); });
    CalMoveDown = new QAction(this);
    CalMoveDown->setObjectName(QStringLiteral("CalMoveDown"));
    SetMenuItemTag(CalMoveDown, -1937);
    connect(CalMoveDown, &QAction::triggered, this, [this] { CalMoveUpDownExecute(CalMoveDown); });

    CalendarsPM->addAction(QString(), this, [this] { CalAddMIClick(); })
        ->setObjectName(QStringLiteral("CalAddMI"));
    CalendarsPM->addAction(QString(), this, [this] { CalRenameMIClick(); })
        ->setObjectName(QStringLiteral("CalRenameMI"));
    CalendarsPM->addAction(CalDelete);
    CalendarsPM->addSeparator();
    CalColorMI = CalendarsPM->addMenu(QString());
    CalColorMI->setObjectName(QStringLiteral("CalColorMI"));
    // The colour entries are built anew at each opening, because the current colour depends on the
    // calendar in focus.
    connect(CalColorMI, &QMenu::aboutToShow, this, [this] { CalColorMIPopup(); });
    CalendarsPM->addSeparator();
    CalendarsPM->addAction(CalMoveUp);
    CalendarsPM->addAction(CalMoveDown);
    CalendarsPM->addSeparator();
    CalendarsPM->addAction(QString(), this, [this] { CalEditMIClick(); })
        ->setObjectName(QStringLiteral("CalEditMI"));
    calendarsMenuTexts();
    // The pane's other panels are made after the list: their colours follow once the window stands.
    QTimer::singleShot(0, this, [this] { UpdateColors(); });
}

TCalendarList &TTasksForm::Calendars() const
{
    return *Tasks().Calendars();
}

// Notes the selected rows by key, drops the old rows, reads accounts and calendars again, builds
// the rows and focuses the noted row. Calendar and account pointers taken before the call should
// not be used after it; callers keep the id and look the row up with calendarsFocus.
void TTasksForm::LoadCalendarsTree()
{
    // Ignores a call that arrives from within a running fill, and one made before the list exists.
    if (FFillingCalendars || !CalendarsModel)
        return;
    // Not under the user's typing: the fill waits until the in-place edit has ended.
    if (CalendarsVT->IsEditing()) {
        // The flag lets several requests during one edit share a single timer. Each run checks
        // again and waits another 250 ms while the editor is still open.
        if (!FCalendarsFillQueued) {
            FCalendarsFillQueued = true;
            QTimer::singleShot(250, this, [this] {
                FCalendarsFillQueued = false;
                LoadCalendarsTree();
            });
        }
        return;
    }
    FFillingCalendars = true;
    // Resets the flag on each way out of the function, an exception included. If it stayed set,
    // the list would neither reload nor store a check again.
    const auto filled = qScopeGuard([this] { FFillingCalendars = false; });

    // The selection by ids, the focused row first; the rows keep their ids when the objects go.
    QStringList keep;
    // The focused row goes in first because the first key is the one restored at the end. If it is
    // also selected, say as "c7", it is kept once.
    if (const TTreeNode *focused = CalendarsFocusedRow())
        keep << calendarsRowKey(focused);
    if (QItemSelectionModel *selection = CalendarsVT->selectionModel())
        for (const QModelIndex &index : selection->selectedRows())
            if (const TTreeNode *node = CalendarsModel->nodeOf(index);
                node && !keep.contains(calendarsRowKey(node)))
                keep << calendarsRowKey(node);
    keep.removeAll(QString());

    CalendarsVT->CancelEditNode();
    FCalendarRows->Forget();
    CalendarsModel->clear();
    // Emptied after the model, since the old nodes still pointed to the pool's rows.
    FCalendarRows->Clear();

    TCalendarList &calendars = Calendars();
    qint32 toDosCalendar = 0;
    if (FDB->ReadFieldAsInt64(QStringLiteral("select first 1 idToDo from ToDoEditView where ShowInSch=1")) >=
        1)
        toDosCalendar = EnsureToDosCalendar(*FDB, false);

    FAccounts->Load();
    // When private items are hidden, the list is told not to load them, and the row loop also
    // skips any that are present.
    const bool privateHidden = PrivateHiddenInModule[calendarsModuleSlot];
    calendars.SetLoadPrivate(!privateHidden);
    calendars.LoadAll();

    // A list without an ordinary calendar to put events in gets one, in front.
    if (calendars.Count() == 0 || (calendars.Count() == 1 && calendars.Get(0)->CalendarType() != ctTasks)) {
        // One below the first calendar's index: if that is 0 the new one gets -1 and sorts ahead
        // of it. In an empty list it gets 0.
        const qint32 frontIndex = calendars.Count() > 0 ? calendars.Get(0)->Index() - 1 : 0;
        TCalendar *fresh = calendars.AddNew();
        fresh->SetIndex(frontIndex);
        fresh->Store(false);
        // AddNew has put the new calendar last, so its position is named first and the others
        // follow in their old order. With two calendars this gives {1, 0}, with one {0}.
        std::vector<int> order{calendars.Count() - 1};
        for (int i = 0; i + 1 < calendars.Count(); ++i)
            order.push_back(i);
        calendars.Reorder(order);
    }

    // Rows follow the order of the accounts, then that of the calendars. A calendar whose account
    // is not in FAccounts gets no row.
    for (int a = 0; a < FAccounts->Count(); ++a) {
        TAccount *account = FAccounts->Get(a);
        TTreeNode *accountRow = nullptr;
        for (int i = 0; i < calendars.Count(); ++i) {
            TCalendar *calendar = calendars.Get(i);
            if (calendar->idAccount() != account->idAccount())
                continue;
            if (privateHidden && calendar->Status() == isPrivate)
                continue;
            if (calendar->CalendarType() == ctToDos && calendar->idItem() != toDosCalendar)
                continue;
            // The account row is made at its first calendar that passes the filters, so an account
            // with nothing to show does not appear.
            if (!accountRow)
                accountRow =
                    CalendarsModel->addAccount(CalendarsModel->root(), FCalendarRows->AccountRow(account));
            TTreeNode *row = CalendarsModel->addItem(accountRow, FCalendarRows->CalendarRow(calendar));
            CalendarsModel->setNodeChecked(row, calendar->Selected());
        }
        if (accountRow)
            CalendarsVT->setExpanded(CalendarsModel->indexOf(accountRow), !account->Collapsed());
    }

    // The selection comes back by ids (the list selects one row at a time); the add row is never
    // part of it.
    if (!keep.isEmpty())
        calendarsFocus(keep.first());
    // Last child of the root, beside the account rows. Code that walks the root's children or
    // steps to the next sibling has to reckon with it, as StoreCalendarsOrder and
    // CalMoveUpDownUpdate do.
    CalendarsModel->addRow(CalendarsModel->root(), CalendarsAddRowKind);
    RecalcNodeHeights(CalendarsVT);
}

// The cast relies on rkItem nodes of this tree holding rows made by the pool's CalendarRow. Gives
// null for a null node, an account row and the add row, so callers can pass any node.
TCalendar *TTasksForm::NodeCalendar(const TTreeNode *Node) const
{
    if (!Node || !Node->item || Node->kind != rkItem)
        return nullptr;
    return static_cast<const TCalendarRowItem *>(Node->item)->Calendar;
}

// Gives null for anything but an account row, a null node included. The cast relies on the account
// rows coming from the pool's AccountRow.
TAccount *TTasksForm::NodeAccount(const TTreeNode *Node) const
{
    if (!Node || !Node->account)
        return nullptr;
    return static_cast<const TAccountRowItem *>(Node->account)->Account;
}

bool TTasksForm::CalendarsRowIsAdd(const TTreeNode *Node) const
{
    return Node && Node->kind == CalendarsAddRowKind;
}

// Climbs until the node's parent is the root, which has no parent itself. A calendar row goes up
// one step to its account; an account row stays where it is. A null node and the add row give
// LocalAccountID.
qint32 TTasksForm::NodeAccountID(const TTreeNode *Node) const
{
    while (Node && Node->parent && Node->parent->parent)
        Node = Node->parent;
    if (!Node || !Node->account)
        return LocalAccountID;
    return qint32(Node->account->idAccount());
}

// Gives null for the add row as well, so callers need not test for it.
TTreeNode *TTasksForm::CalendarsFocusedRow() const
{
    if (!CalendarsVT || !CalendarsModel)
        return nullptr;
    TTreeNode *node = CalendarsModel->nodeOf(CalendarsVT->currentIndex());
    return CalendarsRowIsAdd(node) ? nullptr : node;
}

TCalendar *TTasksForm::FocusedCalendar() const
{
    const TTreeNode *node = CalendarsFocusedRow();
    // An account row's parent is the root.
    if (!node || !node->parent || node->parent == CalendarsModel->root())
        return nullptr;
    return NodeCalendar(node);
}

qint32 TTasksForm::FocusedCalendarAccount() const
{
    const TTreeNode *node = CalendarsFocusedRow();
    // Without a focused row the first account is taken. In a list without accounts the first child
    // is the add row, and NodeAccountID turns that into LocalAccountID.
    if (!node && CalendarsModel && CalendarsModel->root()->childCount() > 0)
        node = CalendarsModel->root()->child(0);
    return NodeAccountID(node);
}

// Writes the order of the rows on screen back to the objects and stores it. Calendars and accounts
// that have no row keep the index they had.
void TTasksForm::StoreCalendarsOrder()
{
    TTreeNode *root = CalendarsModel->root();
    for (int a = 0; a < root->childCount(); ++a) {
        TTreeNode *accountRow = root->child(a);
        // Positions start again at 0 in each account: accounts with two and three calendars give
        // 0, 1 and 0, 1, 2.
        for (int c = 0; c < accountRow->childCount(); ++c)
            if (TCalendar *calendar = NodeCalendar(accountRow->child(c)))
                calendar->SetIndex(c);
    }
    Calendars().Store(false);
    // The add row is among these children too; NodeAccount gives null for it, so it takes no
    // index.
    for (int a = 0; a < root->childCount(); ++a)
        if (TAccount *account = NodeAccount(root->child(a)))
            account->SetIndex(a);
    FAccounts->StoreIndex();
}

// Node already holds the new state when this runs. The calendar is stored and the busy counts are
// marked stale before the view is rebuilt, so the rebuild starts from the new selection.
void TTasksForm::CalendarsVTChecked(TTreeNode *Node)
{
    if (FFillingCalendars)
        return;
    TCalendar *calendar = NodeCalendar(Node);
    if (!calendar)
        return;
    calendar->SetSelected(Node->checked);
    calendar->Store(false);
    MarkBusyCountsStale();
    RebuildView(true, false, QString(), false);
}

void TTasksForm::CalendarsVTCollExpanded(const QModelIndex &Row, bool Expanded)
{
    if (FFillingCalendars)
        return;
    if (TAccount *account = NodeAccount(CalendarsModel->nodeOf(Row))) {
        account->SetCollapsed(!Expanded);
        account->Store(false);
    }
    // A double click on an account row expands or collapses it first, and the queued
    // CalendarsVTDblClick then finds this fresh tick.
    LastCalendarsToggleTick = calendarsTick();
}

// Makes the pressed row current. A press on the row already in focus changes nothing, and one on
// empty space keeps the current row.
void TTasksForm::CalendarsVTClick(QPoint Pos)
{
    const QModelIndex index = CalendarsVT->indexAt(Pos);
    TTreeNode *node = CalendarsModel->nodeOf(index);
    if (!index.isValid() || !node || CalendarsRowIsAdd(node) || node == CalendarsFocusedRow())
        return;
    CalendarsVT->selectionModel()->setCurrentIndex(
        index.siblingAtColumn(0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

// On empty space it adds a calendar, on a calendar it opens the properties, on an account it does
// nothing more. It can ask for the focused calendar because the press before it has made that row
// current.
void TTasksForm::CalendarsVTDblClick(QPoint Pos)
{
    const quint32 now = calendarsTick();
    if (CalendarView::ViewEditDblClickIgnored(now, LastCalendarsToggleTick))
        return;
    if (!CalendarsVT->indexAt(Pos).isValid())
        CalAddMIClick();
    else if (FocusedCalendar())
        CalEditMIClick();
    else
        return;
    // Read anew, since the dialog may have been open for a long time and the value in now would be
    // stale.
    LastCalendarsToggleTick = calendarsTick();
}

// Has to run just before CalendarsPM is shown, with the right row already in focus. The entry for
// a new calendar is left alone and stays enabled for any row.
void TTasksForm::CalendarsPMPopup()
{
    calendarsMenuTexts();
    const CalendarView::TCalendarsMenuStates states =
        CalendarView::CalendarsMenuStates(calendarsMenuRow(CalendarsFocusedRow(), *this));
    for (QAction *action : CalendarsPM->actions()) {
        if (action->objectName() == QLatin1String("CalEditMI"))
            action->setEnabled(states.Edit);
        else if (action->objectName() == QLatin1String("CalRenameMI"))
            action->setEnabled(states.Rename);
    }
    CalColorMI->menuAction()->setEnabled(states.Color);
    CalMoveUpDownUpdate();
    CalDeleteUpdate();
}

void TTasksForm::CalAddMIClick()
{
    TCalendarList &calendars = Calendars();
    TCalendar *calendar = calendars.AddNew();
    // The new calendar joins the account of the focused row, whether that row is the account or
    // one of its calendars.
    calendar->SetidAccount(FocusedCalendarAccount());
    const bool stored =
        CalendarPropertiesHook ? CalendarPropertiesHook(calendar) : ShowCalendarProperties(this, calendar);
    if (!stored) {
        // Never stored: it leaves no trace.
        const int index = calendars.IndexOfItem(calendar);
        if (index >= 0)
            calendars.Delete(index);
        return;
    }
    // Read before the reload, after which the pointer must not be used.
    const qint64 id = calendar->idItem();
    LoadCalendarsTree();
    calendarsFocus(QStringLiteral("c%1").arg(id));
}

void TTasksForm::AC2Click()
{
    SaveData();
    if (CalendarServices().AddCalendarAccount)
        CalendarServices().AddCalendarAccount();
}

// Opens the in-place editor and returns; the new name arrives later in calendarsNewText through
// the callback given to the editor.
void TTasksForm::CalRenameMIClick()
{
    if (TTreeNode *node = CalendarsFocusedRow())
        CalendarsVT->EditNode(CalendarsModel->indexOf(node));
}

void TTasksForm::CalEditMIClick()
{
    TCalendar *calendar = FocusedCalendar();
    // Tested here as well as in the menu states, because a double click comes straight to this
    // method.
    if (!calendar || calendar->CalendarType() == ctToDos)
        return;
    const qint64 id = calendar->idItem();
    const bool stored =
        CalendarPropertiesHook ? CalendarPropertiesHook(calendar) : ShowCalendarProperties(this, calendar);
    if (!stored)
        return;
    LoadCalendarsTree();
    calendarsFocus(QStringLiteral("c%1").arg(id));
    // A new colour shows on the events.
    RebuildView(true, false, QString(), false);
}

void TTasksForm::CalColorMIPopup()
{
    const TCalendar *calendar = FocusedCalendar();
    // clNone stands for no colour, and also for a focus that is not on a calendar.
    const TColor current = calendar ? TColor(calendar->Color()) : clNone;
    BuildItemColorMenu(
        CalColorMI, [this](QAction *Entry) { CalColorMIClick(Entry); }, current, ItemColorTable);
    // The custom entry shows the calendar's own colour, the window colour when it has none.
    if (QAction *custom = CalColorMI->actions().value(CalColorMI->actions().size() - 1)) {
        // The custom entry is the last one. For an empty menu the index is -1, where value() gives
        // null, and no icon is drawn.
        QPixmap square(16, 16);
        square.fill(Qt::transparent);
        QPainter painter(&square);
        painter.setPen(CalColorMI->palette().color(QPalette::Text));
        painter.setBrush(current == clNone ? CalColorMI->palette().color(QPalette::Base) : ToQColor(current));
        // The one-pixel outline makes this rectangle cover pixels 2 to 13, which leaves two clear
        // pixels on every side of the 16.
        painter.drawRect(QRect(2, 2, 11, 11));
        custom->setIcon(QIcon(square));
    }
}

void TTasksForm::CalColorMIClick(QAction *Entry)
{
    TCalendar *calendar = FocusedCalendar();
    if (!calendar || !Entry)
        return;
    // An entry's tag is the colour itself, except for -1, which asks the user to pick one.
    // Cancelling the choice leaves the calendar as it was.
    TColor color = TColor(MenuItemTag(Entry));
    if (MenuItemTag(Entry) == -1) {
        color = clNone;
        bool chosen = false;
        if (ChooseColorHook) {
            chosen = ChooseColorHook(color);
        } else {
            const QColor picked = QColorDialog::getColor(QColor(), this);
            chosen = picked.isValid();
            if (chosen)
                color = FromQColor(picked);
        }
        if (!chosen)
            return;
    }
    if (calendar->CalendarType() == ctSubscription) {
        // The subscription's profiles carry the colour too; the list is read again from them.
        UpdateFeedNameAndColor(*FDB, calendar->idItem(), calendar->Name(), qint32(color));
        const qint64 id = calendar->idItem();
        LoadCalendarsTree();
        calendarsFocus(QStringLiteral("c%1").arg(id));
    } else {
        calendar->SetColor(qint32(color));
        calendar->Store(false);
        // The calendar object stays the same here, so a repaint is enough and the rows need no
        // reload.
        CalendarsVT->viewport()->update();
    }
    RebuildView(true, false, QString(), false);
}

// Rows move among their siblings: calendars inside their account, accounts among accounts. The
// last account has the add row after it, which does not count as a place to move to.
void TTasksForm::CalMoveUpDownUpdate()
{
    const TTreeNode *node = CalendarsFocusedRow();
    CalMoveUp->setEnabled(node && node->previousSibling());
    const TTreeNode *next = node ? node->nextSibling() : nullptr;
    CalMoveDown->setEnabled(next && !CalendarsRowIsAdd(next));
}

void TTasksForm::CalMoveUpDownExecute(QAction *Sender)
{
    // The enabled state may be out of date, so it is worked out again. Once it is, an enabled
    // action also guarantees that the sibling used below exists.
    CalMoveUpDownUpdate();
    TTreeNode *node = CalendarsFocusedRow();
    if (!node || !Sender || !Sender->isEnabled())
        return;
    const bool up = MenuItemTag(Sender) == -1936;
    if (up)
        CalendarsModel->moveNode(node, node->previousSibling(), TAttachMode::InsertBefore);
    else
        CalendarsModel->moveNode(node, node->nextSibling(), TAttachMode::InsertAfter);
    // The order is read from the rows, so the node has to be moved first.
    StoreCalendarsOrder();
    CalMoveUpDownUpdate();
}

void TTasksForm::CalDeleteUpdate()
{
    const TTreeNode *node = CalendarsFocusedRow();
    const TCalendar *calendar = FocusedCalendar();
    // Counts over the whole list, including calendars without a row. With one own calendar, one
    // read-only and the to-dos calendar the count is 1.
    int writable = 0;
    TCalendarList &calendars = Calendars();
    for (int i = 0; i < calendars.Count(); ++i)
        if (!calendars.Get(i)->IsReadOnly() && calendars.Get(i)->CalendarType() != ctToDos)
            ++writable;
    CalDelete->setEnabled(CalendarView::CalendarDeleteAllowed(calendarsMenuRow(node, *this),
                                                              CalendarsVT->IsEditing(), writable,
                                                              calendar && !calendar->NetworkReadOnly()));
}

// Serves both the menu and the Del key. The key does not open the menu, so the enabled state is
// worked out here first and then decides whether to go on.
void TTasksForm::CalDeleteMIClick()
{
    CalDeleteUpdate();
    TCalendar *calendar = FocusedCalendar();
    if (!calendar || !CalDelete->isEnabled())
        return;
    const auto ask = [this](const QString &Text, const QString &Caption, unsigned Flags) {
        return CalendarsMessageHook ? CalendarsMessageHook(Text, Caption, Flags)
                                    : ShowWindowMessageBox(this, Text, Caption, Flags);
    };
    // A calendar can pass the rule above and still be read-only by its status or its own flag. The
    // user is then told so, and nothing is deleted.
    if (calendar->StatusReadOnly() || calendar->ReadOnly()) {
        ask(LangText(215), LangText(81), MB_OK | MB_ICONWARNING);
        return;
    }
    if (ask(LangText(3952), LangText(82), MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    // If no profiles are deleted for a subscription, it goes on below and is deleted like any
    // other calendar.
    const qint64 id = calendar->idItem();
    // A subscription goes with its profiles, which take their calendar along.
    if (calendar->CalendarType() == ctSubscription && DeleteFeedSyncProfiles(*FDB, id)) {
        LoadCalendarsTree();
        RebuildView(false, false, QString(), false);
        return;
    }
    // The row goes while the calendar still exists, because taking it out can change the current
    // row and so run the update methods. No row is left pointing to a deleted calendar.
    CalendarsModel->deleteNode(CalendarsFocusedRow());
    // The database moves the calendar's events to the trash with it.
    Calendars().DeleteItem(calendar, true, false);
    LoadCalendarsTree();
    MarkBusyCountsStale();
    RebuildView(false, false, QString(), false);
}

// Each widget is tested for itself, so the method can be called before all of them have been made.
void TTasksForm::UpdateColors()
{
    const bool dark = UseDarkTheme();
    if (CalendarsVT) {
        QPalette palette = CalendarsVT->palette();
        palette.setColor(QPalette::Base, dark ? QColor(0x14, 0x14, 0x14) : QColor(0xF3, 0xF2, 0xF1));
        palette.setColor(QPalette::Window, palette.color(QPalette::Base));
        CalendarsVT->setPalette(palette);
        // The viewport paints the list's background, so it is given the same palette as the tree.
        CalendarsVT->viewport()->setPalette(palette);
        CalendarsVT->DarkTheme = dark;
        CalendarsVT->viewport()->update();
    }
    if (CalendarPan) {
        QPalette palette = CalendarPan->palette();
        palette.setColor(QPalette::Window, dark ? QColor(0x1F, 0x1F, 0x1F) : QColor(0xFA, 0xFA, 0xFA));
        CalendarPan->setPalette(palette);
        // Without this a plain child widget does not fill itself with the Window colour, and the
        // new colour would not show.
        CalendarPan->setAutoFillBackground(true);
    }
    if (WeekLab) {
        QPalette palette = WeekLab->palette();
        palette.setColor(QPalette::WindowText,
                         dark ? QColor(0x68, 0x68, 0x68) : QApplication::palette().color(QPalette::Dark));
        WeekLab->setPalette(palette);
    }
}

// Called at creation and again before each opening of the menu, so a change of language shows at
// the next one. Entries without a member of their own are found by object name, which therefore
// has to match the one set in createCalendarsList.
void TTasksForm::calendarsMenuTexts()
{
    for (QAction *action : CalendarsPM->actions()) {
        const QString name = action->objectName();
        if (name == QLatin1String("CalAddMI"))
            action->setText(LangText(801));
        else if (name == QLatin1String("CalRenameMI"))
            action->setText(LangText(421));
        else if (name == QLatin1String("CalEditMI"))
            action->setText(LangText(184));
    }
    // Del works in the list only (the item Delete owns the key elsewhere in the window); the
    // menu still names it.
    CalDelete->setText(LangText(34) + QLatin1Char('\t') +
                       QKeySequence(Qt::Key_Delete).toString(QKeySequence::NativeText));
    CalColorMI->setTitle(LangText(2001));
    CalMoveUp->setText(LangText(1936));
    CalMoveDown->setText(LangText(1937));
}

// Stores the name typed in the list, for an account or for a calendar. For any other node it just
// repaints.
void TTasksForm::calendarsNewText(TTreeNode *Node, const QString &Text)
{
    if (TAccount *account = NodeAccount(Node)) {
        account->SetName(Text);
        account->Store(false);
    } else if (TCalendar *calendar = NodeCalendar(Node)) {
        if (calendar->CalendarType() == ctSubscription) {
            // This call writes name and colour together, so the present colour is passed along to
            // keep it.
            UpdateFeedNameAndColor(*FDB, calendar->idItem(), Text, calendar->Color());
            // The edit is still ending: the list is read again after it.
            QTimer::singleShot(0, this, [this] { LoadCalendarsTree(); });
        } else {
            calendar->SetName(Text);
            calendar->Store(false);
        }
    }
    CalendarsVT->viewport()->update();
}

// Makes the row with this key the current one. If no row has it, for example because the calendar
// is now hidden, the current row stays. Key must not be empty, as the add row's key is empty and
// would match.
void TTasksForm::calendarsFocus(const QString &Key)
{
    for (TTreeNode *node : CalendarsModel->allNodes()) {
        if (calendarsRowKey(node) == Key) {
            CalendarsVT->selectionModel()->setCurrentIndex(CalendarsModel->indexOf(node),
                                                           QItemSelectionModel::ClearAndSelect |
                                                               QItemSelectionModel::Rows);
            return;
        }
    }
}
