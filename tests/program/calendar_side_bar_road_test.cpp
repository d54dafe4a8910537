// The side bar's calendar in the main window, wired as start-up wires it: a date double-clicked in
// it brings the calendar module forward at that date as the user left it (its table and selected
// row, as its navigation button would), and options applied in the options window (the first day of the week)
// show in its month calendars at once, through Apply as well as OK.

#include "tests/program/calendar_program_fixture.h"

#include "tests/common/screenshot.h"
#include "tests/common/test_support.h"
#include "tests/common/wait_until.h"
#include "tests/ui/common/modal_helper.h"

#include "modules/calendar/agenda/sub_cal_frame.h"
#include "modules/calendar/calendar_frame.h"
#include "modules/calendar/core/calendar_dates.h"
#include "modules/calendar/core/month_grid.h"
#include "modules/calendar/tasks_table_view.h"
#include "options/dialog/options_dialog.h"
#include "ui/common/search_edit.h"
#include "program/options_dialog_setup.h"
#include "ui/common/properties_dialog.h"
#include "ui/main/navigation_panel.h"
#include "ui/richtext/spelling/live/frame_spelling.h"
#include "modules/mail/core/companion_hooks.h"
#include "app/start/environment.h"
#include "app/widgets/tree_model.h"

#include <QAction>
#include <QComboBox>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QTest>

#include <cmath>

namespace {

// Checks that the side bar's month calendar and the calendar module follow the same current date
// and the same settings. The fixture points the settings at an ini file in the test's directory,
// opens the database and turns on the side bar calendar for one module; the number below serves
// both as that module's navigation button and as its index in the settings array. Tests switch
// modules with showModule and fetch the frame through sideBar, which waits until it is ready.
// Settings, paths and hooks are process-wide, so TearDown puts them back.
constexpr int sideBarNotesModule = 3;

class CalendarSideBarRoadTest : public CalendarProgramTest
{
protected:
    void SetUp() override
    {
        CalendarProgramTest::SetUp();
        // Saved before it is replaced, so that TearDown can restore it.
        savedIni = IniFileName;
        IniFileName = dir.path() + QStringLiteral("/QRVL.ini");
        LanguageSearchFolder = qrvltest::sourceDir() + QStringLiteral("/resources/languages");
        // Runs once both paths are set, and before the individual settings below, which a later
        // read could replace. If this ASSERT fails, GoogleTest skips the test body but still runs
        // TearDown.
        ASSERT_EQ(ReadSettings(), TSettingsReadResult::Loaded);
        InstallOptionsDialogServices();
        Settings::Tasks.FirstDay = 0; // Monday
        // The formats are built from the settings, so they are rebuilt after a change to them;
        // TearDown does the same after its reset.
        BuildDateTimeFormats();
        Settings::MainForm.ShowSubFormCalendar[sideBarNotesModule] = true;
        form->resize(1200, 800);
        form->show();
        ASSERT_TRUE(form->DBOpen(file, true, 0));
    }
    void TearDown() override
    {
        // Comes first because it stops the view loads and waits for them, so none is still running
        // when the hooks and settings are reset.
        CalendarProgramTest::TearDown();
        OptionsDialogHooks() = {};
        PropertiesDialogHooks().OpenOptionsDialog = nullptr;
        MailCompanionHooks().OpenTranslationOptions = nullptr;
        SpellOptionsOpener = nullptr;
        SideBarHooks() = {};
        ResetSettings();
        BuildDateTimeFormats();
        LanguageSearchFolder.clear();
        IniFileName = savedIni;
    }

