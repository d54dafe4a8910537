/*
 * Builds and runs the reminder block of the to-do editor: a switch box, an add button and a line
 * of controls per reminder. createReminders makes the fixed part, and RebuildReminderRows fills it
 * from the to-do's reminder list. A user's edit goes from the control through ReminderRowChange
 * into the reminders, together with the start and due dates it was made against. AlignReminders
 * works the other way: it moves the shown values after the dates and leaves the reminders alone.
 * FMovingReminders keeps that redraw from being taken for an edit. storeReminders finally writes
 * what the rows show, or empties the list when the box is off.
 */
#include "modules/todos/editor/todo_dialog.h"

#include "modules/calendar/editor/rem_adv_dialog.h"
#include "modules/todos/core/todo_editor_dates.h"

#include "app/core/language.h"
#include "app/widgets/accessibility.h"
#include "app/widgets/colors.h"
#include "app/widgets/select_combos.h"
#include "app/widgets/window_look.h"
#include "items/modules/reminders.h"
#include "items/modules/todo.h"
#include "ui/common/check_date_edit.h"
#include "ui/common/time_combo.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

// The reminder rows: a date and a time per reminder, at most five. Each row stands for one
// reminder of the edited to-do, in list order; a reminder keeps its time until the rows are read
// back (a change of a row, a rebuild, the store), so the rows can follow the dates meanwhile.

namespace {

constexpr int remTxtCaption = 866;
constexpr int remTxtAdvanced = 880;
constexpr int remTxtDelete = 13;
constexpr int remTxtMore = 40;

// Sizes at 96 DPI.
constexpr int remRowHeight = 34;
// Left to right, a row needs at least 36 + 114 + 14 + 84 + 14 + 32 = 294, and 6 + 12 more with a
// delete button, which makes 312.
constexpr int remRowIndent = 36;
constexpr int remDateWidth = 114;
constexpr int remTimeWidth = 84;
constexpr int remAdvWidth = 32;
constexpr int remButtonHeight = 24;
constexpr int remDelWidth = 12;
constexpr int remGap = 14;   // date to time, time to the advanced button
constexpr int remDelGap = 6; // the advanced button to the delete button

// The part of a day after midnight, as a fraction: a combo value of 45000.75 gives 0.75, which is
// 18:00. A combo without a time counts as midnight.
TDateTime remTimeOfDay(TMyTimeCombo *Combo)
{
    if (!Combo->State().HasTime())
        return 0;
    const TDateTime t = Combo->Time();
    return t - std::floor(t);
}

} // namespace

// Makes only the head line and an empty layout for the rows; the rows themselves come with
// RebuildReminderRows, which needs a to-do.
void TToDoDialog::createReminders(QVBoxLayout *Column)
{
    ReminderPan = new QWidget(Column->parentWidget());
    ReminderPan->setObjectName(QStringLiteral("ReminderPan"));
    auto *lay = new QVBoxLayout(ReminderPan);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    auto *head = new QHBoxLayout();
    head->setContentsMargins(0, 0, 0, 0);
    ReminderCB = new QCheckBox(ReminderPan);
    ReminderCB->setObjectName(QStringLiteral("ReminderCB"));
    ReminderAddBtn = new QPushButton(ReminderPan);
    ReminderAddBtn->setObjectName(QStringLiteral("ReminderAddBtn"));
    ReminderAddBtn->setFlat(true);
    head->addWidget(ReminderCB);
    head->addStretch(1);
    head->addWidget(ReminderAddBtn);
    lay->addLayout(head);
    FReminderRowsLay = new QVBoxLayout();
    FReminderRowsLay->setContentsMargins(0, 0, 0, 0);
    FReminderRowsLay->setSpacing(0);
    lay->addLayout(FReminderRowsLay);
    Column->addWidget(ReminderPan);

    // Toggled, not clicked: a screen reader's toggle ticks the box without a click, and the rows
    // must follow it all the same.
    connect(ReminderCB, &QCheckBox::toggled, this, [this] { ReminderCBClick(); });
    connect(ReminderAddBtn, &QPushButton::clicked, this, [this] { ReminderAddClick(); });
}

// ---- rows

int TToDoDialog::ReminderRowCount() const
{
    return int(FReminderRows.size());
}

// This and the next three accessors return null for a row out of range. The delete button can also
// be null for a valid row, when it was built without one.
QDateEdit *TToDoDialog::ReminderDate(int Row) const
{
    return Row >= 0 && Row < ReminderRowCount() ? FReminderRows[size_t(Row)].Date : nullptr;
}

