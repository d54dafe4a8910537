/*
 * Runs the suggestion, details and reverse look-up threads against a peer shared by the whole
 * suite. The helpers start a thread, wait for its callback and hand back copied results. The tests
 * compare these with the query strings the peer recorded and with the lines of the cache file. The
 * peer and the cache file outlive a single test, so SetUp resets the peer, and the tests that fill
 * the cache remove or rewrite the file first.
 */
#include "services/web/places.h"

#include "app/start/settings.h"
#include "app/start/startup.h"
#include "services/web/web_services.h"
#include "tests/common/wait_until.h"
#include "tests/services/web/web_services_peer.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QUrlQuery>

#include <memory>
#include <optional>

// Place suggestions, details and the names of positions against the local peer, which answers in
// each service's documented form; the place cache in a private folder.

namespace places_test {
namespace {

// Result and LineIDs run parallel, line for line. IDs leaves out predictions without an id, so its
// line numbers can't be used to index Result.
struct TSuggestions
{
    QString Result, IDs, LineIDs;
};

class Places : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp makes the framework skip the test body, so no test waits for a
        // peer that did not start.
        ASSERT_TRUE(peer.Started());
        // The lambda reads the member at each call, so a test can go offline halfway through. It
        // holds this fixture's pointer, which is why TearDown clears it before the fixture is
        // destroyed.
        WebServicesEnv().Access = [this] { return TWebAccess{offline, {}}; };
        peer.Control({});
        peer.Forget();
    }
    void TearDown() override { WebServicesEnv().Access = nullptr; }

    // Creating the thread object is enough to start the request. The helper returns a value, which
    // rules out ASSERT_*; a timeout is therefore recorded as a failure and an empty result is
    // returned.
    TSuggestions autocomplete(const QString &query, int offset, bool citiesOnly)
    {
        std::optional<TSuggestions> got;
        new TGooglePlacesAutocompleteThread(
            [&](TGooglePlacesAutocompleteThread *t) {
                got = TSuggestions{t->Result(), t->ResultIDs(), t->ResultLineIDs()};
            },
            QStringLiteral("sess-42"), query, offset, citiesOnly);
        EXPECT_TRUE(qrvltest::waitUntil([&] { return got.has_value(); }));
        return got.value_or(TSuggestions{});
    }

    struct TPlace
    {
        QString Result, Country;
    };
    // May be answered from the cache file as well as by the peer. In the first case Country stays
    // empty, so callers can tell the two apart.
    TPlace reverse(double lat, double lng)
    {
        std::optional<TPlace> got;
        new TGooglePlacesReverseThread(
            [&](TGooglePlacesReverseThread *t) {
                got = TPlace{t->Result(), t->CountryCode()};
            },
            lat, lng, GeoCacheFileName);
        EXPECT_TRUE(qrvltest::waitUntil([&] { return got.has_value(); }));
        return got.value_or(TPlace{});
    }

    // A missing file and an empty one both give an empty list. Since each line ends with CRLF, the
    // split leaves an empty last element, which removeAll takes out along with blank lines.
    QStringList cacheLines() const
    {
        QFile file(GeoCacheFileName);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        QStringList lines = QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n"));
        lines.removeAll(QString());
        return lines;
    }
    // Opening with WriteOnly truncates, so the given lines replace the old content. The file is
    // closed on return, which puts the lines on disk before a look-up reads them.
    void writeCache(const QStringList &lines) const
    {
        QFile file(GeoCacheFileName);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        for (const QString &line : lines)
            file.write((line + QStringLiteral("\r\n")).toUtf8());
    }

    static void SetUpTestSuite() { peerSlot = std::make_unique<WebServicesPeer>(); }
    static void TearDownTestSuite() { peerSlot.reset(); }
    static inline std::unique_ptr<WebServicesPeer> peerSlot;
    // Bound when the fixture is constructed, once per test. This works because the framework runs
    // SetUpTestSuite, which fills peerSlot, before the first fixture is built.
    WebServicesPeer &peer = *peerSlot;
    bool offline = false;
};

