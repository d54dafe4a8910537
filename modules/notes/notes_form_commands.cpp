// The notes window's note commands: adding, deleting, indenting, moving, sorting, expanding,
// properties, editor windows, status, read-only, favourites, icons, undo and redo, and the rows'
// menu with its enabling.

#include "modules/notes/notes_form.h"

void TNotesForm::setupCommands()
{
}
