#include "options/setup/sync_wizard_dialog.h"

#include "app/core/exception.h"
#include "app/core/language.h"
#include "app/start/environment.h"
#include "app/widgets/wizard_frame.h"
#include "app/widgets/control_routines.h"
#include "app/widgets/link_opening.h"
#include "items/core/sync_captions.h"
#include "items/modules/calendar_list.h"
#include "items/modules/default_calendars.h"
#include "options/setup/sync_wizard_hooks.h"
#include "options/setup/sync_wizard_kinds.h"
#include "platform/local_addresses.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

enum : int {
    swtCancel = 11,
    swtBack = 14,
    swtNext = 15,
    swtFinish = 16,
    swtCalendar = 121,
    swtToDos = 122,
    swtNotes = 123,
    swtContacts = 124,
    swtMail = 127,
    swtPassword = 91,
    swtMinutes = 1409,
    swtDirection = 1471,
    swtModules = 1472,
    swtCaption = 4200,
    swtProfileName = 4207,
    swtRunWhen = 4208,
    swtOnStart = 4209,
    swtOnExit = 4210,
    swtSyncNow = 4214,
    swtLocalAcc = 4218,
    swtLocalAccNote = 4219,
    swtPage2 = 4220,
    swtPage0 = 4221,
    swtPort = 4222,
    swtEvery = 4223,
    swtDirections = 4224,
    swtPage3 = 4228,
    swtDeviceQuestion = 4238,
    swtPhoneCaption = 4244,
    swtAndroidSync = 4243,
    swtAndroidText = 4248,
    swtComputer = 4249,
    swtChangePortCaption = 4252,
    swtChangePortPrompt = 4253,
    swtAddresses = 4259,
    swtSameNetwork = 4260,
    swtAppPassword = 4261,
    swtAndroidIntro = 4263,
    swtFirewall = 4265,
    swtAndroidQuestion = 4266,
    swtPage1 = 4267,
    swtMicrosoftNote = 4277,
    swtAttachments = 4281,
    swtRangeDays = 4291,
    swtRangeFrom = 4294,
    swtRangeTo = 4295,
    swtRangeFromItems = 4296,
    swtRangeToItems = 4297,
};

constexpr int swPageCaptions[] = {swtPage0, swtPage1, swtPage2, swtPage3};
constexpr quint16 swiPhoneFirstPort = 21108, swAndroidFirstPort = 21114, swPortTries = 10;
constexpr int swRunEveryDefault = 10;

QLabel *swNote(const QString &Text, QWidget *Parent)
{
    auto *label = new QLabel(Text, Parent);
    label->setWordWrap(true);
    return label;
}

template <class T> T *named(T *Widget, const char *Name)
{
    Widget->setObjectName(QString::fromLatin1(Name));
    return Widget;
}

QString formatted(QString Text, const QString &Value)
{
    const qsizetype at = Text.indexOf(QLatin1StringView("%s"));
    return at < 0 ? Text : Text.replace(at, 2, Value);
}

} // namespace

TSyncWizardDialog::TSyncWizardDialog(TDB *Database, TSyncType Kind, int ModuleFilter, QWidget *parent)
    : QDialog(parent), FDB(Database), FKind(Kind), FModuleFilter(ModuleFilter)
{
    setObjectName(QStringLiteral("TSyncWizardDialog"));
    setWindowTitle(LangText(swtCaption));
    StepsLB = NewWizardStepList(this, 180, [this] { return ActivePage(); });
    PageControl1 = named(new QStackedWidget(this), "PageControl1");
    buildPages();
    PrevBtn = named(new QPushButton(LangText(swtBack), this), "PrevBtn");
    NextBtn = named(new QPushButton(LangText(swtNext), this), "NextBtn");
    NextBtn->setDefault(true);
    CancelBtn = named(new QPushButton(LangText(swtCancel), this), "CancelBtn");
    connect(PrevBtn, &QPushButton::clicked, this, [this] { PrevBtnClick(); });
    connect(NextBtn, &QPushButton::clicked, this, [this] { NextBtnClick(); });
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);

    LayOutWizard(this, StepsLB, PageControl1, PrevBtn, NextBtn, CancelBtn);
    resize(700, 480);

    DateRangeFromCB->setCurrentIndex(DefaultDateRangeFrom);
    DateRangeToCB->setCurrentIndex(DefaultDateRangeTo);
    // Entering page 0 is the first advance.
    advance();
}

