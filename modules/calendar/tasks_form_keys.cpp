#include "modules/calendar/tasks_form.h"

#include "app/start/settings.h"
#include "controls/planner/day_planner.h"
#include "controls/planner/month_planner.h"
#include "controls/planner/week_planner.h"
#include "controls/planner/year_planner.h"
#include "items/modules/base_task.h"
#include "modules/calendar/core/calendar_dates.h"
#include "ui/common/main_window_services.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QChildEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWidget>

#include <cmath>

using namespace CalendarView;

namespace {

// The calendar window the main window shows now, if any.
TTasksForm *keysActiveCalendarWindow()
{
    const auto &current = MainWindowServices().CurrentModuleWindow;
    if (!current)
        return nullptr;
    auto *window = qobject_cast<TTasksForm *>(current());
    return window && window->isVisible() ? window : nullptr;
}

TSPNavigateType keysNavigateType(TNavigate N)
{
    switch (N) {
    case TNavigate::Horiz:
        return sntHoriz;
    case TNavigate::Vert:
        return sntVert;
    default:
        return sntNone;
    }
}

// The planner's scroll direction is meant for one date change only, also when that change throws.
class KeysNavigateScope
{
public:
    KeysNavigateScope(TSPBasePlanner *Planner, TNavigate N) : m_planner(Planner)
    {
        if (m_planner)
            m_planner->NavigateType = keysNavigateType(N);
    }
    ~KeysNavigateScope()
    {
        if (m_planner)
            m_planner->NavigateType = sntNone;
    }
    KeysNavigateScope(const KeysNavigateScope &) = delete;
    KeysNavigateScope &operator=(const KeysNavigateScope &) = delete;

private:
    TSPBasePlanner *m_planner;
};

// The window's Delete command (it arrives with the event commands): Shift+Del runs it.
QAction *keysDeleteAction(const QObject *Form)
{
    return Form->findChild<QAction *>(QStringLiteral("Delete"), Qt::FindDirectChildrenOnly);
}

// The arrows and Space belong to a text field (the search box, a planner's title editor).
bool keysTypingControl(const QWidget *W)
{
    if (qobject_cast<const QLineEdit *>(W) || qobject_cast<const QAbstractSpinBox *>(W) ||
        qobject_cast<const QTextEdit *>(W) || qobject_cast<const QPlainTextEdit *>(W))
        return true;
    const auto *combo = qobject_cast<const QComboBox *>(W);
    return combo && combo->isEditable();
}

bool keysInSidePanel(const TTasksForm *W)
{
    const QWidget *focus = W->focusWidget();
    return focus && W->CalendarsPan && (focus == W->CalendarsPan || W->CalendarsPan->isAncestorOf(focus));
}

TCalendarViewSettings keysSettings(int VisibleDays, bool WholeMonth, int YearMonths)
{
    TCalendarViewSettings s;
    s.VisibleDays = VisibleDays;
    s.WeekViewDays = Settings::Tasks.WeekViewDays;
    s.MonthViewWeeks = Settings::Tasks.MonthViewWeeks;
    s.YearViewMonths = YearMonths;
    s.FirstDay = Settings::Tasks.FirstDay;
    s.WholeMonth = WholeMonth;
    return s;
}

// The month view keeps its first shown week while the date stays within the weeks shown.
void keysFollowInMonthView(TTasksForm *W, TDateTime D)
{
    TSPMonthPlanner *month = W->MonthViewMP;
    if (month->NavigateType != sntNone) {
        month->SetDate(D);
        return;
    }
    if (W->WholeMonth()) {
        month->SetDate(StartOfTheMonth(D));
        return;
    }
    const int firstDay = Settings::Tasks.FirstDay;
    const int weeks = Settings::Tasks.MonthViewWeeks;
    if (StartOfTheMonth(month->Date()) != StartOfTheMonth(D))
        month->SetDate(StartOfTheMonth(D));
    if (month->StartDate() > D)
        month->SetDate(StartOfTheWeek(D, firstDay));
    else if (D >= month->StartDate() + 7.0 * weeks)
        month->SetDate(StartOfTheWeek(D, firstDay) - 7.0 * weeks + 7);
}

} // namespace

TDateTime GetCalendarCurrentDate()
{
    return CalendarCurrentDate;
}

void SetCalendarCurrentDate(TDateTime D)
{
    if (D == CalendarCurrentDate)
        return;
    PendingPlannerDate = 0;
    CalendarCurrentDate = D;
    // A hidden calendar only keeps the date; its views follow when it is shown again.
    TTasksForm *W = keysActiveCalendarWindow();
    if (!W)
        return;
    if (W->ViewMode() == TTasksForm::vmMonth)
        keysFollowInMonthView(W, D);
    else if (W->ViewMode() == TTasksForm::vmWeekAgenda)
        W->FWeekAgenda->SetDate(D);
    W->PositionPlanners();
    W->SyncMonthCalendars();
    if (W->FOnCurrentDateChanged)
        W->FOnCurrentDateChanged();
}

