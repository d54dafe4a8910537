/*
 * Exercises a database connection against a real file: single-value reads, reuse of read
 * statements, scripts, batches, write transactions, the cached id, encryption, clones on threads
 * and the splitting of database names. The suite shares one file, and the fixture gives each test
 * its own connection and empties T and the counter first. Write routines take a transaction number
 * and a flag: false makes the routine start and end its own transaction, true makes it work inside
 * the caller's.
 */
#include "app/core/exception.h"
#include "db/db_connection.h"
#include "db/engine/ib_sql.h"
#include "db/engine/ib_xsqlda.h"
#include "db/sql_log.h"
#include "tests/db/db_test_support.h"

#include <gtest/gtest.h>

#include <QBuffer>

#include <atomic>
#include <functional>
#include <thread>

using namespace dbtest;

namespace {

// T's key rejects nulls and duplicates, which the tests use to make writes fail. COUNTER and
// DBPARAMS hold a single row, so updates need no where clause. BUMP adds its argument to N, so N
// shows which calls took effect.
const char *const Schema =
    R"(CREATE TABLE T (ID BIGINT NOT NULL PRIMARY KEY, NAME VARCHAR(40), NOTE VARCHAR(200),
  CODE CHAR(5), DATA BLOB SUB_TYPE 0, STAMP TIMESTAMP);
CREATE TABLE COUNTER (N INTEGER);
CREATE TABLE DBPARAMS (ID INTEGER);
COMMIT;
INSERT INTO COUNTER VALUES (0);
INSERT INTO DBPARAMS VALUES (5);
CREATE VIEW TVIEW AS SELECT ID, NAME FROM T;
SET TERM ^ ;
CREATE PROCEDURE BUMP (BY_ INTEGER) AS
BEGIN
  UPDATE COUNTER SET N = N + :BY_; -- a comment's "quote" and ';' stay inside the body
END^
SET TERM ; ^
)";

class DBTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { s_file = std::make_unique<TempDatabase>(QString::fromUtf8(Schema)); }
    static void TearDownTestSuite() { s_file.reset(); }
    // DBPARAMS is not reset here, so the tests of the cached id write their own starting value.
    // The cleanup script commits itself, which leaves transaction 1 free for the test.
    void SetUp() override
    {
        db = OpenDB(s_file->Path());
        db->ExecSQLStrings(1, QStringLiteral("delete from T; update COUNTER set N=0;"), false, false);
    }

    // Takes the connection as an argument so that clones and other connections can use it too. The
    // row is committed on return. Transaction 1 of that connection must not be active on entry,
    // because StartTransaction would raise.
    void insert(TDB &Db, std::int64_t Id, const QString &Name, const QString &Note = QString())
    {
        Db.StartTransaction(1);
        TSQL *s = Db.PrepareWriteSQL(1, QStringLiteral("insert into T (ID,NAME,NOTE) values (:P0,:P1,:P2)"));
        s->Params()[0].SetAsInt64(Id);
        s->Params()[1].SetAsString(Name);
        s->Params()[2].SetAsString(Note);
        s->ExecQuery();
        Db.CommitTransaction(1);
    }

    static std::unique_ptr<TempDatabase> s_file;
    std::unique_ptr<TDB> db;
};

std::unique_ptr<TempDatabase> DBTest::s_file;

