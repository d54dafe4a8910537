/*
 * Builds a window that makes a new random password whenever an option changes, and hands it over
 * in one of two ways. The constructor lays out the controls, fills them from the settings,
 * connects the signals and then calls GenerateBtnClick, which reads all the options from the
 * controls; the window keeps no second copy of them. ShowPasswordGenerator either runs the window
 * modally and returns the password after OK, or shows a free window and returns at once. The
 * settings are written in one step by storeSettings, after OK in the modal case and from
 * closeEvent in the modeless one.
 */
#include "modules/passwords/password_generator_dialog.h"

#include "modules/passwords/core/password_generator.h"

#include "app/start/settings.h"
#include "app/widgets/accessibility.h"
#include "app/widgets/language_form.h"
#include "ui/common/main_window_services.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// Numbers of language texts. passGenMake puts them negated into a widget's tag, from which
// TranslateComponent sets the captions.
constexpr int passGenTxtOK = 10;
constexpr int passGenTxtCancel = 11;
constexpr int passGenTxtClose = 41;
constexpr int passGenTxtCopy = 114;
constexpr int passGenTxtGenerate = 6817;
constexpr int passGenTxtCaption = 6820;
constexpr int passGenTxtOptions = 6821;
constexpr int passGenTxtUpper = 6822;
constexpr int passGenTxtLower = 6823;
constexpr int passGenTxtDigits = 6824;
constexpr int passGenTxtLength = 6825;
constexpr int passGenTxtPassword = 6826;
constexpr int passGenTxtSpecial = 6828;
constexpr int passGenTxtExclude = 6832;

// The spin box holds its value within these bounds, also the one loadSettings puts in: a stored
// length of 500 becomes 200 and 0 becomes 1, and storeSettings then writes the bounded number
// back.
constexpr int passGenMinLength = 1;
constexpr int passGenMaxLength = 200;
constexpr int passGenEditWidth = 260;

// Parent owns the new widget, so nothing here deletes it. A Text of 0 leaves the tag alone, for
// controls without a caption such as the edits.
template <class TWidget> TWidget *passGenMake(QWidget *Parent, const char *Name, int Text = 0)
{
    auto *widget = new TWidget(Parent);
    widget->setObjectName(QLatin1String(Name));
    if (Text != 0)
        SetTag(widget, -Text);
    return widget;
}

// Centred on the owner's window, else on the active one, as a modal dialog places itself.
void passGenCentre(QWidget *Dialog, QWidget *Owner)
{
    const QWidget *anchor = Owner ? Owner->window() : QApplication::activeWindow();
    // Without another window to centre on, the placing is left to the window system.
    if (!anchor || anchor == Dialog)
        return;
    // The window has not been shown yet, so its size is taken from the layout first; the next line
    // halves it.
    Dialog->adjustSize();
    // With the owner's centre at 800, 500 and a dialog of 400 by 300, the top left corner goes to
    // 600, 350.
    Dialog->move(anchor->frameGeometry().center() - QPoint(Dialog->width() / 2, Dialog->height() / 2));
}

} // namespace

