/*
 * Builds the calendar window and moves it between its day, week, agenda, month, year and table
 * views. The four planners share one item source, attached to whichever is active, while the table
 * takes over when no planner is. UpdateData applies the settings, reads the stored view and calls
 * SwitchViewMode, which places the view with loads held and then lets FormShow start one load if
 * TasksChanged is set. SaveData writes the view state back, and must run while the controls still
 * exist. The current date, the loaded range and the undo stack are globals, so they outlive a
 * single window.
 */
#include "modules/calendar/tasks_form.h"

#include "modules/calendar/lunar_planners.h"

#include "app/core/language.h"
#include "app/start/settings.h"
#include "app/utils/text_utils.h"
#include "app/utils/search_query.h"
#include "app/utils/undo_stack.h"
#include "app/widgets/colors.h"
#include "app/widgets/control_routines.h"
#include "app/widgets/cursors.h"
#include "app/widgets/menu_builders.h"
#include "app/widgets/menu_shortcuts.h"
#include "app/widgets/toolbar_layout.h"
#include "app/widgets/tree_model.h"
#include "app/widgets/teardown.h"
#include "controls/planner/day_planner.h"
#include "controls/planner/month_planner.h"
#include "controls/planner/plan_source.h"
#include "controls/planner/week_planner.h"
#include "controls/planner/year_planner.h"
#include "db/database.h"
#include "db/db_events.h"
#include "db/engine/ib_sql.h"
#include "db/engine/ib_xsqlda.h"
#include "items/core/accounts.h"
#include "items/core/categories.h"
#include "items/core/undo_database.h"
#include "items/modules/base_task.h"
#include "items/modules/event.h"
#include "items/modules/calendar_list.h"
#include "items/modules/event_list.h"
#include "modules/calendar/tasks_calendars_rows.h"
#include "modules/calendar/tasks_table_rows.h"
#include "items/views/task_view.h"
#include "modules/calendar/core/calendar_dates.h"
#include "modules/calendar/core/table_filter_texts.h"
#include "modules/calendar/calendar_frame.h"
#include "modules/calendar/tasks_table_view.h"
#include "ui/common/search_edit.h"
#include "ui/common/view_load_threads.h"

#include <QAction>
#include <QBoxLayout>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QShowEvent>
#include <QSplitter>
#include <QStackedLayout>
#include <QToolBar>
#include <QToolButton>

// Days are whole numbers and 0 means "not set" for the dates here. The constructor fills
// LoadedFrom and LoadedTo when LoadedFrom is still 0, so a window opened later starts with the
// range the previous one left behind.
TDateTime CalendarCurrentDate = 0;
TDateTime LoadedFrom = 0;
TDateTime LoadedTo = 0;
bool TasksChanged = false;
bool CategoriesChanged = false;
TUndoStack *CalendarUndoStack = nullptr;
// The planner date that SaveData keeps for the next opening; 0 means there is none. UpdateData
// also drops it to 0 when the first weekday changed.
TDateTime PendingPlannerDate = 0;
// The top row of the planner that was active when the last window was destroyed. -1 means no
// remembered row, and choosing a view from the menu or toolbar sets it back to that.
int SavedPlannerTopRow = -1;
QPoint SavedTableOffset;

namespace {

// Owns the undo stack, while CalendarUndoStack is the plain pointer to the same object. Both have
// to be set and cleared together, because the constructor tests the plain pointer to decide
// whether to create a stack.
std::unique_ptr<TItemUndoStack> g_calendarUndoStack;
// Its address serves as the key of the database event registration; the value is not used.
const char g_calendarUndoKey = 0;

// Texts of the window.
const int tasksTextSearch = 209;
const int tasksTextToday = 803;
const int tasksTextGoToDate = 804;
const int tasksTextDayView = 806;
const int tasksTextWeekView = 807;
const int tasksTextMonthView = 808;
const int tasksTextYearView = 809;
const int tasksTextCalendars = 121;
const int tasksTextBirthdays = 3915;
// The main window merges a module's menu bar by group index: (module + 1) × 256 + the position of
// the main menu it joins. The calendar is module 1, the View menu stands at position 2.
const int tasksViewMenuGroup = (1 + 1) * 256 + 2;
const int tasksTextMenuView = 19407;
const int tasksTextViewCaptions = 3809; // Day|Week|Week agenda|Month|Year|Customized view|Table
const int tasksTextSearchOptions = 8569;
const int tasksFindHistoryLength = 15;

// The default time scale of both day planner modes (30 minutes).
const int tasksDefaultTimeScale = ts30Minutes;

TDateTime tasksToday()
{
    return std::floor(PlannerNow());
}

// The planners know Monday, Saturday and Sunday as first days; any other day counts as Monday.
TSPWeekStart tasksWeekStart(int FirstDay)
{
    if (FirstDay == 5)
        return wsSaturday;
    if (FirstDay == 6)
        return wsSunday;
    return wsMonday;
}

// The result is a bit mask with one bit per weekday. 127 has all seven low bits set, so every day
// shows unless the setting limits the view to work days.
int tasksVisibleDays()
{
    return Settings::Tasks.ShowOnlyWorkDays ? Settings::Tasks.WorkDays : 127;
}

// The stored number is checked before the cast, so a value outside the enum's range ends as
// stmDefault and not as an invalid enum value.
TSPShowTimesMode tasksShowTimesMode()
{
    const int v = Settings::Tasks.ShowTimesType;
    return v >= stmDefault && v <= stmStartEnd ? TSPShowTimesMode(v) : stmDefault;
}

// Accepts an ordinal from ts5Minutes to ts1Hour and turns anything else into 30 minutes. The
// stored scales come from the database unchecked, so they have to pass through here before they
// reach a planner.
TSPTimeScale tasksTimeScale(int Ordinal)
{
    return Ordinal >= ts5Minutes && Ordinal <= ts1Hour ? TSPTimeScale(Ordinal) : ts30Minutes;
}

// The view actions: object names of the action and of its toolbar button, mode, piece of the
// caption text, command number.
struct TasksViewRow
{
    // A pointer to the form's action member. It lets the loops in createViewActions,
    // LanguageChanged and placeViewMode set up, caption and tick the actions without naming each
    // one.
    QAction *TTasksForm::*Member;
    const char *Name;
    const char *ButtonName;
    int Mode;
    int CaptionPiece;
    int Command;
};
// The caption piece is the zero-based position in the text split at its bars. The table therefore
// uses 6, since piece 5 is "Customized view", which has no action here.
const TasksViewRow tasksViewRows[] = {
    {&TTasksForm::DayView, "DayView", "DayTBI", TTasksForm::vmDay, 0, 300},
    {&TTasksForm::WeekView, "WeekView", "WeekTBI", TTasksForm::vmWeek, 1, 301},
    {&TTasksForm::WeekAgendaView, "WeekAgendaView", "WeekAgendaTBI", TTasksForm::vmWeekAgenda, 2, 308},
    {&TTasksForm::MonthView, "MonthView", "MonthTBI", TTasksForm::vmMonth, 3, 302},
    {&TTasksForm::YearView, "YearView", "YearTBI", TTasksForm::vmYear, 4, 303},
    {&TTasksForm::TableView, "TableView", "TableTBI", TTasksForm::vmTable, 6, 304},
};

} // namespace

