/*
 * Drives a calendar month frame with Qt mouse, key, wheel and drag events and with its own
 * setters, then checks the selection, the shown month, the grid cells, the callbacks and the
 * painted pixels. The fixture opens a database and points the process-wide services at it; a test
 * that needs events stores them before makeFrame builds and shows the frame with counting handlers
 * attached. Helpers turn a day into a cell, a point or a colour by reading the frame's current
 * start date, so their results hold only until the shown month changes. Formats, settings,
 * services and busy counts outlive a single test, so SetUp and TearDown set or restore them around
 * each one.
 */
#include "modules/calendar/calendar_frame.h"

#include "tests/common/screenshot.h"
#include "tests/common/wait_until.h"
#include "tests/modules/calendar/calendar_database.h"
#include "tests/modules/calendar/calendar_test_dates.h"

#include "app/core/language.h"
#include "app/utils/date_texts.h"
#include "app/widgets/window_look.h"
#include "controls/planner/base_planner.h"
#include "items/modules/busy_counts.h"
#include "items/modules/todo.h"
#include "items/modules/todo_lists.h"
#include "modules/calendar/core/calendar_dates.h"
#include "ui/common/main_window_services.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QTest>
#include <QToolButton>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <cmath>

namespace calendartest {
namespace {

using CalendarView::StartOfTheMonth;

// Dates are compared as ISO text so that a failure prints a readable day. The time of day is
// dropped, so a check that needs a whole date must test that separately.
QString frameTestText(TDateTime D)
{
    return qrvl::DateOf(D).toString(Qt::ISODate);
}

class CalendarFrameTest : public ::testing::Test, public CalendarDatabase
{
protected:
    void SetUp() override
    {
        // A fatal failure inside openDatabase would only leave that function; the wrapper ends
        // SetUp too, before the services are pointed at a missing database.
        ASSERT_NO_FATAL_FAILURE(openDatabase(QStringLiteral("frame.qrvl")));
        MainWindowServices() = {};
        // The lambda reads db at each call, so the frame gets the database that is open at that
        // moment, or null after a reset.
        MainWindowServices().Database = [this] { return static_cast<TDB *>(db.get()); };
        m_firstDay = DisplayFormats.FirstDay;
        // With 0 the weeks start on Monday; GridCaptionsWeeksAndTitle switches to 6 for Sunday.
        // The cell positions in the tests depend on this value.
        DisplayFormats.FirstDay = 0;
        Settings::Tasks.WorkDays = 0x1F;
        // The counts are kept per process; this database is new to them.
        MarkBusyCountsStale();
    }
    void TearDown() override
    {
        // The widgets go first, while the services and the database they may ask are still there.
        // The database goes last because the Database lambda refers to it.
        host.reset();
        MainWindowServices() = {};
        DisplayFormats.FirstDay = m_firstDay;
        ResetSettings();
        MarkBusyCountsStale();
        db.reset();
    }

    // A frame in a pane of its own, shown, with its month and selected day.
    void makeFrame(TDateTime Month, TDateTime Selected, bool First = true, bool Last = true, int Width = 240)
    {
        host = std::make_unique<QWidget>();
        host->resize(Width, 200);
        host->move(200, 350);
        // The host owns the frame, so this plain pointer is valid only until host is reset or
        // replaced.
        frame = new TCalendarFrame(host.get());
        frame->setGeometry(0, 0, Width, 200);
        frame->SetFirst(First);
        frame->SetLast(Last);
        frame->SetMonth(Month);
        frame->SetSelectedDate(Selected);
        // The handlers are attached after the month and the day are set, so those first calls
        // cannot count as clicks or changes.
        frame->OnDateClick = [this](TCalendarFrame *Sender) {
            EXPECT_EQ(Sender, frame);
            ++clicks;
        };
        frame->OnDateDblClick = [this](TCalendarFrame *) { ++dblClicks; };
        frame->OnDateChanged = [this](TCalendarFrame *Sender) {
            EXPECT_EQ(Sender, frame);
            ++changes;
        };
        host->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(host.get()));
    }

