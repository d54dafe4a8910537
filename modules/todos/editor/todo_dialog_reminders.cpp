#include "modules/todos/editor/todo_dialog.h"

#include <QVBoxLayout>

// The reminder rows: a date and a time per reminder, at most five.

void TToDoDialog::createReminders(QVBoxLayout *Column)
{
    Q_UNUSED(Column);
}

void TToDoDialog::storeReminders()
{
}

void TToDoDialog::ReminderCBClick()
{
}
void TToDoDialog::ReminderAddClick()
{
}
void TToDoDialog::AlignReminders()
{
}

void TToDoDialog::RebuildReminderRows(bool KeepValues)
{
    Q_UNUSED(KeepValues);
}