TEST_F(DBTest, ReadFieldWithoutRowGivesTheNotFoundValues)
{
    // Without a row the integer reads give 0 when called with no parameter and -1 when called with
    // one, so a 0 from the first form can also be a stored 0. Strings come back empty and the date
    // as 0.0.
    const QString none = QStringLiteral("select ID from T where ID=-5");
    const QString noneParam = QStringLiteral("select ID from T where ID=:P0");
    EXPECT_EQ(db->ReadFieldAsInteger(none), 0);
    EXPECT_EQ(db->ReadFieldAsInteger(noneParam, 77), -1);
    EXPECT_EQ(db->ReadFieldAsInt64(none), 0);
    EXPECT_EQ(db->ReadFieldAsInt64(noneParam, 77), -1);
    EXPECT_EQ(db->ReadFieldAsString(QStringLiteral("select NAME from T where ID=-5")), QString());
    EXPECT_EQ(db->ReadFieldAsDateTime(QStringLiteral("select STAMP from T where ID=:P0"), 77), 0.0);

    insert(*db, 77, QStringLiteral("Zoë"));
    EXPECT_EQ(db->ReadFieldAsInt64(noneParam, 77), 77);
    EXPECT_EQ(db->ReadFieldAsString(QStringLiteral("select NAME from T where ID=:P0"), 77),
              QStringLiteral("Zoë"));
    EXPECT_EQ(db->ReadFieldAsInteger(QStringLiteral("select count(*) from T")), 1);
}

TEST_F(DBTest, EleventhOpenReadStatementReclaimsTheOldest)
{
    insert(*db, 1, QStringLiteral("a"));
    std::vector<TSQL *> open;
    // The texts differ, from ID>0 down to ID>-9, so ten separate statements are open at once, and
    // the row with ID 1 matches them all.
    for (int i = 0; i < 10; ++i)
        open.push_back(db->ExecReadSQL(QStringLiteral("select ID from T where ID>%1").arg(-i)));
    for (TSQL *s : open)
        EXPECT_TRUE(s->Open());
    // The returned pointer equals the oldest one, so open.front() now stands for the new query and
    // its earlier result is gone. A caller must therefore not keep a read statement open across
    // many other reads. The log names the statement that was displaced while open.
    TSQL *eleventh = db->ExecReadSQL(QStringLiteral("select NAME from T"));
    EXPECT_EQ(eleventh, open.front()); // the least recently used statement was reused
    EXPECT_TRUE(GetRecentSQLLog().contains(QStringLiteral("Open select ID from T where ID>0")));
    EXPECT_EQ(eleventh->Fields(0).AsString(), QStringLiteral("a"));
    // An open statement is never handed out again while a closed one with the same text exists.
    for (TSQL *s : open)
        s->Close();
    eleventh->Close();
    EXPECT_EQ(db->PrepareReadSQL(QStringLiteral("select NAME from T")), eleventh);
}

TEST_F(DBTest, ScriptRunsProcedureBodiesLiteralsAndItsOwnCommits)
{
    // The semicolon inside quotes does not end a statement, the empty statement after BUMP is
    // passed over, and the doubled quote is stored as one. The script's own commit ends the
    // transaction midway, yet the insert after it still takes effect.
    db->ExecSQLStrings(1,
                       QStringLiteral("insert into T (ID,NAME) values (1,'semi;colon');\n"
                                      "execute procedure BUMP 2;;\n"
                                      "commit;\n"
                                      "insert into T (ID,NAME) values (2,'it''s: fine');"),
                       false, false);
    EXPECT_EQ(db->ReadFieldAsString(QStringLiteral("select NAME from T where ID=1")),
              QStringLiteral("semi;colon"));
    EXPECT_EQ(db->ReadFieldAsString(QStringLiteral("select NAME from T where ID=2")),
              QStringLiteral("it's: fine"));
    EXPECT_EQ(db->ReadFieldAsInteger(QStringLiteral("select N from COUNTER")), 2);
}

TEST_F(DBTest, ScriptErrorsRaiseOrAreSkipped)
{
    // The middle statement fails. When errors raise, the whole script is rolled back, row 1
    // included, and the count is 0; when they are skipped, rows 1 and 3 are committed and the
    // count is 2.
    const QString script = QStringLiteral("insert into T (ID) values (1); insert into NOSUCHTABLE values (1);"
                                          "insert into T (ID) values (3);");
    EXPECT_THROW(db->ExecSQLStrings(1, script, false, false), Exception);
    EXPECT_FALSE(db->InTransaction(1));
    EXPECT_EQ(db->ReadFieldAsInteger(QStringLiteral("select count(*) from T")), 0);

    db->ExecSQLStrings(1, script, false, true);
    EXPECT_EQ(db->ReadFieldAsInteger(QStringLiteral("select count(*) from T")), 2);
}

