#include "modules/contacts/dialogs/custom_field_dialogs.h"

#include "modules/contacts/dialogs/check_list_dialog.h"
#include "modules/contacts/dialogs/custom_field_dialog.h"
#include "modules/contacts/dialogs/custom_fields_dialog.h"

#include "items/modules/contact_fields.h"

namespace {

// Contact lists have sections, address groups and calendar options that only the contacts
// module's editors know; these dialogs handle the flat lists of the other kinds until then.
bool flatFieldList(const TBaseFieldList &Fields)
{
    return dynamic_cast<const TContactFieldList *>(&Fields) == nullptr;
}

} // namespace

bool DefineCustomField(QWidget *Owner, TBaseFieldList &Fields, int &FieldIndex, int Kind)
{
    Q_ASSERT(flatFieldList(Fields));
    if (!flatFieldList(Fields) || FieldIndex >= Fields.Count())
        return false;
    TContFieldDialog dialog(Owner, Fields, FieldIndex, Kind);
    if (dialog.ShowParentModal() != QDialog::Accepted)
        return false;
    FieldIndex = dialog.FieldIndex();
    return true;
}

bool ManageCustomFields(QWidget *Owner, TBaseFieldList &Fields)
{
    Q_ASSERT(flatFieldList(Fields));
    if (!flatFieldList(Fields))
        return false;
    TContFieldsDialog dialog(Owner, Fields);
    return dialog.ShowParentModal() == QDialog::Accepted;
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
