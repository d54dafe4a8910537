#include "modules/calendar/editor/rem_adv_dialog.h"

TRemAdvDialog::TRemAdvDialog(QWidget *Owner) : TParentModalForm(Owner)
{
}

TRemAdvDialog::~TRemAdvDialog() = default;

bool EditReminderAdvanced(QWidget *Owner, TReminder &Reminder)
{
    Q_UNUSED(Owner);
    Q_UNUSED(Reminder);
    return false;
}
