/*
 * Runs UpgradeDatabase on private copies of the schema database that are first set back to an
 * earlier state, by changing the numbers in DBParams and undoing what later steps add. One call
 * carries a file at most one sub-version further, up to 193.6 here. Afterwards the tests compare
 * the recorded number with the structure, rights and data actually found. Scripts and most reads
 * go through a TEngineUpgradeTarget on the fixture's own connection.
 */
#include "db/db_upgrade.h"

#include "db/engine/ib_database.h"
#include "db/engine/ib_sql.h"
#include "db/engine/ib_transaction.h"
#include "db/engine/ib_xsqlda.h"
#include "tests/db/engine/engine_test_support.h"
#include "tests/db/maint/earlier_message_rows.h"
#include "tests/db/schema/schema_db.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

using namespace enginetest;

namespace {

// A private copy of the schema database, attached through the engine layer.
class UpgradeFile : public schematest::SchemaDb
{
protected:
    void SetUp() override
    {
        // The base class has to be set up first, because dbPath() is the source of the copy.
        SchemaDb::SetUp();
        path = dir.path() + "/upgrade.qrvl";
        ASSERT_TRUE(QFile::copy(dbPath(), path));
        db = Attach(path);
        target = std::make_unique<TEngineUpgradeTarget>(*db, 1);
    }
    void Exec(const QString &script) { target->ExecSQLStrings(script, false); }
    // Gives the first column of the first row as text, or an empty string when there is no row.
    // Counts are therefore compared with strings such as "1".
    QString Value(const QString &select)
    {
        const auto rows = target->ReadRows(select);
        return rows.isEmpty() ? QString() : rows.first().value(0);
    }
    // Changes only the recorded numbers. The structure stays as it is, so a test that needs an
    // older structure has to build it itself.
    void SetVersion(int version, int sub)
    {
        Exec(QStringLiteral("update DBParams set DBVersion=%1,DBSubVersion=%2").arg(version).arg(sub));
    }
    // Joins the one-letter privileges in alphabetical order, so the result does not depend on the
    // order of the grants. Select, insert, update, delete and references together give "DIRSU",
    // and no rights give an empty string.
    QString Privileges(const QString &user, const QString &object)
    {
        const auto rows = target->ReadRows(
            QStringLiteral("select trim(RDB$PRIVILEGE) from RDB$USER_PRIVILEGES where RDB$USER='%1' and "
                           "RDB$RELATION_NAME='%2' order by 1")
                .arg(user, object));
        QString joined;
        for (const auto &r : rows)
            joined += r.value(0);
        return joined;
    }
    QString ViewHasLastUsed()
    {
        return Value("select count(*) from RDB$RELATION_FIELDS where RDB$RELATION_NAME='PASSENTRYFULLVIEW' "
                     "and RDB$FIELD_NAME='LASTUSED'");
    }

    // Members are destroyed in reverse order: first the target that works on the connection, then
    // the connection, and the folder last, after the file in it has been released.
    QTemporaryDir dir;
    QString path;
    std::unique_ptr<TIBDatabase> db;
    std::unique_ptr<TEngineUpgradeTarget> target;
};

} // namespace

TEST_F(UpgradeFile, WhoMayOpenWhichVersion)
{
    struct Case
    {
        int version;
        int user;
        bool usable;
    };
    // Version 194 is newer than the program knows and is refused even to user 1. User 2 may open
    // the current 193, but not an older file, which would first have to be upgraded.
    const Case cases[] = {{194, 1, false}, {194, 2, false}, {193, 2, true}, {192, 2, false}, {30, 2, false}};
    for (const Case &c : cases) {
        // Sub-version 2 leaves steps to be done, so the unchanged "2" at the end shows that none
        // of them ran for these users.
        SetVersion(c.version, 2);
        TEngineUpgradeTarget asUser(*db, c.user);
        int found = 0;
        EXPECT_EQ(UpgradeDatabase(asUser, found), c.usable) << c.version << " as " << c.user;
        // The version found is reported even when the file is refused.
        EXPECT_EQ(found, c.version);
        EXPECT_EQ(Value("select DBVersion||'.'||DBSubVersion from DBParams"),
                  QStringLiteral("%1.2").arg(c.version));
    }
}

