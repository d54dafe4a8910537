#pragma once

// The properties dialog of one mail account: name, identities, incoming server, outgoing servers,
// spam, checking and delivery settings and the default identity's signature. It edits the
// caller's account object (so a list that shows it sees the new values) and writes everything in
// one transaction on OK; Cancel writes nothing.

#include <QDialog>

#include <memory>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QTextEdit;
class QWidget;
class TMailAccount;
class TMailAccountList;
class TMailIdentity;
class TMailSMTPServer;
class TMailSMTPServerList;

class TAccountEditDialog : public QDialog
{
    Q_OBJECT
public:
    TAccountEditDialog(TMailAccount &Account, QWidget *parent = nullptr);
    ~TAccountEditDialog() override;

    QTabWidget *PageControl;
    QLineEdit *AccNameEd;
    QLineEdit *UserNameEd, *OrganizationEd, *EmailEd, *ReplyEd;
    QListWidget *IdentitiesLB;
    QPushButton *IdentAddBtn, *IdentEdBtn, *IdentDelBtn, *IdentDefBtn;
    QCheckBox *EmptyDelCB;
    QLabel *ImProtocolLab, *ImProtocol2Lab;
    QWidget *CredPnl;
    QLineEdit *InServEd, *InPortEd, *InLoginEd, *InPassEd;
    QComboBox *InSSLCB;
    QPushButton *ReOAuthBtn;
    QListWidget *SMTPServersLB;
    QPushButton *ServAddBtn, *ServEdBtn, *ServDelBtn, *ServSelBtn;
    QLabel *OutServLab, *OutPortLab, *OutSecLab, *OutNameLab;
    QCheckBox *SpamFilterCB, *SpamDelDaysCB;
    QSpinBox *SpamDelDaysEd;
    QPushButton *SpamOptionsBtn;
    QCheckBox *InRecAllCB, *CheckStartupCB, *CheckEveryCB, *UseIdleCB;
    QSpinBox *CheckEveryEd;
    QWidget *DeliveryGB;
    QCheckBox *LeaveCB, *RemDaysCB;
    QSpinBox *RemDaysEd;
    QCheckBox *SignatureCB;
    QTextEdit *HTMLEditFrame1;

    void FormShow();
    void OKBtnClick();
    // Sign in again: new tokens for an OAuth2 account, stored with OK.
    void GMailBtnClick();
    void InSSLCBChange();
    void UpdateCredentialsPanel();
    void FillIdentities();
    void FillServerList();
    void SMTPServersLBClick();
    void UpdateServButtons();
    void UpdateIdentButtons();
    void ServAddBtnClick();
    void ServEdBtnClick();
    void ServDelBtnClick();
    void ServSelBtnClick();
    void IdentAddBtnClick();
    void IdentEdBtnClick();
    void IdentDefBtnClick();
    void IdentDelBtnClick();
    void DefIdentityChange();
    void TabSheet3Show();
    void HTMLEdChange();
    void CheckEveryCBClick();
    void CheckEveryEdChange();
    void LeaveCBClick();
    void RemDaysCBClick();
    void RemDaysEdChange();
    void SpamDelDaysCBClick();
    void SpamDelDaysEdChange();
    void InRecAllCBClick();

    TMailSMTPServer *SelectedServer() const;
    TMailIdentity *SelectedIdentity() const;

private:
    void buildGeneralPage();
    void buildServersPage();
    void buildSpamPage();
    void buildCheckingPage();
    void buildSignaturePage();
    std::vector<TMailIdentity *> listedIdentities() const;

    TMailAccount &FAccount;
    std::unique_ptr<TMailAccountList> FAccounts;
    std::unique_ptr<TMailSMTPServerList> FServers;
    bool FFilling = false;
    bool FSignatureLoaded = false;
};

bool ShowAccountEditor(TMailAccount &Account, QWidget *Parent = nullptr);
