// TEMPORARY STAND-IN, owned by the grid's engineer and REPLACED WHOLE at the merge: a grid with
// one row per field (address groups as their nested grids) and the membership row last, so the
// personal page's tests have a grid to copy values into.

#include "modules/contacts/contact_edit_dialog.h"

#include "modules/contacts/field_grid.h"

#include "items/modules/contact_fields.h"
#include "items/modules/contacts.h"

#include <QBoxLayout>

void TContEditDialog::CreateGrid()
{
    auto *layout = new QVBoxLayout(AllFieldsTS);
    layout->setContentsMargins(0, 0, 0, 0);
    PersonalSG = new TFieldGrid(TFieldGridPolicy::ContactEditor(), AllFieldsTS);
    PersonalSG->setObjectName(QStringLiteral("PersonalSG"));
    layout->addWidget(PersonalSG);
}

void TContEditDialog::FillFieldGrid()
{
    PersonalSG->ClearRows();
    PersonalSG->SetItem(FDB, FContact, false);
    const TContactFieldList &fields = FContacts->Fields();
    for (int i = 0; i < fields.EnabledCount(); ++i) {
        TContactField *field = fields.Get(i);
        if (field->idField() == ContactNotesFieldID ||
            (field->FieldType() == ftAddress && !field->IsAddressHead()))
            continue;
        const int row = PersonalSG->AddRow(field->IsAddressHead() ? field->AddressName() : field->Name(),
                                           field, FContact->GetFieldByIDHTML(field->idField()));
        PersonalSG->MakeRowControl(row);
    }
    PersonalSG->AddRow(QStringLiteral("-"), nullptr, QString());
}