TEST_F(UpgradeFile, OlderFileNeedingAnAbsentScriptIsLeftUnchanged)
{
    EXPECT_EQ(UpgradeScriptsNeeded(192), QStringList{"To121Script"});
    // The scripts are listed from the file's version upwards, so 184 needs both while 192 needs
    // only the last.
    EXPECT_EQ(UpgradeScriptsNeeded(184), (QStringList{"To120Script", "To121Script"}));
    EXPECT_EQ(UpgradeScriptsNeeded(20).first(), "AddCatItCount");
    EXPECT_TRUE(UpgradeScriptsNeeded(193).isEmpty());

    SetVersion(192, 0);
    int found = 0;
    // Caught by hand instead of with EXPECT_THROW because the name of the script in the exception
    // is checked too.
    try {
        UpgradeDatabase(*target, found);
        ADD_FAILURE() << "an upgrade without its script";
    } catch (const EUpgradeScriptMissing &e) {
        EXPECT_EQ(e.ScriptName(), "To121Script");
    }
    EXPECT_EQ(found, 192);
    // Not even the sub-version steps ran.
    EXPECT_EQ(Value("select DBVersion||'.'||DBSubVersion from DBParams"), "192.0");
    // The structure is looked at as well as the number, since a step could have changed the view
    // without recording it.
    EXPECT_EQ(ViewHasLastUsed(), "1");
}

TEST_F(UpgradeFile, SubVersionStepsRunOneOpenAtATime)
{
    // The file as the first 12.1 release left it: no LASTUSED, no rights on the password views.
    Exec("DROP VIEW PASSENTRYFULLVIEW;DROP VIEW PASSENTRYEDITVIEW;COMMIT;"
         "ALTER TABLE PASSENTRIES DROP LASTUSED;COMMIT;"
         "CREATE VIEW PASSENTRYEDITVIEW AS select * from PassEntries;"
         "CREATE VIEW PASSENTRYFULLVIEW (IDPASSENTRY, SUBJECT) AS select idPassEntry, Subject from "
         "PassEntries;"
         "update DBParams set DBSubVersion=0");
    // Makes sure that the older state was really produced. Otherwise the checks after the upgrade
    // would pass without the step having done anything.
    ASSERT_EQ(ViewHasLastUsed(), "0");
    // Dropping a view also removes its grants, so the newly created one starts without rights.
    ASSERT_EQ(Privileges("ANNA", "PASSENTRYEDITVIEW"), "");

    int found = 0;
    EXPECT_TRUE(UpgradeDatabase(*target, found));
    // This is the main version; the sub-version has to be read from DBParams.
    EXPECT_EQ(found, 193);
    EXPECT_EQ(ViewHasLastUsed(), "1");
    EXPECT_EQ(Value("select DBSubVersion from DBParams"), "1");
    EXPECT_EQ(Privileges("ANNA", "PASSENTRYEDITVIEW"), "DIRSU");
    EXPECT_EQ(Privileges("CARL", "PASSENTRYFULLVIEW"), "S");

    // Each further call stands for one more opening of the file and records one more step.
    EXPECT_TRUE(UpgradeDatabase(*target, found));
    EXPECT_EQ(Value("select DBSubVersion from DBParams"), "2");
    EXPECT_TRUE(UpgradeDatabase(*target, found));
    EXPECT_EQ(Value("select DBSubVersion from DBParams"), "3");
    EXPECT_TRUE(UpgradeDatabase(*target, found));
    EXPECT_EQ(Value("select DBSubVersion from DBParams"), "4");
    EXPECT_TRUE(UpgradeDatabase(*target, found));
    EXPECT_EQ(Value("select DBSubVersion from DBParams"), "5");
    EXPECT_TRUE(UpgradeDatabase(*target, found));
    EXPECT_EQ(Value("select DBSubVersion from DBParams"), "6");
    // The seventh call finds the last sub-version already recorded, still returns true and leaves
    // the number at 6.
    EXPECT_TRUE(UpgradeDatabase(*target, found));
    EXPECT_EQ(Value("select DBVersion||'.'||DBSubVersion from DBParams"), "193.6");
}

