#include "ui/common/properties_dialog.h"

#include "app/core/language.h"
#include "app/start/settings.h"
#include "app/utils/date_texts.h"
#include "app/utils/file_utils.h"
#include "app/widgets/control_routines.h"
#include "app/widgets/tree_model.h"
#include "app/widgets/tree_view.h"
#include "items/core/item.h"
#include "items/core/item_history.h"
#include "items/core/item_list.h"
#include "items/core/trash.h"
#include "mail/model/message.h"
#include "ui/common/main_window_services.h"
#include "ui/common/properties_history_row.h"
#include "ui/common/properties_logic.h"
#include "ui/common/properties_mail.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr int txtCaption = 184;
constexpr int txtCreated = 185, txtChanged = 186, txtDeleted = 187, txtNotChanged = 189;
constexpr int txtGeneral = 1404;
constexpr int txtLastReceived = 8585, txtLastSent = 8586;
constexpr int txtShowUnread = 8590, txtQuota = 8591;
constexpr int txtOK = 10;
constexpr int txtMessageSize = 6148;

template <class T> T *named(T *widget, const char *name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

} // namespace

TPropertiesDialogHooks &PropertiesDialogHooks()
{
    static TPropertiesDialogHooks hooks;
    return hooks;
}

QString PropertiesDateTimeText(TDateTime Value)
{
    return FormatDateTimePicture(ProgramShortDateFormat() + u' ' + ProgramTimeFormat(), Value);
}

TPropertiesDialog::TPropertiesDialog(QWidget *owner) : TParentModalForm(owner)
{
    setObjectName(QStringLiteral("TPropertiesDialog"));
    setWindowTitle(LangText(txtCaption));
    setMinimumSize(361, 393);
    PageControl1 = named(new QTabWidget(this), "PageControl1");
    buildGeneralPage();
    buildHistoryPage();
    buildAutoArchivePage();
    OKBtn = named(new QPushButton(LangText(txtOK), this), "OKBtn");
    OKBtn->setDefault(true);
    Timer1 = named(new QTimer(this), "Timer1");
    Timer1->setInterval(250);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(OKBtn);
    auto *main = new QVBoxLayout(this);
    main->addWidget(PageControl1, 1);
    main->addLayout(buttons);

    // The box has one button: OK, also on Escape.
    connect(OKBtn, &QPushButton::clicked, this, &TPropertiesDialog::OKBtnClick);
    connect(Timer1, &QTimer::timeout, this, &TPropertiesDialog::Timer1Timer);
    PageControl1->setTabVisible(PageControl1->indexOf(HistoryTS), false);
    PageControl1->setTabVisible(PageControl1->indexOf(AutoArchiveTS), false);
}

TPropertiesDialog::~TPropertiesDialog() = default;