TPassGenDlg::TPassGenDlg(QWidget *Owner, bool Modeless) : TParentModalForm(Owner), Modeless(Modeless)
{
    setObjectName(QStringLiteral("TPassGenDlg"));
    SetTag(this, -passGenTxtCaption);
    // A single border with only the system menu; the modeless one is a tool window of its owner.
    setWindowFlags((Modeless ? Qt::Tool : Qt::Dialog) | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    // Only the modeless window is made with new. The modal one lives on the stack of
    // ShowPasswordGenerator, and deleting it on close would destroy it twice.
    if (Modeless)
        setAttribute(Qt::WA_DeleteOnClose);

    Label2 = passGenMake<QLabel>(this, "Label2", passGenTxtPassword);
    PassEd = passGenMake<QLineEdit>(this, "PassEd");
    // Fixed-width letters keep l, 1 and I apart.
    PassEd->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    PassEd->setMinimumWidth(passGenEditWidth);
    GenerateBtn = passGenMake<QPushButton>(this, "GenerateBtn", passGenTxtGenerate);
    // With autoDefault on, Enter would press this button while it has the focus; switched off here
    // and for Copy and Cancel, Enter goes to OK.
    GenerateBtn->setAutoDefault(false);
    CopyBtn = passGenMake<QPushButton>(this, "CopyBtn", passGenTxtCopy);
    CopyBtn->setAutoDefault(false);

    OptionsGB = passGenMake<QGroupBox>(this, "OptionsGB", passGenTxtOptions);
    Label1 = passGenMake<QLabel>(OptionsGB, "Label1", passGenTxtLength);
    CountUD = passGenMake<QSpinBox>(OptionsGB, "CountUD");
    CountUD->setRange(passGenMinLength, passGenMaxLength);
    // A starting value only; loadSettings replaces it before the first password is made.
    CountUD->setValue(10);
    UpperCB = passGenMake<QCheckBox>(OptionsGB, "UpperCB", passGenTxtUpper);
    LowerCB = passGenMake<QCheckBox>(OptionsGB, "LowerCB", passGenTxtLower);
    NumberCB = passGenMake<QCheckBox>(OptionsGB, "NumberCB", passGenTxtDigits);
    SpecialCB = passGenMake<QCheckBox>(OptionsGB, "SpecialCB", passGenTxtSpecial);
    SpecChEd = passGenMake<QLineEdit>(OptionsGB, "SpecChEd");
    ExcludeCB = passGenMake<QCheckBox>(OptionsGB, "ExcludeCB", passGenTxtExclude);
    ExcludeEd = passGenMake<QLineEdit>(OptionsGB, "ExcludeEd");

    OKBtn = passGenMake<QPushButton>(this, "OKBtn", passGenTxtOK);
    OKBtn->setDefault(true);
    CancelBtn = passGenMake<QPushButton>(this, "CancelBtn", Modeless ? passGenTxtClose : passGenTxtCancel);
    CancelBtn->setAutoDefault(false);
    // A hidden default button is not pressed by Enter, so in the modeless window Enter accepts
    // nothing.
    OKBtn->setVisible(!Modeless);

    auto *passwordRow = new QHBoxLayout;
    passwordRow->addWidget(PassEd, 1);
    passwordRow->addWidget(GenerateBtn);
    passwordRow->addWidget(CopyBtn);
    auto *options = new QGridLayout(OptionsGB);
    auto *lengthRow = new QHBoxLayout;
    lengthRow->addWidget(Label1);
    lengthRow->addWidget(CountUD);
    lengthRow->addStretch(1);
    options->addLayout(lengthRow, 0, 0, 1, 2);
    options->addWidget(UpperCB, 1, 0, 1, 2);
    options->addWidget(LowerCB, 2, 0, 1, 2);
    options->addWidget(NumberCB, 3, 0, 1, 2);
    options->addWidget(SpecialCB, 4, 0);
    options->addWidget(SpecChEd, 4, 1);
    options->addWidget(ExcludeCB, 5, 0);
    options->addWidget(ExcludeEd, 5, 1);
    options->setColumnStretch(1, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(OKBtn);
    buttons->addWidget(CancelBtn);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Label2);
    layout->addLayout(passwordRow);
    layout->addWidget(OptionsGB);
    layout->addLayout(buttons);
    // The window keeps to the size its layout asks for and cannot be resized by the user.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Has to run before the accessible names are set: those are copied from the captions, which
    // the translation fills in.
    TranslateComponent(this);
    LabelField(Label2, PassEd);
    LabelField(Label1, CountUD);
    NameAfter(SpecChEd, SpecialCB);
    NameAfter(ExcludeEd, ExcludeCB);
    for (QAbstractButton *button : std::initializer_list<QAbstractButton *>{
             GenerateBtn, CopyBtn, UpperCB, LowerCB, NumberCB, SpecialCB, ExcludeCB, OKBtn, CancelBtn})
        button->setAccessibleName(AccessibleCaption(button->text()));
    OptionsGB->setAccessibleName(AccessibleCaption(OptionsGB->title()));

    // Without the main window's clipboard service a copy would stay on the clipboard for good.
    CopyBtn->setEnabled(bool(MainWindowServices().PutPasswordOnClipboard));

    // Loaded before the handlers are connected: the first password comes once, below.
    loadSettings();
    connect(GenerateBtn, &QPushButton::clicked, this, &TPassGenDlg::GenerateBtnClick);
    connect(CountUD, &QSpinBox::valueChanged, this, &TPassGenDlg::GenerateBtnClick);
    connect(SpecChEd, &QLineEdit::textChanged, this, &TPassGenDlg::GenerateBtnClick);
    connect(ExcludeEd, &QLineEdit::textChanged, this, &TPassGenDlg::GenerateBtnClick);
    connect(ExcludeCB, &QCheckBox::toggled, this, &TPassGenDlg::GenerateBtnClick);
    // Toggled, not clicked: the program's own re-check must reach the handler to be swallowed.
    for (QCheckBox *box : {UpperCB, LowerCB, NumberCB, SpecialCB})
        connect(box, &QCheckBox::toggled, this, [this, box] { UpperCBClick(box); });
    connect(CopyBtn, &QPushButton::clicked, this, &TPassGenDlg::CopyBtnClick);
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &TPassGenDlg::CancelBtnClick);
    GenerateBtnClick();
}

