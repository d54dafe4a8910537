/*
 * Hands JSON texts to Parse, ParseDE and ParseUS of TWeatherData and compares the entries and
 * flags left in the object. Expected times are built with an ISO parser, so they are compared as
 * TDateTime values and not as text. ParseUS has a second input, a callback that supplies the
 * default service's forecast, and it returns a document that can be read again later; two tests
 * follow that path, one with a working callback and one that throws. Each test builds its own
 * objects, so the tests can run in any order.
 */
#include "app/utils/weather_data.h"

#include "app/core/datetime_zone.h"

#include <gtest/gtest.h>

#include <QFile>

#include <stdexcept>

// The three answer readers on answers recorded in each service's documented form
// (tests/fixtures/web_services), field by field, and on the broken answers a service may send.

namespace weather_parsers_test {
namespace {

// Uses EXPECT_TRUE because a gtest ASSERT can't stand in a function that returns a value. When the
// file can't be opened the failure is recorded, the caller goes on with an empty text, and its
// ASSERT on the entry count ends the test.
QString fixture(const char *name)
{
    QFile file(QStringLiteral(QRVL_FIXTURES_DIR "/web_services/") + QLatin1String(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return QString::fromUtf8(file.readAll());
}

// The text should carry its own offset ("Z" or "-04:00"), so that the expected moment doesn't
// depend on the zone of the machine running the tests.
TDateTime iso(const char *text)
{
    return qrvl::ParseISODateTime(QLatin1String(text));
}

TEST(WeatherParsers, DefaultServiceFieldsFromTheirMembers)
{
    TWeatherData data;
    data.Parse(fixture("met_complete.json"));
    // An ASSERT, because the lines below index up to data[3]; with fewer entries they would read
    // past the end.
    ASSERT_EQ(data.Count(), 4);
    EXPECT_DOUBLE_EQ(data.FUpdatedAt, iso("2031-05-12T04:00:00Z"));
    EXPECT_FALSE(data.FIsUSData);
    EXPECT_FALSE(data.FIsDEData);
    const TWeatherTimeData &first = data[0];
    EXPECT_DOUBLE_EQ(first.FDateTime, iso("2031-05-12T04:00:00Z"));
    EXPECT_DOUBLE_EQ(first.FAirPressure, 1012.4);
    EXPECT_DOUBLE_EQ(first.FAirTemperature, 9.5);
    EXPECT_DOUBLE_EQ(first.FCloudAreaFraction, 42.2);
    EXPECT_DOUBLE_EQ(first.FRelativeHumidity, 81.3);
    EXPECT_DOUBLE_EQ(first.FWindFromDirection, 200.1);
    EXPECT_DOUBLE_EQ(first.FWindSpeed, 3.4);
    EXPECT_EQ(first.FNext12HoursIcon, "partlycloudy_day");
    EXPECT_EQ(first.FNext1HourIcon, "fair_day");
    EXPECT_EQ(first.FNext6HoursIcon, "partlycloudy_day");
    EXPECT_DOUBLE_EQ(first.FNext6HoursMaxAirTemperature, 14.2);
    EXPECT_DOUBLE_EQ(first.FNext6HoursMinAirTemperature, 9.1);
    EXPECT_DOUBLE_EQ(first.FNext6HoursPrecAmmount, 0.3);
    EXPECT_DOUBLE_EQ(first.FNext6HoursPrecProb, 12.5);
    // A null amount and a step without data leave their fields as they start.
    EXPECT_EQ(data[2].FNext1HourIcon, "cloudy");
    EXPECT_DOUBLE_EQ(data[2].FNext1HourPrecAmmount, 0);
    EXPECT_DOUBLE_EQ(data[3].FAirTemperature, 0);
    EXPECT_TRUE(data[3].FNext6HoursIcon.isEmpty());
    // Compares addresses: the lookup has to hand back the stored entry itself, and an equal copy
    // would fail.
    EXPECT_EQ(data.GetTimeData(iso("2031-05-12T11:00:00Z")), &data[1]);
}

TEST(WeatherParsers, GermanServiceNumbersWithTheirNoneValues)
{
    TWeatherData data;
    // The second argument must come back unchanged as FUpdatedAt; the caller supplies the update
    // time here, while Parse takes it from the document.
    data.ParseDE(fixture("brightsky_weather.json"), 47000.5);
    ASSERT_EQ(data.Count(), 3);
    EXPECT_TRUE(data.FIsDEData);
    EXPECT_DOUBLE_EQ(data.FUpdatedAt, 47000.5);
    const TWeatherTimeData &full = data[0];
    EXPECT_DOUBLE_EQ(full.FDateTime, iso("2031-05-12T10:00:00+00:00"));
    EXPECT_DOUBLE_EQ(full.FRelativeHumidity, 0.58); // whole percent, as a fraction
    EXPECT_DOUBLE_EQ(full.FCloudAreaFraction, 0.62);
    EXPECT_DOUBLE_EQ(full.FWindFromDirection, 250);
    EXPECT_DOUBLE_EQ(full.FWindSpeed, 11.2);
    EXPECT_DOUBLE_EQ(full.FWindGust, 23.8);
    EXPECT_DOUBLE_EQ(full.FAirPressure, 1015.3);
    EXPECT_DOUBLE_EQ(full.FAirTemperature, 14.6);
    EXPECT_DOUBLE_EQ(full.FSunshine, 48);
    EXPECT_DOUBLE_EQ(full.FDewPoint, 6.1);
    EXPECT_EQ(full.FVisibility, 31000);
    EXPECT_EQ(full.FCondition, "dry");
    EXPECT_EQ(full.FNext1HourIcon, "partlycloudy_day");

    const TWeatherTimeData &nulls = data[1];
    EXPECT_DOUBLE_EQ(nulls.FNext1HourPrecAmmount, 1.2);
    // Fields of the second record that have no value must hold the marker and not 0, which would
    // read as a real measurement such as calm wind.
    for (double value : {nulls.FRelativeHumidity, nulls.FCloudAreaFraction, nulls.FWindFromDirection,
                         nulls.FWindSpeed, nulls.FWindGust, nulls.FAirPressure, nulls.FSunshine})
        EXPECT_DOUBLE_EQ(value, WeatherNoValue);
    // The marker differs by field: -1 for visibility, WeatherNoTemperature for air temperature and
    // dew point, WeatherNoValue for the fields in the loop above. Code that tests for a missing
    // value has to use the one belonging to the field.
    EXPECT_EQ(nulls.FVisibility, -1);
    EXPECT_DOUBLE_EQ(nulls.FAirTemperature, WeatherNoTemperature);
    EXPECT_DOUBLE_EQ(nulls.FDewPoint, WeatherNoTemperature);
    EXPECT_EQ(nulls.FNext1HourIcon, "fog");        // "wind"
    EXPECT_TRUE(data[2].FNext1HourIcon.isEmpty()); // not a documented icon
    EXPECT_DOUBLE_EQ(data[2].FNext1HourPrecAmmount, WeatherNoValue);
}

TEST(WeatherParsers, GermanIconsMapToSymbolCodes)
{
    // Two inputs may share a symbol, as "fog" and "wind" do. "Rain" gives an empty symbol where
    // "rain" gives one, so the comparison is case-sensitive, and an empty icon name also ends up
    // without a symbol.
    const struct
    {
        const char *Icon;
        const char *Symbol;
    } cases[] = {
        {"clear-day", "clearsky_day"},
        {"clear-night", "clearsky_night"},
        {"partly-cloudy-day", "partlycloudy_day"},
        {"partly-cloudy-night", "partlycloudy_night"},
        {"cloudy", "cloudy"},
        {"fog", "fog"},
        {"wind", "fog"},
        {"rain", "rain"},
        {"sleet", "sleet"},
        {"snow", "snow"},
        {"hail", "heavysleet"},
        {"thunderstorm", "rainandthunder"},
        {"Rain", ""},
        {"", ""},
    };
    for (const auto &c : cases) {
        TWeatherData data;
        // The icon name is pasted into the JSON without escaping, so a new case must not contain
        // quotes or backslashes.
        data.ParseDE(QStringLiteral(R"({"weather":[{"icon":"%1"}]})").arg(QLatin1String(c.Icon)), 0);
        ASSERT_EQ(data.Count(), 1) << c.Icon;
        EXPECT_EQ(data[0].FNext1HourIcon, QLatin1String(c.Symbol)) << c.Icon;
    }
}

TEST(WeatherParsers, USPeriodsBorrowSymbolsFromTheDefaultForecastOnce)
{
    // The default service's steps around the periods' starts, in local time.
    const QString periods = fixture("us_forecast.json");
    // A first read without a callback only serves to learn when the periods start. The steps of
    // the default forecast are then placed relative to those starts, so they keep fitting if the
    // times in the fixture change.
    TWeatherData probe;
    probe.ParseUS(periods);
    ASSERT_EQ(probe.Count(), 3);
    // Converting to UTC makes the ISO text end in "Z". Without it the text of a local time would
    // carry no offset.
    auto local = [](TDateTime t) { return qrvl::DateTimeToQDateTime(t).toUTC().toString(Qt::ISODate); };
    // TDateTime counts in days, so + 0.25 is six hours, + 0.3 is 7 h 12 min and + 1 is a full day.
    // The last two steps carry no symbol at all, one with empty data and one with none, and must
    // be passed over without harm.
    const QString met =
        QStringLiteral(R"({"properties":{"timeseries":[
        {"time":"%1","data":{"next_6_hours":{"summary":{"symbol_code":"clearsky_day"}}}},
        {"time":"%2","data":{"next_1_hours":{"summary":{"symbol_code":"cloudy"}}}},
        {"time":"%3","data":{"next_1_hours":{"summary":{"symbol_code":"rain_night"}}}},
        {"time":"%4","data":{}},
        {"time":"%5"}]}})")
            .arg(local(probe[0].FDateTime), local(probe[1].FDateTime), local(probe[1].FDateTime + 0.25),
                 local(probe[1].FDateTime + 0.3), local(probe[2].FDateTime + 1));
    int fetches = 0;
    TWeatherData data;
    const QString kept = data.ParseUS(periods, [&] {
        ++fetches;
        return met;
    });
    // Three periods are filled from the default forecast, yet the callback runs once: its answer
    // has to be reused for the later periods.
    EXPECT_EQ(fetches, 1);
    ASSERT_EQ(data.Count(), 3);
    EXPECT_TRUE(data.FIsUSData);
    EXPECT_DOUBLE_EQ(data.FUpdatedAt, iso("2031-05-12T09:30:00+00:00"));
    EXPECT_EQ(data[0].FNext6HoursIcon, "clearsky_day"); // the step holding its start
    // The step at this period's own start offers just an hourly "cloudy". The expected
    // "rain_night" belongs to the step 0.25 days later, so a lookup that stopped at the start
    // would fail here.
    EXPECT_EQ(data[1].FNext6HoursIcon, "rain_night");   // the next hour six hours on
    EXPECT_EQ(data[2].FNext6HoursIcon, "fair_day");     // neither
    EXPECT_EQ(data[0].FName, "Today");
    EXPECT_DOUBLE_EQ(data[0].FDateTime, iso("2031-05-12T06:00:00-04:00"));
    EXPECT_DOUBLE_EQ(data[0].FEndDateTime, iso("2031-05-12T18:00:00-04:00"));
    EXPECT_TRUE(data[0].FIsDayTime);
    EXPECT_FALSE(data[1].FIsDayTime);
    EXPECT_DOUBLE_EQ(data[1].FAirTemperature, 50); // read as a whole number, unit as delivered
    EXPECT_DOUBLE_EQ(data[1].FNext6HoursMinAirTemperature, 50);
    EXPECT_DOUBLE_EQ(data[1].FNext6HoursMaxAirTemperature, 50);
    EXPECT_EQ(data[1].FTemperatureUnit, "F");
    EXPECT_EQ(data[0].FWindSpeedText, "5 to 10 mph");
    EXPECT_EQ(data[0].FWindFromDirectionText, "NW");
    EXPECT_EQ(data[2].FShortForecast, "Showers");
    EXPECT_EQ(data[0].FDetailedForecast, "Sunny, with a high near 68.");
    // null, "rising", any other text
    EXPECT_EQ(data[0].FTemperatureTrend, ttNone);
    EXPECT_EQ(data[1].FTemperatureTrend, ttRising);
    EXPECT_EQ(data[2].FTemperatureTrend, ttNone);

