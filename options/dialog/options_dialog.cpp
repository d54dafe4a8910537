/*
 * Runs the options window: a tree of pages and sync profiles, a stack of page controls, and the
 * steps that load the settings and store them back. The first show fills the controls through the
 * settings table and the page behaviours, while FUpdating keeps Apply from being enabled. OK and
 * Apply share OKBtnClick, which checks the entries and asks its question before it writes
 * anything. Lists that pages edit travel between the dialog and the behaviours as dynamic
 * properties. Hooks are optional, and each is tested before it is called.
 */
#include "options/dialog/options_dialog.h"

#include "app/core/language.h"
#include "app/core/program_folders.h"
#include "app/start/environment.h"
#include "app/start/instance.h"
#include "app/start/settings.h"
#include "app/start/startup.h"
#include "app/widgets/colors.h"
#include "app/widgets/control_routines.h"
#include "db/db_connection.h"
#include "items/core/database_params.h"
#include "items/core/sync_info.h"
#include "items/core/sync_profiles.h"
#include "items/core/trash.h"
#include "items/modules/calendar_list.h"
#include "mail/model/mail_services.h"
#include "options/dialog/options_pages.h"
#include "options/dialog/options_settings.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTimeEdit>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

#include <cmath>

// The key of the node to focus at the next opening: a page name, a profile id as decimal text, or
// "Cloud" for the first stQRVLCloud profile. FormHide and OpenOptionsDialog write it and buildTree
// reads it.
QString LastOptionsPage;
// When set, it takes the place of the message box. It must return the same answer codes, since
// askDefaultReminder compares them with IDCANCEL and IDYES.
std::function<int(QWidget *, const QString &, const QString &, unsigned)> OptionsMessageBox;

TOptionsDialogHooks &OptionsDialogHooks()
{
    static TOptionsDialogHooks hooks;
    return hooks;
}

namespace {

enum {
    txtOptions = 1400,
    txtLogsFolder = 1405,
    txtOK = 10,
    txtCancel = 11,
    txtApply = 22,
    txtReminderQuestion = 925,
    txtInfoCaption = 83,
    txtPhoneNotice = 1554,
    txtNoDropboxService = 2422,
};

// A page node holds its page index here, a profile node -1. The sign is what tells the two kinds
// apart throughout the dialog; ProfileRole then holds the profile's id, or 0 on a page node.
constexpr int PageRole = Qt::UserRole;
constexpr int ProfileRole = Qt::UserRole + 1;
// The page that all profile nodes share. It must be the index of the last page, the one buildTree
// leaves out of its count, so a page added to the list moves this number.
constexpr int SyncPage = 29;
constexpr int ModuleTexts[ModuleCount] = {803, 121, 122, 123, 124, 127, 128, 126};

int messageBox(QWidget *owner, const QString &text, const QString &caption, unsigned flags)
{
    return OptionsMessageBox ? OptionsMessageBox(owner, text, caption, flags)
                             : ShowWindowMessageBox(owner, text, caption, flags);
}

// Only a name that begins with a slash counts: "/home/x/data" is local, "host:/data" is not.
bool localDatabase(TDB *db)
{
    return db && db->Connected() && db->DatabaseName().startsWith(u'/');
}

// Finds the controls that exist at the time of the call, so the pages must be built before it; a
// control created later is not watched. One edit can reach the handler more than once, for
// instance through both signals of a combo, so the handler must bear being repeated.
void connectChanges(QWidget *dialog, const std::function<void()> &changed)
{
    for (QCheckBox *w : dialog->findChildren<QCheckBox *>())
        QObject::connect(w, &QCheckBox::toggled, dialog, changed);
    for (QRadioButton *w : dialog->findChildren<QRadioButton *>())
        QObject::connect(w, &QRadioButton::toggled, dialog, changed);
    for (QComboBox *w : dialog->findChildren<QComboBox *>()) {
        QObject::connect(w, &QComboBox::currentIndexChanged, dialog, changed);
        QObject::connect(w, &QComboBox::editTextChanged, dialog, changed);
    }
    for (QLineEdit *w : dialog->findChildren<QLineEdit *>())
        QObject::connect(w, &QLineEdit::textChanged, dialog, changed);
    for (QSpinBox *w : dialog->findChildren<QSpinBox *>())
        QObject::connect(w, &QSpinBox::valueChanged, dialog, changed);
    for (QListWidget *w : dialog->findChildren<QListWidget *>())
        QObject::connect(w, &QListWidget::itemChanged, dialog, changed);
    for (QTimeEdit *w : dialog->findChildren<QTimeEdit *>())
        QObject::connect(w, &QTimeEdit::timeChanged, dialog, changed);
}

} // namespace

