#pragma once

// Recurrence rules of events and to-dos: the rule fields, the list of occurrence dates they give,
// the 32-byte stream record and the one-line description.
//
// The dates follow this program's own rules, which differ from the usual calendar standard on
// purpose where users expect a date in every period: a monthly rule on day 31 falls on the last day
// of shorter months, a yearly rule on 29 February falls on 28 February in common years, and week
// number 5 means the last such weekday of the month. The date list is bounded (4000 dates, 130
// years after the first date, 20 years after today) so that it can be rebuilt after every change.
//
// Rule dates carry no time of day. A StartDate of 0 stands for an item without rule.
// Used by one thread at a time, like its owner.

#include "app/core/datetime.h"

#include <QString>

#include <functional>
#include <vector>

class QByteArray;
class TDB;

enum TRepeatType : quint8 { rtDaily, rtWeekly, rtMonthly1, rtMonthly2, rtYearly1, rtYearly2, rtWorkDays };

enum TRepeatEndType : quint8 { retOccurrence, retDate, retNoEnd };

// What a rule needs of the event or to-do that owns it. The item classes implement it; the rule
// never owns its owner.
class TRepeatInfoOwner
{
public:
    virtual ~TRepeatInfoOwner() = default;
    virtual qint64 RepeatOwnerId() const = 0;
    virtual TDateTime RepeatOwnerStartTime() const = 0;
    virtual TDateTime RepeatOwnerEndTime() const = 0;
    // A rule change counts as a change of the owner: it stamps its LastChanged.
    virtual void RepeatOwnerChanged() = 0;
};

// Program-wide inputs of the date computation, read at each rebuild. Tests and the settings layer
// replace them; the defaults are the program's defaults.
struct TRepeatEnvironment
{
    // Bit 0 Monday ... bit 6 Sunday; Monday to Friday unless the user chose otherwise.
    std::function<int()> WorkDays = [] { return 31; };
    // Today as a day number; the date list ends 240 months after it.
    std::function<TDateTime()> Today;
};
TRepeatEnvironment &RepeatEnvironment();

inline constexpr int RepeatMaxDates = 4000;
inline constexpr int RepeatStreamRecordSize = 32;

class TRepeatInfo
{
public:
    explicit TRepeatInfo(TRepeatInfoOwner *Parent);
    virtual ~TRepeatInfo() = default;
    TRepeatInfo(const TRepeatInfo &) = delete;
    TRepeatInfo &operator=(const TRepeatInfo &) = delete;

    TRepeatInfoOwner *Parent() const { return FParent; }

    TDateTime StartDate() const { return FStartDate; }
    void SetStartDate(TDateTime Value);
    TRepeatType RepeatType() const { return FRepeatType; }
    void SetRepeatType(TRepeatType Value);
    TRepeatEndType RepeatEndType() const { return FRepeatEndType; }
    void SetRepeatEndType(TRepeatEndType Value);
    qint32 OccurCount() const { return FOccurCount; }
    void SetOccurCount(qint32 Value);
    TDateTime EndDate() const { return FEndDate; }
    void SetEndDate(TDateTime Value);
    quint8 Number() const { return FNumber; }
    void SetNumber(quint8 Value);
    quint8 Day() const { return FDay; }
    void SetDay(quint8 Value);
    quint8 WeekMask() const { return FWeekMask; }
    void SetWeekMask(quint8 Value);
    quint8 WeekNumber() const { return FWeekNumber; }
    void SetWeekNumber(quint8 Value);
    quint8 WeekDay() const { return FWeekDay; }
    void SetWeekDay(quint8 Value);
    quint8 Month() const { return FMonth; }
    void SetMonth(quint8 Value);
    qint32 Regenerate() const { return FRegenerate; }
    void SetRegenerate(qint32 Value) { FRegenerate = Value; }

    // The date at Index, or 0 past either end: callers walk the dates until 0.
    TDateTime Dates(int Index) const;
    int DateCount() const { return int(FDates.size()); }

    // Copies every rule field of Source and rebuilds; the owner is not touched.
    void Assign(const TRepeatInfo &Source);
    // Derives the rule fields from StartDate (interval 1, its day, weekday, week and month).
    void Reset();
    void RebuildDates();

    // The 32-byte little-endian record of the item stream; reading rebuilds the dates. A record of
    // another size raises EConvertError.
    QByteArray StreamRecord() const;
    void LoadStreamRecord(const QByteArray &Record);

    // The row columns in the order of the stored select, as read from the database; a stored
    // interval below 1 becomes 1. Loading rebuilds the dates.
    struct TRow
    {
        TDateTime StartDate = 0;
        int RepeatType = 0;
        int RepeatEndType = 0;
        qint32 OccurCount = 0;
        TDateTime EndDate = 0;
        int Number = 0;
        int Day = 0;
        int WeekMask = 0;
        int WeekNumber = 0;
        int WeekDay = 0;
        int Month = 0;
        qint32 Regenerate = 0;
    };
    void LoadFromRow(const TRow &Row);
    TRow ToRow() const;
    // No stored rule: the item has none.
    void LoadNoRow() { FStartDate = 0; }

    // When the rule has no start yet, takes it from the owner's start (or end) time, deriving the
    // rule fields from it. Runs before the rule is written.
    void PrepareStore();

    // The owner's RepeatInfo row; without one the rule's StartDate becomes 0.
    void Load(TDB &DB);
    // Writes the row (update, else insert) inside the caller's write transaction 1.
    void StoreInfo(TDB &DB);
    // StoreInfo in write transaction 1 of its own unless InTransaction.
    virtual void Store(TDB &DB, bool InTransaction);
    // Removes the owner's row when there is one (the owner's LastChanged moves); StartDate becomes 0.
    virtual void Delete(TDB &DB, bool InTransaction);

    // The one-line description shown in editors and lists.
    QString ToString() const;

    // The computation steps, public for the day views and for tests.
    TDateTime FirstOccurrenceFrom(TDateTime Day) const;
    TDateTime NextOccurrenceAfter(TDateTime Day) const;
    TDateTime NthWeekdayInMonth(int Year, int Month) const;

protected:
    // To-dos that regenerate from their completion start on the asked day itself.
    virtual bool StartsOnAnyDay() const { return false; }
    void OwnerChanged();

private:
    TRepeatInfoOwner *FParent;
    TDateTime FStartDate = 0;
    TRepeatType FRepeatType = rtDaily;
    TRepeatEndType FRepeatEndType = retOccurrence;
    qint32 FOccurCount = 10;
    TDateTime FEndDate = 0;
    quint8 FNumber = 0;
    quint8 FDay = 0;
    quint8 FWeekMask = 0;
    quint8 FWeekNumber = 0;
    quint8 FWeekDay = 0;
    quint8 FMonth = 0;
    qint32 FRegenerate = 0;
    std::vector<TDateTime> FDates;
};

class TToDoRepeatInfo : public TRepeatInfo
{
public:
    using TRepeatInfo::TRepeatInfo;

protected:
    bool StartsOnAnyDay() const override { return Regenerate() >= 1; }
};

// "yyyymmdd" of a date: the key of a series exception.
QString RepeatDateKey(TDateTime Date);
