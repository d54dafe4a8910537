/*
 * Lets the user edit one mail account on five tabs and writes it to the database in one go. The
 * constructor builds the pages, then FormShow loads the lists and fills the fields. Identity and
 * server changes go into the objects in memory at once and are shown by refilling the lists, while
 * the account's own fields are read when OK is pressed. Removed entries are just marked (idAccount
 * -1, empty host) until OK deletes them, so the pointers held by the list rows stay valid. The
 * signature editor answers through a callback, so the steps after it run there.
 */
#include "modules/mailsetup/account_edit_dialog.h"

#include "app/core/language.h"
#include "db/db_connection.h"
#include "items/core/attachment_store.h"
#include "items/core/attachments.h"
#include "mail/model/mail_account.h"
#include "mail/model/mail_account_list.h"
#include "mail/discovery/mail_discovery.h"
#include "mail/model/mail_identities.h"
#include "modules/mailsetup/mail_setup_hooks.h"
#include "modules/mailsetup/mail_setup_logic.h"
#include "modules/mailsetup/mail_sign_in.h"
#include "modules/mailsetup/server_identity_dialogs.h"
#include "modules/message/html_edit_frame.h"
#include "ui/richtext/html/web_browser.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

constexpr int txtCaption = 6400;
constexpr int txtGeneral = 6401, txtAccountGroup = 6402, txtAccountName = 6403, txtIdentityGroup = 6404;
constexpr int txtName = 652, txtOrganization = 6406, txtEmail = 6407, txtReply = 6408;
constexpr int txtIdentities = 6436, txtAdd = 46, txtEdit = 21, txtDelete = 13, txtSetDefault = 65;
constexpr int txtEmptyTrash = 6098;
constexpr int txtServers = 6409, txtIncoming = 6410, txtProtocol = 6506, txtServer = 6411, txtPort = 1499;
constexpr int txtSecurity = 6433, txtSecurityChoices = 6434, txtLogin = 6413, txtPassword = 91;
constexpr int txtSignInAgain = 6441, txtOAuthProtocol = 6458;
constexpr int txtOutgoing = 6435, txtUseServer = 53, txtServerInUse = 6461;
constexpr int txtSpam = 6448, txtSpamFilter = 6446, txtSpamDelete = 6447, txtDays = 1807,
              txtSpamOptions = 6449;
constexpr int txtChecking = 6418, txtCheckGroup = 6419, txtReceiveAll = 6437, txtCheckStartup = 6420;
constexpr int txtCheckEvery = 6405, txtMinutes = 1409, txtUseIdle = 6440;
constexpr int txtDelivery = 6430, txtLeave = 6422, txtRemoveAfter = 6431;
constexpr int txtSignaturePage = 6426, txtUseSignature = 6427;
constexpr int txtErrorCaption = 80, txtOK = 10, txtCancel = 11;

// Indexed by the account's InProtocol, which FormShow first clamps to 0 to 2.
const char *const ProtocolNames[] = {"POP3", "IMAP", "Exchange"};

// Holds the row's identity or server as a plain void pointer. The row does not own the object, so
// a list must be refilled before an object it shows is deleted.
constexpr int ObjectRole = Qt::UserRole;
constexpr int BoldRole = Qt::UserRole + 1;

// The default identity and the account's own server stand out in bold.
class TBoldEntryDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // The base class goes first because it may take a font from the row; the bold flag is then set
    // on or off on the result.
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        option->font.setBold(index.data(BoldRole).toBool());
    }
};

QPushButton *button(QWidget *Parent, const char *Name, int Text)
{
    auto *b = new QPushButton(LangText(Text), Parent);
    b->setObjectName(QLatin1String(Name));
    return b;
}

QCheckBox *checkBox(QWidget *Parent, const char *Name, int Text)
{
    auto *c = new QCheckBox(LangText(Text), Parent);
    c->setObjectName(QLatin1String(Name));
    return c;
}

// Values run from 0 to Maximum. The special text has to be a space: with an empty string Qt turns
// the feature off and shows the 0.
QSpinBox *numberEdit(QWidget *Parent, const char *Name, int Maximum)
{
    auto *s = new QSpinBox(Parent);
    s->setObjectName(QLatin1String(Name));
    s->setRange(0, Maximum);
    s->setSpecialValueText(QStringLiteral(" ")); // 0 shows as an empty field
    return s;
}

QLabel *valueLabel(QWidget *Parent, const char *Name)
{
    auto *l = new QLabel(Parent);
    l->setObjectName(QLatin1String(Name));
    return l;
}

// A view does not take ownership of its delegate, so the delegate gets the list as parent and goes
// with it.
QListWidget *listBox(QWidget *Parent, const char *Name)
{
    auto *l = new QListWidget(Parent);
    l->setObjectName(QLatin1String(Name));
    l->setItemDelegate(new TBoldEntryDelegate(l));
    return l;
}

QHBoxLayout *numberRow(QCheckBox *Check, QSpinBox *Edit, int Unit)
{
    auto *row = new QHBoxLayout;
    row->addWidget(Check);
    row->addWidget(Edit);
    row->addWidget(new QLabel(LangText(Unit)));
    row->addStretch();
    return row;
}

} // namespace

TAccountEditDialog::TAccountEditDialog(TMailAccount &Account, QWidget *parent)
    : QDialog(parent), FAccount(Account), FAccounts(std::make_unique<TMailAccountList>(Account.DB())),
      FServers(std::make_unique<TMailSMTPServerList>(Account.DB()))
{
    setObjectName(QStringLiteral("TAccountEditDialog"));
    PageControl = new QTabWidget(this);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    buildGeneralPage();
    buildServersPage();
    buildSpamPage();
    buildCheckingPage();
    buildSignaturePage();
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(LangText(txtOK));
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("OKBtn"));
    buttons->button(QDialogButtonBox::Cancel)->setText(LangText(txtCancel));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("CancelBtn"));
    // accept is not connected directly: OKBtnClick may have to wait for the signature text, and
    // the dialog may close only after the store has run.
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        // The editor answers later: a second click meanwhile would store twice.
        if (FStoring)
            return;
        OKBtnClick([self = QPointer(this)] {
            if (self)
                self->accept();
        });
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *top = new QVBoxLayout(this);
    top->addWidget(PageControl);
    top->addWidget(buttons);
    // Connected after the tabs exist, so adding the first tab does not trigger it. The page is
    // recognised by its object name, since TabSheet3 is the last tab and not the third.
    connect(PageControl, &QTabWidget::currentChanged, this, [this](int page) {
        if (PageControl->widget(page)->objectName() == QLatin1String("TabSheet3"))
            TabSheet3Show();
    });
    resize(560, 520);
    FormShow();
}

