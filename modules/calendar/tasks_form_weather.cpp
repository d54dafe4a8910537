/*
 * Puts the forecast into the day captions of the calendar's planners. wireWeather hooks the views'
 * callbacks to the form, and the caption handler reads the current forecast afresh while it
 * paints, so a change of weather needs no more than a repaint of the active planner. ReloadWeather
 * clears the forecast, requests another and brings the answer back to the UI thread, where it is
 * delivered and painted. The same wiring also serves the planners' icons and the "more" sign that
 * leads to the day view.
 */
#include "modules/calendar/tasks_form.h"

#include "app/core/run_on_ui_thread.h"
#include "app/start/settings.h"
#include "app/utils/weather_data.h"
#include "app/widgets/control_routines.h"
#include "app/widgets/image_list.h"
#include "controls/planner/base_planner.h"
#include "controls/planner/day_planner.h"
#include "controls/planner/display_items.h"
#include "controls/planner/month_planner.h"
#include "controls/planner/planner_draw.h"
#include "controls/planner/week_planner.h"
#include "controls/planner/year_planner.h"
#include "modules/calendar/core/weather_captions.h"
#include "modules/calendar/weather_icons.h"

#include <QDateTime>
#include <QFontMetrics>
#include <QPainter>
#include <QPointer>

namespace {

// The temperature's colour on the light look.
constexpr TColor weatherTemperatureColor = 0x333333;

TDateTime weatherNow()
{
    return PlannerNow();
}

} // namespace

// The views share one caption handler, which tells them apart by Sender. The callbacks hold a
// plain this, so the form has to outlive the planners that call them.
void TTasksForm::wireWeather()
{
    for (TSPBasePlanner *p :
         {static_cast<TSPBasePlanner *>(DayViewDP), static_cast<TSPBasePlanner *>(MonthViewMP),
          static_cast<TSPBasePlanner *>(YearViewYP), static_cast<TSPBasePlanner *>(FWeekAgenda)}) {
        p->OnDrawDayCaption = [this](TSPBasePlanner *Sender, TDateTime Date, QPainter &Canvas, QRect &R,
                                     QRect &W) { DayViewDPDrawDayCaption(Sender, Date, Canvas, R, W); };
        p->OnDrawIcon = [this](QObject *Sender, TImageList *Images, int Index, QPainter &Canvas, int X, int Y,
                               int Width, int Height) {
            DayViewDPDrawIcon(Sender, Images, Index, Canvas, X, Y, Width, Height);
        };
    }
    for (TSPBasePlanner *p :
         {static_cast<TSPBasePlanner *>(MonthViewMP), static_cast<TSPBasePlanner *>(YearViewYP),
          static_cast<TSPBasePlanner *>(FWeekAgenda)})
        p->OnMoreRectClicked = [this](TSPMoreRect *Rect) { DayViewDPMoreRectClicked(Rect); };
    // With this as the context object, Qt drops the connection when the form is destroyed.
    connect(&WeatherNotifier(), &TWeatherNotifier::WeatherChanged, this, [this] {
        if (FActivePlanner)
            FActivePlanner->viewport()->update();
    });
}

