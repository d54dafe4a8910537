/*
 * Builds the weather texts of a calendar day: WeatherCaption gives an icon with a short
 * temperature, WeatherHintText a hint of several lines. Both split by the kind of data: with
 * FIsDEData set they ask getters that work by date, otherwise WeatherSearchRecord steps forward
 * through time to a usable record. US records bring their own units and wording and are not
 * converted. Units 1 means imperial and also picks the unit names from the language texts, so the
 * number and the order of those texts have to agree.
 */
#include "modules/calendar/core/weather_captions.h"

#include "app/core/language.h"
#include "app/utils/weather_data.h"

#include <QLocale>

#include <cmath>

namespace CalendarView {
namespace {

constexpr int weatherTxtHumidity = 8211;
constexpr int weatherTxtDirections = 8216;
constexpr int weatherTxtWind = 8217;
constexpr int weatherTxtSpeedUnits = 8218;
constexpr int weatherTxtDayNight = 8221;
constexpr int weatherTxtDescriptions = 8222;
constexpr int weatherTxtPrecipitation = 8227;
constexpr int weatherTxtPrecUnits = 8228;

constexpr TDateTime weatherHour = 1.0 / 24.0;
constexpr TDateTime weatherStep = 1.0 / 48.0;
// Steps of half an hour add up rounding errors: a record that starts on a step must still hold it.
constexpr TDateTime weatherSlack = 0.5 / double(qrvl::MSecsPerDay);
constexpr double weatherMpsToMph = 2.23694;
constexpr double weatherMmPerInch = 25.4;

TDateTime weatherDay(TDateTime T)
{
    return std::floor(T);
}

const TWeatherTimeData *weatherRecordAt(const TWeatherData &Data, TDateTime T)
{
    return Data.GetTimeData(T + weatherSlack);
}

bool weatherImperial(int Units)
{
    return Units == 1;
}

double weatherTemperatureIn(double Celsius, int Units)
{
    // 20 °C gives 68 when Units is 1; any other value leaves the temperature in Celsius.
    return weatherImperial(Units) ? Celsius * 1.8 + 32 : Celsius;
}

QString weatherTemperatureText(double Celsius, int Units)
{
    return WeatherNumber(weatherTemperatureIn(Celsius, Units), 0) +
           (weatherImperial(Units) ? QStringLiteral("°F") : QStringLiteral("°C"));
}

QString weatherSpeedText(double MetresPerSecond, int Units)
{
    return WeatherNumber(weatherImperial(Units) ? MetresPerSecond * weatherMpsToMph : MetresPerSecond, 1) +
           u' ' + LangTextPart(weatherTxtSpeedUnits, Units);
}

QString weatherPrecipitationText(double Millimetres, int Units)
{
    // Inches need the three decimals: 1 mm is 0.039 inch and would vanish with one.
    const QString amount = weatherImperial(Units) ? WeatherNumber(Millimetres / weatherMmPerInch, 3)
                                                  : WeatherNumber(Millimetres, 1);
    return LangText(weatherTxtPrecipitation) + u' ' + amount + u' ' +
           LangTextPart(weatherTxtPrecUnits, Units);
}

QString weatherWindText(double Degrees, double MetresPerSecond, int Units)
{
    return LangText(weatherTxtWind) + u' ' +
           LangTextPart(weatherTxtDirections, WeatherWindDirectionPart(Degrees)) + u' ' +
           weatherSpeedText(MetresPerSecond, Units);
}

QString weatherDescription(int Index)
{
    // A negative index means no description. The blank belongs to the result, so a missing
    // description leaves none behind.
    return Index < 0 ? QString() : u' ' + LangTextPart(weatherTxtDescriptions, Index);
}

const QString weatherLineEnd = QStringLiteral("\r\n");

QString germanHint(const TWeatherData &Data, TDateTime Date, int Units)
{
    QString text;
    // A missing temperature drops the whole line, label and description included.
    if (const double day = Data.DEGetDayTemperature(Date); day != WeatherNoTemperature)
        text += LangTextPart(weatherTxtDayNight, 0) + QStringLiteral(": ") +
                weatherTemperatureText(day, Units) + weatherDescription(Data.DEGetDayDescrIndex(Date)) +
                weatherLineEnd;
    if (const double night = Data.DEGetNightTemperature(Date); night != WeatherNoTemperature)
        text += LangTextPart(weatherTxtDayNight, 1) + QStringLiteral(": ") +
                weatherTemperatureText(night, Units) + weatherDescription(Data.DEGetNightDescrIndex(Date)) +
                weatherLineEnd;
    // The wind text has no line end of its own; the humidity and precipitation parts below begin
    // with one.
    if (const TWeatherTimeData *afternoon = Data.DEGetDayData(Date))
        text += weatherWindText(afternoon->FWindFromDirection, afternoon->FWindSpeed, Units);
    // This humidity is a fraction, so 0.65 is shown as 65%; FRelativeHumidity in WeatherHintText
    // is already a percentage.
    if (const double humidity = Data.DEGetRelativeHumidity(Date); humidity != WeatherNoValue)
        text +=
            weatherLineEnd + LangText(weatherTxtHumidity) + u' ' + WeatherNumber(humidity * 100, 0) + u'%';
    text += weatherLineEnd + weatherPrecipitationText(Data.GetPrecipitation(Date), Units);
    return text;
}

// A day or night line of the default or the US service.
QString forecastLine(const TWeatherData &Data, int Part, const TWeatherTimeData &Record, int Descr, int Units)
{
    QString line = LangTextPart(weatherTxtDayNight, Part) + QStringLiteral(": ");
    // US records carry their unit and forecast text, so Units and Descr have no effect on this
    // branch.
    if (Data.FIsUSData)
        line += WeatherNumber(Record.FAirTemperature, 0) + u'°' + Record.FTemperatureUnit + u' ' +
                Record.FShortForecast;
    else
        line += weatherTemperatureText(Record.FAirTemperature, Units) + weatherDescription(Descr);
    return line + weatherLineEnd;
}

} // namespace

QString WeatherNumber(double Value, int Decimals)
{
    const double scale = std::pow(10.0, Decimals);
    double rounded = std::round(Value * scale) / scale;
    // Rounding -0.3 to no decimals gives a negative zero, which compares equal to 0 and is
    // replaced by the positive one.
    if (rounded == 0)
        rounded = 0; // no "-0"
    QString text = QString::number(rounded, 'f', Decimals);
    // Without the test for a point, 100 with no decimals would lose its zeros and read 1. With
    // one, 12.50 becomes 12.5, and 3.0 becomes 3.
    if (text.contains(u'.')) {
        while (text.endsWith(u'0'))
            text.chop(1);
        if (text.endsWith(u'.'))
            text.chop(1);
    }
    // Done last, because the trimming above looks for a plain dot, while the locale may use a
    // comma.
    return text.replace(u'.', QLocale().decimalPoint());
}

int WeatherWindDirectionPart(double Degrees)
{
    // Sectors of 45 degrees with the upper bound included: 90 lies above 67.5 and up to 112.5, so
    // it is part 2. Part 0 is the sector around north, up to 22.5 and above 337.5, and also takes
    // whatever is out of range.
    for (int part = 1; part <= 7; ++part)
        if (22.5 + 45.0 * (part - 1) < Degrees && Degrees <= 22.5 + 45.0 * part)
            return part;
    return 0;
}

// T is both input and output: it starts the search and comes back half an hour past the time that
// matched. A hit at 9:00 leaves 9:30, so the record's own time has to be read from FDateTime.
const TWeatherTimeData *WeatherSearchRecord(const TWeatherData &Data, TDateTime &T, TDateTime Now)
{
    // Ends the search ten days after Now if nothing fits. The limit is tested after a probe, so
    // the starting time is looked up in any case.
    const TDateTime last = Now + 10;
    for (;;) {
        const TWeatherTimeData *record = weatherRecordAt(Data, T);
        T += weatherStep;
        // US data has separate day and night records, and night ones are passed over; for other
        // data the first record found will do.
        if (record && (!Data.FIsUSData || record->FIsDayTime))
            return record;
        if (T > last)
            return nullptr;
    }
}

TWeatherCaption WeatherCaption(const TWeatherData *Data, TDateTime Date, TDateTime Now, int Units,
                               const std::function<int(const QString &Code)> &IconIndex)
{
    const TDateTime today = weatherDay(Now);
    // No caption for past days. The Count test also makes the access to the first record further
    // down valid.
    if (!Data || Data->Count() == 0 || weatherDay(Date) < today)
        return {};
    QString code;
    TDateTime t = Date;
    const TWeatherTimeData *record = nullptr;
    // Here t stays at Date and record stays null, so later code must test FIsDEData before it uses
    // record.
    if (Data->FIsDEData) {
        code = Data->DEGetIcon(Date);
    } else {
        // Today is searched from the present moment, another day from 9:00.
        t = weatherDay(Date) == today ? Now : weatherDay(Date) + 9 * weatherHour;
        record = WeatherSearchRecord(*Data, t, Now);
        if (!record)
            return {};
        // The icon for six hours is preferred, with the one for a single hour as fallback.
        code = record->FNext6HoursIcon.isEmpty() ? record->FNext1HourIcon : record->FNext6HoursIcon;
    }
    if (code.isEmpty())
        return {};
    TWeatherCaption caption;
    if (Data->FIsDEData || weatherDay(t) == today) {
        caption.IconIndex = IconIndex(code);
    } else {
        // A later day shows its day: the night or twilight sky of the record's hour says nothing.
        code = code.section(u'_', 0, 0);
        caption.IconIndex = IconIndex(code);
        // A negative index means there is no icon of that name. A code x_night is thus tried as x
        // and then as x_day, and IconCode keeps the name that matched.
        if (caption.IconIndex < 0) {
            code += QStringLiteral("_day");
            caption.IconIndex = IconIndex(code);
        }
    }
    if (caption.IconIndex < 0)
        return {};
    caption.IconCode = code;

    // From here on the icon stands, and the temperature is added just for a day that is not after
    // today and not before the first record. The last condition ensures that record is set
    // wherever the code below reads it.
    if (weatherDay((*Data)[0].FDateTime) > weatherDay(t) || weatherDay(t) > today ||
        !(Data->FIsDEData || record))
        return caption;
    double value = WeatherNoTemperature;
    // US and German data give the temperature at Now. Other data gives the middle of the six-hour
    // range, with both ends required: 12 and 17 make 14.5, shown as 15° in Celsius.
    if (Data->FIsUSData || Data->FIsDEData)
        value = Data->GetTimeTemperature(Now);
    else if (record->FNext6HoursMinAirTemperature != WeatherNoTemperature &&
             record->FNext6HoursMaxAirTemperature != WeatherNoTemperature)
        value = (record->FNext6HoursMinAirTemperature + record->FNext6HoursMaxAirTemperature) / 2;
    // Must come before the conversion, which would turn the marker for a missing value into an
    // ordinary number.
    if (value == WeatherNoTemperature)
        return caption;
    if (!Data->FIsUSData)
        value = weatherTemperatureIn(value, Units);
    caption.Temperature = WeatherNumber(value, 0) + u'°';
    return caption;
}

std::optional<QString> WeatherHintText(const TWeatherData &Data, TDateTime Date, TDateTime Now, int Units)
{
    if (Data.Count() == 0)
        return QString();
    if (Data.FIsDEData)
        return germanHint(Data, Date, Units);

    const TDateTime today = weatherDay(Now);
    TDateTime t = weatherDay(Date) == today ? Now : weatherDay(Date) + 9 * weatherHour;
    const TWeatherTimeData *found = WeatherSearchRecord(Data, t, Now);
    // No value means that the search found no record, which the caller can tell from the empty
    // text returned for empty data.
    if (!found)
        return std::nullopt;
    // The search may land on a later day than Date, so the day and night records are looked up
    // from the day it found.
    const TDateTime foundDay = weatherDay(found->FDateTime);
    // For a later day the 15:00 record stands for the daytime, except in US data, where the record
    // found is itself a day record.
    const TWeatherTimeData *day =
        foundDay == today || Data.FIsUSData ? found : weatherRecordAt(Data, foundDay + 15 * weatherHour);
    // Night is the record 12 hours after the one found in US data, otherwise the one at 3:00 on
    // the following day.
    const TWeatherTimeData *night = Data.FIsUSData ? weatherRecordAt(Data, found->FDateTime + 0.5)
                                                   : weatherRecordAt(Data, foundDay + 1 + 3 * weatherHour);

    QString text;
    // A record starting at 21:00 or later gets no day line. The slack keeps a 21:00 start out even
    // if rounding puts it slightly below 21 hours.
    if (day && day->FDateTime - weatherDay(day->FDateTime) < 21 * weatherHour - weatherSlack)
        text += forecastLine(Data, 0, *day, found->Next6HoursDescrIndex(), Units);
    if (night)
        text += forecastLine(Data, 1, *night, night->Next6HoursDescrIndex(), Units);
    // Tests just for the record, so wind and humidity still appear when the hour has suppressed
    // the day line.
    if (day) {
        if (Data.FIsUSData)
            text += LangText(weatherTxtWind) + u' ' + day->FWindSpeedText + u' ' +
                    day->FWindFromDirectionText + weatherLineEnd + day->FDetailedForecast;
        else
            text += weatherWindText(day->FWindFromDirection, day->FWindSpeed, Units) + weatherLineEnd +
                    LangText(weatherTxtHumidity) + u' ' + WeatherNumber(day->FRelativeHumidity, 0) + u'%' +
                    weatherLineEnd;
    }
    // The amount belongs to the record found, whereas germanHint asks for precipitation by date.
    if (!Data.FIsUSData)
        text += weatherPrecipitationText(found->FNext6HoursPrecAmmount, Units);
    return text;
}

} // namespace CalendarView
