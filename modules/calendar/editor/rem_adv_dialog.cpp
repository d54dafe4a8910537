/*
 * Edits a reminder's sound, message, e-mail and program settings in a modal dialog.
 * EditReminderAdvanced copies the reminder and the program-wide defaults into plain values,
 * SetReminder turns them into control states, and after OK Result works out new values from the
 * controls and the copies kept at the start. What is shown, enabled and returned is decided by the
 * CalendarView functions; the dialog collects control states for them and applies their answers.
 * The reminder and the defaults are written only once the dialog was accepted.
 */
#include "modules/calendar/editor/rem_adv_dialog.h"

#include "app/core/language.h"
#include "app/start/settings.h"
#include "app/tagtext/url_scan.h"
#include "app/widgets/accessibility.h"
#include "app/widgets/colors.h"
#include "app/widgets/control_routines.h"
#include "app/widgets/language_form.h"
#include "items/modules/reminders.h"
#include "mail/model/mail_account_list.h"
#include "modules/mailsetup/account_wizard.h"
#include "ui/common/dialog_buttons.h"
#include "ui/common/main_window_services.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>

namespace {

constexpr int remAdvTxtMessage = 885;
constexpr int remAdvTxtEmail = 906;
constexpr int remAdvTxtRun = 889;
constexpr int remAdvTxtBrowse = 40;
constexpr int remAdvTxtChoose = 4503;
constexpr int remAdvTxtSoundFiles = 19421;
constexpr int remAdvTxtNoAccount = 6515;
constexpr int remAdvTxtInformation = 83;

// Lengths before DPI scaling. PlaceControls passes each through ScaleToDPI; one used raw would put
// its control out of line on a scaled display.
constexpr int remAdvWidth = 397;
constexpr int remAdvHeight = 208;
constexpr int remAdvMargin = 8;
constexpr int remAdvIndent = 26;
constexpr int remAdvRow = 22;
constexpr int remAdvBrowseWidth = 28;
constexpr int remAdvGap = 4;
// Where the address and program edits begin unless a longer caption pushes them right.
constexpr int remAdvFieldLeft = 150;
constexpr int remAdvButtonWidth = 75;
constexpr int remAdvButtonHeight = 25;

// FileName goes in as the starting path, so the dialog opens in its folder with the file
// preselected. Cancelling gives an empty string, which both browse handlers take as "no change".
QString remAdvOpenFile(QWidget *Parent, const QString &FileName, const QString &Filter)
{
    return QFileDialog::getOpenFileName(Parent, QString(), FileName, Filter);
}

// Null when no Database service is set, so the result is passed on as a pointer that can be null.
TDB *remAdvDatabase()
{
    return MainWindowServices().Database ? MainWindowServices().Database() : nullptr;
}

// Both browse buttons share one caption; adding the text of the row's check box gives each a name
// of its own.
QString remAdvChooseName(const QAbstractButton *Row)
{
    return QStringLiteral("%1: %2").arg(AccessibleCaption(LangText(remAdvTxtChoose)),
                                        AccessibleCaption(Row->text()));
}

} // namespace

// One shared instance, created on the first call and returned by reference, so a hook set here
// applies to every dialog. A hook that is set replaces the account wizard or the file dialog.
TRemAdvOutside &RemAdvOutside()
{
    static TRemAdvOutside outside;
    return outside;
}

