/*
 * Builds two modal questions, runs them and hands the answers back through reference parameters.
 * The radio dialog is laid out by hand: SetOptions measures the texts, creates the buttons and
 * fixes the window size, so the group caption has to be set before it and an option can be checked
 * only after it. The login dialog leaves its geometry to layouts and keeps OK disabled while
 * either field is empty. The wrapper functions create the dialog on the stack, fill it, run it and
 * write to the caller's variables only after OK.
 */
#include "ui/common/choice_dialogs.h"

#include "app/core/language.h"
#include "app/start/settings.h"
#include "app/widgets/language_form.h"
#include "app/widgets/window_utils.h"
#include "ui/common/dialog_buttons.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

constexpr int txtPasswordLabel = 91;
constexpr int txtRememberPassword = 94;
constexpr int txtUserName = 97;
// The question whether added files are stored as copies or as links.
constexpr int txtAddFilesAs = 2322;

constexpr int DesignClientWidth = 289;
constexpr int MinWidth = 193;
constexpr int Margin = 8;
constexpr int ButtonWidth = 75;
constexpr int ButtonHeight = 25;
// Room below the group: a gap, the buttons and the bottom margin.
constexpr int BelowGroup = Margin + ButtonHeight + Margin;

} // namespace

int DigitHeight(const QFontMetrics &Metrics)
{
    // The line height the text of "0" takes, as a canvas measures it (ascent plus descent).
    return Metrics.height();
}

// With Current 289, an option 260 pixels wide gives 308, while options of up to 241 pixels leave
// 289 as it is. An empty list returns Current.
int RadioDialogClientWidth(int Current, const QList<int> &OptionTextWidths)
{
    int width = Current;
    for (int w : OptionTextWidths)
        width = qMax(width, w + 48);
    return width;
}

// Three options at a digit height of 16 give 3 * 31 = 93 pixels.
int RadioGroupHeight(int Count, int DigitHeight)
{
    return Count * (DigitHeight + 15);
}

TRBDialog::TRBDialog(QWidget *owner) : TParentModalForm(owner), m_buttons(new QButtonGroup(this))
{
    setObjectName(QStringLiteral("TRBDialog"));
    setMinimumWidth(MinWidth);
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setWordWrap(true);
    // Plain text shows a message with angle brackets literally instead of reading it as markup.
    Label1->setTextFormat(Qt::PlainText);
    Label1->hide();
    RadioGroup1 = new QGroupBox(this);
    RadioGroup1->setObjectName(QStringLiteral("RadioGroup1"));
    CreateOKCancel(this, OKBtn, CancelBtn);
    TranslateComponent(this);
}

// Meant for one call per dialog: radio buttons are added to the group and none from an earlier
// call is removed.
void TRBDialog::SetOptions(const QStringList &Options, const QString &Text)
{
    const QFontMetrics metrics(font());
    QList<int> widths;
    for (const QString &option : Options)
        widths.append(metrics.horizontalAdvance(option));
    const int width = RadioDialogClientWidth(DesignClientWidth, widths);
    const int groupHeight = RadioGroupHeight(int(Options.size()), DigitHeight(metrics));

    int top = Margin;
    if (!Text.isEmpty()) {
        Label1->setText(Text);
        // The label wraps at the inner width, so a long text gets as many lines as it needs and
        // pushes the group down by that height.
        const int labelHeight = Label1->heightForWidth(width - 2 * Margin);
        Label1->setGeometry(Margin, Margin, width - 2 * Margin, labelHeight);
        Label1->show();
        top += labelHeight + 10;
    }
    RadioGroup1->setGeometry(Margin, top, width - 2 * Margin, groupHeight);
    // The rows share the group's height below its caption line.
    const int captionRoom = RadioGroup1->title().isEmpty() ? 4 : metrics.height() + 4;
    // At least 1, so that an empty option list does not divide by zero below.
    const int count = qMax(1, int(Options.size()));
    // With a font height of 16, three options and a caption, the group is 93 high and captionRoom
    // is 20, so step is 24; each button is 20 high and centred in its row, which puts them at 22,
    // 46 and 70.
    const int step = (groupHeight - captionRoom) / count;
    const int radioHeight = metrics.height() + 4;
    for (int i = 0; i < Options.size(); ++i) {
        auto *radio = new QRadioButton(Options[i], RadioGroup1);
        radio->setObjectName(QStringLiteral("Option%1").arg(i));
        // Positions are relative to the group, which is already two margins narrower than the
        // window; two more leave a margin on either side of the button.
        radio->setGeometry(Margin, captionRoom + i * step + (step - radioHeight) / 2, width - 4 * Margin,
                           radioHeight);
        // The button's id is its position in Options, which is what lets ItemIndex return
        // checkedId directly.
        m_buttons->addButton(radio, i);
    }
    // For that group of 93 without a text the height is 8 + 93 + 41 = 142, and the buttons start
    // at 109, 8 pixels below the group.
    const int height = top + groupHeight + BelowGroup;
    OKBtn->setGeometry(width - 2 * ButtonWidth - 2 * Margin, height - ButtonHeight - Margin, ButtonWidth,
                       ButtonHeight);
    CancelBtn->setGeometry(width - ButtonWidth - Margin, height - ButtonHeight - Margin, ButtonWidth,
                           ButtonHeight);
    setFixedSize(width, height);
}