// The order matters: the commands, menus and filters attach to controls made by createControls,
// and LanguageChanged writes to nearly all of them, so it runs once they exist. No view is chosen
// here; that waits for UpdateData.
TTasksForm::TTasksForm(TDB *DB, QWidget *Parent) : TSyncForm(Parent), FDB(DB)
{
    setObjectName(QStringLiteral("TasksForm"));
    FAccounts = std::make_unique<TAccountList>(FDB, itTask);
    FView = std::make_unique<TTaskView>(FDB);
    FCategories = std::make_unique<TCategoryList>(FDB);
    FAddNewList = std::make_unique<TTaskList>(FDB, false);
    createControls();
    createItemCommands();
    wireModuleCommands();
    createPreviewMenus();
    createFilterControls();
    // The stored layout once every button is on the toolbar (the filter buttons come last).
    const QString order = Settings::Tasks.MainToolbarOrder;
    // A stored order equal to the present layout is skipped, as applying it would change nothing.
    if (!order.isEmpty() && order != ToolbarLayoutText(TopTB))
        ApplyToolbarLayout(TopTB, order, false);
    // The planner keys see a key before the control it goes to.
    installKeyPreview(this);
    LanguageChanged();
    // -1 means that no view has been placed yet. It differs from any mode UpdateData passes, so
    // the first SwitchViewMode runs the full change, and showEvent does not load before then.
    FTasksViewMode = -1;
    // The end of the range is exclusive: today and today + 1 cover exactly one day.
    if (LoadedFrom == 0) {
        LoadedFrom = tasksToday();
        LoadedTo = LoadedFrom + 1;
    }
    // One stack serves all calendar windows: the first one with a database creates it, and later
    // ones find the pointer set. It is released when the database closes, not when a window goes.
    if (!CalendarUndoStack && FDB) {
        g_calendarUndoStack = std::make_unique<TItemUndoStack>(FDB);
        CalendarUndoStack = g_calendarUndoStack.get();
        TDBEvents::RegisterEvent(dbeAfterClose, &g_calendarUndoKey, &TTasksForm::FreeCalendarUndoStack);
    }
    // Each window has its own task list, so it registers with the stack even when an earlier
    // window created that stack.
    if (g_calendarUndoStack)
        g_calendarUndoStack->RegisterList(Tasks());
    registerAlerts();
    // Without this flag FormShow would skip the load, and the new window would stay empty.
    TasksChanged = true;
}

// Teardown goes from the users of the tasks to their owner: first the loading thread, then the
// edits, then the models. The task list itself belongs to FView, a member, which is destroyed
// after this body has run.
TTasksForm::~TTasksForm()
{
    CancelViewLoadThread(&Tasks());
    // In table mode there is no active planner, and the row remembered earlier stays as it was.
    if (FActivePlanner) {
        FActivePlanner->CancelEdit();
        SavedPlannerTopRow = FActivePlanner->TopRow();
    }
    SavedTableOffset = QPoint(TasksVT->horizontalScrollBar()->value(), TasksVT->verticalScrollBar()->value());
    // The rows name events of lists that go before the trees do.
    TasksVT->CancelEditNode();
    TasksAddNewVT->CancelEditNode();
    TasksModel->clear();
    AddNewModel->clear();
    DetachFromChildren(this);
}

TTaskList &TTasksForm::Tasks() const
{
    return FView->Tasks();
}

// Runs after the database closes. The shared pointer is cleared before the stack is destroyed, so
// nothing reached from its destructor can pick up a dying object. With the pointer null, the next
// window with a database creates a new stack.
void TTasksForm::FreeCalendarUndoStack()
{
    CalendarUndoStack = nullptr;
    g_calendarUndoStack.reset();
}

void TTasksForm::createControls()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    createViewActions();
    // Alone the window shows its own toolbar; the main window moves it into its module strip.
    layout->addWidget(TopPan);
    createNavigationBar();
    PlannerPan = new QWidget(this);
    PlannerPan->setObjectName(QStringLiteral("PlannerPan"));
    // The layout installs itself on PlannerPan, which owns it from here on. createPlanners and
    // ActivatePlanner fetch it back with a static cast, so PlannerPan must keep this layout type,
    // and it must be in place before createPlanners runs.
    new QStackedLayout(PlannerPan);
    createPlanners();
    // The calendars list and the month calendars at the left, the views beside them.
    createSidePanels();
    // The stretch factor of 1 gives the splitter all the height that the toolbar row does not
    // need.
    layout->addWidget(Splitter2, 1);
}