void TTasksForm::PositionPlanners()
{
    UpdateBirthdayList();
    const TDateTime cur = CalendarCurrentDate;
    const TDateTime pending = PendingPlannerDate;
    int column = 0;
    int row = 0;
    switch (FTasksViewMode) {
    case vmDay:
    case vmWeek: {
        TSPDayPlanner *d = DayViewDP;
        const TCalendarViewSettings settings =
            keysSettings(d->VisibleDays(), FWholeMonth, YearViewYP->MonthsCount());
        d->SetDate(DayPlannerDate({FTasksViewMode, cur, pending, FNavigationKind, d->Date()}, settings));
        column = DayPlannerColumn(d->Date(), cur, d->DayCount(), d->VisibleDays());
        TDayRowScale scale;
        scale.RowCount = d->RowCount();
        scale.ShowActiveTimeOnly = d->ShowActiveTimeOnly();
        scale.ActiveDayStart = d->ActiveDayStart();
        scale.ActiveDayEnd = d->ActiveDayEnd();
        scale.FirstCell = d->FirstCell();
        scale.SelectionTop = d->Selection().Top;
        row = DayPlannerRow(cur, scale);
        break;
    }
    case vmMonth: {
        if (pending > 0)
            MonthViewMP->SetDate(pending);
        const TPlannerCell cell = MonthPlannerCell(MonthViewMP->StartDate(), cur,
                                                   keysSettings(MonthViewMP->VisibleDays(), FWholeMonth, 12));
        column = cell.Column;
        row = cell.Row;
        break;
    }
    case vmWeekAgenda:
        if (pending > 0) {
            // From two weeks on, a scroll down to the pending date makes it the first day shown.
            FWeekAgenda->SetDate(pending + 14);
            FWeekAgenda->NavigateType = sntVert;
            FWeekAgenda->SetDate(pending);
        } else {
            FWeekAgenda->SetDate(std::floor(cur));
        }
        column = 0;
        row = int(std::floor(cur) - std::floor(FWeekAgenda->StartDate()));
        break;
    case vmYear: {
        const TYearPlace place =
            YearPlannerPlace(cur, YearViewYP->Year(), YearViewYP->StartMonth(),
                             keysSettings(YearViewYP->VisibleDays(), FWholeMonth, YearViewYP->MonthsCount()));
        YearViewYP->SetYear(place.Year);
        YearViewYP->SetStartMonth(place.StartMonth);
        column = place.Cell.Column;
        row = place.Cell.Row;
        break;
    }
    default:
        return;
    }
    if (FActivePlanner)
        FActivePlanner->SetSelection({column, row, column, row});
    UpdateNavigationTexts();
    FNavigationKind = 2;
    PendingPlannerDate = 0;
}

bool TTasksForm::FormKeyDown(QObject *Sender, int Key, Qt::KeyboardModifiers Shift)
{
    // A key handled here can move the date, which never asks for keys again; a nested call would
    // come from a scroll event raised while the planner is being moved.
    if (FInKeyDown)
        return false;
    FInKeyDown = true;
    const TCalendarKeyResult r = FKeys.KeyDown(keyInput(), Key, Shift, Sender == this);
    try {
        applyKeyResult(r);
    } catch (...) {
        FInKeyDown = false;
        throw;
    }
    FInKeyDown = false;
    return r.Consumed;
}

// A page or row step as its key does it: the decisions live with the keys.
void TTasksForm::moveByPage(int S)
{
    FormKeyDown(this, S < 0 ? Qt::Key_PageUp : Qt::Key_PageDown, Qt::NoModifier);
}

void TTasksForm::moveByRow(int S)
{
    // Days run across in the left-to-right week agenda, so a row step is Left or Right there.
    const bool across = FTasksViewMode == vmWeekAgenda && FWeekAgenda->IsLToROrientation();
    const int key = across ? (S < 0 ? Qt::Key_Left : Qt::Key_Right) : (S < 0 ? Qt::Key_Up : Qt::Key_Down);
    FormKeyDown(this, key, Qt::NoModifier);
}