TEST_F(Places, AutocompleteAddressesAndAnswers)
{
    // Offsets 0 and -2 are both left out of the query, while 3 is sent as "&offset=3". In the last
    // input, "ø" becomes its two UTF-8 bytes %C3%B8 and the blank %20, while "-", ".", "_" and "~"
    // stay as they are.
    const struct
    {
        const char *Query;
        int Offset;
        bool Cities;
        const char *Tail;  // what the query ends with
        const char *Input; // the encoded input
    } cases[] = {
        {"Oslo", 0, false, "&sessiontoken=sess-42", "Oslo"},
        {"Oslo", 3, true, "&sessiontoken=sess-42&types=(cities)&offset=3", "Oslo"},
        {"Tromsø Øst-1._~", -2, true, "&types=(cities)", "Troms%C3%B8%20%C3%98st-1._~"},
    };
    for (const auto &c : cases) {
        peer.Forget();
        const TSuggestions got = autocomplete(QString::fromUtf8(c.Query), c.Offset, c.Cities);
        // One prediction has no place id: the lists are built apart.
        EXPECT_EQ(got.Result,
                  QString::fromUtf8("Tromsø, Norway\r\nTromsdalen, Tromsø, Norway\r\nTroms, Norway"));
        EXPECT_EQ(got.IDs, "ChIJrdvoJmvExEURqs9EsyY7Tfc\r\nChIJ0bmY3n3HxEURk9oy0Ta0-Wg");
        // Line for line, the one without an id has an empty line.
        EXPECT_EQ(got.LineIDs, "ChIJrdvoJmvExEURqs9EsyY7Tfc\r\n\r\nChIJ0bmY3n3HxEURk9oy0Ta0-Wg");
        const QJsonArray seen = peer.Requests("/maps/api/place/autocomplete/json");
        ASSERT_EQ(seen.size(), 1) << c.Query;
        const QString query = seen[0].toObject().value("query").toString();
        // The recorded query is compared still percent-encoded. The start check ties the token
        // directly to the input, the end check fixes the optional parameters and puts the key
        // last.
        EXPECT_TRUE(query.startsWith(QStringLiteral("input=") + QLatin1String(c.Input) + "&sessiontoken"))
            << query.toStdString();
        EXPECT_TRUE(query.endsWith(QLatin1String(c.Tail) + QStringLiteral("&key=") + WebServicesPeer::Key))
            << query.toStdString();
    }
}

TEST_F(Places, NoAnswerGivesEmptyResultsAndStillCallsBack)
{
    // The first two cases stop before a request is made; in the other three the peer is asked but
    // gives nothing usable. Asks holds this difference.
    const struct
    {
        const char *Name;
        QJsonObject Control;
        bool Offline;
        bool NoKey;
        bool Asks;
    } cases[] = {
        {"offline", {}, true, false, false},
        {"no key", {}, false, true, false},
        {"error status", {{"status", 500}}, false, false, true},
        {"HTML page", {{"html", true}}, false, false, true},
        {"slow", {{"delay", 1.5}}, false, false, true},
    };
    for (const auto &c : cases) {
        peer.Control(c.Control);
        peer.Forget();
        offline = c.Offline;
        const QString key = Settings::WebServices.PlacesKey;
        if (c.NoKey)
            Settings::WebServices.PlacesKey.clear();
        const TSuggestions got = autocomplete(QStringLiteral("Oslo"), 0, false);
        EXPECT_TRUE(got.Result.isEmpty()) << c.Name;
        EXPECT_TRUE(got.IDs.isEmpty()) << c.Name;

        std::optional<std::pair<double, double>> at;
        new TGooglePlacesGetDetailsThread(
            [&](TGooglePlacesGetDetailsThread *t) { at = std::make_pair(t->ResultLat(), t->ResultLng()); },
            QStringLiteral("sess"), QStringLiteral("ChIJrdvoJmvExEURqs9EsyY7Tfc"));
        ASSERT_TRUE(qrvltest::waitUntil([&] { return at.has_value(); })) << c.Name;
        // Without an answer both coordinates are 999, which no real latitude or longitude reaches,
        // so a caller can tell this from a position.
        EXPECT_EQ(at->first, 999) << c.Name;
        EXPECT_EQ(at->second, 999) << c.Name;

        const auto place = reverse(10.5, 20.5);
        EXPECT_TRUE(place.Result.isEmpty()) << c.Name;
        EXPECT_TRUE(place.Country.isEmpty()) << c.Name;
        // A failed request leaves no line behind, unlike an answer with an empty result list,
        // which is cached as "?".
        EXPECT_TRUE(cacheLines().isEmpty()) << c.Name;
        EXPECT_EQ(peer.Requests().size() > 0, c.Asks) << c.Name;
        Settings::WebServices.PlacesKey = key;
        offline = false;
    }
}

TEST_F(Places, DetailsGivePosition)
{
    std::optional<std::pair<double, double>> at;
    new TGooglePlacesGetDetailsThread(
        [&](TGooglePlacesGetDetailsThread *t) { at = std::make_pair(t->ResultLat(), t->ResultLng()); },
        QStringLiteral("sess-7"), QStringLiteral("ChIJ rd/ø"));
    ASSERT_TRUE(qrvltest::waitUntil([&] { return at.has_value(); }));
    EXPECT_DOUBLE_EQ(at->first, 69.6492047);
    EXPECT_DOUBLE_EQ(at->second, 18.9553239);
    const QJsonArray seen = peer.Requests("/maps/api/place/details/json");
    ASSERT_EQ(seen.size(), 1);
    // The id is encoded down to its slash: "ChIJ rd/ø" goes out as ChIJ%20rd%2F%C3%B8, so no
    // character of it can be taken for part of the address.
    EXPECT_EQ(seen[0].toObject().value("query").toString(),
              QStringLiteral("place_id=ChIJ%20rd%2F%C3%B8&fields=geometry&sessiontoken=sess-7&key=") +
                  WebServicesPeer::Key);
}

