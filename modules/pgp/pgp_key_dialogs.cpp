#include "modules/pgp/pgp_key_dialogs.h"

#include "app/core/language.h"
#include "app/widgets/language_form.h"
#include "mail/pgp/pgp_keyring.h"
#include "mail/pgp/pgp_store.h"
#include "modules/pgp/pgp_keys_logic.h"
#include "ui/common/dialog_buttons.h"
#include "ui/common/input_text_dialog.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int txtAdd = 12;
constexpr int txtDelete = 13;
constexpr int txtClose = 41;
constexpr int txtEmailsCaption = 4424;
constexpr int txtAddCaption = 4425;
constexpr int txtAddPrompt = 4426;
constexpr int txtPropertiesCaption = 4470;
constexpr int txtSignCaption = 4408;
constexpr int txtSignKey = 4495;
constexpr int txtFingerprint = 4496;

} // namespace

TPGPEmailsDialog::TPGPEmailsDialog(QWidget *owner, const QStringList &Emails) : TParentModalForm(owner)
{
    setObjectName(QStringLiteral("TPGPEmailsDialog"));
    setWindowTitle(LangText(txtEmailsCaption));
    EmailsLB = new QListWidget(this);
    EmailsLB->setObjectName(QStringLiteral("EmailsLB"));
    EmailsLB->addItems(Emails);
    AddBtn = new QPushButton(LangText(txtAdd), this);
    AddBtn->setObjectName(QStringLiteral("AddBtn"));
    DeleteBtn = new QPushButton(LangText(txtDelete), this);
    DeleteBtn->setObjectName(QStringLiteral("DeleteBtn"));
    DeleteBtn->setEnabled(false);
    CreateOKCancel(this, OKBtn, CancelBtn);

    auto *side = new QVBoxLayout;
    side->addWidget(AddBtn);
    side->addWidget(DeleteBtn);
    side->addStretch();
    side->addWidget(OKBtn);
    side->addWidget(CancelBtn);
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(EmailsLB, 1);
    layout->addLayout(side);
    connect(AddBtn, &QPushButton::clicked, this, &TPGPEmailsDialog::AddBtnClick);
    connect(DeleteBtn, &QPushButton::clicked, this, &TPGPEmailsDialog::DeleteBtnClick);
    connect(EmailsLB, &QListWidget::currentRowChanged, this, &TPGPEmailsDialog::EmailsLBClick);
    resize(380, 220);
    TranslateComponent(this);
}

QStringList TPGPEmailsDialog::Emails() const
{
    QStringList out;
    for (int i = 0; i < EmailsLB->count(); ++i)
        out.append(EmailsLB->item(i)->text());
    return out;
}

void TPGPEmailsDialog::AddBtnClick()
{
    QString text;
    if (!AskText(this, LangText(txtAddCaption), LangText(txtAddPrompt), text, true))
        return;
    EmailsLB->addItem(text.trimmed());
    EmailsLB->setCurrentRow(EmailsLB->count() - 1);
}

void TPGPEmailsDialog::DeleteBtnClick()
{
    const int row = EmailsLB->currentRow();
    if (!PGPEmailDeleteEnabled(row))
        return;
    delete EmailsLB->takeItem(row);
    EmailsLBClick();
}

void TPGPEmailsDialog::EmailsLBClick()
{
    DeleteBtn->setEnabled(PGPEmailDeleteEnabled(EmailsLB->currentRow()));
}

bool EditPGPKeyEmails(QWidget *Owner, TPGPKey &Key)
{
    TPGPEmailsDialog dialog(Owner, Key.Emails());
    if (dialog.ShowParentModal() != QDialog::Accepted)
        return false;
    Key.SetEmails(dialog.Emails());
    Key.Store(false);
    return true;
}

TPGPKeyPropForm::TPGPKeyPropForm(QWidget *owner, const QString &Text) : TParentModalForm(owner)
{
    setObjectName(QStringLiteral("TPGPKeyPropForm"));
    setWindowTitle(LangText(txtPropertiesCaption));
    Memo = new QPlainTextEdit(this);
    Memo->setObjectName(QStringLiteral("Memo"));
    Memo->setFrameShape(QFrame::NoFrame);
    Memo->setPlainText(QString(Text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    Memo->setReadOnly(true);
    QPalette pal = Memo->palette();
    pal.setColor(QPalette::Base, palette().color(QPalette::Window));
    Memo->setPalette(pal);
    CloseBtn = new QPushButton(LangText(txtClose), this);
    CloseBtn->setObjectName(QStringLiteral("CloseBtn"));
    CloseBtn->setDefault(true);
    connect(CloseBtn, &QPushButton::clicked, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Memo, 1);
    auto *row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(CloseBtn);
    layout->addLayout(row);
    resize(560, 200);
}

void ShowPGPKeyProperties(QWidget *Owner, const QString &Text)
{
    TPGPKeyPropForm form(Owner, Text);
    form.ShowParentModal();
}

TPGPSignDialog::TPGPSignDialog(QWidget *owner, const TPGPPublicKey &Key, const TPGPKeyring &Keyring)
    : TParentModalForm(owner)
{
    setObjectName(QStringLiteral("TPGPSignDialog"));
    setWindowTitle(LangText(txtSignCaption));
    KeyLab = new QLabel(LangText(txtSignKey) + u' ' + PGPKeyDisplayName(&Key) + QStringLiteral(" - ") +
                            PGPShortKeyID(Key.KeyID),
                        this);
    KeyLab->setObjectName(QStringLiteral("KeyLab"));
    FingLab = new QLabel(LangText(txtFingerprint) + u' ' + PGPFingerprintGroups(Key.Fingerprint), this);
    FingLab->setObjectName(QStringLiteral("FingLab"));
    KeysCB = new QComboBox(this);
    KeysCB->setObjectName(QStringLiteral("KeysCB"));
    for (int i = 0; i < Keyring.Count(); ++i)
        if (Keyring.Key(i).HasSecret)
            KeysCB->addItem(PGPKeyDisplayName(&Keyring.Key(i)), Keyring.Key(i).idKey);
    CreateOKCancel(this, OKBtn, CancelBtn);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(KeyLab);
    layout->addWidget(FingLab);
    layout->addSpacing(8);
    layout->addWidget(KeysCB);
    auto *row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(OKBtn);
    row->addWidget(CancelBtn);
    layout->addLayout(row);
    TranslateComponent(this);
    KeysCB->setCurrentIndex(KeysCB->count() > 0 ? 0 : -1);
    OKBtn->setEnabled(KeysCB->currentIndex() >= 0);
    connect(KeysCB, &QComboBox::currentIndexChanged, this,
            [this](int index) { OKBtn->setEnabled(index >= 0); });
}

qint64 TPGPSignDialog::SelectedKey() const
{
    return KeysCB->currentIndex() < 0 ? 0 : KeysCB->currentData().toLongLong();
}

bool SelectPGPSigningKey(QWidget *Owner, const TPGPPublicKey &Key, const TPGPKeyring &Keyring, qint64 &Signer)
{
    TPGPSignDialog dialog(Owner, Key, Keyring);
    if (dialog.ShowParentModal() != QDialog::Accepted || dialog.SelectedKey() == 0)
        return false;
    Signer = dialog.SelectedKey();
    return true;
}
