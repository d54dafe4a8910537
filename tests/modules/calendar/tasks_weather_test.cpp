// The weather in the calendar window on a real database: the forecast requested by a data update
// and handed over from the download thread, today's icon and temperature in the captions of the
// day, week agenda, month and year views, the hint and the places menu over an icon, a month
// day's more sign opening its day view, a forecast replaced in the middle of a caption; screenshots.
#include "tests/modules/calendar/calendar_test_dates.h"
#include "tests/modules/calendar/calendar_window_fixture.h"
#include "tests/common/screenshot.h"
#include "tests/common/wait_until.h"

#include "app/core/language.h"
#include "app/utils/weather_data.h"
#include "app/widgets/window_look.h"
#include "controls/planner/day_planner.h"
#include "controls/planner/display_items.h"
#include "controls/planner/month_planner.h"
#include "controls/planner/week_planner.h"
#include "controls/planner/year_planner.h"
#include "modules/calendar/editor/calendar_services.h"
#include "modules/calendar/weather_hint.h"
#include "modules/calendar/weather_icons.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QLabel>
#include <QCursor>
#include <QScreen>
#include <QMenu>
#include <QPaintEngine>
#include <QPaintDevice>
#include <QTest>

#include <atomic>
#include <memory>
#include <thread>

namespace calendartest {
namespace {

constexpr TDateTime weatherTestHour = 1.0 / 24.0;

// The window's clock, which the fixture sets.
TDateTime weatherTestNow()
{
    return PlannerNow();
}

// Hourly records from yesterday to twelve days ahead; each day its own six-hour symbol, today's
// six-hour range 18-22 °C (a mean of 20).
std::shared_ptr<TWeatherData> forecast(double Mean = 20)
{
    static const char *const codes[] = {
        "partlycloudy_day", "rain",  "clearsky_day",        "snow", "cloudy",
        "fair_day",         "sleet", "heavyrainandthunder", "fog",  "lightrainshowers_day"};
    auto data = std::make_shared<TWeatherData>();
    const TDateTime today = std::floor(weatherTestNow());
    data->FUpdatedAt = weatherTestNow();
    for (int h = -24; h <= 24 * 12; ++h) {
        TWeatherTimeData r;
        r.FDateTime = today + h * weatherTestHour;
        const int day = int(std::floor(double(h) / 24));
        r.FNext6HoursIcon = QLatin1String(codes[(day + 10) % 10]);
        r.FNext6HoursMinAirTemperature = Mean - 2;
        r.FNext6HoursMaxAirTemperature = Mean + 2;
        r.FAirTemperature = Mean;
        r.FWindFromDirection = 200;
        r.FWindSpeed = 4;
        r.FRelativeHumidity = 60;
        r.FNext6HoursPrecAmmount = 1.5;
        data->Add(r);
    }
    return data;
}

class WeatherWindowTest : public CalendarWindowTest
{
protected:
    void SetUp() override
    {
        CalendarWindowTest::SetUp();
        // The requests wait here for the test to answer them, as a download would.
        WeatherHooks().RequestWeatherData = [this](TWeatherReceived Done) {
            requests.push_back(std::move(Done));
        };
        Settings::Tasks.WeatherEnabled = true;
        Settings::Tasks.AlternativeCalendar = 0;
        // Today's captions show a temperature only while the search for now's record ends today,
        // that is before the day's last half hour: the window's clock stands at today's noon.
        setClock(12);
    }
    void TearDown() override
    {
        SetPlannerClock({});
        CalendarServices().WeatherPMPopup = {};
        CalendarWindowTest::TearDown();
        SetCurrentWeather(nullptr);
        WeatherHooks() = {};
        requests.clear();
        ApplyProgramLook(false);
    }
    void openIn(int Mode)
    {
        open(weatherTestNow());
        form->SwitchViewMode(Mode);
        waitIdle();
        form->PopupHintHook = [this](QPoint, const QString &Text, bool) { hints.append(Text); };
    }
    // The window's clock at an hour of today (the system's date).
    static void setClock(double Hour)
    {
        const TDateTime at =
            std::floor(qrvl::QDateTimeToDateTime(QDateTime::currentDateTime())) + Hour * weatherTestHour;
        SetPlannerClock([at] { return at; });
    }
    // Paints the active planner as the user sees it.
    QImage shown() const { return form->ActivePlanner()->viewport()->grab().toImage(); }
    // The weather rectangle the planner keeps for a day; empty when it has none.
    static QRect iconRectOf(TSPBasePlanner *P, TDateTime Day)
    {
        for (size_t i = 0; i < P->WeatherIconDates.size() && i < P->WeatherIconRects.size(); ++i)
            if (std::floor(P->WeatherIconDates[i]) == std::floor(Day))
                return P->WeatherIconRects[i];
        return QRect();
    }

