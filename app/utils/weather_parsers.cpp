// The readers of the three forecast services' answers. Each service names its members its own
// way; the tables below say which member fills which field, so a reader is one walk over its array.

#include "app/utils/weather_data.h"

#include "app/core/datetime_zone.h"
#include "app/core/exception.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <optional>

namespace {

using TWpJson = nlohmann::ordered_json;

// The last argument turns parse exceptions off: malformed or empty text gives a discarded value
// instead. That value is no object, so wpMember finds nothing in it and the readers stop early.
TWpJson wpParse(const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    return TWpJson::parse(utf8.begin(), utf8.end(), nullptr, false);
}

// The member when it is there and not null.
const TWpJson *wpMember(const TWpJson &object, const char *name)
{
    // Anything but an object answers null, so callers can look inside arrays, numbers or a
    // discarded document without checking first. The returned pointer refers into the document and
    // is valid only while that lives unchanged.
    if (!object.is_object())
        return nullptr;
    const auto found = object.find(name);
    if (found == object.end() || found->is_null())
        return nullptr;
    return &*found;
}

// Follows the names inwards and stops at the first one that is missing or null, so {"instant",
// "details"} needs both levels. An empty list gives the object itself.
const TWpJson *wpPath(const TWpJson &object, std::initializer_list<const char *> names)
{
    const TWpJson *at = &object;
    for (const char *name : names)
        if (!(at = wpMember(*at, name)))
            return nullptr;
    return at;
}

std::optional<double> wpNumber(const TWpJson &object, const char *name)
{
    const TWpJson *value = wpMember(object, name);
    // A number sent as text, such as "12", counts as missing; integers and fractions are both
    // accepted and returned as double.
    if (!value || !value->is_number())
        return std::nullopt;
    return value->get<double>();
}

std::optional<QString> wpText(const TWpJson &object, const char *name)
{
    const TWpJson *value = wpMember(object, name);
    if (!value || !value->is_string())
        return std::nullopt;
    return QString::fromStdString(value->get<std::string>());
}

// A service time, local; a text that is no time leaves the field as it was.
void wpTime(const TWpJson &object, const char *name, TDateTime &field)
{
    // A missing member or one that is not text also leaves the field alone, so a record without a
    // readable time keeps 0 and is still added to the list by the readers.
    if (const auto text = wpText(object, name)) {
        try {
            field = qrvl::ParseISODateTime(*text);
        } catch (const Exception &) {
        }
    }
}

// Leaves the field untouched when there is no number, so the record's initial 0 stands. ParseDE
// does not use this, because it has to write a "none" value instead.
void wpSetNumber(const TWpJson &object, const char *name, double &field)
{
    if (const auto value = wpNumber(object, name))
        field = *value;
}

void wpSetText(const TWpJson &object, const char *name, QString &field)
{
    if (const auto value = wpText(object, name))
        field = *value;
}

// The default service's instant values.
struct TWpInstantKey
{
    const char *Name;
    // A pointer to member: the readers apply it as record.*key.Field, so reading a further number
    // takes one more row and no new code. It can name only fields of type double.
    double TWeatherTimeData::*Field;
};
constexpr TWpInstantKey WpInstantKeys[] = {
    {"air_pressure_at_sea_level", &TWeatherTimeData::FAirPressure},
    {"air_temperature", &TWeatherTimeData::FAirTemperature},
    {"cloud_area_fraction", &TWeatherTimeData::FCloudAreaFraction},
    {"relative_humidity", &TWeatherTimeData::FRelativeHumidity},
    {"wind_from_direction", &TWeatherTimeData::FWindFromDirection},
    {"wind_speed", &TWeatherTimeData::FWindSpeed},
};

// The German service's numbers with the value each takes when the answer has none; the two
// percentages arrive as whole numbers and are kept as fractions.
struct TWpGermanKey
{
    const char *Name;
    double TWeatherTimeData::*Field;
    double None;
    bool Percent;
};
// Temperature and dew point use 999 as their "none" value because -1 is an ordinary temperature;
// the other rows use -1. The look-ups in TWeatherData compare against the same constants, so a row
// and its look-up have to agree.
constexpr TWpGermanKey WpGermanKeys[] = {
    {"precipitation", &TWeatherTimeData::FNext1HourPrecAmmount, WeatherNoValue, false},
    {"relative_humidity", &TWeatherTimeData::FRelativeHumidity, WeatherNoValue, true},
    {"wind_speed", &TWeatherTimeData::FWindSpeed, WeatherNoValue, false},
    {"cloud_cover", &TWeatherTimeData::FCloudAreaFraction, WeatherNoValue, true},
    {"pressure_msl", &TWeatherTimeData::FAirPressure, WeatherNoValue, false},
    {"wind_gust_speed", &TWeatherTimeData::FWindGust, WeatherNoValue, false},
    {"temperature", &TWeatherTimeData::FAirTemperature, WeatherNoTemperature, false},
    {"sunshine", &TWeatherTimeData::FSunshine, WeatherNoValue, false},
    {"dew_point", &TWeatherTimeData::FDewPoint, WeatherNoTemperature, false},
};

// The German service's icons in the symbol codes of the default service.
struct TWpIconMap
{
    const char *Icon;
    const char *Symbol;
};
// WeatherSymbolNames has no entry for wind, so "wind" is shown with the fog symbol. "hail" becomes
// "heavysleet", the same choice WeatherConditionIcons makes for the day's symbol.
constexpr TWpIconMap WpGermanIcons[] = {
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
};

// Compares exactly. An unknown icon gives an empty string, which DEGetIcon treats as no symbol and
// passes over.
QString wpGermanSymbol(const QString &icon)
{
    for (const TWpIconMap &entry : WpGermanIcons)
        if (icon == QLatin1String(entry.Icon))
            return QString::fromLatin1(entry.Symbol);
    return QString();
}

// A quarter of a day, since a TDateTime counts days.
constexpr TDateTime WpSixHours = 6.0 / 24.0;

} // namespace

