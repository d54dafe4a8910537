#include "modules/message/core/message_window_logic.h"

#include "modules/mail/core/follow_up_logic.h"

#include <gtest/gtest.h>

using namespace MessageWindowLogic;
using namespace MailFollowUp;

namespace {

// The follow-up submenu's tags in menu order, as the window's menu carries them.
std::vector<int> msgWinMenuTags()
{
    std::vector<int> tags;
    for (const TFollowUpMenuItem &item : FollowUpMenuItems())
        tags.push_back(int(item.Command));
    return tags;
}

struct TickCase
{
    const char *name;
    int dueFromToday; // days after today; -1000: no due date
    int completion;
    int expected;
};

class MessageWindowTickTest : public ::testing::TestWithParam<TickCase>
{
};

// Wednesday 16 December 2026: Monday of its week is the 14th.
const TDateTime msgWinToday = qrvl::EncodeDate(2026, 12, 16) + 0.6;

TEST_P(MessageWindowTickTest, FirstMatchingItemInMenuOrderIsTicked)
{
    const TickCase &c = GetParam();
    const TDateTime due =
        c.dueFromToday == -1000 ? 0 : qrvl::EncodeDate(2026, 12, 16) + c.dueFromToday + 0.25;
    EXPECT_EQ(FollowUpTickedTag(msgWinMenuTags(), true, due, c.completion, msgWinToday), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, MessageWindowTickTest,
    ::testing::Values(TickCase{"today", 0, 0, fcToday}, TickCase{"tomorrow", 1, 0, fcTomorrow},
                      TickCase{"dayAfterTomorrow", 2, 0, fcThisWeek},
                      // Ten days on lies in the week after next, yet "this week" comes first.
                      TickCase{"tenDays", 10, 0, fcThisWeek}, TickCase{"farFuture", 60, 0, fcThisWeek},
                      TickCase{"noDate", -1000, 0, fcNoDate},
                      // Before today: only the custom rule holds.
                      TickCase{"yesterday", -1, 0, fcCustom}, TickCase{"lastMonth", -30, 0, fcCustom},
                      // A completed one due today still ticks today: menu order decides.
                      TickCase{"completedToday", 0, 100, fcToday},
                      TickCase{"completedNoDate", -1000, 100, fcNoDate}),
    [](const ::testing::TestParamInfo<TickCase> &info) { return std::string(info.param.name); });

TEST(MessageWindowTick, NothingWithoutAFollowUp)
{
    EXPECT_EQ(FollowUpTickedTag(msgWinMenuTags(), false, msgWinToday, 0, msgWinToday), 0);
}

TEST(MessageWindowTick, RulesOfLaterItemsApplyWhenEarlierOnesAreMissing)
{
    // A menu without today, tomorrow and this week: next week from the next Monday on, custom
    // from the Monday after, complete for a completed one in between.
    const std::vector<int> tags = {fcNextWeek, fcNoDate, fcCustom, fcSetReminder, fcComplete, fcClearFlag};
    const TDateTime day = qrvl::EncodeDate(2026, 12, 16);
    EXPECT_EQ(FollowUpTickedTag(tags, true, day + 5, 0, msgWinToday), fcNextWeek); // Monday 21st
    EXPECT_EQ(FollowUpTickedTag(tags, true, day + 4, 0, msgWinToday), 0);          // Sunday 20th
    EXPECT_EQ(FollowUpTickedTag(tags, true, day + 4, 100, msgWinToday), fcComplete);
    EXPECT_EQ(FollowUpTickedTag({fcCustom}, true, day + 11, 0, msgWinToday), 0);        // Sunday 27th
    EXPECT_EQ(FollowUpTickedTag({fcCustom}, true, day + 12, 0, msgWinToday), fcCustom); // Monday 28th
    EXPECT_EQ(FollowUpTickedTag({fcToday, fcTomorrow}, true, day + 3, 0, msgWinToday), 0);
}

struct BoundsCase
{
    const char *name;
    bool visible;
    QSize size;
    bool kept;
};

class MessageWindowBoundsTest : public ::testing::TestWithParam<BoundsCase>
{
};

TEST_P(MessageWindowBoundsTest, KeptOnlyWithinSixPixelsOfTheScreen)
{
    const BoundsCase &c = GetParam();
    const QRect kept = MessageWindowBoundsToKeep(c.visible, QPoint(30, 40), c.size, QSize(1920, 1080));
    if (c.kept)
        EXPECT_EQ(kept, QRect(QPoint(30, 40), c.size));
    else
        EXPECT_TRUE(kept.isNull());
}

INSTANTIATE_TEST_SUITE_P(Table, MessageWindowBoundsTest,
                         ::testing::Values(BoundsCase{"normal", true, QSize(760, 570), true},
                                           BoundsCase{"hidden", false, QSize(760, 570), false},
                                           BoundsCase{"sixWider", true, QSize(1926, 600), true},
                                           BoundsCase{"sevenWider", true, QSize(1927, 600), false},
                                           BoundsCase{"sixHigher", true, QSize(800, 1086), true},
                                           BoundsCase{"sevenHigher", true, QSize(800, 1087), false},
                                           BoundsCase{"empty", true, QSize(0, 0), false}),
                         [](const ::testing::TestParamInfo<BoundsCase> &info) {
                             return std::string(info.param.name);
                         });

TEST(MessageWindowFont, SettingCappedAtTwelve)
{
    EXPECT_EQ(MessageWindowFontSize(0), 0);
    EXPECT_EQ(MessageWindowFontSize(9), 9);
    EXPECT_EQ(MessageWindowFontSize(12), 12);
    EXPECT_EQ(MessageWindowFontSize(16), 12);
}

TEST(MessageWindowCompanions, SpamCountsAsAnyFolderTheOthersStay)
{
    const struct
    {
        int Type, Judged;
    } cases[] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 0}, {7, 7}, {-1, -1}};
    for (const auto &c : cases)
        EXPECT_EQ(CompanionFolderType(c.Type), c.Judged) << c.Type;
}

} // namespace
