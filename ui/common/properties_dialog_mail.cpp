// The mail side of the item properties box: a folder's or an account's messages and storage
// counted on a worker, the quota, show-unread and the auto-archive page.

#include "ui/common/properties_dialog.h"

#include "app/core/language.h"
#include "ui/common/properties_logic.h"
#include "ui/common/properties_mail.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr int txtAutoArchive = 8592, txtDays = 1807;
constexpr int txtNoArchive = 8593, txtArchive = 8594, txtMoveArchive = 8595, txtDelete = 8596;
constexpr int txtFolderCaption = 6147, txtFolder = 6145, txtAccount = 6403, txtMessages = 6146;
constexpr int txtSize = 6148;
constexpr int FolderFormWidth = 420;

} // namespace

// Needs ShowUnreadCB and PageControl1 to exist already, and has to run before SetMailObject, which
// finds the tab again through AutoArchiveTS.
void TPropertiesDialog::buildAutoArchivePage()
{
    AutoArchiveTS = new QWidget;
    AutoArchiveTS->setObjectName(QStringLiteral("AutoArchiveTS"));
    PageControl1->addTab(AutoArchiveTS, LangText(txtAutoArchive));
    NotAtchiveRB = new QRadioButton(LangText(txtNoArchive), AutoArchiveTS);
    NotAtchiveRB->setObjectName(QStringLiteral("NotAtchiveRB"));
    NotAtchiveRB->setChecked(true);
    ArchiveRB = new QRadioButton(LangText(txtArchive), AutoArchiveTS);
    ArchiveRB->setObjectName(QStringLiteral("ArchiveRB"));
    AutoDelUD = new QSpinBox(AutoArchiveTS);
    AutoDelUD->setObjectName(QStringLiteral("AutoDelUD"));
    AutoDelUD->setRange(0, 1000);
    // At 0 the box shows nothing.
    AutoDelUD->setSpecialValueText(QStringLiteral(" "));
    Label6 = new QLabel(LangText(txtDays), AutoArchiveTS);
    Label6->setObjectName(QStringLiteral("Label6"));
    auto *panel = new QWidget(AutoArchiveTS);
    panel->setObjectName(QStringLiteral("Panel1"));
    MoveArchiveRB = new QRadioButton(LangText(txtMoveArchive), panel);
    MoveArchiveRB->setObjectName(QStringLiteral("MoveArchiveRB"));
    MoveArchiveRB->setChecked(true);
    DeleteRB = new QRadioButton(LangText(txtDelete), panel);
    DeleteRB->setObjectName(QStringLiteral("DeleteRB"));
    // Two groups keep the two choices independent: picking DeleteRB leaves ArchiveRB ticked.
    auto *archiveGroup = new QButtonGroup(AutoArchiveTS);
    archiveGroup->addButton(NotAtchiveRB);
    archiveGroup->addButton(ArchiveRB);
    auto *actionGroup = new QButtonGroup(panel);
    actionGroup->addButton(MoveArchiveRB);
    actionGroup->addButton(DeleteRB);

    auto *days = new QHBoxLayout;
    days->addWidget(ArchiveRB);
    days->addWidget(AutoDelUD);
    days->addWidget(Label6);
    days->addStretch(1);
    auto *actions = new QVBoxLayout(panel);
    actions->setContentsMargins(24, 0, 0, 0);
    actions->addWidget(MoveArchiveRB);
    actions->addWidget(DeleteRB);
    auto *page = new QVBoxLayout(AutoArchiveTS);
    page->addWidget(NotAtchiveRB);
    page->addLayout(days);
    page->addWidget(panel);
    page->addStretch(1);

    // clicked comes from the user's click and not from setChecked(), so code that ticks a button
    // has to call ArchiveRBClick itself.
    connect(NotAtchiveRB, &QRadioButton::clicked, this, &TPropertiesDialog::ArchiveRBClick);
    connect(ArchiveRB, &QRadioButton::clicked, this, &TPropertiesDialog::ArchiveRBClick);
    // valueChanged also comes from setValue() in code, but only when the number really changes.
    connect(AutoDelUD, &QSpinBox::valueChanged, this, &TPropertiesDialog::AutoDelEdChange);
    // A grayed show-unread box turns into a plain one at the first click.
    connect(ShowUnreadCB, &QCheckBox::clicked, this, [this] { ShowUnreadCB->setTristate(false); });
}

// Brings the days box and the two action buttons in line with the chosen radio button.
void TPropertiesDialog::ArchiveRBClick()
{
    // Ticking ArchiveRB at 0 sets 30, which runs AutoDelEdChange and through it this method again.
    // The second pass finds 30, sets the same value, raises no signal, and so the recursion ends.
    AutoDelUD->setValue(AutoDeleteDaysFor(ArchiveRB->isChecked(), AutoDelUD->value()));
    MoveArchiveRB->setEnabled(ArchiveRB->isChecked());
    DeleteRB->setEnabled(ArchiveRB->isChecked());
}

// The opposite direction to ArchiveRBClick: the number picks the radio button, so typing 0 selects
// NotAtchiveRB and typing 5 selects ArchiveRB.
void TPropertiesDialog::AutoDelEdChange()
{
    if (AutoDelUD->value() != 0)
        ArchiveRB->setChecked(true);
    else
        NotAtchiveRB->setChecked(true);
    ArchiveRBClick();
}