    std::vector<TWeatherReceived> requests;
    QStringList hints;
};

TEST_F(WeatherWindowTest, ADataUpdateDropsTheForecastAndTheAnswerFromTheDownloadThreadShows)
{
    openIn(TTasksForm::vmMonth);
    ASSERT_EQ(requests.size(), 1u) << "opening the window asked for a forecast";
    SetCurrentWeather(forecast());
    (void)shown();
    ASSERT_FALSE(iconRectOf(form->ActivePlanner(), weatherTestNow()).isEmpty());

    form->UpdateData();
    waitIdle();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(CurrentWeather(), nullptr) << "the old forecast went before the new one was asked for";
    (void)shown();
    EXPECT_TRUE(form->ActivePlanner()->WeatherIconRects.empty()) << "no weather until the answer";

    // The answer comes from another thread; the user-interface thread swaps it in.
    const std::shared_ptr<TWeatherData> fresh = forecast();
    std::thread download([&] { requests.back()(fresh); });
    ASSERT_TRUE(qrvltest::waitUntil([&] { return CurrentWeather() == fresh; }));
    download.join();
    ASSERT_TRUE(qrvltest::waitUntil([&] {
        (void)shown();
        return !iconRectOf(form->ActivePlanner(), weatherTestNow()).isEmpty();
    }));

    // A forecast made ten days ago is not shown.
    auto stale = forecast();
    stale->FUpdatedAt = weatherTestNow() - 10;
    form->ReloadWeather();
    ASSERT_EQ(requests.size(), 3u);
    std::atomic<bool> answered = false;
    std::thread late([&] {
        requests.back()(stale);
        answered = true;
    });
    // The download thread waits for the hand-over: keep the events running until it returns.
    const bool done = qrvltest::waitUntil([&] { return answered.load(); });
    late.join();
    ASSERT_TRUE(done);
    EXPECT_EQ(CurrentWeather(), nullptr);
}

TEST_F(WeatherWindowTest, AnAnswerAfterTheWindowClosedIsStillTheProgramsForecast)
{
    openIn(TTasksForm::vmDay);
    ASSERT_FALSE(requests.empty());
    form.reset();
    const std::shared_ptr<TWeatherData> fresh = forecast();
    std::thread download([&] { requests.back()(fresh); });
    ASSERT_TRUE(qrvltest::waitUntil([&] { return CurrentWeather() == fresh; }));
    download.join();
}

TEST_F(WeatherWindowTest, EachViewShowsTodaysIconAndTemperatureAndNothingBeforeToday)
{
    openIn(TTasksForm::vmDay);
    const TDateTime today = std::floor(weatherTestNow());
    const struct
    {
        int Mode;
        const char *Name;
        int IconWidth; // the icon alone
    } views[] = {{TTasksForm::vmDay, "day", 24},
                 {TTasksForm::vmWeekAgenda, "week agenda", 22},
                 {TTasksForm::vmMonth, "month", 16},
                 {TTasksForm::vmYear, "year", 14}};
    // In the day's last half hour the search for now's record ends tomorrow: today's caption shows
    // the icon without a temperature.
    for (const double hour : {12.0, 23.75}) {
        SCOPED_TRACE(hour);
        setClock(hour);
        SetCurrentWeather(forecast());
        for (const auto &v : views) {
            SCOPED_TRACE(v.Name);
            form->SwitchViewMode(v.Mode);
            waitIdle();
            TSPBasePlanner *planner = form->ActivePlanner();
            (void)shown();
            const QRect icon = iconRectOf(planner, today);
            ASSERT_FALSE(icon.isEmpty()) << "today has its weather";
            EXPECT_EQ(std::floor(planner->DateOfWeatherIcon(icon.center())), today);
            for (TDateTime d : planner->WeatherIconDates)
                EXPECT_GE(std::floor(d), today) << "no weather before today";
            // The temperature widens today's rectangle beyond the icon; the year view has none.
            EXPECT_EQ(icon.width() > v.IconWidth, hour < 23.5 && v.Mode != TTasksForm::vmYear)
                << icon.width();
            const QRect tomorrow = iconRectOf(planner, today + 1);
            if (!tomorrow.isEmpty())
                EXPECT_EQ(tomorrow.width(), v.IconWidth) << "a later day: the icon alone";
        }
    }
    setClock(12);

    // With lunar dates the year view has no room for the weather.
    Settings::Tasks.AlternativeCalendar = 1;
    form->UpdateData();
    waitIdle();
    SetCurrentWeather(forecast());
    form->SwitchViewMode(TTasksForm::vmYear);
    waitIdle();
    (void)shown();
    EXPECT_TRUE(form->ActivePlanner()->WeatherIconRects.empty());
    form->SwitchViewMode(TTasksForm::vmMonth);
    waitIdle();
    (void)shown();
    EXPECT_FALSE(iconRectOf(form->ActivePlanner(), today).isEmpty()) << "the month view keeps it";
}

TEST_F(WeatherWindowTest, TheIconIsTodaysRecordsSymbol)
{
    openIn(TTasksForm::vmDay);
    // Today rain, every other day fog: today's icon must be the rain icon.
    auto data = forecast();
    auto rainy = std::make_shared<TWeatherData>();
    rainy->FUpdatedAt = data->FUpdatedAt;
    for (const TWeatherTimeData &r : *data) {
        TWeatherTimeData copy = r;
        copy.FNext6HoursIcon = std::floor(r.FDateTime) == std::floor(weatherTestNow())
                                   ? QStringLiteral("rain")
                                   : QStringLiteral("fog");
        rainy->Add(copy);
    }
    SetCurrentWeather(rainy);
    const QImage image = shown();
    const QRect icon = iconRectOf(form->DayViewDP, weatherTestNow());
    ASSERT_FALSE(icon.isEmpty());
    // The day view draws the 20-pixel icon 3 pixels below the rectangle's top at its left.
    const QImage drawn = image.copy(QRect(icon.right() + 1 - 4 - 20, icon.top() + 3, 20, 20))
                             .convertToFormat(QImage::Format_ARGB32);
    const auto distance = [&](const char *Code) {
        const QImage art = WeatherIcons20IL().Image(WeatherIconIndex(QLatin1String(Code)));
        qint64 sum = 0;
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 20; ++x)
                if (qAlpha(art.pixel(x, y)) == 255)
                    sum += std::abs(qRed(art.pixel(x, y)) - qRed(drawn.pixel(x, y))) +
                           std::abs(qBlue(art.pixel(x, y)) - qBlue(drawn.pixel(x, y)));
        return sum;
    };
    EXPECT_LT(distance("rain"), distance("fog"));
    EXPECT_LT(distance("rain"), distance("partlycloudy_day"));
}

TEST_F(WeatherWindowTest, HoverShowsTheWeatherHintRightClickThePlacesMenu)
{
    openIn(TTasksForm::vmMonth);
    SetCurrentWeather(forecast());
    TSPBasePlanner *planner = form->ActivePlanner();
    (void)shown();
    const TDateTime today = std::floor(weatherTestNow());
    const QRect icon = iconRectOf(planner, today);
    ASSERT_FALSE(icon.isEmpty());

    QTest::mouseMove(planner->viewport(), QPoint(2, 2));
    hints.clear();
    QTest::mouseMove(planner->viewport(), icon.center());
    ASSERT_FALSE(hints.isEmpty());
    const QString hint = hints.last();
    EXPECT_TRUE(hint.contains(LangText(8217))) << hint.toStdString();
    EXPECT_TRUE(hint.contains(LangText(8227))) << hint.toStdString();
    EXPECT_TRUE(hint.contains(QStringLiteral("60%"))) << hint.toStdString();

    // Without a forecast the icons go and the same point shows no weather.
    SetCurrentWeather(nullptr);
    (void)shown();
    EXPECT_EQ(planner->DateOfWeatherIcon(icon.center()), 0);
    hints.clear();
    QTest::mouseMove(planner->viewport(), icon.center() + QPoint(1, 0));
    for (const QString &h : hints)
        EXPECT_FALSE(h.contains(LangText(8227))) << h.toStdString();

    // The places menu opens only over an icon, and only when the program fills it.
    SetCurrentWeather(forecast());
    (void)shown();
    QRect again = iconRectOf(planner, today);
    ASSERT_FALSE(again.isEmpty());
    QTest::mouseClick(planner->viewport(), Qt::RightButton, {}, again.center());
    QApplication::processEvents();
    QList<QMenu *> filled;
    CalendarServices().WeatherPMPopup = [&](QMenu *Menu) {
        Menu->clear();
        Menu->addAction(QStringLiteral("Oslo"));
        filled << Menu;
    };
    QTest::mouseClick(planner->viewport(), Qt::RightButton, {},
                      QPoint(again.center().x(), again.bottom() + 30));
    EXPECT_TRUE(filled.isEmpty()) << "not away from the icon";
    if (QWidget *popup = QApplication::activePopupWidget())
        popup->close();
    QTest::mouseClick(planner->viewport(), Qt::RightButton, {}, again.center());
    ASSERT_EQ(filled.size(), 1);
    ASSERT_TRUE(qrvltest::waitUntil([&] { return filled.first()->isVisible(); }));
    EXPECT_EQ(filled.first()->objectName(), QStringLiteral("WeatherPM"));
    filled.first()->close();

    // The item menu that the same click asks for stays shut over the icon, and opens elsewhere.
    const auto contextMenuAt = [&](QPoint At) {
        QContextMenuEvent event(QContextMenuEvent::Mouse, At, planner->viewport()->mapToGlobal(At));
        QApplication::sendEvent(planner->viewport(), &event);
        QApplication::processEvents();
        const bool open = form->TaskPM->isVisible();
        form->TaskPM->close();
        return open;
    };
    EXPECT_FALSE(contextMenuAt(again.center()));
    EXPECT_TRUE(contextMenuAt(QPoint(again.center().x(), again.bottom() + 30)));
}

TEST_F(WeatherWindowTest, AMonthDaysMoreSignOpensItsDayView)
{
    CalendarCurrentDate = testDate(2031, 5, 12, 8);
    for (int i = 0; i < 12; ++i)
        storeEvent(QStringLiteral("Fair %1").arg(i), testDate(2031, 5, 14), testDate(2031, 5, 15), true);
    open(testDate(2031, 5, 12, 8));
    form->SwitchViewMode(TTasksForm::vmMonth);
    waitIdle();
    ASSERT_TRUE(qrvltest::waitUntil([&] { return form->TasksSource->Count() >= 12; }));
    (void)shown();
    TSPMoreRect *more = nullptr;
    for (int i = 0; i < form->MonthViewMP->MoreRects().Count(); ++i)
        if (std::floor(form->MonthViewMP->MoreRects().Items(i)->Date) == testDate(2031, 5, 14))
            more = form->MonthViewMP->MoreRects().Items(i);
    ASSERT_NE(more, nullptr) << "May 14 cannot show all its events";
    QTest::mouseClick(form->MonthViewMP->viewport(), Qt::LeftButton, {}, more->Rect.center());
    waitIdle();
    EXPECT_EQ(form->ViewMode(), TTasksForm::vmDay);
    EXPECT_EQ(std::floor(CalendarCurrentDate), testDate(2031, 5, 14));
    EXPECT_EQ(form->ActivePlanner(), static_cast<TSPBasePlanner *>(form->DayViewDP));
}

// A paint device that runs a step whenever an image is drawn on it and keeps the texts drawn.
class ProbePaintEngine : public QPaintEngine
{
public:
    ProbePaintEngine() : QPaintEngine(AllFeatures) {}
    std::function<void()> OnImage;
    QStringList Texts;

