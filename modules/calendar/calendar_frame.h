#pragma once

// TCalendarFrame: a small month calendar used as a date navigator. One month as a grid of six
// week rows with ISO week numbers, the month title with previous and next buttons and a month
// menu; days with events or scheduled to-dos get a grey rounded background, today is bold and
// underlined, the selected day is highlighted. Events of the calendar views dropped on a day move
// there. A frame knows nothing of its neighbours: its owner keeps a row of frames in step through
// the properties and the callbacks below. User-interface thread only.

#include "app/core/datetime.h"

#include <QWidget>

#include <functional>

class TCalendarFrame : public QWidget
{
    Q_OBJECT
public:
    explicit TCalendarFrame(QWidget *Parent = nullptr);
    ~TCalendarFrame() override;

    // The first day of the shown month; setting another month refills the grid.
    TDateTime Month() const { return FMonth; }
    void SetMonth(TDateTime Value);
    // The selected day (whole day); a change places the grid's selection and calls OnDateChanged.
    TDateTime SelectedDate() const { return FSelectedDate; }
    void SetSelectedDate(TDateTime Value);
    // Whether the first week row shows the previous month's days, and the rows after the month's
    // end the next month's days.
    void SetFirst(bool Value);
    void SetLast(bool Value);
    // Sized by its own width (the side bar) rather than its parent's; the month buttons then step
    // from the shown month instead of the selected day.
    bool StandAlone() const { return FStandAlone; }
    void SetStandAlone(bool Value);
    // Shows the day's month and selects the day; nothing when the day is already selected.
    void JumpToDate(TDateTime Date);
    // Refills the grid (owners call it after data changes, for the busy days and colours).
    void UpdateCalendar();
    // Puts the grid's selection on the selected date (none when it lies outside the grid).
    void PlaceSelection();
    // The day of grid cell (1, 1).
    TDateTime CalendarStartDate() const { return FCalendarStartDate; }

    // Free for the owner (its position among its frames).
    int Tag = 0;
    std::function<void(TCalendarFrame *Sender)> OnDateClick;
    std::function<void(TCalendarFrame *Sender)> OnDateDblClick;
    std::function<void(TCalendarFrame *Sender)> OnDateChanged;
    // Whether events dragged from the calendar views may be dropped (the calendar is the active
    // module), and where they go: the module moves its selected events to the day.
    std::function<bool()> DropAllowed;
    std::function<void(TDateTime Day)> OnDropDate;

private:
    TDateTime FMonth = 0;
    TDateTime FCalendarStartDate = 0;
    TDateTime FSelectedDate = 0;
    bool FFirst = false;
    bool FLast = false;
    bool FStandAlone = false;
};
