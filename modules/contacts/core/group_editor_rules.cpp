/*
 * Settles from plain values, with no state kept, whether the group editor is locked and which
 * buttons it offers.
 */
#include "modules/contacts/core/group_editor_rules.h"
#include "items/modules/contact_field_ids.h"

namespace Contacts {

bool GroupEditorReadOnly(bool ReadOnlyChecked, bool MultiUser, bool NetworkReadOnly)
{
    return (ReadOnlyChecked && !MultiUser) || NetworkReadOnly;
}

TGroupEditorButtons GroupEditorButtons(const TGroupEditorButtonsInput &In)
{
    TGroupEditorButtons out;
    out.OK = In.NameLength > 0;
    out.SaveAndNew = In.NonModal && out.OK;
    out.SaveAndNewVisible = !In.ReferencesPage;
    // Row -1 or a field of 0 leaves all four flags false. With 3 rows, row 0 moves only down and
    // row 2 only up.
    if (In.RowField != 0 && In.Row >= 0 && In.Row < In.RowCount) {
        out.FieldKnown = true;
        out.DeleteField = In.RowField != ContactField::GroupName;
        out.MoveUp = In.Row > 0;
        out.MoveDown = In.Row < In.RowCount - 1;
    }
    return out;
}

} // namespace Contacts
