/*
 * Builds the tasks window's side of splitters, month calendars, view-size menus and toolbar menu,
 * and keeps each in step with the stored settings. createSidePanels sets it all up and relies on
 * the search bar, planner pane, table and toolbar existing already. Dragging the lower-left
 * splitter turns a height into a calendar count, and the frames are then rebuilt and synchronised
 * with the current date. Menu clicks write a setting first, then switch the view, save and update.
 * Whenever the toolbar may have been laid out anew, the size menus are attached to its buttons
 * again.
 */
#include "modules/calendar/tasks_form.h"

#include "app/core/language.h"
#include "app/start/settings.h"
#include "app/widgets/accessibility.h"
#include "app/widgets/control_routines.h"
#include "app/widgets/language_form.h"
#include "app/widgets/menu_builders.h"
#include "app/widgets/toolbar_layout.h"
#include "app/widgets/tree_view.h"
#include "controls/planner/month_planner.h"
#include "modules/calendar/calendar_frame.h"
#include "modules/calendar/core/calendar_dates.h"
#include "modules/calendar/core/view_layout_rules.h"
#include "modules/calendar/editor/calendar_services.h"
#include "modules/calendar/tasks_table_view.h"
#include "ui/common/main_window_services.h"
#include "ui/common/toolbar_customizer.h"
#include "ui/common/toolbar_customizer_logic.h"

#include <QActionGroup>
#include <QBoxLayout>
#include <QDragMoveEvent>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QScopedValueRollback>
#include <QSplitter>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <cmath>
#include <memory>

using namespace CalendarView;

namespace {

const int layoutTextRemoveFromToolbar = 567;
const int layoutTextCustomizeToolbar = 544;
// The today-placement submenu and its entries (month start, today's week first, in the middle).
const int layoutTextMonthTodayMenu = 8620;
// The index is the mode: entry i of the submenu carries text i and stores i in MonthTodayMode, so
// this order must match the names in createViewSizeMenus.
const int layoutTextMonthTodayModes[] = {8621, 8622, 8623};
// The drop-down parts of the view buttons, by the button's object name and the menu's tag.
struct LayoutSizeMenuRow
{
    const char *ButtonName;
    // A pointer to member, because the table is constant and shared while the menus belong to one
    // form and are created later; it is resolved with this->*Menu.
    QMenu *TTasksForm::*Menu;
    int Tag;
};
const LayoutSizeMenuRow layoutSizeMenuRows[] = {
    {"WeekTBI", &TTasksForm::WeekSMI, 1},
    {"MonthTBI", &TTasksForm::MonthSMI, 2},
    {"YearTBI", &TTasksForm::YearSMI, 3},
};
// Property of a size menu's entries: the value they set.
const char layoutSizeValueProperty[] = "viewSizeValue";
// Property of the remove entry: the toolbar item it removes.
const char layoutRemoveItemProperty[] = "toolbarItem";
// Distance from the table's top or bottom edge within which a resting drag scrolls.
const int layoutDragScrollMargin = 20;

// A splitter handle that paints itself as the left pane looks (fill and a thin line).
class LayoutSplitterHandle : public QSplitterHandle
{
public:
    LayoutSplitterHandle(Qt::Orientation Orientation, QSplitter *Parent,
                         std::function<void(QPainter &, QSplitterHandle *)> Paint)
        : QSplitterHandle(Orientation, Parent), m_paint(std::move(Paint))
    {
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        m_paint(painter, this);
    }

private:
    std::function<void(QPainter &, QSplitterHandle *)> m_paint;
};

// QSplitter asks for its handles through createHandle whenever a pane is inserted, so the paint
// function is kept here and copied into every handle.
class LayoutSplitter : public QSplitter
{
public:
    LayoutSplitter(Qt::Orientation Orientation, QWidget *Parent,
                   std::function<void(QPainter &, QSplitterHandle *)> Paint)
        : QSplitter(Orientation, Parent), m_paint(std::move(Paint))
    {
    }

protected:
    QSplitterHandle *createHandle() override
    {
        return new LayoutSplitterHandle(orientation(), this, m_paint);
    }

private:
    std::function<void(QPainter &, QSplitterHandle *)> m_paint;
};

// The panel of the month calendars: its frames stand one under the other, as wide as the panel.
class LayoutCalendarPanel : public QWidget
{
public:
    explicit LayoutCalendarPanel(QWidget *Parent) : QWidget(Parent) {}
    // Called after each resize once it is set; an empty function is skipped, so the panel can be
    // resized before the form has hooked in.
    std::function<void()> Resized;

protected:
    void resizeEvent(QResizeEvent *Event) override
    {
        QWidget::resizeEvent(Event);
        if (Resized)
            Resized();
    }
};

// Watches the table's viewport during drags; the events go on to the table unchanged.
class LayoutDragWatcher : public QObject
{
public:
    // Seen answers whether it took the event (the table sees it no more).
    LayoutDragWatcher(QObject *Parent, std::function<bool(QEvent *)> Seen)
        : QObject(Parent), m_seen(std::move(Seen))
    {
    }

protected:
    bool eventFilter(QObject *, QEvent *Event) override
    {
        // Only the four drag events reach m_seen. Its true answer stops the event here; all other
        // events pass through without asking it.
        switch (Event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::DragLeave:
        case QEvent::Drop:
            return m_seen(Event);
        default:
            return false;
        }
    }

private:
    std::function<bool(QEvent *)> m_seen;
};

// Goes through the widget's own background role, so the colour follows a changed palette or role
// instead of being fixed at creation.
QColor layoutBackgroundOf(const QWidget *W)
{
    return W->palette().color(W->backgroundRole());
}

} // namespace

