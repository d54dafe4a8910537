/*
 * Feeds tables of SQL steps to a real database and compares the printed rows, to pin down what the
 * schema does beyond the statement it was given: history rows, removals that spread, and parents
 * and masks that are adjusted. Rows that a step commits stay in the database, so the cases keep to
 * separate item ids: 2001 to 2009, 3001 to 3063 and 4001 to 4062. Id 1 for a calendar, note tree
 * or to-do list means the containers from testUsersScript. SYSDBA steps seed base tables directly,
 * while ANNA and BEN go through the views granted to them.
 */
#include "tests/db/schema/schema_cases.h"

#include <gtest/gtest.h>

using namespace schematest;

namespace {
// Adds nothing to SchemaCases; it gives the tests below their suite name. Through the base classes
// GoogleTest calls SetUpTestSuite before the first test, which copies or builds the database, and
// SetUp before each test, which fails the test before its body runs if that went wrong. The
// database path is static, so tests run in one process work on the same file and see each other's
// committed rows, while a test in a process of its own starts from a fresh database. A new case
// therefore needs ids that no other case uses.
class SchemaCascades : public SchemaCases
{
};
} // namespace

// The first five cases store an item, commit, change it through an edit view and then read its
// history. The expected rows hold the values from before the update, such as 'old' where the item
// now says 'new', so a history row written from the new values would fail. The row lists also fix
// the number of versions: the queries filter by the item's id and nothing else, so one version too
// many shows up as an extra row. The last case looks at how versions of a note and of its pages
// hang together.
TEST_F(SchemaCascades, StoringAVersionedColumnWritesTheOldValuesToHistory)
{
    // The contact case updates twice in one transaction, the second time only LastChanged, and
    // still expects the single row old|1|-1. In the to-do case the insert gives no Completion, so
    // coalesce turns the null into -1; without it the null would swallow the whole joined row. The
    // password entry runs as ANNA and expects 2 as idEditor, where the contact changed by SYSDBA
    // expects 1. For the note, one update matches pages 2007, 2008 and 2009, yet HistNotes must
    // count 1, and the row with the highest idHistory must own the pages a, b and c.
    runCases({
        {"contact",
         {{"SYSDBA",
           "insert into Contacts (idContact, idAccount, ReadAccess, WriteAccess, Subject) values (2001, 1, "
           "-1, -1, 'old');"
           "commit; update ContactEditView set Subject='new', LastChanged=current_timestamp where "
           "idContact=2001;"
           "update ContactEditView set LastChanged=current_timestamp where idContact=2001; commit;"
           "select Subject||'|'||idEditor||'|'||ReadAccess from HistContacts where idContact=2001;",
           {"old|1|-1"}}}},
        {"group",
         {{"SYSDBA",
           "insert into Groups (idContact, idAccount, ReadAccess, WriteAccess, Subject) values (2002, 1, -1, "
           "-1, 'old');"
           "commit; update GroupEditView set Subject='new', LastChanged=current_timestamp where "
           "idContact=2002; commit;"
           "select Subject from HistGroups where idContact=2002;",
           {"old"}}}},
        {"event",
         {{"SYSDBA",
           "insert into Tasks (idTask, ReadAccess, WriteAccess, Title, Calendar, Priority) values (2003, -1, "
           "-1, 'old', 1, 2);"
           "commit; update TaskEditView set Title='new', LastChanged=current_timestamp where idTask=2003; "
           "commit;"
           "select Title||'|'||Priority||'|'||Calendar from HistTasks where idTask=2003;",
           {"old|2|1"}}}},
        {"to-do",
         {{"SYSDBA",
           "insert into ToDos (idToDo, ReadAccess, WriteAccess, Title, idList) values (2004, -1, -1, 'old', "
           "1);"
           "commit; update ToDoEditView set Completion=50, LastChanged=current_timestamp where idToDo=2004; "
           "commit;"
           "select Title||'|'||coalesce(Completion, -1) from HistToDos where idToDo=2004;",
           {"old|-1"}}}},
        {"password entry",
         {{"ANNA",
           "insert into PassEntryEditView (idPassEntry, ReadAccess, WriteAccess, Subject, IconIndex) "
           "values (2005, 2, 2, 'old', 3); commit;"
           "update PassEntryEditView set Subject='new', LastChanged=current_timestamp where "
           "idPassEntry=2005; commit;"
           "select Subject||'|'||IconIndex||'|'||idEditor from HistPassEntryView where idPassEntry=2005;",
           {"old|3|2"}}}},
        {"three pages of a note stored in one transaction make one note version",
         {{"SYSDBA",
           "insert into Notes (idNote, ReadAccess, WriteAccess, Title, idNoteTree) values (2006, -1, -1, "
           "'n', 1);"
           "insert into NoteTabs (idNoteTab, idNote, ReadAccess, WriteAccess, Name) values (2007, 2006, -1, "
           "-1, 'a');"
           "insert into NoteTabs (idNoteTab, idNote, ReadAccess, WriteAccess, Name) values (2008, 2006, -1, "
           "-1, 'b');"
           "insert into NoteTabs (idNoteTab, idNote, ReadAccess, WriteAccess, Name) values (2009, 2006, -1, "
           "-1, 'c');"
           "commit; update NoteTabEditView set Text='x', LastChanged=current_timestamp where idNote=2006; "
           "commit;"
           "select count(*) from HistNotes where idNote=2006;"
           "select Name from HistNoteTabs where idNoteHistory="
           "(select max(idHistory) from HistNotes where idNote=2006) order by Name;",
           {"1", "a", "b", "c"}}}},
    });
}

