/*
 * Keeps the start and due pickers, their time combos and the boxes that depend on them consistent,
 * and moves their values between the to-do and the window. loadDates fills the controls with
 * signals blocked, then runs the change handlers by hand; storeDates writes the result back.
 * Changes to the start go through TimeDTPChange and changes to the due date through
 * EndDateDTPChange, and both end in EndTimeDTPChange, which settles the shared state. FDuration
 * carries the interval from one change to the next, and FDatesLocked overrides whatever the ticks
 * would enable.
 */
#include "modules/todos/editor/todo_dialog.h"

#include "modules/todos/core/todo_editor_dates.h"

#include "app/core/language.h"
#include "app/start/settings.h"
#include "app/widgets/accessibility.h"
#include "app/widgets/select_combos.h"
#include "app/widgets/window_look.h"
#include "items/modules/todo.h"
#include "ui/common/check_date_edit.h"
#include "ui/common/time_combo.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

// The start and due rows, show-in-schedule and floating. Each picker's time combo carries the
// picker's date plus its own time of day; a time of day of 0 is "no time" and shows empty.

namespace {

// This one text serves as the prompt of an empty date, the combos' NoneString and the tooltip of
// the clear buttons, so a new id changes all of them.
constexpr int datesTxtNone = 899;
constexpr int datesTxtStart = 4711;
constexpr int datesTxtDue = 4712;
constexpr int datesTxtStartTime = 19422;
constexpr int datesTxtDueTime = 935;
constexpr int datesTxtShowInSchedule = 1941;
constexpr int datesTxtFloating = 1971;
constexpr int datesTxtReminders = 866;
constexpr int datesTxtAddReminder = 894;
constexpr int datesTxtHours = 902;
constexpr int datesTxtMinutes = 903;
constexpr int datesTxtOK = 10;
constexpr int datesTxtNow = 63;

// The date a picker shows when it has no limit.
const QDate datesNoMinimum(1899, 12, 31);

// The button starts hidden and the handlers show it when there is something to clear. It takes no
// focus, so Tab passes from the date to the time.
QToolButton *datesClearButton(QWidget *Parent, const char *Name)
{
    auto *button = new QToolButton(Parent);
    button->setObjectName(QLatin1String(Name));
    button->setAutoRaise(true);
    button->setIcon(Parent->style()->standardIcon(QStyle::SP_LineEditClearButton));
    button->setFocusPolicy(Qt::NoFocus);
    button->hide();
    return button;
}

// Returns the fraction of a day: a combo holding 45000.75 gives 0.75, which is 18:00. An empty
// combo gives 0, so adding the result to a date leaves the bare date.
TDateTime datesTimeOfDay(const TMyTimeCombo *Combo)
{
    if (!const_cast<TMyTimeCombo *>(Combo)->State().HasTime())
        return 0;
    const TDateTime t = Combo->Time();
    return t - std::floor(t);
}

ToDos::TToDoDatePick datesPick(const TCheckDateEdit *Picker, TDateTime Value)
{
    return {Picker->isChecked(), Value};
}

} // namespace

// The reminder rows' time combos get their texts here as well, not just the start and due ones.
void TToDoDialog::timeComboTexts(TMyTimeCombo *Combo)
{
    Combo->SetHoursText(LangText(datesTxtHours));
    Combo->SetMinutesText(LangText(datesTxtMinutes));
    Combo->NoneString = LangText(datesTxtNone);
    Combo->OKString = LangText(datesTxtOK);
    Combo->NowString = LangText(datesTxtNow);
}

