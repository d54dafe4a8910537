#pragma once

// Whole cloud runs of profiles that sync password entries. The run's entries worker is played by
// a small worker of the tests that does what the real one does around its entries: it starts the
// field definitions and groups workers, reads "PassEntries.csv" enciphered (a second reader of the
// run's file password), hands the groups its stored entry mappings and lets them go once the
// field definitions are committed.

#include "sync/cloud/cloud_fields.h"
#include "sync/cloud/cloud_pass_groups.h"

#include "db/database.h"
#include "db/db_connection.h"
#include "items/core/item_types.h"
#include "items/core/sync_info.h"

#include "tests/sync/cloud/cloud_run_fixture.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QProcess>
#include <QTemporaryDir>

#include <map>
#include <memory>

class TPassEntriesStandIn : public TBaseOwnCloudThread
{
public:
    explicit TPassEntriesStandIn(TOwnCloudSyncThread &Run) : TBaseOwnCloudThread(Run, TCloudKind::PassEntries)
    {
    }
    ~TPassEntriesStandIn() override { StopAndWait(); }

protected:
    void ExecuteSync() override
    {
        std::unique_ptr<TDB> db = OpenConnection();
        FMappings = std::make_unique<TSyncInfoList>(db.get(), Profile().SyncType());
        FMappings->Load(ProfileID(), PassEntriesIDDatabase);
        TManualResetEvent fieldsDone, entriesDone;
        auto fields = std::make_unique<TFieldsSyncThread>(FOwner, itPassEntry, PassFieldsIDDatabase,
                                                          QStringLiteral("PassFields.csv"), fieldsDone);
        auto groups = std::make_unique<TPassGroupsSyncThread>(FOwner, *FMappings, entriesDone,
                                                              FOwner.KindDone(TCloudKind::PassEntries));
        fields->Start();
        groups->Start();
        QBuffer entries;
        entries.open(QIODevice::ReadWrite);
        LoadServerFile(FileAccess(), QStringLiteral("PassEntries.csv"), entries, true);
        if (WaitEvent(fieldsDone))
            entriesDone.SetEvent();
        // Each waits for its thread.
        groups.reset();
        fields.reset();
    }
};

class PassRunFixture : public CloudRunFixture
{
protected:
    void SetUp() override
    {
        CloudRunFixture::SetUp();
        SetCloudStandInWorker(TCloudKind::PassEntries, [](TOwnCloudSyncThread &run) {
            return std::make_unique<TPassEntriesStandIn>(run);
        });
    }
    void TearDown() override
    {
        SetCloudStandInWorker(TCloudKind::PassEntries, {});
        ContactFieldsReadOnly = false;
        CloudRunFixture::TearDown();
    }

    static qint32 addPassProfile(TDB &db, bool deleteItems = true)
    {
        return addProfile(db, stOwnCloud, sd2Way, deleteItems, true, {itPassEntry});
    }
    // The stored mappings of the profile for a remote database: remote ID to local id.
    static std::map<qint64, qint64> storedMappings(TDB &db, qint32 profile, qint32 idDatabase)
    {
        TSyncInfoList list(&db, stOwnCloud);
        list.Load(profile, idDatabase);
        std::map<qint64, qint64> found;
        for (int i = 0; i < list.Count(); ++i)
            found[list.Get(i)->idRecord()] = list.Get(i)->idLocalRecord();
        return found;
    }
    static void storeMappings(TDB &db, qint32 profile, qint32 idDatabase,
                              const std::map<qint64, qint64> &remoteToLocal)
    {
        TSyncInfoList list(&db, stOwnCloud);
        list.Load(profile, idDatabase);
        for (const auto &[remote, local] : remoteToLocal)
            list.Add(remote, local, 0, QString(), QString());
        list.Store(false, false);
    }

    // The bytes as the WebDAV client's cipher stores them under password.
    static QByteArray encipher(const QByteArray &plain, const QString &password)
    {
        TWebDAV dav;
        dav.SetEncryptionPassword(password);
        QByteArray source = plain;
        QBuffer in(&source);
        in.open(QIODevice::ReadOnly);
        QBuffer out;
        out.open(QIODevice::ReadWrite);
        dav.EncryptStream(in, out);
        return out.data();
    }
    // A stored enciphered file read back by the openssl command line, with the check value the
    // password must give; empty when either fails. Passwords and keys are never printed.
    QByteArray decipherWithOpenSSL(const QByteArray &stored, const QString &password) const
    {
        const QByteArray check = QCryptographicHash::hash(password.toUtf8(), QCryptographicHash::Md5);
        if (stored.size() < 32 || stored.left(16) != check)
            return QByteArray();
        QTemporaryDir dir;
        const QString in = dir.filePath(QStringLiteral("in")), out = dir.filePath(QStringLiteral("out"));
        QFile file(in);
        if (!file.open(QIODevice::WriteOnly))
            return QByteArray();
        file.write(stored.mid(16));
        file.close();
        QProcess openssl;
        openssl.start(QStringLiteral("openssl"),
                      {QStringLiteral("enc"), QStringLiteral("-d"), QStringLiteral("-aes-256-cbc"),
                       QStringLiteral("-K"),
                       QString::fromLatin1(
                           QCryptographicHash::hash(password.toUtf8(), QCryptographicHash::Sha256).toHex()),
                       QStringLiteral("-iv"), QString(32, u'0'), QStringLiteral("-in"), in,
                       QStringLiteral("-out"), out});
        if (!openssl.waitForFinished(60000) || openssl.exitStatus() != QProcess::NormalExit ||
            openssl.exitCode() != 0)
            return QByteArray();
        QFile result(out);
        return result.open(QIODevice::ReadOnly) ? result.readAll() : QByteArray();
    }
};