    // Shows a module by its navigation button, as the user does.
    void showModule(int Module)
    {
        TNavButton *button = navigationButton(Module);
        ASSERT_NE(button, nullptr) << Module;
        QTest::mouseClick(button, Qt::LeftButton);
        // A failed ASSERT leaves only this helper, which is why callers wrap it in
        // ASSERT_NO_FATAL_FAILURE to stop the test as well.
        ASSERT_TRUE(qrvltest::waitUntil([&] { return form->ViewMode() == Module; }));
    }
    // The side bar's calendar frame once it shows its month calendars.
    TSubCalFrame *sideBar()
    {
        TSubCalFrame *frame = nullptr;
        // The frame is looked up again on every try, since it may not exist at first. After a
        // time-out the last result is returned, possibly null, so callers check it.
        EXPECT_TRUE(qrvltest::waitUntil([&] {
            frame = form->findChild<TSubCalFrame *>();
            return frame && frame->isVisible() && frame->Calendar(0);
        })) << "the side bar shows its calendars";
        return frame;
    }
    TTasksForm *calendarWindow() const { return qobject_cast<TTasksForm *>(form->ActiveForm()); }
    static QPoint dayPoint(TCalendarFrame *Calendar, TDateTime Day)
    {
        // The grid holds 42 days, 6 weeks of 7, counted from its start date. Column 0 and row 0
        // are not day cells, hence the + 1: for k = 16 the column is 16 % 7 + 1 = 3 and the row is
        // 16 / 7 + 1 = 3.
        const int k = int(std::floor(Day) - Calendar->CalendarStartDate());
        EXPECT_TRUE(k >= 0 && k < 42);
        return Calendar->CellRect(k % 7 + 1, k / 7 + 1).center();
    }

