// The shared tag strip: chip and add button sizes, the end padding, and the shrinking that keeps
// the strip inside its room.

#include "app/utils/tag_strip_rules.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Six pixels a character: widths follow the caption that is measured, not the tag.
int tagStripTestWidth(const QString &Text)
{
    return 6 * int(Text.size());
}

// As the program shortens tag names: up to 18 characters stay, longer ones keep 15 and get "...".
QString tagStripTestShorten(const QString &Tag)
{
    return Tag.size() <= 18 ? Tag : Tag.left(15) + QStringLiteral("...");
}

} // namespace

TEST(TagStripRules, LayTagStrip)
{
    const struct
    {
        const char *name;
        QStringList tags;
        bool readOnly;
        int room;
        bool shown;
        QStringList captions;
        std::vector<int> lefts;
        std::vector<int> widths; // caption + 12, + 15 for the remove button of writable items
        bool addButton;
        int addLeft;
        int width; // + 10 after the add button, + 15 after a read-only item's last chip
        bool shrunk;
    } cases[] = {
        {"writable without tags: only the add button", {}, false, 1000, true, {}, {}, {}, true, 0, 35, false},
        {"read-only without tags: nothing", {}, true, 1000, false, {}, {}, {}, false, 0, 0, false},
        {"a tag over 18 characters sized by its short caption",
         {"categorised-archive", "eighteen-char-tag!"},
         false,
         1000,
         true,
         {"categorised-arc...", "eighteen-char-tag!"},
         {0, 135},
         {135, 135},
         true,
         270,
         305,
         false},
        {"read-only: no add button, no remove buttons, end padding 15",
         {"work", "home"},
         true,
         1000,
         true,
         {"work", "home"},
         {0, 36},
         {36, 36},
         false,
         0,
         87,
         false},
        // The add button ends at 133, exactly at the room.
        {"ending at the room's edge keeps every width",
         {"alpha", "beta"},
         false,
         133,
         true,
         {"alpha", "beta"},
         {0, 57},
         {57, 51},
         true,
         108,
         143,
         false},
        // Captions 114 px in a strip of 257: factor (200 + 114 - 257) / 114 halves them.
        {"many tags shrink alike, the add button keeps its width",
         {"alpha", "beta", "gamma", "delta"},
         false,
         200,
         true,
         {"alpha", "beta", "gamma", "delta"},
         {0, 42, 81, 123},
         {42, 39, 42, 42},
         true,
         165,
         200,
         true},
        // Captions 84 px in a strip of 135: factor (93 + 84 - 135) / 84.
        {"a read-only strip shrinks too",
         {"alpha", "beta", "gamma"},
         true,
         93,
         true,
         {"alpha", "beta", "gamma"},
         {0, 27, 51},
         {27, 24, 27},
         false,
         0,
         93,
         true},
        // Even empty captions pass the room: the chips keep their frames.
        {"never below the frames",
         {"abc", "def", "ghi"},
         false,
         50,
         true,
         {"abc", "def", "ghi"},
         {0, 27, 54},
         {27, 27, 27},
         true,
         81,
         116,
         true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const TTagStripLayout strip =
            LayTagStrip(c.tags, c.readOnly, 20, c.room, tagStripTestWidth, tagStripTestShorten);
        EXPECT_EQ(strip.Shown, c.shown);
        QStringList captions;
        std::vector<int> lefts, widths;
        for (const TTagStripChip &chip : strip.Chips) {
            captions << chip.Caption;
            lefts.push_back(chip.Left);
            widths.push_back(chip.Width);
            EXPECT_EQ(chip.Removable, !c.readOnly) << chip.Tag.toStdString();
        }
        EXPECT_EQ(captions, c.captions);
        EXPECT_EQ(lefts, c.lefts);
        EXPECT_EQ(widths, c.widths);
        EXPECT_EQ(strip.HasAddButton, c.addButton);
        EXPECT_EQ(strip.AddLeft, c.addLeft);
        EXPECT_EQ(strip.AddWidth, c.addButton ? 25 : 0);
        EXPECT_EQ(strip.Width, c.width);
        EXPECT_EQ(strip.Shrunk, c.shrunk);
        EXPECT_EQ(strip.Left, 0) << "the caller places the strip";
        ASSERT_EQ(strip.Chips.size(), size_t(c.tags.size()));
        for (size_t i = 0; i < strip.Chips.size(); ++i)
            EXPECT_EQ(strip.Chips[i].Tag, c.tags.at(qsizetype(i))) << "the hint keeps the whole tag";
    }
}

TEST(TagStripRules, TagStripTags)
{
    const struct
    {
        const char *tags;
        bool sort;
        QStringList shown;
    } cases[] = {
        {"b, a,, c", false, {"b", "a", "c"}},
        {"b, a,, c", true, {"a", "b", "c"}},
        {"b,A,a", true, {"A", "a", "b"}}, // case ignored, equal names keep their order
        {" , ", false, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.tags);
        EXPECT_EQ(TagStripTags(QString::fromUtf8(c.tags), c.sort), c.shown);
    }
}
