// An Android profile's sync as a user meets it, with the sync framework installed as start-up
// does: File > Sync > the profile's name starts its server, File > Sync > Sync status shows the
// row waiting for the app, the test app (tests/servers/fake_android.py) connects, is checked and
// runs an empty sync to its end; the row then hides, and starting the finished server again
// from the menu is refused. A profile with events brings the app's events into the calendar
// window, and an event changed on both sides opens the change list.

#include "tests/common/screenshot.h"
#include "tests/common/wait_until.h"
#include "tests/program/android_road_rig.h"
#include "tests/program/phone_pairing_fixture.h"
#include "tests/program/sync_window_steps.h"
#include "tests/sync/framework/sync_fixture.h"

#include "app/core/language.h"
#include "controls/planner/plan_source.h"
#include "items/modules/default_calendars.h"
#include "items/modules/event.h"
#include "items/modules/event_list.h"
#include "modules/calendar/tasks_form.h"
#include "program/calendar_setup.h"
#include "program/sync_setup.h"
#include "sync/widgets/sync_change_list.h"
#include "tests/ui/common/modal_helper.h"
#include "ui/common/view_load_threads.h"
#include "sync/framework/sync_hooks.h"
#include "sync/framework/sync_registry.h"
#include "sync/framework/sync_thread.h"
#include "sync/widgets/sync_status_form.h"
#include "ui/main/status_bar_hooks.h"

#include "app/widgets/tree_model.h"
#include "app/widgets/tree_view.h"

#include <QApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMenu>
#include <QTableWidget>
#include <QTcpServer>
#include <QToolButton>
#include <QTest>

namespace {
using namespace androidroad;
} // namespace

TEST_F(AndroidSyncRoadTest, TheProfileStartedFromTheMenuWaitsForTheAppAndSyncsIt)
{
    const quint16 port = freePort();
    ASSERT_NE(port, 0);
    const qint32 profile = pairedProfile(port);
    QAction *entry = syncMenuEntry(QStringLiteral("Zoë's phone"));
    ASSERT_NE(entry, nullptr);
    ASSERT_TRUE(entry->isEnabled());
    entry->trigger();
    ASSERT_TRUE(qrvltest::waitUntil([&] {
        TBaseSynchrThread *thread = synctest::listedThreadOf(profile);
        return thread && thread->HintText().contains(QStringLiteral("Port: ") + QString::number(port));
    }));
    TBaseSynchrThread *thread = synctest::listedThreadOf(profile);
    EXPECT_TRUE(thread->StatusText().isEmpty()) << thread->StatusText().toStdString();

    QAction *status = syncMenuEntry(LangText(1039));
    ASSERT_NE(status, nullptr);
    status->trigger();
    TThreadsStatForm *window = ShownSyncStatusForm();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    ASSERT_EQ(window->Model()->rowCount(), 1);
    ASSERT_TRUE(qrvltest::waitUntil([&] {
        return window->Model()->data(window->Model()->index(0, 1), Qt::DisplayRole).toString() ==
               QStringLiteral("Waiting for connection...");
    })) << window->Model()->data(window->Model()->index(0, 1), Qt::DisplayRole).toString().toStdString();
    EXPECT_FALSE(window->ThreadsVT()->isRowHidden(0, QModelIndex()));
    qrvltest::saveScreenshot(window, QStringLiteral("android_sync_waiting"));

    const QString store = dir.filePath(QStringLiteral("app.json"));
    {
        QFile file(store);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("{}");
    }
    TPeerProcess app(SystemPython(),
                     {qrvltest::sourceDir() + QStringLiteral("/tests/servers/fake_android.py"), store,
                      QString::number(port)});
    ASSERT_TRUE(app.Started()) << app.Errors().toStdString();
    // The app leaves when the sync has ended, as the real one does.
    ASSERT_TRUE(app.Command("connect leave-on-end", "connected", 20000)) << app.Errors().toStdString();
    QStringList received;
    ASSERT_TRUE(qrvltest::waitUntil([&] {
        received.clear();
        if (!app.Command("dump", "dumped", 20000))
            return false;
        QFile file(store);
        if (!file.open(QIODevice::ReadOnly))
            return false;
        for (const QJsonValue &e :
             QJsonDocument::fromJson(file.readAll()).object().value("received").toArray())
            received << QStringLiteral("%1/%2").arg(e["type"].toInt()).arg(e["id"].toInt());
        return received.contains("4/2");
    })) << received.join(u' ').toStdString();
    EXPECT_EQ(received, (QStringList{"4/7", "23/2", "4/2"}));

    // The run is complete once the app has gone: its row hides, and the thread counts as finished.
    ASSERT_TRUE(qrvltest::waitUntil([&] { return window->ThreadsVT()->isRowHidden(0, QModelIndex()); }));
    EXPECT_TRUE(IsSyncThreadFinished(profile));
    EXPECT_TRUE(thread->StatusText().isEmpty()) << thread->StatusText().toStdString();

    // Starting it again from the menu is refused: the server is started again from its set-up.
    asked.clear();
    entry = syncMenuEntry(QStringLiteral("Zoë's phone"));
    ASSERT_NE(entry, nullptr);
    entry->trigger();
    EXPECT_EQ(asked, QStringList{LangText(4272)});
    EXPECT_EQ(synctest::listedThreadOf(profile), thread);
}

