/*
 * Shows one month as a day grid under a title that has previous and next buttons and a pop-up
 * month menu. The grid and title widgets hold no calendar state; they pass painting and input to
 * the frame. Mouse, wheel, keyboard, button and menu navigation meet in JumpToDate, which sets the
 * month, then the selected date, and so raises OnDateChanged. UpdateCalendar rebuilds the contents
 * in m_grid and FrameResize the geometry in m_layout; hit tests and drawing combine the two, so
 * both must be filled before the first paint.
 */
#include "modules/calendar/calendar_frame.h"

#include "app/core/language.h"
#include "app/start/settings.h"
#include "app/widgets/colors.h"
#include "controls/planner/base_planner.h"
#include "db/engine/ib_error.h"
#include "items/modules/busy_counts.h"
#include "modules/calendar/core/calendar_dates.h"
#include "ui/common/main_window_services.h"
#include "ui/common/popup_hints.h"

#include <QDateTime>
#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QProxyStyle>
#include <QToolButton>
#include <QWheelEvent>

#include <cmath>

using namespace CalendarView;

namespace {

// Design sizes at 96 DPI.
constexpr int frameTitleHeight = 26;
// The grid starts where the title ends: 4 + 26 = 30 px below the frame's top at 96 DPI.
constexpr int frameTitleTop = 4;
constexpr int frameButtonWidth = 16;
constexpr int frameMaxColumn = 26;
constexpr int frameRoundness = 6;
// Milliseconds: a month button held down steps again after 800, then at intervals of 250.
constexpr int frameRepeatDelay = 800;
constexpr int frameRepeatInterval = 250;
constexpr int frameTxtBusyHint = 2809;
constexpr int frameTxtPrevious = 942;
constexpr int frameTxtNext = 943;
constexpr int frameTxtSteps = 944;
constexpr int frameStepMonth = 2;

// Takes 0xRRGGBB. QColor::fromRgb ignores the alpha byte, so a value such as 0x666666, whose top
// byte is zero, still gives an opaque colour.
QColor frameRgb(int Rgb)
{
    return QColor::fromRgb(QRgb(Rgb));
}

// Works on a copy, so family and weight come from the widget's font and only the size is replaced
// by a DPI-scaled pixel height.
QFont framePixelFont(const QFont &Base, int Pixels)
{
    QFont font = Base;
    font.setPixelSize(ScaleToDPI(Pixels));
    return font;
}

// "Previous month" and "Next month" from the navigation texts.
QString frameButtonName(int TextId)
{
    QString text = LangText(TextId);
    const int at = text.indexOf(QLatin1String("%s"));
    // A text without the placeholder is returned as it is.
    if (at >= 0)
        text.replace(at, 2, LangTextPart(frameTxtSteps, frameStepMonth));
    return text;
}

// A chevron of the month buttons, 14 x 20 like the buttons' images.
QIcon frameArrowIcon(bool Next, bool Dark)
{
    QPixmap pixmap(14, 20);
    // A new QPixmap has undefined contents, so it must be cleared before the antialiased lines are
    // blended onto it.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(QPen(Dark ? frameRgb(0xC8C8C8) : frameRgb(0x666666), 1.6, Qt::SolidLine, Qt::RoundCap,
                  Qt::RoundJoin));
    // The tip's x against the back's sets the direction: 9.5 lies right of 5.0 for next, 4.5 lies
    // left of 9.0 for previous.
    const qreal tip = Next ? 9.5 : 4.5, back = Next ? 5.0 : 9.0;
    const QPointF points[] = {{back, 6.0}, {tip, 10.0}, {back, 14.0}};
    p.drawPolyline(points, 3);
    return QIcon(pixmap);
}

} // namespace