// FDB is kept only for a connected database, so a plain null test elsewhere in the dialog means
// that no database is open.
TOptionsDialog::TOptionsDialog(TDB *db, QWidget *parent)
    : QDialog(parent), FDB(db && db->Connected() ? db : nullptr)
{
    setWindowTitle(LangText(txtOptions));
    setObjectName(QStringLiteral("OptionsDialog"));
    resize(860, 600);

    auto *left = new QWidget(this);
    left->setObjectName(QStringLiteral("LeftPan"));
    left->setAutoFillBackground(true);
    auto *leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 6, 0, 6);
    m_tree = new QTreeWidget(left);
    m_tree->setObjectName(QStringLiteral("ContentsVT"));
    m_tree->setHeaderHidden(true);
    m_tree->setFrameShape(QFrame::NoFrame);
    m_tree->setAccessibleName(LangText(txtOptions));
    leftLayout->addWidget(m_tree, 1);
    // The caption is escaped because it is set into markup. The link target is a mere token: the
    // handler ignores it and opens LogsFolder.
    m_logsLink = new QLabel(
        QStringLiteral("<a href=\"logs\">%1</a>").arg(LangText(txtLogsFolder).toHtmlEscaped()), left);
    m_logsLink->setObjectName(QStringLiteral("LogsFolderLbl"));
    m_logsLink->setCursor(Qt::PointingHandCursor);
    connect(m_logsLink, &QLabel::linkActivated, this,
            [] { QDesktopServices::openUrl(QUrl::fromLocalFile(LogsFolder)); });
    leftLayout->addWidget(m_logsLink, 0, Qt::AlignHCenter);
    left->setFixedWidth(220);

    m_pages = new QStackedWidget(this);
    m_pages->setObjectName(QStringLiteral("PageControl1"));
    buildPages();

    m_ok = new QPushButton(LangText(txtOK), this);
    m_ok->setObjectName(QStringLiteral("OKBtn"));
    m_ok->setDefault(true);
    m_cancel = new QPushButton(LangText(txtCancel), this);
    m_cancel->setObjectName(QStringLiteral("CancelBtn"));
    m_apply = new QPushButton(LangText(txtApply), this);
    m_apply->setObjectName(QStringLiteral("ApplyBtn"));
    m_apply->setEnabled(false);
    connect(m_ok, &QPushButton::clicked, this, [this] {
        // Remembers which button began the attempt, for a check that has to wait and then calls
        // Resubmit.
        m_resubmitApply = false;
        if (OKBtnClick())
            accept();
    });
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_apply, &QPushButton::clicked, this, &TOptionsDialog::ApplyBtnClick);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_apply);
    auto *right = new QVBoxLayout;
    right->addWidget(m_pages, 1);
    right->addLayout(buttons);
    auto *main = new QHBoxLayout(this);
    main->setContentsMargins(0, 0, 8, 8);
    main->addWidget(left);
    main->addLayout(right, 1);

    connectChanges(this, [this] { UpdateButtons(); });
    connectProfilePage();
    connect(m_tree, &QTreeWidget::currentItemChanged, this, &TOptionsDialog::focusChanged);
    // Only page nodes are remembered as collapsed, by page name; profile nodes open expanded every
    // time.
    connect(m_tree, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem *node) {
        const QString key = nodeKey(node);
        if (node->data(0, PageRole).toInt() >= 0 && !FCollapsedItems.contains(key))
            FCollapsedItems << key;
    });
    connect(m_tree, &QTreeWidget::itemExpanded, this,
            [this](QTreeWidgetItem *node) { FCollapsedItems.removeAll(nodeKey(node)); });

    // The module list's order buttons move the chosen module one place.
    auto *modules = findChild<QListWidget *>(QStringLiteral("ModulesCBL"));
    auto *up = findChild<QPushButton *>(QStringLiteral("ModuleUpBtn"));
    auto *down = findChild<QPushButton *>(QStringLiteral("ModuleDownBtn"));
    const auto moveModule = [this, modules](int by) {
        const int row = modules->currentRow();
        // Refuses a move past either end, and any move without a current row: row 0 moved by -1
        // would land at -1.
        if (row < 0 || row + by < 0 || row + by >= modules->count())
            return;
        QListWidgetItem *item = modules->takeItem(row);
        modules->insertItem(row + by, item);
        modules->setCurrentRow(row + by);
        // Taking out and inserting a row does not raise itemChanged, the one list signal
        // connectChanges listens to, so Apply has to be enabled from here.
        UpdateButtons();
    };
    const auto orderButtons = [modules, up, down] {
        up->setEnabled(modules->currentRow() > 0);
        down->setEnabled(modules->currentRow() >= 0 && modules->currentRow() < modules->count() - 1);
    };
    connect(up, &QPushButton::clicked, this, [moveModule] { moveModule(-1); });
    connect(down, &QPushButton::clicked, this, [moveModule] { moveModule(1); });
    connect(modules, &QListWidget::currentRowChanged, this, orderButtons);
    // Sets the first state by hand, as no row change may have been signalled yet; without a
    // current row both buttons are off.
    orderButtons();

    // Filled completely before the behaviours are created from it. Updating is a function and not
    // a copied flag, so a behaviour sees the state of the moment.
    m_context = std::make_unique<TOptionsPageContext>();
    m_context->Dialog = this;
    m_context->Updating = [this] { return FUpdating; };
    m_context->Changed = [this] { UpdateButtons(); };
    m_context->DatabaseOpen = FDB != nullptr;
    // A check that waited for an answer (the cloud backup space) presses the same button again.
    m_context->Resubmit = [this] {
        // Both ways run the whole check again from the start; only the OK way closes the dialog.
        if (m_resubmitApply)
            ApplyBtnClick();
        else if (OKBtnClick())
            accept();
    };
    m_behaviours = CreateOptionsPageBehaviours(*m_context);
}

