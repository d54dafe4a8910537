// The weather page's place box on the stand-in dialog, with place services that keep every request
// until the test answers it and timers on a clock the test moves: the search after a pause, late
// answers, a chosen suggestion's position, remembered places and their delete icons, the current
// location from the device or the network address, Escape, and the list's pictures.

#include "app/core/language.h"
#include "app/start/settings.h"
#include "mail/model/mail_services.h"
#include "options/dialog/options_dialog.h"
#include "options/dialog/options_weather_page.h"
#include "tests/common/screenshot.h"
#include "tests/items/english_texts.h"
#include "tests/options/dialog/pages_fixture.h"
#include "ui/tabs/tab_timer.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QImage>
#include <QPointer>
#include <QTest>

#include <algorithm>
#include <vector>

using namespace pagestest;

namespace {

// Timers that fire only when the test moves the clock past their due time.
class TWeatherClock
{
public:
    class TTimer : public TabTimer
    {
    public:
        explicit TTimer(TWeatherClock &Clock) : m_clock(Clock) { m_clock.timers.push_back(this); }
        ~TTimer() override { std::erase(m_clock.timers, this); }
        void Start(int ms) override
        {
            interval = ms;
            due = m_clock.now + ms;
            active = true;
        }
        void Stop() override { active = false; }
        bool Active() const override { return active; }
        int Interval() const override { return interval; }
        void SetInterval(int ms) override { interval = ms; }
        bool active = false;
        int interval = 0;
        qint64 due = 0;

    private:
        TWeatherClock &m_clock;
    };

    TWeatherClock()
    {
        SetTabTimerFactory([this] { return std::make_unique<TTimer>(*this); });
    }
    ~TWeatherClock() { SetTabTimerFactory(nullptr); }

    // Moves the clock by ms, firing every timer that falls due on the way, in order.
    void advance(int ms)
    {
        const qint64 target = now + ms;
        for (;;) {
            TTimer *next = nullptr;
            for (TTimer *timer : timers)
                if (timer->active && timer->due <= target && (!next || timer->due < next->due))
                    next = timer;
            if (!next)
                break;
            now = next->due;
            next->active = false;
            if (next->OnTimer)
                next->OnTimer();
        }
        now = target;
    }

    qint64 now = 0;
    std::vector<TTimer *> timers;
};

// The place services: every request is kept until the test answers it.
struct TFakePlaceServices
{
    struct TSearch
    {
        QString Session, Query;
        int Offset = -1;
        QPointer<QObject> Context;
        std::function<void(const QString &, const QString &, const QString &)> Done;
    };
    struct TDetails
    {
        QString Session, PlaceID;
        std::function<void(double, double)> Done;
    };
    struct TReverse
    {
        double Lat = 0, Lng = 0;
        std::function<void(double, double, const QString &)> Done;
    };
    std::vector<TSearch> searches;
    std::vector<TDetails> details;
    std::vector<std::function<void(double, double)>> devices;
    std::vector<std::function<void(bool, double, double)>> addresses;
    std::vector<TReverse> reverses;

