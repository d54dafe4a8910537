/*
 * Builds the calendar's view options, runs their toggles and fills the birthday list.
 * createViewOptions makes the actions from a table and places them in the View menu; a click flips
 * a value in Settings, refreshes what depends on it and then updates the ticks. The ticks are read
 * back from Settings, which is the only place the toggles' state is kept. The birthday list pairs
 * its lines with FBirthdayIDs, so a double click can open the contact.
 */
#include "modules/calendar/tasks_form.h"

#include "app/core/language.h"
#include "app/start/settings.h"
#include "app/widgets/language_form.h"
#include "controls/planner/day_planner.h"
#include "controls/planner/plan_source.h"
#include "db/db_connection.h"
#include "items/modules/base_task.h"
#include "items/modules/contact_dates.h"
#include "modules/calendar/core/birthday_lines.h"
#include "modules/calendar/core/window_commands.h"
#include "modules/calendar/editor/calendar_services.h"
#include "ui/common/main_window_services.h"

#include <QAction>
#include <QActionGroup>
#include <QListWidget>
#include <QMenu>

namespace {

// The contacts module's number in the main window.
const int optionsContactsModule = 4;
const int optionsLayoutText = 6262;
const int optionsTimeScaleText = 3515;

// The toggles: member, object name, caption text, handler.
struct OptionsToggleRow
{
    // Pointer to the form's field that receives the new action, so one loop can fill different
    // fields.
    QAction *TTasksForm::*Member;
    const char *Name;
    int Text;
    void (TTasksForm::*Click)();
};
// AutoScaleMI and AutoScaleMMI are two actions for one setting: they share caption and handler,
// and UpdateViewOptionStates keeps their ticks equal. A new toggle needs a row here and its tick
// set in one of the update methods.
const OptionsToggleRow optionsToggleRows[] = {
    {&TTasksForm::AllDaySortMI, "AllDaySortMI", 8614, &TTasksForm::AllDaySortMIClick},
    {&TTasksForm::AutoScaleMI, "AutoScaleMI", 1564, &TTasksForm::AutoScaleExecute},
    {&TTasksForm::AutoScaleMMI, "AutoScaleMMI", 1564, &TTasksForm::AutoScaleExecute},
    {&TTasksForm::QuickAddBar, "QuickAddBar", 1670, &TTasksForm::QuickAddBarExecute},
    {&TTasksForm::InGroups, "InGroups", 220, &TTasksForm::InGroupsExecute},
    {&TTasksForm::ToDoGridLinesMI, "ToDoGridLinesMI", 1434, &TTasksForm::ToDoGridLinesMIClick},
    {&TTasksForm::ToDoAlternateLinesMI, "ToDoAlternateLinesMI", 1435, &TTasksForm::ToDoAlternateLinesMIClick},
};

// Null both when no service is set and when the service has no pane, so callers need one test
// only.
TSyncForm *optionsSideBarPane()
{
    const auto &pane = CalendarServices().SideBarPane;
    return pane ? pane() : nullptr;
}

} // namespace

