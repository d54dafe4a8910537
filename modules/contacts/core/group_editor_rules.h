#pragma once

// What the contact-group editor decides without widgets: whether the window locks the group, and
// the state of its buttons and of the field buttons beside the grid's current row. QtCore only.

#include <QtGlobal>

namespace Contacts {

// The read-only box locks the editor outside multi-user mode only: in a shared database it becomes
// the group's write access on store and leaves the editor writable for its user. No right to write
// the group locks it always.
bool GroupEditorReadOnly(bool ReadOnlyChecked, bool MultiUser, bool NetworkReadOnly);

struct TGroupEditorButtonsInput
{
    int NameLength = 0; // the typed length of the group's name
    bool NonModal = false;
    bool ReferencesPage = false;
    int Row = -1;
    int RowCount = 0;
    qint32 RowField = 0; // the current row's field, 0 for none
};
struct TGroupEditorButtons
{
    bool OK = false;
    bool SaveAndNew = false;
    bool SaveAndNewVisible = true;
    // The field buttons follow only a row with a field (FieldKnown).
    bool FieldKnown = false;
    bool DeleteField = false;
    bool MoveUp = false;
    bool MoveDown = false;
};
TGroupEditorButtons GroupEditorButtons(const TGroupEditorButtonsInput &In);

} // namespace Contacts
