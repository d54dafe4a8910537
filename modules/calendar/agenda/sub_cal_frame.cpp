/*
 * Fills the side bar with a grid of month calendars above a splitter and a day list. Size changes,
 * splitter drags and view switches go through FrameResize, which works out columns and rows and
 * has ArrangeCalendars create, delete and place calendars to match. A date picked in one calendar
 * arrives in FrameDateChanged, which moves the other calendars along, passes the day to the
 * calendar module and refreshes the list. While the frame itself changes calendars, m_arranging
 * makes it ignore their date callbacks. The number of rows is stored per owner view.
 */
#include "modules/calendar/agenda/sub_cal_frame.h"

#include "app/core/language.h"
#include "app/start/settings.h"
#include "app/widgets/colors.h"
#include "db/db_connection.h"
#include "modules/calendar/agenda/agenda_tree_view.h"
#include "modules/calendar/agenda/tasks_sub_form.h"
#include "modules/calendar/calendar_frame.h"
#include "modules/calendar/core/calendar_dates.h"
#include "modules/calendar/core/view_layout_rules.h"
#include "modules/calendar/editor/calendar_services.h"
#include "modules/calendar/tasks_form.h"
#include "ui/common/main_window_services.h"

#include <QApplication>
#include <QDateTime>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

using namespace SubCalendar;

namespace {

constexpr int subCalModuleCalendar = 1;
constexpr int subCalTxtSideBarCalendar = 19442; // "Side bar: &calendar"

TDateTime subCalToday()
{
    // A TDateTime counts days with the time of day as its fraction, so floor leaves midnight of
    // the current day.
    return std::floor(qrvl::QDateTimeToDateTime(QDateTime::currentDateTime()));
}

// The calendar module's window while it is the module on show, else null.
TTasksForm *subCalActiveCalendar()
{
    // An unset service, a null window and a window of another module all end in null, so callers
    // need a single test.
    const auto &current = MainWindowServices().CurrentModuleWindow;
    return current ? qobject_cast<TTasksForm *>(current()) : nullptr;
}

} // namespace

// The bar between the calendars and the day list: dragged, it moves in whole calendar rows.
class TSubCalSplitter : public QWidget
{
public:
    explicit TSubCalSplitter(TSubCalFrame *Frame) : QWidget(Frame), m_frame(Frame)
    {
        setObjectName(QStringLiteral("Splitter1"));
        setCursor(Qt::SizeVerCursor);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), m_frame->CalendarsPan->palette().color(QPalette::Window));
        const int line = ScaleToDPI(1);
        // The line lies on the bottom edge, 2 units in from the left and 4 from the right:
        // unscaled, a bar 200 wide gets a line from x = 2 that is 194 long.
        p.fillRect(QRect(ScaleToDPI(2), height() - line, width() - ScaleToDPI(2) - ScaleToDPI(4), line),
                   palette().color(QPalette::Mid));
        // The main window does not tell the frame that another module shows; the repaint that
        // follows such a switch is where the frame finds out.
        if (m_frame->OwnerViewSource && !m_frame->m_ownerCheckQueued) {
            // The flag keeps one check queued however many repaints come before it runs. The check
            // is queued because it may move and resize panels, which must not happen inside a
            // paint event. With m_frame as the context object, a call still pending when the frame
            // is destroyed is dropped.
            m_frame->m_ownerCheckQueued = true;
            QMetaObject::invokeMethod(
                m_frame,
                [frame = m_frame] {
                    // Cleared before the sync, so a repaint caused by the sync can queue another
                    // check. That ends by itself, as SetOwnerView does nothing for an unchanged
                    // view.
                    frame->m_ownerCheckQueued = false;
                    frame->syncOwnerView();
                },
                Qt::QueuedConnection);
        }
    }
    void mousePressEvent(QMouseEvent *Event) override
    {
        if (Event->button() != Qt::LeftButton)
            return;
        m_dragging = true;
        // Global coordinates are needed because the bar moves under the mouse during the drag,
        // which would shift local ones.
        m_startY = int(Event->globalPosition().y());
        m_startHeight = m_frame->CalendarsPan->height();
    }
    void mouseMoveEvent(QMouseEvent *Event) override
    {
        if (!m_dragging)
            return;
        // Measured from the start of the drag rather than the last move, so snapping adds up no
        // error: start height 400 and a mouse 60 lower propose 460, whatever came between.
        const int proposed = m_startHeight + int(Event->globalPosition().y()) - m_startY;
        const int size = m_frame->Splitter1CanResize(proposed);
        if (size == m_frame->CalendarsPan->height())
            return;
        // The order matters: placePanels puts the bar under the panel's new height, and
        // Splitter1Moved then reads the bar's position to work out the rows to store.
        m_frame->CalendarsPan->resize(m_frame->width(), size);
        m_frame->placePanels();
        m_frame->Splitter1Moved();
    }
    void mouseReleaseEvent(QMouseEvent *) override { m_dragging = false; }

