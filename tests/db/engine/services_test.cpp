/*
 * Checks the service classes at two levels. The ServiceParameters tests need no server: they
 * compare the attach and start buffers byte by byte with expected ones and check the errors raised
 * before anything is sent. The ServiceTest fixture then runs real tasks, always in the order
 * Prepare, Run, Detach. Its main test fills a database, backs it up, restores the copy and
 * compares the rows, then validates the restored file before and after damaging it, with gfix as
 * an independent second opinion.
 */
#include "db/engine/ib_database.h"
#include "db/engine/ib_error.h"
#include "db/engine/ib_services.h"
#include "db/engine/ib_sql.h"
#include "db/engine/ib_transaction.h"
#include "db/engine/ib_xsqlda.h"
#include "engine_test_support.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QThread>

using namespace enginetest;

namespace {

// Exposes the start parameters of a task without an engine.
template <class Service> class Inspected : public Service
{
public:
    // The explicit this-> is required, because the base class depends on the template parameter
    // and its members are not found by plain names.
    QByteArray Build()
    {
        this->BuildStartParams();
        return this->FStartParams;
    }
};

// Lowest byte first: 300 becomes 44, 1, 0, 0, as 44 + 1 * 256 = 300.
QByteArray Int32(int value)
{
    return Bytes({value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF, (value >> 24) & 0xFF});
}

// An item with a text is its code, a two-byte length with the low byte first, then the characters
// without a terminator. "/d.qrvl" under code 106 gives 106, 7, 0 and the seven characters.
QByteArray Text(int code, const QByteArray &text)
{
    return Bytes({code, static_cast<int>(text.size()) & 0xFF, static_cast<int>(text.size()) >> 8}) + text;
}

} // namespace

TEST(ServiceParameters, AttachBufferFromParams)
{
    // Attach items carry a one-byte length, unlike the two-byte one of the start items. Names are
    // matched without regard to case, and the "isc_spb_" prefix is optional.
    EXPECT_EQ(TIBCustomService::GenerateSPB({"User_Name=SYSDBA", "Password=k"}),
              Bytes({2, 2, 28, 6}) + "SYSDBA" + Bytes({29, 1}) + "k");
    EXPECT_EQ(TIBCustomService::GenerateSPB({"isc_spb_connect_timeout=300"}),
              Bytes({2, 2, 57, 4, 44, 1, 0, 0}));
    EXPECT_EQ(ClientErrorText([] { TIBCustomService::GenerateSPB({"lc_ctype=UTF8"}); }),
              "SPB Constant Unknown");
    EXPECT_EQ(ClientErrorText([] { TIBCustomService::GenerateSPB({"verbose=1"}); }),
              "SPB Constant Not supported");
}

TEST(ServiceParameters, ServiceManagerNameFollowsTheServer)
{
    TIBCustomService service;
    EXPECT_EQ(service.ServiceManagerName(), "service_mgr");
    // Setting a name switches the protocol to TCP by itself, and clearing it switches back to
    // Local. The name also becomes the prefix of the service manager name.
    service.SetServerName("127.0.0.1/13050");
    EXPECT_EQ(service.Protocol(), TIBCustomService::TCP);
    EXPECT_EQ(service.ServiceManagerName(), "127.0.0.1/13050:service_mgr");
    service.SetServerName("");
    EXPECT_EQ(service.Protocol(), TIBCustomService::Local);
    // With the prompt on and nobody to answer it, Attach gives up before it contacts a server, so
    // this test needs none.
    service.LoginPrompt = true;
    EXPECT_EQ(ClientErrorText([&] { service.Attach(); }), "Operation cancelled at user's request");
}