void TTasksForm::createSidePanels()
{
    // Must be set before the splitter sizes and the frames below, which all multiply by it.
    FMiniCalendarHeight = ScaleToDPI(200);
    // The paint function reads CalendarsVT and CalendarPan, which are only assigned further down.
    // That works because it runs when the handle is painted, not while the splitter is being
    // constructed.
    Splitter2 = new LayoutSplitter(Qt::Horizontal, this, [this](QPainter &P, QSplitterHandle *H) {
        // The list's colour beside the list, the month calendars' beside them.
        const int listBottom = CalendarsVT->mapTo(CalendarsPan, QPoint(0, CalendarsVT->height())).y();
        P.fillRect(H->rect(), CalendarsVT->viewport()->palette().color(QPalette::Base));
        // listBottom is measured in CalendarsPan, which stands beside the handle with the same top
        // edge, so the same y is valid in the handle. Everything below the list is painted over in
        // the month panel's colour.
        P.fillRect(QRect(0, listBottom, H->width(), H->height() - listBottom),
                   layoutBackgroundOf(CalendarPan));
        P.setPen(H->palette().color(QPalette::Mid));
        P.drawLine(0, 0, H->width() - 1, 0);
        P.drawLine(2, 0, 2, H->height() - 1);
    });
    Splitter2->setObjectName(QStringLiteral("Splitter2"));
    Splitter2->setChildrenCollapsible(false);
    Splitter2->setHandleWidth(ScaleToDPI(4));

    CalendarsPan = new QWidget(Splitter2);
    CalendarsPan->setObjectName(QStringLiteral("CalendarsPan"));
    CalendarsPan->setMinimumWidth(ScaleToDPI(200));
    auto *left = new QVBoxLayout(CalendarsPan);
    left->setContentsMargins(0, 0, 0, 0);
    left->setSpacing(0);
    Splitter3 = new LayoutSplitter(Qt::Vertical, CalendarsPan, [this](QPainter &P, QSplitterHandle *H) {
        P.fillRect(H->rect(), layoutBackgroundOf(CalendarPan));
        P.setPen(H->palette().color(QPalette::Mid));
        P.drawLine(ScaleToDPI(4), 1, H->width() - ScaleToDPI(2), 1);
    });
    Splitter3->setObjectName(QStringLiteral("Splitter3"));
    Splitter3->setHandleWidth(ScaleToDPI(3));
    left->addWidget(Splitter3);
    createCalendarsList();
    Splitter3->addWidget(CalendarsVT);
    auto *calendarPanel = new LayoutCalendarPanel(Splitter3);
    // The frames are in no layout, so their width has to follow the panel by hand. Only the size
    // is set; the position given in BuildMonthCalendars stays.
    calendarPanel->Resized = [this] {
        for (TCalendarFrame *f : FMonthCalendars)
            f->resize(CalendarPan->width(), FMiniCalendarHeight);
    };
    CalendarPan = calendarPanel;
    CalendarPan->setObjectName(QStringLiteral("CalendarPan"));
    Splitter3->addWidget(CalendarPan);
    Splitter3->setStretchFactor(0, 1);
    Splitter3->setStretchFactor(1, 0);
    Splitter3->setCollapsible(0, false);
    // With no month calendars the panel has no height at all.
    Splitter3->setCollapsible(1, true);
    // The lower pane starts with exactly the height of the stored calendars: a count of 2 with a
    // frame height of 200 asks for 400, and a count of 0 or less asks for 0.
    Splitter3->setSizes(
        {ScaleToDPI(400), std::max(0, Settings::MainForm.CalendarCount) * FMiniCalendarHeight});
    // Snaps the dragged height and gives the difference to the list, so the sum stays the same:
    // sizes 500 and 330 snapped to 400 become 430 and 400. setSizes does not emit splitterMoved,
    // so this does not call itself, and Splitter3Moved then reads the snapped height.
    connect(Splitter3, &QSplitter::splitterMoved, this, [this] {
        const QList<int> sizes = Splitter3->sizes();
        const int snapped = Splitter3CanResize(sizes.value(1));
        if (snapped != sizes.value(1))
            Splitter3->setSizes({sizes.value(0) + sizes.value(1) - snapped, snapped});
        Splitter3Moved();
    });

    TablePan = new QWidget(Splitter2);
    TablePan->setObjectName(QStringLiteral("TablePan"));
    auto *main = new QVBoxLayout(TablePan);
    main->setContentsMargins(0, 0, 0, 0);
    main->setSpacing(0);
    main->addWidget(SearchBar);
    main->addWidget(PlannerPan, 1);
    BirthdayLB = new QListWidget(TablePan);
    BirthdayLB->setObjectName(QStringLiteral("BirthdayLB"));
    BirthdayLB->hide();
    main->addWidget(BirthdayLB);
    Splitter2->addWidget(CalendarsPan);
    Splitter2->addWidget(TablePan);
    Splitter2->setStretchFactor(0, 0);
    Splitter2->setStretchFactor(1, 1);
    Splitter2->setSizes({ScaleToDPI(220), ScaleToDPI(800)});
    connect(Splitter2, &QSplitter::splitterMoved, this, &TTasksForm::Splitter2Moved);

    ScrollTimer = new QTimer(this);
    ScrollTimer->setObjectName(QStringLiteral("ScrollTimer"));
    ScrollTimer->setInterval(25);
    connect(ScrollTimer, &QTimer::timeout, this, &TTasksForm::ScrollTimerTimer);
    // Item views receive their drag events on the viewport, so the filter sits there and not on
    // the table. A true answer keeps the event from the table and also skips the edge scrolling
    // for it.
    TasksVT->viewport()->installEventFilter(new LayoutDragWatcher(this, [this](QEvent *Event) {
        // The to-do pane's rows are the table's to take; everything else only scrolls it here.
        if (tableToDoPaneDrop(Event))
            return true;
        tableDragOver(Event);
        return false;
    }));

    createViewOptions();
    wireCalendarDrops();
    // Attaches the menus to TopTB's buttons at its end, so the toolbar must already exist here.
    createViewSizeMenus();
    createToolbarMenu();
    createCustomizedBar();

    // The month calendars of the stored count, on the current date.
    BuildMonthCalendars();
    SyncMonthCalendars();
}