TSyncWizardDialog::~TSyncWizardDialog()
{
    // The phone profile's own server needs the port: the pairing servers go first.
    FiPhoneServer.reset();
    FAndroidServer.reset();
    FCalendars.reset();
    if (FNewProfileID != 0) {
        if (SyncWizardHooks().StartSyncThread)
            SyncWizardHooks().StartSyncThread(FNewProfileID, false);
        if (SyncWizardHooks().UpdateSyncScheduler)
            SyncWizardHooks().UpdateSyncScheduler();
    }
}

void TSyncWizardDialog::buildPages()
{
    PageControl1->addWidget(buildPage0());

    auto *page1 = named(new QWidget, "TabSheet1");
    auto *l1 = new QVBoxLayout(page1);
    Label10 = named(NewWizardHeading(LangText(swtPage1), page1), "Label10");
    TagText1 = named(swNote(QString(), page1), "TagText1");
    GoogleCodeEd = named(new QLineEdit(page1), "GoogleCodeEd");
    GoogleCodeEd->setAccessibleName(QStringLiteral("Code"));
    GoogleCodeEd->hide();
    l1->addWidget(Label10);
    l1->addWidget(TagText1);
    l1->addWidget(GoogleCodeEd);
    l1->addStretch();
    PageControl1->addWidget(page1);

    auto *page2 = named(new QWidget, "TabSheet2");
    auto *l2 = new QVBoxLayout(page2);
    Label19 = named(NewWizardHeading(LangText(swtPage2), page2), "Label19");
    TagText2 = named(swNote(QString(), page2), "TagText2");
    TagText2->setTextFormat(Qt::RichText);
    AndrPan = named(new QWidget(page2), "AndrPan");
    auto *andr = new QFormLayout(AndrPan);
    AndrCompNameEd = named(new QLineEdit(AndrPan), "AndrCompNameEd");
    AndrIPsEd = named(new QLineEdit(AndrPan), "AndrIPsEd");
    AndrCompNameEd->setReadOnly(true);
    AndrIPsEd->setReadOnly(true);
    andr->addRow(LangText(swtComputer), AndrCompNameEd);
    andr->addRow(LangText(swtAddresses), AndrIPsEd);
    TagText3 = named(swNote(LangText(swtSameNetwork), page2), "TagText3");
    TagText4 = named(swNote(LangText(swtFirewall), page2), "TagText4");
    for (QLabel *text : {TagText2, TagText3, TagText4})
        connect(text, &QLabel::linkActivated, this, &TSyncWizardDialog::TagText2URLClick);
    l2->addWidget(Label19);
    l2->addWidget(TagText2);
    l2->addWidget(AndrPan);
    l2->addWidget(TagText3);
    l2->addWidget(TagText4);
    l2->addStretch();
    PageControl1->addWidget(page2);

    PageControl1->addWidget(buildPage3());
}

