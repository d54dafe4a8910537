/*
 * Gives the cloud tests one shared server process and a clean state for each test. The suite
 * starts a TCloudPeers and keeps it in a static pointer; SetUp points the program's globals at it,
 * empties the server's folders and opens databases a and b, and TearDown closes them and puts the
 * flags and logs folder back. Tests store a profile with addProfile, drive it with run, and then
 * judge the result from outside the thread: by the server's files on disk, its access log, the log
 * archives and the stored mappings.
 */
#pragma once

// Two fresh databases and both cloud server layouts of tests/servers/dav_peers.py --cloud, each
// test on empty accounts, with full cloud logs: whole profiles run between the databases as two
// computers would run them.

#include "sync/cloud/cloud_files.h"
#include "sync/cloud/cloud_service.h"
#include "sync/cloud/cloud_sync_thread.h"

#include "app/core/language.h"
#include "app/core/program_folders.h"
#include "app/start/settings.h"
#include "db/database.h"
#include "items/core/categories.h"
#include "items/core/sync_info.h"
#include "items/core/sync_profiles.h"
#include "sync/framework/sync_hooks.h"

#include "tests/common/wait_until.h"
#include "tests/items/schema_database.h"
#include "tests/sync/cloud/cloud_peers.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QUuid>

#include <map>
#include <memory>

// The one account of these tests: the server is started with it, profiles store it and curl logs
// in with it, so all of them have to use these constants.
inline const char *const crtUser = "cloud-runner";
inline const char *const crtPassword = "Run;cl0ud-77c1";

