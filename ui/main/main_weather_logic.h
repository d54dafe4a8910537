#pragma once

// The weather place menu of the main window, without a window: its items from the stored places,
// and what choosing one stores.

#include "app/start/settings.h"

#include <QString>
#include <QStringList>

#include <vector>

struct TWeatherMenuItem
{
    QString Caption;
    int Tag = 0; // the place's index in the stored list; -1 the current location
    bool Checked = false;
    bool operator==(const TWeatherMenuItem &) const = default;
};
// places: lines "name=latitude;longitude". currentLocation: the caption of the located place
// (language text 8214); locatedName: the place found there, empty while unknown.
std::vector<TWeatherMenuItem> WeatherMenuItems(const QStringList &places, const QString &chosen,
                                               const QString &currentLocation, const QString &locatedName);

enum class TWeatherChoice {
    None,    // already chosen, or a line without coordinates
    Located, // the position must be located again
    Place    // the place's coordinates are stored
};
// Stores the choice in the weather settings and empties the expiry; the caller drops the cached
// weather and refreshes.
TWeatherChoice ApplyWeatherChoice(int tag, const QStringList &places, const QString &currentLocation,
                                  Settings::TTasksSection &tasks);