// Each case builds an item with rows that depend on it, commits, deletes or changes the item and
// reads what is left. Where several tables are checked, scalar subqueries are joined with | and
// selected from rdb$database, which holds exactly one row, so one printed line covers them all and
// the position of a number tells which table kept rows. Not everything is expected to vanish: rows
// using a deleted category stay with that field set to 0, a task of a deleted account stays with
// Status 1, and an occurrence with Status 0 outlives its series master.
TEST_F(SchemaCascades, DeletingRemovesWhatBelongsToTheItem)
{
    // Notes 3012 and 3013 are stored with idNoteTree 0 but below 3011, and the count of 3 shows
    // that they take tree 3010 from their parent, so deleting the tree reaches all levels. An
    // event keeps its reminder at Completion 50 and loses it at 100. The mail folder case counts
    // whole views, so any other folder, message or address visible to ANNA there would break it.
    // In the sync case -2 on folder 3053 turns 3054 to -1 and drops message 3055; folder 3056,
    // added below 3053 with 1, reads back -1 and is rolled back.
    runCases({
        {"contact with attachment, reminder, link, order row and history",
         {{"SYSDBA",
           "insert into Contacts (idContact, idAccount, ReadAccess, WriteAccess, Subject) values (3001, 1, "
           "-1, -1, 'a');"
           "insert into Attachments (idAttachment, idParent, FileName) values (3002, 3001, 'f');"
           "insert into Reminders (idReminder, idTask, ShowTime) values (3003, 3001, '2030-01-01');"
           "insert into ReminderUserData (idReminder, ShowTime, Status) values (3003, '2030-01-02', 0);"
           "insert into Links (idLink, idItem, Link) values (3004, 3001, 'x');"
           "insert into Indices (idParent, idItem, ItemIndex) values (1, 3001, 0); commit;"
           "update Contacts set Subject='b', LastChanged=current_timestamp where idContact=3001; commit;"
           "delete from ContactEditView where idContact=3001; commit;"
           "select (select count(*) from Attachments where idParent=3001)"
           "||'|'||(select count(*) from Reminders where idTask=3001)"
           "||'|'||(select count(*) from ReminderUserData where idReminder=3003)"
           "||'|'||(select count(*) from Links where idItem=3001)"
           "||'|'||(select count(*) from Indices where idItem=3001)"
           "||'|'||(select count(*) from HistContacts where idContact=3001) from rdb$database;",
           {"0|0|0|0|0|0"}}}},
        {"note tree with nested notes and their pages",
         {{"SYSDBA",
           "insert into NoteTrees (idNoteTree, idAccount, ReadAccess, WriteAccess, Name) values (3010, 1, "
           "-1, -1, 't');"
           "insert into Notes (idNote, ReadAccess, WriteAccess, Title, idNoteTree) values (3011, -1, -1, "
           "'a', 3010);"
           "insert into Notes (idNote, idParent, ReadAccess, WriteAccess, Title, idNoteTree) values (3012, "
           "3011, -1, -1, 'b', 0);"
           "insert into Notes (idNote, idParent, ReadAccess, WriteAccess, Title, idNoteTree) values (3013, "
           "3012, -1, -1, 'c', 0);"
           "insert into NoteTabs (idNoteTab, idNote, ReadAccess, WriteAccess, Name) values (3014, 3013, -1, "
           "-1, 'p');"
           "insert into NoteTreeUserData (idNoteTree, TreeIndex) values (3010, 0); commit;"
           "select count(*) from Notes where idNoteTree=3010;"
           "delete from NoteTreeEditView where idNoteTree=3010; commit;"
           "select (select count(*) from Notes where idNote between 3011 and 3013)"
           "||'|'||(select count(*) from NoteTabs where idNoteTab=3014)"
           "||'|'||(select count(*) from NoteTreeUserData where idNoteTree=3010) from rdb$database;",
           {"3", "0|0|0"}}}},
        {"a deleted category is cleared where it was used",
         {{"SYSDBA",
           "insert into Categories (idCategory, Name, Color) values (3020, 'c', 1);"
           "insert into Tasks (idTask, ReadAccess, WriteAccess, Title, Calendar, Category) values (3021, -1, "
           "-1, 't', 1, 3020);"
           "insert into ToDos (idToDo, ReadAccess, WriteAccess, Title, idList, Category) values (3022, -1, "
           "-1, 't', 1, 3020);"
           "insert into ContactFields (idField, Name, TaskCategory) values (3023, 'f', 3020); commit;"
           "select ItemCount from CategoryItemCount(3020);"
           "delete from Categories where idCategory=3020; commit;"
           "select (select Category from Tasks where idTask=3021)||'|'||(select Category from ToDos where "
           "idToDo=3022)"
           "||'|'||(select TaskCategory from ContactFields where idField=3023) from rdb$database;",
           {"2", "0|0|0"}}}},
        {"a finished event loses its reminders",
         {{"SYSDBA",
           "insert into Tasks (idTask, ReadAccess, WriteAccess, Title, Calendar) values (3030, -1, -1, 't', "
           "1);"
           "insert into Reminders (idReminder, idTask, ShowTime) values (3031, 3030, '2030-01-01'); commit;"
           "update TaskEditView set Completion=50, LastChanged=current_timestamp where idTask=3030; commit;"
           "select count(*) from Reminders where idTask=3030;"
           "update TaskEditView set Completion=100, LastChanged=current_timestamp where idTask=3030; commit;"
           "select count(*) from Reminders where idTask=3030;",
           {"1", "0"}}}},
        {"emptying a series master from the trash takes its occurrences in the trash",
         {{"SYSDBA",
           "insert into Tasks (idTask, idParent, ReadAccess, WriteAccess, Title, Calendar, Status) values "
           "(3040, 3040, -1, -1, 'm', 1, 1);"
           "insert into Tasks (idTask, idParent, ReadAccess, WriteAccess, Title, Calendar, Status) values "
           "(3041, 3040, -1, -1, 'o', 1, 1);"
           "insert into Tasks (idTask, idParent, ReadAccess, WriteAccess, Title, Calendar, Status) values "
           "(3042, 3040, -1, -1, 'o', 1, 0);"
           "insert into RepeatInfo (idTask, RepeatType) values (3040, 1); commit;"
           "delete from TaskEditView where idTask=3040; commit;"
           "select idTask from Tasks where idTask between 3040 and 3042;"
           "select count(*) from RepeatInfo where idTask=3040;",
           {"3042", "0"}}}},
        {"deleting a mail folder takes its subfolders and messages",
         {{"ANNA",
           "insert into MailAccountView (idAccount, Name) values (31, 'a');"
           "insert into MailFolderView (idFolder, idParent, idAccount, Name) values (3050, 0, 31, 'in');"
           "insert into MailFolderView (idFolder, idParent, idAccount, Name) values (3051, 3050, 31, 'sub');"
           "insert into MessageView (idMessage, idFolder, Subject) values (3052, 3051, 's');"
           "insert into MessageEmailView (idMessage, Email, EmailType) values (3052, 'a@b', 0); commit;"
           "delete from MailFolderView where idFolder=3050; commit;"
           "select (select count(*) from MailFolderView)||'|'||(select count(*) from MessageView)"
           "||'|'||(select count(*) from MessageEmailView) from rdb$database;",
           {"0|0|0"}}}},
        {"folders below a folder kept out of sync are kept out too, and lose their mail",
         {{"BEN",
           "insert into MailAccountView (idAccount, Name) values (32, 'a');"
           "insert into MailFolderView (idFolder, idParent, idAccount, Name, SyncType) values (3053, 0, 32, "
           "'p', 1);"
           "insert into MailFolderView (idFolder, idParent, idAccount, Name, SyncType) values (3054, 3053, "
           "32, 'c', 1);"
           "insert into MessageView (idMessage, idFolder, Subject) values (3055, 3054, 's'); commit;"
           "update MailFolderView set SyncType=-2 where idFolder=3053; commit;"
           "select SyncType from MailFolderView where idFolder=3054; select count(*) from MessageView "
           "where idMessage=3055;"
           "insert into MailFolderView (idFolder, idParent, idAccount, Name, SyncType) values (3056, 3053, "
           "32, 'n', 1);"
           "select SyncType from MailFolderView where idFolder=3056; rollback;",
           {"-1", "0", "-1"}}}},
        {"deleting an account takes its containers and items",
         {{"SYSDBA",
           "insert into Accounts (idAccount, Name) values (3060, 'sync');"
           "insert into Calendars (idCalendar, idAccount, ReadAccess, WriteAccess) values (3061, 3060, -1, "
           "-1);"
           "insert into Contacts (idContact, idAccount, ReadAccess, WriteAccess) values (3062, 3060, -1, -1);"
           "insert into Tasks (idTask, ReadAccess, WriteAccess, Title, Calendar) values (3063, -1, -1, 't', "
           "3061); commit;"
           "delete from Accounts where idAccount=3060; commit;"
           "select (select count(*) from Calendars where idCalendar=3061)||'|'||(select count(*) from "
           "Contacts "
           "where idContact=3062)||'|'||(select Status from Tasks where idTask=3063) from rdb$database;",
           {"0|0|1"}}}},
    });
}