CalendarView::TCalendarKeyInput TTasksForm::keyInput() const
{
    TCalendarKeyInput in;
    in.Mode = FTasksViewMode;
    in.Current = CalendarCurrentDate;
    in.NavigationKind = FNavigationKind;
    in.Settings = keysSettings(FActivePlanner ? FActivePlanner->VisibleDays() : 127, FWholeMonth,
                               YearViewYP->MonthsCount());
    in.PlannerDate = DayViewDP->Date();
    if (FTasksViewMode == vmMonth)
        in.PlannerStartDate = MonthViewMP->StartDate();
    else if (FTasksViewMode == vmWeekAgenda)
        in.PlannerStartDate = FWeekAgenda->StartDate();
    const TSPBasePlanner *rows = FTasksViewMode == vmWeekAgenda ? static_cast<TSPBasePlanner *>(FWeekAgenda)
                                                                : static_cast<TSPBasePlanner *>(DayViewDP);
    in.RowCount = rows->RowCount();
    in.SelectionTop = rows->Selection().Top;
    in.Year = YearViewYP->Year();
    in.StartMonth = YearViewYP->StartMonth();
    in.AgendaLeftToRight = FWeekAgenda->IsLToROrientation();
    in.HasSelectedItems = FActivePlanner && FActivePlanner->SelectedCount() > 0;
    if (const TBaseTask *item = CurrentItem())
        in.CurrentItemCompletion = item->Completion();
    const QAction *del = keysDeleteAction(this);
    in.DeleteEnabled = del && del->isEnabled();
    const auto &sidebarFocused = MainWindowServices().SidebarFocused;
    // The calendars list and the month calendars keep their own keys.
    in.PlannerKeysAllowed = !(FActivePlanner && FActivePlanner->Editing()) &&
                            !keysTypingControl(focusWidget()) && !(sidebarFocused && sidebarFocused()) &&
                            !keysInSidePanel(this);
    return in;
}

void TTasksForm::applyKeyResult(const CalendarView::TCalendarKeyResult &R)
{
    if (R.RunDelete) {
        if (QAction *del = keysDeleteAction(this))
            del->trigger();
    }
    // R.SetCompletion waits for the event commands, which store the completion of a selection.
    if (R.NavigationKind)
        FNavigationKind = *R.NavigationKind;
    if (R.Year)
        YearViewYP->SetYear(*R.Year);
    if (R.StartMonth)
        YearViewYP->SetStartMonth(*R.StartMonth);
    if (R.SelectionTop) {
        TSPCellRect selection = DayViewDP->Selection();
        if (R.DayPlannerDate)
            DayViewDP->SetDate(*R.DayPlannerDate);
        selection.Top = *R.SelectionTop;
        selection.Bottom = selection.Top;
        DayViewDP->SetSelection(selection);
    }
    if (R.PendingPlannerDate)
        PendingPlannerDate = *R.PendingPlannerDate;
    std::optional<TDateTime> date = R.NewDate;
    if (R.DateFromSelection)
        date = DayViewDP->SelectionStart();
    if (date) {
        if (R.DateSetDirectly) {
            CalendarCurrentDate = *date;
            PositionPlanners();
            SyncMonthCalendars();
            if (FOnCurrentDateChanged)
                FOnCurrentDateChanged();
        } else {
            const KeysNavigateScope scope(FActivePlanner, R.NavigateType);
            SetCalendarCurrentDate(*date);
        }
    }
    if (R.ClearSelected && FActivePlanner) {
        FActivePlanner->ClearSelected();
        FActivePlanner->viewport()->update();
    }
}

void TTasksForm::installKeyPreview(QObject *Root)
{
    if (Root != this && Root->isWidgetType())
        Root->installEventFilter(this);
    for (QObject *child : Root->children())
        installKeyPreview(child);
    // Children made later get the preview when they are added.
    if (Root == this)
        installEventFilter(this);
}

void TTasksForm::keyPressEvent(QKeyEvent *Event)
{
    // A key nobody under the window took: the second pass, as from the main window.
    if (FormKeyDown(nullptr, Event->key(), Event->modifiers())) {
        Event->accept();
        return;
    }
    TSyncForm::keyPressEvent(Event);
}

bool TTasksForm::eventFilter(QObject *Watched, QEvent *Event)
{
    if (Event->type() == QEvent::ChildAdded) {
        QObject *child = static_cast<QChildEvent *>(Event)->child();
        if (child->isWidgetType())
            installKeyPreview(child);
    } else if (Event->type() == QEvent::KeyPress && Watched != this) {
        // The first pass sees the key at the control it goes to, not again while it propagates
        // up through the parents.
        auto *widget = static_cast<QWidget *>(Watched);
        if (widget == focusWidget() && isAncestorOf(widget)) {
            auto *key = static_cast<QKeyEvent *>(Event);
            if (FormKeyDown(this, key->key(), key->modifiers()))
                return true;
        }
    }
    return TSyncForm::eventFilter(Watched, Event);
}
