/*
 * Checks first how SQL text with named placeholders becomes text with positional ones, then how
 * statements behave against a real database. The StatementTest fixture creates one database file
 * for the whole suite, while each test gets its own connection and a started transaction that is
 * rolled back at the end. Most tests bind values through Params, execute, and read the values back
 * with a second statement in the same transaction, which sees the uncommitted rows. A statement
 * with an open cursor must be closed before it is executed again.
 */
#include "app/core/datetime.h"
#include "db/engine/gds_library.h"
#include "db/engine/ib_database.h"
#include "db/engine/ib_error.h"
#include "db/engine/ib_sql.h"
#include "db/engine/ib_transaction.h"
#include "db/engine/ib_xsqlda.h"
#include "engine_test_support.h"

#include <gtest/gtest.h>

#include <functional>
#include <thread>

using namespace enginetest;

TEST(Placeholders, BecomePositionalParameters)
{
    // The list of names has one entry per question mark in the result, so a repeated name is
    // listed twice, and a plain "?" or a lone ":" gives an empty name. Quoted texts and comments
    // are copied unchanged, and a doubled quote does not end a text. A name may hold letters,
    // digits, "$" and "_"; a quote directly after it is copied and does not count as the start of
    // an unterminated text.
    struct Case
    {
        QString sql;
        QString processed;
        QStringList names;
    } cases[] = {
        {":P0, :P1\n", "?, ?\n", {"P0", "P1"}},
        {"select ID from T where A=:P0 and B=:P0\n", "select ID from T where A=? and B=?\n", {"P0", "P0"}},
        {"C='a:b' and D=\"x:y\"\n", "C='a:b' and D=\"x:y\"\n", {}},
        {"C='it''s :no' and E=:Yes\n", "C='it''s :no' and E=?\n", {"Yes"}},
        {"/* :skip */ X=? and Y=:\n", "/* :skip */ X=? and Y=?\n", {"", ""}},
        {"X=:A$1_b'\n", "X=?'\n", {"A$1_b"}},
    };
    for (const Case &c : cases) {
        QStringList names;
        EXPECT_EQ(TIBSQL::PreprocessSQL(c.sql, names), c.processed) << c.sql.toStdString();
        EXPECT_EQ(names, c.names) << c.sql.toStdString();
    }
}

TEST(Placeholders, UnterminatedStringOrCommentIsAParseError)
{
    QStringList names;
    EXPECT_EQ(ClientErrorText([&] { TIBSQL::PreprocessSQL("select 'abc\n", names); }),
              "SQL Parse Error:\r\n\r\nEOF in string detected");
    EXPECT_EQ(ClientErrorText([&] { TIBSQL::PreprocessSQL("select /* abc\n", names); }),
              "SQL Parse Error:\r\n\r\nEOF in comment detected");
}

namespace {

// In ALLTYPES only ID is mandatory, so a test can insert the few columns it needs and leave the
// others NULL.
const char *const schema = R"(CREATE TABLE ALLTYPES (
  ID BIGINT NOT NULL PRIMARY KEY, SI SMALLINT, I INTEGER, BI BIGINT, N92 NUMERIC(9,2), N182 NUMERIC(18,2),
  D DOUBLE PRECISION, F FLOAT, DT DATE, TM TIME, TS TIMESTAMP, C CHAR(5), V VARCHAR(10),
  VN VARCHAR(10) CHARACTER SET NONE, B BLOB SUB_TYPE 0, BT BLOB SUB_TYPE TEXT, BO BOOLEAN);
CREATE TABLE ROWS3 (ID INTEGER NOT NULL PRIMARY KEY, X INTEGER);
CREATE PROCEDURE TWICE (A INTEGER) RETURNS (R INTEGER) AS BEGIN R = A * 2; SUSPEND; END)";

} // namespace

class StatementTest : public EngineTest
{
protected:
    static void SetUpTestSuite() { CreateFile(schema); }
    static void TearDownTestSuite() { DropFile(); }
    // Passing true makes Connect start the transaction too, which is why the tests execute
    // statements without starting one.
    void SetUp() override { Connect(true); }
    void TearDown() override
    {
        // Some tests commit the transaction themselves and leave it inactive. For the others, the
        // rollback keeps their rows out of the shared file.
        if (tr->Active())
            tr->Rollback();
    }
};