QList<TCalendarFrame *> TTasksForm::MonthCalendars() const
{
    return FMonthCalendars;
}

// Brings the number of frames to the stored count, adding or freeing only the difference so that
// the remaining frames keep their month and selection. Surplus frames are deleted at once, not
// later, so this must not be called from a callback of one of the frames.
void TTasksForm::BuildMonthCalendars()
{
    const int count = std::max(0, Settings::MainForm.CalendarCount);
    const TMonthFramePlan plan = MonthFramePlan(int(FMonthCalendars.size()), count);
    // New frames continue from the first one's month (today's when there is none yet), so frame i
    // stays i months after frame 0.
    const TDateTime base =
        FMonthCalendars.isEmpty() ? std::floor(PlannerNow()) : FMonthCalendars.first()->Month();
    for (int position : plan.Create) {
        auto *frame = new TCalendarFrame(CalendarPan);
        frame->setObjectName(QStringLiteral("CalendarFrame%1").arg(position));
        // The frames are stacked by position: with a height of 200, frame 2 starts at y 401.
        frame->setGeometry(0, position * FMiniCalendarHeight + 1, CalendarPan->width(), FMiniCalendarHeight);
        // MonthCalendarDateChanged uses this position to work back from the frame's month to that
        // of the first one.
        frame->Tag = position;
        frame->OnDateClick = [](TCalendarFrame *) {};
        frame->OnDateChanged = [this](TCalendarFrame *F) { MonthCalendarDateChanged(F); };
        // Events dragged from the views go to a day only while this window is the active module.
        frame->DropAllowed = [this] {
            // With no CurrentModuleWindow function installed the answer is false, and drops are
            // refused.
            const auto &current = MainWindowServices().CurrentModuleWindow;
            return current && current() == this;
        };
        frame->OnDropDate = [this](TDateTime Day) { MoveSelectionToDate(Day); };
        // With the first frame on March, the new frame at position 2 shows May.
        frame->SetMonth(MonthOfFrame(base, position));
        frame->show();
        FMonthCalendars.append(frame);
    }
    // takeAt moves the later frames down by one, so with several positions the loop relies on the
    // plan naming the highest first.
    for (int position : plan.Free)
        std::unique_ptr<TCalendarFrame>(FMonthCalendars.takeAt(position)).reset();
    // Done for all frames, not just new ones: after growing or shrinking, a frame that stayed may
    // have become the last or ceased to be it.
    for (int i = 0; i < FMonthCalendars.size(); ++i) {
        FMonthCalendars[i]->SetFirst(MonthFrameIsFirst(i));
        FMonthCalendars[i]->SetLast(MonthFrameIsLast(i, int(FMonthCalendars.size())));
    }
}

