// The contact editor's personal page decisions as tables: the section of each field, the build
// pass that adds its row, and whether a new row shows.

#include "modules/contacts/core/contact_editor_rules.h"

#include "items/data/field_packing.h"

#include <gtest/gtest.h>

namespace {

using namespace Contacts;

// Field id, type and the bottom flag decide together. Ids 1, 2, 16, 17 and 21 are names whatever
// the flag, while 18 and 10002, text as well, fall to psOther. The flag lifts an own text field to
// the names (10001) but leaves an internet field or a date where its type puts it.
TEST(ContactEditorRules, EachFieldGoesToItsSection)
{
    struct TCase
    {
        qint32 Field;
        // A plain int, so that a type with no enumerator, such as 77, can be passed. Field 10008
        // with type 77 and the bottom flag ends in psNames just as a text field would.
        int Type;
        bool ShowAtBottom;
        TPersonalSection Section;
    };
    // The elements name TCase because the loop has to deduce the list's type from them; bare
    // braces would not compile here.
    for (const TCase &c : {
             TCase{1, ftText, false, psNames},
             TCase{2, ftText, false, psNames},
             TCase{16, ftText, false, psNames},
             TCase{17, ftText, false, psNames},
             TCase{21, ftText, false, psNames},
             TCase{10001, ftText, true, psNames},
             TCase{10002, ftText, false, psOther},
             TCase{18, ftText, false, psOther},
             TCase{3, ftPhone, false, psPhones},
             TCase{5, ftInternet, true, psInternet},
             TCase{6, ftAddress, false, psAddresses},
             TCase{7, ftAddress, false, psAddresses},
             TCase{15, ftDate, true, psOther},
             TCase{10003, ftComboBox, false, psOther},
             TCase{10004, ftYesNo, false, psOther},
             TCase{10005, ftCheckBox, false, psOther},
             TCase{10006, ftCheckList, false, psOther},
             // A type outside the known ones is taken as text.
             TCase{10007, 77, false, psOther},
             TCase{10008, 77, true, psNames},
             TCase{1, 77, false, psNames},
         })
        EXPECT_EQ(PersonalSectionOf(c.Field, c.Type, c.ShowAtBottom), c.Section)
            << c.Field << " type " << c.Type << " bottom " << c.ShowAtBottom;
}

// A field taken by two passes would get two rows, and one taken by none would get no row of its
// own, so each case is asked against every pass from psNames to psOther.
TEST(ContactEditorRules, EachPassTakesItsFieldsOnce)
{
    struct TCase
    {
        qint32 Field;
        int Type;
        bool ShowAtBottom;
        // Marks the field that stands for a whole address. Fields 6 and 7 have the same type, and
        // 6 with the mark is taken by psAddresses while 7 without it is left to its head.
        bool Head;
        // An int and not TPersonalSection, as -1 has to fit beside the section values.
        int Pass; // -1: no pass takes it
    };
    for (const TCase &c : {
             TCase{1, ftText, false, false, psNames},
             TCase{21, ftText, false, false, psNames},
             TCase{10001, ftText, true, false, psNames},
             TCase{10002, ftText, false, false, psOther},
             TCase{3, ftPhone, false, false, psPhones},
             TCase{5, ftInternet, false, false, psInternet},
             TCase{6, ftAddress, false, true, psAddresses},
             // Parts come with their head.
             TCase{7, ftAddress, false, false, -1},
             // The notes have their own section.
             TCase{99, ftText, false, false, -1},
             TCase{15, ftDate, false, false, psOther},
             // A date shown at the bottom is no name.
             TCase{10009, ftDate, true, false, psOther},
             TCase{10003, ftComboBox, false, false, psOther},
         }) {
        // The loop relies on the section values being consecutive. For field 3 the comparison on
        // the right is true in the psPhones round alone; for a Pass of -1 it is false in every
        // round.
        for (int pass = psNames; pass <= psOther; ++pass)
            EXPECT_EQ(PersonalPassTakes(pass, c.Field, c.Type, c.ShowAtBottom, c.Head), pass == c.Pass)
                << c.Field << " pass " << pass;
        // The groups section lies outside the loop and must refuse each field of the table.
        EXPECT_FALSE(PersonalPassTakes(psGroups, c.Field, c.Type, c.ShowAtBottom, c.Head));
    }
}

// If the field has a column, the column's visibility decides, and neither Shown nor a value
// overrules a hidden one. Without a column, either Shown or a value is enough. Combo boxes, yes/no
// fields, check boxes and address parts show even with a hidden column and no value.
TEST(ContactEditorRules, ANewRowShowsByItsColumnOrItsValue)
{
    struct TCase
    {
        int Type;
        // The order here is the order of the bools in the rows below: the second row reads as no
        // part, has a column, column hidden, shown, has a value, and expects false.
        bool Part, HasColumn, ColumnVisible, Shown, HasValue;
        bool Expected;
    };
    for (const TCase &c : {
             TCase{ftText, false, true, true, false, false, true},
             TCase{ftText, false, true, false, true, true, false},
             TCase{ftPhone, false, true, false, false, true, false},
             TCase{ftText, false, false, false, false, false, false},
             TCase{ftText, false, false, false, true, false, true},
             TCase{ftInternet, false, false, false, false, true, true},
             TCase{ftDate, false, true, false, false, false, false},
             TCase{ftCheckList, false, false, false, false, true, true},
             TCase{ftComboBox, false, true, false, false, false, true},
             TCase{ftYesNo, false, true, false, false, false, true},
             TCase{ftCheckBox, false, true, false, false, false, true},
             TCase{ftAddress, true, true, false, false, false, true},
             TCase{ftAddress, false, true, false, false, true, false},
         }) {
        // The input is filled by member name, so the table's column order does not depend on the
        // order of members in TPersonalShownInput.
        TPersonalShownInput in;
        in.FieldType = c.Type;
        in.AddressPart = c.Part;
        in.HasColumn = c.HasColumn;
        in.ColumnVisible = c.ColumnVisible;
        in.Shown = c.Shown;
        in.HasValue = c.HasValue;
        EXPECT_EQ(PersonalRowShown(in), c.Expected)
            << c.Type << c.Part << c.HasColumn << c.ColumnVisible << c.Shown << c.HasValue;
    }
}

} // namespace