// Object must not be null. Only the page layout is settled here; the texts and values wait for the
// first FormActivate.
void TPropertiesDialog::SetMailObject(TMailPropertiesObject *Object)
{
    FMail = Object;
    setMinimumWidth(FolderFormWidth);
    // The account test has to come first: an account that keeps the default FolderType() of -1
    // would otherwise get the page.
    const bool autoArchive = !Object->IsAccount() && FolderShowsAutoArchive(Object->FolderType());
    PageControl1->setTabVisible(PageControl1->indexOf(AutoArchiveTS), autoArchive);
}

bool TPropertiesDialog::Counting() const
{
    return FCountRunning;
}

void TPropertiesDialog::prepareMailObject()
{
    // Set once, so that a later activation does not overwrite what the user has changed in the box
    // meanwhile.
    FMailPrepared = true;
    const bool account = FMail->IsAccount();
    if (!account)
        setWindowTitle(LangText(txtFolderCaption));
    Label1->setText(LangText(account ? txtAccount : txtFolder));
    CreatedLab->setText(MailObjectDisplayName(FMail->Name()));
    Label2->setText(LangText(txtMessages));
    Label5->setText(LangText(txtSize));
    Label5->show();
    DeletedLab->show();
    // A limit of 0 means there is no quota, and the group is not shown.
    if (FMail->QuotaLimit() > 0) {
        QuotaPB->setValue(QuotaBarPosition(FMail->QuotaUsage(), FMail->QuotaLimit()));
        QuotaLab->setText(QuotaText(FMail->QuotaUsage(), FMail->QuotaLimit()));
        QuotaGB->show();
    }
    // The keep days and show-unread values below belong to folders only.
    if (account)
        return;
    // Limited to the box's range before the radio button is chosen, so both agree: -3 becomes 0
    // and selects NotAtchiveRB, 5000 becomes 1000.
    const int keepDays = qBound(0, FMail->DeleteDays(), AutoDelUD->maximum());
    (keepDays > 0 ? ArchiveRB : NotAtchiveRB)->setChecked(true);
    AutoDelUD->setValue(keepDays);
    // With 0 days the box does not change from its initial 0 and no signal arrives, so this call
    // is what disables the two action buttons.
    ArchiveRBClick();
    (FMail->AutoArchive() ? MoveArchiveRB : DeleteRB)->setChecked(true);
    const TShowUnreadBox box = ShowUnreadBoxFor(FMail->ShowUnread(), FMail->ChildrenShowUnread());
    // Only a grayed box starts with three states; a plain one must not let the user click his way
    // to gray.
    ShowUnreadCB->setTristate(box == TShowUnreadBox::Grayed);
    ShowUnreadCB->setCheckState(box == TShowUnreadBox::Grayed   ? Qt::PartiallyChecked
                                : box == TShowUnreadBox::Ticked ? Qt::Checked
                                                                : Qt::Unchecked);
    ShowUnreadCB->show();
}

void TPropertiesDialog::FormActivate()
{
    // Counted once, unless the folder came out empty: then each activation counts again.
    if (!FMail || FClosing || FCountRunning || FOwnSize != 0)
        return;
    if (!FMailPrepared)
        prepareMailObject();
    // The previous thread object goes before its successor is made; its destructor waits for the
    // thread to end.
    FCount.reset();
    // The subfolder ids are collected here, so the worker never calls FMail. An account needs
    // none, since its statements reach all its folders.
    FCount = std::make_unique<TMailCountThread>(*FMail->DB(), FMail->IsAccount(), FMail->Id(),
                                                FMail->IsAccount() ? QList<qint64>() : FMail->SubfolderIds());
    // Connected before start(), so the end of a very short count is not missed. The signal leaves
    // the worker and is queued to the dialog's thread, where labels may be touched.
    connect(FCount.get(), &QThread::finished, this, &TPropertiesDialog::countFinished);
    FCountRunning = true;
    FPhase = 0;
    // Called directly so the labels show a running count at once, without waiting for the first
    // timer tick.
    Timer1Timer();
    Timer1->start();
    FCount->start();
}

// Needs FCount. The four totals are read one after another while the worker may be adding, so a
// running text can mix slightly different moments.
void TPropertiesDialog::showCountTexts(const QString &Suffix)
{
    const TMailCountTotals &totals = FCount->Totals();
    UpdatedLab->setText(CountWithSubfolders(totals.OwnCount, totals.SubCount) + Suffix);
    DeletedLab->setText(SizeWithSubfolders(totals.OwnSize, totals.SubSize) + Suffix);
}

void TPropertiesDialog::Timer1Timer()
{
    if (!FCount)
        return;
    // After the reset to 0 the full stops run 1, 2, 3, 0, 1 and so on.
    FPhase = FPhase >= 3 ? 0 : FPhase + 1;
    showCountTexts(CountingSuffix(FPhase));
    UpdatedLab->repaint();
    DeletedLab->repaint();
}

// Runs for a complete, a failed and a cancelled count alike. A cancelled one leaves the labels as
// they are and FOwnSize at 0.
void TPropertiesDialog::countFinished()
{
    Timer1->stop();
    FCountRunning = false;
    if (!FCount->Error().isEmpty()) {
        // Totals of a failed count would pass for the real ones; the next activation tries again.
        UpdatedLab->setText(FCount->Error());
        DeletedLab->clear();
    } else if (!FCount->Cancelled()) {
        // A value other than 0 stops FormActivate from counting again. Each message adds at least
        // 2000, so 0 means the folder itself holds none, even if its subfolders do.
        FOwnSize = FCount->Totals().OwnSize;
        showCountTexts(QString());
    }
    emit CountDone();
}
