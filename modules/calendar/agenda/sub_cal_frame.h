#pragma once

// TSubCalFrame: the calendar part of the main window's side bar. At the top rows of month
// calendars (TCalendarFrame, stand-alone) as many as fit the frame's width and the module's row
// setting ("SubCalRowsNumber", one entry per module), under them a splitter that moves in whole
// rows and the panel for the day list. A date picked in any calendar moves all of them and the
// calendar module's current date and reloads the agenda pane under them, which shows the seven
// days from that date; a double click shows the calendar module. The calendars appear at the first
// resize. User-interface thread only.

#include "app/core/datetime.h"
#include "modules/calendar/agenda/sub_cal_rules.h"

#include <QWidget>

#include <functional>
#include <vector>

class TCalendarFrame;
class TDB;
class TSubCalSplitter;
class TTasksSubForm;

class TSubCalFrame : public QWidget
{
    Q_OBJECT
public:
    // DB: the main database the agenda pane reads; null takes the main window's open one. Without
    // an open database the frame has no agenda pane.
    explicit TSubCalFrame(QWidget *Parent = nullptr, TDB *DB = nullptr);
    ~TSubCalFrame() override;

    // Refreshes every calendar (busy days, colours) and reloads the agenda pane at the frame's
    // date; called after data or options changed.
    void UpdateData();
    // The agenda pane in TasksPan, owned by the frame; null without a database.
    TTasksSubForm *TasksSubFrm() const { return FTasksFrm; }
    // The month calendars shown: rows times the calendars of the first row; 0 with none.
    int CalendarsCount() const;
    // The module (0 to 7) whose side bar shows the frame: its row setting entry is the one read
    // and written.
    int OwnerView() const { return FOwnerView; }
    void SetOwnerView(int Value);
    // Where the frame learns the shown module when nobody sets OwnerView: asked at each resize and
    // after the frame was repainted (another module showing repaints the side bar).
    std::function<int()> OwnerViewSource;

    // The selected date of all calendars.
    TDateTime CurDate() const { return FCurDate; }
    int CalCols() const { return FCalCols; }
    int CalRows() const { return FCalRows; }
    // The calendar at a position (row by row from 0, its Tag); null when none is there.
    TCalendarFrame *Calendar(int Position) const;
    const SubCalendar::TSubCalMetrics &Metrics() const { return m_metrics; }

    QSize minimumSizeHint() const override;

    QWidget *CalendarsPan = nullptr;
    QWidget *Splitter1 = nullptr;
    // The day list's panel under the splitter.
    QWidget *TasksPan = nullptr;

protected:
    void resizeEvent(QResizeEvent *Event) override;
    void showEvent(QShowEvent *Event) override;
    void changeEvent(QEvent *Event) override;

private:
    friend class TSubCalSplitter;

    void FrameResize();
    void ArrangeCalendars();
    void FrameDateChanged(TCalendarFrame *Sender);
    void FrameDateDblClick(TCalendarFrame *Sender);
    int Splitter1CanResize(int NewSize) const;
    void Splitter1Moved();
    void placePanels();
    TCalendarFrame *makeCalendar(QWidget *Row, int Position, TDateTime Base);
    int rowsSetting() const;
    void syncOwnerView();
    void syncUndoStack();
    void applyWindowColour();

    int FCalCols = 0;
    int FCalRows = 0;
    int FCalendarHeight = 0;
    int FCalendarWidth = 0;
    TDateTime FCurDate = 0;
    int FOwnerView = 0;
    TTasksSubForm *FTasksFrm = nullptr;

    SubCalendar::TSubCalMetrics m_metrics;
    // Row panels in CalendarsPan and the calendars each holds, left to right.
    std::vector<QWidget *> m_rows;
    std::vector<std::vector<TCalendarFrame *>> m_calendars;
    // Set while the frame itself moves the calendars, so their change notices are not user picks.
    bool m_arranging = false;
    bool m_ownerCheckQueued = false;
};