TEST_F(DBTest, DroppingAViewRollsBackTheOpenWriteTransaction)
{
    db->StartTransaction(1);
    db->ExecWriteSQL(1, QStringLiteral("insert into T (ID) values (9)"), true);
    // The script runs in transaction 2, yet it ends the open transaction 1 and row 9 is lost, so a
    // caller has to commit its pending writes before running such a script. The count through
    // TVIEW also shows that the view exists again.
    db->ExecSQLStrings(2, QStringLiteral("DROP VIEW TVIEW; CREATE VIEW TVIEW AS SELECT ID, NAME FROM T;"),
                       false, false);
    EXPECT_FALSE(db->InTransaction(1));
    EXPECT_EQ(db->ReadFieldAsInteger(QStringLiteral("select count(*) from TVIEW")), 0);
}

TEST_F(DBTest, BatchRunsOnceForEachValueInOneTransaction)
{
    int commits = 0;
    db->OnCommitTransaction = [&](TDB *) { ++commits; };
    // The list is split at commas, and blanks and double quotes around a value are dropped: 5 + 7
    // + 9 = 21. The single commit shows that the three runs share a transaction.
    db->ExecSQLBatch(1, QStringLiteral("execute procedure BUMP :P0"), QStringLiteral("5,7, \"9\""), false);
    EXPECT_EQ(db->ReadFieldAsInteger(QStringLiteral("select N from COUNTER")), 21);
    EXPECT_EQ(commits, 1);
}

TEST_F(DBTest, StartingAnActiveTransactionRaisesAndKeepsItsWrites)
{
    db->StartTransaction(1);
    db->ExecWriteSQL(1, QStringLiteral("insert into T (ID) values (4)"), true);
    try {
        db->StartTransaction(1);
        ADD_FAILURE() << "a second start of an active transaction";
    } catch (const ETransactionActive &e) {
        EXPECT_EQ(e.idTR(), 1);
        EXPECT_TRUE(e.message().contains(QStringLiteral("still active"))) << e.what();
    }
    // A routine that would run in its own transaction refuses too, before writing anything.
    EXPECT_THROW(db->ExecWriteSQL(1, QStringLiteral("insert into T (ID) values (5)"), false),
                 ETransactionActive);
    EXPECT_THROW(
        db->ExecSQLBatch(1, QStringLiteral("insert into T (ID) values (:P0)"), QStringLiteral("6"), false),
        ETransactionActive);
    EXPECT_THROW(db->ExecSQLStrings(1, QStringLiteral("insert into T (ID) values (7);"), false, false),
                 ETransactionActive);
    // The other write transaction is independent of it.
    db->ExecWriteSQL(2, QStringLiteral("update COUNTER set N=1"), false);
    ASSERT_TRUE(db->InTransaction(1));
    db->CommitTransaction(1);
    // Keys 5, 6 and 7 belong to the refused calls, so a list of just 4 shows that none of them
    // wrote and that the first transaction kept its row.
    EXPECT_EQ(db->ReadFieldAsString(QStringLiteral("select list(ID) from T")), QStringLiteral("4"));
    EXPECT_EQ(db->ReadFieldAsInteger(QStringLiteral("select N from COUNTER")), 1);
}

