/*
 * Keeps the navigation bar's labels in step with the shown period and turns its buttons and the
 * mouse wheel into key presses. The texts come from one input record built from the form's state
 * and the settings. Wheel and arrow buttons go through FormKeyDown, so they step exactly as the
 * keyboard does, while the today button sets the date directly.
 */
#include "modules/calendar/tasks_form.h"

#include "app/core/language.h"
#include "app/start/settings.h"
#include "app/widgets/colors.h"
#include "controls/planner/month_planner.h"
#include "controls/planner/week_planner.h"
#include "modules/calendar/core/navigation_texts.h"

#include <QLabel>
#include <QToolButton>

namespace {

const int navBarTextPrev = 942;
const int navBarTextNext = 943;
const int navBarTextSteps = 944;
const int navBarStepPeriod = 4;

// The first line of a hint names the step ("Previous week"); it is the arrow button's name.
QString navBarButtonName(const QString &Hint, int TextId)
{
    // Hints use CR LF between lines: "Previous week\r\nPage Up" gives "Previous week". An empty
    // hint falls through to a general text whose %s is filled with a part of the steps text.
    const QString first = Hint.section(QStringLiteral("\r\n"), 0, 0);
    if (!first.isEmpty())
        return first;
    return LangText(TextId).replace(QLatin1String("%s"), LangTextPart(navBarTextSteps, navBarStepPeriod));
}

} // namespace

// Must run again whenever the mode, date, loaded range or one of the settings read here changes,
// since nothing is watched from here. The planner may be missing, so its visible days have a
// fallback.
void TTasksForm::UpdateNavigationTexts()
{
    const Settings::TTasksSection &t = Settings::Tasks;
    CalendarView::TNavigationInput in;
    in.Mode = FTasksViewMode;
    in.HasActivePlanner = FActivePlanner != nullptr;
    in.Current = CalendarCurrentDate;
    in.LoadedFrom = LoadedFrom;
    in.LoadedTo = LoadedTo;
    in.MonthDate = MonthViewMP->Date();
    in.AgendaDate = FWeekAgenda->Date();
    in.VisibleDays = FActivePlanner ? FActivePlanner->VisibleDays() : 127;
    in.WeekViewDays = t.WeekViewDays;
    in.MonthViewWeeks = t.MonthViewWeeks;
    in.YearViewMonths = t.YearViewMonths;
    in.FirstDay = t.FirstDay;
    in.FilterType = t.FilterType;
    in.UseSystem = Settings::Formats.UseSystem;
    const CalendarView::TNavigationTexts texts = CalendarView::NavigationTexts(in);

    NavLeftBtn->setToolTip(texts.PrevHint);
    NavRightBtn->setToolTip(texts.NextHint);
    // The arrow buttons get a spoken name from the hint's first line, and the whole hint as
    // description.
    NavLeftBtn->setAccessibleName(navBarButtonName(texts.PrevHint, navBarTextPrev));
    NavRightBtn->setAccessibleName(navBarButtonName(texts.NextHint, navBarTextNext));
    NavLeftBtn->setAccessibleDescription(texts.PrevHint);
    NavRightBtn->setAccessibleDescription(texts.NextHint);
    WeekLab->setText(texts.WeekLabel);

    GoToBtn->setText(texts.Period);
    GoToBtn->setAccessibleDescription(texts.Period);
    // The width is fixed from the new text, so it must be set on each change or a longer period
    // would be cut off. A text of 120 pixels with a 16 pixel icon gives 152 at normal scaling.
    GoToBtn->setFixedWidth(GoToBtn->fontMetrics().horizontalAdvance(texts.Period) +
                           GoToBtn->iconSize().width() + ScaleToDPI(16));
}

void TTasksForm::PlannerScrollDown(QObject *Sender)
{
    // The wheel steps like the arrow keys: sideways over a week agenda laid out left to right.
    // The keys leave a focused text box alone; the wheel turned over the view means the view.
    if (FActivePlanner && Sender == FActivePlanner)
        FActivePlanner->setFocus();
    // The cast gives null for planners of other kinds, and those step down.
    auto *agenda = qobject_cast<TSPWeekPlanner *>(Sender);
    FormKeyDown(this, agenda && agenda->IsLToROrientation() ? Qt::Key_Right : Qt::Key_Down, Qt::NoModifier);
}

void TTasksForm::PlannerScrollUp(QObject *Sender)
{
    if (FActivePlanner && Sender == FActivePlanner)
        FActivePlanner->setFocus();
    auto *agenda = qobject_cast<TSPWeekPlanner *>(Sender);
    FormKeyDown(this, agenda && agenda->IsLToROrientation() ? Qt::Key_Left : Qt::Key_Up, Qt::NoModifier);
}

void TTasksForm::TodayBtnClick()
{
    SetCalendarCurrentDate(PlannerNow());
    if (FActivePlanner) {
        // Items selected on the earlier date are dropped, and the viewport is repainted to show
        // it.
        FActivePlanner->ClearSelected();
        FActivePlanner->viewport()->update();
    }
    PlaceTodayInMonthView();
}

void TTasksForm::NavLeftBtnClick()
{
    // Focus goes to the planner first, because a text box that held it would keep the key from
    // stepping the view.
    if (FActivePlanner)
        FActivePlanner->setFocus();
    FormKeyDown(this, Qt::Key_PageUp, Qt::NoModifier);
}

void TTasksForm::NavRightBtnClick()
{
    if (FActivePlanner)
        FActivePlanner->setFocus();
    FormKeyDown(this, Qt::Key_PageDown, Qt::NoModifier);
}
