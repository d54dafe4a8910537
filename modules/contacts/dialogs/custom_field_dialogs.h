#pragma once

// The dialogs around user-defined fields that the editors and windows of several modules open:
// defining one field, managing a kind's whole list of fields, and ticking the values of a
// check-list field. Each is modal over Owner, created per call and freed after it. The dialogs
// edit a copy of the field list, which the caller's list takes on OK only; nothing is stored here:
// the caller stores the list. User-interface thread only.

#include <QString>

class QWidget;
class TBaseFieldList;

// Defines one field of Fields: FieldIndex is -1 for a new field (a switched-off field of the typed
// or picked name may come back instead), else the index of the field to edit. Kind: -1 any kind
// the list allows; for contact lists -2 a text of the name section, 0 a field of the other fields
// (no phone, no address), 5 a phone, 6 an internet field (shown as text), 7 an address. True on
// OK; FieldIndex then holds the defined field's index in Fields (for an address, its head's). A
// list that refuses the change (no right to edit fields) ends the dialog as cancelled.
bool DefineCustomField(QWidget *Owner, TBaseFieldList &Fields, int &FieldIndex, int Kind = -1);

// The switched-on fields of Fields as a list to add to, edit, delete from and order. True on OK;
// the list then holds the changes (deleted fields are dropped from it, the database untouched)
// and every entry's index is its position.
bool ManageCustomFields(QWidget *Owner, TBaseFieldList &Fields);

// Ticks values of a check-list field: Values is the field's choices as comma text (quoted values
// may hold commas), Value the ticked ones, in and out, joined by ", ". True on OK.
bool ChooseCheckListValues(QWidget *Owner, const QString &Caption, const QString &Values, QString &Value);