void TTasksForm::createViewActions()
{
    TopPan = new QWidget(this);
    TopPan->setObjectName(QStringLiteral("TopPan"));
    auto *row = new QHBoxLayout(TopPan);
    row->setContentsMargins(ScaleToDPI(4), 0, ScaleToDPI(4), 0);
    row->setSpacing(ScaleToDPI(6));
    TopTB = new QToolBar(TopPan);
    TopTB->setObjectName(QStringLiteral("TopTB"));
    TopTB->setToolButtonStyle(Qt::ToolButtonTextOnly);
    row->addWidget(TopTB, 1);
    FindCB = new TMySearchEdit(TopPan);
    FindCB->setObjectName(QStringLiteral("FindCB"));
    FindCB->SetButtonToTheRight(true);
    FindCB->SetHasTextBorderColor(clHighlight);
    FindCB->SetListItems(Settings::TaskFind);
    FindCB->setMinimumWidth(ScaleToDPI(200));
    connect(FindCB, &TMySearchEdit::Change, this, &TTasksForm::FindCBChange);
    row->addWidget(FindCB);
    FindLbl = new QLabel(TopPan);
    FindLbl->setObjectName(QStringLiteral("FindLbl"));
    // Inside the main window's strip the label would take the buttons' text colour.
    FindLbl->setForegroundRole(QPalette::WindowText);
    FindLbl->hide();
    row->addWidget(FindLbl);

    // This menu bar stays hidden in the window itself. It holds the View menu with its group
    // indexes, which the main window reads when it merges the menus.
    TBXToolbar1 = new QMenuBar(this);
    TBXToolbar1->setObjectName(QStringLiteral("TBXToolbar1"));
    TBXToolbar1->hide();
    ViewMenu = new QMenu(TBXToolbar1);
    ViewMenu->setObjectName(QStringLiteral("ViewMI"));
    // Works out as 2 × 256 + 2 = 514. Each entry added below carries the same number, so that the
    // menu and its entries land in the same group.
    ViewMenu->menuAction()->setProperty("groupIndex", tasksViewMenuGroup);
    TBXToolbar1->addMenu(ViewMenu);
    // The leading separator appends the calendar's entries after the main window's own.
    QAction *viewSeparator = new QAction(ViewMenu);
    viewSeparator->setSeparator(true);
    viewSeparator->setProperty("groupIndex", tasksViewMenuGroup);
    ViewMenu->addAction(viewSeparator);

    // The buttons before the first separator stay put; the user arranges those after it. No
    // button stands before it yet, so it is not drawn.
    TopTB->addSeparator()->setVisible(false);
    for (const TasksViewRow &r : tasksViewRows) {
        auto *action = new QAction(this);
        action->setObjectName(QLatin1String(r.Name));
        // Not "viewMode": the main window ticks every action of that name by its module number.
        action->setProperty("calendarViewMode", r.Mode);
        action->setCheckable(true);
        SetMenuItemTag(action, r.Command);
        const int mode = r.Mode;
        // The remembered top row is dropped when the user picks a view. UpdateData calls
        // SwitchViewMode directly, so a row kept from the last window survives reopening.
        connect(action, &QAction::triggered, this, [this, mode] {
            SavedPlannerTopRow = -1;
            SwitchViewMode(mode);
        });
        this->*r.Member = action;
        action->setProperty("groupIndex", tasksViewMenuGroup);
        ViewMenu->addAction(action);
        // The toolbar has buttons of its own: hiding one by the stored layout keeps the menu entry.
        auto *button = new QAction(TopTB);
        button->setObjectName(QLatin1String(r.ButtonName));
        button->setCheckable(true);
        SetMenuItemTag(button, r.Command);
        // A click and a screen reader's toggle both arrive as a change of the button's check
        // state (the toggle emits no trigger); the view's own switch sets the state it already has.
        connect(button, &QAction::toggled, action, [action, button](bool checked) {
            if (checked == action->isChecked())
                return;
            action->trigger();
            // A disabled action ignores the trigger and keeps its state. The button then has to be
            // put back, or it would show a view that is not active.
            button->setChecked(action->isChecked());
        });
        connect(action, &QAction::toggled, button, &QAction::setChecked);
        // Text and enabled state are copied here, so other code needs to touch just the action.
        // Visibility is left out, because the toolbar layout sets it for each button separately.
        connect(action, &QAction::changed, button, [action, button] {
            button->setText(action->text());
            button->setEnabled(action->isEnabled());
        });
        TopTB->addAction(button);
    }

    TodayAction = new QAction(this);
    TodayAction->setObjectName(QStringLiteral("Today"));
    SetMenuItemTag(TodayAction, 305);
    connect(TodayAction, &QAction::triggered, this, [this] { TodayBtnClick(); });
    GoToDate = new QAction(this);
    GoToDate->setObjectName(QStringLiteral("GoToDate"));
    SetMenuItemTag(GoToDate, 306);
    connect(GoToDate, &QAction::triggered, this, [this] { DateMIClick(); });
    QAction *goSeparator = ViewMenu->addSeparator();
    // The separator is in the menu already. Adding an action a second time moves it to the end
    // instead of doubling it, so the order stays separator, Today, Go to date.
    for (QAction *action : {goSeparator, TodayAction, GoToDate}) {
        action->setProperty("groupIndex", tasksViewMenuGroup);
        ViewMenu->addAction(action);
    }
}

