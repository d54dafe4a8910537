/*
 * Shows a dialog that either sets new start and end dates on a selection of calendar items or
 * shifts them by an amount, and applies the result on OK. The constructor builds and wires the
 * controls and ends in FormShow, which fills them from the settings, the choices remembered in
 * this run and the kinds of the selected items. A click leads to DateCBClick, which takes the
 * current ticks and enables the controls by one rule table. OK moves the items first, then stores
 * the choices, then closes. FUpdating keeps the handlers quiet while FormShow fills the form.
 */
#include "modules/calendar/editor/move_dates_dialog.h"

#include "app/core/language.h"
#include "app/start/settings.h"
#include "app/widgets/language_form.h"
#include "app/widgets/select_combos.h"
#include "items/core/item_types.h"
#include "items/modules/base_task.h"
#include "items/modules/base_task_list.h"
#include "items/modules/event.h"
#include "items/modules/meeting_notices.h"
#include "items/modules/todo.h"
#include "ui/common/date_edit.h"
#include "ui/common/dialog_buttons.h"
#include "ui/common/time_combo.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTime>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStyle>

using namespace CalendarView;

namespace {

// Text numbers, given to LangText directly or, negated, set as a control's tag before FormShow
// runs TranslateComponent.
constexpr int moveTxtCaption = 980;
constexpr int moveTxtSetDates = 981;
constexpr int moveTxtStart = 878;
constexpr int moveTxtEnd = 879;
constexpr int moveTxtDue = 886;
constexpr int moveTxtNone = 987;
constexpr int moveTxtDate = 19424;
constexpr int moveTxtStartTime = 19422;
constexpr int moveTxtEndTime = 19423;
constexpr int moveTxtKeepDuration = 982;
constexpr int moveTxtAllDay = 887;
constexpr int moveTxtMove = 983;
constexpr int moveTxtAmount = 984;
constexpr int moveTxtAmountName = 19417;
constexpr int moveTxtUnits = 904;
constexpr int moveTxtDirections = 985;
constexpr int moveTxtPeriod = 1781;
constexpr int moveTxtDirection = 19418;
constexpr int moveTxtNoTime = 899;
constexpr int moveTxtHours = 902;
constexpr int moveTxtMinutes = 903;
constexpr int moveTxtOK = 10;
constexpr int moveTxtNow = 63;

QString moveTxtPlain(int Number)
{
    // Turns a caption into a name for screen readers by dropping the accelerator marks and one
    // closing colon: "&Start:" becomes "Start".
    QString text = LangText(Number);
    text.remove(QLatin1Char('&'));
    if (text.endsWith(QLatin1Char(':')))
        text.chop(1);
    return text;
}

QCheckBox *moveCheck(QWidget *Parent, const char *Name, int Text)
{
    auto *box = new QCheckBox(Parent);
    box->setObjectName(QLatin1String(Name));
    SetTag(box, -Text);
    return box;
}

QDateEdit *moveDatePicker(QWidget *Parent, const char *Name)
{
    auto *picker = new TDateEdit(Parent);
    picker->setObjectName(QLatin1String(Name));
    picker->setCalendarPopup(true);
    // The date edit holds its value inside this range, so no date before 1900 or after 1 January
    // 2100 reaches the items.
    picker->setDateRange(QDate(1900, 1, 1), QDate(2100, 1, 1));
    return picker;
}

TMyTimeCombo *moveTimeCombo(QWidget *Parent, const char *Name)
{
    auto *combo = new TMyTimeCombo(Parent);
    combo->setObjectName(QLatin1String(Name));
    return combo;
}

QPushButton *moveClearButton(QWidget *Parent, const char *Name)
{
    auto *button = new QPushButton(Parent);
    button->setObjectName(QLatin1String(Name));
    button->setIcon(Parent->style()->standardIcon(QStyle::SP_LineEditClearButton));
    button->setFlat(true);
    return button;
}

// The time of day a combo holds; a combo without a time gives 0 (a date without time).
TDateTime moveComboTime(TMyTimeCombo *Combo)
{
    return Combo->State().HasTime() ? Combo->Time() : 0;
}

void moveSetChecked(QAbstractButton *Button, bool Checked)
{
    if (Button->isChecked() != Checked)
        Button->setChecked(Checked);
}

} // namespace

