/*
 * Fills two modal forms from an object the caller passes in and writes the controls back into it
 * on OK. Each constructor builds the controls, wires the signals and then loads the values through
 * FormShow; OKBtnClick is the way back. The server form writes everything at once, while the
 * identity form may have to wait for its HTML editor, so it closes from a callback.
 */
#include "modules/mailsetup/server_identity_dialogs.h"

#include "app/core/language.h"
#include "mail/model/mail_identities.h"
#include "modules/mailsetup/mail_setup_logic.h"
#include "modules/message/html_edit_frame.h"
#include "ui/richtext/html/web_browser.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int txtServerCaption = 6432;
constexpr int txtIdentityCaption = 6501;
constexpr int txtServer = 6411, txtPort = 1499, txtSecurity = 6433, txtSecurityChoices = 6434;
constexpr int txtNeedsAuth = 6415, txtLogin = 6413, txtPassword = 91;
constexpr int txtName = 652, txtOrganization = 6406, txtEmail = 6407, txtReply = 6408;
constexpr int txtOutServer = 6444, txtAccountServer = 6445, txtUseSignature = 6426, txtReadReceipt = 6439;
constexpr int txtOK = 10, txtCancel = 11;

// Cancel is wired here but OK is not: each dialog connects accepted itself, because its values
// must be written before accept() ends the dialog.
QDialogButtonBox *okCancel(QDialog *Dialog)
{
    auto *box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Dialog);
    box->button(QDialogButtonBox::Ok)->setText(LangText(txtOK));
    box->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("OKBtn"));
    box->button(QDialogButtonBox::Cancel)->setText(LangText(txtCancel));
    box->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("CancelBtn"));
    QObject::connect(box, &QDialogButtonBox::rejected, Dialog, &QDialog::reject);
    return box;
}

// Labels a server that signs in with a token by its service and display login, as FormShow lists
// it; services other than the two named fall under the general prefix.
QString oauthServerText(const TMailSMTPServer &Server)
{
    switch (Server.OAuthService()) {
    case mosGoogle:
        return QStringLiteral("Google Mail - ") + Server.DisplayLogin();
    case mosOutlook:
        return QStringLiteral("Outlook Mail - ") + Server.DisplayLogin();
    default:
        return QStringLiteral("OAuth Mail - ") + Server.DisplayLogin();
    }
}

} // namespace

// The position of an entry is its value: FormShow selects by SSL() and OKBtnClick stores
// currentIndex(), so the lines of the text must stay in the order of the numbers the server
// stores.
QComboBox *SecurityCombo(QWidget *Parent, const char *Name)
{
    auto *combo = new QComboBox(Parent);
    combo->setObjectName(QLatin1String(Name));
    // A list text comes back with its entries on lines of their own.
    combo->addItems(LangText(txtSecurityChoices).split(QChar(13)));
    return combo;
}

QLineEdit *NamedEdit(QWidget *Parent, const char *Name, bool Password)
{
    auto *edit = new QLineEdit(Parent);
    edit->setObjectName(QLatin1String(Name));
    if (Password)
        edit->setEchoMode(QLineEdit::Password);
    return edit;
}

void SignatureHTMLOf(THTMLEditFrame *Editor, bool SignatureOn, std::function<void(const QString &Html)> Done)
{
    // The answer to IsEmpty can come after the editor is destroyed; the guarded pointer is then
    // null and Done is dropped.
    QPointer<THTMLEditFrame> editor(Editor);
    if (SignatureOn) {
        Editor->GetHTML(Done);
        return;
    }
    Editor->IsEmpty([editor, Done](bool Empty) {
        if (!editor)
            return;
        if (Empty)
            Done(QString());
        else
            editor->GetHTML(Done);
    });
}

