// Loads rows of six text columns through a connection with no data password and with each of the
// eight cipher choices, then reads them back, and prints rows per second and the ratio to the
// plain run. Usage: qrvl_bench_db [rows] (default 100000). The last line: the rows read back a
// second through 256-bit Rijndael beside the unciphered table.

#include "db/column_cipher.h"
#include "db/db_connection.h"
#include "db/engine/gds_library.h"
#include "db/engine/ib_database.h"
#include "db/engine/ib_sql.h"
#include "db/engine/ib_xsqlda.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>

namespace {

constexpr int Columns = 6;

struct Result
{
    double writeRate, readRate;
};

// Each run fills a table of its own: reading a table right after a mass delete would measure the
// engine's clean-up of the old rows, not the cipher.
Result run(const QString &Path, const QString &Table, int Rows, const QByteArray &Password, int CryptoAlg)
{
    TDB db;
    db.SetDBParams({QStringLiteral("user_name=SYSDBA")});
    db.Open(Path);
    db.SetPassword(Password, CryptoAlg);
    db.ExecSQLStrings(
        1,
        QStringLiteral("create table %1 (ID bigint, C1 varchar(60), C2 varchar(60), C3 varchar(60), "
                       "C4 varchar(60), C5 varchar(60), C6 varchar(60));")
            .arg(Table),
        false, false);

    QElapsedTimer timer;
    timer.start();
    db.StartTransaction(1);
    TSQL *insert = db.PrepareWriteSQL(
        1, QStringLiteral("insert into %1 (ID,C1,C2,C3,C4,C5,C6) values (:P0,:P1,:P2,:P3,:P4,:P5,:P6)")
               .arg(Table));
    for (int row = 0; row < Rows; ++row) {
        insert->Params()[0].SetAsInt64(row);
        for (int c = 1; c <= Columns; ++c)
            insert->Params()[c].SetAsString(
                QStringLiteral("row %1 column %2 of the benchmark").arg(row).arg(c));
        insert->ExecQuery();
    }
    db.CommitTransaction(1);
    const double writeSeconds = timer.nsecsElapsed() / 1e9;

    timer.restart();
    qint64 bytes = 0;
    TSQL *select = db.ExecReadSQL(QStringLiteral("select C1,C2,C3,C4,C5,C6 from %1").arg(Table));
    int read = 0;
    for (; !select->Eof(); select->Next(), ++read)
        for (int c = 0; c < Columns; ++c)
            bytes += select->Fields(c).AsString().size();
    select->Close();
    const double readSeconds = timer.nsecsElapsed() / 1e9;
    if (read != Rows || bytes == 0)
        std::fprintf(stderr, "read %d of %d rows\n", read, Rows);
    return {Rows / writeSeconds, Rows / readSeconds};
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0); // each result as soon as it is measured
    const int rows = argc > 1 ? std::atoi(argv[1]) : 100000;
    QTemporaryDir dir;
    if (!PrepareEmbeddedEngine(dir.path() + QStringLiteral("/firebird")))
        return 1;
    const QString path = dir.path() + QStringLiteral("/bench.qrvl");
    {
        TDB db;
        db.DB().SetDatabaseName(path);
        db.DB().SetParams({QStringLiteral("USER 'SYSDBA' PAGE_SIZE 4096")});
        db.DB().CreateDatabase();
        db.CloseDataBase();
    }
    const char *names[] = {"Rijndael_128", "Rijndael_256", "DES_Single",  "DES_Triple",
                           "Blowfish",     "Twofish_128",  "Twofish_256", "Square"};
    const Result plain = run(path, QStringLiteral("PLAIN"), rows, {}, 0);
    std::printf("%-14s %12s %8s %12s %8s\n", "cipher", "write rows/s", "ratio", "read rows/s", "ratio");
    std::printf("%-14s %12.0f %8.2f %12.0f %8.2f\n", "none", plain.writeRate, 1.0, plain.readRate, 1.0);
    Result summary{};
    for (int alg = craRijndael_128; alg <= craSquare; ++alg) {
        const Result r = run(path, QStringLiteral("CIPHER%1").arg(alg), rows, "benchmark password", alg);
        std::printf("%-14s %12.0f %8.2f %12.0f %8.2f\n", names[alg], r.writeRate,
                    r.writeRate / plain.writeRate, r.readRate, r.readRate / plain.readRate);
        if (alg == craRijndael_256)
            summary = r;
    }
    // The summary: reading back through 256-bit Rijndael beside reading the unciphered table.
    std::printf("db: ours %.0f rows/s, unciphered %.0f rows/s, ratio %.2f\n", summary.readRate,
                plain.readRate, summary.readRate / plain.readRate);
    return 0;
}
