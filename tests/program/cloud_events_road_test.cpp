// Events carried by a cloud profile as a new user meets it in the main window: a weekly series with
// a moved and a deleted occurrence, made in one database, goes up when the profile runs from
// File > Sync > its name (a self-hosted server) or File > Cloud > Sync now (the maker's service),
// and comes down into a second database by the same road, whose calendar window then shows it;
// another run adds nothing. Servers: tests/servers/dav_peers.py --cloud.

#include "tests/program/calendar_program_fixture.h"
#include "tests/program/cloud_road_fixture.h"

#include "tests/common/screenshot.h"
#include "tests/common/wait_until.h"
#include "tests/items/event_series_maker.h"

#include "app/start/settings.h"
#include "app/widgets/tree_model.h"
#include "items/modules/default_calendars.h"
#include "items/modules/event.h"
#include "items/modules/event_delete.h"
#include "items/modules/event_list.h"
#include "items/modules/event_series.h"
#include "modules/calendar/tasks_form.h"
#include "ui/main/navigation_panel.h"

#include <QDate>
#include <QTest>

#include <cmath>

namespace {

class CloudEventsRoadTest : public TCloudRoad<CalendarProgramTest>
{
protected:
    // Six Mondays at 9:30 from next week on: the second moved to Tuesday at 11:30, the third
    // deleted.
    void addSeries()
    {
        TDB &db = form->Database();
        QDate monday = QDate::currentDate().addDays(7);
        while (monday.dayOfWeek() != 1)
            monday = monday.addDays(1);
        MakePlanningSeries(db, EnsureDefaultCalendar(db, 0, false), qrvl::DateToDateTime(monday));
    }
    // start|title of every event of the open database, sorted.
    QStringList storedEvents()
    {
        TTaskList list(&form->Database(), false);
        list.LoadAccount(1, 0, 0);
        QStringList lines;
        for (int i = 0; i < list.Count(); ++i)
            lines << qrvl::DateTimeToQDateTime(list.Get(i)->StartTime())
                             .toString(QStringLiteral("yyyy-MM-dd HH:mm")) +
                         u'|' + list.Get(i)->Title();
        lines.sort();
        return lines;
    }

    void carryEvents(TSyncType kind, const QString &shot)
    {
        ASSERT_NO_FATAL_FAILURE(addSeries());
        const QStringList made = storedEvents();
        ASSERT_EQ(made.size(), 5);
        const qint32 first = syncProfile(kind, {itTask});
        ASSERT_EQ(runFromMenu(kind, first), QString());

        const QString second = openSecondDatabase();
        ASSERT_FALSE(second.isEmpty());
        ASSERT_TRUE(storedEvents().isEmpty()) << "a new database has no events";
        const qint32 other = syncProfile(kind, {itTask}, first);
        ASSERT_EQ(runFromMenu(kind, other), QString());
        EXPECT_EQ(storedEvents(), made);
        ASSERT_EQ(runFromMenu(kind, other), QString());
        EXPECT_EQ(storedEvents(), made) << "another run adds nothing";

        // The calendar window's table of every date shows the series that came down.
        Settings::Tasks.FilterType = 0;
        form->resize(1100, 700);
        TNavButton *button = navigationButton(1);
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton);
        ASSERT_TRUE(qrvltest::waitUntil([&] { return form->ViewMode() == 1; }));
        auto *calendar = qobject_cast<TTasksForm *>(form->ActiveForm());
        ASSERT_NE(calendar, nullptr);
        calendar->SwitchViewMode(TTasksForm::vmTable);
        const QStringList expected{QStringLiteral("Planning"), QStringLiteral("Planning"),
                                   QStringLiteral("Planning"), QStringLiteral("Planning"),
                                   QStringLiteral("Planning (moved)")};
        ASSERT_TRUE(qrvltest::waitUntil([&] {
            QStringList titles = tableTitles(calendar);
            titles.sort();
            return titles == expected;
        })) << tableTitles(calendar).join(u',').toStdString();
        qrvltest::saveScreenshot(form.get(), shot);
    }
};

TEST_F(CloudEventsRoadTest, ASeriesTravelsThroughASelfHostedServerFromFileSync)
{
    carryEvents(stOwnCloud, QStringLiteral("cloud_events_self_hosted"));
}

TEST_F(CloudEventsRoadTest, ASeriesTravelsThroughTheServiceFromCloudSyncNow)
{
    carryEvents(stQRVLCloud, QStringLiteral("cloud_events_service"));
}

} // namespace