// The day grid: painting and input go to the frame.
class TCalendarFrameGrid : public QWidget
{
public:
    explicit TCalendarFrameGrid(TCalendarFrame *Frame) : QWidget(Frame), m_frame(Frame)
    {
        setObjectName(QStringLiteral("CalendarSG"));
        setFocusPolicy(Qt::StrongFocus);
        // Without tracking, moves would arrive only while a button is held, and neither the hover
        // colour nor the busy hint would follow the pointer.
        setMouseTracking(true);
        setAcceptDrops(true);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        m_frame->CalendarSGPaint(painter);
    }
    void mousePressEvent(QMouseEvent *Event) override
    {
        if (Event->button() == Qt::LeftButton)
            m_frame->CalendarSGMouseDown(Event->position().toPoint());
        QWidget::mousePressEvent(Event);
    }
    // The base class is deliberately not called: its default turns a double click into another
    // mousePressEvent, which would run CalendarSGMouseDown a second time.
    void mouseDoubleClickEvent(QMouseEvent *Event) override
    {
        if (Event->button() == Qt::LeftButton)
            m_frame->CalendarSGDblClick(Event->position().toPoint());
    }
    void mouseMoveEvent(QMouseEvent *Event) override
    {
        m_frame->CalendarSGMouseMove(Event->position().toPoint());
    }
    void leaveEvent(QEvent *) override { m_frame->CalendarSGMouseLeave(); }
    void keyPressEvent(QKeyEvent *Event) override
    {
        // Keys the frame doesn't use go to the base class, which ignores them so that the parent
        // widgets get their turn.
        if (m_frame->CalendarSGKeyDown(Event->key(), Event->modifiers()))
            Event->accept();
        else
            QWidget::keyPressEvent(Event);
    }
    void wheelEvent(QWheelEvent *Event) override
    {
        // Fine-grained wheels and touchpads send parts of a step, so the angle is summed up and
        // the rest is kept for the next event. With 120 per step, three events of 50 make 150: one
        // step up, 30 left over. A single -240 gives two steps down.
        m_frame->m_wheelDelta += Event->angleDelta().y();
        while (std::abs(m_frame->m_wheelDelta) >= QWheelEvent::DefaultDeltasPerStep) {
            const bool up = m_frame->m_wheelDelta > 0;
            m_frame->m_wheelDelta +=
                up ? -QWheelEvent::DefaultDeltasPerStep : QWheelEvent::DefaultDeltasPerStep;
            m_frame->CalendarSGMouseWheel(up);
        }
        Event->accept();
    }
    void dragEnterEvent(QDragEnterEvent *Event) override
    {
        // Entering counts as interest while drops are allowed at all; each move then tells
        // whether the day under the pointer takes them (Qt follows an enter with a move).
        if (!isPlannerDrag(Event) || !m_frame->dropAllowed()) {
            Event->ignore();
            return;
        }
        // The result is not used on entering; the call is made to mark the day under the pointer.
        bool onDay = false;
        m_frame->CalendarSGDragOver(Event->position().toPoint(), onDay);
        Event->acceptProposedAction();
    }
    void dragMoveEvent(QDragMoveEvent *Event) override
    {
        bool accept = false;
        if (isPlannerDrag(Event))
            m_frame->CalendarSGDragOver(Event->position().toPoint(), accept);
        if (accept)
            Event->acceptProposedAction();
        else
            Event->ignore();
    }
    void dragLeaveEvent(QDragLeaveEvent *) override { m_frame->CalendarSGDragLeave(); }
    void dropEvent(QDropEvent *Event) override
    {
        // The position is tested again rather than relying on the last move. Either way the drag
        // mark is cleared: here on refusal, or inside CalendarSGDragDrop.
        bool accept = false;
        if (isPlannerDrag(Event))
            m_frame->CalendarSGDragOver(Event->position().toPoint(), accept);
        if (!accept) {
            m_frame->CalendarSGDragLeave();
            Event->ignore();
            return;
        }
        Event->acceptProposedAction();
        m_frame->CalendarSGDragDrop(Event->position().toPoint());
    }

private:
    // Enter and move events derive from QDropEvent, so one test serves the three handlers.
    static bool isPlannerDrag(QDropEvent *Event)
    {
        return Event->mimeData() && Event->mimeData()->hasFormat(QString::fromLatin1(PlannerItemsMimeType));
    }

    // Also the parent widget, so Qt deletes the grid together with the frame it points to.
    TCalendarFrame *m_frame;
};

// The month title; a press opens the month menu.
class TCalendarFrameTitle : public QWidget
{
public:
    explicit TCalendarFrameTitle(TCalendarFrame *Frame) : QWidget(Frame), m_frame(Frame)
    {
        setObjectName(QStringLiteral("DateLab"));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        m_frame->DateLabPaint(painter);
    }
    void mousePressEvent(QMouseEvent *Event) override
    {
        if (Event->button() == Qt::LeftButton)
            m_frame->DateLabMouseDown();
    }

private:
    TCalendarFrame *m_frame;
};