TEST_F(StatementTest, EveryColumnTypeRoundTrips)
{
    // A TDateTime counts days: the date is the whole part and the time of day the fraction, so the
    // two can be added.
    const TDateTime moment = qrvl::EncodeDate(2024, 2, 29) + qrvl::EncodeTime(13, 45, 30, 250);
    auto insert =
        Statement("INSERT INTO ALLTYPES (ID, SI, I, BI, N92, N182, D, F, DT, TM, TS, C, V, B, BT, BO) "
                  "VALUES (:ID, :SI, :I, :BI, :N92, :N182, :D, :F, :DT, :TM, :TS, :C, :V, :B, :BT, :BO)");
    TIBXSQLDA &p = insert->Params();
    ASSERT_EQ(p.Count(), 16);
    p.ByName("ID")->SetAsInt64(1);
    p.ByName("SI")->SetAsShort(-32768);
    p.ByName("I")->SetAsInteger(2147483647);
    // One above the smallest 64-bit value, which cannot be written as a plain literal.
    p.ByName("BI")->SetAsInt64(-9223372036854775807LL);
    // Currency counts ten-thousandths: 1234500 is 123.45. The column keeps two decimals, so the
    // value is rescaled on the way in and again on the way out.
    p.ByName("N92")->SetAsCurrency({1234500});
    p.ByName("N182")->SetAsDouble(-1234567890123.45);
    p.ByName("D")->SetAsDouble(3.141592653589793);
    p.ByName("F")->SetAsFloat(1.5f);
    // The full moment is passed on purpose. The column keeps the date part, and the check below
    // expects a value without a time.
    p.ByName("DT")->SetAsDate(moment);
    p.ByName("TM")->SetAsTime(moment);
    p.ByName("TS")->SetAsDateTime(moment);
    p.ByName("C")->SetAsString("ab");
    p.ByName("V")->SetAsUTF8String(QString::fromUtf8("\u00e9t\u00e9 \u20ac"));
    // The length is given because the data starts with a zero byte, at which a plain C string
    // would end: three escaped bytes and the six characters of " bytes" make 9.
    p.ByName("B")->SetAsBytes(QByteArray("\x00\x01\xff bytes", 9));
    p.ByName("BT")->SetAsString(QString::fromUtf8("text \u2603"));
    p.ByName("BO")->SetAsBoolean(true);
    insert->ExecQuery();
    EXPECT_EQ(insert->RowsAffected(), 1);

    auto select = Statement("SELECT * FROM ALLTYPES WHERE ID = :ID");
    select->Params().Vars(0).SetAsInt64(1);
    select->ExecQuery();
    ASSERT_FALSE(select->Eof());
    // Columns are found without regard to case.
    EXPECT_EQ(select->FieldByName("si").AsInteger(), -32768);
    EXPECT_EQ(select->FieldByName("I").AsInteger(), 2147483647);
    EXPECT_EQ(select->FieldByName("BI").AsInt64(), -9223372036854775807LL);
    EXPECT_EQ(select->FieldByName("N92").AsCurrency().scaled, 1234500);
    EXPECT_DOUBLE_EQ(select->FieldByName("N182").AsDouble(), -1234567890123.45);
    EXPECT_DOUBLE_EQ(select->FieldByName("D").AsDouble(), 3.141592653589793);
    EXPECT_FLOAT_EQ(select->FieldByName("F").AsFloat(), 1.5f);
    EXPECT_DOUBLE_EQ(select->FieldByName("DT").AsDateTime(), qrvl::EncodeDate(2024, 2, 29));
    // The tolerance is in days: 1e-9 of a day is about 0.09 milliseconds, less than one engine
    // time unit of 0.1 milliseconds.
    EXPECT_NEAR(select->FieldByName("TM").AsDateTime(), qrvl::EncodeTime(13, 45, 30, 250), 1e-9);
    EXPECT_NEAR(select->FieldByName("TS").AsDateTime(), moment, 1e-9);
    // The engine pads a CHAR to its byte length (four bytes per character in UTF-8).
    EXPECT_TRUE(select->FieldByName("C").AsString().startsWith("ab   "));
    EXPECT_EQ(select->FieldByName("C").AsTrimString(), "ab");
    EXPECT_EQ(select->FieldByName("V").AsUTF8String(), QString::fromUtf8("\u00e9t\u00e9 \u20ac"));
    EXPECT_EQ(select->FieldByName("B").AsBytes(), QByteArray("\x00\x01\xff bytes", 9));
    EXPECT_EQ(select->FieldByName("BT").AsString(), QString::fromUtf8("text \u2603"));
    EXPECT_TRUE(select->FieldByName("BO").AsBoolean());
    EXPECT_EQ(select->FieldByName("BO").AsVariant(), QVariant(true));
    // VN was left out of the insert, so it is NULL and gives an invalid variant.
    EXPECT_EQ(select->FieldByName("VN").AsVariant(), QVariant());
    EXPECT_EQ(select->FieldByName("I").AsVariant(), QVariant(2147483647));
    // As a variant, a binary blob gives a fixed marker and not its content.
    EXPECT_EQ(select->FieldByName("B").AsVariant(), QVariant("(Blob)"));
    EXPECT_EQ(select->UniqueRelationName(), "ALLTYPES");
    EXPECT_FALSE(select->Next());
    EXPECT_TRUE(select->Eof());
    EXPECT_EQ(select->RecordCount(), 1);
}

