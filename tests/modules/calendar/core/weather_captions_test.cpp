/*
 * Checks the icon, temperature and hint text that the calendar shows for a day's weather. Three
 * builders make forecasts shaped like those of the default, US and German services, and the tests
 * ask for a day as seen from a given moment, since today, tonight and later days read different
 * records. Expected values are tied to single records in the builders, so changing a number there
 * changes the texts expected further down. The hint tests need a language and a fixed locale,
 * which their fixture sets up and puts back.
 */
#include "modules/calendar/core/weather_captions.h"

#include "app/utils/weather_data.h"
#include "calendar_test_language.h"

#include <gtest/gtest.h>

#include <QLocale>
#include <QStringList>

#include <functional>
#include <memory>

using namespace CalendarView;

namespace {

TDateTime weatherAt(int Day, int Hour = 0, int Minute = 0)
{
    return qrvl::EncodeDate(2031, 5, Day) + qrvl::EncodeTime(Hour, Minute);
}

// The codes the icon lists hold for these tests, looked up as the lists do: exactly.
int fakeIconIndex(const QString &Code)
{
    // Some codes used in the forecasts are left out here, such as rain_night, fog_night and
    // tornado_day. The cases about falling back to another code, or to no icon, depend on these
    // gaps, so adding one of them changes what those cases test.
    static const QStringList codes = {QStringLiteral("clearsky_day"),
                                      QStringLiteral("clearsky_night"),
                                      QStringLiteral("cloudy"),
                                      QStringLiteral("fair_day"),
                                      QStringLiteral("partlycloudy_day"),
                                      QStringLiteral("partlycloudy_night"),
                                      QStringLiteral("rain"),
                                      QStringLiteral("sleet"),
                                      QStringLiteral("fog")};
    // indexOf gives -1 for a code that is not in the list, the same value the tests expect for a
    // caption without an icon.
    return int(codes.indexOf(Code));
}

// Hourly records from May 12 00:00 to May 15 00:00 (the last one only closes the one before).
TWeatherData hourly(const std::function<void(TWeatherTimeData &R, int Day, int Hour)> &Fill)
{
    TWeatherData data;
    data.FUpdatedAt = weatherAt(12);
    // The end is included, so there are 73 records: h = 72 gives day 12 + 3 and hour 0, which is
    // May 15 00:00.
    for (int h = 0; h <= 72; ++h) {
        TWeatherTimeData r;
        r.FDateTime = weatherAt(12 + h / 24, h % 24);
        r.FNext6HoursIcon = QStringLiteral("cloudy");
        // The range starts as unknown, so a record that Fill leaves alone can give an icon but no
        // six-hour mean.
        r.FNext6HoursMinAirTemperature = WeatherNoTemperature;
        r.FNext6HoursMaxAirTemperature = WeatherNoTemperature;
        // Runs after the defaults are set, so a builder states only what differs, and before the
        // record is added to the data.
        Fill(r, 12 + h / 24, h % 24);
        data.Add(r);
    }
    return data;
}

// The default service's forecast the caption and hint cases share.
TWeatherData metForecast()
{
    return hourly([](TWeatherTimeData &r, int day, int hour) {
        if (day == 12 && hour == 10) {
            r.FNext6HoursIcon = QStringLiteral("partlycloudy_day");
            // The caption shows the mean of this range, (18 + 22) / 2 = 20, while the hint shows
            // the air temperature below, 16.4 rounded to 16. The two differ so that a mix-up is
            // noticed.
            r.FNext6HoursMinAirTemperature = 18;
            r.FNext6HoursMaxAirTemperature = 22;
            r.FAirTemperature = 16.4;
            r.FWindFromDirection = 225;
            r.FWindSpeed = 3.54;
            r.FRelativeHumidity = 71.2;
            r.FNext6HoursPrecAmmount = 0.44;
        } else if (day == 12 && hour == 12) {
            r.FNext6HoursIcon = QStringLiteral("rain"); // its six-hour range is unknown
        } else if (day == 12 && hour == 14) {
            // Not in the icon list under any form the tests know, so the caption at 14:05 must
            // stay empty.
            r.FNext6HoursIcon = QStringLiteral("tornado_day");
        } else if (day == 12 && hour == 21) {
            r.FNext6HoursIcon = QStringLiteral("clearsky_night");
            r.FNext6HoursMinAirTemperature = 8;
            r.FNext6HoursMaxAirTemperature = 10;
        } else if (day == 13 && hour == 3) {
            r.FAirTemperature = 9;
            r.FNext6HoursIcon = QStringLiteral("clearsky_night");
        } else if (day == 13 && hour == 9) {
            r.FNext6HoursIcon = QStringLiteral("partlycloudy_night");
            // Exactly half an inch, so the imperial hint shows 0.5 in.
            r.FNext6HoursPrecAmmount = 12.7;
            // No expected text contains 30 degrees. The hint for May 13 takes its 20 from the
            // 15:00 record, and the caption of a later day has no temperature, so a 30 would
            // reveal the wrong source.
            r.FNext6HoursMinAirTemperature = 30;
            r.FNext6HoursMaxAirTemperature = 30;
            // The list has no rain_night but does have rain, which is the icon expected for May
            // 13.
            r.FNext6HoursIcon = QStringLiteral("rain_night");
        } else if (day == 13 && hour == 15) {
            r.FAirTemperature = 20;
            // Just past the edge of 22.5 degrees, so the hint says NE and not N.
            r.FWindFromDirection = 22.6;
            r.FWindSpeed = 5;
            r.FRelativeHumidity = 55;
        } else if (day == 14 && hour == 3) {
            // Feeds the night line of the day before: the hint for May 13 ends its night at 10°C,
            // and the cleared icon leaves that line without a description.
            r.FAirTemperature = 10;
            r.FNext6HoursIcon.clear();
        } else if (day == 14 && hour == 9) {
            r.FNext6HoursIcon.clear();
            // With the six-hour icon cleared, the caption for May 14 has to take this one-hour
            // icon.
            r.FNext1HourIcon = QStringLiteral("cloudy");
        }
    });
}

// The US service: day and night periods of twelve hours.
TWeatherData usForecast(bool NightsOnly)
{
    TWeatherData data;
    data.FIsUSData = true;
    data.FUpdatedAt = weatherAt(12);
    // Adds one period. The unit, wind speed and wind direction are ready-made texts, which the
    // hint repeats as they are.
    const auto add = [&](TDateTime At, bool Day, const char *Icon, double Temperature, const char *Short) {
        TWeatherTimeData r;
        r.FDateTime = At;
        r.FIsDayTime = Day;
        r.FNext6HoursIcon = QLatin1String(Icon);
        r.FAirTemperature = Temperature;
        r.FTemperatureUnit = QStringLiteral("F");
        r.FShortForecast = QLatin1String(Short);
        r.FWindSpeedText = QStringLiteral("5 to 10 mph");
        r.FWindFromDirectionText = QStringLiteral("NW");
        // The number is inserted without decimals, so 68 gives "Showers, near 68.", the last line
        // of the US hint.
        r.FDetailedForecast = QStringLiteral("%1, near %2.").arg(QLatin1String(Short)).arg(Temperature);
        data.Add(r);
    };
    add(weatherAt(12, 6), true, "rain", 68, "Showers");
    if (NightsOnly) {
        // One long night past the ten days the views look ahead.
        add(weatherAt(12, 18), false, "clearsky_night", 50, "Clear");
        // Seen from the morning of May 12, ten days end on May 22, so this daytime period is out
        // of reach and only the night is left to find.
        add(weatherAt(25, 6), true, "sleet", 40, "Sleet");
        add(weatherAt(25, 18), false, "cloudy", 30, "Cloudy");
        return data;
    }
    add(weatherAt(12, 18), false, "clearsky_night", 50, "Clear");
    // Seen from the evening of May 12, this is the next daytime period, so it supplies both the
    // caption's sleet icon and the hint's 45°F.
    add(weatherAt(13, 6), true, "sleet", 45, "Sleet");
    add(weatherAt(13, 18), false, "fair_night", 41, "Fair");
    // A daytime period with a night code. The list has no plain partlycloudy, so the caption must
    // switch to partlycloudy_day.
    add(weatherAt(14, 6), true, "partlycloudy_night", 60, "Partly cloudy");
    add(weatherAt(14, 18), false, "cloudy", 52, "Cloudy");
    add(weatherAt(15, 6), true, "cloudy", 52, "Cloudy");
    return data;
}

// The German service: hourly records with the day's conditions.
TWeatherData deForecast()
{
    // The lambda runs after the defaults of hourly and clears the six-hour icon in each record, so
    // only the condition and the one-hour icon can describe the weather.
    TWeatherData data = hourly([](TWeatherTimeData &r, int day, int hour) {
        r.FNext6HoursIcon.clear();
        r.FAirTemperature = 15;
        // A fraction here, while the default service's records hold percent; the hint must show
        // 63%.
        r.FRelativeHumidity = 0.63;
        if (day == 12 && hour >= 12)
            r.FCondition = QStringLiteral("rain");
        if (day == 12 && hour == 10)
            r.FAirTemperature = 21;
        // The warmest hour of May 12, which the hint gives as the day's 24°C. The caption at 10:20
        // shows the 21 of the 10:00 record instead.
        if (day == 12 && hour == 14)
            r.FAirTemperature = 24;
        if (day == 12 && hour == 19)
            r.FAirTemperature = 11;
        // The coldest hour of the night after May 12. It belongs to the next date, so a search
        // that stopped at midnight would find the 11 of 19:00.
        if (day == 13 && hour == 2)
            r.FAirTemperature = 8;
        if (day == 13 && hour == 1)
            r.FCondition = QStringLiteral("fog");
        if (day == 12 && hour == 12) {
            r.FWindFromDirection = 90;
            r.FWindSpeed = 2.25;
        }
        // This hour and the next give 0.5 + 0.25 = 0.75 mm, shown as 0.8. Both lie before the
        // 10:20 of the hint test, so hours already past must be counted too.
        if (day == 12 && hour == 7)
            r.FNext1HourPrecAmmount = 0.5;
        if (day == 12 && hour == 8)
            r.FNext1HourPrecAmmount = 0.25;
        // Expected unchanged in the caption for May 13: with the German service, a night code on a
        // later day is not turned into its day code.
        if (day == 13 && hour == 13)
            r.FNext1HourIcon = QStringLiteral("partlycloudy_night");
    });
    data.FIsDEData = true;
    return data;
}

class WeatherTexts : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Saved before anything that can fail, because TearDown runs even after a fatal failure in
        // SetUp and would otherwise set the wrong locale.
        m_locale = QLocale();
        QLocale::setDefault(QLocale::c());
        QStringList descriptions;
        // Each description is its symbol name with a D in front, in the order of
        // WeatherSymbolNames. A hint with "Drain" therefore shows which symbol was found, and a
        // shifted list would show a wrong name.
        for (const char *name : WeatherSymbolNames)
            descriptions << QStringLiteral("D") + QLatin1String(name);
        // A fatal failure inside the helper ends only the helper. This macro makes it end SetUp as
        // well, and the test body is then skipped. In the unit lists the metric unit comes first
        // and the imperial one second, matching units 0 and 1.
        ASSERT_NO_FATAL_FAILURE(activateCalendarTestLanguage(
            m_dir, "8211=Humidity:\n8216=N|NE|E|SE|S|SW|W|NW\n8217=Wind:\n8218=m/s|mph\n8221=Day|Night\n"
                   "8227=Precipitation:\n8228=mm|in\n8222=" +
                       descriptions.join(u'|').toUtf8() + "\n"));
    }
    void TearDown() override { QLocale::setDefault(m_locale); }

    // A member, so each test gets a fresh directory that is removed together with its fixture.
    QTemporaryDir m_dir;
    QLocale m_locale;
};

} // namespace

