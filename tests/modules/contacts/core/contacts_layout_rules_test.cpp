// The contacts window's layout and bar texts as tables, with the English texts, and the sliced
// pass over a long list on a clock the test moves.

#include "modules/contacts/core/contacts_layout_rules.h"
#include "items/modules/contact_field_ids.h"
#include "modules/contacts/core/sliced_scan.h"

#include "tests/items/modules/module_database.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using namespace Contacts;

// Only the tests of this fixture compare language texts. The splitter, letter jump, card, colour
// and scan tests below work on numbers and do without it.
class ContactsLayoutRulesTest : public ::testing::Test
{
protected:
    ScopedEnglishTexts texts;
};

TEST_F(ContactsLayoutRulesTest, SplitModesPlaceThePreviewAndTheBars)
{
    struct Case
    {
        int mode;
        bool showBar;
        TSplitLayout layout;
    };
    // Only modes 1 and 3 set any flag here. Switching the bar off in mode 3 clears the second flag
    // and leaves the other three, so the bar has no say in the rest of the layout.
    const Case cases[] = {
        {0, true, {false, false, false, false}}, {1, true, {true, false, false, false}},
        {2, true, {false, false, false, false}}, {3, true, {true, true, true, true}},
        {3, false, {true, false, true, true}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.mode);
        EXPECT_EQ(SplitLayout(c.mode, c.showBar), c.layout);
    }
    EXPECT_FALSE(SplitKeepsListWidth(0));
    EXPECT_FALSE(SplitKeepsListWidth(2)) << "mode 2 keeps the preview's height";
    EXPECT_TRUE(SplitKeepsListWidth(1));
    EXPECT_TRUE(SplitKeepsListWidth(3));
}

// The caption is the column's name with an arrow for the sign of the sort field.
TEST_F(ContactsLayoutRulesTest, TheQuickSortCaptionNamesTheColumnAndTheDirection)
{
    // The lookup returns no value for a field without a column, which differs from a column with
    // an empty name. It knows Last name alone, so the other fields tested below take the path
    // without a column.
    auto names = [](qint32 Field) -> std::optional<QString> {
        if (Field == ContactField::LastName)
            return QStringLiteral("Last name");
        return std::nullopt;
    };
    // Newest first has a caption of its own: the lookup knows no column for it, and the previous
    // caption "x" is not used either.
    EXPECT_EQ(SortCaption(-93, names, QStringLiteral("x")), QStringLiteral("Newest first"));
    EXPECT_EQ(SortCaption(2, names, QString()), QStringLiteral("Last name \u2191"));
    EXPECT_EQ(SortCaption(-2, names, QString()), QStringLiteral("Last name \u2193"));
    EXPECT_EQ(SortCaption(21, names, QStringLiteral("Before")), QStringLiteral("Before \u2191"))
        << "a field without a column keeps the previous caption";
}