    bool begin(QPaintDevice *) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState &) override {}
    void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override { image(); }
    void drawImage(const QRectF &, const QImage &, const QRectF &, Qt::ImageConversionFlags) override
    {
        image();
    }
    void drawTextItem(const QPointF &, const QTextItem &Item) override { Texts << Item.text(); }
    void drawPath(const QPainterPath &) override {}
    void drawPolygon(const QPointF *, int, PolygonDrawMode) override {}
    Type type() const override { return User; }

private:
    void image()
    {
        if (OnImage)
            OnImage();
    }
};

class ProbeDevice : public QPaintDevice
{
public:
    QPaintEngine *paintEngine() const override { return &Engine; }
    mutable ProbePaintEngine Engine;

protected:
    int metric(PaintDeviceMetric Metric) const override
    {
        switch (Metric) {
        case PdmWidth:
            return 400;
        case PdmHeight:
            return 40;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return 96;
        case PdmDepth:
            return 32;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return int(devicePixelRatioFScale());
        default:
            return 1;
        }
    }
};

TEST_F(WeatherWindowTest, AForecastReplacedInTheMiddleOfACaptionIsFreedOnlyAfterIt)
{
    openIn(TTasksForm::vmDay);
    std::weak_ptr<const TWeatherData> first;
    {
        auto data = forecast(20);
        first = data;
        SetCurrentWeather(std::move(data));
    }
    ASSERT_FALSE(first.expired());
    ProbeDevice device;
    bool aliveWhileDrawing = false;
    int replaced = 0;
    device.Engine.OnImage = [&] {
        if (replaced++ > 0)
            return;
        // The next forecast arrives while the icon is being drawn.
        SetCurrentWeather(forecast(30));
        aliveWhileDrawing = !first.expired();
    };
    {
        QPainter canvas(&device);
        QRect caption(0, 0, 400, 30), weather;
        form->DayViewDPDrawDayCaption(form->DayViewDP, std::floor(weatherTestNow()), canvas, caption,
                                      weather);
        EXPECT_FALSE(weather.isEmpty());
    }
    EXPECT_EQ(replaced, 1) << "the icon was drawn";
    EXPECT_TRUE(aliveWhileDrawing) << "the caption's forecast stayed while it was used";
    EXPECT_TRUE(device.Engine.Texts.contains(QStringLiteral("20°")))
        << device.Engine.Texts.join(u',').toStdString();
    EXPECT_TRUE(first.expired()) << "and went when the caption was done";
}

