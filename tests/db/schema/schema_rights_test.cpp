/*
 * Tests the rules the database itself applies to each login: who owns per-user rows, who may
 * write, and what the views show. The cases are tables handed to runCases; a step gives a login,
 * its SQL and, where needed, the expected rows and a text from the expected error. Logins take
 * turns on one shared database, so a step sees what others have committed. Some cases use rows of
 * earlier ones in the same test, so their order matters, and ids must not collide with those of
 * other tests.
 */
#include "tests/db/schema/schema_cases.h"

#include <gtest/gtest.h>

using namespace schematest;

namespace {
class SchemaRights : public SchemaCases
{
};
} // namespace

// The number stored must come from the login and not from the statement. ANNA is user 2, so
// Params2 holds 2 although she passes 1. Fields is the exception: a given -1 stays, because that
// number marks the default layouts, and a row stored without one by SYSDBA gets 1.
TEST_F(SchemaRights, PerUserRowsBelongToTheConnectedLogin)
{
    // The first case leaves a Params row for ANNA, which gives BEN's later query something to
    // hide: he must count one row, with his own number 3. The history case inserts into two tables
    // and expects two distinct numbers, so the tables may not hand out the same one; its rollback
    // leaves no history rows behind.
    runCases({
        {"no IDUSER given",
         {{"ANNA", "insert into ParamView (ViewMode) values (0); commit;"},
          {"SYSDBA", "select idUser from Params;", {"2"}}}},
        {"another user's number given",
         {{"ANNA", "insert into Param2View (idUser, Name, Text) values (1, 'K', 'v'); commit;"},
          {"SYSDBA", "select idUser from Params2 where Name='K';", {"2"}}}},
        {"column layouts keep a given number and otherwise take the login's",
         {{"SYSDBA",
           "insert into Fields (idUser, idField, idTable, Visible) values (-1, 9001, 90, 1);"
           "insert into FieldEditView (idField, idTable, Visible) values (9002, 90, 1); commit;"
           "select idField||'|'||idUser from Fields where idTable=90 order by idField;",
           {"9001|-1", "9002|1"}}}},
        {"a login sees only its own per-user rows",
         {{"BEN",
           "insert into ParamView (ViewMode) values (1); commit; select count(*)||'|'||min(idUser) from "
           "ParamView;",
           {"1|3"}}}},
        {"history rows are numbered by the generator",
         {{"SYSDBA",
           "insert into HistContacts (idContact, ReadAccess, WriteAccess, idEditor) values (9, 0, 0, 1);"
           "insert into HistGroups (idContact, ReadAccess, WriteAccess, idEditor) values (9, 0, 0, 1);"
           "select count(distinct idHistory) from (select idHistory from HistContacts where idContact=9 "
           "union all select idHistory from HistGroups where idContact=9); rollback;",
           {"2"}}}},
    });
}

// Covers both ways a user row is identified: the login name, guarded by an index whose name must
// appear in the error, and the number, which a trigger-independent check compares with the
// generator.
TEST_F(SchemaRights, UserNamesAreUnique)
{
    // Calling gen_id with step 0 reads the generator without advancing it, so the new row must
    // carry exactly its current value, and one above the four users already there. The test avoids
    // a fixed number because a rollback removes DORA but does not set a Firebird generator back.
    runCases({
        {"second user with the same login",
         {{"SYSDBA",
           "insert into Users (Name, ReadAccessMask, WriteAccessMask, UserActive) values ('ANNA', 0, 0, 1);",
           {},
           "USERS_IDX1"}}},
        {"new users are numbered by the generator",
         {{"SYSDBA",
           "insert into Users (Name, ReadAccessMask, WriteAccessMask, UserActive) values ('DORA', 0, 0, 1); "
           "select iif(idUser=gen_id(GEN_USERS_ID, 0) and idUser>4, 'next', 'reused') from Users "
           "where Name='DORA'; rollback;",
           {"next"}}}},
    });
}

