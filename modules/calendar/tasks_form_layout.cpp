#include "modules/calendar/tasks_form.h"

#include "app/widgets/control_routines.h"
#include "app/widgets/tree_view.h"
#include "modules/calendar/calendar_frame.h"

#include <QBoxLayout>
#include <QListWidget>
#include <QMenu>
#include <QSplitter>
#include <QTimer>

void TTasksForm::createSidePanels()
{
    FMiniCalendarHeight = ScaleToDPI(200);
    Splitter2 = new QSplitter(Qt::Horizontal, this);
    Splitter2->setObjectName(QStringLiteral("Splitter2"));
    Splitter2->setChildrenCollapsible(false);

    CalendarsPan = new QWidget(Splitter2);
    CalendarsPan->setObjectName(QStringLiteral("CalendarsPan"));
    auto *left = new QVBoxLayout(CalendarsPan);
    left->setContentsMargins(0, 0, 0, 0);
    left->setSpacing(0);
    Splitter3 = new QSplitter(Qt::Vertical, CalendarsPan);
    Splitter3->setObjectName(QStringLiteral("Splitter3"));
    left->addWidget(Splitter3);
    createCalendarsList();
    Splitter3->addWidget(CalendarsVT);
    CalendarPan = new QWidget(Splitter3);
    CalendarPan->setObjectName(QStringLiteral("CalendarPan"));
    Splitter3->addWidget(CalendarPan);
    Splitter3->setStretchFactor(0, 1);
    Splitter3->setStretchFactor(1, 0);

    TablePan = new QWidget(Splitter2);
    TablePan->setObjectName(QStringLiteral("TablePan"));
    auto *main = new QVBoxLayout(TablePan);
    main->setContentsMargins(0, 0, 0, 0);
    main->setSpacing(0);
    main->addWidget(SearchBar);
    main->addWidget(PlannerPan, 1);
    BirthdayLB = new QListWidget(TablePan);
    BirthdayLB->setObjectName(QStringLiteral("BirthdayLB"));
    BirthdayLB->hide();
    main->addWidget(BirthdayLB);
    Splitter2->addWidget(CalendarsPan);
    Splitter2->addWidget(TablePan);
    Splitter2->setStretchFactor(0, 0);
    Splitter2->setStretchFactor(1, 1);
    Splitter2->setSizes({ScaleToDPI(220), ScaleToDPI(800)});

    ScrollTimer = new QTimer(this);
    ScrollTimer->setObjectName(QStringLiteral("ScrollTimer"));
    ScrollTimer->setInterval(25);
    connect(ScrollTimer, &QTimer::timeout, this, &TTasksForm::ScrollTimerTimer);

    createViewOptions();
    wireCalendarDrops();
}

QList<TCalendarFrame *> TTasksForm::MonthCalendars() const
{
    return FMonthCalendars;
}

void TTasksForm::BuildMonthCalendars()
{
}
void TTasksForm::SyncMonthCalendars()
{
}
void TTasksForm::UpdateMonthCalendars()
{
}
void TTasksForm::MonthCalendarDateChanged(TCalendarFrame *)
{
}
void TTasksForm::PlaceTodayInMonthView()
{
}
void TTasksForm::Splitter2Moved()
{
}
int TTasksForm::Splitter3CanResize(int NewSize) const
{
    return NewSize;
}
void TTasksForm::Splitter3Moved()
{
}
void TTasksForm::WeekSMIPopup(QMenu *)
{
}
void TTasksForm::ViewSizeItemClick(QAction *)
{
}
void TTasksForm::ScrollTimerTimer()
{
}
void TTasksForm::CustToolbarPMPopup(QPoint)
{
}
void TTasksForm::CustToolbarMIClick()
{
}
void TTasksForm::RemoveTBItemMIClick(QAction *)
{
}
