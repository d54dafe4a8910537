#pragma once

// TVisualTaskList lays out one day of events for the day and week views: the all-day lane, the
// timed events inside the shown hours with their vertical position and side-by-side lane, and the
// timed events of the day that fall outside the shown hours.
//
// The day is cut into 48 half-hour lines; positions are line + fraction, counted from the top of
// the shown hours. The layout of one day is cached until another day is asked for, another list
// is set or the hours change; the owner sets the list again after changing its contents. An owner
// that asks about the same few days in turn (a printed week) may keep more days' layouts.
// User-interface thread only.

#include "app/core/datetime.h"

#include <QString>

#include <functional>
#include <vector>

class TQRVLItemList;
class TTask;

// What the layout reads of one event of the list.
struct TDayLayoutEvent
{
    TTask *Task = nullptr;
    TDateTime CalendarStartTime = 0;
    TDateTime CalendarEndTime = 0;
    TDateTime StartTime = 0;
    TDateTime EndTime = 0;
    bool AllDay = false;
    bool AsAllDay = false;
};

// The events to lay out, in list order. The event list implements it; the layout never owns it.
class TDayLayoutSource
{
public:
    virtual ~TDayLayoutSource() = default;
    virtual int LayoutEventCount() const = 0;
    virtual TDayLayoutEvent LayoutEvent(int Index) const = 0;
};

// The events of an item list (an event list, a view's data list) in list order; items that are
// no events give empty entries. The list belongs to the caller and may be set again.
class TItemListLayoutSource : public TDayLayoutSource
{
public:
    explicit TItemListLayoutSource(TQRVLItemList *List = nullptr) : m_list(List) {}
    void SetList(TQRVLItemList *List) { m_list = List; }
    int LayoutEventCount() const override;
    TDayLayoutEvent LayoutEvent(int Index) const override;

private:
    TQRVLItemList *m_list;
};

// Whether a timed event is drawn in the all-day lane: it lasts a day or more and does not end on
// the day it starts.
bool EventAsAllDay(bool AllDay, TDateTime CalendarStartTime, TDateTime CalendarEndTime);

struct TTaskDrawInfo
{
    TTask *Task = nullptr;
    int TaskIndex = -1; // position in the list
    int Level = 0;      // lane from 1
    int StartLine = 0;
    int EndLine = 0;
    // The most laid-out events that overlap any point of this one; the width is divided by it.
    int MaxLevel = 0;
    QString TimeStr;
    double StartOffset = 0;
    double EndOffset = 0;
};

// The texts drawn inside events, from the program's options and time formats.
struct TDayLayoutTexts
{
    // "ShowTimesType" of section "Tasks": 1 start, 2 "- " end, 3 both, else nothing.
    std::function<int()> ShowTimesType = [] { return 0; };
    std::function<QString(TDateTime)> ShortTime;
    // A period written with the short time format (dates only where the days differ); unset, the
    // program's own period text in its short time format.
    std::function<QString(TDateTime, TDateTime)> Period;
};
TDayLayoutTexts &DayLayoutTexts();

class TVisualTaskList
{
public:
    TVisualTaskList() = default;

    const TDayLayoutSource *Tasks() const { return FTasks; }
    void SetTasks(const TDayLayoutSource *Value);

    quint8 FromHour() const { return FFromHour; }
    void SetFromHour(quint8 Value);
    quint8 ToHourIncl() const { return FToHourIncl; }
    void SetToHourIncl(quint8 Value);
    quint8 FirstHour() const { return FFirstHour; }
    void SetFirstHour(quint8 Value);
    quint8 HoursCount() const { return FHoursCount; }
    void SetHoursCount(quint8 Value);

    // List indexes of the day's all-day lane (all-day events first, then long timed ones), or -1.
    int AllDay(TDateTime Date, int AIndex) const;
    int AllDayCount(TDateTime Date) const;
    // Timed events of the considered hours that lie outside the shown ones.
    int NotTime(TDateTime Date, int AIndex) const;
    int NotTimeCount(TDateTime Date) const;

    const TTaskDrawInfo &TaskDrawInfo(TDateTime Date, int Index);
    int TaskDrawInfoCount(TDateTime Date);

    void LayoutDay(TDateTime Date);
    // How many days' layouts are kept (1 and more); setting it drops them.
    void SetKeptDays(int Value);

private:
    bool InRange(TDateTime Date, const TDayLayoutEvent &Event) const;
    bool Shown(TDateTime Date, const TDayLayoutEvent &Event) const;
    bool InAllDayLane(TDateTime Date, const TDayLayoutEvent &Event) const;
    void ClampCount();

    void DropKeptDays();

    struct TKeptDay
    {
        TDateTime Date = 0;
        std::vector<TTaskDrawInfo> Infos;
    };
    // The lane counts of the days asked for, kept as the day layouts are: a printed week asks
    // them of each of its days for every row it prints.
    struct TKeptCounts
    {
        TDateTime Date = 0;
        int AllDay = -1;
        int NotTime = -1;
    };
    TKeptCounts &KeptCounts(TDateTime Date) const;
    mutable std::vector<TKeptCounts> FCounts;
    const TDayLayoutSource *FTasks = nullptr;
    // The kept days' layouts; FCurrent is the one asked for last, FNextSlot the one a new day takes.
    std::vector<TKeptDay> FKept;
    size_t FCurrent = 0;
    size_t FNextSlot = 0;
    size_t FKeptDays = 1;
    std::vector<int> FGrid;
    quint8 FFromHour = 0;
    quint8 FToHourIncl = 23;
    quint8 FFirstHour = 7;
    quint8 FHoursCount = 12;
};