    void install()
    {
        TOptionsPageHooks &hooks = OptionsPageHooks();
        hooks.PlacesAutocomplete = [this](const QString &Session, const QString &Query, int Offset,
                                          QObject *Context, auto Done) {
            searches.push_back({Session, Query, Offset, Context, std::move(Done)});
        };
        hooks.PlaceDetails = [this](const QString &Session, const QString &PlaceID, QObject *, auto Done) {
            details.push_back({Session, PlaceID, std::move(Done)});
        };
        hooks.DevicePosition = [this](QObject *, auto Done) { devices.push_back(std::move(Done)); };
        hooks.IPLocation = [this](QObject *, auto Done) { addresses.push_back(std::move(Done)); };
        hooks.ReverseGeocode = [this](double Lat, double Lng, QObject *, auto Done) {
            reverses.push_back({Lat, Lng, std::move(Done)});
        };
    }
};

// What the page said in message boxes.
struct TShownMessages
{
    std::vector<std::pair<QString, QString>> shown; // text, caption
    decltype(OptionsMessageBox) saved = OptionsMessageBox;
    TShownMessages()
    {
        OptionsMessageBox = [this](QWidget *, const QString &text, const QString &caption, unsigned) {
            shown.emplace_back(text, caption);
            return IDOK;
        };
    }
    ~TShownMessages() { OptionsMessageBox = saved; }
};

// The settings the weather page reads, kept and restored.
struct TWeatherSettings
{
    QStringList history = Settings::TasksWeatherLocHistory;
    Settings::TTasksSection tasks = Settings::Tasks;
    bool offline = MailServices::OfflineMode;
    ~TWeatherSettings()
    {
        Settings::TasksWeatherLocHistory = history;
        Settings::Tasks = tasks;
        MailServices::OfflineMode = offline;
    }
};

// The stand-in dialog showing the weather page with the page's behaviour attached.
class WeatherPage : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Settings::TasksWeatherLocHistory = {"Berlin=52.52;13.405", "Wien=48.2;16.37", "Nowhere=12.5",
                                            "Bad=north;16"};
        Settings::Tasks.WeatherLocation = QStringLiteral("Berlin");
        Settings::Tasks.WeatherWeatherLat = 52.52;
        Settings::Tasks.WeatherWeatherLng = 13.405;
        Settings::Tasks.WeatherCurrLocation.clear();
        Settings::Tasks.WeatherWeatherCurrLat = Settings::Tasks.WeatherWeatherCurrLng = 999;
        MailServices::OfflineMode = false;
        services.install();
        pages.appearance->hide();
        pages.weather->show();
        pages.dialog.resize(560, 380);
        pages.attach();
        for (auto &behaviour : pages.behaviours)
            if (auto *weather = dynamic_cast<TWeatherPageBehaviour *>(behaviour.get()))
                page = weather;
        ASSERT_NE(page, nullptr);
        box = pages.get<QComboBox>("WeatherLocationCB");
        pages.dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&pages.dialog));
    }

    // Types text at the end of the box, as keys.
    void type(const QString &text)
    {
        box->lineEdit()->setFocus();
        box->lineEdit()->end(false);
        QTest::keyClicks(box->lineEdit(), text);
    }
    void clear()
    {
        box->lineEdit()->selectAll();
        QTest::keyClick(box->lineEdit(), Qt::Key_Backspace);
    }
    bool listOpen() const { return box->view()->isVisible(); }
    void openList()
    {
        box->showPopup();
        ASSERT_TRUE(QTest::qWaitFor([this] { return listOpen(); }, 5000));
    }
    void clickEntry(int row, int x = -1)
    {
        QAbstractItemView *view = box->view();
        QRect rect = view->visualRect(view->model()->index(row, 0));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                          QPoint(x < 0 ? rect.center().x() : x, rect.center().y()));
    }
    // The list closed and its close-up ran.
    void waitClosed()
    {
        ASSERT_TRUE(QTest::qWaitFor([this] { return !listOpen() && !page->ListOpen(); }, 5000));
    }
    QString label(const char *name) { return pages.get<QLabel>(name)->text(); }

    TWeatherSettings saved;
    EnglishTexts texts;
    TWeatherClock clock;
    TFakePlaceServices services;
    TShownMessages messages;
    TPagesFixture pages;
    TWeatherPageBehaviour *page = nullptr;
    QComboBox *box = nullptr;
};

} // namespace

TEST(WeatherPlaceRules, RememberedPlaceValues)
{
    struct Case
    {
        const char *value;
        bool place;
        double lat, lng;
    } cases[] = {
        {"52.52;13.405", true, 52.52, 13.405},
        {" -33.9 ; 151.2 ", true, -33.9, 151.2},
        {"12.5", false, 999, 999},
        {"", false, 999, 999},
        {"north;16", true, 999, 16},
        {"52,5;13", true, 999, 13}, // a comma is no decimal point where the user's format has none
    };
    for (const Case &c : cases) {
        double lat = 999, lng = 999;
        EXPECT_EQ(WeatherPlacePosition(QString::fromUtf8(c.value), lat, lng), c.place) << c.value;
        EXPECT_DOUBLE_EQ(lat, c.lat) << c.value;
        EXPECT_DOUBLE_EQ(lng, c.lng) << c.value;
    }
    // A place written in the user's format reads too.
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    double lat = 999, lng = 999;
    EXPECT_TRUE(WeatherPlacePosition(QStringLiteral("52,5;13,25"), lat, lng));
    QLocale::setDefault(saved);
    EXPECT_DOUBLE_EQ(lat, 52.5);
    EXPECT_DOUBLE_EQ(lng, 13.25);
}