TEST_F(DBTest, FailedWriteInItsOwnTransactionEndsIt)
{
    // The batch and the script fail after they have written the row with key 8.
    const struct
    {
        const char *name;
        std::function<void(TDB &)> write;
    } cases[] = {
        {"statement",
         [](TDB &Db) { Db.ExecWriteSQL(1, QStringLiteral("insert into T (ID) values (null)"), false); }},
        {"batch",
         [](TDB &Db) {
             Db.ExecSQLBatch(1, QStringLiteral("insert into T (ID) values (:P0)"), QStringLiteral("8,8"),
                             false);
         }},
        {"script",
         [](TDB &Db) {
             Db.ExecSQLStrings(
                 1, QStringLiteral("insert into T (ID) values (8); insert into T (ID) values (null);"), false,
                 false);
         }},
    };
    // The batch fails on its second 8, a duplicate key, and the script on the null key. Inserting
    // 8 again afterwards tests the rollback, since a leftover row would make it a duplicate. The
    // closing delete clears the table for the next case.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_THROW(c.write(*db), Exception);
        EXPECT_FALSE(db->InTransaction(1));
        // Nothing of the failed write stayed behind, and the connection writes on as before.
        db->ExecWriteSQL(1, QStringLiteral("insert into T (ID) values (8)"), false);
        EXPECT_EQ(db->ReadFieldAsInteger(QStringLiteral("select count(*) from T")), 1);
        db->ExecWriteSQL(1, QStringLiteral("delete from T"), false);
    }
}

TEST_F(DBTest, WriteTransactionRollsBackWhatAFailedRoutineStarted)
{
    // With InTransaction false the guard starts transaction 1, Commit ends it, and leaving the
    // scope by an exception before Commit rolls it back. With true it leaves the transaction
    // alone. The inner writes pass true either way, because a transaction is already active by
    // then.
    const auto routine = [this](bool InTransaction, bool Fail) {
        TWriteTransaction tr(*db, 1, InTransaction);
        db->ExecWriteSQL(1, QStringLiteral("insert into T (ID) values (7)"), true);
        if (Fail)
            db->ExecWriteSQL(1, QStringLiteral("insert into T (ID) values (null)"), true);
        tr.Commit();
    };
    EXPECT_THROW(routine(false, true), Exception);
    EXPECT_FALSE(db->InTransaction(1));
    // Another connection may take the row's key at once: nothing of the failed routine holds it.
    std::unique_ptr<TDB> other = OpenDB(s_file->Path());
    insert(*other, 7, QStringLiteral("other"));
    EXPECT_EQ(db->ReadFieldAsString(QStringLiteral("select NAME from T where ID=7")),
              QStringLiteral("other"));
    other->ExecWriteSQL(1, QStringLiteral("delete from T"), false);

    // Inside a caller's transaction the routine leaves both the commit and the rollback to it.
    db->StartTransaction(1);
    // Row 7 is still pending after the exception, so the caller has to roll back before the
    // routine can insert the same key again.
    EXPECT_THROW(routine(true, true), Exception);
    EXPECT_TRUE(db->InTransaction(1));
    db->RollbackTransaction(1);
    db->StartTransaction(1);
    routine(true, false);
    EXPECT_TRUE(db->InTransaction(1));
    db->CommitTransaction(1);
    EXPECT_EQ(db->ReadFieldAsInteger(QStringLiteral("select count(*) from T where ID=7")), 1);
    EXPECT_THROW(routine(false, false), Exception); // the key is taken now
    EXPECT_FALSE(db->InTransaction(1));
}

TEST_F(DBTest, OpenResetsTheCachedIds)
{
    // The shared file may hold another test's value, so 5 is written before this test first calls
    // idDB.
    db->ExecWriteSQL(1, QStringLiteral("update DBPARAMS set ID=5"), false);
    EXPECT_EQ(db->idDB(), 5);
    db->ExecWriteSQL(1, QStringLiteral("update DBPARAMS set ID=6"), false);
    EXPECT_EQ(db->idDB(), 5); // cached
    db->Close();
    db->Open(s_file->Path());
    EXPECT_EQ(db->idDB(), 6);
}

