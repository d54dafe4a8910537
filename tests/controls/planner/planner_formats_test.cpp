/*
 * Checks that the planner's format settings take day and month names from the default locale and
 * the time pattern from the shared DisplayFormats, both set to known values first and put back at
 * the end.
 */
#include "controls/planner/planner_formats.h"

#include "app/utils/date_texts.h"

#include <gtest/gtest.h>

#include <QLocale>

TEST(PlannerFormats, NamesAndTimes)
{
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    const TDisplayFormats saved = DisplayFormats;
    DisplayFormats.ShortTimeFormat = QStringLiteral("HH:mm");
    const TSPFormatSettings settings = PlannerFormatSettings();
    EXPECT_EQ(settings.ShortDayNames.size(), 7);
    // The week starts at Sunday here, so Monday has index 1.
    EXPECT_EQ(settings.ShortDayNames.first(), "Sun");
    EXPECT_EQ(settings.ShortDayNames.at(1), "Mon");
    EXPECT_EQ(settings.ShortMonthNames.size(), 12);
    EXPECT_EQ(settings.ShortMonthNames.first(), "Jan");
    EXPECT_EQ(settings.LongMonthNames.at(11), "December");
    EXPECT_EQ(settings.ShortTimeFormat, "HH:mm");
    EXPECT_EQ(PlannerTimeText(qrvl::EncodeDate(2024, 1, 1) + qrvl::EncodeTime(9, 5)), "09:05");
    DisplayFormats.ShortTimeFormat = QStringLiteral("h:mm tt");
    // With "tt" the hour runs on a 12-hour clock.
    EXPECT_EQ(PlannerTimeText(qrvl::EncodeTime(21, 30)), "9:30 PM");
    DisplayFormats = saved;
    QLocale::setDefault(previous);
}
