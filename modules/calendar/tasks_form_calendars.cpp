#include "modules/calendar/tasks_form.h"

#include "app/widgets/tree_model.h"
#include "app/widgets/tree_view.h"
#include "items/core/accounts.h"
#include "items/modules/calendar_list.h"
#include "items/modules/event_list.h"
#include "items/views/task_view.h"
#include "modules/calendar/tasks_calendars_rows.h"

#include <QMenu>

quint32 LastCalendarsToggleTick = 0;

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
}
TCalendar *TTasksForm::NodeCalendar(const TTreeNode *) const
{
    return nullptr;
}
TAccount *TTasksForm::NodeAccount(const TTreeNode *) const
{
    return nullptr;
}
bool TTasksForm::CalendarsRowIsAdd(const TTreeNode *) const
{
    return false;
}
qint32 TTasksForm::NodeAccountID(const TTreeNode *) const
{
    return 1;
}
TTreeNode *TTasksForm::CalendarsFocusedRow() const
{
    return nullptr;
}
TCalendar *TTasksForm::FocusedCalendar() const
{
    return nullptr;
}
qint32 TTasksForm::FocusedCalendarAccount() const
{
    return 1;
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
