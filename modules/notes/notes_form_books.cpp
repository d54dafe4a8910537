#include "modules/notes/notes_form.h"

void TNotesForm::TreeAddMIClick()
{
}

void TNotesForm::StoreAccountOrder()
{
}

void TNotesForm::setupBooks()
{
}