    // The grid cell showing the day; fails when the day is not shown.
    QPoint cellOf(TDateTime Day) const
    {
        // Column 0 holds the week numbers and row 0 the captions, hence the + 1 on both. With a
        // grid starting on 2026-12-28, 2027-01-20 gives k = 23, so column 23 % 7 + 1 = 3 and row
        // 23 / 7 + 1 = 4.
        const int k = int(std::floor(Day) - frame->CalendarStartDate());
        // Only the range of the 42 cells is checked. A day that First or Last leaves blank still
        // has a cell here, which lets tests click on such blanks.
        EXPECT_TRUE(k >= 0 && k < 42) << frameTestText(Day).toStdString();
        return QPoint(k % 7 + 1, k / 7 + 1);
    }
    // The point is in the grid's own coordinates, as sendMouse, QTest::mouseClick and the drag
    // events expect.
    QPoint centreOf(TDateTime Day) const
    {
        const QPoint c = cellOf(Day);
        return frame->CellRect(c.x(), c.y()).center();
    }
    // A point inside the day's rounded background, clear of its number.
    QColor backOf(const QImage &Grid, TDateTime Day) const
    {
        const QPoint c = cellOf(Day);
        const QRect r = frame->CellRect(c.x(), c.y());
        // Two pixels in from the left edge lies inside the fill but beside the centred number, so
        // the text cannot change the sampled colour.
        return Grid.pixelColor(r.left() + 2, r.center().y());
    }
    // grab() renders the widget anew, so each image runs the grid's painting with the state of
    // that moment.
    QImage gridImage() const { return frame->CalendarSG->grab().toImage(); }