void TToDoDialog::createDates(QVBoxLayout *Column)
{
    // Column must already be installed on a widget. With a null host the labels and pans would
    // have no parent to belong to.
    QWidget *host = Column->parentWidget();
    auto *grid = new QGridLayout();
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(4);

    // Builds one row and stores its widgets through the reference parameters, so the same code
    // fills the start members and then the due members.
    const auto makeRow = [&](int Row, QWidget *&Pan, QLabel *&Label, TCheckDateEdit *&Date,
                             TMyTimeCombo *&Time, QToolButton *&DateClear, QToolButton *&TimeClear,
                             const char *Names[6]) {
        Pan = new QWidget(host);
        Pan->setObjectName(QLatin1String(Names[0]));
        auto *lay = new QHBoxLayout(Pan);
        lay->setContentsMargins(0, 0, 0, 0);
        lay->setSpacing(2);
        Label = new QLabel(host);
        Label->setObjectName(QLatin1String(Names[1]));
        Date = new TCheckDateEdit(Pan);
        Date->setObjectName(QLatin1String(Names[2]));
        // Setting a range can move the current date and emit dateChanged. Nothing is connected
        // yet, so that goes unheard.
        Date->setDateRange(datesNoMinimum, QDate(2099, 12, 31));
        Time = new TMyTimeCombo(Pan);
        Time->setObjectName(QLatin1String(Names[3]));
        Time->SetNewLook(true);
        DateClear = datesClearButton(Pan, Names[4]);
        TimeClear = datesClearButton(Pan, Names[5]);
        lay->addWidget(Date);
        lay->addWidget(DateClear);
        lay->addWidget(Time);
        lay->addWidget(TimeClear);
        lay->addStretch(1);
        LabelField(Label, Date);
        grid->addWidget(Label, Row, 0);
        grid->addWidget(Pan, Row, 1);
    };
    // The order must match the indexes used in makeRow: pan, label, date, time, date clear button,
    // time clear button. The compiler can't catch a swap.
    const char *startNames[6] = {"StartDateTimePan", "StartTimeLB",  "DateDTP",
                                 "TimeDTP",          "DateClearBtn", "TimeClearBtn"};
    const char *dueNames[6] = {"EndDateTimePan", "EndTimeLB",       "EndDateDTP",
                               "EndTimeDTP",     "EndDateClearBtn", "EndTimeClearBtn"};
    makeRow(0, StartDateTimePan, StartTimeLB, DateDTP, TimeDTP, DateClearBtn, TimeClearBtn, startNames);
    makeRow(1, EndDateTimePan, EndTimeLB, EndDateDTP, EndTimeDTP, EndDateClearBtn, EndTimeClearBtn, dueNames);

    auto *boxes = new QHBoxLayout();
    boxes->setContentsMargins(0, 0, 0, 0);
    ShowInSchCB = new QCheckBox(host);
    ShowInSchCB->setObjectName(QStringLiteral("ShowInSchCB"));
    FloatingCB = new QCheckBox(host);
    FloatingCB->setObjectName(QStringLiteral("FloatingCB"));
    boxes->addWidget(ShowInSchCB);
    boxes->addWidget(FloatingCB);
    boxes->addStretch(1);
    grid->addLayout(boxes, 2, 1);
    grid->setColumnStretch(1, 1);
    Column->addLayout(grid);

    ApplyDatePickerFormats(this);
    // The handlers are connected before RepeatCB and the reminder controls exist. Their early
    // return while FToDo is unset keeps them from touching those. dateChanged also fires when code
    // calls setDate, hence the signal blockers further down.
    connect(DateDTP, &QDateEdit::dateChanged, this, [this] { TimeDTPChange(); });
    connect(TimeDTP, &TMyTimeCombo::OnChange, this, [this] { TimeDTPChange(); });
    connect(EndDateDTP, &QDateEdit::dateChanged, this, [this] { EndDateDTPChange(); });
    connect(EndTimeDTP, &TMyTimeCombo::OnChange, this, [this] { EndTimeDTPChange(); });
    connect(DateDTP, &TCheckDateEdit::TickedByUser, this, [this] { DateDTPDropDown(DateDTP); });
    connect(EndDateDTP, &TCheckDateEdit::TickedByUser, this, [this] { DateDTPDropDown(EndDateDTP); });
    connect(DateClearBtn, &QToolButton::clicked, this, [this] { DateClearBtnClick(); });
    connect(EndDateClearBtn, &QToolButton::clicked, this, [this] { EndDateClearBtnClick(); });
    connect(TimeClearBtn, &QToolButton::clicked, this, [this] { TimeClearBtnClick(); });
    connect(EndTimeClearBtn, &QToolButton::clicked, this, [this] { EndTimeClearBtnClick(); });
    connect(ShowInSchCB, &QCheckBox::clicked, this, [this] { ToDoChange(); });
    connect(FloatingCB, &QCheckBox::clicked, this, [this] { ToDoChange(); });
}

