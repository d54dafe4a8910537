#pragma once

// Rows written straight through the edit views for tests of the database-wide item operations
// (history, trash, all-items lists): the schema's triggers stamp users, keep earlier versions and
// take dependent rows along, exactly as for rows the item classes write.

#include "items/core/item_types.h"

#include "db/db_connection.h"
#include "db/engine/ib_sql.h"
#include "db/engine/ib_xsqlda.h"

#include <QString>
#include <QVariant>

#include <initializer_list>

namespace bookkeeping {

// Runs Text in its own write transaction with the values bound in order (qint64, int, QString as
// UTF-8, double as a date-time, QByteArray as bytes).
inline void exec(TDB &db, const QString &Text, std::initializer_list<QVariant> Values)
{
    db.StartTransaction(1);
    TSQL *sql = db.PrepareWriteSQL(1, Text);
    int i = 0;
    for (const QVariant &v : Values) {
        TIBXSQLVAR &p = sql->Params()[i++];
        switch (v.typeId()) {
        case QMetaType::LongLong:
            p.SetAsInt64(v.toLongLong());
            break;
        case QMetaType::Int:
            p.SetAsInteger(v.toInt());
            break;
        case QMetaType::Double:
            p.SetAsDateTime(v.toDouble());
            break;
        case QMetaType::QByteArray:
            p.SetAsBytes(v.toByteArray());
            break;
        default:
            p.SetAsUTF8String(v.toString());
        }
    }
    sql->ExecQuery();
    db.CommitTransaction(1);
}

inline qint64 calendar(TDB &db, qint32 account = 1)
{
    const qint64 id = NewItemID(itCalendar);
    exec(db,
         QStringLiteral(
             "insert into CalendarEditView (idCalendar,idAccount,ReadAccess,WriteAccess,Name,LastChanged) "
             "values(:P0,:P1,-1,-1,'Calendar',current_timestamp)"),
         {id, account});
    return id;
}

inline qint64 contact(TDB &db, const QString &Subject, qint64 ReadAccess = -1)
{
    const qint64 id = NewItemID(itContact);
    exec(db,
         QStringLiteral(
             "insert into ContactEditView (idContact,idAccount,ReadAccess,WriteAccess,Created,LastChanged,"
             "Subject) values(:P0,1,:P1,-1,current_timestamp,current_timestamp,:P2)"),
         {id, ReadAccess, Subject});
    return id;
}

inline qint64 passEntry(TDB &db, const QString &Subject)
{
    const qint64 id = NewItemID(itPassEntry);
    exec(db,
         QStringLiteral(
             "insert into PassEntryEditView (idPassEntry,ReadAccess,WriteAccess,Created,LastChanged,"
             "Subject) values(:P0,-1,-1,current_timestamp,current_timestamp,:P1)"),
         {id, Subject});
    return id;
}

// An event; Parent 0 for a single event, its own id for a series head, the head for an occurrence.
inline qint64 event(TDB &db, qint64 Calendar, const QString &Title, qint64 Parent = 0, bool OwnParent = false)
{
    const qint64 id = NewItemID(itTask);
    exec(db,
         QStringLiteral(
             "insert into TaskEditView (idTask,idParent,Calendar,ReadAccess,WriteAccess,Created,"
             "LastChanged,Title,StartTime,EndTime,Repeating) values(:P0,:P1,:P2,-1,-1,current_timestamp,"
             "current_timestamp,:P3,current_timestamp,current_timestamp,:P4)"),
         {id, OwnParent ? id : Parent, Calendar, Title, OwnParent ? 1 : 0});
    return id;
}

// A note in a note tree of its own.
inline qint64 note(TDB &db, const QString &Title)
{
    const qint64 tree = NewItemID(itNoteTree);
    exec(db,
         QStringLiteral(
             "insert into NoteTreeEditView (idNoteTree,idAccount,ReadAccess,WriteAccess,Name,LastChanged) "
             "values(:P0,1,-1,-1,'Tree',current_timestamp)"),
         {tree});
    const qint64 id = NewItemID(itNote);
    exec(db,
         QStringLiteral(
             "insert into NoteEditView (idNote,idNoteTree,ReadAccess,WriteAccess,Created,LastChanged,Title) "
             "values(:P0,:P1,-1,-1,current_timestamp,current_timestamp,:P2)"),
         {id, tree, Title});
    return id;
}

inline qint64 notePage(TDB &db, qint64 Note, const QString &Name)
{
    const qint64 id = NewItemID(itNoteTab);
    exec(db,
         QStringLiteral(
             "insert into NoteTabEditView (idNoteTab,idNote,ReadAccess,WriteAccess,Created,LastChanged,"
             "Name,Text) values(:P0,:P1,-1,-1,current_timestamp,current_timestamp,:P2,'text')"),
         {id, Note, Name});
    return id;
}

// Moves a row to the trash the way the item lists do, Days days ago.
inline void trash(TDB &db, qint64 ID, int DaysAgo = 0)
{
    const TItemType kind = ItemTypeOfID(ID);
    exec(db,
         QStringLiteral("update %1 set Status=1,Deleted=dateadd(-%3 day to current_timestamp),Path='Folder' "
                        "where %2=:P0")
             .arg(QLatin1String(ItemEditViews[kind]), QLatin1String(ItemIDFields[kind]))
             .arg(DaysAgo),
         {ID});
}

inline bool exists(TDB &db, qint64 ID)
{
    const TItemType kind = ItemTypeOfID(ID);
    // Read past the edit view: a row the view hides still counts.
    static const char *const tables[ItemTypeCount] = {
        "Contacts",  "Groups",    "Notes", "Tasks", "ToDos",       "Attachments",
        "NoteTabs",  "Messages",  "",      "",      "PassEntries", "PassGroups",
        "NoteTrees", "ToDoLists", "",      "",      "Anchors",     "Calendars"};
    return db.ReadFieldAsInteger(QStringLiteral("select 1 from %1 where %2=:P0")
                                     .arg(QLatin1String(tables[kind]), QLatin1String(ItemIDFields[kind])),
                                 ID) == 1;
}

} // namespace bookkeeping
