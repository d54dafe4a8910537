#pragma once

// The small box that asks for one point in time (the composer's send-later time): a prompt, a
// date picker and the program's time box. AskDateTime opens it. UI thread only.

#include "app/core/datetime.h"
#include "app/widgets/base_forms.h"

class QDateEdit;
class QLabel;
class QPushButton;
class TMyTimeCombo;

class TDateTimeInputDialog : public TParentModalForm
{
    Q_OBJECT
public:
    explicit TDateTimeInputDialog(QWidget *owner = nullptr);

    // Sets the texts and the shown value and fits the width to the prompt.
    void Prepare(const QString &Prompt, const QString &Caption, TDateTime Value);
    // The whole day of the date picker plus the time of day of the time box.
    TDateTime Value() const;

    QLabel *TextLbl;
    QDateEdit *DateDTP;
    TMyTimeCombo *TimeDTP;
    QPushButton *OKBtn;
    QPushButton *CancelBtn;
};

// Shows the box preset to Value; on OK stores the chosen date and time in Value and returns true,
// on Cancel leaves Value alone.
bool AskDateTime(QWidget *Owner, const QString &Prompt, const QString &Caption, TDateTime &Value);