// Files of sub-version 4 look series rows up by their head, and to-dos by their list, without an
// index; the step makes the indexes of new files, also where an earlier attempt made one already.
TEST_F(UpgradeFile, SeriesAndListIndexesOfAnEarlierFileAreMade)
{
    // Shows each index as name, table and column, followed by its unique and inactive flags.
    // "TASKS_IDX4:TASKS.IDPARENT:00" is an index that is neither unique nor switched off, so an
    // index of the right name but the wrong kind is noticed.
    const auto indexes = [this] {
        QStringList shown;
        for (const QStringList &row : target->ReadRows(QStringLiteral(
                 "select trim(I.RDB$INDEX_NAME)||':'||trim(I.RDB$RELATION_NAME)||'.'||trim(S.RDB$FIELD_NAME)"
                 "||':'||coalesce(I.RDB$UNIQUE_FLAG,0)||coalesce(I.RDB$INDEX_INACTIVE,0) from RDB$INDICES I "
                 "join RDB$INDEX_SEGMENTS S on S.RDB$INDEX_NAME=I.RDB$INDEX_NAME where I.RDB$INDEX_NAME in "
                 "('TASKS_IDX4','TODOS_IDX3') order by 1")))
            shown << row.value(0);
        return shown.join(u' ');
    };
    const QString made = QStringLiteral("TASKS_IDX4:TASKS.IDPARENT:00 TODOS_IDX3:TODOS.IDLIST:00");
    // What a new file has.
    ASSERT_EQ(indexes(), made);

    // The second case keeps TASKS_IDX4, as after an attempt that stopped halfway. Creating it
    // again would be an error, so the step has to cope with finding it there.
    const struct
    {
        const char *dropped;
    } cases[] = {{"DROP INDEX TASKS_IDX4;DROP INDEX TODOS_IDX3;"}, {"DROP INDEX TODOS_IDX3;"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.dropped);
        // The first round leaves the file at sub-version 5, so the number must be set back to 4 or
        // the second round would run the next step instead.
        Exec(QLatin1String(c.dropped) + QStringLiteral("update DBParams set DBSubVersion=4"));
        ASSERT_NE(indexes(), made);
        int found = 0;
        EXPECT_TRUE(UpgradeDatabase(*target, found));
        EXPECT_EQ(Value("select DBVersion||'.'||DBSubVersion from DBParams"), "193.5");
        EXPECT_EQ(indexes(), made);
    }

    // The look-ups go through them.
    const struct
    {
        const char *select;
        const char *index;
    } lookups[] = {
        {"select idTask from TaskEditView where idParent=:P0 and idTask<>idParent", "TASKS_IDX4"},
        {"select idToDo from ToDoEditView where idList=:P0", "TODOS_IDX3"},
    };
    TIBTransaction tr;
    tr.SetDefaultDatabase(db.get());
    tr.StartTransaction();
    for (const auto &l : lookups) {
        TSQL q;
        q.SetDatabase(db.get());
        q.SetTransaction(&tr);
        q.SetSQLText(QLatin1String(l.select));
        // Preparing is enough to get the plan, so the parameters need no values and the query is
        // never run.
        q.Prepare();
        EXPECT_TRUE(q.Plan().contains(QLatin1String(l.index))) << l.select << ": " << q.Plan().toStdString();
    }
    tr.Commit();
}