namespace {

// The month menu's entries are one title high and a fixed width wide.
class TCalendarFrameMenuStyle : public QProxyStyle
{
public:
    // In pixels, and read when the menu lays out its entries, so it has to be set before the menu
    // is measured.
    QSize EntrySize;
    // Only menu entries are overridden. The size asked for by the text is dropped, so a long month
    // name doesn't widen the menu.
    QSize sizeFromContents(ContentsType Type, const QStyleOption *Option, const QSize &Size,
                           const QWidget *Widget) const override
    {
        if (Type == CT_MenuItem)
            return EntrySize;
        return QProxyStyle::sizeFromContents(Type, Option, Size, Widget);
    }
};

// Paints its entries itself: the month centred, the active entry in the highlight colours.
class TCalendarFrameMenu : public QMenu
{
public:
    explicit TCalendarFrameMenu(QWidget *Parent) : QMenu(Parent)
    {
        setObjectName(QStringLiteral("MonthsPM"));
        m_style = new TCalendarFrameMenuStyle;
        // QWidget::setStyle doesn't take ownership; making the menu the parent gets the style
        // deleted with it.
        m_style->setParent(this);
        setStyle(m_style);
    }
    void setEntrySize(QSize Size) { m_style->EntrySize = Size; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        const QPalette pal = palette();
        p.fillRect(rect(), pal.color(QPalette::Window));
        p.setPen(pal.color(QPalette::Mid));
        // A one pixel pen draws the right and bottom edges one pixel beyond the rectangle's size,
        // so without the -1 those two edges would fall outside the menu.
        p.drawRect(rect().adjusted(0, 0, -1, -1));
        for (QAction *action : actions()) {
            const QRect r = actionGeometry(action);
            const bool active = action == activeAction();
            if (active)
                p.fillRect(r, pal.color(QPalette::Highlight));
            p.setPen(pal.color(active ? QPalette::HighlightedText : QPalette::WindowText));
            p.drawText(r, Qt::AlignCenter | Qt::TextSingleLine, action->text());
        }
    }

private:
    TCalendarFrameMenuStyle *m_style = nullptr;
};

} // namespace

TCalendarFrame::TCalendarFrame(QWidget *Parent) : QWidget(Parent)
{
    setObjectName(QStringLiteral("CalendarFrame"));
    DateLab = new TCalendarFrameTitle(this);
    const auto makeButton = [this](const QString &Name, int TextId, int Step) {
        // The buttons are children of the title, so FrameResize places them in the title's
        // coordinates, not the frame's.
        auto *button = new QToolButton(DateLab);
        button->setObjectName(Name);
        button->setAutoRaise(true);
        // Clicking a month button leaves the keyboard focus where it is, so the arrow keys go on
        // working in the grid.
        button->setFocusPolicy(Qt::NoFocus);
        button->setAutoRepeat(true);
        button->setAutoRepeatDelay(frameRepeatDelay);
        button->setAutoRepeatInterval(frameRepeatInterval);
        button->setIconSize(QSize(14, 20));
        button->setAccessibleName(frameButtonName(TextId));
        // Step is captured by value because the connection outlives this call.
        connect(button, &QToolButton::clicked, this, [this, Step] { MonthBtnClick(Step); });
        return button;
    };
    PrevMonthBtn = makeButton(QStringLiteral("PrevMonthBtn"), frameTxtPrevious, -1);
    NextMonthBtn = makeButton(QStringLiteral("NextMonthBtn"), frameTxtNext, 1);
    CalendarSG = new TCalendarFrameGrid(this);
    MonthsPM = new TCalendarFrameMenu(this);
    resize(ScaleToDPI(220), ScaleToDPI(200));
    // A resize before the widget is shown delivers no resize event yet, so the layout is computed
    // directly. This call and UpdateCalendar use the title, both buttons and the grid, which
    // therefore have to exist by now.
    FrameResize();
    UpdateCalendar();
}

TCalendarFrame::~TCalendarFrame() = default;

// FMonth always gets the start of a month, so two dates within the same month compare equal here
// and cause no rebuild. The selected date is left alone; JumpToDate moves both.
void TCalendarFrame::SetMonth(TDateTime Value)
{
    const TDateTime m = StartOfTheMonth(Value);
    if (m == FMonth)
        return;
    FMonth = m;
    UpdateCalendar();
}

