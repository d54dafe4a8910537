#include "modules/mailsetup/account_wizard.h"

#include "app/core/language.h"
#include "app/core/progress_status.h"
#include "app/widgets/wizard_frame.h"
#include "db/db_connection.h"
#include "mail/discovery/check_thread.h"
#include "mail/discovery/cred_check_thread.h"
#include "mail/discovery/server_probes.h"
#include "mail/engine/mail_thread.h"
#include "mail/model/mail_account.h"
#include "mail/model/mail_account_list.h"
#include "mail/model/mail_identities.h"
#include "modules/mailsetup/mail_setup_hooks.h"
#include "modules/mailsetup/mail_setup_logic.h"
#include "modules/mailsetup/mail_sign_in.h"
#include "modules/mailsetup/mail_wizard_log.h"
#include "modules/mailsetup/server_identity_dialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr int txtCaption = 6500;
constexpr int PageCaptions[] = {6501, 6505, 6507, 6508};
constexpr int PageCount = 4;
constexpr int txtName = 652, txtEmail = 6407, txtExplainName = 6502, txtExplainEmail = 6503;
constexpr int txtProtocol = 6506, txtServer = 6411, txtLogin = 6413, txtPassword = 91, txtSecurity = 6433;
constexpr int txtPort = 1499, txtAppPassword = 4261, txtNeedsAuth = 6415;
constexpr int txtAccountName = 6403, txtCheckNow = 6509, txtGlobalFolders = 6510, txtExplainGlobal = 6511;
constexpr int txtSetUpPGP = 6512, txtExplainPGP = 6513;
constexpr int txtBack = 14, txtNext = 15, txtFinish = 16, txtCancel = 11;
constexpr int txtNoRestAPI = 6516;
// The protocol entry of a hosted mailbox reached through the Graph protocol.
constexpr int GraphProtocolCode = 5;
// The scopes a mail sign-in needs granted: the mail protocols and the account's address.
constexpr int txtSearching = 6648, txtChecking = 6665, txtNoDomain = 6646, txtWarningCaption = 81;
constexpr int txtOffline = 6645, txtRefused = 6649, txtErrorCaption = 80, txtContinueUnchecked = 6654;

// Consumer mail domains whose provider is known without asking the network.
struct TKnownDomain
{
    const char *Domain;
    int Kind;
};
constexpr TKnownDomain KnownDomains[] = {
    {"yahoo.com", mpkYahoo},        {"gmail.com", mpkGoogle},    {"outlook.com", mpkOutlookCom},
    {"hotmail.com", mpkOutlookCom}, {"live.com", mpkOutlookCom},
};

int knownKind(const QString &Address)
{
    const QString domain = Address.section(QLatin1Char('@'), 1).toLower();
    for (const TKnownDomain &d : KnownDomains)
        if (domain == QLatin1String(d.Domain))
            return d.Kind;
    return 0;
}

QLabel *explanation(int Text, QWidget *Parent)
{
    auto *label = new QLabel(LangText(Text), Parent);
    label->setWordWrap(true);
    return label;
}

// Typing "name@" in a login field while the address begins with it fills in the address.
void completeOnAt(QLineEdit *Login, const QLineEdit *Email)
{
    QObject::connect(Login, &QLineEdit::textEdited, Login, [Login, Email](const QString &text) {
        const QString completed = CompleteLogin(text, Email->text().trimmed());
        if (completed != text)
            Login->setText(completed);
    });
}

// A worker whose report is no longer wanted (or is running now) frees itself once it has ended, so
// neither the wizard nor the report waits for a probe in flight.
template <class Thread> void dropThread(std::unique_ptr<Thread> &Owned)
{
    if (!Owned)
        return;
    Thread *thread = Owned.release();
    QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    if (thread->isFinished())
        thread->deleteLater();
}

} // namespace

