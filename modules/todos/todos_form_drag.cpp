// Dragging to-do rows inside the tree: moving them (to another parent, another place among their
// siblings, another date section) and copying them with Ctrl.

#include "modules/todos/todos_form.h"

void TToDosForm::setupDrag()
{
}