void TPropertiesDialog::buildGeneralPage()
{
    GeneralTS = named(new QWidget, "GeneralTS");
    PageControl1->addTab(GeneralTS, LangText(txtGeneral));
    Label1 = named(new QLabel(LangText(txtCreated), GeneralTS), "Label1");
    CreatedLab = named(new QLabel(GeneralTS), "CreatedLab");
    Label2 = named(new QLabel(LangText(txtChanged), GeneralTS), "Label2");
    UpdatedLab = named(new QLabel(GeneralTS), "UpdatedLab");
    Label5 = named(new QLabel(LangText(txtDeleted), GeneralTS), "Label5");
    DeletedLab = named(new QLabel(GeneralTS), "DeletedLab");
    Label3 = named(new QLabel(LangText(txtLastReceived), GeneralTS), "Label3");
    RecDateLB = named(new QLabel(GeneralTS), "RecDateLB");
    Label4 = named(new QLabel(LangText(txtLastSent), GeneralTS), "Label4");
    SentDateLB = named(new QLabel(GeneralTS), "SentDateLB");
    ShowUnreadCB = named(new QCheckBox(LangText(txtShowUnread), GeneralTS), "ShowUnreadCB");
    QuotaGB = named(new QGroupBox(LangText(txtQuota), GeneralTS), "QuotaGB");
    QuotaLab = named(new QLabel(QuotaGB), "QuotaLab");
    QuotaPB = named(new QProgressBar(QuotaGB), "QuotaPB");
    QuotaPB->setRange(0, 1000);
    QuotaPB->setTextVisible(false);
    auto *quota = new QVBoxLayout(QuotaGB);
    quota->addWidget(QuotaLab);
    quota->addWidget(QuotaPB);

    for (QLabel *value : {CreatedLab, UpdatedLab, DeletedLab})
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
    for (QLabel *link : {RecDateLB, SentDateLB}) {
        link->setTextFormat(Qt::RichText);
        link->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
        connect(link, &QLabel::linkActivated, this, &TPropertiesDialog::RecDateLBLinkClick);
    }
    // The values start 20 pixels right of the widest caption; hidden rows close up, so a contact
    // with only a sent mail shows it on the first link row.
    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(20);
    const std::pair<QLabel *, QLabel *> rows[] = {{Label1, CreatedLab},
                                                  {Label2, UpdatedLab},
                                                  {Label5, DeletedLab},
                                                  {Label3, RecDateLB},
                                                  {Label4, SentDateLB}};
    int row = 0;
    for (const auto &[caption, value] : rows) {
        grid->addWidget(caption, row, 0);
        grid->addWidget(value, row++, 1);
    }
    grid->setColumnStretch(1, 1);
    auto *page = new QVBoxLayout(GeneralTS);
    page->addLayout(grid);
    page->addSpacing(10);
    page->addWidget(ShowUnreadCB);
    page->addWidget(QuotaGB);
    page->addStretch(1);
    for (QWidget *w : std::initializer_list<QWidget *>{Label5, DeletedLab, Label3, RecDateLB, Label4,
                                                       SentDateLB, ShowUnreadCB, QuotaGB})
        w->hide();
}

void TPropertiesDialog::showTimes(TDateTime Created, TDateTime Changed)
{
    CreatedLab->setText(PropertiesDateTimeText(Created));
    UpdatedLab->setText(ChangedOnlyAtCreation(Created, Changed) ? LangText(txtNotChanged)
                                                                : PropertiesDateTimeText(Changed));
}

void TPropertiesDialog::SetItem(TQRVLItem *Item, TDB *DB)
{
    FItem = Item;
    FidItem = Item->idItem();
    setWindowTitle(Item->Subject() + u' ' + windowTitle());
    showTimes(Item->Created(), Item->LastChanged());
    if (Item->ItemType() == itContact && ModuleEnabled[5] && DB)
        showLastContact(*Item);
    if (auto *message = dynamic_cast<TMessage *>(Item)) {
        Label5->setText(LangText(txtMessageSize));
        Label5->show();
        DeletedLab->setText(FormatByteSize(message->Size()));
        DeletedLab->show();
    }
    prepareHistory(FidItem, DB);
}

void TPropertiesDialog::SetDeletedItem(TDeletedItem *Entry, TDB *DB)
{
    FEntry = Entry;
    FidItem = Entry->idItem();
    showTimes(Entry->Created(), Entry->LastChanged());
    DeletedLab->setText(PropertiesDateTimeText(Entry->Deleted()));
    Label5->show();
    DeletedLab->show();
    prepareHistory(FidItem, DB);
}

void TPropertiesDialog::showLastContact(TQRVLItem &Contact)
{
    TDateTime sent = 0, received = 0;
    qint64 sentId = 0, receivedId = 0;
    if (!PropertiesDialogHooks().LastContactDate)
        return;
    PropertiesDialogHooks().LastContactDate(*Contact.List()->DB(), Contact, sent, received, sentId,
                                            receivedId);
    const auto anchor = [](qint64 id, TDateTime when) {
        return QStringLiteral("<a href=\"%1\">%2</a>")
            .arg(id)
            .arg(PropertiesDateTimeText(when).toHtmlEscaped());
    };
    if (received > 0) {
        RecDateLB->setText(anchor(receivedId, received));
        Label3->show();
        RecDateLB->show();
    }
    if (sent > 0) {
        SentDateLB->setText(anchor(sentId, sent));
        Label4->show();
        SentDateLB->show();
    }
}

