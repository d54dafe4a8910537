// Stores one large file (200 MB by default) into a blob column through the blob compression and
// reads it back into a file, once with text-like (compressible) content and once with random
// (incompressible) content. Prints the time of each phase, gzip's time for the same file beside it
// and the engine's time for storing it unchanged, with the ratio, and the process's peak resident memory,
// which must stay far below the file size: both directions stream through fixed-size buffers. Usage:
// qrvl_attachments_bench [megabytes]; for a second opinion on memory run it under /usr/bin/time -v or
// heaptrack. A last run takes the item model's own path: the file stored into an item's attachment
// list, the list loaded without the bytes, and the file written back out from the column.

#include "db/database.h"
#include "db/db_connection.h"
#include "db/engine/gds_library.h"
#include "db/engine/ib_database.h"
#include "db/engine/ib_sql.h"
#include "db/engine/ib_transaction.h"
#include "db/engine/ib_xsqlda.h"
#include "db/schema/schema_script.h"
#include "items/core/attachment_store.h"
#include "items/core/attachments.h"
#include "items/core/item_types.h"
#include "items/data/blob_compression.h"

#include <sys/resource.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <cstdio>

namespace {

double PeakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}

// Writes the file in 1 MB pieces so that making it costs no memory either.
void MakeFile(const QString &Path, qint64 Megabytes, bool Compressible)
{
    QFile file(Path);
    file.open(QIODevice::WriteOnly);
    QRandomGenerator generator(1);
    QByteArray piece(1024 * 1024, Qt::Uninitialized);
    for (qint64 i = 0; i < Megabytes; ++i) {
        if (Compressible) {
            static const char words[][8] = {"mail ", "note ", "item ", "date ", "blob ", "field ", "\r\n"};
            piece.clear();
            while (piece.size() < 1024 * 1024)
                piece.append(words[generator.bounded(7)]);
            piece.truncate(1024 * 1024);
        } else {
            generator.fillRange(reinterpret_cast<quint32 *>(piece.data()), piece.size() / 4);
        }
        file.write(piece);
    }
}

double GzipSeconds(const QString &Path)
{
    QProcess gzip;
    gzip.setStandardOutputFile(QProcess::nullDevice());
    QElapsedTimer timer;
    timer.start();
    gzip.start("gzip", {"-6", "-c", Path});
    gzip.waitForFinished(-1);
    return gzip.exitCode() == 0 ? timer.elapsed() / 1000.0 : 0;
}

// Returns the store's seconds and the engine's and gzip's together; false where the round trip
// differs.
bool Run(TIBDatabase &Db, const QString &Folder, qint64 Megabytes, bool Compressible, int Id, double &Store,
         double &Peer)
{
    const QString source = Folder + "/source.bin";
    const QString target = Folder + "/target.bin";
    MakeFile(source, Megabytes, Compressible);
    TIBTransaction tr;
    tr.SetDefaultDatabase(&Db);
    tr.StartTransaction();

    QElapsedTimer timer;
    timer.start();
    {
        TSQL insert;
        insert.SetDatabase(&Db);
        insert.SetTransaction(&tr);
        insert.SetSQLText("INSERT INTO FILES (ID, DATA) VALUES (:P0, :P1)");
        insert.Params().Vars(0).SetAsInteger(Id);
        QFile file(source);
        file.open(QIODevice::ReadOnly);
        StoreBlobCompressed(&file, insert.Params().Vars(1));
        insert.ExecQuery();
    }
    const double storeSeconds = timer.restart() / 1000.0;
    qint64 storedBytes = 0;
    {
        TSQL select;
        select.SetDatabase(&Db);
        select.SetTransaction(&tr);
        select.SetSQLText("SELECT DATA, OCTET_LENGTH(DATA) FROM FILES WHERE ID = :P0");
        select.Params().Vars(0).SetAsInteger(Id);
        select.ExecQuery();
        storedBytes = select.Fields(1).AsInt64();
        QFile file(target);
        file.open(QIODevice::WriteOnly);
        LoadBlobDecompressed(select.Fields(0), file);
    }
    const double loadSeconds = timer.restart() / 1000.0;
    {
        // The engine alone: the same file stored unchanged, as the baseline of the store time.
        TSQL insert;
        insert.SetDatabase(&Db);
        insert.SetTransaction(&tr);
        insert.SetSQLText("INSERT INTO FILES (ID, DATA) VALUES (:P0, :P1)");
        insert.Params().Vars(0).SetAsInteger(Id + 100);
        QFile file(source);
        file.open(QIODevice::ReadOnly);
        insert.Params().Vars(1).LoadFromStream(file);
        insert.ExecQuery();
    }
    const double engineSeconds = timer.elapsed() / 1000.0;
    tr.Commit();

    QFile a(source), b(target);
    a.open(QIODevice::ReadOnly);
    b.open(QIODevice::ReadOnly);
    bool same = a.size() == b.size();
    while (same && !a.atEnd())
        same = a.read(1 << 20) == b.read(1 << 20);
    const double gzip = GzipSeconds(source);
    std::printf("%-12s %4lld MB stored as %6.1f MB  store %6.2f s  load %5.2f s  engine alone %6.2f s  "
                "gzip -6 %6.2f s  store/(engine+gzip) %5.2f  peak RSS so far %6.1f MB  %s\n",
                Compressible ? "compressible" : "random", static_cast<long long>(Megabytes),
                storedBytes / 1048576.0, storeSeconds, loadSeconds, engineSeconds, gzip,
                engineSeconds + gzip > 0 ? storeSeconds / (engineSeconds + gzip) : 0, PeakMegabytes(),
                same ? "round trip ok" : "ROUND TRIP DIFFERS");
    QFile::remove(source);
    QFile::remove(target);
    Store = storeSeconds;
    Peer = gzip > 0 ? engineSeconds + gzip : 0;
    return same;
}