TEST_F(Places, ReverseTakesTheLastCountryAndCachesThePlace)
{
    // Without the file the look-up has to ask the peer, and the list compared below holds just the
    // new line.
    QFile::remove(GeoCacheFileName);
    const auto place = reverse(38.8894, -77.0352123);
    EXPECT_EQ(place.Result, "Washington, DC, USA");
    EXPECT_EQ(place.Country, "US"); // the later of two "country" components
    const QJsonArray seen = peer.Requests("/maps/api/geocode/json");
    ASSERT_EQ(seen.size(), 1);
    // The longitude goes out shortened to -77.035212, while the cache line below keeps all seven
    // decimals.
    EXPECT_TRUE(seen[0].toObject().value("query").toString().startsWith(
        "latlng=38.8894,-77.035212&result_type=locality&key="));
    EXPECT_EQ(cacheLines(), QStringList{"38.8894!-77.0352123=Washington, DC, USA"});

    // No usable result: "?" is cached like a place.
    peer.Control({{"geocode", QJsonObject{{"results", QJsonArray{}}}}});
    EXPECT_EQ(reverse(1.5, 2.5).Result, "?");
    EXPECT_EQ(cacheLines().last(), "1.5!2.5=?");
}

TEST_F(Places, CacheReachCleaningAndTrim)
{
    // With 50!8 stored, a difference of 0.05 in one or both coordinates is still answered from the
    // cache; 0.11 in either one alone leads to a request.
    const struct
    {
        double Lat, Lng;
        bool Asks;
    } reach[] = {
        {50.05, 8.0, false},
        {49.95, 7.95, false},
        {50.11, 8.0, true},
        {50.0, 7.89, true},
    };
    for (const auto &c : reach) {
        // Written anew for each case, since a look-up that asks the peer adds its own line, which
        // could answer the next case.
        writeCache({"50!8=Frankfurt"});
        peer.Forget();
        const auto place = reverse(c.Lat, c.Lng);
        EXPECT_EQ(peer.Requests("/maps/api/geocode").size(), c.Asks ? 1 : 0) << c.Lat << "," << c.Lng;
        EXPECT_EQ(place.Result, c.Asks ? QStringLiteral("Washington, DC, USA") : QStringLiteral("Frankfurt"));
        EXPECT_TRUE(place.Country.isEmpty() != c.Asks); // the cache keeps no country
    }

    // Lines without a "!" after their first character go; the others stay in their order.
    writeCache({"no separator=x", "!8=y", "50!8=Frankfurt", "abc!def=z"});
    peer.Forget();
    // The cleaning is part of the look-up, even when the cache answers it. "!8=y" goes because its
    // "!" comes first; "abc!def=z" stays, as its parts need not be numbers.
    EXPECT_EQ(reverse(50, 8).Result, "Frankfurt");
    EXPECT_EQ(cacheLines(), (QStringList{"50!8=Frankfurt", "abc!def=z"}));

    // A full cache drops its oldest line; a stored position moves to the end.
    QStringList full;
    for (int i = 0; i < 100; ++i)
        full << QStringLiteral("%1!0=Place %1").arg(i);
    full[3] = QStringLiteral("70!70=");
    writeCache(full);
    reverse(70, 70); // its empty place does not count as found: asked and stored again
    QStringList lines = cacheLines();
    ASSERT_EQ(lines.size(), 100);
    EXPECT_EQ(lines.first(), "0!0=Place 0");
    EXPECT_EQ(lines.last(), "70!70=Washington, DC, USA");
    // A new position would make 101 lines, so 0!0 is dropped and 1!0 moves to the front.
    reverse(80, 80);
    lines = cacheLines();
    ASSERT_EQ(lines.size(), 100);
    EXPECT_EQ(lines.first(), "1!0=Place 1");
    EXPECT_EQ(lines.last(), "80!80=Washington, DC, USA");
}

TEST_F(Places, CacheIsUtf8)
{
    QFile::remove(GeoCacheFileName);
    peer.Control({{"geocode", GeocodeAnswer(QString::fromUtf8("Tromsø, Norge"), "NO")}});
    EXPECT_EQ(reverse(69.65, 18.96).Result, QString::fromUtf8("Tromsø, Norge"));
    // Read as raw bytes instead of through cacheLines, which would decode the text and hide the
    // encoding.
    QFile file(GeoCacheFileName);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("69.65!18.96=Troms\xc3\xb8, Norge\r\n"));
    // 0.05 and 0.04 away from the stored position, so within the reach tested above.
    EXPECT_EQ(reverse(69.6, 19.0).Result, QString::fromUtf8("Tromsø, Norge"));
}

} // namespace
} // namespace places_test