// Gives -1 while no option is checked.
int TRBDialog::ItemIndex() const
{
    return m_buttons->checkedId();
}

// An Index that has no button is ignored and the current choice stays.
void TRBDialog::SetItemIndex(int Index)
{
    if (QAbstractButton *button = m_buttons->button(Index))
        button->setChecked(true);
}

void TRBDialog::showEvent(QShowEvent *event)
{
    TParentModalForm::showEvent(event);
    BringWindowToFront(this);
}

bool ChooseRadioOption(QWidget *Owner, const QString &Caption, const QString &Text,
                       const QString &GroupCaption, const QStringList &Options, int &Index)
{
    TRBDialog dialog(Owner);
    dialog.setWindowTitle(Caption);
    dialog.RadioGroup1->setTitle(GroupCaption);
    dialog.SetOptions(Options, Text);
    // The question is recognised by comparing captions in the current language, so the caller has
    // to take its caption from the same text number for the setting to apply.
    const bool addFilesQuestion = Caption == LangText(txtAddFilesAs);
    // For the add-files question the Index passed in is not used: a true setting opens on option
    // 0, a false one on option 1.
    dialog.SetItemIndex(addFilesQuestion ? (Settings::Options.AddAttachmentByDefault ? 0 : 1) : Index);
    if (dialog.ShowParentModal() != QDialog::Accepted)
        return false;
    Index = dialog.ItemIndex();
    if (addFilesQuestion)
        Settings::Options.AddAttachmentByDefault = Index == 0;
    return true;
}

bool ChooseRadioOptionSimple(QWidget *Owner, const QString &Caption, const QStringList &Options, int &Index)
{
    return ChooseRadioOption(Owner, Caption, QString(), QString(), Options, Index);
}

TLoginDialog::TLoginDialog(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("TLoginDialog"));
    GroupBox1 = new QGroupBox(this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    Label1 = new QLabel(GroupBox1);
    Label1->setObjectName(QStringLiteral("Label1"));
    // Labels and check box get no text here, only a tag with the negated text number;
    // TranslateComponent runs at the end, when the tagged children exist.
    SetTag(Label1, -txtUserName);
    Label2 = new QLabel(GroupBox1);
    Label2->setObjectName(QStringLiteral("Label2"));
    SetTag(Label2, -txtPasswordLabel);
    LoginEd = new QLineEdit(GroupBox1);
    LoginEd->setObjectName(QStringLiteral("LoginEd"));
    // The limit holds for text set by code too, so a longer name passed to AskLogin is cut to 40
    // characters.
    LoginEd->setMaxLength(40);
    PasswordEd = new QLineEdit(GroupBox1);
    PasswordEd->setObjectName(QStringLiteral("PasswordEd"));
    PasswordEd->setMaxLength(40);
    PasswordEd->setEchoMode(QLineEdit::Password);
    Label1->setBuddy(LoginEd);
    Label2->setBuddy(PasswordEd);
    RemembCB = new QCheckBox(GroupBox1);
    RemembCB->setObjectName(QStringLiteral("RemembCB"));
    SetTag(RemembCB, -txtRememberPassword);
    auto *form = new QFormLayout(GroupBox1);
    form->addRow(Label1, LoginEd);
    form->addRow(Label2, PasswordEd);
    form->addRow(QString(), RemembCB);

    CreateOKCancel(this, OKBtn, CancelBtn);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OKBtn);
    buttons->addWidget(CancelBtn);
    auto *main = new QVBoxLayout(this);
    main->addWidget(GroupBox1);
    main->addLayout(buttons);
    // The window takes its size from the layout and the user cannot resize it; the minimum width
    // of LoginEd therefore also keeps the dialog from coming out too narrow.
    main->setSizeConstraint(QLayout::SetFixedSize);
    LoginEd->setMinimumWidth(180);

    connect(LoginEd, &QLineEdit::textChanged, this, &TLoginDialog::EditChange);
    connect(PasswordEd, &QLineEdit::textChanged, this, &TLoginDialog::EditChange);
    TranslateComponent(this);
}

// Spaces count as text, since nothing is trimmed.
void TLoginDialog::EditChange()
{
    OKBtn->setEnabled(!LoginEd->text().isEmpty() && !PasswordEd->text().isEmpty());
}

bool AskLogin(const QString &Caption, const QString &GroupCaption, QString &UserName, QString &Password,
              bool &Remember)
{
    // Centred on the main window, which is the active window whenever the program asks.
    TLoginDialog dialog(QApplication::activeWindow());
    dialog.setWindowTitle(Caption);
    dialog.GroupBox1->setTitle(GroupCaption);
    dialog.LoginEd->setText(UserName);
    dialog.PasswordEd->setText(Password);
    // The value Remember has on entry is not read; only the password decides.
    dialog.RemembCB->setChecked(!Password.isEmpty());
    // Needed because setText emits textChanged only on a change: with an empty name and password
    // no signal comes, and OK would stay enabled.
    dialog.EditChange();
    dialog.setWindowModality(Qt::ApplicationModal);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    UserName = dialog.LoginEd->text();
    Password = dialog.PasswordEd->text();
    Remember = dialog.RemembCB->isChecked();
    return true;
}
