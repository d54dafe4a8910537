// The commands that set values on the selected to-dos (priority, completion, category, status,
// read-only, show in schedule) and the view commands: expanding, hiding completed to-dos, the
// category filter, the columns' menu, the lists pane's counts, events made from to-dos, e-mail and
// print.

#include "modules/todos/todos_form.h"

void TToDosForm::setupValueCommands()
{
}

void TToDosForm::UpdateValueCommands()
{
}