void TTasksForm::createNavigationBar()
{
    SearchBar = new QWidget(this);
    SearchBar->setObjectName(QStringLiteral("SearchBar"));
    auto *row = new QHBoxLayout(SearchBar);
    row->setContentsMargins(ScaleToDPI(4), ScaleToDPI(2), ScaleToDPI(4), ScaleToDPI(2));
    NavPan = new QWidget(SearchBar);
    NavPan->setObjectName(QStringLiteral("NavPan"));
    auto *nav = new QHBoxLayout(NavPan);
    nav->setContentsMargins(0, 0, 0, 0);
    nav->setSpacing(ScaleToDPI(2));
    auto button = [this](const char *name) {
        auto *b = new QToolButton(NavPan);
        b->setObjectName(QLatin1String(name));
        b->setAutoRaise(true);
        return b;
    };
    TodayBtn = button("TodayBtn");
    NavLeftBtn = button("NavLeftBtn");
    NavLeftBtn->setArrowType(Qt::LeftArrow);
    NavRightBtn = button("NavRightBtn");
    NavRightBtn->setArrowType(Qt::RightArrow);
    GoToBtn = button("GoToBtn");
    WeekLab = new QLabel(NavPan);
    WeekLab->setObjectName(QStringLiteral("WeekLab"));
    QFont weekFont = WeekLab->font();
    weekFont.setPixelSize(ScaleToDPI(16));
    WeekLab->setFont(weekFont);
    WeekLab->setContentsMargins(ScaleToDPI(6), 0, 0, 0);
    // The casts give the list a single element type; pointers to different widget classes would
    // not let the compiler deduce one.
    for (QWidget *w : {static_cast<QWidget *>(TodayBtn), static_cast<QWidget *>(NavLeftBtn),
                       static_cast<QWidget *>(NavRightBtn), static_cast<QWidget *>(GoToBtn),
                       static_cast<QWidget *>(WeekLab)})
        nav->addWidget(w);
    connect(TodayBtn, &QToolButton::clicked, this, [this] { TodayBtnClick(); });
    connect(NavLeftBtn, &QToolButton::clicked, this, [this] { NavLeftBtnClick(); });
    connect(NavRightBtn, &QToolButton::clicked, this, [this] { NavRightBtnClick(); });
    connect(GoToBtn, &QToolButton::clicked, this, [this] { DateMIClick(); });
    row->addWidget(NavPan);

    DuraPan = new QWidget(SearchBar);
    DuraPan->setObjectName(QStringLiteral("DuraPan"));
    auto *dura = new QHBoxLayout(DuraPan);
    dura->setContentsMargins(0, 0, 0, 0);
    DuraLbl1 = new QLabel(DuraPan);
    DuraLbl1->setObjectName(QStringLiteral("DuraLbl1"));
    DuraLbl1->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    DuraLbl1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The direction link lies over its place in the sentence of the first label.
    DuraLbl2 = new QLabel(DuraLbl1);
    DuraLbl2->setObjectName(QStringLiteral("DuraLbl2"));
    DuraAmmCB = new QComboBox(DuraPan);
    DuraAmmCB->setEditable(true);
    // An amount typed by hand stays in the edit field and is not added to the drop-down list.
    DuraAmmCB->setInsertPolicy(QComboBox::NoInsert);
    DuraAmmCB->setObjectName(QStringLiteral("DuraAmmCB"));
    DuraLbl3 = new QLabel(DuraPan);
    DuraLbl3->setObjectName(QStringLiteral("DuraLbl3"));
    for (QLabel *link : {DuraLbl2, DuraLbl3}) {
        QFont f = link->font();
        f.setUnderline(true);
        link->setFont(f);
        link->setCursor(ProgramCursor(crJump));
    }
    // The link covers part of the first label's sentence, so it must paint its own background, or
    // the text below would show through. UpdateDurationBar gives it the label's colour to hide the
    // edge.
    DuraLbl2->setAutoFillBackground(true);
    for (QWidget *w : {static_cast<QWidget *>(DuraLbl1), static_cast<QWidget *>(DuraAmmCB),
                       static_cast<QWidget *>(DuraLbl3)})
        dura->addWidget(w);
    // The duration, from and to panels start hidden. placeViewMode shows the ones that fit the
    // table's filter type.
    DuraPan->hide();
    row->addWidget(DuraPan);
    FromPan = new QWidget(SearchBar);
    FromPan->setObjectName(QStringLiteral("FromPan"));
    FromPan->hide();
    row->addWidget(FromPan);
    ToPan = new QWidget(SearchBar);
    ToPan->setObjectName(QStringLiteral("ToPan"));
    ToPan->hide();
    row->addWidget(ToPan);
    row->addStretch(1);
    createSearchControls();
}

void TTasksForm::createPlanners()
{
    TasksSource = new TSPCustomSource(this);
    TasksSource->setObjectName(QStringLiteral("TasksSource"));
    // Items are pulled, not pushed: the attached planner asks for the dates it is about to show,
    // and the form answers by loading that range.
    TasksSource->OnRequestItems = [this](TSPCustomSource *, TDateTime StartTime, TDateTime EndTime) {
        TasksSourceRequestItems(StartTime, EndTime);
    };
    auto *stack = static_cast<QStackedLayout *>(PlannerPan->layout());
    DayViewDP = new TSPDayPlanner(PlannerPan);
    DayViewDP->setObjectName(QStringLiteral("DayViewDP"));
    MonthViewMP = new TSPMonthPlanner(PlannerPan);
    MonthViewMP->setObjectName(QStringLiteral("MonthViewMP"));
    YearViewYP = new TSPYearPlanner(PlannerPan);
    YearViewYP->setObjectName(QStringLiteral("YearViewYP"));
    YearViewYP->SetFilter(TSPFilter(flAllDay | flPrivate));
    YearViewYP->SetBarOnBothSides(true);
    FWeekAgenda = new TSPWeekPlanner(PlannerPan);
    FWeekAgenda->setObjectName(QStringLiteral("FWeekAgenda"));
    TableSubPan = new QWidget(PlannerPan);
    TableSubPan->setObjectName(QStringLiteral("TableSubPan"));
    // All four planners and the table panel become pages of one stack. ActivatePlanner selects a
    // page by its pointer, so the order of adding carries no meaning.
    for (TSPBasePlanner *p :
         {static_cast<TSPBasePlanner *>(DayViewDP), static_cast<TSPBasePlanner *>(MonthViewMP),
          static_cast<TSPBasePlanner *>(YearViewYP), static_cast<TSPBasePlanner *>(FWeekAgenda)}) {
        p->SetNewLook(true);
        p->Color = clWindow;
        p->setFocusPolicy(Qt::StrongFocus);
        p->hide();
        stack->addWidget(p);
    }
    TableSubPan->hide();
    stack->addWidget(TableSubPan);
    createTable();
    createPreviewPane();
    wireTagDrawing();
    wireWeather();
    DayViewDP->SetItemRightSpace(6);
    DayViewDP->SetItemBottomSpace(3);
    DayViewDP->SetDate(tasksToday());
    DayViewDP->SetTimeScale(tasksTimeScale(tasksDefaultTimeScale));
    for (TSPBasePlanner *p :
         {static_cast<TSPBasePlanner *>(MonthViewMP), static_cast<TSPBasePlanner *>(YearViewYP),
          static_cast<TSPBasePlanner *>(FWeekAgenda)}) {
        p->OnScrollUp = [this](TSPBasePlanner *Sender) { PlannerScrollUp(Sender); };
        p->OnScrollDown = [this](TSPBasePlanner *Sender) { PlannerScrollDown(Sender); };
    }
    wireViewEditing();
}

