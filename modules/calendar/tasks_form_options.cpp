#include "modules/calendar/tasks_form.h"

#include <QAction>
#include <QListWidget>
#include <QMenu>

void TTasksForm::createViewOptions()
{
    auto action = [this](const char *Name) {
        auto *a = new QAction(this);
        a->setObjectName(QLatin1String(Name));
        return a;
    };
    AllDaySortMI = action("AllDaySortMI");
    AutoScaleMI = action("AutoScaleMI");
    AutoScaleMMI = action("AutoScaleMMI");
    QuickAddBar = action("QuickAddBar");
    InGroups = action("InGroups");
    ToDoGridLinesMI = action("ToDoGridLinesMI");
    ToDoAlternateLinesMI = action("ToDoAlternateLinesMI");
}

void TTasksForm::UpdateBirthdayList()
{
}
void TTasksForm::BirthdayLBDblClick()
{
}
void TTasksForm::AllDaySortMIClick()
{
}
void TTasksForm::AutoScaleExecute()
{
}
void TTasksForm::QuickAddBarExecute()
{
}
void TTasksForm::QuickAddBarUpdate()
{
}
void TTasksForm::InGroupsExecute()
{
}
void TTasksForm::InGroupsUpdate()
{
}
void TTasksForm::ToDoGridLinesMIClick()
{
}
void TTasksForm::ToDoAlternateLinesMIClick()
{
}
void TTasksForm::TaskViewMIPopup()
{
}
void TTasksForm::SplitModeMIPopup()
{
}
