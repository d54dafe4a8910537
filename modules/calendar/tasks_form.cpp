#include "modules/calendar/tasks_form.h"

#include "app/core/language.h"
#include "app/start/settings.h"
#include "app/utils/undo_stack.h"
#include "controls/planner/day_planner.h"
#include "controls/planner/month_planner.h"
#include "controls/planner/plan_source.h"
#include "controls/planner/week_planner.h"
#include "controls/planner/year_planner.h"
#include "db/database.h"
#include "db/db_events.h"
#include "items/core/accounts.h"
#include "items/core/categories.h"
#include "items/core/undo_database.h"
#include "items/modules/event_list.h"
#include "items/views/task_view.h"
#include "ui/common/search_edit.h"
#include "ui/common/view_load_threads.h"

#include <QAction>
#include <QBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QStackedLayout>
#include <QToolBar>
#include <QToolButton>

TDateTime CalendarCurrentDate = 0;
TDateTime LoadedFrom = 0;
TDateTime LoadedTo = 0;
bool TasksChanged = false;
bool CategoriesChanged = false;
TUndoStack *CalendarUndoStack = nullptr;
TDateTime PendingPlannerDate = 0;
int SavedPlannerTopRow = -1;
QPoint SavedTableOffset;

namespace {

std::unique_ptr<TItemUndoStack> g_calendarUndoStack;
const char g_calendarUndoKey = 0;

} // namespace

TTasksForm::TTasksForm(TDB *DB, QWidget *Parent) : TSyncForm(Parent), FDB(DB)
{
    setObjectName(QStringLiteral("TasksForm"));
    FAccounts = std::make_unique<TAccountList>(FDB, itTask);
    FView = std::make_unique<TTaskView>(FDB);
    FCategories = std::make_unique<TCategoryList>(FDB);
    createControls();
    if (LoadedFrom == 0) {
        LoadedFrom = std::floor(qrvl::QDateTimeToDateTime(QDateTime::currentDateTime()));
        LoadedTo = LoadedFrom + 1;
    }
    if (!CalendarUndoStack && FDB) {
        g_calendarUndoStack = std::make_unique<TItemUndoStack>(FDB);
        CalendarUndoStack = g_calendarUndoStack.get();
        TDBEvents::RegisterEvent(dbeAfterClose, &g_calendarUndoKey, &TTasksForm::FreeCalendarUndoStack);
    }
    if (g_calendarUndoStack)
        g_calendarUndoStack->RegisterList(Tasks());
    registerAlerts();
    TasksChanged = true;
    LanguageChanged();
}

TTasksForm::~TTasksForm()
{
    CancelViewLoadThread(&Tasks());
    if (FActivePlanner) {
        FActivePlanner->CancelEdit();
        SavedPlannerTopRow = FActivePlanner->TopRow();
    }
}

TTaskList &TTasksForm::Tasks() const
{
    return FView->Tasks();
}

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
    createNavigationBar();
    layout->addWidget(SearchBar);
    PlannerPan = new QWidget(this);
    PlannerPan->setObjectName(QStringLiteral("PlannerPan"));
    new QStackedLayout(PlannerPan);
    layout->addWidget(PlannerPan, 1);
    createPlanners();
}

