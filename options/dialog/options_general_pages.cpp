/*
 * Drives the backup page and the remaining general pages: it enables controls according to others,
 * shows the state of a backup, and applies choices that need a dialog or a password first. On the
 * backup page, OK and the backup button may first need the free space of the cloud account.
 * CheckCloudBackupSpace then asks on a worker thread, and quotaAnswered carries on with what was
 * waiting, by Resubmit or startBackup. Flags carry the outcome into the next Check call. The other
 * pages chain their handlers, and a busy flag mutes those that would react to changes made by the
 * code.
 */
#include "options/dialog/options_general_pages.h"

#include "app/core/language.h"
#include "app/core/program_folders.h"
#include "app/core/progress_status.h"
#include "app/start/settings.h"
#include "app/utils/file_utils.h"
#include "app/widgets/control_routines.h"
#include "app/widgets/message_dialog.h"
#include "app/widgets/window_look.h"
#include "db/database.h"
#include "mail/model/mail_services.h"
#include "options/dialog/options_cloud_quota.h"
#include "options/dialog/options_color_combos.h"
#include "options/dialog/options_font_preview.h"
#include "options/dialog/options_page_hooks.h"
#include "options/dialog/options_page_tools.h"
#include "options/setup/cloud_dialogs.h"
#include "options/setup/cloud_login.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QThread>
#include <QTimer>
#include <QUrl>

#include <memory>

namespace {

// The status is polled at this interval while a backup runs, so its end shows up to about a second
// late.
constexpr int gpBackupTimerMs = 1000;

// The colour combos of every page; each paints its entries as the pages do.
constexpr const char *gpColorCombos[] = {
    "GridLinesColorCB",       "AlternateLinesColorCB", "TaskBackgrCB",
    "ToDosOverdueColorCB",    "NotesBackColorCB",      "NotesTreeBackColorCB",
    "NotesAnchorLineColorCB", "StDefColorCB",          "MailBackColorCB"};

// A missing button counts as unchecked, which spares the callers a null test.
bool gpChecked(const QAbstractButton *button)
{
    return button && button->isChecked();
}

void gpEnable(QWidget *widget, bool enabled)
{
    if (widget)
        widget->setEnabled(enabled);
}

// A button's click or a link label's link.
template <class F> void gpOnClick(QObject *context, QWidget *control, F handler)
{
    // The handler takes no arguments, so it fits both signals; Qt drops the click's state and the
    // link's text. A control that is neither button nor label, or null, stays unconnected.
    if (auto *button = qobject_cast<QAbstractButton *>(control))
        QObject::connect(button, &QAbstractButton::clicked, context, handler);
    else if (auto *label = qobject_cast<QLabel *>(control))
        QObject::connect(label, &QLabel::linkActivated, context, handler);
}

// Fills the combo with the given colours plus one last entry for a colour of the user's own, and
// selects the wanted one. With three colours, a wanted colour at index 1 is selected there and
// index 3 gets no colour; an unlisted one is put into index 3 and selected. Of duplicates the
// first is taken.
void gpRefillLineCombo(QComboBox *combo, std::span<const TColor> colors, TColor selected)
{
    if (!combo)
        return;
    // Clearing and refilling changes the current index several times; listeners must not see these
    // steps.
    const QSignalBlocker block(combo);
    combo->clear();
    int found = -1;
    for (const TColor color : colors) {
        combo->addItem(QString());
        SetComboEntryColor(combo, combo->count() - 1, color);
        if (color == selected && found < 0)
            found = combo->count() - 1;
    }
    combo->addItem(QString());
    if (found < 0) {
        found = combo->count() - 1;
        SetComboEntryColor(combo, found, selected);
    }
    combo->setCurrentIndex(found);
}

} // namespace

// ---- backup page

TBackupPageBehaviour::TBackupPageBehaviour(TOptionsPageContext &ctx) : m_c(ctx), m_timer(new QTimer(this))
{
    m_timer->setInterval(gpBackupTimerMs);
    connect(m_timer, &QTimer::timeout, this, &TBackupPageBehaviour::BackupTimerTimer);
    // One handler serves the controls below, because each of them can change what the page enables
    // or whether a backup can start.
    auto folderClick = [this] { BackupFolderRBClick(); };
    for (const char *name : {"BackupFolderCB", "BackupOnlineCB"})
        if (auto *box = m_c.find<QAbstractButton>(name))
            connect(box, &QAbstractButton::toggled, this, folderClick);
    for (const char *name : {"BackupFolderTypeCB", "BackupServiceCB"})
        if (auto *combo = m_c.find<QComboBox>(name))
            connect(combo, &QComboBox::currentIndexChanged, this, folderClick);
    if (auto *edit = m_c.find<QLineEdit>("SelFolderEd"))
        connect(edit, &QLineEdit::textChanged, this, folderClick);
    for (const char *base : {"BackupInt", "BackupCop"})
        if (QSpinBox *box = m_c.spin(base))
            connect(box, &QSpinBox::valueChanged, this, folderClick);
    m_c.onClicked("BrowseBtn", this, &TBackupPageBehaviour::BrowseBtnClick);
    m_c.onClicked("BackupBtn", this, &TBackupPageBehaviour::BackupBtnClick);
    m_c.onClicked("BackupAuthBtn", this, &TBackupPageBehaviour::BackupAuthBtnClick);
    if (auto *label = m_c.find<QLabel>("BackupSizeLB"))
        connect(label, &QLabel::linkActivated, this, &TBackupPageBehaviour::BackupSizeLBURLClick);
}