// Call it once, when ViewMenu, DayViewDP and BirthdayLB exist. The loop over the table has to come
// first, as the menus below use the actions it creates.
void TTasksForm::createViewOptions()
{
    for (const OptionsToggleRow &r : optionsToggleRows) {
        auto *a = new QAction(this);
        a->setObjectName(QLatin1String(r.Name));
        a->setCheckable(true);
        // The tag holds the caption's text number negated: 8614 becomes -8614.
        SetTag(a, -r.Text);
        a->setText(LangText(r.Text));
        const auto click = r.Click;
        // The signal is triggered, not toggled: setChecked doesn't emit it, so the update after
        // each click can't call the handler again. That update also corrects the tick Qt has
        // flipped by itself if the setting says otherwise.
        connect(a, &QAction::triggered, this, [this, click] {
            (this->*click)();
            UpdateViewOptionStates();
        });
        this->*r.Member = a;
    }

    // The entries join the main window's View menu after the window's own.
    const QVariant group = ViewMenu->menuAction()->property("groupIndex");
    auto addToView = [&group, this](QAction *Entry) {
        // The entry takes over the View menu's own group index, so it is grouped like that menu.
        Entry->setProperty("groupIndex", group);
        ViewMenu->addAction(Entry);
    };
    auto separator = [this] {
        auto *s = new QAction(ViewMenu);
        s->setSeparator(true);
        return s;
    };
    addToView(separator());
    addToView(AutoScaleMMI);
    SplitModeMI = new QMenu(ViewMenu);
    SplitModeMI->setObjectName(QStringLiteral("SplitModeMI"));
    SetTag(SplitModeMI, -optionsLayoutText);
    SplitModeMI->setTitle(LangText(optionsLayoutText));
    addToView(SplitModeMI->menuAction());
    SplitModeMI->addAction(InGroups);
    SplitModeMI->addAction(QuickAddBar);
    TimeScaleSMI = SplitModeMI->addMenu(LangText(optionsTimeScaleText));
    TimeScaleSMI->setObjectName(QStringLiteral("TimeScaleSMI"));
    SetTag(TimeScaleSMI, -optionsTimeScaleText);
    // An action group is exclusive by default, so ticking one scale unticks the others.
    auto *scales = new QActionGroup(TimeScaleSMI);
    for (int i = 0; i < CalendarView::ScaleEntryCount; ++i) {
        QAction *entry = TimeScaleSMI->addAction(LangText(CalendarView::ScaleEntryFirstText + i));
        entry->setObjectName(QStringLiteral("TimeScaleSMI%1").arg(i));
        entry->setCheckable(true);
        // The negated text number identifies the entry, and the tick test below reads it back; it
        // must stay in step with the caption's number.
        entry->setData(-(CalendarView::ScaleEntryFirstText + i));
        SetTag(entry, -(CalendarView::ScaleEntryFirstText + i));
        scales->addAction(entry);
        connect(entry, &QAction::triggered, this, [this, entry] { TaskScaleMIClick(entry); });
        FViewScaleEntries << entry;
    }
    // Ticks are worked out on opening, so a scale changed elsewhere shows correctly. The scales
    // can be chosen only in the day and week views.
    connect(TimeScaleSMI, &QMenu::aboutToShow, this, [this] {
        const bool dayPlanner = FTasksViewMode == vmDay || FTasksViewMode == vmWeek;
        for (QAction *entry : std::as_const(FViewScaleEntries)) {
            entry->setEnabled(dayPlanner);
            entry->setChecked(
                CalendarView::TimeScaleEntryTicked(entry->data().toInt(), int(DayViewDP->TimeScale())));
        }
    });
    addToView(separator());
    addToView(ToDoGridLinesMI);
    addToView(ToDoAlternateLinesMI);
    connect(ViewMenu, &QMenu::aboutToShow, this, &TTasksForm::TaskViewMIPopup);
    connect(SplitModeMI, &QMenu::aboutToShow, this, &TTasksForm::SplitModeMIPopup);
    connect(this, &TTasksForm::viewRebuilt, this, &TTasksForm::UpdateViewOptionStates);

    BirthdayLB->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    BirthdayLB->setUniformItemSizes(true);
    BirthdayLB->setSelectionMode(QAbstractItemView::SingleSelection);
    connect(BirthdayLB, &QListWidget::itemDoubleClicked, this, [this] { BirthdayLBDblClick(); });
    UpdateViewOptionStates();
}

void TTasksForm::UpdateViewOptionStates()
{
    // The main window moves the entries into its own View menu, whose opening ViewMenu never hears
    // of: the menu that holds them now updates them as well.
    for (QObject *holder : AutoScaleMMI->associatedObjects())
        if (auto *menu = qobject_cast<QMenu *>(holder); menu && menu != ViewMenu)
            connect(menu, &QMenu::aboutToShow, this, &TTasksForm::TaskViewMIPopup, Qt::UniqueConnection);
    AllDaySortMI->setChecked(Settings::Tasks.AllDaySort);
    AutoScaleMI->setChecked(Settings::Tasks.AutoScale);
    TaskViewMIPopup();
    SplitModeMIPopup();
}

// Rebuilds lines and ids together from the contact dates for the current day. In the table view or
// without a database the list stays empty and is hidden.
void TTasksForm::UpdateBirthdayList()
{
    // The lines change at once, not one by one on screen.
    BirthdayLB->setUpdatesEnabled(false);
    BirthdayLB->clear();
    FBirthdayIDs.clear();
    if (FTasksViewMode != vmTable && FDB) {
        const TContactDateList &dates = ContactDatesOf(*FDB);
        QList<CalendarView::TBirthdayEntry> entries;
        entries.reserve(dates.Count());
        for (int i = 0; i < dates.Count(); ++i) {
            const TContactDate *d = dates.Get(i);
            entries.push_back(
                {d->idContact, d->IsPrivate, d->FullName, d->FieldName, d->Date, d->ShowAtBottom});
        }
        // The current date and the privacy setting are passed along, so the list has to be rebuilt
        // when either changes.
        const QList<CalendarView::TBirthdayLine> lines =
            CalendarView::BirthdayLines(entries, GetCalendarCurrentDate(), PrivateHiddenInModule[1]);
        for (const CalendarView::TBirthdayLine &line : lines) {
            auto *item = new QListWidgetItem(line.Text, BirthdayLB);
            // The line keeps its index in FBirthdayIDs, taken before the id is appended: the first
            // line gets 0, the second 1. Swapping these two steps would point each line at the
            // next contact.
            item->setData(Qt::UserRole, int(FBirthdayIDs.size()));
            FBirthdayIDs << QString::number(line.idContact);
        }
    }
    const int count = BirthdayLB->count();
    // An empty list has no row to measure (sizeHintForRow gives -1), so the height is set only
    // when there are lines.
    if (count > 0)
        BirthdayLB->setFixedHeight(CalendarView::BirthdayListHeight(BirthdayLB->sizeHintForRow(0), count));
    BirthdayLB->setVisible(count > 0);
    BirthdayLB->setUpdatesEnabled(true);
}