TOptionsDialog::~TOptionsDialog() = default;

void TOptionsDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The controls are loaded at the first show only. Loading again after a hide and a new show
    // would overwrite entries the user has not stored yet.
    if (!FShown) {
        FShown = true;
        FormShow();
    }
}

void TOptionsDialog::hideEvent(QHideEvent *event)
{
    FormHide();
    QDialog::hideEvent(event);
}

// Two pages depend on the surroundings and are found by name; the others follow their module, and
// a negative module number means the page belongs to none and is shown.
bool TOptionsDialog::pageShown(int page) const
{
    const TOptionsPageInfo &info = Pages()[size_t(page)];
    if (qstrcmp(info.Name, "PortableTS") == 0)
        return PortableMode;
    if (qstrcmp(info.Name, "DropboxTS") == 0)
        return localDatabase(FDB);
    return info.Module < 0 || ModuleEnabled[size_t(info.Module)];
}

// The text that identifies a node in LastOptionsPage, in the collapsed items and in ShowPageKey.
// No node gives an empty string.
QString TOptionsDialog::nodeKey(QTreeWidgetItem *node) const
{
    if (!node)
        return QString();
    const int page = node->data(0, PageRole).toInt();
    if (page >= 0)
        return QLatin1String(Pages()[size_t(page)].Name);
    return QString::number(node->data(0, ProfileRole).toInt());
}

void TOptionsDialog::buildTree()
{
    m_tree->clear();
    // The clear above has deleted the node this pointed to.
    FSubscriptionsNode = nullptr;
    QTreeWidgetItem *parent = nullptr;
    QTreeWidgetItem *last = nullptr;
    QTreeWidgetItem *focused = nullptr;
    const auto pageNode = [this](int page, QTreeWidgetItem *under) {
        const TOptionsPageInfo &info = Pages()[size_t(page)];
        auto *node = under ? new QTreeWidgetItem(under) : new QTreeWidgetItem(m_tree);
        node->setText(0, info.TextId ? LangText(info.TextId).remove(u'&')
                                     : QString::fromUtf8(info.FixedCaption));
        node->setData(0, PageRole, page);
        node->setData(0, ProfileRole, 0);
        return node;
    };
    const auto profileNode = [this](TThreadParam *p, QTreeWidgetItem *under) {
        auto *node = under ? new QTreeWidgetItem(under) : new QTreeWidgetItem(m_tree);
        node->setText(0, p->Name());
        node->setData(0, PageRole, -1);
        node->setData(0, ProfileRole, p->idThreadParam());
        return node;
    };
    // The first match wins, so with several stQRVLCloud profiles "Cloud" focuses the one that
    // comes first in the list.
    const auto profileFocus = [&](TThreadParam *p, QTreeWidgetItem *node) {
        if (focused)
            return;
        const QString id = QString::number(p->idThreadParam());
        if (LastOptionsPage == id ||
            (LastOptionsPage == QLatin1String("Cloud") && p->SyncType() == stQRVLCloud))
            focused = node;
    };
    const int count = int(Pages().size()) - 1; // the profile page has no node of its own
    for (int page = 0; page < count; ++page) {
        if (pageShown(page)) {
            // The page numbers decide the nesting: one group is top level, one goes below the node
            // added last, one beside it, and the rest below the current top-level node. If page 19
            // is shown, for example, page 20 becomes its child and 21 to 23 follow beside 20.
            // Inserting or reordering pages means going through these numbers again.
            switch (page) {
            case 0:
            case 10:
            case 26:
            case 27:
            case 28:
                last = parent = pageNode(page, nullptr);
                break;
            case 13:
            case 17:
            case 20:
                last = pageNode(page, last);
                break;
            case 14:
            case 21:
            case 22:
            case 23:
                last = pageNode(page, last->parent());
                break;
            default:
                last = pageNode(page, parent);
            }
            if (qstrcmp(Pages()[size_t(page)].Name, "DropboxTS") == 0 && MailServices::OfflineMode) {
                last->setDisabled(true);
                last->setForeground(0, QColor(0xA4A0A0));
            }
        }
        // last is still the node before when this page is hidden. A remembered page that is no
        // longer shown therefore leads to its nearest shown predecessor instead of the top of the
        // tree.
        if (!focused && last && LastOptionsPage == QLatin1String(Pages()[size_t(page)].Name))
            focused = last;
        if (page == 26 && FProfiles) {
            QTreeWidgetItem *syncNode = last;
            for (int i = 0; i < FProfiles->Count(); ++i) {
                TThreadParam *p = FProfiles->Get(i);
                if (p->SyncType() == stiCalFeed)
                    continue;
                // Cloud profiles become top-level nodes, the other kinds children of the sync
                // page. Calendar feeds were skipped above and follow below page 27.
                last = profileNode(p, p->SyncType() == stQRVLCloud ? nullptr : syncNode);
                profileFocus(p, last);
            }
            // Counts the nested profiles only; a cloud profile stands at the top level and does
            // not enable the button.
            if (auto *delAll = findChild<QPushButton *>(QStringLiteral("SyncDelAllBtn")))
                delAll->setEnabled(syncNode->childCount() > 0);
        }
        if (page == 27) {
            FSubscriptionsNode = last;
            for (int i = 0; FProfiles && i < FProfiles->Count(); ++i) {
                TThreadParam *p = FProfiles->Get(i);
                if (p->SyncType() != stiCalFeed)
                    continue;
                QTreeWidgetItem *node = profileNode(p, FSubscriptionsNode);
                profileFocus(p, node);
            }
        }
    }
    for (QTreeWidgetItemIterator it(m_tree); *it; ++it) {
        const bool collapsed =
            (*it)->data(0, PageRole).toInt() >= 0 && FCollapsedItems.contains(nodeKey(*it));
        (*it)->setExpanded(!collapsed);
    }
    // No remembered key, or one of a profile deleted since, falls back to the first node.
    if (!focused)
        focused = m_tree->topLevelItem(0);
    m_tree->setCurrentItem(focused);
}

