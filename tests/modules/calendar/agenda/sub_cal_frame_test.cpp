#include "modules/calendar/agenda/sub_cal_frame.h"

#include "tests/common/screenshot.h"
#include "tests/common/wait_until.h"
#include "tests/modules/calendar/calendar_window_fixture.h"

#include "app/start/settings.h"
#include "app/widgets/window_look.h"
#include "controls/planner/day_planner.h"
#include "items/modules/busy_counts.h"
#include "modules/calendar/calendar_frame.h"
#include "modules/calendar/core/calendar_dates.h"
#include "modules/calendar/core/view_layout_rules.h"
#include "modules/calendar/editor/calendar_services.h"

#include <QMouseEvent>
#include <QSet>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <cmath>

namespace calendartest {
namespace {

using CalendarView::MonthOfFrame;
using CalendarView::StartOfTheMonth;

std::string dayText(TDateTime D)
{
    return qrvl::DateOf(D).toString(Qt::ISODate).toStdString();
}

struct SelectCall
{
    int ViewMode;
    qint64 ID;
    QString Params;
};

// The frame in a side-bar panel of its own beside the calendar module window on a real database.
class SubCalFrameTest : public CalendarWindowTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(CalendarWindowTest::SetUp());
        CalendarServices().GetCalendarCurrentDate = [] { return GetCalendarCurrentDate(); };
        CalendarServices().SetCalendarCurrentDate = [](TDateTime D) { SetCalendarCurrentDate(D); };
        MainWindowServices().SelectRecord = [this](int ViewMode, qint64 ID, const QString &Params) {
            selects.push_back({ViewMode, ID, Params});
        };
        MainWindowServices().ShowModule = [this](int ViewMode) { shows.push_back(ViewMode); };
        m_calendarOn = ModuleEnabled[1];
        ModuleEnabled[1] = true;
        // The counts are kept per process; this database is new to them.
        MarkBusyCountsStale();
    }
    void TearDown() override
    {
        host.reset();
        CalendarServices().GetCalendarCurrentDate = nullptr;
        CalendarServices().SetCalendarCurrentDate = nullptr;
        ModuleEnabled[1] = m_calendarOn;
        MarkBusyCountsStale();
        CalendarWindowTest::TearDown();
    }

    void makeFrame(int Width, int Height)
    {
        host = std::make_unique<QWidget>();
        auto *layout = new QVBoxLayout(host.get());
        layout->setContentsMargins(0, 0, 0, 0);
        frame = new TSubCalFrame(host.get());
        frame->OwnerViewSource = [this] { return shownModule; };
        layout->addWidget(frame);
        host->resize(Width, Height);
        host->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(host.get()));
        ASSERT_EQ(frame->size(), QSize(Width, Height));
    }

    // The grid cell's centre of a day the calendar shows; fails when it does not show it.
    static QPoint dayPoint(TCalendarFrame *Calendar, TDateTime Day)
    {
        const int k = int(std::floor(Day) - Calendar->CalendarStartDate());
        EXPECT_TRUE(k >= 0 && k < 42) << dayText(Day);
        const QPoint cell(k % 7 + 1, k / 7 + 1);
        EXPECT_FALSE(Calendar->CellText(cell.x(), cell.y()).isEmpty()) << dayText(Day);
        return Calendar->CellRect(cell.x(), cell.y()).center();
    }
    static void clickDay(TCalendarFrame *Calendar, TDateTime Day)
    {
        QTest::mouseClick(Calendar->CalendarSG, Qt::LeftButton, Qt::NoModifier, dayPoint(Calendar, Day));
    }

    // Drags the splitter by Dy pixels, as the user's mouse does: the pointer's screen positions
    // are fixed, while the bar moves under it.
    void dragSplitter(int Dy)
    {
        QWidget *bar = frame->Splitter1;
        const QPoint from = bar->mapToGlobal(bar->rect().center());
        const auto send = [bar](QEvent::Type Type, QPoint Global, Qt::MouseButtons Buttons) {
            QMouseEvent event(Type, QPointF(bar->mapFromGlobal(Global)), QPointF(Global), Qt::LeftButton,
                              Buttons, Qt::NoModifier);
            QApplication::sendEvent(bar, &event);
        };
        send(QEvent::MouseButtonPress, from, Qt::LeftButton);
        send(QEvent::MouseMove, from + QPoint(0, Dy / 2), Qt::LeftButton);
        send(QEvent::MouseMove, from + QPoint(0, Dy), Qt::LeftButton);
        send(QEvent::MouseButtonRelease, from + QPoint(0, Dy), Qt::NoButton);
    }

    // Every calendar's shown days: consecutive over all calendars, none shown twice.
    void expectDaysShownOnce() const
    {
        QSet<int> seen;
        int first = INT_MAX, last = INT_MIN;
        for (int n = 0; n < frame->CalendarsCount(); ++n) {
            TCalendarFrame *c = frame->Calendar(n);
            ASSERT_NE(c, nullptr) << n;
            for (int row = 1; row <= 6; ++row)
                for (int col = 1; col <= 7; ++col) {
                    if (c->CellText(col, row).isEmpty())
                        continue;
                    const int day = int(c->CalendarStartDate()) + (row - 1) * 7 + col - 1;
                    EXPECT_FALSE(seen.contains(day)) << dayText(day) << " twice, in calendar " << n;
                    seen.insert(day);
                    first = std::min(first, day);
                    last = std::max(last, day);
                }
        }
        if (!seen.isEmpty()) {
            EXPECT_EQ(seen.size(), last - first + 1) << "a gap between the calendars";
        }
    }

    std::unique_ptr<QWidget> host;
    TSubCalFrame *frame = nullptr;
    int shownModule = 3;
    std::vector<SelectCall> selects;
    std::vector<int> shows;