void TTasksForm::BirthdayLBDblClick()
{
    const QListWidgetItem *line = BirthdayLB->currentItem();
    // The current item can remain without being selected; such a line opens nothing.
    if (!line || !line->isSelected())
        return;
    const int index = line->data(Qt::UserRole).toInt();
    const auto &select = MainWindowServices().SelectRecord;
    if (index >= 0 && index < FBirthdayIDs.size() && select)
        select(optionsContactsModule, FBirthdayIDs.at(index).toLongLong(), QString());
}

// With sorting on, every item gets order 0 and none is forced. Turned off, each gets the index
// saved with its event, which brings back the order made by dragging; items without an event get
// 0.
void TTasksForm::AllDaySortMIClick()
{
    const bool sorted = Settings::Tasks.AllDaySort = !Settings::Tasks.AllDaySort;
    for (int i = 0; i < TasksSource->Count(); ++i) {
        TSPPlanItem *item = TasksSource->Items(i);
        const TBaseTask *event = sorted ? nullptr : PlanItemEvent(item);
        item->ForcedOrder = event ? event->Index() : 0;
    }
    if (FActivePlanner)
        FActivePlanner->SourceChanged();
}

void TTasksForm::AutoScaleExecute()
{
    Settings::Tasks.AutoScale = !Settings::Tasks.AutoScale;
    // Only the day planner's rows depend on this, so the planner is told directly and no rebuild
    // is needed.
    DayViewDP->SetAutoSizeRows(Settings::Tasks.AutoScale);
}

void TTasksForm::QuickAddBarExecute()
{
    Settings::Tasks.QuickAdd = !Settings::Tasks.QuickAdd;
    RebuildView(true, false, QString(), false);
}

void TTasksForm::QuickAddBarUpdate()
{
    QuickAddBar->setEnabled(FTasksViewMode == vmTable);
    QuickAddBar->setChecked(Settings::Tasks.QuickAdd);
}

void TTasksForm::InGroupsExecute()
{
    Settings::Tasks.InGroups = !Settings::Tasks.InGroups;
    // The current selection is passed to the rebuild here, while QuickAddBarExecute passes an
    // empty one.
    RebuildView(true, false, GetSelection(false), true);
}

void TTasksForm::InGroupsUpdate()
{
    InGroups->setChecked(Settings::Tasks.InGroups);
}

// The setting changes even when no pane is present; a pane that exists is asked to refresh at
// once.
void TTasksForm::ToDoGridLinesMIClick()
{
    Settings::Options.TasksToDosShowGridLines = !Settings::Options.TasksToDosShowGridLines;
    if (TSyncForm *pane = optionsSideBarPane())
        pane->UpdateData();
}

void TTasksForm::ToDoAlternateLinesMIClick()
{
    Settings::Options.TasksToDosShowAlternateLines = !Settings::Options.TasksToDosShowAlternateLines;
    if (TSyncForm *pane = optionsSideBarPane())
        pane->UpdateData();
}

// Runs when a menu holding the entries opens and after each toggle or rebuild. The to-do entries
// appear only with a side bar pane, but their ticks are set even while hidden, so they are right
// once shown.
void TTasksForm::TaskViewMIPopup()
{
    // While another module is active the main window hides the calendar's entries.
    const bool pane = AutoScaleMMI->isVisible() && optionsSideBarPane() != nullptr;
    ToDoGridLinesMI->setVisible(pane);
    ToDoGridLinesMI->setChecked(Settings::Options.TasksToDosShowGridLines);
    ToDoAlternateLinesMI->setVisible(pane);
    ToDoAlternateLinesMI->setChecked(Settings::Options.TasksToDosShowAlternateLines);
    AutoScaleMMI->setChecked(Settings::Tasks.AutoScale);
}

// Grouping and the time scales exclude each other: the first works in the table view, the second
// in the day and week views, and in other views both are disabled.
void TTasksForm::SplitModeMIPopup()
{
    InGroups->setEnabled(FTasksViewMode == vmTable);
    InGroupsUpdate();
    QuickAddBarUpdate();
    TimeScaleSMI->menuAction()->setEnabled(FTasksViewMode == vmDay || FTasksViewMode == vmWeek);
}