// The item model's own path on a database made from the schema script: the file stored straight
// into an item's attachment list, the list loaded without the bytes, the file written back out.
bool RunAttachmentList(const QString &Folder, qint64 Megabytes)
{
    const QString source = Folder + "/list-source.bin";
    const QString target = Folder + "/list-target.bin";
    MakeFile(source, Megabytes, true);
    const QString path = Folder + "/items.qrvl";
    {
        TDB creator;
        creator.DB().SetDatabaseName(path);
        creator.DB().SetParams({"USER 'SYSDBA'", "PAGE_SIZE 4096"});
        creator.DB().CreateDatabase();
        creator.ExecSQLStrings(1, schema::newDbScript(), false, false);
        creator.CloseDataBase();
    }
    TDB db;
    db.SetDBParams({"user_name=SYSDBA"});
    db.Open(path);
    const qint64 parent = NewItemID(itContact);
    db.ExecWriteSQL(1,
                    "insert into Contacts (idContact,idAccount,ReadAccess,WriteAccess,Status,Subject) "
                    "values(:P0,1,-1,-1,0,'Bench')",
                    parent, false);

    QElapsedTimer timer;
    timer.start();
    TAttachmentList list(&db, parent);
    StoreAttachmentFromFile(*list.AddNew(), source);
    const double storeSeconds = timer.restart() / 1000.0;
    TAttachmentList loaded(&db, parent);
    LoadAttachments(loaded, false);
    const double listSeconds = timer.restart() / 1000.0;
    if (loaded.Count() == 1)
        StoreAttachmentToFile(*loaded.Get(0), target);
    const double saveSeconds = timer.elapsed() / 1000.0;

    QFile a(source), b(target);
    a.open(QIODevice::ReadOnly);
    b.open(QIODevice::ReadOnly);
    bool same = loaded.Count() == 1 && a.size() == b.size();
    while (same && !a.atEnd())
        same = a.read(1 << 20) == b.read(1 << 20);
    std::printf("attachment list %4lld MB  store from file %6.2f s  load list %5.3f s  save to file %5.2f s  "
                "peak RSS so far %6.1f MB  %s\n",
                static_cast<long long>(Megabytes), storeSeconds, listSeconds, saveSeconds, PeakMegabytes(),
                same ? "round trip ok" : "ROUND TRIP DIFFERS");
    QFile::remove(source);
    QFile::remove(target);
    return same;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const qint64 megabytes = argc > 1 ? QByteArray(argv[1]).toLongLong() : 200;
    QTemporaryDir dir;
    if (!PrepareEmbeddedEngine(dir.path() + "/firebird")) {
        std::fprintf(stderr, "cannot prepare the embedded engine\n");
        return 1;
    }
    const QString path = dir.path() + "/bench.qrvl";
    TIBDatabase db;
    db.LoginPrompt = false;
    db.SetDatabaseName(path);
    db.SetParams({"USER 'SYSDBA'", "PAGE_SIZE 4096"});
    db.CreateDatabase();
    {
        TIBTransaction tr;
        tr.SetDefaultDatabase(&db);
        tr.StartTransaction();
        TSQL ddl;
        ddl.SetDatabase(&db);
        ddl.SetTransaction(&tr);
        ddl.SetSQLText("CREATE TABLE FILES (ID INTEGER NOT NULL PRIMARY KEY, DATA BLOB SUB_TYPE 0)");
        ddl.ExecQuery();
        tr.Commit();
    }
    std::printf("peak RSS before: %.1f MB\n", PeakMegabytes());
    double store = 0, peer = 0, randomStore = 0, randomPeer = 0;
    bool same = Run(db, dir.path(), megabytes, true, 1, store, peer);
    same = Run(db, dir.path(), megabytes, false, 2, randomStore, randomPeer) && same;
    same = RunAttachmentList(dir.path(), megabytes) && same;
    if (store <= 0 || peer <= 0) {
        std::fprintf(stderr, "no time measured (gzip missing?)\n");
        return 1;
    }
    // The text-like file: storing it compressed beside the engine storing it plain plus gzip -6.
    std::printf("attachments: ours %.1f MB/s, engine+gzip %.1f MB/s, ratio %.2f\n", megabytes / store,
                megabytes / peer, peer / store);
    return same ? 0 : 1;
}