    void sendMouse(QEvent::Type Type, QPoint Pos)
    {
        // Qt tells the button that caused the event from the buttons still held. A move has
        // neither here, and a release names the left button but holds none, since it has just gone
        // up.
        QMouseEvent event(Type, QPointF(Pos), QPointF(frame->CalendarSG->mapToGlobal(Pos)),
                          Type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                          Type == QEvent::MouseButtonRelease || Type == QEvent::MouseMove ? Qt::NoButton
                                                                                          : Qt::LeftButton,
                          Qt::NoModifier);
        // sendEvent delivers at once, so the effects can be checked on the next line without
        // running the event loop.
        QApplication::sendEvent(frame->CalendarSG, &event);
    }
    bool sendKey(int Key)
    {
        QKeyEvent event(QEvent::KeyPress, Key, Qt::NoModifier);
        QApplication::sendEvent(frame->CalendarSG, &event);
        // QApplication offers a key that a widget ignores to its parents in turn. False therefore
        // means that neither the grid nor a widget above it took the key.
        return event.isAccepted();
    }
    // Delta is the vertical angle in eighths of a degree; 120 is one notch of an ordinary wheel,
    // and positive turns away from the user.
    void sendWheel(int Delta)
    {
        const QPoint at = frame->CalendarSG->rect().center();
        QWheelEvent event(QPointF(at), QPointF(frame->CalendarSG->mapToGlobal(at)), QPoint(),
                          QPoint(0, Delta), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(frame->CalendarSG, &event);
    }

    std::unique_ptr<QWidget> host;
    TCalendarFrame *frame = nullptr;
    int clicks = 0, dblClicks = 0, changes = 0;

private:
    int m_firstDay = 0;
};

// January 2027 suits these checks: it starts on a Friday and ends on a Sunday, so with Monday
// weeks it fills exactly five rows, and its first row belongs to ISO week 53 of 2026.
TEST_F(CalendarFrameTest, GridCaptionsWeeksAndTitle)
{
    makeFrame(testDate(2027, 1, 20), testDate(2027, 1, 20), false, false);
    EXPECT_EQ(frameTestText(frame->Month()), QStringLiteral("2027-01-01"));
    EXPECT_EQ(frameTestText(frame->CalendarStartDate()), QStringLiteral("2026-12-28"));
    EXPECT_EQ(frame->Title(), QLocale().monthName(1) + QStringLiteral("  2027"));
    EXPECT_EQ(frame->CalendarSG->accessibleName(), frame->Title());
    EXPECT_EQ(frame->CellText(1, 0), QLocale().dayName(1, QLocale::ShortFormat).left(2));
    EXPECT_EQ(frame->CellText(7, 0), QLocale().dayName(7, QLocale::ShortFormat).left(2));
    EXPECT_EQ(frame->CellText(0, 1), QStringLiteral("53"));
    EXPECT_EQ(frame->CellText(0, 2), QStringLiteral("1"));
    // Row 6 would start at 2026-12-28 + 35 days, which is 1 February. With Last off none of its
    // days is shown.
    EXPECT_EQ(frame->CellText(0, 6), QString()) << "a sixth row without a day has no week";
    EXPECT_EQ(frame->CellText(4, 1), QString()) << "31 December stays empty with First off";
    EXPECT_EQ(frame->CellText(5, 1), QStringLiteral("1"));
    EXPECT_EQ(frame->SelectedCell(), cellOf(testDate(2027, 1, 20)));

    // The previous month's days come with First, the week now starting on Sunday.
    DisplayFormats.FirstDay = 6;
    frame->SetFirst(true);
    EXPECT_EQ(frameTestText(frame->CalendarStartDate()), QStringLiteral("2026-12-27"));
    EXPECT_EQ(frame->CellText(1, 1), QStringLiteral("27"));
    EXPECT_EQ(frame->CellText(1, 0), QLocale().dayName(7, QLocale::ShortFormat).left(2));
    // The row now starts on Sunday 27 December, which is still in ISO week 52. Only its Monday,
    // the 28th, gives 53.
    EXPECT_EQ(frame->CellText(0, 1), QStringLiteral("53")) << "the row's Monday names the week";
}

TEST_F(CalendarFrameTest, BusyDaysComeFromTheStoredEventsAtEveryPaint)
{
    storeEvent(QStringLiteral("Dentist"), testDate(2027, 3, 10, 9), testDate(2027, 3, 10, 10));
    storeEvent(QStringLiteral("Trip"), testDate(2027, 3, 17), testDate(2027, 3, 19), true);
    ASSERT_GT(
        storeToDo(QStringLiteral("Call back"), testDate(2027, 3, 4, 10), testDate(2027, 3, 4, 11), true), 0);
    ASSERT_GT(
        storeToDo(QStringLiteral("Not planned"), testDate(2027, 3, 8, 10), testDate(2027, 3, 8, 11), false),
        0);
    // The selected day, 2 March, is none of the days sampled below, so its own background cannot
    // be taken for a busy or a free one.
    makeFrame(testDate(2027, 3, 1), testDate(2027, 3, 2));

    const QColor busy(0xD0, 0xD0, 0xD0);
    QImage grid = gridImage();
    EXPECT_EQ(backOf(grid, testDate(2027, 3, 10)), busy);
    EXPECT_EQ(backOf(grid, testDate(2027, 3, 17)), busy);
    EXPECT_EQ(backOf(grid, testDate(2027, 3, 18)), busy);
    // The trip is stored from the 17th to midnight of the 19th, so the end day is exclusive: the
    // 17th and 18th are busy, the 19th is not.
    EXPECT_NE(backOf(grid, testDate(2027, 3, 19)), busy) << "an all-day event ends at midnight";
    EXPECT_NE(backOf(grid, testDate(2027, 3, 11)), busy);
    EXPECT_EQ(backOf(grid, testDate(2027, 3, 4)), busy) << "a to-do shown in the schedule";
    EXPECT_NE(backOf(grid, testDate(2027, 3, 8)), busy) << "a to-do kept out of the schedule";

    // A change reaches the frame at the next repaint once the counts are marked stale, as the
    // main window's idle pass does.
    const qint64 id =
        storeEvent(QStringLiteral("Review"), testDate(2027, 3, 25, 14), testDate(2027, 3, 25, 15));
    ASSERT_GT(id, 0);
    MarkBusyCountsStale();
    grid = gridImage();
    EXPECT_EQ(backOf(grid, testDate(2027, 3, 25)), busy);
    // An older event is checked again, since the refreshed counts must hold all events and not
    // just the new one.
    EXPECT_EQ(backOf(grid, testDate(2027, 3, 10)), busy);

    // Without an open database no day is busy.
    MainWindowServices().Database = nullptr;
    // The counts are not marked stale this time, so the painting itself has to notice that no
    // database is there. First the service is unset, then it is set but answers null; both must
    // leave the days free.
    grid = gridImage();
    EXPECT_NE(backOf(grid, testDate(2027, 3, 10)), busy);
    MainWindowServices().Database = [] { return static_cast<TDB *>(nullptr); };
    grid = gridImage();
    EXPECT_NE(backOf(grid, testDate(2027, 3, 25)), busy);
}

TEST_F(CalendarFrameTest, BusyHintShowsTheCountAtTheCell)
{
    storeEvent(QStringLiteral("One"), testDate(2027, 3, 10, 9), testDate(2027, 3, 10, 10));
    storeEvent(QStringLiteral("Two"), testDate(2027, 3, 10, 11), testDate(2027, 3, 10, 12));
    makeFrame(testDate(2027, 3, 1), testDate(2027, 3, 2));
    QList<QPair<QPoint, QString>> hints;
    // Records each request for a hint with its global position and text. The list is captured by
    // reference, so it must outlive the mouse events sent below.
    frame->PopupHintHook = [&](QPoint Global, const QString &Text) { hints.append({Global, Text}); };

    sendMouse(QEvent::MouseMove, centreOf(testDate(2027, 3, 10)));
    ASSERT_EQ(hints.size(), 1);
    EXPECT_EQ(hints[0].second, LangText(2809).replace(QLatin1String("%d"), QStringLiteral("2")));
    // The comparison above would also pass for a language text without %d; this shows that the
    // count of 2 is really in the hint.
    EXPECT_TRUE(hints[0].second.contains(u'2'));
    const QPoint c = cellOf(testDate(2027, 3, 10));
    // The hint is placed 8 pixels right of and below the cell's top left corner, wherever in the
    // cell the mouse is.
    EXPECT_EQ(hints[0].first,
              frame->CalendarSG->mapToGlobal(frame->CellRect(c.x(), c.y()).topLeft() + QPoint(8, 8)));

    // A day without events asks for no hint; so does a caption.
    sendMouse(QEvent::MouseMove, centreOf(testDate(2027, 3, 11)));
    sendMouse(QEvent::MouseMove, frame->CellRect(3, 0).center());
    // A cell with nothing to tell still calls the hook, with an empty text, so the two moves raise
    // the count from 1 to 3.
    ASSERT_EQ(hints.size(), 3);
    EXPECT_TRUE(hints[1].second.isEmpty());
    EXPECT_TRUE(hints[2].second.isEmpty());

    // The hovered day gets its light background; leaving clears it.
    sendMouse(QEvent::MouseMove, centreOf(testDate(2027, 3, 11)));
    EXPECT_EQ(backOf(gridImage(), testDate(2027, 3, 11)), QColor(0xED, 0xEB, 0xE9));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(frame->CalendarSG, &leave);
    EXPECT_NE(backOf(gridImage(), testDate(2027, 3, 11)), QColor(0xED, 0xEB, 0xE9));
}

TEST_F(CalendarFrameTest, ClicksSelectOnlyDays)
{
    // With First off and Last on, the December days in the first row are blank while the February
    // days after the 31st are shown. The clicks below need both cases.
    makeFrame(testDate(2027, 1, 1), testDate(2027, 1, 20), false, true);
    // Counts from here, whatever building and showing the frame has raised.
    changes = 0;

    QTest::mouseClick(frame->CalendarSG, Qt::LeftButton, {}, centreOf(testDate(2027, 1, 14)));
    EXPECT_EQ(frameTestText(frame->SelectedDate()), QStringLiteral("2027-01-14"));
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(frame->SelectedCell(), cellOf(testDate(2027, 1, 14)));

    // Captions, week numbers and the hidden days before the month do nothing.
    for (QPoint p :
         {frame->CellRect(2, 0).center(), frame->CellRect(0, 3).center(), centreOf(testDate(2026, 12, 30))}) {
        // 30 December has a cell within the grid's range but is not shown, so a click there must
        // be ignored like one on a caption or a week number.
        QTest::mouseClick(frame->CalendarSG, Qt::LeftButton, {}, p);
    }
    EXPECT_EQ(frameTestText(frame->SelectedDate()), QStringLiteral("2027-01-14"));
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(changes, 1);

    // A shown day of the next month turns the frame to that month.
    QTest::mouseClick(frame->CalendarSG, Qt::LeftButton, {}, centreOf(testDate(2027, 2, 3)));
    EXPECT_EQ(frameTestText(frame->SelectedDate()), QStringLiteral("2027-02-03"));
    EXPECT_EQ(frameTestText(frame->Month()), QStringLiteral("2027-02-01"));
    // The frame shows February now, so cellOf measures from a new start date and the day is no
    // longer in the cell that was clicked.
    EXPECT_EQ(frame->SelectedCell(), cellOf(testDate(2027, 2, 3)));
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(changes, 2);

    // The double click is sent alone, without the press that precedes it on a desktop, so it is
    // counted apart from the clicks. The position is worked out again for the new month.
    sendMouse(QEvent::MouseButtonDblClick, centreOf(testDate(2027, 2, 3)));
    EXPECT_EQ(dblClicks, 1);
    sendMouse(QEvent::MouseButtonDblClick, frame->CellRect(0, 2).center());
    EXPECT_EQ(dblClicks, 1) << "not on a week number";
}

TEST_F(CalendarFrameTest, KeysAndWheelMoveTheSelection)
{
    makeFrame(testDate(2027, 1, 1), testDate(2027, 1, 31));
    struct Step
    {
        int Key;
        const char *To;
    };
    // Each step starts where the last one ended. Page keys keep the day but clamp it to the month:
    // 31 January goes to 28 February, as 2027 is no leap year. The second Down leaves February for
    // 7 March, and Page Up goes back to 7 February.
    const Step steps[] = {
        {Qt::Key_PageDown, "2027-02-28"}, {Qt::Key_Left, "2027-02-27"}, {Qt::Key_Up, "2027-02-20"},
        {Qt::Key_Right, "2027-02-21"},    {Qt::Key_Down, "2027-02-28"}, {Qt::Key_Down, "2027-03-07"},
        {Qt::Key_PageUp, "2027-02-07"},
    };
    for (const Step &s : steps) {
        EXPECT_TRUE(sendKey(s.Key)) << s.To;
        EXPECT_EQ(frameTestText(frame->SelectedDate()), QLatin1String(s.To));
        // The shown month must follow the selection at each step, also when an arrow key crosses
        // the month's end.
        EXPECT_EQ(frame->Month(), StartOfTheMonth(frame->SelectedDate())) << s.To;
        EXPECT_EQ(frame->SelectedCell(), cellOf(frame->SelectedDate())) << s.To;
    }
    EXPECT_FALSE(sendKey(Qt::Key_Home)) << "other keys pass to the window";
    EXPECT_FALSE(sendKey(Qt::Key_Return));
    EXPECT_EQ(frameTestText(frame->SelectedDate()), QStringLiteral("2027-02-07"));

    // One notch moves by a week, like Up and Down: away from the user goes back from 7 February to
    // 31 January, crossing the month.
    sendWheel(120);
    EXPECT_EQ(frameTestText(frame->SelectedDate()), QStringLiteral("2027-01-31"));
    sendWheel(-120);
    EXPECT_EQ(frameTestText(frame->SelectedDate()), QStringLiteral("2027-02-07"));
    // Half notches of a fine wheel add up to one step.
    sendWheel(-60);
    EXPECT_EQ(frameTestText(frame->SelectedDate()), QStringLiteral("2027-02-07"));
    sendWheel(-60);
    EXPECT_EQ(frameTestText(frame->SelectedDate()), QStringLiteral("2027-02-14"));
}

TEST_F(CalendarFrameTest, MonthButtons)
{
    // The shown month and the month of the selected day differ on purpose, so the result tells
    // which of the two the buttons step from.
    makeFrame(testDate(2027, 1, 1), testDate(2026, 12, 15));
    EXPECT_EQ(frame->PrevMonthBtn->autoRepeatDelay(), 800);
    EXPECT_EQ(frame->PrevMonthBtn->autoRepeatInterval(), 250);
    EXPECT_TRUE(frame->NextMonthBtn->autoRepeat());
    EXPECT_EQ(frame->PrevMonthBtn->accessibleName(),
              LangText(942).replace(QLatin1String("%s"), LangTextPart(944, 2)));
    EXPECT_EQ(frame->NextMonthBtn->accessibleName(),
              LangText(943).replace(QLatin1String("%s"), LangTextPart(944, 2)));

    // In the module pane the buttons step from the selected day.
    QTest::mouseClick(frame->PrevMonthBtn, Qt::LeftButton);
    EXPECT_EQ(frameTestText(frame->SelectedDate()), QStringLiteral("2026-11-01"));
    EXPECT_EQ(frameTestText(frame->Month()), QStringLiteral("2026-11-01"));
    QTest::mouseClick(frame->NextMonthBtn, Qt::LeftButton);
    EXPECT_EQ(frameTestText(frame->SelectedDate()), QStringLiteral("2026-12-01"));

    // In the side bar they step from the shown month.
    frame->SetStandAlone(true);
    frame->SetMonth(testDate(2027, 5, 1));
    QTest::mouseClick(frame->PrevMonthBtn, Qt::LeftButton);
    EXPECT_EQ(frameTestText(frame->SelectedDate()), QStringLiteral("2027-04-01"));
    frame->SetMonth(testDate(2027, 8, 1));
    QTest::mouseClick(frame->NextMonthBtn, Qt::LeftButton);
    EXPECT_EQ(frameTestText(frame->SelectedDate()), QStringLiteral("2027-09-01"));
}

TEST_F(CalendarFrameTest, MonthMenuOverTheTitle)
{
    // Shows January while the selected day lies in the December before.
    makeFrame(testDate(2027, 1, 1), testDate(2026, 12, 31));
    // Only a press is sent, with no release, so the menu has to open on the press. Callers wait
    // for it to become visible before they read its entries.
    const auto openMenu = [&] {
        const QPoint at = frame->DateLab->rect().center();
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), QPointF(frame->DateLab->mapToGlobal(at)),
                          Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(frame->DateLab, &press);
    };
    openMenu();
    ASSERT_TRUE(qrvltest::waitUntil([&] { return frame->MonthsPM->isVisible(); }));
    QList<QAction *> entries = frame->MonthsPM->actions();
    // Entry i stands for the shown month plus i - 4 months, so the shown month sits in the middle
    // at 4. For January 2027 the list runs from September 2026 to May 2027.
    ASSERT_EQ(entries.size(), 9);
    EXPECT_EQ(entries[4]->text(), frame->Title());
    EXPECT_EQ(entries[0]->text(), CalendarView::MonthGridTitle(testDate(2026, 9, 1)));
    EXPECT_EQ(entries[8]->text(), CalendarView::MonthGridTitle(testDate(2027, 5, 1)));
    EXPECT_EQ(frame->MonthsPM->activeAction(), entries[4]);
    const QRect shown = frame->MonthsPM->actionGeometry(entries[4]);
    EXPECT_EQ(shown.height(), frame->DateLab->height());
    EXPECT_EQ(shown.width(), frame->DateLab->width() - 2 * frame->DateLab->height() - 11);
    EXPECT_EQ(frame->MonthsPM->mapToGlobal(shown.topLeft()).y(),
              frame->DateLab->mapToGlobal(QPoint(0, 0)).y())
        << "the shown month's entry lies over the title";

