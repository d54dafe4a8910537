// Where the weather forecast is for: the device's position, else the position of the network
// address, and the place name found there. The network answer arrives later; the rest of the step
// runs when it does (nothing waits for it).

#include "ui/main/main_form.h"

#include "app/core/language.h"
#include "ui/main/main_command_hooks.h"

#include <cmath>

namespace {

constexpr double NoCoordinate = 999;
enum : int { txtCurrentLocation = 8214 };

bool near(double a, double b)
{
    return std::abs(a - b) <= 0.1;
}

} // namespace

void TMainForm::UpdateWeatherLocation()
{
    TMainCommandHooks &hooks = MainCommandHooks();
    double lat = NoCoordinate, lng = NoCoordinate;
    if (!hooks.DeviceLocation || !hooks.DeviceLocation(lat, lng))
        lat = lng = NoCoordinate;
    if (lat != NoCoordinate && lng != NoCoordinate) {
        takeWeatherCoordinates(lat, lng);
        return;
    }
    if (!hooks.RequestIPLocation) {
        applyIPLocation(false, 0, 0);
        return;
    }
    hooks.RequestIPLocation(
        this, [this](bool valid, double ipLat, double ipLng) { applyIPLocation(valid, ipLat, ipLng); });
}

void TMainForm::applyIPLocation(bool Valid, double Lat, double Lng)
{
    if (Valid) {
        takeWeatherCoordinates(Lat, Lng);
        return;
    }
    // Neither source knows the position: the place stays as it was.
    if (MainCommandHooks().RefreshWeather)
        MainCommandHooks().RefreshWeather();
}

void TMainForm::takeWeatherCoordinates(double Lat, double Lng)
{
    Settings::TTasksSection &tasks = Settings::Tasks;
    tasks.WeatherWeatherLat = Lat;
    tasks.WeatherWeatherLng = Lng;
    tasks.WeatherEnabled = true;
    tasks.WeatherLocation = LangText(txtCurrentLocation);
    const bool known = near(Lat, tasks.WeatherWeatherCurrLat) && near(Lng, tasks.WeatherWeatherCurrLng) &&
                       !tasks.WeatherCurrLocation.isEmpty();
    if (!known && MainCommandHooks().ReverseGeocode)
        MainCommandHooks().ReverseGeocode(this, Lat, Lng, [this](double a, double b, const QString &place) {
            WeatherPlaceChanged(a, b, place);
        });
    if (MainCommandHooks().RefreshWeather)
        MainCommandHooks().RefreshWeather();
}

void TMainForm::ResolveWeatherPlace()
{
    TMainCommandHooks &hooks = MainCommandHooks();
    double lat = NoCoordinate, lng = NoCoordinate;
    if (!hooks.DeviceLocation || !hooks.DeviceLocation(lat, lng) || lat == NoCoordinate ||
        lng == NoCoordinate)
        return;
    const Settings::TTasksSection &tasks = Settings::Tasks;
    if (near(lat, tasks.WeatherWeatherCurrLat) && near(lng, tasks.WeatherWeatherCurrLng) &&
        !tasks.WeatherCurrLocation.isEmpty())
        return;
    if (hooks.ReverseGeocode)
        hooks.ReverseGeocode(this, lat, lng, [this](double a, double b, const QString &place) {
            WeatherPlaceChanged(a, b, place);
        });
}

void TMainForm::WeatherPlaceChanged(double Lat, double Lng, const QString &Place)
{
    Settings::Tasks.WeatherWeatherCurrLat = Lat;
    Settings::Tasks.WeatherWeatherCurrLng = Lng;
    Settings::Tasks.WeatherCurrLocation = Place;
}
