#include "modules/calendar/editor/task_dialog.h"

// The reminder rows: one lead-time combo per reminder, at most five.

void TTaskDialog::RebuildReminderRows(bool WriteBack, bool Focus)
{
    Q_UNUSED(WriteBack);
    Q_UNUSED(Focus);
}

void TTaskDialog::ReminderAddClick()
{
}

QComboBox *TTaskDialog::ReminderCombo(int Row) const
{
    return Row >= 0 && Row < int(FReminderRows.size()) ? FReminderRows[size_t(Row)]->Combo : nullptr;
}

void TTaskDialog::FillReminderCombo(TReminderRowWidgets &Row)
{
    Q_UNUSED(Row);
}

void TTaskDialog::ReminderCBChange(TReminderRowWidgets *Row)
{
    Q_UNUSED(Row);
}

void TTaskDialog::ReminderCBClick(TReminderRowWidgets *Row)
{
    Q_UNUSED(Row);
}

void TTaskDialog::ReminderCBDropDown(TReminderRowWidgets *Row)
{
    Q_UNUSED(Row);
}

void TTaskDialog::ReminderAdvBtnClick(TReminderRowWidgets *Row)
{
    Q_UNUSED(Row);
}

void TTaskDialog::ReminderDelClick(TReminderRowWidgets *Row)
{
    Q_UNUSED(Row);
}
