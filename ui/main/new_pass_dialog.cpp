/*
 * Builds the password dialog and runs it through AskNewDatabasePassword, which fills both edits,
 * picks the long or the short form and copies the results out on acceptance. Each text change goes
 * through PasswordEdChange to NewPassButtons, which enables OK only for equal texts; accepting
 * checks nothing further. The enabled state of the cipher group is the one record of which form is
 * in use: SetPasswordOnly clears it and Cipher() reads it.
 */
#include "ui/main/new_pass_dialog.h"

#include "app/core/language.h"
#include "app/widgets/language_form.h"
#include "db/column_cipher.h"

#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

enum : int {
    txtCaption = 85,
    txtClear = 87,
    txtPassword = 91,
    txtConfirm = 92,
    txtCipher = 95,
    txtCipherNames = 96,
    txtEncryption = 1460,
    txtNotice = 2100,
};

constexpr int DesignWidth = 304;
// Height without the notice, which the constructor adds once it is measured. The bottom panel
// starts at 230 - 41 = 189, below the cipher group's end at 178; in the short form it starts at
// 157 - 41 = 116, below Panel1's end at 104.
constexpr int DesignHeight = 230;
// The password part alone; the bottom panel then covers the cipher group.
constexpr int PasswordOnlyHeight = 157;
constexpr int MaxPasswordLength = 100;
constexpr int Margin = 8;
constexpr int ButtonPanelHeight = 41;
constexpr int ButtonWidth = 75;
constexpr int ButtonHeight = 25;
// Upper bound of the cipher numbers tried, not the length of the list. Skipped numbers make list
// positions and cipher numbers differ, so read the item data, never the index.
constexpr int CipherCount = 8;
// The edits and the cipher list, right of labels as long as "Confirm password:".
constexpr int FieldLeft = 134;
constexpr int FieldWidth = 140;

} // namespace

TNewPassButtons NewPassButtons(const QString &Password, const QString &Confirm)
{
    // Two empty texts give OK on and Clear off, since removing the password is a valid answer;
    // "abc" against an empty field gives OK off and Clear on.
    return {Password == Confirm, !Password.isEmpty() || !Confirm.isEmpty()};
}

