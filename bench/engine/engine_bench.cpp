// Inserts 100,000 rows of about 1 KB (a VARCHAR and a BLOB) in one transaction with one prepared
// statement, then reads them all back, and does the same with isql-fb on a second file of the same
// schema. Prints rows per second for both and the ratio. Usage: qrvl_engine_bench [rows]

#include "db/engine/gds_library.h"
#include "db/engine/ib_database.h"
#include "db/engine/ib_sql.h"
#include "db/engine/ib_transaction.h"
#include "db/engine/ib_xsqlda.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// Both database files get this same table, so the two sides store identical rows. SUB_TYPE 0 makes
// BODY a binary blob, which decides how isql-fb has to be told to print it.
const char schema[] =
    "CREATE TABLE BENCH (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(600), BODY BLOB SUB_TYPE 0)";

// Writes the row number over the start of a run of one letter, so rows differ while the size stays
// fixed: Filler(42, 'n', 500) is "42" followed by 498 times "n". The length holds as long as the
// number has no more digits than length. Digits and letters only, so the value can stand between
// quotes in the isql-fb script without escaping.
QByteArray Filler(int row, char base, int length)
{
    QByteArray text(length, base);
    const QByteArray number = QByteArray::number(row);
    text.replace(0, number.size(), number);
    return text;
}

// Creates the database and commits the table, so that connections opened later see it. The locals
// are destroyed in reverse order: statement, transaction, then database.
void CreateFile(const QString &path)
{
    TIBDatabase db;
    db.LoginPrompt = false;
    db.SetDatabaseName(path);
    db.SetParams({"USER 'SYSDBA'", "PAGE_SIZE 4096"});
    db.CreateDatabase();
    TIBTransaction tr;
    tr.SetDefaultDatabase(&db);
    tr.StartTransaction();
    TSQL ddl;
    ddl.SetDatabase(&db);
    ddl.SetTransaction(&tr);
    ddl.SetSQLText(schema);
    ddl.ExecQuery();
    tr.Commit();
}

// The caller owns the connection and must keep it alive as long as the transactions and statements
// that are given its raw pointer.
std::unique_ptr<TIBDatabase> Open(const QString &path)
{
    auto db = std::make_unique<TIBDatabase>();
    db->LoginPrompt = false;
    db->SetDatabaseName(path);
    db->SetParams({"user_name=SYSDBA"});
    db->Open();
    return db;
}

// An interval under one millisecond reads as 0 and yields a rate of 0 instead of a division by
// zero; 100000 rows in 2500 ms give 40000.
double Rate(int rows, qint64 ms)
{
    return ms > 0 ? rows * 1000.0 / ms : 0;
}