QWidget *TSyncWizardDialog::buildPage0()
{
    auto *page = named(new QWidget, "TabSheet0");
    auto *l0 = new QVBoxLayout(page);
    OutlComLab = named(swNote(LangText(swtMicrosoftNote), page), "OutlComLab");
    Label9 = named(NewWizardHeading(LangText(swtPage0), page), "Label9");
    Label20 = named(new QLabel(LangText(swtModules), page), "Label20");
    TasksPan = named(new QWidget(page), "TasksPan");
    auto *tasks = new QVBoxLayout(TasksPan);
    tasks->setContentsMargins(0, 0, 0, 0);
    TasksCB = named(new QCheckBox(LangText(swtCalendar), TasksPan), "TasksCB");
    TasksParamPan = named(new QWidget(TasksPan), "TasksParamPan");
    auto *range = new QHBoxLayout(TasksParamPan);
    range->setContentsMargins(20, 0, 0, 0);
    DateRangeFromCB = named(new QComboBox(TasksParamPan), "DateRangeFromCB");
    DateRangeToCB = named(new QComboBox(TasksParamPan), "DateRangeToCB");
    for (int i = 0; i < int(DateRangeFromDays.size()); ++i)
        DateRangeFromCB->addItem(LangTextPart(swtRangeFromItems, i), DateRangeFromDays[size_t(i)]);
    for (int i = 0; i < int(DateRangeToDays.size()); ++i)
        DateRangeToCB->addItem(LangTextPart(swtRangeToItems, i), DateRangeToDays[size_t(i)]);
    DateRangeFromCB->setAccessibleName(LangText(swtRangeFrom));
    DateRangeToCB->setAccessibleName(LangText(swtRangeTo));
    range->addWidget(new QLabel(LangText(swtRangeFrom), TasksParamPan));
    range->addWidget(DateRangeFromCB);
    range->addWidget(new QLabel(LangText(swtRangeTo), TasksParamPan));
    range->addWidget(DateRangeToCB);
    range->addStretch();
    CalendarsCB = named(new QComboBox(TasksPan), "CalendarsCB");
    CalendarsCB->setAccessibleName(LangText(swtCalendar));
    tasks->addWidget(TasksCB);
    tasks->addWidget(TasksParamPan);
    tasks->addWidget(CalendarsCB);
    ToDosCB = named(new QCheckBox(LangText(swtToDos), page), "ToDosCB");
    NotesCB = named(new QCheckBox(LangText(swtNotes), page), "NotesCB");
    ContCB = named(new QCheckBox(LangText(swtContacts), page), "ContCB");
    MailCB = named(new QCheckBox(LangText(swtMail), page), "MailCB");
    for (QCheckBox *box : {TasksCB, ToDosCB, NotesCB, ContCB, MailCB})
        connect(box, &QCheckBox::toggled, this, [this] { UpdateBtn(); });

    LoginPan = named(new QWidget(page), "LoginPan");
    auto *login = new QHBoxLayout(LoginPan);
    login->setContentsMargins(0, 0, 0, 0);
    Label2 = named(new QLabel(LoginPan), "Label2");
    LoginEd = named(new QLineEdit(LoginPan), "LoginEd");
    Label2->setBuddy(LoginEd);
    Label2->setMinimumWidth(110);
    login->addWidget(Label2);
    login->addWidget(LoginEd, 1);
    connect(LoginEd, &QLineEdit::textChanged, this, [this] { UpdateBtn(); });
    PassPan = named(new QWidget(page), "PassPan");
    auto *pass = new QGridLayout(PassPan);
    pass->setContentsMargins(0, 0, 0, 0);
    Label3 = named(new QLabel(LangText(swtPassword), PassPan), "Label3");
    Label3->setMinimumWidth(110);
    PassEd = named(new QLineEdit(PassPan), "PassEd");
    PassEd->setEchoMode(QLineEdit::Password);
    Label3->setBuddy(PassEd);
    iCloudPassLab = named(
        new QLabel(QStringLiteral("<a href=\"AppPassword\">%1</a>").arg(LangText(swtAppPassword)), PassPan),
        "iCloudPassLab");
    connect(iCloudPassLab, &QLabel::linkActivated, this,
            [] { OpenLinkTarget(QStringLiteral("https://support.apple.com/en-us/HT204397")); });
    pass->addWidget(Label3, 0, 0);
    pass->addWidget(PassEd, 0, 1);
    pass->addWidget(iCloudPassLab, 1, 1);

    l0->addWidget(OutlComLab);
    l0->addWidget(Label9);
    l0->addWidget(Label20);
    l0->addWidget(TasksPan);
    for (QWidget *w : std::initializer_list<QWidget *>{ToDosCB, NotesCB, ContCB, MailCB})
        l0->addWidget(w);
    l0->addSpacing(10);
    l0->addWidget(LoginPan);
    l0->addWidget(PassPan);
    l0->addStretch();
    return page;
}