// Runs once, at the first show, and the order matters: the profiles are loaded before the tree
// that lists them, the working lists become properties before the behaviours read the loaded page,
// and the history is pruned before its versions are counted.
void TOptionsDialog::FormShow()
{
    // 1. The left panel in the colours of the theme.
    const bool dark = UseDarkTheme();
    QWidget *left = findChild<QWidget *>(QStringLiteral("LeftPan"));
    QPalette palette = left->palette();
    palette.setColor(QPalette::Window, QColor(dark ? 0x262626 : 0xFAFAFA));
    palette.setColor(QPalette::Base, QColor(dark ? 0x262626 : 0xFAFAFA));
    left->setPalette(palette);
    m_tree->setPalette(palette);
    QFont link = m_logsLink->font();
    link.setUnderline(true);
    m_logsLink->setFont(link);

    // 2-3. Working lists; pages that need a database or a connection.
    FCollapsedItems = Settings::Options.CollapsedItems;
    if (auto *subs = findChild<QPushButton *>(QStringLiteral("AddSubsBtn")))
        subs->setEnabled(FDB != nullptr);
    findChild<QWidget *>(QStringLiteral("DropboxTS"))->setEnabled(!MailServices::OfflineMode);

    // 4. The sync profiles and the item history pruned to the current limits.
    if (FDB) {
        FProfiles = std::make_unique<TThreadParamList>(FDB);
        FProfiles->LoadAll();
        PruneItemHistory(FDB, Settings::Options.PrevVersionsDays, Settings::Options.PrevVersionsSteps);
        // Skipping empty parts makes an empty stored value an empty list and not a list with one
        // empty name.
        FTodayTaskCategories = ReadDatabaseParam(*FDB, QStringLiteral("TodayTasksShowCategories"))
                                   .split(u',', Qt::SkipEmptyParts);
        FTodayToDoCategories = ReadDatabaseParam(*FDB, QStringLiteral("TodayToDosShowCategories"))
                                   .split(u',', Qt::SkipEmptyParts);
        if (OptionsDialogHooks().GoogleMeetAccount)
            OptionsDialogHooks().GoogleMeetAccount(FGoogleMeetEMail, FGoogleMeetToken);
    }
    // An empty list is filled with four starting words here, and the next OK or Apply stores them
    // like entries of the user.
    FAttachmentKeywords = Settings::MailAttachmentsKeywords;
    if (FAttachmentKeywords.isEmpty())
        FAttachmentKeywords = {QStringLiteral("file"), QStringLiteral("attach"), QStringLiteral("CV"),
                               QStringLiteral("application letter")};
    // The page behaviours edit the working copies as properties of the dialog.
    setProperty("FTodayTaskCategories", FTodayTaskCategories);
    setProperty("FTodayToDoCategories", FTodayToDoCategories);
    setProperty("FAttachmentKeywords", FAttachmentKeywords);
    setProperty("FGoogleMeetEMail", FGoogleMeetEMail);
    setProperty("FGoogleMeetToken", FGoogleMeetToken);

    // 5. The tree, then every setting into its control, with the change handlers quiet.
    FUpdating = true;
    // FUpdating is on from here to the end of step 6. Filling a control raises the same signals as
    // an edit, and without the flag each would enable Apply.
    buildTree();
    const TOptionsTableContext ctx{this, FDB};
    for (const TOptionRow &row : OptionsSettingsTable())
        LoadOptionRow(ctx, row);
    // Called after the last row is loaded, so a behaviour can rely on every control of the table
    // being filled.
    for (const auto &behaviour : m_behaviours)
        behaviour->AfterLoad();

    // 6. Buttons that act on the database.
    if (auto *del = findChild<QPushButton *>(QStringLiteral("PrevVerDelBtn"))) {
        del->setVisible(FDB != nullptr);
        del->setEnabled(FDB && CountHistoryVersions(FDB) > 0);
    }
    if (auto *reset = findChild<QPushButton *>(QStringLiteral("SpamResetBtn")))
        reset->setVisible(FDB != nullptr);
    findChild<QCheckBox *>(QStringLiteral("MailCheckDefClientCB"))->setVisible(!PortableMode);
    // Commands whose work this window does not do yet are shown disabled, never silently dead.
    for (const char *name : {"AddSubsBtn", "DropboxBtn", "GoogleMeetingAuthBtn"})
        findChild<QPushButton *>(QLatin1String(name))->setEnabled(false);
    // The database could only be kept in Dropbox through its service, which nothing here reaches.
    findChild<QPushButton *>(QStringLiteral("DropboxBtn"))->setToolTip(LangText(txtNoDropboxService));
    // Still under FUpdating, so this only brings the dependent controls into line with the loaded
    // values.
    UpdateButtons();

    // 7. Apply waits for a change; the focused node's page shows.
    FUpdating = false;
    m_apply->setEnabled(false);
    // No previous node is passed, as nothing is being left: there is no profile to store, and the
    // page is simply shown.
    focusChanged(m_tree->currentItem(), nullptr);
}