TDatabase *TBackupPageBehaviour::backupDatabase() const
{
    // Null when no database is open or when the open one is not a TDatabase; callers test for it.
    return dynamic_cast<TDatabase *>(m_c.database());
}

void TBackupPageBehaviour::AfterLoad()
{
    BackupFolderRBClick();
    UpdateBackupStatus();
}

// Answers OK in up to two rounds. The first may start a space request and return false, which
// holds the dialog open. When the answer is there, quotaAnswered sets m_spaceConfirmed or
// m_shortageTold and calls Resubmit, which brings OK back here. Each flag is cleared as it is
// used, so it counts for one round.
bool TBackupPageBehaviour::Check(QWidget **field, QString *message)
{
    if (field)
        *field = nullptr;
    if (message)
        message->clear();
    // OK waits for the answer; it comes back through the context's Resubmit.
    if (m_quotaRunning)
        return false;
    if (m_shortageTold) {
        // The user was told already: the dialog only shows the copies.
        m_shortageTold = false;
        if (field)
            *field = m_c.spin("BackupCop");
        return false;
    }
    if (m_spaceConfirmed) {
        m_spaceConfirmed = false;
        return true;
    }
    // More copies, or a backup service chosen anew, may no longer fit into the cloud account.
    const QSpinBox *copies = m_c.spin("BackupCop");
    TOptionsPageContext &ctx = m_c.context();
    // The need is kept if it was set before. The count is compared for any difference: 5 stored
    // and 3 shown asks as well as 3 stored and 5 shown. A stored service other than the cloud also
    // asks, even with the same count.
    ctx.BackupCheckNeeded = ctx.BackupCheckNeeded || (copies && copies->value() != Settings::Backup.Copies) ||
                            Settings::Backup.OnlineType != bsCloud;
    // True from the call means that a request is under way, so OK has to wait; false means that
    // there was nothing to ask and OK may go on.
    return !CheckCloudBackupSpace(false, TAfterQuota::ResumeOK);
}

void TBackupPageBehaviour::BackupFolderRBClick()
{
    // Setting the folder text below sends textChanged, which is connected to this method; the flag
    // stops that second entry.
    if (m_busy)
        return;
    const TBusyFlag busy(m_busy);
    auto *folderBox = m_c.find<QAbstractButton>("BackupFolderCB");
    auto *typeCombo = m_c.find<QComboBox>("BackupFolderTypeCB");
    auto *folderEdit = m_c.find<QLineEdit>("SelFolderEd");
    const int type = typeCombo ? typeCombo->currentIndex() : 0;
    // Type 0 puts the backups beside the database, so its folder is shown and the edit stays
    // locked. Type 1 is the user's own folder and unlocks the edit and the browse button. Without
    // the type combo 0 is assumed.
    if (type == 0 && folderEdit)
        if (TDB *db = m_c.database())
            folderEdit->setText(QFileInfo(db->DatabaseName()).absolutePath());
    gpEnable(typeCombo, gpChecked(folderBox));
    gpEnable(folderEdit, gpChecked(folderBox) && type == 1);
    gpEnable(m_c.find<QWidget>("BrowseBtn"), gpChecked(folderBox) && type == 1);
    gpEnable(m_c.find<QWidget>("BackupServiceCB"), gpChecked(m_c.find<QAbstractButton>("BackupOnlineCB")));
    m_c.changed();
    UpdateBackupControls();
}

void TBackupPageBehaviour::BrowseBtnClick()
{
    auto *edit = m_c.find<QLineEdit>("SelFolderEd");
    if (!edit || !OptionsPageHooks().ChooseFolder)
        return;
    // An empty answer leaves the folder as it was. A new one goes through the edit's textChanged
    // into BackupFolderRBClick, so nothing more is to be done here.
    const QString folder = OptionsPageHooks().ChooseFolder(m_c.dialog(), edit->text());
    if (!folder.isEmpty())
        edit->setText(folder);
}

