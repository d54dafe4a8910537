#include "modules/todos/todos_form.h"

void TToDosForm::setupPaint()
{
}
