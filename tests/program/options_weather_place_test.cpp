// The weather page of the options window through the web services the program installs, against
// the local web-services peer: a typed place is searched (cities only, in the page's session), a
// chosen suggestion's position is asked for its own place id, and the current location comes from
// the device (an NMEA track replayed through the position service) named by the reverse answer.

#include "tests/ui/main/main_form_fixture.h"

#include "app/start/startup.h"
#include "app/utils/weather_data.h"
#include "options/dialog/options_dialog.h"
#include "options/dialog/options_page_hooks.h"
#include "program/web_services_setup.h"
#include "services/web/geo_location.h"
#include "services/web/web_services.h"
#include "tests/common/wait_until.h"
#include "tests/services/web/nmea_track.h"
#include "tests/services/web/web_services_peer.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

// Each test gets a main window from the base fixture and its own web-services peer, and the peer
// answers both the place searches and the look-up that names a position. SetUp starts the peer
// before the services are installed, then gives it a track to replay and the name to return. The
// test types into the page's combo box, picks a suggestion, asks for the current location and
// confirms. After each step it compares the requests the peer recorded with what the dialog and
// the settings hold. TearDown closes the dialog first and the peer last.
class OptionsWeatherPlaceTest : public MainFormTest
{
protected:
    void SetUp() override
    {
        MainFormTest::SetUp();
        savedHooks = OptionsPageHooks();
        peer = std::make_unique<WebServicesPeer>();
        // A fatal failure here ends SetUp and Google Test skips the test body, but TearDown still
        // runs.
        ASSERT_TRUE(peer->Started());
        InstallWebServices();
        ASSERT_TRUE(qrvltest::ReplayNmeaTrack(peer->Folder(), qrvltest::MunichTrack()));
        // The reverse look-up gets this name, so the place expected after the replayed Munich
        // track is fixed in advance.
        peer->Control({{"geocode", GeocodeAnswer(QString::fromUtf8("München, Germany"), "DE")}});
    }
    void TearDown() override
    {
        // The dialog was built on the form and its database, so it goes before the base class
        // tears those down.
        dialog.reset();
        GeoPositionSourceFactory() = nullptr;
        OptionsPageHooks() = savedHooks;
        MainFormTest::TearDown();
        WebServicesEnv() = {};
        WeatherHooks() = {};
        peer.reset();
    }

    // Clicks the centre of a row in the drop-down list. The list must be open, because the row's
    // rectangle is taken from the view as laid out; the test checks that before calling.
    void clickEntry(QComboBox *box, int row)
    {
        QAbstractItemView *view = box->view();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                          view->visualRect(view->model()->index(row, 0)).center());
    }

    std::unique_ptr<WebServicesPeer> peer;
    std::unique_ptr<TOptionsDialog> dialog;
    TOptionsPageHooks savedHooks;
};

TEST_F(OptionsWeatherPlaceTest, PlaceSearchAndCurrentLocation)
{
    Settings::Tasks.WeatherEnabled = true;
    Settings::Tasks.WeatherLocation = QStringLiteral("Oslo");
    Settings::Tasks.WeatherWeatherLat = 59.91;
    Settings::Tasks.WeatherWeatherLng = 10.75;
    Settings::TasksWeatherLocHistory = {QStringLiteral("Oslo=59.91;10.75")};
    // Emptied so that the later wait for a non-empty value can end only with a newly found
    // location.
    Settings::Tasks.WeatherCurrLocation.clear();
    form->show();
    ASSERT_TRUE(form->DBOpen(file, true, 0));
    ASSERT_FALSE(form->Offline());
    // Drops what the peer has recorded so far, so the request counts below cover the dialog alone.
    peer->Forget();

    dialog = std::make_unique<TOptionsDialog>(&form->Database(), form.get());
    dialog->show();
    ASSERT_TRUE(dialog->ShowPageKey(QStringLiteral("WeatherTS")));
    auto *box = dialog->findChild<QComboBox *>(QStringLiteral("WeatherLocationCB"));
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(qrvltest::waitUntil([box] { return box->isVisible(); }));
    EXPECT_EQ(box->currentText(), QStringLiteral("Oslo"));

    box->lineEdit()->setFocus();
    // The typed letters replace the selected "Oslo"; without this the query would not be just
    // "Trom".
    box->lineEdit()->selectAll();
    QTest::keyClicks(box->lineEdit(), QStringLiteral("Trom"));
    ASSERT_TRUE(
        qrvltest::waitUntil([box] { return box->count() == 3 && box->itemText(2) == "Troms, Norway"; }));
    const QJsonArray searches = peer->Requests("/maps/api/place/autocomplete/json");
    // Four key presses must end in one request that carries the whole text; a request per key
    // would give four.
    ASSERT_EQ(searches.size(), 1);
    const QString search = searches[0].toObject().value("query").toString();
    EXPECT_TRUE(search.startsWith("input=Trom&sessiontoken=")) << search.toStdString();
    EXPECT_TRUE(search.contains("&types=(cities)")) << search.toStdString();
    ASSERT_TRUE(box->view()->isVisible());

    // The suggestion after the one without a place id asks for its own place.
    clickEntry(box, 2);
    ASSERT_TRUE(qrvltest::waitUntil(
        [this] { return dialog->property("FLocationName").toString() == "Troms, Norway"; }));
    const QJsonArray details = peer->Requests("/maps/api/place/details/json");
    ASSERT_EQ(details.size(), 1);
    EXPECT_TRUE(
        details[0].toObject().value("query").toString().startsWith("place_id=ChIJ0bmY3n3HxEURk9oy0Ta0-Wg"));
    EXPECT_NEAR(dialog->property("FLocationLat").toDouble(), 69.6492047, 1e-6);
    EXPECT_EQ(box->currentText(), QStringLiteral("Troms, Norway"));

    // The current location: the device's position, named by the reverse look-up.
    QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("WeatherLocBtn")), Qt::LeftButton);
    ASSERT_TRUE(qrvltest::waitUntil([] { return !Settings::Tasks.WeatherCurrLocation.isEmpty(); }, 30000));
    EXPECT_EQ(Settings::Tasks.WeatherCurrLocation, QString::fromUtf8("München, Germany"));
    EXPECT_EQ(box->currentText(), LangText(8214) + QString::fromUtf8(" (München, Germany)"));
    EXPECT_NEAR(dialog->property("FLocationLat").toDouble(), 48.1173, 1e-4);

    ASSERT_TRUE(dialog->OKBtnClick());
    // The setting keeps only the general label, while the box showed it followed by the place name
    // in brackets.
    EXPECT_EQ(Settings::Tasks.WeatherLocation, LangText(8214));
    EXPECT_NEAR(Settings::Tasks.WeatherWeatherLat, 48.1173, 1e-4);
    EXPECT_NEAR(Settings::Tasks.WeatherWeatherLng, 11.5825, 1e-4);
}

} // namespace