// Members are destroyed before the base class deletes the child widgets, so without this call the
// frame would outlive the picture lists it was given.
TAccountEditDialog::~TAccountEditDialog()
{
    // The editor's list goes with the dialog's lists.
    HTMLEditFrame1->Done();
}

// Gives the pictures of one identity's signature, creating the list on the first request and
// returning the same one after that. The dialog owns it. storeAccount walks the same map, so only
// lists asked for here are stored.
TAttachmentList *TAccountEditDialog::SignatureImages(qint32 idIdentity)
{
    std::unique_ptr<TAttachmentList> &list = FSignatureImages[idIdentity];
    if (!list)
        list = std::make_unique<TAttachmentList>(FAccount.DB(), idIdentity);
    return list.get();
}

// Puts an identity's signature into the editor. Done comes first to detach the list of the
// identity shown before, and Init hands over the new list before the text arrives. Text typed
// since the last load is replaced, so IdentDefBtnClick fetches it beforehand.
void TAccountEditDialog::loadSignature(TMailIdentity &Identity)
{
    HTMLEditFrame1->Done();
    HTMLEditFrame1->Init(SignatureImages(Identity.idIdentity()));
    HTMLEditFrame1->SetHTML(Identity.SignatureHTML());
    FSignatureLoaded = true;
}

// The four identity fields edit the default identity, whichever row of the list is selected.
void TAccountEditDialog::buildGeneralPage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("TabSheet1"));
    auto *layout = new QVBoxLayout(page);
    auto *accountGroup = new QGroupBox(LangText(txtAccountGroup), page);
    auto *accountForm = new QFormLayout(accountGroup);
    AccNameEd = NamedEdit(accountGroup, "AccNameEd");
    accountForm->addRow(LangText(txtAccountName), AccNameEd);
    layout->addWidget(accountGroup);
    auto *identityGroup = new QGroupBox(LangText(txtIdentityGroup), page);
    auto *identityForm = new QFormLayout(identityGroup);
    UserNameEd = NamedEdit(identityGroup, "UserNameEd");
    OrganizationEd = NamedEdit(identityGroup, "OrganizationEd");
    EmailEd = NamedEdit(identityGroup, "EmailEd");
    ReplyEd = NamedEdit(identityGroup, "ReplyEd");
    identityForm->addRow(LangText(txtName), UserNameEd);
    identityForm->addRow(LangText(txtOrganization), OrganizationEd);
    identityForm->addRow(LangText(txtEmail), EmailEd);
    identityForm->addRow(LangText(txtReply), ReplyEd);
    layout->addWidget(identityGroup);
    auto *identitiesGroup = new QGroupBox(LangText(txtIdentities), page);
    auto *row = new QHBoxLayout(identitiesGroup);
    IdentitiesLB = listBox(identitiesGroup, "IdentitiesLB");
    row->addWidget(IdentitiesLB);
    auto *column = new QVBoxLayout;
    IdentAddBtn = button(identitiesGroup, "IdentAddBtn", txtAdd);
    IdentEdBtn = button(identitiesGroup, "IdentEdBtn", txtEdit);
    IdentDelBtn = button(identitiesGroup, "IdentDelBtn", txtDelete);
    IdentDefBtn = button(identitiesGroup, "IdentDefBtn", txtSetDefault);
    for (QPushButton *b : {IdentAddBtn, IdentEdBtn, IdentDelBtn, IdentDefBtn})
        column->addWidget(b);
    column->addStretch();
    row->addLayout(column);
    layout->addWidget(identitiesGroup, 1);
    EmptyDelCB = checkBox(page, "EmptyDelCB", txtEmptyTrash);
    layout->addWidget(EmptyDelCB);
    PageControl->addTab(page, LangText(txtGeneral));

    // textEdited reports typing only, not setText, so FillIdentities can set these fields without
    // starting another round of DefIdentityChange.
    for (QLineEdit *edit : {UserNameEd, OrganizationEd, EmailEd, ReplyEd})
        connect(edit, &QLineEdit::textEdited, this, [this] { DefIdentityChange(); });
    connect(IdentitiesLB, &QListWidget::itemSelectionChanged, this, [this] { UpdateIdentButtons(); });
    connect(IdentitiesLB, &QListWidget::itemDoubleClicked, this, [this] { IdentEdBtnClick(); });
    connect(IdentAddBtn, &QPushButton::clicked, this, [this] { IdentAddBtnClick(); });
    connect(IdentEdBtn, &QPushButton::clicked, this, [this] { IdentEdBtnClick(); });
    connect(IdentDelBtn, &QPushButton::clicked, this, [this] { IdentDelBtnClick(); });
    connect(IdentDefBtn, &QPushButton::clicked, this, [this] { IdentDefBtnClick(); });
}

