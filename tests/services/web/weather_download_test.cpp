#include "services/web/weather_download.h"

#include "app/core/datetime.h"
#include "app/start/settings.h"
#include "app/start/startup.h"
#include "services/web/web_services.h"
#include "tests/common/wait_until.h"
#include "tests/services/web/web_services_peer.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QUrlQuery>

#include <atomic>
#include <memory>
#include <mutex>

// The forecast download against the local peer: which service a place reaches, when the cache in
// "Weather.dat" is used, refreshed or left alone, and that the threads never overlap their writes.

namespace weather_download_test {
namespace {

struct TPlaceCase
{
    const char *Name;
    double Lat, Lng;
    const char *Country;   // what the reverse service answers
    const char *Providers; // "WeatherLocalProviders"
    const char *Service;   // the path the forecast came from
    const char *Prefix;    // the cache file's first bytes
};

class WeatherDownload : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { peerSlot = std::make_unique<WebServicesPeer>(); }
    static void TearDownTestSuite() { peerSlot.reset(); }

    void SetUp() override
    {
        ASSERT_TRUE(peer.Started());
        WebServicesEnv().Access = [this] { return TWebAccess{offline.load(), {}}; };
        WebServicesEnv().Now = [this] {
            std::lock_guard<std::mutex> guard(clockLock);
            return now;
        };
        Settings::TTasksSection &tasks = Settings::Tasks;
        tasks.WeatherEnabled = true;
        tasks.WeatherWeatherLat = 59.9127;
        tasks.WeatherWeatherLng = 10.7461;
        tasks.WeatherLocalProviders.clear();
        tasks.WeatherTempUnits = 0;
        tasks.WeatherExpires = 0;
        tasks.WeatherLastModified.clear();
        QFile::remove(WeatherFileName);
        QFile::remove(GeoCacheFileName);
        peer.Control({{"geocode", GeocodeAnswer("Oslo, Norway", "NO")}});
        peer.Forget();
    }
    void TearDown() override
    {
        WebServicesEnv() = {};
        Settings::Tasks.WeatherLocalProviders.clear();
    }

    // Starts a download and waits for its receiver; the forecast it got (null: none).
    std::shared_ptr<const TWeatherData> refresh()
    {
        auto got = std::make_shared<std::atomic<int>>(0);
        auto slot = std::make_shared<std::shared_ptr<const TWeatherData>>();
        auto lock = std::make_shared<std::mutex>();
        StartWeatherDownload([got, slot, lock](std::shared_ptr<const TWeatherData> data) {
            {
                std::lock_guard<std::mutex> guard(*lock);
                *slot = std::move(data);
            }
            ++*got;
        });
        EXPECT_TRUE(qrvltest::waitUntil([&] { return *got > 0; }, 60000));
        std::lock_guard<std::mutex> guard(*lock);
        return *slot;
    }

    QByteArray cache() const
    {
        QFile file(WeatherFileName);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    void ageCache(int minutes)
    {
        QFile file(WeatherFileName);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(now.addSecs(-60 * minutes), QFileDevice::FileModificationTime));
    }

