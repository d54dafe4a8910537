/*
 * Shows the windows for signing in to the cloud, choosing what to synchronise and setting up a
 * cloud profile step by step. RunCloudLoginDialog fills the sign-in window, runs it modally and
 * copies the fields back only after a confirmed login; a wish for a new account leads on to the
 * wizard instead. The sign-in check runs beside the modal loop: a click creates it, a timer polls
 * its flags, and endCheck takes everything down again. The wizard keeps its state in its widgets
 * and writes a profile only when its last page is confirmed. Callers use the free functions at the
 * end, which own the dialogs on the stack.
 */
#include "options/setup/cloud_dialogs.h"

#include "app/core/language.h"
#include "app/core/progress_status.h"
#include "app/widgets/control_routines.h"
#include "app/widgets/link_opening.h"
#include "options/setup/cloud_login.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

namespace {

// Numbers of the translated texts, resolved through LangText when a window is built, so a window
// that is already open keeps the texts it was built with.
enum : int {
    cdtOK = 10,
    cdtCancel = 11,
    cdtError = 80,
    cdtCalendar = 121,
    cdtToDos = 122,
    cdtNotes = 123,
    cdtContacts = 124,
    cdtPasswords = 128,
    cdtMinutes = 1409,
    cdtModules = 1472,
    cdtRejected = 1037,
    cdtAccount = 2651,
    cdtRunWhen = 4208,
    cdtOnStart = 4209,
    cdtOnExit = 4210,
    cdtLocalAcc = 4218,
    cdtLocalAccNote = 4219,
    cdtEvery = 4223,
    cdtOptions = 4228,
    cdtDone = 4510,
    cdtWizardCaption = 4600,
    cdtBack = 4611,
    cdtNext = 4612,
    cdtChooseModules = 4617,
    cdtAccountNote1 = 4638,
    cdtAccountNote2 = 4639,
    cdtUserName = 4640,
    cdtPassword = 4641,
    cdtEndNote1 = 4642,
    cdtEndNote2 = 4643,
    cdtEndText = 4646,
    cdtSignInCaption = 4650,
    cdtLogin = 4651,
    cdtForgot = 4652,
    cdtCreateAccount = 4653,
    cdtNameMissing = 4654,
    cdtPassMissing = 4655,
    cdtUnreachable = 4656,
    cdtPleaseWait = 6664,
};

// The poll interval is in milliseconds and the two run-every values are in minutes. The spin box
// starts at 60 and accepts at most 1000.
constexpr int cdPollMs = 50, cdEditMargin = 8, cdRunEveryDefault = 60, cdRunEveryMax = 1000;

// The borderless windows draw their buttons in three kinds: filled, outlined and link-like.
const char *const cdFilledStyle =
    "QPushButton { background: #2D4F72; color: white; border: none; border-radius: 4px; padding: 6px 18px; }"
    "QPushButton:hover { background: #3588DC; }"
    "QPushButton:disabled { background: #9A9A9A; }";
const char *const cdOutlinedStyle =
    "QPushButton { background: white; color: #9A9A9A; border: 1px solid #BEBEBE; border-radius: 4px;"
    " padding: 6px 18px; }"
    "QPushButton:hover { color: #3588DC; border-color: #3588DC; }";
// The transparent one-pixel border reserves the room that the hover border fills, so the caption
// does not shift when the pointer enters.
const char *const cdLinkStyle =
    "QPushButton { background: transparent; color: #0099CC; border: 1px solid transparent;"
    " padding: 4px 8px; }"
    "QPushButton:hover { background: white; border-color: #5AA52C; }";

// Sets the object name and uses it as the accessible name too; callers that have a translated text
// overwrite the latter afterwards. The widget comes back with its own type, so creation and naming
// fit in one expression.
template <class T> T *cdNamed(T *Widget, const char *Name)
{
    Widget->setObjectName(QString::fromLatin1(Name));
    Widget->setAccessibleName(Widget->objectName());
    return Widget;
}

// The caption must be set as the accessible name after cdNamed, which has just put the object name
// there. A button whose caption changes later needs both set again, as UpdateButtons does for
// NextBtn.
QPushButton *cdButton(int Text, const char *Name, const char *Style, QWidget *Parent)
{
    auto *button = cdNamed(new QPushButton(LangText(Text), Parent), Name);
    button->setAccessibleName(LangText(Text));
    button->setStyleSheet(QString::fromLatin1(Style));
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

QLineEdit *cdEdit(const char *Name, bool Masked, QWidget *Parent)
{
    auto *edit = cdNamed(new QLineEdit(Parent), Name);
    edit->setTextMargins(cdEditMargin, 0, cdEditMargin, 0);
    if (Masked)
        edit->setEchoMode(QLineEdit::Password);
    return edit;
}

QLabel *cdLabel(const QString &Text, const char *Name, QWidget *Parent, bool Wrap = false)
{
    auto *label = cdNamed(new QLabel(Text, Parent), Name);
    label->setWordWrap(Wrap);
    return label;
}

// A bold label at 1.4 times the label's own point size, so a 10 point font gives a 14 point
// heading and a larger base font scales along.
QLabel *cdHeading(int Text, const char *Name, QWidget *Parent)
{
    QLabel *label = cdLabel(LangText(Text), Name, Parent);
    QFont font = label->font();
    font.setBold(true);
    font.setPointSizeF(font.pointSizeF() * 1.4);
    label->setFont(font);
    return label;
}

QCheckBox *cdCheck(int Text, const char *Name, QWidget *Parent)
{
    auto *box = cdNamed(new QCheckBox(LangText(Text), Parent), Name);
    box->setAccessibleName(LangText(Text));
    return box;
}

// The window's own title strip: a press on it moves the window as the title bar would.
QWidget *cdDragArea(QWidget *Parent, QObject *Filter)
{
    auto *panel = cdNamed(new QWidget(Parent), "Panel2");
    panel->setFixedHeight(28);
    panel->installEventFilter(Filter);
    return panel;
}

// True means the press was taken and the event filter must swallow it. The type is tested before
// the cast, because the filter receives every kind of event and only a button press is known here
// to be a QMouseEvent.
bool cdStartMove(QWidget *Window, QEvent *Event)
{
    if (Event->type() != QEvent::MouseButtonPress ||
        static_cast<QMouseEvent *>(Event)->button() != Qt::LeftButton)
        return false;
    // The native handle is null until the window has been created; the press is then swallowed
    // without a move.
    if (QWindow *handle = Window->windowHandle())
        handle->startSystemMove();
    return true;
}

// The wizard's page pictures: a cloud in the house colour, one more filled ring per page done.
QPixmap cdPagePicture(int Page)
{
    // The same size as Image1's fixed size, so the picture fills the label without being cut or
    // leaving a gap.
    QPixmap picture(160, 300);
    picture.fill(QColor(0x2D, 0x4F, 0x72));
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawEllipse(QRectF(30, 90, 60, 50));
    painter.drawEllipse(QRectF(60, 75, 70, 65));
    painter.drawRoundedRect(QRectF(25, 115, 110, 35), 17, 17);
    // The comparison includes the current page: page 0 colours one dot, page 1 two and page 2 all
    // three. The dots start at x = 42, 70 and 98.
    for (int i = 0; i < 3; ++i) {
        painter.setBrush(i <= Page ? QColor(0x35, 0x88, 0xDC) : QColor(0xBE, 0xBE, 0xBE));
        painter.drawEllipse(QRectF(42 + i * 28, 200, 18, 18));
    }
    return picture;
}

} // namespace

// Builds the frameless sign-in window. The poll timer is a child of the dialog and stays idle
// until LoginBtnClick starts it. The fields, ItemTypes and LocalAccount are filled in by
// RunCloudLoginDialog between construction and exec.
TCloudLoginDialog::TCloudLoginDialog(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), FPollTimer(new QTimer(this))
{
    setObjectName(QStringLiteral("TCloudLoginDialog"));
    setWindowTitle(LangText(cdtSignInCaption));
    setStyleSheet(QStringLiteral("TCloudLoginDialog { background: white; border: 1px solid #BEBEBE; }"
                                 "QLabel { color: #303030; }"));
    // The dialog is itself the filter of its strip, so presses there arrive in eventFilter.
    Panel2 = cdDragArea(this, this);
    CloseBtn = cdNamed(new QPushButton(QStringLiteral("\u2715"), Panel2), "CloseBtn");
    CloseBtn->setAccessibleName(LangText(cdtCancel));
    CloseBtn->setFlat(true);
    CloseBtn->setFixedSize(28, 28);
    auto *strip = new QHBoxLayout(Panel2);
    strip->setContentsMargins(0, 0, 0, 0);
    strip->addStretch();
    strip->addWidget(CloseBtn);

    Label1 = cdHeading(cdtSignInCaption, "Label1", this);
    Label2 = cdLabel(LangText(cdtUserName), "Label2", this);
    UserNameEd = cdEdit("UserNameEd", false, this);
    UserNameEd->setAccessibleName(LangText(cdtUserName));
    NameErrLab = cdLabel(LangText(cdtNameMissing), "NameErrLab", this);
    Label3 = cdLabel(LangText(cdtPassword), "Label3", this);
    PasswordEd = cdEdit("PasswordEd", true, this);
    PasswordEd->setAccessibleName(LangText(cdtPassword));
    PassErrLab = cdLabel(LangText(cdtPassMissing), "PassErrLab", this);
    // Hidden at first, so an untouched form shows no complaint; LoginBtnClick shows or hides each
    // one on every attempt.
    for (QLabel *error : {NameErrLab, PassErrLab}) {
        error->setStyleSheet(QStringLiteral("color: #C00000;"));
        error->hide();
    }
    LoginBtn = cdButton(cdtLogin, "LoginBtn", cdFilledStyle, this);
    // Makes Enter in either field start the login.
    LoginBtn->setDefault(true);
    ForgotBtn = cdButton(cdtForgot, "ForgotBtn", cdLinkStyle, this);
    CreateAccBtn = cdButton(cdtCreateAccount, "CreateAccBtn", cdLinkStyle, this);
    OptionsBtn = cdButton(cdtOptions, "OptionsBtn", cdLinkStyle, this);
    OptionsBtn->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));

    auto *form = new QVBoxLayout;
    form->setContentsMargins(40, 8, 40, 24);
    form->setSpacing(6);
    form->addWidget(Label1, 0, Qt::AlignHCenter);
    form->addSpacing(16);
    for (QWidget *w :
         std::initializer_list<QWidget *>{Label2, UserNameEd, NameErrLab, Label3, PasswordEd, PassErrLab})
        form->addWidget(w);
    form->addSpacing(12);
    form->addWidget(LoginBtn);
    auto *links = new QHBoxLayout;
    links->addWidget(ForgotBtn);
    links->addStretch();
    links->addWidget(CreateAccBtn);
    form->addLayout(links);
    form->addWidget(OptionsBtn, 0, Qt::AlignLeft);
    auto *all = new QVBoxLayout(this);
    all->setContentsMargins(1, 1, 1, 1);
    all->setSpacing(0);
    all->addWidget(Panel2);
    all->addLayout(form);
    setMinimumWidth(380);

    connect(LoginBtn, &QPushButton::clicked, this, &TCloudLoginDialog::LoginBtnClick);
    connect(ForgotBtn, &QPushButton::clicked, this, &TCloudLoginDialog::ForgotBtnClick);
    connect(CreateAccBtn, &QPushButton::clicked, this, &TCloudLoginDialog::CreateAccBtnClick);
    connect(OptionsBtn, &QPushButton::clicked, this, &TCloudLoginDialog::OptionsBtnClick);
    connect(CloseBtn, &QPushButton::clicked, this, &TCloudLoginDialog::CloseBtnClick);
    FPollTimer->setInterval(cdPollMs);
    connect(FPollTimer, &QTimer::timeout, this, &TCloudLoginDialog::pollCheck);
}