// The incoming half holds both the credential fields and the sign-in button;
// UpdateCredentialsPanel shows one or the other.
void TAccountEditDialog::buildServersPage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("TabSheet2"));
    auto *layout = new QVBoxLayout(page);
    auto *inGroup = new QGroupBox(LangText(txtIncoming), page);
    auto *inLayout = new QVBoxLayout(inGroup);
    auto *protocolRow = new QHBoxLayout;
    protocolRow->addWidget(new QLabel(LangText(txtProtocol), inGroup));
    ImProtocolLab = valueLabel(inGroup, "ImProtocolLab");
    protocolRow->addWidget(ImProtocolLab, 1);
    inLayout->addLayout(protocolRow);
    ImProtocol2Lab = valueLabel(inGroup, "ImProtocol2Lab");
    ImProtocol2Lab->setWordWrap(true);
    inLayout->addWidget(ImProtocol2Lab);
    CredPnl = new QWidget(inGroup);
    CredPnl->setObjectName(QStringLiteral("CredPnl"));
    auto *cred = new QFormLayout(CredPnl);
    cred->setContentsMargins(0, 0, 0, 0);
    InServEd = NamedEdit(CredPnl, "InServEd");
    InPortEd = NamedEdit(CredPnl, "InPortEd");
    InSSLCB = SecurityCombo(CredPnl, "InSSLCB");
    InLoginEd = NamedEdit(CredPnl, "InLoginEd");
    InPassEd = NamedEdit(CredPnl, "InPassEd", true);
    cred->addRow(LangText(txtServer), InServEd);
    cred->addRow(LangText(txtSecurity), InSSLCB);
    cred->addRow(LangText(txtPort), InPortEd);
    cred->addRow(LangText(txtLogin), InLoginEd);
    cred->addRow(LangText(txtPassword), InPassEd);
    inLayout->addWidget(CredPnl);
    ReOAuthBtn = button(inGroup, "ReOAuthBtn", txtSignInAgain);
    connect(ReOAuthBtn, &QPushButton::clicked, this, [this] { GMailBtnClick(); });
    inLayout->addWidget(ReOAuthBtn, 0, Qt::AlignLeft);
    layout->addWidget(inGroup);

    auto *outGroup = new QGroupBox(LangText(txtOutgoing), page);
    auto *outLayout = new QHBoxLayout(outGroup);
    auto *listColumn = new QVBoxLayout;
    SMTPServersLB = listBox(outGroup, "SMTPServersLB");
    listColumn->addWidget(SMTPServersLB, 1);
    auto *details = new QFormLayout;
    OutServLab = valueLabel(outGroup, "OutServLab");
    OutPortLab = valueLabel(outGroup, "OutPortLab");
    OutSecLab = valueLabel(outGroup, "OutSecLab");
    OutNameLab = valueLabel(outGroup, "OutNameLab");
    details->addRow(LangText(txtServer), OutServLab);
    details->addRow(LangText(txtPort), OutPortLab);
    details->addRow(LangText(txtSecurity), OutSecLab);
    details->addRow(LangText(txtLogin), OutNameLab);
    listColumn->addLayout(details);
    outLayout->addLayout(listColumn, 1);
    auto *buttons = new QVBoxLayout;
    ServAddBtn = button(outGroup, "ServAddBtn", txtAdd);
    ServEdBtn = button(outGroup, "ServEdBtn", txtEdit);
    ServDelBtn = button(outGroup, "ServDelBtn", txtDelete);
    ServSelBtn = button(outGroup, "ServSelBtn", txtUseServer);
    for (QPushButton *b : {ServAddBtn, ServEdBtn, ServDelBtn, ServSelBtn})
        buttons->addWidget(b);
    buttons->addStretch();
    outLayout->addLayout(buttons);
    layout->addWidget(outGroup, 1);
    PageControl->addTab(page, LangText(txtServers));

    // activated fires for the user's choice only, so FormShow and GMailBtnClick can set the index
    // without InSSLCBChange putting a default port in the field.
    connect(InSSLCB, qOverload<int>(&QComboBox::activated), this, [this] { InSSLCBChange(); });
    connect(SMTPServersLB, &QListWidget::itemSelectionChanged, this, [this] { SMTPServersLBClick(); });
    connect(SMTPServersLB, &QListWidget::itemDoubleClicked, this, [this] { ServEdBtnClick(); });
    connect(ServAddBtn, &QPushButton::clicked, this, [this] { ServAddBtnClick(); });
    connect(ServEdBtn, &QPushButton::clicked, this, [this] { ServEdBtnClick(); });
    connect(ServDelBtn, &QPushButton::clicked, this, [this] { ServDelBtnClick(); });
    connect(ServSelBtn, &QPushButton::clicked, this, [this] { ServSelBtnClick(); });
}

// Tick and number of days form a pair. clicked reports only the user's click, while valueChanged
// also reports setValue. A click therefore runs from the tick to the number and back to the tick,
// and ends there because setChecked sends no clicked.
void TAccountEditDialog::buildSpamPage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("TabSheet4"));
    auto *layout = new QVBoxLayout(page);
    SpamFilterCB = checkBox(page, "SpamFilterCB", txtSpamFilter);
    SpamDelDaysCB = checkBox(page, "SpamDelDaysCB", txtSpamDelete);
    SpamDelDaysEd = numberEdit(page, "SpamDelDaysEd", 1000);
    SpamOptionsBtn = button(page, "SpamOptionsBtn", txtSpamOptions);
    layout->addWidget(SpamFilterCB);
    layout->addLayout(numberRow(SpamDelDaysCB, SpamDelDaysEd, txtDays));
    layout->addWidget(SpamOptionsBtn, 0, Qt::AlignLeft);
    layout->addStretch();
    PageControl->addTab(page, LangText(txtSpam));
    connect(SpamDelDaysCB, &QCheckBox::clicked, this, [this] { SpamDelDaysCBClick(); });
    connect(SpamDelDaysEd, &QSpinBox::valueChanged, this, [this] { SpamDelDaysEdChange(); });
    connect(SpamOptionsBtn, &QPushButton::clicked, this, [this] {
        // The options window comes from a hook; while none is set the button does nothing.
        if (MailSetupHooks().ShowOptions)
            MailSetupHooks().ShowOptions(this);
    });
}