TEST_F(AndroidSyncRoadTest, TheAppsEventsShowInTheCalendarAndAConflictOpensTheChangeList)
{
    form->resize(1200, 800);
    const quint16 port = freePort();
    ASSERT_NE(port, 0);
    const qint32 profile = pairedProfile(port, {itTask});
    const TDateTime tomorrow = qrvl::DateToDateTime(QDate::currentDate().addDays(1));
    const TDateTime starts = tomorrow + 10.0 / 24;
    const QJsonObject dentist{{"id", "20"},
                              {"subject", "Dentist"},
                              {"starts", appTime(starts)},
                              {"ends", appTime(starts + 1.0 / 24)}};
    ASSERT_TRUE(startedFromMenu(profile, port));
    ASSERT_TRUE(appSyncs(port, QJsonObject{{"events", QJsonArray{dentist}}}));
    TBaseSynchrThread *thread = synctest::listedThreadOf(profile);
    ASSERT_NE(thread, nullptr);
    EXPECT_TRUE(thread->StatusText().isEmpty()) << thread->StatusText().toStdString();

    // The calendar window shows the phone's event on its day.
    form->setViewMode(1);
    auto *calendar = qobject_cast<TTasksForm *>(form->ActiveForm());
    ASSERT_NE(calendar, nullptr);
    calendar->AskGoToDateHook = [&](TDateTime &Date, int &Mode) {
        Date = tomorrow;
        Mode = TTasksForm::vmWeek;
        return true;
    };
    QTest::mouseClick(calendar->GoToBtn, Qt::LeftButton);
    const auto shown = [&] {
        QStringList titles;
        for (int i = 0; i < calendar->TasksSource->Count(); ++i)
            titles << calendar->TasksSource->Items(i)->Title();
        return titles;
    };
    ASSERT_TRUE(qrvltest::waitUntil([&] {
        return ViewLoadThreadCount() == 0 && shown().contains("Dentist");
    })) << shown().join(", ").toStdString();
    qrvltest::saveScreenshot(form.get(), QStringLiteral("android_sync_events_in_calendar"));

    // Changed here and, later, on the phone: the next run asks which to keep.
    {
        TTaskList list(&form->Database(), false);
        list.LoadCalendar(EnsureDefaultCalendar(form->Database(), 0, false));
        TTask *event = nullptr;
        for (int i = 0; i < list.Count(); ++i)
            if (list.Get(i) && list.Get(i)->Title() == QLatin1String("Dentist"))
                event = list.Get(i);
        ASSERT_NE(event, nullptr);
        event->SetTitle(QStringLiteral("Dentist, moved here"));
        list.Store(false);
    }
    QJsonObject changed = dentist;
    changed["subject"] = QStringLiteral("Dentist, moved on the phone");
    changed["lastModified"] =
        QDateTime::currentDateTimeUtc().addSecs(120).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    bool asked = false;
    qrvltest::onNextModal<TSynchrForm>([&](TSynchrForm *list) {
        asked = true;
        [&] {
            QTableWidget *table = list->SyncItemsLV();
            ASSERT_EQ(table->rowCount(), 1);
            EXPECT_EQ(list->TextLab()->text(), LangText(1204));
            EXPECT_EQ(table->horizontalHeaderItem(3)->text(), QStringLiteral("Zoë's phone"));
            ASSERT_TRUE(QTest::qWaitForWindowExposed(list));
            qrvltest::saveScreenshot(list, QStringLiteral("android_sync_change_list"));
        }();
        // The phone's later version is offered: OK takes it.
        QTest::mouseClick(list->OKBtn(), Qt::LeftButton);
    });
    ASSERT_TRUE(appSyncs(port, QJsonObject{{"events", QJsonArray{changed}}}));
    EXPECT_TRUE(asked);
    ASSERT_TRUE(qrvltest::waitUntil([&] {
        QTest::mouseClick(calendar->GoToBtn, Qt::LeftButton);
        return ViewLoadThreadCount() == 0 && shown().contains("Dentist, moved on the phone");
    })) << shown().join(", ").toStdString();
}
