// The reminders window's due texts and snooze choices, read in the program's English texts.

#include "modules/crossviews/core/reminder_form_rules.h"

#include "app/core/language.h"
#include "app/utils/date_texts.h"

#include <gtest/gtest.h>

// Inside the namespace, not a using-directive: the item model has a TReminder of its own.
namespace RemSched {

namespace {

// Runs FormatDueIn, SnoozeChoices and the recent-duration helpers as plain functions, with no
// window, database or real clock. Due texts are measured against one fixed noon, so each expected
// wording follows from the start and end in its table row. The snooze tests push durations into a
// string list and read it back as choices and as the stored comma-separated text.
const TDateTime remRulesNow = qrvl::EncodeDate(2030, 1, 10) + qrvl::EncodeTime(12, 0);

TEST(ReminderDueText, FollowsTheClock)
{
    const TDateTime minute = 1.0 / qrvl::MinutesPerDay;
    struct Case
    {
        const char *name;
        TDateTime start, end;
        QString text;
    };
    // Unit words are parts of text 904 (minutes, hours, days), but a single minute takes text 929.
    // The last row starts 2.5 days after noon on the 10th and must still read 3, the difference
    // between the dates.
    const Case cases[] = {
        {"all-day item of today", qrvl::EncodeDate(2030, 1, 10), qrvl::EncodeDate(2030, 1, 11),
         LangText(803)},
        {"timed item in 30 minutes", remRulesNow + 30 * minute, remRulesNow + 90 * minute,
         QStringLiteral("30 ") + LangTextPart(904, 0)},
        {"one minute ahead", remRulesNow + 1 * minute, remRulesNow + 90 * minute,
         QStringLiteral("1 ") + LangTextPart(929, 0)},
        {"item in progress", remRulesNow - 30 * minute, remRulesNow + 30 * minute, LangText(63)},
        {"started 2 hours ago and ended", remRulesNow - 120 * minute, remRulesNow - 60 * minute,
         LangText(928).replace(QLatin1String("%s"), QStringLiteral("2 ") + LangTextPart(904, 1))},
        {"all-day item in three days", qrvl::EncodeDate(2030, 1, 13), qrvl::EncodeDate(2030, 1, 14),
         QStringLiteral("3 ") + LangTextPart(904, 2)},
    };
    // The expected texts come from the same lookup as the results, so these two checks keep a
    // wrong or empty text table from passing unnoticed.
    ASSERT_EQ(LangText(803), QStringLiteral("Today"));
    ASSERT_FALSE(LangText(928).isEmpty());
    for (const Case &c : cases)
        EXPECT_EQ(FormatDueIn(c.start, c.end, remRulesNow), c.text) << c.name;
}

TEST(ReminderSnoozeChoices, RecentDurationsHeadTheListWithoutRepeats)
{
    const QStringList recent{QStringLiteral("10"), QStringLiteral("60")};
    const std::vector<TSnoozeChoice> choices = SnoozeChoices(recent);
    // Two recent entries, fifteen fixed ones less the two repeated, and one closing entry: 16.
    ASSERT_EQ(choices.size(), 2u + 15u - 2u + 1u);
    EXPECT_EQ(choices[0].Minutes, 10);
    EXPECT_EQ(choices[1].Minutes, 60);
    // The fixed list resumes at 5 and goes straight to 15, because 10 already stands at the head.
    EXPECT_EQ(choices[2].Minutes, 5);
    EXPECT_EQ(choices[3].Minutes, 15);
    EXPECT_EQ(choices.back().Text, LangText(1437));
    EXPECT_EQ(RecentChoiceCount(recent), 2);
    // The bound leaves out the closing entry, which is checked by its text instead.
    for (std::size_t i = 2; i + 1 < choices.size(); ++i)
        EXPECT_TRUE(choices[i].Minutes != 10 && choices[i].Minutes != 60) << i;
    EXPECT_EQ(SnoozeChoices({}).size(), 16u);
}

TEST(ReminderSnoozeChoices, AFourthRecentDurationDropsTheOldestWhenStored)
{
    QStringList recent;
    for (int minutes : {5, 10, 15})
        PushRecentDuration(recent, minutes);
    EXPECT_EQ(StoredRecentDurations(recent), QStringLiteral("15,10,5"));
    // Pushing a duration already in the list moves it to the front instead of adding it twice.
    PushRecentDuration(recent, 10);
    EXPECT_EQ(StoredRecentDurations(recent), QStringLiteral("10,15,5"));
    // 720 is the fourth distinct duration, so 5, the least recently used, is missing from the
    // stored text.
    PushRecentDuration(recent, 720);
    EXPECT_EQ(RecentChoiceCount(recent), 3);
    EXPECT_EQ(SnoozeChoices(recent)[0].Minutes, 720);
    EXPECT_EQ(SnoozeChoices(recent)[2].Minutes, 15);
    EXPECT_EQ(StoredRecentDurations(recent), QStringLiteral("720,10,15"));
}

} // namespace

} // namespace RemSched
