#include "modules/calendar/editor/task_dialog.h"

// The recurrence panel and its summary line.

void TTaskDialog::UpdateRepeatPanel()
{
}

void TTaskDialog::RepeatCBClick()
{
}

void TTaskDialog::RepeatInfoChange(QObject *Sender)
{
    Q_UNUSED(Sender);
}

void TTaskDialog::NeverOnAfterCBChange(QObject *Sender)
{
    Q_UNUSED(Sender);
}

void TTaskDialog::RepeatAdvBtnClick()
{
}

void TTaskDialog::ExpiresDTPChange()
{
}

void TTaskDialog::OccurEdChange()
{
}