// Called from the constructor and again from UpdateData, because the database may not be connected
// yet when the window is made. Without a connection, or with a TDB that is not a TDatabase, it
// returns silently.
void TTasksForm::registerAlerts()
{
    auto *database = dynamic_cast<TDatabase *>(FDB);
    if (!database || !database->Connected())
        return;
    // The callback holds a guarded pointer, which turns null when the window is destroyed, so an
    // alert arriving late does nothing.
    QPointer<TTasksForm> self(this);
    database->AddEventAlert(QStringLiteral("TASK,CATEGORY,REMINDER,CALENDAR"), this,
                            [self](const QString &Name) {
                                if (self)
                                    self->HandleCalendarDBEvent(Name);
                            });
}

// Pushes the current settings into all planners, including the hidden ones, so that a later switch
// finds them ready. It does not switch the view or start a load by itself.
void TTasksForm::applySettings()
{
    const Settings::TTasksSection &t = Settings::Tasks;
    const TColor background = Settings::Options.TaskBackgrColor;
    const TSPWeekStart weekStart = tasksWeekStart(t.FirstDay);
    const int visibleDays = tasksVisibleDays();
    const TSPShowTimesMode showTimes = tasksShowTimesMode();

    DayViewDP->SetBackgroundColor(background);
    DayViewDP->WorkDays = t.WorkDays;
    DayViewDP->SetActiveDayStart(t.WorkStart);
    DayViewDP->SetActiveDayEnd(t.WorkEnd);
    // Equal work start and end leave no working hours to show alone: all hours stay.
    DayViewDP->SetShowActiveTimeOnly(t.ShowOnlyWorkTime && t.WorkStart != t.WorkEnd);
    DayViewDP->SetAutoSizeRows(t.AutoScale);
    DayViewDP->SetWeekStart(weekStart);
    DayViewDP->SetVisibleDays(visibleDays);
    DayViewDP->SetShowTimesMode(showTimes);
    // The day planner serves both the day and the week view, and the stored day count belongs to
    // the week view alone. Entering week mode sets the count in placeViewMode; this line covers a
    // setting changed while the week is shown.
    if (FTasksViewMode == vmWeek)
        DayViewDP->SetDayCount(t.WeekViewDays);

    // The week agenda always shows the whole week.
    FWeekAgenda->SetBackgroundColor(background);
    FWeekAgenda->WorkDays = t.WorkDays;
    FWeekAgenda->SetWeekStart(weekStart);
    FWeekAgenda->SetShowTimesMode(showTimes);

    MonthViewMP->SetBackgroundColor(background);
    MonthViewMP->WorkDays = t.WorkDays;
    MonthViewMP->SetWeeksCount(t.MonthViewWeeks);
    MonthViewMP->SetWeekStart(weekStart);
    MonthViewMP->SetVisibleDays(visibleDays);
    MonthViewMP->SetShowTimesMode(showTimes);
    MonthViewMP->SetShowWeekNums(t.ShowMonthWeekNumbers);

    YearViewYP->SetBackgroundColor(background);
    YearViewYP->WorkDays = t.WorkDays;
    YearViewYP->SetWeekStart(weekStart);
    YearViewYP->SetVisibleDays(visibleDays);
    YearViewYP->SetShowTimesMode(showTimes);
    YearViewYP->SetMonthsCount(t.YearViewMonths);
}

// The defaults are set before anything can return, so a closed database or an empty ParamView
// still gives the day view, 30-minute scales and completed tasks shown.
void TTasksForm::readViewParams(int &Mode)
{
    Mode = 0;
    FTasksTimeScale = tasksDefaultTimeScale;
    FTasksWVTimeScale = tasksDefaultTimeScale;
    FHideCompleted = false;
    if (!FDB || !FDB->Connected())
        return;
    TSQL *sql = FDB->ExecReadSQL(
        QStringLiteral("select TasksViewMode,TasksTimeScale,TasksWVTimeScale,TasksHideCompl from ParamView"));
    if (!sql->Eof()) {
        // SaveData can store -1 if no view was ever placed. Passing -1 on would equal the "no view
        // yet" mark in FTasksViewMode, and placeViewMode would take it for no change and activate
        // no planner; here it becomes 0.
        Mode = std::max(0, sql->Fields(0).AsInteger());
        // Each scale keeps its default when its column is null, independently of the other.
        if (!sql->Fields(1).IsNull())
            FTasksTimeScale = sql->Fields(1).AsInteger();
        if (!sql->Fields(2).IsNull())
            FTasksWVTimeScale = sql->Fields(2).AsInteger();
        FHideCompleted = sql->Fields(3).AsInteger() == 1;
    }
    sql->Close();
}

