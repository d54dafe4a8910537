// The notes window's title formatting, conversion of notes to events and to-dos, mail, print, word
// counts, word wrap, zoom and spelling commands.

#include "modules/notes/notes_form.h"

void TNotesForm::setupFormatCommands()
{
}