void TTasksForm::SyncMonthCalendars()
{
    // Before a database opens there is no current date to show.
    if (FMonthCalendars.isEmpty() || CalendarCurrentDate <= 0)
        return;
    // While this is set, MonthCalendarDateChanged ignores the changes made below; otherwise they
    // could come back as if the user had picked a date. The rollback restores the former value
    // rather than false, so a call nested in another guarded update does not lift that guard.
    const QScopedValueRollback<bool> own(FMonthCalendarsUpdating, true);
    const TDateTime d = CalendarCurrentDate;
    const int n = int(FMonthCalendars.size());
    // The months are moved only when the rule demands it; otherwise the frames stay where the user
    // has paged them and just the selected day changes.
    if (MonthFramesMustMove(d, FMonthCalendars.first()->Month(), n))
        for (int i = 0; i < n; ++i)
            FMonthCalendars[i]->SetMonth(MonthOfFrame(d, i));
    for (TCalendarFrame *f : FMonthCalendars)
        f->SetSelectedDate(d);
}

void TTasksForm::UpdateMonthCalendars()
{
    if (FMonthCalendars.isEmpty())
        return;
    for (TCalendarFrame *f : FMonthCalendars)
        f->UpdateCalendar();
    SyncMonthCalendars();
}

// Takes a day picked in one frame over as the current date and marks it in all frames. Changes
// made by the form itself arrive with FMonthCalendarsUpdating set and are dropped.
void TTasksForm::MonthCalendarDateChanged(TCalendarFrame *Frame)
{
    if (FMonthCalendarsUpdating || !Frame)
        return;
    const QScopedValueRollback<bool> own(FMonthCalendarsUpdating, true);
    const TDateTime d = Frame->SelectedDate();
    // The frames keep their months: a day picked in the second frame leaves the first on its own.
    const TDateTime base = FirstFrameMonth(Frame->Month(), Frame->Tag);
    // The picked day and the base month are read before this call, since changing the current date
    // may itself move the frames. With the frame at position 1 on June, the base is May, and the
    // loop puts May, June, July and so on back.
    SetCalendarCurrentDate(PickedCurrentDate(d, CalendarCurrentDate));
    for (int i = 0; i < FMonthCalendars.size(); ++i) {
        FMonthCalendars[i]->SetMonth(MonthOfFrame(base, i));
        FMonthCalendars[i]->SetSelectedDate(d);
    }
}