TEST_F(StatementTest, ScaledNumbersReadAsTheirTypes)
{
    auto insert = Statement("INSERT INTO ALLTYPES (ID, N92, N182) VALUES (2, 123.45, -123.45)");
    insert->ExecQuery();
    auto select = Statement("SELECT N92, N182 FROM ALLTYPES WHERE ID = 2");
    select->ExecQuery();
    TIBXSQLVAR &n92 = select->Fields(0);
    // NUMERIC(9,2) stores 123.45 as the integer 12345 with two decimals. As an integer it is
    // divided by 100, giving 123; as currency it is multiplied by 100, giving 1234500.
    EXPECT_EQ(n92.AsInteger(), 123);
    EXPECT_EQ(n92.AsCurrency().scaled, 1234500);
    EXPECT_EQ(n92.AsRawByteString(), "123.45");
    EXPECT_DOUBLE_EQ(n92.AsDouble(), 123.45);
    // Integer arithmetic truncates toward zero.
    EXPECT_EQ(select->Fields(1).AsInt64(), -123);
    EXPECT_EQ(select->Fields(1).AsRawByteString(), "-123.45");
    EXPECT_EQ(ClientErrorText([&] { n92.AsDateTime(); }), "Invalid data conversion");
    EXPECT_EQ(ClientErrorText([&] { n92.AsBoolean(); }), "Invalid data conversion");
}

TEST_F(StatementTest, DateTimesBeforeTheEpochKeepTheirTimeOfDay)
{
    auto insert = Statement("INSERT INTO ALLTYPES (ID, TS) VALUES (3, :TS)");
    // The whole part gives the day and the size of the fraction the time of day: -1.25 is one day
    // before day zero, at six in the morning. Rounding down to -2 would give the wrong day and
    // three quarters of a day.
    insert->Params().Vars(0).SetAsDateTime(-1.25);
    // Day 15017 of the engine and a quarter of a day.
    const char *data = insert->Params().Vars(0).SqlVar().SqlData();
    std::int32_t day;
    std::uint32_t time;
    // The buffer holds a signed day number and then an unsigned time, four bytes each. They are
    // copied out because a char pointer promises no alignment.
    std::memcpy(&day, data, 4);
    std::memcpy(&time, data + 4, 4);
    EXPECT_EQ(day, 15017);
    // The engine counts ten-thousandths of a second: 86400 * 10000 = 864000000 in a day, so a
    // quarter is 216000000.
    EXPECT_EQ(time, 864000000u / 4);
    insert->ExecQuery();
    auto select = Statement("SELECT TS FROM ALLTYPES WHERE ID = 3");
    select->ExecQuery();
    EXPECT_DOUBLE_EQ(select->Fields(0).AsDateTime(), -1.25);
}