private:
    bool m_calendarOn = true;
};

TEST_F(SubCalFrameTest, CalendarsFillTheSideBarByWidthHeightAndTheModulesRows)
{
    const struct
    {
        int Width, Height, Setting;
        int Columns, Rows, Count, TasksHeight;
    } cases[] = {
        {200, 600, 1, 0, 1, 0, 397}, // narrower than a calendar and its margins: none
        {260, 600, 1, 1, 1, 1, 397}, // the side bar's usual width
        {500, 700, 3, 2, 3, 6, 97},  // three rows and the least room for the day list
        {500, 500, 3, 2, 2, 4, 97},  // too low for three: as many as fit
        {700, 500, 1, 3, 1, 3, 297}, {260, 700, -1, 1, 3, 3, 0}, // the whole frame: the day list has no room
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.Width << "x" << c.Height << " rows " << c.Setting);
        Settings::MainForm.SubCalRowsNumber[3] = c.Setting;
        ASSERT_NO_FATAL_FAILURE(makeFrame(c.Width, c.Height));
        EXPECT_EQ(frame->OwnerView(), 3);
        EXPECT_EQ(frame->CalCols(), c.Columns);
        EXPECT_EQ(frame->CalRows(), c.Rows);
        EXPECT_EQ(frame->CalendarsCount(), c.Count);
        EXPECT_EQ(frame->TasksPan->height(), c.TasksHeight);
        EXPECT_EQ(frame->Splitter1->y(), frame->CalendarsPan->height());
        if (c.Setting > 0) {
            EXPECT_EQ(frame->CalendarsPan->height(), c.Rows * 200);
        }
        // A new frame starts at today, in the first calendar's month.
        const TDateTime now = today();
        EXPECT_EQ(frame->CurDate(), now);
        for (int n = 0; n < c.Count; ++n) {
            TCalendarFrame *calendar = frame->Calendar(n);
            ASSERT_NE(calendar, nullptr) << n;
            EXPECT_EQ(calendar->Month(), MonthOfFrame(now, n)) << n;
            EXPECT_EQ(calendar->SelectedDate(), now) << n;
            EXPECT_TRUE(calendar->StandAlone());
        }
        if (c.Count > 0) {
            // The rows are centred between the margins.
            const int padding = SubCalendar::SubCalRowPadding(c.Width, c.Columns, frame->Metrics());
            EXPECT_EQ(frame->Calendar(0)->x(), padding);
            const int right = c.Width - (frame->Calendar(c.Columns - 1)->geometry().right() + 1);
            EXPECT_LE(std::abs(right - padding), 1);
        }
        expectDaysShownOnce();
        host.reset();
    }
}

