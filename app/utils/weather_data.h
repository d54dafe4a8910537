#pragma once

// A weather forecast as the program holds it in memory, the day and time look-ups the calendar
// views and the agenda pane paint from, and the program's current forecast.
//
// A forecast is filled once on the download thread, then handed over as a
// std::shared_ptr<const TWeatherData> and only read. The current forecast lives on the
// user-interface thread: painters take their own copy of the pointer for as long as they paint, so
// replacing the forecast never frees one that is still being read.

#include "app/core/datetime.h"

#include <QObject>
#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

enum TTemperatureTrend { ttNone, ttRising, ttFalling };

// A temperature the service did not deliver.
inline constexpr double WeatherNoTemperature = 999;
// Any other number the German service left out.
inline constexpr double WeatherNoValue = -1;

// One time step (an hour, six hours or a named period) of a forecast. Values stay in the units the
// service delivers: humidity and cloud cover are percentages from the default service and fractions
// from the German one (tell them apart by TWeatherData::FIsDEData). A record starts with 0, empty
// text, false and ttNone; each service fills only what it delivers.
struct TWeatherTimeData
{
    TDateTime FDateTime = 0; // start of the step, local time
    TDateTime FEndDateTime = 0;
    QString FName{}; // period name ("Tonight")
    // Symbol codes: a base name of WeatherSymbolNames, optionally "_day", "_night" or
    // "_polartwilight".
    QString FNext1HourIcon{};
    QString FNext6HoursIcon{};
    QString FNext12HoursIcon{};
    double FNext1HourPrecAmmount = 0;  // mm
    double FNext6HoursPrecAmmount = 0; // mm
    double FRelativeHumidity = 0;
    double FWindSpeed = 0; // m/s
    double FCloudAreaFraction = 0;
    double FAirPressure = 0;
    double FWindFromDirection = 0; // degrees
    double FAirTemperature = 0;
    double FNext6HoursMaxAirTemperature = 0;
    double FNext6HoursMinAirTemperature = 0;
    double FNext6HoursPrecProb = 0;
    double FWindGust = 0;
    bool FIsDayTime = false;
    TTemperatureTrend FTemperatureTrend = ttNone;
    // The US service's own texts, shown as delivered.
    QString FTemperatureUnit{};
    QString FWindSpeedText{};
    QString FWindFromDirectionText{};
    QString FShortForecast{};
    QString FDetailedForecast{};
    double FSunshine = 0;
    double FDewPoint = 0;
    int32_t FVisibility = 0;
    QString FCondition{}; // the German service's condition of the hour

    // The position of the six-hour symbol's base name in WeatherSymbolNames (letter case aside);
    // -1 for no symbol or an unknown one.
    int32_t Next6HoursDescrIndex() const;
};

// A whole forecast: its records in the order the service sent them (nothing sorts them). Every
// look-up that takes ADate uses only its date: its windows run from that day's midnight, include
// their start and exclude their end, and visit the records in list order.
class TWeatherData
{
public:
    TDateTime FUpdatedAt = 0; // when the service made the forecast (the German one: when read)
    bool FIsUSData = false;
    bool FIsDEData = false; // neither flag: the default service

    // The three readers of a service's answer. Each clears the list first; text that is not JSON
    // or lacks the expected members leaves it empty, a missing member leaves its field as it starts
    // (or at the service's "none" value).
    void Parse(const QString &JSonText);
    // The US periods carry no symbol of their own: a period without "iconId" borrows one from the
    // default service's forecast for the same place, which FetchDefaultForecast returns (fetched at
    // most once per call; a failure it throws leaves this call, the periods read so far kept). The
    // result is the document with "iconId" in every period, to keep in place of the answer, when a
    // forecast was fetched; empty otherwise.
    QString ParseUS(const QString &JSonText, const std::function<QString()> &FetchDefaultForecast = {});
    // Now: when the answer was read, which the German service does not say itself.
    void ParseDE(const QString &JSonText, TDateTime Now);