TEST(WeatherCaptions, NumbersRoundHalvesAwayAndDropTrailingZeros)
{
    // Holds the default locale of this moment. The checks below are all EXPECT, which do not leave
    // the test, so the line that restores it is reached even after a failure.
    const QLocale saved;
    QLocale::setDefault(QLocale::c());
    const struct
    {
        // Halves move away from zero, so 2.5 gives 3 and -2.5 gives -3. Zeros at the end are
        // dropped: 0.5 / 25.4 is about 0.0197, which is 0.020 with three decimals and is shown as
        // 0.02. A negative value that rounds to zero loses its sign.
        double Value;
        int Decimals;
        const char *Text;
    } cases[] = {
        {16.4, 0, "16"},
        {2.5, 0, "3"},
        {-2.5, 0, "-3"},
        {-0.3, 0, "0"},
        {68, 0, "68"},
        {5 * 2.23694, 1, "11.2"},
        {5, 1, "5"},
        {0.75, 1, "0.8"},
        {12.7 / 25.4, 3, "0.5"},
        {0.5 / 25.4, 3, "0.02"},
        {0.04, 1, "0"},
        {-0.04, 1, "0"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(WeatherNumber(c.Value, c.Decimals), QLatin1String(c.Text)) << c.Value << " " << c.Decimals;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(WeatherNumber(11.18, 1), QStringLiteral("11,2")) << "the locale's decimal point";
    QLocale::setDefault(saved);
}

TEST(WeatherCaptions, WindDirectionSectorsIncludeTheirUpperEdge)
{
    const struct
    {
        // Each sector is 45 degrees wide and centred on its direction, so north runs from above
        // 337.5 through 360 to 22.5. Values outside 0 to 360 give 0 and are not wrapped round: 400
        // would otherwise be 40 degrees and part 1, and -200 would be 160 degrees and part 4.
        double Degrees;
        int Part;
    } cases[] = {{0, 0},     {22.5, 0}, {22.6, 1},  {67.5, 1},  {67.6, 2},  {112.5, 2},
                 {157.5, 3}, {180, 4},  {202.6, 5}, {247.5, 5}, {292.5, 6}, {337.5, 7},
                 {337.6, 0}, {360, 0},  {-10, 0},   {400, 0},   {-200, 0}};
    for (const auto &c : cases)
        EXPECT_EQ(WeatherWindDirectionPart(c.Degrees), c.Part) << c.Degrees;
}

TEST(WeatherCaptions, IconAndTemperatureOfEachDay)
{
    // The cases below store pointers to these forecasts, so they must be named objects that live
    // as long as the table.
    const TWeatherData met = metForecast();
    const TWeatherData us = usForecast(false);
    const TWeatherData usNights = usForecast(true);
    const TWeatherData de = deForecast();
    const TWeatherData empty;
    const TDateTime morning = weatherAt(12, 10, 20);
    const struct
    {
        const char *Name;
        const TWeatherData *Data;
        TDateTime Now, Date;
        // 1 asks for imperial units: 20 degrees become 20 * 9 / 5 + 32 = 68, and the German 21
        // becomes 69.8, shown as 70. The US forecast is already in Fahrenheit, so its 68 stays.
        int Units;
        const char *Code; // nullptr: nothing at all
        const char *Temperature;
    } cases[] = {
        {"no forecast", nullptr, morning, weatherAt(12), 0, nullptr, ""},
        {"an empty forecast", &empty, morning, weatherAt(12), 0, nullptr, ""},
        {"a day before today", &met, morning, weatherAt(11), 0, nullptr, ""},
        {"today: the record of now, the mean of its six hours", &met, morning, weatherAt(12), 0,
         "partlycloudy_day", "20°"},
        {"today in imperial units", &met, morning, weatherAt(12), 1, "partlycloudy_day", "68°"},
        {"today's night icon stays a night icon", &met, weatherAt(12, 21, 30), weatherAt(12), 0,
         "clearsky_night", "9°"},
        {"after 23:30 the search ends tomorrow: its day icon, no temperature", &met, weatherAt(12, 23, 45),
         weatherAt(12), 0, "cloudy", ""},
        {"an unknown six-hour range: icon without temperature", &met, weatherAt(12, 12, 10), weatherAt(12), 0,
         "rain", ""},
        {"a code the lists do not hold: nothing", &met, weatherAt(12, 14, 5), weatherAt(12), 0, nullptr, ""},
        {"a later day: 09:00 in its day variant", &met, morning, weatherAt(13), 0, "rain", ""},
        {"a later day: the one-hour icon when six hours have none", &met, morning, weatherAt(14), 0, "cloudy",
         ""},
        {"a day the forecast does not reach", &met, morning, weatherAt(20), 0, nullptr, ""},
        {"US today: the air temperature now, never converted", &us, morning, weatherAt(12), 1, "rain", "68°"},
        {"US tonight: nights skipped up to tomorrow's day", &us, weatherAt(12, 20), weatherAt(12), 0, "sleet",
         ""},
        {"US later day: its day variant", &us, morning, weatherAt(14), 0, "partlycloudy_day", ""},
        {"US nights beyond ten days: nothing", &usNights, morning, weatherAt(13), 0, nullptr, ""},
        {"German today: the day's condition, the temperature now", &de, morning, weatherAt(12), 0, "rain",
         "21°"},
        {"German today in imperial units", &de, morning, weatherAt(12), 1, "rain", "70°"},
        {"German later day: its icon looked up exactly", &de, morning, weatherAt(13), 0, "partlycloudy_night",
         ""},
        {"German day before today", &de, morning, weatherAt(11), 0, nullptr, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        const TWeatherCaption caption = WeatherCaption(c.Data, c.Date, c.Now, c.Units, fakeIconIndex);
        if (!c.Code) {
            EXPECT_EQ(caption.IconIndex, -1);
            EXPECT_TRUE(caption.Temperature.isEmpty());
            continue;
        }
        EXPECT_EQ(caption.IconCode, QLatin1String(c.Code));
        // The index must belong to the code that is reported, so a caption that falls back to
        // another code has to update both.
        EXPECT_EQ(caption.IconIndex, fakeIconIndex(QLatin1String(c.Code)));
        EXPECT_EQ(caption.Temperature, QString::fromUtf8(c.Temperature));
    }
}

TEST(WeatherCaptions, ALaterDaysNightCodeTurnsIntoItsDayCodeOnlyWhenTheBaseNameIsMissing)
{
    TWeatherData data = hourly([](TWeatherTimeData &r, int day, int hour) {
        if (day == 13 && hour == 9)
            r.FNext6HoursIcon = QStringLiteral("partlycloudy_night");
        if (day == 14 && hour == 9)
            r.FNext6HoursIcon = QStringLiteral("fog_night");
    });
    // At 08:00 on May 12 both days asked for are later days, and these read their 09:00 record.
    const TDateTime now = weatherAt(12, 8);
    EXPECT_EQ(WeatherCaption(&data, weatherAt(13), now, 0, fakeIconIndex).IconCode,
              QStringLiteral("partlycloudy_day"));
    EXPECT_EQ(WeatherCaption(&data, weatherAt(14), now, 0, fakeIconIndex).IconCode, QStringLiteral("fog"))
        << "the base name itself is an icon";
}

TEST_F(WeatherTexts, HintsOfTheDefaultService)
{
    const TWeatherData met = metForecast();
    const TDateTime morning = weatherAt(12, 10, 20);
    // In the last case the records used set no wind, humidity or precipitation, so these lines
    // show the zeros of untouched fields, and 0 degrees reads as N. In imperial units 5 m/s
    // becomes 5 * 2.23694, shown as 11.2 mph.
    const struct
    {
        const char *Name;
        TDateTime Now, Date;
        int Units;
        const char *Text;
    } cases[] = {
        {"today from now", morning, weatherAt(12), 0,
         "Day: 16°C Dpartlycloudy\r\nNight: 9°C Dclearsky\r\nWind: SW 3.5 m/s\r\nHumidity: 71%\r\n"
         "Precipitation: 0.4 mm"},
        {"a later day: 09:00 and its 15:00 values", morning, weatherAt(13), 0,
         "Day: 20°C Drain\r\nNight: 10°C\r\nWind: NE 5 m/s\r\nHumidity: 55%\r\nPrecipitation: 12.7 mm"},
        {"imperial units", morning, weatherAt(13), 1,
         "Day: 68°F Drain\r\nNight: 50°F\r\nWind: NE 11.2 mph\r\nHumidity: 55%\r\nPrecipitation: 0.5 in"},
        {"after 21:00 no day line", weatherAt(12, 21, 30), weatherAt(12), 0,
         "Night: 9°C Dclearsky\r\nWind: N 0 m/s\r\nHumidity: 0%\r\nPrecipitation: 0 mm"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        const std::optional<QString> text = WeatherHintText(met, c.Date, c.Now, c.Units);
        // Stops this test before the optional is read, as reading an empty one is undefined
        // behaviour.
        ASSERT_TRUE(text.has_value());
        EXPECT_EQ(*text, QString::fromUtf8(c.Text));
    }
}

TEST_F(WeatherTexts, NothingFoundLeavesTheHintAnEmptyForecastCancelsIt)
{
    const TDateTime morning = weatherAt(12, 10, 20);
    EXPECT_FALSE(WeatherHintText(metForecast(), weatherAt(20), morning, 0).has_value())
        << "no record up to ten days from now";
    EXPECT_FALSE(WeatherHintText(usForecast(true), weatherAt(13), morning, 0).has_value())
        << "US nights up to ten days from now";
    // The two results must be kept apart: no value means that there were records but none fitted,
    // while an empty text is the answer when the forecast holds no records.
    const std::optional<QString> cancel = WeatherHintText(TWeatherData(), weatherAt(12), morning, 0);
    ASSERT_TRUE(cancel.has_value());
    EXPECT_TRUE(cancel->isEmpty());
}

TEST_F(WeatherTexts, HintsOfTheUSServiceUseItsOwnTextsAndNoPrecipitation)
{
    const TWeatherData us = usForecast(false);
    // Both unit settings must give the same text, because the US service's values are never
    // converted.
    for (int units : {0, 1}) {
        SCOPED_TRACE(units);
        EXPECT_EQ(WeatherHintText(us, weatherAt(12), weatherAt(12, 10, 20), units),
                  QString::fromUtf8("Day: 68°F Showers\r\nNight: 50°F Clear\r\nWind: 5 to 10 mph NW\r\n"
                                    "Showers, near 68."));
    }
    // In the evening the first daytime record is tomorrow's, and it leads the hint.
    EXPECT_EQ(
        WeatherHintText(us, weatherAt(12), weatherAt(12, 20), 0),
        QString::fromUtf8("Day: 45°F Sleet\r\nNight: 41°F Fair\r\nWind: 5 to 10 mph NW\r\nSleet, near 45."));
}

TEST_F(WeatherTexts, HintsOfTheGermanServiceDescribeTheWholeDay)
{
    const TWeatherData de = deForecast();
    EXPECT_EQ(WeatherHintText(de, weatherAt(12), weatherAt(12, 10, 20), 0),
              QString::fromUtf8("Day: 24°C Drain\r\nNight: 8°C Dfog\r\nWind: E 2.3 m/s\r\nHumidity: 63%\r\n"
                                "Precipitation: 0.8 mm"));
    // 24°C is 75.2°F and 8°C is 46.4°F, both rounded to whole degrees. 2.25 m/s is about 5.03 mph,
    // whose decimal rounds to zero and is dropped, and 0.75 mm is about 0.0295 inch, shown as
    // 0.03.
    EXPECT_EQ(WeatherHintText(de, weatherAt(12), weatherAt(12, 10, 20), 1),
              QString::fromUtf8("Day: 75°F Drain\r\nNight: 46°F Dfog\r\nWind: E 5 mph\r\nHumidity: 63%\r\n"
                                "Precipitation: 0.03 in"));
}