TEST_F(SubCalFrameTest, PickingADateMovesEveryCalendarAndTheCalendarWindow)
{
    open(mayDay(12, 9, 30));
    const struct
    {
        int Position;
        int Kind; // 0 the 10th of its month, 1 the day after its month, 2 the grid's first day
    } cases[] = {
        {1, 0}, {2, 0}, // the third calendar of the row keeps showing its month
        {4, 0}, {5, 1}, // the last calendar's days after its month: all move on a month
        {0, 2},         // the first calendar's days before its month (when the month does not start the week)
    };
    Settings::MainForm.SubCalRowsNumber[3] = 2;
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "position " << c.Position << " kind " << c.Kind);
        ASSERT_NO_FATAL_FAILURE(makeFrame(700, 700));
        ASSERT_EQ(frame->CalendarsCount(), 6);
        TCalendarFrame *calendar = frame->Calendar(c.Position);
        ASSERT_NE(calendar, nullptr);
        const TDateTime shownMonth = calendar->Month();
        const TDateTime picked = c.Kind == 0   ? shownMonth + 9
                                 : c.Kind == 1 ? CalendarView::IncMonth(shownMonth, 1)
                                               : calendar->CalendarStartDate();
        clickDay(calendar, picked);
        waitIdle();

        EXPECT_EQ(frame->CurDate(), picked) << dayText(frame->CurDate());
        const TDateTime pickedMonth = StartOfTheMonth(picked);
        for (int n = 0; n < 6; ++n) {
            TCalendarFrame *other = frame->Calendar(n);
            EXPECT_EQ(other->Month(), MonthOfFrame(pickedMonth, n - c.Position)) << n;
            EXPECT_EQ(other->SelectedDate(), picked) << n;
        }
        if (c.Kind == 0) {
            EXPECT_EQ(calendar->Month(), shownMonth);
        }
        expectDaysShownOnce();
        // The calendar window goes to the day at its own time of day.
        EXPECT_NEAR(GetCalendarCurrentDate(), picked + 9.5 / 24, 1e-6) << dayText(GetCalendarCurrentDate());
        EXPECT_LE(form->DayViewDP->Date(), picked);
        EXPECT_GT(form->DayViewDP->Date() + form->DayViewDP->DayCount(), picked);
        host.reset();
    }
    EXPECT_TRUE(selects.empty());
}

TEST_F(SubCalFrameTest, WithoutAnOpenDatabaseOnlyTheCalendarsMove)
{
    ASSERT_EQ(CalendarCurrentDate, 0);
    Settings::MainForm.SubCalRowsNumber[3] = 1;
    ASSERT_NO_FATAL_FAILURE(makeFrame(260, 600));
    TCalendarFrame *calendar = frame->Calendar(0);
    const TDateTime picked = calendar->Month() + 14;
    clickDay(calendar, picked);
    EXPECT_EQ(frame->CurDate(), picked);
    EXPECT_EQ(CalendarCurrentDate, 0);
}

TEST_F(SubCalFrameTest, DoubleClickShowsTheCalendarModuleWhenItIsOn)
{
    open(mayDay(12, 9, 30));
    Settings::MainForm.SubCalRowsNumber[3] = 1;
    const struct
    {
        bool On;
        bool CalendarShown;
        bool Switches;
    } cases[] = {
        {true, false, true},
        {false, false, false}, // the calendar module switched off: only the date is picked
        {true, true, false},   // already on show: the click took it to the day
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "on " << c.On << " shown " << c.CalendarShown);
        selects.clear();
        shows.clear();
        ModuleEnabled[1] = c.On;
        MainWindowServices().CurrentModuleWindow = [this, shown = c.CalendarShown]() -> TSyncForm * {
            return shown ? form.get() : nullptr;
        };
        ASSERT_NO_FATAL_FAILURE(makeFrame(500, 600));
        TCalendarFrame *calendar = frame->Calendar(1);
        ASSERT_NE(calendar, nullptr);
        // Another day each time: the calendar module ignores a move to the date it has.
        const TDateTime picked = calendar->Month() + 18 + (&c - cases);
        // A double click as the desktop delivers it: a click, then the second press as a double click.
        const QPoint at = dayPoint(calendar, picked);
        QTest::mouseClick(calendar->CalendarSG, Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseDClick(calendar->CalendarSG, Qt::LeftButton, Qt::NoModifier, at);
        waitIdle();
        EXPECT_EQ(frame->CurDate(), picked);
        EXPECT_NEAR(GetCalendarCurrentDate(), picked + 9.5 / 24, 1e-6);
        if (c.CalendarShown) {
            EXPECT_LE(form->DayViewDP->Date(), picked);
            EXPECT_GT(form->DayViewDP->Date() + form->DayViewDP->DayCount(), picked);
        }
        // Shown as the user left it: selecting a record would clear its search and selection.
        EXPECT_TRUE(selects.empty());
        if (c.Switches)
            EXPECT_EQ(shows, std::vector<int>{1});
        else
            EXPECT_TRUE(shows.empty());
        host.reset();
    }
}