private:
    TSubCalFrame *m_frame;
    bool m_dragging = false;
    int m_startY = 0;
    int m_startHeight = 0;
};

TSubCalFrame::TSubCalFrame(QWidget *Parent, TDB *DB) : QWidget(Parent)
{
    setObjectName(QStringLiteral("SubCalFrame"));
    FCurDate = subCalToday();
    FCalendarHeight = ScaleToDPI(200);
    FCalendarWidth = ScaleToDPI(216);
    // The layout rules read the metrics while this class places calendars by its own two fields,
    // so both must hold the same size.
    m_metrics.CalendarWidth = FCalendarWidth;
    m_metrics.CalendarHeight = FCalendarHeight;
    m_metrics.SplitterHeight = ScaleToDPI(3);
    m_metrics.SideMargins = ScaleToDPI(28);
    m_metrics.AgendaRoom = ScaleToDPI(50);
    m_metrics.BottomSnap = ScaleToDPI(25);

    CalendarsPan = new QWidget(this);
    CalendarsPan->setObjectName(QStringLiteral("CalendarsPan"));
    CalendarsPan->setAutoFillBackground(true);
    Splitter1 = new TSubCalSplitter(this);
    TasksPan = new QWidget(this);
    TasksPan->setObjectName(QStringLiteral("TasksPan"));
    TasksPan->setAutoFillBackground(true);
    applyWindowColour();

    // Without a connected database no day list is made and the frame shows calendars alone. That
    // is why the other methods test FTasksFrm before using it.
    if (!DB && MainWindowServices().Database)
        DB = MainWindowServices().Database();
    if (DB && DB->Connected()) {
        auto *layout = new QVBoxLayout(TasksPan);
        layout->setContentsMargins(0, 0, 0, 0);
        FTasksFrm = new TTasksSubForm(DB, TAgendaHost::SideBar, TasksPan);
        FTasksFrm->SetSideBarDate(FCurDate);
        FTasksFrm->HotTrack = true;
        // A screen reader names the day list after the side bar's calendar command.
        FTasksFrm->TasksVT->setAccessibleName(LangText(subCalTxtSideBarCalendar).remove(u'&'));
        layout->addWidget(FTasksFrm);
        // The earlier call ran before the day list existed; this one colours it too.
        applyWindowColour();
        FTasksFrm->show();
    }
}

TSubCalFrame::~TSubCalFrame() = default;

void TSubCalFrame::applyWindowColour()
{
    // The calendars paint with their parent's window role: here that is the window colour.
    QPalette pal = QApplication::palette(this);
    pal.setColor(QPalette::Window, pal.color(QPalette::Base));
    setPalette(pal);
    // The day list takes the same colour in place of its own.
    if (FTasksFrm)
        FTasksFrm->TasksVT->setPalette(pal);
}

void TSubCalFrame::changeEvent(QEvent *Event)
{
    QWidget::changeEvent(Event);
    // PaletteChange is left out on purpose: the setPalette in applyWindowColour sends that event,
    // and handling it would call straight back.
    if (Event->type() == QEvent::ApplicationPaletteChange || Event->type() == QEvent::StyleChange)
        applyWindowColour();
}

QSize TSubCalFrame::minimumSizeHint() const
{
    // The height of one calendar row is the least the frame asks for; the width is left free.
    return QSize(0, FCalendarHeight);
}

void TSubCalFrame::SetOwnerView(int Value)
{
    Value = std::clamp(Value, 0, ModuleCount - 1);
    if (Value == FOwnerView)
        return;
    FOwnerView = Value;
    FrameResize();
}

void TSubCalFrame::syncOwnerView()
{
    syncUndoStack();
    if (!OwnerViewSource)
        return;
    const int view = OwnerViewSource();
    // An out-of-range answer keeps the present view, whereas SetOwnerView alone would clamp -1 to
    // view 0.
    if (view >= 0 && view < ModuleCount)
        SetOwnerView(view);
}

void TSubCalFrame::syncUndoStack()
{
    // The pane's edits join the undo stack of the module window on show, so its Undo takes them back.
    if (!FTasksFrm)
        return;
    const auto &current = MainWindowServices().CurrentModuleWindow;
    TSyncForm *window = current ? current() : nullptr;
    FTasksFrm->SetUndoStack(window ? window->UndoStack() : nullptr);
}