    void Add(TWeatherTimeData Record);
    void Clear();
    int Count() const { return int(FItems.size()); }
    const TWeatherTimeData &operator[](int Index) const { return FItems[size_t(Index)]; }
    std::vector<TWeatherTimeData>::const_iterator begin() const { return FItems.begin(); }
    std::vector<TWeatherTimeData>::const_iterator end() const { return FItems.end(); }

    // The first record whose step holds ATime: its start <= ATime < the next record's start. The last
    // record holds nothing, so fewer than two records never give one. Null when none does.
    const TWeatherTimeData *GetTimeData(TDateTime ATime) const;
    // The air temperature of GetTimeData's record; WeatherNoTemperature without one.
    double GetTimeTemperature(TDateTime ADateTime) const;

    // Highest air temperature 06:00-18:00; WeatherNoTemperature when none is known.
    double DEGetDayTemperature(TDateTime ADate) const;
    // Lowest air temperature from 18:00 to 06:00 of the next day; WeatherNoTemperature when none.
    double DEGetNightTemperature(TDateTime ADate) const;
    // The day's first known relative humidity; WeatherNoValue when none.
    double DEGetRelativeHumidity(TDateTime ADate) const;
    // Sum of the next-hour precipitation from 06:00 to 06:00 of the next day; 0 when none is known.
    double GetPrecipitation(TDateTime ADate) const;
    // The first record from 12:00 to midnight; null when none.
    const TWeatherTimeData *DEGetDayData(TDateTime ADate) const;
    // The condition index of the first record with a condition from 12:00 to midnight; -1 when none.
    int32_t DEGetDayDescrIndex(TDateTime ADate) const;
    // The same for the night: the early hours (00:00-06:00) of the following day.
    int32_t DEGetNightDescrIndex(TDateTime ADate) const;
    // The symbol code of the day: the day's condition where it names weather, else the first
    // next-hour symbol from 12:00 to 18:00; empty when there is none.
    QString DEGetIcon(TDateTime ADate) const;

private:
    std::vector<TWeatherTimeData> FItems;
};

// The base names of the symbol codes; a position in this table is a "condition index".
extern const std::array<const char *, 43> WeatherSymbolNames;
// Position of a base name, compared without regard to letter case; -1 when it is not there.
int WeatherSymbolIndex(const QString &BaseName);
// Condition index of the German service's condition text, compared exactly; -1 for any other text.
int WeatherConditionIndex(const QString &Condition);

// True when the forecast was made more than nine days before Now: it is no longer shown.
bool IsWeatherOutdated(const TWeatherData &Data, TDateTime Now);

// --- The program's current forecast (user-interface thread only) ---

// The forecast the views show, or null. Keep the returned copy while painting from it.
std::shared_ptr<const TWeatherData> CurrentWeather();
// Replaces the current forecast (null: none) and tells WeatherNotifier when it changed.
void SetCurrentWeather(std::shared_ptr<const TWeatherData> Data);

// Callable from any thread: hands Data to the user-interface thread and makes it the current
// forecast there, so the last one delivered stays. An outdated forecast is stored as none. A
// worker waits until the user-interface thread has swapped it, so that thread must not be waiting
// for the worker meanwhile.
void DeliverWeather(std::shared_ptr<const TWeatherData> Data);

// Tells the windows that the current forecast changed, so they repaint. Lives on the
// user-interface thread.
class TWeatherNotifier : public QObject
{
    Q_OBJECT

signals:
    void WeatherChanged();
};
TWeatherNotifier &WeatherNotifier();

// --- Asking for a forecast ---

// Receives the parsed forecast, or null when there is none. May run on any thread.
using TWeatherReceived = std::function<void(std::shared_ptr<const TWeatherData> Data)>;

struct TWeatherHooks
{
    // Starts the download of the forecast for the configured place and calls Done exactly once,
    // from the download thread, when it ends.
    std::function<void(TWeatherReceived Done)> RequestWeatherData;
};
TWeatherHooks &WeatherHooks();

// Asks the weather client for a forecast. Without one, Done gets null: later, never inside this
// call, as a download would answer.
void RequestWeatherData(TWeatherReceived Done);