TSMTPServerDialog::TSMTPServerDialog(TMailSMTPServer &Server, QWidget *parent)
    : QDialog(parent), FServer(Server)
{
    setObjectName(QStringLiteral("TSMTPServerDialog"));
    setWindowTitle(LangText(txtServerCaption));
    auto *form = new QFormLayout;
    ServEd = NamedEdit(this, "ServEd");
    PortEd = NamedEdit(this, "PortEd");
    SSLCB = SecurityCombo(this, "SSLCB");
    AuthCB = new QCheckBox(LangText(txtNeedsAuth), this);
    AuthCB->setObjectName(QStringLiteral("AuthCB"));
    form->addRow(LangText(txtServer), ServEd);
    form->addRow(LangText(txtSecurity), SSLCB);
    form->addRow(LangText(txtPort), PortEd);
    form->addRow(AuthCB);
    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    auto *panel = new QFormLayout(Panel1);
    panel->setContentsMargins(20, 0, 0, 0);
    LoginEd = NamedEdit(Panel1, "LoginEd");
    PassEd = NamedEdit(Panel1, "PassEd", true);
    panel->addRow(LangText(txtLogin), LoginEd);
    panel->addRow(LangText(txtPassword), PassEd);
    form->addRow(Panel1);
    auto *top = new QVBoxLayout(this);
    top->addLayout(form);
    auto *buttons = okCancel(this);
    top->addWidget(buttons);
    // The values go into FServer before accept(), so whoever gets Accepted from exec() already
    // sees them.
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        OKBtnClick();
        accept();
    });
    // activated and clicked report a user's action, not a change made in code. FormShow can
    // therefore select the stored security without the default port being put in: a server stored
    // with port 2525 still shows 2525.
    connect(SSLCB, qOverload<int>(&QComboBox::activated), this, [this] { SSLCBChange(); });
    connect(AuthCB, &QCheckBox::clicked, this, [this] { AuthCBClick(); });
    setMinimumWidth(380);
    FormShow();
}

void TSMTPServerDialog::FormShow()
{
    SSLCB->setCurrentIndex(FServer.SSL());
    ServEd->setText(FServer.Server());
    PortEd->setText(QString::number(FServer.Port()));
    // The box takes its state from the login and password: it is on when both are filled.
    // OKBtnClick keeps to this by clearing both when it is off, so the next opening shows it off
    // again.
    AuthCB->setChecked(!FServer.Login().isEmpty() && !FServer.Pass().isEmpty());
    LoginEd->setText(FServer.Login());
    PassEd->setText(FServer.Pass());
    // setChecked() does not emit clicked, so the panel is brought in line by hand.
    AuthCBClick();
}

void TSMTPServerDialog::SSLCBChange()
{
    PortEd->setText(QString::number(DefaultOutgoingPort(SSLCB->currentIndex())));
}

void TSMTPServerDialog::AuthCBClick()
{
    const bool on = AuthCB->isChecked();
    Panel1->setEnabled(on);
    // The login of a server that signs in with a token belongs to the sign-in, not to the user.
    LoginEd->setEnabled(on && LoginEd->text() != QLatin1String(OAuthLoginName));
    PassEd->setEnabled(on);
}

void TSMTPServerDialog::OKBtnClick()
{
    FServer.SetServer(ServEd->text());
    FServer.SetPort(quint16(PortFromText(PortEd->text(), 25)));
    // currentIndex() is -1 when nothing is selected; qMax turns that into 0, the first entry.
    FServer.SetSSL(qint8(qMax(0, SSLCB->currentIndex())));
    if (AuthCB->isChecked()) {
        FServer.SetLogin(LoginEd->text());
        FServer.SetPass(PassEd->text());
    } else {
        FServer.SetLogin(QString());
        FServer.SetPass(QString());
    }
}

// Identity must already belong to a list, since the servers are loaded from that list's database.
// The dialog keeps a reference to it, so it has to outlive the dialog.
TIdentityDialog::TIdentityDialog(TMailIdentity &Identity, QWidget *parent, TAttachmentList *Images)
    : QDialog(parent), FIdentity(Identity), FImages(Images),
      FServers(std::make_unique<TMailSMTPServerList>(Identity.List()->DB()))
{
    setObjectName(QStringLiteral("TIdentityDialog"));
    setWindowTitle(LangText(txtIdentityCaption));
    auto *form = new QFormLayout;
    UserNameEd = NamedEdit(this, "UserNameEd");
    OrganizationEd = NamedEdit(this, "OrganizationEd");
    EmailEd = NamedEdit(this, "EmailEd");
    ReplyEd = NamedEdit(this, "ReplyEd");
    ServerCB = new QComboBox(this);
    ServerCB->setObjectName(QStringLiteral("ServerCB"));
    form->addRow(LangText(txtName), UserNameEd);
    form->addRow(LangText(txtOrganization), OrganizationEd);
    form->addRow(LangText(txtEmail), EmailEd);
    form->addRow(LangText(txtReply), ReplyEd);
    form->addRow(LangText(txtOutServer), ServerCB);
    SignatureCB = new QCheckBox(LangText(txtUseSignature), this);
    SignatureCB->setObjectName(QStringLiteral("SignatureCB"));
    HTMLEditFrame1 = new THTMLEditFrame(this);
    HTMLEditFrame1->setObjectName(QStringLiteral("HTMLEditFrame1"));
    HTMLEditFrame1->setAccessibleName(LangText(txtUseSignature));
    HTMLEditFrame1->HTMLEd->setAccessibleName(LangText(txtUseSignature));
    AlwaysRequestCB = new QCheckBox(LangText(txtReadReceipt), this);
    AlwaysRequestCB->setObjectName(QStringLiteral("AlwaysRequestCB"));
    auto *top = new QVBoxLayout(this);
    top->addLayout(form);
    top->addWidget(SignatureCB);
    top->addWidget(HTMLEditFrame1, 1);
    top->addWidget(AlwaysRequestCB);
    auto *buttons = okCancel(this);
    top->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        // The editor answers later: a second click meanwhile would write twice.
        if (FStoring)
            return;
        // Closing waits for Done, which may run after this handler has returned; by then the
        // dialog may be gone, hence the guarded pointer.
        OKBtnClick([self = QPointer(this)] {
            if (self)
                self->accept();
        });
    });
    resize(560, 560);
    FormShow();
}

