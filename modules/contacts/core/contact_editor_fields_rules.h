#pragma once

// What the contact editor's field commands decide without widgets: the state of the field
// buttons beside the grid's current row, the caption and state of the edit-fields action, and
// which question a field removal asks. QtCore only.

#include <QtGlobal>

namespace Contacts {

// Fields that every contact keeps in the grid: first and last name, company and the group name.
bool FieldIsRemovable(qint32 idField);
// Membership (90) and notes (99) up to 99: never rows of their own, never removed.
bool FieldIsPagePseudo(qint32 idField);

struct TFieldButtonsState
{
    bool MoveUp = false;
    bool MoveDown = false;
    bool Delete = false;
};
// The buttons of the grid's current Row among RowCount rows, the last one the membership row.
// idField 0: the row has no field, and the buttons keep their state (Known false).
struct TFieldButtonsResult
{
    bool Known = false;
    TFieldButtonsState State;
};
TFieldButtonsResult FieldButtons(int Row, int RowCount, qint32 idField);

struct TEditFieldsInput
{
    bool AllFieldsPage = false;
    bool MayEditFields = false;
    bool ReadOnly = false;
    // On the all-fields page: the current row's field, 0 for the membership row.
    qint32 CurrentField = 0;
};
struct TEditFieldsState
{
    int Caption = 624; // the field list; 651 on the all-fields page (the current field)
    int Hint = 10624;
    bool Enabled = false;
};
TEditFieldsState EditFieldsState(const TEditFieldsInput &In);
// The add-field command: the right to edit fields and not read-only.
bool AddFieldEnabled(bool MayEditFields, bool ReadOnly);

// The question before a field leaves the grid: 614 on a server database (other users may hold
// values), 615 on a local one only when some contact holds a value, else none (0).
int FieldRemovalQuestion(bool ServerDatabase, bool UsedByAContact);

} // namespace Contacts
