/*
 * Checks where the program gets a position from and what its web threads leave behind. The device
 * tests swap the process-wide position source and time-out, and the fixture puts both back after
 * each test. Address look-ups are tested as plain parsing and then through a thread that talks to
 * a local peer, with the access settings replaced for the occasion. The places threads run against
 * the same kind of peer while Qt's messages are collected. Threads report through callbacks, so
 * the tests wait for a callback before they read its results.
 */
#include "services/web/geo_location.h"

#include "app/start/settings.h"
#include "app/start/startup.h"
#include "services/web/places.h"
#include "services/web/web_services.h"
#include "tests/common/wait_until.h"
#include "tests/services/web/web_services_peer.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QGeoPositionInfoSource>
#include <QTemporaryDir>

#include <optional>

// The device position replayed from an NMEA file through Qt Positioning's NMEA source, the cases
// without one, and the position of the network address from the local peer.

namespace geo_location_test {
namespace {

// A sentence with its checksum.
QByteArray nmea(const QByteArray &body)
{
    // The checksum is the exclusive or of the characters between the dollar sign and the asterisk,
    // written as two capital hex digits. A sum of 7 has to become "07", hence the padding.
    quint8 sum = 0;
    for (char c : body)
        sum ^= quint8(c);
    return '$' + body + '*' + QByteArray::number(sum, 16).rightJustified(2, '0').toUpper() + "\r\n";
}

class GeoLocation : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(folder.isValid()); }
    void TearDown() override
    {
        // Both are global, so a replayed track or a short time-out would otherwise carry over into
        // the next test.
        GeoPositionSourceFactory() = nullptr;
        GeoPositionTimeout() = GeoPositionTimeoutMs;
    }

    // Positions come from the file, played back as a receiver would read it.
    void replay(const QByteArray &sentences)
    {
        const QString file = folder.filePath(QStringLiteral("track.nmea"));
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(sentences);
        // Closing writes out buffered data, so the source finds the complete track when it opens
        // the file later.
        out.close();
        // The path is captured by value because the factory is called after this function has
        // returned.
        GeoPositionSourceFactory() = [file](QObject *parent) {
            return QGeoPositionInfoSource::createSource(QStringLiteral("nmea"),
                                                        {{QStringLiteral("nmea.source"), file}}, parent);
        };
    }

    QTemporaryDir folder;
};

TEST_F(GeoLocation, ReplayedTrackGivesThePosition)
{
    // NMEA gives degrees and minutes in one number: 6938.9523 is 69° and 38.9523 / 60 = 0.649205,
    // and 01857.3194 is 18° and 57.3194 / 60 = 0.955323. These are the values expected below.
    replay(nmea("GPRMC,120000.00,A,6938.9523,N,01857.3194,E,0.0,0.0,120531,,,A") +
           nmea("GPGGA,120000.00,6938.9523,N,01857.3194,E,1,08,0.9,12.0,M,30.0,M,,") +
           nmea("GPRMC,120001.00,A,6938.9523,N,01857.3194,E,0.0,0.0,120531,,,A"));
    double lat = 0, lng = 0;
    ASSERT_TRUE(GetGeoPosition(lat, lng));
    EXPECT_NEAR(lat, 69.649205, 1e-5);
    EXPECT_NEAR(lng, 18.955323, 1e-5);

    // Atomic because the callback may run on another thread. It stores fromService before raising
    // calls, so once the wait ends the answer is already there.
    std::atomic<int> calls{0};
    std::atomic<bool> fromService{false};
    GetGeoPositionAsync([&](bool FromService) {
        fromService = FromService;
        ++calls;
    });
    ASSERT_TRUE(qrvltest::waitUntil([&] { return calls > 0; }));
    EXPECT_TRUE(fromService);
    EXPECT_NEAR(GeoLatitude.load(), 69.649205, 1e-5);
    EXPECT_NEAR(GeoLongitude.load(), 18.955323, 1e-5);
}

TEST_F(GeoLocation, NoPositionGivesTheMarkers)
{
    // No source at all: refused at once, the callback runs on the caller's thread.
    GeoPositionSourceFactory() = [](QObject *) { return nullptr; };
    // Starting values other than 999 show that the failing call really writes its markers.
    double lat = 1, lng = 2;
    EXPECT_FALSE(GetGeoPosition(lat, lng));
    EXPECT_EQ(lat, 999);
    EXPECT_EQ(lng, 999);
    // Read without waiting: the optional is filled only if the callback has run before
    // GetGeoPositionAsync returns.
    std::optional<bool> fromService;
    GetGeoPositionAsync([&](bool FromService) { fromService = FromService; });
    ASSERT_TRUE(fromService.has_value());
    EXPECT_FALSE(*fromService);
    EXPECT_EQ(GeoLatitude.load(), 999);

    // A receiver without a fix in the track: the request gives up after its time-out.
    GeoPositionTimeout() = 700;
    // Status V and fix quality 0 mark sentences without a position, so the source has data to read
    // but nothing to report.
    replay(nmea("GPRMC,120000.00,V,,,,,,,120531,,,N") + nmea("GPGGA,120000.00,,,,,0,00,99.9,,,,,,"));
    lat = lng = 1;
    // True here does not mean that a position was found. Callers also have to look for the 999
    // markers.
    EXPECT_TRUE(GetGeoPosition(lat, lng));
    EXPECT_EQ(lat, 999);
    EXPECT_EQ(lng, 999);
}