TIdentityDialog::~TIdentityDialog()
{
    // The pictures' list is the caller's and may go before the editor's last answer.
    HTMLEditFrame1->Done();
}

void TIdentityDialog::FormShow()
{
    // Row 0 stands for the account's own server and carries id 0; the loaded servers follow, so
    // server i is in row i + 1. An identity whose server is third in the list (i = 2) gets row 3.
    // An id that matches none leaves row 0 selected, and OK then stores 0.
    ServerCB->addItem(LangText(txtAccountServer), 0);
    ServerCB->setCurrentIndex(0);
    FServers->LoadAll();
    for (int i = 0; i < FServers->Count(); ++i) {
        const TMailSMTPServer *server = FServers->Get(i);
        const QString text =
            server->Login() == QLatin1String(OAuthLoginName) ? oauthServerText(*server) : server->Server();
        ServerCB->addItem(text, server->idServer());
        if (server->idServer() == FIdentity.idServer())
            ServerCB->setCurrentIndex(i + 1);
    }
    UserNameEd->setText(FIdentity.UserName());
    OrganizationEd->setText(FIdentity.Organization());
    EmailEd->setText(FIdentity.Email());
    ReplyEd->setText(FIdentity.Reply());
    SignatureCB->setChecked(FIdentity.Signature());
    // Set before the text is loaded, so a change reported during loading reaches HTMLEdChange too;
    // its Modified() test decides whether that counts.
    HTMLEditFrame1->OnChange = [this](QObject *) { HTMLEdChange(); };
    HTMLEditFrame1->Init(FImages);
    HTMLEditFrame1->SetHTML(FIdentity.SignatureHTML());
    AlwaysRequestCB->setChecked(FIdentity.AlwaysRequestReadReceipt());
}

// Writing a signature switches its use on. Nothing here switches it off again, so emptying the
// editor leaves the box ticked.
void TIdentityDialog::HTMLEdChange()
{
    if (HTMLEditFrame1->Modified())
        SignatureCB->setChecked(true);
}

void TIdentityDialog::OKBtnClick(std::function<void()> Done)
{
    FIdentity.SetUserName(UserNameEd->text());
    FIdentity.SetOrganization(OrganizationEd->text());
    FIdentity.SetEmail(EmailEd->text());
    FIdentity.SetReply(ReplyEd->text());
    FIdentity.SetSignature(SignatureCB->isChecked());
    FIdentity.SetAlwaysRequestReadReceipt(AlwaysRequestCB->isChecked());
    FIdentity.SetidServer(ServerCB->currentData().toInt());
    // An untouched signature keeps its stored text.
    if (!HTMLEditFrame1->Modified()) {
        if (Done)
            Done();
        return;
    }
    // Set before the editor is asked: an answer that came during the call would clear it first,
    // and setting it afterwards would leave OK blocked for good.
    FStoring = true;
    QPointer<TIdentityDialog> self(this);
    SignatureHTMLOf(HTMLEditFrame1, SignatureCB->isChecked(), [self, Done](const QString &Html) {
        // FIdentity is reached through the dialog, so once the dialog is gone the late answer is
        // dropped and Done does not run.
        if (!self)
            return;
        self->FStoring = false;
        self->FIdentity.SetSignatureHTML(Html);
        if (Done)
            Done();
    });
}

bool ShowSMTPServerEditor(TMailSMTPServer &Server, QWidget *Parent)
{
    TSMTPServerDialog dialog(Server, Parent);
    return dialog.exec() == QDialog::Accepted;
}

// exec() runs an event loop, in which the editor's late answer can still arrive; true is returned
// only after the signature has been dealt with.
bool ShowIdentityEditor(TMailIdentity &Identity, QWidget *Parent, TAttachmentList *Images)
{
    TIdentityDialog dialog(Identity, Parent, Images);
    return dialog.exec() == QDialog::Accepted;
}