// Both groups are built for every protocol; FormShow hides what does not apply to the account. The
// pairs of tick and number work as on the spam page.
void TAccountEditDialog::buildCheckingPage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("TabSheet5"));
    auto *layout = new QVBoxLayout(page);
    auto *checkGroup = new QGroupBox(LangText(txtCheckGroup), page);
    auto *check = new QVBoxLayout(checkGroup);
    InRecAllCB = checkBox(checkGroup, "InRecAllCB", txtReceiveAll);
    CheckStartupCB = checkBox(checkGroup, "CheckStartupCB", txtCheckStartup);
    CheckEveryCB = checkBox(checkGroup, "CheckEveryCB", txtCheckEvery);
    CheckEveryEd = numberEdit(checkGroup, "CheckEveryEd", 120);
    UseIdleCB = checkBox(checkGroup, "UseIdleCB", txtUseIdle);
    check->addWidget(InRecAllCB);
    check->addWidget(CheckStartupCB);
    check->addLayout(numberRow(CheckEveryCB, CheckEveryEd, txtMinutes));
    check->addWidget(UseIdleCB);
    layout->addWidget(checkGroup);
    auto *delivery = new QGroupBox(LangText(txtDelivery), page);
    DeliveryGB = delivery;
    DeliveryGB->setObjectName(QStringLiteral("DeliveryGB"));
    auto *deliveryLayout = new QVBoxLayout(delivery);
    LeaveCB = checkBox(delivery, "LeaveCB", txtLeave);
    RemDaysCB = checkBox(delivery, "RemDaysCB", txtRemoveAfter);
    RemDaysEd = numberEdit(delivery, "RemDaysEd", 10000);
    deliveryLayout->addWidget(LeaveCB);
    deliveryLayout->addLayout(numberRow(RemDaysCB, RemDaysEd, txtDays));
    layout->addWidget(DeliveryGB);
    layout->addStretch();
    PageControl->addTab(page, LangText(txtChecking));
    connect(InRecAllCB, &QCheckBox::clicked, this, [this] { InRecAllCBClick(); });
    connect(CheckEveryCB, &QCheckBox::clicked, this, [this] { CheckEveryCBClick(); });
    connect(CheckEveryEd, &QSpinBox::valueChanged, this, [this] { CheckEveryEdChange(); });
    connect(LeaveCB, &QCheckBox::clicked, this, [this] { LeaveCBClick(); });
    connect(RemDaysCB, &QCheckBox::clicked, this, [this] { RemDaysCBClick(); });
    connect(RemDaysEd, &QSpinBox::valueChanged, this, [this] { RemDaysEdChange(); });
}

// The editor starts without a text, which is loaded when the tab is first shown or the default
// identity changes. The destructor uses the frame in any case, so it is created even if the tab is
// never opened.
void TAccountEditDialog::buildSignaturePage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("TabSheet3"));
    auto *layout = new QVBoxLayout(page);
    SignatureCB = checkBox(page, "SignatureCB", txtUseSignature);
    HTMLEditFrame1 = new THTMLEditFrame(page);
    HTMLEditFrame1->setObjectName(QStringLiteral("HTMLEditFrame1"));
    HTMLEditFrame1->setAccessibleName(LangText(txtSignaturePage));
    HTMLEditFrame1->HTMLEd->setAccessibleName(LangText(txtSignaturePage));
    layout->addWidget(SignatureCB);
    layout->addWidget(HTMLEditFrame1, 1);
    PageControl->addTab(page, LangText(txtSignaturePage));
    connect(SignatureCB, &QCheckBox::clicked, this, [this] { DefIdentityChange(); });
    HTMLEditFrame1->OnChange = [this](QObject *) { HTMLEdChange(); };
}

// FAccounts and FServers are loaded first, since FillIdentities at the end builds the server rows
// from them.
void TAccountEditDialog::FormShow()
{
    FAccounts->LoadAll();
    FServers->LoadAll();
    // A value outside the three known protocols is pulled to the nearest one, so 7 reads as 2, and
    // the index into ProtocolNames stays valid.
    const int protocol = qBound(0, int(FAccount.InProtocol()), 2);
    const QString protocolName = QLatin1String(ProtocolNames[protocol]);
    setWindowTitle(LangText(txtCaption) + QStringLiteral(" - ") + FAccount.Name());
    AccNameEd->setText(FAccount.Name());
    InRecAllCB->setChecked(FAccount.InReceivingAll());
    ImProtocolLab->setText(protocolName);
    ImProtocol2Lab->setText(LangText(txtOAuthProtocol).replace(QStringLiteral("%s"), protocolName));
    InLoginEd->setText(FAccount.InLogin());
    InPassEd->setText(FAccount.InPass());
    UpdateCredentialsPanel();
    InSSLCB->setCurrentIndex(FAccount.InSSL());
    InServEd->setText(FAccount.InServer());
    InPortEd->setText(QString::number(FAccount.InPort()));
    CheckStartupCB->setChecked(FAccount.CheckStartup());
    // Only a positive interval counts as checking; 0 and negative numbers show as no tick and an
    // empty field.
    CheckEveryCB->setChecked(FAccount.CheckEvery() > 0);
    CheckEveryEd->setValue(qMax(0, FAccount.CheckEvery()));
    // The idle switch belongs to protocol 1 (IMAP) and the delivery group to protocol 0 (POP3).
    // Hidden fields are filled too, because OK reads them all back.
    UseIdleCB->setVisible(FAccount.InProtocol() == 1);
    UseIdleCB->setChecked(FAccount.UseIdle());
    DeliveryGB->setVisible(FAccount.InProtocol() == 0);
    // One number carries both delivery options: -1 ticks neither, 0 ticks only LeaveCB, and 14
    // ticks both and shows 14 days.
    LeaveCB->setChecked(FAccount.LeaveMsg() >= 0);
    RemDaysEd->setValue(qMax(0, FAccount.LeaveMsg()));
    RemDaysCB->setChecked(FAccount.LeaveMsg() > 0);
    EmptyDelCB->setChecked(FAccount.EmptyTrashOnExit());
    SpamFilterCB->setChecked(FAccount.SpamFilter());
    SpamDelDaysEd->setValue(FAccount.SpamDeleteDays());
    SpamDelDaysCB->setChecked(FAccount.SpamDeleteDays() > 0);
    FillIdentities();
}

