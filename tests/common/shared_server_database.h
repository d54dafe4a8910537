#pragma once

// A database shared through the engine's private server on a free port of 127.0.0.1: made from the
// schema script, with the logins DORA ("dora-pw") and EVE ("eve-pw") known to the server but given
// rows and rights only by the test. Tests of what several users of one database see start here.
// Needs tests/db/schema/firebird_server.cpp and isql.cpp in the test program.

#include "db/db_users.h"
#include "db/engine/ib_database.h"
#include "db/engine/ib_sql.h"
#include "db/engine/ib_transaction.h"
#include "db/schema/schema_script.h"
#include "tests/db/schema/firebird_server.h"

#include <QString>
#include <QStringList>

#include <memory>

namespace qrvltest {

class SharedServerDatabase
{
public:
    // Starts the server and makes the database; error() says what failed.
    SharedServerDatabase()
    {
        using namespace schematest;
        m_server = std::make_unique<FirebirdServer>();
        if (!m_server->error().isEmpty()) {
            m_error = m_server->error();
            return;
        }
        m_path = m_server->root().tempPath() + "/shared.qrvl";
        IsqlResult r = m_server->root().run(
            {"-q"}, QStringLiteral("CREATE DATABASE '%1' USER 'SYSDBA' PASSWORD '%2' PAGE_SIZE 4096;\n")
                        .arg(remoteName(), FirebirdRoot::serverPassword()));
        if (!r.err.isEmpty()) {
            m_error = "create: " + r.err;
            return;
        }
        const QStringList admin = {
            "-q", "-bail", "-user", "SYSDBA", "-password", FirebirdRoot::serverPassword(), remoteName()};
        r = m_server->root().run(admin, isqlInputForStatements(splitScript(schema::newDbScript())));
        if (r.err.isEmpty())
            r = m_server->root().run(
                admin, "CREATE USER DORA PASSWORD 'dora-pw'; CREATE USER EVE PASSWORD 'eve-pw'; COMMIT;\n");
        if (!r.err.isEmpty())
            m_error = "script: " + r.err;
    }

    const QString &error() const { return m_error; }
    schematest::FirebirdServer &server() const { return *m_server; }
    QString serverName() const { return m_server->serverName(); }
    QString path() const { return m_path; }
    QString remoteName() const { return serverName() + ':' + m_path; }

    // An attachment as User.
    std::unique_ptr<TIBDatabase> login(const QString &User, const QString &Password) const
    {
        auto db = std::make_unique<TIBDatabase>();
        db->LoginPrompt = false;
        db->SetDatabaseName(remoteName());
        db->SetParams({"user_name=" + User, "password=" + Password});
        db->Open();
        return db;
    }
    std::unique_ptr<TIBDatabase> adminLogin() const
    {
        return login(QStringLiteral("SYSDBA"), schematest::FirebirdRoot::serverPassword());
    }

    // Runs the statements as the administrator in one transaction, then gives each login of
    // GrantTo the program's grants.
    void adminExec(const QStringList &Statements, const QStringList &GrantTo) const
    {
        auto db = adminLogin();
        TIBTransaction tr;
        tr.SetDefaultDatabase(db.get());
        tr.StartTransaction();
        for (const QString &sql : Statements) {
            TSQL q;
            q.SetDatabase(db.get());
            q.SetTransaction(&tr);
            q.SetSQLText(sql);
            q.ExecQuery();
        }
        for (const QString &user : GrantTo)
            Grant(*db, tr, user, false, false, false);
        tr.Commit();
    }

private:
    std::unique_ptr<schematest::FirebirdServer> m_server;
    QString m_path;
    QString m_error;
};

} // namespace qrvltest
