// An Android profile's sync as a user meets it, with the sync framework installed as start-up
// does: File > Sync > the profile's name starts its server, File > Sync > Sync status shows the
// row waiting for the app, the test app (tests/servers/fake_android.py) connects, is checked and
// runs an empty sync to its end; the row then hides, and starting the finished server again
// from the menu is refused.

#include "tests/common/screenshot.h"
#include "tests/common/wait_until.h"
#include "tests/program/phone_pairing_fixture.h"
#include "tests/program/sync_window_steps.h"
#include "tests/sync/framework/sync_fixture.h"

#include "app/core/language.h"
#include "program/sync_setup.h"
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
#include <QTcpServer>
#include <QTest>

namespace {

class AndroidSyncRoadTest : public TPhonePairingRoadTest
{
protected:
    void SetUp() override
    {
        TPhonePairingRoadTest::SetUp();
        InstallSyncFramework();
    }
    void TearDown() override
    {
        TPhonePairingRoadTest::TearDown(); // closes the database: the waiting server is stopped
        EXPECT_EQ(SyncThreadList(), nullptr);
        SyncFrameworkHooks() = {};
        SyncEngineHooks() = {};
        SyncPromptHooks() = {};
        StatusBarHooks() = {};
        SetStopSyncThreadHook({});
    }
    // The profile as the wizard leaves it after pairing the test app.
    qint32 pairedProfile(quint16 Port)
    {
        TThreadParamList list(&form->Database());
        TThreadParam *p = list.AddNew();
        p->SetSyncType(stAndroid);
        p->SetName(QStringLiteral("Zoë's phone"));
        p->Params().SetValue(QStringLiteral("DeviceID"), QStringLiteral("A-7F3C"));
        p->Params().SetValue(QStringLiteral("Port"), QString::number(Port));
        p->Params().SetValue(QStringLiteral("SyncAttachm"), QStringLiteral("1"));
        p->Store(false);
        return p->idThreadParam();
    }
    QAction *syncMenuEntry(const QString &Text) { return MainMenuEntry(form.get(), "FileSyncMI", Text); }
};

quint16 freePort()
{
    QTcpServer probe;
    return probe.listen(QHostAddress::Any, 0) ? probe.serverPort() : 0;
}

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