QWidget *TSyncWizardDialog::buildPage3()
{
    auto *page = named(new QWidget, "TabSheet3");
    auto *l3 = new QVBoxLayout(page);
    Label12 = named(NewWizardHeading(LangText(swtPage3), page), "Label12");
    auto *name = new QHBoxLayout;
    auto *nameLabel = new QLabel(LangText(swtProfileName), page);
    NameEd = named(new QLineEdit(page), "NameEd");
    nameLabel->setBuddy(NameEd);
    name->addWidget(nameLabel);
    name->addWidget(NameEd, 1);
    connect(NameEd, &QLineEdit::textChanged, this, [this] { UpdateBtn(); });

    DirectionPan = named(new QWidget(page), "DirectionPan");
    auto *dirOuter = new QVBoxLayout(DirectionPan);
    dirOuter->setContentsMargins(0, 0, 0, 0);
    DirectionGB = named(new QGroupBox(LangText(swtDirection), DirectionPan), "DirectionGB");
    auto *dir = new QVBoxLayout(DirectionGB);
    Direction1RB = named(new QRadioButton(DirectionGB), "Direction1RB");
    Direction2RB = named(new QRadioButton(DirectionGB), "Direction2RB");
    Direction3RB = named(new QRadioButton(DirectionGB), "Direction3RB");
    Direction1RB->setChecked(true);
    for (QRadioButton *b : {Direction1RB, Direction2RB, Direction3RB})
        dir->addWidget(b);
    dirOuter->addWidget(DirectionGB);
    AndrAttachmCB = named(new QCheckBox(LangText(swtAttachments), page), "AndrAttachmCB");
    AndrSyncLab = named(swNote(LangText(swtAndroidSync), page), "AndrSyncLab");
    SyncNowCB = named(new QCheckBox(LangText(swtSyncNow), page), "SyncNowCB");
    SyncNowCB->setChecked(true);

    RunPan = named(new QWidget(page), "RunPan");
    auto *run = new QVBoxLayout(RunPan);
    run->setContentsMargins(0, 0, 0, 0);
    run->addWidget(new QLabel(LangText(swtRunWhen), RunPan));
    OnStartCB = named(new QCheckBox(LangText(swtOnStart), RunPan), "OnStartCB");
    OnExitCB = named(new QCheckBox(LangText(swtOnExit), RunPan), "OnExitCB");
    OnStartCB->setChecked(true);
    OnExitCB->setChecked(true);
    auto *every = new QHBoxLayout;
    RunEveryCB = named(new QCheckBox(LangText(swtEvery), RunPan), "RunEveryCB");
    RunEveryCB->setChecked(true);
    RunEveryEd = named(new QSpinBox(RunPan), "RunEveryEd");
    RunEveryEd->setRange(0, 1000);
    RunEveryEd->setValue(swRunEveryDefault);
    // Zero minutes shows an empty edit.
    RunEveryEd->setSpecialValueText(QStringLiteral(" "));
    RunEveryEd->setAccessibleName(LangText(swtMinutes));
    every->addWidget(RunEveryCB);
    every->addWidget(RunEveryEd);
    every->addWidget(new QLabel(LangText(swtMinutes), RunPan));
    every->addStretch();
    run->addWidget(OnStartCB);
    run->addWidget(OnExitCB);
    run->addLayout(every);
    connect(RunEveryCB, &QCheckBox::clicked, this, [this] { RunEveryCBClick(); });
    connect(RunEveryEd, &QSpinBox::valueChanged, this, [this] { RunEveryEdChange(); });

    AndrTextPan = named(new QWidget(page), "AndrTextPan");
    auto *andr = new QVBoxLayout(AndrTextPan);
    andr->setContentsMargins(0, 0, 0, 0);
    andr->addWidget(swNote(LangText(swtAndroidText), AndrTextPan));
    LocalAccPan = named(new QWidget(page), "LocalAccPan");
    auto *local = new QVBoxLayout(LocalAccPan);
    local->setContentsMargins(0, 0, 0, 0);
    LocalAccCB = named(new QCheckBox(LangText(swtLocalAcc), LocalAccPan), "LocalAccCB");
    local->addWidget(swNote(LangText(swtLocalAccNote), LocalAccPan));
    local->addWidget(LocalAccCB);

    l3->addWidget(Label12);
    l3->addLayout(name);
    l3->addWidget(DirectionPan);
    l3->addWidget(AndrAttachmCB);
    l3->addWidget(AndrSyncLab);
    l3->addWidget(SyncNowCB);
    l3->addWidget(RunPan);
    l3->addWidget(AndrTextPan);
    l3->addWidget(LocalAccPan);
    l3->addStretch();
    return page;
}

int TSyncWizardDialog::ActivePage() const
{
    return FActivePage;
}

void TSyncWizardDialog::setActivePage(int Page)
{
    FActivePage = Page;
    PageControl1->setCurrentIndex(Page);
}

bool TSyncWizardDialog::anyBoxChecked() const
{
    for (const QCheckBox *box : {TasksCB, ToDosCB, NotesCB, ContCB, MailCB})
        if (box->isChecked())
            return true;
    return false;
}

QString TSyncWizardDialog::boxScopes() const
{
    QString scopes;
    for (const QCheckBox *box : {TasksCB, ToDosCB, NotesCB, ContCB, MailCB})
        scopes += box->isChecked() ? u'1' : u'0';
    return scopes;
}