int TSubCalFrame::rowsSetting() const
{
    // The index is valid because SetOwnerView and resizeEvent, which set FOwnerView, keep it
    // within 0 .. ModuleCount - 1.
    return Settings::MainForm.SubCalRowsNumber[size_t(FOwnerView)];
}

void TSubCalFrame::resizeEvent(QResizeEvent *Event)
{
    QWidget::resizeEvent(Event);
    if (OwnerViewSource) {
        const int view = OwnerViewSource();
        // Assigned directly, since SetOwnerView would lay everything out once here and FrameResize
        // below a second time.
        if (view >= 0 && view < ModuleCount)
            FOwnerView = view;
    }
    FrameResize();
}

void TSubCalFrame::showEvent(QShowEvent *Event)
{
    QWidget::showEvent(Event);
    // A hidden frame gets no repaints and so misses module switches; it catches up here.
    syncOwnerView();
}

void TSubCalFrame::FrameResize()
{
    FCalCols = SubCalColumns(width(), m_metrics);
    FCalRows = SubCalRows(rowsSetting(), height(), m_metrics);
    ArrangeCalendars();
}

void TSubCalFrame::placePanels()
{
    // The calendar panel's height decides the rest. With a frame 600 high, calendars 400 and a bar
    // of 3, the list starts at 403 and is 197 high; it shrinks to 0 when the calendars leave no
    // room.
    const int top = CalendarsPan->height();
    Splitter1->setGeometry(0, top, width(), m_metrics.SplitterHeight);
    const int below = top + m_metrics.SplitterHeight;
    TasksPan->setGeometry(0, below, width(), std::max(0, height() - below));
}

TCalendarFrame *TSubCalFrame::makeCalendar(QWidget *Row, int Position, TDateTime Base)
{
    auto *calendar = new TCalendarFrame(Row);
    calendar->setObjectName(QStringLiteral("SubCalendar%1").arg(Position));
    calendar->SetStandAlone(true);
    calendar->Tag = Position;
    calendar->SetSelectedDate(FCurDate);
    calendar->SetMonth(CalendarView::MonthOfFrame(Base, Position));
    // Attached after the date and month are set, so the set-up calls above cannot report a change.
    calendar->OnDateChanged = [this](TCalendarFrame *Sender) { FrameDateChanged(Sender); };
    calendar->OnDateDblClick = [this](TCalendarFrame *Sender) { FrameDateDblClick(Sender); };
    // Events dragged from the calendar's views go to a day while the calendar module shows.
    calendar->DropAllowed = [] { return subCalActiveCalendar() != nullptr; };
    calendar->OnDropDate = [](TDateTime Day) {
        // The window is looked up again at the drop, so nothing depends on a pointer kept from
        // when the calendar was made.
        if (TTasksForm *form = subCalActiveCalendar())
            form->MoveSelectionToDate(Day);
    };
    calendar->show();
    return calendar;
}

void TSubCalFrame::ArrangeCalendars()
{
    m_arranging = true;
    CalendarsPan->setUpdatesEnabled(false);
    // m_rows and m_calendars grow and shrink together: entry r of one belongs to entry r of the
    // other.
    while (int(m_rows.size()) < FCalRows) {
        auto *row = new QWidget(CalendarsPan);
        row->setObjectName(QStringLiteral("SubCalRow%1").arg(m_rows.size()));
        row->show();
        m_rows.push_back(row);
        m_calendars.emplace_back();
    }
    while (int(m_rows.size()) > FCalRows) {
        // The row owns its calendars: they go with it.
        delete m_rows.back();
        m_rows.pop_back();
        m_calendars.pop_back();
    }

    TDateTime base = 0;
    // The first calendar is the reference for the whole grid, so the date and month survive a
    // resize as long as it does. When none exists, as on the first run, the grid starts at today.
    if (!m_calendars.empty() && !m_calendars.front().empty()) {
        FCurDate = m_calendars.front().front()->SelectedDate();
        base = m_calendars.front().front()->Month();
    } else {
        FCurDate = subCalToday();
        base = CalendarView::StartOfTheMonth(FCurDate);
    }

    const int padding = SubCalRowPadding(width(), FCalCols, m_metrics);
    const int last = FCalCols * FCalRows - 1;
    for (size_t r = 0; r < m_rows.size(); ++r) {
        QWidget *row = m_rows[r];
        row->setGeometry(0, int(r) * FCalendarHeight, width(), FCalendarHeight);
        std::vector<TCalendarFrame *> &calendars = m_calendars[r];
        // Position is the place in reading order: with 2 columns, the first calendar made in row 1
        // gets 1 * 2 + 0 = 2.
        while (int(calendars.size()) < FCalCols)
            calendars.push_back(makeCalendar(row, int(r) * FCalCols + int(calendars.size()), base));
        while (int(calendars.size()) > FCalCols) {
            delete calendars.back();
            calendars.pop_back();
        }
        for (int k = 0; k < int(calendars.size()); ++k) {
            TCalendarFrame *calendar = calendars[size_t(k)];
            const int n = k + int(r) * FCalCols;
            calendar->setGeometry(padding + k * FCalendarWidth, 0, FCalendarWidth, FCalendarHeight);
            // Kept calendars are renumbered too: going from 2 to 3 columns turns the first
            // calendar of row 1 from 2 into 3, and its month has to follow.
            calendar->Tag = n;
            calendar->SetSelectedDate(FCurDate);
            calendar->SetMonth(CalendarView::MonthOfFrame(base, n));
            // Only the first shows the days before its month and only the last those after its
            // month, so no day shows twice.
            calendar->SetFirst(n == 0);
            calendar->SetLast(n == last);
        }
    }
    // The panel gets its height before placePanels, which reads it to place the bar and the list.
    CalendarsPan->setGeometry(0, 0, width(), SubCalPanelHeight(rowsSetting(), FCalRows, height(), m_metrics));
    placePanels();
    CalendarsPan->setUpdatesEnabled(true);
    m_arranging = false;
}

