#pragma once

// The options of an Outlook data-file import: which kinds to take and the date range of the
// calendar events. The mail of a data file is not imported yet, so its choice is not offered.
// UI thread only.

#include "app/core/datetime.h"
#include "app/widgets/base_forms.h"

class QCheckBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QPushButton;

class TExpImpDialog : public TParentModalForm
{
    Q_OBJECT
public:
    explicit TExpImpDialog(QWidget *Owner = nullptr);

    QGroupBox *GroupBox1;
    QCheckBox *ContactsCB;
    QCheckBox *TasksCB;
    QCheckBox *NotesCB;
    QCheckBox *ToDosCB;
    QLabel *Label1;
    QLabel *Label2;
    QDateEdit *FromDateDTP;
    QDateEdit *ToDateDTP;
    QPushButton *OKBtn;
    QPushButton *CancelBtn;

public slots:
    // OK needs one kind at least; the dates matter only for events.
    void ModuleCBClick();
};

// Shows the dialog; on OK sets Flags (the run's kind bits) and, when events are chosen, FromDate
// and ToDate (the pickers' dates, to be passed to the run with one day added to ToDate). False when
// the user cancelled; nothing is changed then.
bool RunOutlookOptionsDialog(QWidget *Owner, int &Flags, TDateTime &FromDate, TDateTime &ToDate);