TEST_F(SubCalFrameTest, SplitterMovesInWholeRowsAndKeepsTheModulesEntry)
{
    shownModule = 5;
    Settings::MainForm.SubCalRowsNumber = {1, 1, 2, 1, 1, 1, 1, 1};
    ASSERT_NO_FATAL_FAILURE(makeFrame(500, 900));
    ASSERT_EQ(frame->CalRows(), 1);
    const struct
    {
        int Dy;
        int Stored, Rows, PanelHeight, TasksHeight;
    } steps[] = {
        {250, 2, 2, 400, 497},  // 450 px proposed: two rows
        {80, 2, 2, 400, 497},   // not half a row further: stays
        {600, -1, 4, 897, 0},   // within 25 px of the bottom: the calendars take the frame
        {-500, 2, 2, 400, 497}, // up again: a row count once more
        {-390, 1, 1, 200, 697}, // never less than one row
    };
    for (const auto &s : steps) {
        SCOPED_TRACE(testing::Message() << "drag " << s.Dy);
        dragSplitter(s.Dy);
        EXPECT_EQ(Settings::MainForm.SubCalRowsNumber[5], s.Stored);
        EXPECT_EQ(frame->CalRows(), s.Rows);
        EXPECT_EQ(frame->CalendarsCount(), s.Rows * 2);
        EXPECT_EQ(frame->CalendarsPan->height(), s.PanelHeight);
        EXPECT_EQ(frame->Splitter1->y(), s.PanelHeight);
        EXPECT_EQ(frame->TasksPan->height(), s.TasksHeight);
        // Only the shown module's entry changes.
        EXPECT_EQ(Settings::MainForm.SubCalRowsNumber[2], 2);
        EXPECT_EQ(Settings::MainForm.SubCalRowsNumber[3], 1);
        expectDaysShownOnce();
    }
}

TEST_F(SubCalFrameTest, AnotherModuleOnShowBringsItsRows)
{
    Settings::MainForm.SubCalRowsNumber = {1, 1, 3, 1, 1, -1, 1, 1};
    shownModule = 3;
    ASSERT_NO_FATAL_FAILURE(makeFrame(260, 900));
    ASSERT_EQ(frame->CalRows(), 1);
    TCalendarFrame *first = frame->Calendar(0);
    const TDateTime picked = first->Month() + 3;
    clickDay(first, picked);
    // The switch repaints the side bar, as the main window's does; no resize comes with it.
    const struct
    {
        int Module, Rows, TasksHeight;
    } switches[] = {{2, 3, 297}, {5, 4, 0}, {3, 1, 697}};
    for (const auto &s : switches) {
        SCOPED_TRACE(testing::Message() << "module " << s.Module);
        shownModule = s.Module;
        host->update();
        ASSERT_TRUE(qrvltest::waitUntil([&] { return frame->CalRows() == s.Rows; })) << frame->CalRows();
        EXPECT_EQ(frame->OwnerView(), s.Module);
        EXPECT_EQ(frame->TasksPan->height(), s.TasksHeight);
        // The picked date survives the rearranging.
        EXPECT_EQ(frame->CurDate(), picked);
        for (int n = 0; n < frame->CalendarsCount(); ++n)
            EXPECT_EQ(frame->Calendar(n)->SelectedDate(), picked) << n;
    }
}

class SubCalFrameScreenshotTest : public SubCalFrameTest, public ::testing::WithParamInterface<bool>
{
protected:
    void TearDown() override
    {
        SubCalFrameTest::TearDown();
        ApplyProgramLook(false);
    }
};

TEST_P(SubCalFrameScreenshotTest, TwoMonthsOverTheDayList)
{
    const bool dark = GetParam();
    ApplyProgramLook(dark);
    Settings::Options.Theme = dark ? 1 : 0;
    const TDateTime month = StartOfTheMonth(today());
    storeEvent(QStringLiteral("Dentist"), month + 2 + 0.4, month + 2 + 0.45);
    storeEvent(QStringLiteral("Trip"), month + 9, month + 12, true);
    storeEvent(QStringLiteral("Review"), CalendarView::IncMonth(month, 1) + 4 + 0.6,
               CalendarView::IncMonth(month, 1) + 4 + 0.65);
    Settings::MainForm.SubCalRowsNumber[3] = 2;
    ASSERT_NO_FATAL_FAILURE(makeFrame(262, 640));
    ASSERT_EQ(frame->CalendarsCount(), 2);
    // The panels take the window colour, not the dialog colour around them.
    const QColor base = frame->palette().color(QPalette::Base);
    const QImage shot = host->grab().toImage();
    EXPECT_EQ(shot.pixelColor(2, frame->TasksPan->y() + 40), base);
    EXPECT_EQ(shot.pixelColor(2, 100), base);
    const QString path = qrvltest::saveScreenshot(host.get(), dark ? QStringLiteral("sub_cal_frame_dark")
                                                                   : QStringLiteral("sub_cal_frame"));
    EXPECT_FALSE(path.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Looks, SubCalFrameScreenshotTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool> &Info) {
                             return Info.param ? std::string("Dark") : std::string("Light");
                         });

} // namespace
} // namespace calendartest