// R comes in as the caption's rectangle and goes out narrowed to what the weather leaves free; W
// goes out as the area the weather takes. Without an icon both stay as they came.
void TTasksForm::DayViewDPDrawDayCaption(TSPBasePlanner *Sender, TDateTime Date, QPainter &Canvas, QRect &R,
                                         QRect &W)
{
    // Copied ahead of the early return below, so a day without weather passes the settings on too.
    Sender->DontStrikeCompleted = Settings::Tasks.DontStrike;
    Sender->DontStrikeCompletedNonEvents = Settings::ToDos.DontStrike;
    // Held for the whole caption: a forecast arriving meanwhile frees this one only afterwards.
    const std::shared_ptr<const TWeatherData> data = CurrentWeather();
    const CalendarView::TWeatherCaption caption =
        CalendarView::WeatherCaption(data.get(), Date, weatherNow(), Settings::Tasks.WeatherTempUnits,
                                     [](const QString &Code) { return WeatherIconIndex(Code); });
    if (caption.IconIndex < 0)
        return;

    // Read before R is narrowed: W is built from the original edges after R has already changed.
    const int left = R.left(), top = R.top(), right = RightOf(R), bottom = BottomOf(R);
    const TImageList &icons16 = WeatherIcons16IL();
    if (Sender == MonthViewMP) {
        WeatherIcons16IL().Draw(Canvas, left, top, caption.IconIndex);
        R.setLeft(left + icons16.Width());
        W = RectLTRB(left, top, R.left(), top + icons16.Height());
    } else if (Sender == FWeekAgenda) {
        const TImageList &icons = WeatherIcons20IL();
        icons.Draw(Canvas, left + Scale(2), top + Scale(2), caption.IconIndex);
        R.setLeft(left + Scale(2) + icons.Width());
        W = RectLTRB(left, top, R.left(), top + Scale(2) + icons16.Height());
    } else if (Sender == DayViewDP) {
        const TImageList &icons = WeatherIcons20IL();
        // Laid out from the right edge. With a right edge of 200, an icon 20 wide and no scaling,
        // x is 200 - 4 - 20 = 176 and R then ends at 174.
        const int x = right - Scale(4) - icons.Width();
        icons.Draw(Canvas, x, top + Scale(3), caption.IconIndex);
        R = RectLTRB(left, top, x - Scale(2), bottom);
        W = RectLTRB(x, top, right, top + Scale(3) + icons16.Height());
    } else if (Sender == YearViewYP && Settings::Tasks.AlternativeCalendar == 0) {
        // The year view's small cells keep their caption: the icon sits over its right end.
        const TImageList &icons = WeatherIcons12IL();
        icons.Draw(Canvas, right - icons.Width() - Scale(3), top, caption.IconIndex);
        W = RectLTRB(right - Scale(2) - icons.Width(), top, right, top + Scale(3) + icons16.Height());
        return;
    } else {
        // The lunar dates fill the year view's cells: no room for the weather there.
        W = QRect();
        return;
    }

    // The icon alone is a complete result: R and W already fit it.
    if (caption.Temperature.isEmpty())
        return;
    Canvas.setBrush(Qt::NoBrush);
    Canvas.setBackgroundMode(Qt::TransparentMode);
    const QPen savedPen = Canvas.pen();
    Canvas.setPen(ToQColor(ColorToRGB(IsDarkTheme() ? clWindowText : weatherTemperatureColor)));
    const QFontMetrics metrics(Canvas.font());
    const int textWidth = metrics.horizontalAdvance(caption.Temperature);
    const auto textAt = [&](int X, int Y) {
        // drawText clips to its rectangle, so the text gets one pixel more than its measured
        // advance.
        Canvas.drawText(QRect(X, Y, textWidth + 1, metrics.height()),
                        Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, caption.Temperature);
    };
    if (Sender == MonthViewMP) {
        // If the icon left R starting at 116 and the text is 20 wide, it is drawn at 118, R moves
        // on to 138 and W's last column becomes 139.
        textAt(R.left() + 2, R.top() - 2);
        R.setLeft(R.left() + textWidth + 2);
        W.setRight(R.left() + 2 - 1);
    } else if (Sender == FWeekAgenda) {
        textAt(R.left() + 4, R.top() + 3);
        R.setLeft(R.left() + textWidth + 4);
        W.setRight(R.left() + 2 - 1);
    } else {
        textAt(RightOf(R) - textWidth, R.top() + 4);
        R.setRight(R.right() - textWidth - 1);
        W.setLeft(RightOf(R) - 2);
    }
    Canvas.setPen(savedPen);
}

void TTasksForm::DayViewDPDrawIcon(QObject *, TImageList *Images, int Index, QPainter &Canvas, int X, int Y,
                                   int, int)
{
    if (Images)
        DrawImageAdaptive(Canvas, *Images, Index, X, Y, false);
}

void TTasksForm::DayViewDPMoreRectClicked(TSPMoreRect *Rect)
{
    if (!Rect)
        return;
    // The sign goes with the month view's next paint: only its date is kept.
    const TDateTime date = Rect->Date;
    // The date goes first, so the day view opens on it.
    SetCalendarCurrentDate(date);
    SwitchViewMode(vmDay);
}

void TTasksForm::WeatherDataReceived(std::shared_ptr<const TWeatherData> Data)
{
    // On this thread the hand-over is immediate; it drops a forecast older than nine days.
    DeliverWeather(std::move(Data));
    if (FActivePlanner)
        FActivePlanner->viewport()->update();
}

void TTasksForm::ReloadWeather()
{
    // Cleared and repainted before the request, so the old forecast does not stay on screen during
    // the download.
    SetCurrentWeather(nullptr);
    if (FActivePlanner)
        FActivePlanner->viewport()->update();
    // The answer comes from the download thread, perhaps after this window is gone: the forecast
    // is still the program's then.
    RequestWeatherData([self = QPointer<TTasksForm>(this)](std::shared_ptr<const TWeatherData> Data) {
        // The window is tested on the UI thread, where widgets are destroyed, so it cannot vanish
        // between the test and the call. Data is captured by reference, which relies on
        // RunOnUiThread finishing the lambda before it returns.
        RunOnUiThread([&] {
            if (self)
                self->WeatherDataReceived(std::move(Data));
            else
                DeliverWeather(std::move(Data));
        });
    });
}
