#include "modules/todos/editor/todo_dialog.h"

#include <QVBoxLayout>

// The start and due rows, show-in-schedule and floating.

void TToDoDialog::createDates(QVBoxLayout *Column)
{
    Q_UNUSED(Column);
}

void TToDoDialog::datesLanguageChanged()
{
}

void TToDoDialog::loadDates()
{
}

void TToDoDialog::storeDates()
{
}

void TToDoDialog::setDatesReadOnly(bool ReadOnly)
{
    Q_UNUSED(ReadOnly);
}

void TToDoDialog::TimeDTPChange()
{
}
void TToDoDialog::EndDateDTPChange()
{
}
void TToDoDialog::EndTimeDTPChange()
{
}
void TToDoDialog::DateClearBtnClick()
{
}
void TToDoDialog::EndDateClearBtnClick()
{
}
void TToDoDialog::TimeClearBtnClick()
{
}
void TToDoDialog::EndTimeClearBtnClick()
{
}
void TToDoDialog::StartTimeCBClick()
{
}
void TToDoDialog::EndTimeCBClick()
{
}
