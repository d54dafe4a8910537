#pragma once

// TCalendarFrame: a small month calendar used as a date navigator. One month as a grid of six
// week rows with ISO week numbers, the month title with previous and next buttons and a month
// menu; days with events or scheduled to-dos get a grey rounded background, today is bold and
// underlined, the selected day is highlighted. Events of the calendar views dropped on a day move
// there. A frame knows nothing of its neighbours: its owner keeps a row of frames in step through
// the properties and the callbacks below. User-interface thread only.

#include "app/core/datetime.h"
#include "modules/calendar/core/month_grid.h"

#include <QPoint>
#include <QWidget>

#include <functional>

class QMenu;
class QPainter;
class QToolButton;
class TCalendarFrameGrid;
class TCalendarFrameTitle;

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

    // What the grid shows: column 0 the week numbers, row 0 the day captions, days from (1, 1).
    // Empty for an empty cell.
    QString CellText(int Column, int Row) const;
    // The grid cell of a day cell, in CalendarSG's coordinates.
    QRect CellRect(int Column, int Row) const;
    // The selected grid cell; (0, 0) when no day is selected.
    QPoint SelectedCell() const;
    // The cell framed as a drop target; column -1 when none.
    QPoint DragCell() const { return QPoint(FDragCol, FDragRow); }
    QString Title() const { return m_title; }

    // Free for the owner (its position among its frames).
    int Tag = 0;
    std::function<void(TCalendarFrame *Sender)> OnDateClick;
    std::function<void(TCalendarFrame *Sender)> OnDateDblClick;
    std::function<void(TCalendarFrame *Sender)> OnDateChanged;
    // Whether events dragged from the calendar views may be dropped (the calendar is the active
    // module), and where they go: the module moves its selected events to the day.
    std::function<bool()> DropAllowed;
    std::function<void(TDateTime Day)> OnDropDate;
    // Test seam: receives the busy-day hint (empty text: hide) in place of the shared pop-up hint.
    std::function<void(QPoint Global, const QString &Text)> PopupHintHook;

    QWidget *DateLab = nullptr;
    QToolButton *PrevMonthBtn = nullptr;
    QToolButton *NextMonthBtn = nullptr;
    QWidget *CalendarSG = nullptr;
    // Refilled at every use; shown without its own event loop.
    QMenu *MonthsPM = nullptr;

protected:
    void resizeEvent(QResizeEvent *Event) override;
    void changeEvent(QEvent *Event) override;

private:
    friend class TCalendarFrameGrid;
    friend class TCalendarFrameTitle;

    void FrameResize();
    void updateButtonImages();
    bool dropAllowed() const;
    // The day shown in a day cell, or nothing for captions, week numbers and empty cells.
    std::optional<TDateTime> cellDay(QPoint Cell) const;
    std::optional<QPoint> cellAt(QPoint Pos) const;
    // The busy count of a shown day, read fresh from the open database (0 without one).
    int busyCount(TDateTime Day) const;

    void CalendarSGPaint(QPainter &Painter);
    void CalendarSGDrawCell(QPainter &Painter, int Column, int Row, const QRect &R, int BusyCount);
    void CalendarSGMouseDown(QPoint Pos);
    void CalendarSGDblClick(QPoint Pos);
    bool CalendarSGKeyDown(int Key, Qt::KeyboardModifiers Shift);
    void CalendarSGMouseWheel(bool Up);
    void CalendarSGMouseMove(QPoint Pos);
    void CalendarSGMouseLeave();
    void CalendarSGDragOver(QPoint Pos, bool &Accept);
    void CalendarSGDragDrop(QPoint Pos);
    void CalendarSGDragLeave();
    void MonthBtnClick(int Step);
    void DateLabPaint(QPainter &Painter);
    void DateLabMouseDown();
    void MIClick(TDateTime EntryMonth);
    void showHint(QPoint Global, const QString &Text);

    TDateTime FMonth = 0;
    TDateTime FCalendarStartDate = 0;
    TDateTime FSelectedDate = 0;
    bool FFirst = false;
    bool FLast = false;
    bool FStandAlone = false;
    int FDragCol = -1;
    int FDragRow = -1;

    CalendarView::TMonthGrid m_grid;
    CalendarView::TMonthFrameLayout m_layout;
    QString m_title;
    QStringList m_dayCaptions;
    int m_selectedCell = -1; // day cell index 0..41
    QPoint m_hover{-1, -1};
    int m_wheelDelta = 0;
};