// Brings the window in line with the open database and the present settings. Everything that
// placing a view relies on, such as stored mode, scales, categories, table dates and the calendars
// tree, is prepared before SwitchViewMode near the end.
void TTasksForm::UpdateData()
{
    // The captions lose their weather until the new forecast arrives.
    if (Settings::Tasks.WeatherEnabled)
        ReloadWeather();
    registerAlerts();
    FWeekAgenda->SetLToROrientation(Settings::Tasks.AgendaLeftToRight);
    if (Settings::MainForm.FontSize > 0) {
        QFont f = font();
        f.setPointSize(Settings::MainForm.FontSize);
        setFont(f);
    }
    // Another first weekday moves every week start: the remembered first date no longer fits.
    if (DayViewDP->WeekStart() != tasksWeekStart(Settings::Tasks.FirstDay))
        PendingPlannerDate = 0;
    // Has to follow the comparison above, since it overwrites the day planner's old week start,
    // which that test needs.
    applySettings();

    // The flag makes FindCBChange return at once, so clearing the box does not rebuild a view that
    // is not ready. The planners' search text is therefore cleared separately below.
    FFindUpdating = true;
    FindCB->clear();
    FFindUpdating = false;
    // The month calendars need their eight columns: a narrower stored width opens at the least.
    const int paneWidth = std::max(Settings::MainForm.TasksCalendarsWidth, CalendarsPan->minimumWidth());
    // Before the first layout the splitter may be narrower than the pane. A total is then made up:
    // with a pane of 250 and no display scaling it is 250 + 800, which gives the sizes 250 and 800
    // and keeps the second one positive.
    const int total = Splitter2->width() > paneWidth ? Splitter2->width() : paneWidth + ScaleToDPI(800);
    Splitter2->setSizes({paneWidth, total - paneWidth});
    for (TSPBasePlanner *p :
         {static_cast<TSPBasePlanner *>(DayViewDP), static_cast<TSPBasePlanner *>(MonthViewMP),
          static_cast<TSPBasePlanner *>(YearViewYP), static_cast<TSPBasePlanner *>(FWeekAgenda)})
        p->SetFindText(QString());
    // Lunar dates follow the setting as it is now: switched off, the table is freed.
    ApplyAlternativeCalendar({DayViewDP, MonthViewMP, YearViewYP, FWeekAgenda});
    UpdateFoundLabel();
    FView->Load(0);
    // The category menus and filters offer the database's categories.
    if (FDB && FDB->Connected())
        FCategories->Load();

    int mode = 0;
    readViewParams(mode);
    // A start date of 0 means the table has no dates yet, so it takes over the range loaded at
    // present.
    if (Settings::Tasks.TableStartDate == 0) {
        Settings::Tasks.TableStartDate = LoadedFrom;
        Settings::Tasks.TableEndDate = LoadedTo;
    }
    // GetSelection returns the ids joined by commas. Skipping empty parts makes an empty selection
    // an empty list, not a list with one blank id.
    FSelectedIDs = GetSelection(false).split(u',', Qt::SkipEmptyParts);
    FNavigationKind = 0;
    // The view's columns may have changed with the database: the next table rebuild makes them.
    FTableColumnsBuilt = false;
    // The date and time formats may have changed with the options.
    FSearchDateTexts.clear();
    UpdateDurationBar();
    LoadCalendarsTree();
    SwitchViewMode(mode);
    UpdateMonthCalendars();
}

// Keeps what the next opening needs, in the globals, the settings and the database. The edit ends
// first so that its title is stored before the view state is read; the destructor later cancels
// whatever edit is still open.
void TTasksForm::SaveData()
{
    // Ending the in-place edit stores the typed title.
    if (FActivePlanner && FActivePlanner->Editing())
        FActivePlanner->EndEdit(true);

    // Each planner view leaves the date it stands at. The year view and the table leave 0, which
    // means no remembered date.
    switch (FTasksViewMode) {
    case vmDay:
    case vmWeek:
        PendingPlannerDate = DayViewDP->Date();
        break;
    case vmMonth:
        PendingPlannerDate = MonthViewMP->StartDate();
        break;
    case vmWeekAgenda:
        PendingPlannerDate = FWeekAgenda->StartDate();
        break;
    default:
        PendingPlannerDate = 0;
        break;
    }

    // A window never shown has no width of its own to keep.
    if (CalendarsPan->isVisible())
        Settings::MainForm.TasksCalendarsWidth = CalendarsPan->width();
    PushHistoryItem(Settings::TaskFind, FindCB->text());
    // The history is cut from its end until 15 entries are left.
    while (Settings::TaskFind.size() > tasksFindHistoryLength)
        Settings::TaskFind.removeLast();
    FindCB->SetListItems(Settings::TaskFind);

    TBaseTask *current = CurrentItem();
    FView->SetSelectedID(current ? current->idItem() : 0);

    // The day and week views share one planner but have separate scales. The planner holds the
    // scale of the view being shown, so just that one is read back, and the other keeps its last
    // value.
    if (FTasksViewMode == vmDay)
        FTasksTimeScale = DayViewDP->TimeScale();
    else if (FTasksViewMode == vmWeek)
        FTasksWVTimeScale = DayViewDP->TimeScale();

    // A closed connection skips the write, and the values stored earlier remain. readViewParams
    // reads the same four columns.
    if (FDB && FDB->Connected())
        FDB->ExecWriteSQL(1,
                          QStringLiteral("update ParamView set TasksViewMode=%1,TasksTimeScale=%2,"
                                         "TasksWVTimeScale=%3,TasksHideCompl=%4")
                              .arg(FTasksViewMode)
                              .arg(FTasksTimeScale)
                              .arg(FTasksWVTimeScale)
                              .arg(FHideCompleted ? 1 : 0),
                          false);
}

// The inner block restores the previous FLoadsHeld before FormShow runs; inside the block, the
// load would still be held back.
void TTasksForm::SwitchViewMode(int Mode)
{
    // Placing the planner may ask for a range more than once (the new planner first asks for the
    // one it showed last): the switch loads only the last, once, at its end.
    {
        const QScopedValueRollback<bool> held(FLoadsHeld, true);
        placeViewMode(Mode);
    }
    FormShow();
}