TEST(WeatherPlaceRules, StripAndReverseLookUp)
{
    struct Strip
    {
        int index, count;
        bool suggesting, text, strip;
    } strips[] = {
        {4, 5, true, true, true},  {6, 7, true, true, true},   {5, 7, true, true, false},
        {3, 4, true, true, false}, {6, 7, true, false, false}, {6, 7, false, true, false},
    };
    for (const Strip &s : strips) {
        EXPECT_EQ(WeatherEntryHasStrip(s.index, s.count, s.suggesting, s.text), s.strip)
            << s.index << "/" << s.count;
        EXPECT_EQ(WeatherEntryHeight(13, s.index, s.count, s.suggesting, s.text, 18), s.strip ? 35 : 17);
    }
    struct Reverse
    {
        double lat, lng;
        const char *cached;
        bool ask;
    } reverses[] = {
        {48.0, 11.0, "Munich", false}, {48.09, 11.0, "Munich", false}, {48.15, 11.0, "Munich", true},
        {48.0, 10.85, "Munich", true}, {48.0, 11.0, "", true},
    };
    for (const Reverse &r : reverses)
        EXPECT_EQ(WeatherNeedsReverseLookup(r.lat, r.lng, QString::fromUtf8(r.cached), 48.0, 11.0), r.ask)
            << r.lat << " " << r.lng << " " << r.cached;
}

// The place and its position show when the page opens; a current location without position
// keeps its name, any other place without one is no place.
TEST_F(WeatherPage, ShowsTheChosenPlace)
{
    EXPECT_EQ(box->currentText(), QStringLiteral("Berlin"));
    EXPECT_EQ(label("WeatherLatLbl"), QStringLiteral("Latitude: ") + QLocale().toString(52.52, 'f', 4));
    EXPECT_EQ(label("WeatherLngLbl"), QStringLiteral("Longitude: ") + QLocale().toString(13.405, 'f', 4));
    struct Case
    {
        QString name;
        double lat;
        QString cached, shown, kept;
    } cases[] = {
        {LangText(8214), 999, QString(), LangText(8214), LangText(8214)},
        {LangText(8214), 48.1, QStringLiteral("Munich"), LangText(8214) + QStringLiteral(" (Munich)"),
         LangText(8214)},
        {QStringLiteral("Paris"), 999, QString(), QString(), QString()},
        {QStringLiteral("0"), 48.1, QString(), QString(), QStringLiteral("0")},
    };
    for (const Case &c : cases) {
        Settings::Tasks.WeatherCurrLocation = c.cached;
        page->SetWeatherLocation(c.name, c.lat, 11.5);
        EXPECT_EQ(box->currentText(), c.shown) << c.name.toStdString();
        EXPECT_EQ(page->LocationName(), c.kept) << c.name.toStdString();
        const bool positioned = c.lat != 999 && c.name != QLatin1String("0");
        EXPECT_EQ(label("WeatherLatLbl").endsWith(LangText(6666)), !positioned) << c.name.toStdString();
        EXPECT_EQ(pages.dialog.property("FLocationName").toString(), c.kept);
    }
}

// Each pause of 200 ms after the last key starts one search with the box's text; keys within the
// pause start none.
TEST_F(WeatherPage, OneSearchPerPause)
{
    struct Step
    {
        const char *keys;
        int wait;
        size_t searches;
    } steps[] = {
        {"L", 100, 0}, {"y", 150, 0}, {"o", 199, 0}, {"", 1, 1}, {"n", 200, 2}, {"", 1000, 2},
    };
    clear();
    for (const Step &s : steps) {
        type(QString::fromUtf8(s.keys));
        clock.advance(s.wait);
        EXPECT_EQ(services.searches.size(), s.searches) << s.keys << " +" << s.wait;
    }
    ASSERT_EQ(services.searches.size(), 2u);
    EXPECT_EQ(services.searches[0].Query, QStringLiteral("Lyo"));
    EXPECT_EQ(services.searches[0].Offset, 3);
    EXPECT_EQ(services.searches[1].Query, QStringLiteral("Lyon"));
    EXPECT_EQ(services.searches[1].Session, page->PlaceSessionToken());
    EXPECT_FALSE(page->PlaceSessionToken().isEmpty());
    // While the search runs the list shows the text with room for the suggestions.
    EXPECT_TRUE(listOpen());
    EXPECT_EQ(box->count(), 7);
    EXPECT_EQ(box->itemText(0), QStringLiteral("Lyon"));
}