// Collects what the page shows and what the settings hold into one set of facts, and lets
// BackupControlStates decide. Controls that are missing leave the fact at its default. It changes
// button states and a caption, no setting.
void TBackupPageBehaviour::UpdateBackupControls()
{
    TBackupControlFacts facts;
    const TDatabase *db = backupDatabase();
    facts.ServiceEnabled = db && db->BackupServiceEnabled();
    facts.OfflineMode = MailServices::OfflineMode.load();
    facts.FolderChecked = gpChecked(m_c.find<QAbstractButton>("BackupFolderCB"));
    if (auto *combo = m_c.find<QComboBox>("BackupFolderTypeCB"))
        facts.FolderType = combo->currentIndex();
    if (auto *edit = m_c.find<QLineEdit>("SelFolderEd"))
        facts.Folder = edit->text();
    facts.OnlineChecked = gpChecked(m_c.find<QAbstractButton>("BackupOnlineCB"));
    if (auto *combo = m_c.find<QComboBox>("BackupServiceCB"))
        facts.Service = combo->currentIndex();
    facts.CloudLogin = Settings::Backup.ECLogin.UserName;
    // The logins and tokens come from the settings and not from controls, so after a new login
    // this method has to be called again, as BackupAuthBtnClick does.
    facts.CloudPassword = Settings::Backup.ECLogin.Password;
    facts.GDToken = Settings::Backup.GDToken;
    facts.ODToken = Settings::Backup.ODToken;
    facts.DBToken = Settings::Backup.DBToken;
    const TBackupControlStates states = BackupControlStates(facts);
    if (auto *button = m_c.find<QAbstractButton>("BackupBtn")) {
        button->setEnabled(states.BackupEnabled);
        button->update();
    }
    if (auto *button = m_c.find<QAbstractButton>("BackupAuthBtn")) {
        button->setEnabled(states.AuthEnabled);
        button->setText(LangText(states.AuthTextId));
    }
}

void TBackupPageBehaviour::UpdateBackupStatus()
{
    TBackupStatusFacts facts;
    const TDatabase *db = backupDatabase();
    facts.DatabaseOpen = db != nullptr;
    // Without a database the facts keep their defaults; just the upload error is filled in either
    // way, as it comes from the settings.
    if (db) {
        facts.Running = db->BackupThreadID() != 0;
        facts.Last = db->BackupLast();
        facts.Size = db->BackupSize();
    }
    facts.UploadError = Settings::Backup.UploadError;
    const TBackupStatusTexts texts = BackupStatusTexts(facts);
    if (auto *button = m_c.find<QAbstractButton>("BackupBtn"))
        button->setText(LangText(texts.ButtonTextId));
    if (auto *label = m_c.find<QLabel>("BackupLastLB"))
        label->setText(texts.LastText);
    if (auto *label = m_c.find<QLabel>("BackupSizeLB")) {
        label->setTextFormat(Qt::RichText);
        // The size is a link so that a click can ask for the cloud space. The text is escaped
        // because the label reads it as rich text. An empty size gives an empty label, without a
        // dead link.
        label->setText(texts.SizeText.isEmpty()
                           ? QString()
                           : QStringLiteral("<a href=\"size\">%1</a>").arg(texts.SizeText.toHtmlEscaped()));
    }
    if (texts.RestartTimer) {
        m_timer->stop();
        m_timer->start();
    }
}

void TBackupPageBehaviour::BackupTimerTimer()
{
    const TDatabase *db = backupDatabase();
    // While the backup thread lives the timer keeps ticking. Once it has ended, or the database is
    // gone, the timer stops first and the status is refreshed after that, because
    // UpdateBackupStatus may start the timer again.
    if (db && db->BackupThreadID() != 0)
        return;
    m_timer->stop();
    UpdateBackupStatus();
}

void TBackupPageBehaviour::BackupBtnClick()
{
    TDatabase *db = backupDatabase();
    auto *button = m_c.find<QAbstractButton>("BackupBtn");
    // The same button starts and cancels. A cancel is a request to the running thread, so the
    // method returns at once with an interim caption; the proper one comes back through
    // UpdateBackupStatus.
    if (db && db->BackupThreadID() != 0) {
        CancelThreadStatus(db->BackupThreadID());
        if (button)
            button->setText(LangText(6306));
        return;
    }
    // A request already under way will continue with what it was started for; a second click must
    // not add another.
    if (m_quotaRunning)
        return;
    // Forces the question even if the space was checked before. When a request starts,
    // quotaAnswered calls startBackup later; when there is nothing to ask, it is called here.
    m_c.context().BackupCheckNeeded = true;
    if (!CheckCloudBackupSpace(false, TAfterQuota::StartBackup))
        startBackup();
}

