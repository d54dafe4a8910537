#include "modules/notes/notes_form.h"

void TNotesForm::setupSearch()
{
}