// Moves the month view to where the today setting wants it and records the range it then shows.
// The rule gets all its input in one structure and may answer that nothing applies, in which case
// planner and range stay untouched.
void TTasksForm::PlaceTodayInMonthView()
{
    TTodayPlacementInput in;
    in.ViewMode = FTasksViewMode;
    in.TodayMode = Settings::Tasks.MonthTodayMode;
    in.MonthViewWeeks = Settings::Tasks.MonthViewWeeks;
    in.Current = CalendarCurrentDate;
    in.Today = std::floor(PlannerNow());
    // The week as the planner lays it out.
    in.TodayWeekStart = StartOfTheWeek(in.Today, Settings::Tasks.FirstDay);
    const TTodayPlacement place = MonthTodayPlacement(in);
    if (!place.Applies)
        return;
    // The planner has to be moved before StartDate is read below, or the range would be that of
    // the old position. startLoad and startShownLoad later take their range from LoadedFrom and
    // LoadedTo, and a planner request for exactly this range starts no further load.
    if (place.MovePlanner)
        MonthViewMP->SetDate(place.PlannerDate);
    // The range the planner shows, from its first day: its set date need not start a week.
    LoadedFrom = MonthViewMP->StartDate();
    LoadedTo = MonthViewLoadedTo(LoadedFrom, Settings::Tasks.MonthViewWeeks);
    UpdateNavigationTexts();
}

void TTasksForm::Splitter2Moved()
{
    Settings::MainForm.TasksCalendarsWidth = CalendarsPan->width();
}

// The limit is taken from the height of the whole window, not from that of the left pane.
int TTasksForm::Splitter3CanResize(int NewSize) const
{
    return MonthCalendarsPanelSize(NewSize, height(), FMiniCalendarHeight);
}

// The stored count is derived from the pane's height, so the height must be snapped before this
// runs. BuildMonthCalendars reads that count from the settings, hence the assignment first; new
// frames then get the current date from the synchronisation.
void TTasksForm::Splitter3Moved()
{
    Settings::MainForm.CalendarCount = MonthCalendarCount(Splitter3->sizes().value(1), FMiniCalendarHeight);
    BuildMonthCalendars();
    SyncMonthCalendars();
    // The left pane's splitter paints the list's colour down to the list's new bottom.
    if (QSplitterHandle *handle = Splitter2->handle(1))
        handle->update();
}