TEST_F(StatementTest, SameNamedParametersAndNulls)
{
    auto insert = Statement("INSERT INTO ROWS3 (ID, X) VALUES (:P0, :P0)");
    TIBXSQLVAR &second = insert->Params().Vars(1);
    // Only the second position is set; the first must follow, as both carry the name P0. Its type
    // becomes Int64 although the column is an INTEGER, since the setter decides the type that is
    // sent.
    second.SetAsInt64(7);
    EXPECT_EQ(insert->Params().Vars(0).SQLType(), EngineType::Int64);
    EXPECT_EQ(insert->Params().Vars(0).AsInt64(), 7);
    insert->ExecQuery();

    auto update = Statement("UPDATE ALLTYPES SET V = :V, C = :C WHERE ID = :ID");
    auto ins = Statement("INSERT INTO ALLTYPES (ID, V, C) VALUES (4, 'x', 'y')");
    ins->ExecQuery();
    update->Params().ByName("ID")->SetAsInteger(4);
    // An empty text stores NULL, on a nullable parameter or not.
    update->Params().ByName("V")->SetAsString("");
    update->Params().ByName("C")->SetAsUTF8String("");
    EXPECT_TRUE(update->Params().ByName("V")->IsNull());
    update->ExecQuery();
    EXPECT_EQ(update->RowsAffected(), 1);
    auto select = Statement("SELECT V, C FROM ALLTYPES WHERE ID = 4");
    select->ExecQuery();
    EXPECT_TRUE(select->Fields(0).IsNull());
    EXPECT_TRUE(select->Fields(1).IsNull());
    // NULL reads as an empty text or as zero, so only IsNull tells it from a stored value.
    EXPECT_EQ(select->Fields(0).AsString(), "");
    EXPECT_EQ(select->Fields(0).AsInteger(), 0);

    EXPECT_EQ(ClientErrorText([&] { update->Params().ByName("ID")->SetAsQuad({}); }),
              "Invalid data conversion");
}

// One statement object takes one text after another, as the connection's pools reuse theirs: which
// parameters share a value follows the names of the text prepared last.
TEST_F(StatementTest, ParametersShareValuesByTheNamesOfTheCurrentText)
{
    // The order of the sets matters. In the second case 5 goes to the second parameter and then 12
    // to the first; if the two were still tied by the names of the first text, the 12 would
    // replace the 5 and X would read 12.
    const struct
    {
        const char *Sql;
        std::vector<std::pair<int, int>> Sets; // parameter index, value, in this order
        int Id;
        int X;
    } cases[] = {
        {"INSERT INTO ROWS3 (ID, X) VALUES (:A, :A)", {{0, 11}}, 11, 11},
        {"INSERT INTO ROWS3 (ID, X) VALUES (:A, :B)", {{1, 5}, {0, 12}}, 12, 5},
        {"INSERT INTO ROWS3 (ID, X) VALUES (:B, :B)", {{1, 13}}, 13, 13},
        {"INSERT INTO ROWS3 (ID, X) VALUES (:ID, :X)", {{1, 6}, {0, 14}}, 14, 6},
    };
    auto insert = Statement(cases[0].Sql);
    auto select = Statement("SELECT X FROM ROWS3 WHERE ID = :ID");
    for (const auto &c : cases) {
        // The same statement object takes each new text, so ties left over from the previous one
        // would show.
        insert->SetSQLText(QString::fromLatin1(c.Sql));
        for (const auto &[index, value] : c.Sets)
            insert->Params().Vars(index).SetAsInteger(value);
        insert->ExecQuery();
        select->Params().Vars(0).SetAsInteger(c.Id);
        select->ExecQuery();
        ASSERT_FALSE(select->Eof()) << c.Sql;
        EXPECT_EQ(select->Fields(0).AsInteger(), c.X) << c.Sql;
        // Executing an open statement raises an error, so the cursor is closed before the next
        // round.
        select->Close();
    }
}