// The test follows the bar from its text through the state of the view to whether the bar is
// shown.
TEST_F(ContactsLayoutRulesTest, TheCustomizedBarLinksEachReason)
{
    EXPECT_EQ(CustomizedBarText(false, false), QStringLiteral("Customized view"));
    EXPECT_EQ(CustomizedBarText(true, false),
              QStringLiteral("Customized view: <a href=\"filtered\">filtered</a>"));
    EXPECT_EQ(CustomizedBarText(true, true),
              QStringLiteral("Customized view: <a href=\"filtered\">filtered</a>, "
                             "<a href=\"private\">private hidden</a>"));
    EXPECT_TRUE(ViewIsCustomized(false, false, 5));
    EXPECT_FALSE(ViewIsCustomized(false, false, -1)) << "-1 only follows from another reason";
    // A customized view without a template gets the id -1, and a real id such as 12 stays. If -1
    // itself counted as a reason, the view would remain customized after every other reason was
    // gone.
    EXPECT_EQ(ViewTemplateIDAfter(0, true), -1);
    EXPECT_EQ(ViewTemplateIDAfter(12, true), 12);
    EXPECT_EQ(ViewTemplateIDAfter(12, false), 0);
    struct Case
    {
        bool shown, keep, hidden, pinned, customized, result;
    };
    // With keep set, the bar stays as it was, shown or not, and the other flags have no effect.
    // Otherwise hidden wins over both remaining flags, and without it either pinned or customized
    // is enough. An earlier shown state alone does not bring the bar back.
    const Case cases[] = {
        {true, true, true, false, false, true},   {false, true, false, false, false, false},
        {false, false, true, true, true, false},  {false, false, false, true, false, true},
        {false, false, false, false, true, true}, {true, false, false, false, false, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(CustomizedBarShown(c.shown, c.keep, c.hidden, c.pinned, c.customized), c.result)
            << c.shown << c.keep << c.hidden << c.pinned << c.customized;
}

// The filter gets a text that matches what the column displays, which for some fields is not the
// stored text.
TEST_F(ContactsLayoutRulesTest, ColumnValuesEnterTheFilterAsTheyShow)
{
    // Field 91 takes its word from the number, here 1, since its text is empty. Field 92 gives the
    // same word for any file names and nothing when there are none.
    EXPECT_EQ(ColumnFilterText(91, QString(), 1), QStringLiteral("Private"));
    EXPECT_EQ(ColumnFilterText(92, QStringLiteral("a.txt, b.png"), 0), QStringLiteral("Attachments"));
    EXPECT_EQ(ColumnFilterText(92, QString(), 0), QString());
    // The pair of line break characters becomes a single space, not one for each character.
    EXPECT_EQ(ColumnFilterText(99, QStringLiteral("one\r\ntwo"), 0), QStringLiteral("one two"));
    EXPECT_EQ(ColumnFilterText(5, QStringLiteral("a@b.c"), 0), QStringLiteral("a@b.c"));
}

// A group's own id is its layout's parent. Without a group the flag chooses between the two shared
// layouts 0 and 1.
TEST_F(ContactsLayoutRulesTest, EachGroupHasItsOwnColumnLayout)
{
    EXPECT_EQ(ColumnsLayoutParent(4711, false), 4711);
    EXPECT_EQ(ColumnsLayoutParent(0, true), 0);
    EXPECT_EQ(ColumnsLayoutParent(0, false), 1);
}

TEST(ContactsSplitterRules, TheListsKeepTheirStripAndALowPreviewCollapses)
{
    // The smallest width is the groups' 200 plus the strip of 20, so a drag to 150 ends at 220.
    EXPECT_EQ(ListsWidthAfterDrag(150, 200, 20), 220) << "the contact list keeps a strip beside the groups";
    EXPECT_EQ(ListsWidthAfterDrag(500, 200, 20), 500);
    struct Case
    {
        int Height, Dpi, Expected;
    };
    // The limit is 60 pixels at 96 dpi and grows with the resolution. A lower height becomes 1 and
    // not 0, also for a drag down to 0, and from the limit on the dragged height is taken
    // unchanged.
    const Case cases[] = {
        {59, 96, 1},
        {60, 96, 60},
        {0, 96, 1},
        // 144 dpi: 60 * 144 / 96 = 90; 120 dpi: 75; 100 dpi: 62.5 rounds to 63.
        {89, 144, 1},
        {90, 144, 90},
        {74, 120, 1},
        {75, 120, 75},
        {62, 100, 1},
        {63, 100, 63},
        {400, 96, 400},
    };
    for (const Case &c : cases)
        EXPECT_EQ(PreviewHeightAfterDrag(c.Height, c.Dpi), c.Expected)
            << c.Height << " at " << c.Dpi << " dpi";
    EXPECT_TRUE(PreviewPagesShown(60, true));
    EXPECT_FALSE(PreviewPagesShown(1, true)) << "collapsed";
    EXPECT_FALSE(PreviewPagesShown(300, false)) << "no contact focused";
    // In these four cases the first flag repeats the argument, and the second depends on the mode
    // alone: set for the preview on the right and the new card, clear for the preview below and
    // mode 2.
    EXPECT_EQ(SplitterLook(true, smPreviewBelow), (TSplitterLook{true, false}));
    EXPECT_EQ(SplitterLook(false, smPreviewRight), (TSplitterLook{false, true}));
    EXPECT_EQ(SplitterLook(true, smNewCard), (TSplitterLook{true, true}));
    EXPECT_EQ(SplitterLook(false, 2), (TSplitterLook{false, false}));
}

// A jump holds whether a letter jumps at all, the field without its sign, and whether the order is
// ascending.
TEST(ContactsLetterJump, ALetterJumpsByTheSortFieldExceptTheNewestFirstOfTheNewCard)
{
    struct Case
    {
        int mode;
        int sortField;
        TLetterJump jump;
    };
    // Sorting by -2 gives field 2 with the last flag false. In the new card both signs of 93 give
    // the empty jump, while the same two values jump normally in the other modes.
    const Case cases[] = {
        {smPreviewRight, 2, {true, 2, true}},
        {smPreviewRight, -2, {true, 2, false}},
        {smPreviewBelow, 1, {true, 1, true}},
        {smNewCard, 21, {true, 21, true}},
        // The manual order: no values, the jump runs as for a descending order.
        {smPreviewRight, 0, {true, 0, false}},
        {smNewCard, -93, {}},
        {smNewCard, 93, {}},
        // Outside the new-style card the creation time is a column like any other.
        {smPreviewRight, -93, {true, 93, false}},
        {smPreviewBelow, 93, {true, 93, true}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(LetterJump(c.mode, c.sortField), c.jump) << c.mode << " " << c.sortField;
}

// The limit itself still gives one column. It arrives already scaled, for example 800 * 144 / 96 =
// 1200, so the width must be in the same device pixels.
TEST(ContactsNewCardRules, TwoColumnsOnlyPastTheWidth)
{
    EXPECT_FALSE(NewCardTwoColumns(800, 800));
    EXPECT_TRUE(NewCardTwoColumns(801, 800));
    EXPECT_FALSE(NewCardTwoColumns(1000, 1200)) << "at 144 dpi the width is scaled";
    EXPECT_TRUE(NewCardTwoColumns(1201, 1200));
}

TEST(ContactAvatarColors, InitialsAreBlackOnLightColoursAndWhiteOnDark)
{
    // Colours are read with red in the highest byte. The brightness weighs green most and blue
    // least: yellow reaches 0.886 * 255, about 226, and blue only 0.114 * 255, about 29.
    EXPECT_EQ(AvatarInitialsColor(0xFFFFFF), 0x000000);
    EXPECT_EQ(AvatarInitialsColor(0xFFFF00), 0x000000) << "yellow is light";
    EXPECT_EQ(AvatarInitialsColor(0x0000FF), 0xFFFFFF) << "blue is dark";
    // 0.299 * 153 + 0.587 * 153 + 0.114 * 153 = 153 = 0.6 * 255: the edge counts as light.
    EXPECT_EQ(AvatarInitialsColor(0x999999), 0x000000);
    // One step darker than the edge, each channel is 152, and so is the brightness; that is below
    // 153 and gives white.
    EXPECT_EQ(AvatarInitialsColor(0x989898), 0xFFFFFF);
}

TEST(ContactSlicedScan, ALongPassYieldsEvery200msAtAThousandStep)
{
    qint64 now = 0;
    // The scan asks this function for the time, so the visits themselves move the clock and the
    // result does not depend on the speed of the machine.
    TSlicedScan scan([&] { return now; });
    scan.Start(5000);
    std::vector<int> seen;
    int slices = 0;
    // Run returns false when it yields and true once the last contact was visited. The position is
    // kept between the calls, so each contact is visited once and in order.
    while (!scan.Run([&](int Index) {
        seen.push_back(Index);
        now += 1; // a millisecond per contact
    })) {
        ++slices;
        EXPECT_EQ(scan.Position() % TSlicedScan::CheckEvery, 0)
            << "it yields only before a thousandth contact";
        // Called after every yield and before the next Run, so that the time already spent is not
        // counted against the new slice.
        scan.NextSlice();
    }
    EXPECT_EQ(int(seen.size()), 5000);
    EXPECT_EQ(seen.back(), 4999);
    // The clock is looked at before the contacts 1000, 2000, 3000 and 4000, and each time 1000 ms
    // have passed. After the last contact the pass ends without a further yield.
    EXPECT_EQ(slices, 4) << "each 1000 contacts took 1 s, more than a slice";
    EXPECT_EQ(scan.Yields(), 4);

    TSlicedScan quick([&] { return now; });
    quick.Start(5000);
    // Nothing moves the clock in this pass, so no look at it finds any time spent.
    EXPECT_TRUE(quick.Run([](int) {})) << "a fast pass never yields";

    // A clock that jumps 300 ms at every look still lets each slice do its thousand.
    TSlicedScan slow([&] { return now += 300; });
    // The looks at 1000 and 2000 each yield, which gives two slices before the remaining 500
    // contacts. If a slice could yield again at the position where it began, this clock would keep
    // the loop from ever ending.
    slow.Start(2500);
    int visited = 0, slowSlices = 0;
    while (!slow.Run([&](int) { ++visited; })) {
        ++slowSlices;
        slow.NextSlice();
    }
    EXPECT_EQ(visited, 2500);
    EXPECT_EQ(slowSlices, 2);
}

} // namespace
