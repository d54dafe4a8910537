/*
 * Runs each dialog to its end and turns the result into a bool. The caller's list, index or value
 * is assigned here only after ShowParentModal returns Accepted, so every early return comes before
 * those assignments.
 */
#include "modules/contacts/dialogs/custom_field_dialogs.h"

#include "modules/contacts/dialogs/check_list_dialog.h"
#include "modules/contacts/dialogs/custom_field_dialog.h"
#include "modules/contacts/dialogs/custom_fields_dialog.h"

#include "items/core/field_definitions.h"

bool DefineCustomField(QWidget *Owner, TBaseFieldList &Fields, int &FieldIndex, int Kind)
{
    // An index equal to Count() is already out of range, while -1 passes because it asks for a new
    // field.
    if (FieldIndex >= Fields.Count())
        return false;
    // Field values are packed by position: the caller's list must not change unless confirmed.
    const std::unique_ptr<TBaseFieldList> copy = Fields.Clone();
    TContFieldDialog dialog(Owner, *copy, FieldIndex, Kind);
    if (dialog.ShowParentModal() != QDialog::Accepted)
        return false;
    Fields.AssignList(*copy);
    FieldIndex = dialog.FieldIndex();
    return true;
}

bool ManageCustomFields(QWidget *Owner, TBaseFieldList &Fields)
{
    const std::unique_ptr<TBaseFieldList> copy = Fields.Clone();
    // Declared after the copy, so it is destroyed first and never outlives the list it refers to.
    TContFieldsDialog dialog(Owner, *copy);
    if (dialog.ShowParentModal() != QDialog::Accepted)
        return false;
    Fields.AssignList(*copy);
    return true;
}

bool ChooseCheckListValues(QWidget *Owner, const QString &Caption, const QString &Values, QString &Value)
{
    TCheckListDialog dialog(Owner);
    dialog.setWindowTitle(Caption);
    dialog.Fill(Values, Value);
    if (dialog.ShowParentModal() != QDialog::Accepted)
        return false;
    Value = dialog.Value();
    return true;
}