// A stored id of 0 is read once like any other: printouts ask for it per event.
TEST_F(DBTest, StoredZeroIdIsReadOnce)
{
    db->ExecWriteSQL(1, QStringLiteral("update DBPARAMS set ID=0"), false);
    db->Close();
    db->Open(s_file->Path());
    // Zero is a valid cached value, so whether the id has been read must be known apart from the
    // id itself. If 0 meant not read yet, the 8 written next would show up.
    EXPECT_EQ(db->idDB(), 0);
    db->ExecWriteSQL(1, QStringLiteral("update DBPARAMS set ID=8"), false);
    EXPECT_EQ(db->idDB(), 0); // kept, not read again
    db->SetidDB(0);
    db->ExecWriteSQL(1, QStringLiteral("update DBPARAMS set ID=9"), false);
    EXPECT_EQ(db->idDB(), 0); // a set id of 0 is not read over either
    db->Close();
    db->Open(s_file->Path());
    EXPECT_EQ(db->idDB(), 9);
}

// Text columns and blobs go to the engine enciphered under each of the eight choices and come back
// plain; the exemption comment reads and writes the stored bytes.
TEST_F(DBTest, CipherStoresEncipheredBytesAndReadsThemBackPlain)
{
    const QString name = QStringLiteral("Smith");
    for (int alg = craRijndael_128; alg <= craSquare; ++alg) {
        SCOPED_TRACE(alg);
        auto cdb = OpenDB(s_file->Path(), "data password", alg);
        // Rows left by the previous cipher would not decode under this one, so each round starts
        // with an empty table.
        cdb->ExecWriteSQL(1, QStringLiteral("delete from T"), false);
        insert(*cdb, 1, name, QString());
        insert(*cdb, 2, name, QStringLiteral("a longer note of several blocks, with ümlauts"));
        const QString select = QStringLiteral("select NAME, NOTE from T where ID=:P0");
        TSQL *s = cdb->PrepareReadSQL(select);
        s->Params()[0].SetAsInt64(2);
        s->ExecQuery();
        EXPECT_EQ(s->Fields(0).AsString(), name);
        EXPECT_EQ(s->Fields(1).AsString(), QStringLiteral("a longer note of several blocks, with ümlauts"));
        s->Close();
        EXPECT_TRUE(cdb->ReadFieldAsString(QStringLiteral("select NOTE from T where ID=:P0"), 1).isEmpty());

        // The marker comment turns off decoding for this statement, so the field gives the bytes
        // as stored. There are 5, as many as in plain Smith, so enciphered text needs no wider
        // column. Equal names give equal bytes, which lets the search below compare for equality.
        const QString raw = QStringLiteral("select NAME from T where ID=:P0 /*$NoCr*/");
        s = cdb->PrepareReadSQL(raw);
        s->Params()[0].SetAsInt64(1);
        s->ExecQuery();
        const QByteArray stored = s->Fields(0).AsRawByteString();
        EXPECT_TRUE(s->Fields(0).IsNull() == false);
        s->Close();
        EXPECT_EQ(stored.size(), 5);
        EXPECT_NE(stored, name.toUtf8());
        s = cdb->PrepareReadSQL(raw);
        s->Params()[0].SetAsInt64(2);
        s->ExecQuery();
        EXPECT_EQ(s->Fields(0).AsRawByteString(), stored); // equal values, equal stored bytes
        s->Close();

        // A search enciphers its text parameter itself.
        s = cdb->PrepareReadSQL(QStringLiteral("select count(*) from T where NAME=:P0"));
        s->Params()[0].SetAsString(name);
        TSQLVAR &param = s->Params()[0].SqlVar();
        // The value is encoded in the parameter's own buffer, after it is set and before the query
        // runs. Otherwise the plain name would be compared with enciphered bytes and the rows
        // would not match.
        cdb->EncodeBuffer(param.SqlData(), param.SqlLen());
        s->ExecQuery();
        EXPECT_EQ(s->Fields(0).AsInteger(), 2);
        s->Close();
    }
}

