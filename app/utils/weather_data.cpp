/*
 * Answers day and time questions about a forecast by scanning its record list from the front, and
 * keeps the one current forecast in a static slot. RequestWeatherData passes a request to the
 * installed hook or answers null itself. A finished forecast enters through DeliverWeather, which
 * moves to the user-interface thread, drops an outdated one and calls SetCurrentWeather to swap
 * the slot and emit the signal. Conditions, symbols and icons are linked by name through the
 * tables, so their spellings must agree.
 */
#include "app/utils/weather_data.h"

#include "app/core/run_on_ui_thread.h"

#include <QCoreApplication>
#include <QThread>

#include <cmath>
#include <thread>

// WeatherSymbolIndex returns positions in this table and DEGetIcon indexes back into it, so
// inserting or reordering names changes the meaning of every index already handed out.
const std::array<const char *, 43> WeatherSymbolNames = {
    "clearsky",
    "cloudy",
    "fair",
    "fog",
    "heavyrain",
    "heavyrainandthunder",
    "heavyrainshowers",
    "heavyrainshowersandthunder",
    "heavysleet",
    "heavysleetandthunder",
    "heavysleetshowers",
    "heavysleetshowersandthunder",
    "heavysnow",
    "heavysnowandthunder",
    "heavysnowshowers",
    "heavysnowshowersandthunder",
    "lightrain",
    "lightrainandthunder",
    "lightrainshowers",
    "lightrainshowersandthunder",
    "lightsleet",
    "lightsleetandthunder",
    "lightsleetshowers",
    "lightsnow",
    "lightsnowandthunder",
    "lightsnowshowers",
    // The service spells these two with a double s.
    "lightssleetshowersandthunder",
    "lightssnowshowersandthunder",
    "partlycloudy",
    "rain",
    "rainandthunder",
    "rainshowers",
    "rainshowersandthunder",
    "sleet",
    "sleetandthunder",
    "sleetshowers",
    "sleetshowersandthunder",
    "snow",
    "snowandthunder",
    "snowshowers",
    "snowshowersandthunder",
    "dry",
    "hail",
};

namespace {

// The German service's conditions and the symbol each stands for.
struct TWeatherConditionSymbol
{
    const char *Condition;
    const char *Symbol;
};
// Each Symbol must also stand in WeatherSymbolNames; otherwise WeatherConditionIndex gives -1, as
// for an unknown condition.
constexpr TWeatherConditionSymbol WeatherConditionSymbols[] = {
    {"dry", "dry"},
    {"fog", "fog"},
    {"rain", "rain"},
    {"sleet", "sleet"},
    {"snow", "snow"},
    {"hail", "hail"},
    {"thunderstorm", "rainandthunder"},
};

// Conditions that name the day's weather better than the hourly symbols; "dry" says nothing of
// the sky, so a dry day keeps its hourly symbol.
struct TWeatherConditionIcon
{
    const char *Symbol;
    const char *Icon;
};
constexpr TWeatherConditionIcon WeatherConditionIcons[] = {
    {"sleet", "sleet"}, {"fog", "fog"},         {"rain", "rain"}, {"rainandthunder", "rainandthunder"},
    {"snow", "snow"},   {"hail", "heavysleet"},
};

// A TDateTime counts days, so an hour is 1/24 and offsets above 24 hours reach into the next day:
// day + 30 * ForecastHour is 06:00 tomorrow.
constexpr TDateTime ForecastHour = 1.0 / 24.0;

// Midnight of the day; forecasts lie after 1899, where the whole days are the date.
TDateTime ForecastDay(TDateTime ADate)
{
    return std::trunc(ADate);
}

bool InForecastWindow(const TWeatherTimeData &Record, TDateTime Start, TDateTime End)
{
    // The end is excluded so that adjoining windows never share a record: a step starting on the
    // 18:00 bound counts for the night temperature, not for the day's.
    return Start <= Record.FDateTime && Record.FDateTime < End;
}

TDateTime WeatherNow()
{
    return qrvl::QDateTimeToDateTime(QDateTime::currentDateTime());
}

// Only the user-interface thread touches it.
std::shared_ptr<const TWeatherData> &CurrentWeatherSlot()
{
    static std::shared_ptr<const TWeatherData> current;
    return current;
}

} // namespace