// An answer for a text the user has typed on from is dropped; the answer for the text shown fills
// the list, its last entry carrying the attribution.
TEST_F(WeatherPage, LateAnswerIsDropped)
{
    clear();
    type(QStringLiteral("Par"));
    clock.advance(200);
    type(QStringLiteral("i"));
    ASSERT_EQ(services.searches.size(), 1u);
    services.searches[0].Done(QStringLiteral("Par"), QStringLiteral("Parma, Italy\r\nParis, France"),
                              QStringLiteral("id-parma\r\nid-paris"));
    EXPECT_EQ(box->itemText(0), QStringLiteral("Pari"));
    EXPECT_EQ(box->count(), 7);
    clock.advance(200);
    ASSERT_EQ(services.searches.size(), 2u);
    services.searches[1].Done(
        QStringLiteral("Pari"),
        QStringLiteral("Paris, France\r\nParis, TX, USA\r\nParigi\r\nParis Hills\r\nParisot"),
        QStringLiteral("p1\r\np2\r\np3\r\np4\r\np5"));
    ASSERT_EQ(box->count(), 5);
    EXPECT_EQ(box->itemText(1), QStringLiteral("Paris, TX, USA"));
    EXPECT_EQ(box->currentText(), QStringLiteral("Pari"));
    EXPECT_EQ(box->itemData(4, Qt::UserRole + 1).toInt(), 1);
    EXPECT_FALSE(box->itemData(3, Qt::UserRole + 1).isValid());
    EXPECT_TRUE(page->Suggesting());
    EXPECT_TRUE(listOpen());
}

// A chosen suggestion is looked up in the same session: with a position it becomes the place and
// the session ends; without one the user is told and no place is set.
TEST_F(WeatherPage, ChosenSuggestionIsLookedUp)
{
    struct Case
    {
        const char *what;
        double lat, lng;
        QString name;
        size_t messages;
    } cases[] = {
        {"found", 48.8566, 2.3522, QStringLiteral("Paris, TX, USA"), 0},
        {"no position", 999, 999, QString(), 1},
    };
    for (const Case &c : cases) {
        messages.shown.clear();
        clear();
        type(QStringLiteral("Pari"));
        clock.advance(200);
        ASSERT_FALSE(services.searches.empty());
        const QString session = page->PlaceSessionToken();
        services.searches.back().Done(QStringLiteral("Pari"),
                                      QStringLiteral("Paris, France\r\nParis, TX, USA"),
                                      QStringLiteral("p1\r\np2"));
        ASSERT_TRUE(listOpen());
        clickEntry(1);
        waitClosed();
        ASSERT_EQ(services.details.size(), 1u) << c.what;
        EXPECT_EQ(services.details[0].PlaceID, QStringLiteral("p2"));
        EXPECT_EQ(services.details[0].Session, session);
        // The remembered places are back in the list, the chosen text in the box while the position
        // is asked.
        EXPECT_FALSE(page->Suggesting());
        EXPECT_EQ(box->count(), 5);
        clock.advance(10);
        EXPECT_EQ(box->currentText(), QStringLiteral("Paris, TX, USA"));
        EXPECT_EQ(box->lineEdit()->selectedText(), QStringLiteral("Paris, TX, USA"));
        services.details[0].Done(c.lat, c.lng);
        services.details.clear();
        EXPECT_EQ(page->LocationName(), c.name) << c.what;
        EXPECT_EQ(page->LocationLat(), c.lat) << c.what;
        EXPECT_EQ(box->currentText(), c.name) << c.what;
        ASSERT_EQ(messages.shown.size(), c.messages) << c.what;
        if (c.messages) {
            EXPECT_EQ(messages.shown[0].first, LangText(8205));
            EXPECT_EQ(messages.shown[0].second, LangText(8200));
            EXPECT_EQ(page->PlaceSessionToken(), session);
        } else {
            EXPECT_NE(page->PlaceSessionToken(), session);
            EXPECT_EQ(label("WeatherLatLbl"),
                      QStringLiteral("Latitude: ") + QLocale().toString(48.8566, 'f', 4));
        }
        // The write-back after the list closed changes nothing more.
        clock.advance(10);
        EXPECT_EQ(box->currentText(), c.name) << c.what;
    }
}