// Can run again whenever the language changes. It also needs ReminderCB and ReminderAddBtn, which
// createDates does not make, so it must wait until the whole column is built.
void TToDoDialog::datesLanguageChanged()
{
    StartTimeLB->setText(LangText(datesTxtStart));
    EndTimeLB->setText(LangText(datesTxtDue));
    DateDTP->setAccessibleName(AccessibleCaption(LangText(datesTxtStart)));
    EndDateDTP->setAccessibleName(AccessibleCaption(LangText(datesTxtDue)));
    TimeDTP->setAccessibleName(LangText(datesTxtStartTime));
    EndTimeDTP->setAccessibleName(LangText(datesTxtDueTime));
    for (TCheckDateEdit *picker : {DateDTP, EndDateDTP})
        picker->SetPrompt(LangText(datesTxtNone));
    for (TMyTimeCombo *combo : {TimeDTP, EndTimeDTP})
        timeComboTexts(combo);
    for (QToolButton *button : {DateClearBtn, TimeClearBtn, EndDateClearBtn, EndTimeClearBtn}) {
        // These buttons show only an icon, so the tooltip and the accessible name are the only
        // words that explain them.
        button->setToolTip(LangText(datesTxtNone));
        button->setAccessibleName(LangText(datesTxtNone));
    }
    ReminderCB->setText(LangText(datesTxtReminders));
    ReminderAddBtn->setText(LangText(datesTxtAddReminder));
    ShowInSchCB->setText(LangText(datesTxtShowInSchedule));
    FloatingCB->setText(LangText(datesTxtFloating));
    for (const auto &row : FReminderRows)
        timeComboTexts(row.Time);
    showRepeatText();
}

// ---- values

TDateTime TToDoDialog::startValue() const
{
    // The date comes from the picker and only the time of day from the combo. With the picker on
    // 45010 and the combo still at 45000.75 the result is 45010.75. The tick is not looked at, so
    // callers must check it themselves.
    return qrvl::DateToDateTime(DateDTP->date()) + datesTimeOfDay(TimeDTP);
}

TDateTime TToDoDialog::dueValue() const
{
    return qrvl::DateToDateTime(EndDateDTP->date()) + datesTimeOfDay(EndTimeDTP);
}

// Shows a value without setting off the change handlers, which call this method themselves and
// would otherwise be entered again.
void TToDoDialog::showTime(TMyTimeCombo *Combo, TDateTime Value)
{
    const QSignalBlocker block(Combo);
    if (ToDos::HasTimeOfDay(Value)) {
        Combo->SetTime(Value);
    } else {
        // The combo gets the bare day first and is then emptied, so it shows nothing but has been
        // given the right date. The small addition, about a tenth of a second, absorbs rounding:
        // 45000.9999999 counts as day 45001, not 45000.
        Combo->SetTime(std::floor(Value + 1e-6));
        Combo->ClearTime();
    }
}

TDateTime TToDoDialog::defaultPickerValue() const
{
    return ToDos::DefaultPickerValue(ToDos::ToDoEditorClock()(), Settings::ToDos.NoneTimeOnCheck);
}

// ---- the first fill