void TPropertiesDialog::RecDateLBLinkClick(const QString &Link)
{
    OpenLastMail(Link, QApplication::keyboardModifiers() & Qt::AltModifier);
}

void TPropertiesDialog::OpenLastMail(const QString &Link, bool Alt)
{
    bool ok = false;
    const qint64 id = Link.toLongLong(&ok);
    if (!ok || id == 0)
        return;
    const TMainWindowServices &main = MainWindowServices();
    if (Alt) {
        if (main.SelectRecord)
            main.SelectRecord(5, id, QString());
    } else if (main.EditItem) {
        main.EditItem(id, -1, false, QString(), nullptr);
    }
}

void TPropertiesDialog::showEvent(QShowEvent *event)
{
    TParentModalForm::showEvent(event);
    if (FMail)
        QTimer::singleShot(0, this, &TPropertiesDialog::FormActivate);
}

void TPropertiesDialog::changeEvent(QEvent *event)
{
    TParentModalForm::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && FMail)
        FormActivate();
}

void TPropertiesDialog::keyPressEvent(QKeyEvent *event)
{
    // OK is the default and the cancel button at once: Escape stores a folder's settings too.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        OKBtn->click();
        return;
    }
    TParentModalForm::keyPressEvent(event);
}

void TPropertiesDialog::done(int result)
{
    // Closing ends a running count at its next row.
    FClosing = true;
    Timer1->stop();
    if (FCount)
        FCount->Cancel();
    TParentModalForm::done(result);
}

void TPropertiesDialog::OKBtnClick()
{
    if (FMail && !FMail->IsAccount()) {
        try {
            if (const std::optional<bool> unread = ShowUnreadToStore(
                    ShowUnreadCB->checkState() == Qt::PartiallyChecked ? TShowUnreadBox::Grayed
                    : ShowUnreadCB->isChecked()                        ? TShowUnreadBox::Ticked
                                                                       : TShowUnreadBox::Unticked))
                FMail->SetShowUnread(*unread);
            if (PageControl1->isTabVisible(PageControl1->indexOf(AutoArchiveTS))) {
                FMail->SetDeleteDays(AutoDelUD->value());
                FMail->SetAutoArchive(MoveArchiveRB->isChecked());
                if (FMail->FolderType() == MailFolderSpam)
                    FMail->StoreAccount();
            }
            FMail->StoreFolders();
        } catch (const std::exception &e) {
            // A refused write keeps the box open with the user's choices.
            ShowWindowMessageBox(this, QString::fromUtf8(e.what()), windowTitle(), MB_ICONERROR);
            return;
        }
    }
    accept();
}

namespace {

TDB *mainDatabase(TDB *Fallback)
{
    const TMainWindowServices &main = MainWindowServices();
    TDB *db = main.Database ? main.Database() : nullptr;
    return db ? db : Fallback;
}

void runOptionsAfter(const TPropertiesDialog &Dialog)
{
    if (Dialog.property("openOptions").toBool() && PropertiesDialogHooks().OpenOptionsDialog)
        PropertiesDialogHooks().OpenOptionsDialog(QStringLiteral("PrevVersionsTS"));
}

} // namespace

void ShowItemProperties(QWidget *Owner, TQRVLItem *Item)
{
    if (!Item)
        return;
    TPropertiesDialog dialog(Owner);
    dialog.SetItem(Item, mainDatabase(Item->List() ? Item->List()->DB() : nullptr));
    dialog.ShowParentModal();
    runOptionsAfter(dialog);
}

void ShowItemProperties(QWidget *Owner, TMailPropertiesObject *Object)
{
    if (!Object || !Object->DB())
        return;
    TPropertiesDialog dialog(Owner);
    dialog.SetMailObject(Object);
    dialog.ShowParentModal();
}

void ShowDeletedItemProperties(QWidget *Owner, TDeletedItem *Entry)
{
    if (!Entry)
        return;
    TPropertiesDialog dialog(Owner);
    dialog.SetDeletedItem(Entry, mainDatabase(nullptr));
    dialog.ShowParentModal();
    runOptionsAfter(dialog);
}
