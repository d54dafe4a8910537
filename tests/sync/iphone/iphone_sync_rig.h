#pragma once

// The rig of the phone run tests: a real database, a phone profile on a free port, its sync thread
// and the test phone (tests/servers/fake_iphone.py) driven over 127.0.0.1.

#include "sync/iphone/iphone_sync.h"

#include "app/core/language.h"
#include "db/database.h"
#include "items/core/item_types.h"
#include "items/core/sync_info.h"
#include "items/core/sync_profiles.h"
#include "items/modules/contacts.h"
#include "sync/framework/sync_hooks.h"
#include "sync/framework/sync_thread.h"
#include "tests/common/peer_process.h"
#include "tests/common/test_support.h"
#include "tests/common/wait_until.h"
#include "tests/items/schema_database.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <memory>

namespace iphonetest {

// The test phone's device id.
inline const QString PhoneUUID = QStringLiteral("0F3C-PHONE-7");

// A port nobody listens on right now.
inline quint16 freePort()
{
    return TClosedPort().Port();
}

class iPhoneSyncRig : public SchemaDatabaseTest
{
protected:
    void SetUp() override
    {
        SchemaDatabaseTest::SetUp();
        ActivateLanguage(RegisterLanguageFile(qrvltest::sourceDir() + "/resources/languages/English.lng"));
        const QString path = freshSchemaFile();
        ASSERT_FALSE(path.isEmpty());
        db = openAsSysdba(path);
        SyncEngineHooks().iPhoneSyncRun = iPhoneSyncRun;
        port = freePort();
        ASSERT_NE(port, 0);
    }
    void TearDown() override
    {
        thread.reset();
        phone.reset();
        SyncEngineHooks() = {};
        SchemaDatabaseTest::TearDown();
    }

    // MasterPass is stored enciphered as the options write it; Extra: more "Name=Value" lines.
    qint32 addProfile(TItemTypes Kinds, const QString &DeviceID, TSyncDirection Direction = sd2Way,
                      bool DeleteItems = false, const QString &MasterPass = QString(),
                      const QStringList &Extra = {})
    {
        TThreadParamList list(db.get());
        TThreadParam *p = list.AddNew();
        p->SetSyncType(stiPhone);
        p->SetName(QStringLiteral("My phone"));
        p->SetItemTypes(Kinds);
        p->SetDirection(Direction);
        p->SetDeleteItems(DeleteItems);
        p->Params().SetValue(QStringLiteral("DeviceID"), DeviceID);
        p->Params().SetValue(QStringLiteral("Port"), QString::number(port));
        SetSecretSyncParam(p->Params(), QStringLiteral("MasterPass"), MasterPass);
        for (const QString &line : Extra)
            p->Params().SetValue(line.section(u'=', 0, 0), line.section(u'=', 1));
        p->Store(false);
        return p->idThreadParam();
    }
    // Starts the profile's thread and waits until its server listens.
    bool startRun(qint32 Profile)
    {
        thread = std::make_unique<TSynchrThread>(Profile, *db, false);
        thread->Start();
        return qrvltest::waitUntil([&] { return thread->HintText().contains(QString::number(port)); });
    }
    bool startPhone(const QJsonObject &Records)
    {
        store = dir.filePath("phone.json");
        QFile file(store);
        if (!file.open(QIODevice::WriteOnly))
            return false;
        file.write(QJsonDocument(Records).toJson());
        file.close();
        phone = std::make_unique<TPeerProcess>(
            SystemPython(), QStringList{qrvltest::sourceDir() + "/tests/servers/fake_iphone.py", store,
                                        QString::number(port)});
        return phone->Started();
    }
    QJsonObject dump()
    {
        if (!phone->Command("dump", "dumped", 10000))
            return {};
        QFile file(store);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QJsonDocument::fromJson(file.readAll()).object();
    }
    // The control commands (type 4) and requests the phone received, as "type/id", in order.
    QStringList commands()
    {
        QStringList found;
        for (const QJsonValue &entry : dump().value("received").toArray()) {
            const QJsonObject e = entry.toObject();
            found << QStringLiteral("%1/%2").arg(e.value("type").toInt()).arg(e.value("id").toInt());
        }
        return found;
    }
    // Connects the phone and waits until it has been told the run's end (4/2) or abort (4/6)
    // Ends times in all.
    bool syncOnce(int Ends, const QString &Switches = QString())
    {
        if (!phone->Command(("connect leave-on-end " + Switches).toUtf8(), "connected", 10000))
            return false;
        return qrvltest::waitUntil([&] {
            const QStringList got = commands();
            return got.count("4/2") + got.count("4/6") >= Ends;
        });
    }
    std::unique_ptr<TContactList> storedContacts()
    {
        auto list = std::make_unique<TContactList>(db.get(), false, false, false);
        list->LoadAccount(1);
        return list;
    }
    QStringList storedNames()
    {
        QStringList names;
        auto list = storedContacts();
        for (int i = 0; i < list->Count(); ++i)
            names << list->Get(i)->GetFieldByID(1) + u' ' + list->Get(i)->GetFieldByID(2);
        names.sort();
        return names;
    }
    int mappings(qint32 Database)
    {
        TSyncInfoList map(db.get(), stiPhone);
        map.Load(iPhoneSyncDeviceId(PhoneUUID), Database);
        return map.Count();
    }

    quint16 port = 0;
    QTemporaryDir dir;
    QString store;
    std::unique_ptr<TPeerProcess> phone;
    std::unique_ptr<TSynchrThread> thread;
};

} // namespace iphonetest