    // The kept document carries every symbol: read again, nothing is fetched.
    ASSERT_FALSE(kept.isEmpty());
    TWeatherData again;
    // An empty result tells the caller that there is no new document to keep. The callback still
    // counts its calls, so the unchanged counter below shows that it wasn't used.
    EXPECT_TRUE(again
                    .ParseUS(kept,
                             [&]() -> QString {
                                 ++fetches;
                                 return met;
                             })
                    .isEmpty());
    EXPECT_EQ(fetches, 1);
    ASSERT_EQ(again.Count(), 3);
    EXPECT_EQ(again[1].FNext6HoursIcon, "rain_night");
}

TEST(WeatherParsers, FailedDefaultForecastKeepsTheUSPeriodsReadBefore)
{
    // The first period brings its own iconId and needs no forecast. "Tonight" has none, so it is
    // the one that triggers the callback.
    const QString periods = QStringLiteral(R"({"properties":{"periods":[
        {"name":"Today","iconId":"fog","temperatureTrend":"falling"},{"name":"Tonight"},{"name":"Later"}]}})");
    TWeatherData data;
    // The return type is spelled out because a lambda that only throws would otherwise be deduced
    // as returning void. The exception has to reach the caller instead of being swallowed.
    EXPECT_THROW(data.ParseUS(periods, []() -> QString { throw std::runtime_error("no network"); }),
                 std::runtime_error);
    // One entry: "Today" was complete before the throw, while "Tonight", whose symbol was being
    // looked up, and "Later" are not added.
    ASSERT_EQ(data.Count(), 1);
    EXPECT_EQ(data[0].FNext6HoursIcon, "fog");
    EXPECT_EQ(data[0].FTemperatureTrend, ttFalling);
}