// The dialog can be closed while a check is still running, for instance with its close button.
// endCheck then closes the status window, which would otherwise stay open. The timer and button it
// touches still exist here, since child widgets are deleted only later, by the base class
// destructor.
TCloudLoginDialog::~TCloudLoginDialog()
{
    if (FCheck)
        endCheck();
}

// The button's visibility is settled here and not in the constructor, because ItemTypes is
// assigned after construction.
void TCloudLoginDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    FormShow();
}

bool TCloudLoginDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Panel2 && cdStartMove(this, event))
        return true;
    return QDialog::eventFilter(watched, event);
}

void TCloudLoginDialog::FormShow()
{
    // An empty set means the caller wants credentials only, as AskCloudCredentials does, so there
    // are no options to offer.
    OptionsBtn->setVisible(ItemTypes.bits() != 0);
}

// Starts one check of the typed login. Nothing is decided here: the result is picked up by
// pollCheck, and the dialog stays open until then.
void TCloudLoginDialog::LoginBtnClick()
{
    // FCheck doubles as the "check running" mark, so a second click cannot replace a check in
    // progress.
    if (FCheck)
        return;
    // Blanks around the name are dropped, but the password is taken exactly as typed, since blanks
    // may belong to it. A name of three spaces therefore counts as missing, while such a password
    // does not.
    const QString name = UserNameEd->text().trimmed(), password = PasswordEd->text();
    NameErrLab->setVisible(name.isEmpty());
    PassErrLab->setVisible(password.isEmpty());
    if (name.isEmpty() || password.isEmpty())
        return;
    // From here until endCheck, four things belong together: the check exists, the button is
    // disabled, the status window is open and the timer runs.
    FCheck = std::make_unique<TCloudLoginCheck>(name, password);
    LoginBtn->setEnabled(false);
    OpenStatusWithText(LangText(cdtSignInCaption), LangText(cdtPleaseWait), true);
    // The modal loop keeps running while the worker asks the service; the timer reads its flags.
    FPollTimer->start();
}

