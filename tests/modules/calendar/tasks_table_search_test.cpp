// The event table's search box and date bar on a real database: the search narrows the rows in
// all fields or the chosen one, the range pickers set the loaded range and load it (an unticked
// picker keeps its side without limit), the relative period's amount box and menus, and the View
// menu's entries that choose the bar.

#include "tests/modules/calendar/calendar_window_fixture.h"

#include "tests/common/screenshot.h"

#include "app/core/language.h"
#include "app/widgets/window_look.h"
#include "modules/calendar/core/calendar_dates.h"
#include "modules/calendar/core/table_filter_texts.h"
#include "ui/common/date_time_frame.h"
#include "ui/common/search_edit.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QMenu>
#include <QTest>

#include <algorithm>

namespace calendartest {
namespace {

const double searchTestHour = 1.0 / 24;

class TableSearchTest : public CalendarWindowTest
{
protected:
    // Events today, ten days before and ten days after; the window shows the table with the bar
    // of FilterType over it, the relative period being the next 30 days.
    void openTable(int FilterType)
    {
        Settings::Tasks.FilterUnits = 0;
        Settings::Tasks.FilterDirection = 1;
        Settings::Tasks.FilterAmmount = 30;
        day = today();
        early = storeEvent("early", day - 10 + 9 * searchTestHour, day - 10 + 10 * searchTestHour);
        now = storeEvent("now", day + 9 * searchTestHour, day + 10 * searchTestHour);
        late = storeEvent("late", day + 10 + 9 * searchTestHour, day + 10 + 10 * searchTestHour);
        Settings::Tasks.FilterType = FilterType;
        open(day);
        form->SwitchViewMode(TTasksForm::vmTable);
        waitIdle();
        ASSERT_EQ(form->ViewMode(), TTasksForm::vmTable);
    }
    // Which of the three events the list holds.
    QString loaded() const
    {
        QStringList names;
        for (const auto &[id, name] :
             {std::pair{early, "early"}, std::pair{now, "now"}, std::pair{late, "late"}})
            if (form->Tasks().FindItem(id))
                names << QLatin1String(name);
        return names.join(u',');
    }
    static TDateTime pickerDay(const TDateTimeFrame *Picker)
    {
        return qrvl::DateToDateTime(Picker->DateDTP->date());
    }
    // The ids the table shows, sorted.
    QStringList shownIDs() const
    {
        QStringList ids = form->GetDisplayed().split(u',', Qt::SkipEmptyParts);
        ids.removeAll(QStringLiteral("0"));
        ids.sort();
        return ids;
    }
    static QStringList sortedIDs(std::initializer_list<qint64> IDs)
    {
        QStringList ids;
        for (qint64 id : IDs)
            ids << QString::number(id);
        ids.sort();
        return ids;
    }

