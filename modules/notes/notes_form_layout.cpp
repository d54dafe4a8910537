// The notes window's layout: tab buttons, page tabs dropped on notes, the title header, the panes'
// arrangement and splitters, the customized-view bar, the tool bar and its customizing, the bar
// switches, the PDF switch, colours and the quick-add bar.

#include "modules/notes/notes_form.h"

void TNotesForm::setupLayout()
{
}
