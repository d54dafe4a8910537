#pragma once

// How busy days are: the number of events of the selected calendars and of scheduled to-dos that
// touch a day, for the month calendars. A month calendar asks one day at a time, so the counts of
// 400 days around the asked day are kept (one window per process) and refilled with two queries
// after a change notice for events, a request for another database, or a day outside the window.
//
// The counting and the cache are here; the rows come from a TBusyDaySource, which the database
// side implements with the two statements below. User-interface thread only: the cache is not
// locked.

#include "app/core/datetime.h"

#include <QString>

#include <functional>
#include <vector>

class TDB;

inline constexpr int BusyDayWindow = 400;

struct TBusyPeriod
{
    TDateTime StartTime = 0;
    TDateTime EndTime = 0;
};

class TBusyDaySource
{
public:
    virtual ~TBusyDaySource() = default;
    virtual bool Connected() const = 0;
    // Tells the counts of one database from another's.
    virtual qint32 idDB() const = 0;
    // Active events of selected calendars with EndTime > From and StartTime < To.
    virtual std::vector<TBusyPeriod> EventPeriods(TDateTime From, TDateTime To) = 0;
    // Active to-dos shown in the schedule with (EndTime >= From or no EndTime) and StartTime < To.
    virtual std::vector<TBusyPeriod> ScheduledToDoPeriods(TDateTime From, TDateTime To) = 0;
};

// The source of an open database: the two statements below on its read transaction. Without a
// database, or while it is not attached, no day is busy.
class TDatabaseBusyDays : public TBusyDaySource
{
public:
    explicit TDatabaseBusyDays(TDB *DB) : m_db(DB) {}
    bool Connected() const override;
    qint32 idDB() const override;
    std::vector<TBusyPeriod> EventPeriods(TDateTime From, TDateTime To) override;
    std::vector<TBusyPeriod> ScheduledToDoPeriods(TDateTime From, TDateTime To) override;

private:
    std::vector<TBusyPeriod> read(const char *SQL, const std::vector<TDateTime> &Params);
    TDB *m_db;
};

// The statements a database source runs (:P0 from, :P1 to; for to-dos :P0 from, :P1 the
// date-time 0, :P2 to).
extern const char *const BusyEventPeriodsSQL;
extern const char *const BusyToDoPeriodsSQL;

// Whether the event module is switched on; when it is off no day is busy.
std::function<bool()> &BusyCountsEventsEnabled();

int DayBusyCount(TBusyDaySource &Database, TDateTime Date);
// The change notice for events ("TASK") makes the next request refill the window.
void MarkBusyCountsStale();

// The counts of a span of days of one printout, read at once on its first question: a printout's
// small calendars ask about more days than the window holds, and it would be read again and again.
// Its answers are DayBusyCount's; a day outside the span is asked of DayBusyCount. A change notice
// or another database makes the next question read the span again.
class TBusyDaySpan
{
public:
    // The days First up to Last (whole days) to read on the first question; drops what was read.
    void SetSpan(TDateTime First, TDateTime Last);
    int Count(TBusyDaySource &Database, TDateTime Date);

private:
    int m_first = 0;
    std::vector<qint32> m_counts;
    bool m_filled = false;
    quint64 m_notices = 0;
    qint32 m_idDB = 0;
};

// The conflict checks of the event editor. idTask is the event under test and never counts.
// OverlapCount: other events of the calendar overlapping the period, among all-day events only
// (AllDay) or among the others. BusyOverlapCount: other busy events overlapping the period or
// starting exactly at its start; with AllDay only all-day ones.
// The statements take :P0 idTask, :P1 From, :P2 To, then :P3 idCalendar (OverlapCount) or
// :P3 From and :P4 idCalendar (BusyOverlapCount).
QString OverlapCountSQL(bool AllDay);
QString BusyOverlapCountSQL(bool AllDay);
// The two checks run on DB (read transaction).
int OverlapCount(TDB &DB, TDateTime From, TDateTime To, qint64 idTask, bool AllDay, qint32 idCalendar);
int BusyOverlapCount(TDB &DB, TDateTime From, TDateTime To, qint64 idTask, bool AllDay, qint32 idCalendar);
