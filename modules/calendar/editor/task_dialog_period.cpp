#include "modules/calendar/editor/task_dialog.h"

// The period controls: start and end date and time, the duration list, all-day, keep-duration.

TDateTime TTaskDialog::StartDateTime() const
{
    return 0;
}

void TTaskDialog::FillDurationList()
{
}

void TTaskDialog::DateDTPChange(QObject *Sender)
{
    Q_UNUSED(Sender);
}

void TTaskDialog::TimeDTPChange(QObject *Sender)
{
    Q_UNUSED(Sender);
}

void TTaskDialog::EndDateDTPChange()
{
}

void TTaskDialog::EndTimeDTPChange()
{
}

void TTaskDialog::DurationCBChange()
{
}

void TTaskDialog::AllDayCBClick()
{
}

void TTaskDialog::KeepDurationBtnClick()
{
}

void TTaskDialog::KeepDurationPBPaint()
{
}

void TTaskDialog::moveExactReminders()
{
}
