/*
 * Checks how user names become quoted identifiers in grant statements, and what deleting a user,
 * granting rights and counting connections do in a real database. The fixture attaches to the
 * schema database once the base set-up has run, then starts one transaction. Its helpers and the
 * functions under test share that transaction, so rows inserted by a test are seen by the function
 * and its effects by the checks, without a commit in between. Tear-down rolls back whatever
 * transaction is still open.
 */
#include "db/db_users.h"

#include "db/engine/ib_database.h"
#include "db/engine/ib_sql.h"
#include "db/engine/ib_transaction.h"
#include "db/engine/ib_xsqlda.h"
#include "tests/db/engine/engine_test_support.h"
#include "tests/db/schema/schema_db.h"

#include <gtest/gtest.h>

#include <QFile>

using namespace enginetest;

TEST(UserGrants, NamesAreQuotedIdentifiers)
{
    struct Case
    {
        QString name;
        QString quoted;
    };
    // Each quote inside the name is doubled and one pair is put around the result, so the name of
    // two quotes gives four plus two, six in all. Case is kept because quoted identifiers are
    // case-sensitive: ANNA and anna are different names.
    const Case cases[] = {
        {"ANNA", "\"ANNA\""},
        {"anna", "\"anna\""},
        {"x\" TO PUBLIC; --", "\"x\"\" TO PUBLIC; --\""},
        {"\"\"", "\"\"\"\"\"\""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(QuoteSQLName(c.name), c.quoted) << c.name.toStdString();

    // With the three flags off the list is the base script, one statement for each entry. The
    // quote in the name stays inside the identifier, so PUBLIC never becomes a grantee.
    const QStringList plain = GrantStatements("x\" TO PUBLIC; --", false, false, false);
    ASSERT_EQ(plain.size(), GrantScript().size());
    EXPECT_EQ(plain.first(), "GRANT ALL ON ACCOUNTS TO \"x\"\" TO PUBLIC; --\"");
    EXPECT_EQ(plain.last(), "GRANT EXECUTE ON PROCEDURE SELECTSUBTODOS TO \"x\"\" TO PUBLIC; --\"");
    // Without its flag, CATEGORIES may be read but not changed, so a statement on it has to be a
    // SELECT grant.
    for (const QString &s : plain)
        EXPECT_FALSE(s.contains(" ON CATEGORIES") && !s.startsWith("GRANT SELECT")) << s.toStdString();

    // Statements for flags follow the base script, and mid() cuts that script off. The first and
    // third flags add these two in this order; the second, off here, adds nothing.
    const QStringList all = GrantStatements("B", true, false, true);
    EXPECT_EQ(all.mid(GrantScript().size()),
              (QStringList{"GRANT ALL ON CATEGORIES TO \"B\"", "GRANT ALL ON NOTEICONS TO \"B\""}));
}

namespace {

// The schema database of this test program, attached through the engine layer.
class UserRows : public schematest::SchemaDb
{
protected:
    void SetUp() override
    {
        SchemaDb::SetUp();
        db = Attach(dbPath());
        tr = std::make_unique<TIBTransaction>();
        tr->SetDefaultDatabase(db.get());
        tr->StartTransaction();
    }
    void TearDown() override
    {
        // SetUp may have failed before the transaction existed.
        if (tr && tr->InTransaction())
            tr->Rollback();
        // The transaction holds a plain pointer to the database, so it has to go first.
        tr.reset();
        db.reset();
    }
    void Exec(const QString &sql) { ExecImmediate(*tr, sql); }
    // Gives the first column of every row as text, and an empty list when nothing matches. A check
    // of several columns joins them in the SQL, as in ReadAccess||'/'||WriteAccess.
    QStringList Rows(const QString &sql)
    {
        TSQL q;
        q.SetDatabase(db.get());
        q.SetTransaction(tr.get());
        q.SetSQLText(sql);
        QStringList rows;
        for (q.ExecQuery(); !q.Eof(); q.Next())
            rows << q.Fields(0).AsString();
        return rows;
    }
    std::unique_ptr<TIBDatabase> db;
    std::unique_ptr<TIBTransaction> tr;
};

} // namespace

TEST_F(UserRows, DeleteUserClearsOnlyItsBitEverywhere)
{
    // BEN is user 3 with bit 4.
    const struct
    {
        int id;
        int read;
        int write;
        int readAfter;
        int writeAfter;
    } contacts[] = {
        {9101, 5, 4, 1, 0},
        {9102, -1, -1, -1, -1},
        {9103, 1, 2, 1, 2},
        {9104, 6, 12, 2, 8},
    };
    for (const auto &c : contacts)
        Exec(QStringLiteral("insert into Contacts (idContact, idAccount, ReadAccess, WriteAccess, Subject) "
                            "values (%1, 1, %2, %3, 's')")
                 .arg(c.id)
                 .arg(c.read)
                 .arg(c.write));
    Exec("insert into PassGroups (idPassGroup, ReadAccess, WriteAccess) values (9201, 7, 4)");
    Exec("insert into HistContacts (idHistory, idContact, idEditor, ReadAccess, WriteAccess) values (9301, "
         "9101, 1, 4, 5)");
    // The update below computes the owner from the id: 9404-9401 gives user 3, who is deleted, and
    // 9404-9402 gives user 2, who stays.
    Exec("insert into MailSMTPServers (idServer, Server, Login) values (9401, 'smtp.b', 'ben')");
    Exec("insert into MailSMTPServers (idServer, Server, Login) values (9402, 'smtp.a', 'anna')");
    // The insert trigger makes the inserting login the owner.
    Exec("update MailSMTPServers set idUser=9404-idServer where idServer>9400");

    DeleteUser(*db, *tr, 3, 4);

    for (const auto &c : contacts)
        EXPECT_EQ(Rows(QStringLiteral("select ReadAccess||'/'||WriteAccess from Contacts where idContact=%1")
                           .arg(c.id)),
                  QStringList{QStringLiteral("%1/%2").arg(c.readAfter).arg(c.writeAfter)})
            << c.id;
    EXPECT_EQ(Rows("select ReadAccess||'/'||WriteAccess from PassGroups where idPassGroup=9201"),
              QStringList{"3/0"});
    EXPECT_EQ(Rows("select ReadAccess||'/'||WriteAccess from HistContacts where idHistory=9301"),
              QStringList{"0/1"});
    // Rows owned by the user go with the user, unlike the shared rows above, which only lose a
    // bit.
    EXPECT_EQ(Rows("select idServer from MailSMTPServers where idServer>9400"), QStringList{"9402"});
    EXPECT_EQ(Rows("select Name from Users where idUser in (2, 3, 4) order by idUser"),
              (QStringList{"ANNA", "CARL"}));
}

TEST_F(UserRows, DeleteUserWithoutMaskLeavesMasksAlone)
{
    Exec("insert into Contacts (idContact, idAccount, ReadAccess, WriteAccess, Subject) values (9501, 1, 5, "
         "4, 's')");
    // A mask of 0 has no bit to clear, so 5/4 stays as it is, while the row in Users is still
    // deleted.
    DeleteUser(*db, *tr, 4, 0);
    EXPECT_EQ(Rows("select ReadAccess||'/'||WriteAccess from Contacts where idContact=9501"),
              QStringList{"5/4"});
    EXPECT_TRUE(Rows("select Name from Users where idUser=4").isEmpty());
}

TEST_F(UserRows, GrantGivesTheNamedUserExactlyItsRights)
{
    const QString name = "Q\"T";
    Grant(*db, *tr, name, false, true, false);
    // The rights are committed and then read in a new transaction, so the rollback in tear-down no
    // longer undoes them.
    tr->Commit();
    tr->StartTransaction();
    // Joins the privilege letters in sorted order: D, I, R, S and U for delete, insert,
    // references, select and update, so DIRSU is what GRANT ALL gives; X is execute. The name goes
    // in as a parameter without quoting, since the system table stores it bare.
    const auto rights = [&](const QString &object) {
        TSQL q;
        q.SetDatabase(db.get());
        q.SetTransaction(tr.get());
        q.SetSQLText("select trim(RDB$PRIVILEGE) from RDB$USER_PRIVILEGES where RDB$USER=:P0 and "
                     "RDB$RELATION_NAME=:P1 order by 1");
        q.Params()[0].SetAsString(name);
        q.Params()[1].SetAsString(object);
        QStringList r;
        for (q.ExecQuery(); !q.Eof(); q.Next())
            r << q.Fields(0).AsString();
        return r.join("");
    };
    // Only the second flag is on: it opens CONTACTFIELDS fully, while CATEGORIES and NOTEICONS
    // remain at select.
    EXPECT_EQ(rights("CATEGORIES"), "S");
    EXPECT_EQ(rights("CONTACTFIELDS"), "DIRSU");
    EXPECT_EQ(rights("NOTEICONS"), "S");
    EXPECT_EQ(rights("CONTACTEDITVIEW"), "DIRSU");
    // Every open reads the file's version and adds the program's to its history.
    EXPECT_EQ(rights("DBPARAMS"), "DIRSU");
    EXPECT_EQ(rights("EDITCHECK"), "X");
    // Nothing went to anybody else under a name cut at the quote.
    EXPECT_EQ(Rows("select count(*) from RDB$USER_PRIVILEGES where RDB$USER='Q'"), QStringList{"0"});
}

TEST_F(UserRows, ConnectionsCountDistinctProcesses)
{
    // Rows already in the table would add to the count. Of the three inserted below, two share
    // process 100, so the result is 2.
    Exec("delete from Connections");
    Exec("insert into Connections (idConnection, UserName, RemotePID) values (1, 'A', 100)");
    Exec("insert into Connections (idConnection, UserName, RemotePID) values (2, 'A', 100)");
    Exec("insert into Connections (idConnection, UserName, RemotePID) values (3, 'B', 200)");
    EXPECT_EQ(GetConnectionsCount(*db, *tr), 2);

    // The test inserts no connection row here, and the answer is still 1, not 0. The declaration
    // order matters as well: the transaction is destroyed before its attachment, and the
    // attachment before the database file.
    TempDatabase bare;
    auto other = Attach(bare.Path());
    TIBTransaction otherTr;
    otherTr.SetDefaultDatabase(other.get());
    otherTr.StartTransaction();
    EXPECT_EQ(GetConnectionsCount(*other, otherTr), 1);
}
