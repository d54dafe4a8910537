// A second process for the engine tests: attaches the database file given on the command line
// (while the test process holds its own connection) and runs each further argument as a statement
// in its own transaction, printing "ok" or the engine's SQL code for each.

#include "db/engine/gds_library.h"
#include "db/engine/ib_database.h"
#include "db/engine/ib_transaction.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 4) {
        std::fprintf(stderr, "usage: qrvl_engine_probe ROOT DATABASE SQL...\n");
        return 2;
    }
    if (!PrepareEmbeddedEngine(args[1])) {
        std::fprintf(stderr, "engine root not prepared\n");
        return 3;
    }
    try {
        TIBDatabase db;
        db.LoginPrompt = false;
        db.SetDatabaseName(args[2]);
        db.SetParams({"user_name=SYSDBA"});
        db.Open();
        TIBTransaction tr;
        tr.SetDefaultDatabase(&db);
        const char *const labels[] = {"first", "second", "third"};
        for (int i = 3; i < args.size() && i < 6; ++i) {
            tr.StartTransaction();
            TStatusVector status{};
            const QByteArray sql = ToEngineText(args[i]);
            try {
                tr.Call(db.GDSLibrary().isc_dsql_execute_immediate(status.data(), db.Handle(), tr.Handle(), 0,
                                                                   sql.constData(), 3, nullptr),
                        true, status);
                tr.Commit();
                std::printf("%s: ok\n", labels[i - 3]);
            } catch (const EIBInterBaseError &e) {
                tr.Rollback();
                std::printf("%s: %d\n", labels[i - 3], e.SQLCode());
            }
        }
        db.Close();
    } catch (const Exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
