/*
 * Runs SQL through isql while a listener is attached to the same database, and checks which events
 * each commit delivers. A case names a login, its statements, and the events that must or must not
 * arrive. A change to TagColors is added to every case, and its TAGCOLORS event tells the loop
 * that the delivery is complete. The cases run in order on one database and build on each other:
 * contact 5003 and reminder 5008 are stored by one case and used by later ones.
 */
#include "tests/db/schema/event_listener.h"
#include "tests/db/schema/schema_db.h"

#include <gtest/gtest.h>

using namespace schematest;

namespace {

class SchemaEvents : public SchemaDb
{
};

// The two lists need not cover every event: a name in neither list may arrive or not without
// failing the case.
struct EventCase
{
    const char *name;
    const char *user;
    const char *sql;
    QStringList posted;    // must arrive
    QStringList notPosted; // must not arrive with the same commit
};

} // namespace

TEST_F(SchemaEvents, CommittedChangesPostTheirEvents)
{
    // An event has to be listed here to be counted. A name used in notPosted but absent here would
    // read as 0 and pass without proving anything.
    const QStringList names = {"NOTE",         "NOTETAB",          "CONTACT",   "GROUP",      "TASK",
                               "TODO",         "CATEGORY",         "TAGCOLORS", "ATTACHMENT", "REMINDER",
                               "CONTACTFIELD", "CONTACTDATEFIELD", "CALENDAR"};
    // Attached before the first statement runs, so that no commit of the cases is missed.
    EventListener listener(root().path(), root().path() + QStringLiteral("/lock"), dbPath(), names);
    ASSERT_TRUE(listener.isValid()) << listener.error().toStdString();

    // Every case also stores a tag colour, so a delivery always comes and absent events show as 0.
    const std::vector<EventCase> cases = {
        {"new note and page",
         "ANNA",
         "insert into NoteEditView (idNote, ReadAccess, WriteAccess, Title, idNoteTree) values (5001, -1, "
         "-1, 'n', 1);"
         "insert into NoteTabEditView (idNoteTab, idNote, ReadAccess, WriteAccess, Name) "
         "values (5002, 5001, -1, -1, 'p');",
         {"NOTE", "NOTETAB"},
         {"CONTACT", "TASK"}},
        {"stored contact",
         "SYSDBA",
         "insert into Contacts (idContact, idAccount, ReadAccess, WriteAccess) values (5003, 1, -1, -1);",
         {"CONTACT"},
         {"GROUP"}},
        {"change of a column that is not checked",
         "SYSDBA",
         "update Contacts set CollAdr=1 where idContact=5003;",
         {},
         {"CONTACT"}},
        {"to-do shown in the calendar",
         "SYSDBA",
         "insert into ToDos (idToDo, ReadAccess, WriteAccess, Title, idList, ShowInSch) values (5004, -1, "
         "-1, 't', 1, 1);",
         {"TODO", "TASK"},
         {}},
        {"to-do kept out of the calendar",
         "SYSDBA",
         "insert into ToDos (idToDo, ReadAccess, WriteAccess, Title, idList, ShowInSch) values (5005, -1, "
         "-1, 't', 1, 0);",
         {"TODO"},
         {"TASK"}},
        {"deleted event",
         "SYSDBA",
         "insert into Tasks (idTask, ReadAccess, WriteAccess, Title, Calendar) values (5006, -1, -1, 't', "
         "1); commit;"
         "delete from Tasks where idTask=5006;",
         {"TASK"},
         {"TODO"}},
        {"recoloured category",
         "SYSDBA",
         "update Categories set Color=1 where idCategory=1;",
         {"CATEGORY"},
         {}},
        {"attachment and reminder",
         "SYSDBA",
         "insert into Attachments (idAttachment, idParent, FileName) values (5007, 5003, 'f');"
         "insert into Reminders (idReminder, idTask, ShowTime) values (5008, 5003, '2030-01-01');",
         {"ATTACHMENT", "REMINDER"},
         {}},
        {"snoozed reminder",
         "BEN",
         "insert into ReminderUserDataView (idReminder, Status) values (5008, 0);",
         {"REMINDER"},
         {"ATTACHMENT"}},
        {"date field that changes its look in the calendar",
         "SYSDBA",
         "update ContactFields set ShowAtBottom=0 where idField=15;",
         {"CONTACTDATEFIELD"},
         {"CONTACTFIELD"}},
        {"renamed calendar",
         "SYSDBA",
         "update Calendars set Name='x', LastChanged=current_timestamp where idCalendar=1;",
         {"CALENDAR"},
         {}},
        {"rolled back change",
         "SYSDBA",
         "insert into Categories (idCategory, Color) values (5009, 1); rollback;",
         {},
         {"CATEGORY"}},
    };
    // Counts up so that each case writes a new colour to the one 'marker' row, which therefore
    // really changes each time.
    int marker = 0;
    for (const EventCase &c : cases) {
        SCOPED_TRACE(c.name);
        // The marker is appended directly, so the SQL of a case must end with ";". After a case's
        // own rollback, the marker starts a new transaction and is committed alone.
        const IsqlResult r = exec(
            QString::fromUtf8(c.sql) +
                QStringLiteral("update or insert into TagColors (Tag, Color) values ('marker', %1); commit;")
                    .arg(++marker),
            QString::fromLatin1(c.user));
        ASSERT_TRUE(r.err.isEmpty()) << r.err.toStdString();
        // A case that commits twice is delivered in two parts: add them up until the marker came.
        std::map<QString, unsigned> counts;
        // In the "deleted event" case the insert and the delete commit separately. The first
        // delivery may hold just TASK, so the loop waits again until TAGCOLORS is there, at most
        // five times.
        for (int part = 0; part < 5 && counts["TAGCOLORS"] == 0; ++part)
            for (const auto &[name, n] : listener.waitForCounts(10000))
                counts[name] += n;
        // Without the marker, a count of 0 would not show that an event was held back.
        ASSERT_GE(counts["TAGCOLORS"], 1u) << "no delivery";
        for (const QString &name : c.posted)
            EXPECT_GE(counts[name], 1u) << name.toStdString();
        // Indexing the map yields 0 for a name that was never delivered.
        for (const QString &name : c.notPosted)
            EXPECT_EQ(counts[name], 0u) << name.toStdString();
    }
}
