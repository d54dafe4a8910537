/*
 * Builds a new Firebird file from the schema script, opens it for a benchmark and can time isql-fb
 * on that same file. The constructor creates the file through one connection and opens it through
 * another, and keeps the path and engine root that the isql-fb processes need later. The free
 * functions set up the process environment and texts, and fill tables through one prepared
 * statement.
 */
#include "bench/common/bench_database.h"

#include "app/core/language.h"
#include "app/core/program_folders.h"
#include "db/engine/gds_library.h"
#include "db/engine/ib_database.h"
#include "db/engine/ib_sql.h"
#include "db/engine/ib_xsqlda.h"
#include "db/schema/schema_script.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>

#include <cstdio>
#include <cstdlib>

TBenchDatabase::TBenchDatabase()
{
    // A later database of the process opens through the engine root of the first.
    static QString engineRoot;
    if (engineRoot.isEmpty()) {
        engineRoot = m_dir.path() + QStringLiteral("/firebird");
        if (!PrepareEmbeddedEngine(engineRoot))
            std::fprintf(stderr, "engine already loaded\n");
    }
    m_engineRoot = engineRoot;
    // Without a logs folder the SQL log's archive would land in the current folder.
    if (LogsFolder.isEmpty())
        LogsFolder = m_dir.path() + QStringLiteral("/Logs/");
    m_path = m_dir.path() + QStringLiteral("/bench.qrvl");
    {
        // This connection is closed and destroyed at the end of the block, before m_db opens the
        // finished file.
        TDB creator;
        creator.DB().SetDatabaseName(m_path);
        // Creation takes its options as SQL clauses, whereas the open below takes name=value
        // parameters.
        creator.DB().SetParams({QStringLiteral("USER 'SYSDBA' PAGE_SIZE 4096")});
        creator.DB().CreateDatabase();
        creator.ExecSQLStrings(1, schema::newDbScript(), false, false);
        creator.CloseDataBase();
    }
    m_db.SetDBParams({QStringLiteral("user_name=SYSDBA")});
    m_db.Open(m_path);
}

double TBenchDatabase::IsqlSeconds(const QString &Script, int Repeats, int Sessions) const
{
    const QString script = m_path + QStringLiteral(".isql.sql");
    {
        QFile out(script);
        if (!out.open(QIODevice::WriteOnly)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(script));
            std::exit(1);
        }
        const QByteArray text = Script.toUtf8();
        // The repeats stand one after another in a single file: Repeats 3 and Sessions 2 run the
        // script six times over two attaches.
        for (int i = 0; i < Repeats; ++i)
            out.write(text);
    }
    // The same engine root as the benchmark's own connection, so both open the file alike.
    auto env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("FIREBIRD"), m_engineRoot);
    // Started after the script is written, so the time covers process start, attach and the
    // statements, but not the file's making.
    QElapsedTimer clock;
    clock.start();
    for (int session = 0; session < Sessions; ++session) {
        QProcess isql;
        isql.setProcessEnvironment(env);
        isql.setStandardInputFile(script);
        isql.setStandardOutputFile(QProcess::nullDevice());
        isql.start(QStringLiteral("isql-fb"),
                   {QStringLiteral("-q"), QStringLiteral("-user"), QStringLiteral("SYSDBA"), m_path});
        // -1 lifts QProcess's default limit of 30 seconds, which a long script could exceed.
        isql.waitForFinished(-1);
        if (isql.exitStatus() != QProcess::NormalExit || isql.exitCode() != 0) {
            std::fprintf(stderr, "isql-fb failed: %s\n", isql.readAllStandardError().constData());
            std::exit(1);
        }
    }
    return clock.nsecsElapsed() / 1e9;
}

void PrepareWindowProcess(const QString &Home)
{
    // Output to a pipe or file would otherwise be fully buffered, and lines would show up late.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    qputenv("HOME", Home.toUtf8());
    qputenv("XDG_CONFIG_HOME", (Home + QStringLiteral("/.config")).toUtf8());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

void UseEnglishTexts()
{
    ActivateLanguage(
        RegisterLanguageFile(QStringLiteral(QRVL_SOURCE_DIR "/resources/languages/English.lng")));
}

void RunRowStatement(TDB &DB, const QString &Text, int Count, const std::function<QVariantList(int)> &Row)
{
    DB.StartTransaction(1);
    TSQL *sql = DB.PrepareWriteSQL(1, Text);
    for (int i = 0; i < Count; ++i) {
        const QVariantList values = Row(i);
        // Values are bound by position, so Row must give them in the order of the statement's
        // parameters and no more than it has.
        for (int p = 0; p < values.size(); ++p)
            sql->Params()[p].SetAsVariant(values[p]);
        sql->ExecQuery();
    }
    DB.CommitTransaction(1);
}
