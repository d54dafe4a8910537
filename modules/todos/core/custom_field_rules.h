#pragma once

// What a row of the custom-field grid holds for a field of each type, what it stores back into the
// to-do and how its keys move between rows. QtCore only: the grid widget calls these.

#include "items/data/field_packing.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace ToDos {

// The control floating over a value cell.
enum class TFieldEditorKind {
    None,     // typed or toggled in the cell itself
    Text,     // the tag-text editor, made when the row is selected
    Date,     // typed in the cell, or picked from the calendar of a button beside it
    Combo,    // a drop-down list of the field's values
    CheckBox, // ticked when the value is not empty
    CheckList // a "..." button opening the choice of values
};

struct TFieldRow
{
    TFieldEditorKind Editor = TFieldEditorKind::None;
    // Column 1's text.
    QString Text;
    // The list's chosen entry, -1 for none.
    int ComboIndex = -1;
    bool Checked = false;
    // The grid's own in-place editor may change the value cell.
    bool EditInCell = false;
    // Space and a click toggle the value.
    bool Toggles = false;
};

// The row for a field of Type with the choices Values whose stored value (tag text for text
// fields) is Stored.
TFieldRow FieldRowOf(TFieldType Type, const QStringList &Values, const QString &Stored);

// How a row's value goes back into the to-do: through the plain setter (lists, check boxes) or the
// tag-text one (every other type).
struct TFieldStore
{
    bool Plain = false;
    QString Value;
};
// Text is the cell text, Checked the check box, ComboText the list's chosen entry ("" for none).
TFieldStore FieldStoreOf(TFieldType Type, const QString &Text, bool Checked, const QString &ComboText);

// A yes/no cell's text after a toggle: the first value unless it shows the first already.
QString ToggledYesNo(const QStringList &Values, const QString &Shown);

// Typed date text as the row keeps it: the date written back in the program's form, "" for blank
// text (the date cleared); nothing for text that is no date, which the row refuses, keeping its value.
std::optional<QString> NormalizedDateText(const QString &Text);

// The row a text editor's key leads to among Count rows (Enter, Down, Tab: next; Up, Shift+Tab:
// previous; Page Up: first; Page Down: last), Row itself at either end, -1 for other keys.
int FieldRowAfterKey(int Row, int Count, int Key, bool Shift);

// The link a value cell's whole text makes (a mail or web address), "" when it is none.
QString FieldValueLink(const QString &Text);

} // namespace ToDos