void TToDoDialog::loadDates()
{
    // The steps build on each other: choose the values, set the pickers silently, show the times,
    // run the handlers once, then fill what depends on their outcome, such as floating, reminders
    // and recurrence.
    if (!FToDo)
        return;
    // A negative interval means none is known. TimeDTPChange then leaves the due date where it is,
    // so an interval from an earlier fill can't shift it.
    FDuration = -1;
    const TDateTime fallback = defaultPickerValue();
    ToDos::TToDoDatePick start, due;
    bool showInSchedule = false;
    // On the first show, dates already held in FLastStart or FLastDue win over the to-do's own.
    // With FLastStart 45000.5 and FLastDue 0, the start is ticked at 45000.5 and the due is
    // unticked on the fallback. Both must be read here, as the click handlers below overwrite
    // them.
    if (FFirstShow && (FLastStart != 0 || FLastDue != 0)) {
        start = {FLastStart != 0, FLastStart != 0 ? FLastStart : fallback};
        due = {FLastDue != 0, FLastDue != 0 ? FLastDue : fallback};
        showInSchedule = true;
    } else {
        const TDateTime stored = FToDo->StartTime();
        const TDateTime end = FToDo->EndTime();
        start = {stored != 0, stored != 0 ? stored : fallback};
        // A stored end and a shown due are converted by ShownDueValue here and by StoredEndTime in
        // storeDates. A change to one conversion needs its match in the other.
        due = {end != 0, end != 0 ? ToDos::ShownDueValue(end) : fallback};
        // The to-do's own flag decides first, then the setting. With the flag off and the setting
        // on, a new to-do gets the tick, and a stored one only if it has neither date: a stored
        // start of 45000 leaves the box unticked.
        if (FToDo->ShowInSchedule())
            showInSchedule = true;
        else if (!Settings::ToDos.ShowInSchedule)
            showInSchedule = false;
        else if (!FToDo->IsStored())
            showInSchedule = true;
        else
            showInSchedule = stored == 0 && end == 0;
    }
    {
        const QSignalBlocker b1(DateDTP);
        const QSignalBlocker b2(EndDateDTP);
        // The limit left by an earlier start is lifted first. With a minimum of 10 May still in
        // place, setting a due of 3 May would end up as 10 May.
        EndDateDTP->setMinimumDate(datesNoMinimum);
        DateDTP->setChecked(start.Ticked);
        DateDTP->setDate(qrvl::DateOf(start.Value));
        EndDateDTP->setChecked(due.Ticked);
        EndDateDTP->setDate(qrvl::DateOf(due.Value));
    }
    TimeDTP->setEnabled(start.Ticked && !FDatesLocked);
    EndTimeDTP->setEnabled(due.Ticked && !FDatesLocked);
    ShowInSchCB->setChecked(showInSchedule);
    {
        const QSignalBlocker block(ReminderCB);
        TReminderList &reminders = FToDo->Reminders();
        // The count is tested first, so Get(0) is not called on an empty list. A first reminder
        // with time 0 counts as no reminder.
        ReminderCB->setChecked(reminders.Count() > 0 && reminders.Get(0)->Time() != 0);
    }
    showTime(TimeDTP, start.Value);
    showTime(EndTimeDTP, due.Value);
    // These two calls do what the blocked signals did not: set the due's minimum, show the clear
    // buttons and compute FDuration. They also set FModified, so resetting that flag has to wait
    // until after this point.
    StartTimeCBClick();
    EndTimeCBClick();
    // Has to follow EndTimeCBClick, which ends by deciding whether the box is enabled. A floating
    // to-do without a due date therefore shows no tick.
    FloatingCB->setChecked(FToDo->Floating() && FloatingCB->isEnabled());
    RebuildReminderRows(true);

    // The recurrence controls show the rule once the dates are there.
    {
        const QSignalBlocker block(ExpiresDTP);
        ExpiresDTP->setDate(qrvl::DateOf(ToDos::ToDoEditorClock()()));
    }
    showRepeatRule();
    if (!RepeatCB->isChecked()) {
        setRepeatChildrenEnabled(false);
        RepeatCB->setEnabled(!FDatesLocked);
    }
    ReminderCBClick();
}

// ---- changes

void TToDoDialog::TimeDTPChange()
{
    if (!FToDo)
        return;
    const bool ticked = DateDTP->isChecked();
    DateClearBtn->setVisible(ticked && !FDatesLocked);
    // Writes the joined value back, so after a change of date the combo carries the new day with
    // its old time.
    showTime(TimeDTP, startValue());
    {
        // Raising the minimum can push the due date forward. Unblocked, that would start
        // EndDateDTPChange in the middle of this update.
        const QSignalBlocker block(EndDateDTP);
        if (ticked) {
            EndDateDTP->setMinimumDate(DateDTP->date());
            // FDuration still holds the interval from before this change, since EndTimeDTPChange
            // recomputes it only at the end. The due follows the start only when it is ticked, the
            // interval is known and the first show is over.
            if (!FFirstShow && EndDateDTP->isChecked() && FDuration >= 0) {
                const ToDos::TToDoDatePick moved = ToDos::DueAfterStartMoved(
                    datesPick(DateDTP, startValue()), datesPick(EndDateDTP, dueValue()), FDuration);
                EndDateDTP->setDate(qrvl::DateOf(moved.Value));
                showTime(EndTimeDTP, moved.Value);
            }
        } else {
            EndDateDTP->setMinimumDate(datesNoMinimum);
        }
    }
    EndTimeDTPChange();
    if (RepeatCB->isChecked() && FToDo->IsStored())
        FDatesChanged = true;
}

