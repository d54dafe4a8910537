// Copy, cut and paste of notes in the notes window.

#include "modules/notes/notes_form.h"

void TNotesForm::setupClipboard()
{
}