class CloudRunFixture : public SchemaDatabaseTest
{
protected:
    static void SetUpTestSuite()
    {
        SchemaDatabaseTest::SetUpTestSuite();
        InitLanguages(QStringLiteral(QRVL_SOURCE_DIR "/resources/languages"), 0x0409);
        // Started once for the suite and shared by its tests, which is why SetUp has to empty the
        // accounts.
        peers = new TCloudPeers(QString::fromLatin1(crtUser), QString::fromLatin1(crtPassword));
    }
    static void TearDownTestSuite()
    {
        delete peers;
        // The pointer is shared by every suite derived from this fixture; each sets it anew and
        // clears it at its end.
        peers = nullptr;
        ResetLanguages();
    }
    void SetUp() override
    {
        SchemaDatabaseTest::SetUp();
        ASSERT_TRUE(peers->certificates->Ok());
        ASSERT_TRUE(peers->process->Started()) << peers->process->Errors().toStdString();
        CategoriesReadOnly = false;
        CloudSyncCAFile = peers->certificates->CAFile();
        savedLogsFolder = LogsFolder;
        // The folder belongs to the fixture object, so a test that calls TearDown and SetUp
        // between its cases keeps adding logs to the same folder.
        LogsFolder = logFolder.path() + u'/';
        Settings::Sync.FullLogs = true;
        // Sends the service's runs to the test server. The self-hosted kind gets its address from
        // the profile instead.
        Settings::Sync.CloudURL = peers->service(QStringLiteral("/qrvl/remote.php/webdav/"));
        // Each test starts on an empty account.
        for (const char *folder : {"data/cloud", "data/service"}) {
            QDir dir(peers->work(QString::fromLatin1(folder)));
            // Only the contents go; the folder itself stays in place under the running server.
            for (const QString &name : dir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot))
                ASSERT_TRUE(QFileInfo(dir.filePath(name)).isDir()
                                ? QDir(dir.filePath(name)).removeRecursively()
                                : dir.remove(name));
        }
        // The calendars too.
        QDir(peers->work(QStringLiteral("caldav/radicale-data/collection-root/") +
                         QString::fromLatin1(crtUser)))
            .removeRecursively();
        a = openAsSysdba(freshSchemaFile());
        b = openAsSysdba(freshSchemaFile());
    }
    void TearDown() override
    {
        // A test that ends early may leave its flag file behind, and the server would go on
        // failing requests in the tests after it.
        for (const int code : {401, 503, 405})
            QFile::remove(peers->work(QStringLiteral("fault-%1").arg(code)));
        // Hooks set by tests hold the tests' locals by reference, so none may outlive its test.
        SyncPromptHooks() = {};
        a.reset();
        b.reset();
        CategoriesReadOnly = true;
        CloudSyncCAFile.clear();
        Settings::Sync.FullLogs = false;
        LogsFolder = savedLogsFolder;
        SchemaDatabaseTest::TearDown();
    }

    static qint32 addProfile(TDB &db, TSyncType kind, TSyncDirection direction = sd2Way,
                             bool deleteItems = true, bool withPassword = true, TItemTypes types = {itTask})
    {
        TThreadParamList list(&db);
        TThreadParam *p = list.AddNew();
        p->SetSyncType(kind);
        p->SetName(QStringLiteral("Cloud"));
        // The self-hosted address is stored for both kinds. For stQRVLCloud it differs from
        // CloudServiceURL(), which lets a test see whether a run wrote its profile back.
        p->SetURL(peers->selfHosted(QStringLiteral("/")));
        p->SetLogin(QString::fromLatin1(crtUser));
        if (withPassword)
            p->SetPassword(QString::fromLatin1(crtPassword));
        p->SetItemTypes(types);
        p->SetDirection(direction);
        p->SetDeleteItems(deleteItems);
        p->Store(false);
        return p->idThreadParam();
    }
    static void setParam(TDB &db, qint32 id, const char *name, const QString &value)
    {
        TThreadParamList list(&db);
        list.Load(id);
        // The id must be that of a stored profile, as the result is used unchecked.
        TThreadParam *p = list.FindParam(id);
        p->Params().SetValue(QLatin1String(name), value);
        p->Store(false);
    }
    // curl as another client of the server: its status code and answer.
    static QByteArray curl(const QString &method, const QString &url, const QByteArray &body = QByteArray(),
                           const QString &type = QStringLiteral("application/xml"),
                           const QString &depth = QString(), int *code = nullptr)
    {
        // -k accepts the test certificate, and -w adds a line with the status code after the
        // answer.
        QStringList args{
            QStringLiteral("-s"), QStringLiteral("-k"),
            QStringLiteral("-u"), QString::fromLatin1(crtUser) + u':' + QString::fromLatin1(crtPassword),
            QStringLiteral("-X"), method,
            QStringLiteral("-H"), QStringLiteral("Content-Type: ") + type,
            QStringLiteral("-w"), QStringLiteral("\n%{http_code}")};
        if (!depth.isEmpty())
            args << QStringLiteral("-H") << QStringLiteral("Depth: ") + depth;
        // The body goes in through standard input, and --data-binary leaves its line breaks as
        // they are.
        if (!body.isEmpty())
            args << QStringLiteral("--data-binary") << QStringLiteral("@-");
        args << url;
        QProcess process;
        process.start(QStringLiteral("curl"), args);
        process.write(body);
        // Ends curl's input; curl would otherwise wait for more of the body.
        process.closeWriteChannel();
        EXPECT_TRUE(process.waitForFinished(30000));
        QByteArray out = process.readAllStandardOutput();
        // Splits at the last line break, so an answer may hold line breaks itself: "<a/>\n207"
        // gives "<a/>" and the code 207.
        const qsizetype cut = out.lastIndexOf('\n');
        if (code)
            *code = out.mid(cut + 1).toInt();
        return out.left(cut);
    }
    // The calendar home of the layout, as the program's clients name it.
    static QString calendarHome(TSyncType kind)
    {
        const QString path = kind == stQRVLCloud ? QStringLiteral("/qrvl/remote.php/caldav/")
                                                 : QStringLiteral("/remote.php/dav/");
        const QString base = kind == stQRVLCloud ? peers->service(path) : peers->selfHosted(path);
        return base + QString::fromLatin1(crtUser) + u'/';
    }
    // Runs the profile to its end; its failure text (empty when it went well).
    static QString run(TDB &db, qint32 profile)
    {
        std::unique_ptr<TBaseSynchrThread> thread = NewCloudSyncThread(profile, db, false);
        thread->Start();
        // A run that takes over a minute fails the test here, and its text is returned all the
        // same.
        EXPECT_TRUE(qrvltest::waitUntil([&] { return thread->Finished(); }, 60000));
        return thread->StatusText();
    }

    // A file of the run's server folder of the layout.
    static QString serverPath(TSyncType kind, const QString &name)
    {
        // The service's account folder is the run's folder itself, while on the self-hosted server
        // the run uses a folder of its own below the account.
        return peers->work(kind == stQRVLCloud ? QStringLiteral("data/service/") + name
                                               : QStringLiteral("data/cloud/Quorvantelix/") + name);
    }
    static QByteArray serverBytes(TSyncType kind, const QString &name)
    {
        QFile file(serverPath(kind, name));
        // A missing file and an empty one both give empty bytes; a test that must tell them apart
        // has to ask whether the file exists.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // The server runs as another user when the tests run as root: what a test puts there stays
    // writable for it.
    static void putServerFile(TSyncType kind, const QString &name, const QByteArray &bytes)
    {
        const QString path = serverPath(kind, name);
        // Walks from the file's folder upwards and stops at data itself: for Categories.csv in
        // data/cloud/Quorvantelix it opens that folder and then data/cloud.
        for (QString folder = QFileInfo(path).path(); folder.startsWith(peers->work(QStringLiteral("data/")));
             folder = QFileInfo(folder).path()) {
            QDir().mkpath(folder);
            // Qt's permission flags take one hex digit each for owner, user, group and other, so
            // 0x7777 is full access for everybody and 0x6666 below is reading and writing.
            QFile::setPermissions(folder, QFileDevice::Permissions(0x7777));
        }
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();
        QFile::setPermissions(path, QFileDevice::Permissions(0x6666));
    }
    // The text of every cloud log written so far, read from their archives by an outside reader.
    QString logs() const
    {
        // Without any archive the result is empty, so a test that looks for the absence of a text
        // should first find one that must be there.
        QProcess python;
        python.start(
            QStringLiteral("python3"),
            {QStringLiteral("-c"),
             QStringLiteral("import glob,sys,zipfile\n"
                            "for p in sorted(glob.glob(sys.argv[1]+'/*.zip')):\n"
                            "  z=zipfile.ZipFile(p)\n"
                            "  for n in z.namelist(): sys.stdout.write(z.read(n).decode('utf-8'))\n"),
             logFolder.path()});
        EXPECT_TRUE(python.waitForFinished(30000));
        return QString::fromUtf8(python.readAllStandardOutput());
    }
    // The access log of both layouts from this point on.
    struct TRequests
    {
        qint64 from = 0;
    };
    static QString accessLog() { return peers->work(QStringLiteral("access.log")); }
    // The log's size in bytes is the mark; a log not yet written counts as 0.
    static TRequests mark() { return {QFileInfo(accessLog()).size()}; }
    // The requests since the mark, "METHOD path depth status" each, once a marker request below
    // Base sent after the run has been logged.
    static QStringList requestsSince(const TRequests &from, const QString &base)
    {
        // A fresh UUID makes sure that the marker of an earlier call cannot match.
        const QString marker = QStringLiteral("marker-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
        curl(QStringLiteral("GET"), base + marker);
        QStringList lines;
        EXPECT_TRUE(qrvltest::waitUntil(
            [&] {
                // The file is opened again on each try because the server goes on appending to it.
                // Once the marker is the last line, the requests logged ahead of it have been
                // read.
                QFile file(accessLog());
                if (!file.open(QIODevice::ReadOnly) || !file.seek(from.from))
                    return false;
                lines = QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
                return !lines.isEmpty() && lines.last().contains(marker);
            },
            10000));
        // Drops the marker's own line.
        if (!lines.isEmpty())
            lines.removeLast();
        return lines;
    }
    // The stored mappings of the profile for a remote database: remote ID to local id.
    static std::map<qint64, qint64> storedMappings(TDB &db, qint32 profile, qint32 idDatabase)
    {
        TSyncInfoList list(&db, stOwnCloud);
        list.Load(profile, idDatabase);
        // Keyed by the remote ID, so two mappings of the same one would show up as a single entry.
        std::map<qint64, qint64> found;
        for (int i = 0; i < list.Count(); ++i)
            found[list.Get(i)->idRecord()] = list.Get(i)->idLocalRecord();
        return found;
    }
    // TDateTime counts in days: now() - 1 is yesterday, and seconds are added as a fraction of
    // 86400.
    static TDateTime now() { return qrvl::QDateTimeToDateTime(QDateTime::currentDateTime()); }

    static inline TCloudPeers *peers = nullptr;
    std::unique_ptr<TDB> a, b;
    QTemporaryDir logFolder;
    QString savedLogsFolder;
};