std::optional<QStringList> &RememberedMoveChoices()
{
    // Lives as long as the program and is shared by all dialogs. It has no value until the first
    // OK; callers get a reference and write the new choices through it.
    static std::optional<QStringList> choices;
    return choices;
}

// List may be null, in which case OK changes no item. IDs is a comma separated list, read both for
// the item kinds and for the items themselves.
TTasksMoveDialog::TTasksMoveDialog(QWidget *Owner, TBaseTaskList *List, const QString &IDs)
    : TParentModalForm(Owner), FItemList(List), FItemIDs(IDs)
{
    setObjectName(QStringLiteral("TTasksMoveDialog"));
    SetTag(this, -moveTxtCaption);

    // The form's own ticks: set mode, the start with date and time, a kept duration.
    SetDateRB = new QRadioButton(this);
    SetDateRB->setObjectName(QStringLiteral("SetDateRB"));
    SetTag(SetDateRB, -moveTxtSetDates);
    // Without auto exclusion a click on the ticked button would untick it; SetDateRBClick ticks it
    // again and clears the other one. That handler alone keeps one of the two modes chosen.
    SetDateRB->setAutoExclusive(false);
    SetDateRB->setChecked(true);
    StartCB = moveCheck(this, "StartCB", moveTxtStart);
    StartCB->setChecked(true);
    StartNoneCB = moveCheck(this, "StartNoneCB", moveTxtNone);
    StartDateCB = moveCheck(this, "StartDateCB", moveTxtDate);
    StartDateCB->setChecked(true);
    StartDateDTP = moveDatePicker(this, "StartDateDTP");
    StartTimeCB = moveCheck(this, "StartTimeCB", moveTxtStartTime);
    StartTimeCB->setChecked(true);
    StartTimeDTP = moveTimeCombo(this, "StartTimeDTP");
    StartTimeClearBtn = moveClearButton(this, "StartTimeClearBtn");
    AllDayCB = moveCheck(this, "AllDayCB", moveTxtAllDay);

    // The end, the kept duration and shift mode lie on a panel of their own.
    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    EndCB = moveCheck(Panel1, "EndCB", moveTxtEnd);
    EndNoneCB = moveCheck(Panel1, "EndNoneCB", moveTxtNone);
    EndDateCB = moveCheck(Panel1, "EndDateCB", moveTxtDate);
    EndDateCB->setChecked(true);
    EndDateDTP = moveDatePicker(Panel1, "EndDateDTP");
    EndTimeCB = moveCheck(Panel1, "EndTimeCB", moveTxtEndTime);
    EndTimeCB->setChecked(true);
    EndTimeDTP = moveTimeCombo(Panel1, "EndTimeDTP");
    EndTimeClearBtn = moveClearButton(Panel1, "EndTimeClearBtn");
    KeepDurationCB = moveCheck(Panel1, "KeepDurationCB", moveTxtKeepDuration);
    KeepDurationCB->setChecked(true);
    MoveRB = new QRadioButton(Panel1);
    MoveRB->setObjectName(QStringLiteral("MoveRB"));
    SetTag(MoveRB, -moveTxtMove);
    MoveRB->setAutoExclusive(false);
    Label1 = new QLabel(Panel1);
    Label1->setObjectName(QStringLiteral("Label1"));
    SetTag(Label1, -moveTxtAmount);
    MoveUD = new QSpinBox(Panel1);
    MoveUD->setObjectName(QStringLiteral("MoveUD"));
    MoveUD->setRange(MoveMinAmount, MoveMaxAmount);
    MoveUD->setValue(1);
    // The spin box's own text field, not a new control. The amount is read from its text later on,
    // and it gets its own name for screen readers.
    MoveEd = MoveUD->findChild<QLineEdit *>();
    MoveEd->setObjectName(QStringLiteral("MoveEd"));
    Label1->setBuddy(MoveUD);
    MoveCB = new QComboBox(Panel1);
    MoveCB->setObjectName(QStringLiteral("MoveCB"));
    SetTag(MoveCB, -moveTxtUnits);
    DirectionCB = new QComboBox(Panel1);
    DirectionCB->setObjectName(QStringLiteral("DirectionCB"));
    SetTag(DirectionCB, -moveTxtDirections);
    CreateOKCancel(this, OKBtn, CancelBtn);
    // OK moves the items before the dialog closes.
    disconnect(OKBtn, nullptr, this, nullptr);
    // accept() is called by OKBtnClick itself, so the dialog must not also be closed by a
    // connection made in CreateOKCancel.
    connect(OKBtn, &QPushButton::clicked, this, &TTasksMoveDialog::OKBtnClick);

    const int indent = 20;
    auto *start = new QGridLayout;
    // StartCB spans columns 0 and 1 while the date and time boxes begin in column 1, which sets
    // them in under it by 20 pixels.
    start->setColumnMinimumWidth(0, indent);
    start->addWidget(StartCB, 0, 0, 1, 2);
    start->addWidget(StartNoneCB, 0, 2, 1, 2);
    start->addWidget(StartDateCB, 1, 1);
    start->addWidget(StartDateDTP, 1, 2);
    start->addWidget(StartTimeCB, 2, 1);
    start->addWidget(StartTimeDTP, 2, 2);
    start->addWidget(StartTimeClearBtn, 2, 3);
    start->setColumnStretch(2, 1);
    auto *panel = new QGridLayout(Panel1);
    panel->setContentsMargins(0, 0, 0, 0);
    panel->setColumnMinimumWidth(0, indent);
    panel->addWidget(EndCB, 0, 0, 1, 2);
    panel->addWidget(EndNoneCB, 0, 2, 1, 2);
    panel->addWidget(EndDateCB, 1, 1);
    panel->addWidget(EndDateDTP, 1, 2);
    panel->addWidget(EndTimeCB, 2, 1);
    panel->addWidget(EndTimeDTP, 2, 2);
    panel->addWidget(EndTimeClearBtn, 2, 3);
    panel->addWidget(KeepDurationCB, 3, 0, 1, 4);
    panel->setRowMinimumHeight(4, 8);
    panel->addWidget(MoveRB, 5, 0, 1, 4);
    auto *amount = new QHBoxLayout;
    amount->addWidget(Label1);
    amount->addWidget(MoveUD);
    amount->addWidget(MoveCB, 1);
    amount->addWidget(DirectionCB, 1);
    panel->addLayout(amount, 6, 1, 1, 3);
    panel->setColumnStretch(2, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(OKBtn);
    buttons->addWidget(CancelBtn);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(SetDateRB);
    layout->addLayout(start);
    layout->addWidget(AllDayCB);
    layout->addWidget(Panel1);
    layout->addSpacing(6);
    layout->addLayout(buttons);
    // The window always takes the size the layout asks for, so it shrinks when FormShow hides
    // controls that do not suit the selected items.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // clicked comes from the user only; setChecked in code does not send it. The handlers can
    // therefore tick boxes without calling themselves again.
    connect(SetDateRB, &QRadioButton::clicked, this, [this] { SetDateRBClick(SetDateRB); });
    connect(MoveRB, &QRadioButton::clicked, this, [this] { SetDateRBClick(MoveRB); });
    connect(AllDayCB, &QCheckBox::clicked, this, [this] { SetDateRBClick(AllDayCB); });
    for (QCheckBox *box : {StartCB, EndCB, KeepDurationCB})
        connect(box, &QCheckBox::clicked, this, &TTasksMoveDialog::KeepDurationCBClick);
    for (QCheckBox *box : {StartNoneCB, EndNoneCB})
        connect(box, &QCheckBox::clicked, this, &TTasksMoveDialog::StartCBClick);
    for (QCheckBox *box : {StartDateCB, StartTimeCB, EndDateCB, EndTimeCB})
        connect(box, &QCheckBox::clicked, this, &TTasksMoveDialog::DateCBClick);
    connect(StartTimeClearBtn, &QPushButton::clicked, this, [this] { StartTimeDTP->ClearTime(); });
    connect(EndTimeClearBtn, &QPushButton::clicked, this, [this] { EndTimeDTP->ClearTime(); });

    FormShow();
}

void TTasksMoveDialog::FormShow()
{
    // Runs before the rest, because the name of the end's date picker is later made from the
    // caption EndCB shows.
    TranslateComponent(this);
    // Names for the controls a label does not name.
    StartDateDTP->setAccessibleName(moveTxtPlain(moveTxtStart) + QLatin1Char(' ') +
                                    moveTxtPlain(moveTxtDate));
    StartTimeDTP->setAccessibleName(moveTxtPlain(moveTxtStartTime));
    StartTimeClearBtn->setAccessibleName(moveTxtPlain(moveTxtStartTime) + QStringLiteral(": ") +
                                         moveTxtPlain(moveTxtNoTime));
    StartTimeClearBtn->setToolTip(StartTimeClearBtn->accessibleName());
    EndTimeDTP->setAccessibleName(moveTxtPlain(moveTxtEndTime));
    EndTimeClearBtn->setAccessibleName(moveTxtPlain(moveTxtEndTime) + QStringLiteral(": ") +
                                       moveTxtPlain(moveTxtNoTime));
    EndTimeClearBtn->setToolTip(EndTimeClearBtn->accessibleName());
    MoveUD->setAccessibleName(moveTxtPlain(moveTxtAmountName));
    MoveEd->setAccessibleName(moveTxtPlain(moveTxtAmountName));
    MoveCB->setAccessibleName(moveTxtPlain(moveTxtPeriod));
    DirectionCB->setAccessibleName(moveTxtPlain(moveTxtDirection));
    Panel1->setAccessibleName(moveTxtPlain(moveTxtMove));

    // From here to the end of the fill the handlers return at once, so no enabling is worked out
    // from half-set ticks.
    FUpdating = true;
    const int options = Settings::TasksDate.Options;
    // A negative value means there are no stored options, and the ticks made in the constructor
    // stay. Otherwise the options are unpacked on top of the current ticks.
    if (options >= 0) {
        const TMoveChecks c = MoveChecksFromOptions(options, Checks());
        SetDateRB->setChecked(c.SetMode);
        MoveRB->setChecked(!c.SetMode);
        // In shift mode only the two mode buttons are taken over; the boxes of set mode keep the
        // ticks they already had.
        if (c.SetMode) {
            StartCB->setChecked(c.Start);
            EndCB->setChecked(c.End);
            KeepDurationCB->setChecked(c.KeepDuration);
            AllDayCB->setChecked(c.AllDay);
        }
    }
    if (const std::optional<QStringList> &remembered = RememberedMoveChoices()) {
        for (QObject *child : children())
            if (auto *button = qobject_cast<QAbstractButton *>(child);
                button && (qobject_cast<QCheckBox *>(button) || qobject_cast<QRadioButton *>(button)) &&
                remembered->contains(button->objectName()))
                button->setChecked(true);
    }

    ApplyDatePickerFormats(this);
    const QDate today = QDate::currentDate();
    // Both dates start at today at each opening; dates are not among the stored choices.
    StartDateDTP->setDate(today);
    EndDateDTP->setDate(today);
    for (TMyTimeCombo *combo : {StartTimeDTP, EndTimeDTP}) {
        combo->SetNewLook(true);
        combo->SetHoursText(LangText(moveTxtHours));
        combo->SetMinutesText(LangText(moveTxtMinutes));
        combo->OKString = LangText(moveTxtOK);
        combo->NowString = LangText(moveTxtNow);
    }
    MoveCB->setCurrentIndex(muHours);
    DirectionCB->setCurrentIndex(0);

    const QStringList ids = SplitCommaText(FItemIDs);
    // One bit per kind of item present, so kinds 1 and 3 give 2 + 8 = 10, however many items there
    // are of each. Kinds from 32 on have no bit and are left out.
    FItemTypes = 0;
    for (const QString &id : ids) {
        const int kind = ItemTypeOfID(id.toLongLong());
        if (kind < 32)
            FItemTypes |= 1u << kind;
    }
    // Which controls make sense depends on the kinds only. It is applied after the stored choices,
    // so an all-day tick from an earlier selection cannot survive where the layout wants it off.
    const TMoveLayout look = MoveDatesLayout(FItemTypes);
    StartNoneCB->setVisible(look.NoneVisible);
    EndNoneCB->setVisible(look.NoneVisible);
    AllDayCB->setVisible(look.AllDayVisible);
    if (look.AllDayUnticked)
        AllDayCB->setChecked(false);
    if (look.EmptyTimes) {
        // The captions were already translated above, so changing the tag is not enough: the new
        // text is set directly as well.
        SetTag(EndCB, -moveTxtDue);
        EndCB->setText(LangText(moveTxtDue));
        for (TMyTimeCombo *combo : {StartTimeDTP, EndTimeDTP}) {
            // Here a time may be missing. The combos start without one, and their clear buttons
            // stay visible to return to that state.
            combo->NoneString = LangText(moveTxtNoTime);
            combo->ClearTime();
        }
    } else {
        StartTimeClearBtn->hide();
        EndTimeClearBtn->hide();
        const TDateTime start = MoveProposedTime(qrvl::QDateTimeToDateTime(QDateTime::currentDateTime()));
        StartTimeDTP->SetTime(start);
        // Times are fractions of a day, so 1.0 / 24 is one hour. A start of 23:30 would give an
        // end of 24:30, and taking off a whole day makes it 00:30.
        EndTimeDTP->SetTime(start + 1.0 / 24 - (start + 1.0 / 24 >= 1 ? 1 : 0));
    }
    // The end is the due for to-dos: its picker is named after the caption shown.
    EndDateDTP->setAccessibleName(EndCB->text().remove(QLatin1Char('&')) + QLatin1Char(' ') +
                                  moveTxtPlain(moveTxtDate));
    FUpdating = false;
    // With no sender the mode buttons are left as they are and only the enabling is worked out,
    // once, from the finished fill. FUpdating has to be false before this call or it would do
    // nothing.
    SetDateRBClick(nullptr);

    // Stored values are brought into range first: an amount below the minimum becomes the minimum,
    // and a unit past the last one becomes years.
    MoveUD->setValue(std::clamp(Settings::TasksDate.MoveValue, MoveMinAmount, MoveMaxAmount));
    MoveCB->setCurrentIndex(std::clamp(Settings::TasksDate.MoveUnit, int(muMinutes), int(muYears)));
    // Entry 1 is backward, the same meaning that moveItems and storeChoices read from it.
    DirectionCB->setCurrentIndex(Settings::TasksDate.MoveBackward ? 1 : 0);
}

TMoveChecks TTasksMoveDialog::Checks() const
{
    // A plain copy of the ticks, including those of disabled boxes. Whether a tick counts is
    // decided by MoveDatesEnabled, which is why moveItems passes on both.
    TMoveChecks c;
    c.SetMode = SetDateRB->isChecked();
    c.Start = StartCB->isChecked();
    c.StartNone = StartNoneCB->isChecked();
    c.StartDate = StartDateCB->isChecked();
    c.StartTime = StartTimeCB->isChecked();
    c.End = EndCB->isChecked();
    c.EndNone = EndNoneCB->isChecked();
    c.EndDate = EndDateCB->isChecked();
    c.EndTime = EndTimeCB->isChecked();
    c.KeepDuration = KeepDurationCB->isChecked();
    c.AllDay = AllDayCB->isChecked();
    return c;
}

void TTasksMoveDialog::SetDateRBClick(QObject *Sender)
{
    if (FUpdating)
        return;
    // The two radio buttons lie on different parents: the dialog keeps them exclusive.
    if (Sender == SetDateRB || Sender == MoveRB) {
        moveSetChecked(SetDateRB, Sender == SetDateRB);
        moveSetChecked(MoveRB, Sender == MoveRB);
    }
    DateCBClick();
}

void TTasksMoveDialog::KeepDurationCBClick()
{
    DateCBClick();
}

void TTasksMoveDialog::StartCBClick()
{
    DateCBClick();
}

// The whole enabling chain at once: the rules are one table in the core.
void TTasksMoveDialog::DateCBClick()
{
    if (FUpdating)
        return;
    // Worked out from the ticks as a whole and not from the box that was clicked, so the result
    // does not depend on the order of clicks. Enabling changes no tick, so one pass is enough.
    const TMoveEnabled e = MoveDatesEnabled(Checks(), FItemTypes);
    AllDayCB->setEnabled(e.AllDay);
    StartCB->setEnabled(e.Start);
    EndCB->setEnabled(e.End);
    KeepDurationCB->setEnabled(e.KeepDuration);
    StartNoneCB->setEnabled(e.StartNone);
    StartDateCB->setEnabled(e.StartDate);
    StartTimeCB->setEnabled(e.StartTime);
    EndNoneCB->setEnabled(e.EndNone);
    EndDateCB->setEnabled(e.EndDate);
    EndTimeCB->setEnabled(e.EndTime);
    StartDateDTP->setEnabled(e.StartDatePicker);
    StartTimeDTP->setEnabled(e.StartTimePicker);
    // A clear button follows its time combo, so a time that is not in use cannot be emptied
    // either.
    StartTimeClearBtn->setEnabled(e.StartTimePicker);
    EndDateDTP->setEnabled(e.EndDatePicker);
    EndTimeDTP->setEnabled(e.EndTimePicker);
    EndTimeClearBtn->setEnabled(e.EndTimePicker);
    for (QWidget *w : {static_cast<QWidget *>(Label1), static_cast<QWidget *>(MoveUD),
                       static_cast<QWidget *>(MoveCB), static_cast<QWidget *>(DirectionCB)})
        w->setEnabled(e.Amount);
}

void TTasksMoveDialog::OKBtnClick()
{
    // The items are changed while the controls still hold the user's input. If this throws, the
    // choices are not stored and accept() is not reached.
    moveItems();
    storeChoices();
    accept();
}

void TTasksMoveDialog::moveItems()
{
    if (!FItemList)
        return;
    QList<TBaseTask *> items;
    // IDs that are not in the list, or that belong to another type of item, are passed over
    // without a message.
    for (const QString &id : SplitCommaText(FItemIDs))
        if (auto *item = dynamic_cast<TBaseTask *>(FItemList->FindItem(id.toLongLong())))
            items << item;

    // One question for the whole selection: the first item that has someone to tell asks it.
    int answer = -1;
    // Asked before any date changes. An answer of -1 lets the next item ask; the first other
    // answer ends the loop and holds for all items below.
    for (TBaseTask *item : items) {
        answer = AskSendInviteUpdates(item, false);
        if (answer != -1)
            break;
    }

    // Ticks, enabling and values are read once, so each item is moved by the same input.
    const TMoveChecks checks = Checks();
    TMoveSet set;
    set.Checks = checks;
    set.Enabled = MoveDatesEnabled(checks, FItemTypes);
    set.StartDate = StartDateDTP->date();
    set.StartTime = moveComboTime(StartTimeDTP);
    set.EndDate = EndDateDTP->date();
    set.EndTime = moveComboTime(EndTimeDTP);
    TMoveShift shift;
    shift.Amount = MoveAmountOf(MoveEd->text());
    // A combo without a current entry gives -1, which is turned into the first unit.
    shift.Unit = std::max(0, MoveCB->currentIndex());
    shift.Backward = DirectionCB->currentIndex() == 1;

    for (TBaseTask *item : items) {
        const bool toDo = dynamic_cast<TToDo *>(item) != nullptr;
        // The old values are copied before any setter runs: SetStartTime may also move the end,
        // and a date worked out after that would start from a changed item.
        const TMoveItemDates old{item->StartTime(), item->EndTime(), item->AllDay(), toDo};
        const TMovedDates moved = checks.SetMode ? MoveDatesSet(old, set) : MoveDatesShift(old, shift);
        // The all-day state is touched only in set mode and only where its box is enabled; a shift
        // leaves it as it was.
        if (checks.SetMode && set.Enabled.AllDay)
            item->SetAllDay(moved.AllDay);
        // Start first: the setters keep the end at or after the start.
        item->SetStartTime(moved.Start);
        item->SetEndTime(moved.End);
        // Reminders are moved by the difference that the date calculation reports; zero means
        // there is nothing to move.
        if (moved.ReminderDelta != 0)
            item->Reminders().ChangeTime(moved.ReminderDelta);

        // A yes to the one question is not enough: each item must also have invitees without an
        // answer and a recipient list that is not empty.
        if (answer == NoticeYes && HasUnansweredInvitees(item)) {
            const QString recipients = InviteRecipientList(item, false);
            if (!recipients.isEmpty()) {
                // Stored before the mail goes out, because the hook gets only the item's number
                // and not the changed object.
                item->Store(false);
                // Null for anything that is not a TTask, so the parent flag passed to the hook is
                // false for to-dos and for events without a parent.
                const auto *event = dynamic_cast<TTask *>(item);
                if (MeetingNoticeHooks().MailCalendarItems)
                    MeetingNoticeHooks().MailCalendarItems(QString::number(item->idItem()), recipients, false,
                                                           nullptr, event && event->idParent() != 0, false);
            }
        }
    }
}

void TTasksMoveDialog::storeChoices()
{
    // Choices are kept in two places: names of ticked buttons for later dialogs in this run, and
    // packed options with amount, unit and direction in the settings. FormShow applies the
    // settings first and the names after them.
    QStringList ticked;
    for (QObject *child : children())
        if (auto *button = qobject_cast<QAbstractButton *>(child);
            button && (qobject_cast<QCheckBox *>(button) || qobject_cast<QRadioButton *>(button)) &&
            button->isChecked())
            ticked << button->objectName();
    RememberedMoveChoices() = ticked;

    Settings::TasksDate.Options = MoveOptionsOf(Checks());
    // Read in the same way as in moveItems, so the next dialog proposes the amount that was really
    // used.
    Settings::TasksDate.MoveValue = MoveAmountOf(MoveEd->text());
    Settings::TasksDate.MoveUnit = std::max(0, MoveCB->currentIndex());
    Settings::TasksDate.MoveBackward = DirectionCB->currentIndex() == 1;
}

bool MoveItemsDates(TBaseTaskList *List, const QString &IDs, QWidget *Owner)
{
    // Runs the dialog to its end and returns true only after OK. Items are changed in OKBtnClick
    // alone, so on false they are as they were; true does not say that any item was found.
    TTasksMoveDialog dialog(Owner, List, IDs);
    return dialog.ShowParentModal() == QDialog::Accepted;
}
