#pragma once

// The move-dates dialog: gives several selected events or to-dos a new start and/or end (set
// mode) or moves them by an amount of minutes to years (shift mode), with their reminders. The
// items are changed in the caller's list; the caller stores them, except meetings whose
// participants are sent updated invitations, which are stored at once. The decisions live in
// modules/calendar/core/move_dates.h; this is the view. User-interface thread only.

#include "app/widgets/base_forms.h"
#include "modules/calendar/core/move_dates.h"

#include <QStringList>

#include <optional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QWidget;
class TBaseTaskList;
class TMyTimeCombo;

class TTasksMoveDialog : public TParentModalForm
{
    Q_OBJECT
public:
    // List: the caller's list holding the items (not owned); IDs: comma text of the items' ids.
    TTasksMoveDialog(QWidget *Owner, TBaseTaskList *List, const QString &IDs);

    QRadioButton *SetDateRB = nullptr;
    QCheckBox *StartCB = nullptr;
    QCheckBox *StartNoneCB = nullptr;
    QCheckBox *StartDateCB = nullptr;
    QDateEdit *StartDateDTP = nullptr;
    QCheckBox *StartTimeCB = nullptr;
    TMyTimeCombo *StartTimeDTP = nullptr;
    QPushButton *StartTimeClearBtn = nullptr;
    QCheckBox *AllDayCB = nullptr;
    QWidget *Panel1 = nullptr;
    QCheckBox *EndCB = nullptr;
    QCheckBox *EndNoneCB = nullptr;
    QCheckBox *EndDateCB = nullptr;
    QDateEdit *EndDateDTP = nullptr;
    QCheckBox *EndTimeCB = nullptr;
    TMyTimeCombo *EndTimeDTP = nullptr;
    QPushButton *EndTimeClearBtn = nullptr;
    QCheckBox *KeepDurationCB = nullptr;
    QRadioButton *MoveRB = nullptr;
    QLabel *Label1 = nullptr;
    QSpinBox *MoveUD = nullptr;
    QLineEdit *MoveEd = nullptr; // the amount's text field inside MoveUD
    QComboBox *MoveCB = nullptr;
    QComboBox *DirectionCB = nullptr;
    QPushButton *OKBtn = nullptr;
    QPushButton *CancelBtn = nullptr;

    // Kind bits of the selection (events 8, to-dos 16).
    quint32 ItemTypes() const { return FItemTypes; }
    CalendarView::TMoveChecks Checks() const;

private:
    void FormShow();
    void SetDateRBClick(QObject *Sender);
    void KeepDurationCBClick();
    void StartCBClick();
    void DateCBClick();
    void OKBtnClick();
    void moveItems();
    void storeChoices();

    TBaseTaskList *FItemList = nullptr;
    QString FItemIDs;
    quint32 FItemTypes = 0;
    // Set while the dialog sets ticks itself, so that the handlers do not run for each.
    bool FUpdating = false;
};

// The names of the dialog's own boxes ticked at the last OK, for the rest of the program run
// (none until the first OK).
std::optional<QStringList> &RememberedMoveChoices();

// Shows the dialog for the items of IDs in List; true when it closed with OK and the items were
// changed (the caller stores the list and reloads its view).
bool MoveItemsDates(TBaseTaskList *List, const QString &IDs, QWidget *Owner = nullptr);