void TBackupPageBehaviour::startBackup()
{
    TDatabase *db = backupDatabase();
    // The backup starts now, so it must use what the page shows, as OK would store it.
    auto *folderBox = m_c.find<QAbstractButton>("BackupFolderCB");
    auto *onlineBox = m_c.find<QAbstractButton>("BackupOnlineCB");
    // -1 stands for an unchecked box. With the box checked, a combo without a selection (-1) is
    // raised to 0, so that it cannot be mistaken for "off".
    if (auto *combo = m_c.find<QComboBox>("BackupFolderTypeCB"))
        Settings::Backup.FolderType = gpChecked(folderBox) ? std::max(combo->currentIndex(), 0) : -1;
    if (auto *combo = m_c.find<QComboBox>("BackupServiceCB"))
        Settings::Backup.OnlineType = gpChecked(onlineBox) ? std::max(combo->currentIndex(), 0) : -1;
    if (auto *edit = m_c.find<QLineEdit>("SelFolderEd"))
        Settings::Backup.Folder = edit->text();
    if (QSpinBox *copies = m_c.spin("BackupCop"))
        Settings::Backup.Copies = copies->value();
    // The settings above are taken over even without a database; the backup itself ends here.
    if (!db)
        return;
    const QFileInfo file(db->DatabaseName());
    // A copy takes about the size of the database file, so that much must be free in the target
    // folder. If it is not, no backup starts and the status stays as it was.
    if (file.exists()) {
        const QString folder =
            ResolveBackupFolder(db->DatabaseName(), Settings::Backup.FolderType, Settings::Backup.Folder);
        if (!EnsureFreeSpace(folder, file.size()))
            return;
    }
    db->CheckStartBackup(true);
    // The warning is cleared before its window opens, so it is told once.
    if (Settings::Backup.UploadWarning) {
        Settings::Backup.UploadWarning = false;
        ShowWindowMessageBox(m_c.dialog(), LangText(1367), LangText(1412), MB_OK | MB_ICONINFORMATION);
    }
    // Must follow the start: the status now sees the running thread, and the timer can be set
    // going to watch for its end.
    UpdateBackupStatus();
}

void TBackupPageBehaviour::BackupAuthBtnClick()
{
    auto *service = m_c.find<QComboBox>("BackupServiceCB");
    // A login by name and password exists here for the cloud service alone; for other choices the
    // button does nothing.
    if (!service || service->currentIndex() != bsCloud)
        return;
    TStoredLogin &login = Settings::Backup.ECLogin;
    if (!AskCloudCredentials(m_c.database(), login.UserName, login.Password, m_c.dialog()))
        return;
    m_c.changed();
    UpdateBackupControls();
    // Another account may have other space, so an earlier check no longer counts.
    m_c.context().BackupCheckNeeded = true;
    bool startNow = true; // comes back false when the user ticked the box
    ShowMessageDialogOwned(m_c.dialog(), LangText(1364), startNow, 1419, 0, 0, {});
    if (!startNow)
        BackupBtnClick();
}

void TBackupPageBehaviour::BackupSizeLBURLClick()
{
    // Without a CheckOnline hook the connection is taken as given. The forced call shows the
    // account's figures even when there is room enough.
    if (!OptionsPageHooks().CheckOnline || OptionsPageHooks().CheckOnline(m_c.dialog()))
        CheckCloudBackupSpace(true);
}

