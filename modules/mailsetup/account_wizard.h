#pragma once

// The account wizard: a name and an address are enough; it finds out who hosts the address,
// proposes the incoming and outgoing servers, checks the logins and stores the account, its
// default identity and its outgoing server in one transaction on Finish. Discovery and the
// credential check run on worker threads; a report that arrives after a cancel or after the
// wizard closed is dropped.

#include "mail/discovery/mail_discovery.h"

#include <QDialog>

#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QStackedWidget;
class QTimer;
class TCheckThread;
class TCredCheckThread;
class TDB;
class TMailAccount;
class TMailAccountList;
struct TCredCheckResult;

class TAccountWizardDialog : public QDialog
{
    Q_OBJECT
public:
    TAccountWizardDialog(TMailAccount &Account, QWidget *parent = nullptr);
    ~TAccountWizardDialog() override;

    QListWidget *StepsLB;
    QStackedWidget *Pages;
    QLineEdit *NameEd, *EmailEd;
    QComboBox *ProtocolCB;
    QLineEdit *InServEd, *InLoginEd, *InPassEd, *InPortEd;
    QComboBox *InSSLCB;
    QLabel *YahooPassLab;
    QWidget *GooglePan;
    QLabel *TagText1;
    QComboBox *OutServCB;
    QLineEdit *OutLoginEd, *OutPassEd, *OutPortEd;
    QCheckBox *OutAuthCB;
    QComboBox *OutSSLCB;
    QLineEdit *AccNameEd;
    QCheckBox *CheckMailNowCB, *UseGlobalFoldCB, *PGPCB;
    QPushButton *PrevBtn, *NextBtn, *CancelBtn;
    QTimer *CancelTimer;

    int ActivePage() const;
    TMailAccount &Account() const { return FAccount; }
    int Kind() const { return FKind; }
    bool Busy() const { return FBusy; }
    int ProtocolCode() const;

    void NextBtnClick();
    void PrevBtnClick();
    void StartDiscovery(const QString &Address);
    void DiscoveryDone(int Kind, const TMailServerList &Servers);
    void UpdateMailParams(bool FromProtocolList);
    void InSSLCBChange();
    void OutSSLCBChange();
    void UpdateButtons();
    void FinishAccount();

private:
    void goToPage(int Page);
    void startCredentialCheck(bool IncomingPage);
    // The provider sign-in of an OAuth2 account: code, tokens, then the last page.
    void signInStep();
    void credentialsChecked(bool IncomingPage, const TCredCheckResult &Result);
    void cancelTimerTimer();
    void buildPages();

    TMailAccount &FAccount;
    int FKind = 0;
    bool FBusy = false;
    TMailServerList FServers;
    std::unique_ptr<TCheckThread> FCheck;
    std::unique_ptr<TCredCheckThread> FCred;
};

// The accounts list's Add: the wizard on an account object the caller made.
bool RunAccountWizard(TMailAccount &Account, QWidget *Parent = nullptr);
// Everywhere else: a new account of the database; true when one was stored.
bool RunNewAccountWizard(TDB *Database, QWidget *Parent = nullptr);
