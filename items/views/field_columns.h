#pragma once

// Columns that follow the field definitions of a list's items (contacts, contact groups,
// password entries).

#include <QtGlobal>

#include <initializer_list>

class TBaseFieldList;
class TFieldList;

// Where an added column stands.
enum class TAddedColumnIndex {
    Zero,       // position 0
    LastIndex,  // the number of columns before it
    AfterCount, // the number of columns including it
};

// Appends a visible column, width 120, for each enabled definition other than NotesID that has no
// column yet.
void AddFieldColumns(TFieldList &Columns, const TBaseFieldList &Definitions, qint32 NotesID,
                     TAddedColumnIndex Position);
// Removes the columns, other than those with ids KeepFrom to KeepTo, whose definition is missing
// or disabled.
void RemoveDisabledFieldColumns(TFieldList &Columns, const TBaseFieldList &Definitions, qint32 KeepFrom,
                                qint32 KeepTo);
// The short column set of the links frame: of the columns read from the general or default layout,
// those named are shown and the others hidden.
void ShowShortColumnSet(TFieldList &Columns, std::initializer_list<qint32> Shown);
// Whether idParent asks for the short column set.
bool IsShortLayout(qint64 idParent);