// Returns true when a request was started and quotaAnswered will go on with Then; false when the
// caller has to go on by itself. Force skips the test whether a check is due, but not the
// conditions below: online backup to the cloud, an existing database file and a complete login.
bool TBackupPageBehaviour::CheckCloudBackupSpace(bool Force, TAfterQuota Then)
{
    TOptionsPageContext &ctx = m_c.context();
    if (m_quotaRunning || (!Force && !ctx.BackupCheckNeeded))
        return false;
    // Cleared before the conditions are tested, so the need is used up even when no request
    // follows.
    ctx.BackupCheckNeeded = false;
    auto *service = m_c.find<QComboBox>("BackupServiceCB");
    const TDB *db = m_c.database();
    // Copies are taken of the login and, below, of the proxy settings, so the worker does not read
    // settings that the user interface may change meanwhile.
    const TStoredLogin login = Settings::Backup.ECLogin;
    if (!gpChecked(m_c.find<QAbstractButton>("BackupOnlineCB")) || !service ||
        service->currentIndex() != bsCloud || !db || !QFileInfo::exists(db->DatabaseName()) ||
        login.UserName.isEmpty() || login.Password.isEmpty())
        return false;

    OpenStatusWithText(LangText(1412), LangText(6664), false);
    const TProxySettings proxy{Settings::Proxy.Type, Settings::Proxy.Host, Settings::Proxy.Port,
                               Settings::Proxy.Username, Settings::Proxy.Password};
    // Running, force and continuation belong together and must be set before the worker starts.
    // One request at a time is allowed, so single fields are enough.
    m_quotaRunning = true;
    m_quotaForce = Force;
    m_quotaThen = Then;
    // The request blocks its thread for up to its time-outs; the answer comes back as a queued
    // call, dropped when the page has gone meanwhile (the thread then ends on its own).
    auto answer = std::make_shared<TCloudQuota>();
    // The answer is shared between the worker, which writes it, and the finished handler, which
    // reads it after the worker is done; so it needs no lock. The URL is built here, before the
    // thread starts.
    QThread *worker =
        QThread::create([answer, url = CloudQuotaURL(CloudServiceURL(), login.UserName), login, proxy] {
            *answer = ReadCloudQuota(url, login.UserName, login.Password, proxy);
        });
    connect(worker, &QThread::finished, worker, &QObject::deleteLater);
    // With this object as context the call runs in its thread, and Qt drops it if the object has
    // been destroyed.
    connect(worker, &QThread::finished, this, [this, answer] { quotaAnswered(*answer); });
    worker->start();
    return true;
}

void TBackupPageBehaviour::quotaAnswered(const TCloudQuota &Quota)
{
    // Must come first: goOn may lead through Resubmit back into Check, which refuses while a
    // request is running.
    m_quotaRunning = false;
    CloseStatus();
    const TAfterQuota then = m_quotaThen;
    const auto goOn = [this, then] {
        if (then == TAfterQuota::ResumeOK) {
            // Set before Resubmit, because the Check call that follows looks for it; otherwise OK
            // would ask for the space anew.
            m_spaceConfirmed = true;
            if (m_c.context().Resubmit)
                m_c.context().Resubmit();
        } else if (then == TAfterQuota::StartBackup) {
            startBackup();
        }
    };
    const TDB *db = m_c.database();
    // A failed request does not hold the user back: without known figures OK or the backup goes on
    // as if there were room.
    if (!Quota.Known || !db) {
        goOn();
        return;
    }
    const TStoredLogin login = Settings::Backup.ECLogin;
    const qint64 dbSize = QFileInfo(db->DatabaseName()).size();
    const QSpinBox *copiesBox = m_c.spin("BackupCop");
    // The number on the page counts, since OK has not stored it yet; the stored one stands in when
    // the control is missing.
    const int copies = copiesBox ? copiesBox->value() : Settings::Backup.Copies;
    // With room enough the waiting action goes on silently. A forced question passes this test and
    // shows the figures in any case.
    if (!m_quotaForce && !BackupSpaceShort(dbSize, copies, Quota.Free)) {
        goOn();
        return;
    }

    auto *button = m_c.find<QAbstractButton>("BackupBtn");
    // Greyed while the message is open, so that no backup can be started behind it.
    gpEnable(button, false);
    const QString warning =
        FormatText(LangText(1368), {FormatByteSize(Quota.Free), FormatByteSize(Quota.Total)});
    // Yes opens a prepared support mail with user name, database size and number of copies.
    // Whatever the answer, a waiting StartBackup is dropped here: after a shortage no backup
    // starts.
    if (ShowWindowMessageBox(m_c.dialog(), warning, LangText(81), MB_YESNO | MB_ICONWARNING) == IDYES &&
        OptionsPageHooks().OpenURL) {
        const QString body =
            FormatText(LangText(1371), {login.UserName, FormatByteSize(dbSize), QString::number(copies)});
        OptionsPageHooks().OpenURL(
            SupportMailURL(QString::fromLatin1(SupportMailAddress), LangText(1370), body));
    }
    gpEnable(button, true);
    if (then == TAfterQuota::ResumeOK && m_c.context().Resubmit) {
        // OK stops at the copies, without a second word.
        m_shortageTold = true;
        m_c.context().Resubmit();
    }
}

// ---- the other general pages