void TWeatherData::Parse(const QString &JSonText)
{
    Clear();
    const TWpJson doc = wpParse(JSonText);
    const TWpJson *properties = wpMember(doc, "properties");
    if (!properties)
        return;
    // Read before the series is checked, so FUpdatedAt is set even when the answer holds no time
    // steps.
    if (const TWpJson *meta = wpMember(*properties, "meta"))
        wpTime(*meta, "updated_at", FUpdatedAt);
    const TWpJson *series = wpMember(*properties, "timeseries");
    if (!series || !series->is_array())
        return;
    for (const TWpJson &step : *series) {
        // A fresh record for each step keeps values from leaking into the next one. Every array
        // element adds a record, even one with no usable members, so Count equals the length of
        // the series.
        TWeatherTimeData record;
        wpTime(step, "time", record.FDateTime);
        if (const TWpJson *data = wpMember(step, "data")) {
            if (const TWpJson *details = wpPath(*data, {"instant", "details"}))
                for (const TWpInstantKey &key : WpInstantKeys)
                    wpSetNumber(*details, key.Name, record.*key.Field);
            if (const TWpJson *summary = wpPath(*data, {"next_12_hours", "summary"}))
                wpSetText(*summary, "symbol_code", record.FNext12HoursIcon);
            // A step without this member keeps an empty one-hour symbol and an amount of 0, so it
            // adds nothing in GetPrecipitation.
            if (const TWpJson *next1 = wpMember(*data, "next_1_hours")) {
                if (const TWpJson *summary = wpMember(*next1, "summary"))
                    wpSetText(*summary, "symbol_code", record.FNext1HourIcon);
                if (const TWpJson *details = wpMember(*next1, "details"))
                    wpSetNumber(*details, "precipitation_amount", record.FNext1HourPrecAmmount);
            }
            if (const TWpJson *next6 = wpMember(*data, "next_6_hours")) {
                if (const TWpJson *summary = wpMember(*next6, "summary"))
                    wpSetText(*summary, "symbol_code", record.FNext6HoursIcon);
                if (const TWpJson *details = wpMember(*next6, "details")) {
                    wpSetNumber(*details, "precipitation_amount", record.FNext6HoursPrecAmmount);
                    wpSetNumber(*details, "air_temperature_min", record.FNext6HoursMinAirTemperature);
                    wpSetNumber(*details, "air_temperature_max", record.FNext6HoursMaxAirTemperature);
                    wpSetNumber(*details, "probability_of_precipitation", record.FNext6HoursPrecProb);
                }
            }
        }
        Add(std::move(record));
    }
}

