// The server folders of both cloud kinds as the peers lay them out (tests/servers/dav_peers.py
// --cloud): a self-hosted server (files at /remote.php/webdav/, calendars and address books at
// /remote.php/dav/) and the maker's service over TLS (/qrvl/...), whose errors a flag file brings.

#include "sync/cloud/cloud_files.h"

#include "app/core/language.h"
#include "app/utils/internet_http.h"
#include "sync/dav/webdav/wd_object.h"

#include "tests/common/peer_process.h"
#include "tests/sync/cloud/cloud_peers.h"
#include "tests/sync/cloud/on_worker.h"
#include "tests/common/test_certificates.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <atomic>
#include <exception>
#include <functional>
#include <memory>
#include <thread>

namespace {

const char *const cstUser = "cloud-owner";
const char *const cstPassword = "Own;cl0ud-5e7f";

// The peers are started once for the suite and shared by its tests, so files stored by one test
// stay there for the next; the fixture object, and with it the stop counter, is new for each test.
class CloudServers : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        InitLanguages(QStringLiteral(QRVL_SOURCE_DIR "/resources/languages"), 0x0409);
        peers = new TCloudPeers(QString::fromLatin1(cstUser), QString::fromLatin1(cstPassword));
    }
    static void TearDownTestSuite()
    {
        delete peers;
        peers = nullptr;
        ResetLanguages();
    }
    void SetUp() override
    {
        // The suite setup only constructs the peers; their state is checked here, where a fatal
        // assertion keeps the test body from running against a server that is not up.
        ASSERT_TRUE(peers->certificates->Ok());
        ASSERT_TRUE(peers->process->Started()) << peers->process->Errors().toStdString();
    }

    static QString selfHosted(const QString &path) { return peers->selfHosted(path); }
    static QString service(const QString &path) { return peers->service(path); }
    TServerFileAccess access(const QString &root)
    {
        TServerFileAccess a;
        a.ServerRoot = root;
        a.UserName = QString::fromLatin1(cstUser);
        a.Password = QString::fromLatin1(cstPassword);
        a.CAFile = peers->certificates->CAFile();
        // The callback captures this, so an access object must not outlive the test that made it.
        a.StopRun = [this] { ++stops; };
        return a;
    }
    static QByteArray load(const TServerFileAccess &a, const QString &name)
    {
        QBuffer stream;
        stream.open(QIODevice::ReadWrite);
        // The lambda writes to a local buffer by reference, so the result can be read only because
        // RunOnWorker returns after the work is done. An exception from the load has to reach the
        // caller too: the fault test catches it around load().
        RunOnWorker([&] { LoadServerFile(a, name, stream, false); });
        return stream.readAll();
    }
    static void store(const TServerFileAccess &a, const QString &name, QByteArray bytes)
    {
        // The buffer works directly on the by-value parameter, which stays alive until the worker
        // has finished.
        QBuffer stream(&bytes);
        stream.open(QIODevice::ReadOnly);
        RunOnWorker([&] { StoreServerFile(a, name, stream, false); });
    }
    // Whether a PROPFIND of the folder names it (through the proxy to the calendar server).
    static bool davFolderAnswers(const QString &url)
    {
        bool named = false;
        RunOnWorker([&] {
            // The client is created, used and destroyed inside the worker's call; only the bool
            // comes out.
            TWebDAV dav;
            dav.SetUserName(QString::fromLatin1(cstUser));
            dav.SetPassword(QString::fromLatin1(cstPassword));
            dav.SetCAFile(peers->certificates->CAFile());
            dav.SetURL(url);
            named = dav.GetRoot() != nullptr;
        });
        return named;
    }

    static inline TCloudPeers *peers = nullptr;
    // Atomic because the callback that raises it can run on the worker while the test reads it
    // from its own thread.
    std::atomic<int> stops{0};
};

TEST_F(CloudServers, FilesGoToEachKindsFolder)
{
    const struct
    {
        bool service;
        const char *root;
        const char *folder;
    } cases[] = {
        {false, "/remote.php/webdav/", "data/cloud/"},
        {true, "/qrvl/remote.php/webdav/", "data/service/"},
    };
    for (const auto &c : cases) {
        const QString root =
            c.service ? service(QString::fromLatin1(c.root)) : selfHosted(QString::fromLatin1(c.root));
        // The folder is part of the content, so the two cases differ: the first stores a row
        // "1;data/cloud/;". A file that landed in the other kind's folder could not pass for the
        // right one.
        const QByteArray bytes = QByteArray("\xEF\xBB\xBFID;Name;\r\n1;") + c.folder + ";\r\n";
        store(access(root), QStringLiteral("Layout.csv"), bytes);
        // Reading the peer's disk directly proves where the file went; a round trip through the
        // server alone would also succeed with a wrong folder.
        QFile onDisk(peers->work(QString::fromLatin1(c.folder) + QStringLiteral("Layout.csv")));
        ASSERT_TRUE(onDisk.open(QIODevice::ReadOnly)) << c.root;
        EXPECT_EQ(onDisk.readAll(), bytes) << c.root;
        EXPECT_EQ(load(access(root), QStringLiteral("Layout.csv")), bytes) << c.root;
    }
}

TEST_F(CloudServers, CalendarServerAnswersBehindBothHosts)
{
    const QString user = QString::fromLatin1(cstUser);
    EXPECT_TRUE(davFolderAnswers(selfHosted(QStringLiteral("/remote.php/dav/%1/").arg(user))));
    EXPECT_TRUE(davFolderAnswers(service(QStringLiteral("/qrvl/remote.php/caldav/%1/").arg(user))));
    EXPECT_TRUE(davFolderAnswers(service(QStringLiteral("/qrvl/%1/").arg(user))));
}

TEST_F(CloudServers, FlagFileMakesTheServiceFail)
{
    const QString root = service(QStringLiteral("/qrvl/remote.php/webdav/"));
    store(access(root), QStringLiteral("Fault.csv"), "ID;\r\n");
    // Only one flag exists at a time. 401 must arrive as ECloudSyncError with text 1037 and one
    // more stop; 503 and 405 must arrive as EHTTPError with their own code and no stop.
    for (const int code : {401, 503, 405}) {
        QFile flag(peers->work(QStringLiteral("fault-%1").arg(code)));
        ASSERT_TRUE(flag.open(QIODevice::WriteOnly));
        flag.close();
        // The counter runs on through the loop: after 401 has raised it from 0 to 1, the 503 round
        // expects it to remain 1.
        const int stopsBefore = stops.load();
        try {
            load(access(root), QStringLiteral("Fault.csv"));
            ADD_FAILURE() << code << " was not answered";
        } catch (const ECloudSyncError &e) {
            EXPECT_EQ(code, 401) << e.message().toStdString();
            EXPECT_EQ(e.message(), LangText(1037));
            EXPECT_EQ(stops.load(), stopsBefore + 1);
        } catch (const EHTTPError &e) {
            EXPECT_EQ(e.ResponseCode(), code);
            EXPECT_EQ(stops.load(), stopsBefore);
        }
        // The flag must go before the next round, or two faults would be set at once; ADD_FAILURE
        // does not throw, so an unanswered code still gets here.
        ASSERT_TRUE(flag.remove());
    }
    // With the flags gone the same file loads unchanged, so the faults came from the flags and
    // left the stored data alone.
    EXPECT_EQ(load(access(root), QStringLiteral("Fault.csv")), QByteArray("ID;\r\n"));
}

} // namespace