// Runs every 50 ms while a check exists and acts once it is done, rejected or cancelled. Rejection
// is handled first, then a cancel without a result, then an error, and only a finished check
// without error text accepts the dialog. In the other cases the window stays open with the fields
// as typed, ready for another try.
void TCloudLoginDialog::pollCheck()
{
    if (!FCheck)
        return;
    // Read once, so the whole pass works with a single answer. A check that is already done when
    // the cancel is noticed still counts as finished and is evaluated normally.
    const bool cancelled = StatusCancelled();
    if (!FCheck->Done() && !FCheck->Rejected() && !cancelled)
        return;
    // The results are copied first because endCheck destroys the object they come from.
    const bool finished = FCheck->Done();
    const bool rejected = FCheck->Rejected();
    const QString error = FCheck->ErrorText();
    // Must come before the message boxes: they run their own event loop, in which a timer still
    // running would call this method again, and the status window would still be open beside them.
    endCheck();
    if (rejected) {
        ShowWindowMessageBox(this, LangText(cdtRejected), LangText(cdtError), MB_OK | MB_ICONERROR);
        PasswordEd->setFocus();
        return;
    }
    // Neither rejected nor finished leaves only the cancel, which needs no message.
    if (!finished)
        return;
    if (!error.isEmpty()) {
        // A sign-in that could not be checked is not taken as good: the profile would keep a
        // login nobody has seen work.
        QString text = LangText(cdtUnreachable);
        text.replace(QLatin1StringView("%s"), error);
        ShowWindowMessageBox(this, text, LangText(cdtError), MB_OK | MB_ICONERROR);
        return;
    }
    accept();
}

