// Attaching through a Firebird server: a private server on 127.0.0.1 with its own security
// database, started for this test suite and stopped after it (or killed, to lose a connection).

#include "db/engine/ib_database.h"
#include "db/engine/ib_error.h"
#include "db/engine/ib_sql.h"
#include "db/engine/ib_transaction.h"
#include "db/engine/ib_xsqlda.h"
#include "engine_test_support.h"
#include "tests/common/own_ports.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>

using namespace enginetest;

namespace {

const char serverBinary[] = "/usr/sbin/firebird";
const char systemSecurityDatabase[] = "/var/lib/firebird/3.0/system/security3.fdb";
const char testPassword[] = "testkey";

// Owns a temporary Firebird root and the server process running on it. The destructor's Kill ends
// the process before the members go, so the folder is removed only when the server no longer uses
// it.
class PrivateServer
{
public:
    // Builds the root, sets the SYSDBA password, then starts the server. Each false return makes
    // the test skip instead of fail.
    bool Start()
    {
        if (!QFile::exists(serverBinary) || !QFile::exists(systemSecurityDatabase))
            return false;
        m_root = m_dir.path() + "/fb";
        QDir().mkpath(m_root);
        for (const char *entry : {"UDF", "firebird.msg", "intl", "lib", "plugins", "plugins.conf"})
            QFile::link(QStringLiteral("/usr/lib/x86_64-linux-gnu/firebird/3.0/") + entry,
                        m_root + '/' + entry);
        // Copied, not linked like the other entries, because the password change below writes to
        // it and must not reach the system's own file.
        QFile::copy(systemSecurityDatabase, m_root + "/security3.fdb");
        // QFile::copy carries over the source's permissions, which may not let this user write.
        QFile::setPermissions(m_root + "/security3.fdb", QFile::ReadOwner | QFile::WriteOwner);
        QProcess isql;
        isql.setProcessEnvironment(Environment());
        // No server runs yet: isql opens the file by its path, so it needs a user name but no
        // password.
        isql.start("isql-fb", {"-q", "-user", "SYSDBA", m_root + "/security3.fdb"});
        isql.write(QStringLiteral("CREATE OR ALTER USER SYSDBA PASSWORD '%1' USING PLUGIN Srp; COMMIT;\n")
                       .arg(testPassword)
                       .toUtf8());
        // End of input is what lets isql finish; without it the wait below would run into its
        // time-out.
        isql.closeWriteChannel();
        if (!isql.waitForFinished(30000) || isql.exitCode() != 0)
            return false;

        // Another test's server may take the chosen port before ours binds it: ours then never
        // listens, and a connection would reach the other one. So other ports are tried.
        for (int attempt = 0; attempt < 5; ++attempt) {
            m_port = qrvltest::freeLoopbackPort();
            QFile conf(m_root + "/firebird.conf");
            conf.open(QIODevice::WriteOnly);
            // Both places marked %1 get the port, so with port 4000 the IPC name is qrvltest4000
            // and differs between servers on different ports. Opening with WriteOnly truncates the
            // file, so a retry leaves nothing of the previous port.
            conf.write(QStringLiteral(
                           "RemoteServicePort = %1\nRemoteBindAddress = 127.0.0.1\nSecurityDatabase = %2\n"
                           "IpcName = qrvltest%1\n")
                           .arg(m_port)
                           .arg(m_root + "/security3.fdb")
                           .toUtf8());
            // Closing flushes the text to disk before the server starts and reads it.
            conf.close();
            m_server.setProcessEnvironment(Environment());
            m_server.start(serverBinary, {});
            if (m_server.waitForStarted(10000) &&
                qrvltest::waitForOwnPorts(m_server.processId(), {m_port}, 15000))
                return true;
            // A QProcess can't be started again while it is running, so the failed attempt has to
            // end before the next one.
            Kill();
        }
        return false;
    }
    void Kill()
    {
        m_server.kill();
        m_server.waitForFinished(10000);
    }
    ~PrivateServer() { Kill(); }
    QString Name(const QString &path) const
    {
        // Firebird's host/port:path form; the server, not the client, opens the path.
        return QStringLiteral("127.0.0.1/%1:%2").arg(m_port).arg(path);
    }
    QString Folder() const { return m_dir.path(); }

private:
    // Shared by isql and the server, so both work on the private root and keep their lock files
    // there, apart from an installed Firebird.
    QProcessEnvironment Environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("FIREBIRD", m_root);
        env.insert("FIREBIRD_LOCK", m_root + "/lock");
        return env;
    }
    QTemporaryDir m_dir;
    QString m_root;
    quint16 m_port = 0;
    QProcess m_server;
};