TGeneralPagesBehaviour::TGeneralPagesBehaviour(TOptionsPageContext &ctx) : m_c(ctx)
{
    new TBoxNumberPair(this, m_c, "AutoSaveCB", "AutoSave", 0);
    connectColorCombos();
    connectProxy();
    for (const char *name : {"StartModuleRB", "StartLastRB"})
        if (auto *radio = m_c.find<QAbstractButton>(name))
            connect(radio, &QAbstractButton::toggled, this, &TGeneralPagesBehaviour::StartModuleRBClick);
    m_c.onClicked("CheckUpdBtn", this, &TGeneralPagesBehaviour::CheckUpdBtnClick);
    if (auto *link = m_c.find<QWidget>("LogsFolderLbl"))
        gpOnClick(this, link, [this] { LogBrowseBtnClick(); });
    connectLocks();
    m_c.onToggled("CleaningCB", this, &TGeneralPagesBehaviour::CleaningCBClick);
    if (QSpinBox *days = m_c.spin("AutoPurge"))
        connect(days, &QSpinBox::valueChanged, this, &TGeneralPagesBehaviour::AutoPurgeEdChange);
    m_c.onToggled("PassClearCBCB", this, &TGeneralPagesBehaviour::PassClearCBCBClick);
}

TGeneralPagesBehaviour::~TGeneralPagesBehaviour() = default;

void TGeneralPagesBehaviour::connectColorCombos()
{
    for (const char *name : gpColorCombos) {
        auto *combo = m_c.find<QComboBox>(name);
        if (!combo)
            continue;
        InstallColorComboPainting(combo);
        // The two line colours affect the font preview and have a button for the default, so they
        // get their own handler.
        const bool lineCombo =
            qstrcmp(name, "GridLinesColorCB") == 0 || qstrcmp(name, "AlternateLinesColorCB") == 0;
        // This signal comes from the user's choice and not from setCurrentIndex, so loading or
        // refilling opens no colour dialog. It also comes when the current entry is picked again,
        // which lets the user change an own colour already in use.
        connect(combo, &QComboBox::activated, this, [this, combo, lineCombo](int index) {
            if (lineCombo)
                GridLinesColorCBSelect(combo, index);
            else
                ColorCBSelect(combo, index);
        });
    }
    m_c.onClicked("GridLinesColorDefBtn", this, &TGeneralPagesBehaviour::GridLinesColorDefBtnClick);
    if (auto *button = m_c.find<QAbstractButton>("AlternateLinesColorDefBtn"))
        connect(button, &QAbstractButton::clicked, this,
                &TGeneralPagesBehaviour::AlternateLinesColorDefBtnClick);
    if (auto *view = m_c.find<QAbstractItemView>("FontPreviewVT"))
        m_preview = new TFontPreview(view, m_c.find<QComboBox>("GridLinesColorCB"),
                                     m_c.find<QComboBox>("AlternateLinesColorCB"));
    if (auto *sizes = m_c.find<QComboBox>("FontSizeCB"))
        connect(sizes, &QComboBox::currentTextChanged, this, &TGeneralPagesBehaviour::FontSizeCBChange);
}

void TGeneralPagesBehaviour::connectProxy()
{
    m_c.onToggled("ProxyCB", this, &TGeneralPagesBehaviour::ProxyCBClick);
    if (auto *combo = m_c.find<QComboBox>("ProxyTypeCB"))
        connect(combo, &QComboBox::currentIndexChanged, this, &TGeneralPagesBehaviour::ProxyTypeCBChange);
    m_c.onToggled("ProxyAuthCB", this, &TGeneralPagesBehaviour::ProxyAuthCBClick);
}

void TGeneralPagesBehaviour::connectLocks()
{
    for (const char *name : {"LockMinModulesCBL", "LockModulesCBL"})
        if (auto *list = m_c.find<QListWidget>(name))
            connect(list, &QListWidget::itemChanged, this,
                    [this, list] { LockMinModulesCBLClickCheck(list); });
    for (const char *name : {"LockMinPrivateCB", "LockPrivateCB"})
        if (auto *box = m_c.find<QAbstractButton>(name))
            connect(box, &QAbstractButton::clicked, this, [this, box] { LockMinModulesCBLClickCheck(box); });
}

void TGeneralPagesBehaviour::AfterLoad()
{
    // Held for the whole method, so that the lock and purge handlers take no change made here for
    // a user's input.
    const TBusyFlag busy(m_busy);
    ProxyCBClick();
    StartModuleRBClick();
    CleaningCBClick();
    PassClearCBCBClick();
    FontSizeCBChange();
    if (auto *label = m_c.find<QLabel>("DropboxLab"))
        label->setText(LangText(
            OptionsPageHooks().DatabaseOnDropbox && OptionsPageHooks().DatabaseOnDropbox() ? 2412 : 2411));
    // Without the update service there is nothing the button could ask.
    gpEnable(m_c.find<QWidget>("CheckUpdBtn"), bool(OptionsPageHooks().CheckNewVersion));
    // Reading the setting snaps it to a listed value, whether or not OK follows.
    Settings::ToDos.DeleteCompletedDaysAfter =
        NearestValue(Settings::ToDos.DeleteCompletedDaysAfter, ToDoPurgeDays, int(ToDoPurgeDays.size()) - 1);
    if (auto *combo = m_c.find<QComboBox>("ToDosDeleteComplCB")) {
        const int index = NearestValueIndex(Settings::ToDos.DeleteCompletedDaysAfter, ToDoPurgeDays,
                                            int(ToDoPurgeDays.size()) - 1);
        // The combo may hold fewer entries than the list of values; an index beyond its end is
        // left out and the selection stays.
        if (index < combo->count())
            combo->setCurrentIndex(index);
    }
}