TMyTimeCombo *TToDoDialog::ReminderTime(int Row) const
{
    return Row >= 0 && Row < ReminderRowCount() ? FReminderRows[size_t(Row)].Time : nullptr;
}

QToolButton *TToDoDialog::ReminderAdvButton(int Row) const
{
    return Row >= 0 && Row < ReminderRowCount() ? FReminderRows[size_t(Row)].AdvBtn : nullptr;
}

QToolButton *TToDoDialog::ReminderDeleteButton(int Row) const
{
    return Row >= 0 && Row < ReminderRowCount() ? FReminderRows[size_t(Row)].DelBtn : nullptr;
}

// Gives -1 for a control whose row has left the list. Such a control can still exist until its
// deferred deletion, and the handlers ignore -1.
int TToDoDialog::reminderRowOf(const QObject *Control) const
{
    for (size_t i = 0; i < FReminderRows.size(); ++i) {
        const TReminderRowWidgets &row = FReminderRows[i];
        if (Control == row.Date || Control == row.Time || Control == row.AdvBtn || Control == row.DelBtn)
            return int(i);
    }
    return -1;
}

// Whole days from the date field plus the time as a fraction: day 45000 at 18:00 becomes 45000.75.
TDateTime TToDoDialog::rowValue(const TReminderRowWidgets &Row) const
{
    return qrvl::DateToDateTime(Row.Date->date()) + remTimeOfDay(Row.Time);
}

// The blocker stops dateChanged, so filling a row isn't taken for a user's edit. The time goes
// through showTime outside the blocker; AlignReminders covers that with FMovingReminders.
void TToDoDialog::showRowValue(const TReminderRowWidgets &Row, TDateTime Value)
{
    {
        const QSignalBlocker block(Row.Date);
        Row.Date->setDate(qrvl::DateOf(Value));
    }
    showTime(Row.Time, Value);
}

// The rows become the reminders' times, and the dates they were set against the current ones.
void TToDoDialog::takeRowsIntoReminders()
{
    for (const TReminderRowWidgets &row : FReminderRows)
        row.Reminder->SetTime(rowValue(row));
    // These two must move together with the reminder times: AlignReminders hands both to
    // FollowedReminderRows, and old dates beside new times would describe a shift already taken
    // in.
    FLastStart = startValue();
    FLastDue = dueValue();
}