// A parameter bound again and again with values of other types and lengths sends each value whole.
TEST_F(StatementTest, RebindingWithOtherTypesSendsTheNewValue)
{
    auto insert = Statement("INSERT INTO ROWS3 (ID, X) VALUES (31, 0)");
    insert->ExecQuery();
    auto update = Statement("UPDATE ROWS3 SET X = :X WHERE ID = :ID");
    auto select = Statement("SELECT X FROM ROWS3 WHERE ID = 31");
    // Each case relies on what the one before left in the buffer. If -3 were written as two bytes
    // but still sent with the eight of 70000, the upper bytes would remain and the engine would
    // receive 131069.
    const struct
    {
        const char *Name;
        std::function<void(TIBXSQLVAR &)> Set;
        int Expected;
    } cases[] = {
        {"int64", [](TIBXSQLVAR &v) { v.SetAsInt64(70000); }, 70000},
        {"short after int64", [](TIBXSQLVAR &v) { v.SetAsShort(-3); }, -3},
        {"integer after short", [](TIBXSQLVAR &v) { v.SetAsInteger(123456789); }, 123456789},
        {"integer again", [](TIBXSQLVAR &v) { v.SetAsInteger(-42); }, -42},
        {"text", [](TIBXSQLVAR &v) { v.SetAsString("77"); }, 77},
        {"int64 after text", [](TIBXSQLVAR &v) { v.SetAsInt64(-2147483647); }, -2147483647},
        {"double", [](TIBXSQLVAR &v) { v.SetAsDouble(9.0); }, 9},
    };
    for (const auto &c : cases) {
        // The ID is bound again in each round too, so both parameters are reused, while the
        // statement stays the same.
        c.Set(update->Params().Vars(0));
        update->Params().Vars(1).SetAsInteger(31);
        update->ExecQuery();
        select->ExecQuery();
        ASSERT_FALSE(select->Eof()) << c.Name;
        EXPECT_EQ(select->Fields(0).AsInteger(), c.Expected) << c.Name;
        select->Close();
    }
}

TEST_F(StatementTest, OverlongTextIsCutBetweenCharacters)
{
    // "VN" holds 10 bytes; a 2-byte character across that limit must not be cut in two.
    auto insert = Statement("INSERT INTO ALLTYPES (ID, VN) VALUES (5, :VN)");
    // Nine letters and a two-byte character need 11 bytes. The whole character is dropped, and the
    // "z" after it does not move up into the free byte, so nine bytes are stored.
    insert->Params().Vars(0).SetAsUTF8String(QString::fromUtf8("aaaaaaaaa\u00e9z"));
    insert->ExecQuery();
    auto select = Statement("SELECT VN FROM ALLTYPES WHERE ID = 5");
    select->ExecQuery();
    EXPECT_EQ(select->Fields(0).AsRawByteString(), "aaaaaaaaa");

    // Raw bytes are bytes: they are cut at the limit.
    auto raw = Statement("UPDATE ALLTYPES SET VN = :VN WHERE ID = 5");
    // Twelve bytes are cut to ten without regard to the character at the end.
    raw->Params().Vars(0).SetAsRawByteString("0123456789\xc3\xa9");
    raw->ExecQuery();
    select->Close();
    select->ExecQuery();
    EXPECT_EQ(select->Fields(0).AsRawByteString(), "0123456789");
}