void TToDoDialog::EndDateDTPChange()
{
    if (!FToDo)
        return;
    EndDateClearBtn->setVisible(EndDateDTP->isChecked() && !FDatesLocked);
    const ToDos::TToDoDatePick due =
        ToDos::DueNotBeforeStart(datesPick(DateDTP, startValue()), datesPick(EndDateDTP, dueValue()));
    {
        const QSignalBlocker block(EndDateDTP);
        EndDateDTP->setDate(qrvl::DateOf(due.Value));
    }
    showTime(EndTimeDTP, due.Value);
    EndTimeDTPChange();
    // During loading the recurrence is left alone. Afterwards, losing both dates switches it off;
    // setChecked emits no clicked signal, so RepeatCBClick is called by hand.
    if (!FLoading) {
        if (!DateDTP->isChecked() && !EndDateDTP->isChecked()) {
            if (RepeatCB->isChecked()) {
                RepeatCB->setChecked(false);
                RepeatCBClick();
            }
        } else if (RepeatCB->isChecked()) {
            // The rule is anchored on the start if there is one, otherwise on the due: with only a
            // due of 45002.5 ticked, it starts at 45002.5.
            FToDo->RepeatInfo().SetStartDate(DateDTP->isChecked() ? startValue() : dueValue());
        }
    }
    if (RepeatCB->isChecked() && FToDo->IsStored())
        FDatesChanged = true;
    UpdateRepeatControls();
}

void TToDoDialog::EndTimeDTPChange()
{
    // Both other change handlers end here. This one calls neither of them back, so the chain can't
    // loop.
    if (!FToDo)
        return;
    const bool startTicked = DateDTP->isChecked();
    const bool dueTicked = EndDateDTP->isChecked();
    if (startTicked && dueTicked) {
        const ToDos::TToDoDatePick due =
            ToDos::DueNotBeforeStart(datesPick(DateDTP, startValue()), datesPick(EndDateDTP, dueValue()));
        if (due.Value != dueValue()) {
            {
                const QSignalBlocker block(EndDateDTP);
                EndDateDTP->setDate(qrvl::DateOf(due.Value));
            }
            showTime(EndTimeDTP, due.Value);
        }
    }
    AlignReminders();

    // The null checks are there because FormCreate makes CompletionCB and ReadOnlyCB after the
    // date rows.
    const bool readOnly = FDatesLocked || (ReadOnlyCB && ReadOnlyCB->isChecked());
    ShowInSchCB->setEnabled(!readOnly && (startTicked || dueTicked));
    const bool done = CompletionCB && CompletionCB->currentText() == QLatin1String("100%");
    FloatingCB->setEnabled(!readOnly && dueTicked && !done);
    // storeDates reads the tick without asking whether the box is enabled, so an unavailable box
    // must not keep one.
    if (!FloatingCB->isEnabled())
        FloatingCB->setChecked(false);
    TimeClearBtn->setVisible(!FDatesLocked && startTicked && ToDos::HasTimeOfDay(startValue()));
    EndTimeClearBtn->setVisible(!FDatesLocked && dueTicked && ToDos::HasTimeOfDay(dueValue()));
    // Computed last, from settled values. The old interval is passed in too, and the result is
    // what the next move of the start uses.
    FDuration =
        ToDos::DueInterval(datesPick(DateDTP, startValue()), datesPick(EndDateDTP, dueValue()), FDuration);
    FModified = true;
}

// Ticking alone doesn't emit dateChanged, so the matching handler is called here. The time combo
// is enabled here because the change handlers don't do it.
void TToDoDialog::DateDTPDropDown(TCheckDateEdit *Picker)
{
    if (!FToDo || FDatesLocked)
        return;
    Picker->setChecked(true);
    if (Picker == DateDTP) {
        TimeDTP->setEnabled(true);
        DateClearBtn->show();
        TimeDTPChange();
    } else {
        EndTimeDTP->setEnabled(true);
        EndDateClearBtn->show();
        EndDateDTPChange();
    }
}