// Decides by the login field and not by the account, because GMailBtnClick changes the field
// before anything is stored. The field must therefore be set before this call.
void TAccountEditDialog::UpdateCredentialsPanel()
{
    const bool oauth = InLoginEd->text() == QLatin1String(OAuthLoginName);
    CredPnl->setVisible(!oauth);
    ReOAuthBtn->setVisible(oauth);
    ImProtocol2Lab->setVisible(oauth);
}

// The identities in row order, so index i here is row i of the list. Identities marked as removed
// are missing, as FillIdentities gives them no row.
std::vector<TMailIdentity *> TAccountEditDialog::listedIdentities() const
{
    std::vector<TMailIdentity *> result;
    for (int i = 0; i < IdentitiesLB->count(); ++i)
        result.push_back(
            static_cast<TMailIdentity *>(IdentitiesLB->item(i)->data(ObjectRole).value<void *>()));
    return result;
}

// Null unless the current row is also selected, as Qt can keep a current item that is not. The
// pointer belongs to the account's identity list.
TMailIdentity *TAccountEditDialog::SelectedIdentity() const
{
    QListWidgetItem *item = IdentitiesLB->currentItem();
    return item && item->isSelected() ? static_cast<TMailIdentity *>(item->data(ObjectRole).value<void *>())
                                      : nullptr;
}

TMailSMTPServer *TAccountEditDialog::SelectedServer() const
{
    QListWidgetItem *item = SMTPServersLB->currentItem();
    return item && item->isSelected() ? static_cast<TMailSMTPServer *>(item->data(ObjectRole).value<void *>())
                                      : nullptr;
}

// Shows the default identity in the fields and all that are not removed in the list. It runs after
// identity changes and brings the server list up to date as well.
void TAccountEditDialog::FillIdentities()
{
    TMailIdentity *def = FAccount.DefIdentity();
    FFilling = true;
    UserNameEd->setText(def->UserName());
    OrganizationEd->setText(def->Organization());
    EmailEd->setText(def->Email());
    ReplyEd->setText(def->Reply());
    SignatureCB->setChecked(def->Signature());
    FFilling = false;
    // Taken before clear destroys the rows. The selection is kept by id, with 0 for none, and
    // found again while the rows are added.
    const qint32 selected = SelectedIdentity() ? SelectedIdentity()->idIdentity() : 0;
    IdentitiesLB->clear();
    TMailIdentityList &identities = FAccount.Identities();
    for (int i = 0; i < identities.Count(); ++i) {
        TMailIdentity *identity = identities.Get(i);
        if (identity->idAccount() == -1)
            continue;
        auto *item = new QListWidgetItem(IdentityEntryText(*identity), IdentitiesLB);
        item->setData(ObjectRole, QVariant::fromValue<void *>(identity));
        item->setData(BoldRole, identity->idIdentity() == FAccount.idIdentity());
        if (identity->idIdentity() == selected)
            IdentitiesLB->setCurrentItem(item);
    }
    UpdateIdentButtons();
    // Has to follow the identity rows: the server rows name their users, which are worked out from
    // listedIdentities.
    FillServerList();
}

// The default identity can be edited but neither deleted nor chosen again, so the account keeps at
// least one.
void TAccountEditDialog::UpdateIdentButtons()
{
    TMailIdentity *identity = SelectedIdentity();
    IdentEdBtn->setEnabled(identity);
    const bool other = identity && identity->idIdentity() != FAccount.idIdentity();
    IdentDelBtn->setEnabled(other);
    IdentDefBtn->setEnabled(other);
}

// Rebuilds the rows of the outgoing servers. Which servers get a row matters beyond the display:
// OKBtnClick deletes those that have none, and an empty host is what keeps a server out.
void TAccountEditDialog::FillServerList()
{
    const qint32 selected = SelectedServer() ? SelectedServer()->idServer() : 0;
    const std::vector<TMailIdentity *> listed = listedIdentities();
    SMTPServersLB->clear();
    for (int i = 0; i < FServers->Count(); ++i) {
        TMailSMTPServer *server = FServers->Get(i);
        if (server->Server().isEmpty())
            continue;
        QString text = SMTPServerEntryText(*server, FAccount);
        const QStringList users = SMTPServerUsers(*server, *FAccounts, FAccount, listed);
        if (!users.isEmpty())
            text += QStringLiteral(" - ") + users.join(QStringLiteral(", "));
        auto *item = new QListWidgetItem(text, SMTPServersLB);
        item->setData(ObjectRole, QVariant::fromValue<void *>(server));
        item->setData(BoldRole, server->idServer() == FAccount.idOutServer());
        if (server->idServer() == selected)
            SMTPServersLB->setCurrentItem(item);
    }
    // Falls back to the first row, so after a refill the details are blank only when no server is
    // listed.
    if (!SelectedServer() && SMTPServersLB->count() > 0)
        SMTPServersLB->setCurrentRow(0);
    // Called directly because the selected server may be the same as before and yet have new
    // details.
    SMTPServersLBClick();
}

void TAccountEditDialog::SMTPServersLBClick()
{
    const TMailSMTPServer *server = SelectedServer();
    OutServLab->setText(server ? server->Server() : QString());
    OutPortLab->setText(server ? QString::number(server->Port()) : QString());
    OutSecLab->setText(server ? LangTextPart(txtSecurityChoices, server->SSL()) : QString());
    OutNameLab->setText(server ? server->DisplayLogin() : QString());
    UpdateServButtons();
}

// A server with the OAuth login gets its credentials from GMailBtnClick and cannot be edited by
// hand. The server the account uses can be neither deleted nor chosen again.
void TAccountEditDialog::UpdateServButtons()
{
    const TMailSMTPServer *server = SelectedServer();
    ServEdBtn->setEnabled(server && server->Login() != QLatin1String(OAuthLoginName));
    const bool other = server && server->idServer() != FAccount.idOutServer();
    ServDelBtn->setEnabled(other);
    ServSelBtn->setEnabled(other);
}

