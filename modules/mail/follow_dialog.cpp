/*
 * Shows the follow-up values in a modal dialog and hands them back when it is accepted.
 * EditFollowUp fills the form with Prepare, runs it, and reads it with Result only after OK. In
 * between, a changed start or due control packs the state with dates, passes it through the
 * follow-up rules and writes the answer back with showDates, while m_applying keeps those writes
 * from starting another round. FReminder is a private working copy, and times are day numbers
 * whose fraction is the time of day.
 */
#include "modules/mail/follow_dialog.h"

#include "app/core/language.h"
#include "app/start/settings.h"
#include "app/widgets/language_form.h"
#include "items/modules/reminders.h"
#include "modules/mail/core/companion_hooks.h"
#include "ui/common/dialog_buttons.h"
#include "ui/common/time_combo.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

constexpr int followDlgTxtCaption = 3716;
constexpr int followDlgTxtHeading = 4709;
constexpr int followDlgTxtFlag = 4710;
constexpr int followDlgTxtStart = 4711;
constexpr int followDlgTxtDue = 4712;
constexpr int followDlgTxtReminder = 866;
constexpr int followDlgTxtMore = 1437;

// Only the whole part is the day: 45000.75 gives the date of 45000.
QDate followDlgDateOf(TDateTime Value)
{
    return qrvl::DateOf(std::floor(Value));
}

TDateTime followDlgValueOf(const QDateEdit *Edit)
{
    return qrvl::DateToDateTime(Edit->date());
}

// Drops the "&" that marks a shortcut letter, so "&Start" is read out as "Start".
QString followDlgPlain(int Text)
{
    return LangText(Text).remove(u'&');
}

} // namespace

TDateTime FollowUpDefaultReminderTime()
{
    // Only the fraction counts, whatever day the setting may carry: 0.75 is 18:00.
    const TDateTime end = Settings::Tasks.WorkEnd;
    return end - std::floor(end);
}

