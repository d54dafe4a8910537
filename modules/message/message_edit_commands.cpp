// The composer's window commands: print, Cc and Bcc rows, the standard toolbar, zoom of the body and the tag
// buttons of the message.

#include "modules/message/message_edit_form.h"

void TMessageEditForm::CreateWindowCommands()
{
}