bool TSyncWizardDialog::pageEnabled(int Page) const
{
    return SyncWizardPageEnabled(Page, FKind, anyBoxChecked(), boxScopes() == FSignedInScopes);
}

QList<int> TSyncWizardDialog::Steps() const
{
    QList<int> steps;
    for (int page = 0; page < 4; ++page)
        if (pageEnabled(page))
            steps << page;
    return steps;
}

TItemTypes TSyncWizardDialog::CheckedItemTypes() const
{
    return ::CheckedItemTypes(Choice());
}

QString TSyncWizardDialog::PhoneProfileName() const
{
    if (FKind == stiPhone && FiPhoneServer)
        return FiPhoneServer->DeviceName();
    if (FKind == stAndroid && FAndroidServer)
        return FAndroidServer->DeviceName();
    return QString();
}

TSyncWizardChoice TSyncWizardDialog::Choice() const
{
    TSyncWizardChoice c;
    c.Kind = FKind;
    c.Name = NameEd->text().trimmed();
    c.Tasks = TasksCB->isChecked();
    c.ToDos = ToDosCB->isChecked();
    c.Notes = NotesCB->isChecked();
    c.Contacts = ContCB->isChecked();
    c.Mail = MailCB->isChecked();
    c.DateRangeFrom = DateRangeFromCB->currentData().toInt();
    c.DateRangeTo = DateRangeToCB->currentData().toInt();
    c.Direction = Direction2RB->isChecked() ? sdFromQRVL : Direction3RB->isChecked() ? sdToQRVL : sd2Way;
    c.LocalAccounts = LocalAccCB->isChecked();
    c.Login = LoginEd->text().trimmed();
    c.Password = PassEd->text();
    c.OnStart = OnStartCB->isChecked();
    c.OnExit = OnExitCB->isChecked();
    c.RunEvery = RunEveryCB->isChecked() ? RunEveryEd->value() : 0;
    c.SyncNow = SyncNowCB->isChecked();
    c.CalendarID = CalendarsCB->currentData().toInt();
    if (ISyncPairingServer *server = FKind == stiPhone ? FiPhoneServer.get() : FAndroidServer.get()) {
        c.Port = server->Port();
        c.DeviceID = server->DeviceID();
    }
    c.SyncAttachments = AndrAttachmCB->isChecked();
    c.Email = FKind == stGoogle ? FGoogleEmail : FMicrosoftEmail;
    c.RefreshToken = FRefreshToken;
    c.IMAPRetry = FIMAPMode;
    return c;
}

void TSyncWizardDialog::NextBtnClick()
{
    FIMAPMode = FIMAPRetry;
    FIMAPRetry = false;
    if (!signInSteps())
        return;
    const int page = ActivePage();
    if (SyncWizardFinishes(page, FKind, CheckedItemTypes().bits() != 0)) {
        finish();
        return;
    }
    advance();
}

void TSyncWizardDialog::advance()
{
    int page = ActivePage() + 1;
    while (page < 3 && !pageEnabled(page))
        ++page;
    setActivePage(page);
    if (page == 0)
        setUpPage0();
    else if (page == 1)
        waitForGoogleCode();
    else if (page == 2)
        setUpPage2();
    else if (page == 3)
        setUpPage3();
    UpdateBtn();
}

void TSyncWizardDialog::PrevBtnClick()
{
    GoogleCodeEd->clear();
    int page = ActivePage() - 1;
    while (page > 0 && !pageEnabled(page))
        --page;
    setActivePage(qMax(0, page));
    UpdateBtn();
}

void TSyncWizardDialog::setUpPage0()
{
    const TSyncWizardLayout layout = SyncWizardLayout(FKind);
    LoginPan->setVisible(layout.LoginPan);
    PassPan->setVisible(layout.PassPan);
    iCloudPassLab->setVisible(FKind == stiCloud);
    Label2->setText(SyncWizardLoginCaption(FKind));
    TasksParamPan->setVisible(layout.TasksParamPan);
    CalendarsCB->setVisible(layout.CalendarsCB);
    OutlComLab->setVisible(layout.OutlComLab);
    const auto boxes = SyncWizardModuleBoxes(FKind, FModuleFilter, IsItemTypeEnabled);
    QCheckBox *const checks[] = {TasksCB, ToDosCB, NotesCB, ContCB, MailCB};
    for (size_t i = 0; i < boxes.size(); ++i) {
        checks[i]->setChecked(boxes[i].Checked);
        (i == 0 ? static_cast<QWidget *>(TasksPan) : checks[i])->setVisible(boxes[i].Shown);
    }
    if (layout.CalendarsCB && !FCalendars && FDB) {
        FCalendars = std::make_unique<TCalendarList>(FDB);
        const qint32 preset = EnsureDefaultCalendar(*FDB, 0, false);
        FCalendars->LoadAccount(0);
        for (int i = 0; i < FCalendars->Count(); ++i)
            CalendarsCB->addItem(FCalendars->Get(i)->Name(), FCalendars->Get(i)->idCalendar());
        CalendarsCB->setCurrentIndex(qMax(0, CalendarsCB->findData(preset)));
    }
    if (layout.LoginPan)
        LoginEd->setFocus();
}