    // Each entry goes to its own month, the day clamped to the month's length.
    entries[5]->trigger();
    EXPECT_EQ(frameTestText(frame->SelectedDate()), QStringLiteral("2027-02-28"));
    EXPECT_EQ(frameTestText(frame->Month()), QStringLiteral("2027-02-01"));
    frame->MonthsPM->close();
    ASSERT_TRUE(qrvltest::waitUntil([&] { return !frame->MonthsPM->isVisible(); }));

    // Refilled at every use, around the month now shown.
    openMenu();
    ASSERT_TRUE(qrvltest::waitUntil([&] { return frame->MonthsPM->isVisible(); }));
    // The entries are fetched again because the menu has been refilled; the pointers of the first
    // opening must not be used any more.
    entries = frame->MonthsPM->actions();
    ASSERT_EQ(entries.size(), 9);
    EXPECT_EQ(entries[4]->text(), CalendarView::MonthGridTitle(testDate(2027, 2, 1)));
    // Four months before February 2027 is October 2026. The day stays 28: the frame goes by the
    // day now selected and does not remember the earlier 31.
    entries[0]->trigger();
    EXPECT_EQ(frameTestText(frame->SelectedDate()), QStringLiteral("2026-10-28"));
    frame->MonthsPM->close();
}

TEST_F(CalendarFrameTest, SelectionOutsideTheGridAndRepeatedJumps)
{
    makeFrame(testDate(2027, 3, 1), testDate(2027, 3, 5));
    changes = 0;
    // Setting the selection cuts off the time of day but does not turn the shown month, unlike
    // JumpToDate further down.
    frame->SetSelectedDate(testDate(2027, 6, 15, 8));
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(frameTestText(frame->SelectedDate()), QStringLiteral("2027-06-15"));
    // The text comparison ignores the time, so this is the check that 8:00 was cut off.
    EXPECT_EQ(frame->SelectedDate(), std::floor(frame->SelectedDate()));
    // Column 0 and row 0 never hold a day, so (0, 0) can stand for no selected cell.
    EXPECT_EQ(frame->SelectedCell(), QPoint(0, 0)) << "no day shown as selected";
    EXPECT_EQ(frameTestText(frame->Month()), QStringLiteral("2027-03-01"));
    frame->SetSelectedDate(testDate(2027, 6, 15, 20));
    EXPECT_EQ(changes, 1) << "the same day again";

    // Jumping to the selected day does nothing, even with another month shown.
    frame->SetMonth(testDate(2027, 8, 20));
    // The comparison is by day: 9:00 on the selected 15 June counts as already selected, so the
    // frame stays at August and reports no change.
    frame->JumpToDate(testDate(2027, 6, 15, 9));
    EXPECT_EQ(frameTestText(frame->Month()), QStringLiteral("2027-08-01"));
    EXPECT_EQ(changes, 1);
    frame->JumpToDate(testDate(2027, 6, 16));
    EXPECT_EQ(frameTestText(frame->Month()), QStringLiteral("2027-06-01"));
    EXPECT_EQ(frame->SelectedCell(), cellOf(testDate(2027, 6, 16)));
    EXPECT_EQ(changes, 2);
}

TEST_F(CalendarFrameTest, DropsOnDaysWhileAllowed)
{
    // April 2027 starts on a Thursday: the first row begins with hidden days.
    makeFrame(testDate(2027, 4, 1), testDate(2027, 4, 5), false, false);
    QList<TDateTime> drops;
    frame->OnDropDate = [&](TDateTime Day) { drops.append(Day); };
    // DropAllowed captures this by reference, so the test can change the owner's answer without
    // setting the handler again.
    bool allowed = false;
    QMimeData planner;
    // The data under the planner format is empty: whether a drag is taken must depend on the
    // format alone.
    planner.setData(QString::fromLatin1(PlannerItemsMimeType), QByteArray());
    QMimeData other;
    other.setText(QStringLiteral("text"));

    const auto enter = [&](QMimeData &Data, QPoint At) {
        QDragEnterEvent event(At, Qt::MoveAction | Qt::CopyAction, &Data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(frame->CalendarSG, &event);
        return event.isAccepted();
    };
    const auto move = [&](QMimeData &Data, QPoint At) {
        QDragMoveEvent event(At, Qt::MoveAction | Qt::CopyAction, &Data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(frame->CalendarSG, &event);
        return event.isAccepted();
    };
    const auto drop = [&](QMimeData &Data, QPoint At) {
        QDropEvent event(QPointF(At), Qt::MoveAction | Qt::CopyAction, &Data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(frame->CalendarSG, &event);
        return event.isAccepted();
    };
    const QPoint day12 = centreOf(testDate(2027, 4, 12));

    // Without the owner's answer, or while another module is active, nothing is taken.
    EXPECT_FALSE(enter(planner, day12));
    EXPECT_FALSE(drop(planner, day12));
    // The frame must ask this at the time of each event, as the answer changes while the same
    // handler stays set.
    frame->DropAllowed = [&] { return allowed; };
    EXPECT_FALSE(enter(planner, day12));
    EXPECT_FALSE(move(planner, day12));
    EXPECT_FALSE(drop(planner, day12));
    EXPECT_EQ(frame->DragCell().x(), -1);
    EXPECT_TRUE(drops.isEmpty());

    allowed = true;
    EXPECT_FALSE(enter(other, day12)) << "only events of the calendar views";
    EXPECT_FALSE(drop(other, day12));
    // An accepted enter makes the grid the drag's target, and QApplication sends later moves and
    // drops only to such a target. Refusing here would lose the whole drag, even if it went on to
    // a valid day.
    EXPECT_TRUE(enter(planner, frame->CellRect(2, 0).center())) << "entering over a caption keeps the drag";
    EXPECT_FALSE(move(planner, frame->CellRect(2, 0).center()));
    EXPECT_FALSE(move(planner, frame->CellRect(0, 2).center())) << "a week number";
    EXPECT_FALSE(move(planner, frame->CellRect(1, 1).center())) << "an empty cell before the month";
    // A column of -1 means that no cell is marked as the drop target; refused moves must leave it
    // so.
    EXPECT_EQ(frame->DragCell().x(), -1);

    EXPECT_TRUE(move(planner, day12));
    // The grid starts on Monday 29 March, so 12 April is 14 days on: column 1, row 3.
    EXPECT_EQ(frame->DragCell(), cellOf(testDate(2027, 4, 12)));
    {
        const QImage grid = gridImage();
        // The sample is taken on the cell's very edge, where the target's frame runs, and not two
        // pixels inside as backOf does.
        const QRect r = frame->CellRect(frame->DragCell().x(), frame->DragCell().y());
        EXPECT_EQ(grid.pixelColor(r.left(), r.center().y()), QColor(0xF7, 0xC0, 0x5B))
            << "framed as the target";
    }
    EXPECT_TRUE(drop(planner, day12));
    ASSERT_EQ(drops.size(), 1);
    EXPECT_EQ(frameTestText(drops[0]), QStringLiteral("2027-04-12"));
    EXPECT_EQ(frame->DragCell().x(), -1);
    EXPECT_FALSE(drop(planner, frame->CellRect(0, 2).center()));
    EXPECT_EQ(drops.size(), 1);

    // Another drag; leaving the grid takes the frame away.
    EXPECT_TRUE(enter(planner, centreOf(testDate(2027, 4, 20))));
    EXPECT_TRUE(move(planner, centreOf(testDate(2027, 4, 20))));
    EXPECT_EQ(frame->DragCell(), cellOf(testDate(2027, 4, 20)));
    QDragLeaveEvent leave;
    QApplication::sendEvent(frame->CalendarSG, &leave);
    EXPECT_EQ(frame->DragCell().x(), -1);
}

TEST_F(CalendarFrameTest, CentredInTheModulePaneOrSizedByItself)
{
    // In a 260 pixel pane eight columns of 26 take 208 pixels, and the rest is left at the two
    // sides.
    makeFrame(testDate(2027, 3, 1), testDate(2027, 3, 5), true, true, 260);
    EXPECT_EQ(frame->CellRect(0, 0), QRect(27, 0, 26, 24));
    EXPECT_EQ(frame->PrevMonthBtn->geometry().left(), 28);
    // QRect::right() is the last pixel inside, so 234 leaves 25 pixels free beside the button.
    EXPECT_EQ(frame->NextMonthBtn->geometry().right(), 260 - 25 - 1);
    EXPECT_EQ(frame->CalendarSG->height(), 200 - 30);

    frame->SetStandAlone(true);
    frame->resize(150, 200);
    // Standing alone, the grid starts at the left edge. 150 / 8 is cut to 18 pixels a column, so
    // the last one ends at pixel 143 and 6 pixels stay free.
    EXPECT_EQ(frame->CellRect(0, 0), QRect(0, 0, 18, 24));
    EXPECT_EQ(frame->CellRect(7, 6).right(), 8 * 18 - 1);
}

// Runs its test once for each look; the parameter is true for the dark one.
class CalendarFrameScreenshotTest : public CalendarFrameTest, public ::testing::WithParamInterface<bool>
{
protected:
    void TearDown() override
    {
        // The base class destroys the widgets first, so the light look is restored for the tests
        // that follow with none of them left.
        CalendarFrameTest::TearDown();
        ApplyProgramLook(false);
    }
};

TEST_P(CalendarFrameScreenshotTest, MonthWithBusyDays)
{
    const bool dark = GetParam();
    ApplyProgramLook(dark);
    Settings::Options.Theme = dark ? 1 : 0;
    Settings::Tasks.WorkDays = 0x1F;
    // Today's month, so that today's mark shows too.
    const TDateTime today = std::floor(qrvl::QDateTimeToDateTime(QDateTime::currentDateTime()));
    const TDateTime month = StartOfTheMonth(today);
    // The fractions are parts of a day: 0.4 is 9:36 and 0.45 is 10:48. The offsets count from the
    // first, so + 2 is the 3rd, and even the last event, on the 21st, fits into a month of 28
    // days.
    storeEvent(QStringLiteral("Dentist"), month + 2 + 0.4, month + 2 + 0.45);
    storeEvent(QStringLiteral("Trip"), month + 9, month + 12, true);
    storeEvent(QStringLiteral("Review"), month + 20 + 0.6, month + 20 + 0.65);
    // Selects the 15th, or the 16th when today is the 15th, so that the selection never covers
    // today's mark.
    const TDateTime selected = CalendarView::DayOf(today) == 15 ? month + 15 : month + 14;
    makeFrame(month, selected, true, true, 240);
    EXPECT_EQ(frame->SelectedCell(), cellOf(selected));
    // Hovers the 6th, a day without an event, so that the picture shows the hover background too.
    sendMouse(QEvent::MouseMove, centreOf(month + 5));
    frame->repaint();
    const QString path = qrvltest::saveScreenshot(host.get(), dark ? QStringLiteral("calendar_frame_dark")
                                                                   : QStringLiteral("calendar_frame"));
    EXPECT_FALSE(path.isEmpty());
}

// The function names the two runs Light and Dark; without it GoogleTest would number them 0 and 1.
INSTANTIATE_TEST_SUITE_P(Looks, CalendarFrameScreenshotTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool> &Info) {
                             return Info.param ? std::string("Dark") : std::string("Light");
                         });

} // namespace
} // namespace calendartest
