#pragma once

// A question with two or three exclusive answers (one per line of Options) and an optional
// apply-to-all box. Choice comes in as the preselected answer (0, 1 or 2) and goes out as the
// chosen one, plus 100 when the apply-to-all box was ticked. True on OK; Choice is left alone on
// cancel. Modal to the whole program. User-interface thread only.

#include "app/widgets/base_forms.h"

#include <QString>

class QCheckBox;
class QLabel;
class QPushButton;
class QRadioButton;

bool AskRadioChoice(const QString &Caption, const QString &Text, const QString &Options, int &Choice,
                    bool ShowApplyToAll);

// The dialog AskRadioChoice shows; created per call without an owner.
class TRBDialog2 : public TParentModalForm
{
    Q_OBJECT
public:
    explicit TRBDialog2(QWidget *owner = nullptr);

    QLabel *Image1;
    QLabel *Label1;
    QWidget *Panel1;
    QRadioButton *RadioButton1;
    QRadioButton *RadioButton2;
    QRadioButton *RadioButton3;
    QCheckBox *ApplyToAllCB;
    QPushButton *OKBtn;
    QPushButton *CancelBtn;

    // Fills the texts and answers, checks the preselected answer and sizes the dialog to them.
    void Prepare(const QString &Text, const QString &Options, int Choice, bool ShowApplyToAll);
    // The checked answer (0, 1 or 2) plus 100 when the apply-to-all box is ticked.
    int Choice() const;
};