// Earlier files check the pages of a moved note with a condition that reads every page; the step
// puts the trigger of new files in its place, keeps what it was granted, and moves still check
// the rights on every page of the moved subtree.
TEST_F(UpgradeFile, NoteMoveTriggerOfAnEarlierFileReadsOnlyTheMovedPages)
{
    const QString source = QStringLiteral("select RDB$TRIGGER_SOURCE from RDB$TRIGGERS where "
                                          "RDB$TRIGGER_NAME='NOTES_BU0'");
    // The trigger text is taken from the file and edited, so the earlier trigger differs from the
    // present one only in the part replaced below.
    QString old = Value(source);
    const QString newLoops = QStringLiteral("for select P.WriteAccess, P.idEditor from NoteTabs P where "
                                            "P.idNote=OLD.idNote\n");
    ASSERT_TRUE(old.contains(QStringLiteral("join NoteTabs P on P.idNote=S.IDITEM"))) << "a new file";
    // The trigger as earlier files have it.
    old.replace(old.indexOf(newLoops),
                old.indexOf(QStringLiteral("      execute procedure EditCheck(WA, ED);\n  end")) -
                    old.indexOf(newLoops),
                QStringLiteral("for select P.WriteAccess, P.idEditor from NoteTabs P\n"
                               "        where P.idNote=OLD.idNote or P.idNote in (select IDITEM from "
                               "SelectSubNotes(OLD.idNote))\n      into :WA, :ED do\n"));
    // The trigger body contains semicolons, so the script ends that statement with ^ and then
    // switches back for the update.
    Exec(QStringLiteral("SET TERM ^ ;\nCREATE OR ALTER TRIGGER NOTES_BU0 FOR NOTES ACTIVE BEFORE UPDATE "
                        "POSITION 0\n") +
         old + QStringLiteral("^\nSET TERM ; ^\nupdate DBParams set DBSubVersion=3"));
    ASSERT_TRUE(Value(source).contains(QStringLiteral("or P.idNote in"))) << "the earlier trigger";
    const QString grants =
        QStringLiteral("select count(*) from RDB$USER_PRIVILEGES where RDB$USER='NOTES_BU0'");
    // Counted after the earlier trigger is in place, so the comparison covers only what the
    // upgrade step does to the grants.
    const QString granted = Value(grants);

    int found = 0;
    EXPECT_TRUE(UpgradeDatabase(*target, found));
    EXPECT_EQ(Value("select DBSubVersion from DBParams"), "4");
    EXPECT_FALSE(Value(source).contains(QStringLiteral("or P.idNote in")));
    EXPECT_TRUE(Value(source).contains(QStringLiteral("join NoteTabs P on P.idNote=S.IDITEM")));
    EXPECT_EQ(Value(grants), granted);
}

TEST_F(UpgradeFile, LayoutViewOfAnEarlierFileKeepsListsApart)
{
    // The view as earlier files have it: a user's row matched the default rows of every list with
    // the same column id.
    Exec("ALTER VIEW FIELDFULLVIEW (IDTABLE, IDPARENT, IDFIELD, VISIBLE, WIDTH, FIELDINDEX, DEFVISIBLE, "
         "DEFWIDTH, DEFFIELDINDEX) AS "
         "select D.idTable, M.idParent, D.idField, M.Visible, M.Width, M.FieldIndex, D.Visible, D.Width, "
         "D.FieldIndex from Fields D join FieldEditView M on M.idField=D.idField where D.idUser=-1 "
         "union select M.idTable, M.idParent, M.idField, M.Visible, M.Width, M.FieldIndex, M.Visible, "
         "M.Width, "
         "M.FieldIndex from FieldEditView M "
         "where not exists(select 1 from Fields D where D.idUser=-1 and D.idField=M.idField) "
         "union select D.idTable, D.idParent, D.idField, D.Visible, D.Width, D.FieldIndex, D.Visible, "
         "D.Width, "
         "D.FieldIndex from Fields D where D.idUser=-1 "
         "and not exists(select 1 from FieldEditView M where M.idField=D.idField and M.idParent=0);"
         "update DBParams set DBSubVersion=2");
    // Rows of user -1 hold the defaults. Any column of list 1 will do, as long as the same number
    // is then used in list 6.
    const QString field = Value("select min(idField) from Fields where idUser=-1 and idTable=1");
    ASSERT_FALSE(field.isEmpty());
    // The user's layout of another list (contact groups) with that column id.
    Exec(QStringLiteral("insert into FieldEditView (Visible,Width,FieldIndex,idField,idParent,idTable) "
                        "values(0,777,50,%1,0,6)")
             .arg(field));
    // A null width is shown as -1, which keeps it apart from a missing row, for which Value gives
    // an empty string.
    const QString contactListWidth =
        QStringLiteral("select coalesce(Width,-1) from FieldFullView where idTable=1 and idParent=0 and "
                       "idField=%1")
            .arg(field);
    // Shows the mix-up before the upgrade: the view joins on idField alone, so the default row of
    // list 1 picks up the width 777 that was stored for list 6.
    ASSERT_EQ(Value(contactListWidth), "777");
    // Read before the step, because a view that is dropped and created again would lose its
    // grants.
    const QString rights = Privileges("CARL", "FIELDFULLVIEW");

    int found = 0;
    EXPECT_TRUE(UpgradeDatabase(*target, found));
    EXPECT_EQ(Value("select DBSubVersion from DBParams"), "3");
    // The contact list shows its default, the groups' row stays the groups'.
    EXPECT_EQ(
        Value(contactListWidth),
        Value(QStringLiteral("select Width from Fields where idUser=-1 and idTable=1 and idParent=0 and "
                             "idField=%1")
                  .arg(field)));
    // Rules out a default that happens to be 777, with which the comparison above would prove
    // nothing.
    EXPECT_NE(Value(contactListWidth), "777");
    EXPECT_EQ(Value(QStringLiteral("select Width from FieldFullView where idTable=6 and idParent=0 and "
                                   "idField=%1")
                        .arg(field)),
              "777");
    EXPECT_EQ(Privileges("CARL", "FIELDFULLVIEW"), rights);
}