TRemAdvDialog::TRemAdvDialog(QWidget *Owner) : TParentModalForm(Owner)
{
    setObjectName(QStringLiteral("TRemAdvDialog"));
    SetTag(this, -CalendarView::RemAdvCaptionText);

    MessageCB = new QCheckBox(this);
    MessageCB->setObjectName(QStringLiteral("MessageCB"));
    SetTag(MessageCB, -remAdvTxtMessage);
    MessageTextEd = new QLineEdit(this);
    MessageTextEd->setObjectName(QStringLiteral("MessageTextEd"));
    MessageTextEd->setMaxLength(CalendarView::RemAdvMessageMaxLength);
    SoundFileEd = new QComboBox(this);
    SoundFileEd->setObjectName(QStringLiteral("SoundFileEd"));
    SoundBrowseBtn = new QPushButton(this);
    SoundBrowseBtn->setObjectName(QStringLiteral("SoundBrowseBtn"));
    SetTag(SoundBrowseBtn, -remAdvTxtBrowse);
    // An auto-default button becomes the dialog's default when it gets the focus, and Enter would
    // then open the file dialog instead of pressing OK.
    SoundBrowseBtn->setAutoDefault(false);

    EMailCB = new QCheckBox(this);
    EMailCB->setObjectName(QStringLiteral("EMailCB"));
    SetTag(EMailCB, -remAdvTxtEmail);
    EmailEd = new QLineEdit(this);
    EmailEd->setObjectName(QStringLiteral("EmailEd"));

    RunProgramCB = new QCheckBox(this);
    RunProgramCB->setObjectName(QStringLiteral("RunProgramCB"));
    SetTag(RunProgramCB, -remAdvTxtRun);
    RunProgrEd = new QLineEdit(this);
    RunProgrEd->setObjectName(QStringLiteral("RunProgrEd"));
    RunBrowseBtn = new QPushButton(this);
    RunBrowseBtn->setObjectName(QStringLiteral("RunBrowseBtn"));
    SetTag(RunBrowseBtn, -remAdvTxtBrowse);
    RunBrowseBtn->setAutoDefault(false);

    CreateOKCancel(this, OKBtn, CancelBtn);
    // Has to come before the naming and PlaceControls below: the accessible names are built from
    // the translated captions, and the layout measures the check boxes with them.
    TranslateComponent(this);
    MessageTextEd->setPlaceholderText(LangText(CalendarView::RemAdvMessageHintText));

    // The browse buttons read "..." and the edits have no label of their own: name them after
    // the box that switches them on, so a screen reader says what they are for.
    MessageTextEd->setAccessibleName(AccessibleCaption(LangText(CalendarView::RemAdvMessageHintText)));
    NameAfter(SoundFileEd, MessageCB);
    SoundBrowseBtn->setAccessibleName(remAdvChooseName(MessageCB));
    NameAfter(EmailEd, EMailCB);
    NameAfter(RunProgrEd, RunProgramCB);
    RunBrowseBtn->setAccessibleName(remAdvChooseName(RunProgramCB));
    for (QAbstractButton *b :
         {static_cast<QAbstractButton *>(MessageCB), static_cast<QAbstractButton *>(EMailCB),
          static_cast<QAbstractButton *>(RunProgramCB), static_cast<QAbstractButton *>(OKBtn),
          static_cast<QAbstractButton *>(CancelBtn)})
        b->setAccessibleName(AccessibleCaption(b->text()));

    PlaceControls();

    // The clicked signal comes from the user only, not from setChecked. With toggled instead,
    // filling the dialog in SetReminder could raise the mail account question.
    for (QCheckBox *box : {MessageCB, EMailCB, RunProgramCB})
        connect(box, &QCheckBox::clicked, this, [this, box] { SoundCBClick(box); });
    connect(EmailEd, &QLineEdit::textChanged, this, &TRemAdvDialog::UpdateBtn);
    connect(RunProgrEd, &QLineEdit::textChanged, this, &TRemAdvDialog::UpdateBtn);
    connect(SoundBrowseBtn, &QPushButton::clicked, this, &TRemAdvDialog::SoundBrowseBtnClick);
    connect(RunBrowseBtn, &QPushButton::clicked, this, &TRemAdvDialog::RunBrowseBtnClick);
    UpdateBtn();
}

TRemAdvDialog::~TRemAdvDialog() = default;

void TRemAdvDialog::PlaceControls()
{
    const int width = ScaleToDPI(remAdvWidth);
    const int height = ScaleToDPI(remAdvHeight);
    const int margin = ScaleToDPI(remAdvMargin);
    const int row = ScaleToDPI(remAdvRow);
    const int indent = ScaleToDPI(remAdvIndent);
    const int browse = ScaleToDPI(remAdvBrowseWidth);
    const int gap = ScaleToDPI(remAdvGap);
    const int right = width - margin;

    MessageCB->setGeometry(margin, ScaleToDPI(8), right - margin, row);
    MessageTextEd->setGeometry(indent, ScaleToDPI(34), right - indent, row);
    // The list gives up room for the browse button and a gap. Unscaled, right is 397 - 8 = 389, so
    // the list runs from 26 for 331 and ends at 357, and the button starts at 361.
    SoundFileEd->setGeometry(indent, ScaleToDPI(62), right - indent - browse - gap, row);
    SoundBrowseBtn->setGeometry(right - browse, ScaleToDPI(62), browse, row);

    // A longer caption in another language pushes both edits right rather than being cut.
    const int captions = qMax(EMailCB->sizeHint().width(), RunProgramCB->sizeHint().width());
    // Unscaled, 150 holds while the wider caption needs at most 138. A caption of 160 gives 8 +
    // 160 + 4 = 172, and the e-mail edit shrinks from 239 to 217 because its right edge stays put.
    const int fieldLeft = qMax(ScaleToDPI(remAdvFieldLeft), margin + captions + gap);
    const int emailTop = ScaleToDPI(100);
    const int runTop = ScaleToDPI(132);
    EMailCB->setGeometry(margin, emailTop, fieldLeft - margin - gap, row);
    EmailEd->setGeometry(fieldLeft, emailTop, right - fieldLeft, row);
    RunProgramCB->setGeometry(margin, runTop, fieldLeft - margin - gap, row);
    RunProgrEd->setGeometry(fieldLeft, runTop, right - fieldLeft - browse - gap, row);
    RunBrowseBtn->setGeometry(right - browse, runTop, browse, row);

    const int buttonWidth = ScaleToDPI(remAdvButtonWidth);
    const int buttonTop = height - ScaleToDPI(remAdvButtonHeight) - margin;
    // Laid out from the right edge: unscaled, Cancel starts at 314 and OK at 235, both at top 208
    // - 25 - 8 = 175.
    OKBtn->setGeometry(right - 2 * buttonWidth - gap, buttonTop, buttonWidth, ScaleToDPI(remAdvButtonHeight));
    CancelBtn->setGeometry(right - buttonWidth, buttonTop, buttonWidth, ScaleToDPI(remAdvButtonHeight));
    setFixedSize(width, height);
}

