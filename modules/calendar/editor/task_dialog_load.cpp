#include "modules/calendar/editor/task_dialog.h"

// Loading the event into the controls on the first show.

void TTaskDialog::FormShow()
{
    if (FLoaded)
        return;
    FLoaded = true;
    loadEvent();
}

void TTaskDialog::loadEvent()
{
}
