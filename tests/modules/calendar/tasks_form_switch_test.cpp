// A view switch of the calendar window on a real database: it starts one background load for the
// new range, shows at once only what the list already holds of that range and, after the merge,
// the whole range; a show while a load of the same range runs starts no other; the series icons
// of a rebuild come from one read of the series ends.

#include "tests/modules/calendar/calendar_test_dates.h"
#include "tests/modules/calendar/calendar_window_fixture.h"

#include "app/start/settings.h"
#include "controls/planner/plan_source.h"
#include "items/modules/event.h"
#include "items/modules/event_list.h"
#include "items/modules/event_series.h"

#include <QCoreApplication>

namespace calendartest {
namespace {

using SwitchTest = CalendarWindowTest;

QList<int> switchIcons(const TSPPlanItem *Item)
{
    QList<int> icons;
    for (int i = 0; i < Item->Icons().Count(); ++i)
        icons << Item->Icons().GetItem(i);
    return icons;
}

TEST_F(SwitchTest, ASwitchLoadsItsRangeOnceAndShowsOnlyThatRange)
{
    // One event on the 10th of every month of 2026, one in the next year, one on the current day
    // and one in its week.
    QStringList year;
    for (int month = 1; month <= 12; ++month) {
        const QString title = QStringLiteral("m%1").arg(month, 2, 10, QLatin1Char('0'));
        storeEvent(title, testDate(2026, month, 10, 9), testDate(2026, month, 10, 10));
        year << title;
    }
    storeEvent("next", testDate(2027, 1, 10, 9), testDate(2027, 1, 10, 10));
    storeEvent("d", testDate(2026, 6, 15, 11), testDate(2026, 6, 15, 12));
    storeEvent("w", testDate(2026, 6, 16, 9), testDate(2026, 6, 16, 10));
    year.prepend("d");
    year << "w";
    open(testDate(2026, 6, 15, 10));
    ASSERT_EQ(form->ViewMode(), TTasksForm::vmDay);
    ASSERT_EQ(shownTitles(), QStringList({"d"}));

    const QStringList month = {"d", "m06", "m07", "w"};
    const struct
    {
        const char *name;
        int mode;
        // At once: what the list held of the new range; after the merge: the range.
        QStringList atOnce, merged;
        int loads;
    } cases[] = {
        {"day to year", TTasksForm::vmYear, {"d"}, year, 1},
        {"year to month", TTasksForm::vmMonth, month, month, 1},
        {"month again", TTasksForm::vmMonth, month, month, 0},
        {"month to week", TTasksForm::vmWeek, {"d", "w"}, {"d", "w"}, 1},
        {"week to year", TTasksForm::vmYear, {"d", "w"}, year, 1},
        {"year to day", TTasksForm::vmDay, {"d"}, {"d"}, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const int loads = form->LoadsStarted();
        const int mergesBefore = merges;
        form->SwitchViewMode(c.mode);
        EXPECT_EQ(form->ViewMode(), c.mode);
        EXPECT_EQ(form->LoadsStarted() - loads, c.loads);
        EXPECT_EQ(shownTitles().join(u','), c.atOnce.join(u','));
        if (c.loads > 0)
            ASSERT_TRUE(waitMerges(mergesBefore + 1));
        else
            waitIdle();
        EXPECT_EQ(merges, mergesBefore + c.loads);
        EXPECT_EQ(shownTitles().join(u','), c.merged.join(u','));
        EXPECT_EQ(form->LoadsStarted() - loads, c.loads) << "the merge starts no load";
    }
    EXPECT_EQ(LoadedFrom, testDate(2026, 6, 15));
    EXPECT_EQ(LoadedTo, testDate(2026, 6, 16));
}

TEST_F(SwitchTest, AShowKeepsARunningLoadOfItsRangeUnlessAChangeCameMeanwhile)
{
    const TDateTime day = testDate(2026, 3, 4);
    storeEvent("later", day + 1 + 9.0 / 24, day + 1 + 10.0 / 24);
    open(testDate(2026, 3, 4, 10));
    const int before = merges;
    int loads = form->LoadsStarted();

    // The planner asks for the next day: one load; a show meanwhile adds none.
    form->TasksSourceRequestItems(day + 1, day + 2);
    EXPECT_EQ(form->LoadsStarted(), ++loads);
    form->FormShow();
    EXPECT_EQ(form->LoadsStarted(), loads);

    // A change heard while shown loads again at once.
    form->HandleCalendarDBEvent("TASK");
    EXPECT_EQ(form->LoadsStarted(), ++loads);

    // A change heard while another module shows: the running load may have read before it, so
    // the next show loads again.
    MainWindowServices().CurrentModuleWindow = []() -> TSyncForm * { return nullptr; };
    form->HandleCalendarDBEvent("TASK");
    EXPECT_EQ(form->LoadsStarted(), loads);
    form->FormShow();
    EXPECT_EQ(form->LoadsStarted(), ++loads);
    MainWindowServices().CurrentModuleWindow = [this]() -> TSyncForm * { return form.get(); };

    // Hidden, the load is cancelled: the show starts it again.
    form->FormHide();
    form->FormShow();
    EXPECT_EQ(form->LoadsStarted(), ++loads);

    ASSERT_TRUE(waitMerges(before + 1));
    EXPECT_EQ(merges, before + 1) << "only the last load is merged";
    EXPECT_EQ(shownTitles(), QStringList({"later"}));
    // Merged, the range counts as loaded: a show without a change loads nothing.
    form->FormShow();
    EXPECT_EQ(form->LoadsStarted(), loads);
}

TEST_F(SwitchTest, TheSeriesIconsMarkTheLastOccurrenceAndMovedOnes)
{
    qint64 head = 0;
    {
        TTaskList list(db.get(), false);
        TTask *first = list.AddNew();
        first->SetTitle("daily");
        first->SetidCalendar(calendar);
        first->SetStartTime(testDate(2026, 6, 8, 9));
        first->SetEndTime(testDate(2026, 6, 8, 10));
        TTaskRepeatInfo &rule = first->RepeatInfo();
        rule.SetStartDate(testDate(2026, 6, 8));
        rule.SetRepeatType(rtDaily);
        rule.SetOccurCount(4);
        rule.Store(*db, false);
        head = first->idItem();
    }
    {
        TTaskList series(db.get(), false);
        series.LoadSerie(head);
        ASSERT_EQ(series.Count(), 4);
        series.Get(1)->SetTitle("moved");
        series.Get(1)->Store(false);
    }
    const qint64 single = storeEvent("single", testDate(2026, 6, 9, 12), testDate(2026, 6, 9, 13));
    open(testDate(2026, 6, 15, 10));
    const int before = merges;
    form->SwitchViewMode(TTasksForm::vmMonth);
    ASSERT_TRUE(waitMerges(before + 1));

    TTaskList series(db.get(), false);
    series.LoadSerie(head);
    ASSERT_EQ(series.Count(), 4);
    const struct
    {
        const char *name;
        qint64 id;
        int icon;
    } cases[] = {
        {"head", series.Get(0)->idItem(), 35},
        {"moved", series.Get(1)->idItem(), 7},
        {"third", series.Get(2)->idItem(), 35},
        {"last", series.Get(3)->idItem(), 42},
        {"single", single, -1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TSPPlanItem *item = planItemOf(c.id);
        ASSERT_NE(item, nullptr);
        const QList<int> icons = switchIcons(item);
        for (int icon : {35, 42, 7})
            EXPECT_EQ(icons.contains(icon), icon == c.icon) << icon;
    }
}

TEST_F(SwitchTest, EqualTitlesKeepTheirOwnManualOrder)
{
    // A rebuild makes the title's sort key once for all items of that title; the manual order
    // stays each item's own.
    Settings::Tasks.AllDaySort = false;
    const TDateTime day = testDate(2026, 6, 15);
    const struct
    {
        const char *Title;
        int Index;
    } events[] = {{"same", 2}, {"other", 1}, {"same", 0}, {"Same", 3}};
    for (const auto &e : events) {
        const qint64 id = storeEvent(e.Title, day, day + 1, true);
        editEvent(id, nullptr, [&e](TTask &T) { T.SetIndex(e.Index); });
    }
    open(day + 10.0 / 24);
    ASSERT_EQ(form->TasksSource->Count(), 4);
    QList<int> order;
    for (int i = 0; i < form->TasksSource->Count(); ++i)
        order << form->TasksSource->Items(i)->ForcedOrder;
    EXPECT_EQ(order, QList<int>({0, 1, 2, 3}));
    EXPECT_EQ(shownTitles().join(u','), QStringLiteral("same,other,same,Same"));
}

} // namespace
} // namespace calendartest
