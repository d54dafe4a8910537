#pragma once

// The options of an Outlook data-file import: which kinds to take, the date range of the calendar
// events and the mail account that takes the mail (offered only when there is one). UI thread only.

#include "app/core/datetime.h"
#include "app/widgets/base_forms.h"
#include "app/widgets/menu_sources.h"

#include <vector>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QPushButton;
class TDB;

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
    QCheckBox *MessagesCB;
    QComboBox *AccountsCB;
    QLabel *Label3;
    QLabel *Label1;
    QLabel *Label2;
    QDateEdit *FromDateDTP;
    QDateEdit *ToDateDTP;
    QPushButton *OKBtn;
    QPushButton *CancelBtn;

    // The mail accounts to choose from (every one but the global folders' account, the default one
    // selected; none without a default account). Mail is offered, and chosen, only when one is
    // selected; otherwise Label3 says why it is not.
    void FillAccounts(const std::vector<TAccountInfo> &Accounts, qint64 DefaultAccountId);

public slots:
    // OK needs one kind at least; the dates matter only for events.
    void ModuleCBClick();
    // The account list is for mail only.
    void MessagesCBClick();
};

// Shows the dialog with the mail accounts of DB (none without DB); on OK sets Flags (the run's kind
// bits), when events are chosen FromDate and ToDate (the pickers' dates, to be passed to the run
// with one day added to ToDate), and when mail is chosen idAccount. False when the user cancelled;
// nothing is changed then.
bool RunOutlookOptionsDialog(QWidget *Owner, int &Flags, TDateTime &FromDate, TDateTime &ToDate,
                             qint32 &idAccount, TDB *DB = nullptr);
