/*
 * Checks how transaction parameters given as text lines become the engine's buffer, and how
 * TIBTransaction starts and ends against a real database. The TransactionTest fixture connects
 * without starting a transaction, so each test controls that itself. Whether changes were kept is
 * asked through Exists, which looks from a separate connection and so does not depend on the state
 * of the transaction under test.
 */
#include "db/engine/gds_library.h"
#include "db/engine/ib_database.h"
#include "db/engine/ib_transaction.h"
#include "engine_test_support.h"

#include <gtest/gtest.h>

using namespace enginetest;

TEST(TransactionParameterBuffer, BuildsItemsFromTheLines)
{
    // A buffer starts with the byte 3, but an empty list gives an empty buffer without it. Blank
    // lines are skipped, case is ignored and the "isc_tpb_" prefix is optional. A lock item is its
    // code, a one-byte length and the table name, so "lock_write=ABC" gives 11, 3, "ABC".
    struct Case
    {
        QStringList params;
        QByteArray tpb;
    } cases[] = {
        {{"read", "read_committed", "rec_version"}, Bytes({3, 8, 15, 17})},
        {{"read_committed", "no_rec_version", "wait"}, Bytes({3, 15, 18, 6})},
        {{}, QByteArray()},
        {{"isc_tpb_write", "  ", "NOWAIT"}, Bytes({3, 9, 7})},
        {{"lock_write=ABC"}, Bytes({3, 11, 3}) + "ABC"},
        // A lock line without "=" takes the table name of the last line that had one.
        {{"lock_read=T1", "lock_write"}, Bytes({3, 10, 2}) + "T1" + Bytes({11, 2}) + "T1"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(TIBTransaction::GenerateTPB(c.params), c.tpb) << c.params.join('|').toStdString();
}

TEST(TransactionParameterBuffer, RejectsUnsupportedAndUnknownNames)
{
    // A name that is known but not supported is reported with its full constant name, unlike an
    // unknown one.
    EXPECT_EQ(ClientErrorText([] { TIBTransaction::GenerateTPB({"verb_time"}); }),
              "TPB Constant (isc_tpb_verb_time) is unsupported");
    // The message shows the text before "="; a line without one shows an empty name.
    EXPECT_EQ(ClientErrorText([] { TIBTransaction::GenerateTPB({"nowaitt"}); }),
              "TPB Constant () is unknown");
    EXPECT_EQ(ClientErrorText([] { TIBTransaction::GenerateTPB({"foo=1"}); }),
              "TPB Constant (foo) is unknown");
}

class TransactionTest : public EngineTest
{
protected:
    static void SetUpTestSuite() { CreateFile("CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY)"); }
    static void TearDownTestSuite() { DropFile(); }
    // Passing false leaves the transaction stopped, so tests can set its parameters first; they
    // are refused while it is active.
    void SetUp() override { Connect(false); }
    // Whether a row with Id is committed: a new insert of the key fails then.
    bool Exists(int Id)
    {
        auto other = Attach(File().Path());
        TIBTransaction check;
        check.SetDefaultDatabase(other.get());
        // With "nowait", a key that another open transaction has inserted but not committed fails
        // at once with a lock conflict and does not block the test.
        check.SetParams({"read_committed", "rec_version", "nowait"});
        check.StartTransaction();
        try {
            ExecImmediate(check, "INSERT INTO T (ID) VALUES (" + QString::number(Id) + ")");
        } catch (const EIBInterBaseError &e) {
            check.Rollback();
            // -803 is the SQL code for a duplicate key. Any other failure, such as a lock
            // conflict, means that the row is not committed.
            return e.SQLCode() == -803;
        }
        // The insert succeeded, so the key was free. It is rolled back to leave the table as it
        // was.
        check.Rollback();
        return false;
    }
};

TEST_F(TransactionTest, CommitKeepsAndRollbackDropsTheChanges)
{
    tr->SetParams({"read_committed", "no_rec_version", "wait"});
    tr->StartTransaction();
    EXPECT_TRUE(tr->Active());
    EXPECT_GT(tr->TransactionID(), 0);
    ExecImmediate(*tr, "INSERT INTO T (ID) VALUES (1)");
    tr->Commit();
    EXPECT_FALSE(tr->Active());
    EXPECT_TRUE(Exists(1));

    tr->StartTransaction();
    ExecImmediate(*tr, "INSERT INTO T (ID) VALUES (2)");
    tr->Rollback();
    EXPECT_FALSE(Exists(2));

    // A retaining commit keeps the transaction running.
    tr->StartTransaction();
    ExecImmediate(*tr, "INSERT INTO T (ID) VALUES (3)");
    tr->CommitRetaining();
    EXPECT_TRUE(tr->Active());
    EXPECT_TRUE(Exists(3));
    // Only ends the transaction that went on after the retaining commit; row 3 is already stored.
    tr->Rollback();
}

TEST_F(TransactionTest, ImplicitEndsFollowTheDefaultAction)
{
    tr->StartTransaction();
    ExecImmediate(*tr, "INSERT INTO T (ID) VALUES (10)");
    tr.reset(); // destroyed while active, DefaultAction TACommit
    EXPECT_TRUE(Exists(10));

    TIBTransaction rollingBack;
    rollingBack.SetDefaultDatabase(db.get());
    rollingBack.SetDefaultAction(TARollback);
    rollingBack.StartTransaction();
    ExecImmediate(rollingBack, "INSERT INTO T (ID) VALUES (11)");
    // The transaction is still active here, so its default action decides what becomes of row 11.
    db->Close(); // closing the connection ends its transactions
    EXPECT_FALSE(rollingBack.Active());
    // Works with db closed, as Exists attaches on its own.
    EXPECT_FALSE(Exists(11));
}

TEST_F(TransactionTest, ClientChecks)
{
    // These errors come from the class itself, which checks its state before it calls the engine.
    EXPECT_EQ(ClientErrorText([&] { tr->Commit(); }), "Transaction is not active");
    tr->StartTransaction();
    EXPECT_EQ(ClientErrorText([&] { tr->SetParams({"read"}); }), "Transaction is active");
    EXPECT_EQ(ClientErrorText([&] { tr->StartTransaction(); }), "Transaction is active");
    tr->Rollback();

    TIBTransaction unbound;
    EXPECT_EQ(ClientErrorText([&] { unbound.StartTransaction(); }),
              "No databases are listed in transaction component");
    // The transaction still lists the database, so the error differs from that of the unbound one:
    // the connection is there but closed.
    db->Close();
    EXPECT_EQ(ClientErrorText([&] { tr->StartTransaction(); }), "Cannot perform operation -- DB is not open");
    EXPECT_EQ(ClientErrorText([&] { tr->SetIdleTimer(-5); }), "Timeout values cannot be negative");
}

TEST_F(TransactionTest, FailedStartLeavesItInactive)
{
    // A table reservation of a table that does not exist fails in the engine.
    tr->SetParams({"write", "lock_write=NO_SUCH_TABLE"});
    EXPECT_THROW(tr->StartTransaction(), EIBInterBaseError);
    EXPECT_FALSE(tr->Active());
    // A zero handle shows that the failed start left nothing that would have to be ended.
    EXPECT_EQ(*tr->Handle(), 0u);
}

TEST_F(TransactionTest, OneTransactionOverTwoConnections)
{
    TempDatabase otherFile("CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY)");
    auto other = Attach(otherFile.Path());
    // A database can be added only before the start if it is to take part, as StartTransaction
    // covers the connections listed at that moment.
    tr->AddDatabase(other.get());
    EXPECT_EQ(tr->DatabaseCount(), 2);
    tr->StartTransaction();
    // ExecImmediate works on the default database, so the row goes to the first file.
    ExecImmediate(*tr, "INSERT INTO T (ID) VALUES (20)");
    TStatusVector status{};
    const QByteArray sql = "INSERT INTO T (ID) VALUES (21)";
    // The second file is reached by a direct call with the handle of the other connection and the
    // shared transaction handle. A length of 0 means that the text ends at its zero byte, 3 is the
    // SQL dialect, and the null pointer says that there are no parameters. Call turns a failure in
    // the status vector into an exception.
    tr->Call(other->GDSLibrary().isc_dsql_execute_immediate(status.data(), other->Handle(), tr->Handle(), 0,
                                                            sql.constData(), 3, nullptr),
             true, status);
    // One rollback ends the transaction on both connections.
    tr->Rollback();
    EXPECT_FALSE(Exists(20));
}
