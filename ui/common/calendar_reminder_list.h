#pragma once

// The default-reminder list of the calendar properties box, filled in a unit of its own: the
// shared combo fillers and the calendar model name their calendar kinds alike.

class QComboBox;

// None, the preset lead times, the calendar's lead when it is no preset, "More..." last.
void FillCalendarReminderList(QComboBox *Combo, bool HasReminder, double LeadDays);