void TCalendarFrame::SetSelectedDate(TDateTime Value)
{
    // The whole part is the day and the fraction the time, so 45000.75 becomes 45000 and a change
    // of time alone is no change of date.
    const TDateTime d = std::floor(Value);
    if (d == FSelectedDate)
        return;
    FSelectedDate = d;
    // The selection is in place before OnDateChanged runs, so a handler reads the new state. If it
    // sets the same date again, the early return above ends the recursion.
    PlaceSelection();
    if (OnDateChanged)
        OnDateChanged(this);
}

void TCalendarFrame::SetFirst(bool Value)
{
    if (FFirst == Value)
        return;
    FFirst = Value;
    UpdateCalendar();
}

void TCalendarFrame::SetLast(bool Value)
{
    if (FLast == Value)
        return;
    FLast = Value;
    UpdateCalendar();
}

void TCalendarFrame::SetStandAlone(bool Value)
{
    if (FStandAlone == Value)
        return;
    FStandAlone = Value;
    // The flag enters the layout and the target of the month buttons, not the contents of the
    // grid, so recomputing the geometry is enough.
    FrameResize();
}

// Goes to a day and shows its month. The time is dropped, and a jump to the day already selected
// does nothing, not even to the month or to OnDateChanged.
void TCalendarFrame::JumpToDate(TDateTime Date)
{
    const TDateTime d = std::floor(Date);
    if (d == FSelectedDate)
        return;
    // The month comes first: SetSelectedDate looks the day up in m_grid, which must already hold
    // the new month. OnDateChanged then finds both values updated.
    SetMonth(d);
    SetSelectedDate(d);
}

void TCalendarFrame::UpdateCalendar()
{
    updateButtonImages();
    // The start date, captions, title and selected cell below are taken from m_grid, so it has to
    // be rebuilt before them.
    m_grid = BuildMonthGrid(FMonth, FFirst, FLast);
    FCalendarStartDate = m_grid.StartDate;
    const QStringList names = LocaleShortDayNames();
    m_dayCaptions.clear();
    // Captions follow the real weekday of each column's first date, so they stay right whichever
    // day the grid starts on. Day numbers count from 1 and the names from 0, hence the -1.
    for (int i = 0; i < 7; ++i)
        m_dayCaptions << ShortDayCaption(names, qrvl::DateOf(FCalendarStartDate + i).dayOfWeek() - 1);
    m_title = MonthGridTitle(m_grid.TitleDate);
    CalendarSG->setAccessibleName(m_title);
    DateLab->setAccessibleName(m_title);
    DateLab->update();
    // The busy days are read as the grid paints, so a repaint shows the current counts.
    CalendarSG->update();
    PlaceSelection();
}

void TCalendarFrame::PlaceSelection()
{
    // A negative cell means the selected date is not in the grid; SelectedCell reports that as (0,
    // 0), and no cell is drawn as selected.
    const int cell = MonthGridCellOf(m_grid, FSelectedDate);
    if (cell != m_selectedCell) {
        m_selectedCell = cell;
        CalendarSG->update();
    }
}

// Row 0 holds the weekday captions and column 0 the week numbers; the days start at (1, 1). A zero
// in the grid's arrays stands for an empty cell and gives an empty text, as do coordinates out of
// range.
QString TCalendarFrame::CellText(int Column, int Row) const
{
    if (Column < 0 || Column > 7 || Row < 0 || Row > MonthGridRows)
        return {};
    if (Row == 0)
        return Column > 0 ? m_dayCaptions.value(Column - 1) : QString();
    if (Column == 0) {
        const int week = m_grid.WeekNumbers[size_t(Row - 1)];
        return week ? QString::number(week) : QString();
    }
    // Days is stored row by row, seven to a row: column 3 of row 2 is (2 - 1) * 7 + 3 - 1 = 9.
    const int day = m_grid.Days[size_t((Row - 1) * 7 + Column - 1)];
    return day ? QString::number(day) : QString();
}

QRect TCalendarFrame::CellRect(int Column, int Row) const
{
    return MonthGridCellRect(m_layout, Column, Row);
}

QPoint TCalendarFrame::SelectedCell() const
{
    // Reverses the index used in CellText: 9 gives column 9 % 7 + 1 = 3 and row 9 / 7 + 1 = 2. The
    // corner (0, 0) is never a day, so it can stand for no selection.
    return m_selectedCell < 0 ? QPoint(0, 0) : QPoint(m_selectedCell % 7 + 1, m_selectedCell / 7 + 1);
}