TEST_F(StatementTest, HooksSeeWritesAndReads)
{
    int writes = 0;
    int reads = 0;
    // The hooks sit on the connection and so fire for all statements below. They refer to local
    // counters, which must exist as long as statements are executed.
    db->BeforeSQLWrite = [&](TIBSQL *sql) {
        ++writes;
        // The hook may change parameter bytes in place; the engine gets what it leaves.
        if (sql->Params().Count() != 2)
            return;
        TIBXSQLVAR &x = sql->Params().Vars(1);
        // The eight-byte copy fits only a parameter bound as Int64, so the type is checked first.
        if (x.SQLType() == EngineType::Int64) {
            std::int64_t v = x.AsInt64() + 1000;
            // Writing the bytes directly keeps the type and length of the parameter. For ID 10 the
            // engine gets 1010, which the select below reads back.
            std::memcpy(x.SqlVar().SqlData(), &v, 8);
        }
    };
    db->AfterSQLRead = [&](TIBSQL *) { ++reads; };
    for (int id = 10; id < 13; ++id) {
        auto insert = Statement("INSERT INTO ROWS3 (ID, X) VALUES (:ID, :X)");
        insert->Params().Vars(0).SetAsInt64(id);
        insert->Params().Vars(1).SetAsInt64(id);
        insert->ExecQuery();
    }
    EXPECT_EQ(writes, 3);

    auto select = Statement("SELECT X FROM ROWS3 WHERE ID >= 10 ORDER BY ID");
    select->ExecQuery();
    // ExecQuery already fetches the first row, so one read is counted before any Next, and the row
    // count below starts at 1.
    EXPECT_EQ(reads, 1);
    EXPECT_EQ(select->Fields(0).AsInteger(), 1010);
    int rows = 1;
    while (select->Next())
        ++rows;
    EXPECT_EQ(rows, 3);
    // The Next that finds no further row does not fire the hook.
    EXPECT_EQ(reads, 3);
    // The Close makes the first execution valid; the second one meets the open cursor and is
    // refused.
    EXPECT_EQ(ClientErrorText([&] {
                  select->Close();
                  select->ExecQuery();
                  select->ExecQuery();
              }),
              "IBSQL Open");

    // This update has no parameters, so the hook counts it and returns before it touches any data.
    auto update = Statement("UPDATE ROWS3 SET X = X + 1 WHERE ID >= 10");
    update->ExecQuery();
    EXPECT_EQ(update->RowsAffected(), 3);
    // A select reports -1, as it changes no rows.
    EXPECT_EQ(select->RowsAffected(), -1);
    EXPECT_TRUE(select->Plan().startsWith("PLAN")) << select->Plan().toStdString();
    auto remove = Statement("DELETE FROM ROWS3 WHERE ID >= 10");
    remove->ExecQuery();
    EXPECT_EQ(remove->RowsAffected(), 3);
    EXPECT_EQ(writes, 4) << "the update fires the hook, the delete does not";

    auto empty = Statement("SELECT X FROM ROWS3 WHERE ID < 0");
    reads = 0;
    empty->ExecQuery();
    EXPECT_TRUE(empty->Eof());
    EXPECT_EQ(empty->RecordCount(), 0);
    // An empty result is at its end right after ExecQuery and fires no read hook.
    EXPECT_EQ(reads, 0);
}

TEST_F(StatementTest, ProceduresAndStatementLifecycle)
{
    auto call = Statement("EXECUTE PROCEDURE TWICE :A");
    call->Params().Vars(0).SetAsInteger(21);
    call->ExecQuery();
    EXPECT_EQ(call->SQLType(), SQLExecProcedure);
    // The output of a procedure can be read right after ExecQuery: 21 * 2 = 42.
    EXPECT_EQ(call->FieldByName("R").AsInteger(), 42);

    auto select = Statement("SELECT ID FROM ROWS3");
    select->ExecQuery();
    EXPECT_TRUE(select->Open());
    // Ending the transaction closes the cursor but keeps the statement prepared.
    tr->Commit();
    EXPECT_FALSE(select->Open());
    EXPECT_TRUE(select->Prepared());
    // The statement is still prepared but needs an active transaction to run in.
    tr->StartTransaction();
    select->ExecQuery();
    // A new text unprepares it.
    select->Close();
    select->SetSQLText("SELECT X FROM ROWS3");
    EXPECT_FALSE(select->Prepared());
    EXPECT_EQ(ClientErrorText([&] { select->FieldByName("NOPE"); }), "Field \"NOPE\" not found");
    EXPECT_EQ(ClientErrorText([&] { select->Fields(5); }), "Field \"5\" not found");

    // A text of blanks counts as empty, and the error comes when it is executed, not when it is
    // set.
    auto blank = Statement("  ");
    EXPECT_EQ(ClientErrorText([&] { blank->ExecQuery(); }), "Empty query");
    auto wrong = Statement("SELECT NOPE FROM ROWS3");
    EXPECT_THROW(wrong->Prepare(), EIBInterBaseError);
    EXPECT_FALSE(wrong->Prepared());
    // A failed Prepare must not leave a statement handle behind.
    EXPECT_EQ(*wrong->Handle(), 0u);
}