void TTasksForm::placeViewMode(int Mode)
{
    const Settings::TTasksSection &t = Settings::Tasks;
    FWholeMonth = Mode == vmMonth && t.MonthViewWeeks == 6;

    // The month view starts on the first of the month when the month's weeks reach the current
    // date, else on the current date itself.
    const TDateTime monthStart = CalendarView::StartOfTheMonth(CalendarCurrentDate);
    // Take Monday as the first day and a month whose 1st is a Wednesday: its first week begins two
    // days earlier. Two weeks from there end with the 12th, so the 20th is not reached and the
    // view starts at the 20th. Six weeks do reach it, and the view starts at the 1st.
    if (CalendarView::StartOfTheWeek(monthStart, t.FirstDay) + 7 * t.MonthViewWeeks > CalendarCurrentDate)
        MonthViewMP->SetDate(monthStart);
    else
        MonthViewMP->SetDate(CalendarCurrentDate);

    // This block runs on a real change of mode. Choosing the current view again skips it, and just
    // the panels, the ticks and the position are refreshed below.
    if (Mode != FTasksViewMode) {
        FNavigationKind = 0;
        // Going from month to table lists that whole month, from its 1st up to but not including
        // the 1st of the next. If the table remembers its own dates, those replace this range
        // further down.
        if (FTasksViewMode == vmMonth && Mode == vmTable) {
            LoadedFrom = monthStart;
            LoadedTo = CalendarView::IncMonth(LoadedFrom, 1);
        }
        // The scale of the view being left has to be saved before SetTimeScale below overwrites it
        // in the shared planner.
        if (FTasksViewMode == vmDay)
            FTasksTimeScale = DayViewDP->TimeScale();
        else if (FTasksViewMode == vmWeek)
            FTasksWVTimeScale = DayViewDP->TimeScale();
        FTasksViewMode = Mode;
        // The table is left out, so this setting keeps naming the planner view used last.
        if (Mode != vmTable)
            Settings::Tasks.LastPlannerView = Mode;
        switch (Mode) {
        case vmWeek:
            // Coming from the day view this returns early, because both views use the same
            // planner. The calls after it then turn that planner from one day into a week.
            ActivatePlanner(DayViewDP);
            DayViewDP->CancelEdit();
            DayViewDP->SetDayCount(t.WeekViewDays);
            DayViewDP->SetViewMode(vmDays);
            DayViewDP->setAccessibleName(LangText(tasksTextWeekView));
            DayViewDP->SetTimeScale(tasksTimeScale(FTasksWVTimeScale));
            break;
        case vmMonth:
            ActivatePlanner(MonthViewMP);
            break;
        case vmYear:
            ActivatePlanner(YearViewYP);
            break;
        case vmTable:
            TableSubPan->setVisible(true);
            ActivatePlanner(nullptr);
            if (t.RemembTableDates) {
                LoadedFrom = t.TableStartDate;
                // Both dates start as today, an empty range: the table shows at least its first day.
                LoadedTo = std::max(t.TableEndDate, t.TableStartDate + 1);
            }
            break;
        case vmWeekAgenda:
            ActivatePlanner(FWeekAgenda);
            break;
        default:
            // Unknown modes show the day view but keep their number.
            ActivatePlanner(DayViewDP);
            DayViewDP->SetViewMode(vmOneDay);
            DayViewDP->setAccessibleName(LangText(tasksTextDayView));
            DayViewDP->SetTimeScale(tasksTimeScale(FTasksTimeScale));
            break;
        }
        if (Mode == vmTable) {
            TasksChanged = true;
        } else {
            // A planner view asks for a new load here just when items are shown now. With none
            // shown, TasksChanged keeps its value, so a load requested earlier is not lost.
            TableSubPan->setVisible(false);
            if (ShownItemCount(false) > 0)
                TasksChanged = true;
        }
    }
    // Filter type 0 hides the whole bar in the table, type 1 shows the duration panel, and type 2
    // shows the from and to panels. In a planner the bar stays and shows the navigation buttons.
    SearchBar->setVisible(Mode != vmTable || t.FilterType != 0);
    NavPan->setVisible(Mode != vmTable);
    DuraPan->setVisible(Mode == vmTable && t.FilterType == 1);
    FromPan->setVisible(Mode == vmTable && t.FilterType == 2);
    ToPan->setVisible(Mode == vmTable && t.FilterType == 2);
    // Stands outside the block above on purpose: clicking the current view's menu entry unticks it
    // before the handler runs, and this loop ticks it again.
    for (const TasksViewRow &r : tasksViewRows)
        (this->*r.Member)->setChecked(r.Mode == Mode);
    // The table has no current date to go to.
    TodayAction->setEnabled(Mode != vmTable);
    GoToDate->setEnabled(Mode != vmTable);
    namePlanners();

    PositionPlanners();
    RebuildView(false, false, QString(), true);
}

// Makes P the visible page and the sole user of the item source; null stands for the table. The
// source is emptied between detaching the old planner and attaching the new one. Emptying it after
// the attach would discard what the new planner had just asked for.
void TTasksForm::ActivatePlanner(TSPBasePlanner *P)
{
    if (P == FActivePlanner)
        return;
    auto *stack = static_cast<QStackedLayout *>(PlannerPan->layout());
    if (P) {
        P->setVisible(true);
        stack->setCurrentWidget(P);
    } else {
        stack->setCurrentWidget(TableSubPan);
    }
    if (FActivePlanner) {
        FActivePlanner->hide();
        // Let go of the source before emptying it: the planner that leaves lays out nothing more.
        FActivePlanner->SetSource(nullptr);
        TasksSource->Clear();
    }
    FActivePlanner = P;
    if (P)
        P->SetSource(TasksSource);
}

// Loads just when something marked the tasks as changed, so showing an unchanged window again
// costs no load. Placing today in the month view happens either way.
void TTasksForm::FormShow()
{
    if (TasksChanged)
        startShownLoad(false);
    PlaceTodayInMonthView();
}

// The running flag is reset by hand, since the load it stood for has been cancelled.
void TTasksForm::FormHide()
{
    CancelViewLoadThread(&Tasks());
    FLoadRunning = false;
}

void TTasksForm::showEvent(QShowEvent *Event)
{
    TSyncForm::showEvent(Event);
    // Shown again by the program (not restored by the desktop): catch up on changes missed while
    // hidden. Before the first UpdateData there is no view to load for.
    if (!Event->spontaneous() && FTasksViewMode >= 0)
        FormShow();
}

void TTasksForm::hideEvent(QHideEvent *Event)
{
    // A minimised main window keeps its load running.
    if (!Event->spontaneous())
        FormHide();
    // The base class gets the event in both cases; just the cancelling of the load depends on who
    // hid the window.
    TSyncForm::hideEvent(Event);
}

void TTasksForm::DropToTrash()
{
    DeleteMIClick(this);
}