// Emptying the box while suggestions are shown closes the list and chooses none of them.
TEST_F(WeatherPage, EmptiedSearchChoosesNothing)
{
    clear();
    type(QStringLiteral("Nan"));
    clock.advance(200);
    ASSERT_EQ(services.searches.size(), 1u);
    services.searches[0].Done(QStringLiteral("Nan"), QStringLiteral("Nantes, France\r\nNancy, France"),
                              QStringLiteral("n1\r\nn2"));
    ASSERT_TRUE(listOpen());
    box->lineEdit()->selectAll();
    QTest::keyClick(box->lineEdit(), Qt::Key_Backspace);
    waitClosed();
    clock.advance(10);
    EXPECT_TRUE(services.details.empty());
    EXPECT_FALSE(page->Suggesting());
    EXPECT_EQ(box->count(), 5);
    EXPECT_EQ(box->currentText(), QString());
    EXPECT_TRUE(page->LocationName().isEmpty());
}

// A remembered place gives its stored position; one stored without ";" is no place.
TEST_F(WeatherPage, RememberedPlaces)
{
    struct Case
    {
        int row;
        QString name;
        double lat, lng;
    } cases[] = {
        {1, QStringLiteral("Wien"), 48.2, 16.37},
        {2, QString(), 999, 999},
        {3, QString(), 999, 999}, // an unreadable latitude leaves no position
        {0, QStringLiteral("Berlin"), 52.52, 13.405},
    };
    for (const Case &c : cases) {
        openList();
        ASSERT_EQ(box->count(), 5);
        clickEntry(c.row);
        waitClosed();
        EXPECT_EQ(page->LocationName(), c.name) << c.row;
        EXPECT_EQ(page->LocationLat(), c.lat) << c.row;
        EXPECT_EQ(page->LocationLng(), c.lng) << c.row;
        EXPECT_EQ(box->currentText(), c.name) << c.row;
    }
    EXPECT_TRUE(services.details.empty());
    EXPECT_TRUE(services.devices.empty());
}

// The delete icon removes its place and the list stays open; OK drops it from the stored list.
TEST_F(WeatherPage, DeleteIconRemovesAPlace)
{
    openList();
    ASSERT_TRUE(QTest::qWaitFor([this] { return page->DeleteIconLeft() > 0; }, 5000));
    clickEntry(1, page->DeleteIconLeft() + 6);
    EXPECT_EQ(box->count(), 4);
    EXPECT_EQ(box->itemText(1), QStringLiteral("Nowhere"));
    EXPECT_TRUE(listOpen());
    EXPECT_TRUE(services.devices.empty());
    box->hidePopup();
    waitClosed();
    EXPECT_EQ(page->LocationName(), QStringLiteral("Berlin"));
    ASSERT_TRUE(pages.ok());
    EXPECT_EQ(Settings::TasksWeatherLocHistory,
              QStringList({"Berlin=52.52;13.405", "Nowhere=12.5", "Bad=north;16"}));
    EXPECT_EQ(box->count(), 4);
}