void TTasksForm::createViewSizeMenus()
{
    for (const LayoutSizeMenuRow &r : layoutSizeMenuRows) {
        auto *menu = new QMenu(this);
        // Replaces the last three letters of the button's name: "WeekTBI" gives "WeekSMI".
        menu->setObjectName(QLatin1String(r.ButtonName).chopped(3) + QStringLiteral("SMI"));
        connect(menu, &QMenu::aboutToShow, this, [this, menu] { WeekSMIPopup(menu); });
        // The form is the parent and a tool button does not take ownership of its menu, so the
        // menus outlive buttons that are recreated with the toolbar.
        this->*r.Menu = menu;
    }
    // The separator and the submenu are fixed parts of the month menu. The size entries are
    // created at each opening and inserted above them.
    MonthSMI->addSeparator();
    MonthTodayModeSMI = MonthSMI->addMenu(QString());
    MonthTodayModeSMI->setObjectName(QStringLiteral("MonthTodayModeSMI"));
    SetTag(MonthTodayModeSMI, -layoutTextMonthTodayMenu);
    auto *group = new QActionGroup(MonthTodayModeSMI);
    group->setExclusive(true);
    const char *names[] = {"MonthTodayDefMI", "MonthTodayTopMI", "MonthTodayMidMI"};
    for (int i = 0; i < 3; ++i) {
        QAction *entry = MonthTodayModeSMI->addAction(QString());
        entry->setObjectName(QLatin1String(names[i]));
        entry->setCheckable(true);
        entry->setActionGroup(group);
        SetTag(entry, -layoutTextMonthTodayModes[i]);
        connect(entry, &QAction::triggered, this, [this, entry] { MonthTodayDefMIClick(entry); });
    }
    connect(MonthTodayModeSMI, &QMenu::aboutToShow, this, &TTasksForm::MonthTodayModeSMIPopup);
    attachViewSizeMenus();
}

// Can be called as often as needed: a button that already has its menu is skipped, and so is a
// view whose button is not on the toolbar at present.
void TTasksForm::attachViewSizeMenus()
{
    for (const LayoutSizeMenuRow &r : layoutSizeMenuRows) {
        auto *button = TopTB->findChild<QAction *>(QLatin1String(r.ButtonName), Qt::FindDirectChildrenOnly);
        auto *tool = button ? qobject_cast<QToolButton *>(TopTB->widgetForAction(button)) : nullptr;
        if (!tool || tool->menu() == this->*r.Menu)
            continue;
        tool->setMenu(this->*r.Menu);
        tool->setPopupMode(QToolButton::MenuButtonPopup);
        SplitButtonChanged(tool);
    }
}

// Rebuilds the size entries each time a menu opens, so the check mark follows the setting even if
// it was changed elsewhere. A menu other than the three is left alone.
void TTasksForm::WeekSMIPopup(QMenu *Sender)
{
    int tag = 0;
    int current = 0;
    if (Sender == WeekSMI) {
        tag = 1;
        current = Settings::Tasks.WeekViewDays;
    } else if (Sender == MonthSMI) {
        tag = 2;
        current = Settings::Tasks.MonthViewWeeks;
    } else if (Sender == YearSMI) {
        tag = 3;
        current = Settings::Tasks.YearViewMonths;
    } else {
        return;
    }
    // actions() returns a copy, so entries can be removed during the loop. Only tags 1 to 3 mark
    // size entries; anything else in the menu stays.
    for (QAction *a : Sender->actions())
        if (const qint64 t = MenuItemTag(a); t >= 1 && t <= 3) {
            Sender->removeAction(a);
            a->deleteLater();
        }
    // In the month menu this is the separator, and inserting each entry before it keeps them in
    // order above it. In an empty menu it is null, and insertAction then appends.
    QAction *before = Sender->actions().value(0);
    for (const TViewSizeEntry &e : ViewSizeEntries(tag, current)) {
        auto *entry = new QAction(e.Text, Sender);
        entry->setCheckable(true);
        entry->setChecked(e.Checked);
        SetMenuItemTag(entry, tag);
        entry->setProperty(layoutSizeValueProperty, e.Value);
        connect(entry, &QAction::triggered, this, [this, entry] { ViewSizeItemClick(entry); });
        Sender->insertAction(before, entry);
    }
}

