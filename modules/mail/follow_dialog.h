#pragma once

// The follow-up dialog of a message: the flag text, the start and due date (each with a check box,
// unchecked meaning no date) and the reminder. EditFollowUp opens it; the mail view and the message
// window use it. UI thread only.

#include "app/core/datetime.h"
#include "app/widgets/base_forms.h"
#include "modules/mail/core/follow_up_logic.h"

#include <memory>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QPushButton;
class TMyTimeCombo;
class TReminder;

class TFollowForm : public TParentModalForm
{
    Q_OBJECT
public:
    explicit TFollowForm(QWidget *Owner = nullptr);
    ~TFollowForm() override;

    QLabel *HeadingLab;
    QLabel *FlagToLab;
    QComboBox *FlagToCB;
    QLabel *StartLab;
    QCheckBox *StartCB;
    QDateEdit *StartDTP;
    QLabel *DueLab;
    QCheckBox *DueCB;
    QDateEdit *DueDTP;
    QCheckBox *ReminderCB;
    QDateEdit *ReminderDateDTP;
    TMyTimeCombo *ReminderTimeDTP;
    QPushButton *RemAdvBtn;
    QPushButton *OKBtn;
    QPushButton *CancelBtn;

    // Fills the controls: the flag text (the default one when empty), the dates (0: unchecked,
    // today shown), a copy of the reminder (its time, else the due date at the end of the working
    // day, unchecked).
    void Prepare(const QString &FlagText, TDateTime Start, TDateTime Due, const TReminder &Reminder,
                 TDateTime Today);
    // What the controls hold: the flag text, the checked dates (0 otherwise), the reminder with
    // its time set from the pickers when ReminderCB is checked, else 0.
    void Result(QString &FlagText, TDateTime &Start, TDateTime &Due, TReminder &Reminder) const;

    void ReminderCBClick();
    void StartDTPChange();
    void DueDTPChange();
    void ReminderDateDTPChange();
    void RemAdvBtnClick();
    void LanguageChanged();

protected:
    void keyPressEvent(QKeyEvent *Event) override;

private:
    MailFollowUp::TFollowDialogDates dates() const;
    void showDates(const MailFollowUp::TFollowDialogDates &Dates);

    std::unique_ptr<TReminder> FReminder;
    int FReminderDays = 0;
    // The pickers are set by the rules: their own change signals must not run the rules again.
    bool m_applying = false;
};

// The follow-up of a message edited in the dialog; all four values in and out, unchanged on Cancel.
bool EditFollowUp(QWidget *Owner, QString &FlagText, TDateTime &Start, TDateTime &Due, TReminder &Reminder);
// The end of the working day as a time of day ("Tasks", "WorkEnd").
TDateTime FollowUpDefaultReminderTime();