void TCalendarFrame::resizeEvent(QResizeEvent *Event)
{
    QWidget::resizeEvent(Event);
    FrameResize();
}

void TCalendarFrame::changeEvent(QEvent *Event)
{
    QWidget::changeEvent(Event);
    // The arrows are finished pixmaps with the theme's colour baked in, so they must be drawn
    // anew; the grid and title pick their colours while painting.
    if (Event->type() == QEvent::PaletteChange || Event->type() == QEvent::StyleChange)
        updateButtonImages();
}

void TCalendarFrame::FrameResize()
{
    const int titleBottom = ScaleToDPI(frameTitleTop + frameTitleHeight);
    // A frame lower than its title gets a grid of height 0 instead of a negative one. At 96 DPI a
    // height of 200 leaves 200 - 30 = 170.
    const int gridHeight = std::max(0, height() - titleBottom);
    const int parentWidth = parentWidget() ? parentWidget()->width() : width();
    // Has to precede the setGeometry calls, as the title pads that place the two buttons come from
    // it.
    m_layout = MonthFrameLayout(width(), parentWidth, FStandAlone, gridHeight, ScaleToDPI(frameMaxColumn));
    DateLab->setGeometry(0, ScaleToDPI(frameTitleTop), width(), ScaleToDPI(frameTitleHeight));
    const int buttonWidth = ScaleToDPI(frameButtonWidth);
    PrevMonthBtn->setGeometry(m_layout.TitlePadLeft, 0, buttonWidth, DateLab->height());
    NextMonthBtn->setGeometry(width() - m_layout.TitlePadRight - buttonWidth, 0, buttonWidth,
                              DateLab->height());
    CalendarSG->setGeometry(0, titleBottom, width(), gridHeight);
    // An unchanged geometry triggers no repaint by itself, yet the cells may have moved within it,
    // as when SetStandAlone changes the layout.
    CalendarSG->update();
    DateLab->update();
}

void TCalendarFrame::updateButtonImages()
{
    const bool dark = UseDarkTheme();
    PrevMonthBtn->setIcon(frameArrowIcon(false, dark));
    NextMonthBtn->setIcon(frameArrowIcon(true, dark));
}

bool TCalendarFrame::dropAllowed() const
{
    // Without a DropAllowed callback, drops are refused.
    return DropAllowed && DropAllowed();
}

std::optional<QPoint> TCalendarFrame::cellAt(QPoint Pos) const
{
    return MonthGridCellAt(m_layout, Pos);
}

// Decides for mouse, drag and painting whether a cell is a day. Captions, week numbers and cells
// whose day is 0 give nullopt. The range test must come first: column 0 of row 1 would give index
// -1.
std::optional<TDateTime> TCalendarFrame::cellDay(QPoint Cell) const
{
    if (Cell.x() < 1 || Cell.y() < 1 || Cell.x() > 7 || Cell.y() > MonthGridRows)
        return std::nullopt;
    const int index = (Cell.y() - 1) * 7 + Cell.x() - 1;
    if (m_grid.Days[size_t(index)] == 0)
        return std::nullopt;
    return m_grid.CellDate(index);
}

// Returns 0 when there is no database to ask and -1 when the read fails. Callers must handle the
// -1: painting stops counting, the hint treats it as 0.
int TCalendarFrame::busyCount(TDateTime Day) const
{
    TDB *db = MainWindowServices().Database ? MainWindowServices().Database() : nullptr;
    if (!db)
        return 0;
    TDatabaseBusyDays source(db);
    try {
        return DayBusyCount(source, Day);
    } catch (const EDatabaseError &) {
        // A failed count leaves the day plain; the next repaint asks again.
        return -1;
    }
}

void TCalendarFrame::CalendarSGPaint(QPainter &Painter)
{
    Painter.fillRect(CalendarSG->rect(), palette().color(QPalette::Window));
    bool countsReadable = true;
    for (int row = 0; row <= MonthGridRows; ++row)
        for (int col = 0; col < 8; ++col) {
            int count = 0;
            // Once a read has failed, the remaining days are drawn without asking the database;
            // cells painted before keep their counts.
            if (const std::optional<TDateTime> day = cellDay(QPoint(col, row)); day && countsReadable) {
                count = busyCount(*day);
                // One failing read is enough for this paint.
                if (count < 0) {
                    countsReadable = false;
                    count = 0;
                }
            }
            CalendarSGDrawCell(Painter, col, row, CellRect(col, row), count);
        }
}