TEST_F(DBTest, ExemptedStatementsStorePlainAndBlobsRoundTrip)
{
    auto cdb = OpenDB(s_file->Path(), "pw", craTwofish_256);
    cdb->StartTransaction(1);
    TSQL *s = cdb->PrepareWriteSQL(
        1, QStringLiteral("insert into T (ID,NAME,DATA) values (:P0,:P1,:P2) /*$NoCr*/"));
    s->Params()[0].SetAsInt64(5);
    s->Params()[1].SetAsString(QStringLiteral("plain"));
    QByteArray big(1000003, Qt::Uninitialized);
    // The term i * 7 alone would repeat after 256 bytes; adding i / 251 shifts the pattern, so
    // byte 0 is 0 but byte 256 is 1. Swapped or repeated pieces then show in the comparison.
    for (int i = 0; i < big.size(); ++i)
        big[i] = char(i * 7 + i / 251);
    QBuffer source(&big);
    source.open(QIODevice::ReadOnly);
    s->Params()[2].LoadFromStream(source);
    s->ExecQuery();
    cdb->CommitTransaction(1);
    // Stored plain, so a plain connection reads the name; the blob was enciphered all the same.
    EXPECT_EQ(db->ReadFieldAsString(QStringLiteral("select NAME from T where ID=5")),
              QStringLiteral("plain"));
    auto readBlob = [](TDB &Db) {
        TSQL *b = Db.ExecReadSQL(QStringLiteral("select DATA from T where ID=5"));
        QByteArray content;
        QBuffer target(&content);
        target.open(QIODevice::WriteOnly);
        b->Fields(0).SaveToStream(target);
        b->Close();
        return content;
    };
    EXPECT_EQ(readBlob(*cdb), big);
    const QByteArray stored = readBlob(*db);
    EXPECT_EQ(stored.size(), big.size());
    EXPECT_NE(stored, big);
}

// A blob streamed through the cipher piece by piece is stored as the same bytes as one coded
// whole, and reads back piece by piece as its content.
TEST_F(DBTest, StreamedBlobsThroughTheCipherMatchBlobsCodedWhole)
{
    for (int alg = craRijndael_128; alg <= craSquare; ++alg) {
        // The odd sizes 5, 65536 + 17 = 65553 and 300001 cannot end on a cipher block boundary, so
        // an incomplete last block is covered too.
        for (const int size : {5, 32736, 32768, 65536 + 17, 300001}) {
            SCOPED_TRACE(testing::Message() << "cipher " << alg << ", " << size << " bytes");
            auto cdb = OpenDB(s_file->Path(), "data password", alg);
            cdb->ExecWriteSQL(1, QStringLiteral("delete from T"), false);
            QByteArray content(size, Qt::Uninitialized);
            for (int i = 0; i < size; ++i)
                content[i] = char(i * 13 + i / 509);
            cdb->StartTransaction(1);
            TSQL *s = cdb->PrepareWriteSQL(1, QStringLiteral("insert into T (ID,DATA) values (:P0,:P1)"));
            s->Params()[0].SetAsInt64(1);
            s->Params()[1].SetAsRawByteString(content);
            s->ExecQuery();
            // The same prepared statement runs again with a new key: row 1 got its content in one
            // piece, row 2 takes it from a stream.
            s->Params()[0].SetAsInt64(2);
            QBuffer source(&content);
            source.open(QIODevice::ReadOnly);
            s->Params()[1].LoadFromStream(source);
            s->ExecQuery();
            cdb->CommitTransaction(1);

            // The connection decides between stored bytes (db) and deciphered content (cdb), and
            // Streamed between reading in pieces and reading whole.
            const auto storedOf = [](TDB &Db, int Id, bool Streamed) {
                TSQL *b = Db.PrepareReadSQL(QStringLiteral("select DATA from T where ID=:P0"));
                b->Params()[0].SetAsInt64(Id);
                b->ExecQuery();
                QByteArray bytes;
                if (Streamed) {
                    QBuffer target(&bytes);
                    target.open(QIODevice::WriteOnly);
                    b->Fields(0).SaveToStream(target);
                } else {
                    bytes = b->Fields(0).AsRawByteString();
                }
                b->Close();
                return bytes;
            };
            const QByteArray whole = storedOf(*db, 1, false);
            EXPECT_EQ(whole.size(), size);
            EXPECT_NE(whole, content);
            EXPECT_EQ(storedOf(*db, 2, false), whole);
            for (const int id : {1, 2}) {
                EXPECT_EQ(storedOf(*cdb, id, true), content) << "row " << id;
                EXPECT_EQ(storedOf(*cdb, id, false), content) << "row " << id;
            }
        }
    }
}