// Handles each move in the tree. The tree has already moved when this runs, so a refusal has to
// move it back. Three things can refuse: a disabled target, a failed password check for the
// security page, and a profile being left whose entries StoreSyncProfile does not accept.
void TOptionsDialog::focusChanged(QTreeWidgetItem *current, QTreeWidgetItem *previous)
{
    if (!current)
        return;
    // A refused change puts the old node back.
    const auto refuseChange = [this, previous] {
        // Without the blocker, putting the old node back would enter focusChanged again and run
        // the checks in the other direction.
        const QSignalBlocker block(m_tree);
        m_tree->setCurrentItem(previous);
    };
    if (previous && current != previous) {
        const int page = current->data(0, PageRole).toInt();
        if (current->isDisabled()) {
            refuseChange();
            return;
        }
        if (page >= 0 && qstrcmp(Pages()[size_t(page)].Name, "SecurityTS") == 0 && FDB &&
            OptionsDialogHooks().DBCheckPassword && !OptionsDialogHooks().DBCheckPassword()) {
            refuseChange();
            return;
        }
        // All profiles share one page, so the entries of the profile being left must be stored
        // before ShowSyncProfile overwrites the controls.
        if (previous->data(0, PageRole).toInt() < 0 && !StoreSyncProfile()) {
            refuseChange();
            return;
        }
    }
    // While controls are being filled, a move between two nodes leaves the page as it is. The very
    // first node has no predecessor and still gets its page.
    if (FUpdating && previous)
        return;
    // The flag is restored and not cleared, because buildTree gets here while FormShow is still
    // loading and needs it on afterwards.
    const bool wasUpdating = FUpdating;
    FUpdating = true;
    const int page = current->data(0, PageRole).toInt();
    m_pages->setCurrentIndex(page >= 0 ? page : SyncPage);
    if (page < 0 && FProfiles)
        ShowSyncProfile(FProfiles->FindParam(current->data(0, ProfileRole).toInt()));
    FUpdating = wasUpdating;
}

QString TOptionsDialog::CurrentPageName() const
{
    // Taken from the page stack and not from the tree, so for a profile node this is the name of
    // the shared profile page.
    return QLatin1String(Pages()[size_t(m_pages->currentIndex())].Name);
}

bool TOptionsDialog::ShowPageKey(const QString &key)
{
    for (QTreeWidgetItemIterator it(m_tree); *it; ++it)
        if (nodeKey(*it) == key) {
            m_tree->setCurrentItem(*it);
            // focusChanged may have refused the move and put the old node back, so success is read
            // from the tree. A key without a node also gives false.
            return m_tree->currentItem() == *it;
        }
    return false;
}

void TOptionsDialog::FormHide()
{
    // Before the first load FCollapsedItems is empty, and storing it would wipe the saved list.
    // After that this runs for each hide, so the place in the tree is remembered after Cancel too.
    if (!FShown)
        return;
    LastOptionsPage = nodeKey(m_tree->currentItem());
    Settings::Options.CollapsedItems = FCollapsedItems;
}

// The handler for each change in the dialog, also called directly by the loading code. Only the
// first step depends on FUpdating; the enabled states below are worked out every time.
void TOptionsDialog::UpdateButtons()
{
    if (!FUpdating)
        m_apply->setEnabled(true);
    const auto check = [this](const char *name) { return findChild<QCheckBox *>(QLatin1String(name)); };
    QCheckBox *noImages = check("MailDontDownloadImagesCB");
    QCheckBox *collected = check("MailImagesCollectedCB");
    {
        // The second box can be on only together with the first. Unticking the first clears it,
        // and ticking the first again does not bring it back. The blocker keeps setChecked from
        // calling this function again through toggled.
        const QSignalBlocker block(collected);
        collected->setChecked(collected->isChecked() && noImages->isChecked());
    }
    collected->setEnabled(noImages->isChecked());
    const bool sound = check("MailPlaySoundCB")->isChecked();
    for (const char *name : {"MailSoundFileEd", "MailSoundBrowseBtn", "MailPlayBtn"})
        findChild<QWidget *>(QLatin1String(name))->setEnabled(sound);
    const bool toasts = check("MailShowToastsCB")->isChecked();
    for (const char *name : {"MailShowIndividualRB", "MailShowTotalOnlyRB"})
        findChild<QWidget *>(QLatin1String(name))->setEnabled(toasts);
}

