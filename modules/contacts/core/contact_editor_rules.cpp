/*
 * Places the contact editor's fields in the personal page's sections and decides which new rows
 * start shown. PersonalPassTakes compares its pass number with the section enum's values, so
 * renumbering the enum changes what each pass takes.
 */
#include "modules/contacts/core/contact_editor_rules.h"

#include "items/data/field_packing.h"
#include "items/modules/contact_field_ids.h"

namespace Contacts {

bool IsPersonalNameField(qint32 idField)
{
    switch (idField) {
    case ContactField::FirstName:
    case ContactField::LastName:
    case ContactField::MiddleName:
    case ContactField::MaidenName:
    case ContactField::Company:
        return true;
    default:
        return false;
    }
}

TPersonalSection PersonalSectionOf(qint32 idField, int FieldType, bool ShowAtBottom)
{
    switch (FieldType) {
    case ftPhone:
        return psPhones;
    case ftInternet:
        return psInternet;
    case ftAddress:
        return psAddresses;
    case ftDate:
    case ftComboBox:
    case ftYesNo:
    case ftCheckBox:
    case ftCheckList:
        return psOther;
    default:
        // The "or" binds tighter than the conditional, so either test alone gives psNames.
        return IsPersonalNameField(idField) || ShowAtBottom ? psNames : psOther;
    }
}

bool PersonalPassTakes(int Pass, qint32 idField, int FieldType, bool ShowAtBottom, bool AddressHead)
{
    const bool textAtBottom = FieldType == ftText && ShowAtBottom;
    switch (Pass) {
    case psNames:
        return IsPersonalNameField(idField) || textAtBottom;
    case psPhones:
        return FieldType == ftPhone;
    case psInternet:
        return FieldType == ftInternet;
    case psAddresses:
        // An address field that is not a head is refused here, and the last pass refuses its type
        // as well.
        return FieldType == ftAddress && AddressHead;
    case psOther:
        // Leaves out what the earlier passes take, or a field would get a second row.
        return !textAtBottom && FieldType != ftPhone && FieldType != ftInternet && FieldType != ftAddress &&
               !IsPersonalNameField(idField) && idField != ContactNotesFieldID;
    default:
        return false;
    }
}

bool PersonalRowShown(const TPersonalShownInput &In)
{
    if (In.AddressPart || In.FieldType == ftComboBox || In.FieldType == ftYesNo || In.FieldType == ftCheckBox)
        return true;
    // The layout outranks the value: a hidden column hides the row even when the contact holds a
    // value.
    if (In.HasColumn)
        return In.ColumnVisible;
    return In.Shown || In.HasValue;
}

} // namespace Contacts
