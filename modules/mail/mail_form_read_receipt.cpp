// Read receipts: a message that asks for one is answered, after the user agrees, with a
// disposition notification put into the Outbox.

#include "modules/mail/mail_form.h"

void TMailForm::createReadReceipts()
{
}

void TMailForm::SendReadReceipt(TMessage *)
{
}
