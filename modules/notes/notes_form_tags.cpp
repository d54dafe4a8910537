// Tags of notes in the notes window: the tags submenu, tags typed in the title or text, and the
// tag strip's buttons.

#include "modules/notes/notes_form.h"

void TNotesForm::setupTags()
{
}
