#include "items/modules/busy_counts.h"

#include "db/db_connection.h"
#include "db/engine/ib_sql.h"
#include "db/engine/ib_xsqlda.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

constexpr TDateTime OneMillisecond = 1.0 / 86400000.0;
// The window reaches this many days before the asked day.
constexpr int DaysBefore = 200;

struct TBusyDayCache
{
    int Base = 0;
    qint32 idDB = 0;
    bool Filled = false;
    bool Stale = false;
    std::array<qint32, BusyDayWindow> Counts{};
};

TBusyDayCache &Cache()
{
    static TBusyDayCache cache;
    return cache;
}

// Change notices so far: a span read before the last one is stale.
quint64 &BusyNotices()
{
    static quint64 notices = 0;
    return notices;
}

int DayNumber(TDateTime Value)
{
    return int(std::floor(Value));
}

void CountDays(qint32 *Counts, int Base, int Days, int FirstDay, int LastDay)
{
    const int first = std::max(0, FirstDay - Base);
    const int last = std::min(Days - 1, LastDay - Base);
    for (int i = first; i <= last; ++i)
        ++Counts[size_t(i)];
}

// The counts of the Days days from Base on, added into Counts (zeroed by the caller).
void ReadBusyDays(TBusyDaySource &Database, int Base, int Days, qint32 *Counts)
{
    const TDateTime from = Base;
    const TDateTime to = Base + Days + 1;
    const std::vector<TBusyPeriod> events = Database.EventPeriods(from, to);
    const std::vector<TBusyPeriod> todos = Database.ScheduledToDoPeriods(from, to);

    // An event that ends exactly at midnight does not touch the day that begins there; one of no
    // length touches its start day.
    for (const TBusyPeriod &e : events)
        CountDays(Counts, Base, Days, DayNumber(e.StartTime),
                  DayNumber(std::max(e.StartTime, e.EndTime - OneMillisecond)));

    for (const TBusyPeriod &t : todos) {
        TDateTime s = t.StartTime, e = t.EndTime;
        // A to-do with only a due time touches the due day; due at midnight, the day before.
        if (s == 0)
            s = e != std::floor(e) ? std::floor(e) : e - 1;
        if (e == 0)
            e = std::floor(s) + 1;
        CountDays(Counts, Base, Days, DayNumber(s), DayNumber(e - OneMillisecond));
    }
}

bool BusyCountsAsked(TBusyDaySource &Database)
{
    return Database.Connected() && BusyCountsEventsEnabled() && BusyCountsEventsEnabled()();
}

} // namespace

const char *const BusyEventPeriodsSQL =
    "select StartTime,EndTime from TaskEditView where EndTime>:P0 and StartTime<:P1 and Status=0 and "
    "Calendar in(select idCalendar from CalendarFullView where Selected=1 or Selected is null)";
const char *const BusyToDoPeriodsSQL =
    "select StartTime,EndTime from ToDoEditView where (EndTime>=:P0 or EndTime=:P1) and StartTime<:P2 "
    "and Status=0 and ShowInSch=1";

bool TDatabaseBusyDays::Connected() const
{
    return m_db && m_db->Connected();
}

qint32 TDatabaseBusyDays::idDB() const
{
    // Copies of one database file share their stored id, and one connection object may be
    // reopened on another file: both the stored id and the connection tell the counts apart.
    const quint32 stored = quint32(m_db->idDB()) * 2654435761u;
    return qint32((stored ^ quint32(reinterpret_cast<quintptr>(m_db) >> 4)) & 0x7FFFFFFF);
}

std::vector<TBusyPeriod> TDatabaseBusyDays::EventPeriods(TDateTime From, TDateTime To)
{
    return read(BusyEventPeriodsSQL, {From, To});
}

std::vector<TBusyPeriod> TDatabaseBusyDays::ScheduledToDoPeriods(TDateTime From, TDateTime To)
{
    return read(BusyToDoPeriodsSQL, {From, 0, To});
}

std::vector<TBusyPeriod> TDatabaseBusyDays::read(const char *SQL, const std::vector<TDateTime> &Params)
{
    std::vector<TBusyPeriod> out;
    TSQL *sql = m_db->PrepareReadSQL(QString::fromLatin1(SQL));
    for (size_t i = 0; i < Params.size(); ++i)
        sql->Params()[int(i)].SetAsDateTime(Params[i]);
    try {
        sql->ExecQuery();
        while (!sql->Eof()) {
            out.push_back({sql->Fields(0).AsDateTime(), sql->Fields(1).AsDateTime()});
            sql->Next();
        }
    } catch (...) {
        sql->Close();
        throw;
    }
    sql->Close();
    return out;
}