// Brings up the page that holds the field before the message appears, so the user sees what it is
// about. The move goes through ShowPageKey and with it through the checks of focusChanged.
void TOptionsDialog::refuse(QWidget *field, const QString &message)
{
    for (int page = 0; page < m_pages->count(); ++page)
        if (m_pages->widget(page)->isAncestorOf(field)) {
            ShowPageKey(QLatin1String(Pages()[size_t(page)].Name));
            break;
        }
    field->setFocus();
    messageBox(this, message, LangText(txtOptions), MB_OK | MB_ICONWARNING);
}

// Every entry is checked before the first step changes anything, the sync profile page's with
// them, so that a refused OK leaves every setting as it was.
bool TOptionsDialog::checkEntries()
{
    const TOptionsTableContext ctx{this, FDB};
    for (const TOptionRow &row : OptionsSettingsTable()) {
        QWidget *field = nullptr;
        const QString message = CheckOptionRow(ctx, row, &field);
        // An empty message means that the row's entry is accepted.
        if (!message.isEmpty()) {
            refuse(field, message);
            return false;
        }
    }
    for (const auto &behaviour : m_behaviours) {
        QWidget *field = nullptr;
        QString message;
        if (!behaviour->Check(&field, &message)) {
            // A behaviour may refuse without naming a field, and then no message is shown here.
            // This serves a check that still waits for its answer and presses the button again
            // later through Resubmit.
            if (field)
                refuse(field, message);
            return false;
        }
    }
    return StoreSyncProfile();
}

// Works out the new default and offers it to the calendars. False means the user cancelled;
// nothing has been changed then and OKBtnClick stops.
bool TOptionsDialog::askDefaultReminder()
{
    auto *combo = findChild<QComboBox *>(QStringLiteral("TasksDefReminderCB"));
    const int index = combo->currentIndex();
    // Kept when the chosen entry carries no value. The first entry means none and gives -1; the
    // others hold seconds, so 900 becomes 15 minutes.
    int minutes = Settings::Tasks.DefaultReminderMinutesBefore;
    if (index == 0)
        minutes = -1;
    else if (combo->itemData(index).isValid())
        minutes = int(std::lround(combo->itemData(index).toDouble() / 60.0));
    // Asked only when the value differs and there is a database with calendars to change.
    // Answering no still stores the default below but leaves the calendars as they are.
    if (FDB && minutes != Settings::Tasks.DefaultReminderMinutesBefore) {
        const QString caption = LangText(txtReminderQuestion).remove(u'&').remove(u':');
        const int answer =
            messageBox(this, LangText(txtReminderQuestion), caption, MB_YESNOCANCEL | MB_ICONQUESTION);
        if (answer == IDCANCEL)
            return false;
        if (answer == IDYES) {
            TCalendarList calendars(FDB);
            calendars.LoadAll();
            for (int i = 0; i < calendars.Count(); ++i)
                calendars.Get(i)->SetReminderMinutesBefore(minutes);
            calendars.Store(false);
        }
    }
    Settings::Tasks.DefaultReminderMinutesBefore = minutes;
    return true;
}

void TOptionsDialog::applyTheme()
{
    auto *combo = findChild<QComboBox *>(QStringLiteral("ThemeCB"));
    const int index = combo->currentIndex();
    // The combo's order differs from the stored numbers: entry 0, or none chosen, is stored as 2,
    // entry 1 as 0 and entry 2 as 1.
    const int theme = index <= 0 ? 2 : index - 1;
    // UseDarkTheme is asked before and after the setting changes. A new setting that ends in the
    // same brightness leaves the colours alone.
    const bool wasDark = UseDarkTheme();
    Settings::Options.Theme = theme;
    const bool dark = UseDarkTheme();
    if (dark == wasDark)
        return;
    // The two built-in line colours are exchanged for each other. A colour the user picked has no
    // counterpart and is scaled in lightness instead.
    int &alternate = Settings::Options.AlternateLinesColor;
    if (alternate == 0x383838 && !dark)
        alternate = 0xFFEEEE;
    else if (alternate == 0xFFEEEE && dark)
        alternate = 0x383838;
    else
        alternate = int(ScaleColorLightness(TColor(alternate), dark));
    // Only the built-in pair is exchanged here; a grid colour the user picked stays as it is.
    int &grid = Settings::Options.GridLinesColor;
    if (grid == 0x626262 && !dark)
        grid = 0xE3E3E3;
    else if (grid == 0xE3E3E3 && dark)
        grid = 0x626262;
    // After Apply the window stays open, so its combos have to follow the colours just changed
    // behind them.
    FillOptionColourCombo(findChild<QWidget *>(QStringLiteral("GridLinesColorCB")), ctStandard, grid);
    FillOptionColourCombo(findChild<QWidget *>(QStringLiteral("AlternateLinesColorCB")), ctLine, alternate);
    // The main window restyles after the dialog's own work is done, once.
    if (OptionsDialogHooks().ApplyTheme)
        QMetaObject::invokeMethod(qApp, OptionsDialogHooks().ApplyTheme, Qt::QueuedConnection);
}