TEST(IPInfo, AnswersAndHalfAnswers)
{
    // A position counts only when both coordinates are present; with one missing, both become 999.
    // The country is read independently, so the second case still gives "DE". Text that is not
    // JSON behaves like an empty answer.
    const struct
    {
        const char *Text;
        bool Found;
        double Lat, Lng;
        const char *Country;
    } cases[] = {
        {R"({"lat":52.5,"lon":13.4,"countryCode":"DE"})", true, 52.5, 13.4, "DE"},
        {R"({"lat":52.5,"countryCode":"DE"})", false, 999, 999, "DE"},
        {R"({"lon":13.4})", false, 999, 999, ""},
        {R"({"status":"fail","message":"private range"})", false, 999, 999, ""},
        {"<html></html>", false, 999, 999, ""},
    };
    for (const auto &c : cases) {
        TIPInfo info;
        ReadIPInfo(QString::fromUtf8(c.Text), info);
        EXPECT_EQ(info.Found, c.Found) << c.Text;
        EXPECT_EQ(info.Lat, c.Lat) << c.Text;
        EXPECT_EQ(info.Lng, c.Lng) << c.Text;
        EXPECT_EQ(info.CountryCode, QLatin1String(c.Country)) << c.Text;
    }
}

TEST(IPInfo, ThreadAsksThePeerUnlessOffline)
{
    WebServicesPeer peer;
    ASSERT_TRUE(peer.Started());
    for (const bool offline : {false, true}) {
        WebServicesEnv().Access = [offline] { return TWebAccess{offline, {}}; };
        // Clears the recorded requests, so the count below belongs to this round alone.
        peer.Forget();
        std::unique_ptr<TIPInfo> info;
        bool called = false;
        // The thread object is not kept here. The callback takes the result out of it, so info
        // stays valid however long the thread object lives.
        new TIPInfoThread([&](TIPInfoThread *t) {
            called = true;
            info = t->TakeInfo();
        });
        ASSERT_TRUE(qrvltest::waitUntil([&] { return called; }));
        ASSERT_TRUE(info);
        EXPECT_EQ(info->Found, !offline);
        EXPECT_EQ(info->CountryCode, offline ? "" : "DE");
        EXPECT_EQ(info->Lat, offline ? 999 : 52.5196);
        EXPECT_EQ(info->Lng, offline ? 999 : 13.4069);
        // Offline must mean that no request is sent at all, not merely that the answer is ignored.
        EXPECT_EQ(peer.Requests("/json").size(), offline ? 0 : 1);
    }
    // The access function is global and would otherwise stay in force for later tests.
    WebServicesEnv() = {};
}

// Whatever fails, the places key stays out of every message the program writes and out of the
// files it keeps.
TEST(PlacesKey, NeverReachesALog)
{
    WebServicesPeer peer;
    ASSERT_TRUE(peer.Started());
    // Static because Qt's message handler is a plain function pointer, so the lambda cannot
    // capture anything. The list outlives the test and is cleared for a repeated run.
    static QStringList messages;
    messages.clear();
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext &, const QString &text) { messages << text; });
    // A server error, a page instead of JSON, and a normal answer. The normal one comes last and
    // gives the cache file something to hold.
    for (const QJsonObject &control :
         {QJsonObject{{"status", 500}}, QJsonObject{{"html", true}}, QJsonObject{}}) {
        peer.Control(control);
        bool done = false;
        new TGooglePlacesReverseThread([&](TGooglePlacesReverseThread *) { done = true; }, 48.1, 11.6,
                                       GeoCacheFileName);
        ASSERT_TRUE(qrvltest::waitUntil([&] { return done; }));
        // The flag is used for both threads and has to be lowered, or the second wait would end at
        // once.
        done = false;
        new TGooglePlacesAutocompleteThread([&](TGooglePlacesAutocompleteThread *) { done = true; },
                                            QStringLiteral("s"), QStringLiteral("Mün"), 2, true);
        ASSERT_TRUE(qrvltest::waitUntil([&] { return done; }));
    }
    qInstallMessageHandler(previous);
    // The requests did carry it.
    EXPECT_TRUE(peer.Requests("/maps/api/geocode")
                    .first()
                    .toObject()
                    .value("query")
                    .toString()
                    .contains(WebServicesPeer::Key));
    // Means something only together with the check above, which shows that the key was really
    // sent.
    for (const QString &message : messages)
        EXPECT_FALSE(message.contains(WebServicesPeer::Key)) << message.toStdString();
    QFile cache(GeoCacheFileName);
    ASSERT_TRUE(cache.open(QIODevice::ReadOnly));
    EXPECT_FALSE(cache.readAll().contains(WebServicesPeer::Key));
}

} // namespace
} // namespace geo_location_test