void TGeneralPagesBehaviour::ColorCBSelect(QComboBox *combo, int index)
{
    // The last entry is the place for an own colour, so choosing it opens the dialog with its
    // present colour. If the user cancels, the entry stays selected with the colour it had.
    if (index == combo->count() - 1 && OptionsPageHooks().ChooseColor) {
        TColor color = ComboEntryColor(combo, index);
        if (OptionsPageHooks().ChooseColor(m_c.dialog(), color))
            SetComboEntryColor(combo, index, color);
    }
    m_c.changed();
}

void TGeneralPagesBehaviour::GridLinesColorCBSelect(QComboBox *combo, int index)
{
    // The repaint must come after this call, because the colour dialog inside it may still change
    // the entry.
    ColorCBSelect(combo, index);
    if (m_preview)
        m_preview->Repaint();
    const bool grid = combo->objectName() == QLatin1String("GridLinesColorCB");
    // A choice by hand makes the matching default button useful again; resetLineColor greys it.
    gpEnable(m_c.find<QWidget>(grid ? "GridLinesColorDefBtn" : "AlternateLinesColorDefBtn"), true);
}

void TGeneralPagesBehaviour::GridLinesColorDefBtnClick()
{
    // The default depends on the theme, so the same button gives another colour in the dark one.
    resetLineColor("GridLinesColorCB", StandardColors, UseDarkTheme() ? 0x626262 : 0xE3E3E3,
                   "GridLinesColorDefBtn");
}

void TGeneralPagesBehaviour::AlternateLinesColorDefBtnClick()
{
    resetLineColor("AlternateLinesColorCB", LineColors, UseDarkTheme() ? 0x383838 : 0xFFEEEE,
                   "AlternateLinesColorDefBtn");
}

void TGeneralPagesBehaviour::resetLineColor(const char *comboName, std::span<const TColor> colors,
                                            TColor color, const char *buttonName)
{
    // The combo's signals are blocked during the refill, so the preview has to be repainted and
    // the change reported by hand.
    gpRefillLineCombo(m_c.find<QComboBox>(comboName), colors, color);
    if (m_preview)
        m_preview->Repaint();
    gpEnable(m_c.find<QWidget>(buttonName), false);
    m_c.changed();
}

void TGeneralPagesBehaviour::FontSizeCBChange()
{
    auto *sizes = m_c.find<QComboBox>("FontSizeCB");
    if (!m_preview || !sizes)
        return;
    bool ok = false;
    // The text may be typed freely: " 12 " gives 12, while an empty text, letters, 0 or a negative
    // number give 10.
    const int size = sizes->currentText().trimmed().toInt(&ok);
    m_preview->SetFontSize(ok && size > 0 ? size : 10);
    m_c.changed();
}

void TGeneralPagesBehaviour::ProxyCBClick()
{
    auto *proxyBox = m_c.find<QAbstractButton>("ProxyCB");
    const bool on = gpChecked(proxyBox);
    if (auto *group = m_c.find<QWidget>("ProxyGB")) {
        if (proxyBox && group->isAncestorOf(proxyBox)) {
            // The box that switches the group lies inside it and must stay usable.
            for (QWidget *child : group->findChildren<QWidget *>())
                if (child != proxyBox && !child->isAncestorOf(proxyBox) && !child->isWindow())
                    child->setEnabled(on);
        } else {
            SetControlsEnabled(group, on, 2);
        }
    }
    // Must follow, because the group has just been switched as a whole; the next two handlers grey
    // again what type and sign-in rule out.
    ProxyTypeCBChange();
}

void TGeneralPagesBehaviour::ProxyTypeCBChange()
{
    auto *type = m_c.find<QComboBox>("ProxyTypeCB");
    // Entry 1 is treated as SOCKS4, which knows no password, so the sign-in box is greyed for it.
    const bool socks4 = type && type->currentIndex() == 1;
    gpEnable(m_c.find<QWidget>("ProxyAuthCB"), gpChecked(m_c.find<QAbstractButton>("ProxyCB")) && !socks4);
    ProxyAuthCBClick();
}

