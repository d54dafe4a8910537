#pragma once

// A forecast of the default weather service for the agenda's tests: a record an hour from
// yesterday on for five days, partly cloudy, 21 degrees now and 20 to 22 over the next six hours.

#include "app/utils/weather_data.h"

#include <QDateTime>

#include <memory>

namespace agendatest {

inline std::shared_ptr<const TWeatherData> SampleForecast(TDateTime Today)
{
    constexpr double hour = 1.0 / 24;
    auto data = std::make_shared<TWeatherData>();
    data->FUpdatedAt = qrvl::QDateTimeToDateTime(QDateTime::currentDateTime());
    for (int h = -24; h < 24 * 5; ++h) {
        TWeatherTimeData r;
        r.FDateTime = Today + h * hour;
        r.FEndDateTime = r.FDateTime + hour;
        r.FNext1HourIcon = QStringLiteral("partlycloudy_day");
        r.FNext6HoursIcon = QStringLiteral("partlycloudy_day");
        r.FAirTemperature = 21;
        r.FNext6HoursMinAirTemperature = 20;
        r.FNext6HoursMaxAirTemperature = 22;
        r.FIsDayTime = true;
        data->Add(r);
    }
    return data;
}

} // namespace agendatest