int WeatherSymbolIndex(const QString &BaseName)
{
    // The whole text must match, so a code with a suffix such as "rain_day" gives -1; callers
    // strip the suffix first.
    for (size_t i = 0; i < WeatherSymbolNames.size(); ++i)
        if (BaseName.compare(QLatin1String(WeatherSymbolNames[i]), Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

int WeatherConditionIndex(const QString &Condition)
{
    // Goes by way of the symbol name: "thunderstorm" becomes "rainandthunder", which is position
    // 30.
    for (const TWeatherConditionSymbol &entry : WeatherConditionSymbols)
        if (Condition == QLatin1String(entry.Condition))
            return WeatherSymbolIndex(QLatin1String(entry.Symbol));
    return -1;
}

int32_t TWeatherTimeData::Next6HoursDescrIndex() const
{
    if (FNext6HoursIcon.isEmpty())
        return -1;
    // Keeps the part before the first underscore: "lightrain_polartwilight" becomes "lightrain",
    // position 16.
    return WeatherSymbolIndex(FNext6HoursIcon.section(u'_', 0, 0));
}

// May reallocate the list, so pointers from GetTimeData and DEGetDayData do not survive an Add or
// a Clear.
void TWeatherData::Add(TWeatherTimeData Record)
{
    FItems.push_back(std::move(Record));
}

// Empties the list only; FUpdatedAt and the two service flags keep their values.
void TWeatherData::Clear()
{
    FItems.clear();
}

const TWeatherTimeData *TWeatherData::GetTimeData(TDateTime ATime) const
{
    // Written as i + 1 < size because size() - 1 would wrap round on an empty list. With records
    // at 10:00, 11:00 and 12:00, 11:30 gives the second and 12:00 gives null. FEndDateTime plays
    // no part.
    for (size_t i = 0; i + 1 < FItems.size(); ++i)
        if (FItems[i].FDateTime <= ATime && ATime < FItems[i + 1].FDateTime)
            return &FItems[i];
    return nullptr;
}

double TWeatherData::GetTimeTemperature(TDateTime ADateTime) const
{
    const TWeatherTimeData *record = GetTimeData(ADateTime);
    return record ? record->FAirTemperature : WeatherNoTemperature;
}

double TWeatherData::DEGetDayTemperature(TDateTime ADate) const
{
    const TDateTime day = ForecastDay(ADate);
    double highest = WeatherNoTemperature;
    bool found = false;
    for (const TWeatherTimeData &record : FItems) {
        if (!InForecastWindow(record, day + 6 * ForecastHour, day + 18 * ForecastHour) ||
            record.FAirTemperature == WeatherNoTemperature)
            continue;
        // The first reading is taken whatever it is: highest starts at 999, which an ordinary
        // temperature would never exceed.
        if (!found || record.FAirTemperature > highest)
            highest = record.FAirTemperature;
        found = true;
    }
    return highest;
}

double TWeatherData::DEGetNightTemperature(TDateTime ADate) const
{
    const TDateTime day = ForecastDay(ADate);
    double lowest = WeatherNoTemperature;
    bool found = false;
    for (const TWeatherTimeData &record : FItems) {
        if (!InForecastWindow(record, day + 18 * ForecastHour, day + 30 * ForecastHour) ||
            record.FAirTemperature == WeatherNoTemperature)
            continue;
        if (!found || record.FAirTemperature < lowest)
            lowest = record.FAirTemperature;
        found = true;
    }
    return lowest;
}

double TWeatherData::DEGetRelativeHumidity(TDateTime ADate) const
{
    const TDateTime day = ForecastDay(ADate);
    // Only -1 counts as unknown here; a humidity left at its initial 0 is returned as a value.
    for (const TWeatherTimeData &record : FItems)
        if (InForecastWindow(record, day, day + 1) && record.FRelativeHumidity != WeatherNoValue)
            return record.FRelativeHumidity;
    return WeatherNoValue;
}

double TWeatherData::GetPrecipitation(TDateTime ADate) const
{
    const TDateTime day = ForecastDay(ADate);
    double sum = 0;
    // Unknown amounts must be skipped, as each -1 would take a millimetre off the sum: 0.5, -1 and
    // 0.2 give 0.7. Only one-hour amounts count; six-hour amounts are not used.
    for (const TWeatherTimeData &record : FItems)
        if (InForecastWindow(record, day + 6 * ForecastHour, day + 30 * ForecastHour) &&
            record.FNext1HourPrecAmmount != WeatherNoValue)
            sum += record.FNext1HourPrecAmmount;
    return sum;
}

const TWeatherTimeData *TWeatherData::DEGetDayData(TDateTime ADate) const
{
    const TDateTime day = ForecastDay(ADate);
    for (const TWeatherTimeData &record : FItems)
        if (InForecastWindow(record, day + 12 * ForecastHour, day + 1))
            return &record;
    return nullptr;
}

int32_t TWeatherData::DEGetDayDescrIndex(TDateTime ADate) const
{
    const TDateTime day = ForecastDay(ADate);
    // Records without a condition are passed over, but the first one with any text decides: if
    // that text is unknown the answer is -1, even when a later record has a known one.
    for (const TWeatherTimeData &record : FItems)
        if (InForecastWindow(record, day + 12 * ForecastHour, day + 1) && !record.FCondition.isEmpty())
            return WeatherConditionIndex(record.FCondition);
    return -1;
}

int32_t TWeatherData::DEGetNightDescrIndex(TDateTime ADate) const
{
    const TDateTime day = ForecastDay(ADate);
    // Starts at the following midnight, unlike DEGetNightTemperature, whose night begins at 18:00.
    for (const TWeatherTimeData &record : FItems)
        if (InForecastWindow(record, day + 1, day + 30 * ForecastHour) && !record.FCondition.isEmpty())
            return WeatherConditionIndex(record.FCondition);
    return -1;
}

QString TWeatherData::DEGetIcon(TDateTime ADate) const
{
    const int condition = DEGetDayDescrIndex(ADate);
    // "hail" is index 42 and gives "heavysleet"; "dry" is index 41, matches no row and falls
    // through to the hourly symbols. The test for -1 must come before the cast to size_t.
    if (condition >= 0)
        for (const TWeatherConditionIcon &entry : WeatherConditionIcons)
            if (QLatin1String(WeatherSymbolNames[size_t(condition)]) == QLatin1String(entry.Symbol))
                return QLatin1String(entry.Icon);
    const TDateTime day = ForecastDay(ADate);
    for (const TWeatherTimeData &record : FItems)
        if (InForecastWindow(record, day + 12 * ForecastHour, day + 18 * ForecastHour) &&
            !record.FNext1HourIcon.isEmpty())
            return record.FNext1HourIcon;
    return {};
}

bool IsWeatherOutdated(const TWeatherData &Data, TDateTime Now)
{
    // The 9 is in days, and a forecast exactly nine days old still passes. One whose time was
    // never read keeps 0 and so counts as outdated.
    return Data.FUpdatedAt < Now - 9;
}

std::shared_ptr<const TWeatherData> CurrentWeather()
{
    // The check lets a program without an application object through, and is compiled out where
    // Q_ASSERT is disabled.
    Q_ASSERT(!QCoreApplication::instance() ||
             QThread::currentThread() == QCoreApplication::instance()->thread());
    return CurrentWeatherSlot();
}

void SetCurrentWeather(std::shared_ptr<const TWeatherData> Data)
{
    Q_ASSERT(!QCoreApplication::instance() ||
             QThread::currentThread() == QCoreApplication::instance()->thread());
    std::shared_ptr<const TWeatherData> &current = CurrentWeatherSlot();
    // Compares pointers, not contents: an equal forecast in a new object still emits the signal,
    // while null after null does not.
    if (current == Data)
        return;
    // The old forecast goes when the last painter lets go of its copy, here or later.
    current.swap(Data);
    // Emitted after the swap, so a directly connected slot that calls CurrentWeather already gets
    // the new forecast.
    emit WeatherNotifier().WeatherChanged();
}

void DeliverWeather(std::shared_ptr<const TWeatherData> Data)
{
    // Capturing Data by reference relies on RunOnUiThread finishing the lambda before it returns;
    // a merely queued lambda would use a parameter that is gone.
    RunOnUiThread([&Data] {
        if (Data && IsWeatherOutdated(*Data, WeatherNow()))
            Data.reset();
        SetCurrentWeather(std::move(Data));
    });
}

TWeatherNotifier &WeatherNotifier()
{
    // A QObject belongs to the thread that creates it, so the first call has to come from the
    // user-interface thread.
    static TWeatherNotifier notifier;
    return notifier;
}

TWeatherHooks &WeatherHooks()
{
    // The hook starts empty and no lock guards it, so it must be set before other threads may
    // request a forecast.
    static TWeatherHooks hooks;
    return hooks;
}

void RequestWeatherData(TWeatherReceived Done)
{
    if (WeatherHooks().RequestWeatherData) {
        WeatherHooks().RequestWeatherData(std::move(Done));
        return;
    }
    // Calling an empty std::function would throw std::bad_function_call, and there is nobody to
    // answer.
    if (!Done)
        return;
    // No weather client: answer "no forecast" the way a download would, after the caller returned.
    if (QCoreApplication *app = QCoreApplication::instance())
        QMetaObject::invokeMethod(
            app, [Done = std::move(Done)] { Done(nullptr); }, Qt::QueuedConnection);
    else
        std::thread([Done = std::move(Done)] { Done(nullptr); }).detach();
}
