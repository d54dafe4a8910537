#include "modules/calendar/editor/task_dialog.h"

// The page buttons of the top bar (main, attachments, references) and the tags strip beside the
// title.

void TTaskDialog::createPages()
{
}

void TTaskDialog::pagesLanguageChanged()
{
}

void TTaskDialog::loadPages()
{
}