int TSubCalFrame::CalendarsCount() const
{
    // Every row holds the same number of calendars after ArrangeCalendars, so the first row stands
    // for all.
    return m_rows.empty() ? 0 : int(m_rows.size() * m_calendars.front().size());
}

TCalendarFrame *TSubCalFrame::Calendar(int Position) const
{
    // Searched by Tag, so a Position outside the grid gives null.
    for (const auto &row : m_calendars)
        for (TCalendarFrame *calendar : row)
            if (calendar->Tag == Position)
                return calendar;
    return nullptr;
}

void TSubCalFrame::UpdateData()
{
    for (const auto &row : m_calendars)
        for (TCalendarFrame *calendar : row)
            calendar->UpdateCalendar();
    if (FTasksFrm) {
        syncUndoStack();
        // The pane must have the new day before UpdateData makes it refresh.
        FTasksFrm->SetSideBarDate(FCurDate);
        FTasksFrm->UpdateData();
    }
}

void TSubCalFrame::FrameDateChanged(TCalendarFrame *Sender)
{
    if (m_arranging)
        return;
    FCurDate = Sender->SelectedDate();
    // Works back from the clicked calendar's month and place to the month calendar 0 must show, so
    // the clicked one keeps its month when all are set again below.
    const TDateTime base = CalendarView::FirstFrameMonth(Sender->Month(), Sender->Tag);
    // The calendar module goes to the day at its own time of day; before a database opens it has
    // no date to keep.
    const auto &getDate = CalendarServices().GetCalendarCurrentDate;
    const auto &setDate = CalendarServices().SetCalendarCurrentDate;
    if (getDate && setDate) {
        const TDateTime current = getDate();
        // The fraction of the old date is the time of day: day 45000 picked while the module
        // stands at 44990.75 gives 45000.75.
        if (current > 0)
            setDate(FCurDate + (current - std::floor(current)));
    }
    // Setting the calendars may fire their OnDateChanged; the guard makes those nested calls
    // return at once instead of starting this method over.
    m_arranging = true;
    for (const auto &row : m_calendars)
        for (TCalendarFrame *calendar : row) {
            calendar->SetMonth(CalendarView::MonthOfFrame(base, calendar->Tag));
            calendar->SetSelectedDate(FCurDate);
        }
    m_arranging = false;
    UpdateData();
}

void TSubCalFrame::FrameDateDblClick(TCalendarFrame *)
{
    // The click before already took the calendar module to the day, shown or not: it only has to
    // come forward, with its view, search and selection as the user left them.
    if (!ModuleEnabled[subCalModuleCalendar] || subCalActiveCalendar())
        return;
    if (const auto &show = MainWindowServices().ShowModule)
        show(subCalModuleCalendar);
}

int TSubCalFrame::Splitter1CanResize(int NewSize) const
{
    return SubCalSplitterStop(NewSize, height(), m_metrics);
}

void TSubCalFrame::Splitter1Moved()
{
    // Only a row setting for the present owner view is kept, not the dragged height. FrameResize
    // reads it back through rowsSetting, so the drag and a later resize follow the same layout
    // rules.
    Settings::MainForm.SubCalRowsNumber[size_t(FOwnerView)] =
        SubCalStoredRows(Splitter1->y(), CalendarsPan->height(), height(), m_metrics);
    FrameResize();
}
