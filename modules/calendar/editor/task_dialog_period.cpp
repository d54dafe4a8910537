#include "modules/calendar/editor/task_dialog.h"

#include "modules/calendar/core/calendar_dates.h"

#include "app/utils/date_texts.h"
#include "items/modules/event.h"
#include "items/modules/reminders.h"
#include "ui/common/time_combo.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QSignalBlocker>
#include <QToolButton>

#include <cmath>

// The period controls: start and end date and time, the duration list, all-day, keep-duration.
// The period itself lives in FPeriod; each handler hands the control's new value to the period
// rules and shows their answer with the controls' signals held, so a change never echoes back.

namespace {

TDateTime periodDayOf(const QDateEdit *Picker)
{
    return qrvl::DateToDateTime(Picker->date());
}

// The time of day a time combo holds, whatever date it carries.
TDateTime periodTimeOfDay(const TMyTimeCombo *Combo)
{
    const TDateTime t = Combo->Time();
    return t - std::floor(t);
}

} // namespace

TDateTime TTaskDialog::StartDateTime() const
{
    return CalendarView::StartDateTime(FPeriod);
}

CalendarView::TEventPeriod TTaskDialog::periodFromControls() const
{
    CalendarView::TEventPeriod p;
    p.AllDay = AllDayCB->isChecked();
    p.KeepDuration = KeepDurationBtn->isChecked();
    p.Start = periodDayOf(DateDTP);
    p.End = periodDayOf(EndDateDTP);
    if (!p.AllDay) {
        p.Start += periodTimeOfDay(TimeDTP);
        p.End += periodTimeOfDay(EndTimeDTP);
    }
    return p;
}

// While the editor fills the controls itself, they are the truth: the period takes them as they
// stand and only the end's minimum and the cleared time fields of an all-day event follow.
void TTaskDialog::syncPeriodFromControls()
{
    FPeriod = periodFromControls();
    {
        const QSignalBlocker endBlock(EndDateDTP);
        EndDateDTP->setMinimumDate(qrvl::DateOf(CalendarView::EndDateMinimum(FPeriod)));
    }
    if (FPeriod.AllDay) {
        const QSignalBlocker startBlock(TimeDTP);
        const QSignalBlocker endBlock(EndTimeDTP);
        TimeDTP->ClearTime();
        EndTimeDTP->ClearTime();
    }
    // The end picker's minimum may have moved its date.
    FPeriod.End = std::max(FPeriod.AllDay ? periodDayOf(EndDateDTP)
                                          : periodDayOf(EndDateDTP) + periodTimeOfDay(EndTimeDTP),
                           FPeriod.Start);
}

void TTaskDialog::showPeriod()
{
    const QSignalBlocker b1(DateDTP);
    const QSignalBlocker b2(TimeDTP);
    const QSignalBlocker b3(EndDateDTP);
    const QSignalBlocker b4(EndTimeDTP);
    const QSignalBlocker b5(AllDayCB);
    const QSignalBlocker b6(KeepDurationBtn);
    AllDayCB->setChecked(FPeriod.AllDay);
    KeepDurationBtn->setChecked(FPeriod.KeepDuration);
    DateDTP->setDate(qrvl::DateOf(FPeriod.Start));
    // The minimum first: a lowered minimum must not clamp the new end date.
    EndDateDTP->setMinimumDate(qrvl::DateOf(CalendarView::EndDateMinimum(FPeriod)));
    EndDateDTP->setDate(qrvl::DateOf(FPeriod.End));
    if (FPeriod.AllDay) {
        TimeDTP->ClearTime();
        EndTimeDTP->ClearTime();
    } else {
        TimeDTP->SetTime(FPeriod.Start);
        EndTimeDTP->SetTime(FPeriod.End);
    }
}

// What follows a change of the period: the rule's start, the recurrence panel, the reminders
// and the duration list, as the change's flags say.
void TTaskDialog::applyPeriodChange(const CalendarView::TEventPeriodChange &Change, bool ByUser)
{
    // While the editor fills the controls, they already hold the period: moving one side now
    // would overwrite a field that is still to be filled.
    if (!FUpdating) {
        FPeriod = Change.Period;
        showPeriod();
    }
    if (Change.StartDateSet && FRepeatInfo) {
        FRepeatInfo->SetStartDate(StartDateTime());
        // A single event or a series head takes its rule from the new start; an occurrence row
        // keeps the series' rule.
        const qint64 parent = FTask->idParent();
        if (ByUser && Change.RederiveRule && (parent == 0 || parent == FTask->idItem())) {
            FRepeatInfo->Reset();
            RepeatInfoChange(nullptr);
        }
        UpdateRepeatPanel();
    }
    if (FUpdating)
        return;
    if (Change.MoveExactReminders)
        moveExactReminders();
    // The list is refilled on every change; a change that moved nothing (a time field reporting
    // the value it was given, the keep-duration switch) is no edit of the event.
    const bool modifiedBefore = FModified;
    FillDurationList();
    if (!Change.Modified)
        FModified = modifiedBefore;
    if (Change.RebuildReminders)
        RebuildReminderRows(true, false);
}

