// Placeholder bodies while the delete and clipboard commands are being written; replaced by
// contacts_form_delete.cpp and contacts_form_clipboard.cpp.

#include "modules/contacts/contacts_form.h"

void TContactsForm::DeleteSBClick() {}
void TContactsForm::DeleteMIClick() {}
void TContactsForm::GrDeleteMIClick() {}
bool TContactsForm::CopyMIClick() { return false; }
void TContactsForm::CutMIClick() {}
void TContactsForm::PasteMIClick() {}