    TDateTime day = 0;
    qint64 early = 0, now = 0, late = 0;
};

TEST_F(TableSearchTest, SearchNarrowsTheRowsInAllFieldsOrTheChosenOne)
{
    const TDateTime d = today();
    const qint64 review = storeEvent("Budget review", d + 9 * searchTestHour, d + 10 * searchTestHour);
    const qint64 dentist = storeEvent("Dentist", d + 11 * searchTestHour, d + 12 * searchTestHour);
    editEvent(dentist, nullptr, [](TTask &E) { E.SetTags(QStringLiteral("budget")); });
    const qint64 lunch = storeEvent("Lunch", d + 13 * searchTestHour, d + 14 * searchTestHour);
    editEvent(lunch, nullptr, [](TTask &E) { E.SetLocation(QStringLiteral("Harbour cafe")); });
    Settings::Tasks.FilterType = 2;
    open(d);
    form->SwitchViewMode(TTasksForm::vmTable);
    waitIdle();
    ASSERT_EQ(shownIDs(), sortedIDs({review, dentist, lunch}));
    ASSERT_EQ(form->FindCB->Popup(), form->FindFieldsPM);

    struct SearchCase
    {
        int Position; // of the entry in the search-field menu
        int Caption;  // the entry's text, in the prompt
        const char *Text;
        std::initializer_list<qint64> Shown;
    };
    const SearchCase cases[] = {
        {2, 208, "budget", {review, dentist}},
        {8, 1902, "budget", {review}},
        {10, 225, "BUDGET", {dentist}},
        {5, 1938, "harbour", {lunch}},
        {5, 1938, "budget", {}},
        // The start field holds the date and time only.
        {3, 1918, "budget", {}},
        {2, 208, "lunch OR dentist", {dentist, lunch}},
        {2, 208, "nothing like it", {}},
        {8, 1902, "", {review, dentist, lunch}},
    };
    for (const SearchCase &c : cases) {
        SCOPED_TRACE(std::string(c.Text) + " at " + std::to_string(c.Position));
        form->FindCB->clear();
        QAction *entry = form->FindFieldsPM->actions().value(c.Position);
        ASSERT_NE(entry, nullptr);
        entry->trigger();
        EXPECT_EQ(Settings::Tasks.FindField, 2 - c.Position);
        EXPECT_TRUE(form->FindCB->GrayText().startsWith(LangText(209) + u' ' + LangText(c.Caption)))
            << form->FindCB->GrayText().toStdString();
        form->FindFieldsPM->popup(QPoint(0, 0));
        EXPECT_TRUE(entry->isChecked());
        for (int i = 2; i <= 10; ++i)
            EXPECT_EQ(form->FindFieldsPM->actions().at(i)->isChecked(), i == c.Position) << i;
        form->FindFieldsPM->hide();
        form->FindCB->setText(QString::fromUtf8(c.Text));
        EXPECT_EQ(shownIDs(), sortedIDs(c.Shown));
        EXPECT_EQ(form->ShownItemCount(false), int(c.Shown.size()));
    }

    // Choosing another field while the box holds text searches again at once.
    form->FindCB->clear();
    form->FindFieldsPM->actions().at(2)->trigger();
    form->FindCB->setText(QStringLiteral("budget"));
    ASSERT_EQ(shownIDs(), sortedIDs({review, dentist}));
    form->FindFieldsPM->actions().at(10)->trigger();
    EXPECT_EQ(shownIDs(), sortedIDs({dentist}));

    // Leaving the box keeps the search in the history, newest first.
    emit form->FindCB->editingFinished();
    ASSERT_FALSE(Settings::TaskFind.isEmpty());
    EXPECT_EQ(Settings::TaskFind.first(), QStringLiteral("budget"));
    EXPECT_EQ(form->FindCB->ListItems(), Settings::TaskFind);

    // The history submenu: one entry per search, at most 15; picking one searches it again and
    // brings it to the top. Without history a single disabled entry says so.
    Settings::TaskFind.clear();
    emit form->RecentSMI->aboutToShow();
    ASSERT_EQ(form->RecentSMI->actions().size(), 1);
    EXPECT_FALSE(form->RecentSMI->actions().first()->isEnabled());
    EXPECT_EQ(form->RecentSMI->actions().first()->text(), LangText(899));
    for (int i = 0; i < 20; ++i)
        Settings::TaskFind << QStringLiteral("old %1").arg(i);
    Settings::TaskFind.insert(3, QStringLiteral("Harbour"));
    form->FindFieldsPM->actions().at(2)->trigger();
    emit form->RecentSMI->aboutToShow();
    const QList<QAction *> recent = form->RecentSMI->actions();
    ASSERT_EQ(recent.size(), 15);
    ASSERT_EQ(recent.at(3)->text(), QStringLiteral("Harbour"));
    recent.at(3)->trigger();
    EXPECT_EQ(form->FindCB->text(), QStringLiteral("Harbour"));
    EXPECT_EQ(shownIDs(), sortedIDs({lunch}));
    EXPECT_EQ(Settings::TaskFind.first(), QStringLiteral("Harbour"));
    EXPECT_EQ(Settings::TaskFind.count(QStringLiteral("Harbour")), 1);
}

TEST_F(TableSearchTest, PickersSetTheLoadedRangeAndLoadIt)
{
    Settings::Tasks.RemembTableDates = true;
    Settings::Tasks.TableStartDate = today();
    Settings::Tasks.TableEndDate = today() + 1;
    ASSERT_NO_FATAL_FAILURE(openTable(2));
    TDateTimeFrame *from = form->FromDateDTP;
    TDateTimeFrame *to = form->ToDateDTP;
    ASSERT_TRUE(from->isVisibleTo(form.get()));
    ASSERT_TRUE(to->isVisibleTo(form.get()));
    EXPECT_FALSE(form->DuraPan->isVisibleTo(form.get()));
    EXPECT_FALSE(form->FromLbl->text().isEmpty());
    EXPECT_FALSE(form->FromLbl->text().contains(u'&'));
    // The day view's day, both ends shown.
    EXPECT_EQ(LoadedFrom, day);
    EXPECT_EQ(LoadedTo, day + 1);
    EXPECT_TRUE(from->EnableCB->isChecked());
    EXPECT_TRUE(to->EnableCB->isChecked());
    EXPECT_EQ(pickerDay(from), day);
    EXPECT_EQ(pickerDay(to), day);
    EXPECT_EQ(loaded(), "now");

    struct PickerStep
    {
        const char *What;
        bool FromPicker;
        int Day;          // the day set, from today
        int From, To;     // the loaded range afterwards, from today
        const char *Held; // the events loaded afterwards
    };
    const PickerStep steps[] = {
        {"a later end", false, 15, 0, 16, "now,late"},
        {"an earlier start", true, -15, -15, 16, "early,now,late"},
        {"a start after the end takes the end along", true, 20, 20, 21, ""},
        {"the start back", true, -11, -11, 21, "early,now,late"},
        {"the end back", false, 0, -11, 1, "early,now"},
    };
    for (const PickerStep &s : steps) {
        SCOPED_TRACE(s.What);
        const int loads = form->LoadsStarted();
        (s.FromPicker ? from : to)->DateDTP->setDate(qrvl::DateOf(day + s.Day));
        EXPECT_EQ(LoadedFrom, day + s.From);
        EXPECT_EQ(LoadedTo, day + s.To);
        EXPECT_EQ(form->LoadsStarted(), loads + 1);
        // The other picker follows at once; the end picker offers no day before the start.
        EXPECT_EQ(pickerDay(from), day + s.From);
        EXPECT_EQ(pickerDay(to), day + s.To - 1);
        EXPECT_EQ(to->DateDTP->minimumDate(), qrvl::DateOf(day + s.From));
        EXPECT_EQ(Settings::Tasks.TableStartDate, day + s.From);
        EXPECT_EQ(Settings::Tasks.TableEndDate, day + s.To);
        waitIdle();
        EXPECT_EQ(loaded(), s.Held);
    }

    // The range set elsewhere (the relative period, the last table range) only shows: moving the
    // start past the shown end must not pull the end along.
    const int loads = form->LoadsStarted();
    LoadedFrom = day + 30;
    LoadedTo = day + 40;
    form->SyncTableDatePickers();
    EXPECT_EQ(pickerDay(from), day + 30);
    EXPECT_EQ(pickerDay(to), day + 39);
    EXPECT_EQ(LoadedFrom, day + 30);
    EXPECT_EQ(LoadedTo, day + 40);
    EXPECT_EQ(form->LoadsStarted(), loads);

    // Export and print take the days the pickers show, the last one included.
    TDateTime a = 0, b = 0;
    form->TableDates(a, b);
    EXPECT_EQ(a, day + 30);
    EXPECT_EQ(b, day + 39);
}

TEST_F(TableSearchTest, AnUntickedPickerKeepsItsSideWithoutLimitUntilTickedAgain)
{
    ASSERT_NO_FATAL_FAILURE(openTable(2));
    struct SideCase
    {
        const char *Side;
        bool Start;          // the start picker, else the end picker
        TDateTime Unlimited; // that side of the range without limit
        TDateTime Exported;  // the day export takes for it
        int Retyped;         // a day put into the unticked picker, from today
        TDateTime RetickedBound;
        const char *UnlimitedHeld, *RetickedHeld;
    };
    const TDateTime lastDay = CalendarView::MaxCalendarDate();
    const SideCase sides[] = {
        {"start", true, 1, 1, -3, day - 3, "early,now", "now"},
        {"end", false, lastDay + 1, lastDay, 4, day + 5, "now,late", "now"},
    };
    for (const SideCase &s : sides) {
        SCOPED_TRACE(s.Side);
        TDateTimeFrame *picker = s.Start ? form->FromDateDTP : form->ToDateDTP;
        TDateTime &bound = s.Start ? LoadedFrom : LoadedTo;
        ASSERT_TRUE(picker->EnableCB->isChecked());
        int loads = form->LoadsStarted();
        picker->EnableCB->click();
        EXPECT_FALSE(picker->DateDTP->isEnabled());
        EXPECT_EQ(bound, s.Unlimited);
        EXPECT_EQ(form->LoadsStarted(), loads + 1);
        waitIdle();
        EXPECT_EQ(loaded(), s.UnlimitedHeld);

        // The handler running again, a rebuild, a day put into the unticked picker: still no limit
        // and no further load.
        loads = form->LoadsStarted();
        s.Start ? form->FromDateDTPChange() : form->ToDateDTPChange();
        form->RebuildView(false, false, QString(), false);
        EXPECT_FALSE(picker->EnableCB->isChecked());
        picker->DateDTP->setDate(qrvl::DateOf(day + s.Retyped));
        EXPECT_EQ(bound, s.Unlimited);
        EXPECT_EQ(form->LoadsStarted(), loads);
        TDateTime exportFrom = 0, exportTo = 0;
        form->TableDates(exportFrom, exportTo);
        EXPECT_EQ(s.Start ? exportFrom : exportTo, s.Exported);

        // Ticked again, the shown day is the limit.
        picker->EnableCB->click();
        EXPECT_TRUE(picker->DateDTP->isEnabled());
        EXPECT_EQ(bound, s.RetickedBound);
        EXPECT_EQ(form->LoadsStarted(), loads + 1);
        waitIdle();
        EXPECT_EQ(loaded(), s.RetickedHeld);
        // The other side starts from today's range.
        picker->DateDTP->setDate(qrvl::DateOf(day));
        waitIdle();
    }
}

TEST_F(TableSearchTest, ADayPickedInTheDroppedCalendarCountsWhenItCloses)
{
    ASSERT_NO_FATAL_FAILURE(openTable(2));
    QDateEdit *edit = form->FromDateDTP->DateDTP;
    // A press on the arrow drops the calendar down.
    QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(edit->width() - 4, edit->height() / 2));
    QWidget *popup = edit->calendarWidget()->window();
    ASSERT_TRUE(qrvltest::waitUntil([&] { return popup->isVisible(); }));
    const int loads = form->LoadsStarted();
    // Walking through the calendar changes nothing yet.
    edit->calendarWidget()->setSelectedDate(qrvl::DateOf(day - 12));
    ASSERT_EQ(edit->date(), qrvl::DateOf(day - 12));
    EXPECT_EQ(LoadedFrom, day);
    EXPECT_EQ(form->LoadsStarted(), loads);
    popup->close();
    ASSERT_TRUE(qrvltest::waitUntil([&] { return LoadedFrom == day - 12; })) << LoadedFrom - day;
    EXPECT_EQ(form->LoadsStarted(), loads + 1);
    waitIdle();
    EXPECT_EQ(loaded(), "early,now");
}

TEST_F(TableSearchTest, AmountBoxOffersUsualAmountsAndTakesDigitsOnly)
{
    ASSERT_NO_FATAL_FAILURE(openTable(1));
    QComboBox *box = form->DuraAmmCB;
    ASSERT_TRUE(box->isVisibleTo(form.get()));
    EXPECT_FALSE(form->FromPan->isVisibleTo(form.get()));

    QApplication::setActiveWindow(form.get());
    box->setFocus();
    ASSERT_TRUE(box->hasFocus());
    box->setEditText(QStringLiteral("0"));
    struct KeyStep
    {
        int Key;
        const char *Text;
    };
    const KeyStep keys[] = {
        {Qt::Key_Up, "1"},        {Qt::Key_Up, "2"}, {Qt::Key_Down, "1"},  {Qt::Key_Down, "0"},
        {Qt::Key_Down, "0"},      {Qt::Key_A, "0"},  {Qt::Key_Minus, "0"}, {Qt::Key_7, "07"},
        {Qt::Key_Backspace, "0"}, {Qt::Key_7, "07"},
    };
    const int loads = form->LoadsStarted();
    for (const KeyStep &k : keys) {
        SCOPED_TRACE(k.Text);
        QTest::keyClick(box, Qt::Key(k.Key));
        EXPECT_EQ(box->currentText(), QLatin1String(k.Text));
    }
    // Typing alone loads nothing; Enter applies.
    EXPECT_EQ(form->LoadsStarted(), loads);
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_EQ(Settings::Tasks.FilterAmmount, 7);
    EXPECT_EQ(LoadedFrom, day);
    EXPECT_EQ(LoadedTo, day + 8);
    waitIdle();
    EXPECT_EQ(loaded(), "now");

    // Leaving the box applies too.
    box->setFocus();
    ASSERT_TRUE(box->hasFocus());
    box->setEditText(QStringLiteral("12"));
    form->TasksVT->setFocus();
    EXPECT_EQ(Settings::Tasks.FilterAmmount, 12);
    EXPECT_EQ(LoadedTo, day + 13);
    waitIdle();
    EXPECT_EQ(loaded(), "now,late");

    // So does an amount picked from the list.
    form->DuraAmmCBDropDown();
    const int seven = box->findText(QStringLiteral("7"));
    ASSERT_GE(seven, 0);
    box->setCurrentIndex(seven);
    emit box->activated(seven);
    EXPECT_EQ(Settings::Tasks.FilterAmmount, 7);
    EXPECT_EQ(LoadedTo, day + 8);

    // The list follows the unit and the week view's day count; the typed amount stays.
    struct ListCase
    {
        int Units, WeekViewDays;
        QStringList Amounts;
    };
    const ListCase lists[] = {
        {0, 10, {"7", "10", "14", "30", "90", "180", "360"}},   {0, 7, {"7", "14", "30", "90", "180", "360"}},
        {1, 10, {"1", "2", "3", "4", "6", "9", "12"}},          {2, 10, {"1", "2", "3", "5", "10"}},
        {0, 400, {"7", "14", "30", "90", "180", "360", "400"}},
    };
    for (const ListCase &c : lists) {
        SCOPED_TRACE(c.Amounts.join(u' ').toStdString());
        Settings::Tasks.FilterUnits = c.Units;
        Settings::Tasks.WeekViewDays = c.WeekViewDays;
        box->setEditText(QStringLiteral("30"));
        // A press on the arrow fills the list before it drops down.
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(box->width() - 4, box->height() / 2));
        QStringList items;
        for (int i = 0; i < box->count(); ++i)
            items << box->itemText(i);
        EXPECT_EQ(items, c.Amounts);
        EXPECT_EQ(box->currentText(), QStringLiteral("30"));
        box->hidePopup();
    }
}