// The current location: the device first, then the network address; named by a reverse look-up
// unless the cached name is near; with neither position the user is told (text 8220) and the
// button restores the earlier place, the list's entry leaves the current location unknown.
TEST_F(WeatherPage, CurrentLocation)
{
    struct Case
    {
        const char *what;
        bool fromList;
        double device;  // latitude from the device, 999 none
        int address;    // -1 not asked, 0 not found, 1 found at 47.0/8.0
        QString cached; // the cached name at 48.0/11.0
        QString name;
        double lat;
        bool reverse;
        bool message;
    } cases[] = {
        {"device, no cache", false, 50.0, -1, QString(), LangText(8214), 50.0, true, false},
        {"device, near cache", false, 48.05, -1, QStringLiteral("Munich"), LangText(8214), 48.05, false,
         false},
        {"address", false, 999, 1, QString(), LangText(8214), 47.0, true, false},
        {"nothing, button", false, 999, 0, QString(), QStringLiteral("Berlin"), 52.52, false, true},
        {"nothing, list", true, 999, 0, QString(), LangText(8214), 999, false, true},
    };
    for (const Case &c : cases) {
        page->SetWeatherLocation(QStringLiteral("Berlin"), 52.52, 13.405);
        Settings::Tasks.WeatherCurrLocation = c.cached;
        Settings::Tasks.WeatherWeatherCurrLat = 48.0;
        Settings::Tasks.WeatherWeatherCurrLng = 11.0;
        services = {};
        services.install();
        messages.shown.clear();
        if (c.fromList) {
            openList();
            clickEntry(box->count() - 1);
            waitClosed();
        } else {
            QTest::mouseClick(pages.get<QPushButton>("WeatherLocBtn"), Qt::LeftButton);
        }
        ASSERT_EQ(services.devices.size(), 1u) << c.what;
        EXPECT_TRUE(page->Locating());
        services.devices[0](c.device, c.device == 999 ? 999 : 11.0);
        ASSERT_EQ(services.addresses.size(), c.address < 0 ? 0u : 1u) << c.what;
        if (c.address >= 0)
            services.addresses[0](c.address == 1, c.address == 1 ? 47.0 : 999, c.address == 1 ? 8.0 : 999);
        EXPECT_EQ(page->LocationName(), c.name) << c.what;
        EXPECT_EQ(page->LocationLat(), c.lat) << c.what;
        ASSERT_EQ(services.reverses.size(), c.reverse ? 1u : 0u) << c.what;
        ASSERT_EQ(messages.shown.size(), c.message ? 1u : 0u) << c.what;
        if (c.message) {
            EXPECT_EQ(messages.shown[0].first, LangText(8220));
            EXPECT_EQ(messages.shown[0].second, LangText(80));
        }
        if (c.reverse) {
            EXPECT_TRUE(page->Locating());
            services.reverses[0].Done(services.reverses[0].Lat, services.reverses[0].Lng,
                                      QStringLiteral("Zug"));
            EXPECT_EQ(Settings::Tasks.WeatherCurrLocation, QStringLiteral("Zug"));
            EXPECT_EQ(box->currentText(), LangText(8214) + QStringLiteral(" (Zug)")) << c.what;
            EXPECT_EQ(box->itemText(box->count() - 1), LangText(8214) + QStringLiteral(" (Zug)"));
        }
        EXPECT_FALSE(page->Locating()) << c.what;
    }
}

// Escape closes the search list and brings back the place and the remembered entries.
TEST_F(WeatherPage, EscapeRestores)
{
    box->lineEdit()->setFocus();
    box->lineEdit()->selectAll();
    QTest::keyClicks(box->lineEdit(), QStringLiteral("Ham"));
    clock.advance(200);
    ASSERT_EQ(services.searches.size(), 1u);
    services.searches[0].Done(QStringLiteral("Ham"), QStringLiteral("Hamburg\r\nHamm"),
                              QStringLiteral("h1\r\nh2"));
    ASSERT_TRUE(listOpen());
    QTest::keyClick(box->view(), Qt::Key_Escape);
    waitClosed();
    EXPECT_FALSE(page->Suggesting());
    EXPECT_EQ(box->count(), 5);
    EXPECT_EQ(box->currentText(), QStringLiteral("Berlin"));
    EXPECT_EQ(page->LocationName(), QStringLiteral("Berlin"));
    EXPECT_EQ(page->LocationLat(), 52.52);
    EXPECT_EQ(box->lineEdit()->selectedText(), QStringLiteral("Berlin"));
    // Nothing is looked up after the list went (its close-up would be queued).
    QCoreApplication::processEvents();
    EXPECT_TRUE(services.details.empty());
}

