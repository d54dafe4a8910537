/*
 * Turns an item's access state and its place in a series into icon numbers. The access icon comes
 * from the item's own flags, while the last-occurrence icon of an event needs the end date stored
 * with the series head. For a list, the caller passes its rows to Want first and then asks
 * RecurrenceIconIndex with the same TSeriesEndDates; the first EndsOn that misses reads for the
 * noted series together, and later answers come from the kept hashes.
 */
#include "items/modules/item_icons.h"

#include "items/modules/base_task.h"
#include "items/modules/event.h"
#include "items/modules/recurrence.h"
#include "items/modules/todo.h"

#include "items/core/categories.h"
#include "items/core/item_list.h"

#include "db/db_connection.h"
#include "db/engine/ib_sql.h"
#include "db/engine/ib_xsqlda.h"

#include <cmath>

int AccessIconIndex(TQRVLItem *Item, bool NoChildCheck)
{
    if (!Item)
        return -1;
    // Tested before the private status, so a private event in a read-only calendar gets no access
    // icon either.
    if (auto *task = dynamic_cast<TBaseTask *>(Item))
        if (task->Category().ReadOnly() || task->CalendarReadOnly())
            return -1;
    if (Item->Status() == isPrivate)
        return Item->StatusReadOnly() ? 3 : 34;
    // An editable item can still get 16 because of a child; with NoChildCheck it gets none.
    if (!Item->StatusReadOnly())
        return !NoChildCheck && Item->HasReadOnlyChild() ? 16 : -1;
    if (Item->ReadOnly())
        return 2;
    return NoChildCheck || !Item->HasReadOnlyChild() ? 15 : 16;
}

namespace {

// Up to this many series are read by their ids; more by the end dates of the rules.
constexpr int seriesEndIdReads = 100;

// The occurrence of an event series whose icon depends on the series end.
TTask *seriesOccurrence(TQRVLItem *Item)
{
    auto *event = dynamic_cast<TTask *>(Item);
    return event && event->Repeating() == 1 && event->List() ? event : nullptr;
}

} // namespace

void TSeriesEndDates::Want(TQRVLItem *Item)
{
    TTask *event = seriesOccurrence(Item);
    if (!event || m_ends.contains(event->idParent()))
        return;
    // The whole part is the day, so occurrences at 9:00 and 18:30 count alike in the range.
    const TDateTime day = std::floor(event->StartTime());
    if (m_wanted.isEmpty() || day < m_firstDay)
        m_firstDay = day;
    if (m_wanted.isEmpty() || day > m_lastDay)
        m_lastDay = day;
    // Inserted last, because an empty m_wanted tells the comparisons above to start a new day
    // range.
    m_wanted.insert(event->idParent());
}

bool TSeriesEndDates::EndsOn(qint64 idHead, TDateTime Day)
{
    if (!m_ends.contains(idHead) && !m_wanted.isEmpty())
        readWanted();
    auto found = m_ends.constFind(idHead);
    if (found == m_ends.constEnd()) {
        // A miss in m_ends is an answer here: a rule ending inside the window would have been
        // read.
        if (m_endOutside.contains(idHead) && Day >= m_windowFrom && Day < m_windowTo)
            return false;
        readByIds({idHead});
        // Looked up again since the insert may invalidate the iterator; readByIds stores an entry
        // for the id even without a rule, so found can be dereferenced.
        found = m_ends.constFind(idHead);
    }
    return *found != 0 && qrvl::DateOf(*found) == qrvl::DateOf(Day);
}

void TSeriesEndDates::readWanted()
{
    const QList<qint64> heads = m_wanted.values();
    m_wanted.clear();
    if (heads.size() <= seriesEndIdReads) {
        readByIds(heads);
        return;
    }
    // Many series: the rules ending within the noted days, a day more on each side, in one scan;
    // the others cannot end on a noted day.
    const TDateTime from = m_firstDay - 1, to = m_lastDay + 2;
    TSQL *sql = m_db.PrepareReadSQL(
        QStringLiteral("select idTask,EndDate from RepeatInfo where EndDate>=:P0 and EndDate<:P1"));
    try {
        sql->Params()[0].SetAsDateTime(from);
        sql->Params()[1].SetAsDateTime(to);
        sql->ExecQuery();
        ++m_queries;
        for (; !sql->Eof(); sql->Next())
            m_ends.insert(sql->Fields(0).AsInt64(), sql->Fields(1).AsDateTime());
        sql->Close();
    } catch (...) {
        sql->Close();
        throw;
    }
    for (qint64 id : heads)
        if (!m_ends.contains(id))
            m_endOutside.insert(id);
    // Set after the scan has succeeded, as EndsOn relies on the window being completely read.
    m_windowFrom = from;
    m_windowTo = to;
}

void TSeriesEndDates::readByIds(const QList<qint64> &Heads)
{
    // A head without a rule row keeps 0, as a single read finds no row.
    for (qint64 id : Heads)
        m_ends.insert(id, 0);
    if (Heads.isEmpty())
        return;
    ++m_queries;
    ReadRowsByIDBatches(m_db, QStringLiteral("select idTask,EndDate from RepeatInfo where idTask in (%1)"),
                        Heads, [this](TIBSQL &Row) {
                            // A rule with a null end date keeps the 0 entered above and so never
                            // ends.
                            if (!Row.Fields(1).IsNull())
                                m_ends.insert(Row.Fields(0).AsInt64(), Row.Fields(1).AsDateTime());
                        });
}

int RecurrenceIconIndex(TQRVLItem *Item, TSeriesEndDates *Ends)
{
    if (auto *event = dynamic_cast<TTask *>(Item)) {
        if (event->Repeating() <= 0)
            return -1;
        if (event->Repeating() != 1)
            return 7;
        // Without a list there is no database to ask, so the plain repeating icon is shown.
        if (!event->List())
            return 35;
        // The rule lives with the series head; its end date marks the last occurrence.
        if (Ends)
            return Ends->EndsOn(event->idParent(), event->StartTime()) ? 42 : 35;
        const TDateTime end = event->List()->DB()->ReadFieldAsDateTime(
            QStringLiteral("select EndDate from RepeatInfo where idTask=:P0"), event->idParent());
        return end != 0 && qrvl::DateOf(end) == qrvl::DateOf(event->StartTime()) ? 42 : 35;
    }
    if (auto *todo = dynamic_cast<TToDo *>(Item)) {
        if (!todo->IsRepeating())
            return -1;
        TToDoRepeatInfo &rule = todo->RepeatInfo();
        // A start date of 0 is taken as a rule not loaded yet.
        if (rule.StartDate() == 0 && todo->List())
            rule.Load(*todo->List()->DB());
        return rule.OccurCount() == 1 ? 42 : 35;
    }
    return -1;
}
