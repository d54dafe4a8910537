#pragma once

// What the contact list decides about its in-place edits and the quick-add row over it: which cell
// may be edited and with which editor, what a typed key does, where Tab goes in the quick-add row,
// when an ended edit finishes the row, what an edited value is stored as, and the row's pixel
// layout (design pixels at 96 DPI; the screen scaling is Qt's). QtCore only.

#include "app/core/datetime.h"

#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>

#include <functional>

namespace Contacts {

// The field type of a list column that shows no contact field (created, changed, photo).
inline constexpr int NoContactFieldType = 255;

enum TContactCellEditor : quint8 {
    ceNone,
    ceDate,      // the date editor
    ceValueList, // a drop-down list of the field's values
    ceTagText,   // the rich single-line editor
    cePlainText, // a plain single-line editor
};

// The editor of a list column by its field and the field's type: none for the group names,
// access, attachments and tags columns, for yes/no, check-box and check-list fields (a click
// switches those) and for columns that show no contact field.
TContactCellEditor ContactColumnEditor(qint32 Field, int FieldType);

struct TContactEditCell
{
    bool TwoLineList = false;
    // The cell is one of the quick-add row's.
    bool QuickAddRow = false;
    // A contact row's contact, and whether the user may change it.
    bool HasContact = false;
    bool ReadOnly = false;
    qint32 Field = 0;
    int FieldType = NoContactFieldType;
};

// Whether the cell may be edited and with which editor: in the two-line list only the quick-add
// row, with one plain text box for the whole name; in the table, the quick-add row's cells and the
// cells of a contact the user may change, by their column.
TContactCellEditor ContactCellEditor(const TContactEditCell &Cell);

// Words typed into the first name, last name and company start in upper case (when the user's
// option says so).
bool CapitalizedField(qint32 Field);

// A key typed on the focused row starts its editor with the key's character: a character above
// the blank, without Ctrl, Alt or Meta.
bool TypedKeyStartsEdit(const QString &Text, bool CommandModifier);

// The quick-add row's column 0 (and the two-line list's single box) take the whole name, which
// the contact splits into its name fields.
bool QuickAddTakesWholeName(int Column, bool TwoLineList);

// Tab in the quick-add row: the next visible column (Backward: the previous one), around the ends,
// skipping columns that cannot be edited; at the latest the column it started from. FocusColumn is
// the column the list scrolls to, one further on unless that would pass an end. -1: none.
struct TQuickAddTab
{
    int Column = -1;
    int FocusColumn = -1;
};
TQuickAddTab QuickAddTabTarget(int From, const QList<int> &Visible, bool Backward,
                               const std::function<bool(int Column)> &Editable);

// An ended edit of the quick-add row finishes the row when Enter (or a new choice in a list) ended
// it or the mouse has left the row; a step with Tab never does, wherever the mouse rests.
bool QuickAddFinishesAfterEdit(bool DoneWithEnter, bool MouseOverRow, bool Tabbing);

// Where the prompt stands and the row opens first: the first visible column (in the header's
// order) of a text, value-list, phone, internet or address field, else the first one; -1 for none.
// VisibleTypes holds the visible columns' field types.
int QuickAddPromptIndex(const QList<int> &VisibleTypes);

// The stored text of an edited date (empty for none) and of a choice from the field's values
// (empty for none or a choice out of range).
QString EditedDateText(TDateTime Value);
QString EditedChoiceText(const QStringList &Values, int Index);

// The quick-add row's height over a list whose rows are ListRowHeight high; the list keeps as much
// room above its rows.
int QuickAddRowHeight(int ListRowHeight);

// The quick-add row's editor in a cell of the table (the row's whole height), and the two-line
// list's box in the row.
QRect QuickAddCellEditorRect(const QRect &Cell, bool FirstVisible, bool LastVisible, bool TagText);
QRect QuickAddBoxEditorRect(const QRect &Row);
// The grey prompt's rectangle: from the prompt column's cell (the row in the two-line list) to the
// row's right end, its top where a line of TextHeight sits centred.
QRect QuickAddPromptRect(const QRect &Cell, const QRect &Row, bool TwoLineList, int TextHeight);
// The idle row's frame around the cell it would edit first.
QRect QuickAddFrameRect(const QRect &Cell, bool LastVisible, int ListRowHeight);
// The line along the row's bottom.
int QuickAddSeparatorY(const QRect &Row);

} // namespace Contacts
