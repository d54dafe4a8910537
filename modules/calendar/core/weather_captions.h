#pragma once

// What the calendar views show of a weather forecast without a display: the icon and today's
// temperature in a day's caption, and the lines of the weather hint over that icon. The current
// time comes in as Now, so the same forecast always gives the same answer. Units: 0 metric,
// 1 imperial (the US service's values keep their own units). QtCore only.

#include "app/core/datetime.h"

#include <QString>

#include <functional>
#include <optional>

class TWeatherData;
struct TWeatherTimeData;

namespace CalendarView {

// A number written with at most Decimals digits after the point, trailing zeros dropped ("0",
// "0.#", "0.###"), halves rounded away from zero, in the locale's decimal point.
QString WeatherNumber(double Value, int Decimals);

// The piece of the wind direction text (0 north … 7 north-west) for the degrees the wind comes
// from; anything outside the seven sectors, values outside 0-360 included, is north.
int WeatherWindDirectionPart(double Degrees);

// The record the views describe for a moment: from T on in half-hour steps, the first record that
// holds the step (with US data a daytime one), giving up once T passes Now plus ten days. T is
// left half an hour after the step that found the record. Null when none.
const TWeatherTimeData *WeatherSearchRecord(const TWeatherData &Data, TDateTime &T, TDateTime Now);

// What a day's caption shows.
struct TWeatherCaption
{
    int IconIndex = -1;    // image index in the weather icon lists; -1: no weather at all
    QString IconCode;      // the symbol code that index stands for
    QString Temperature{}; // "21°"; empty: no temperature
};

// The caption of Date for a forecast (null or empty: none). IconIndex gives the image index of a
// symbol code, -1 for one the lists do not hold. Days before today show nothing; a later day's
// icon is its day variant of the record around 09:00.
TWeatherCaption WeatherCaption(const TWeatherData *Data, TDateTime Date, TDateTime Now, int Units,
                               const std::function<int(const QString &Code)> &IconIndex);

// The lines (separated by CR LF) of the hint for Date. An empty text cancels the hint (the
// forecast holds nothing); no value leaves the hint as it is (nothing found for the day).
std::optional<QString> WeatherHintText(const TWeatherData &Data, TDateTime Date, TDateTime Now, int Units);

} // namespace CalendarView
