// The weather place's main road in the main window: with the calendar on show, the user opens the
// weather places menu and picks the current location; the device position (an NMEA track replayed
// through the position service) is named by the reverse answer of the local web-services peer,
// that name is kept for the menu, and the forecast for the position is downloaded and cached.

#include "tests/program/calendar_program_fixture.h"

#include "app/start/startup.h"
#include "app/utils/weather_data.h"
#include "modules/calendar/editor/calendar_services.h"
#include "modules/calendar/tasks_form.h"
#include "program/web_services_setup.h"
#include "services/web/geo_location.h"
#include "services/web/web_services.h"
#include "tests/common/wait_until.h"
#include "tests/services/web/nmea_track.h"
#include "tests/services/web/web_services_peer.h"

#include <QAction>
#include <QFile>
#include <QMenu>
#include <QTest>

namespace {

class WeatherPlaceRoadTest : public CalendarProgramTest
{
protected:
    void SetUp() override
    {
        CalendarProgramTest::SetUp();
        peer = std::make_unique<WebServicesPeer>();
        ASSERT_TRUE(peer->Started());
        InstallWebServices();
        ASSERT_TRUE(qrvltest::ReplayNmeaTrack(peer->Folder(), qrvltest::MunichTrack()));
        peer->Control({{"geocode", GeocodeAnswer(QString::fromUtf8("München, Germany"), "DE")}});
    }
    void TearDown() override
    {
        GeoPositionSourceFactory() = nullptr;
        CalendarProgramTest::TearDown();
        WebServicesEnv() = {};
        WeatherHooks() = {};
        SetCurrentWeather(nullptr);
        peer.reset();
    }

    std::unique_ptr<WebServicesPeer> peer;
};

TEST_F(WeatherPlaceRoadTest, CurrentLocationIsNamedAndItsForecastCached)
{
    Settings::Tasks.WeatherEnabled = true;
    Settings::Tasks.WeatherLocation = QStringLiteral("Oslo");
    Settings::TasksWeatherLocHistory = {QStringLiteral("Oslo=59.91;10.75")};
    Settings::Tasks.WeatherCurrLocation.clear();
    Settings::Tasks.WeatherLocalProviders.clear();
    form->resize(1200, 800);
    form->show();
    ASSERT_TRUE(form->DBOpen(file, true, 0));
    ASSERT_FALSE(form->Offline());
    TNavButton *button = navigationButton(1);
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_NE(qobject_cast<TTasksForm *>(form->ActiveForm()), nullptr);
    peer->Forget();

    // The weather places menu, filled as the calendar fills it when it opens.
    QMenu menu(form.get());
    ASSERT_TRUE(CalendarServices().WeatherPMPopup);
    CalendarServices().WeatherPMPopup(&menu);
    menu.popup(form->mapToGlobal(QPoint(200, 200)));
    ASSERT_TRUE(qrvltest::waitUntil([&] { return menu.isVisible(); }));
    QAction *here = nullptr;
    for (QAction *action : menu.actions())
        if (action->text().startsWith(LangText(8214)))
            here = action;
    ASSERT_NE(here, nullptr);
    QTest::mouseClick(&menu, Qt::LeftButton, {}, menu.actionGeometry(here).center());

    ASSERT_TRUE(qrvltest::waitUntil([] { return !Settings::Tasks.WeatherCurrLocation.isEmpty(); }, 30000));
    EXPECT_EQ(Settings::Tasks.WeatherCurrLocation, QString::fromUtf8("München, Germany"));
    EXPECT_EQ(Settings::Tasks.WeatherLocation, LangText(8214));
    EXPECT_NEAR(Settings::Tasks.WeatherWeatherLat, 48.1173, 1e-4);
    EXPECT_NEAR(Settings::Tasks.WeatherWeatherLng, 11.5825, 1e-4);
    EXPECT_NEAR(Settings::Tasks.WeatherWeatherCurrLat, 48.1173, 1e-4);

    // The calendar asked for the new place's forecast: downloaded, cached and shown.
    ASSERT_TRUE(qrvltest::waitUntil([] { return CurrentWeather() && CurrentWeather()->Count() > 0; }, 30000));
    EXPECT_EQ(CurrentWeather()->Count(), 4);
    QFile cache(WeatherFileName);
    ASSERT_TRUE(cache.open(QIODevice::ReadOnly));
    EXPECT_TRUE(cache.readAll().contains("\"timeseries\""));
    const QJsonArray forecast = peer->Requests("/weatherapi/locationforecast/2.0/complete");
    ASSERT_FALSE(forecast.isEmpty());
    EXPECT_EQ(forecast.last().toObject().value("query").toString(), "lat=48.1173&lon=11.5825");

    // The menu now names the current location by the kept place.
    QMenu again(form.get());
    CalendarServices().WeatherPMPopup(&again);
    QStringList captions;
    for (QAction *action : again.actions())
        captions << action->text();
    EXPECT_TRUE(captions.contains(LangText(8214) + QString::fromUtf8(" (München, Germany)")))
        << captions.join('|').toStdString();
}

} // namespace