// The entry's tag serves twice: it selects the setting to write and is passed on as the view mode.
// The setting is written before the switch so that the view can be laid out with the new size; an
// unknown tag changes nothing.
void TTasksForm::ViewSizeItemClick(QAction *Entry)
{
    if (!Entry)
        return;
    const int tag = int(MenuItemTag(Entry));
    const int value = Entry->property(layoutSizeValueProperty).toInt();
    switch (tag) {
    case 1:
        Settings::Tasks.WeekViewDays = value;
        break;
    case 2:
        Settings::Tasks.MonthViewWeeks = value;
        break;
    case 3:
        Settings::Tasks.YearViewMonths = value;
        break;
    default:
        return;
    }
    SwitchViewMode(tag);
    SaveData();
    UpdateData();
}

void TTasksForm::MonthTodayModeSMIPopup()
{
    const QList<QAction *> entries = MonthTodayModeSMI->actions();
    // Compares positions with the stored mode, so a stored value outside the list leaves no entry
    // checked by this loop.
    for (int i = 0; i < entries.size(); ++i)
        entries[i]->setChecked(i == Settings::Tasks.MonthTodayMode);
}

void TTasksForm::MonthTodayDefMIClick(QAction *Entry)
{
    // The entry's position is the mode; an action that is not in the submenu, null included, gives
    // -1 and is ignored.
    const int mode = int(MonthTodayModeSMI->actions().indexOf(Entry));
    if (mode < 0)
        return;
    Settings::Tasks.MonthTodayMode = mode;
    SwitchViewMode(vmMonth);
    SaveData();
    UpdateData();
}

// Keeps the last drag position and scroll direction for the timer, which does the scrolling. Tag 1
// means up, 2 down and 0 none.
void TTasksForm::tableDragOver(QEvent *Event)
{
    switch (Event->type()) {
    case QEvent::DragEnter:
        // The window scrolls the table itself while a drag rests at an edge.
        FTableAutoScroll = TasksVT->hasAutoScroll();
        TasksVT->setAutoScroll(false);
        [[fallthrough]];
    case QEvent::DragMove: {
        // Enter and move events both derive from QDropEvent, which makes the cast valid. A leave
        // event does not, so the default branch must not read a position.
        FScrollPos = static_cast<QDropEvent *>(Event)->position().toPoint();
        FScrollTag = TableDragScrollTag(FScrollPos.y(), TasksVT->viewport()->height(),
                                        ScaleToDPI(layoutDragScrollMargin));
        if (FScrollTag == 0)
            ScrollTimer->stop();
        else if (!ScrollTimer->isActive())
            ScrollTimer->start();
        break;
    }
    default:
        FScrollTag = 0;
        ScrollTimer->stop();
        TasksVT->setAutoScroll(FTableAutoScroll);
        break;
    }
}

// Scrolls by one row per tick while the drag rests. The row is looked up afresh each time because
// the content moves under a still pointer: over row 7 with tag 1, row 6 is brought into view. Past
// the last row, or with no further row in that direction, nothing happens.
void TTasksForm::ScrollTimerTimer()
{
    const QModelIndex under = TasksVT->indexAt(FScrollPos);
    if (!under.isValid())
        return;
    const QModelIndex next = FScrollTag == 1   ? TasksVT->indexAbove(under)
                             : FScrollTag == 2 ? TasksVT->indexBelow(under)
                                               : QModelIndex();
    if (!next.isValid())
        return;
    TasksVT->scrollTo(next);
}