// The new server joins FServers before the editor opens, because the editor works on the live
// object. A hook, when set, takes the place of the built-in editor.
void TAccountEditDialog::ServAddBtnClick()
{
    TMailSMTPServer *server = FServers->AddNew();
    const auto edit = MailSetupHooks().EditSMTPServer
                          ? MailSetupHooks().EditSMTPServer
                          : [](TMailSMTPServer &s, QWidget *p) { return ShowSMTPServerEditor(s, p); };
    if (!edit(*server, this)) {
        // Never stored: an empty host keeps it out of the list and OK drops it.
        server->SetServer(QString());
        FillServerList();
        return;
    }
    FillServerList();
}

void TAccountEditDialog::ServEdBtnClick()
{
    TMailSMTPServer *server = SelectedServer();
    // Repeats the check of the Edit button, since a double click on the row gets here even while
    // the button is disabled.
    if (!server || server->Login() == QLatin1String(OAuthLoginName))
        return;
    const auto edit = MailSetupHooks().EditSMTPServer
                          ? MailSetupHooks().EditSMTPServer
                          : [](TMailSMTPServer &s, QWidget *p) { return ShowSMTPServerEditor(s, p); };
    if (edit(*server, this))
        FillServerList();
}

// Removes a server in two stages: here the host is emptied, which takes away its row, and
// OKBtnClick later deletes it. Cancel thus leaves the stored server alone. A server still in use
// is kept, with a message.
void TAccountEditDialog::ServDelBtnClick()
{
    TMailSMTPServer *server = SelectedServer();
    if (!server || server->idServer() == FAccount.idOutServer())
        return;
    // Asked of the addresses themselves: an entry's text may be out of date after an edit.
    if (!SMTPServerUsers(*server, *FAccounts, FAccount, listedIdentities()).isEmpty()) {
        MailSetupAsk(this, LangText(txtServerInUse), txtErrorCaption, QMessageBox::Critical);
        return;
    }
    server->SetServer(QString());
    FillServerList();
}

// The refill moves the bold mark to the new choice and disables ServDelBtn and ServSelBtn for it.
void TAccountEditDialog::ServSelBtnClick()
{
    if (TMailSMTPServer *server = SelectedServer()) {
        FAccount.SetidOutServer(server->idServer());
        FillServerList();
    }
}

// The pictures of the new signature are kept under the identity's id before anything is stored. If
// the editor is confirmed the new row is selected; otherwise identity and pictures are dropped.
void TAccountEditDialog::IdentAddBtnClick()
{
    TMailIdentityList &identities = FAccount.Identities();
    TMailIdentity *identity = identities.AddNew();
    const qint32 id = identity->idIdentity();
    const auto edit =
        MailSetupHooks().EditIdentity
            ? MailSetupHooks().EditIdentity
            : std::function<bool(TMailIdentity &, QWidget *)>([this](TMailIdentity &i, QWidget *p) {
                  return ShowIdentityEditor(i, p, SignatureImages(i.idIdentity()));
              });
    if (edit(*identity, this)) {
        FillIdentities();
        for (int i = 0; i < IdentitiesLB->count(); ++i)
            if (listedIdentities()[size_t(i)]->idIdentity() == id)
                IdentitiesLB->setCurrentRow(i);
    } else {
        // Never stored, so it only leaves the list; idAccount -1 keeps it out of OK's store.
        identity->SetidAccount(-1);
        FSignatureImages.erase(id);
        FillIdentities();
    }
}

// For the default identity the signature may exist twice, in the identity and in the editor on the
// signature page. The opening is therefore split off into a lambda that runs at once or after the
// page's text has been fetched.
void TAccountEditDialog::IdentEdBtnClick()
{
    TMailIdentity *identity = SelectedIdentity();
    if (!identity)
        return;
    QPointer<TAccountEditDialog> self(this);
    const auto open = [self, identity] {
        if (!self)
            return;
        const auto edit =
            MailSetupHooks().EditIdentity
                ? MailSetupHooks().EditIdentity
                : std::function<bool(TMailIdentity &, QWidget *)>([self](TMailIdentity &i, QWidget *p) {
                      return ShowIdentityEditor(i, p, self->SignatureImages(i.idIdentity()));
                  });
        if (edit(*identity, self)) {
            self->FillIdentities();
            // The identity editor may have changed the signature, so the signature page is out of
            // date. Clearing the flag makes TabSheet3Show load it again, and until then OK leaves
            // the identity's text as it is.
            self->FSignatureLoaded = false;
        }
    };
    // The editor's unsaved signature goes into the identity first, so the identity editor shows it.
    if (FSignatureLoaded && HTMLEditFrame1->Modified() && identity->idIdentity() == FAccount.idIdentity()) {
        HTMLEditFrame1->GetHTML([self, identity, open](const QString &Html) {
            if (!self)
                return;
            identity->SetSignatureHTML(Html);
            // Identity and editor hold the same text now, so OK need not fetch it if the identity
            // editor is cancelled.
            self->HTMLEditFrame1->SetModified(false);
            open();
        });
        return;
    }
    open();
}

// The fields and the signature page belong to the default identity, so the old one's tick and text
// are put away before the new one takes them over.
void TAccountEditDialog::IdentDefBtnClick()
{
    TMailIdentity *identity = SelectedIdentity();
    if (!identity)
        return;
    TMailIdentity *old = FAccount.DefIdentity();
    old->SetSignature(SignatureCB->isChecked());
    QPointer<TAccountEditDialog> self(this);
    // The id is switched first, because FillIdentities finds the default identity and the bold row
    // by it. loadSignature runs even if the tab was never opened, so the editor cannot go on
    // showing the old identity's text.
    const auto change = [self, identity] {
        if (!self)
            return;
        self->FAccount.SetidIdentity(identity->idIdentity());
        self->FillIdentities();
        self->loadSignature(*identity);
    };
    if (FSignatureLoaded && HTMLEditFrame1->Modified()) {
        SignatureHTMLOf(HTMLEditFrame1, SignatureCB->isChecked(), [self, old, change](const QString &Html) {
            if (!self)
                return;
            old->SetSignatureHTML(Html);
            change();
        });
        return;
    }
    change();
}