class WeatherScreenshotTest : public WeatherWindowTest, public ::testing::WithParamInterface<bool>
{
};

TEST_P(WeatherScreenshotTest, ViewsWithWeatherAndAHint)
{
    const bool dark = GetParam();
    ApplyProgramLook(dark);
    Settings::Options.Theme = dark ? 1 : 0;
    const TDateTime today = std::floor(weatherTestNow());
    storeEvent(QStringLiteral("Team meeting"), today + 10 * weatherTestHour, today + 11 * weatherTestHour);
    storeEvent(QStringLiteral("Garden fair"), today + 1, today + 2, true);
    openIn(TTasksForm::vmDay);
    SetCurrentWeather(forecast());
    const struct
    {
        int Mode;
        const char *Name;
    } shots[] = {{TTasksForm::vmDay, "day"},
                 {TTasksForm::vmWeek, "week"},
                 {TTasksForm::vmWeekAgenda, "week_agenda"},
                 {TTasksForm::vmMonth, "month"},
                 {TTasksForm::vmYear, "year"}};
    for (const auto &s : shots) {
        SCOPED_TRACE(s.Name);
        form->SwitchViewMode(s.Mode);
        waitIdle();
        (void)shown();
        EXPECT_FALSE(iconRectOf(form->ActivePlanner(), today).isEmpty());
        qrvltest::saveScreenshot(form.get(),
                                 QStringLiteral("calendar_weather_%1%2")
                                     .arg(QLatin1String(s.Name), dark ? QStringLiteral("_dark") : QString()));
    }

    // The hint itself, through the shared hint window, with the pointer resting on today's icon.
    // The window is fitted into the screen first: a point beyond it finds no window under the
    // pointer, and on some days today's column lies past the offscreen screen's right edge.
    form->resize(form->size().boundedTo(form->screen()->geometry().size() - QSize(40, 40)));
    form->move(0, 0);
    form->SwitchViewMode(TTasksForm::vmMonth);
    waitIdle();
    (void)shown();
    TSPBasePlanner *planner = form->ActivePlanner();
    const QRect icon = iconRectOf(planner, today);
    ASSERT_FALSE(icon.isEmpty());
    // The shared hint ignores the point it showed last, so each look rests elsewhere on the icon.
    const QPoint global = planner->viewport()->mapToGlobal(icon.center() + QPoint(dark ? 1 : 0, 0));
    QCursor::setPos(global);
    ASSERT_TRUE(qrvltest::waitUntil([&] { return QApplication::widgetAt(global) == planner->viewport(); }));
    ShowWeatherHint(today, global + QPoint(8, 16));
    QWidget *hintWindow = nullptr;
    ASSERT_TRUE(qrvltest::waitUntil([&] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("PopupHintWindow") && w->isVisible())
                hintWindow = w;
        return hintWindow != nullptr;
    }));
    EXPECT_TRUE(static_cast<QLabel *>(hintWindow)->text().contains(LangText(8227)));
    qrvltest::saveScreenshot(
        hintWindow,
        QStringLiteral("calendar_weather_hint%1").arg(dark ? QStringLiteral("_dark") : QString()));
    SetCurrentWeather(nullptr);
    ShowWeatherHint(today, global);
    EXPECT_TRUE(qrvltest::waitUntil([&] { return !hintWindow->isVisible(); }))
        << "no forecast: the hint goes";
}

INSTANTIATE_TEST_SUITE_P(Looks, WeatherScreenshotTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool> &Info) {
                             return Info.param ? std::string("Dark") : std::string("Light");
                         });

} // namespace
} // namespace calendartest
