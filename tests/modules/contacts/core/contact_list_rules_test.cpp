// The contact list's decisions as tables: display names and info lines of contacts stored in a
// real database, the two-line entry's rectangles, row heights, table cell rectangles, the created
// and changed cells of a shared database, which column highlights the search, what a click on a
// cell does and the hints and texts the list shows.

#include "tests/modules/contacts/core/contacts_core_fixture.h"

#include "items/modules/contact_field_ids.h"
#include "modules/contacts/core/contact_list_rules.h"

#include "app/tagtext/text_tags.h"
#include "items/core/item_url.h"
#include "items/data/field_packing.h"
#include "items/views/contact_views.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace Contacts;

// Adds nothing of its own; it gives these tests their own suite name on top of the base class's
// database.
class ContactListRulesTest : public ContactsCoreTest
{
};

// The sort field steers both lines: it puts the last name first when it is 2 or -2, and it can
// bring its own value into the info line.
TEST_F(ContactListRulesTest, DisplayNameAndInfoLineFollowTheSortField)
{
    TContactView view(db.get(), false, false);
    // Returns a callback bound to one contact. It holds references to the view and the contact, so
    // it may be used as long as both exist.
    const auto fieldText = [&](TContact &Contact) {
        return [&view, &Contact](qint32 Field) { return view.GetFieldText(&Contact, Field, false); };
    };
    struct Case
    {
        const char *what;
        std::vector<std::pair<qint32, QString>> values;
        // The sign is the direction and the amount the field id: -2 is the last name, descending.
        // 0 is the manual order.
        int sortField;
        QString name;
        QString info;
    };
    // For the name sorts the info line takes the first that is filled of e-mail, phone and
    // company. With sort field 21 Eva shows "Fors AB" in spite of her e-mail address. A company
    // that already serves as the name is not repeated below, so the info line is then empty.
    const Case cases[] = {
        {"first name first, the e-mail below",
         {{ContactField::FirstName, "Anna"},
          {ContactField::LastName, "Berg"},
          {ContactField::EMail, "anna@example.com"},
          {ContactField::MobilePhone, "+49 30 1"}},
         1,
         "Anna Berg",
         "anna@example.com"},
        {"sorted by last name, descending too",
         {{ContactField::FirstName, "Anna"},
          {ContactField::MiddleName, "Maria"},
          {ContactField::LastName, "Berg"},
          {ContactField::EMail, "anna@example.com"}},
         -2,
         "Berg Maria Anna",
         "anna@example.com"},
        {"the middle part between the names",
         {{ContactField::FirstName, "Anna"},
          {ContactField::MiddleName, "Maria"},
          {ContactField::LastName, "Berg"}},
         1,
         "Anna Maria Berg",
         ""},
        {"only a last name", {{ContactField::LastName, "Berg"}}, 2, "Berg", ""},
        {"no e-mail: the phone",
         {{ContactField::FirstName, "Carl"},
          {ContactField::MobilePhone, "+46 8 55"},
          {ContactField::Company, "Dahl Design"}},
         1,
         "Carl",
         "+46 8 55"},
        {"no e-mail or phone: the company",
         {{ContactField::FirstName, "Carl"}, {ContactField::Company, "Dahl Design"}},
         1,
         "Carl",
         "Dahl Design"},
        {"no name: the company, not twice", {{ContactField::Company, "Dahl Design"}}, 1, "Dahl Design", ""},
        {"a company with markup characters is still the name",
         {{ContactField::Company, "Berg & S\u00f6hne"}},
         2,
         "Berg & S\u00f6hne",
         ""},
        {"nothing at all", {}, 1, "", ""},
        {"sorted by the company: its value",
         {{ContactField::FirstName, "Eva"},
          {ContactField::Company, "Fors AB"},
          {ContactField::EMail, "eva@fors.example"}},
         21,
         "Eva",
         "Fors AB"},
        {"sorted by the company, which is the name", {{ContactField::Company, "Fors AB"}}, 21, "Fors AB", ""},
        {"manual order: no info line",
         {{ContactField::FirstName, "Eva"}, {ContactField::EMail, "eva@fors.example"}},
         0,
         "Eva",
         ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // A new contact for each case, so no field of an earlier case is left in it.
        TContact *contact = contacts->AddNew();
        for (const auto &[field, value] : c.values)
            contact->SetFieldByID(field, value);
        contact->Store(false);
        // The name is tag text: it is compared as the list shows it.
        const QString name = ContactDisplayName(*contact, c.sortField);
        EXPECT_EQ(TagTextToPlainText(name), c.name);
        // Receives the name as tag text, just as ContactDisplayName returned it, and not the plain
        // form used for the comparison above.
        EXPECT_EQ(ContactInfoLine(*contact, c.sortField, name, fieldText(*contact)), c.info);
    }
}

TEST_F(ContactListRulesTest, TheTwoLineEntrysRectanglesFillTheEntryWhenOneLineIsEmpty)
{
    const int rowHeight = 21;
    // Two lines of 21 pixels and one more make 43, the height ContactRowHeight gives a two-line
    // row. The row therefore covers y 86 to 128.
    const QRect row(0, 86, 400, 2 * rowHeight + 1);
    struct Case
    {
        bool name, info;
        // The width 335 is 400 less the 55 on the left and 10 on the right. With both lines the
        // name covers y 88 to 108 and the info 105 to 125, so they overlap by 4 pixels. A name
        // alone grows to 38 pixels and ends at 125 as well; an info line alone covers 90 to 122.
        QRect nameRect, infoRect;
    };
    // The text starts right of the 32-pixel avatar: 10 + 32 + 10 + 3.
    const Case cases[] = {
        {true, true, QRect(55, 88, 335, 21), QRect(55, 105, 335, 21)},
        {true, false, QRect(55, 88, 335, 38), QRect(55, 105, 335, 21)},
        {false, true, QRect(55, 88, 335, 21), QRect(55, 90, 335, 33)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("name %1, info %2").arg(c.name).arg(c.info).toStdString());
        const TTwoLineEntry entry = TwoLineEntryLayout(row, 400, c.name, c.info, rowHeight);
        // The rectangle of an empty line is not compared, so its value in the table has no effect.
        if (c.name) {
            EXPECT_EQ(entry.Name, c.nameRect);
        }
        if (c.info) {
            EXPECT_EQ(entry.Info, c.infoRect);
        }
        EXPECT_EQ(entry.Avatar, QRect(10, 94, 32, 32));
        EXPECT_EQ(entry.Background, QRect(3, 87, 393, 40));
        EXPECT_EQ(entry.Focus, QRect(3, 87, 393, 40));
        // Covers both rectangles in every case, so even the one of an empty line has to lie within
        // the row.
        EXPECT_TRUE(row.contains(entry.Name) && row.contains(entry.Info));
    }
    // A narrower list than the row (its vertical scroll bar): the frame ends at the list.
    EXPECT_EQ(TwoLineEntryLayout(row, 380, true, true, rowHeight).Focus, QRect(3, 87, 373, 40));
}

TEST_F(ContactListRulesTest, RowHeightsGrowOnlyForTheFocusedRowBesideAPhoto)
{
    struct Case
    {
        bool twoLine, quickAdd, tall;
        int height;
    };
    // With a line height of 21, the quick-add row is 26 high in either layout, so it is decided
    // before the two-line height. A tall row grows to 38 in the one-line table; the two-line entry
    // stays at 43.
    const Case cases[] = {
        {false, false, false, 21}, {false, false, true, 38}, {false, true, false, 26},
        {true, false, false, 43},  {true, true, false, 26},  {true, false, true, 43},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2 %3").arg(c.twoLine).arg(c.quickAdd).arg(c.tall).toStdString());
        EXPECT_EQ(ContactRowHeight(c.twoLine, c.quickAdd, c.tall, 21), c.height);
    }
    // The three bits of the mask run through all eight combinations of the arguments; 7 has every
    // bit set, so a row is tall when all three conditions hold.
    for (int mask = 0; mask < 8; ++mask)
        EXPECT_EQ(IsTallRow(mask & 1, mask & 2, mask & 4), mask == 7) << mask;
}

// The text rectangle keeps the line height even in a taller cell: 21 pixels in a cell of 38. The
// first two flags each take 3 pixels of width, one at the left edge and one at the right; the
// third moves the text down by 5, from y 50 to 55.
TEST_F(ContactListRulesTest, TableTextStaysInsideItsRowAndThePhotoSitsInItsCell)
{
    const QRect cell(100, 50, 80, 38);
    EXPECT_EQ(TableTextRect(cell, false, false, false, 21), QRect(100, 50, 80, 21));
    EXPECT_EQ(TableTextRect(cell, true, false, false, 21), QRect(103, 50, 77, 21));
    EXPECT_EQ(TableTextRect(cell, false, true, false, 21), QRect(100, 50, 77, 21));
    EXPECT_EQ(TableTextRect(cell, true, false, true, 21), QRect(103, 55, 77, 21)) << "beside the photo";
    // A short row while the photo column shows: the text is not pushed past its bottom.
    const QRect shortRow(100, 50, 80, 21);
    // The row covers y 50 to 70 and the text is just as high, so a shift by even one pixel would
    // put it outside.
    EXPECT_TRUE(shortRow.contains(TableTextRect(shortRow, false, false, false, 21)));

    // The photo is 30 pixels square and starts 2 below the top of the cell. The flag moves it 6
    // pixels sideways, from 105 to 111, and changes nothing else.
    EXPECT_EQ(TablePhotoRect(cell, true), QRect(111, 52, 30, 30));
    EXPECT_EQ(TablePhotoRect(cell, false), QRect(105, 52, 30, 30));
}

TEST_F(ContactListRulesTest, CreatedAndChangedCellsNameTheUserWhenItFits)
{
    struct Case
    {
        QString name;
        // The user name needs 6 pixels beyond the width of the date: with a date of 60, a cell of
        // 66 shows it and one of 65 falls back to the date alone. An empty name leaves the date
        // without "by", however wide the cell.
        int dateWidth, cellWidth;
        QString text;
    };
    const Case cases[] = {
        {"ANNA", 60, 200, "5/1/2024 by ANNA"},
        {"ANNA", 60, 66, "5/1/2024 by ANNA"},
        {"ANNA", 60, 65, "5/1/2024"},
        {"", 60, 200, "5/1/2024"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.cellWidth);
        EXPECT_EQ(UserDateCellText(QStringLiteral("5/1/2024"), c.name, c.dateWidth, c.cellWidth), c.text);
    }
    // 27 pixels is the smallest width at which the readers are shown.
    EXPECT_FALSE(AccessCellShowsReaders(26));
    EXPECT_TRUE(AccessCellShowsReaders(27));
}

TEST_F(ContactListRulesTest, OnlyTheSearchedFieldsColumnHighlightsTheWords)
{
    const QList<qint32> menu = FindMenuFields({91, 1, 2, 92, 5});
    // Fatal, because the negative find fields below count positions in this list; with a wrong
    // list their results would say nothing.
    ASSERT_EQ(menu, (QList<qint32>{1, 2, 5})) << "the picture columns are not searched";
    struct Case
    {
        // 0 searches everything and highlights in each column, even 95, which is not in the menu.
        // A positive value is a field id. A negative one is a position in the menu counted from 1:
        // -3 is the third entry, field 5. A position past the end, such as -9, highlights nothing.
        int findField;
        qint32 column;
        bool highlights;
    };
    const Case cases[] = {
        {0, 1, true},  {0, 5, true},   {0, 95, true}, {5, 5, true},   {5, 1, false},
        {-1, 1, true}, {-1, 2, false}, {-3, 5, true}, {-3, 1, false}, {-9, 1, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(c.findField).arg(c.column).toStdString());
        EXPECT_EQ(ColumnHighlightsSearch(c.column, c.findField, menu), c.highlights);
    }
}

TEST_F(ContactListRulesTest, AClickOpensLinksSwitchesValuesAndLeavesReadOnlyContactsAlone)
{
    const QString link = QStringLiteral("mailto:anna@example.com");
    struct Case
    {
        const char *what;
        qint32 field;
        // The type can overrule a link: a phone cell does nothing although a link is passed for
        // it.
        int type;
        QString link;
        // The cell's right edge, 100, is exclusive. The last 3 pixels, 97 to 99, do not open the
        // link, while 96 still does.
        int x;
        // Blocks what would change the contact, so access, check box and yes/no cells do nothing.
        // Opening a link changes nothing and stays possible.
        bool readOnly;
        TCellClick action;
    };
    // The cell ends just before x = 100.
    const Case cases[] = {
        {"a link", 5, ftInternet, link, 50, false, TCellClick::OpenLink},
        {"a link 4 pixels from the edge", 5, ftInternet, link, 96, false, TCellClick::OpenLink},
        {"a link in the last 3 pixels", 5, ftInternet, link, 97, false, TCellClick::Nothing},
        {"a link on the last pixel", 5, ftText, link, 99, false, TCellClick::Nothing},
        {"a read-only contact's link", 1, ftText, link, 50, true, TCellClick::OpenLink},
        {"no link in a text cell", 1, ftText, QString(), 50, false, TCellClick::Nothing},
        {"phones are no links", 3, ftPhone, link, 50, false, TCellClick::Nothing},
        {"the access cell", ContactField::Access, NoColumnFieldType, QString(), 50, false,
         TCellClick::ToggleAccess},
        {"a read-only access cell", ContactField::Access, NoColumnFieldType, QString(), 50, true,
         TCellClick::Nothing},
        {"a check box", 10001, ftCheckBox, QString(), 50, false, TCellClick::ToggleCheckBox},
        {"a read-only check box", 10001, ftCheckBox, QString(), 50, true, TCellClick::Nothing},
        {"a yes/no cell", 10002, ftYesNo, QString(), 50, false, TCellClick::ToggleYesNo},
        {"a read-only yes/no cell", 10002, ftYesNo, QString(), 50, true, TCellClick::Nothing},
        {"tags", ContactField::Tags, NoColumnFieldType, QString(), 50, false, TCellClick::Nothing},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(CellClickAction(c.field, c.type, c.link, c.x, 100, c.readOnly), c.action);
    }

    // Custom access turns private, and the next click makes that public, so clicking on does not
    // lead back to custom.
    EXPECT_EQ(ToggledAccess(isPrivate), isPublic);
    EXPECT_EQ(ToggledAccess(isPublic), isPrivate);
    EXPECT_EQ(ToggledAccess(isCustom), isPrivate);
    // An empty value is off and any other is on: "x" is cleared although it is not the "Yes" that
    // switching on writes.
    EXPECT_EQ(ToggledCheckBox(QString(), QStringLiteral("Yes")), QStringLiteral("Yes"));
    EXPECT_EQ(ToggledCheckBox(QStringLiteral("x"), QStringLiteral("Yes")), QString());
    const QStringList yesNo{QStringLiteral("Agreed"), QStringLiteral("Declined")};
    // The list holds the yes text first and the no text second. The second is reached from the
    // first alone; every other value, empty or unknown, goes to the first.
    EXPECT_EQ(ToggledYesNo(QStringLiteral("Agreed"), yesNo), QStringLiteral("Declined"));
    EXPECT_EQ(ToggledYesNo(QStringLiteral("Declined"), yesNo), QStringLiteral("Agreed"));
    EXPECT_EQ(ToggledYesNo(QStringLiteral("Maybe"), yesNo), QStringLiteral("Agreed")) << "neither: the first";
    EXPECT_EQ(ToggledYesNo(QString(), yesNo), QStringLiteral("Agreed"));

    EXPECT_EQ(CellLinkURL(QString(), QStringLiteral("anna@example.com")), link);
    EXPECT_EQ(CellLinkURL(QString(), QStringLiteral("www.example.com")),
              QStringLiteral("https://www.example.com"));
    // Ordinary text gives an empty link, the value for which a click on a text cell does nothing.
    EXPECT_EQ(CellLinkURL(QString(), QStringLiteral("Anna")), QString());
    // A link already found wins over the one the text would give.
    EXPECT_EQ(CellLinkURL(QStringLiteral("https://found.example"), QStringLiteral("anna@example.com")),
              QStringLiteral("https://found.example"));
}

TEST_F(ContactListRulesTest, HintsAndTheEmptySearchText)
{
    const QString open = QStringLiteral("/data/contacts.qrvl");
    // Both item links below name contact 12, so the database path is the one difference between
    // them.
    const QString item = MakeItemURL(open, itContact, 12, 0);
    const QString other = MakeItemURL(QStringLiteral("/data/other.qrvl"), itContact, 12, 0);
    // Stands in for looking up the linked item's name. That name is expected for an item of the
    // open database; the link into the other database is shown as it is, though the callback would
    // return a name there too.
    const auto linked = [] { return QStringLiteral("Anna Berg"); };
    // Without a link the hint falls back to the text of the cell.
    EXPECT_EQ(LinkHint(QString(), open, linked, QStringLiteral("cell")), QStringLiteral("cell"));
    EXPECT_EQ(LinkHint(QStringLiteral("https://x.example"), open, linked, QStringLiteral("cell")),
              QStringLiteral("https://x.example"));
    EXPECT_EQ(LinkHint(item, open, linked, QStringLiteral("cell")), QStringLiteral("Anna Berg"));
    EXPECT_EQ(LinkHint(other, open, linked, QStringLiteral("cell")), other) << "another database's item";

    // The text needs a search that is more than blanks and a count of 0; a single hit is enough to
    // suppress it.
    EXPECT_TRUE(EmptySearchTextShown(QStringLiteral("zz"), 0));
    EXPECT_FALSE(EmptySearchTextShown(QStringLiteral("  "), 0));
    EXPECT_FALSE(EmptySearchTextShown(QStringLiteral("zz"), 1));
    EXPECT_EQ(EmptySearchText(QStringLiteral("zz")), QStringLiteral("Nothing matches \"zz\"."));
}

} // namespace
