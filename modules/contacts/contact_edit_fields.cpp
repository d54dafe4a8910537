// TEMPORARY STAND-IN, owned by the field list's engineer and REPLACED WHOLE at the merge: the
// sections' add-field event offers no field yet.

#include "modules/contacts/contact_edit_dialog.h"

void TContEditDialog::SectionAddField(TFieldFrame *Section, TFFField *&Row)
{
    Q_UNUSED(Section);
    Row = nullptr;
}
