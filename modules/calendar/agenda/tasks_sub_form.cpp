#include "modules/calendar/agenda/tasks_sub_form.h"

#include "app/widgets/tree_model.h"
#include "items/views/task_view.h"
#include "modules/calendar/agenda/agenda_delegate.h"
#include "modules/calendar/agenda/agenda_tree_view.h"

#include <QMenu>
#include <QTimer>
#include <QVBoxLayout>

bool TTasksSubForm::TodayTasksChanged = false;
bool TTasksSubForm::SideBarTasksChanged = false;
bool TTasksSubForm::TodayCategoriesChanged = false;
bool TTasksSubForm::SideBarCategoriesChanged = false;

TAgendaToDoPaneServices &AgendaToDoPaneServices()
{
    static TAgendaToDoPaneServices services;
    return services;
}

TTasksSubForm::TTasksSubForm(TDB *DB, TAgendaHost Host, QWidget *Parent)
    : TSyncForm(Parent), FDB(DB), FHost(Host)
{
    FormCreate();
}

TTasksSubForm::~TTasksSubForm() = default;

void TTasksSubForm::FormCreate()
{
    FView = std::make_unique<TTaskView>(FDB);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    TasksModel = new TTreeModel(2, this);
    TasksVT = new TAgendaTreeView(this, this);
    TasksVT->setObjectName(QStringLiteral("TasksVT"));
    TasksVT->setModel(TasksModel);
    TasksDelegate = new TAgendaDelegate(this);
    TasksVT->setItemDelegate(TasksDelegate);
    layout->addWidget(TasksVT);
    ScrollTimer = new QTimer(this);
    ScrollTimer->setInterval(25);
    CreatePaintState();
    CreateActions();
}

TTaskList &TTasksSubForm::Tasks() const
{
    return FView->Tasks();
}
void TTasksSubForm::UpdateData()
{
}
void TTasksSubForm::SaveData()
{
}
QString TTasksSubForm::GetSelection(bool)
{
    return {};
}
QString TTasksSubForm::GetDisplayed()
{
    return {};
}
void TTasksSubForm::LanguageChanged()
{
    TSyncForm::LanguageChanged();
}
void TTasksSubForm::SelectRecords(const QString &)
{
}
void TTasksSubForm::UpdateWeather()
{
}
void TTasksSubForm::SetUndoStack(TUndoStack *Stack)
{
    FUndoStack = Stack;
}
Agenda::TAgendaRange TTasksSubForm::Range() const
{
    return {};
}
int TTasksSubForm::VisibleDaysCount() const
{
    return 0;
}
TDateTime TTasksSubForm::BaseDate() const
{
    return FSideBarDate;
}
int TTasksSubForm::RowOfNode(const TTreeNode *Node) const
{
    return FRowOfNode.value(Node, -1);
}
int TTasksSubForm::RowOfIndex(const QModelIndex &Index) const
{
    return RowOfNode(TasksModel->nodeOf(Index));
}
TTreeNode *TTasksSubForm::NodeOfRow(int Row) const
{
    return Row >= 0 && size_t(Row) < FNodeOfRow.size() ? FNodeOfRow[size_t(Row)] : nullptr;
}
QModelIndex TTasksSubForm::IndexOfRow(int Row, int Column) const
{
    const TTreeNode *node = NodeOfRow(Row);
    return node ? TasksModel->indexOf(node, Column) : QModelIndex();
}
TBaseTask *TTasksSubForm::ItemOfRow(int) const
{
    return nullptr;
}
int TTasksSubForm::FocusedRow() const
{
    return -1;
}
TBaseTask *TTasksSubForm::FocusedItem() const
{
    return nullptr;
}
TDateTime TTasksSubForm::DateOfRow(int) const
{
    return 0;
}
QStringList TTasksSubForm::SelectedIDs(bool) const
{
    return {};
}
void TTasksSubForm::RebuildList(const QString &)
{
}
void TTasksSubForm::WMDataChanged()
{
}
void TTasksSubForm::WMRefreshView()
{
}
void TTasksSubForm::HandleEventPaneDBEvent(const QString &)
{
}
void TTasksSubForm::WeatherReceived()
{
}
bool TTasksSubForm::event(QEvent *Event)
{
    return TSyncForm::event(Event);
}
void TTasksSubForm::showEvent(QShowEvent *Event)
{
    TSyncForm::showEvent(Event);
}
void TTasksSubForm::hideEvent(QHideEvent *Event)
{
    TSyncForm::hideEvent(Event);
}
void TTasksSubForm::FillList()
{
}
void TTasksSubForm::StartLoad()
{
}
bool &TTasksSubForm::TasksChangedFlag()
{
    return FHost == TAgendaHost::Today ? TodayTasksChanged : SideBarTasksChanged;
}
bool &TTasksSubForm::CategoriesChangedFlag()
{
    return FHost == TAgendaHost::Today ? TodayCategoriesChanged : SideBarCategoriesChanged;
}
QList<Agenda::TAgendaItemFacts> TTasksSubForm::ItemFacts() const
{
    return {};
}
