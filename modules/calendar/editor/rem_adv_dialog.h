#pragma once

// The advanced settings of one reminder: the reminder window with its sound and own text, an
// e-mail, a program to run. Used by the event editor, the to-do editor, the contacts' date fields
// and the mail follow-up dialog. The chosen sound and address are remembered for the next reminder.

#include "app/widgets/base_forms.h"

class TReminder;

class TRemAdvDialog : public TParentModalForm
{
    Q_OBJECT
public:
    explicit TRemAdvDialog(QWidget *Owner = nullptr);
    ~TRemAdvDialog() override;
};

// Edits Reminder in place; true (and the reminder changed) only on OK.
bool EditReminderAdvanced(QWidget *Owner, TReminder &Reminder);
