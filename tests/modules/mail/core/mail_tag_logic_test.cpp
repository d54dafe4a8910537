/*
 * Checks the rules for tagging mail and turning it into other items: the title that links back,
 * the text taken over, the category filter, the list of selected ids and the widths of tag chips.
 * Each is a free function checked through its return value, so the tests pass nothing on to one
 * another.
 */
#include "modules/mail/core/mail_tag_logic.h"

#include <gtest/gtest.h>

namespace {

using namespace MailTags;

// The link stands in a quoted attribute and so is escaped like the subject. An empty subject still
// gives the anchor, only without text.
TEST(MailTagLogicTest, ConversionTitleLinksBackWithTheSubjectEscaped)
{
    const struct
    {
        const char *Link, *Subject, *Title;
    } cases[] = {
        {"qrvl://mail/5", "Lunch", "<a href=\"qrvl://mail/5\">Lunch</a>"},
        {"qrvl://mail/6", "a < b & c", "<a href=\"qrvl://mail/6\">a &lt; b &amp; c</a>"},
        {"qrvl://mail/7", "<script>x</script>",
         "<a href=\"qrvl://mail/7\">&lt;script&gt;x&lt;/script&gt;</a>"},
        {"qrvl://mail/8?a=1&b=\"2\"", "\"quoted\"",
         "<a href=\"qrvl://mail/8?a=1&amp;b=&quot;2&quot;\">&quot;quoted&quot;</a>"},
        {"qrvl://mail/9", "", "<a href=\"qrvl://mail/9\"></a>"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ConversionTitle(QString::fromUtf8(c.Link), QString::fromUtf8(c.Subject)),
                  QString::fromUtf8(c.Title))
            << c.Subject;
}

// The plain body is used only when the HTML is empty. HTML for a note loses its CR LF pairs, even
// inside a paragraph, so b and c join to bc, while the lone LF at the end stays; plain text keeps
// its pairs.
TEST(MailTagLogicTest, ConversionTextTakesTheBodyEachTargetKeeps)
{
    const struct
    {
        TConvertTarget Target;
        const char *Html, *Plain;
        const char *Text;
        bool Plain_, Render;
    } cases[] = {
        {TConvertTarget::Event, "<p>a</p>\r\n<p>b</p>", "a b", "<p>a</p>\r\n<p>b</p>", true, true},
        {TConvertTarget::ToDo, "<p>a</p>", "a", "<p>a</p>", true, true},
        {TConvertTarget::Note, "<p>a</p>\r\n<p>b\r\nc</p>\n", "x", "<p>a</p><p>bc</p>\n", false, false},
        {TConvertTarget::Event, "", "plain\r\nbody", "plain\r\nbody", true, false},
        {TConvertTarget::Note, "", "plain\r\nbody", "plain\r\nbody", true, false},
    };
    for (const auto &c : cases) {
        const TConversionText got =
            ConversionText(c.Target, QString::fromUtf8(c.Html), QString::fromUtf8(c.Plain));
        EXPECT_EQ(got.Text, QString::fromUtf8(c.Text)) << c.Html;
        EXPECT_EQ(got.Plain, c.Plain_) << c.Html;
        EXPECT_EQ(got.RenderHtml, c.Render) << c.Html;
    }
}

// An empty filter stands for everything. Unchecking the last named category, 3, therefore shows
// everything again, and checking an id the filter already holds adds no second copy.
TEST(MailTagLogicTest, CategoryFilterAfterAClick)
{
    const QStringList all{"0", "3", "7", "12"};
    const struct
    {
        QStringList Filter;
        const char *Id;
        bool WasChecked;
        QStringList Result;
    } cases[] = {
        // Everything shown: unchecking one shows every other category but it.
        {{}, "7", true, {"0", "3", "12"}},
        {{}, "0", true, {"3", "7", "12"}},
        {{"3", "12"}, "12", true, {"3"}},
        {{"3"}, "3", true, {}},
        {{"3", "12"}, "7", false, {"3", "7", "12"}},
        {{"12"}, "12", false, {"12"}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(CategoryFilterAfterClick(c.Filter, QString::fromUtf8(c.Id), c.WasChecked, all), c.Result)
            << c.Filter.join(u',').toStdString() << " / " << c.Id;
}

// The order is by number: sorted as text, 100 would come before 12 and 3.
TEST(MailTagLogicTest, SelectedCategoriesAreDistinctSortedAndAboveZero)
{
    EXPECT_EQ(SelectedCategoryIds({12, 0, 3, 12, -1, 100}), QStringLiteral("3,12,100"));
    EXPECT_EQ(SelectedCategoryIds({0, 0}), QString());
}

// A chip is its text width times the factor, plus a fixed 27. With a room of 10 the factor (10 +
// 60 - 148) / 60 is negative and counts as 0, so the chips stay 27 wide and the panel, at 88, is
// wider than the room.
TEST(MailTagLogicTest, TagChipsNarrowInProportionWhenTheyDoNotFit)
{
    const struct
    {
        const char *Name;
        std::vector<int> Texts;
        int Room;
        std::vector<int> Left, Width;
        int AddLeft, Panel;
    } cases[] = {
        // 40+27, 20+27 side by side with a 4-pixel gap; the add button (20) over the last gap.
        {"fits", {40, 20}, 500, {0, 71}, {67, 47}, 118, 148},
        {"exactly the room", {40, 20}, 148, {0, 71}, {67, 47}, 118, 148},
        // W 148, T 60, room 118: factor (118 + 60 - 148) / 60 = 0.5.
        {"half", {40, 20}, 118, {0, 51}, {47, 37}, 88, 118},
        // Too little room for any text: the chips keep their padding and remove buttons.
        {"no room", {40, 20}, 10, {0, 31}, {27, 27}, 58, 88},
        {"no tags", {}, 0, {}, {}, 0, 30},
    };
    for (const auto &c : cases) {
        TChipLayoutInput input;
        input.TextWidths = c.Texts;
        input.AddWidth = 20;
        input.Room = c.Room;
        const TChipLayout got = LayoutTagChips(input);
        EXPECT_EQ(got.Left, c.Left) << c.Name;
        EXPECT_EQ(got.Width, c.Width) << c.Name;
        EXPECT_EQ(got.AddLeft, c.AddLeft) << c.Name;
        EXPECT_EQ(got.PanelWidth, c.Panel) << c.Name;
    }
}

} // namespace
