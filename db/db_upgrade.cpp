#include "db/db_upgrade.h"

#include "db/db_users.h"
#include "db/engine/ib_database.h"
#include "db/engine/ib_error.h"
#include "db/engine/ib_sql.h"
#include "db/engine/ib_transaction.h"
#include "db/engine/ib_xsqlda.h"
#include "db/schema/schema_script.h"
#include "db/sql_script.h"

namespace {

// Each rung runs when the version read at the start is at most MaxVersion. Scripts lists the
// named scripts of the rung, in the order it runs them.
struct TUpgradeRung
{
    int MaxVersion;
    QStringList Scripts;
};

// The rungs below the current version. Their conversions run only once all their scripts are
// carried by the program; until then a file of such a version is refused unchanged.
const QList<TUpgradeRung> &Ladder()
{
    static const QList<TUpgradeRung> rungs = {
        {32, {"AddCatItCount", "To22Script"}},
        {34, {"To25_0Script", "To25_1Script", "To25_2Script"}},
        {37, {"To251Script", "To27Script"}},
        {39, {"To271Script", "To272Script", "To30Script"}},
        {48, {"Fix30", "To301Script", "To302Script", "To31Script"}},
        {49, {"To32Script"}},
        {50, {"To325Script", "To352Script"}},
        {53, {"To37Script"}},
        {55, {"To40Script"}},
        {64, {"To42Script"}},
        {66, {"To45Script"}},
        {69, {"To50Script"}},
        {80, {"To55Script"}},
        {85, {"To58Script"}},
        {88, {"To65Script"}},
        {101, {"To72Script"}},
        {114, {"To75Script"}},
        {117, {"To80Script"}},
        {128, {"To85Script"}},
        {133, {"To90Script"}},
        {144, {"To100Script"}},
        {160, {"To110Script"}},
        {176, {"To112Script"}},
        {178, {"To116Script"}},
        {182, {"To118Script"}},
        {184, {"To120Script"}},
        {192, {"To121Script"}},
    };
    return rungs;
}

// One statement of the schema script by its head ("CREATE VIEW PASSENTRYEDITVIEW").
QString SchemaStatement(const QString &Head)
{
    const QString script = schema::newDbScript();
    const int at = script.indexOf(Head + QLatin1Char(' '));
    if (at < 0)
        throw Exception(QStringLiteral("The schema has no ") + Head);
    const int end = script.indexOf(QLatin1Char(';'), at);
    return script.mid(at, end - at);
}

void SubVersion0(TUpgradeTarget &Target)
{
    Target.ExecSQLStrings(QStringList{QStringLiteral("ALTER TABLE PASSENTRIES ADD LASTUSED TIMESTAMP"),
                                      QStringLiteral("COMMIT"), QStringLiteral("DROP VIEW PASSENTRYFULLVIEW"),
                                      QStringLiteral("DROP VIEW PASSENTRYEDITVIEW"), QStringLiteral("COMMIT"),
                                      SchemaStatement(QStringLiteral("CREATE VIEW PASSENTRYEDITVIEW")),
                                      SchemaStatement(QStringLiteral("CREATE VIEW PASSENTRYFULLVIEW")),
                                      QStringLiteral("update DBParams set DBSubVersion=1")}
                              .join(QLatin1Char(';')),
                          false);
    // The views were dropped, and their privileges with them.
    const auto users =
        Target.ReadRows(QStringLiteral("select Name,EditCategory,EditContField,EditNoteIcon from Users where "
                                       "idUser<>1 and UserActive>0 /*$NoCr*/"));
    for (const QStringList &u : users)
        Target.Grant(u.value(0), u.value(1) == QLatin1String("1"), u.value(2) == QLatin1String("1"),
                     u.value(3) == QLatin1String("1"));
}

void SubVersion1(TUpgradeTarget &Target)
{
    const QStringList widen = {QStringLiteral("alter table SyncInfo alter IDStr type varchar(500)"),
                               QStringLiteral("alter table MailAccounts alter InLogin type varchar(1500)"),
                               QStringLiteral("alter table MailSMTPServers alter Login type varchar(1500)")};
    bool allDone = true;
    for (const QString &sql : widen) {
        try {
            Target.ExecSQLStrings(sql, false);
        } catch (const Exception &) {
            // A column the engine cannot widen: the file works as before, and the next open tries
            // again rather than taking the step as done.
            allDone = false;
        }
    }
    if (allDone)
        Target.ExecSQLStrings(QStringLiteral("update DBParams set DBSubVersion=2"), false);
}

// The column layouts' view matched a user's rows to the default rows by column id alone, so a
// layout stored for one list changed the columns of another list with the same ids. ALTER keeps
// the view's privileges.
void SubVersion2(TUpgradeTarget &Target)
{
    QString view = SchemaStatement(QStringLiteral("CREATE VIEW FIELDFULLVIEW"));
    view.replace(0, int(qstrlen("CREATE VIEW")), QStringLiteral("ALTER VIEW"));
    Target.ExecSQLStrings(QStringList{view, QStringLiteral("update DBParams set DBSubVersion=3")}.join(u';'),
                          false);
}

// The note update trigger checked the rights on a moved note's pages with one condition that
// could not use the pages' note index, so every move read every page of the file. CREATE OR ALTER
// keeps what was granted to the trigger.
void SubVersion3(TUpgradeTarget &Target)
{
    const QString head = QStringLiteral("CREATE TRIGGER NOTES_BU0 ");
    const QString script = schema::newDbScript();
    const int at = script.indexOf(head);
    const int end = script.indexOf(QStringLiteral("END^"), at);
    if (at < 0 || end < 0)
        throw Exception(QStringLiteral("The schema has no note update trigger"));
    QString trigger = script.mid(at, end + 4 - at);
    trigger.replace(0, int(qstrlen("CREATE TRIGGER")), QStringLiteral("CREATE OR ALTER TRIGGER"));
    Target.ExecSQLStrings(QStringLiteral("SET TERM ^ ;\n") + trigger +
                              QStringLiteral("\nSET TERM ; ^\nupdate DBParams set DBSubVersion=4"),
                          false);
}

// Series rows are found by their head (TASKS.IDPARENT) and to-dos by their list (TODOS.IDLIST):
// without an index every store of a series and every list load read the whole table. An index an
// earlier attempt left behind is not made twice.
void SubVersion4(TUpgradeTarget &Target)
{
    QStringList script;
    for (const char *name : {"TASKS_IDX4", "TODOS_IDX3"}) {
        const QString index = QLatin1String(name);
        if (Target.ReadRows(QStringLiteral("select 1 from RDB$INDICES where RDB$INDEX_NAME='%1'").arg(index))
                .isEmpty())
            script << SchemaStatement(QStringLiteral("CREATE INDEX ") + index);
    }
    script << QStringLiteral("update DBParams set DBSubVersion=5");
    Target.ExecSQLStrings(script.join(u';'), false);
}

// The message list sorts and finds by sender and recipients, which only the header blob held: a
// folder's first sort or find read every message's blob, over a second for 50,000. The row keeps
// them as texts of their own now; rows stored before get them from their blobs here. A column an
// earlier attempt added is not added twice.
void SubVersion5(TUpgradeTarget &Target)
{
    QStringList script;
    for (const char *column : {"SENDER VARCHAR(400)", "RECIPIENTS VARCHAR(1000)"}) {
        const QString definition = QLatin1String(column);
        if (Target
                .ReadRows(
                    QStringLiteral("select 1 from RDB$RELATION_FIELDS where RDB$RELATION_NAME='MESSAGES' "
                                   "and RDB$FIELD_NAME='%1'")
                        .arg(definition.section(u' ', 0, 0)))
                .isEmpty())
            script << QStringLiteral("ALTER TABLE MESSAGES ADD ") + definition;
    }
    // The view's "select *" took the table's columns when it was made.
    QString view = SchemaStatement(QStringLiteral("CREATE VIEW MESSAGEVIEW"));
    view.replace(0, int(qstrlen("CREATE VIEW")), QStringLiteral("ALTER VIEW"));
    script << QStringLiteral("COMMIT") << view;
    Target.ExecSQLStrings(script.join(u';'), false);
    if (UpgradeHooks.MessageAddressTexts)
        Target.RewriteRows(
            QStringLiteral("select idMessage,Headers from Messages"),
            QStringLiteral("update Messages set Sender=:P0,Recipients=:P1 where idMessage=:P2"),
            [](const QByteArray &Blob, bool IsNull) -> TUpgradeTarget::TRowTexts {
                if (IsNull)
                    return std::nullopt;
                const TMessageAddressTexts texts = UpgradeHooks.MessageAddressTexts(Blob);
                return std::vector<std::optional<QString>>{texts.Sender, texts.Recipients};
            });
    Target.ExecSQLStrings(QStringLiteral("update DBParams set DBSubVersion=6"), false);
}

} // namespace

