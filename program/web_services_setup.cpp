/*
 * Supplies the weather displays, the options page and the calendar with positions, place names and
 * forecasts from the web services. Requests run asynchronously and hand their results to
 * callbacks, most of them guarded by a QPointer so that an answer for a closed window is dropped.
 * Device positions travel through the shared GeoLatitude and GeoLongitude, where GeoNoCoordinate
 * marks an unknown value. The options page's network position reuses the main window's hook, which
 * is looked up when the page asks.
 */
#include "program/web_services_setup.h"

#include "app/core/language.h"
#include "app/start/settings.h"
#include "app/start/startup.h"
#include "app/utils/weather_data.h"
#include "modules/calendar/editor/calendar_services.h"
#include "options/dialog/options_page_hooks.h"
#include "program/mail_icons_setup.h"
#include "services/web/geo_location.h"
#include "services/web/places.h"
#include "services/web/weather_download.h"
#include "services/web/web_services.h"
#include "ui/main/main_command_hooks.h"
#include "ui/main/main_form.h"
#include "ui/main/main_idle_hooks.h"
#include "ui/main/main_keys_hooks.h"

#include <QCoreApplication>
#include <QPointer>

namespace {

// Text id for LangText; the translated text is compared with the stored weather location to
// recognise the current place.
enum : int { wsCurrentLocation = 8214 };

// The device position arrives on a thread of the position request; the window continues on its
// own thread, if it is still there.
void wsLocate(void (TMainForm::*Then)())
{
    // The success flag is ignored, so the window's method runs after a failed request too and must
    // cope with an unknown position.
    GetGeoPositionAsync([Then](bool) {
        // The application object lives on the main thread, so a queued call to it runs there. The
        // main window is looked up inside that call, as it may have gone in the meantime.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [Then] {
                if (TMainForm *form = MainForm())
                    (form->*Then)();
            },
            Qt::QueuedConnection);
    });
}

// The weather page of the options window: place search, a place's position, the device and
// network-address positions and the name of a position.
void InstallOptionsPlaceServices()
{
    TOptionsPageHooks &hooks = OptionsPageHooks();
    hooks.PlacesAutocomplete =
        [](const QString &Session, const QString &Query, int Offset, QObject *Context,
           std::function<void(const QString &, const QString &, const QString &)> Done) {
            new TGooglePlacesAutocompleteThread(
                [Guard = QPointer<QObject>(Context),
                 Done = std::move(Done)](TGooglePlacesAutocompleteThread *Sender) {
                    if (Guard && Done)
                        Done(Sender->Query(), Sender->Result(), Sender->ResultLineIDs());
                },
                Session, Query, Offset, true);
        };
    // Takes the place id of a chosen suggestion, which is why the search above also returns the
    // ids of its result lines.
    hooks.PlaceDetails = [](const QString &Session, const QString &PlaceID, QObject *Context,
                            std::function<void(double, double)> Done) {
        new TGooglePlacesGetDetailsThread(
            [Guard = QPointer<QObject>(Context),
             Done = std::move(Done)](TGooglePlacesGetDetailsThread *Sender) {
                if (Guard && Done)
                    Done(Sender->ResultLat(), Sender->ResultLng());
            },
            Session, PlaceID);
    };
    hooks.DevicePosition = [](QObject *Context, std::function<void(double, double)> Done) {
        // The answer comes on a thread of the position request; the page continues on its own.
        GetGeoPositionAsync([Guard = QPointer<QObject>(Context), Done = std::move(Done)](bool) {
            // Copied before the call is queued, so that a later position request cannot change the
            // values this answer delivers.
            const double lat = GeoLatitude, lng = GeoLongitude;
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [Guard, Done, lat, lng] {
                    if (Guard && Done)
                        Done(lat, lng);
                },
                Qt::QueuedConnection);
        });
    };
    hooks.IPLocation = [](QObject *Context, std::function<void(bool, double, double)> Done) {
        // Done is moved only in the branch that forwards it, so the fallback below can still call
        // it. That fallback answers at once, before this hook returns.
        if (MainCommandHooks().RequestIPLocation)
            MainCommandHooks().RequestIPLocation(Context, std::move(Done));
        else if (Done)
            Done(false, GeoNoCoordinate, GeoNoCoordinate);
    };
    // An empty name is delivered as well, so the page learns that the lookup ended without a
    // result; the main window's hook of the same name drops such answers.
    hooks.ReverseGeocode = [](double Lat, double Lng, QObject *Context,
                              std::function<void(double, double, const QString &)> Done) {
        new TGooglePlacesReverseThread(
            [Guard = QPointer<QObject>(Context), Done = std::move(Done)](TGooglePlacesReverseThread *Sender) {
                if (Guard && Done)
                    Done(Sender->Lat(), Sender->Lng(), Sender->Result());
            },
            Lat, Lng, GeoCacheFileName);
    };
}

} // namespace