void TTasksForm::createViewActions()
{
    TopPan = new QWidget(this);
    TopPan->setObjectName(QStringLiteral("TopPan"));
    auto *row = new QHBoxLayout(TopPan);
    row->setContentsMargins(0, 0, 0, 0);
    TopTB = new QToolBar(TopPan);
    TopTB->setObjectName(QStringLiteral("TopTB"));
    row->addWidget(TopTB);
    FindCB = new TMySearchEdit(TopPan);
    FindCB->setObjectName(QStringLiteral("FindCB"));
    row->addWidget(FindCB);
    FindLbl = new QLabel(TopPan);
    FindLbl->setObjectName(QStringLiteral("FindLbl"));
    FindLbl->hide();
    row->addWidget(FindLbl);

    TBXToolbar1 = new QMenuBar(this);
    TBXToolbar1->setObjectName(QStringLiteral("TBXToolbar1"));
    TBXToolbar1->hide();
    ViewMenu = new QMenu(TBXToolbar1);
    ViewMenu->setObjectName(QStringLiteral("ViewMI"));
    TBXToolbar1->addMenu(ViewMenu);

    struct ViewRow
    {
        QAction *TTasksForm::*Member;
        const char *Name;
        int Mode;
    };
    static const ViewRow rows[] = {
        {&TTasksForm::DayView, "DayView", vmDay},
        {&TTasksForm::WeekView, "WeekView", vmWeek},
        {&TTasksForm::WeekAgendaView, "WeekAgendaView", vmWeekAgenda},
        {&TTasksForm::MonthView, "MonthView", vmMonth},
        {&TTasksForm::YearView, "YearView", vmYear},
        {&TTasksForm::TableView, "TableView", vmTable},
    };
    for (const ViewRow &r : rows) {
        auto *action = new QAction(this);
        action->setObjectName(QLatin1String(r.Name));
        action->setProperty("viewMode", r.Mode);
        action->setCheckable(true);
        const int mode = r.Mode;
        connect(action, &QAction::triggered, this, [this, mode] { SwitchViewMode(mode); });
        this->*r.Member = action;
        TopTB->addAction(action);
        ViewMenu->addAction(action);
    }
    TodayAction = new QAction(this);
    TodayAction->setObjectName(QStringLiteral("Today"));
    connect(TodayAction, &QAction::triggered, this, [this] { TodayBtnClick(); });
    GoToDate = new QAction(this);
    GoToDate->setObjectName(QStringLiteral("GoToDate"));
    connect(GoToDate, &QAction::triggered, this, [this] { DateMIClick(); });
    ViewMenu->addSeparator();
    ViewMenu->addAction(TodayAction);
    ViewMenu->addAction(GoToDate);
}

void TTasksForm::createNavigationBar()
{
    SearchBar = new QWidget(this);
    SearchBar->setObjectName(QStringLiteral("SearchBar"));
    auto *row = new QHBoxLayout(SearchBar);
    row->setContentsMargins(4, 2, 4, 2);
    NavPan = new QWidget(SearchBar);
    NavPan->setObjectName(QStringLiteral("NavPan"));
    auto *nav = new QHBoxLayout(NavPan);
    nav->setContentsMargins(0, 0, 0, 0);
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
    DuraLbl2 = new QLabel(DuraPan);
    DuraAmmCB = new QLineEdit(DuraPan);
    DuraLbl3 = new QLabel(DuraPan);
    DuraLbl1->setObjectName(QStringLiteral("DuraLbl1"));
    DuraLbl2->setObjectName(QStringLiteral("DuraLbl2"));
    DuraAmmCB->setObjectName(QStringLiteral("DuraAmmCB"));
    DuraLbl3->setObjectName(QStringLiteral("DuraLbl3"));
    for (QWidget *w : {static_cast<QWidget *>(DuraLbl1), static_cast<QWidget *>(DuraLbl2), DuraAmmCB,
                       static_cast<QWidget *>(DuraLbl3)})
        dura->addWidget(w);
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
}

void TTasksForm::createPlanners()
{
    TasksSource = new TSPCustomSource(this);
    TasksSource->setObjectName(QStringLiteral("TasksSource"));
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
    for (TSPBasePlanner *p :
         {static_cast<TSPBasePlanner *>(DayViewDP), static_cast<TSPBasePlanner *>(MonthViewMP),
          static_cast<TSPBasePlanner *>(YearViewYP), static_cast<TSPBasePlanner *>(FWeekAgenda)}) {
        p->SetNewLook(true);
        p->hide();
        stack->addWidget(p);
    }
    TableSubPan->hide();
    stack->addWidget(TableSubPan);
    DayViewDP->SetItemRightSpace(6);
    DayViewDP->SetItemBottomSpace(3);
    DayViewDP->SetDate(std::floor(qrvl::QDateTimeToDateTime(QDateTime::currentDateTime())));
    for (TSPBasePlanner *p :
         {static_cast<TSPBasePlanner *>(MonthViewMP), static_cast<TSPBasePlanner *>(YearViewYP),
          static_cast<TSPBasePlanner *>(FWeekAgenda)}) {
        p->OnScrollUp = [this](TSPBasePlanner *Sender) { PlannerScrollUp(Sender); };
        p->OnScrollDown = [this](TSPBasePlanner *Sender) { PlannerScrollDown(Sender); };
    }
}

