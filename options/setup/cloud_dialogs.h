#pragma once

// The cloud service's three dialogs: the sign-in (TCloudLoginDialog) that tests a login before it
// closes, the module options it opens (TCloudOptionsDialog), and the set-up wizard
// (TCloudWizardDialog) whose last page stores the cloud profile without a test. Both borderless
// windows carry their own close button and a drag area. User-interface thread only.

#include "items/core/item_types.h"

#include <QDialog>

#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QStackedWidget;
class QTimer;
class TCloudLoginCheck;
class TDB;

class TCloudLoginDialog : public QDialog
{
    Q_OBJECT
public:
    explicit TCloudLoginDialog(QWidget *parent = nullptr);
    ~TCloudLoginDialog() override;

    // 0 hides the options button.
    TItemTypes ItemTypes;
    bool LocalAccount = false;
    // Set when the dialog closed to open the set-up wizard.
    bool CreateAccountChosen = false;
    // True while the login test runs.
    bool Checking() const { return FCheck != nullptr; }

    void FormShow();
    void LoginBtnClick();
    void ForgotBtnClick();
    void CreateAccBtnClick();
    void OptionsBtnClick();
    void CloseBtnClick();

    QWidget *Panel2;
    QLabel *Label1, *Label2, *Label3, *NameErrLab, *PassErrLab;
    QLineEdit *UserNameEd, *PasswordEd;
    QPushButton *LoginBtn, *ForgotBtn, *CreateAccBtn, *OptionsBtn, *CloseBtn;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void pollCheck();
    void endCheck();

    std::unique_ptr<TCloudLoginCheck> FCheck;
    QTimer *FPollTimer;
};

class TCloudOptionsDialog : public QDialog
{
    Q_OBJECT
public:
    explicit TCloudOptionsDialog(QWidget *parent = nullptr);

    QLabel *Label9, *Label1;
    QCheckBox *TasksCB, *ToDosCB, *NotesCB, *ContCB, *PassCB, *LocalAccCB;
    QPushButton *OKBtn, *CancelBtn;
};

class TCloudWizardDialog : public QDialog
{
    Q_OBJECT
public:
    TCloudWizardDialog(TDB *Database, QWidget *parent = nullptr);

    int ActivePage() const;
    void UpdateButtons();
    void NextBtnClick();
    void PrevBtnClick();
    void RunEveryCBClick();
    void RunEveryEdChange();
    void CloseBtnClick();
    void MinimizeBtnClick();
    // The id the last page stored; 0 before.
    qint32 NewProfileID() const { return FNewProfileID; }

    QWidget *Panel2;
    QLabel *Image1;
    QStackedWidget *PageControl1;
    QLineEdit *LoginEd, *PasswordEd;
    QCheckBox *TasksCB, *ToDosCB, *NotesCB, *ContCB, *PassCB, *OnStartCB, *OnExitCB, *RunEveryCB, *LocalAccCB;
    QSpinBox *RunEveryUD;
    QLabel *EndTextTT;
    QPushButton *PrevBtn, *NextBtn, *CancelBtn, *CloseBtn, *MinimizeBtn;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void CreateCloudProfile();

    TDB *FDatabase;
    qint32 FNewProfileID = 0;
};

// The common runner: the sign-in dialog on the given values; on OK they hold what the user
// entered and chose. Database serves the create-account button's wizard (none: no wizard).
bool RunCloudLoginDialog(TDB *Database, QString &UserName, QString &Password, TItemTypes &ItemTypes,
                         bool &LocalAccount, QWidget *Parent = nullptr);
// Tested credentials only, without the options button; on cancel the values stay as they were.
bool AskCloudCredentials(TDB *Database, QString &UserName, QString &Password, QWidget *Parent = nullptr);
// The sign-in for a new cloud sync: on OK stores the profile, starts it and reloads the scheduler.
bool SignInToCloud(TDB *Database, QWidget *Parent = nullptr);
bool ShowCloudOptions(TItemTypes &ItemTypes, bool &LocalAccount, QWidget *Parent = nullptr);
void ShowCloudWizard(TDB *Database, QWidget *Parent = nullptr);
