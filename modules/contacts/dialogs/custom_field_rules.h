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

// Contact lists. The section of the contact editor a switched-on field is listed under: 1 the name
// section, 2 phones, 3 internet, 4 addresses (their heads), 5 the other fields; 0 for a field that
// is not listed (the notes, the parts of an address).
int ContactFieldSection(qint32 idField, TFieldType Type, bool ShowAtBottom, bool AddressHead);
// Whether a row of the sectioned list names the field's kind: the section already says it for
// phones, internet fields, addresses and the name section's texts.
bool ContactFieldKindShownInSection(int Section, TFieldType Type);
// Ids 1, 2 and 21 and the name section's texts stay text fields, as does every field defined from
// the name section's frame (argument -2).
bool ContactFieldKindFixedToText(int Argument, qint32 idField, TFieldType Type, bool ShowAtBottom);
// The kinds a new contact field may take for the caller's kind argument; KindArgumentCode the one
// an argument above 0 fixes (phone for 5, address for 7, text else).
bool ContactFieldKindOffered(TFieldKindCode Code, int Argument);
TFieldKindCode KindArgumentCode(int Argument);
// The stored kind that the switched-off fields offered for a new field must have; -1 for any.
int KindArgumentStoredType(int Argument);
// A part's name as the address dialogs show it: its full name without the address's name.
QString AddressPartShownName(const QString &Name, const QString &AddressName);
// The part id of an entry of the part list: the default parts carry 0 to 4, relative to the head.
qint32 AddressPartID(qint32 EntryNumber, qint32 idHead);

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
// Values joined as that comma text by ","; a value holding a comma, a quote or outer blanks goes
// in quotes (a quote inside doubled): the choices a check-list dialog is given.
QString JoinStrictCommaText(const QStringList &Values);
// For each of Items, whether Value (the ticked values as comma text) names it: pieces split as
// above (blanks before an opening quote skipped), a leading blank dropped, compared without regard
// to case.
QList<bool> CheckListTicks(const QStringList &Items, const QString &Value);
// The ticked items in their order joined by ", " (empty when none); an item holding a comma is
// quoted, so that CheckListTicks finds it again.
QString CheckListValue(const QStringList &Items, const QList<bool> &Ticked);