// Files of sub-version 5 keep a message's sender and recipients only in its header blob; the step
// adds the columns to the table and its view, also where an earlier attempt added one of them.
// Without the mail model's reader the columns stay null (the list reads the header lines then).
TEST_F(UpgradeFile, MessageAddressColumnsOfAnEarlierFileAreMade)
{
    const QString shown = QStringLiteral("select count(*) from RDB$RELATION_FIELDS where RDB$RELATION_NAME="
                                         "'MESSAGEVIEW' and RDB$FIELD_NAME in ('SENDER','RECIPIENTS')");
    ASSERT_EQ(Value(shown), "2") << "a new file";
    // The account and folder that the message inserted in each round belongs to: message 7 names
    // folder 10.
    Exec("insert into MailAccountView (idAccount,Name,InboxFolder) values (101,'A',10);"
         "insert into MailFolderView (idFolder,idParent,idAccount,Name) values (10,0,101,'Inbox')");
    // One start without either column and one with SENDER already there, as an attempt that
    // stopped between the two would leave it.
    const QStringList kept[] = {{}, {QStringLiteral("SENDER")}};
    for (const QStringList &keep : kept) {
        SCOPED_TRACE(keep.join(u',').toStdString());
        Exec(upgradetest::EarlierMessageRowsScript(keep));
        // The view must show just the kept columns, none in the first round and one in the second,
        // before the step is tried.
        ASSERT_EQ(Value(shown), QString::number(keep.size()));
        // The message of the round before is deleted first, so the query at the end finds a single
        // row and the number 7 is free.
        Exec(
            "delete from MessageView;insert into MessageView (idMessage,idFolder,Subject) values (7,10,'S')");
        int found = 0;
        EXPECT_TRUE(UpgradeDatabase(*target, found));
        EXPECT_EQ(Value("select DBVersion||'.'||DBSubVersion from DBParams"), "193.6");
        EXPECT_EQ(Value(shown), "2");
        // Joining with a null would make the whole text null, so each column is turned into the
        // word first. "nullnullS" then shows two null columns and a subject that survived.
        EXPECT_EQ(
            Value("select coalesce(Sender,'null')||coalesce(Recipients,'null')||Subject from MessageView"),
            "nullnullS");
    }
}

TEST_F(UpgradeFile, FailedStepIsNotRecordedAsDone)
{
    // A column wider than the step makes it cannot be narrowed by the engine.
    Exec("alter table SyncInfo alter IDStr type varchar(600);update DBParams set DBSubVersion=1");
    int found = 0;
    // The upgrade still returns true, so the file can be opened, but the number stays at 1 and the
    // next opening begins with the same step.
    EXPECT_TRUE(UpgradeDatabase(*target, found));
    EXPECT_EQ(Value("select DBSubVersion from DBParams"), "1");
    // The other columns were widened all the same.
    EXPECT_EQ(Value("select F.RDB$FIELD_LENGTH from RDB$RELATION_FIELDS R join RDB$FIELDS F on "
                    "F.RDB$FIELD_NAME=R.RDB$FIELD_SOURCE where R.RDB$RELATION_NAME='MAILSMTPSERVERS' and "
                    "R.RDB$FIELD_NAME='LOGIN'"),
              "1500");
}