TFollowForm::TFollowForm(QWidget *Owner)
    : TParentModalForm(Owner), FReminder(std::make_unique<TReminder>(nullptr))
{
    // Qt's default tab order follows the creation of the controls, so they are created in reading
    // order.
    setObjectName(QStringLiteral("FollowForm"));
    HeadingLab = new QLabel(this);
    HeadingLab->setObjectName(QStringLiteral("HeadingLab"));
    HeadingLab->setWordWrap(true);
    FlagToLab = new QLabel(this);
    FlagToCB = new QComboBox(this);
    FlagToCB->setObjectName(QStringLiteral("FlagToCB"));
    FlagToCB->setEditable(true);
    // Return belongs to the dialog's OK, not to a new entry of the list.
    FlagToCB->setInsertPolicy(QComboBox::NoInsert);
    FlagToLab->setBuddy(FlagToCB);

    const auto dateEdit = [this](const char *Name) {
        auto *edit = new QDateEdit(this);
        edit->setObjectName(QLatin1String(Name));
        edit->setCalendarPopup(true);
        return edit;
    };
    StartLab = new QLabel(this);
    StartCB = new QCheckBox(this);
    StartCB->setObjectName(QStringLiteral("StartCB"));
    StartDTP = dateEdit("StartDTP");
    StartLab->setBuddy(StartCB);
    DueLab = new QLabel(this);
    DueCB = new QCheckBox(this);
    DueCB->setObjectName(QStringLiteral("DueCB"));
    DueDTP = dateEdit("DueDTP");
    DueLab->setBuddy(DueCB);
    ReminderCB = new QCheckBox(this);
    ReminderCB->setObjectName(QStringLiteral("ReminderCB"));
    ReminderDateDTP = dateEdit("ReminderDateDTP");
    ReminderTimeDTP = new TMyTimeCombo(this);
    ReminderTimeDTP->setObjectName(QStringLiteral("ReminderTimeDTP"));
    RemAdvBtn = new QPushButton(QStringLiteral("..."), this);
    RemAdvBtn->setObjectName(QStringLiteral("RemAdvBtn"));
    // An auto-default button with the focus would take Return itself, before keyPressEvent can
    // accept the dialog.
    RemAdvBtn->setAutoDefault(false);
    CreateOKCancel(this, OKBtn, CancelBtn);

    auto *grid = new QGridLayout;
    grid->addWidget(FlagToLab, 0, 0);
    grid->addWidget(FlagToCB, 0, 1, 1, 3);
    const auto dateRow = [grid](int Row, QLabel *Label, QCheckBox *Box, QDateEdit *Edit) {
        auto *cell = new QHBoxLayout;
        cell->addWidget(Box);
        cell->addWidget(Edit, 1);
        grid->addWidget(Label, Row, 0);
        grid->addLayout(cell, Row, 1);
    };
    dateRow(1, StartLab, StartCB, StartDTP);
    dateRow(2, DueLab, DueCB, DueDTP);
    grid->addWidget(ReminderCB, 3, 0);
    grid->addWidget(ReminderDateDTP, 3, 1);
    grid->addWidget(ReminderTimeDTP, 3, 2);
    grid->addWidget(RemAdvBtn, 3, 3);
    grid->setColumnStretch(1, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(OKBtn);
    buttons->addWidget(CancelBtn);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(HeadingLab);
    layout->addSpacing(6);
    layout->addLayout(grid);
    layout->addSpacing(6);
    layout->addLayout(buttons);
    setMinimumWidth(440);

    // Connected after the controls are built and laid out, so nothing above runs a handler.
    // Toggling the start or due box runs the same rule as changing its date.
    connect(ReminderCB, &QCheckBox::toggled, this, &TFollowForm::ReminderCBClick);
    connect(StartCB, &QCheckBox::toggled, this, [this] {
        StartDTP->setEnabled(StartCB->isChecked());
        StartDTPChange();
    });
    connect(DueCB, &QCheckBox::toggled, this, [this] {
        DueDTP->setEnabled(DueCB->isChecked());
        DueDTPChange();
    });
    connect(StartDTP, &QDateEdit::dateChanged, this, &TFollowForm::StartDTPChange);
    connect(DueDTP, &QDateEdit::dateChanged, this, &TFollowForm::DueDTPChange);
    connect(ReminderDateDTP, &QDateEdit::dateChanged, this, &TFollowForm::ReminderDateDTPChange);
    connect(RemAdvBtn, &QPushButton::clicked, this, &TFollowForm::RemAdvBtnClick);
    LanguageChanged();
}

// Defined here because the header only declares TReminder, and unique_ptr needs the full type to
// delete it.
TFollowForm::~TFollowForm() = default;

void TFollowForm::LanguageChanged()
{
    setWindowTitle(LangText(followDlgTxtCaption));
    HeadingLab->setText(LangText(followDlgTxtHeading));
    FlagToLab->setText(LangText(followDlgTxtFlag));
    StartLab->setText(LangText(followDlgTxtStart));
    DueLab->setText(LangText(followDlgTxtDue));
    ReminderCB->setText(LangText(followDlgTxtReminder));
    OKBtn->setText(LangText(10));
    CancelBtn->setText(LangText(11));
    FlagToCB->setAccessibleName(followDlgPlain(followDlgTxtFlag));
    // The box and the picker carry no text of their own, so a screen reader gets the caption of
    // their row.
    for (QWidget *control : {static_cast<QWidget *>(StartCB), static_cast<QWidget *>(StartDTP)})
        control->setAccessibleName(followDlgPlain(followDlgTxtStart));
    for (QWidget *control : {static_cast<QWidget *>(DueCB), static_cast<QWidget *>(DueDTP)})
        control->setAccessibleName(followDlgPlain(followDlgTxtDue));
    for (QWidget *control : {static_cast<QWidget *>(ReminderCB), static_cast<QWidget *>(ReminderDateDTP),
                             static_cast<QWidget *>(ReminderTimeDTP)})
        control->setAccessibleName(followDlgPlain(followDlgTxtReminder));
    RemAdvBtn->setAccessibleName(followDlgPlain(followDlgTxtMore));
    RemAdvBtn->setToolTip(followDlgPlain(followDlgTxtMore));
    OKBtn->setAccessibleName(followDlgPlain(10));
    CancelBtn->setAccessibleName(followDlgPlain(11));
}

void TFollowForm::Prepare(const QString &FlagText, TDateTime Start, TDateTime Due, const TReminder &Reminder,
                          TDateTime Today)
{
    // Filling the controls fires their signals; without the flag the rules would run on a
    // half-filled form.
    m_applying = true;
    FlagToCB->clear();
    FlagToCB->addItems(MailFollowUp::FollowUpFlagTexts());
    FlagToCB->setEditText(FlagText.isEmpty() ? MailFollowUp::FollowUpDefaultFlagText() : FlagText);
    StartCB->setChecked(Start != 0);
    StartDTP->setDate(followDlgDateOf(Start != 0 ? Start : Today));
    // Set by hand as well, since toggled is only sent when the state changes: a new form with
    // Start 0 leaves the box unchecked and sends nothing.
    StartDTP->setEnabled(Start != 0);
    DueCB->setChecked(Due != 0);
    DueDTP->setDate(followDlgDateOf(Due != 0 ? Due : Today));
    DueDTP->setEnabled(Due != 0);
    FReminder->Assign(Reminder, true);
    const TDateTime time = FReminder->Time();
    ReminderCB->setChecked(time != 0);
    // Needs DueDTP already filled. With no reminder, a due date of 45000 and a working day ending
    // at 18:00, this is 45000.75, shown but unchecked.
    const TDateTime shown = time != 0 ? time : followDlgValueOf(DueDTP) + FollowUpDefaultReminderTime();
    ReminderDateDTP->setDate(followDlgDateOf(shown));
    ReminderTimeDTP->SetTime(shown - std::floor(shown));
    // A reminder set days before the due date keeps that distance when the dates move.
    FReminderDays = int(std::floor(shown) - std::floor(followDlgValueOf(DueDTP)));
    m_applying = false;
    // Called directly, because an unchanged check box would not have sent toggled.
    ReminderCBClick();
}

void TFollowForm::Result(QString &FlagText, TDateTime &Start, TDateTime &Due, TReminder &Reminder) const
{
    FlagText = FlagToCB->currentText();
    Start = StartCB->isChecked() ? followDlgValueOf(StartDTP) : 0;
    Due = DueCB->isChecked() ? followDlgValueOf(DueDTP) : 0;
    // The time goes into a local copy, so FReminder stays as it was. An unchecked box gives time
    // 0, which Prepare reads back as no reminder.
    TReminder chosen(nullptr);
    chosen.Assign(*FReminder, true);
    chosen.SetTime(ReminderCB->isChecked() ? followDlgValueOf(ReminderDateDTP) + ReminderTimeDTP->Time() : 0);
    Reminder.Assign(chosen, false);
}

MailFollowUp::TFollowDialogDates TFollowForm::dates() const
{
    // Unchecked dates are passed with their picker's value too; the flag beside each tells the
    // rules whether it is on.
    return {followDlgValueOf(StartDTP),        StartCB->isChecked(),
            followDlgValueOf(DueDTP),          DueCB->isChecked(),
            followDlgValueOf(ReminderDateDTP), FReminderDays};
}

// Expects m_applying to be false on entry, as its callers check: it ends by clearing the flag, not
// by restoring it. The reminder's check box and time are left alone.
void TFollowForm::showDates(const MailFollowUp::TFollowDialogDates &Dates)
{
    m_applying = true;
    StartDTP->setDate(followDlgDateOf(Dates.Start));
    StartCB->setChecked(Dates.StartOn);
    StartDTP->setEnabled(Dates.StartOn);
    DueDTP->setDate(followDlgDateOf(Dates.Due));
    DueCB->setChecked(Dates.DueOn);
    DueDTP->setEnabled(Dates.DueOn);
    ReminderDateDTP->setDate(followDlgDateOf(Dates.ReminderDate));
    FReminderDays = Dates.ReminderDays;
    m_applying = false;
}

void TFollowForm::ReminderCBClick()
{
    const bool on = ReminderCB->isChecked();
    ReminderDateDTP->setEnabled(on);
    ReminderTimeDTP->setEnabled(on);
    // Without an installed editor the button stays disabled even with the reminder on.
    RemAdvBtn->setEnabled(on && bool(MailCompanionHooks().EditReminderAdvanced));
}

void TFollowForm::StartDTPChange()
{
    if (!m_applying)
        showDates(MailFollowUp::FollowStartChanged(dates()));
}

void TFollowForm::DueDTPChange()
{
    if (!m_applying)
        showDates(MailFollowUp::FollowDueChanged(dates()));
}

void TFollowForm::ReminderDateDTPChange()
{
    // Only the distance is taken from the answer, so the date just picked stays and the next
    // change of start or due hands the rules the new distance.
    if (!m_applying)
        FReminderDays = MailFollowUp::FollowReminderDateChanged(dates()).ReminderDays;
}

void TFollowForm::RemAdvBtnClick()
{
    const auto &edit = MailCompanionHooks().EditReminderAdvanced;
    if (!edit)
        return;
    // The advanced settings work on the reminder as the pickers show it now.
    FReminder->SetTime(followDlgValueOf(ReminderDateDTP) + ReminderTimeDTP->Time());
    // The editor gets a copy: if it returns false, FReminder has changed in its time only, and
    // Result sets that anew from the pickers.
    TReminder edited(nullptr);
    edited.Assign(*FReminder, true);
    if (!edit(this, edited))
        return;
    FReminder->Assign(edited, true);
    if (edited.Time() != 0) {
        m_applying = true;
        ReminderDateDTP->setDate(followDlgDateOf(edited.Time()));
        ReminderTimeDTP->SetTime(edited.Time() - std::floor(edited.Time()));
        m_applying = false;
        // The flag held this handler back while the picker was set, so the distance is worked out
        // now.
        ReminderDateDTPChange();
    }
}

void TFollowForm::keyPressEvent(QKeyEvent *Event)
{
    // Return and Enter accept from any control that passes the key on; returning early keeps the
    // base class from handling these keys as well.
    switch (Event->key()) {
    case Qt::Key_Escape:
        reject();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        accept();
        return;
    default:
        TParentModalForm::keyPressEvent(Event);
    }
}

bool EditFollowUp(QWidget *Owner, QString &FlagText, TDateTime &Start, TDateTime &Due, TReminder &Reminder)
{
    TFollowForm form(Owner);
    // Today goes in as a whole day and only serves a start or due date that is 0.
    form.Prepare(FlagText, Start, Due, Reminder, qrvl::DateToDateTime(QDate::currentDate()));
    if (form.ShowParentModal() != QDialog::Accepted)
        return false;
    form.Result(FlagText, Start, Due, Reminder);
    return true;
}
