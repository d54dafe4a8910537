#include "bench/common/bench_database.h"

#include "app/core/program_folders.h"
#include "db/engine/gds_library.h"
#include "db/engine/ib_database.h"
#include "db/schema/schema_script.h"

#include <cstdio>

TBenchDatabase::TBenchDatabase()
{
    if (!PrepareEmbeddedEngine(m_dir.path() + QStringLiteral("/firebird")))
        std::fprintf(stderr, "engine already loaded\n");
    // Without a logs folder the SQL log's archive would land in the current folder.
    if (LogsFolder.isEmpty())
        LogsFolder = m_dir.path() + QStringLiteral("/Logs/");
    m_path = m_dir.path() + QStringLiteral("/bench.qrvl");
    {
        TDB creator;
        creator.DB().SetDatabaseName(m_path);
        creator.DB().SetParams({QStringLiteral("USER 'SYSDBA' PAGE_SIZE 4096")});
        creator.DB().CreateDatabase();
        creator.ExecSQLStrings(1, schema::newDbScript(), false, false);
        creator.CloseDataBase();
    }
    m_db.SetDBParams({QStringLiteral("user_name=SYSDBA")});
    m_db.Open(m_path);
}
