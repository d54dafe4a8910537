// The new-style card's decisions as tables: the section of each field, the sections that move to
// the second column, an address's text, a row edit's width and a row's height.

#include "modules/contacts/core/new_card_rules.h"

#include "items/data/field_packing.h"

#include <gtest/gtest.h>

namespace {

using Contacts::TNewCardSection;

// For two text fields, 10001 and 10002, the bottom flag decides between Names and Additional. The
// flag does not move a yes/no field, which stays in Additional, and a number without a section,
// such as 99, gives None.
TEST(NewCardRules, EachFieldGoesToItsSection)
{
    struct TCase
    {
        qint32 Field;
        int Type;
        bool ShowAtBottom;
        TNewCardSection Section;
    };
    // Each element spells out TCase because a braced list in a range-based for needs elements of
    // one known type.
    for (const TCase &c : {
             TCase{1, ftText, false, TNewCardSection::Names},
             TCase{21, ftText, false, TNewCardSection::Names},
             TCase{16, ftText, false, TNewCardSection::Names},
             TCase{10001, ftText, true, TNewCardSection::Names},
             TCase{10002, ftText, false, TNewCardSection::Additional},
             TCase{3, ftPhone, false, TNewCardSection::Phones},
             TCase{5, ftInternet, false, TNewCardSection::Internet},
             TCase{7, ftAddress, false, TNewCardSection::Addresses},
             TCase{15, ftDate, false, TNewCardSection::Additional},
             TCase{10003, ftYesNo, true, TNewCardSection::Additional},
             TCase{99, ftText, false, TNewCardSection::None},
         })
        EXPECT_EQ(Contacts::NewCardSectionOf(c.Field, c.Type, c.ShowAtBottom), c.Section) << c.Field;
}

// The half is the sections plus the notes, divided by two: (400 + 134) / 2 = 267, so of the starts
// 0, 100, 200 and 300 only the last one moves. With a box of 550 the second section ends at 600
// and the room is 550 - 134 = 416, so its 300 fit and it moves too. With a box of 400 the room is
// 266 and it stays.
TEST(NewCardRules, TheLowerHalfAndWhatEndsBelowTheBoxMoveToTheSecondColumn)
{
    struct TCase
    {
        std::vector<int> Heights;
        int Notes, Box, Moved;
        const char *What;
    };
    for (const TCase &c : {
             TCase{{100, 100, 100, 100}, 134, 2000, 1, "a tall box: only what starts below the half (267)"},
             TCase{{50, 50, 50, 300}, 134, 2000, 0, "a tall last section that starts above the half stays"},
             TCase{{300, 50, 50, 50}, 134, 2000, 3, "every section starting below the half (292) goes"},
             TCase{{300, 300, 50},
                   134,
                   550,
                   2,
                   "a section ending below the box moves when the room below the notes holds it"},
             TCase{{300, 300, 50}, 134, 400, 1, "a section taller than the room below the notes stays"},
             TCase{{100}, 134, 50, 0, "one section starting at the top never moves"},
             TCase{{}, 134, 500, 0, "no sections"},
         })
        EXPECT_EQ(Contacts::NewCardSecondColumnCount(c.Heights, c.Notes, c.Box), c.Moved) << c.What;
}

TEST(NewCardRules, AnAddressTextKeepsInnerEmptyPartsAndDropsLeadingOnes)
{
    EXPECT_EQ(Contacts::JoinNewCardAddress({"street", "", "city"}), QStringLiteral("street,,city"));
    EXPECT_EQ(Contacts::JoinNewCardAddress({"", "", "city"}), QStringLiteral("city"));
    EXPECT_EQ(Contacts::JoinNewCardAddress({"street"}), QStringLiteral("street"));
    EXPECT_EQ(Contacts::JoinNewCardAddress({}), QString());
}

TEST(NewCardRules, ARowEditTakesItsTextsWidthWithinTheRow)
{
    // The text gets 8 extra: 50 + 8 = 58. The upper limit is what the row leaves, 400 - 144 - 20 -
    // 15 = 221, and the optional last argument is a lower limit: 10 + 8 = 18 becomes 80.
    EXPECT_EQ(Contacts::NewCardEditWidth(50, 400, 144, 20), 58);
    EXPECT_EQ(Contacts::NewCardEditWidth(500, 400, 144, 20), 400 - 144 - 20 - 15);
    EXPECT_EQ(Contacts::NewCardEditWidth(10, 400, 144, 20, 80), 80) << "at least the placeholder's width";
}

// The second argument is the least height: a font of 8 leaves it at 25, a font of 12 needs 30.
TEST(NewCardRules, ARowIsAsHighAsTheListsFontAsks)
{
    EXPECT_EQ(Contacts::NewCardRowHeight(8, 25), 25);
    EXPECT_EQ(Contacts::NewCardRowHeight(12, 25), 30);
}

} // namespace
