#include "ui/common/calendar_reminder_list.h"

#include "app/widgets/select_combos.h"

void FillCalendarReminderList(QComboBox *Combo, bool HasReminder, double LeadDays)
{
    // Any reminder time without seconds ending in 1 stands for "a lead time".
    FillReminderOffsets(Combo, HasReminder ? 1.0 : 0.0, LeadDays, false);
}