TEST(ServiceParameters, TaskStartParameters)
{
    Inspected<TIBValidationService> validation;
    validation.DatabaseName = "/d.qrvl";
    validation.Options = IgnoreChecksum | MendDB;
    EXPECT_EQ(validation.Build(), Bytes({3}) + Text(106, "/d.qrvl") + Bytes({108}) + Int32(36));
    // The same object is built a second time. The expected bytes start again with 3, so nothing of
    // the first build may remain in the buffer. This set of options is sent as two items, 1 and
    // then 177, where the previous set fitted into one.
    validation.Options = CheckDB | IgnoreChecksum | ValidateDB | ValidateFull;
    EXPECT_EQ(validation.Build(),
              Bytes({3}) + Text(106, "/d.qrvl") + Bytes({108}) + Int32(1) + Bytes({108}) + Int32(177));

    Inspected<TIBRestoreService> restore;
    restore.Options = Replace | UseAllSpace;
    restore.PageBuffers = 100;
    restore.BackupFile = QStringList{"/b.fbk"};
    restore.DatabaseName = QStringList{"/d.qrvl"};
    EXPECT_EQ(restore.Build(), Bytes({2, 108}) + Int32(20480) + Bytes({10}) + Int32(4096) + Bytes({9}) +
                                   Int32(100) + Text(5, "/b.fbk") + Text(106, "/d.qrvl"));

    Inspected<TIBBackupService> backup;
    EXPECT_EQ(ClientErrorText([&] { backup.Build(); }), "start Parameters missing or incorrect");
    backup.DatabaseName = "/d.qrvl";
    // "name=number" is split into the file name and an item with the number, an empty entry is
    // skipped, and the last file has no number after it.
    backup.BackupFile = QStringList{"/b1.fbk=2000", "", "/b2.fbk"};
    EXPECT_EQ(backup.Build(), Bytes({1}) + Text(106, "/d.qrvl") + Bytes({108}) + Int32(0) +
                                  Text(5, "/b1.fbk") + Bytes({7}) + Int32(2000) + Text(5, "/b2.fbk"));

    TIBBackupService idle;
    EXPECT_EQ(ClientErrorText([&] { idle.GetNextLine(); }), "Query Parameters missing or incorrect");
    EXPECT_EQ(ClientErrorText([&] { idle.ServiceStart(); }),
              "Cannot perform operation -- service is not attached");
}

class ServiceTest : public ::testing::Test
{
protected:
    // Leaves the service attached; the caller detaches it. The prompt has to be off before Attach,
    // which would otherwise end with the cancel error.
    template <class Service> static void Prepare(Service &service)
    {
        service.LoginPrompt = false;
        service.SetParams({"user_name=SYSDBA"});
        service.Attach();
    }
    // Runs the task to its end and returns its output lines.
    static QStringList Run(TIBControlAndQueryService &service)
    {
        // The output is read to its end first and the running state is polled afterwards, so the
        // files a task writes are finished when the caller opens them.
        service.ServiceStart();
        QStringList lines;
        while (!service.Eof())
            lines << service.GetNextLine();
        while (service.IsServiceRunning())
            QThread::msleep(20);
        return lines;
    }
    static QString Validate(const QString &path)
    {
        TIBValidationService validation;
        Prepare(validation);
        validation.DatabaseName = path;
        validation.Options = ValidateDB | ValidateFull;
        // The engine reports what it found as the task's failure, which drops the service handle.
        try {
            // Trimming turns a report made of blank lines into "", which is what callers compare
            // with for a sound file.
            const QString report = Run(validation).join('\n').trimmed();
            validation.Detach();
            return report;
        } catch (const EIBInterBaseError &e) {
            // The handle is already gone on this path, so there is no Detach here.
            EXPECT_FALSE(validation.Active());
            return e.message();
        }
    }
    static QString Gfix(const QString &path)
    {
        QProcess gfix;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The engine's tools find their configuration and messages through this variable, so gfix
        // runs against the same installation as the tests.
        env.insert("FIREBIRD", EngineRoot());
        gfix.setProcessEnvironment(env);
        gfix.start("gfix", {"-v", "-full", "-user", "SYSDBA", path});
        // Also false when gfix could not be started, so a missing tool fails the test and does not
        // pass as an empty report.
        EXPECT_TRUE(gfix.waitForFinished(60000));
        return QString::fromUtf8(gfix.readAllStandardOutput() + gfix.readAllStandardError()).trimmed();
    }
    // Gives one "ID=NAME" text per row, ordered so that two files can be compared as lists. The
    // connection is its own, so it sees committed rows only.
    static QStringList Rows(const QString &path)
    {
        auto db = Attach(path);
        TIBTransaction tr;
        tr.SetDefaultDatabase(db.get());
        tr.StartTransaction();
        TSQL q;
        q.SetDatabase(db.get());
        q.SetTransaction(&tr);
        q.SetSQLText("SELECT ID, NAME FROM T ORDER BY ID");
        QStringList rows;
        for (q.ExecQuery(); !q.Eof(); q.Next())
            rows << q.Fields(0).AsString() + '=' + q.Fields(1).AsString();
        tr.Commit();
        return rows;
    }
};