TEST_F(StatementTest, ParamsStartsAndCommitsAnInactiveTransaction)
{
    tr->Commit();
    auto q = Statement("SELECT ID FROM ROWS3 WHERE ID = :ID");
    // Reading the parameters prepares the statement, which needs a transaction. As none is active,
    // one is started for the purpose and ended again, and the statement stays prepared.
    EXPECT_EQ(q->Params().Count(), 1);
    EXPECT_FALSE(tr->Active());
    EXPECT_TRUE(q->Prepared());
}

TEST_F(StatementTest, OutputColumnsGetUniqueNames)
{
    auto q = Statement("SELECT 1, 2, ID AS X, ID AS X FROM ROWS3");
    q->Prepare();
    ASSERT_EQ(q->FieldCount(), 4);
    QStringList names;
    for (int i = 0; i < q->FieldCount(); ++i)
        names << q->Fields(i).Name();
    EXPECT_EQ(names[2], "X");
    EXPECT_EQ(names[3], "X1");
    // removeDuplicates returns how many entries it removed, so 0 means that all names differ. It
    // may shorten the list, so the checks by position come first.
    EXPECT_EQ(names.removeDuplicates(), 0) << names.join(',').toStdString();
    // The search ignores case and finds the first X; the second is known as X1.
    EXPECT_EQ(q->FieldIndex("x"), 2);
}

TEST_F(StatementTest, WorkerThreadsUseTheirOwnConnections)
{
    // The fixture's own transaction is ended first, so that it is not open while the workers
    // write.
    tr->Commit();
    constexpr int workers = 4;
    constexpr int rowsEach = 100;
    std::vector<std::thread> threads;
    // Both vectors have their full size before a thread starts, and each worker writes only its
    // own element, so no lock is needed. A count of -1 means that the worker did not get that far.
    std::vector<QString> failures(workers);
    std::vector<int> counted(workers, -1);
    for (int w = 0; w < workers; ++w)
        threads.emplace_back([&, w] {
            // An exception that leaves a thread's function ends the whole program, so its message
            // is stored and checked on the main thread.
            try {
                auto own = Attach(File().Path());
                TIBTransaction write;
                write.SetDefaultDatabase(own.get());
                write.SetParams({"read_committed", "no_rec_version", "wait"});
                write.StartTransaction();
                TSQL insert;
                insert.SetDatabase(own.get());
                insert.SetTransaction(&write);
                insert.SetSQLText("INSERT INTO ROWS3 (ID, X) VALUES (:ID, :X)");
                for (int i = 0; i < rowsEach; ++i) {
                    // Each worker has its own range of keys: worker 2 writes 100200 to 100299. The
                    // ranges do not overlap, so the inserts cannot collide.
                    insert.Params().Vars(0).SetAsInteger(100000 + w * rowsEach + i);
                    insert.Params().Vars(1).SetAsInteger(w);
                    insert.ExecQuery();
                }
                write.Commit();
                // The count runs in a new transaction and so checks rows that were really
                // committed.
                write.StartTransaction();
                TSQL count;
                count.SetDatabase(own.get());
                count.SetTransaction(&write);
                count.SetSQLText("SELECT COUNT(*) FROM ROWS3 WHERE X = :X AND ID >= 100000");
                count.Params().Vars(0).SetAsInteger(w);
                count.ExecQuery();
                counted[w] = count.Fields(0).AsInteger();
                write.Commit();
            } catch (const Exception &e) {
                failures[w] = e.message();
            }
        });
    // The results may be read only after all threads have ended.
    for (std::thread &t : threads)
        t.join();
    for (int w = 0; w < workers; ++w) {
        EXPECT_EQ(failures[w], "") << "worker " << w;
        EXPECT_EQ(counted[w], rowsEach) << "worker " << w;
    }
}
