#pragma once

// The reminder time box: a lead time before the item (minutes, hours or days) or, in its full
// form, a fixed date and time. AskReminderLeadTime opens it.
//
// User-interface thread only.

#include "app/core/datetime.h"
#include "app/widgets/base_forms.h"

class QComboBox;
class QDateEdit;
class QLabel;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTimeEdit;

class TRemBeforeDialog : public TParentModalForm
{
    Q_OBJECT
public:
    explicit TRemBeforeDialog(QWidget *owner = nullptr);

    QRadioButton *BeforeRB;
    QRadioButton *ExactRB;
    // The number with its up-down arrows (1 ... 1000); the box always shows the clamped value.
    QSpinBox *BeforeEd;
    QComboBox *BeforeTypeCB;
    QDateEdit *ExactDateDTP;
    QTimeEdit *ExactTimeDTP;
    QLabel *Label1;
    QPushButton *OKBtn;
    QPushButton *CancelBtn;

    // Lead time in days; fixed time (0 = none).
    double FLead = 0;
    TDateTime FFixed = 0;

    // Fixed form: the pickers hold Fixed and ExactRB is chosen when FixedChosen. Compact form
    // (Fixed 0): only the label, the number and the unit.
    void Prepare(int TextId, bool FixedChosen);
    bool Compact() const { return FCompact; }

public slots:
    void BeforeRBClick();
    void accept() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    bool FCompact = false;
};

// True on OK; Lead and Fixed then hold the choice (the other one 0). On Cancel both stay. TextId,
// when not 0, replaces the wording of the lead-time choice.
bool AskReminderLeadTime(QWidget *Owner, double &Lead, int TextId, TDateTime &Fixed, bool FixedChosen);
