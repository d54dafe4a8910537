#pragma once

// Item rows written with plain SQL, for tests of code that works on rows by id: the kinds' own
// classes are not needed, and every tag-bearing kind (messages included) can be made the same way.
// The containers the schema's triggers insist on (note tree, to-do list, calendar, mail account and
// folder) are made once per fixture.

#include "items/core/item_types.h"

#include "db/db_connection.h"
#include "db/engine/ib_sql.h"
#include "db/engine/ib_xsqlda.h"

#include <QString>

#include <stdexcept>

struct PlainRow
{
    QString tags;
    int status = 0;
    qint64 readAccess = -1;
    qint64 writeAccess = -1;
    qint64 parent = 0;
    bool collected = false;
};

class PlainRows
{
public:
    explicit PlainRows(TDB &db) : m_db(db)
    {
        // Other tests seed the id generator with fixed values; ids repeated from an earlier run of
        // that sequence would meet rows it left in the shared database.
        SeedRandom64();
        m_tree = container("insert into NoteTrees (idNoteTree,idAccount,ReadAccess,WriteAccess,Name) "
                           "values(:P0,1,-1,-1,'Tree')",
                           itNoteTree);
        m_list = container("insert into ToDoLists (idToDoList,idAccount,ReadAccess,WriteAccess,Name) "
                           "values(:P0,1,-1,-1,'List')",
                           itToDoList);
        m_calendar = container("insert into Calendars (idCalendar,idAccount,ReadAccess,WriteAccess,Name) "
                               "values(:P0,1,-1,-1,'Home')",
                               itCalendar);
        m_account = RandomIntNotBelow(1000);
        m_db.ExecWriteSQL(1, QStringLiteral("insert into MailAccounts (idAccount) values(:P0)"), m_account,
                          false);
        m_folder =
            container("insert into MailFolders (idFolder,idParent,idAccount,Name) values(:P0,0,:P1,'Inbox')",
                      itMailFolder, m_account);
    }

    qint32 account() const { return m_account; }
    qint32 folder() const { return qint32(m_folder); }

    // A new row of the kind; its id.
    qint64 insert(TItemType kind, const PlainRow &row = {})
    {
        const qint64 id = NewItemID(kind);
        // The table, the columns beyond the shared ones and their fixed values.
        QString table, extra;
        switch (kind) {
        case itContact:
            table = QStringLiteral("Contacts");
            extra = QStringLiteral(",idAccount,CollAdr|,1,") + QLatin1Char(row.collected ? '1' : '0');
            break;
        case itContGroup:
            table = QStringLiteral("Groups");
            extra = QStringLiteral(",idAccount,CollAdr|,1,") + QLatin1Char(row.collected ? '1' : '0');
            break;
        case itNote:
            table = QStringLiteral("Notes");
            extra = QStringLiteral(",idNoteTree|,") + QString::number(m_tree);
            break;
        case itTask:
            table = QStringLiteral("Tasks");
            extra = QStringLiteral(",Calendar|,") + QString::number(m_calendar);
            break;
        case itToDo:
            table = QStringLiteral("ToDos");
            extra = QStringLiteral(",idList|,") + QString::number(m_list);
            break;
        case itPassEntry:
            table = QStringLiteral("PassEntries");
            extra = QStringLiteral("|");
            break;
        case itMessage: {
            m_db.StartTransaction(1);
            TSQL *q = m_db.PrepareWriteSQL(
                1,
                QStringLiteral("insert into Messages (idMessage,idFolder,idAccount,Status,Tags,LastChanged) "
                               "values(:P0,:P1,:P2,:P3,:P4,:P5)"));
            q->Params()[0].SetAsInt64(id);
            q->Params()[1].SetAsInteger(folder());
            q->Params()[2].SetAsInteger(m_account);
            q->Params()[3].SetAsShort(short(row.status));
            q->Params()[4].SetAsUTF8String(row.tags);
            q->Params()[5].SetAsDateTime(OldStamp);
            q->ExecQuery();
            m_db.CommitTransaction(1);
            return id;
        }
        default:
            throw std::logic_error("no plain row for this kind");
        }
        const bool hasParent = *ItemParentFields[kind] != 0;
        const QString sql =
            QStringLiteral("insert into %1 (%2,ReadAccess,WriteAccess,Status,Tags,LastChanged%3%4) "
                           "values(:P0,:P1,:P2,:P3,:P4,:P5%5%6)")
                .arg(table, QLatin1String(ItemIDFields[kind]),
                     hasParent ? QStringLiteral(",idParent") : QString(), extra.section(u'|', 0, 0),
                     hasParent ? QStringLiteral(",:P6") : QString(), extra.section(u'|', 1));
        m_db.StartTransaction(1);
        TSQL *q = m_db.PrepareWriteSQL(1, sql);
        q->Params()[0].SetAsInt64(id);
        q->Params()[1].SetAsInt64(row.readAccess);
        q->Params()[2].SetAsInt64(row.writeAccess);
        q->Params()[3].SetAsShort(short(row.status));
        q->Params()[4].SetAsUTF8String(row.tags);
        q->Params()[5].SetAsDateTime(OldStamp);
        if (hasParent)
            q->Params()[6].SetAsInt64(row.parent);
        q->ExecQuery();
        m_db.CommitTransaction(1);
        return id;
    }

    // A stamp far in the past, so that any write that touches LastChanged shows.
    static constexpr TDateTime OldStamp = 36526; // 2000-01-01

private:
    qint64 container(const char *sql, TItemType kind, qint64 account = 0)
    {
        const qint64 id = NewItemID(kind);
        m_db.StartTransaction(1);
        TSQL *q = m_db.PrepareWriteSQL(1, QString::fromLatin1(sql));
        q->Params()[0].SetAsInt64(id);
        if (account)
            q->Params()[1].SetAsInt64(account);
        q->ExecQuery();
        m_db.CommitTransaction(1);
        return id;
    }

    TDB &m_db;
    qint64 m_tree = 0, m_list = 0, m_calendar = 0, m_folder = 0;
    qint32 m_account = 0;
};