// The counterpart of the last steps of LoginBtnClick, used for every outcome and by the
// destructor. Clearing FCheck is what lets the next click start a new check.
void TCloudLoginDialog::endCheck()
{
    FPollTimer->stop();
    CloseStatus();
    FCheck.reset();
    LoginBtn->setEnabled(true);
}

void TCloudLoginDialog::ForgotBtnClick()
{
    OpenLinkTarget(CloudLostPasswordURL());
}

// Leaves the dialog as rejected but with the flag set; RunCloudLoginDialog reads the flag after
// exec and opens the wizard, so this window is gone before the next one appears.
void TCloudLoginDialog::CreateAccBtnClick()
{
    CreateAccountChosen = true;
    hide();
    reject();
}

// Edits the dialog's own copies in place. They reach the caller only if the login is accepted
// afterwards, so cancelling the sign-in also discards options confirmed here.
void TCloudLoginDialog::OptionsBtnClick()
{
    ShowCloudOptions(ItemTypes, LocalAccount, this);
}

void TCloudLoginDialog::CloseBtnClick()
{
    reject();
}

// Only builds the boxes; ShowCloudOptions sets them before exec and reads them after, so the
// dialog itself holds no item types.
TCloudOptionsDialog::TCloudOptionsDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TCloudOptionsDialog"));
    setWindowTitle(LangText(cdtOptions));
    QFont font = this->font();
    font.setPixelSize(14);
    setFont(font);
    Label9 = cdLabel(LangText(cdtModules), "Label9", this);
    TasksCB = cdCheck(cdtCalendar, "TasksCB", this);
    ToDosCB = cdCheck(cdtToDos, "ToDosCB", this);
    NotesCB = cdCheck(cdtNotes, "NotesCB", this);
    ContCB = cdCheck(cdtContacts, "ContCB", this);
    PassCB = cdCheck(cdtPasswords, "PassCB", this);
    Label1 = cdLabel(LangText(cdtLocalAccNote), "Label1", this, true);
    LocalAccCB = cdCheck(cdtLocalAcc, "LocalAccCB", this);
    OKBtn = cdNamed(new QPushButton(LangText(cdtOK), this), "OKBtn");
    OKBtn->setDefault(true);
    CancelBtn = cdNamed(new QPushButton(LangText(cdtCancel), this), "CancelBtn");
    auto *all = new QVBoxLayout(this);
    all->addWidget(Label9);
    for (QCheckBox *box : {TasksCB, ToDosCB, NotesCB, ContCB, PassCB})
        all->addWidget(box);
    all->addSpacing(10);
    all->addWidget(Label1);
    all->addWidget(LocalAccCB);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OKBtn);
    buttons->addWidget(CancelBtn);
    all->addLayout(buttons);
    setMinimumWidth(360);
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
}