// KeepValues saves what the rows show before they are replaced; without it, the new rows start
// from the times held in the reminders.
void TToDoDialog::RebuildReminderRows(bool KeepValues)
{
    if (!FToDo)
        return;
    TReminderList &list = FToDo->Reminders();
    // There is at least one row to show, even for a to-do without reminders. If the box stays off,
    // storeReminders clears this entry again.
    if (list.Count() == 0)
        list.AddNew();
    // Has to come before the old rows are dropped, since their controls hold the values. With the
    // box off the rows show only defaults, which aren't worth keeping.
    if (KeepValues && ReminderCB->isChecked())
        takeRowsIntoReminders();

    // Painting is held back until the last line, so the half-built rows don't flicker.
    ReminderPan->setUpdatesEnabled(false);
    // The old rows go later: this may run from a signal of one of their own controls.
    for (const TReminderRowWidgets &row : FReminderRows) {
        row.Row->hide();
        FReminderRowsLay->removeWidget(row.Row);
        row.Row->deleteLater();
    }
    FReminderRows.clear();

    // Each date travels with the state of its check box, so the row default can tell a date that
    // is set from one that is switched off.
    const ToDos::TToDoDatePick start{DateDTP->isChecked(), startValue()};
    const ToDos::TToDoDatePick due{EndDateDTP->isChecked(), dueValue()};
    const ToDos::TToDoReminderButtons buttons = ToDos::ReminderButtonsFor(list.Count());
    for (int i = 0; i < list.Count(); ++i) {
        TReminderRowWidgets row;
        row.Reminder = list.Get(i);
        row.Row = new QWidget(ReminderPan);
        row.Row->setObjectName(QStringLiteral("ReminderRow"));
        row.Row->setFixedHeight(ScaleToDPI(remRowHeight));
        auto *lay = new QHBoxLayout(row.Row);
        lay->setContentsMargins(ScaleToDPI(remRowIndent), 0, 0, 0);
        lay->setSpacing(0);

        row.Date = new QDateEdit(row.Row);
        row.Date->setObjectName(QStringLiteral("ReminderDateDTP"));
        row.Date->setCalendarPopup(true);
        row.Date->setMinimumWidth(ScaleToDPI(remDateWidth));
        row.Date->setAccessibleName(AccessibleCaption(LangText(remTxtCaption)));
        row.Time = new TMyTimeCombo(row.Row);
        row.Time->setObjectName(QStringLiteral("ReminderTimeCB"));
        row.Time->SetNewLook(true);
        row.Time->setMinimumWidth(ScaleToDPI(remTimeWidth));
        timeComboTexts(row.Time);
        row.Time->setAccessibleName(AccessibleCaption(LangText(remTxtCaption)));
        row.AdvBtn = new QToolButton(row.Row);
        row.AdvBtn->setObjectName(QStringLiteral("ReminderAdvBtn"));
        row.AdvBtn->setText(LangText(remTxtMore));
        row.AdvBtn->setToolTip(LangText(remTxtAdvanced));
        row.AdvBtn->setAccessibleName(LangText(remTxtAdvanced));
        row.AdvBtn->setFixedSize(ScaleToDPI(remAdvWidth), ScaleToDPI(remButtonHeight));
        lay->addWidget(row.Date);
        lay->addSpacing(ScaleToDPI(remGap));
        lay->addWidget(row.Time);
        lay->addSpacing(ScaleToDPI(remGap));
        lay->addWidget(row.AdvBtn);
        // Whether rows can be deleted depends on the list's count, so it is the same for all rows
        // of one rebuild. Otherwise DelBtn stays null, and later code tests for that.
        if (buttons.DeleteButtons) {
            row.DelBtn = new QToolButton(row.Row);
            row.DelBtn->setObjectName(QStringLiteral("ReminderDelBtn"));
            row.DelBtn->setAutoRaise(true);
            row.DelBtn->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton));
            row.DelBtn->setToolTip(LangText(remTxtDelete));
            row.DelBtn->setAccessibleName(LangText(remTxtDelete));
            row.DelBtn->setFixedSize(ScaleToDPI(remDelWidth), ScaleToDPI(remButtonHeight));
            row.DelBtn->setIconSize(QSize(ScaleToDPI(remDelWidth), ScaleToDPI(remDelWidth)));
            lay->addSpacing(ScaleToDPI(remDelGap));
            lay->addWidget(row.DelBtn);
        }
        lay->addStretch(1);
        FReminderRowsLay->addWidget(row.Row);
        // Filled before the signals are connected and before the row joins FReminderRows, so this
        // first value can't reach ReminderRowChange.
        showRowValue(row, ToDos::ReminderRowDefault(row.Reminder->Time(), start, due));

        // The handlers find their row by the control: a row rebuilt meanwhile is not there.
        QDateEdit *date = row.Date;
        TMyTimeCombo *time = row.Time;
        QToolButton *adv = row.AdvBtn;
        connect(date, &QDateEdit::dateChanged, this,
                [this, date] { ReminderRowChange(reminderRowOf(date)); });
        connect(time, &TMyTimeCombo::OnChange, this,
                [this, time] { ReminderRowChange(reminderRowOf(time)); });
        connect(adv, &QToolButton::clicked, this, [this, adv] { ReminderAdvBtnClick(reminderRowOf(adv)); });
        if (QToolButton *del = row.DelBtn)
            connect(del, &QToolButton::clicked, this, [this, del] { ReminderDelClick(reminderRowOf(del)); });
        FReminderRows.push_back(row);
    }
    ReminderAddBtn->setVisible(buttons.AddVisible);
    // Runs after the loop so that the date fields just created are already in the dialog.
    ApplyDatePickerFormats(this);
    const bool enabled = ReminderCB->isChecked() && !FDatesLocked;
    for (const TReminderRowWidgets &row : FReminderRows)
        SetControlsEnabled(row.Row, enabled, 2);
    ReminderPan->setUpdatesEnabled(true);
}

// ---- commands

void TToDoDialog::ReminderCBClick()
{
    // Locked dates win over the box: the rows stay disabled even when it is ticked.
    const bool on = ReminderCB->isChecked() && !FDatesLocked;
    for (const TReminderRowWidgets &row : FReminderRows)
        SetControlsEnabled(row.Row, on, 2);
    ReminderAddBtn->setEnabled(on);
    ReminderCB->setEnabled(!FDatesLocked);
    FRemindersChanged = true;
    // Switched off, the rows are defaults again.
    if (!ReminderCB->isChecked())
        AlignReminders();
}

