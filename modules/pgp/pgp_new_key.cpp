/*
 * Builds the two modal dialogs that collect the values for a new key pair, both around the same
 * settings box. The controls themselves hold the state: nothing is copied out until Params or
 * EditPGPKeyAdvanced reads them after the user confirms. Key type and size travel as combo box
 * positions and an expiry of 0 means never, so the order of the combo entries is part of the
 * contract with the key generator. No key is generated or stored here.
 */
#include "modules/pgp/pgp_new_key.h"

#include "app/core/language.h"
#include "app/widgets/language_form.h"
#include "mail/pgp/pgp_generate.h"
#include "ui/common/dialog_buttons.h"

#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

constexpr int txtNewKeyCaption = 4450;
constexpr int txtGeneralTab = 6401;
constexpr int txtAdvancedTab = 4451;
constexpr int txtKeyType = 4452;
constexpr int txtKeySize = 4453;
constexpr int txtExpires = 4454;
constexpr int txtNever = 4455;
constexpr int txtKeySizes = 4456;
constexpr int txtIdentity = 4458;
constexpr int txtPassword = 91;
constexpr int txtConfirm = 92;
constexpr int txtAdvCaption = 4515;
constexpr int MaxPassphrase = 100;

QLineEdit *passwordEdit(QWidget *parent, const char *name)
{
    auto *ed = new QLineEdit(parent);
    ed->setObjectName(QLatin1String(name));
    ed->setEchoMode(QLineEdit::Password);
    // Qt cuts longer typed or pasted text at this length, in both fields alike, so the comparison
    // of the two still holds.
    ed->setMaxLength(MaxPassphrase);
    return ed;
}

// Fills the caller's two pointers and puts the buttons at the right of a new bottom row. In
// TPGPNewKeyDialog it must run before EdChange, which uses OKBtn.
void addButtons(QDialog *dialog, QVBoxLayout *layout, QPushButton *&ok, QPushButton *&cancel)
{
    CreateOKCancel(dialog, ok, cancel);
    auto *row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(ok);
    row->addWidget(cancel);
    layout->addLayout(row);
}

} // namespace

bool PGPPassphraseOK(const QString &Pass, const QString &Confirm)
{
    // The comparison is exact: letter case and trailing blanks count, so "abc" and "abc " do not
    // match.
    return !Pass.isEmpty() && Pass == Confirm;
}

TPGPKeySettingsBox::TPGPKeySettingsBox(QWidget *parent) : QWidget(parent)
{
    KeyTypeCB = new QComboBox(this);
    KeyTypeCB->setObjectName(QStringLiteral("KeyTypeCB"));
    // The position is what becomes KeyType: 0 for RSA, 1 for ElGamal/DSS. Reordering the entries
    // would change the key that is made.
    KeyTypeCB->addItems({QStringLiteral("RSA"), QStringLiteral("ElGamal/DSS")});
    KeySizeCB = new QComboBox(this);
    KeySizeCB->setObjectName(QStringLiteral("KeySizeCB"));
    // One language text holds all the sizes, separated by CR. The chosen position, not the
    // wording, becomes KeySizeIndex, so translations must keep the order.
    KeySizeCB->addItems(LangText(txtKeySizes).split(u'\r'));
    KeySizeCB->setCurrentIndex(1);
    NeverRB = new QRadioButton(LangText(txtNever), this);
    NeverRB->setObjectName(QStringLiteral("NeverRB"));
    // Both radio buttons have this box as parent, which makes Qt treat them as exclusive. The
    // signals are connected further down, so the picker is disabled by hand to match this start
    // state.
    NeverRB->setChecked(true);
    DateRB = new QRadioButton(this);
    DateRB->setObjectName(QStringLiteral("DateRB"));
    ExpDateDTP = new QDateEdit(this);
    ExpDateDTP->setObjectName(QStringLiteral("ExpDateDTP"));
    ExpDateDTP->setCalendarPopup(true);
    // An expiry on or before today is refused: the picker offers tomorrow at the earliest.
    ExpDateDTP->setMinimumDate(QDate::currentDate().addDays(1));
    ExpDateDTP->setDate(QDate::currentDate().addDays(365));
    ExpDateDTP->setEnabled(false);

    auto *form = new QFormLayout(this);
    form->addRow(LangText(txtKeyType), KeyTypeCB);
    form->addRow(LangText(txtKeySize), KeySizeCB);
    auto *dateRow = new QHBoxLayout;
    dateRow->addWidget(DateRB);
    dateRow->addWidget(ExpDateDTP, 1);
    auto *expiry = new QVBoxLayout;
    expiry->addWidget(NeverRB);
    expiry->addLayout(dateRow);
    form->addRow(LangText(txtExpires), expiry);
    // toggled also fires when code changes the choice, and in both directions, so the picker
    // follows either way. DateRB uses clicked, which setChecked does not send, so SetExpires does
    // not pull the focus to the picker.
    connect(NeverRB, &QRadioButton::toggled, this, &TPGPKeySettingsBox::DateRBClick);
    connect(DateRB, &QRadioButton::clicked, this, [this] {
        DateRBClick();
        if (isVisible())
            ExpDateDTP->setFocus();
    });
}