void TRemAdvDialog::FillSoundList(const CalendarView::TRemAdvControls &Controls)
{
    SoundFileEd->clear();
    SoundFileEd->addItems(CalendarView::RemAdvSoundEntries(Controls));
    // The index is clamped into the list: with three entries, -1 selects the first and 5 the last.
    // This needs at least one entry.
    SoundFileEd->setCurrentIndex(qBound(0, Controls.SoundIndex, SoundFileEd->count() - 1));
}

void TRemAdvDialog::SetReminder(const CalendarView::TRemAdvReminder &Reminder,
                                const CalendarView::TRemAdvDefaults &Defaults)
{
    // Both copies stay as they were at the start; Result hands them to RemAdvOK next to the
    // current control states.
    FReminder = Reminder;
    FDefaults = Defaults;
    const CalendarView::TRemAdvControls shown = CalendarView::RemAdvShow(Reminder, Defaults);
    FillSoundList(shown);
    MessageCB->setChecked(shown.MessageTicked);
    MessageTextEd->setText(shown.MessageText);
    EMailCB->setChecked(shown.EmailTicked);
    EmailEd->setText(shown.EmailText);
    RunProgramCB->setChecked(shown.RunTicked);
    RunProgrEd->setText(shown.RunText);
    // Needed even though the edits are connected: setChecked raises no clicked signal, and
    // textChanged stays silent when the text is the same as before.
    UpdateBtn();
}

// Snapshot of the controls as a plain value, read by UpdateBtn, Result and the sound browsing.
// Before the first FillSoundList the list is empty, so SoundIndex is -1 and SoundFileEntry is
// empty; the constructor's UpdateBtn call sees that state.
CalendarView::TRemAdvControls TRemAdvDialog::Controls() const
{
    CalendarView::TRemAdvControls controls;
    // Entries 0 and 1 are the built-in sounds; a third one is always the file.
    controls.SoundFileEntry = SoundFileEd->count() > 2 ? SoundFileEd->itemText(2) : QString();
    controls.SoundIndex = SoundFileEd->currentIndex();
    controls.MessageTicked = MessageCB->isChecked();
    controls.MessageText = MessageTextEd->text();
    controls.EmailTicked = EMailCB->isChecked();
    controls.EmailText = EmailEd->text();
    controls.RunTicked = RunProgramCB->isChecked();
    controls.RunText = RunProgrEd->text();
    return controls;
}

CalendarView::TRemAdvResult TRemAdvDialog::Result() const
{
    return CalendarView::RemAdvOK(FReminder, Controls(), FDefaults);
}

// Derives every enabled state afresh from the controls, so it can be called at any time and in any
// order. One flag covers the sound list, its browse button and the message text, which all hang on
// the message box.
void TRemAdvDialog::UpdateBtn()
{
    const CalendarView::TRemAdvEnabled enabled =
        CalendarView::RemAdvEnabled(Controls(), LooksLikeEmail(EmailEd->text()));
    SoundFileEd->setEnabled(enabled.Sound);
    SoundBrowseBtn->setEnabled(enabled.Sound);
    MessageTextEd->setEnabled(enabled.Sound);
    EmailEd->setEnabled(enabled.Email);
    RunProgrEd->setEnabled(enabled.Run);
    RunBrowseBtn->setEnabled(enabled.Run);
    OKBtn->setEnabled(enabled.OK);
}