// Worker threads each own a clone; readers run beside a writer on the main connection's file.
TEST_F(DBTest, ClonesWorkOnTheirOwnThreadsBesideTheMainConnection)
{
    auto main = OpenDB(s_file->Path(), "shared secret", craBlowfish);
    insert(*main, 1, QStringLiteral("first"));
    constexpr int Rows = 40;
    std::atomic<int> failures{0};
    std::atomic<bool> writerDone{false};
    // The clone is made and used inside its thread. Exceptions are caught there because one that
    // left the thread function would end the program.
    std::thread writer([&] {
        try {
            auto w = CloneDBConnection(*main);
            for (int i = 2; i <= Rows; ++i)
                insert(*w, i, QStringLiteral("row %1").arg(i));
        } catch (const std::exception &e) {
            ADD_FAILURE() << e.what();
            ++failures;
        }
        // Set outside the try block so that a failed writer still ends the readers' loops;
        // otherwise joining them would not return.
        writerDone = true;
    });
    std::vector<std::thread> readers;
    for (int r = 0; r < 3; ++r)
        readers.emplace_back([&] {
            try {
                auto reader = CloneDBConnection(*main);
                while (!writerDone)
                    if (reader->ReadFieldAsString(QStringLiteral("select NAME from T where ID=1")) !=
                        QStringLiteral("first"))
                        ++failures;
                // The flag is set after the last insert has committed, so the count must include
                // the writer's rows: row 1 plus rows 2 to 40 gives 40.
                if (reader->ReadFieldAsInteger(QStringLiteral("select count(*) from T")) != Rows)
                    ++failures;
            } catch (const std::exception &e) {
                ADD_FAILURE() << e.what();
                ++failures;
            }
        });
    writer.join();
    for (std::thread &t : readers)
        t.join();
    EXPECT_EQ(failures, 0);
    EXPECT_EQ(main->ReadFieldAsString(QStringLiteral("select NAME from T where ID=:P0"), Rows),
              QStringLiteral("row %1").arg(Rows));
}

TEST(DatabaseNames, ServerAndFileParts)
{
    struct Case
    {
        QString name, unc, server, file;
    } cases[] = {
        {"\\\\srv\\d\\data\\x.qrvl", "srv:d:\\data\\x.qrvl", "srv", "d:\\data\\x.qrvl"},
        {"c:\\x.qrvl", "c:\\x.qrvl", "", "c:\\x.qrvl"},
        {"srv:d:\\x.qrvl", "srv:d:\\x.qrvl", "srv", "d:\\x.qrvl"},
        {"127.0.0.1/13050:/data/x.qrvl", "127.0.0.1/13050:/data/x.qrvl", "127.0.0.1/13050", "/data/x.qrvl"},
        {"/home/me/a:b/x.qrvl", "/home/me/a:b/x.qrvl", "", "/home/me/a:b/x.qrvl"},
        {"x.qrvl", "x.qrvl", "", "x.qrvl"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(UNCToServerFileName(c.name), c.unc) << c.name.toStdString();
        EXPECT_EQ(GetDBServerName(UNCToServerFileName(c.name)), c.server) << c.name.toStdString();
        EXPECT_EQ(GetDBFilePart(UNCToServerFileName(c.name)), c.file) << c.name.toStdString();
    }
}

} // namespace