std::unique_ptr<TIBDatabase> AttachRemote(const QString &name)
{
    auto db = std::make_unique<TIBDatabase>();
    db->LoginPrompt = false;
    db->SetDatabaseName(name);
    db->SetParams({"user_name=SYSDBA", QStringLiteral("password=") + testPassword});
    db->Open();
    return db;
}

} // namespace

// Creates, attaches and queries through the server, then kills it under two open connections: db
// has no loss handler and raises, second has one and does not.
TEST(ServerConnection, AttachesThroughAServerAndNoticesItsLoss)
{
    PrivateServer server;
    if (!server.Start())
        GTEST_SKIP() << "no Firebird server binary";
    const QString name = server.Name(server.Folder() + "/remote.qrvl");
    {
        TIBDatabase creator;
        creator.LoginPrompt = false;
        creator.SetDatabaseName(name);
        creator.SetParams({"USER 'SYSDBA'", QStringLiteral("PASSWORD '%1'").arg(testPassword)});
        creator.CreateDatabase();
    }
    auto db = AttachRemote(name);
    TIBTransaction tr;
    tr.SetDefaultDatabase(db.get());
    tr.StartTransaction();
    ExecImmediate(tr, "CREATE TABLE T (ID INTEGER)");
    // The new table takes effect with this commit; the query then runs in a transaction of its
    // own.
    tr.Commit();
    TSQL q;
    q.SetDatabase(db.get());
    q.SetTransaction(&tr);
    q.SetSQLText("SELECT COUNT(*) FROM RDB$RELATIONS");
    tr.StartTransaction();
    q.ExecQuery();
    EXPECT_GT(q.Fields(0).AsInteger(), 0);
    // Closes the result but leaves tr active, so the same query can run again after the kill and
    // the loss hits an open transaction.
    q.Close();

    // A wrong password is the engine's refusal.
    TIBDatabase wrong;
    wrong.LoginPrompt = false;
    wrong.SetDatabaseName(name);
    wrong.SetParams({"user_name=SYSDBA", "password=wrong"});
    EXPECT_THROW(wrong.Open(), EIBInterBaseError);

    // The server goes away: the next call closes the connection and raises; later calls find it closed.
    auto second = AttachRemote(name);
    int lost = 0;
    second->OnConnectionLost = [&] { ++lost; };
    // Kill waits for the process to end, so the query below meets a server that is already gone.
    server.Kill();
    try {
        q.ExecQuery();
        ADD_FAILURE() << "no error after the server ended";
    } catch (const EIBInterBaseError &e) {
        EXPECT_NE(e.IBErrorCode(), 0);
    }
    EXPECT_FALSE(db->Connected());
    EXPECT_FALSE(tr.Active());
    // The text comes from a client error, not an engine error: db is already marked closed by the
    // failed query.
    EXPECT_EQ(ClientErrorText([&] { tr.StartTransaction(); }), "Cannot perform operation -- DB is not open");

    // With a handler the failing call returns to its caller instead of raising.
    TIBTransaction tr2;
    tr2.SetDefaultDatabase(second.get());
    // The first call on second since the kill, so the loss is noticed here and not earlier.
    EXPECT_NO_THROW(tr2.StartTransaction());
    // Exactly one: the loss on db did not run this handler, and the failing call ran it once.
    EXPECT_EQ(lost, 1);
    EXPECT_FALSE(second->Connected());
}
