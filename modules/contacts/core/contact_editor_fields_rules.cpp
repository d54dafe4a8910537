/*
 * Computes the contact editor's field button and action states from ids, row numbers and flags,
 * keeping nothing between calls. Both id tests feed these states, so widening one also changes
 * what the user can click.
 */
#include "modules/contacts/core/contact_editor_fields_rules.h"
#include "items/modules/contact_field_ids.h"

namespace Contacts {

bool FieldIsRemovable(qint32 idField)
{
    return idField != ContactField::FirstName && idField != ContactField::LastName &&
           idField != ContactField::Company && idField != ContactField::GroupName;
}

bool FieldIsPagePseudo(qint32 idField)
{
    return idField >= ContactField::GroupNames && idField <= ContactNotesFieldID;
}

TFieldButtonsResult FieldButtons(int Row, int RowCount, qint32 idField)
{
    TFieldButtonsResult result;
    if (idField == 0 || Row < 0)
        return result;
    result.Known = true;
    result.State.Delete = FieldIsRemovable(idField);
    // With 6 rows, row 5 is the membership row: row 4 can move up but not down, and row 3 can do
    // both.
    result.State.MoveUp = Row > 0;
    // The membership row stays last.
    result.State.MoveDown = Row < RowCount - 2;
    return result;
}

TEditFieldsState EditFieldsState(const TEditFieldsInput &In)
{
    TEditFieldsState state;
    if (In.AllFieldsPage) {
        state.Caption = 651;
        state.Hint = 10651;
    }
    state.Enabled = In.MayEditFields && !In.ReadOnly &&
                    (!In.AllFieldsPage || (In.CurrentField != 0 && !FieldIsPagePseudo(In.CurrentField)));
    return state;
}

bool AddFieldEnabled(bool MayEditFields, bool ReadOnly)
{
    return MayEditFields && !ReadOnly;
}

int FieldRemovalQuestion(bool ServerDatabase, bool UsedByAContact)
{
    // Checked first, so UsedByAContact has no effect on a server database.
    if (ServerDatabase)
        return 614;
    return UsedByAContact ? 615 : 0;
}

} // namespace Contacts