// Builds all three pages at once, so going back and forth keeps what was entered. The database
// pointer is only stored and may be null, in which case CreateCloudProfile does nothing.
TCloudWizardDialog::TCloudWizardDialog(TDB *Database, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), FDatabase(Database)
{
    setObjectName(QStringLiteral("TCloudWizardDialog"));
    setWindowTitle(LangText(cdtWizardCaption));
    setStyleSheet(QStringLiteral("TCloudWizardDialog { background: white; border: 1px solid #BEBEBE; }"
                                 "QLabel, QCheckBox { color: #303030; }"));
    Panel2 = cdDragArea(this, this);
    auto *title = cdLabel(LangText(cdtWizardCaption), "TitleLab", Panel2);
    MinimizeBtn = cdNamed(new QPushButton(QStringLiteral("\u2013"), Panel2), "MinimizeBtn");
    CloseBtn = cdNamed(new QPushButton(QStringLiteral("\u2715"), Panel2), "CloseBtn");
    CloseBtn->setAccessibleName(LangText(cdtCancel));
    for (QPushButton *b : {MinimizeBtn, CloseBtn}) {
        b->setFlat(true);
        b->setFixedSize(28, 28);
    }
    auto *strip = new QHBoxLayout(Panel2);
    strip->setContentsMargins(8, 0, 0, 0);
    strip->addWidget(title);
    strip->addStretch();
    strip->addWidget(MinimizeBtn);
    strip->addWidget(CloseBtn);

    Image1 = cdNamed(new QLabel(this), "Image1");
    Image1->setFixedSize(160, 300);
    PageControl1 = cdNamed(new QStackedWidget(this), "PageControl1");

    auto *page0 = cdNamed(new QWidget(PageControl1), "Page0");
    auto *l0 = new QVBoxLayout(page0);
    l0->addWidget(cdHeading(cdtAccount, "Label3", page0));
    l0->addWidget(cdLabel(LangText(cdtAccountNote1), "Label6", page0, true));
    l0->addWidget(cdLabel(LangText(cdtAccountNote2), "Label7", page0, true));
    l0->addSpacing(8);
    l0->addWidget(cdLabel(LangText(cdtUserName), "Label4", page0));
    LoginEd = cdEdit("LoginEd", false, page0);
    LoginEd->setAccessibleName(LangText(cdtUserName));
    l0->addWidget(LoginEd);
    l0->addWidget(cdLabel(LangText(cdtPassword), "Label5", page0));
    PasswordEd = cdEdit("PasswordEd", true, page0);
    PasswordEd->setAccessibleName(LangText(cdtPassword));
    l0->addWidget(PasswordEd);
    l0->addStretch();

    auto *page1 = cdNamed(new QWidget(PageControl1), "Page1");
    auto *l1 = new QGridLayout(page1);
    l1->addWidget(cdHeading(cdtChooseModules, "Label9", page1), 0, 0, 1, 2);
    TasksCB = cdCheck(cdtCalendar, "TasksCB", page1);
    ToDosCB = cdCheck(cdtToDos, "ToDosCB", page1);
    NotesCB = cdCheck(cdtNotes, "NotesCB", page1);
    ContCB = cdCheck(cdtContacts, "ContCB", page1);
    PassCB = cdCheck(cdtPasswords, "PassCB", page1);
    // Row 0 is the heading across both columns. The five module boxes take rows 1 to 5 on the
    // left, so row is 6 after the loop; the note then gets row 6, the local account box row 7, and
    // row 8 takes the spare height.
    int row = 1;
    for (QCheckBox *box : {TasksCB, ToDosCB, NotesCB, ContCB, PassCB}) {
        box->setChecked(true);
        l1->addWidget(box, row++, 0);
    }
    // The right column has fixed rows, 1 to 4, beside the module boxes and does not advance the
    // row counter.
    l1->addWidget(cdLabel(LangText(cdtRunWhen), "Label10", page1), 1, 1);
    OnStartCB = cdCheck(cdtOnStart, "OnStartCB", page1);
    OnExitCB = cdCheck(cdtOnExit, "OnExitCB", page1);
    RunEveryCB = cdCheck(cdtEvery, "RunEveryCB", page1);
    for (QCheckBox *box : {OnStartCB, OnExitCB, RunEveryCB})
        box->setChecked(true);
    l1->addWidget(OnStartCB, 2, 1);
    l1->addWidget(OnExitCB, 3, 1);
    RunEveryUD = cdNamed(new QSpinBox(page1), "RunEveryUD");
    // 0 is a valid value and stands for no repeated run; RunEveryCBClick and RunEveryEdChange keep
    // the check box in step with it.
    RunEveryUD->setRange(0, cdRunEveryMax);
    RunEveryUD->setValue(cdRunEveryDefault);
    // 0 minutes shows as an empty box.
    RunEveryUD->setSpecialValueText(QStringLiteral(" "));
    RunEveryUD->setAccessibleName(LangText(cdtEvery));
    auto *every = new QHBoxLayout;
    every->addWidget(RunEveryCB);
    every->addWidget(RunEveryUD);
    every->addWidget(cdLabel(LangText(cdtMinutes), "Label14", page1));
    every->addStretch();
    l1->addLayout(every, 4, 1);
    l1->addWidget(cdLabel(LangText(cdtLocalAccNote), "Label1", page1, true), row++, 0, 1, 2);
    LocalAccCB = cdCheck(cdtLocalAcc, "LocalAccCB", page1);
    LocalAccCB->setChecked(true);
    l1->addWidget(LocalAccCB, row++, 0, 1, 2);
    l1->setRowStretch(row, 1);

    auto *page2 = cdNamed(new QWidget(PageControl1), "Page2");
    auto *l2 = new QVBoxLayout(page2);
    // A label's links take their colour from the link itself, not from a style sheet.
    QString endText = LangText(cdtEndText);
    // The style is inserted into each opening link tag of the translated text, so `<a href=...>`
    // becomes `<a style="color:#0099CC" href=...>`. A tag written otherwise, such as with a
    // capital A, keeps the default colour.
    endText.replace(QLatin1StringView("<a "), QLatin1StringView("<a style=\"color:#0099CC\" "));
    EndTextTT = cdLabel(endText, "EndTextTT", page2, true);
    EndTextTT->setTextFormat(Qt::RichText);
    // The label is not set to open links by itself, so a click arrives here and goes through
    // OpenLinkTarget.
    connect(EndTextTT, &QLabel::linkActivated, this, [](const QString &link) { OpenLinkTarget(link); });
    l2->addWidget(EndTextTT);
    l2->addWidget(cdLabel(LangText(cdtEndNote1), "Label8", page2, true));
    l2->addWidget(cdLabel(LangText(cdtEndNote2), "Label11", page2, true));
    l2->addStretch();

    // The order fixes the indexes 0, 1 and 2 that UpdateButtons, NextBtnClick and PrevBtnClick
    // compare against; a page added in between needs changes there as well.
    for (QWidget *page : {page0, page1, page2})
        PageControl1->addWidget(page);

    PrevBtn = cdButton(cdtBack, "PrevBtn", cdOutlinedStyle, this);
    NextBtn = cdButton(cdtNext, "NextBtn", cdFilledStyle, this);
    NextBtn->setDefault(true);
    CancelBtn = cdButton(cdtCancel, "CancelBtn", cdOutlinedStyle, this);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(PrevBtn);
    buttons->addWidget(NextBtn);
    buttons->addWidget(CancelBtn);

    auto *right = new QVBoxLayout;
    right->setContentsMargins(16, 8, 16, 16);
    right->addWidget(PageControl1, 1);
    right->addLayout(buttons);
    auto *body = new QHBoxLayout;
    body->setContentsMargins(0, 0, 0, 0);
    body->addWidget(Image1, 0, Qt::AlignTop);
    body->addLayout(right, 1);
    auto *all = new QVBoxLayout(this);
    all->setContentsMargins(1, 1, 1, 1);
    all->setSpacing(0);
    all->addWidget(Panel2);
    all->addLayout(body);
    resize(680, 360);

    connect(NextBtn, &QPushButton::clicked, this, &TCloudWizardDialog::NextBtnClick);
    connect(PrevBtn, &QPushButton::clicked, this, &TCloudWizardDialog::PrevBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, &TCloudWizardDialog::CloseBtnClick);
    connect(CloseBtn, &QPushButton::clicked, this, &TCloudWizardDialog::CloseBtnClick);
    connect(MinimizeBtn, &QPushButton::clicked, this, &TCloudWizardDialog::MinimizeBtnClick);
    connect(LoginEd, &QLineEdit::textChanged, this, &TCloudWizardDialog::UpdateButtons);
    // clicked is sent for the user's clicks but not for setChecked, so RunEveryEdChange can set
    // the box without calling RunEveryCBClick back. With toggled the two would trigger each other.
    connect(RunEveryCB, &QCheckBox::clicked, this, &TCloudWizardDialog::RunEveryCBClick);
    connect(RunEveryUD, &QSpinBox::valueChanged, this, &TCloudWizardDialog::RunEveryEdChange);
    // Must stay last: it uses the buttons, the picture and the login field, and gives the first
    // page its state.
    UpdateButtons();
}

void TCloudWizardDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    UpdateButtons();
    if (ActivePage() == 0)
        LoginEd->setFocus();
}

bool TCloudWizardDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Panel2 && cdStartMove(this, event))
        return true;
    return QDialog::eventFilter(watched, event);
}

int TCloudWizardDialog::ActivePage() const
{
    return PageControl1->currentIndex();
}

// Derives buttons and picture from the current page and must follow each page change. Page 0 shows
// Next and Cancel, page 1 adds Back, and page 2 shows only the button captioned Done.
void TCloudWizardDialog::UpdateButtons()
{
    const int page = ActivePage();
    PrevBtn->setVisible(page == 1);
    CancelBtn->setVisible(page != 2);
    NextBtn->setText(LangText(page == 2 ? cdtDone : cdtNext));
    NextBtn->setAccessibleName(NextBtn->text());
    Image1->setPixmap(cdPagePicture(page));
    // Only page 0 can disable the button, while the login field is empty; the field's textChanged
    // signal brings control back here on each edit.
    NextBtn->setEnabled(page != 0 || !LoginEd->text().isEmpty());
}

// On the last page the profile is written before the dialog closes, because its values are read
// from the widgets. On the others the index just moves on; it cannot pass 2, as page 2 takes the
// first branch.
void TCloudWizardDialog::NextBtnClick()
{
    if (ActivePage() == 2) {
        CreateCloudProfile();
        accept();
        return;
    }
    PageControl1->setCurrentIndex(ActivePage() + 1);
    UpdateButtons();
}