    std::unique_ptr<WebServicesPeer> &slot() { return peerSlot; }
    static inline std::unique_ptr<WebServicesPeer> peerSlot;
    WebServicesPeer &peer = *peerSlot;
    std::atomic<bool> offline{false};
    std::mutex clockLock;
    QDateTime now = QDateTime::currentDateTime();
};

TEST_F(WeatherDownload, ThePlaceCountryPicksTheService)
{
    const TPlaceCase cases[] = {
        {"Norway", 59.9127, 10.7461, "NO", "US DE ", "/weatherapi/locationforecast/2.0/complete", "{"},
        {"US with the US service", 38.88941, -77.03521, "US", "US ", "/gridpoints/", "US"},
        {"US, only the German service on", 38.88941, -77.03521, "US", "DE ", "/weatherapi/", "{"},
        {"Germany with the German service", 52.5196, 13.4069, "DE", "US DE ", "/weather", "DE"},
        {"Germany, local services off", 52.5196, 13.4069, "DE", "", "/weatherapi/", "{"},
    };
    for (const TPlaceCase &c : cases) {
        SetUp();
        Settings::Tasks.WeatherWeatherLat = c.Lat;
        Settings::Tasks.WeatherWeatherLng = c.Lng;
        Settings::Tasks.WeatherLocalProviders = QLatin1String(c.Providers);
        peer.Control({{"geocode", GeocodeAnswer("Somewhere", c.Country)}});
        peer.Forget();
        const auto data = refresh();
        ASSERT_TRUE(data) << c.Name;
        EXPECT_GT(data->Count(), 0) << c.Name;
        EXPECT_TRUE(cache().startsWith(c.Prefix)) << c.Name;
        EXPECT_EQ(peer.Requests("/maps/api/geocode").size(), 1) << c.Name;
        EXPECT_FALSE(peer.Requests(QLatin1String(c.Service)).isEmpty()) << c.Name;
        EXPECT_GT(Settings::Tasks.WeatherExpires, qrvl::QDateTimeToDateTime(now)) << c.Name;
    }
}

TEST_F(WeatherDownload, USForecastKeepsTheBorrowedSymbols)
{
    Settings::Tasks.WeatherWeatherLat = 38.88941;
    Settings::Tasks.WeatherWeatherLng = -77.03521;
    Settings::Tasks.WeatherLocalProviders = QStringLiteral("US ");
    Settings::Tasks.WeatherTempUnits = 1;
    peer.Control({{"geocode", GeocodeAnswer("Washington, DC, USA", "US")}});
    peer.Forget();
    const auto data = refresh();
    ASSERT_TRUE(data);
    ASSERT_EQ(data->Count(), 3);
    EXPECT_TRUE(data->FIsUSData);
    EXPECT_DOUBLE_EQ((*data)[0].FAirTemperature, 68); // as delivered, in the period's unit
    EXPECT_EQ((*data)[0].FTemperatureUnit, "F");
    EXPECT_EQ(peer.Requests("/points/38.8894,-77.0352").size(), 1);
    const QJsonArray forecast = peer.Requests("/gridpoints/LWX/97,71/forecast");
    ASSERT_EQ(forecast.size(), 1);
    EXPECT_EQ(forecast[0].toObject().value("query").toString(), "units=us");
    // The periods' symbols came from one default forecast, kept in the cache with the periods.
    const QJsonArray met = peer.Requests("/weatherapi/");
    ASSERT_EQ(met.size(), 1);
    EXPECT_EQ(met[0].toObject().value("query").toString(), "lat=38.8894&lon=-77.0352");
    EXPECT_TRUE(cache().startsWith("US{"));
    EXPECT_TRUE(cache().contains("\"iconId\""));

    // Read again while the Expires time lies ahead: nothing is asked, the symbols are there.
    peer.Forget();
    const auto again = refresh();
    ASSERT_TRUE(again);
    ASSERT_EQ(again->Count(), 3);
    EXPECT_EQ((*again)[2].FNext6HoursIcon, (*data)[2].FNext6HoursIcon);
    EXPECT_FALSE((*again)[2].FNext6HoursIcon.isEmpty());
    EXPECT_EQ(peer.Requests().size(), 0);
}

TEST_F(WeatherDownload, GermanRequestNamesItsDays)
{
    Settings::Tasks.WeatherWeatherLat = 52.51962;
    Settings::Tasks.WeatherWeatherLng = 13.40691;
    Settings::Tasks.WeatherLocalProviders = QStringLiteral("DE ");
    peer.Control({{"geocode", GeocodeAnswer("Berlin, Germany", "DE")}});
    peer.Forget();
    const auto data = refresh();
    ASSERT_TRUE(data);
    EXPECT_TRUE(data->FIsDEData);
    EXPECT_EQ(data->Count(), 3);
    const QJsonArray seen = peer.Requests("/weather");
    ASSERT_EQ(seen.size(), 1);
    EXPECT_EQ(seen[0].toObject().value("query").toString(),
              QStringLiteral("lat=52.52&lon=13.41&date=%1&last_date=%2")
                  .arg(now.date().toString("yyyy-MM-dd"), now.date().addDays(14).toString("yyyy-MM-dd")));
    EXPECT_NEAR(Settings::Tasks.WeatherExpires, qrvl::QDateTimeToDateTime(now.addSecs(3600)), 1e-6);
}

TEST_F(WeatherDownload, CacheAgesByTheHour)
{
    // The first download: the default service with the program's identity and the answer's dates.
    ASSERT_TRUE(refresh());
    const QJsonArray first = peer.Requests("/weatherapi/locationforecast/2.0/complete");
    ASSERT_EQ(first.size(), 1);
    const QString agent = first[0].toObject().value("headers").toObject().value("User-Agent").toString();
    EXPECT_TRUE(agent.contains("weather-desk@example.org")) << agent.toStdString();
    EXPECT_EQ(Settings::Tasks.WeatherLastModified, "Tue, 12 May 2031 04:00:00 GMT");
    EXPECT_EQ(first[0].toObject().value("query").toString(), "lat=59.9127&lon=10.7461");

    const struct
    {
        int AgeMinutes;
        bool ExpiresPassed;
        bool Offline;
        int Reverse, Forecast;
    } cases[] = {
        {59, true, false, 1, 0},  // the file is still good: only the country is asked
        {59, false, false, 0, 0}, // before Expires: nothing at all
        {61, false, false, 1, 1}, // too old: dropped, the dates cleared, asked again
        {61, true, true, 0, 0},   // offline: nothing goes out, the old file goes
        {30, true, true, 0, 0},   // offline: the file is read
    };
    for (const auto &c : cases) {
        if (!QFile::exists(WeatherFileName))
            ASSERT_TRUE(refresh());
        ageCache(c.AgeMinutes);
        Settings::Tasks.WeatherExpires = qrvl::QDateTimeToDateTime(now.addSecs(c.ExpiresPassed ? -60 : 600));
        QFile::remove(GeoCacheFileName);
        offline = c.Offline;
        peer.Forget();
        const auto data = refresh();
        const bool gone = c.AgeMinutes > 60 && c.Offline;
        EXPECT_EQ(bool(data), !gone) << c.AgeMinutes;
        if (data)
            EXPECT_EQ(data->Count(), 4) << c.AgeMinutes;
        EXPECT_EQ(peer.Requests("/maps/api/geocode").size(), c.Reverse) << c.AgeMinutes;
        EXPECT_EQ(peer.Requests("/weatherapi/").size(), c.Forecast) << c.AgeMinutes;
        if (gone) {
            EXPECT_FALSE(QFile::exists(WeatherFileName));
            EXPECT_EQ(Settings::Tasks.WeatherExpires, 0);
            EXPECT_TRUE(Settings::Tasks.WeatherLastModified.isEmpty());
        }
        offline = false;
    }
}

TEST_F(WeatherDownload, NothingToAskGivesNone)
{
    const struct
    {
        const char *Name;
        bool Enabled;
        double Lat, Lng;
    } cases[] = {
        {"weather off", false, 59.9, 10.7},
        {"no longitude", true, 59.9, 999},
        {"no latitude", true, 999, 10.7},
    };
    for (const auto &c : cases) {
        Settings::Tasks.WeatherEnabled = c.Enabled;
        Settings::Tasks.WeatherWeatherLat = c.Lat;
        Settings::Tasks.WeatherWeatherLng = c.Lng;
        peer.Forget();
        EXPECT_FALSE(refresh()) << c.Name;
        EXPECT_FALSE(QFile::exists(WeatherFileName)) << c.Name;
        EXPECT_FALSE(QFile::exists(GeoCacheFileName)) << c.Name;
        EXPECT_EQ(peer.Requests().size(), 0) << c.Name;
    }
}

TEST_F(WeatherDownload, FailedDownloadsLeaveNoForecast)
{
    const struct
    {
        const char *Name;
        QJsonObject Control;
    } cases[] = {
        {"error status", {{"status", 500}, {"routes", QJsonArray{"/weatherapi/"}}}},
        {"slow", {{"delay", 1.5}, {"routes", QJsonArray{"/weatherapi/"}}}},
    };
    for (const auto &c : cases) {
        QFile::remove(WeatherFileName);
        peer.Control(c.Control);
        peer.Forget();
        EXPECT_FALSE(refresh()) << c.Name;
        EXPECT_FALSE(QFile::exists(WeatherFileName)) << c.Name;
        EXPECT_EQ(peer.Requests("/weatherapi/").size(), 1) << c.Name;
    }
    // An HTML page under 200 is kept as the answer was, and reads as an empty forecast.
    peer.Control({{"html", true}, {"routes", QJsonArray{"/weatherapi/"}}});
    const auto data = refresh();
    ASSERT_TRUE(data);
    EXPECT_EQ(data->Count(), 0);
}

TEST_F(WeatherDownload, CachedPlaceStillReachesItsLocalService)
{
    // The place cache knows the position but not its country.
    {
        QFile file(GeoCacheFileName);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("38.8894!-77.0352=Washington, DC, USA\r\n");
    }
    Settings::Tasks.WeatherWeatherLat = 38.8894;
    Settings::Tasks.WeatherWeatherLng = -77.0352;
    Settings::Tasks.WeatherLocalProviders = QStringLiteral("US ");
    peer.Control({{"geocode", GeocodeAnswer("Washington, DC, USA", "US")}});
    peer.Forget();
    const auto data = refresh();
    ASSERT_TRUE(data);
    EXPECT_TRUE(data->FIsUSData);
    EXPECT_EQ(peer.Requests("/maps/api/geocode").size(), 1);
    EXPECT_EQ(peer.Requests("/points/").size(), 1);

    // Without a local service switched on, the cached place needs no country.
    QFile::remove(WeatherFileName);
    Settings::Tasks.WeatherLocalProviders.clear();
    peer.Forget();
    ASSERT_TRUE(refresh());
    EXPECT_EQ(peer.Requests("/maps/api/geocode").size(), 0);
    EXPECT_EQ(peer.Requests("/weatherapi/").size(), 1);
}

TEST_F(WeatherDownload, USPointsFailingRetriesSixTimes)
{
    Settings::Tasks.WeatherWeatherLat = 38.88941;
    Settings::Tasks.WeatherWeatherLng = -77.03521;
    Settings::Tasks.WeatherLocalProviders = QStringLiteral("US ");
    peer.Control({{"geocode", GeocodeAnswer("Washington, DC, USA", "US")},
                  {"status", 500},
                  {"routes", QJsonArray{"/points/"}}});
    peer.Forget();
    const auto data = refresh();
    ASSERT_TRUE(data);
    EXPECT_EQ(data->Count(), 0);
    EXPECT_EQ(peer.Requests("/points/").size(), 6);
    EXPECT_EQ(peer.Requests("/weatherapi/").size(), 0);
}

TEST_F(WeatherDownload, OverlappingRefreshesDownloadOnceAndWriteWholeFiles)
{
    // Slow answers keep the first download busy while the second one starts.
    peer.Control({{"delay", 0.6}, {"routes", QJsonArray{"/maps/api/geocode"}}});
    peer.Forget();
    std::atomic<int> got{0};
    std::mutex lock;
    std::vector<int> counts;
    for (int i = 0; i < 2; ++i)
        StartWeatherDownload([&](std::shared_ptr<const TWeatherData> data) {
            std::lock_guard<std::mutex> guard(lock);
            counts.push_back(data ? data->Count() : -1);
            ++got;
        });
    ASSERT_TRUE(qrvltest::waitUntil([&] { return got == 2; }, 60000));
    EXPECT_EQ(counts, (std::vector<int>{4, 4}));
    EXPECT_EQ(peer.Requests("/weatherapi/").size(), 1);
    EXPECT_EQ(peer.Requests("/maps/api/geocode").size(), 1);
    TWeatherData whole;
    whole.Parse(QString::fromUtf8(cache()));
    EXPECT_EQ(whole.Count(), 4);
}

} // namespace
} // namespace weather_download_test
