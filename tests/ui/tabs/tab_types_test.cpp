/*
 * Checks the data types behind the tab strip without creating a widget: the cache of tab regions,
 * the list of tab data and the colour functions. The cache tests add and find regions by rectangle
 * and watch which entries survive a given capacity. The list test separates what a user sets on a
 * tab from what the layout works out. The colour test pins exact channel values, so a change in
 * rounding or clamping shows up at once.
 */
#include "ui/tabs/tab_colors.h"
#include "ui/tabs/tab_types.h"

#include <gtest/gtest.h>

namespace {

// Gives regions that differ by size, so a lookup can prove which entry it returned.
QRegion box(int size)
{
    return QRegion(0, 0, size, size);
}

TEST(TabRegionCache, KeepsTheMostRecentlyUsedWithinItsCapacity)
{
    TQRVLTabRegionCache cache;
    EXPECT_EQ(cache.Capacity(), 1);
    cache.Add(QRect(0, 0, 10, 10), box(1));
    cache.Add(QRect(0, 0, 20, 20), box(2));
    EXPECT_EQ(cache.Count(), 1);
    // With a capacity of 1, the second rectangle pushed out the first.
    EXPECT_EQ(cache.Find(QRect(0, 0, 10, 10)), nullptr);

    cache.SetCapacity(2);
    const QRect a(0, 0, 1, 1), b(0, 0, 2, 2), c(0, 0, 3, 3);
    cache.Add(a, box(1));
    cache.Add(b, box(2));
    cache.Add(a, box(11)); // a moves to the front, so b is the least recently used
    cache.Add(c, box(3));
    ASSERT_NE(cache.Find(a), nullptr);
    EXPECT_EQ(*cache.Find(a), box(11));
    EXPECT_NE(cache.Find(c), nullptr);
    EXPECT_EQ(cache.Find(b), nullptr);

    cache.SetCapacity(1); // lowering drops entries from the end
    EXPECT_EQ(cache.Count(), 1);
    // c was both added last and looked up last, so it is at the front and survives.
    EXPECT_NE(cache.Find(c), nullptr);

    cache.SetCapacity(-1);
    for (int i = 0; i < 50; ++i)
        cache.Add(QRect(0, 0, i + 1, 5), box(i + 1));
    // No new rectangle equals c, which is 3 by 3 while the new ones are all 5 high, so nothing is
    // replaced.
    EXPECT_EQ(cache.Count(), 51); // c and the fifty new ones
}

TEST(TabRegionCache, RejectsCapacityZeroAndBelowMinusOne)
{
    TQRVLTabRegionCache cache;
    for (int bad : {0, -2, -100}) {
        try {
            cache.SetCapacity(bad);
            ADD_FAILURE() << "capacity " << bad << " accepted";
        } catch (const EQRVLTabControlError &e) {
            EXPECT_EQ(e.message(), QStringLiteral("Capacity must be -1 (to cache all regions) or > 0"));
        }
    }
    // A refused value must leave the old capacity in force.
    EXPECT_EQ(cache.Capacity(), 1);
}

TEST(TabDataList, AssignCopiesWhatTheUserSetNotTheLayout)
{
    TQRVLTabDataList list;
    auto tab = std::make_unique<TQRVLTabData>();
    tab->Caption = QStringLiteral("Inbox");
    tab->Color = ColorFromRGB(1, 2, 3);
    tab->ImageIndex = 4;
    tab->DisabledIndex = 5;
    tab->Enabled = false;
    tab->Visible = false;
    tab->Hint = QStringLiteral("hint");
    tab->RawRect = {1, 2, 3, 4};
    tab->Row = 2;
    tab->TabFaceExtent = QSize(9, 9);
    list.Add(std::move(tab));

    TQRVLTabDataList copy;
    // The target starts with a tab of its own; a count of 1 afterwards shows that `Assign`
    // replaces and does not append.
    copy.Add();
    copy.Assign(list);
    ASSERT_EQ(copy.Count(), 1);
    const TQRVLTabData &c = *copy.Items(0);
    EXPECT_NE(copy.Items(0), list.Items(0));
    EXPECT_EQ(c.Caption, QStringLiteral("Inbox"));
    EXPECT_EQ(c.Color, ColorFromRGB(1, 2, 3));
    EXPECT_EQ(c.ImageIndex, 4);
    EXPECT_EQ(c.DisabledIndex, 5);
    EXPECT_FALSE(c.Enabled);
    EXPECT_FALSE(c.Visible);
    EXPECT_EQ(c.Hint, QStringLiteral("hint"));
    EXPECT_TRUE(c.RawRect == EdgeRect());
    EXPECT_EQ(c.Row, 0);
    EXPECT_TRUE(c.TabFaceExtent.isEmpty());

    list.Add();
    list.Move(0, 1);
    EXPECT_EQ(list.Items(1)->Caption, QStringLiteral("Inbox"));
    EXPECT_EQ(list.IndexOf(list.Items(1)), 1);
}

TEST(TabColorArithmetic, MatchesTheDefinitions)
{
    EXPECT_NEAR(Luminance(ColorFromRGB(255, 255, 255)), 1.0, 1e-9);
    EXPECT_NEAR(Luminance(ColorFromRGB(0, 0, 128)), 0.114 * 128 / 255, 1e-9);
    // Halfway drops the low bit of each channel before adding.
    EXPECT_EQ(HalfwayColor(ColorFromRGB(201, 101, 51), ColorFromRGB(255, 255, 255)),
              ColorFromRGB(227, 177, 152));
    // Equal colours come back unchanged; halving first would give 3 + 3 = 6.
    EXPECT_EQ(HalfwayColor(ColorFromRGB(7, 7, 7), ColorFromRGB(7, 7, 7)), ColorFromRGB(7, 7, 7));
    // Scaling keeps the low 8 bits: 250 × 1.2 = 300 wraps to 44.
    EXPECT_EQ(ScaleColor(ColorFromRGB(250, 100, 5), 120), ColorFromRGB(44, 120, 6));
    EXPECT_EQ(BlendOver(clBlack, ColorFromRGB(255, 255, 255), 30), ColorFromRGB(225, 225, 225));
    EXPECT_EQ(BlendOver(clBlack, ColorFromRGB(200, 100, 0), 15), ColorFromRGB(188, 94, 0));
    // Lightening adds to the channels and stops at the ends, where scaling wraps: 250 + 20 gives
    // 255, and 10 - 40 gives 0.
    EXPECT_EQ(LightenColor(ColorFromRGB(250, 10, 100), 20), ColorFromRGB(255, 30, 120));
    EXPECT_EQ(LightenColor(ColorFromRGB(250, 10, 100), -40), ColorFromRGB(210, 0, 60));
    EXPECT_EQ(AdjustedColor(ColorFromRGB(1, 2, 3), 0), ColorFromRGB(1, 2, 3));
    EXPECT_TRUE(ColorsSimilar(ColorFromRGB(250, 250, 250), clWhite));
    EXPECT_FALSE(ColorsSimilar(ColorFromRGB(128, 128, 128), clWhite));
    EXPECT_FALSE(ColorsSimilar(ColorFromRGB(200, 0, 0), ColorFromRGB(0, 0, 200)));
    EXPECT_NE(ContrastingColor(ColorFromRGB(240, 155, 20)), ColorFromRGB(240, 155, 20));
}

} // namespace