// Reads the same settings that storeSettings writes. It runs before the signals are connected, so
// setting the controls one by one makes no passwords in between.
void TPassGenDlg::loadSettings()
{
    const Settings::TPassGenSection &gen = Settings::PassGen;
    SpecChEd->setText(Settings::Passwords.SpecChars);
    // With all four classes stored as off, each box is ticked, since UpperCBClick relies on at
    // least one being on. With only Lower stored, anyClass is true and just that box is ticked.
    const bool anyClass = gen.Upper || gen.Lower || gen.Numbers || gen.Special;
    UpperCB->setChecked(gen.Upper || !anyClass);
    LowerCB->setChecked(gen.Lower || !anyClass);
    NumberCB->setChecked(gen.Numbers || !anyClass);
    SpecialCB->setChecked(gen.Special || !anyClass);
    CountUD->setValue(gen.Length);
    ExcludeCB->setChecked(Settings::Passwords.Exclude);
    ExcludeEd->setText(Settings::Passwords.Excluded);
}

// Changes the program's settings but not the window, hence const. The password itself is not among
// the values written.
void TPassGenDlg::storeSettings() const
{
    Settings::Passwords.SpecChars = SpecChEd->text();
    Settings::PassGen.Upper = UpperCB->isChecked();
    Settings::PassGen.Lower = LowerCB->isChecked();
    Settings::PassGen.Numbers = NumberCB->isChecked();
    Settings::PassGen.Special = SpecialCB->isChecked();
    Settings::PassGen.Length = CountUD->value();
    Settings::Passwords.Exclude = ExcludeCB->isChecked();
    Settings::Passwords.Excluded = ExcludeEd->text();
}

void TPassGenDlg::GenerateBtnClick()
{
    // The excluded characters count only while their box is ticked; otherwise an empty text is
    // passed and the edit keeps its content for later. The result replaces whatever the user typed
    // into PassEd.
    PassEd->setText(MakeRandomPassword(UpperCB->isChecked(), LowerCB->isChecked(), NumberCB->isChecked(),
                                       SpecialCB->isChecked(), CountUD->value(), SpecChEd->text(),
                                       ExcludeCB->isChecked() ? ExcludeEd->text() : QString()));
}

void TPassGenDlg::UpperCBClick(QCheckBox *Sender)
{
    // This is the nested call caused by setChecked below. The options are back to what they were,
    // so the shown password stays.
    if (ReCheckPending) {
        ReCheckPending = false;
        return;
    }
    if (!UpperCB->isChecked() && !LowerCB->isChecked() && !NumberCB->isChecked() && !SpecialCB->isChecked()) {
        // Must be set before setChecked, which emits toggled at once and enters this method again
        // before it returns. Example: only LowerCB is on and the user clears it; the flag is set,
        // the box is ticked again, and the inner call clears the flag.
        ReCheckPending = true;
        Sender->setChecked(true);
        return;
    }
    GenerateBtnClick();
}

void TPassGenDlg::CopyBtnClick()
{
    // Tested again at the click, because an empty service cannot be called.
    if (const auto &put = MainWindowServices().PutPasswordOnClipboard)
        put(PassEd->text());
}

void TPassGenDlg::CancelBtnClick()
{
    // close() leads through closeEvent, where the modeless window writes its settings. The modal
    // one just ends with Rejected and writes nothing.
    if (Modeless)
        close();
    else
        done(QDialog::Rejected);
}

void TPassGenDlg::reject()
{
    if (Modeless)
        close();
    else
        TParentModalForm::reject();
}

// The modeless branch does not call the base class: QDialog's own closeEvent calls reject(), which
// here would lead back to close().
void TPassGenDlg::closeEvent(QCloseEvent *Event)
{
    if (!Modeless) {
        TParentModalForm::closeEvent(Event);
        return;
    }
    // Several modeless windows write to the same settings, so the one closed last decides what the
    // next window starts with.
    storeSettings();
    Event->accept();
}

QString ShowPasswordGenerator(QWidget *Owner, bool Modeless)
{
    if (Modeless) {
        // Owned by Owner while it lives; frees itself when closed.
        auto *window = new TPassGenDlg(Owner, true);
        passGenCentre(window, Owner);
        window->show();
        window->raise();
        window->activateWindow();
        return QString();
    }
    TPassGenDlg dialog(Owner, false);
    // Cancel, Escape and the close button all end here, before storeSettings, so changed options
    // are dropped as well.
    if (dialog.ShowParentModal() != QDialog::Accepted)
        return QString();
    dialog.storeSettings();
    // Read from the edit and not from the generator: a password the user altered by hand is
    // returned as altered.
    return dialog.PassEd->text();
}
