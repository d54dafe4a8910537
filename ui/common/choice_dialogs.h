#pragma once

// Two small modal questions: one option of several as radio buttons (TRBDialog, which sizes
// itself to its options), and a user name with a password (TLoginDialog).
//
// User-interface thread only. A worker that needs a login reaches AskLogin through a blocking
// queued call, never while it holds a database or list lock. Nothing typed here is logged.

#include "app/widgets/base_forms.h"

#include <QStringList>

class QButtonGroup;
class QFontMetrics;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

class TRBDialog : public TParentModalForm
{
    Q_OBJECT
public:
    explicit TRBDialog(QWidget *owner = nullptr);

    QLabel *Label1;
    QGroupBox *RadioGroup1;
    QPushButton *OKBtn;
    QPushButton *CancelBtn;

    // Fills the group with one radio button per line and sizes the dialog to them and to Text
    // (no text: the label stays hidden). Set the group's caption first.
    void SetOptions(const QStringList &Options, const QString &Text);
    int ItemIndex() const;
    void SetItemIndex(int Index);

protected:
    void showEvent(QShowEvent *event) override;

private:
    QButtonGroup *m_buttons;
};

class TLoginDialog : public QDialog
{
    Q_OBJECT
public:
    explicit TLoginDialog(QWidget *owner = nullptr);

    QGroupBox *GroupBox1;
    QLabel *Label1;
    QLabel *Label2;
    QLineEdit *LoginEd;
    QLineEdit *PasswordEd;
    QCheckBox *RemembCB;
    QPushButton *OKBtn;
    QPushButton *CancelBtn;

public slots:
    void EditChange();
};

// The designed client width of TRBDialog and the text width rule: the widest option plus 48
// pixels, never narrower than Current.
int RadioDialogClientWidth(int Current, const QList<int> &OptionTextWidths);
// The text height of "0" in a font.
int DigitHeight(const QFontMetrics &Metrics);
// The radio group's height for Count options: one row of the digit height plus 15 each.
int RadioGroupHeight(int Count, int DigitHeight);

// True on OK; then Index holds the chosen option (0-based). The question of text 2322 (whether
// added files are copies or links) opens on the remembered choice and remembers the new one.
bool ChooseRadioOption(QWidget *Owner, const QString &Caption, const QString &Text,
                       const QString &GroupCaption, const QStringList &Options, int &Index);
bool ChooseRadioOptionSimple(QWidget *Owner, const QString &Caption, const QStringList &Options, int &Index);

// True on OK; then UserName, Password and Remember hold what was entered. On Cancel nothing is
// written. The remember box starts ticked when a password is passed in.
bool AskLogin(const QString &Caption, const QString &GroupCaption, QString &UserName, QString &Password,
              bool &Remember);