void TGeneralPagesBehaviour::ProxyAuthCBClick()
{
    auto *type = m_c.find<QComboBox>("ProxyTypeCB");
    // The fields need proxy and sign-in both checked and a type other than entry 1. The type is
    // tested again because the sign-in box keeps its check while it is greyed.
    const bool on = gpChecked(m_c.find<QAbstractButton>("ProxyCB")) &&
                    gpChecked(m_c.find<QAbstractButton>("ProxyAuthCB")) &&
                    !(type && type->currentIndex() == 1);
    for (const char *name : {"ProxyUserNameEd", "ProxyPassEd"})
        gpEnable(m_c.find<QWidget>(name), on);
    m_c.changed();
}

void TGeneralPagesBehaviour::StartModuleRBClick()
{
    // The module combo matters just for a start with a fixed module. Both radios call this, so
    // switching either way updates it.
    gpEnable(m_c.find<QWidget>("StartModuleCB"), gpChecked(m_c.find<QAbstractButton>("StartModuleRB")));
}

void TGeneralPagesBehaviour::CheckUpdBtnClick()
{
    const TOptionsPageHooks &hooks = OptionsPageHooks();
    if (!hooks.CheckNewVersion)
        return;
    // The message appears when the check ran and reported no new version. A failed online test
    // ends silently here, as the second call is then skipped.
    if ((!hooks.CheckOnline || hooks.CheckOnline(m_c.dialog())) && !hooks.CheckNewVersion())
        ShowWindowMessageBox(m_c.dialog(), LangText(2614), LangText(83), MB_OK | MB_ICONINFORMATION);
}

void TGeneralPagesBehaviour::LogBrowseBtnClick()
{
    // Turned into a file URL so that the same hook as for web links can open the folder.
    if (OptionsPageHooks().OpenURL)
        OptionsPageHooks().OpenURL(QUrl::fromLocalFile(LogsFolder).toString());
}

void TGeneralPagesBehaviour::LockMinModulesCBLClickCheck(QObject *sender)
{
    if (m_busy || m_c.updating())
        return;
    TDB *db = m_c.database();
    // A lock needs a password to ask for. Without one the hook gives the user the chance to set
    // it, and the password is then read again, since the user may have declined.
    if (db && db->Password().isEmpty()) {
        if (OptionsPageHooks().FilePassword)
            OptionsPageHooks().FilePassword();
        if (db->Password().isEmpty()) {
            // A lock without a database password would lock nothing: the choice is undone.
            const TBusyFlag busy(m_busy);
            if (auto *list = qobject_cast<QListWidget *>(sender)) {
                const QSignalBlocker block(list);
                // The whole list is cleared, not just the entry clicked, as none of its locks
                // could work. Blocking the signals keeps every unchecked item from calling this
                // method again.
                for (int i = 0; i < list->count(); ++i)
                    list->item(i)->setCheckState(Qt::Unchecked);
            } else if (auto *box = qobject_cast<QAbstractButton *>(sender)) {
                const QSignalBlocker block(box);
                box->setChecked(false);
            }
            // Leaves without reporting a change, because the choice has been taken back.
            return;
        }
    }
    m_c.changed();
}

void TGeneralPagesBehaviour::CleaningCBClick()
{
    const bool on = gpChecked(m_c.find<QAbstractButton>("CleaningCB"));
    // Names without a control are skipped by gpEnable, so the number may be present under either
    // of its two names.
    for (const char *name : {"AutoPurgeRB", "EmptyTrashRB", "AutoPurgeEd", "AutoPurgeUD"})
        gpEnable(m_c.find<QWidget>(name), on);
    m_c.changed();
}

void TGeneralPagesBehaviour::AutoPurgeEdChange()
{
    // Loading the number must not move the radio choice; that is reserved for a change by the
    // user.
    if (m_busy || m_c.updating())
        return;
    // Typing a number of days implies the choice it belongs to, so that radio is selected along
    // with it.
    if (auto *radio = m_c.find<QAbstractButton>("AutoPurgeRB"))
        radio->setChecked(true);
    m_c.changed();
}

void TGeneralPagesBehaviour::PassClearCBCBClick()
{
    const bool on = gpChecked(m_c.find<QAbstractButton>("PassClearCBCB"));
    // The three spellings cover the ways the number may be named on the page; those not found are
    // passed over.
    for (const char *name : {"PassClearCBED", "PassClearCBUD", "PassClearCBEd"})
        gpEnable(m_c.find<QWidget>(name), on);
    m_c.changed();
}