void TOptionsDialog::storeProfiles()
{
    // The list is created only with an open database, so past this point FDB is set as well.
    if (!FProfiles)
        return;
    FProfiles->Store(false);
    // Goes backwards, so that an entry leaving the list does not shift those still to be visited.
    // Going up, removing entry 1 would move entry 2 into its place and the loop would step over
    // it.
    for (int i = FProfiles->Count() - 1; i >= 0; --i) {
        TThreadParam *p = FProfiles->Get(i);
        if (p->SyncType() == stUnknown)
            FProfiles->DeleteParam(p->idThreadParam());
    }
    FDB->ExecWriteSQL(1, QStringLiteral("delete from ThreadView where SyncType=0"), false);
    if (OptionsDialogHooks().DeleteGoogleSharedCategories)
        OptionsDialogHooks().DeleteGoogleSharedCategories();
    // Set by each store, whether or not a profile differs, so an accepted dialog with a database
    // counts as having changed its profiles.
    FProfilesChanged = true;
    if (FResetGoogleSync) {
        FDB->ExecWriteSQL(1, QStringLiteral("delete from SyncInfoView where SyncType=:P0"), qint64(stGoogle),
                          false);
        // This flag and the phone notice below are cleared once served, so Apply followed by OK
        // does not repeat them.
        FResetGoogleSync = false;
    }
    if (FPhoneNotice) {
        messageBox(this, LangText(txtPhoneNotice), LangText(txtInfoCaption), MB_OK | MB_ICONINFORMATION);
        FPhoneNotice = false;
    }
}