    QString savedIni;
};

TEST_F(CalendarSideBarRoadTest, ADoubleClickedDateBringsTheCalendarAsTheUserLeftIt)
{
    const TDateTime today = std::floor(CalendarCurrentDate);
    // Two days on at 9:00. Its id is kept because the title alone is ambiguous: another event's
    // title begins with the same word.
    const qint64 dentist = storeEvent(QStringLiteral("Dentist"), today + 2 + 9.0 / 24);
    storeEvent(QStringLiteral("Dinner"), today + 3 + 19.0 / 24);
    storeEvent(QStringLiteral("Dentist follow-up"), today + 9 + 9.0 / 24);

    // The calendar's table of every date, one row selected.
    Settings::Tasks.FilterType = 0;
    ASSERT_NO_FATAL_FAILURE(showModule(1));
    TTasksForm *calendar = calendarWindow();
    ASSERT_NE(calendar, nullptr);
    calendar->SwitchViewMode(TTasksForm::vmTable);
    ASSERT_TRUE(qrvltest::waitUntil([&] { return tableTitles(calendar).size() == 3; }));
    // Finds the row by the event's id, so the test does not depend on the order of the table or on
    // rows that are not items.
    for (const TTreeNode *node : calendar->TasksModel->allNodes())
        if (node->kind == rkItem && calendar->NodeTask(node)->idItem() == dentist)
            calendar->TasksVT->setCurrentIndex(calendar->TasksModel->indexOf(node));
    ASSERT_EQ(calendar->GetSelection(false), QString::number(dentist));

    // Another module, its side bar's calendar: a double click on a date two weeks on.
    ASSERT_NO_FATAL_FAILURE(showModule(sideBarNotesModule));
    TSubCalFrame *frame = sideBar();
    ASSERT_NE(frame, nullptr);
    TCalendarFrame *month = frame->Calendar(0);
    const TDateTime picked = today + 14;
    // Turns the page when the picked day falls after the month shown: from 20 March, 14 days on is
    // 3 April, which is not before 1 April. One click is enough, since 14 days cross at most one
    // month end.
    if (picked >= CalendarView::IncMonth(month->Month(), 1))
        QTest::mouseClick(month->NextMonthBtn, Qt::LeftButton);
    month = frame->Calendar(0);
    // Taken before the clicks, which change CalendarCurrentDate.
    const TDateTime timeOfDay = CalendarCurrentDate - std::floor(CalendarCurrentDate);
    const QPoint at = dayPoint(month, picked);
    QTest::mouseClick(month->CalendarSG, Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseDClick(month->CalendarSG, Qt::LeftButton, Qt::NoModifier, at);

    ASSERT_TRUE(qrvltest::waitUntil([&] { return form->ViewMode() == 1; })) << "the calendar comes forward";
    // The same window object has to come back; a new one would have lost the table view and the
    // selection checked below.
    ASSERT_EQ(calendarWindow(), calendar);
    // Adding the day and the fraction again can round differently, so a difference of 1e-6 day,
    // under a tenth of a second, is allowed.
    EXPECT_NEAR(CalendarCurrentDate, picked + timeOfDay, 1e-6) << "at the date, at its time of day";
    EXPECT_EQ(calendar->ViewMode(), TTasksForm::vmTable) << "its view stays";
    EXPECT_EQ(calendar->GetSelection(false), QString::number(dentist)) << "its selection stays";
}

TEST_F(CalendarSideBarRoadTest, TheFirstDayOfTheWeekReachesTheSideBarThroughApplyAndOK)
{
    ASSERT_NO_FATAL_FAILURE(showModule(sideBarNotesModule));
    TSubCalFrame *frame = sideBar();
    ASSERT_NE(frame, nullptr);
    const QStringList days = CalendarView::LocaleShortDayNames();
    // Row 0 holds the day captions and column 1 is the first day. Both lambdas ask the frame anew
    // at each call, so they see the state after a change of options.
    const auto firstColumn = [&] { return frame->Calendar(0)->CellText(1, 0); };
    // The weekday of the grid's first day: 1 Monday ... 7 Sunday.
    const auto firstWeekday = [&] {
        return qrvl::DateOf(frame->Calendar(0)->CalendarStartDate()).dayOfWeek();
    };
    ASSERT_EQ(firstWeekday(), 1);
    ASSERT_EQ(firstColumn(), CalendarView::ShortDayCaption(days, 0));

    auto *tools = form->findChild<QMenu *>(QStringLiteral("ToolsMI"));
    ASSERT_NE(tools, nullptr);
    // The menu is never opened on screen, so the signal is sent by hand to let it prepare its
    // entries before one is looked up.
    emit tools->aboutToShow();
    QAction *options = form->findChild<QAction *>(QStringLiteral("ToolsOptionsMI"));
    ASSERT_NE(options, nullptr);

    struct Case
    {
        const char *Name;
        int FirstDay; // 0 Monday ... 6 Sunday
        bool ThroughApply;
    };
    // Each case differs from the value in force before it, Monday and then Sunday, so neither can
    // pass on a leftover. The setting counts from 0 and Qt's weekday from 1: Sunday is 6 and 7,
    // Wednesday 2 and 3.
    const Case cases[] = {
        {"Sunday through Apply", 6, true},
        {"Wednesday through OK", 2, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        int shown = 0;
        QString whileOpen;
        int weekdayWhileOpen = 0;
        // Registered before the trigger below, which blocks until the options window closes. The
        // lambda only records what it sees; the comparisons follow afterwards.
        qrvltest::onNextModal<TOptionsDialog>(
            [&](TOptionsDialog *d) {
                d->ShowPageKey(QStringLiteral("SheduleTS"));
                auto *first = d->findChild<QComboBox *>(QStringLiteral("TasksFirstDayCB"));
                ASSERT_NE(first, nullptr);
                first->setCurrentIndex(c.FirstDay);
                if (c.ThroughApply) {
                    d->ApplyBtn()->click();
                    // Seen while the window is still open: Apply alone reached the side bar.
                    whileOpen = firstColumn();
                    weekdayWhileOpen = firstWeekday();
                    qrvltest::saveScreenshot(form.get(), QStringLiteral("side_bar_after_options_apply"));
                    // Closing with Cancel makes the checks after the window stricter: what was
                    // applied must not be undone by it.
                    d->CancelBtn()->click();
                } else {
                    d->OKBtn()->click();
                }
            },
            &shown);
        options->trigger();
        // Without this, a window that never opened would show up only as confusing mismatches
        // further down.
        ASSERT_EQ(shown, 1);
        if (c.ThroughApply) {
            EXPECT_EQ(whileOpen, CalendarView::ShortDayCaption(days, c.FirstDay));
            EXPECT_EQ(weekdayWhileOpen, c.FirstDay + 1);
        }
        // Checked for both cases with the window closed, so OK and Apply must leave the side bar
        // in the same lasting state.
        EXPECT_EQ(firstColumn(), CalendarView::ShortDayCaption(days, c.FirstDay));
        EXPECT_EQ(firstWeekday(), c.FirstDay + 1);
    }
}

} // namespace