TAccountWizardDialog::TAccountWizardDialog(TMailAccount &Account, QWidget *parent)
    : QDialog(parent), FAccount(Account)
{
    setObjectName(QStringLiteral("TAccountWizardDialog"));
    setWindowTitle(LangText(txtCaption));
    StepsLB = NewWizardStepList(this, 170, [this] { return ActivePage(); });
    for (int caption : PageCaptions)
        new QListWidgetItem(LangText(caption), StepsLB);
    Pages = new QStackedWidget(this);
    Pages->setObjectName(QStringLiteral("Pages"));
    buildPages();
    PrevBtn = new QPushButton(LangText(txtBack), this);
    PrevBtn->setObjectName(QStringLiteral("PrevBtn"));
    NextBtn = new QPushButton(LangText(txtNext), this);
    NextBtn->setObjectName(QStringLiteral("NextBtn"));
    NextBtn->setDefault(true);
    CancelBtn = new QPushButton(LangText(txtCancel), this);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    CancelTimer = new QTimer(this);
    CancelTimer->setInterval(10);
    connect(CancelTimer, &QTimer::timeout, this, [this] { cancelTimerTimer(); });
    connect(PrevBtn, &QPushButton::clicked, this, [this] { PrevBtnClick(); });
    connect(NextBtn, &QPushButton::clicked, this, [this] { NextBtnClick(); });
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);

    LayOutWizard(this, StepsLB, Pages, PrevBtn, NextBtn, CancelBtn);
    resize(640, 420);
    goToPage(0);
}

TAccountWizardDialog::~TAccountWizardDialog()
{
    // A late report must not reach a closed wizard.
    if (FCheck)
        FCheck->Cancel();
    if (FCred)
        FCred->Abandon();
    dropThread(FCheck);
    dropThread(FCred);
    if (FBusy)
        CloseStatus();
}

