#pragma once

// An Android profile's run on its own sync thread against the test app
// (tests/servers/fake_android.py) over 127.0.0.1, on a real database: the profile, the thread,
// the app and what the app was sent.

#include "sync/android/android_qrvl_events.h"
#include "sync/android/android_sync.h"
#include "app/core/language.h"
#include "app/core/progress_status.h"
#include "app/start/settings.h"
#include "items/core/attachment_store.h"
#include "items/core/attachments.h"
#include "items/core/sync_info.h"
#include "items/core/sync_profiles.h"
#include "sync/android/android_server_ext.h"
#include "sync/framework/sync_hooks.h"
#include "sync/framework/sync_registry.h"
#include "tests/common/peer_process.h"
#include "tests/common/test_support.h"
#include "tests/common/wait_until.h"
#include "tests/sync/android/stored_files.h"
#include "tests/items/schema_database.h"
#include <gtest/gtest.h>
#include <atomic>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace androidrun {

const QString AppUUID = QStringLiteral("A-7F3C");
const QString AppMasterPass = QStringLiteral("Kiwi-7é");
// The app's ClientID (fake_android.py): the device of its mappings.
constexpr qint32 AppClientID = 4711;

// A port nobody listens on right now; 0 when Wanted is taken.
inline quint16 freePort(quint16 Wanted = 0)
{
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(Wanted);
    address.sin_addr.s_addr = htonl(INADDR_ANY);
    socklen_t size = sizeof address;
    quint16 port = 0;
    if (bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr *>(&address), &size) == 0)
        port = ntohs(address.sin_port);
    ::close(fd);
    return port;
}

class AndroidSyncRunTest : public SchemaDatabaseTest
{
protected:
    void SetUp() override
    {
        SchemaDatabaseTest::SetUp();
        ActivateLanguage(RegisterLanguageFile(qrvltest::sourceDir() + "/resources/languages/English.lng"));
        const QString path = freshSchemaFile();
        ASSERT_FALSE(path.isEmpty());
        db = openAsSysdba(path);
        Settings::Sync.FullLogs = false;
        SyncEngineHooks().AndroidSyncRun = AndroidSyncRun;
        SyncPromptHooks().MessageBox = [this](const QString &Text, const QString &, unsigned) {
            asked << QStringLiteral("box: ") + Text;
            return 1;
        };
        SyncPromptHooks().AskBoundedPassword = [this](const QString &Prompt, QString &Password,
                                                      const QString &, int MaxBytes) {
            asked << QStringLiteral("prompt: ") + Prompt;
            promptLimits << MaxBytes;
            if (answers.isEmpty())
                return false;
            Password = answers.takeFirst();
            return true;
        };
        port = freePort();
        ASSERT_NE(port, 0);
    }
    void TearDown() override
    {
        thread.reset();
        app.reset();
        FreeSyncRegistry();
        SyncFrameworkHooks() = {};
        SyncEngineHooks() = {};
        SyncPromptHooks() = {};
        AndroidKindPasses().clear();
        AndroidContactForms() = {};
        SchemaDatabaseTest::TearDown();
    }

    qint32 addProfile(TItemTypes Kinds, const QString &DeviceID,
                      const std::function<void(TThreadParam &)> &More = {})
    {
        TThreadParamList list(db.get());
        TThreadParam *p = list.AddNew();
        p->SetSyncType(stAndroid);
        p->SetName(QStringLiteral("My Android"));
        p->SetItemTypes(Kinds);
        p->Params().SetValue(QStringLiteral("DeviceID"), DeviceID);
        p->Params().SetValue(QStringLiteral("Port"), QString::number(port));
        if (More)
            More(*p);
        p->Store(false);
        return p->idThreadParam();
    }
    TStringList_ storedParams(qint32 Profile)
    {
        TThreadParamList list(db.get());
        list.Load(Profile);
        return list.Count() ? list.Get(0)->Params() : TStringList_();
    }
    bool startRun(qint32 Profile, quint16 Port)
    {
        thread = NewAndroidSyncThread(Profile, *db, false);
        thread->Start();
        return qrvltest::waitUntil([&] {
            return thread->HintText().contains(QStringLiteral("Port: ") + QString::number(Port)) ||
                   !thread->StatusText().isEmpty();
        });
    }
    bool startRun(qint32 Profile) { return startRun(Profile, port) && thread->StatusText().isEmpty(); }
    bool startApp(quint16 Port = 0, QJsonObject Content = {})
    {
        store = dir.filePath("app.json");
        QFile file(store);
        if (!file.open(QIODevice::WriteOnly))
            return false;
        Content.insert("masterPassword", AppMasterPass);
        file.write(QJsonDocument(Content).toJson());
        file.close();
        app = std::make_unique<TPeerProcess>(
            SystemPython(), QStringList{qrvltest::sourceDir() + "/tests/servers/fake_android.py", store,
                                        QString::number(Port ? Port : port)});
        return app->Started();
    }
    QJsonArray received()
    {
        if (!app->Command("dump", "dumped", 10000))
            return {};
        QFile file(store);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QJsonDocument::fromJson(file.readAll()).object().value("received").toArray();
    }
    // What the app was sent, as "type/id", in order.
    QStringList commands()
    {
        QStringList found;
        for (const QJsonValue &entry : received()) {
            const QJsonObject e = entry.toObject();
            found << QStringLiteral("%1/%2").arg(e.value("type").toInt()).arg(e.value("id").toInt());
        }
        return found;
    }
    // Connects the app and waits until it has been told the run's end (4/2) or abort (4/6) Ends
    // times in all.
    bool syncOnce(int Ends, const QString &Switches = QStringLiteral("leave-on-end"))
    {
        if (!app->Command(("connect " + Switches).toUtf8(), "connected", 10000))
            return false;
        return qrvltest::waitUntil([&] {
            const QStringList got = commands();
            return got.count("4/2") + got.count("4/6") >= Ends;
        });
    }
    // The app's records of a kind (a key of its store) after the run, by the field Name.
    std::map<QString, QJsonObject> appStoreRecords(const char *Kind, const char *Name)
    {
        std::map<QString, QJsonObject> found;
        if (!app->Command("dump", "dumped", 10000))
            return found;
        QFile file(store);
        if (!file.open(QIODevice::ReadOnly))
            return found;
        for (const QJsonValue &value : QJsonDocument::fromJson(file.readAll()).object().value(Kind).toArray())
            found[value.toObject().value(Name).toString()] = value.toObject();
        return found;
    }
    // The files stored on a program item, by name, with their bytes.
    std::map<QString, QByteArray> storedFiles(qint64 Item) { return StoredAttachmentFiles(db.get(), Item); }
    // The program's id the app's id Phone is mapped to in Database; 0 when none.
    qint64 localOf(qint32 Database, qint64 Phone)
    {
        TSyncInfoList map(db.get(), stAndroid);
        map.Load(AppClientID, Database);
        const int m = map.IndexOfSyncInfo(Phone, false);
        return m < 0 ? 0 : map.Get(m)->idLocalRecord();
    }
    bool finishedRecord()
    {
        TStatus *status = thread->GetStatusInfo();
        return status && status->Finished;
    }

    quint16 port = 0;
    QTemporaryDir dir;
    QString store;
    QStringList asked;
    QStringList answers;
    // The longest answer in UTF-8 bytes each master-password prompt allowed.
    QList<int> promptLimits;
    std::unique_ptr<TPeerProcess> app;
    std::unique_ptr<TSynchrThread> thread;
};

} // namespace androidrun
