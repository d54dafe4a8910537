#include "modules/calendar/editor/task_dialog.h"

// The location field: the history, place suggestions while typing, the history editor and the map.

void TTaskDialog::createLocation()
{
}

void TTaskDialog::locationLanguageChanged()
{
}

void TTaskDialog::loadLocation()
{
}