void TAccountWizardDialog::buildPages()
{
    auto *page1 = new QWidget;
    auto *l1 = new QVBoxLayout(page1);
    l1->addWidget(NewWizardHeading(LangText(PageCaptions[0]), page1));
    l1->addWidget(explanation(txtExplainName, page1));
    auto *f1 = new QFormLayout;
    NameEd = NamedEdit(page1, "NameEd");
    EmailEd = NamedEdit(page1, "EmailEd");
    f1->addRow(LangText(txtName), NameEd);
    f1->addRow(LangText(txtEmail), EmailEd);
    l1->addLayout(f1);
    l1->addWidget(explanation(txtExplainEmail, page1));
    l1->addStretch();
    Pages->addWidget(page1);

    auto *page2 = new QWidget;
    auto *l2 = new QVBoxLayout(page2);
    l2->addWidget(NewWizardHeading(LangText(PageCaptions[1]), page2));
    auto *f2 = new QFormLayout;
    ProtocolCB = new QComboBox(page2);
    ProtocolCB->setObjectName(QStringLiteral("ProtocolCB"));
    InServEd = NamedEdit(page2, "InServEd");
    InLoginEd = NamedEdit(page2, "InLoginEd");
    InPassEd = NamedEdit(page2, "InPassEd", true);
    InSSLCB = SecurityCombo(page2, "InSSLCB");
    InPortEd = NamedEdit(page2, "InPortEd");
    f2->addRow(LangText(txtProtocol), ProtocolCB);
    f2->addRow(LangText(txtServer), InServEd);
    f2->addRow(LangText(txtLogin), InLoginEd);
    f2->addRow(LangText(txtPassword), InPassEd);
    f2->addRow(LangText(txtSecurity), InSSLCB);
    f2->addRow(LangText(txtPort), InPortEd);
    l2->addLayout(f2);
    YahooPassLab = new QLabel(
        QStringLiteral("<a href=\"#\">%1</a>").arg(LangText(txtAppPassword).toHtmlEscaped()), page2);
    YahooPassLab->setObjectName(QStringLiteral("YahooPassLab"));
    YahooPassLab->setCursor(Qt::PointingHandCursor);
    YahooPassLab->hide();
    l2->addWidget(YahooPassLab);
    GooglePan = new QWidget(page2);
    GooglePan->setObjectName(QStringLiteral("GooglePan"));
    auto *gl = new QVBoxLayout(GooglePan);
    TagText1 = new QLabel(GooglePan);
    TagText1->setObjectName(QStringLiteral("TagText1"));
    TagText1->setWordWrap(true);
    gl->addWidget(TagText1);
    GooglePan->hide();
    l2->addWidget(GooglePan);
    l2->addStretch();
    Pages->addWidget(page2);

    auto *page3 = new QWidget;
    auto *l3 = new QVBoxLayout(page3);
    l3->addWidget(NewWizardHeading(LangText(PageCaptions[2]), page3));
    auto *f3 = new QFormLayout;
    OutServCB = new QComboBox(page3);
    OutServCB->setObjectName(QStringLiteral("OutServCB"));
    OutServCB->setEditable(true);
    OutAuthCB = new QCheckBox(LangText(txtNeedsAuth), page3);
    OutAuthCB->setObjectName(QStringLiteral("OutAuthCB"));
    OutLoginEd = NamedEdit(page3, "OutLoginEd");
    OutPassEd = NamedEdit(page3, "OutPassEd", true);
    OutSSLCB = SecurityCombo(page3, "OutSSLCB");
    OutPortEd = NamedEdit(page3, "OutPortEd");
    f3->addRow(LangText(txtServer), OutServCB);
    f3->addRow(OutAuthCB);
    f3->addRow(LangText(txtLogin), OutLoginEd);
    f3->addRow(LangText(txtPassword), OutPassEd);
    f3->addRow(LangText(txtSecurity), OutSSLCB);
    f3->addRow(LangText(txtPort), OutPortEd);
    l3->addLayout(f3);
    l3->addStretch();
    Pages->addWidget(page3);

    auto *page4 = new QWidget;
    auto *l4 = new QVBoxLayout(page4);
    l4->addWidget(NewWizardHeading(LangText(PageCaptions[3]), page4));
    auto *f4 = new QFormLayout;
    AccNameEd = NamedEdit(page4, "AccNameEd");
    f4->addRow(LangText(txtAccountName), AccNameEd);
    l4->addLayout(f4);
    CheckMailNowCB = new QCheckBox(LangText(txtCheckNow), page4);
    CheckMailNowCB->setObjectName(QStringLiteral("CheckMailNowCB"));
    CheckMailNowCB->setChecked(true);
    UseGlobalFoldCB = new QCheckBox(LangText(txtGlobalFolders), page4);
    UseGlobalFoldCB->setObjectName(QStringLiteral("UseGlobalFoldCB"));
    PGPCB = new QCheckBox(LangText(txtSetUpPGP), page4);
    PGPCB->setObjectName(QStringLiteral("PGPCB"));
    l4->addWidget(CheckMailNowCB);
    l4->addWidget(UseGlobalFoldCB);
    l4->addWidget(explanation(txtExplainGlobal, page4));
    l4->addWidget(PGPCB);
    l4->addWidget(explanation(txtExplainPGP, page4));
    l4->addStretch();
    Pages->addWidget(page4);

    InSSLCB->setCurrentIndex(2);
    OutSSLCB->setCurrentIndex(2);
    connect(ProtocolCB, qOverload<int>(&QComboBox::activated), this, [this] { UpdateMailParams(true); });
    connect(InSSLCB, qOverload<int>(&QComboBox::activated), this, [this] { InSSLCBChange(); });
    connect(OutSSLCB, qOverload<int>(&QComboBox::activated), this, [this] { OutSSLCBChange(); });
    connect(OutAuthCB, &QCheckBox::toggled, this, [this](bool on) {
        OutLoginEd->setEnabled(on);
        OutPassEd->setEnabled(on);
    });
    completeOnAt(InLoginEd, EmailEd);
    completeOnAt(OutLoginEd, EmailEd);
}

int TAccountWizardDialog::ActivePage() const
{
    return Pages->currentIndex();
}

int TAccountWizardDialog::ProtocolCode() const
{
    return ProtocolCB->currentIndex() >= 0 ? ProtocolCB->currentData().toInt() : 1;
}

void TAccountWizardDialog::goToPage(int Page)
{
    Pages->setCurrentIndex(qBound(0, Page, PageCount - 1));
    StepsLB->viewport()->update();
    UpdateButtons();
}

void TAccountWizardDialog::UpdateButtons()
{
    const int page = ActivePage();
    PrevBtn->setEnabled(!FBusy && page > 0);
    NextBtn->setEnabled(!FBusy);
    NextBtn->setText(LangText(page == PageCount - 1 ? txtFinish : txtNext));
}

