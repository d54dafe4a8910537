/*
 * Checks the floating-point date format: whole days counted from 30 December 1899, with the time
 * of day as a fraction. The tests go from known day numbers through negative values and
 * conversions to Qt and Unix time, and end with values that are no date and must raise
 * EConvertError.
 */
#include "app/core/datetime.h"

#include "app/core/exception.h"

#include <cmath>

#include <limits>

#include <gtest/gtest.h>

using namespace qrvl;

TEST(DateTime, KnownDayNumbers)
{
    struct Case
    {
        int y, m, d;
        double expected;
    } cases[] = {
        {1899, 12, 30, 0.0},   {1899, 12, 31, 1.0},   {1900, 1, 1, 2.0},
        {1970, 1, 1, 25569.0}, {2024, 3, 7, 45358.0}, {1899, 12, 29, -1.0},
    };
    for (const Case &c : cases) {
        EXPECT_DOUBLE_EQ(EncodeDate(c.y, c.m, c.d), c.expected) << c.y << "-" << c.m << "-" << c.d;
        EXPECT_EQ(DateOf(c.expected), QDate(c.y, c.m, c.d));
    }
    // 2023 is no leap year; an impossible date encodes to 0 instead of raising an error.
    EXPECT_DOUBLE_EQ(EncodeDate(2023, 2, 29), 0.0);
}

TEST(DateTime, NegativeValuesKeepTimeOfDayPositive)
{
    // -1.25 is 1899-12-29 06:00 in the stored format, not 18:00 of the day before.
    EXPECT_EQ(DateOf(-1.25), QDate(1899, 12, 29));
    // The whole part, -1, picks the day and the size of the fraction the time: 0.25 of 24 hours is
    // 06:00.
    EXPECT_EQ(TimeOf(-1.25), QTime(6, 0));
    EXPECT_DOUBLE_EQ(DateTimeFromParts(QDate(1899, 12, 29), QTime(6, 0)), -1.25);
}

TEST(DateTime, RoundTripsThroughQtAndUnix)
{
    const TDateTime v = EncodeDate(2024, 3, 7) + EncodeTime(15, 30, 12, 250);
    const QDateTime q = DateTimeToQDateTime(v);
    EXPECT_EQ(q.date(), QDate(2024, 3, 7));
    EXPECT_EQ(q.time(), QTime(15, 30, 12, 250));
    // The tolerance of 1e-9 days is about 0.09 milliseconds, finer than the millisecond QTime
    // holds.
    EXPECT_NEAR(QDateTimeToDateTime(q), v, 1e-9);
    EXPECT_EQ(DateTimeToUnix(EncodeDate(1970, 1, 2)), 86400);
    EXPECT_DOUBLE_EQ(UnixToDateTime(86400 * 2), 25571.0);
    // Rounding a time just below midnight must not produce an invalid 24:00.
    EXPECT_EQ(TimeOf(EncodeDate(2024, 1, 1) + 0.99999999999), QTime(0, 0));
    // The value lies less than a microsecond before midnight, so rounding must carry into the next
    // day as well as reset the time.
    EXPECT_EQ(DateOf(EncodeDate(2024, 1, 1) + 0.99999999999), QDate(2024, 1, 2));
}

TEST(DateTime, NoDateIsRefusedWithAConversionError)
{
    const double values[] = {std::nan(""), std::numeric_limits<double>::infinity(),
                             -std::numeric_limits<double>::infinity(), 1e300, -1e19, 9007199254740992.0};
    for (const double value : values) {
        SCOPED_TRACE(value);
        EXPECT_THROW(DateOf(value), EConvertError);
        EXPECT_THROW(TimeOf(value), EConvertError);
        EXPECT_THROW(DateTimeToQDateTime(value), EConvertError);
    }
    EXPECT_NO_THROW(DateOf(2958465.99)) << "31 December 9999";
}