// Draws in layers: background, text, today's bar, drag frame. The painter is saved once at the
// top, so each way out has to restore it.
void TCalendarFrame::CalendarSGDrawCell(QPainter &Painter, int Column, int Row, const QRect &R, int BusyCount)
{
    const bool dark = UseDarkTheme();
    const QPalette pal = palette();
    const QString text = CellText(Column, Row);
    Painter.save();
    if (Row == 0) {
        Painter.setFont(framePixelFont(font(), 12));
        Painter.setPen(dark ? frameRgb(0xFFFFFF) : frameRgb(0x444444));
        Painter.drawText(R, Qt::AlignCenter | Qt::TextSingleLine, text);
        Painter.restore();
        return;
    }

    const std::optional<TDateTime> day = cellDay(QPoint(Column, Row));
    const int index = (Row - 1) * 7 + Column - 1;
    // Column 0 of row 1 has index -1, which is raised to 0 to stay within the grid. For the week
    // column the date belongs to no day of its own; WeekColumn and HasDay tell such cells apart.
    const TDateTime date = m_grid.CellDate(std::max(0, index));
    TMonthCellState cell;
    cell.WeekColumn = Column == 0;
    cell.HasDay = day.has_value();
    cell.Selected = cell.HasDay && index == m_selectedCell;
    cell.Hover = m_hover == QPoint(Column, Row);
    cell.BusyCount = BusyCount;
    cell.WorkDay = MonthGridWorkDay(Settings::Tasks.WorkDays, date);
    // The upper end is exclusive, so the first of the next month already counts as another month.
    cell.InMonth = date >= m_grid.Month && date < IncMonth(m_grid.Month, 1);

    // One pixel stays free at the right and bottom, which keeps neighbouring filled cells apart.
    const QRect inner(R.x(), R.y(), R.width() - ScaleToDPI(1), R.height() - ScaleToDPI(1));
    const auto roundFill = [&](const QColor &Color) {
        Painter.save();
        Painter.setBrush(Color);
        Painter.setPen(Qt::NoPen);
        FillRoundRectBrush(Painter, inner, ScaleToDPI(frameRoundness));
        Painter.restore();
    };
    switch (MonthCellBack(cell)) {
    case TMonthCellBack::Selected:
        roundFill(dark ? frameRgb(0x0067B0) : pal.color(QPalette::Highlight));
        break;
    case TMonthCellBack::Hover:
        roundFill(dark ? frameRgb(0x000000) : frameRgb(0xEDEBE9));
        break;
    case TMonthCellBack::Busy:
        roundFill(dark ? frameRgb(0x424242) : frameRgb(0xD0D0D0));
        break;
    case TMonthCellBack::None:
        break;
    }
    // An empty cell ends with its background, since the bar and drag frame belong to days. A row
    // without a week number gets no piece of the separator line either.
    if (text.isEmpty()) {
        Painter.restore();
        return;
    }

    QColor color;
    switch (MonthCellTone(cell)) {
    case TMonthCellTone::WorkDay:
        color = dark ? frameRgb(0xFFFFFF) : frameRgb(0x444444);
        break;
    case TMonthCellTone::FreeDay:
        color = dark ? frameRgb(0xFF8E8E) : frameRgb(0xFF0000);
        break;
    case TMonthCellTone::Selected:
        color = dark ? frameRgb(0xFFFFFF) : pal.color(QPalette::HighlightedText);
        break;
    case TMonthCellTone::OtherWorkDay:
        color = frameRgb(0x999999);
        break;
    case TMonthCellTone::OtherFreeDay:
        color = dark ? frameRgb(0xF9C7DD) : frameRgb(0xFF8080);
        break;
    case TMonthCellTone::WeekNumber:
        color = dark ? frameRgb(0x999999) : pal.color(QPalette::Dark);
        break;
    }

    QRect textRect = R;
    const bool today = cell.HasDay && date == std::floor(PlannerNow());
    if (Column == 0) {
        // Narrowing the rectangle makes room for the separator at its right edge, and the week
        // number is centred in what remains.
        textRect.setRight(textRect.right() - ScaleToDPI(2));
        Painter.setFont(framePixelFont(font(), 11));
        Painter.setPen(dark ? frameRgb(0x383838) : frameRgb(0xDCDCDC));
        // Starting one pixel above the cell joins the pieces into one line. With the cell's top at
        // 20 and 96 DPI, later rows start at 19, while row 1 starts at 21, a little below the
        // captions.
        const int top = R.top() - 1 + (Row == 1 ? ScaleToDPI(2) : 0);
        Painter.drawLine(textRect.right(), top, textRect.right(), R.bottom());
    } else {
        QFont dayFont = framePixelFont(font(), 13);
        dayFont.setBold(today);
        Painter.setFont(dayFont);
    }
    Painter.setPen(color);
    Painter.drawText(textRect, Qt::AlignCenter | Qt::TextSingleLine, text);

    if (today) {
        // A bar under the number, as wide as the cell less 4 px each side.
        QRect bar = inner;
        // QRect's bottom is inclusive, so at 96 DPI this leaves three pixel rows: a bottom of 40
        // gives 38 to 40, and the shift below moves them to 36 to 38.
        bar.setTop(bar.bottom() - ScaleToDPI(2));
        bar.adjust(ScaleToDPI(4), 0, -ScaleToDPI(4), 0);
        bar.translate(0, -ScaleToDPI(2));
        // White on the selected day, because the usual bar colour is the same as the selected
        // background in both themes and would vanish.
        Painter.fillRect(bar, cell.Selected ? QColor(Qt::white)
                                            : (dark ? frameRgb(0x0067B0) : pal.color(QPalette::Highlight)));
    }
    if (FDragCol == Column && FDragRow == Row) {
        Painter.setPen(frameRgb(0xF7C05B));
        Painter.setBrush(Qt::NoBrush);
        Painter.drawRect(inner.adjusted(0, 0, -1, -1));
    }
    Painter.restore();
}