void TTaskDialog::FillDurationList()
{
    const CalendarView::TDurationList list = CalendarView::FillDurationList(FPeriod);
    {
        const QSignalBlocker block(DurationCB);
        DurationCB->clear();
        DurationCB->addItems(list.Entries);
        DurationCB->setCurrentIndex(list.Selected);
    }
    FDuration = list.Duration;
    FModified = true;
}

void TTaskDialog::DateDTPChange(QObject *Sender)
{
    if (!FTask)
        return;
    if (FUpdating)
        syncPeriodFromControls();
    // Without a sender the start date was set by the editor (the load, the full recurrence box):
    // it is handled like a user's change, except that the rule is not derived anew.
    // A date the editor sets while it fills its controls is no user's choice either.
    applyPeriodChange(CalendarView::PeriodStartDateChanged(FPeriod, periodDayOf(DateDTP)),
                      Sender != nullptr && !FUpdating);
}

void TTaskDialog::TimeDTPChange(QObject *Sender)
{
    if (!FTask)
        return;
    if (FUpdating || !Sender) {
        syncPeriodFromControls();
        return;
    }
    applyPeriodChange(CalendarView::PeriodStartTimeChanged(FPeriod, TimeDTP->Time()), true);
}

void TTaskDialog::EndDateDTPChange()
{
    if (!FTask)
        return;
    if (FUpdating) {
        syncPeriodFromControls();
        return;
    }
    applyPeriodChange(CalendarView::PeriodEndDateChanged(FPeriod, periodDayOf(EndDateDTP)), true);
}

void TTaskDialog::EndTimeDTPChange()
{
    if (!FTask)
        return;
    if (FUpdating) {
        syncPeriodFromControls();
        return;
    }
    applyPeriodChange(CalendarView::PeriodEndTimeChanged(FPeriod, EndTimeDTP->Time()), true);
}

void TTaskDialog::DurationCBChange()
{
    if (!FTask || FUpdating)
        return;
    applyPeriodChange(CalendarView::PeriodDurationChosen(FPeriod, DurationCB->currentIndex()), true);
}

void TTaskDialog::AllDayCBClick()
{
    if (!FTask)
        return;
    if (FUpdating) {
        syncPeriodFromControls();
        return;
    }
    applyPeriodChange(CalendarView::PeriodAllDaySwitched(FPeriod, AllDayCB->isChecked()), true);
}

void TTaskDialog::KeepDurationBtnClick()
{
    // The button has toggled itself already when clicked; the period's state is the one before.
    const CalendarView::TEventPeriodChange change = CalendarView::PeriodKeepDurationToggled(FPeriod);
    KeepDurationBtn->setToolTip(CalendarView::KeepDurationHint(change.Period.KeepDuration));
    KeepDurationBtn->setAccessibleName(KeepDurationBtn->toolTip());
    if (!FTask) {
        FPeriod = change.Period;
        return;
    }
    // The switch moves nothing: the rule stays as it is (a rule on several weekdays would
    // otherwise fall back to the start's weekday alone).
    applyPeriodChange(change, false);
}

void TTaskDialog::KeepDurationPBPaint()
{
    KeepDurationPB->update();
}

// Reminders set to an exact date and time carry a lead that is no whole ten seconds: they move
// with the start and show their new date and time.
void TTaskDialog::moveExactReminders()
{
    for (auto it = FReminderRows.rbegin(); it != FReminderRows.rend(); ++it) {
        TReminderRowWidgets &row = **it;
        QComboBox *combo = row.Combo;
        const int index = combo->currentIndex();
        const QVariant lead = combo->itemData(index);
        if (index <= 0 || !lead.isValid() || lead.toLongLong() % 10 == 0)
            continue;
        const TDateTime time = StartDateTime() - double(lead.toLongLong()) / qrvl::SecondsPerDay;
        row.Reminder->SetTime(time);
        const QSignalBlocker block(combo);
        combo->setItemText(index,
                           FormatDateTimePicture(ProgramShortDateFormat() + u' ' + ProgramShortTimeFormat(),
                                                 TruncateToTenSeconds(time)));
    }
}
