/*
 * Prompts for a password in a modal dialog and can keep the answer in memory under a caller's key
 * until a chosen period ends. AskPassword is the centre: it looks the key up first and returns a
 * live entry at once, otherwise it builds the dialog, fits it to the request, runs it and copies
 * the result back. The store is one global vector, made when the first password is remembered, so
 * lookups must cope with its absence.
 */
#include "ui/common/password_dialog.h"

#include "app/core/language.h"
#include "app/widgets/language_form.h"
#include "app/widgets/utf8_length_validator.h"
#include "app/widgets/window_utils.h"
#include "ui/common/dialog_buttons.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

std::unique_ptr<std::vector<TPassword>> RememberedPasswords;
std::function<TDateTime()> PasswordClock = [] {
    return qrvl::QDateTimeToDateTime(QDateTime::currentDateTime());
};

namespace {

constexpr int txtRememberFor = 88;
constexpr int txtRememberPeriods = 89;
constexpr int txtPasswordCaption = 90;
constexpr int txtPasswordLabel = 91;

constexpr int DesignWidth = 289;
constexpr int DesignHeight = 155;
constexpr int EditLeft = 80;
constexpr int EditHeight = 23;
constexpr int ButtonWidth = 75;
constexpr int ButtonHeight = 25;

// The lifetime of each remembering period, in the order of the lines of text 89.
constexpr TDateTime RememberPeriods[] = {10.0 / 1440, 10.0 / 24, 1.0};

// Height of Text word-wrapped in Width, without prefix characters.
int wrappedHeight(const QLabel *label, const QString &text, int width)
{
    // Gives an empty prompt or note no height at all, so it takes no line's space in the layout.
    if (text.isEmpty())
        return 0;
    return label->fontMetrics().boundingRect(QRect(0, 0, width, 100000), Qt::TextWordWrap, text).height();
}

} // namespace

bool PasswordOKEnabled(bool AllowEmpty, const QString &Text)
{
    // Blanks count as text: a single space enables OK even when empty passwords are refused.
    return AllowEmpty || !Text.isEmpty();
}

