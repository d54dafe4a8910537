#pragma once

// The properties dialog of one mail account: name, identities, incoming server, outgoing servers,
// spam, checking and delivery settings and the default identity's signature. It edits the
// caller's account object (so a list that shows it sees the new values) and writes everything in
// one transaction on OK; Cancel writes nothing.

#include <QDialog>

#include <functional>
#include <map>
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
class QWidget;
class TAttachmentList;
class THTMLEditFrame;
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
    THTMLEditFrame *HTMLEditFrame1;

    void FormShow();
    // Writes everything in one transaction; Done runs once it is written (the signature is read
    // from the editor, which answers later).
    void OKBtnClick(std::function<void()> Done = {});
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
    // The pictures of an identity's signature (its inline parts), loaded on first use; the
    // dialog keeps one list per identity and stores them with OK.
    TAttachmentList *SignatureImages(qint32 idIdentity);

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
    std::map<qint32, std::unique_ptr<TAttachmentList>> FSignatureImages;
    bool FFilling = false;
    bool FSignatureLoaded = false;
    bool FStoring = false;
    void loadSignature(TMailIdentity &Identity);
    void storeAccount();
};

bool ShowAccountEditor(TMailAccount &Account, QWidget *Parent = nullptr);
