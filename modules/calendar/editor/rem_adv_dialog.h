#pragma once

// The advanced settings of one reminder: the reminder window with its sound and own text, an
// e-mail, a program to run. Used by the event editor, the to-do editor, the contacts' date fields
// and the mail follow-up dialog. The chosen sound and address are remembered for the next reminder.
// The choices themselves live in modules/calendar/core/rem_adv_rules.h; this is the view.

#include "app/widgets/base_forms.h"
#include "modules/calendar/core/rem_adv_rules.h"

#include <functional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class TDB;
class TReminder;

// What the dialog opens beyond itself, replaceable so tests run without real file dialogs or the
// account wizard. Empty members use the real ones. UI thread only.
struct TRemAdvOutside
{
    // A file to open, starting at FileName; Filter empty: any file. Empty result: cancelled.
    std::function<QString(QWidget *Parent, const QString &FileName, const QString &Filter)> ChooseFile;
    // Sets up a new mail account; true when one was stored.
    std::function<bool(TDB *Database, QWidget *Parent)> AccountWizard;
};
TRemAdvOutside &RemAdvOutside();

class TRemAdvDialog : public TParentModalForm
{
    Q_OBJECT
public:
    explicit TRemAdvDialog(QWidget *Owner = nullptr);
    ~TRemAdvDialog() override;

    // The reminder's values and the remembered defaults shown (FormShow's filling).
    void SetReminder(const CalendarView::TRemAdvReminder &Reminder,
                     const CalendarView::TRemAdvDefaults &Defaults);
    // The controls as they stand now.
    CalendarView::TRemAdvControls Controls() const;
    // What OK stores: the reminder and the defaults.
    CalendarView::TRemAdvResult Result() const;

    QCheckBox *MessageCB = nullptr;
    QLineEdit *MessageTextEd = nullptr;
    QComboBox *SoundFileEd = nullptr;
    QPushButton *SoundBrowseBtn = nullptr;
    QCheckBox *EMailCB = nullptr;
    QLineEdit *EmailEd = nullptr;
    QCheckBox *RunProgramCB = nullptr;
    QLineEdit *RunProgrEd = nullptr;
    QPushButton *RunBrowseBtn = nullptr;
    QPushButton *OKBtn = nullptr;
    QPushButton *CancelBtn = nullptr;

private:
    void UpdateBtn();
    void SoundCBClick(QCheckBox *Sender);
    void SoundBrowseBtnClick();
    void RunBrowseBtnClick();
    void FillSoundList(const CalendarView::TRemAdvControls &Controls);
    void PlaceControls();

    CalendarView::TRemAdvReminder FReminder;
    CalendarView::TRemAdvDefaults FDefaults;
};

// Edits Reminder in place; true (and the reminder changed) only on OK. OK also remembers the
// chosen sound and address as the defaults of the next reminder.
bool EditReminderAdvanced(QWidget *Owner, TReminder &Reminder);
