#pragma once

// Brings the forecast of the configured weather place up to date in the background and hands the
// parsed forecast to its receiver, on the download thread.
//
// The service follows the place's country: the US and German services where the user switched
// them on ("WeatherLocalProviders"), the default service elsewhere. The answer is kept in
// "Weather.dat" ("US" or "DE" before the two local services' answers), so a refresh within the
// hour, or before the service's Expires time, costs nothing; offline, nothing goes on the web.
// Downloads run one at a time: overlapping refreshes would otherwise write the file and the
// weather settings together. The file is always replaced whole.

#include "app/utils/weather_data.h"

#include <QThread>

class TWeatherDataGetThread : public QThread
{
public:
    // Starts at once; OnReceived gets the forecast, or null when weather is off, no place is set or
    // no cache file exists. The thread frees itself afterwards.
    explicit TWeatherDataGetThread(TWeatherReceived OnReceived);

    // The country the reverse look-up found for the place (empty when none).
    QString CountryCode() const { return FCountryCode; }

protected:
    void run() override;

private:
    void download();
    void downloadLocal(const QString &Prefix);
    QString defaultForecast(bool Conditional);

    TWeatherReceived FOnReceived;
    QString FCountryCode;
};

// The program's weather client: a TWeatherDataGetThread per request.
void StartWeatherDownload(TWeatherReceived OnReceived);