void InstallWebServices()
{
    WebServicesEnv().Access = MainWindowWebAccess;
    WeatherHooks().RequestWeatherData = [](TWeatherReceived Done) { StartWeatherDownload(std::move(Done)); };

    // The last position the device delivered (a request started by the weather place's steps).
    MainCommandHooks().DeviceLocation = [](double &Lat, double &Lng) {
        Lat = GeoLatitude;
        Lng = GeoLongitude;
        // One unknown coordinate is enough to make the position invalid.
        return Lat != GeoNoCoordinate && Lng != GeoNoCoordinate;
    };
    MainCommandHooks().RequestIPLocation = [](QObject *Context,
                                              std::function<void(bool valid, double lat, double lng)> Done) {
        new TIPInfoThread(
            [Guard = QPointer<QObject>(Context), Done = std::move(Done)](TIPInfoThread *Sender) {
                // Ownership is taken before the guard is tested, so the info is freed even if the
                // requester has gone.
                const std::unique_ptr<TIPInfo> info = Sender->TakeInfo();
                if (Guard && Done)
                    Done(info && info->Found, info ? info->Lat : GeoNoCoordinate,
                         info ? info->Lng : GeoNoCoordinate);
            });
    };
    MainCommandHooks().ReverseGeocode =
        [](QObject *Context, double Lat, double Lng,
           std::function<void(double lat, double lng, const QString &place)> Done) {
            new TGooglePlacesReverseThread(
                [Guard = QPointer<QObject>(Context),
                 Done = std::move(Done)](TGooglePlacesReverseThread *Sender) {
                    // No answer names no place: the one known stays.
                    if (Guard && Done && !Sender->Result().isEmpty())
                        Done(Sender->Lat(), Sender->Lng(), Sender->Result());
                },
                Lat, Lng, GeoCacheFileName);
        };
    MainKeyHooks().LocateWeatherPosition = [] { wsLocate(&TMainForm::UpdateWeatherLocation); };
    // The first idle pass: the current place is located again; for a named place only the device
    // position is asked, to name the current place in the weather menu.
    IdleHooks().RefreshWeatherLocation = [] {
        Settings::TTasksSection &tasks = Settings::Tasks;
        // A stored "0" counts as no named place: it is cleared here and so takes the first branch
        // below.
        if (tasks.WeatherLocation == QLatin1String("0"))
            tasks.WeatherLocation.clear();
        // An empty location and the translated words for the current place mean the same. A place
        // name such as "Oslo" fails both tests, keeps its stored coordinates and goes to
        // ResolveWeatherPlace.
        if (tasks.WeatherLocation.isEmpty() || tasks.WeatherLocation == LangText(wsCurrentLocation)) {
            // The old coordinates are dropped before the request, so a position from an earlier
            // session is not taken for the current one while the answer is pending.
            tasks.WeatherWeatherLat = tasks.WeatherWeatherLng = GeoNoCoordinate;
            wsLocate(&TMainForm::UpdateWeatherLocation);
        } else {
            wsLocate(&TMainForm::ResolveWeatherPlace);
        }
    };
    InstallOptionsPlaceServices();
    // Uses the same search thread as the options page but passes on just the query and its result,
    // without the line ids.
    CalendarServices().PlacesAutocomplete =
        [](const QString &Session, const QString &Query, int Offset, QObject *Context,
           std::function<void(const QString &Query, const QString &Result)> Done) {
            new TGooglePlacesAutocompleteThread(
                [Guard = QPointer<QObject>(Context),
                 Done = std::move(Done)](TGooglePlacesAutocompleteThread *Sender) {
                    if (Guard && Done)
                        Done(Sender->Query(), Sender->Result());
                },
                Session, Query, Offset, false);
        };
}
