#include "modules/calendar/tasks_form.h"

#include "app/widgets/tree_model.h"
#include "app/widgets/tree_view.h"
#include "items/core/accounts.h"
#include "items/modules/calendar_list.h"
#include "items/modules/event_list.h"
#include "items/views/task_view.h"
#include "modules/calendar/tasks_calendars_rows.h"

#include "app/start/settings.h"
#include "db/db_connection.h"
#include "items/modules/default_calendars.h"

#include <QItemSelectionModel>
#include <QMenu>
#include <QScopeGuard>

#include <vector>

quint32 LastCalendarsToggleTick = 0;

namespace {

// The calendar module's slot in the per-module settings.
constexpr int calendarsModuleSlot = 1;

} // namespace

void TTasksForm::createCalendarsList()
{
    FCalendarRows = std::make_unique<TCalendarRowPool>();
    CalendarsModel = new TTreeModel(1, this);
    CalendarsVT = new TListTreeView(this);
    CalendarsVT->setObjectName(QStringLiteral("CalendarsVT"));
    CalendarsVT->setModel(CalendarsModel);
    CalendarsVT->setHeaderHidden(true);
    CalendarsPM = new QMenu(this);
    CalendarsPM->setObjectName(QStringLiteral("CalendarsPM"));
    AddNewCalPM = new QMenu(this);
    AddNewCalPM->setObjectName(QStringLiteral("AddNewCalPM"));
}

TCalendarList &TTasksForm::Calendars() const
{
    return *Tasks().Calendars();
}

void TTasksForm::LoadCalendarsTree()
{
    if (FFillingCalendars || !CalendarsModel)
        return;
    FFillingCalendars = true;
    const auto filled = qScopeGuard([this] { FFillingCalendars = false; });

    // The selection by ids, the focused row first; the rows keep their ids when the objects go.
    QStringList keep;
    const auto rowKey = [](const TTreeNode *Node) {
        if (Node->account)
            return QStringLiteral("a%1").arg(Node->account->idAccount());
        if (Node->item)
            return QStringLiteral("c%1").arg(Node->item->idItem());
        return QString();
    };
    if (const TTreeNode *focused = CalendarsFocusedRow())
        keep << rowKey(focused);
    if (QItemSelectionModel *selection = CalendarsVT->selectionModel())
        for (const QModelIndex &index : selection->selectedRows())
            if (const TTreeNode *node = CalendarsModel->nodeOf(index); node && !keep.contains(rowKey(node)))
                keep << rowKey(node);
    keep.removeAll(QString());

    CalendarsVT->CancelEditNode();
    FCalendarRows->Forget();
    CalendarsModel->clear();
    FCalendarRows->Clear();

    TCalendarList &calendars = Calendars();
    qint32 toDosCalendar = 0;
    if (FDB->ReadFieldAsInt64(
            QStringLiteral("select first 1 idToDo from ToDoEditView where ShowInSch=1")) >= 1)
        toDosCalendar = EnsureToDosCalendar(*FDB, false);

    FAccounts->Load();
    const bool privateHidden = PrivateHiddenInModule[calendarsModuleSlot];
    calendars.SetLoadPrivate(!privateHidden);
    calendars.LoadAll();

    // A list without an ordinary calendar to put events in gets one, in front.
    if (calendars.Count() == 0 || (calendars.Count() == 1 && calendars.Get(0)->CalendarType() != ctTasks)) {
        const qint32 frontIndex = calendars.Count() > 0 ? calendars.Get(0)->Index() - 1 : 0;
        TCalendar *fresh = calendars.AddNew();
        fresh->SetIndex(frontIndex);
        fresh->Store(false);
        std::vector<int> order{calendars.Count() - 1};
        for (int i = 0; i + 1 < calendars.Count(); ++i)
            order.push_back(i);
        calendars.Reorder(order);
    }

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
            if (!accountRow)
                accountRow =
                    CalendarsModel->addAccount(CalendarsModel->root(), FCalendarRows->AccountRow(account));
            TTreeNode *row = CalendarsModel->addItem(accountRow, FCalendarRows->CalendarRow(calendar));
            CalendarsModel->setNodeChecked(row, calendar->Selected());
        }
        if (accountRow)
            CalendarsVT->setExpanded(CalendarsModel->indexOf(accountRow), !account->Collapsed());
    }

    // The selection comes back by ids; the add row is never part of it.
    QItemSelectionModel *selection = CalendarsVT->selectionModel();
    bool first = true;
    for (const QString &key : std::as_const(keep)) {
        TTreeNode *found = nullptr;
        for (TTreeNode *node : CalendarsModel->allNodes())
            if (rowKey(node) == key) {
                found = node;
                break;
            }
        if (!found)
            continue;
        const QModelIndex index = CalendarsModel->indexOf(found);
        if (first)
            selection->setCurrentIndex(index,
                                       QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        else
            selection->select(index, QItemSelectionModel::Select | QItemSelectionModel::Rows);
        first = false;
    }
    CalendarsModel->addRow(CalendarsModel->root(), CalendarsAddRowKind);
    RecalcNodeHeights(CalendarsVT);
}

TCalendar *TTasksForm::NodeCalendar(const TTreeNode *Node) const
{
    if (!Node || !Node->item || Node->kind != rkItem)
        return nullptr;
    return static_cast<const TCalendarRowItem *>(Node->item)->Calendar;
}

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

qint32 TTasksForm::NodeAccountID(const TTreeNode *Node) const
{
    while (Node && Node->parent && Node->parent->parent)
        Node = Node->parent;
    if (!Node || !Node->account)
        return LocalAccountID;
    return qint32(Node->account->idAccount());
}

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
    if (!node && CalendarsModel && CalendarsModel->root()->childCount() > 0)
        node = CalendarsModel->root()->child(0);
    return NodeAccountID(node);
}

void TTasksForm::StoreCalendarsOrder()
{
}
void TTasksForm::CalendarsVTChecked(TTreeNode *)
{
}
void TTasksForm::CalendarsVTCollExpanded(const QModelIndex &, bool)
{
}
void TTasksForm::CalendarsVTClick(QPoint)
{
}
void TTasksForm::CalendarsVTDblClick(QPoint)
{
}
void TTasksForm::CalendarsPMPopup()
{
}
void TTasksForm::CalAddMIClick()
{
}
void TTasksForm::AC2Click()
{
}
void TTasksForm::CalRenameMIClick()
{
}
void TTasksForm::CalEditMIClick()
{
}
void TTasksForm::CalColorMIPopup()
{
}
void TTasksForm::CalColorMIClick(QAction *)
{
}
void TTasksForm::CalMoveUpDownUpdate()
{
}
void TTasksForm::CalMoveUpDownExecute(QAction *)
{
}
void TTasksForm::CalDeleteUpdate()
{
}
void TTasksForm::CalDeleteMIClick()
{
}
void TTasksForm::UpdateColors()
{
}