void TCloudWizardDialog::PrevBtnClick()
{
    if (ActivePage() > 0)
        PageControl1->setCurrentIndex(ActivePage() - 1);
    UpdateButtons();
    // Checked after the move: coming back from page 1 puts the caret into the login field, just as
    // the first showing does.
    if (ActivePage() == 0)
        LoginEd->setFocus();
}

// Ticking with 0 minutes puts in 60, while a value already above 0 is kept. Unticking sets 0, so
// an earlier 30 is not remembered and the next tick gives 60. Each setValue that changes the
// number also runs RunEveryEdChange, which arrives at the same tick state.
void TCloudWizardDialog::RunEveryCBClick()
{
    if (RunEveryCB->isChecked() && RunEveryUD->value() == 0)
        RunEveryUD->setValue(cdRunEveryDefault);
    else if (!RunEveryCB->isChecked())
        RunEveryUD->setValue(0);
}

// The number decides the tick: going from 1 down to 0 unticks the box, and going from 0 up to 1
// ticks it.
void TCloudWizardDialog::RunEveryEdChange()
{
    RunEveryCB->setChecked(RunEveryUD->value() > 0);
}

// Serves both the Cancel button and the strip's close button. No profile has been written at this
// point, even on the last page.
void TCloudWizardDialog::CloseBtnClick()
{
    reject();
}

void TCloudWizardDialog::MinimizeBtnClick()
{
    showMinimized();
}