TPasswordDialog::TPasswordDialog(QWidget *owner) : TParentModalForm(owner)
{
    setObjectName(QStringLiteral("TPasswordDialog"));
    SetTag(this, -txtPasswordCaption);
    Label2 = new QLabel(this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setWordWrap(true);
    Label2->setTextFormat(Qt::PlainText);
    Label2->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Label2->setGeometry(12, 12, DesignWidth - 24, 34);
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    SetTag(Label1, -txtPasswordLabel);
    Label1->setGeometry(12, 58, EditLeft - 16, 17);
    PasswordEd = new QLineEdit(this);
    PasswordEd->setObjectName(QStringLiteral("PasswordEd"));
    // Counts UTF-16 units, not bytes, so a MaxBytes limit needs the validator AskPassword adds.
    PasswordEd->setMaxLength(100);
    PasswordEd->setEchoMode(QLineEdit::Password);
    PasswordEd->setGeometry(EditLeft, 54, DesignWidth - EditLeft - 12, EditHeight);
    Label1->setBuddy(PasswordEd);
    RemembCB = new QCheckBox(this);
    RemembCB->setObjectName(QStringLiteral("RemembCB"));
    RemembCB->setGeometry(12, 84, 110, 21);
    RemTimeCB = new QComboBox(this);
    RemTimeCB->setObjectName(QStringLiteral("RemTimeCB"));
    RemTimeCB->setGeometry(EditLeft + 112, 83, DesignWidth - EditLeft - 124, EditHeight);
    RemTimeCB->hide();
    Label3 = new QLabel(this);
    Label3->setObjectName(QStringLiteral("Label3"));
    Label3->setWordWrap(true);
    Label3->setTextFormat(Qt::PlainText);
    Label3->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Label3->setGeometry(12, 89, DesignWidth - 24, 0);
    CreateOKCancel(this, OKBtn, CancelBtn);
    OKBtn->setEnabled(false);
    connect(PasswordEd, &QLineEdit::textChanged, this, &TPasswordDialog::PasswordEdChange);
    setFixedSize(DesignWidth, DesignHeight);
    TranslateComponent(this);
}

void TPasswordDialog::PasswordEdChange()
{
    OKBtn->setEnabled(PasswordOKEnabled(FAllowEmpty, PasswordEd->text()));
}

// Stacks prompt, box and note from the top and derives the height from them. With a prompt 34
// pixels high and no note, the box starts at 12 + 34 + 12 = 58, the note at 58 + 23 + 12 = 93, and
// the dialog is 93 + 0 + 48 = 141 high. The note must already be in Label3, which is measured
// here.
void TPasswordDialog::LayoutWithoutKey(const QString &Prompt)
{
    int width = DesignWidth;
    int height;
    if (!Prompt.isEmpty()) {
        if (Prompt.size() > 100)
            width = 360;
        const int labelWidth = width - 24;
        Label2->setGeometry(12, 12, labelWidth, wrappedHeight(Label2, Prompt, labelWidth));
        const int editTop = Label2->geometry().bottom() + 1 + 12;
        PasswordEd->setGeometry(EditLeft, editTop, width - EditLeft - 12, EditHeight);
        Label1->move(12, editTop + 4);
        const int noteTop = editTop + EditHeight + 12;
        Label3->setGeometry(12, noteTop, labelWidth, wrappedHeight(Label3, Label3->text(), labelWidth));
        // The 48 pixels under the note are a gap of 13, the button's 25 and its margin of 10.
        height = noteTop + Label3->height() + 48;
    } else {
        Label1->move(12, 20);
        PasswordEd->setGeometry(EditLeft, 16, width - EditLeft - 12, EditHeight);
        Label3->setGeometry(12, 16 + EditHeight + 12, width - 24,
                            wrappedHeight(Label3, Label3->text(), width - 24));
        height = 90;
    }
    setFixedSize(width, height);
}

void TPasswordDialog::showEvent(QShowEvent *event)
{
    // The buttons are placed here because the layout has settled the size by the time the dialog
    // shows. At 289 by 155, OK starts at x 123 and Cancel at 204, both at y 120.
    OKBtn->setGeometry(width() - 2 * ButtonWidth - 16, height() - ButtonHeight - 10, ButtonWidth,
                       ButtonHeight);
    CancelBtn->setGeometry(width() - ButtonWidth - 10, height() - ButtonHeight - 10, ButtonWidth,
                           ButtonHeight);
    TParentModalForm::showEvent(event);
    BringWindowToFront(this);
}

// Ignores the expiry: an entry past its time is found too, and the caller has to compare the time
// itself.
int FindRememberedPassword(const QString &Key)
{
    if (Key.isEmpty() || !RememberedPasswords)
        return -1;
    for (int i = int(RememberedPasswords->size()) - 1; i >= 0; --i)
        if ((*RememberedPasswords)[size_t(i)].FKey == Key)
            return i;
    return -1;
}

void ForgetPassword(const QString &Key)
{
    const int i = FindRememberedPassword(Key);
    // Later entries move down by one, so an index found earlier must not be used after this. The
    // vector stays, even when it becomes empty.
    if (i >= 0)
        RememberedPasswords->erase(RememberedPasswords->begin() + i);
}

void ClearRememberedPasswords()
{
    RememberedPasswords.reset();
}

bool AskPassword(QWidget *Anchor, const QString &Prompt, QString &Password, const QString &Caption,
                 const QString &Key, bool AllowEmpty, const QString &Note, int MaxBytes)
{
    const int found = FindRememberedPassword(Key);
    // Equality still counts as valid: an entry that expires at 10:10 is served at 10:10 sharp.
    if (found >= 0 && PasswordClock() <= (*RememberedPasswords)[size_t(found)].FExpires) {
        Password = (*RememberedPasswords)[size_t(found)].FPassword;
        return true;
    }

    TPasswordDialog dialog(Anchor);
    dialog.FAllowEmpty = AllowEmpty;
    if (!Caption.isEmpty())
        dialog.setWindowTitle(Caption);
    dialog.Label2->setText(Prompt);
    dialog.Label3->setText(Note);
    if (MaxBytes > 0) {
        dialog.PasswordEd->setValidator(new TUtf8LengthValidator(MaxBytes, &dialog));
        // A longer first value would not be taken back by the box.
        if (Password.toUtf8().size() > MaxBytes)
            Password.clear();
    }
    dialog.PasswordEd->setText(Password);
    if (!Key.isEmpty()) {
        dialog.RemembCB->setText(LangText(txtRememberFor));
        dialog.RemembCB->adjustSize();
        // right() is the last pixel inside the check box, so adding 7 leaves a gap of 6.
        const int comboLeft = dialog.RemembCB->geometry().right() + 7;
        dialog.RemTimeCB->setGeometry(comboLeft, dialog.RemTimeCB->y(), DesignWidth - comboLeft - 12,
                                      EditHeight);
        for (int i = 0; i < 3; ++i)
            dialog.RemTimeCB->addItem(LangTextPart(txtRememberPeriods, i));
        // Offers the period picked last time for this key, even though that password has expired.
        dialog.RemTimeCB->setCurrentIndex(found >= 0 ? (*RememberedPasswords)[size_t(found)].FPeriodIndex
                                                     : 0);
        dialog.RemTimeCB->show();
    } else {
        dialog.RemembCB->hide();
        dialog.LayoutWithoutKey(Prompt);
    }
    // Needed because setting an empty text on an empty box emits no textChanged, and FAllowEmpty
    // was set after the constructor had disabled OK.
    dialog.PasswordEdChange();

    bool placed = false;
    if (Anchor) {
        const QPoint topLeft = Anchor->mapToGlobal(
            QPoint((Anchor->width() - dialog.width()) / 2, (Anchor->height() - dialog.height()) / 2));
        dialog.move(topLeft);
        placed = true;
    }
    if (dialog.ShowParentModal(placed) != QDialog::Accepted)
        return false;

    Password = dialog.PasswordEd->text();
    if (!Key.isEmpty() && dialog.RemembCB->isChecked()) {
        // Looked up afresh, since the store may have changed while the dialog ran its event loop
        // and the earlier index could be stale.
        int i = FindRememberedPassword(Key);
        if (i < 0) {
            if (!RememberedPasswords)
                RememberedPasswords = std::make_unique<std::vector<TPassword>>();
            RememberedPasswords->push_back(TPassword{Key, QString(), 0, 0});
            i = int(RememberedPasswords->size()) - 1;
        }
        TPassword &entry = (*RememberedPasswords)[size_t(i)];
        entry.FPassword = Password;
        const int period = dialog.RemTimeCB->currentIndex();
        if (period >= 0 && period < 3) {
            // Periods are fractions of a day and count from the moment of OK, not from the opening
            // of the dialog. Choosing the first at 10:00 adds 10 / 1440 and gives 10:10.
            entry.FExpires = PasswordClock() + RememberPeriods[period];
            entry.FPeriodIndex = period;
        }
    }
    return true;
}

bool AskPasswordFor(const QString &Prompt, QString &Password, const QString &Caption, const QString &Key,
                    bool AllowEmpty, const QString &Note, int MaxBytes)
{
    return AskPassword(nullptr, Prompt, Password, Caption, Key, AllowEmpty, Note, MaxBytes);
}

bool AskPasswordSimple(QString &Password, const QString &Caption)
{
    // No key and no prompt: nothing is remembered, the box goes to the top of a dialog 90 pixels
    // high, and an empty password is refused.
    return AskPassword(nullptr, QString(), Password, Caption, QString(), false, QString());
}
