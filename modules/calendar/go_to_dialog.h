#pragma once

// The go-to-date dialog: a date to show and the view to show it in, picked directly or stated as a
// move from the current day (3 weeks later, 2 months earlier); both stay in step while it is open.
// The last confirmed move is proposed again at the next opening. User-interface thread only.

#include "app/core/datetime.h"
#include "app/widgets/base_forms.h"
#include "modules/calendar/core/go_to_date.h"

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

class TGoToDialog : public TParentModalForm
{
    Q_OBJECT
public:
    // Date: the day to start from (0 is taken as the first day the picker offers); ViewMode: a
    // calendar view mode (0 day, 1 week, 2 month, 3 year, 4 table, 10 week agenda). The move
    // proposed is the one remembered from the last OK.
    TGoToDialog(QWidget *Owner, TDateTime Date, int ViewMode);

    QLabel *Label1;
    QDateEdit *DateDTP;
    QSpinBox *AmmountUD;
    QLineEdit *AmmountEd; // the amount's text field inside AmmountUD
    QComboBox *PeriodCB;
    QComboBox *DirectionCB;
    QLabel *Label2;
    QComboBox *ShowInCB;
    QPushButton *OKBtn;
    QPushButton *CancelBtn;

    TDateTime OriginDate() const { return FOriginDate; }
    TDateTime PickedDate() const;
    int PickedMode() const;
    CalendarView::TGoToMove Move() const;

    // An amount, period or direction changed: the date follows (a blank amount becomes 0 first).
    void AmmountEdChange();
    // A date was picked: the move becomes that many days.
    void DateDTPChange();

private:
    void DateFromAmount();
    void AmountFromDate();

    TDateTime FOriginDate = 0;
    // Set while the dialog itself moves a value, so that the other side does not answer.
    bool FUpdating = false;
};

// The move of the last OK, for the rest of the program run (no move when it starts).
CalendarView::TGoToMemory &GoToDateMemory();

// Asks for a date and a view, modal and centred on Owner's window. On OK Date holds the picked
// day and ViewMode the chosen view, and the move is remembered; on Cancel both stay unchanged.
bool AskGoToDate(QWidget *Owner, TDateTime &Date, int &ViewMode);
