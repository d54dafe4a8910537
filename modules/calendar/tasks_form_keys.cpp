#include "modules/calendar/tasks_form.h"

#include <QKeyEvent>

TDateTime GetCalendarCurrentDate()
{
    return CalendarCurrentDate;
}

void SetCalendarCurrentDate(TDateTime D)
{
    if (D == CalendarCurrentDate)
        return;
    PendingPlannerDate = 0;
    CalendarCurrentDate = D;
}

void TTasksForm::PositionPlanners()
{
}

bool TTasksForm::FormKeyDown(QObject *Sender, int Key, Qt::KeyboardModifiers Shift)
{
    Q_UNUSED(Sender);
    Q_UNUSED(Key);
    Q_UNUSED(Shift);
    return false;
}

void TTasksForm::keyPressEvent(QKeyEvent *Event)
{
    TSyncForm::keyPressEvent(Event);
}

bool TTasksForm::eventFilter(QObject *Watched, QEvent *Event)
{
    return TSyncForm::eventFilter(Watched, Event);
}

void TTasksForm::SyncMonthCalendars()
{
}

CalendarView::TCalendarKeyInput TTasksForm::keyInput() const
{
    return {};
}

void TTasksForm::applyKeyResult(const CalendarView::TCalendarKeyResult &R)
{
    Q_UNUSED(R);
}

void TTasksForm::moveByPage(int S)
{
    Q_UNUSED(S);
}

void TTasksForm::moveByRow(int S)
{
    Q_UNUSED(S);
}
