#pragma once

// TTaskView: the list view of calendar events (view number 2), used by the event list of the
// calendar module, the links frame, printing and export. It owns its event list and the calendar
// list the events resolve their calendars through, and keeps which categories the list shows
// (database parameter "TasksShowCategories", shared by every container).
//
// Columns: 201 kind, 202 priority, 203 category, 204 start, 205 end, 206 title, 207 completion,
// 209 attachments, 210 status, 211 location, 212 duration, 213 created, 214 changed, 215 completed,
// 216 reminder, 217 repeating, 218 tags, 219 calendar, 220 participants, 299 notes.

#include "items/views/schedule_view.h"

#include <memory>

class TCalendarList;
class TTaskList;

class TTaskView : public TScheduleView
{
public:
    static constexpr int ViewNumber = 2;

    // The event list (live events) and the calendar list, loaded whole.
    explicit TTaskView(TDB *DB);
    ~TTaskView() override;

    TTaskList &Tasks() const { return *FTasks; }
    TQRVLItemList &DataList() const override;

    QString GetFieldName(qint32 idField) override;
    // ExportFormat leaves the day name out of start and end and writes the duration as hours and
    // minutes.
    QString GetFieldText(void *Item, qint32 idField, bool ExportFormat) override;
    void Load(qint64 idParent) override;
    void Store() override;

    // Removes (in memory only) every event that has no calendar or whose calendar is not selected.
    void DeleteCalendars();

protected:
    TSortValue SortValue(void *Item, qint32 idField) override;
    bool SortRanks(void *const *Items, size_t Count, qint32 idField, qint64 *Ranks) override;

private:
    std::unique_ptr<TCalendarList> FCalendars;
    std::unique_ptr<TTaskList> FTasks;
};