// Collects the pages' widgets into a profile and stores it. Reached only from the last page's
// button, so it runs once per completed wizard.
void TCloudWizardDialog::CreateCloudProfile()
{
    if (!FDatabase)
        return;
    TCloudProfile profile;
    profile.Login = LoginEd->text().trimmed();
    profile.Password = PasswordEd->text();
    const std::pair<QCheckBox *, TItemType> boxes[] = {
        {TasksCB, itTask}, {ToDosCB, itToDo}, {NotesCB, itNote}, {ContCB, itContact}, {PassCB, itPassEntry}};
    for (const auto &[box, type] : boxes)
        if (box->isChecked())
            profile.ItemTypes.insert(type);
    profile.OnStart = OnStartCB->isChecked();
    profile.OnExit = OnExitCB->isChecked();
    // The check box is not asked: an unticked box has already set the number to 0.
    profile.RunEvery = RunEveryUD->value();
    profile.LocalAccount = LocalAccCB->isChecked();
    // The leading :: is needed, since the member function of the same name hides the free one
    // here.
    FNewProfileID = ::CreateCloudProfile(*FDatabase, profile);
}

// The four references are both input and output: they prefill the window and are overwritten only
// when it is accepted, so after false the caller's values are unchanged.
bool RunCloudLoginDialog(TDB *Database, QString &UserName, QString &Password, TItemTypes &ItemTypes,
                         bool &LocalAccount, QWidget *Parent)
{
    TCloudLoginDialog dialog(Parent);
    dialog.UserNameEd->setText(UserName);
    dialog.PasswordEd->setText(Password);
    dialog.ItemTypes = ItemTypes;
    dialog.LocalAccount = LocalAccount;
    const bool ok = dialog.exec() == QDialog::Accepted;
    if (ok) {
        UserName = dialog.UserNameEd->text().trimmed();
        Password = dialog.PasswordEd->text();
        ItemTypes = dialog.ItemTypes;
        LocalAccount = dialog.LocalAccount;
    } else if (dialog.CreateAccountChosen && Database) {
        // The result stays false even if the wizard creates a profile, so a caller such as
        // SignInToCloud does not store a second one. Without a database the wizard is not offered.
        ShowCloudWizard(Database, Parent);
    }
    return ok;
}

// Asks for name and password only. The empty set hides the options button, and the local account
// flag is there just to satisfy the call.
bool AskCloudCredentials(TDB *Database, QString &UserName, QString &Password, QWidget *Parent)
{
    TItemTypes none;
    bool local = false;
    return RunCloudLoginDialog(Database, UserName, Password, none, local, Parent);
}

// Starts with CloudItemTypes and the local account switched on, which the user can change through
// the options button. Returns true for an accepted login even when Database is null; nothing is
// stored then.
bool SignInToCloud(TDB *Database, QWidget *Parent)
{
    TCloudProfile profile;
    profile.ItemTypes = CloudItemTypes;
    profile.LocalAccount = true;
    if (!RunCloudLoginDialog(Database, profile.Login, profile.Password, profile.ItemTypes,
                             profile.LocalAccount, Parent))
        return false;
    if (Database)
        CreateCloudProfile(*Database, profile);
    return true;
}

// Returns true and changes both references only on OK; on cancel they keep their values.
bool ShowCloudOptions(TItemTypes &ItemTypes, bool &LocalAccount, QWidget *Parent)
{
    TCloudOptionsDialog dialog(Parent);
    // One table pairs each box with its type and serves both filling and reading, so the two
    // directions cannot drift apart. A new module needs a box and a line here.
    const std::pair<QCheckBox *, TItemType> boxes[] = {{dialog.TasksCB, itTask},
                                                       {dialog.ToDosCB, itToDo},
                                                       {dialog.NotesCB, itNote},
                                                       {dialog.ContCB, itContact},
                                                       {dialog.PassCB, itPassEntry}};
    for (const auto &[box, type] : boxes)
        box->setChecked(ItemTypes.contains(type));
    dialog.LocalAccCB->setChecked(LocalAccount);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // Built from an empty set, so the result holds exactly the ticked types. A type in ItemTypes
    // that has no box here is dropped on OK, and unticking all five gives an empty set.
    TItemTypes chosen;
    for (const auto &[box, type] : boxes)
        if (box->isChecked())
            chosen.insert(type);
    ItemTypes = chosen;
    LocalAccount = dialog.LocalAccCB->isChecked();
    return true;
}

// Blocks until the wizard closes. Its outcome is not reported, so a caller cannot tell from here
// whether a profile was created.
void ShowCloudWizard(TDB *Database, QWidget *Parent)
{
    TCloudWizardDialog wizard(Database, Parent);
    wizard.exec();
}