TEST_F(TableSearchTest, TheLinksMenusChangeUnitAndDirection)
{
    ASSERT_NO_FATAL_FAILURE(openTable(1));
    QMenu *menu = form->DuraPM;

    struct UnitCase
    {
        int From, Amount, To, Converted;
    };
    const UnitCase units[] = {
        {0, 30, 1, 1}, {0, 45, 1, 1}, {0, 200, 2, 1}, {1, 3, 0, 91},
        {1, 12, 2, 1}, {2, 2, 1, 24}, {2, 1, 0, 365}, {0, 100, 0, 100},
    };
    for (const UnitCase &c : units) {
        SCOPED_TRACE(std::to_string(c.Amount) + " in unit " + std::to_string(c.From));
        Settings::Tasks.FilterUnits = c.From;
        Settings::Tasks.FilterAmmount = c.Amount;
        form->UpdateDurationBar();
        // The unit link shows the unit and opens the unit menu.
        EXPECT_EQ(form->DuraLbl3->text(), LangTextPart(904, c.From + 2));
        QTest::mouseClick(form->DuraLbl3, Qt::LeftButton);
        ASSERT_TRUE(menu->isVisible());
        const QList<QAction *> entries = menu->actions();
        ASSERT_EQ(entries.size(), 3);
        for (int i = 0; i < 3; ++i) {
            EXPECT_TRUE(entries.at(i)->isVisible());
            EXPECT_EQ(entries.at(i)->text(), LangTextPart(904, i + 2));
            EXPECT_EQ(entries.at(i)->isChecked(), i == c.From);
        }
        // The same unit again changes nothing.
        const CalendarView::TLoadedRange before{LoadedFrom, LoadedTo};
        entries.at(c.To)->trigger();
        menu->hide();
        EXPECT_EQ(Settings::Tasks.FilterUnits, c.To);
        EXPECT_EQ(Settings::Tasks.FilterAmmount, c.Converted);
        EXPECT_EQ(form->DuraAmmCB->currentText(), QString::number(c.Converted));
        EXPECT_EQ(form->DuraLbl3->text(), LangTextPart(904, c.To + 2));
        const CalendarView::TLoadedRange range =
            c.From == c.To ? before : CalendarView::RelativePeriodRange({1, c.Converted, c.To}, today());
        EXPECT_EQ(LoadedFrom, range.From);
        EXPECT_EQ(LoadedTo, range.To);
        waitIdle();
    }

    // The direction link: two entries, the past turns the range back from today.
    Settings::Tasks.FilterUnits = 0;
    Settings::Tasks.FilterAmmount = 30;
    form->UpdateDurationBar();
    form->ApplyDurationFilter(false);
    waitIdle();
    ASSERT_TRUE(form->DuraLbl2->isVisibleTo(form.get()));
    QTest::mouseClick(form->DuraLbl2, Qt::LeftButton);
    ASSERT_TRUE(menu->isVisible());
    const QList<QAction *> entries = menu->actions();
    EXPECT_EQ(entries.at(0)->text(), LangTextPart(995, 0));
    EXPECT_EQ(entries.at(1)->text(), LangTextPart(995, 1));
    EXPECT_FALSE(entries.at(2)->isVisible());
    EXPECT_FALSE(entries.at(0)->isChecked());
    EXPECT_TRUE(entries.at(1)->isChecked());
    entries.at(0)->trigger();
    menu->hide();
    EXPECT_EQ(Settings::Tasks.FilterDirection, 0);
    EXPECT_EQ(LoadedFrom, day - 30);
    EXPECT_EQ(LoadedTo, day + 1);
    waitIdle();
    EXPECT_EQ(loaded(), "early,now");
}