void TTasksForm::registerAlerts()
{
    auto *database = dynamic_cast<TDatabase *>(FDB);
    if (!database || !database->Connected())
        return;
    QPointer<TTasksForm> self(this);
    database->AddEventAlert(QStringLiteral("TASK,CATEGORY,REMINDER,CALENDAR"), this,
                            [self](const QString &Name) {
                                if (self)
                                    self->HandleCalendarDBEvent(Name);
                            });
}

void TTasksForm::applySettings()
{
}

void TTasksForm::UpdateData()
{
    registerAlerts();
    FView->Load(0);
    int mode = 0;
    if (FDB && FDB->Connected())
        mode = std::max(0, FDB->ReadFieldAsInteger(QStringLiteral("select TasksViewMode from ParamView")));
    FSelectedIDs = GetSelection(false).split(u',', Qt::SkipEmptyParts);
    FNavigationKind = 0;
    SwitchViewMode(mode);
}

void TTasksForm::SaveData()
{
}

void TTasksForm::SwitchViewMode(int Mode)
{
    FWholeMonth = Mode == vmMonth && Settings::Tasks.MonthViewWeeks == 6;
    if (Mode != FTasksViewMode) {
        FNavigationKind = 0;
        FTasksViewMode = Mode;
        switch (Mode) {
        case vmWeek:
            ActivatePlanner(DayViewDP);
            DayViewDP->SetDayCount(Settings::Tasks.WeekViewDays);
            DayViewDP->SetViewMode(vmDays);
            break;
        case vmMonth:
            ActivatePlanner(MonthViewMP);
            break;
        case vmYear:
            ActivatePlanner(YearViewYP);
            break;
        case vmTable:
            ActivatePlanner(nullptr);
            break;
        case vmWeekAgenda:
            ActivatePlanner(FWeekAgenda);
            break;
        default:
            ActivatePlanner(DayViewDP);
            DayViewDP->SetViewMode(vmOneDay);
            break;
        }
        TableSubPan->setVisible(Mode == vmTable);
        TasksChanged = true;
    }
    for (QAction *a : {DayView, WeekView, WeekAgendaView, MonthView, YearView, TableView})
        a->setChecked(a->property("viewMode").toInt() == Mode);
    PositionPlanners();
    RebuildView(false, false, QString(), true);
    FormShow();
}

void TTasksForm::ActivatePlanner(TSPBasePlanner *P)
{
    if (P == FActivePlanner)
        return;
    if (P) {
        P->setVisible(true);
        static_cast<QStackedLayout *>(PlannerPan->layout())->setCurrentWidget(P);
    } else {
        static_cast<QStackedLayout *>(PlannerPan->layout())->setCurrentWidget(TableSubPan);
    }
    if (FActivePlanner) {
        FActivePlanner->hide();
        TasksSource->Clear();
        FActivePlanner->SetSource(nullptr);
    }
    FActivePlanner = P;
    if (P)
        P->SetSource(TasksSource);
}

void TTasksForm::FormShow()
{
    if (TasksChanged)
        startLoad();
}

void TTasksForm::FormHide()
{
    CancelViewLoadThread(&Tasks());
}

void TTasksForm::showEvent(QShowEvent *Event)
{
    TSyncForm::showEvent(Event);
}

void TTasksForm::hideEvent(QHideEvent *Event)
{
    FormHide();
    TSyncForm::hideEvent(Event);
}

void TTasksForm::DropToTrash()
{
}

void TTasksForm::LanguageChanged()
{
    TSyncForm::LanguageChanged();
    UpdateNavigationTexts();
}

void TTasksForm::UpdateDurationBar()
{
}

void TTasksForm::UpdateFoundLabel()
{
}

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