int RunIsql(const QString &root, const QString &path, const QString &script, bool quiet)
{
    QProcess isql;
    auto env = QProcessEnvironment::systemEnvironment();
    // Points isql-fb at the same prepared engine root that this process uses.
    env.insert("FIREBIRD", root);
    isql.setProcessEnvironment(env);
    isql.setStandardInputFile(script);
    if (quiet)
        isql.setStandardOutputFile(QProcess::nullDevice());
    isql.start("isql-fb", {"-q", "-user", "SYSDBA", path});
    // Waits without a time limit, since a large script may outlast the default of 30 seconds.
    isql.waitForFinished(-1);
    return isql.exitCode();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int rows = argc > 1 ? std::atoi(argv[1]) : 100000;
    // Declared outside the try block, so the connections inside it are gone before its destructor
    // deletes the databases and scripts.
    QTemporaryDir dir;
    const QString root = dir.path() + "/firebird";
    if (!PrepareEmbeddedEngine(root)) {
        std::fprintf(stderr, "engine root not prepared\n");
        return 1;
    }
    try {
        const QString ours = dir.path() + "/ours.qrvl";
        CreateFile(ours);
        auto db = Open(ours);
        TIBTransaction tr;
        tr.SetDefaultDatabase(db.get());

        QElapsedTimer clock;
        clock.start();
        tr.StartTransaction();
        TSQL insert;
        insert.SetDatabase(db.get());
        insert.SetTransaction(&tr);
        insert.SetSQLText("INSERT INTO BENCH (ID, NAME, BODY) VALUES (:ID, :NAME, :BODY)");
        // Prepared once; the loop then only changes the parameter values and executes again.
        insert.Prepare();
        for (int i = 1; i <= rows; ++i) {
            insert.Params().Vars(0).SetAsInteger(i);
            insert.Params().Vars(1).SetAsRawByteString(Filler(i, 'n', 500));
            insert.Params().Vars(2).SetAsRawByteString(Filler(i, 'b', 500));
            insert.ExecQuery();
        }
        tr.Commit();
        // Taken after the commit, so the insert time includes making the rows permanent.
        const qint64 insertMs = clock.elapsed();

        clock.restart();
        tr.StartTransaction();
        TSQL select;
        select.SetDatabase(db.get());
        select.SetTransaction(&tr);
        select.SetSQLText("SELECT ID, NAME, BODY FROM BENCH");
        qint64 bytes = 0;
        int read = 0;
        for (select.ExecQuery(); !select.Eof(); select.Next()) {
            // Asking for the sizes makes the loop fetch both values, blob contents included; the
            // sum must come to 1000 bytes a row.
            bytes += select.Fields(1).AsRawByteString().size() + select.Fields(2).AsRawByteString().size();
            ++read;
        }
        tr.Commit();
        const qint64 selectMs = clock.elapsed();
        if (read != rows || bytes != qint64(rows) * 1000)
            std::fprintf(stderr, "read back %d rows, %lld bytes\n", read, static_cast<long long>(bytes));

        // The same through isql-fb: a script of single inserts in one transaction, then a select.
        const QString theirs = dir.path() + "/isql.qrvl";
        CreateFile(theirs);
        const QString script = dir.path() + "/insert.sql";
        {
            // The inner scope closes the file, which flushes it before isql-fb reads it.
            QFile out(script);
            out.open(QIODevice::WriteOnly);
            out.write("SET AUTODDL OFF;\n");
            for (int i = 1; i <= rows; ++i)
                out.write("INSERT INTO BENCH (ID, NAME, BODY) VALUES (" + QByteArray::number(i) + ", '" +
                          Filler(i, 'n', 500) + "', '" + Filler(i, 'b', 500) + "');\n");
            out.write("COMMIT;\n");
        }
        // Writing the script stays outside the clock; starting the process and connecting are
        // inside it.
        clock.restart();
        const int insertRc = RunIsql(root, theirs, script, true);
        const qint64 isqlInsertMs = clock.elapsed();
        const QString query = dir.path() + "/select.sql";
        {
            QFile out(query);
            out.open(QIODevice::WriteOnly);
            // Without SET BLOB ALL, isql-fb would print just the blob's ID for a binary column and
            // leave its contents unread.
            out.write("SET BLOB ALL;\nSELECT ID, NAME, BODY FROM BENCH;\n");
        }
        clock.restart();
        const int selectRc = RunIsql(root, theirs, query, true);
        const qint64 isqlSelectMs = clock.elapsed();
        if (insertRc != 0 || selectRc != 0)
            std::fprintf(stderr, "isql-fb failed (%d, %d)\n", insertRc, selectRc);

        std::printf("%d rows of 1000 bytes (VARCHAR + BLOB)\n", rows);
        std::printf("insert  engine layer %10.0f rows/s   isql-fb %10.0f rows/s   ratio %.2f\n",
                    Rate(rows, insertMs), Rate(rows, isqlInsertMs),
                    Rate(rows, insertMs) / Rate(rows, isqlInsertMs));
        std::printf("select  engine layer %10.0f rows/s   isql-fb %10.0f rows/s   ratio %.2f\n",
                    Rate(rows, selectMs), Rate(rows, isqlSelectMs),
                    Rate(rows, selectMs) / Rate(rows, isqlSelectMs));
        // A short read or a failed isql-fb run ends here with exit code 1, before the summary line
        // is printed.
        if (read != rows || bytes != qint64(rows) * 1000 || insertRc != 0 || selectRc != 0)
            return 1;
        // Reading back stands for the layer: the insert figure mostly measures isql-fb's parsing of
        // one statement per row.
        std::printf("engine: ours %.0f rows/s, isql-fb %.0f rows/s, ratio %.2f\n", Rate(rows, selectMs),
                    Rate(rows, isqlSelectMs), Rate(rows, selectMs) / Rate(rows, isqlSelectMs));
    } catch (const Exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