void TSyncWizardDialog::setUpPage2()
{
    const bool iPhone = FKind == stiPhone;
    std::unique_ptr<ISyncPairingServer> &server = iPhone ? FiPhoneServer : FAndroidServer;
    if (!server && SyncWizardHooks().CreatePairingServer) {
        server = SyncWizardHooks().CreatePairingServer(FKind);
        if (server) {
            server->OnDeviceNotify = [this, iPhone] {
                iPhone ? iPhoneDeviceNotify() : AndroidDeviceNotify();
            };
            if (!iPhone)
                server->SetVersionText(QCoreApplication::applicationVersion());
            startPairingServer(*server, iPhone ? swiPhoneFirstPort : swAndroidFirstPort);
        }
    }
    const quint16 port = server ? server->Port() : 0;
    if (iPhone) {
        TagText2->setText(LangText(swtPort).replace(QLatin1StringView("%d"), QString::number(port)));
        AndrPan->hide();
    } else {
        TagText2->setText(LangText(swtAndroidIntro));
        AndrPan->show();
        AndrCompNameEd->setText(LocalComputerName());
        QStringList addresses;
        if (server)
            for (const QString &ip : LocalIPv4Addresses())
                addresses << ip + u':' + QString::number(port);
        AndrIPsEd->setText(addresses.join(QStringLiteral(", ")));
    }
}

void TSyncWizardDialog::startPairingServer(ISyncPairingServer &Server, quint16 FirstPort)
{
    for (quint16 port = FirstPort; port < FirstPort + swPortTries; ++port) {
        Server.SetPort(port);
        try {
            Server.Start();
            return;
        } catch (const Exception &) {
        }
    }
}

void TSyncWizardDialog::deviceNotify(ISyncPairingServer *Server, int Question, bool &Confirmed)
{
    if (!Server || Server->DeviceName().isEmpty() || Confirmed)
        return;
    const int answer = ShowWindowMessageBox(this, formatted(LangText(Question), Server->DeviceName()),
                                            LangText(swtPhoneCaption), MB_YESNO | MB_ICONQUESTION);
    if (answer == IDYES) {
        Confirmed = true;
        NextBtnClick();
        return;
    }
    UpdateBtn();
    try {
        Server->SendSyncAbort();
    } catch (const Exception &) {
        // The phone went away meanwhile: nothing to tell it.
    }
}

void TSyncWizardDialog::iPhoneDeviceNotify()
{
    deviceNotify(FiPhoneServer.get(), swtDeviceQuestion, FiPhoneConfirmed);
}

void TSyncWizardDialog::AndroidDeviceNotify()
{
    deviceNotify(FAndroidServer.get(), swtAndroidQuestion, FAndroidConfirmed);
}

void TSyncWizardDialog::TagText2URLClick(const QString &Link)
{
    if (Link != QLatin1StringView("ChangePort")) {
        OpenLinkTarget(Link);
        return;
    }
    if (!FiPhoneServer)
        return;
    bool ok = false;
    const QString text =
        QInputDialog::getText(this, LangText(swtChangePortCaption), LangText(swtChangePortPrompt),
                              QLineEdit::Normal, QString::number(FiPhoneServer->Port()), &ok);
    if (!ok)
        return;
    bool number = false;
    const uint port = text.trimmed().toUInt(&number);
    if (number && port > 0 && port <= 65535)
        FiPhoneServer->SetPort(quint16(port));
    FiPhoneServer->Stop();
    try {
        FiPhoneServer->Start();
    } catch (const Exception &) {
    }
    TagText2->setText(
        LangText(swtPort).replace(QLatin1StringView("%d"), QString::number(FiPhoneServer->Port())));
}

