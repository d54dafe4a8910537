#include "tests/db/schema/schema_db.h"

#include "db/schema/schema_script.h"

namespace schematest {

std::unique_ptr<FirebirdRoot> SchemaDb::s_root;
QString SchemaDb::s_dbPath;
QString SchemaDb::s_setupError;

IsqlResult createEmptyDatabase(const FirebirdRoot &root, const QString &path)
{
    const IsqlResult r = root.run({QStringLiteral("-q"), QStringLiteral("-user"), QStringLiteral("SYSDBA")},
                                  QStringLiteral("CREATE DATABASE '%1' PAGE_SIZE 4096;\n").arg(path));
    if (r.exitCode != 0 || !r.err.isEmpty())
        return r;
    // A throw-away file needs no flush per commit; it makes building the schema several times faster.
    return root.runTool(QStringLiteral("gfix"), {QStringLiteral("-user"), QStringLiteral("SYSDBA"),
                                                 QStringLiteral("-write"), QStringLiteral("async"), path});
}

void SchemaDb::SetUpTestSuite()
{
    s_root = std::make_unique<FirebirdRoot>();
    if (!s_root->isValid()) {
        s_setupError = QStringLiteral("no private engine root");
        return;
    }
    s_dbPath = s_root->tempPath() + QStringLiteral("/schema.qrvl");
    IsqlResult r = createEmptyDatabase(*s_root, s_dbPath);
    if (r.exitCode != 0 || !r.err.isEmpty()) {
        s_setupError = QStringLiteral("create failed: ") + r.err;
        return;
    }
    const QStringList statements = splitScript(schema::newDbScript());
    r = s_root->run({QStringLiteral("-q"), QStringLiteral("-bail"), QStringLiteral("-user"),
                     QStringLiteral("SYSDBA"), s_dbPath},
                    isqlInputForStatements(statements));
    if (r.exitCode != 0 || !r.err.isEmpty())
        s_setupError = QStringLiteral("schema script failed: ") + r.err;
}

void SchemaDb::TearDownTestSuite()
{
    s_root.reset();
}

void SchemaDb::SetUp()
{
    ASSERT_TRUE(s_setupError.isEmpty()) << s_setupError.toStdString();
}

IsqlResult SchemaDb::exec(const QString &statements, const QString &user)
{
    return s_root->run({QStringLiteral("-q"), QStringLiteral("-user"), user, s_dbPath},
                       QStringLiteral("SET HEADING OFF;\n") + statements + QLatin1Char('\n'));
}

QStringList SchemaDb::rows(const QString &query, const QString &user)
{
    const IsqlResult r = exec(query + QLatin1Char(';'), user);
    EXPECT_TRUE(r.err.isEmpty()) << query.toStdString() << "\n" << r.err.toStdString();
    QStringList out;
    for (const QString &line : r.out.split(QLatin1Char('\n'))) {
        const QString t = line.trimmed();
        if (!t.isEmpty())
            out << t;
    }
    return out;
}

QString SchemaDb::value(const QString &query, const QString &user)
{
    const QStringList r = rows(query, user);
    return r.isEmpty() ? QString() : r.first();
}

qint64 SchemaDb::number(const QString &query, const QString &user)
{
    bool ok = false;
    const QString v = value(query, user);
    const qint64 n = v.toLongLong(&ok);
    EXPECT_TRUE(ok) << query.toStdString() << " gave " << v.toStdString();
    return n;
}

} // namespace schematest