// The picker keeps its date and only the tick goes. It must go before TimeDTPChange runs, which
// reads it and then lifts the due's minimum.
void TToDoDialog::DateClearBtnClick()
{
    DateClearBtn->hide();
    TimeClearBtn->hide();
    TimeDTP->setEnabled(false);
    DateDTP->setChecked(false);
    TimeDTPChange();
}

// If the start is unticked as well, EndDateDTPChange goes on to switch off the recurrence.
void TToDoDialog::EndDateClearBtnClick()
{
    EndDateClearBtn->hide();
    EndTimeClearBtn->hide();
    EndTimeDTP->setEnabled(false);
    EndDateDTP->setChecked(false);
    EndDateDTPChange();
}

// The other clear handlers reach EndTimeDTPChange, which sets FModified. This one doesn't, so it
// sets the flag itself.
void TToDoDialog::TimeClearBtnClick()
{
    // Only the time goes: the interval and the reminders stay as they are.
    showTime(TimeDTP, qrvl::DateToDateTime(DateDTP->date()));
    TimeClearBtn->hide();
    FModified = true;
}

// Needs the full check, because losing the time can put the due before the start: with a start of
// 45000.5, a due of 45000.75 drops to 45000.
void TToDoDialog::EndTimeClearBtnClick()
{
    EndTimeDTP->ClearTime();
    EndTimeClearBtn->hide();
    EndTimeDTPChange();
}

void TToDoDialog::StartTimeCBClick()
{
    FLastStart = startValue();
    TimeDTPChange();
}

// FLastDue is taken before EndDateDTPChange, so it holds the due as entered, before any correction
// against the start.
void TToDoDialog::EndTimeCBClick()
{
    FLastDue = dueValue();
    EndDateDTPChange();
}

// ---- the store and read-only

void TToDoDialog::storeDates()
{
    if (!FToDo)
        return;
    // The dates first: the to-do refuses show-in-schedule and floating without them.
    FToDo->SetStartTime(ToDos::StoredStartTime(datesPick(DateDTP, startValue())));
    FToDo->SetEndTime(ToDos::StoredEndTime(datesPick(EndDateDTP, dueValue())));
    FToDo->SetShowInSchedule(ShowInSchCB->isChecked());
    FToDo->SetFloating(FloatingCB->isChecked());
}

// Works out each state from the lock and the ticks without running the change handlers, so
// switching read-only doesn't set FModified. The flag is kept because those handlers consult it on
// later changes.
void TToDoDialog::setDatesReadOnly(bool ReadOnly)
{
    FDatesLocked = ReadOnly;
    for (QWidget *control : {static_cast<QWidget *>(DateDTP), static_cast<QWidget *>(EndDateDTP)})
        control->setEnabled(!ReadOnly);
    TimeDTP->setEnabled(!ReadOnly && DateDTP->isChecked());
    EndTimeDTP->setEnabled(!ReadOnly && EndDateDTP->isChecked());
    DateClearBtn->setVisible(!ReadOnly && DateDTP->isChecked());
    EndDateClearBtn->setVisible(!ReadOnly && EndDateDTP->isChecked());
    TimeClearBtn->setVisible(!ReadOnly && DateDTP->isChecked() && ToDos::HasTimeOfDay(startValue()));
    EndTimeClearBtn->setVisible(!ReadOnly && EndDateDTP->isChecked() && ToDos::HasTimeOfDay(dueValue()));
    ShowInSchCB->setEnabled(!ReadOnly && (DateDTP->isChecked() || EndDateDTP->isChecked()));
    FloatingCB->setEnabled(!ReadOnly && EndDateDTP->isChecked());
    ReminderCB->setEnabled(!ReadOnly);
    const bool rows = !ReadOnly && ReminderCB->isChecked();
    ReminderAddBtn->setEnabled(rows);
    for (const TReminderRowWidgets &row : FReminderRows)
        SetControlsEnabled(row.Row, rows, 2);
}