TEST_F(TableSearchTest, ViewMenuEntriesChooseTheBar)
{
    ASSERT_NO_FATAL_FAILURE(openTable(2));
    // From a planner the entries bring the table back.
    form->SwitchViewMode(TTasksForm::vmWeek);
    waitIdle();
    ASSERT_TRUE(form->ViewMenu->actions().contains(form->DurationMI));
    ASSERT_TRUE(form->ViewMenu->actions().contains(form->DateRangeMI));
    EXPECT_EQ(form->DurationMI->property("groupIndex"), form->ViewMenu->menuAction()->property("groupIndex"));

    struct BarStep
    {
        const char *What;
        QAction *TTasksForm::*Entry;
        int FilterType;
        bool Duration, Range; // the panels shown
        const char *Held;
    };
    const BarStep steps[] = {
        {"the shown range switches the bar off", &TTasksForm::DateRangeMI, 0, false, false, "early,now,late"},
        {"the range again", &TTasksForm::DateRangeMI, 2, false, true, "now"},
        {"the relative period", &TTasksForm::DurationMI, 1, true, false, "now,late"},
        {"the shown period switches the bar off", &TTasksForm::DurationMI, 0, false, false, "early,now,late"},
        {"the period again", &TTasksForm::DurationMI, 1, true, false, "now,late"},
    };
    for (const BarStep &s : steps) {
        SCOPED_TRACE(s.What);
        (form.get()->*s.Entry)->trigger();
        waitIdle();
        EXPECT_EQ(form->ViewMode(), TTasksForm::vmTable);
        EXPECT_EQ(Settings::Tasks.FilterType, s.FilterType);
        EXPECT_EQ(form->SearchBar->isVisibleTo(form.get()), s.FilterType != 0);
        EXPECT_EQ(form->DuraPan->isVisibleTo(form.get()), s.Duration);
        EXPECT_EQ(form->FromPan->isVisibleTo(form.get()), s.Range);
        EXPECT_EQ(form->ToPan->isVisibleTo(form.get()), s.Range);
        EXPECT_EQ(form->DurationMI->isChecked(), s.FilterType == 1);
        EXPECT_EQ(form->DateRangeMI->isChecked(), s.FilterType == 2);
        EXPECT_EQ(loaded(), s.Held);
    }
}

