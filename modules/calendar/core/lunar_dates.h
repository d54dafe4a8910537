#pragma once

// Chinese lunar dates beside the Gregorian days of the calendar views and printed calendars: the
// month name on a lunar month's first day (正月, 二月, 闰四月), otherwise the day (初一 … 三十).
// The dates are looked up, not computed: the built-in table ":/calendar/GregCLC" (a zlib stream of
// lines "YYYY-MM-DD=MM-DD" CR LF) covers 1901-01-01 … 2100-12-31; tools/lunar_table remakes it.
// QtCore only. Not thread-safe: the planners and the printed reports look dates up on the UI thread.

#include "app/core/datetime.h"

#include <QByteArray>
#include <QHash>
#include <QString>

#include <memory>
#include <vector>

class TSPBasePlanner;

class TChineseLunarDates
{
public:
    // The handler shape of the planners' alternative-date event: Text becomes the lunar text of
    // Date, or empty outside the table. The first look-up builds the table.
    void GetDateText(TSPBasePlanner *Sender, TDateTime Date, QString &Text);
    // Lunar month (1-12, above 50 for a flagged leap month) and day of Date; false outside the table.
    bool GetLunarDate(TDateTime Date, int &Month, int &Day);
    // Fills the table from the built-in resource; a resource that is missing or does not inflate
    // leaves it empty, and the next look-up tries again.
    void BuildTable();
    // The same from the table's inflated text. A line whose lunar month or day is zero or not a
    // number ends the table there; the lines before it stay.
    void BuildTable(const QByteArray &Lines);
    // Days the table holds (lines read before the end).
    int DayCount() const { return int(FLunarMonths.size()); }

    // The short text of lunar day Day of lunar month Month (Month + 50 marks a leap month).
    static QString DayText(int Month, int Day);

private:
    struct TDaySpan
    {
        int First = 0;
        int Count = 0;
    };
    // Keyed by year * 100 + month; the spans index the per-day arrays, one byte each.
    QHash<int, TDaySpan> FMonths;
    std::vector<qint8> FLunarMonths;
    std::vector<qint8> FLunarDays;
};

// The program's one instance, made when first asked for. The planners keep a weak reference, so a
// planner painting after the instance was freed shows no lunar dates rather than reading freed memory.
std::shared_ptr<TChineseLunarDates> SharedLunarDates();
void FreeSharedLunarDates();

// For callers without a planner (the printed reports): the lunar text of Date through the shared
// instance when AlternativeCalendar (the [Tasks] setting) is 1; any other value frees the shared
// instance and gives an empty text.
QString LunarDateText(TDateTime Date, int AlternativeCalendar);