void TTasksForm::createToolbarMenu()
{
    CustToolbarPM = new QMenu(this);
    CustToolbarPM->setObjectName(QStringLiteral("CustToolbarPM"));
    RemoveTBItemMI = CustToolbarPM->addAction(QString());
    RemoveTBItemMI->setObjectName(QStringLiteral("RemoveTBItemMI"));
    SetTag(RemoveTBItemMI, -layoutTextRemoveFromToolbar);
    connect(RemoveTBItemMI, &QAction::triggered, this, [this] { RemoveTBItemMIClick(RemoveTBItemMI); });
    CustToolbarMI = CustToolbarPM->addAction(QString());
    CustToolbarMI->setObjectName(QStringLiteral("CustToolbarMI"));
    SetTag(CustToolbarMI, -layoutTextCustomizeToolbar);
    connect(CustToolbarMI, &QAction::triggered, this, &TTasksForm::CustToolbarMIClick);
    TopTB->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(TopTB, &QWidget::customContextMenuRequested, this, [this](const QPoint &Pos) {
        // Runs before the menu is shown, as it decides whether the remove entry is visible and
        // which item it stands for.
        CustToolbarPMPopup(Pos);
        CustToolbarPM->popup(TopTB->mapToGlobal(Pos));
    });
}

void TTasksForm::CustToolbarPMPopup(QPoint Pos)
{
    // Hidden and emptied first, so that a click on empty space or on a fixed item cannot leave the
    // item of an earlier opening behind.
    RemoveTBItemMI->setVisible(false);
    RemoveTBItemMI->setProperty(layoutRemoveItemProperty, QVariant());
    QAction *under = TopTB->actionAt(Pos);
    const QList<QAction *> items = TopTB->actions();
    int firstSeparator = -1;
    // Stops at the first separator; without one, firstSeparator stays -1. The rule for what may be
    // removed gets both this and the clicked position.
    for (int i = 0; i < items.size() && firstSeparator < 0; ++i)
        if (TToolbarActions(TopTB).isSeparator(i))
            firstSeparator = i;
    const int index = under ? int(items.indexOf(under)) : -1;
    if (!ToolbarItemRemovable(index, firstSeparator, index >= 0 && TToolbarActions(TopTB).isSeparator(index)))
        return;
    RemoveTBItemMI->setProperty(layoutRemoveItemProperty, QVariant::fromValue(static_cast<QObject *>(under)));
    RemoveTBItemMI->setVisible(true);
}

// Removes the item remembered when the menu opened. If nothing was removed, neither the stored
// order is written nor the change reported.
void TTasksForm::RemoveTBItemMIClick(QAction *Entry)
{
    auto *item = Entry ? qobject_cast<QAction *>(Entry->property(layoutRemoveItemProperty).value<QObject *>())
                       : nullptr;
    if (!RemoveToolbarItem(TopTB, item))
        return;
    Settings::Tasks.MainToolbarOrder = ToolbarLayoutText(TopTB);
    attachViewSizeMenus();
    if (CalendarServices().ModuleToolbarChanged)
        CalendarServices().ModuleToolbarChanged();
}

void TTasksForm::CustToolbarMIClick()
{
    // A local copy goes to the dialog, so the stored value changes only after confirmation.
    bool hideText = Settings::Tasks.MainToolbarHideText;
    const QString defaultLayout = TasksToolbarDefaultLayout();
    const bool confirmed = CustomizeToolbarHook ? CustomizeToolbarHook(TopTB, defaultLayout, hideText)
                                                : ShowToolbarCustomizer(TopTB, defaultLayout, hideText);
    // The dialog's reset lays the toolbar out even when it is then cancelled.
    attachViewSizeMenus();
    if (!confirmed)
        return;
    Settings::Tasks.MainToolbarHideText = hideText;
    // The layout is read back from the toolbar itself, which holds the result of the dialog by
    // now, and is passed together with the default layout to form the stored value.
    Settings::Tasks.MainToolbarOrder = ToolbarLayoutSetting(ToolbarLayoutText(TopTB), defaultLayout);
    if (CalendarServices().ModuleToolbarChanged)
        CalendarServices().ModuleToolbarChanged();
}