TNewPassDialog::TNewPassDialog(QWidget *owner) : TParentModalForm(owner)
{
    setObjectName(QStringLiteral("TNewPassDialog"));
    SetTag(this, -txtCaption);
    const int inner = DesignWidth - 2 * Margin;

    Label4 = new QLabel(this);
    Label4->setObjectName(QStringLiteral("Label4"));
    Label4->setWordWrap(true);
    Label4->setTextFormat(Qt::PlainText);
    SetTag(Label4, -txtNotice);

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameStyle(QFrame::StyledPanel | QFrame::Raised);
    Panel1->setGeometry(Margin, Margin, inner, 96);
    // Takes the member pointers by reference and sets them, so label and edit are usable as
    // members afterwards. The label ends at 12 + 116 = 128, six pixels before the edit.
    auto addEdit = [this](QLabel *&label, QLineEdit *&edit, const char *labelName, const char *editName,
                          int text, int top) {
        label = new QLabel(Panel1);
        label->setObjectName(QLatin1String(labelName));
        SetTag(label, -text);
        label->setGeometry(12, top + 3, FieldLeft - 18, 16);
        edit = new QLineEdit(Panel1);
        edit->setObjectName(QLatin1String(editName));
        edit->setEchoMode(QLineEdit::Password);
        edit->setMaxLength(MaxPasswordLength);
        edit->setGeometry(FieldLeft, top, FieldWidth, 23);
        label->setBuddy(edit);
        connect(edit, &QLineEdit::textChanged, this, &TNewPassDialog::PasswordEdChange);
    };
    addEdit(Label1, PasswordEd, "Label1", "PasswordEd", txtPassword, 18);
    addEdit(Label2, ConfirmPassEd, "Label2", "ConfirmPassEd", txtConfirm, 54);

    GroupBox1 = new QGroupBox(this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    SetTag(GroupBox1, -txtEncryption);
    GroupBox1->setGeometry(Margin, 114, inner, 64);
    Label3 = new QLabel(GroupBox1);
    Label3->setObjectName(QStringLiteral("Label3"));
    SetTag(Label3, -txtCipher);
    Label3->setGeometry(12, 29, FieldLeft - 18, 16);
    EncryptCB = new QComboBox(GroupBox1);
    EncryptCB->setObjectName(QStringLiteral("EncryptCB"));
    // The lines of the text are the names in cipher-number order; each item carries its number.
    for (int cipher = 0; cipher < CipherCount; ++cipher)
        if (CipherOfferedForNewPassword(cipher))
            EncryptCB->addItem(LangTextPart(txtCipherNames, cipher), cipher);
    EncryptCB->setGeometry(FieldLeft, 26, FieldWidth, 23);
    Label3->setBuddy(EncryptCB);

    // The bottom panel is raised last so that it covers the cipher group in the short form.
    Panel2 = new QWidget(this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Panel2->setAutoFillBackground(true);
    ClearBtn = new QPushButton(Panel2);
    ClearBtn->setObjectName(QStringLiteral("ClearBtn"));
    SetTag(ClearBtn, -txtClear);
    // Matches NewPassButtons for two empty fields. Setting an empty text on an empty edit emits no
    // textChanged, so this starting state has to be right by itself.
    ClearBtn->setEnabled(false);
    OKBtn = new QPushButton(Panel2);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    SetTag(OKBtn, -10);
    OKBtn->setDefault(true);
    CancelBtn = new QPushButton(Panel2);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    SetTag(CancelBtn, -11);
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(ClearBtn, &QPushButton::clicked, this, &TNewPassDialog::ClearBtnClick);

    // Has to come before the notice is measured, because the wrapped height depends on the text
    // and the width.
    TranslateComponent(this);
    EncryptCB->setCurrentIndex(0);
    // The notice says what the password protects and what losing it costs: always shown above the
    // fields, which move down by its height.
    Label4->setGeometry(Margin, Margin, inner, Label4->heightForWidth(inner));
    // Includes the margin above the notice. For a label 48 high this is 56: Panel1 moves from 8 to
    // 64, the cipher group from 114 to 170, and the form becomes 286 high.
    FNoticeHeight = Label4->y() + Label4->height();
    for (QWidget *below : {static_cast<QWidget *>(Panel1), static_cast<QWidget *>(GroupBox1)})
        below->move(below->x(), below->y() + FNoticeHeight);
    setFixedSize(DesignWidth, DesignHeight + FNoticeHeight);
}

// Looks the cipher up by number. It does not switch forms: a negative number selects the first
// entry, and only SetPasswordOnly makes Cipher() return -1.
void TNewPassDialog::SetCipher(int Algorithm)
{
    // A cipher no longer offered (an old file's DES) gives way to the first one offered.
    EncryptCB->setCurrentIndex(qMax(0, EncryptCB->findData(Algorithm)));
}

int TNewPassDialog::Cipher() const
{
    return GroupBox1->isEnabled() ? EncryptCB->currentData().toInt() : -1;
}

void TNewPassDialog::resizeEvent(QResizeEvent *event)
{
    TParentModalForm::resizeEvent(event);
    Panel2->setGeometry(0, height() - ButtonPanelHeight, width(), ButtonPanelHeight);
    const int top = (ButtonPanelHeight - ButtonHeight) / 2;
    ClearBtn->setGeometry(Margin, top, ButtonWidth, ButtonHeight);
    // At a width of 304, OK starts at 140 and Cancel at 221, six pixels apart.
    OKBtn->setGeometry(width() - 2 * ButtonWidth - Margin - 6, top, ButtonWidth, ButtonHeight);
    CancelBtn->setGeometry(width() - ButtonWidth - Margin, top, ButtonWidth, ButtonHeight);
}

void TNewPassDialog::SetPasswordOnly()
{
    GroupBox1->setEnabled(false);
    // Relies on the notice height from the constructor; a notice share of 56 gives a form 213
    // high.
    setFixedSize(width(), PasswordOnlyHeight + FNoticeHeight);
}

void TNewPassDialog::PasswordEdChange()
{
    const TNewPassButtons state = NewPassButtons(PasswordEd->text(), ConfirmPassEd->text());
    OKBtn->setEnabled(state.OK);
    ClearBtn->setEnabled(state.Clear);
}

void TNewPassDialog::ClearBtnClick()
{
    // Each clear() of a filled edit triggers PasswordEdChange, so the buttons end with OK on and
    // Clear off; accepting then removes the password.
    PasswordEd->clear();
    ConfirmPassEd->clear();
}

bool AskNewDatabasePassword(QString &Password, int &Algorithm, QWidget *Owner)
{
    TNewPassDialog dialog(Owner);
    // For a non-empty password the first line leaves the fields different and OK off, and the
    // second makes them equal and turns it on again.
    dialog.PasswordEd->setText(Password);
    dialog.ConfirmPassEd->setText(Password);
    if (Algorithm < 0)
        dialog.SetPasswordOnly();
    else
        dialog.SetCipher(Algorithm);
    // Returns before either reference is written, which is what keeps the caller's values on
    // Cancel.
    if (dialog.ShowParentModal() != QDialog::Accepted)
        return false;
    Password = dialog.PasswordEd->text();
    Algorithm = dialog.Cipher();
    return true;
}