void TAccountWizardDialog::NextBtnClick()
{
    if (FBusy)
        return;
    switch (ActivePage()) {
    case 0: {
        const QString address = EmailEd->text().trimmed();
        YahooPassLab->setVisible(address.contains(QStringLiteral("@yahoo.com")));
        FBusy = true;
        UpdateButtons();
        OpenStatusWithText(LangText(txtCaption), LangText(txtSearching), true);
        CancelTimer->start();
        StartDiscovery(address);
        break;
    }
    case 1:
        if (GooglePan->isHidden())
            startCredentialCheck(true);
        else
            signInStep();
        break;
    case 2:
        startCredentialCheck(false);
        break;
    default:
        FinishAccount();
    }
}

void TAccountWizardDialog::PrevBtnClick()
{
    if (!FBusy && ActivePage() > 0)
        goToPage(ActivePage() - (GooglePan->isVisible() && ActivePage() == PageCount - 1 ? 2 : 1));
}

void TAccountWizardDialog::StartDiscovery(const QString &Address)
{
    const QString address = Address.toLower();
    FKind = knownKind(address);
    UpdateMailParams(false);
    if (FKind != 0) {
        DiscoveryDone(FKind, {});
        return;
    }
    FServers.clear();
    WizardLogAdd(QStringLiteral("Looking for the servers of ") + MailDomainOf(address));
    TDiscoveryHooks hooks =
        MailSetupHooks().MakeDiscovery ? MailSetupHooks().MakeDiscovery() : MailSetupHooks().Discovery;
    if (!hooks.Probe)
        hooks.Probe = [](quint8 Kind, const QString &Host, int Port, int Security) {
            switch (Kind) {
            case 0:
                return ProbeIMAPServer(Host, Port, Security);
            case 1:
                return ProbePOP3Server(Host, Port, Security);
            default:
                return ProbeSMTPServer(Host, Port, Security);
            }
        };
    FCheck = std::make_unique<TCheckThread>(
        address, MailSetupHooks().DetectProvider, hooks,
        [this](TMailProviderKind kind, const TMailServerList &servers) { DiscoveryDone(kind, servers); });
    FCheck->start();
}

void TAccountWizardDialog::cancelTimerTimer()
{
    if (StatusCancelled()) {
        CancelTimer->stop();
        if (FCheck) {
            // The thread stops at its next check and its own report is dropped.
            FCheck->Cancel();
            DiscoveryDone(mpkUnknown, {});
        }
    } else if (!FBusy) {
        CancelTimer->stop();
    }
}

void TAccountWizardDialog::DiscoveryDone(int Kind, const TMailServerList &Servers)
{
    CancelTimer->stop();
    CloseStatus();
    FBusy = false;
    FKind = Kind;
    FServers = Servers;
    dropThread(FCheck);
    WizardLogAdd(QStringLiteral("Provider kind %1, %2 servers found").arg(Kind).arg(Servers.size()));
    for (const TMailServer &server : Servers)
        WizardLogAdd(QStringLiteral("Server kind %1: %2:%3, security %4")
                         .arg(QString::number(server.kind), server.host, QString::number(server.port),
                              QString::number(server.security)));
    if (Kind == mpkNoDomain) {
        // Cancel goes back to the address; only the button that says so goes on without a check.
        const QString domain = EmailEd->text().trimmed().section(QLatin1Char('@'), 1);
        if (MailSetupAsk(this, LangText(txtNoDomain).replace(QStringLiteral("%s"), domain), txtWarningCaption,
                         QMessageBox::Warning, QMessageBox::Ignore | QMessageBox::Cancel,
                         {{QMessageBox::Ignore, txtContinueUnchecked}, {QMessageBox::Cancel, txtCancel}}) !=
            QMessageBox::Ignore) {
            EmailEd->setFocus();
            EmailEd->setCursorPosition(EmailEd->text().size());
            UpdateButtons();
            return;
        }
    }
    if (Kind == mpkZohoPro || Kind == mpkZohoProEU || Kind == mpkZoho)
        YahooPassLab->show();
    ProtocolCB->clear();
    for (const TWizardProtocol &p : WizardProtocols(Kind))
        ProtocolCB->addItem(p.Label, p.Code);
    ProtocolCB->setCurrentIndex(WizardPreselectedProtocol(Kind));
    UpdateMailParams(true);
    goToPage(1);
}

