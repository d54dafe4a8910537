// Canned responses in the composer (menus, inserting, saving the body as one) and the emoji palette.

#include "modules/message/message_edit_form.h"

void TMessageEditForm::CreateCannedActions()
{
}