QString TWeatherData::ParseUS(const QString &JSonText, const std::function<QString()> &FetchDefaultForecast)
{
    Clear();
    TWpJson doc = wpParse(JSonText);
    // Has to come before doc["properties"]: the writing operator[] throws on a discarded document
    // and would insert the member into an object that lacks it.
    if (!wpMember(doc, "properties"))
        return QString();
    // A reference into doc, not a copy, so the "iconId" values written to the periods below appear
    // in the text dumped at the end.
    TWpJson &properties = doc["properties"];
    wpTime(properties, "updated", FUpdatedAt);
    if (!wpMember(properties, "periods") || !properties["periods"].is_array())
        return QString();

    // The default service's forecast, asked for on the first period that needs a symbol.
    std::optional<TWeatherData> borrowed;
    auto lookupSymbol = [&](const TWeatherTimeData &record) {
        // borrowed is filled before the fetch, so an empty or unreadable answer also counts as
        // asked and is not fetched again for the next period. Without a fetch function it stays an
        // empty forecast and every look-up ends at "fair_day".
        if (!borrowed) {
            borrowed.emplace();
            if (FetchDefaultForecast)
                borrowed->Parse(FetchDefaultForecast());
        }
        // Tries the six-hour symbol of the step holding the period's start, then the one-hour
        // symbol of the step six hours later. For a period starting at 18:00 the second try looks
        // at midnight.
        const TWeatherTimeData *m = borrowed->GetTimeData(record.FDateTime);
        if (m && !m->FNext6HoursIcon.isEmpty())
            return m->FNext6HoursIcon;
        m = borrowed->GetTimeData(record.FDateTime + WpSixHours);
        if (m && !m->FNext1HourIcon.isEmpty())
            return m->FNext1HourIcon;
        return QStringLiteral("fair_day");
    };

    for (TWpJson &period : properties["periods"]) {
        TWeatherTimeData record;
        // Set inside the loop, so an answer with an empty list of periods leaves the flag as it
        // was.
        FIsUSData = true;
        wpSetText(period, "name", record.FName);
        wpTime(period, "startTime", record.FDateTime);
        wpTime(period, "endTime", record.FEndDateTime);
        if (const TWpJson *day = wpMember(period, "isDaytime"); day && day->is_boolean())
            record.FIsDayTime = day->get<bool>();
        if (const auto temperature = wpNumber(period, "temperature")) {
            // Cuts towards zero: 71.6 becomes 71 and -3.7 becomes -3. The single temperature also
            // fills the six-hour minimum and maximum, so code reading those finds a value. No unit
            // is converted; the unit text is kept beside it.
            record.FAirTemperature = std::trunc(*temperature);
            record.FNext6HoursMinAirTemperature = record.FAirTemperature;
            record.FNext6HoursMaxAirTemperature = record.FAirTemperature;
        }
        wpSetText(period, "temperatureUnit", record.FTemperatureUnit);
        const QString trend = wpText(period, "temperatureTrend").value_or(QString());
        // A missing trend or any other text gives ttNone.
        record.FTemperatureTrend = trend == QLatin1String("falling")  ? ttFalling
                                   : trend == QLatin1String("rising") ? ttRising
                                                                      : ttNone;
        wpSetText(period, "windSpeed", record.FWindSpeedText);
        wpSetText(period, "windDirection", record.FWindFromDirectionText);
        wpSetText(period, "shortForecast", record.FShortForecast);
        wpSetText(period, "detailedForecast", record.FDetailedForecast);
        if (const auto icon = wpText(period, "iconId")) {
            record.FNext6HoursIcon = *icon;
        } else {
            // Needs the start time read above, as lookupSymbol searches by FDateTime. If the fetch
            // throws here, this period is not added yet, while the earlier ones are already in the
            // list.
            record.FNext6HoursIcon = lookupSymbol(record);
            // Indexing by name would throw on a period that is no object.
            if (period.is_object())
                period["iconId"] = record.FNext6HoursIcon.toStdString();
        }
        Add(std::move(record));
    }
    // Symbols filled in without a fetch function are not handed back, so a stored answer never
    // fixes "fair_day" for lack of a fetch. Parsing the returned text again finds "iconId" in each
    // period object and fetches nothing for it.
    if (!borrowed || !FetchDefaultForecast)
        return QString();
    return QString::fromStdString(doc.dump());
}

void TWeatherData::ParseDE(const QString &JSonText, TDateTime Now)
{
    Clear();
    const TWpJson doc = wpParse(JSonText);
    // Unreadable text leaves FUpdatedAt alone; any valid JSON sets it to Now, even without a
    // usable "weather" list.
    if (doc.is_discarded())
        return;
    FUpdatedAt = Now;
    const TWpJson *weather = wpMember(doc, "weather");
    if (!weather || !weather->is_array())
        return;
    for (const TWpJson &hour : *weather) {
        TWeatherTimeData record;
        FIsDEData = true;
        wpTime(hour, "timestamp", record.FDateTime);
        for (const TWpGermanKey &key : WpGermanKeys) {
            const auto value = wpNumber(hour, key.Name);
            // A humidity of 87.6 becomes 87 and then 0.87. The "none" value is chosen before the
            // division, so a missing percentage stays -1 and does not become -0.01, which the
            // look-ups would take for a reading.
            record.*key.Field = !value ? key.None : key.Percent ? std::trunc(*value) / 100.0 : *value;
        }
        const auto direction = wpNumber(hour, "wind_direction");
        // Whole degrees, cut towards zero. Direction and visibility stand outside the table
        // because one is truncated without being a percentage and the other is an int32_t field.
        record.FWindFromDirection = direction ? std::trunc(*direction) : WeatherNoValue;
        const auto visibility = wpNumber(hour, "visibility");
        record.FVisibility = visibility ? int32_t(*visibility) : int32_t(WeatherNoValue);
        // Kept as delivered; WeatherConditionIndex interprets it only when a day or night is
        // looked up.
        wpSetText(hour, "condition", record.FCondition);
        // Goes into the one-hour symbol, the field DEGetIcon reads. The six-hour symbol stays
        // empty, so Next6HoursDescrIndex gives -1 for these records.
        if (const auto icon = wpText(hour, "icon"))
            record.FNext1HourIcon = wpGermanSymbol(*icon);
        Add(std::move(record));
    }
}