void TCalendarFrame::CalendarSGMouseDown(QPoint Pos)
{
    const std::optional<QPoint> cell = cellAt(Pos);
    const std::optional<TDateTime> day = cell ? cellDay(*cell) : std::nullopt;
    // Only a day can be selected: captions, week numbers and empty cells do nothing.
    if (!day)
        return;
    // The day was copied before this call, which may rebuild the grid under the pointer.
    // OnDateChanged comes only if the date differs; OnDateClick follows on every press on a day.
    JumpToDate(*day);
    if (OnDateClick)
        OnDateClick(this);
    PlaceSelection();
}

void TCalendarFrame::CalendarSGDblClick(QPoint Pos)
{
    const std::optional<QPoint> cell = cellAt(Pos);
    // The handler receives the frame, not the day that was hit; the cell test only keeps captions,
    // week numbers and empty cells quiet.
    if (cell && cellDay(*cell) && OnDateDblClick)
        OnDateDblClick(this);
}

bool TCalendarFrame::CalendarSGKeyDown(int Key, Qt::KeyboardModifiers Shift)
{
    // Shift is not in the list, so a shifted navigation key still moves the selection, while Ctrl,
    // Alt and Meta combinations are left to others.
    if (Shift & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    const std::optional<TDateTime> target = MonthGridKeyTarget(Key, FSelectedDate);
    if (!target)
        return false;
    JumpToDate(*target);
    // The key counts as used even when the jump changes nothing.
    return true;
}

void TCalendarFrame::CalendarSGMouseWheel(bool Up)
{
    JumpToDate(MonthGridWheelTarget(FSelectedDate, Up));
}

void TCalendarFrame::CalendarSGMouseMove(QPoint Pos)
{
    const std::optional<QPoint> cell = cellAt(Pos);
    // (-1, -1) matches no cell and so means no hover.
    const QPoint hover = cell && cell->x() > 0 && cellDay(*cell) ? *cell : QPoint(-1, -1);
    if (cell) {
        const std::optional<TDateTime> day = cellDay(*cell);
        // The count is read afresh on each move over a day. A failed read becomes 0 and thus an
        // empty hint text.
        const int count = day ? std::max(0, busyCount(*day)) : 0;
        const QString text =
            count > 0 ? LangText(frameTxtBusyHint).replace(QLatin1String("%d"), QString::number(count))
                      : QString();
        const QRect r = CellRect(cell->x(), cell->y());
        showHint(CalendarSG->mapToGlobal(r.topLeft() + QPoint(ScaleToDPI(8), ScaleToDPI(8))), text);
    }
    // The column alone is enough to remove a drag mark, because drawing compares column and row.
    FDragCol = -1;
    // Repaints only when the pointer changes cells, since a repaint reads the busy counts of the
    // shown days again.
    if (hover != m_hover) {
        m_hover = hover;
        CalendarSG->update();
    }
}

void TCalendarFrame::CalendarSGMouseLeave()
{
    m_hover = QPoint(-1, -1);
    CalendarSG->update();
}

void TCalendarFrame::showHint(QPoint Global, const QString &Text)
{
    ShowOrHidePopupHint(PopupHintHook, Global, Text);
}

void TCalendarFrame::CalendarSGDragOver(QPoint Pos, bool &Accept)
{
    const std::optional<QPoint> cell = cellAt(Pos);
    Accept = dropAllowed() && cell && cellDay(*cell);
    // Accept can be true only if a cell was found, so the dereference is valid. A refused position
    // moves the mark to (-1, -1), which no cell matches.
    const QPoint target = Accept ? *cell : QPoint(-1, -1);
    if (target != QPoint(FDragCol, FDragRow)) {
        FDragCol = target.x();
        FDragRow = target.y();
    }
    CalendarSG->update();
}

void TCalendarFrame::CalendarSGDragDrop(QPoint Pos)
{
    const std::optional<QPoint> cell = cellAt(Pos);
    const std::optional<TDateTime> day = cell ? cellDay(*cell) : std::nullopt;
    // The mark is cleared before the handler runs, so it doesn't linger while the drop is
    // processed. The drop passes its day on and leaves the selection as it was.
    CalendarSGDragLeave();
    if (day && OnDropDate)
        OnDropDate(*day);
}

void TCalendarFrame::CalendarSGDragLeave()
{
    FDragCol = -1;
    FDragRow = -1;
    CalendarSG->update();
}

void TCalendarFrame::MonthBtnClick(int Step)
{
    // Step is -1 or 1. The target is a date rather than a month, so the buttons move the selection
    // too and OnDateChanged follows when it changes.
    JumpToDate(MonthButtonTarget(FMonth, FSelectedDate, FStandAlone, Step));
}

void TCalendarFrame::DateLabPaint(QPainter &Painter)
{
    Painter.fillRect(DateLab->rect(), palette().color(QPalette::Window));
    Painter.setFont(framePixelFont(font(), 13));
    Painter.setPen(UseDarkTheme() ? frameRgb(0xFFFFFF) : frameRgb(0x444444));
    // Uses the same pads that place the buttons, so the title is centred on the span they enclose.
    const QRect r = DateLab->rect().adjusted(m_layout.TitlePadLeft, 0, -m_layout.TitlePadRight, 0);
    Painter.drawText(r, Qt::AlignCenter | Qt::TextSingleLine, m_title);
}

void TCalendarFrame::DateLabMouseDown()
{
    // The cast holds because the constructor creates MonthsPM as a TCalendarFrameMenu.
    auto *menu = static_cast<TCalendarFrameMenu *>(MonthsPM);
    // Deletes the entries of the last opening along with their connections, so they don't pile up.
    menu->clear();
    menu->setEntrySize(MonthMenuEntrySize(DateLab->size()));
    for (TDateTime month : MonthMenuMonths(FMonth)) {
        QAction *action = menu->addAction(MonthGridTitle(month));
        connect(action, &QAction::triggered, this, [this, month] { MIClick(month); });
    }
    // The menu's width and the entry's position are read below, so its size must be settled first.
    menu->adjustSize();
    QAction *shown = menu->actions().value(MonthMenuShownEntry);
    const QRect title(DateLab->mapToGlobal(QPoint(0, 0)), DateLab->size());
    // Returns at once; the choice arrives later through the triggered signal. The shown entry's
    // top is passed in so that the position can allow for the entries above it.
    menu->popup(MonthMenuPopupPos(title, menu->width(), menu->actionGeometry(shown).top()));
    menu->setActiveAction(shown);
}

void TCalendarFrame::MIClick(TDateTime EntryMonth)
{
    // The current selection goes into the target as well, and the jump updates month and selected
    // date together.
    JumpToDate(MonthMenuTarget(EntryMonth, FSelectedDate));
}