// A store passes when the item's write mask and the user's share a bit. ANNA has bit 2: mask 4
// gives 4 & 2 = 0 and is refused, mask 6 gives 6 & 2 = 2 and passes. Being the last editor also
// suffices, which is why she may change 1003 despite its mask 4. CARL's own write mask is 0, and
// that refuses him even on the item he has just created.
TEST_F(SchemaRights, WriteRightsAreEnforced)
{
    // Contact 1002 is stored by the second case and used again for the direct update of the table,
    // so that case needs it to exist. In the DBParams case two updates fail and the third passes:
    // isql carries on after an error, so both the rows and the error text are checked. Calendar 2
    // exists but has read mask 0 and belongs to BEN, while no case creates note tree 99 or mail
    // folder 77.
    runCases({
        {"no common write bit",
         {{"SYSDBA", "insert into Contacts (idContact, idAccount, ReadAccess, WriteAccess, Subject) "
                     "values (1001, 1, -1, 4, 'a'); commit;"},
          {"ANNA",
           "update ContactEditView set Subject='b', LastChanged=current_timestamp where idContact=1001;",
           {},
           kNoRights},
          {"SYSDBA", "select Subject||'|'||idEditor from Contacts where idContact=1001;", {"a|1"}}}},
        {"a common write bit lets the store pass and stamps the editor",
         {{"SYSDBA", "insert into Contacts (idContact, idAccount, ReadAccess, WriteAccess, Subject) "
                     "values (1002, 1, -1, 6, 'a'); commit;"},
          {"ANNA",
           "update ContactEditView set Subject='b', LastChanged=current_timestamp where idContact=1002;"},
          {"SYSDBA",
           "select Subject||'|'||idCreator||'|'||idEditor from Contacts where idContact=1002;",
           {"b|1|2"}}}},
        {"the last editor may store whatever the write mask",
         {{"ANNA",
           "insert into ContactEditView (idContact, idAccount, ReadAccess, WriteAccess, Subject) "
           "values (1003, 1, -1, 4, 'a'); commit;"
           "update ContactEditView set Subject='b', LastChanged=current_timestamp where idContact=1003; "
           "commit;"
           "select Subject from ContactEditView where idContact=1003;",
           {"b"}}}},
        {"a user with write mask 0 cannot store even an item of their own",
         {{"CARL",
           "insert into ContactEditView (idContact, idAccount, ReadAccess, WriteAccess, Subject) "
           "values (1004, 1, -1, -1, 'a'); commit;"
           "update ContactEditView set Subject='b', LastChanged=current_timestamp where idContact=1004;",
           {},
           kNoRights}}},
        {"deleting needs the right too",
         {{"SYSDBA", "insert into Tasks (idTask, ReadAccess, WriteAccess, Title, Calendar) "
                     "values (1005, -1, 4, 't', 1); commit;"},
          {"ANNA", "delete from TaskEditView where idTask=1005;", {}, kNoRights}}},
        {"tables behind the views stay closed",
         {{"ANNA", "update Contacts set Subject='x' where idContact=1002;", {}, "no permission for"}}},
        {"users may note their program version, nothing else in the database parameters",
         {{"ANNA",
           "update DBParams set PasswordHash=1; update DBParams set CryptoAlg=1;"
           "update DBParams set DBVersions='12.1'; commit;"
           "select DBVersion||'|'||DBVersions||'|'||coalesce(PasswordHash, 0)||'|'||coalesce(CryptoAlg, 0) "
           "from DBParams;",
           {"193|12.1|0|0"},
           "no permission for UPDATE"}}},
        {"an event needs a readable calendar",
         {{"BEN", "insert into CalendarEditView (idCalendar, idAccount, ReadAccess, WriteAccess, Name) "
                  "values (2, 1, 0, 0, 'private'); commit;"},
          {"ANNA",
           "insert into TaskEditView (idTask, ReadAccess, WriteAccess, Title, Calendar) values (1006, -1, "
           "-1, 't', 2);",
           {},
           "Calendar not exists"}}},
        {"a note needs a readable note tree",
         {{"ANNA",
           "insert into NoteEditView (idNote, ReadAccess, WriteAccess, Title, idNoteTree) values (1007, -1, "
           "-1, 'n', 99);",
           {},
           "NoteTree not exists"}}},
        {"a message needs a folder of the user",
         {{"ANNA",
           "insert into MessageView (idMessage, idFolder, Subject) values (1008, 77, 's');",
           {},
           "MailFolder not exists"}}},
    });
}

