#pragma once

// An Android profile as a user meets it, with the sync framework installed as start-up does: the
// profile as the wizard leaves it after pairing the test app (tests/servers/fake_android.py), its
// entry in File > Sync, and the test app connecting with a store of its own and staying until the
// sync's end. The road tests of each kind build on it.

#include "tests/common/wait_until.h"
#include "tests/program/phone_pairing_fixture.h"
#include "tests/program/sync_window_steps.h"
#include "tests/sync/framework/sync_fixture.h"

#include "program/calendar_setup.h"
#include "program/sync_setup.h"
#include "sync/framework/sync_hooks.h"
#include "sync/framework/sync_registry.h"
#include "sync/framework/sync_thread.h"
#include "ui/main/status_bar_hooks.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpServer>

namespace androidroad {

class AndroidSyncRoadTest : public TPhonePairingRoadTest
{
protected:
    void SetUp() override
    {
        TPhonePairingRoadTest::SetUp();
        InstallSyncFramework();
        InstallCalendarModuleServices();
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
    qint32 pairedProfile(quint16 Port, TItemTypes Kinds = {})
    {
        TThreadParamList list(&form->Database());
        TThreadParam *p = list.AddNew();
        p->SetSyncType(stAndroid);
        p->SetItemTypes(Kinds);
        p->SetName(QStringLiteral("Zoë's phone"));
        p->Params().SetValue(QStringLiteral("DeviceID"), QStringLiteral("A-7F3C"));
        p->Params().SetValue(QStringLiteral("Port"), QString::number(Port));
        p->Params().SetValue(QStringLiteral("SyncAttachm"), QStringLiteral("1"));
        p->Store(false);
        return p->idThreadParam();
    }
    QAction *syncMenuEntry(const QString &Text) { return MainMenuEntry(form.get(), "FileSyncMI", Text); }
    // File > Sync > the paired profile: true once its server waits for the app on Port.
    bool startedFromMenu(qint32 Profile, quint16 Port)
    {
        QAction *entry = syncMenuEntry(QStringLiteral("Zoë's phone"));
        if (!entry || !entry->isEnabled())
            return false;
        entry->trigger();
        return qrvltest::waitUntil([&] {
            TBaseSynchrThread *thread = synctest::listedThreadOf(Profile);
            return thread && thread->HintText().contains(QStringLiteral("Port: ") + QString::number(Port));
        });
    }
    // The test app on Port with the store Content; it connects (with Switches) and leaves when the
    // sync ended.
    // False unless the run reached its end.
    bool appSyncs(quint16 Port, const QJsonObject &Content, const QByteArray &Switches = "leave-on-end")
    {
        const QString store = dir.filePath(QStringLiteral("events-app.json"));
        {
            QFile file(store);
            if (!file.open(QIODevice::WriteOnly))
                return false;
            file.write(QJsonDocument(Content).toJson());
        }
        app = std::make_unique<TPeerProcess>(
            SystemPython(),
            QStringList{qrvltest::sourceDir() + QStringLiteral("/tests/servers/fake_android.py"), store,
                        QString::number(Port)});
        if (!app->Started() || !app->Command("connect " + Switches, "connected", 20000))
            return false;
        return qrvltest::waitUntil(
            [&] {
                if (!app->Command("dump", "dumped", 20000))
                    return false;
                QFile file(store);
                if (!file.open(QIODevice::ReadOnly))
                    return false;
                appStore = QJsonDocument::fromJson(file.readAll()).object();
                for (const QJsonValue &e : appStore.value("received").toArray())
                    if (e["type"].toInt() == 4 && e["id"].toInt() == 2)
                        return true;
                return false;
            },
            30000);
    }
    std::unique_ptr<TPeerProcess> app;
    QJsonObject appStore;
};

// A local time as the app writes it.
inline QString appTime(TDateTime Local)
{
    return qrvl::DateTimeToQDateTime(Local, Qt::LocalTime)
        .toUTC()
        .toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

inline quint16 freePort()
{
    QTcpServer probe;
    return probe.listen(QHostAddress::Any, 0) ? probe.serverPort() : 0;
}

} // namespace androidroad