TEST(WeatherParsers, BrokenAnswersLeaveTheForecastEmpty)
{
    const struct
    {
        const char *Text;
        int Count;
    } cases[] = {
        {"", 0},
        {"<html><body>Service unavailable</body></html>", 0},
        {R"({"type":"Feature"})", 0},
        {R"({"properties":{"timeseries":null}})", 0},
        {R"({"properties":{"periods":{}}, "weather":"x"})", 0},
        {R"([1,2,3])", 0},
        {R"({"properties":{"timeseries":[{}]}, "weather":[{}], "x":1})", 1},
    };
    for (const auto &c : cases) {
        const QString text = QString::fromUtf8(c.Text);
        TWeatherData met, us, de;
        // Without this entry a Parse that forgot to clear the object would go unnoticed, since
        // most cases expect a count of 0.
        met.Add({.FAirTemperature = 5}); // cleared first
        met.Parse(text);
        us.ParseUS(text);
        de.ParseDE(text, 1);
        EXPECT_EQ(met.Count(), c.Count) << c.Text;
        EXPECT_EQ(de.Count(), c.Count) << c.Text;
        // Zero in every case, because no text holds an array under "periods": in one it is an
        // object, and the last text has only "timeseries" and "weather".
        EXPECT_EQ(us.Count(), 0) << c.Text;
    }
    // A German record with nothing in it still counts, with every "none" value.
    TWeatherData de;
    de.ParseDE(QStringLiteral(R"({"weather":[{}]})"), 1);
    ASSERT_EQ(de.Count(), 1);
    EXPECT_DOUBLE_EQ(de[0].FAirTemperature, WeatherNoTemperature);
    EXPECT_DOUBLE_EQ(de[0].FRelativeHumidity, WeatherNoValue);
}

} // namespace
} // namespace weather_parsers_test
