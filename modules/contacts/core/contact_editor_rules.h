#pragma once

// What the contact editor's personal page decides without widgets: the section a field's row goes
// into, which of the page's five build passes takes a field, whether a new row shows, and the
// limit of rows per section. QtCore only.

#include <QtGlobal>

namespace Contacts {

// The sections of the personal page, in their order on the page.
enum TPersonalSection : int {
    psNames = 0,
    psPhones = 1,
    psInternet = 2,
    psAddresses = 3,
    psOther = 4,
    psGroups = 5,
    psNotes = 6,
    psCount = 7,
};

// A section takes no row once it holds this many.
inline constexpr int PersonalSectionMaxRows = 40;

// The membership row's field id on the page.
inline constexpr qint32 PersonalMembershipRowID = 90;

// The name fields that always sit beside the photo: first and last name, 16, 17 and the company.
bool IsPersonalNameField(qint32 idField);

// The section of a field's row: phones, internet and addresses their own; a text field (and a
// type outside the known ones) beside the photo when it is a name field or shown at the bottom,
// else among the other fields; every other type among the other fields.
TPersonalSection PersonalSectionOf(qint32 idField, int FieldType, bool ShowAtBottom);

// Whether build pass Pass (0 to 4, one per section) adds a row for the field. The address pass
// takes only the heads (each adds its whole group); the last pass leaves out the notes.
bool PersonalPassTakes(int Pass, qint32 idField, int FieldType, bool ShowAtBottom, bool AddressHead);

struct TPersonalShownInput
{
    int FieldType = 0;
    bool AddressPart = false;
    // The layout has a column of the field, and that column's Visible flag.
    bool HasColumn = false;
    bool ColumnVisible = false;
    // What the caller asked for a field the layout does not list, and whether the contact holds a
    // value of it.
    bool Shown = false;
    bool HasValue = false;
};
// Whether a new row starts shown: lists, yes/no labels, check boxes and address parts always; any
// other row as its layout column says, or without a column as asked or when it holds a value.
bool PersonalRowShown(const TPersonalShownInput &In);

} // namespace Contacts