// Reads the same rows as different logins, since a view is right only if it shows a row to one
// user and hides it from another. Contact 1101 has both masks 0, so BEN sees it as its editor and
// SYSDBA through full access, while ANNA gets 0. Her TrashView count has no id filter, so no test
// sharing this database may leave an item in her trash.
TEST_F(SchemaRights, ViewsApplyTheReadRule)
{
    // Reminders 1104 and 1105 of the to-do case are used again by the dismissal case. For
    // NextReminder, ANNA first snoozes 1111 to 4 January and 1112 to 1 January, so 1112 is next.
    // After the rollback just 1111 is snoozed, to the 5th, and 1112 wins with its own time, the
    // 3rd. BEN has snoozed neither and gets 1111, due on the 2nd. The year 1990 puts both ahead of
    // the 2030 reminders above.
    runCases({
        {"a private item shows to its editor and to full-access users only",
         {{"BEN",
           "insert into ContactEditView (idContact, idAccount, ReadAccess, WriteAccess, Subject) "
           "values (1101, 1, 0, 0, 'p'); commit; select count(*) from ContactEditView where idContact=1101;",
           {"1"}},
          {"ANNA", "select count(*) from ContactEditView where idContact=1101;", {"0"}},
          {"SYSDBA", "select count(*) from ContactEditView where idContact=1101;", {"1"}}}},
        {"an item in the trash leaves other users' views and is in its editor's trash only",
         {{"BEN", "insert into ContactEditView (idContact, idAccount, ReadAccess, WriteAccess, Subject) "
                  "values (1102, 1, -1, -1, 'p'); commit;"
                  "update ContactEditView set Status=1, LastChanged=current_timestamp where idContact=1102; "
                  "commit;"},
          {"ANNA",
           "select count(*) from ContactEditView where idContact=1102; select count(*) from TrashView;",
           {"0", "0"}},
          {"BEN",
           "select count(*) from ContactEditView where idContact=1102;"
           "select ItemType||'|'||IdParent from TrashView where idItem=1102;",
           {"1", "0|0"}}}},
        {"a to-do with two active reminders is listed once, with the earlier one",
         {{"SYSDBA",
           "insert into ToDos (idToDo, ReadAccess, WriteAccess, Title, idList) values (1103, -1, -1, 't', 1);"
           "insert into Reminders (idReminder, idTask, ShowTime) values (1104, 1103, '2030-01-02 10:00');"
           "insert into Reminders (idReminder, idTask, ShowTime) values (1105, 1103, '2030-01-01 10:00'); "
           "commit;"
           "select T.idReminder||'|'||R.ItemType from ToDoFullView T join Reminders R on "
           "R.idReminder=T.idReminder "
           "where T.idToDo=1103;",
           {"1105|4"}}}},
        {"a dismissed reminder is gone for me but not for other users",
         {{"ANNA",
           "insert into ReminderUserDataView (idReminder, Status) values (1105, 2); commit;"
           "select count(*) from ReminderActiveView where idTask=1103;",
           {"1"}},
          {"BEN", "select count(*) from ReminderActiveView where idTask=1103;", {"2"}}}},
        {"a user without own column rows gets the defaults",
         {{"BEN",
           "select count(*) from FieldFullView where Visible=DefVisible and Width=DefWidth "
           "and FieldIndex=DefFieldIndex and idTable<90;",
           {"157"}}}},
        {"the next reminder is the earlier of my unsnoozed reminders and my snoozed ones",
         {{"SYSDBA",
           "insert into Tasks (idTask, ReadAccess, WriteAccess, Title, Calendar) values (1110, -1, -1, 't', "
           "1);"
           "insert into Reminders (idReminder, idTask, ShowTime) values (1111, 1110, '1990-01-02');"
           "insert into Reminders (idReminder, idTask, ShowTime) values (1112, 1110, '1990-01-03'); commit;"},
          {"ANNA",
           "insert into ReminderUserDataView (idReminder, ShowTime, Status) values (1111, '1990-01-04', 0);"
           "insert into ReminderUserDataView (idReminder, ShowTime, Status) values (1112, '1990-01-01', 0);"
           "select idReminder from NextReminder(3, 4, 0, 1); rollback;"
           "insert into ReminderUserDataView (idReminder, ShowTime, Status) values (1111, '1990-01-05', 0);"
           "select idReminder||'|'||cast(ShowTime as date) from NextReminder(3, 4, 0, 1); rollback;",
           {"1112", "1112|1990-01-03"}},
          {"BEN", "select idReminder from NextReminder(3, 4, 0, 1);", {"1111"}}}},
        {"the connection list keeps other logins and drops rows of ended processes of mine",
         {{"SYSDBA",
           "insert into Connections (idConnection, UserName, RemotePID) values (99999, 'ANNA', 1);"
           "insert into Connections (idConnection, UserName, RemotePID) values (99998, 'BEN', 1); commit;"},
          {"ANNA",
           "select UserName from Connections where idConnection in (99998, 99999);"
           "select count(*) from Connections where idConnection=current_connection;",
           {"BEN", "1"}}}},
        {"mail of one user is never shown to another",
         {{"ANNA",
           "insert into MailAccountView (idAccount, Name) values (11, 'a'); commit;"
           "select count(*) from MailAccountView where idAccount=11;",
           {"1"}},
          {"BEN", "select count(*) from MailAccountView where idAccount=11;", {"0"}}}},
    });
}
