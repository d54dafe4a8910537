#pragma once

// The dialog that asks for a new database password, typed twice, and the cipher of the text
// columns. Two empty fields remove the password. User-interface thread only.

#include "app/widgets/base_forms.h"

class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The enabled states of the two buttons for the two typed texts.
struct TNewPassButtons
{
    bool OK = false;
    bool Clear = false;
};
TNewPassButtons NewPassButtons(const QString &Password, const QString &Confirm);

class TNewPassDialog : public TParentModalForm
{
    Q_OBJECT
public:
    explicit TNewPassDialog(QWidget *owner = nullptr);

    // Password only: the cipher group is disabled and the form shows the notice and the password
    // part alone.
    void SetPasswordOnly();
    // The cipher chosen: its number (TABSCryptoAlgorithm), -1 in the password-only form.
    void SetCipher(int Algorithm);
    int Cipher() const;

    QLabel *Label4;
    QFrame *Panel1;
    QLabel *Label1;
    QLineEdit *PasswordEd;
    QLabel *Label2;
    QLineEdit *ConfirmPassEd;
    QGroupBox *GroupBox1;
    QLabel *Label3;
    QComboBox *EncryptCB;
    QWidget *Panel2;
    QPushButton *OKBtn;
    QPushButton *CancelBtn;
    QPushButton *ClearBtn;

public slots:
    void PasswordEdChange();
    void ClearBtnClick();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    // The notice's share of the form's height, above the form's own layout.
    int FNoticeHeight = 0;
};

// Password: the current one in, the new one out (empty: remove it). Algorithm: the cipher number
// in and out (only the ciphers offered for a new password can come out); below 0 the dialog asks
// for the password only and returns -1. On Cancel both stay unchanged.
bool AskNewDatabasePassword(QString &Password, int &Algorithm, QWidget *Owner = nullptr);
