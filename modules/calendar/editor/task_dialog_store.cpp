#include "modules/calendar/editor/task_dialog.h"

// OK: the controls back into the event, the busy-time check, the store of the event or its series.

void TTaskDialog::OKBtnClick(QObject *Sender)
{
    Q_UNUSED(Sender);
}

int TTaskDialog::CheckTimeSlot()
{
    return 0;
}

void TTaskDialog::storeEvent(bool TimesChanged, int RepeatingBefore)
{
    Q_UNUSED(TimesChanged);
    Q_UNUSED(RepeatingBefore);
}
