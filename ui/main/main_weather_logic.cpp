/*
 * Builds the weather place menu from stored lines and writes a chosen entry back to the settings.
 * The Tag of a menu item is the link between the two functions: it goes out with WeatherMenuItems
 * and comes back to ApplyWeatherChoice, so both must be given the same list.
 */
#include "ui/main/main_weather_logic.h"

namespace {

QString placeName(const QString &line)
{
    return line.section(u'=', 0, 0);
}

// A coordinate written with the invariant format; 999 (no position) when it is not a number.
double coordinate(const QString &text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    return ok ? value : 999;
}

} // namespace

std::vector<TWeatherMenuItem> WeatherMenuItems(const QStringList &places, const QString &chosen,
                                               const QString &currentLocation, const QString &locatedName)
{
    std::vector<TWeatherMenuItem> items;
    for (int i = 0; i < places.size(); ++i) {
        const QString name = placeName(places[i]);
        // Leaves out a stored place that would double the located entry added at the end.
        // currentLocation must not be empty, since names start with an empty text too.
        if (name.startsWith(currentLocation))
            continue;
        // The tag is the index in the full list, so skipped lines do not shift it.
        items.push_back({name, i, name == chosen});
    }
    const QString caption =
        locatedName.isEmpty() ? currentLocation : currentLocation + QStringLiteral(" (") + locatedName + u')';
    items.push_back({caption, -1, chosen == currentLocation});
    return items;
}

TWeatherChoice ApplyWeatherChoice(int tag, const QStringList &places, const QString &currentLocation,
                                  Settings::TTasksSection &tasks)
{
    if (tag == -1) {
        if (tasks.WeatherLocation == currentLocation)
            return TWeatherChoice::None;
        tasks.WeatherLocation = currentLocation;
        tasks.WeatherWeatherLat = 999;
        tasks.WeatherWeatherLng = 999;
        tasks.WeatherExpires = 0;
        return TWeatherChoice::Located;
    }
    if (tag < 0 || tag >= places.size())
        return TWeatherChoice::None;
    const QString name = placeName(places[tag]);
    const QString value = places[tag].section(u'=', 1);
    // "Rome=41.9;12.5" gives the name "Rome" and the value "41.9;12.5". Nothing is stored before
    // this test passes, so a refused line leaves the old place whole.
    if (name == tasks.WeatherLocation || !value.contains(u';'))
        return TWeatherChoice::None;
    tasks.WeatherLocation = name;
    tasks.WeatherWeatherLat = coordinate(value.section(u';', 0, 0));
    tasks.WeatherWeatherLng = coordinate(value.section(u';', 1));
    tasks.WeatherExpires = 0;
    return TWeatherChoice::Place;
}