void TSyncWizardDialog::setUpPage3()
{
    QString name = PhoneProfileName();
    const TSyncWizardLayout layout = SyncWizardLayout(FKind);
    if (name.isEmpty()) {
        if (FKind == stOutlookCom || FKind == stExchange)
            name = FMicrosoftEmail;
        else if (FKind == stGoogle)
            name = FGoogleEmail;
        else if (layout.LoginPan)
            name = LoginEd->text().trimmed();
    }
    NameEd->setText(name);
    RunPan->setVisible(layout.RunPan);
    DirectionPan->setVisible(layout.DirectionPan);
    AndrAttachmCB->setVisible(layout.AndroidParts);
    AndrTextPan->setVisible(layout.AndroidParts);
    AndrSyncLab->setVisible(layout.AndroidParts);
    LocalAccPan->setVisible(layout.LocalAccPan);
    const QString kindName = SyncTypeCaption(FKind);
    QRadioButton *const directions[] = {Direction1RB, Direction2RB, Direction3RB};
    for (int i = 0; i < 3; ++i) {
        QString caption = LangTextPart(swtDirections, i);
        if (i > 0)
            caption = caption.contains(u'(') ? caption.left(caption.indexOf(u'(')).trimmed() : QString();
        directions[i]->setText(formatted(caption, kindName));
        directions[i]->setEnabled(true);
    }
    NameEd->setFocus();
}

void TSyncWizardDialog::UpdateBtn()
{
    const int page = ActivePage();
    PrevBtn->setEnabled(page > 0);
    NextBtn->setText(LangText(swtNext));
    bool next = false;
    switch (page) {
    case 0: {
        next = (LoginPan->isHidden() || !LoginEd->text().trimmed().isEmpty()) && anyBoxChecked();
        CalendarsCB->setEnabled((FKind == stOutlook || FKind == stAndroid) && TasksCB->isChecked());
        DateRangeFromCB->setEnabled(TasksCB->isChecked());
        DateRangeToCB->setEnabled(TasksCB->isChecked());
        break;
    }
    case 1:
        next = !GoogleCodeEd->text().isEmpty();
        break;
    case 2:
        next = (FKind == stiPhone && FiPhoneConfirmed) || (FKind == stAndroid && FAndroidConfirmed);
        break;
    case 3:
        next = !NameEd->text().trimmed().isEmpty();
        NextBtn->setText(LangText(swtFinish));
        break;
    default:
        break;
    }
    NextBtn->setEnabled(next);
    StepsLB->clear();
    for (int step : Steps()) {
        auto *item = new QListWidgetItem(LangText(swPageCaptions[step]), StepsLB);
        item->setData(Qt::UserRole, step);
    }
}

void TSyncWizardDialog::RunEveryCBClick()
{
    RunEveryEd->setValue(RunEveryAfterBoxClick(RunEveryCB->isChecked(), RunEveryEd->value(), 1));
}

void TSyncWizardDialog::RunEveryEdChange()
{
    RunEveryCB->setChecked(RunEveryEd->value() > 0);
}

void TSyncWizardDialog::finish()
{
    if (!FDB)
        return;
    const TSyncWizardChoice choice = Choice();
    const TSyncWizardResult stored = CreateAccountAndProfile(*FDB, choice);
    FNewAccountID = stored.AccountID;
    if (stored.AccountID != 0 && choice.SyncNow && SyncWizardHooks().CheckAccountMail)
        SyncWizardHooks().CheckAccountMail(stored.AccountID);
    if (stored.ProfileID != 0) {
        ISyncPairingServer *phone = FKind == stiPhone ? FiPhoneServer.get() : FAndroidServer.get();
        if (IsPhoneSyncType(FKind) && choice.SyncNow && phone) {
            try {
                phone->SendSetupFinished();
            } catch (const Exception &) {
                // The phone went away: it syncs when it comes back.
            }
        }
        if (choice.SyncNow || IsPhoneSyncType(FKind))
            FNewProfileID = stored.ProfileID;
    }
    if (SyncWizardHooks().UpdateJumpList)
        SyncWizardHooks().UpdateJumpList();
    accept();
}

bool RunSyncWizard(TDB *Database, TSyncType Kind, int Filter, QWidget *Owner)
{
    TSyncWizardDialog dialog(Database, Kind, Filter, Owner);
    return dialog.exec() == QDialog::Accepted;
}