// Only marks the identity; OKBtnClick deletes it. Its pictures may stay in FSignatureImages, as
// storeAccount passes over identities that are marked or no longer found.
void TAccountEditDialog::IdentDelBtnClick()
{
    TMailIdentity *identity = SelectedIdentity();
    if (!identity || identity->idIdentity() == FAccount.idIdentity())
        return;
    identity->SetidAccount(-1);
    FillIdentities();
    if (IdentitiesLB->count() > 0)
        IdentitiesLB->setCurrentRow(0);
    UpdateIdentButtons();
}

// Copies the whole form into the default identity, whichever field changed, and refills the lists
// so that the entry texts follow the typing. While FillIdentities sets the fields they mix old and
// new values, so nothing is taken over then.
void TAccountEditDialog::DefIdentityChange()
{
    if (FFilling)
        return;
    TMailIdentity *def = FAccount.DefIdentity();
    def->SetUserName(UserNameEd->text());
    def->SetOrganization(OrganizationEd->text());
    def->SetEmail(EmailEd->text());
    def->SetReply(ReplyEd->text());
    def->SetSignature(SignatureCB->isChecked());
    FillIdentities();
}

// Loads the signature on the first visit and after IdentEdBtnClick has cleared the flag. On other
// visits the text being edited must stay.
void TAccountEditDialog::TabSheet3Show()
{
    if (FSignatureLoaded)
        return;
    loadSignature(*FAccount.DefIdentity());
}

// Writing a signature switches it on. setChecked sends no clicked signal, so DefIdentityChange is
// called here to carry the tick into the identity.
void TAccountEditDialog::HTMLEdChange()
{
    if (HTMLEditFrame1->Modified() && !SignatureCB->isChecked()) {
        SignatureCB->setChecked(true);
        DefIdentityChange();
    }
}

// Puts the default port for the chosen security in the field, over a number the user may have
// typed there.
void TAccountEditDialog::InSSLCBChange()
{
    InPortEd->setText(
        QString::number(DefaultIncomingPort(FAccount.InProtocol() == 0, InSSLCB->currentIndex())));
}

// Setting a different number runs CheckEveryEdChange, which sets the tick from it, so both end in
// agreement.
void TAccountEditDialog::CheckEveryCBClick()
{
    CheckEveryEd->setValue(NumberAfterTick(CheckEveryCB->isChecked(), CheckEveryEd->value(), 10));
}

// The number leads: 15 ticks the box and 0 clears it.
void TAccountEditDialog::CheckEveryEdChange()
{
    CheckEveryCB->setChecked(CheckEveryEd->value() != 0);
}

// RemDaysCB cannot stay ticked without LeaveCB. The number of days is left in its field.
void TAccountEditDialog::LeaveCBClick()
{
    if (!LeaveCB->isChecked())
        RemDaysCB->setChecked(false);
}

// The reverse of LeaveCBClick: ticking this box ticks LeaveCB, while unticking it leaves LeaveCB
// alone.
void TAccountEditDialog::RemDaysCBClick()
{
    RemDaysEd->setValue(NumberAfterTick(RemDaysCB->isChecked(), RemDaysEd->value(), 1));
    if (RemDaysCB->isChecked())
        LeaveCB->setChecked(true);
}

// Entering 5 ticks both boxes; going back to 0 clears only RemDaysCB.
void TAccountEditDialog::RemDaysEdChange()
{
    RemDaysCB->setChecked(RemDaysEd->value() != 0);
    if (RemDaysCB->isChecked())
        LeaveCB->setChecked(true);
}

// The same pairing as for CheckEveryCB, with 30 passed instead of 10.
void TAccountEditDialog::SpamDelDaysCBClick()
{
    SpamDelDaysEd->setValue(NumberAfterTick(SpamDelDaysCB->isChecked(), SpamDelDaysEd->value(), 30));
}

void TAccountEditDialog::SpamDelDaysEdChange()
{
    SpamDelDaysCB->setChecked(SpamDelDaysEd->value() != 0);
}

// Switching this off also switches off the other ways of checking; switching it on restores none
// of them.
void TAccountEditDialog::InRecAllCBClick()
{
    if (InRecAllCB->isChecked())
        return;
    CheckStartupCB->setChecked(false);
    CheckEveryCB->setChecked(false);
    // Clearing the tick would not be enough: OK stores the number, so it has to become 0.
    CheckEveryEd->setValue(0);
    UseIdleCB->setChecked(false);
}

