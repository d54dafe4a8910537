// Spelling of the composer's two editors: the spelling dialog, the suggestion pop-up, the dictionaries
// submenu and the pause and resume of live spelling.

#include "modules/message/message_edit_form.h"

void TMessageEditForm::CreateSpellActions()
{
}