// Offline, a new text asks to go online; staying offline empties the box and searches nothing.
TEST_F(WeatherPage, OfflineTypingAsksToGoOnline)
{
    struct Case
    {
        bool goOnline;
        size_t searches;
        QString text;
    } cases[] = {{false, 0, QString()}, {true, 1, QStringLiteral("Rom")}};
    for (const Case &c : cases) {
        MailServices::OfflineMode = true;
        int asked = 0;
        OptionsPageHooks().CheckOnline = [&](QWidget *) {
            ++asked;
            MailServices::OfflineMode = !c.goOnline;
            return c.goOnline;
        };
        services.searches.clear();
        clear();
        type(QStringLiteral("Rom"));
        clock.advance(200);
        EXPECT_GE(asked, 1);
        EXPECT_EQ(services.searches.size(), c.searches);
        EXPECT_EQ(box->currentText(), c.text);
        if (listOpen())
            QTest::keyClick(box->view(), Qt::Key_Escape);
        waitClosed();
    }
}

// The switch enables the place controls, however it is toggled.
TEST_F(WeatherPage, SwitchEnablesThePlace)
{
    auto *check = pages.get<QCheckBox>("WeatherCB");
    for (bool on : {false, true}) {
        // Toggled as a screen reader toggles it, without a click.
        check->setChecked(on);
        for (const char *name :
             {"WeatherLocationCB", "WeatherLocBtn", "WeatherLatLbl", "WeatherTempRG", "WeatherLocalUSCB"})
            EXPECT_EQ(pages.get<QWidget>(name)->isEnabled(), on) << name;
    }
}

// The open list as a person sees it: suggestions with the attribution strip, and the remembered
// places with their delete icons.
TEST_F(WeatherPage, ListScreenshots)
{
    clear();
    type(QStringLiteral("Spring"));
    clock.advance(200);
    ASSERT_EQ(services.searches.size(), 1u);
    services.searches[0].Done(QStringLiteral("Spring"),
                              QStringLiteral("Springfield, IL, USA\r\nSpringfield, MO, USA\r\nSpringe, "
                                             "Germany\r\nSpringbok, South Africa\r\nSpring Hill, FL, USA"),
                              QStringLiteral("s1\r\ns2\r\ns3\r\ns4\r\ns5"));
    ASSERT_TRUE(listOpen());
    QWidget *list = box->view()->parentWidget();
    const auto inList = [&](const QRect &rect) {
        return QRect(box->view()->viewport()->mapTo(list, rect.topLeft()), rect.size());
    };
    const auto entryRect = [&](int row) { return box->view()->visualRect(box->model()->index(row, 0)); };
    // The list is laid out again for the taller last entry before it is pictured.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return entryRect(4).height() > entryRect(0).height() &&
                   box->view()->viewport()->rect().contains(entryRect(4));
        },
        5000));
    qrvltest::saveScreenshot(list, QStringLiteral("options_weather_place_results"));
    const QImage resultsImage = list->grab().toImage();
    const QRect last = inList(entryRect(4));
    // The attribution picture sits at the right end of the strip under the last suggestion.
    EXPECT_GT(qrvltest::inkedPixels(resultsImage, QRect(last.right() - 24, last.bottom() - 16, 20, 14)), 10);
    QTest::keyClick(box->view(), Qt::Key_Escape);
    waitClosed();

    openList();
    ASSERT_TRUE(QTest::qWaitFor([this] { return page->DeleteIconLeft() > 0; }, 5000));
    qrvltest::saveScreenshot(list, QStringLiteral("options_weather_place_remembered"));
    const QImage rememberedImage = list->grab().toImage();
    const int iconLeft = inList(QRect(page->DeleteIconLeft() + 4, 0, 12, 1)).left();
    const QRect first = inList(box->view()->visualRect(box->model()->index(1, 0)));
    EXPECT_GT(
        qrvltest::inkedPixels(rememberedImage, QRect(iconLeft, first.top() + 1, 12, first.height() - 2)), 4);
    const QRect current = inList(box->view()->visualRect(box->model()->index(box->count() - 1, 0)));
    EXPECT_EQ(
        qrvltest::inkedPixels(rememberedImage, QRect(iconLeft, current.top() + 1, 12, current.height() - 2)),
        0);
    box->hidePopup();
    waitClosed();
}
