/*
 * Checks the look-ups on a weather forecast and the hand-over of the current forecast between
 * threads. The look-up tests build small record lists, ask for a time or a date and compare the
 * answer with a table row. The CurrentWeatherTest cases share one process-wide current forecast,
 * which workers replace through DeliverWeather while the user-interface thread serves events. That
 * thread has to keep serving, since a worker's hand-over waits for it to make the swap.
 */
#include "app/utils/weather_data.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QThread>

#include <atomic>
#include <chrono>
#include <map>
#include <thread>
#include <vector>

// The look-ups run on small forecasts built by hand in the shape each service delivers: six-hour
// steps with six-hour symbols and extremes (the default service), twelve-hour day and night periods
// (US), hourly steps with conditions (German). The current forecast is then handed between threads.

namespace weather_data_test {
namespace {

const TDateTime Day = qrvl::EncodeDate(2031, 5, 12);

// A TDateTime counts days and holds the time of day as the fraction, so at(1, 6) is Day + 1.25.
// Negative offsets reach back: at(-1, 23, 59) is one minute before Day starts.
TDateTime at(int dayOffset, int hour, int minute = 0)
{
    return Day + dayOffset + qrvl::EncodeTime(hour, minute);
}

// The records stay in the order given, which lets tests pass unsorted lists. They come by value,
// so a caller's list can be used again.
TWeatherData forecast(std::vector<TWeatherTimeData> records)
{
    TWeatherData data;
    for (TWeatherTimeData &record : records)
        data.Add(std::move(record));
    return data;
}

// The fifth record carries no symbol. It is there to end the 18:00 step, because a record needs a
// successor to hold any time.
TWeatherData defaultServiceForecast()
{
    TWeatherData data = forecast({
        {.FDateTime = at(0, 0), .FNext6HoursIcon = "clearsky_night", .FAirTemperature = 8},
        {.FDateTime = at(0, 6), .FNext6HoursIcon = "fair_day", .FAirTemperature = 12},
        {.FDateTime = at(0, 12), .FNext6HoursIcon = "partlycloudy_day", .FAirTemperature = 17},
        {.FDateTime = at(0, 18), .FNext6HoursIcon = "rain_night", .FAirTemperature = 11},
        {.FDateTime = at(1, 0), .FAirTemperature = 7},
    });
    data.FUpdatedAt = at(-1, 22);
    return data;
}

TWeatherData usForecast()
{
    TWeatherData data = forecast({
        {.FDateTime = at(0, 6), .FAirTemperature = 68, .FIsDayTime = true},
        {.FDateTime = at(0, 18), .FAirTemperature = 50},
        {.FDateTime = at(1, 6), .FAirTemperature = 71, .FIsDayTime = true},
        {.FDateTime = at(1, 18), .FAirTemperature = 52},
    });
    data.FIsUSData = true;
    return data;
}

// Each temperature equals its hour, so an answer shows which record it came from. Noon carries the
// missing mark, which lets a test tell a found record without a value from a found value.
TWeatherData germanForecast()
{
    TWeatherData data;
    for (int hour = 0; hour < 24; ++hour)
        data.Add({.FDateTime = at(0, hour), .FAirTemperature = hour == 12 ? WeatherNoTemperature : hour});
    data.FIsDEData = true;
    return data;
}

// The position of a found record in its forecast, -1 for none.
int indexOf(const TWeatherData &data, const TWeatherTimeData *record)
{
    // Subtracting pointers works because the records lie next to each other, and it needs a record
    // of this same forecast.
    return record ? int(record - &data[0]) : -1;
}

// The numbers start at zero, not at a missing mark, so whoever fills a record must set
// WeatherNoTemperature or WeatherNoValue where a service gives nothing.
TEST(WeatherData, ANewRecordHoldsNoValues)
{
    const TWeatherTimeData record;
    EXPECT_EQ(record.FAirTemperature, 0);
    EXPECT_EQ(record.FNext1HourPrecAmmount, 0);
    EXPECT_EQ(record.FRelativeHumidity, 0);
    EXPECT_EQ(record.FVisibility, 0);
    EXPECT_FALSE(record.FIsDayTime);
    EXPECT_EQ(record.FTemperatureTrend, ttNone);
    EXPECT_TRUE(record.FNext6HoursIcon.isEmpty());
    EXPECT_EQ(record.Next6HoursDescrIndex(), -1);
}

// Precipitation answers 0 here and not a missing mark, so a caller cannot tell a dry day from a
// day without records.
TEST(WeatherData, AnEmptyForecastAnswersNothing)
{
    const TWeatherData data;
    EXPECT_EQ(data.GetTimeData(at(0, 12)), nullptr);
    EXPECT_EQ(data.GetTimeTemperature(at(0, 12)), WeatherNoTemperature);
    EXPECT_EQ(data.DEGetDayTemperature(Day), WeatherNoTemperature);
    EXPECT_EQ(data.DEGetNightTemperature(Day), WeatherNoTemperature);
    EXPECT_EQ(data.DEGetRelativeHumidity(Day), -1);
    EXPECT_EQ(data.GetPrecipitation(Day), 0);
    EXPECT_EQ(data.DEGetDayData(Day), nullptr);
    EXPECT_EQ(data.DEGetDayDescrIndex(Day), -1);
    EXPECT_EQ(data.DEGetNightDescrIndex(Day), -1);
    EXPECT_EQ(data.DEGetIcon(Day), QString());
}

// A record holds the times from its own start up to, but not including, the start of the next
// record in the list. The last record has no end and therefore holds nothing, not even its own
// start.
TEST(WeatherData, TheRecordThatHoldsATimeEndsWhereTheNextOneStarts)
{
    const TWeatherData met = defaultServiceForecast();
    const TWeatherData us = usForecast();
    const TWeatherData german = germanForecast();
    // Out of order, as a service may send them: the list is walked as it stands.
    const TWeatherData unsorted = forecast({{.FDateTime = at(0, 6)},
                                            {.FDateTime = at(0, 18)},
                                            {.FDateTime = at(0, 12)},
                                            {.FDateTime = at(0, 20)}});
    const TWeatherData single = forecast({{.FDateTime = at(0, 6)}});
    struct Case
    {
        const char *what;
        // A reference, so the forecasts above must outlive the table.
        const TWeatherData &data;
        TDateTime time;
        int record;
    };
    // In the unsorted list the starts are 6, 18, 12 and 20. For 19:00 the pair 6 to 18 ends too
    // early, 18 to 12 can hold nothing, and 12 to 20 fits, which gives record 2. For 07:00 the
    // first pair already fits.
    const Case cases[] = {
        {"before the first record", met, at(-1, 23, 59), -1},
        {"at the first record's start", met, at(0, 0), 0},
        {"a minute before the next start", met, at(0, 5, 59), 0},
        {"at 06:00", met, at(0, 6), 1},
        {"at 12:00", met, at(0, 12), 2},
        {"at 18:00", met, at(0, 18), 3},
        {"the last step before midnight", met, at(0, 23, 59), 3},
        {"at the last record's start", met, at(1, 0), -1},
        {"after the last record", met, at(1, 3), -1},
        {"before the first period", us, at(0, 5), -1},
        {"the day period", us, at(0, 17, 59), 0},
        {"the night period", us, at(0, 18), 1},
        {"the night period after midnight", us, at(1, 5, 59), 1},
        {"the next day period", us, at(1, 6), 2},
        {"at the last period's start", us, at(1, 18), -1},
        {"an hourly step", german, at(0, 12, 30), 12},
        {"the last hour holds nothing", german, at(0, 23, 30), -1},
        {"a step whose successor starts earlier", unsorted, at(0, 19), 2},
        {"within the first unsorted step", unsorted, at(0, 7), 0},
        {"one record alone, at its start", single, at(0, 6), -1},
        {"one record alone, after its start", single, at(0, 7), -1},
    };
    for (const Case &c : cases)
        EXPECT_EQ(indexOf(c.data, c.data.GetTimeData(c.time)), c.record) << c.what;
}

TEST(WeatherData, TheTemperatureAtATimeComesFromItsRecord)
{
    const TWeatherData met = defaultServiceForecast();
    const TWeatherData us = usForecast();
    const TWeatherData german = germanForecast();
    struct Case
    {
        const char *what;
        const TWeatherData &data;
        TDateTime time;
        double temperature;
    };
    // WeatherNoTemperature has two causes here: at 12:30 a record is found but has no temperature,
    // while the two last rows find no record. The caller gets the same answer for both.
    const Case cases[] = {
        {"a six-hour step", met, at(0, 7), 12},
        {"a night period", us, at(0, 23), 50},
        {"an hour", german, at(0, 9, 30), 9},
        {"an hour without a temperature", german, at(0, 12, 30), WeatherNoTemperature},
        {"no record", met, at(2, 12), WeatherNoTemperature},
        {"the last record holds no time", us, at(1, 20), WeatherNoTemperature},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.data.GetTimeTemperature(c.time), c.temperature) << c.what;
}

// The day runs from 06:00 to before 18:00 and gives its highest temperature. The night runs from
// 18:00 to before 06:00 of the next date and gives its lowest, so a night belongs to the date on
// which it begins.
TEST(WeatherData, DayAndNightTemperaturesTakeTheirWindowsExtremes)
{
    struct Case
    {
        const char *what;
        std::vector<TWeatherTimeData> records;
        TDateTime date;
        double day;
        double night;
    };
    // By day the values are 11, 19 and 13, so 19 is expected. By night they are 2, -4 and 0, the
    // last two after midnight, so -4 is expected. Neither extreme is first or last in its window,
    // so taking an end record would fail.
    const std::vector<TWeatherTimeData> spread = {
        {.FDateTime = at(0, 7), .FAirTemperature = 11}, {.FDateTime = at(0, 8), .FAirTemperature = 19},
        {.FDateTime = at(0, 9), .FAirTemperature = 13}, {.FDateTime = at(0, 19), .FAirTemperature = 2},
        {.FDateTime = at(1, 3), .FAirTemperature = -4}, {.FDateTime = at(1, 4), .FAirTemperature = 0},
    };
    const std::vector<TWeatherTimeData> reversed(spread.rbegin(), spread.rend());
    // If the day included 18:00, its highest would be 30 instead of 10, and the night would have
    // no temperature.
    const std::vector<TWeatherTimeData> eighteen = {{.FDateTime = at(0, 12), .FAirTemperature = 10},
                                                    {.FDateTime = at(0, 18), .FAirTemperature = 30}};
    const Case cases[] = {
        {"the highest by day, the lowest by night", spread, Day, 19, -4},
        {"records out of order", reversed, Day, 19, -4},
        {"the time of day of the date does not count", spread, Day + 0.8, 19, -4},
        {"18:00 is night, not day", eighteen, Day, 10, 30},
        {"06:00 is day", {{.FDateTime = at(0, 6), .FAirTemperature = -5}}, Day, -5, WeatherNoTemperature},
        {"06:00 is not the night before",
         {{.FDateTime = at(0, 6), .FAirTemperature = -5}},
         Day - 1,
         WeatherNoTemperature,
         WeatherNoTemperature},
        {"05:59 is the night before",
         {{.FDateTime = at(0, 5, 59), .FAirTemperature = 3}},
         Day - 1,
         WeatherNoTemperature,
         3},
        {"05:59 is not the day",
         {{.FDateTime = at(0, 5, 59), .FAirTemperature = 3}},
         Day,
         WeatherNoTemperature,
         WeatherNoTemperature},
        {"17:59 is the day",
         {{.FDateTime = at(0, 17, 59), .FAirTemperature = 4}},
         Day,
         4,
         WeatherNoTemperature},
        {"missing temperatures are skipped, not the highest",
         {{.FDateTime = at(0, 9), .FAirTemperature = WeatherNoTemperature},
          {.FDateTime = at(0, 10), .FAirTemperature = 12},
          {.FDateTime = at(0, 20), .FAirTemperature = WeatherNoTemperature},
          {.FDateTime = at(0, 21), .FAirTemperature = 4}},
         Day,
         12,
         4},
        {"only missing temperatures",
         {{.FDateTime = at(0, 9), .FAirTemperature = WeatherNoTemperature},
          {.FDateTime = at(0, 20), .FAirTemperature = WeatherNoTemperature}},
         Day,
         WeatherNoTemperature,
         WeatherNoTemperature},
        {"another day's records", spread, Day + 2, WeatherNoTemperature, WeatherNoTemperature},
    };
    // Each row checks both windows, so a record at a border must appear in one and be absent from
    // the other.
    for (const Case &c : cases) {
        const TWeatherData data = forecast(c.records);
        EXPECT_EQ(data.DEGetDayTemperature(c.date), c.day) << c.what;
        EXPECT_EQ(data.DEGetNightTemperature(c.date), c.night) << c.what;
    }
}

TEST(WeatherData, PrecipitationAddsUpFromSixToSix)
{
    // For Day the sum is 2.0 + 0.5 + 0.25 = 2.75. The 1.0 at 05:00 counts for the day before, the
    // 4.0 at 06:00 starts the next window, and the missing amount at noon must not enter the sum
    // as a number.
    const TWeatherData data = forecast({
        {.FDateTime = at(0, 5), .FNext1HourPrecAmmount = 1.0},
        {.FDateTime = at(0, 6), .FNext1HourPrecAmmount = 2.0},
        {.FDateTime = at(0, 12), .FNext1HourPrecAmmount = WeatherNoValue},
        {.FDateTime = at(0, 23), .FNext1HourPrecAmmount = 0.5},
        {.FDateTime = at(1, 5, 59), .FNext1HourPrecAmmount = 0.25},
        {.FDateTime = at(1, 6), .FNext1HourPrecAmmount = 4.0},
        {.FDateTime = at(2, 8), .FNext1HourPrecAmmount = WeatherNoValue},
    });
    struct Case
    {
        const char *what;
        TDateTime date;
        double sum;
    };
    const Case cases[] = {
        {"06:00 up to 05:59 of the next day, missing amounts left out", Day, 2.75},
        {"an hour before 06:00 belongs to the day before", Day - 1, 1.0},
        {"06:00 of the next day starts the next window", Day + 1, 4.0},
        {"only a missing amount", Day + 2, 0},
        {"no record", Day + 5, 0},
    };
    // The sum is built from floating-point additions, so the comparison allows a few units of
    // rounding.
    for (const Case &c : cases)
        EXPECT_DOUBLE_EQ(data.GetPrecipitation(c.date), c.sum) << c.what;
}

// Humidity goes by the calendar date, from midnight to midnight, unlike temperature and
// precipitation, whose windows turn at 06:00.
TEST(WeatherData, HumidityIsTheDaysFirstKnownValue)
{
    // For Day the midnight value is missing and passed over. The 10:00 record stands before the
    // 02:00 one, so the answer is 0.4 and not 0.55: list order decides, not the time.
    const TWeatherData data = forecast({
        {.FDateTime = at(-1, 23), .FRelativeHumidity = 0.9},
        {.FDateTime = at(0, 0), .FRelativeHumidity = WeatherNoValue},
        {.FDateTime = at(0, 10), .FRelativeHumidity = 0.4},
        {.FDateTime = at(0, 2), .FRelativeHumidity = 0.55},
        {.FDateTime = at(1, 0), .FRelativeHumidity = 0.7},
        {.FDateTime = at(2, 3), .FRelativeHumidity = WeatherNoValue},
    });
    struct Case
    {
        const char *what;
        TDateTime date;
        double humidity;
    };
    const Case cases[] = {
        {"the first in list order after a missing one", Day, 0.4},
        {"23:00 is the day before", Day - 1, 0.9},
        {"midnight starts the day", Day + 1, 0.7},
        {"only a missing value", Day + 2, WeatherNoValue},
        {"no record", Day + 3, WeatherNoValue},
    };
    for (const Case &c : cases)
        EXPECT_EQ(data.DEGetRelativeHumidity(c.date), c.humidity) << c.what;
}

// The search covers noon up to the end of the date. A date with nothing but earlier records has no
// day record.
TEST(WeatherData, TheDayRecordIsTheFirstFromNoon)
{
    const TWeatherData data = forecast({
        {.FDateTime = at(0, 11, 59)},
        {.FDateTime = at(0, 12)},
        {.FDateTime = at(0, 23)},
        {.FDateTime = at(1, 0)},
        {.FDateTime = at(2, 23, 59)},
    });
    struct Case
    {
        const char *what;
        TDateTime date;
        int record;
    };
    // Day + 0.3 is 07:12, yet the noon record is found, because the fraction of the date is
    // dropped before the search. The record at midnight is on Day + 1 but before its noon, hence
    // -1.
    const Case cases[] = {
        {"noon itself", Day + 0.3, 1},
        {"midnight belongs to the next day, before its noon", Day + 1, -1},
        {"the last minute of a day", Day + 2, 4},
        {"no record", Day - 1, -1},
    };
    for (const Case &c : cases)
        EXPECT_EQ(indexOf(data, data.DEGetDayData(c.date)), c.record) << c.what;
}

// A condition word is turned into a position in WeatherSymbolNames. The two lists do not share all
// their words: "thunderstorm" leads to the symbol "rainandthunder".
TEST(WeatherData, ConditionsNameSymbolPositions)
{
    struct Case
    {
        const char *condition;
        int index;
        const char *symbol;
    };
    const Case cases[] = {
        {"dry", 41, "dry"},
        {"fog", 3, "fog"},
        {"rain", 29, "rain"},
        {"sleet", 33, "sleet"},
        {"snow", 37, "snow"},
        {"hail", 42, "hail"},
        {"thunderstorm", 30, "rainandthunder"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(WeatherConditionIndex(QString::fromLatin1(c.condition)), c.index) << c.condition;
        // Checking the name at the position as well catches a reordered symbol table, which the
        // bare number would not show.
        EXPECT_STREQ(WeatherSymbolNames[size_t(c.index)], c.symbol) << c.condition;
    }
    // The match is exact: other case or a trailing space finds nothing, and a symbol name such as
    // "cloudy" is not a condition by itself.
    for (const char *other : {"Rain", "rain ", "cloudy", "", "rainandthunder"})
        EXPECT_EQ(WeatherConditionIndex(QString::fromLatin1(other)), -1) << other;
}

// The day condition is searched from noon to midnight, the night condition from the following
// midnight to before 06:00. This night starts later than the one for temperatures, so the fog at
// 23:00 is not a night condition.
TEST(WeatherData, DayAndNightConditionsComeFromTheirWindows)
{
    // For Day the empty noon record is passed over and 13:00 gives rain, 29. The empty record at
    // the next midnight is passed over too, and 01:00 gives sleet, 33. On Day + 3 "windy" is not
    // empty, so it ends the search with -1 although rain follows.
    const TWeatherData data = forecast({
        {.FDateTime = at(0, 5), .FCondition = "dry"},
        {.FDateTime = at(0, 11), .FCondition = "snow"},
        {.FDateTime = at(0, 12)},
        {.FDateTime = at(0, 13), .FCondition = "rain"},
        {.FDateTime = at(0, 23), .FCondition = "fog"},
        {.FDateTime = at(1, 0)},
        {.FDateTime = at(1, 1), .FCondition = "sleet"},
        {.FDateTime = at(1, 6), .FCondition = "hail"},
        {.FDateTime = at(3, 12), .FCondition = "windy"},
        {.FDateTime = at(3, 13), .FCondition = "rain"},
    });
    struct Case
    {
        const char *what;
        TDateTime date;
        int day;
        int night;
    };
    const Case cases[] = {
        {"the afternoon's first condition; the night from the next midnight", Day, 29, 33},
        {"the early hours of a day are the night before", Day - 1, -1, 41},
        {"06:00 is neither the night before nor the afternoon", Day + 1, -1, -1},
        {"an unknown first condition decides", Day + 3, -1, -1},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(data.DEGetDayDescrIndex(c.date), c.day) << c.what;
        EXPECT_EQ(data.DEGetNightDescrIndex(c.date), c.night) << c.what;
    }
}

TEST(WeatherData, TheGermanDayIconFollowsItsCondition)
{
    struct Case
    {
        const char *condition;
        const char *icon;
    };
    // Hail gets the icon "heavysleet" here, while WeatherConditionIndex leads to the symbol
    // "hail", so the icon does not simply follow from the index.
    const Case cases[] = {
        {"sleet", "sleet"},
        {"fog", "fog"},
        {"rain", "rain"},
        {"thunderstorm", "rainandthunder"},
        {"snow", "snow"},
        {"hail", "heavysleet"},
        // A condition that says nothing of the sky leaves the afternoon's hourly symbol.
        {"dry", "partlycloudy_day"},
        {"", "partlycloudy_day"},
        {"windy", "partlycloudy_day"},
    };
    for (const Case &c : cases) {
        // The records at 11:00 and 18:00 lie just outside the hours for hourly symbols. Their
        // icons "fog" and "rain" would show up in the fallback rows if either border moved.
        TWeatherData data = forecast({
            {.FDateTime = at(0, 11), .FNext1HourIcon = "fog"},
            {.FDateTime = at(0, 12), .FCondition = QString::fromLatin1(c.condition)},
            {.FDateTime = at(0, 13), .FNext1HourIcon = "partlycloudy_day"},
            {.FDateTime = at(0, 18), .FNext1HourIcon = "rain"},
        });
        data.FIsDEData = true;
        EXPECT_EQ(data.DEGetIcon(Day + 0.5), QString::fromLatin1(c.icon)) << c.condition;
    }

    // The condition counts until midnight, the hourly symbols only until 18:00.
    const TWeatherData evening = forecast({
        {.FDateTime = at(0, 13), .FNext1HourIcon = "cloudy"},
        {.FDateTime = at(0, 20), .FCondition = "snow"},
    });
    // The condition at 20:00 wins over the earlier hourly symbol, so conditions are tried first
    // over their whole window.
    EXPECT_EQ(evening.DEGetIcon(Day), QStringLiteral("snow"));
    const TWeatherData outside = forecast({
        {.FDateTime = at(0, 11, 59), .FNext1HourIcon = "fog"},
        {.FDateTime = at(0, 18), .FNext1HourIcon = "rain", .FCondition = "dry"},
    });
    // No symbol lies within 12:00 to 17:59, and "dry" at 18:00 names no icon, so nothing is left
    // to return.
    EXPECT_EQ(outside.DEGetIcon(Day), QString());
}

// The index is found from the part before the underscore, without regard to case. An empty part,
// as in "_day", finds nothing, while "cloudy_" still counts as "cloudy".
TEST(WeatherData, TheSixHourSymbolsBaseNameGivesItsIndex)
{
    struct Case
    {
        const char *icon;
        int index;
    };
    // The spelling must be the table's own: "lightssleetshowersandthunder" with a double s is at
    // 26, and the form with a single s gives -1.
    const Case cases[] = {
        {"", -1},
        {"partlycloudy_night", 28},
        {"Rain", 29},
        {"clearsky", 0},
        {"hail", 42},
        {"HEAVYSNOW_polartwilight", 12},
        {"lightssleetshowersandthunder_day", 26},
        {"lightsleetshowersandthunder_day", -1},
        {"sunny_day", -1},
        {"_day", -1},
        {"cloudy_", 1},
    };
    for (const Case &c : cases) {
        const TWeatherTimeData record{.FNext6HoursIcon = QString::fromLatin1(c.icon)};
        EXPECT_EQ(record.Next6HoursDescrIndex(), c.index) << c.icon;
    }
}

TEST(WeatherData, AForecastOlderThanNineDaysIsOutdated)
{
    // The current time is passed in, so the border cases do not depend on the clock.
    const TDateTime now = at(0, 15, 30);
    struct Case
    {
        const char *what;
        TDateTime updatedAt;
        bool outdated;
    };
    // The limit itself still counts as recent: an age of exactly 9 days passes, and one more
    // minute, 1 / MinutesPerDay of a day, does not. An update time of 0 is a date far in the past,
    // so a forecast without one is outdated.
    const Case cases[] = {
        {"just made", now, false},
        {"exactly nine days", now - 9, false},
        {"a minute more", now - 9 - 1.0 / qrvl::MinutesPerDay, true},
        {"ten days", now - 10, true},
        {"never said", 0, true},
        {"made ahead of the clock", now + 1, false},
    };
    for (const Case &c : cases) {
        TWeatherData data;
        data.FUpdatedAt = c.updatedAt;
        EXPECT_EQ(IsWeatherOutdated(data, now), c.outdated) << c.what;
    }
}

// --- The current forecast between threads ---

constexpr auto WaitLimit = std::chrono::seconds(60);

TDateTime now()
{
    return qrvl::QDateTimeToDateTime(QDateTime::currentDateTime());
}

// A forecast whose records all carry Tag, so that a reader sees whether it is whole.
std::shared_ptr<const TWeatherData> tagged(int Tag, TDateTime UpdatedAt = now())
{
    auto data = std::make_shared<TWeatherData>();
    for (int hour = 0; hour < 3; ++hour)
        data->Add({.FDateTime = at(0, hour * 6), .FAirTemperature = double(Tag)});
    // The default time is taken anew at each call, so a forecast made without one is recent and is
    // not dropped on delivery.
    data->FUpdatedAt = UpdatedAt;
    return data;
}

// Needs at least one record. The tag travels as a temperature, and a double holds these small
// whole numbers exactly.
int tagOf(const TWeatherData &Data)
{
    return int(Data[0].FAirTemperature);
}

bool isWhole(const TWeatherData &Data)
{
    // The count is checked first, so that Data[0] is not read from an empty forecast.
    if (Data.Count() != 3)
        return false;
    for (const TWeatherTimeData &record : Data)
        if (record.FAirTemperature != Data[0].FAirTemperature)
            return false;
    return true;
}

// Serves this (the user-interface) thread's events, calling Each between rounds, until Done holds;
// false when the time limit passed first.
[[nodiscard]] bool serveUntil(const std::function<bool()> &Done, const std::function<void()> &Each = {})
{
    // The steady clock does not jump when the system time is set, so the limit stays a real
    // waiting time.
    const auto deadline = std::chrono::steady_clock::now() + WaitLimit;
    while (!Done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        if (Each)
            Each();
        // The 20 ms cap brings control back to Done and the deadline even when new events keep
        // arriving. Without serving events here a worker's hand-over could not finish.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

// A worker thread that the user-interface thread keeps serving until it has finished, so that a
// test that stops early never leaves it waiting for a call on the user-interface thread.
class Worker
{
public:
    explicit Worker(std::function<void()> Work)
        : m_thread([this, Work = std::move(Work)] {
              Work();
              // Set after Work has returned, so done() also says that the hand-overs inside Work
              // have returned.
              m_done = true;
          })
    {
    }
    ~Worker()
    {
        // Joining straight away would block this thread while the worker may wait for it to run a
        // swap, and neither would go on. The destructor therefore has to run on the user-interface
        // thread.
        while (!m_done)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        m_thread.join();
    }
    bool done() const { return m_done; }

private:
    // Declared before m_thread so that it is initialised before the thread starts and can write to
    // it.
    std::atomic<bool> m_done{false};
    std::thread m_thread;
};

// Needs an existing application object, whose thread is taken as the user-interface thread.
bool onUiThread()
{
    return QThread::currentThread() == QCoreApplication::instance()->thread();
}

class CurrentWeatherTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Clears what an earlier test may have left. It runs before the connection is made, so
        // this change is not counted in m_changes.
        SetCurrentWeather(nullptr);
        // Direct, so that the count tells on which thread the swap itself ran.
        QObject::connect(
            &WeatherNotifier(), &TWeatherNotifier::WeatherChanged, &m_receiver,
            [this] {
                ++m_changes;
                if (!onUiThread())
                    ++m_offThread;
            },
            Qt::DirectConnection);
    }
    void TearDown() override
    {
        SetCurrentWeather(nullptr);
        // A hook may capture a test's locals by reference, so it must not stay installed once that
        // test has ended.
        WeatherHooks().RequestWeatherData = nullptr;
    }

    QObject m_receiver;
    // Atomic because a direct connection runs the slot on whichever thread emits the signal.
    std::atomic<int> m_changes{0};
    std::atomic<int> m_offThread{0};
};

TEST_F(CurrentWeatherTest, APaintersCopyOutlivesTheSwap)
{
    std::shared_ptr<const TWeatherData> first = tagged(1);
    const std::weak_ptr<const TWeatherData> firstWatch = first;
    // Moving gives up the test's own reference, and the weak pointer does not keep the forecast
    // alive. From here its lifetime depends on the store and on the painter's copy.
    SetCurrentWeather(std::move(first));

    std::shared_ptr<const TWeatherData> painting = CurrentWeather();
    ASSERT_NE(painting, nullptr);
    SetCurrentWeather(tagged(2));
    EXPECT_FALSE(firstWatch.expired());
    EXPECT_TRUE(isWhole(*painting));
    EXPECT_EQ(tagOf(*painting), 1);
    EXPECT_EQ(tagOf(*CurrentWeather()), 2);
    // The store has moved on to the second forecast, so this was the last reference and the first
    // one is freed.
    painting.reset();
    EXPECT_TRUE(firstWatch.expired());

    // Without a painter the replaced forecast goes at once.
    const std::weak_ptr<const TWeatherData> secondWatch = CurrentWeather();
    SetCurrentWeather(nullptr);
    EXPECT_TRUE(secondWatch.expired());
    EXPECT_EQ(CurrentWeather(), nullptr);
}

TEST_F(CurrentWeatherTest, EachChangeIsToldWithTheNewForecastInPlace)
{
    const std::shared_ptr<const TWeatherData> data = tagged(5);
    std::shared_ptr<const TWeatherData> seen;
    // Declared after seen and so destroyed before it, which ends the connection while seen still
    // exists.
    QObject context;
    // The slot reads CurrentWeather while the signal is being sent, so the new forecast must
    // already be stored by then.
    QObject::connect(&WeatherNotifier(), &TWeatherNotifier::WeatherChanged, &context,
                     [&seen] { seen = CurrentWeather(); });
    SetCurrentWeather(data);
    EXPECT_EQ(m_changes, 1);
    EXPECT_EQ(seen, data);
    SetCurrentWeather(data);
    EXPECT_EQ(m_changes, 1) << "the same forecast again is no change";
    SetCurrentWeather(nullptr);
    EXPECT_EQ(m_changes, 2);
    EXPECT_EQ(seen, nullptr);
}

TEST_F(CurrentWeatherTest, ForecastsFromWorkersAreSwappedOnTheUiThreadAndTheLastStays)
{
    // A tag is thread * 1000 + sequence, so 2013 is the 13th forecast of worker 2. PerThread must
    // stay below 1000 for the two parts to be separable.
    constexpr int Threads = 4;
    constexpr int PerThread = 25;
    std::atomic<int> finished{0};
    // Needs no lock, nor do fault and held, because read runs on this thread alone.
    std::map<int, int> lastSeen; // thread -> highest sequence number seen
    QString fault;
    std::shared_ptr<const TWeatherData> held;
    // Reads like a painter that keeps its copy across event rounds, in which swaps happen.
    const auto read = [&] {
        // The copy from the previous round is checked again after events were served, when swaps
        // may have replaced it in the store. Tags here start at 1001, so a lower one is also a
        // sign of change.
        if (held && (!isWhole(*held) || tagOf(*held) < 1000))
            fault = QStringLiteral("a held forecast changed under its reader");
        held = CurrentWeather();
        // Before the first hand-over there is no forecast, which is not a fault.
        if (!held)
            return;
        if (!isWhole(*held))
            fault = QStringLiteral("a forecast was read half made");
        const int thread = tagOf(*held) / 1000;
        const int sequence = tagOf(*held) % 1000;
        // An equal number is fine, as two rounds can see the same forecast. Order is compared
        // within one worker, since the workers may interleave freely.
        if (sequence < lastSeen[thread])
            fault = QStringLiteral("an older forecast of one worker replaced a newer one");
        lastSeen[thread] = sequence;
    };
    {
        // The inner block ends the workers before the final checks. Their destructors keep serving
        // events, so even a failed wait does not leave a thread running with a reference to
        // finished.
        std::vector<std::unique_ptr<Worker>> workers;
        for (int t = 1; t <= Threads; ++t)
            workers.push_back(std::make_unique<Worker>([t, &finished] {
                for (int i = 1; i <= PerThread; ++i)
                    DeliverWeather(tagged(t * 1000 + i));
                ++finished;
            }));
        ASSERT_TRUE(serveUntil([&] { return finished == Threads; }, read))
            << "the workers' hand-overs stalled";
    }
    read();
    EXPECT_TRUE(fault.isEmpty()) << fault.toStdString();
    // Each worker's hand-overs run in its order, so whichever swapped last gave its last one.
    ASSERT_NE(CurrentWeather(), nullptr);
    EXPECT_EQ(tagOf(*CurrentWeather()) % 1000, PerThread);

    // One more from a worker: when its hand-over returns, it is the current forecast.
    const std::shared_ptr<const TWeatherData> last = tagged(9999);
    std::shared_ptr<const TWeatherData> afterHandOver;
    {
        Worker worker([&] { DeliverWeather(last); });
        ASSERT_TRUE(serveUntil([&] { return worker.done(); }));
        // Read before the worker's destructor serves more events, so the forecast must have been
        // in place when DeliverWeather returned.
        afterHandOver = CurrentWeather();
    }
    EXPECT_EQ(afterHandOver, last);
    // 4 * 25 + 1 = 101: each hand-over makes its own change, and none is merged with another or
    // skipped.
    EXPECT_EQ(m_changes, Threads * PerThread + 1);
    EXPECT_EQ(m_offThread, 0);
}

TEST_F(CurrentWeatherTest, AnOutdatedForecastIsStoredAsNone)
{
    SetCurrentWeather(tagged(1));
    {
        // 9.5 days is over the nine-day limit, so the delivery replaces the first forecast with
        // none. That makes the second change counted below, while 8.5 days further down is still
        // accepted.
        Worker worker([] { DeliverWeather(tagged(2, now() - 9.5)); });
        ASSERT_TRUE(serveUntil([&] { return worker.done(); }));
    }
    EXPECT_EQ(CurrentWeather(), nullptr);
    EXPECT_EQ(m_changes, 2);

    const std::shared_ptr<const TWeatherData> recent = tagged(3, now() - 8.5);
    {
        Worker worker([&] { DeliverWeather(recent); });
        ASSERT_TRUE(serveUntil([&] { return worker.done(); }));
    }
    EXPECT_EQ(CurrentWeather(), recent);

    // On the user-interface thread the hand-over happens at once.
    DeliverWeather(tagged(4, now() - 30));
    EXPECT_EQ(CurrentWeather(), nullptr);
    // No events are served between this call and the check, so the swap has to happen inside the
    // call.
    DeliverWeather(tagged(5));
    ASSERT_NE(CurrentWeather(), nullptr);
    EXPECT_EQ(tagOf(*CurrentWeather()), 5);
}

TEST_F(CurrentWeatherTest, WithoutAClientTheAnswerIsNoForecastAfterTheCall)
{
    struct State
    {
        int calls = 0;
        bool gotNone = false;
    };
    // Shared with the callback, which may run after an early return from this test and must not
    // refer to its locals.
    const auto state = std::make_shared<State>();
    RequestWeatherData([state](std::shared_ptr<const TWeatherData> Data) {
        ++state->calls;
        state->gotNone = Data == nullptr;
    });
    // The answer is queued even though it is already known, so a caller can finish its own work
    // before the callback runs.
    EXPECT_EQ(state->calls, 0) << "answered inside the request";
    ASSERT_TRUE(serveUntil([&] { return state->calls > 0; }));
    EXPECT_TRUE(state->gotNone);
    // Nothing further is queued behind it.
    QCoreApplication::processEvents();
    EXPECT_EQ(state->calls, 1);
}

TEST_F(CurrentWeatherTest, AClientsForecastReachesTheViewsFromItsDownloadThread)
{
    const std::shared_ptr<const TWeatherData> downloaded = tagged(7);
    // Kept outside the hook, because the hook returns while the worker still runs, and destroying
    // the worker there would wait for it.
    std::unique_ptr<Worker> download;
    int requests = 0;
    WeatherHooks().RequestWeatherData = [&](TWeatherReceived Done) {
        ++requests;
        download = std::make_unique<Worker>([Done, downloaded] { Done(downloaded); });
    };
    // DeliverWeather itself is the callback: the hook hands it to the download thread, which calls
    // it with the forecast, and the swap then runs on the user-interface thread.
    RequestWeatherData(DeliverWeather);
    EXPECT_EQ(requests, 1);
    // The hook runs inside the request, so the worker exists as soon as the call returns.
    ASSERT_NE(download, nullptr);
    ASSERT_TRUE(serveUntil([&] { return download->done(); }));
    EXPECT_EQ(CurrentWeather(), downloaded);
    EXPECT_EQ(m_offThread, 0);
    download.reset();
}

} // namespace
} // namespace weather_data_test