// The common path of OK, Apply and Resubmit. False is returned only from the first two steps,
// before any setting is written; from step 3 on it runs through to the end.
bool TOptionsDialog::OKBtnClick()
{
    // 1. A new copy count or an online backup needs the cloud space checked, which the backup
    // page does with the other checks.
    FBackupCheckNeeded =
        FBackupCheckNeeded || m_context->BackupCheckNeeded ||
        findChild<QSpinBox *>(QStringLiteral("BackupCopUD"))->value() != Settings::Backup.Copies ||
        Settings::Backup.OnlineType != 0;
    // The flag goes to the page and comes back after the check, since the page may change it
    // there. Whatever remains is kept for the next attempt, so a check still due is not lost when
    // another entry is refused.
    m_context->BackupCheckNeeded = FBackupCheckNeeded;
    const bool checked = checkEntries();
    FBackupCheckNeeded = m_context->BackupCheckNeeded;
    if (!checked)
        return false;

    // 2. The default reminder, offered to every calendar.
    if (!askDefaultReminder())
        return false;

    // 3. Starting with the desktop session.
    auto *autorun = findChild<QCheckBox *>(QStringLiteral("AutoRunCB"));
    // Touches the start-up entry only when the box differs from the present state, and not while
    // the box is disabled.
    if (autorun->isEnabled() && autorun->isChecked() != AutorunIsOn())
        SetAutorun(autorun->isChecked());

    // 4. The plain settings, page by page.
    const TFontSetting oldMailFont = Settings::MailDefFont;
    // Step 4 overwrites these settings, so the old values are copied first for the comparisons in
    // steps 9 and 11.
    const QString oldPlace = Settings::Tasks.WeatherLocation;
    const QString oldProviders = Settings::Tasks.WeatherLocalProviders;
    const int oldUnits = Settings::Tasks.WeatherTempUnits;
    const TOptionsTableContext ctx{this, FDB};
    for (const TOptionRow &row : OptionsSettingsTable())
        StoreOptionRow(ctx, row);
    // The behaviours edit the properties and not these members, which are out of date until they
    // are read back here.
    FTodayTaskCategories = property("FTodayTaskCategories").toStringList();
    FTodayToDoCategories = property("FTodayToDoCategories").toStringList();
    FAttachmentKeywords = property("FAttachmentKeywords").toStringList();
    FGoogleMeetEMail = property("FGoogleMeetEMail").toString();
    FGoogleMeetToken = property("FGoogleMeetToken").toString();
    Settings::MailAttachmentsKeywords = FAttachmentKeywords;

    // 5. The single-instance lock.
    if (Settings::Options.SingleCopy) {
        if (!HoldsSingleInstanceLock())
            AcquireSingleInstanceLock();
    } else {
        ReleaseSingleInstanceLock();
    }

    // 6. The formats take effect at once.
    BuildDateTimeFormats();

    // 7. The Today categories, only when something changed.
    if (m_apply->isEnabled() && FDB) {
        // The enabled Apply button serves as the sign of a change, so OK without an edit writes
        // nothing. The comma is the same one FormShow splits on.
        WriteDatabaseParam(*FDB, QStringLiteral("TodayTasksShowCategories"), FTodayTaskCategories.join(u','));
        WriteDatabaseParam(*FDB, QStringLiteral("TodayToDosShowCategories"), FTodayToDoCategories.join(u','));
    }
    // The main window keeps the account and stores it with the database's other state.
    if (FDB && OptionsDialogHooks().SetGoogleMeetAccount)
        OptionsDialogHooks().SetGoogleMeetAccount(FGoogleMeetEMail, FGoogleMeetToken);

    // 8. The desktop integration of a portable copy.
    if (PortableMode)
        applyPortableIntegration();

    // 9. A new place or provider needs a new forecast.
    if (Settings::Tasks.WeatherLocation != oldPlace ||
        Settings::Tasks.WeatherLocalProviders != oldProviders ||
        Settings::Tasks.WeatherTempUnits != oldUnits) {
        // Expiry, date and stored file are dropped together, as each of them belongs to the
        // forecast of the former place, provider or unit.
        Settings::Tasks.WeatherExpires = 0;
        Settings::Tasks.WeatherLastModified.clear();
        if (!WeatherFileName.isEmpty())
            QFile::remove(WeatherFileName);
    }

    // 10. and 12. The page behaviours store what they keep beside the plain settings: the
    // dictionaries in use, the shortcuts, the translation lists, the weather places.
    for (const auto &behaviour : m_behaviours)
        behaviour->AfterApply();

    // 11. The mail font.
    const TFontSetting &font = Settings::MailDefFont;
    if ((font.Name != oldMailFont.Name || font.Size != oldMailFont.Size) &&
        OptionsDialogHooks().PostUsageEvent)
        OptionsDialogHooks().PostUsageEvent(QStringLiteral("MailFontOptions"),
                                            font.Name + u' ' + QString::number(font.Size));

    // 13. The modules: order, navigation ranks and which are switched on.
    auto *modules = findChild<QListWidget *>(QStringLiteral("ModulesCBL"));
    // Starts as a copy, so places the list does not fill keep their module.
    TModuleInts order = ModuleOrder;
    for (int i = 0; i < modules->count() && i < ModuleCount; ++i)
        order[size_t(i)] = modules->item(i)->data(Qt::UserRole).toInt();
    ModuleOrder = order;
    // A rank of -1 means no place in the navigation, which is what module 0 gets. An order
    // beginning 0, 2, 1 gives module 2 rank 0 and module 1 rank 1.
    ModuleRank.fill(-1);
    int rank = 0;
    for (const int module : ModuleOrder)
        if (module != 0)
            ModuleRank[size_t(module)] = rank++;
    for (int i = 0; i < modules->count(); ++i) {
        const int module = modules->item(i)->data(Qt::UserRole).toInt();
        const bool on = modules->item(i)->checkState() == Qt::Checked;
        // Compared before the new state is stored. Only switching a module on or off sets the
        // flag, a new order does not, and it stays set through later uses of Apply.
        if (ModuleEnabled[size_t(module)] != on)
            FModulesChanged = true;
        ModuleEnabled[size_t(module)] = on;
    }

    // 14. The theme.
    applyTheme();

    // 15. The sync profiles (their page checked them with the other entries).
    storeProfiles();

    // 16.
    FApplied = true;
    // Must come last: step 7 reads the button as its sign of a change, and the steps after it can
    // touch controls whose signals would enable it again.
    m_apply->setEnabled(false);
    return true;
}

void TOptionsDialog::ApplyBtnClick()
{
    // Set before the attempt, so that a check that has to wait comes back to Apply and does not
    // close the dialog.
    m_resubmitApply = true;
    if (!OKBtnClick())
        return;
    // Lets queued calls run first, among them the restyling that applyTheme posts, so AfterApply
    // finds it done.
    QCoreApplication::processEvents();
    if (OptionsDialogHooks().AfterApply)
        OptionsDialogHooks().AfterApply();
}

// Shows the dialog and reports through its result whether settings were applied, which can be so
// even when the user leaves with Cancel after Apply. An empty start page keeps the page of the
// last time.
bool OpenOptionsDialog(TDB *db, QWidget *owner, bool &modulesChanged, const QString &startPage)
{
    // "Sync:12" becomes "12", the key of the profile node with that id; other values are taken as
    // a page name or "Cloud".
    if (!startPage.isEmpty())
        LastOptionsPage = startPage.startsWith(QLatin1String("Sync:")) ? startPage.mid(5) : startPage;
    TOptionsDialog dialog(db, owner);
    const int result = dialog.exec();
    // The scheduler is updated only after OK, and not when modules have changed: the caller learns
    // that from modulesChanged and has to act on it.
    if (result == QDialog::Accepted && !dialog.ModulesChanged() && dialog.ProfilesChanged() &&
        OptionsDialogHooks().UpdateSyncScheduler)
        OptionsDialogHooks().UpdateSyncScheduler();
    modulesChanged = dialog.ModulesChanged();
    return dialog.Applied();
}