// The day planner is named after the mode it serves at the moment, so this runs after a change of
// mode as well as after a change of language. Pieces 2 and 6 are "Week agenda" and "Table",
// counted from 0.
void TTasksForm::namePlanners()
{
    DayViewDP->setAccessibleName(LangText(FTasksViewMode == vmWeek ? tasksTextWeekView : tasksTextDayView));
    MonthViewMP->setAccessibleName(LangText(tasksTextMonthView));
    YearViewYP->setAccessibleName(LangText(tasksTextYearView));
    FWeekAgenda->setAccessibleName(LangTextPart(tasksTextViewCaptions, 2));
    TableSubPan->setAccessibleName(LangTextPart(tasksTextViewCaptions, 6));
}

// Needs all controls to exist, as it does not test them for null. The toolbar buttons are not
// captioned here: setting an action's text passes it on to its button.
void TTasksForm::LanguageChanged()
{
    TSyncForm::LanguageChanged();
    for (const TasksViewRow &r : tasksViewRows)
        (this->*r.Member)->setText(LangTextPart(tasksTextViewCaptions, r.CaptionPiece));
    ViewMenu->setTitle(LangText(tasksTextMenuView));
    TodayAction->setText(LangText(tasksTextToday));
    GoToDate->setText(LangText(tasksTextGoToDate));
    TodayBtn->setText(LangText(tasksTextToday));
    TodayBtn->setAccessibleName(LangText(tasksTextToday));
    GoToBtn->setAccessibleName(LangText(tasksTextGoToDate));
    CalendarsVT->setAccessibleName(LangText(tasksTextCalendars));
    BirthdayLB->setAccessibleName(LangText(tasksTextBirthdays));

    // The prompt names the searched field (the search box's menu chooses it).
    searchLanguageChanged();
    FindCB->SetButtonHintText(LangText(tasksTextSearchOptions));
    FindCB->setAccessibleName(LangText(tasksTextSearch));
    namePlanners();

    UpdateNavigationTexts();
    UpdateDurationBar();
    UpdateFoundLabel();
    UpdateCustomizedPnl();
}

// Puts the link over its gap in the sentence by measuring the text before it in the first label's
// font. If that text is 42 pixels wide and the label's contents begin at 0, the link goes to x =
// 42. The link must already have its new text, because its size is taken from it.
void TTasksForm::placeDurationLink(const QString &LeadBeforeLink)
{
    DuraLbl2->adjustSize();
    const int left =
        DuraLbl1->contentsRect().left() + DuraLbl1->fontMetrics().horizontalAdvance(LeadBeforeLink);
    DuraLbl2->move(left, 0);
    DuraLbl2->raise();
}

void TTasksForm::UpdateDurationBar()
{
    const Settings::TTasksSection &t = Settings::Tasks;
    const CalendarView::TDurationBarTexts texts =
        CalendarView::DurationBarTexts({t.FilterDirection, t.FilterAmmount, t.FilterUnits});
    DuraLbl1->setText(texts.Lead);
    // The dark theme takes the palette's link colour, as pure blue is hard to read on a dark
    // background.
    const QColor link = UseDarkTheme() ? palette().color(QPalette::Link) : QColor(0, 0, 255);
    for (QLabel *l : {DuraLbl2, DuraLbl3}) {
        QPalette p = l->palette();
        p.setColor(QPalette::WindowText, link);
        p.setColor(QPalette::Window, DuraLbl1->palette().color(DuraLbl1->backgroundRole()));
        l->setPalette(p);
    }
    // Text first, then position: placeDurationLink sizes the label to the text it holds at that
    // moment.
    DuraLbl2->setText(texts.DirectionLink);
    DuraLbl2->setVisible(texts.DirectionLinkShown);
    placeDurationLink(texts.LeadBeforeLink);
    DuraAmmCB->setEditText(texts.Amount);
    DuraLbl3->setText(texts.UnitLink);
}

// The label depends on the search text, on whether a load is running and on the number of items
// shown, so it has to be refreshed whenever one of them changes. Red marks a search without
// results, green one with results. A hidden label keeps its old text.
void TTasksForm::UpdateFoundLabel()
{
    const CalendarView::TFoundLabel label =
        CalendarView::FoundLabel(FindCB->text(), Loading(), ShownItemCount(false));
    FindLbl->setVisible(label.Visible);
    if (label.Visible) {
        QPalette p = FindLbl->palette();
        p.setColor(QPalette::WindowText, label.NothingFound ? QColor(255, 0, 0) : QColor(0, 128, 0));
        FindLbl->setPalette(p);
        FindLbl->setText(label.Text);
    }
    TopTB->update();
}

void TTasksForm::FindCBChange()
{
    if (FFindUpdating)
        return;
    // The planners mark the found words in the items they draw.
    const QString text = FindCB->text();
    for (TSPBasePlanner *p :
         {static_cast<TSPBasePlanner *>(DayViewDP), static_cast<TSPBasePlanner *>(MonthViewMP),
          static_cast<TSPBasePlanner *>(YearViewYP), static_cast<TSPBasePlanner *>(FWeekAgenda)})
        p->SetFindText(text);
    if (FTasksViewMode == vmTable) {
        // The rebuild receives the selection, and the current row is scrolled into view
        // afterwards, since it may have moved or left the visible part. The planners get an empty
        // selection instead.
        RebuildView(false, false, GetSelection(false), true);
        if (TasksVT->currentIndex().isValid())
            TasksVT->scrollTo(TasksVT->currentIndex());
    } else {
        RebuildView(false, false, QString(), false);
    }
    UpdateFoundLabel();
}

// Takes the program's own event types and ends them here by returning true. Everything else has to
// reach the base class, or the window would lose its normal handling.
bool TTasksForm::event(QEvent *Event)
{
    if (Event->type() == WM_DATACHANGED) {
        WMDataChanged();
        return true;
    }
    if (Event->type() == WM_ATTACHMENTSCHANGED_CAL) {
        WMAttachmentsChanged();
        return true;
    }
    if (Event->type() == WM_REFRESHVIEW) {
        WMRefreshView();
        return true;
    }
    return TSyncForm::event(Event);
}