std::function<bool()> &BusyCountsEventsEnabled()
{
    static std::function<bool()> enabled = [] { return true; };
    return enabled;
}

void MarkBusyCountsStale()
{
    Cache().Stale = true;
    ++BusyNotices();
}

int DayBusyCount(TBusyDaySource &Database, TDateTime Date)
{
    if (!BusyCountsAsked(Database))
        return 0;
    TBusyDayCache &cache = Cache();
    const int d = DayNumber(Date);
    if (cache.Filled && !cache.Stale && cache.idDB == Database.idDB() && d >= cache.Base &&
        d < cache.Base + BusyDayWindow)
        return cache.Counts[size_t(d - cache.Base)];

    cache.Base = d - DaysBefore;
    cache.Counts.fill(0);
    // Read everything first: a failing query leaves the cache marked unfilled, not half counted.
    cache.Filled = false;
    ReadBusyDays(Database, cache.Base, BusyDayWindow, cache.Counts.data());
    cache.Stale = false;
    cache.Filled = true;
    cache.idDB = Database.idDB();
    return cache.Counts[size_t(d - cache.Base)];
}

void TBusyDaySpan::SetSpan(TDateTime First, TDateTime Last)
{
    m_first = DayNumber(First);
    m_counts.assign(size_t(std::max(0, DayNumber(Last) - m_first + 1)), 0);
    m_filled = false;
}

int TBusyDaySpan::Count(TBusyDaySource &Database, TDateTime Date)
{
    if (!BusyCountsAsked(Database))
        return 0;
    const int d = DayNumber(Date);
    if (d < m_first || d >= m_first + int(m_counts.size()))
        return DayBusyCount(Database, Date);
    if (!m_filled || m_notices != BusyNotices() || m_idDB != Database.idDB()) {
        // Read everything first: a failing query leaves the span unread, not half counted.
        m_filled = false;
        std::fill(m_counts.begin(), m_counts.end(), 0);
        ReadBusyDays(Database, m_first, int(m_counts.size()), m_counts.data());
        m_filled = true;
        m_notices = BusyNotices();
        m_idDB = Database.idDB();
    }
    return m_counts[size_t(d - m_first)];
}

QString OverlapCountSQL(bool AllDay)
{
    return QStringLiteral("select count(idTask) from TaskEditView where idTask<>:P0 and EndTime>:P1 and "
                          "StartTime<:P2 and Status=0 and Calendar=:P3") +
           (AllDay ? QStringLiteral(" and AllDay=1") : QStringLiteral(" and AllDay<>1"));
}

QString BusyOverlapCountSQL(bool AllDay)
{
    return QStringLiteral("select count(idTask) from TaskEditView where idTask<>:P0 and (EndTime>:P1 and "
                          "StartTime<:P2 or StartTime=:P3) and Exclusive=1 and Status=0 and Calendar=:P4") +
           (AllDay ? QStringLiteral(" and AllDay=1") : QString());
}

namespace {

int busyCountRun(TDB &DB, const QString &SQLText, qint64 idTask, TDateTime From, TDateTime To,
                 qint32 idCalendar, bool StartParam)
{
    TSQL *sql = DB.PrepareReadSQL(SQLText);
    int param = 0;
    sql->Params()[param++].SetAsInt64(idTask);
    sql->Params()[param++].SetAsDateTime(From);
    sql->Params()[param++].SetAsDateTime(To);
    if (StartParam)
        sql->Params()[param++].SetAsDateTime(From);
    sql->Params()[param].SetAsInteger(idCalendar);
    int count = 0;
    try {
        sql->ExecQuery();
        if (!sql->Eof())
            count = sql->Fields(0).AsInteger();
    } catch (...) {
        sql->Close();
        throw;
    }
    sql->Close();
    return count;
}

} // namespace

int OverlapCount(TDB &DB, TDateTime From, TDateTime To, qint64 idTask, bool AllDay, qint32 idCalendar)
{
    return busyCountRun(DB, OverlapCountSQL(AllDay), idTask, From, To, idCalendar, false);
}

int BusyOverlapCount(TDB &DB, TDateTime From, TDateTime To, qint64 idTask, bool AllDay, qint32 idCalendar)
{
    return busyCountRun(DB, BusyOverlapCountSQL(AllDay), idTask, From, To, idCalendar, true);
}