TUpgradeHooks UpgradeHooks;

EUpgradeScriptMissing::EUpgradeScriptMissing(const QString &ScriptName)
    : Exception(QStringLiteral("The upgrade script %1 is not part of this program").arg(ScriptName)),
      FScriptName(ScriptName)
{
}

QString UpgradeScriptText(const QString &)
{
    // No file version below the current one is carried yet.
    return {};
}

QStringList UpgradeScriptsNeeded(int Version)
{
    QStringList names;
    for (const TUpgradeRung &r : Ladder())
        if (Version <= r.MaxVersion)
            names += r.Scripts;
    return names;
}

bool UpgradeDatabase(TUpgradeTarget &Target, int &Version)
{
    const QList<QStringList> params =
        Target.ReadRows(QStringLiteral("select DBVersion,DBSubVersion from DBParams"));
    if (params.isEmpty())
        throw Exception(QStringLiteral("The database records no version"));
    const int v = params.first().value(0).toInt();
    const int sub = params.first().value(1).toInt();
    Version = v;
    if (v > DBVersionCurrent)
        return false;
    if (Target.UserID() != 1)
        return v == DBVersionCurrent;
    for (const QString &name : UpgradeScriptsNeeded(v))
        if (UpgradeScriptText(name).isEmpty())
            throw EUpgradeScriptMissing(name);
    if (sub == 0)
        SubVersion0(Target);
    if (sub == 1)
        SubVersion1(Target);
    if (sub == 2)
        SubVersion2(Target);
    if (sub == 3)
        SubVersion3(Target);
    if (sub == 4)
        SubVersion4(Target);
    if (sub == 5)
        SubVersion5(Target);
    return true;
}

