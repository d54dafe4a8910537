// The personal page's engineer's, replaced at the merge: the page's operations the grid and the
// field commands call, doing nothing (no sections are built here).

#include "modules/contacts/contact_edit_dialog.h"

#include "modules/contacts/dialogs/field_frame.h"

TFFField *TContEditDialog::AddFieldRow(TContactField *Field, bool Shown)
{
    Q_UNUSED(Field);
    Q_UNUSED(Shown);
    return nullptr;
}

void TContEditDialog::SetPersonalFieldValue(TContactField *Field, const QString &Value)
{
    Q_UNUSED(Field);
    Q_UNUSED(Value);
}

void TContEditDialog::CopyRowsToContact()
{
}

TFFField *TContEditDialog::FindFieldRow(qint32 idField) const
{
    for (TFieldFrame *section : FSections)
        if (TFFField *row = section->FieldByID(idField))
            return row;
    return nullptr;
}