// Signs in again with the account's OAuth provider, which need not be Google, and puts the new
// token in the password field and the matching outgoing servers. From then on the address the
// sign-in returned counts, not the one in the e-mail field.
void TAccountEditDialog::GMailBtnClick()
{
    const int kind = ProviderKindOfService(FAccount.OAuthService());
    const TMailSignIn signIn = SignInMailAccount(kind, EmailEd->text());
    if (signIn.Outcome != TMailSignIn::SignedIn) {
        // A cancel or a failed token request ends quietly with the fields as they were; the
        // set-up's own refusals are explained.
        if (!signIn.Refusal.isEmpty())
            MailSetupAsk(this, signIn.Refusal, txtErrorCaption, QMessageBox::Critical);
        return;
    }
    const bool google = kind == mpkGoogle;
    // True only for Google with protocol 0; it decides which hosts are asked for and the incoming
    // port, 995 or 993.
    const bool pop3 = google && FAccount.InProtocol() == 0;
    const TWizardServers hosts =
        ServersFromProviderSection(ProviderSectionOf(ProviderSectionName(kind, signIn.Email)), pop3,
                                   signIn.Email, ProviderSectionName(kind, signIn.Email));
    // Nothing is stored here: the new token reaches the database with OK, through the password
    // field and the server list.
    InPassEd->setText(signIn.RefreshToken);
    // The loop does not stop at the first match: two servers with the same address both get the
    // token. Servers marked as removed are passed over, or they would count as touched and no new
    // one would be added.
    bool touched = false;
    for (int i = FServers->Count() - 1; i >= 0; --i) {
        TMailSMTPServer *server = FServers->Get(i);
        if (!server->Server().isEmpty() && server->Login() == QLatin1String(OAuthLoginName) &&
            server->DisplayLogin() == signIn.Email) {
            server->SetPass(signIn.RefreshToken);
            touched = true;
        }
    }
    // No listed server belongs to this address, so one is added: port 465 with security 2 for
    // Google, port 587 with security 1 otherwise. The account goes on using its own server until
    // ServSelBtn is clicked.
    if (!touched) {
        TMailSMTPServer *server = FServers->AddNew();
        server->SetServer(hosts.OutHost);
        server->SetLogin(QLatin1String(OAuthLoginName));
        server->SetPass(signIn.RefreshToken);
        server->SetDisplayLogin(signIn.Email);
        server->SetPort(google ? 465 : 587);
        server->SetSSL(google ? 2 : 1);
        FillServerList();
    }
    InLoginEd->setText(QLatin1String(OAuthLoginName));
    InSSLCB->setCurrentIndex(2);
    InServEd->setText(hosts.InHost);
    InPortEd->setText(pop3 ? QStringLiteral("995") : QStringLiteral("993"));
    UpdateCredentialsPanel();
}

// Carries out the removals, copies the fields into the account, stores everything and calls Done.
// That may happen before this method returns or later, when the signature text arrives, so
// whatever depends on the store belongs in Done, which may be empty.
void TAccountEditDialog::OKBtnClick(std::function<void()> Done)
{
    std::vector<qint32> listedServers;
    for (int i = 0; i < SMTPServersLB->count(); ++i)
        listedServers.push_back(
            static_cast<TMailSMTPServer *>(SMTPServersLB->item(i)->data(ObjectRole).value<void *>())
                ->idServer());
    // Walking from the end keeps the remaining indexes right after a deletion: on the way up,
    // deleting entry 1 of three would move entry 2 to its place and skip it.
    for (int i = FServers->Count() - 1; i >= 0; --i) {
        const qint32 id = FServers->Get(i)->idServer();
        if (std::find(listedServers.begin(), listedServers.end(), id) == listedServers.end())
            FServers->DeleteServer(id);
    }
    TMailIdentityList &identities = FAccount.Identities();
    for (int i = identities.Count() - 1; i >= 0; --i)
        if (identities.Get(i)->idAccount() == -1)
            identities.DeleteIdentity(identities.Get(i)->idIdentity());

    FAccount.SetName(AccNameEd->text());
    FAccount.SetInReceivingAll(InRecAllCB->isChecked());
    FAccount.SetInServer(InServEd->text());
    FAccount.SetInPort(
        quint16(PortFromText(InPortEd->text(), DefaultIncomingPort(FAccount.InProtocol() == 0, 0))));
    // A combo box without a choice has index -1, which is stored as 0.
    FAccount.SetInSSL(qint8(qMax(0, InSSLCB->currentIndex())));
    FAccount.SetInLogin(InLoginEd->text());
    FAccount.SetInPass(InPassEd->text());
    FAccount.SetCheckStartup(CheckStartupCB->isChecked());
    // The number alone carries the setting; FormShow reads 0 as no regular checking.
    FAccount.SetCheckEvery(CheckEveryEd->value());
    FAccount.SetUseIdle(UseIdleCB->isChecked());
    FAccount.SetEmptyTrashOnExit(EmptyDelCB->isChecked());
    FAccount.SetLeaveMsg(LeaveMsgValue(LeaveCB->isChecked(), RemDaysCB->isChecked(), RemDaysEd->value()));
    FAccount.SetSpamFilter(SpamFilterCB->isChecked());
    FAccount.SetSpamDeleteDays(SpamDelDaysEd->value());
    // An untouched signature keeps its stored text.
    if (!FSignatureLoaded || !HTMLEditFrame1->Modified()) {
        storeAccount();
        if (Done)
            Done();
        return;
    }
    // Blocks a second OK until the text arrives. Cancel still works meanwhile: once the dialog is
    // gone the callback finds no self and stores nothing.
    FStoring = true;
    QPointer<TAccountEditDialog> self(this);
    SignatureHTMLOf(HTMLEditFrame1, SignatureCB->isChecked(), [self, Done](const QString &Html) {
        if (!self)
            return;
        self->FStoring = false;
        self->FAccount.DefIdentity()->SetSignatureHTML(Html);
        self->HTMLEditFrame1->SetModified(false);
        self->storeAccount();
        if (Done)
            Done();
    });
}

// Writes account, identities, servers and signature pictures in one transaction, so they are
// committed together. The fields must have been copied into the objects before.
void TAccountEditDialog::storeAccount()
{
    TMailIdentityList &identities = FAccount.Identities();
    TWriteTransaction transaction(*FAccount.DB(), 1);
    FAccount.Store(true);
    identities.Store(true);
    FServers->Store(true);
    // The signature pictures of the identities the account keeps.
    for (const auto &[id, images] : FSignatureImages) {
        TMailIdentity *identity = identities.FindIdentity(id);
        if (identity && identity->idAccount() != -1)
            StoreAttachments(*images, true);
    }
    transaction.Commit();
    // Comes after the commit, so that a restarted check can read the new settings.
    if (MailSetupHooks().RestartAutoMailCheck)
        MailSetupHooks().RestartAutoMailCheck(*FAccount.DB());
}

// Blocks until the dialog closes. True means the store has already run, since OK accepts the
// dialog only from the callback given to OKBtnClick.
bool ShowAccountEditor(TMailAccount &Account, QWidget *Parent)
{
    TAccountEditDialog dialog(Account, Parent);
    return dialog.exec() == QDialog::Accepted;
}