void TPGPKeySettingsBox::DateRBClick()
{
    ExpDateDTP->setEnabled(DateRB->isChecked());
}

TDateTime TPGPKeySettingsBox::Expires() const
{
    return DateRB->isChecked() ? qrvl::DateToDateTime(ExpDateDTP->date()) : 0;
}

// Prefills the box from a stored value. A date before the picker's minimum is raised to it, so an
// expiry that has passed shows up as tomorrow when the box was created today.
void TPGPKeySettingsBox::SetExpires(TDateTime Value)
{
    if (Value != 0) {
        DateRB->setChecked(true);
        ExpDateDTP->setDate(qrvl::DateOf(Value));
    } else {
        NeverRB->setChecked(true);
        ExpDateDTP->setDate(QDate::currentDate().addDays(365));
    }
    // Needed because setChecked on a button that is already checked sends no signal, and the
    // picker's enabled state might then not match.
    DateRBClick();
}

TPGPNewKeyDialog::TPGPNewKeyDialog(QWidget *owner, const QStringList &Identities) : TParentModalForm(owner)
{
    setObjectName(QStringLiteral("TPGPNewKeyDialog"));
    setWindowTitle(LangText(txtNewKeyCaption));
    PageControl = new QTabWidget(this);
    auto *general = new QWidget;
    PassEd = passwordEdit(general, "PassEd");
    ConfPassEd = passwordEdit(general, "ConfPassEd");
    IdentCB = new QComboBox(general);
    IdentCB->setObjectName(QStringLiteral("IdentCB"));
    IdentCB->addItems(Identities);
    // Without identities nothing is selected, and EdChange then keeps OK disabled whatever
    // passphrase is typed.
    IdentCB->setCurrentIndex(Identities.isEmpty() ? -1 : 0);
    auto *form = new QFormLayout(general);
    form->addRow(LangText(txtPassword), PassEd);
    form->addRow(LangText(txtConfirm), ConfPassEd);
    form->addRow(LangText(txtIdentity), IdentCB);
    PageControl->addTab(general, LangText(txtGeneralTab));
    Settings = new TPGPKeySettingsBox;
    PageControl->addTab(Settings, LangText(txtAdvancedTab));

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(PageControl);
    addButtons(this, layout, OKBtn, CancelBtn);
    connect(PassEd, &QLineEdit::textChanged, this, &TPGPNewKeyDialog::EdChange);
    connect(ConfPassEd, &QLineEdit::textChanged, this, &TPGPNewKeyDialog::EdChange);
    resize(420, 250);
    TranslateComponent(this);
    // Brings OK into its first state; with both fields still empty it starts disabled.
    EdChange();
}

void TPGPNewKeyDialog::EdChange()
{
    // Runs on changes of the two passphrase fields. The identity list is filled once in the
    // constructor and needs no signal, as picking another entry keeps the index at 0 or above.
    OKBtn->setEnabled(PGPPassphraseOK(PassEd->text(), ConfPassEd->text()) && IdentCB->currentIndex() >= 0);
}

TPGPKeyParams TPGPNewKeyDialog::Params() const
{
    TPGPKeyParams p;
    p.UserName = IdentCB->currentText();
    p.Passphrase = PassEd->text();
    p.KeyType = Settings->KeyTypeCB->currentIndex();
    p.KeySizeIndex = Settings->KeySizeCB->currentIndex();
    p.Expires = Settings->Expires();
    return p;
}

// The three references serve as input and output: they prefill the box and are written only after
// OK, so Cancel leaves the caller's values as they were. The wizard passes its own fields, so
// opening the dialog again shows the earlier choice.
bool EditPGPKeyAdvanced(QWidget *Owner, int &KeyType, int &KeySizeIndex, TDateTime &Expires)
{
    TParentModalForm dialog(Owner);
    dialog.setObjectName(QStringLiteral("TPGPKeyAdvDialog"));
    dialog.setWindowTitle(LangText(txtAdvCaption));
    auto *settings = new TPGPKeySettingsBox(&dialog);
    settings->KeyTypeCB->setCurrentIndex(KeyType);
    settings->KeySizeCB->setCurrentIndex(KeySizeIndex);
    settings->SetExpires(Expires);
    auto *layout = new QVBoxLayout(&dialog);
    layout->addWidget(settings);
    QPushButton *ok = nullptr;
    QPushButton *cancel = nullptr;
    addButtons(&dialog, layout, ok, cancel);
    TranslateComponent(&dialog);
    if (dialog.ShowParentModal() != QDialog::Accepted)
        return false;
    KeyType = settings->KeyTypeCB->currentIndex();
    KeySizeIndex = settings->KeySizeCB->currentIndex();
    Expires = settings->Expires();
    return true;
}
