/*
 * Builds and runs the SQL that gives a database user its engine rights, removes a user, and counts
 * live connections. The fixed name tables at the top are the data; GrantStatements and
 * DeleteUserStatements turn them into finished statement lists without touching the database.
 * Grant and DeleteUser then send those lists one statement at a time through Exec. List order is
 * execution order, and Grant also reads meaning from a statement's position, so the builders and
 * the runners must change together.
 */
#include "db/db_users.h"

#include "db/engine/ib_database.h"
#include "db/engine/ib_database_info.h"
#include "db/engine/ib_error.h"
#include "db/engine/ib_sql.h"
#include "db/engine/ib_transaction.h"
#include "db/engine/ib_xsqlda.h"

namespace {

// Objects on which each user gets full rights. An entry is pasted unquoted into a GRANT, so it
// must be a plain identifier. Grant skips a script line that fails, so a misspelled name here
// shows up only later, as a missing right.
const char *const AllOn[] = {"ACCOUNTS",
                             "ACCOUNTUSERDATAVIEW",
                             "ANCHOREDITVIEW",
                             "ASSIGNEES",
                             "ATTACHMENTEDITVIEW",
                             "DBPARAMS",
                             "CALENDAREDITVIEW",
                             "CALENDARUSERDATAVIEW",
                             "CONTACTFIELDS",
                             "CONTACTFIELDUSERDATAVIEW",
                             "CONTACTEDITVIEW",
                             "FIELDEDITVIEW",
                             "GROUPEDITVIEW",
                             "GROUPUSERDATAVIEW",
                             "HISTCONTACTVIEW",
                             "HISTGROUPVIEW",
                             "HISTNOTEVIEW",
                             "HISTNOTETABVIEW",
                             "HISTPASSENTRYVIEW",
                             "HISTTASKVIEW",
                             "HISTTODOVIEW",
                             "INDEXVIEW",
                             "LINKS",
                             "MAILACCOUNTVIEW",
                             "MAILFOLDERVIEW",
                             "MAILICONVIEW",
                             "MAILIDENTITYVIEW",
                             "MAILSMTPSERVERVIEW",
                             "MESSAGESTRANS",
                             "MESSAGEVIEW",
                             "MESSAGEEMAILVIEW",
                             "MAILRULEVIEW",
                             "MAILRULECONDITIONVIEW",
                             "MAILRULEACTIONVIEW",
                             "NOTEEDITVIEW",
                             "NOTEUSERDATAVIEW",
                             "NOTETABEDITVIEW",
                             "NOTETABUSERDATAVIEW",
                             "NOTETREEEDITVIEW",
                             "NOTETREEUSERDATAVIEW",
                             "PARAMVIEW",
                             "PARAM2VIEW",
                             "PARTICIPANTVIEW",
                             "PASSENTRYFIELDS",
                             "PASSENTRYFIELDUSERDATAVIEW",
                             "PASSENTRYEDITVIEW",
                             "PASSENTRYUSERDATAVIEW",
                             "PASSGROUPEDITVIEW",
                             "PASSGROUPUSERDATAVIEW",
                             "PGPKEYVIEW",
                             "REMINDERACTIVEVIEW",
                             "REMINDEREDITVIEW",
                             "REMINDERUSERDATAVIEW",
                             "REPEATINFO",
                             "RECEIVEDMESSAGEVIEW",
                             "SYNCINFOVIEW",
                             "TAGCOLORS",
                             "TASKFIELDS",
                             "TASKFIELDUSERDATAVIEW",
                             "TASKEDITVIEW",
                             "TASKUSERDATAVIEW",
                             "TEMPLATEVIEW",
                             "THREADVIEW",
                             "TODOEDITVIEW",
                             "TODOUSERDATAVIEW",
                             "TODOLISTEDITVIEW",
                             "TODOLISTUSERDATAVIEW",
                             "TRASHVIEW",
                             "VIEWPARAMVIEW"};
// Objects granted for reading only. CATEGORIES and NOTEICONS are listed here so that everyone can
// read them; the matching flag in GrantStatements adds full rights on top.
const char *const SelectOn[] = {"ACCOUNTFULLVIEW",
                                "ANCHORFULLVIEW",
                                "ATTACHMENTNAMEVIEW",
                                "ATTACHMENTFULLVIEW",
                                "CALENDARFULLVIEW",
                                "CATEGORIES",
                                "CONTACTFIELDFULLVIEW",
                                "FIELDFULLVIEW",
                                "GROUPFULLVIEW",
                                "NOTEFULLVIEW",
                                "NOTETABFULLVIEW",
                                "NOTETREEFULLVIEW",
                                "NOTEICONS",
                                "PASSENTRYFIELDFULLVIEW",
                                "PASSENTRYFULLVIEW",
                                "PASSGROUPFULLVIEW",
                                "REMINDERFULLVIEW",
                                "TASKFIELDFULLVIEW",
                                "TASKFULLVIEW",
                                "TODOFULLVIEW",
                                "TODOLISTFULLVIEW",
                                "USERVIEW"};
// Stored procedures, kept apart from the tables and views because their grant has its own form,
// EXECUTE ON PROCEDURE.
const char *const ExecuteOn[] = {"CATEGORYITEMCOUNT",   "EDITCHECK",          "GROUPHASPARENT",
                                 "MAILFOLDERHASPARENT", "MESSAGEHASPARENT",   "NEXTREMINDER",
                                 "NOTEHASPARENT",       "PASSGROUPHASPARENT", "TODOHASPARENT",
                                 "SELECTSUBGROUPS",     "SELECTSUBNOTES",     "SELECTSUBPASSGROUPS",
                                 "SELECTSUBTODOS"};

// Each completed by the user id. The user's outgoing mail servers (which hold its logins) go
// right after the accounts that point at them.
const char *const DelUserScript[] = {"delete from ContactFieldUserData where idUser=",
                                     "update Contacts set idEditor=1 where idEditor=",
                                     "delete from Fields where idUser=",
                                     "update Groups set idEditor=1 where idEditor=",
                                     "delete from GroupUserData where idUser=",
                                     "delete from MailAccounts where idUser=",
                                     "delete from MailSMTPServers where idUser=",
                                     "delete from MailRules where idUser=",
                                     "update Notes set idEditor=1 where idEditor=",
                                     "delete from NoteUserData where idUser=",
                                     "update NoteTabs set idEditor=1 where idEditor=",
                                     "delete from NoteTabUserData where idUser=",
                                     "update NoteTrees set idEditor=1 where idEditor=",
                                     "delete from NoteTreeUserData where idUser=",
                                     "delete from Params where idUser=",
                                     "delete from PassEntryFieldUserData where idUser=",
                                     "update PassEntries set idEditor=1 where idEditor=",
                                     "delete from PassEntryUserData where idUser=",
                                     "update PassGroups set idEditor=1 where idEditor=",
                                     "delete from PassGroupUserData where idUser=",
                                     "delete from PGPKeys where idUser=",
                                     "delete from ReminderUserData where idUser=",
                                     "delete from SyncInfo where idUser=",
                                     "delete from TaskFieldUserData where idUser=",
                                     "update Tasks set idEditor=1 where idEditor=",
                                     "delete from Templates where idUser=",
                                     "delete from Threads where idUser=",
                                     "update ToDos set idEditor=1 where idEditor=",
                                     "delete from ToDoUserData where idUser=",
                                     "update ToDoLists set idEditor=1 where idEditor=",
                                     "delete from ToDoListUserData where idUser=",
                                     "delete from Users where idUser=",
                                     "delete from ViewParams where idUser="};

// Every table whose rows carry ReadAccess and WriteAccess masks, history included: a history row
// restored later must not bring a removed user's bit back.
const char *const AccessTables[] = {
    "Calendars",   "Contacts",   "Groups",       "Notes",           "NoteTabs",  "NoteTrees",
    "PassEntries", "PassGroups", "Tasks",        "ToDos",           "ToDoLists", "HistContacts",
    "HistGroups",  "HistNotes",  "HistNoteTabs", "HistPassEntries", "HistTasks", "HistToDos"};

// Runs one statement that returns no rows. Nothing is caught here: an EIBError reaches the caller,
// and Grant relies on that to tell a failed script line from a successful one.
void Exec(TIBDatabase &Database, TIBTransaction &Transaction, const QString &Sql)
{
    TSQL q;
    q.SetDatabase(&Database);
    q.SetTransaction(&Transaction);
    q.SetSQLText(Sql);
    q.ExecQuery();
    q.Close();
}

// The order must match the flags array in GrantStatements, which pairs flag and name by index.
const char *const OptionalGrants[] = {"CATEGORIES", "CONTACTFIELDS", "NOTEICONS"};

} // namespace