void TAccountWizardDialog::UpdateMailParams(bool FromProtocolList)
{
    const int code = ProtocolCode();
    GooglePan->setVisible(FKind != 0 && code > 1);
    const bool ownServers = FKind == 0 || code < 2;
    InServEd->setEnabled(ownServers);
    InLoginEd->setEnabled(ownServers);
    InPassEd->setEnabled(ownServers);
    const QString address = EmailEd->text().trimmed();
    AccNameEd->setText(address);
    const QString domain = ProviderSectionName(FKind, address);
    const bool pop3 = code % 2 == 0;
    const TProviderSection section = MailSetupHooks().ProviderSection
                                         ? MailSetupHooks().ProviderSection(domain.toLower())
                                         : ProviderSectionOf(domain);
    if (!section.Found) {
        InSSLCBChange();
        const int in = FindServer(FServers, pop3 ? 1 : 0, InSSLCB->currentIndex());
        if (in >= 0) {
            InServEd->setText(FServers[size_t(in)].host);
            InPortEd->setText(QString::number(FServers[size_t(in)].port));
        } else {
            InServEd->setText(QStringLiteral("mail.") + domain);
        }
        InLoginEd->setText(address);
        OutSSLCBChange();
        const int out = FindServer(FServers, 2, OutSSLCB->currentIndex());
        if (out >= 0) {
            OutServCB->setEditText(FServers[size_t(out)].host);
            OutPortEd->setText(QString::number(FServers[size_t(out)].port));
        } else {
            OutServCB->setEditText(SmtpHostFromIncoming(InServEd->text()));
        }
        OutLoginEd->setText(address);
    } else {
        const TWizardServers s = ServersFromProviderSection(section, pop3, address, domain);
        InSSLCB->setCurrentIndex(s.InSSL);
        InPortEd->setText(QString::number(s.InPort));
        InServEd->setText(s.InHost);
        InLoginEd->setText(s.InLogin);
        OutServCB->setEditText(s.OutHost);
        OutSSLCB->setCurrentIndex(s.OutSSL);
        OutPortEd->setText(QString::number(s.OutPort));
        OutLoginEd->setText(s.OutLogin);
        if (FromProtocolList && FKind == 0)
            FKind = mpkKnownSettings;
    }
    OutAuthCB->setChecked(true);
}

void TAccountWizardDialog::InSSLCBChange()
{
    InPortEd->setText(QString::number(DefaultIncomingPort(ProtocolCode() % 2 == 0, InSSLCB->currentIndex())));
}

void TAccountWizardDialog::OutSSLCBChange()
{
    OutPortEd->setText(QString::number(DefaultOutgoingPort(OutSSLCB->currentIndex())));
}

