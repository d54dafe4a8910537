#pragma once

// The weather hint over a day's weather icon, shared by the calendar views and the agenda pane.
// User-interface thread only.

#include "app/core/datetime.h"

#include <QPoint>
#include <QString>

#include <functional>

// Where a hint goes: the screen point, the text (empty hides it) and whether it shows at once.
using TWeatherHintShow = std::function<void(QPoint Global, const QString &Text, bool Immediately)>;

// Shows the lines of the current forecast for Date's day at the screen point Global after the
// usual delay. Without a forecast the hint is hidden; when the forecast has nothing for the day,
// the hint is left as it is. Show replaces the shared pop-up hint (a window's own hint path).
void ShowWeatherHint(TDateTime Date, QPoint Global, const TWeatherHintShow &Show = {});