TEST_F(ServiceTest, BackupRestoreAndValidate)
{
    TempDatabase file("CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(40))");
    {
        // The inner block ends this connection before the file is read again and backed up.
        auto db = Attach(file.Path());
        TIBTransaction tr;
        tr.SetDefaultDatabase(db.get());
        tr.StartTransaction();
        for (int i = 1; i <= 50; ++i)
            ExecImmediate(tr, QStringLiteral("INSERT INTO T VALUES (%1, 'row %1 \u00e9')").arg(i));
        tr.Commit();
    }
    const QStringList original = Rows(file.Path());
    ASSERT_EQ(original.size(), 50);

    const QString backupPath = file.Folder() + "/copy.fbk";
    TIBBackupService backup;
    Prepare(backup);
    backup.DatabaseName = file.Path();
    backup.BackupFile = QStringList{backupPath};
    backup.Verbose = true;
    const QStringList backupLines = Run(backup);
    EXPECT_FALSE(backupLines.isEmpty());
    EXPECT_TRUE(backupLines.join('\n').contains("T")) << backupLines.join('\n').toStdString();
    EXPECT_TRUE(QFile::exists(backupPath));
    // After the end every further line is empty.
    EXPECT_TRUE(backup.Eof());
    EXPECT_EQ(backup.GetNextLine(), "");
    backup.Detach();

    const QString restoredPath = file.Folder() + "/restored.qrvl";
    TIBRestoreService restore;
    Prepare(restore);
    restore.BackupFile = QStringList{backupPath};
    restore.DatabaseName = QStringList{restoredPath};
    restore.PageSize = 16384;
    Run(restore);
    restore.Detach();
    EXPECT_EQ(Rows(restoredPath), original);

    // The engine's own command-line check of the same file agrees: nothing to report.
    EXPECT_EQ(Validate(restoredPath), "");
    EXPECT_EQ(Gfix(restoredPath), "");

    // A damaged data page: both find it.
    DamageUserTablePage(restoredPath);
    // The restore service was detached and the earlier checks have ended, so validation opens the
    // file anew and reads the damaged page from disk.
    const QString report = Validate(restoredPath);
    EXPECT_TRUE(report.startsWith("Summary of validation errors")) << report.toStdString();
    EXPECT_TRUE(Gfix(restoredPath).contains("data page errors"));
}

TEST_F(ServiceTest, FailuresDropTheHandle)
{
    TIBRestoreService restore;
    Prepare(restore);
    restore.BackupFile = QStringList{"/nonexistent/none.fbk"};
    restore.DatabaseName = QStringList{"/nonexistent/none.qrvl"};
    restore.Verbose = true;
    QString output;
    // The missing file may be reported in the output lines or as an exception. Both are collected
    // in one text, as the test only asks that the file is named.
    try {
        output = Run(restore).join('\n');
    } catch (const EIBInterBaseError &e) {
        output = e.message();
    }
    EXPECT_TRUE(output.contains("none.fbk")) << output.toStdString();

    TIBBackupService toServer;
    toServer.LoginPrompt = false;
    // No server is expected on port 1, so the connection attempt itself fails and must leave the
    // service inactive.
    toServer.SetServerName("127.0.0.1/1");
    EXPECT_THROW(toServer.Attach(), EIBInterBaseError);
    EXPECT_FALSE(toServer.Active());
}
