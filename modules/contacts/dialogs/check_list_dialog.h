#pragma once

// The dialog in which the user ticks the values of a check-list field (ChooseCheckListValues).
// User-interface thread only.

#include "app/widgets/base_forms.h"

class QListWidget;
class QPushButton;

class TCheckListDialog : public TParentModalForm
{
    Q_OBJECT
public:
    explicit TCheckListDialog(QWidget *owner = nullptr);

    QListWidget *ListCLB;
    QPushButton *OKBtn;
    QPushButton *CancelBtn;

    // Lists the choices of Values (comma text), ticking those Value names.
    void Fill(const QString &Values, const QString &Value);
    // The ticked items joined by ", ".
    QString Value() const;
};