void TAccountWizardDialog::signInStep()
{
    FBusy = true;
    UpdateButtons();
    const TMailSignIn signIn = SignInMailAccount(FKind, EmailEd->text().trimmed());
    FBusy = false;
    UpdateButtons();
    switch (signIn.Outcome) {
    case TMailSignIn::NoCode:
        // The page stays as it was and the user may try again.
        return;
    case TMailSignIn::NoRestAPISupport:
        // The mailbox cannot be reached through the Graph protocol: offer the first protocol of
        // the list (the mail protocols of the same sign-in) and go on with it.
        if (ProtocolCode() == GraphProtocolCode) {
            if (MailSetupAsk(this, LangText(txtNoRestAPI), txtErrorCaption, QMessageBox::Critical,
                             QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes) {
                ProtocolCB->setCurrentIndex(0);
                NextBtnClick();
            }
            return;
        }
        MailSetupAsk(this, signIn.Error, txtErrorCaption, QMessageBox::Critical);
        return;
    case TMailSignIn::Failed:
        if (!signIn.Refusal.isEmpty() || !signIn.Error.isEmpty())
            MailSetupAsk(this, signIn.Refusal.isEmpty() ? signIn.Error : signIn.Refusal, txtErrorCaption,
                         QMessageBox::Critical);
        return;
    case TMailSignIn::SignedIn:
        break;
    }
    // The refresh token is the account's secret: it is stored only through the account object.
    InLoginEd->setText(QLatin1String(OAuthLoginName));
    InPassEd->setText(signIn.RefreshToken);
    OutAuthCB->setChecked(true);
    OutLoginEd->setText(QLatin1String(OAuthLoginName));
    OutPassEd->setText(signIn.RefreshToken);
    goToPage(PageCount - 1);
}

void TAccountWizardDialog::startCredentialCheck(bool IncomingPage)
{
    TCredCheckInput input;
    input.IncomingPage = IncomingPage;
    input.IncomingIMAP = ProtocolCode() % 2 == 1;
    input.InHost = InServEd->text().trimmed();
    input.InPort = PortFromText(InPortEd->text(), DefaultIncomingPort(!input.IncomingIMAP, 0));
    input.InMode = InSSLCB->currentIndex();
    input.InLogin = InLoginEd->text();
    input.InPassword = InPassEd->text();
    input.OutHost = OutServCB->currentText().trimmed();
    input.OutPort = PortFromText(OutPortEd->text(), 25);
    input.OutMode = OutSSLCB->currentIndex();
    if (OutAuthCB->isChecked()) {
        input.OutLogin = OutLoginEd->text();
        input.OutPassword =
            OutPassEd->text().isEmpty() && IncomingPage ? InPassEd->text() : OutPassEd->text();
    }
    // The outgoing page is first filled with the incoming password, as most providers use one.
    if (IncomingPage && OutPassEd->text().isEmpty())
        OutPassEd->setText(InPassEd->text());
    FBusy = true;
    UpdateButtons();
    // Hosts and logins only: the passwords stay out of the log.
    WizardLogAdd(QStringLiteral("Checking the logins: %1 at %2:%3, %4 at %5:%6")
                     .arg(input.InLogin, input.InHost, QString::number(input.InPort), input.OutLogin,
                          input.OutHost, QString::number(input.OutPort)));
    OpenStatusWithText(LangText(txtCaption), LangText(txtChecking), false);
    FCred = std::make_unique<TCredCheckThread>(input, [this, IncomingPage](const TCredCheckResult &result) {
        credentialsChecked(IncomingPage, result);
    });
    FCred->start();
}

void TAccountWizardDialog::credentialsChecked(bool IncomingPage, const TCredCheckResult &Result)
{
    CloseStatus();
    FBusy = false;
    dropThread(FCred);
    UpdateButtons();
    WizardLogAdd(QStringLiteral("Logins checked: incoming %1, outgoing %2, not reachable %3")
                     .arg(int(Result.IncomingAccepted))
                     .arg(int(Result.OutgoingAccepted))
                     .arg(int(Result.NotReachable)));
    const bool offline = NoInternetFlag.load();
    if (offline && MailSetupAsk(this, LangText(txtOffline), txtErrorCaption, QMessageBox::Critical,
                                QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return;
    // Which server gave no answer and why, in the words a mail run of an account would use.
    const auto tellUnreachable = [this, &Result] {
        WizardLogAdd(QStringLiteral("No answer from %1:%2: %3")
                         .arg(Result.UnreachableHost, QString::number(Result.UnreachablePort),
                              Result.Unreachable.Text));
        MailSetupAsk(this,
                     UnreachableServerText(Result.UnreachableHost, Result.UnreachablePort,
                                           Result.Unreachable.Cause,
                                           ReadableErrorText(Result.Unreachable.Text)),
                     txtErrorCaption, QMessageBox::Critical);
    };
    if (IncomingPage) {
        if (Result.NotReachable && !Result.IncomingAccepted && !offline) {
            tellUnreachable();
        } else if (Result.IncomingAccepted || offline) {
            if (!Result.ShortInLogin.isEmpty())
                InLoginEd->setText(Result.ShortInLogin);
            if (!Result.OutgoingAccepted || offline) {
                goToPage(2);
            } else {
                if (!Result.ShortOutLogin.isEmpty())
                    OutLoginEd->setText(Result.ShortOutLogin);
                goToPage(3);
            }
        } else {
            MailSetupAsk(this, LangText(txtRefused), txtErrorCaption, QMessageBox::Critical);
        }
        return;
    }
    if (Result.NotReachable && !offline) {
        tellUnreachable();
    } else if (Result.OutgoingAccepted || offline) {
        if (!Result.ShortOutLogin.isEmpty())
            OutLoginEd->setText(Result.ShortOutLogin);
        goToPage(3);
    } else {
        MailSetupAsk(this, LangText(txtRefused), txtErrorCaption, QMessageBox::Critical);
    }
}

void TAccountWizardDialog::FinishAccount()
{
    const QString address = EmailEd->text().trimmed();
    FAccount.SetName(AccNameEd->text());
    TMailIdentity *identity = FAccount.DefIdentity();
    identity->SetidAccount(FAccount.idAccount());
    identity->SetUserName(NameEd->text().trimmed());
    identity->SetEmail(address);
    int protocol = ProtocolCode() % 2;
    FAccount.SetInServer(InServEd->text().trimmed());
    FAccount.SetInSSL(qint8(qMax(0, InSSLCB->currentIndex())));
    FAccount.SetInPort(quint16(PortFromText(InPortEd->text(), DefaultIncomingPort(protocol == 0, 0))));
    FAccount.SetInLogin(InLoginEd->text());
    FAccount.SetInPass(InPassEd->text());
    TMailSMTPServer *server = FAccount.OutServer();
    server->SetServer(OutServCB->currentText().trimmed());
    server->SetSSL(qint8(qMax(0, OutSSLCB->currentIndex())));
    server->SetPort(quint16(PortFromText(OutPortEd->text(), 25)));
    if ((FKind == mpkOutlookCom || FKind == mpkOffice365) && ProtocolCode() == GraphProtocolCode) {
        protocol = 2;
        server->SetSSL(1);
        server->SetPort(587);
    }
    FAccount.SetInProtocol(qint8(protocol));
    if (OutAuthCB->isChecked()) {
        server->SetLogin(OutLoginEd->text());
        server->SetPass(OutPassEd->text());
        if (server->Login() == QLatin1String(OAuthLoginName))
            server->SetDisplayLogin(address);
    } else {
        server->SetLogin(QString());
        server->SetPass(QString());
    }
    if (FKind == mpkYahoo || protocol == 2) {
        FAccount.SetUseIdle(false);
        FAccount.SetCheckEvery(10);
    }
    const bool global = protocol == 0 && UseGlobalFoldCB->isChecked();
    FAccount.SetUseGlobalFolders(global);
    if (global)
        FAccount.List()->GlobalFolders();

    {
        TWriteTransaction transaction(*FAccount.DB(), 1);
        FAccount.Store(true);
        FAccount.Identities().Store(true);
        FAccount.SMTPServers().Store(true);
        if (protocol == 0) {
            FAccount.CreateDefaultFolders();
            FAccount.StoreFolders(true);
            FAccount.Store(true);
        }
        transaction.Commit();
    }
    MailSetupCall(MailSetupHooks().RefreshMailModule);
    if (MailSetupHooks().RestartAutoMailCheck)
        MailSetupHooks().RestartAutoMailCheck(*FAccount.DB());
    if (CheckMailNowCB->isChecked() && MailSetupHooks().CheckAccountMail)
        MailSetupHooks().CheckAccountMail(FAccount);
    if (PGPCB->isChecked() && MailSetupHooks().ShowPGPWizard)
        MailSetupHooks().ShowPGPWizard(FAccount.DB(), this);
    MailSetupCall(MailSetupHooks().UpdateJumpList);
    accept();
}

bool RunAccountWizard(TMailAccount &Account, QWidget *Parent)
{
    TAccountWizardDialog wizard(Account, Parent);
    return wizard.exec() == QDialog::Accepted;
}

bool RunNewAccountWizard(TDB *Database, QWidget *Parent)
{
    TMailAccountList accounts(Database);
    accounts.LoadAll();
    return RunAccountWizard(*accounts.AddNew(), Parent);
}
