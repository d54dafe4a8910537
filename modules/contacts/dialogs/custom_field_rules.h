#pragma once

// What the custom-field dialogs decide, without a display: the kinds a field can have and how the
// kind list names them, when a definition may be confirmed, the yes/no texts of a format entry,
// and the comma text of check-list values. QtCore only; the dialogs call these.

#include "items/data/field_packing.h"

#include <QString>
#include <QStringList>

// The entries of the kind list, in the order of their names in the language text. A code stays
// with its entry when others are left out of the list.
enum TFieldKindCode {
    fkText = 0,
    fkPhone = 1,
    fkAddress = 2,
    fkDate = 3,
    fkComboBox = 4,
    fkYesNo = 5,
    fkCheckBox = 6,
    fkCheckList = 7,
    FieldKindCodeCount = 8
};

// The kind list's entry of a stored kind; internet fields show as text.
TFieldKindCode FieldKindCodeOf(TFieldType Type);
// The stored kind of an entry; a text entry keeps a field that was an internet field one.
TFieldType FieldTypeOfKindCode(TFieldKindCode Code, bool WasInternet);
// The entry's name (a piece of the kind list's language text).
QString FieldKindCodeName(TFieldKindCode Code);
// The name other lists show for a kind: internet fields have a name of their own.
QString FieldKindName(TFieldType Type);
// The kinds offered for a new field of a list that is not a contact list: phone numbers and
// addresses belong to contacts.
bool FieldKindOfferedOutsideContacts(TFieldKindCode Code);
// Only drop-down and check lists have values to edit; only yes/no fields a format.
bool FieldKindHasValues(TFieldKindCode Code);

// Whether a definition may be confirmed: a name, a kind (-1 for none), and for the two list kinds
// at least one value.
bool CustomFieldOKEnabled(const QString &Name, int KindCode, int ValueCount);

// A yes/no format entry ("yes/no") as the field's two values, split at the first "/" only, and back.
QStringList YesNoValuesOfFormat(const QString &Format);
QString YesNoFormatOf(const QStringList &Values);

// Comma text split at every comma and nowhere else; a piece that opens with a double quote runs to
// the closing one (a doubled quote inside stands for one) and may hold commas. A comma at the very
// end leaves an empty last piece.
QStringList SplitStrictCommaText(const QString &Text);
// For each of Items, whether Value (the ticked values as comma text) names it: pieces split as
// above, a leading blank dropped, compared without regard to case.
QList<bool> CheckListTicks(const QStringList &Items, const QString &Value);
// The ticked items in their order joined by ", " (empty when none).
QString CheckListValue(const QStringList &Items, const QList<bool> &Ticked);