// Except in the last case, the database is expected to adjust parents and masks rather than refuse
// the statement: a cycle or a missing parent leaves idParent at 0, and since those steps name no
// error, runCases also demands that none is reported. Masks are bit sets, with 2 for ANNA, 4 for
// BEN and 8 for CARL, so 6 means ANNA and BEN, and -1 has every bit set. A step has one login, so
// cases about two users alternate steps, and each step sees what the earlier ones committed.
TEST_F(SchemaCascades, TreesStayFreeOfCyclesAndKeepTheirMasksConsistent)
{
    // Group 4001 is moved below 4003, its own grandchild, and must stay at 0 while SelectSubGroups
    // still lists 4002 and 4003. In the first mask case a child with 6 widens its parent from 2 to
    // 6; setting the parent to 4 then cuts the child to 4. When ANNA sets note 4040 to 0, BEN's
    // sub-note 4041 ends with Status 1, idParent 0 and idEditor 3. In the last case to-do 4051 has
    // WriteAccess 4, which lacks ANNA's bit 2, so moving its parent 4050 fails with kNoRights
    // although 4050 itself has every bit set.
    runCases({
        {"a group moved under its own descendant stays at the top",
         {{"SYSDBA",
           "insert into Groups (idContact, idAccount, ReadAccess, WriteAccess) values (4001, 1, -1, -1);"
           "insert into Groups (idContact, idParent, idAccount, ReadAccess, WriteAccess) values (4002, 4001, "
           "1, -1, -1);"
           "insert into Groups (idContact, idParent, idAccount, ReadAccess, WriteAccess) values (4003, 4002, "
           "1, -1, -1);"
           "commit; update GroupEditView set idParent=4003 where idContact=4001; commit;"
           "select idContact||'|'||idParent from Groups where idContact between 4001 and 4003 order by "
           "idContact;"
           "select IdItem from SelectSubGroups(4001);",
           {"4001|0", "4002|4001", "4003|4002", "4002", "4003"}}}},
        {"a to-do under a missing parent goes to the top of the list",
         {{"SYSDBA",
           "insert into ToDos (idToDo, idParent, ReadAccess, WriteAccess, Title, idList) values (4010, 999, "
           "-1, -1, 't', 1);"
           "select idParent from ToDos where idToDo=4010; rollback;",
           {"0"}}}},
        {"a child narrows to its parent and widens a parent that shows to fewer users",
         {{"SYSDBA",
           "insert into Groups (idContact, idAccount, ReadAccess, WriteAccess) values (4020, 1, 2, 2);"
           "insert into Groups (idContact, idParent, idAccount, ReadAccess, WriteAccess) values (4021, 4020, "
           "1, 6, 6);"
           "commit; select ReadAccess from Groups where idContact=4020;"
           "update GroupEditView set ReadAccess=4, LastChanged=current_timestamp where idContact=4020; "
           "commit;"
           "select ReadAccess from Groups where idContact=4021;",
           {"6", "4"}}}},
        {"a top-level note widens its note tree, and its pages take the note's masks",
         {{"SYSDBA",
           "insert into NoteTrees (idNoteTree, idAccount, ReadAccess, WriteAccess) values (4030, 1, 2, 2);"
           "insert into Notes (idNote, ReadAccess, WriteAccess, Title, idNoteTree) values (4031, 2, 2, 'n', "
           "4030);"
           "insert into NoteTabs (idNoteTab, idNote, ReadAccess, WriteAccess, Name) values (4032, 4031, 2, "
           "2, 'p');"
           "commit; update NoteEditView set ReadAccess=6, WriteAccess=6, LastChanged=current_timestamp "
           "where idNote=4031; commit;"
           "select ReadAccess||'|'||WriteAccess from NoteTrees where idNoteTree=4030;"
           "select ReadAccess||'|'||WriteAccess from NoteTabs where idNoteTab=4032;",
           {"6|6", "6|6"}}}},
        {"a narrowed to-do list narrows every to-do in it, parents with children too",
         {{"SYSDBA",
           "insert into ToDoLists (idToDoList, idAccount, ReadAccess, WriteAccess) values (4060, 1, -1, -1);"
           "insert into ToDos (idToDo, ReadAccess, WriteAccess, Title, idList) values (4061, -1, -1, 'p', "
           "4060);"
           "insert into ToDos (idToDo, idParent, ReadAccess, WriteAccess, Title, idList) "
           "values (4062, 4061, -1, -1, 'c', 4060); commit;"
           "update ToDoListEditView set ReadAccess=2, WriteAccess=2, LastChanged=current_timestamp "
           "where idToDoList=4060; commit;"
           "select idToDo||'|'||ReadAccess||'|'||WriteAccess from ToDos where idToDo in (4061, 4062) order "
           "by idToDo;",
           {"4061|2|2", "4062|2|2"}}}},
        {"making a shared note private sends another user's private sub-note to that user's trash",
         {{"ANNA", "insert into NoteEditView (idNote, ReadAccess, WriteAccess, Title, idNoteTree) "
                   "values (4040, -1, -1, 'shared', 1); commit;"},
          {"BEN", "insert into NoteEditView (idNote, idParent, ReadAccess, WriteAccess, Title, idNoteTree) "
                  "values (4041, 4040, 0, 0, 'mine', 1); commit;"},
          {"ANNA",
           "update NoteEditView set ReadAccess=0, LastChanged=current_timestamp where idNote=4040; commit;"},
          {"BEN",
           "select Status||'|'||idParent||'|'||idEditor from NoteEditView where idNote=4041;"
           "select ItemType from TrashView where idItem=4041;",
           {"1|0|3", "2"}}}},
        {"moving a subtree needs the right on every item in it",
         {{"BEN", "insert into ToDoEditView (idToDo, ReadAccess, WriteAccess, Title, idList) values (4050, "
                  "-1, -1, 'top', 1);"
                  "insert into ToDoEditView (idToDo, idParent, ReadAccess, WriteAccess, Title, idList) "
                  "values (4051, 4050, -1, 4, 'child', 1); commit;"},
          {"ANNA",
           "insert into ToDoEditView (idToDo, ReadAccess, WriteAccess, Title, idList) values (4052, -1, -1, "
           "'x', 1);"
           "commit; update ToDoEditView set idParent=4052 where idToDo=4050;",
           {},
           kNoRights}}},
    });
}