// Turns a name into a delimited identifier, which also keeps its letter case: an unquoted anna
// would be folded to ANNA by the engine. Example: a"b becomes "a""b".
QString QuoteSQLName(const QString &Name)
{
    QString quoted = Name;
    // Doubling has to come before the outer quotes are added, or those would be doubled too and no
    // longer delimit the name.
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

// Joins the three tables into grant parts that still lack the leading GRANT and the TO clause. Its
// size is also the boundary Grant uses between lines that may fail and lines that may not.
const QStringList &GrantScript()
{
    // Built once, on the first call, and kept until the program ends, so the returned reference
    // stays valid and later calls cost nothing.
    static const QStringList lines = [] {
        QStringList l;
        for (const char *o : AllOn)
            l << QStringLiteral("ALL ON ") + QLatin1String(o);
        for (const char *o : SelectOn)
            l << QStringLiteral("SELECT ON ") + QLatin1String(o);
        for (const char *o : ExecuteOn)
            l << QStringLiteral("EXECUTE ON PROCEDURE ") + QLatin1String(o);
        return l;
    }();
    return lines;
}

// Script lines come first and the optional grants last; Grant depends on this layout. For user
// anna the part "SELECT ON CATEGORIES" becomes: GRANT SELECT ON CATEGORIES TO "anna".
QStringList GrantStatements(const QString &UserName, bool EditCategory, bool EditContField, bool EditNoteIcon)
{
    const QString to = QStringLiteral(" TO ") + QuoteSQLName(UserName);
    QStringList statements;
    for (const QString &line : GrantScript())
        statements << QStringLiteral("GRANT ") + line + to;
    // Same order as OptionalGrants. A further flag needs an entry in both arrays and a higher loop
    // bound below.
    const bool flags[] = {EditCategory, EditContField, EditNoteIcon};
    for (int i = 0; i < 3; ++i)
        if (flags[i])
            statements << QStringLiteral("GRANT ALL ON ") + QLatin1String(OptionalGrants[i]) + to;
    return statements;
}

void Grant(TIBDatabase &Database, TIBTransaction &Transaction, const QString &UserName, bool EditCategory,
           bool EditContField, bool EditNoteIcon)
{
    const QStringList statements = GrantStatements(UserName, EditCategory, EditContField, EditNoteIcon);
    // Index of the first optional grant. The tables now give 69 + 22 + 13 = 104 script lines, so
    // with only EditNoteIcon set there are 105 statements and index 104 is the grant on NOTEICONS.
    const int scriptLines = static_cast<int>(GrantScript().size());
    for (int i = 0; i < statements.size(); ++i) {
        // An optional grant was asked for explicitly, so its error is passed on to the caller
        // instead of being swallowed.
        if (i >= scriptLines) {
            Exec(Database, Transaction, statements[i]);
            continue;
        }
        // The try surrounds a single statement, so one failing line does not keep the following
        // ones from running.
        try {
            Exec(Database, Transaction, statements[i]);
        } catch (const EIBError &) {
            // An object an older schema does not have yet.
        }
    }
}

// The script part comes first, then the mask part. With a non-zero mask that is 33 script
// statements, 36 for two columns in each of 18 access tables, and 2 for Users. Both arguments go
// in as formatted numbers, so no quoting is needed.
QStringList DeleteUserStatements(int idUser, std::int64_t UserMask)
{
    QStringList statements;
    for (const char *head : DelUserScript)
        statements << QLatin1String(head) + QString::number(idUser);
    // Without a bit there is nothing to clear: BIN_AND(x,0) is 0 for each row, so the remaining
    // statements would match nothing.
    if (UserMask == 0)
        return statements;
    const QString mask = QString::number(UserMask);
    // Clears the user's bit and leaves the others: with mask 4 a value of 70 (64+4+2) becomes 66.
    // The -1 test is essential, because -1 has all bits set and would otherwise match and turn
    // from "everybody" into "everybody except this bit". The last condition keeps rows without the
    // bit from being rewritten. A null mask meets neither test and stays null.
    const QString clear =
        QStringLiteral("update %1 set %2=BIN_AND(%2,BIN_NOT(%3)) where %2<>-1 and BIN_AND(%2,%3)<>0");
    for (const char *table : AccessTables)
        for (const char *column : {"ReadAccess", "WriteAccess"})
            statements << clear.arg(QLatin1String(table), QLatin1String(column), mask);
    // The script has already deleted the user's own Users row by now, so this changes only the
    // rows of the remaining users.
    for (const char *column : {"ReadAccessMask", "WriteAccessMask"})
        statements << clear.arg(QStringLiteral("Users"), QLatin1String(column), mask);
    return statements;
}

// Unlike Grant, this tolerates no failure: the first error ends the loop and goes to the caller.
// The statements already run are then still pending in the transaction, so the caller has to roll
// back to avoid a half-removed user.
void DeleteUser(TIBDatabase &Database, TIBTransaction &Transaction, int idUser, std::int64_t UserMask)
{
    for (const QString &sql : DeleteUserStatements(idUser, UserMask))
        Exec(Database, Transaction, sql);
}

int GetConnectionsCount(TIBDatabase &Database, TIBTransaction &Transaction)
{
    // The query itself serves as the test for the Connections table: if it raises an EIBError, the
    // handler below answers instead.
    try {
        TSQL q;
        q.SetDatabase(&Database);
        q.SetTransaction(&Transaction);
        // Counting distinct process ids makes a program with three open connections count once.
        // Rows with a null RemotePID are not counted.
        q.SetSQLText(QStringLiteral("select count(distinct RemotePID) from Connections"));
        q.ExecQuery();
        // A count without grouping yields one row even for an empty table; the Eof test covers a
        // result with no row, where reading field 0 would have nothing to read.
        const int count = q.Eof() ? 0 : q.Fields(0).AsInteger();
        q.Close();
        return count;
    } catch (const EIBError &) {
        // Asks the engine through the database handle alone, without the transaction. The result
        // is the length of the name list, not a number of processes, so the two ways can give
        // different figures for the same situation.
        TIBDatabaseInfo info;
        info.SetDatabase(&Database);
        return static_cast<int>(info.UserNames().size());
    }
}