void TToDoDialog::ReminderAddClick()
{
    // Checks the limit again itself and doesn't rely on the button being hidden.
    if (!FToDo || !ToDos::ReminderButtonsFor(FToDo->Reminders().Count()).AddVisible)
        return;
    FToDo->Reminders().AddNew();
    // The new reminder has no row yet, so the old rows are read back into their own reminders
    // first, and then all rows are rebuilt including the new one.
    RebuildReminderRows(true);
    FRemindersChanged = true;
    FModified = true;
}

void TToDoDialog::ReminderDelClick(int Row)
{
    // The last row can't be deleted; to have no reminder, the user switches the box off.
    if (!FToDo || Row < 0 || Row >= ReminderRowCount() || ReminderRowCount() < 2)
        return;
    // A copy, not a reference: the erase below would leave a reference pointing at another row or
    // past the end.
    const TReminderRowWidgets row = FReminderRows[size_t(Row)];
    FReminderRows.erase(FReminderRows.begin() + Row);
    FToDo->Reminders().Remove(row.Reminder);
    row.Row->hide();
    FReminderRowsLay->removeWidget(row.Row);
    // Deferred, because this runs from the clicked signal of a button inside that very row.
    row.Row->deleteLater();
    // The remaining rows are not rebuilt, so their shown values survive untouched; only the
    // buttons are brought in line with the new count.
    const ToDos::TToDoReminderButtons buttons = ToDos::ReminderButtonsFor(ReminderRowCount());
    ReminderAddBtn->setVisible(buttons.AddVisible);
    if (!buttons.DeleteButtons)
        for (const TReminderRowWidgets &left : FReminderRows)
            if (left.DelBtn)
                left.DelBtn->hide();
    FRemindersChanged = true;
    FModified = true;
}

void TToDoDialog::ReminderAdvBtnClick(int Row)
{
    if (Row < 0 || Row >= ReminderRowCount())
        return;
    // The dialog works on the reminder itself, and the to-do is marked as changed only when it
    // reports true.
    if (EditReminderAdvanced(this, *FReminderRows[size_t(Row)].Reminder)) {
        FRemindersChanged = true;
        FModified = true;
    }
}

void TToDoDialog::ReminderRowChange(int Row)
{
    // Drops signals caused by AlignReminders or by loading, and those from a control whose row is
    // gone, which arrive as -1.
    if (FMovingReminders || FLoading || Row < 0 || Row >= ReminderRowCount())
        return;
    // Every row is read back, not only the changed one: the others may show a shift their
    // reminders do not have yet, which the new start and due below would lose.
    takeRowsIntoReminders();
    FRemindersChanged = true;
    ToDoChange();
}

void TToDoDialog::AlignReminders()
{
    if (FLoading || FReminderRows.empty())
        return;
    ToDos::TReminderFollowInput input;
    input.RemindersOn = ReminderCB->isChecked();
    // Takes the reminders' own times, not the shown ones. Repeated date changes are therefore each
    // worked out from the same base, and shifts don't pile up until the rows are read back.
    for (const TReminderRowWidgets &row : FReminderRows)
        input.Times.push_back(row.Reminder->Time());
    input.Start = {DateDTP->isChecked(), startValue()};
    input.Due = {EndDateDTP->isChecked(), dueValue()};
    input.LastStart = FLastStart;
    input.LastDue = FLastDue;
    input.Now = ToDos::ToDoEditorClock()();
    // Must hold one value per row, in row order, as the loop below indexes it by row.
    const std::vector<TDateTime> shown = ToDos::FollowedReminderRows(input);
    FMovingReminders = true;
    // Counts down without letting the unsigned index wrap: three rows give 2, 1, 0, and no rows
    // end the loop at once.
    for (size_t i = FReminderRows.size(); i-- > 0;)
        showRowValue(FReminderRows[i], shown[i]);
    FMovingReminders = false;
}

void TToDoDialog::storeReminders()
{
    if (!FToDo)
        return;
    // Off means no reminders at all, so the entry added just to have a row to show isn't stored
    // either.
    if (!ReminderCB->isChecked()) {
        FToDo->Reminders().Clear();
        return;
    }
    // Writes the shown values, including any shift AlignReminders made that the reminders don't
    // have yet.
    for (const TReminderRowWidgets &row : FReminderRows)
        row.Reminder->SetTime(rowValue(row));
}