void TRemAdvDialog::SoundCBClick(QCheckBox *Sender)
{
    // The click arrives after the box has changed, so this is true only when the e-mail box was
    // just ticked, not when it was cleared or another box was clicked.
    const bool emailTicked = Sender == EMailCB && EMailCB->isChecked();
    TDB *database = remAdvDatabase();
    if (CalendarView::RemAdvAsksForAccount(emailTicked, ReadDefaultMailAccountId(database))) {
        const bool yes = ShowAppMessageBox(LangText(remAdvTxtNoAccount), LangText(remAdvTxtInformation),
                                           MB_YESNO | MB_ICONQUESTION) == IDYES;
        if (yes) {
            const auto &wizard = RemAdvOutside().AccountWizard;
            if (wizard)
                wizard(database, this);
            else
                RunNewAccountWizard(database, this);
        }
        // The wizard may end without an account: only one that exists now keeps the box ticked.
        const qint64 after = yes ? ReadDefaultMailAccountId(remAdvDatabase()) : 0;
        // Answering No passes 0 as the account. The account id is read again after the wizard,
        // since the one read before the question predates it. Setting the box here does not
        // re-enter this handler.
        EMailCB->setChecked(CalendarView::RemAdvEmailStaysTicked(yes, after));
    }
    // Comes last because the box may just have been cleared again without a signal, and the e-mail
    // edit and OK depend on its final state.
    UpdateBtn();
}

void TRemAdvDialog::SoundBrowseBtnClick()
{
    CalendarView::TRemAdvControls controls = Controls();
    const auto &choose = RemAdvOutside().ChooseFile;
    const QString start = CalendarView::RemAdvSoundBrowseName(controls);
    const QString filter = LangText(remAdvTxtSoundFiles) + QStringLiteral(" (*.wav *.mp3)");
    const QString file = choose ? choose(this, start, filter) : remAdvOpenFile(this, start, filter);
    if (file.isEmpty())
        return;
    // The choice is put into the snapshot and only the sound list is rebuilt from it, so text
    // typed and boxes ticked elsewhere in the dialog stay.
    CalendarView::RemAdvSoundChosen(controls, file);
    FillSoundList(controls);
}

void TRemAdvDialog::RunBrowseBtnClick()
{
    const auto &choose = RemAdvOutside().ChooseFile;
    const QString start = RunProgrEd->text();
    const QString file = choose ? choose(this, start, QString()) : remAdvOpenFile(this, start, QString());
    // A changed text raises textChanged, which runs UpdateBtn, so no call is needed here.
    if (!file.isEmpty())
        RunProgrEd->setText(file);
}

// False means cancelled, with Reminder and the defaults untouched. True means OK was pressed, even
// when no value differs.
bool EditReminderAdvanced(QWidget *Owner, TReminder &Reminder)
{
    CalendarView::TRemAdvReminder values;
    values.SoundType = Reminder.SoundType();
    values.SoundFile = Reminder.SoundFile();
    values.MessageType = Reminder.MessageType();
    values.MessageText = Reminder.MessageText();
    values.Email = Reminder.Email();
    values.RunProgram = Reminder.RunProgram();
    CalendarView::TRemAdvDefaults defaults;
    defaults.SoundType = Settings::DefReminder.SoundType;
    defaults.SoundFile = Settings::DefReminder.SoundFile;
    defaults.Email = Settings::DefReminder.Email;

    TRemAdvDialog dialog(Owner);
    dialog.SetReminder(values, defaults);
    if (dialog.ShowParentModal() != QDialog::Accepted)
        return false;

    // Result reads the widgets, so it has to be taken while the dialog still exists.
    const CalendarView::TRemAdvResult result = dialog.Result();
    const CalendarView::TRemAdvReminder &r = result.Reminder;
    // The types are narrowed to eight bits, so their values have to stay within -128 to 127.
    Reminder.SetSoundType(qint8(r.SoundType));
    Reminder.SetSoundFile(r.SoundFile);
    Reminder.SetMessageType(qint8(r.MessageType));
    Reminder.SetMessageText(r.MessageText);
    Reminder.SetEmail(r.Email);
    // A program that came with a shared or synced reminder stays unconfirmed until the user
    // changes it here: pressing OK for another setting is no consent to run it.
    if (r.RunProgram != Reminder.RunProgram())
        Reminder.SetRunProgram(r.RunProgram);
    // The sound and the address become the defaults that the next call starts from; the program to
    // run is not among them.
    Settings::DefReminder.SoundType = result.Defaults.SoundType;
    Settings::DefReminder.SoundFile = result.Defaults.SoundFile;
    Settings::DefReminder.Email = result.Defaults.Email;
    return true;
}