class TableBarScreenshotTest : public TableSearchTest, public ::testing::WithParamInterface<bool>
{
protected:
    void TearDown() override
    {
        TableSearchTest::TearDown();
        ApplyProgramLook(false);
    }
};

TEST_P(TableBarScreenshotTest, DateRangeAndDurationBars)
{
    const bool dark = GetParam();
    ApplyProgramLook(dark);
    Settings::Options.Theme = dark ? 1 : 0;
    ASSERT_NO_FATAL_FAILURE(openTable(2));
    form->ToDateDTP->DateDTP->setDate(qrvl::DateOf(day + 14));
    waitIdle();
    struct Shot
    {
        QAction *TTasksForm::*Entry; // chooses the bar, from the range shown
        QWidget *TTasksForm::*Panel;
        const char *Name;
    };
    const Shot shots[] = {
        {nullptr, &TTasksForm::FromPan, "calendar_table_date_range"},
        {&TTasksForm::DurationMI, &TTasksForm::DuraPan, "calendar_table_duration"},
    };
    for (const Shot &s : shots) {
        SCOPED_TRACE(s.Name);
        if (s.Entry)
            (form.get()->*s.Entry)->trigger();
        waitIdle();
        QWidget *panel = form.get()->*s.Panel;
        ASSERT_TRUE(panel->isVisible());
        EXPECT_GT(panel->width(), 0);
        form->repaint();
        qrvltest::saveScreenshot(form.get(),
                                 QLatin1String(s.Name) + (dark ? QStringLiteral("_dark") : QString()));
    }
}

INSTANTIATE_TEST_SUITE_P(Looks, TableBarScreenshotTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool> &Info) {
                             return Info.param ? std::string("Dark") : std::string("Light");
                         });

} // namespace
} // namespace calendartest