void TEngineUpgradeTarget::ExecSQLStrings(const QString &Script, bool NoShowError)
{
    TIBTransaction tr;
    tr.SetDefaultDatabase(&FDatabase);
    tr.StartTransaction();
    try {
        for (const QString &sql : SplitSQLScript(Script)) {
            if (sql.compare(QLatin1String("COMMIT"), Qt::CaseInsensitive) == 0) {
                tr.Commit();
                tr.StartTransaction();
                continue;
            }
            TSQL q;
            q.SetDatabase(&FDatabase);
            q.SetTransaction(&tr);
            // A script has no parameters: the ":" of procedure bodies reaches the engine as it is.
            q.ParamCheck = false;
            q.SetSQLText(sql);
            try {
                q.ExecQuery();
            } catch (const EIBError &) {
                if (!NoShowError)
                    throw;
            }
        }
        tr.Commit();
    } catch (...) {
        if (tr.InTransaction())
            tr.Rollback();
        throw;
    }
}

QList<QStringList> TEngineUpgradeTarget::ReadRows(const QString &Select)
{
    TIBTransaction tr;
    tr.SetDefaultDatabase(&FDatabase);
    tr.StartTransaction();
    TSQL q;
    q.SetDatabase(&FDatabase);
    q.SetTransaction(&tr);
    q.SetSQLText(Select);
    QList<QStringList> rows;
    for (q.ExecQuery(); !q.Eof(); q.Next()) {
        QStringList row;
        for (int i = 0; i < q.FieldCount(); ++i)
            row << q.Fields(i).AsString();
        rows << row;
    }
    q.Close();
    tr.Commit();
    return rows;
}

void SetRewriteParams(TIBSQL &Update, const std::vector<std::optional<QString>> &Texts, qint64 Id)
{
    TIBXSQLDA &params = Update.Params();
    for (size_t i = 0; i < Texts.size(); ++i) {
        if (Texts[i])
            params[int(i)].SetAsUTF8String(*Texts[i]);
        else
            params[int(i)].SetIsNull(true);
    }
    params[int(Texts.size())].SetAsInt64(Id);
}

void TEngineUpgradeTarget::RewriteRows(
    const QString &Select, const QString &Update,
    const std::function<TRowTexts(const QByteArray &Blob, bool IsNull)> &Texts)
{
    TIBTransaction read;
    read.SetDefaultDatabase(&FDatabase);
    TIBTransaction write;
    write.SetDefaultDatabase(&FDatabase);
    read.StartTransaction();
    write.StartTransaction();
    try {
        TSQL q;
        q.SetDatabase(&FDatabase);
        q.SetTransaction(&read);
        q.SetSQLText(Select);
        TSQL u;
        u.SetDatabase(&FDatabase);
        u.SetTransaction(&write);
        u.SetSQLText(Update);
        for (q.ExecQuery(); !q.Eof(); q.Next()) {
            const TRowTexts texts = Texts(q.Fields(1).AsRawByteString(), q.Fields(1).IsNull());
            if (!texts)
                continue;
            SetRewriteParams(u, *texts, q.Fields(0).AsInt64());
            u.ExecQuery();
        }
        q.Close();
        write.Commit();
        read.Commit();
    } catch (...) {
        if (write.InTransaction())
            write.Rollback();
        if (read.InTransaction())
            read.Rollback();
        throw;
    }
}

void TEngineUpgradeTarget::Grant(const QString &UserName, bool EditCategory, bool EditContField,
                                 bool EditNoteIcon)
{
    TIBTransaction tr;
    tr.SetDefaultDatabase(&FDatabase);
    tr.StartTransaction();
    ::Grant(FDatabase, tr, UserName, EditCategory, EditContField, EditNoteIcon);
    tr.Commit();
}
