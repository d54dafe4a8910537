// The composer's message options: priority, encoding, read receipt, OpenPGP encryption and signing, the
// sender's public key as an attachment.

#include "modules/message/message_edit_form.h"

void TMessageEditForm::CreateOptionActions()
{
}
