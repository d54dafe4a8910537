/*
 * Looks up the current forecast's text for a day and sends it to the caller's hint function or,
 * without one, to the shared pop-up.
 */
#include "modules/calendar/weather_hint.h"

#include "controls/planner/base_planner.h"
#include "app/start/settings.h"
#include "app/utils/weather_data.h"
#include "modules/calendar/core/weather_captions.h"
#include "ui/common/popup_hints.h"

#include <QDateTime>

void ShowWeatherHint(TDateTime Date, QPoint Global, const TWeatherHintShow &Show)
{
    const auto show = [&](const QString &Text) {
        if (Show)
            Show(Global, Text, false);
        else if (Text.isEmpty())
            HidePopupHint();
        else
            ShowPopupHint(Global, Text, false);
    };
    // Our own copy: a forecast arriving meanwhile must not free the one being read.
    const std::shared_ptr<const TWeatherData> data = CurrentWeather();
    if (!data) {
        show(QString());
        return;
    }
    // An empty optional skips show altogether, leaving any visible hint alone, whereas an empty
    // string would go through show and hide it.
    const std::optional<QString> text =
        CalendarView::WeatherHintText(*data, Date, PlannerNow(), Settings::Tasks.WeatherTempUnits);
    if (text)
        show(*text);
}
