// The File menu's sync, subscription and cloud submenus, the Tools menu with sending, receiving
// and the tool windows, printing without dialogs and the cancellation of an event. The menus are
// filled from the open database each time they drop down; their commands reach the later
// subsystems through main_command_hooks.h.

#include "ui/main/main_form.h"

#include "app/core/datetime.h"
#include "app/core/language.h"
#include "app/widgets/base_forms.h"
#include "app/widgets/control_routines.h"
#include "app/widgets/link_opening.h"
#include "app/widgets/menu_shortcuts.h"
#include "db/database.h"
#include "items/core/sync_profiles.h"
#include "mail/model/mail_account_list.h"
#include "ui/main/main_command_hooks.h"
#include "ui/main/main_commands_logic.h"
#include "ui/main/main_form_hooks.h"
#include "ui/main/main_keys_hooks.h"
#include "ui/main/navigation_panel.h"
#include "ui/main/status_bar_hooks.h"

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>

namespace {

// Text numbers for LangText. The message captions among them go to question() as numbers, not as
// texts.
enum : int {
    txtErrorCaption = 81,
    txtConfirmCaption = 82,
    txtInfoCaption = 83,
    txtOutlook = 170,
    txtRefreshSubscription = 1128,
    txtRemoveAllProfiles = 1136,
    txtRemoveAllAsk = 1137,
    txtAddAccount = 1254,
    txtSyncAll = 1525,
    txtSyncStatus = 1039,
    txtNotSyncedHere = 6305,
    txtMoveFromShared = 2418,
    txtHostedCalendar = 4212,
    txtProfileSettings = 4240,
    txtAndroidFinished = 4272,
    txtMovedFromShared = 4372,
    txtSync = 19650,
    txtSubscriptions = 19651,
    txtSubscribe = 19652,
    txtCloud = 19653,
    txtCloudSignIn = 19654,
    txtCloudSignOut = 19655,
    txtCloudSync = 19656,
    txtCloudOptions = 19657,
    txtTools = 19658,
    txtOptionsDots = 1623,
    txtSendReceive = 19659,
    txtReceive = 19660,
    txtSend = 19661,
    txtAllAccounts = 19662,
    txtNewAccount = 19663,
    txtAdvSearch = 19664,
    txtAttManager = 19665,
    txtTagExplorer = 19666,
    txtPassGen = 19667,
    txtPGPKeyMan = 19668,
    txtPGPWizard = 19669,
    txtImportEventsCSV = 19670,
    txtImportToDosCSV = 19671,
    txtOffline = 19675,
    txtMoveFromSharedMI = 19678,
    txtKnowledgeBase = 19676,
    txtPrevVersions = 19677,
};

// Top menus sit by group index; the Tools menu comes before Help.
constexpr int posTools = 90;

// The add-profile submenu: caption text (or the caption itself) by sync kind.
struct TAddProfileRow
{
    // Also stored on the menu item as its groupIndex, where FileSyncMIPopup reads it back to
    // decide which hook the item needs.
    int Kind;
    int TextId;
    const char *Caption;
};
// A row with a Caption has 0 as its TextId, because addProfileCaption then does not look at the
// number.
const TAddProfileRow AddProfileRows[] = {
    {0, txtAddAccount, nullptr},
    {1, txtOutlook, nullptr},
    {6, 0, "Google..."},
    {9, 0, "CalDAV..."},
    {15, 0, "Toodledo..."},
    {20, 0, "iPhone/iPad..."},
    {21, 0, "Android..."},
    {22, 0, "iCloud..."},
    {23, 0, "CardDAV..."},
    {24, 0, "ownCloud, NextCloud..."},
    {25, 0, "QRVL Cloud..."},
    {27, 0, "Outlook.com..."},
    {28, 0, "Microsoft To Do..."},
    {29, txtHostedCalendar, nullptr},
    {30, 0, "Office 365, Exchange..."},
};

// The tool commands: the window they open and their usage event.
struct TToolRow
{
    // Becomes the item's object name, by which ToolsMIPopup finds it again; the two must match.
    const char *Name;
    int TextId;
    // A pointer to the member and not a copy of the hook, so a hook set after this table was made
    // is still found.
    std::function<void()> TMainCommandHooks::*Hook;
    const char *Category;
    const char *Action;
    bool SaveFirst;
};
// Click handlers keep references to these rows, so the table has to outlive the menus. Filling the
// menu and enabling its items both walk through it, so a new row needs no further code there.
const TToolRow ToolRows[] = {
    {"AdvSearch", txtAdvSearch, &TMainCommandHooks::OpenGlobalSearch, "AdvancedSearch", "", false},
    {"AttManager", txtAttManager, &TMainCommandHooks::OpenAttachmentManager, "AttachmentsManager", "", false},
    {"TagExplorer", txtTagExplorer, &TMainCommandHooks::OpenTagExplorer, "TagExplorer", "", true},
    {"PassGenMI", txtPassGen, &TMainCommandHooks::ShowPasswordGenerator, "PasswordGenerator", "", false},
    {"PGPKeyManMI", txtPGPKeyMan, &TMainCommandHooks::ShowPGPKeyManager, "PGP", "Key Management", false},
    {"PGPWizardMI", txtPGPWizard, &TMainCommandHooks::ShowPGPWizard, "PGP", "Wizard", false},
};

QString addProfileCaption(const TAddProfileRow &row)
{
    return row.Caption ? QString::fromLatin1(row.Caption) : LangText(row.TextId);
}

// Owned by the main window, so that moving its item between menus never frees it.
QMenu *subMenu(QWidget *owner, QMenu *parent, const char *name, int textId)
{
    auto *menu = new QMenu(LangText(textId), owner);
    parent->addMenu(menu);
    menu->setObjectName(QLatin1String(name));
    // The menu and its entry in the parent get names of their own, such as FileSyncMI and
    // FileSyncMIItem.
    menu->menuAction()->setObjectName(QLatin1String(name) + QStringLiteral("Item"));
    return menu;
}

QAction *holderSeparator(QObject *owner)
{
    // QMenu's addSeparator would make the temporary holder the owner, and the separator would be
    // deleted along with it.
    auto *separator = new QAction(owner);
    separator->setSeparator(true);
    return separator;
}

// A floating navigation panel closes before a command that opens a window or starts work.
void closeFloatingNav(TNavigationPanel *panel)
{
    // In the other modes the panel is left as it is.
    if (panel->mode() == TNavPanelMode::Floating)
        panel->NavPanResizeBtnClick(TNavSender::None);
}

} // namespace

TMainCommandHooks &MainCommandHooks()
{
    // Made at the first call and shared by the program. Hooks that are not set are empty, and
    // callers test them before use.
    static TMainCommandHooks hooks;
    return hooks;
}

namespace {

// A profile's start command: enabled when profiles of its kind sync in this program; the others
// say so in their hint rather than start a run that ends at once.
void enableProfileCommand(QAction *Item, int Kind)
{
    const TMainCommandHooks &hooks = MainCommandHooks();
    // All three must hold. When SyncKindRuns is not set, the kind counts as one that does not sync
    // here.
    const bool runs = hooks.StartSyncThread && hooks.SyncKindRuns && hooks.SyncKindRuns(Kind);
    Item->setEnabled(runs);
    // With an empty hint Qt falls back to the item's own text, which clears away an earlier
    // explanation.
    Item->setToolTip(runs ? QString() : LangText(txtNotSyncedHere));
}

} // namespace

// The File menu and the navigation panel must exist before this runs, as both are used without a
// test. The Help menu may be missing; its entries are then left out.
void TMainForm::buildCommandMenus()
{
    QMenu *file = TopMenu(QStringLiteral("FileMI"));
    QAction *before = Action(QStringLiteral("FilePassword"));
    // Built in a holder, then moved in front of the password command; everything is owned by the
    // window, not by the holder.
    QMenu holderMenu;
    QMenu *holder = &holderMenu;
    // This menu starts with five fixed entries: the add and settings submenus, a separator, "sync
    // all" and the status. FileSyncMIPopup deletes what follows them by position, so another fixed
    // entry means changing its start index too.
    QMenu *sync = subMenu(this, holder, "FileSyncMI", txtSync);
    QMenu *add = subMenu(this, sync, "FileSyncAddMI", txtAddAccount);
    for (const TAddProfileRow &row : AddProfileRows) {
        QAction *item = add->addAction(addProfileCaption(row));
        item->setProperty("groupIndex", row.Kind);
        // The cloud kind signs in instead of running the wizard, and its name lets FileMIPopup
        // hide it once a cloud profile exists.
        if (row.Kind == CloudSyncKind) {
            item->setObjectName(QStringLiteral("FileSyncAddCloudMI"));
            connect(item, &QAction::triggered, this, &TMainForm::CloudSingInMIClick);
        } else {
            connect(item, &QAction::triggered, this, [this, kind = row.Kind] { FileSyncAddMIClick(kind); });
        }
    }
    // Stays empty here; FileSyncMIPopup fills it with one entry for each listed profile.
    subMenu(this, sync, "FileSyncSetMI", txtProfileSettings);
    sync->addSeparator();
    QAction *all = sync->addAction(LangText(txtSyncAll));
    all->setObjectName(QStringLiteral("FileSyncAllMI"));
    connect(all, &QAction::triggered, this, &TMainForm::FileSyncAllMIClick);
    QAction *status = sync->addAction(LangText(txtSyncStatus));
    status->setObjectName(QStringLiteral("FileSyncStatusMI"));
    connect(status, &QAction::triggered, this, [] {
        if (StatusBarHooks().ShowSyncStatus)
            StatusBarHooks().ShowSyncStatus();
    });
    // A QMenu does not show tool tips by default, and the reason why a profile is disabled is
    // given in one.
    sync->setToolTipsVisible(true);
    connect(sync, &QMenu::aboutToShow, this, &TMainForm::FileSyncMIPopup);

    QMenu *subs = subMenu(this, holder, "FileSubscriptionsMI", txtSubscriptions);
    // Stays at position 0; FileSubscriptionsMIPopup deletes the entries from position 1 on.
    QAction *subscribe = subs->addAction(LangText(txtSubscribe));
    subscribe->setObjectName(QStringLiteral("SubscribeMI"));
    connect(subscribe, &QAction::triggered, this, [] {
        if (MainCommandHooks().SubscribeCalendar)
            MainCommandHooks().SubscribeCalendar();
    });
    subs->setToolTipsVisible(true);
    connect(subs, &QMenu::aboutToShow, this, &TMainForm::FileSubscriptionsMIPopup);

    QMenu *cloud = subMenu(this, holder, "CloudSMI", txtCloud);
    addCloudItems(cloud, "");
    connect(cloud, &QMenu::aboutToShow, this, [this, cloud] { CloudSMIPopup(cloud, true); });
    auto holderAction = [this, holder](int text) {
        // Owned by the window, because the holder goes out of scope at the end of this method.
        auto *action = new QAction(LangText(text), this);
        holder->addAction(action);
        return action;
    };
    QAction *cloudSignIn = holderAction(txtCloudSignIn);
    cloudSignIn->setObjectName(QStringLiteral("CloudMI"));
    connect(cloudSignIn, &QAction::triggered, this, &TMainForm::CloudSingInMIClick);
    QAction *moveOut = holderAction(txtMoveFromSharedMI);
    moveOut->setObjectName(QStringLiteral("MoveFromDropbox"));
    connect(moveOut, &QAction::triggered, this, &TMainForm::MoveFromDropboxExecute);
    QAction *offline = holderAction(txtOffline);
    offline->setObjectName(QStringLiteral("OfflineMI"));
    offline->setCheckable(true);
    // Connected to triggered, which setChecked does not emit. FileMIPopup can therefore set the
    // check mark without switching the state.
    connect(offline, &QAction::triggered, this, [this](bool on) { SetOffline(on, false); });
    holder->addAction(holderSeparator(this));
    QAction *importEvents = holderAction(txtImportEventsCSV);
    importEvents->setObjectName(QStringLiteral("FileImpTasksCSVMI"));
    connect(importEvents, &QAction::triggered, this, [this] { FileImportCSV(false); });
    QAction *importToDos = holderAction(txtImportToDosCSV);
    importToDos->setObjectName(QStringLiteral("FileImpToDosCSVMI"));
    connect(importToDos, &QAction::triggered, this, [this] { FileImportCSV(true); });
    holder->addAction(holderSeparator(this));
    // The loop runs over a copy of the list, so removing from the holder does not disturb it.
    // Inserting each item before the same action keeps the order: A, then B, before P gives A, B,
    // P.
    for (QAction *item : holder->actions()) {
        holder->removeAction(item);
        file->insertAction(before, item);
    }
    connect(file, &QMenu::aboutToShow, this, &TMainForm::FileMIPopup);

    QMenu *tools = menuBar()->addMenu(LangText(txtTools));
    tools->setObjectName(QStringLiteral("ToolsMI"));
    tools->menuAction()->setProperty("groupIndex", posTools);
    // In front of Help, which sorts last by its group index.
    if (QMenu *help = TopMenu(QStringLiteral("HelpMI"))) {
        // addMenu has put Tools at the end of the bar, so it is taken out and inserted again
        // before Help.
        menuBar()->removeAction(tools->menuAction());
        menuBar()->insertAction(help->menuAction(), tools->menuAction());
    }
    struct TAccountMenu
    {
        const char *Name;
        int TextId;
        void (TMainForm::*Click)(qint32);
    };
    const TAccountMenu accountMenus[] = {{"SendReceiveMI", txtSendReceive, &TMainForm::SendReceiveMIClick},
                                         {"ReceiveMI", txtReceive, &TMainForm::ReceiveMIClick},
                                         {"SendMI", txtSend, &TMainForm::SendMIClick}};
    for (const TAccountMenu &m : accountMenus) {
        QMenu *menu = subMenu(this, tools, m.Name, m.TextId);
        // Divides the accounts above from "all accounts" below; fillAccountsMenu deletes down to
        // it and inserts in front of it.
        menu->addSeparator();
        QAction *every = menu->addAction(LangText(txtAllAccounts));
        every->setObjectName(QLatin1String(m.Name) + QStringLiteral("All"));
        // Account 0 stands for all accounts in the three click methods. The method pointer is
        // captured by value, since the local table is gone when the click comes.
        connect(every, &QAction::triggered, this, [this, click = m.Click] { (this->*click)(0); });
        connect(menu, &QMenu::aboutToShow, this,
                [this, menu, click = m.Click] { fillAccountsMenu(menu, click); });
    }
    QAction *newAccount = tools->addAction(LangText(txtNewAccount));
    newAccount->setObjectName(QStringLiteral("NewAccount"));
    connect(newAccount, &QAction::triggered, this, &TMainForm::NewAccountExecute);
    tools->addSeparator();
    for (const TToolRow &row : ToolRows) {
        QAction *item = tools->addAction(LangText(row.TextId));
        item->setObjectName(QLatin1String(row.Name));
        // The hooks are looked up at the click and not while the menu is built. The usage event
        // goes out before the window opens, as that call may last until the window closes.
        connect(item, &QAction::triggered, this, [this, &row] {
            if (row.SaveFirst && FActiveForm)
                FActiveForm->SaveData();
            TMainCommandHooks &hooks = MainCommandHooks();
            if (hooks.PostUsageEvent)
                hooks.PostUsageEvent(QLatin1String(row.Category), QLatin1String(row.Action));
            if (hooks.*row.Hook)
                (hooks.*row.Hook)();
        });
    }
    tools->addSeparator();
    QAction *options = tools->addAction(LangText(txtOptionsDots));
    options->setObjectName(QStringLiteral("ToolsOptionsMI"));
    connect(options, &QAction::triggered, this, [this] { ToolsOptionsMIClick(); });
    connect(tools, &QMenu::aboutToShow, this, &TMainForm::ToolsMIPopup);

    if (QMenu *help = TopMenu(QStringLiteral("HelpMI"))) {
        // The second Help entry, or null when there are fewer; Qt then appends the new entries at
        // the end.
        QAction *first = help->actions().value(1);
        QAction *knowledge = new QAction(LangText(txtKnowledgeBase), help);
        knowledge->setObjectName(QStringLiteral("KnowledgeBaseMI"));
        connect(knowledge, &QAction::triggered, this, [] { OpenLinkTarget(KnowledgeBaseUrl()); });
        QAction *previous = new QAction(LangText(txtPrevVersions), help);
        previous->setObjectName(QStringLiteral("PrevVersionsMI"));
        connect(previous, &QAction::triggered, this, [] { OpenLinkTarget(PreviousVersionsUrl()); });
        help->insertActions(first, {knowledge, previous});
    }

    // The navigation panel's cloud button: the same commands, without signing out. Items of their
    // own, so that a screen reader finds them in the menu that shows.
    auto *cloudPM = new QMenu(this);
    cloudPM->setObjectName(QStringLiteral("CloudPM"));
    addCloudItems(cloudPM, "PM");
    connect(FNavPanel, &TNavigationPanel::cloudMenuRequested, this, [this, cloudPM](const QPoint &pos) {
        // This menu has no handler for aboutToShow, so its items are brought up to date here, just
        // before it opens.
        CloudSMIPopup(cloudPM, false);
        cloudPM->popup(pos);
    });
}

// Expects an empty menu. Its handlers, and CloudSMIPopup later, address the four items by
// position, so their order is fixed: sign in, sign out, sync, options.
void TMainForm::addCloudItems(QMenu *Menu, const char *Suffix)
{
    const std::pair<const char *, int> cloudItems[] = {{"CloudSingInMI", txtCloudSignIn},
                                                       {"CloudSingOutMI", txtCloudSignOut},
                                                       {"CloudSyncMI", txtCloudSync},
                                                       {"CloudOptionsMI", txtCloudOptions}};
    for (const auto &[name, text] : cloudItems) {
        QAction *item = Menu->addAction(LangText(text));
        // The suffix keeps the two sets apart: CloudSyncMI in the File menu and CloudSyncMIPM in
        // the panel's menu.
        item->setObjectName(QLatin1String(name) + QLatin1String(Suffix));
    }
    const QList<QAction *> items = Menu->actions();
    connect(items[0], &QAction::triggered, this, &TMainForm::CloudSingInMIClick);
    connect(items[1], &QAction::triggered, this, &TMainForm::CloudSingOutMIClick);
    // The profile's id is not known yet, so it is read from the item's data at the click;
    // CloudSMIPopup puts it there when the menu opens.
    connect(items[2], &QAction::triggered, this,
            [this, item = items[2]] { SyncThrMIClick(item->data().toInt(), CloudSyncKind); });
    connect(items[3], &QAction::triggered, this, [this] { ToolsOptionsMIClick(QStringLiteral("Cloud")); });
}

// Builds the profile entries anew at each opening, so that profiles added, renamed or removed
// meanwhile show correctly.
void TMainForm::FileSyncMIPopup()
{
    QMenu *sync = findChild<QMenu *>(QStringLiteral("FileSyncMI"));
    QMenu *settings = findChild<QMenu *>(QStringLiteral("FileSyncSetMI"));
    const QList<QAction *> items = sync->actions();
    // Deleting an action also takes it out of its menu. With seven entries, 5 and 6 go and the
    // five fixed ones stay.
    for (int i = 5; i < items.size(); ++i)
        delete items[i];
    settings->clear();
    const TMainCommandHooks &hooks = MainCommandHooks();
    for (QAction *item : findChild<QMenu *>(QStringLiteral("FileSyncAddMI"))->actions()) {
        const int kind = item->property("groupIndex").toInt();
        // Each kind of entry depends on a different hook: kind 0 on the account dialog, the cloud
        // kind on signing in, the rest on the wizard.
        item->setEnabled(kind == 0               ? bool(hooks.ShowAddAccountDialog)
                         : kind == CloudSyncKind ? bool(hooks.CloudSignIn)
                                                 : bool(hooks.RunSyncWizard));
    }
    const std::vector<TSyncProfileRow> profiles = SyncMenuProfiles(LoadSyncProfiles(FDB.get()));
    for (const TSyncProfileRow &p : profiles) {
        QAction *item = sync->addAction(p.Name);
        enableProfileCommand(item, p.Kind);
        item->setProperty("groupIndex", p.Kind);
        item->setData(p.Id);
        // A result of 0 means that the kind has no shortcut command, and the item then gets none.
        if (const int command = FindSyncShortcut(p.Kind))
            item->setShortcut(ShortCutToKeySequence(LookupShortcut(command, false)));
        // Id and kind are captured by value, because the list of profiles is gone once this method
        // returns.
        connect(item, &QAction::triggered, this,
                [this, id = p.Id, kind = p.Kind] { SyncThrMIClick(id, kind); });
        QAction *setting = settings->addAction(p.Name + QStringLiteral("..."));
        setting->setData(p.Id);
        setting->setEnabled(bool(MainKeyHooks().OpenOptionsDialog));
        // The options page is named by the profile, so id 12 asks for "Sync:12".
        connect(setting, &QAction::triggered, this,
                [this, id = p.Id] { ToolsOptionsMIClick(QStringLiteral("Sync:%1").arg(id)); });
    }
    // Without profiles the submenu would open empty, so its entry is hidden.
    settings->menuAction()->setVisible(!profiles.empty());
    if (!profiles.empty()) {
        settings->addSeparator();
        QAction *removeAll = settings->addAction(LangText(txtRemoveAllProfiles));
        removeAll->setObjectName(QStringLiteral("RemoveAllSyncProfilesMI"));
        connect(removeAll, &QAction::triggered, this, &TMainForm::RemoveAllSyncProfiles);
    }
    // With a single profile its own entry already does the same, so this one shows from two
    // profiles on.
    Action(QStringLiteral("FileSyncAllMI"))->setVisible(profiles.size() > 1);
    Action(QStringLiteral("FileSyncAllMI"))->setEnabled(bool(hooks.StartSyncThread));
    Action(QStringLiteral("FileSyncStatusMI"))->setEnabled(bool(StatusBarHooks().ShowSyncStatus));
}

void TMainForm::FileSyncAddMIClick(int Kind)
{
    // The edits of the open form are saved before a dialog or wizard takes over.
    if (FActiveForm)
        FActiveForm->SaveData();
    TMainCommandHooks &hooks = MainCommandHooks();
    // Kind 0 is a mail account and has a dialog of its own. The cloud kind does not arrive here,
    // since its menu item signs in instead.
    if (Kind == 0) {
        if (hooks.ShowAddAccountDialog)
            hooks.ShowAddAccountDialog(-1);
    } else if (hooks.RunSyncWizard) {
        hooks.RunSyncWizard(Kind, -1);
    }
}

// Starts one profile. The tests that can stop the command come before the form is saved, so a
// refused run leaves the open edits alone.
void TMainForm::SyncThrMIClick(qint32 Id, int Kind)
{
    closeFloatingNav(FNavPanel);
    // Kinds that sync locally need no network and so skip the question about going online.
    if (!IsLocalSyncKind(Kind) && !CheckOnline(this, true))
        return;
    TMainCommandHooks &hooks = MainCommandHooks();
    // The phone's server thread runs once; a finished one is started again from its set-up.
    if (Kind == 21 && hooks.IsSyncThreadFinished && hooks.IsSyncThreadFinished(Id)) {
        question(LangText(txtAndroidFinished), txtErrorCaption, MB_OK | MB_ICONERROR);
        return;
    }
    if (FActiveForm)
        FActiveForm->SaveData();
    if (hooks.StartSyncThread)
        hooks.StartSyncThread(Id);
}

void TMainForm::FileSyncAllMIClick()
{
    const TMainCommandHooks &hooks = MainCommandHooks();
    if (!FDB->Connected() || !hooks.StartSyncThread)
        return;
    const std::vector<TSyncProfileRow> profiles = LoadSyncProfiles(FDB.get());
    // Nobody is asked to go online here; the offline state goes into the choice of ids instead.
    // The inner loop finds each id's row again, because its kind is needed for the test.
    for (qint32 id : SyncAllProfiles(profiles, Offline()))
        for (const TSyncProfileRow &p : profiles)
            // A kind that does not sync here is left out, as its own entry is disabled.
            if (p.Id == id && hooks.SyncKindRuns && hooks.SyncKindRuns(p.Kind))
                hooks.StartSyncThread(id);
}

void TMainForm::RemoveAllSyncProfiles()
{
    // Any answer but Yes ends here. The connection is tested after the question, so a database
    // closed while the message was open is noticed.
    if (question(LangText(txtRemoveAllAsk), txtConfirmCaption, MB_YESNO | MB_ICONQUESTION) != IDYES ||
        !FDB->Connected())
        return;
    TThreadParamList list(FDB.get());
    list.LoadAll();
    for (qint32 id : RemovableSyncProfiles(LoadSyncProfiles(FDB.get()))) {
        // The profile's thread is stopped before its parameters are deleted, so that it does not
        // go on working for a profile that is gone.
        StopSyncThread(id);
        list.DeleteParam(id);
    }
}

void TMainForm::FileSubscriptionsMIPopup()
{
    QMenu *subs = findChild<QMenu *>(QStringLiteral("FileSubscriptionsMI"));
    const QList<QAction *> items = subs->actions();
    // Position 0 is the subscribe command and stays, which is why items[0] can still be used after
    // the loop.
    for (int i = 1; i < items.size(); ++i)
        delete items[i];
    items[0]->setEnabled(bool(MainCommandHooks().SubscribeCalendar));
    for (const TSyncProfileRow &p : SubscriptionProfiles(LoadSyncProfiles(FDB.get()))) {
        // The text has a %s where the subscription's name goes.
        QAction *item =
            subs->addAction(LangText(txtRefreshSubscription).replace(QStringLiteral("%s"), p.Name));
        item->setData(p.Id);
        enableProfileCommand(item, p.Kind);
        connect(item, &QAction::triggered, this, [this, id = p.Id] { SubsThrMIClick(id); });
    }
}

void TMainForm::SubsThrMIClick(qint32 Id)
{
    if (!CheckOnline(this, true) || !FDB->Connected())
        return;
    if (FActiveForm)
        FActiveForm->SaveData();
    // A refresh fetches the whole calendar again, not only what changed since the last run.
    TThreadParamList list(FDB.get());
    list.Load(Id);
    // If the profile is not found there is nothing to reset, and the start hook is still called
    // with its id.
    if (TThreadParam *p = list.FindParam(Id)) {
        p->Params().SetValue(QStringLiteral("LastSyncTime"), QString());
        // Stored before the thread is started below, so that the run can find the cleared time.
        p->Store(false);
    }
    if (MainCommandHooks().StartSyncThread)
        MainCommandHooks().StartSyncThread(Id);
}

// Sets the File menu's entries by the database and the cloud profile each time the menu opens.
void TMainForm::FileMIPopup()
{
    // 0 means that there is no cloud profile. Either the cloud submenu or the plain sign-in
    // command shows, never both.
    const qint32 cloudId = CloudProfileId(FDB.get());
    const bool connected = FDB->Connected();
    findChild<QMenu *>(QStringLiteral("CloudSMI"))->menuAction()->setVisible(cloudId != 0);
    Action(QStringLiteral("CloudMI"))->setVisible(cloudId == 0);
    Action(QStringLiteral("CloudMI"))->setEnabled(connected && MainCommandHooks().CloudSignIn);
    Action(QStringLiteral("FileSyncAddCloudMI"))->setVisible(cloudId == 0);
    Action(QStringLiteral("OfflineMI"))->setChecked(Offline());
    // Offered while the open database still carries a cloud name; MoveFromDropboxExecute clears
    // that name and so hides the command.
    Action(QStringLiteral("MoveFromDropbox"))->setVisible(connected && !FState.CloudName.isEmpty());
    for (const char *name : {"FileSyncMI", "FileSubscriptionsMI"})
        findChild<QMenu *>(QLatin1String(name))->menuAction()->setEnabled(connected);
    for (const char *name : {"FileImpTasksCSVMI", "FileImpToDosCSVMI"})
        Action(QLatin1String(name))->setEnabled(connected);
}

// Serves both cloud menus. InFileMenu tells them apart, as the panel's menu does not offer signing
// out.
void TMainForm::CloudSMIPopup(QMenu *Menu, bool InFileMenu)
{
    const qint32 cloudId = CloudProfileId(FDB.get());
    const TCloudMenuState state = CloudMenuState(cloudId != 0, FDB->Connected(), InFileMenu);
    const QList<QAction *> items = Menu->actions();
    // The items are addressed by position below, so a menu that addCloudItems has not filled is
    // left alone.
    if (items.size() < 4)
        return;
    items[0]->setVisible(state.SignInVisible);
    items[0]->setEnabled(state.SignInEnabled && MainCommandHooks().CloudSignIn);
    items[1]->setVisible(state.SignOutVisible);
    items[2]->setVisible(state.SyncVisible);
    items[3]->setVisible(state.OptionsVisible);
    enableProfileCommand(items[2], CloudSyncKind);
    items[3]->setEnabled(bool(MainKeyHooks().OpenOptionsDialog));
    // The sync item's handler reads this id at the click, so it has to be renewed whenever the
    // menu opens.
    items[2]->setData(cloudId);
    items[3]->setData(cloudId);
}

void TMainForm::CloudSingInMIClick()
{
    closeFloatingNav(FNavPanel);
    // The second argument keeps SetOffline from storing the state and updating the open form, as
    // the program goes online for this command.
    if (!CheckOnline(this, true))
        return;
    if (MainCommandHooks().CloudSignIn)
        MainCommandHooks().CloudSignIn();
}

void TMainForm::CloudSingOutMIClick()
{
    closeFloatingNav(FNavPanel);
    // Unlike signing in, this needs just an open database and does not ask to go online.
    if (FDB->Connected())
        CloudSignOut(*FDB);
}

void TMainForm::MoveFromDropboxExecute()
{
    // The connection is tested first, so that without a database no question appears.
    if (!FDB->Connected() ||
        question(LangText(txtMoveFromShared), txtConfirmCaption, MB_OKCANCEL | MB_ICONQUESTION) != IDOK)
        return;
    // Cleared in memory as well as in the database below, and before the caption is updated, so
    // that the caption is made from the new state.
    FState.CloudName.clear();
    FDB->ExecWriteSQL(1, QStringLiteral("update ParamView set DropboxName=null,DropboxRevision=null"), false);
    UpdateCaption();
    question(LangText(txtMovedFromShared), txtInfoCaption, MB_OK | MB_ICONINFORMATION);
}

void TMainForm::ToolsMIPopup()
{
    // The account is looked up only with a connected database. An id of 0 means that there is no
    // default mail account, and the three mail submenus are hidden.
    const bool account = FDB->Connected() && ReadDefaultMailAccountId(FDB.get()) != 0;
    for (const char *name : {"SendReceiveMI", "ReceiveMI", "SendMI"})
        findChild<QMenu *>(QLatin1String(name))->menuAction()->setVisible(account);
    SendReceiveUpdate();
    Action(QStringLiteral("NewAccount"))
        ->setEnabled(FDB->Connected() && MainCommandHooks().ShowAddAccountDialog);
    // A tool whose window is not in the program is shown disabled.
    for (const TToolRow &row : ToolRows)
        Action(QLatin1String(row.Name))->setEnabled(bool(MainCommandHooks().*row.Hook));
    Action(QStringLiteral("ToolsOptionsMI"))->setEnabled(bool(MainKeyHooks().OpenOptionsDialog));
}

void TMainForm::SendReceiveUpdate()
{
    const bool account = FDB->Connected() && ReadDefaultMailAccountId(FDB.get()) != 0;
    // These names come from buildCommandMenus, which adds "All" to the submenu's name, as in
    // SendMI and SendMIAll.
    for (const char *name : {"SendReceiveMIAll", "ReceiveMIAll", "SendMIAll"})
        Action(QLatin1String(name))->setEnabled(account);
}

// Replaces the accounts above the separator. With accounts A and B the menu reads A, B, separator,
// "all accounts", however often it has been opened before.
void TMainForm::fillAccountsMenu(QMenu *Menu, void (TMainForm::*Click)(qint32))
{
    const QList<QAction *> items = Menu->actions();
    for (QAction *item : items) {
        // What follows the separator is fixed and must survive.
        if (item->isSeparator())
            break;
        delete item;
    }
    // The old accounts are gone, so this is the separator. Inserting each account before it keeps
    // the order in which they were loaded.
    QAction *first = Menu->actions().value(0);
    for (const TMailAccountRow &a : LoadMailAccounts(FDB.get())) {
        auto *item = new QAction(a.Name, Menu);
        item->setData(a.Id);
        Menu->insertAction(first, item);
        connect(item, &QAction::triggered, this, [this, Click, id = a.Id] { (this->*Click)(id); });
    }
}

void TMainForm::ReceiveMIClick(qint32 Account)
{
    const std::vector<TMailAccountRow> accounts = LoadMailAccounts(FDB.get());
    // The order matters: without accounts the user is not asked to go online for nothing.
    if (accounts.empty() || !CheckOnline(this, true) || !MainCommandHooks().CheckAccountMail)
        return;
    // A given account is taken as it is; ReceiveAllAccounts makes the choice only for 0.
    const std::vector<qint32> ids = Account ? std::vector<qint32>{Account} : ReceiveAllAccounts(accounts);
    for (qint32 id : ids)
        MainCommandHooks().CheckAccountMail(id);
}

void TMainForm::SendMIClick(qint32 Account)
{
    const std::vector<TMailAccountRow> accounts = LoadMailAccounts(FDB.get());
    if (accounts.empty() || !CheckOnline(this, true) || !MainCommandHooks().StartMailThread)
        return;
    // Sending to all has a choice of its own, which may differ from the one for receiving.
    const std::vector<qint32> ids = Account ? std::vector<qint32>{Account} : SendAllAccounts(accounts);
    for (qint32 id : ids)
        MainCommandHooks().StartMailThread(id, Settings::Mail.ShowProgressDialog);
}

void TMainForm::SendReceiveMIClick(qint32 Account)
{
    // Receiving is started first. Each step checks the online state for itself, and once the user
    // has agreed in the first, the second does not ask again.
    ReceiveMIClick(Account);
    SendMIClick(Account);
}

void TMainForm::NewAccountExecute()
{
    if (CheckOnline(this, true) && MainCommandHooks().ShowAddAccountDialog)
        MainCommandHooks().ShowAddAccountDialog(-1);
}

void TMainForm::QuickPrint(int ViewMode, const QString &IDs, int TasksViewMode, double StartDate,
                           double EndDate)
{
    // Tested before any window is disabled, so that without the hook nothing changes on the
    // screen.
    if (!MainCommandHooks().PrintItems)
        return;
    // The other windows wait while the report is made; the active one is active again after.
    QPointer<QWidget> active = QApplication::activeWindow();
    // Guarded pointers, because a window may be destroyed while the report is made; its entry then
    // becomes null and is skipped.
    QList<QPointer<QWidget>> disabled;
    // Windows that are already disabled are not listed, so they stay disabled afterwards instead
    // of being enabled by mistake.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w != active && w->isVisible() && w->isEnabled()) {
            w->setEnabled(false);
            disabled << w;
        }
    MainCommandHooks().PrintItems(ViewMode, IDs, TasksViewMode, StartDate, EndDate);
    for (const QPointer<QWidget> &w : disabled)
        if (w)
            w->setEnabled(true);
    if (active)
        active->activateWindow();
}

void TMainForm::PrintSelected()
{
    if (!FActiveForm)
        return;
    // Saved before the selection is read, so that the report can include the latest edits.
    FActiveForm->SaveData();
    const QString ids = FActiveForm->GetSelection(false);
    // Outside the calendar no dates apply: the range goes out as 0 and 0, with 4 as the calendar
    // view mode.
    if (FViewMode != 1) {
        QuickPrint(FViewMode, ids, 4, 0, 0);
        return;
    }
    // If the hook is missing or returns false, the state keeps its defaults and printing goes on.
    // This differs from calendarPrintRange, where the command is dropped.
    TCalendarPrintState state;
    double first = 0, current = 0, from = 0, to = 0;
    if (MainCommandHooks().CalendarPrintState &&
        MainCommandHooks().CalendarPrintState(FActiveForm, state.ViewMode, first, current, from, to)) {
        state.PlannerFirst = qrvl::DateOf(first);
        state.Current = qrvl::DateOf(current);
        state.RangeFrom = qrvl::DateOf(from);
        state.RangeTo = qrvl::DateOf(to);
        state.PlannerDays = Settings::Tasks.WeekViewDays;
    }
    // Today's date goes in beside the state, and the range that comes back is passed on as
    // date-time numbers.
    const TPrintRange range = CalendarPrintRange(state, QDate::currentDate());
    QuickPrint(FViewMode, ids, state.ViewMode, qrvl::DateToDateTime(range.Start),
               qrvl::DateToDateTime(range.End));
}

void TMainForm::CancelTask(qint64 Item)
{
    if (MainCommandHooks().CancelTask)
        MainCommandHooks().CancelTask(Item);
}

void TMainForm::FileImportCSV(bool ToDos)
{
    const QString file = QFileDialog::getOpenFileName(this, QString(), Settings::Files.LastImportDir,
                                                      QStringLiteral("*.csv (*.csv)"));
    // An empty name means that the dialog was cancelled; the remembered folder then stays as it
    // was.
    if (file.isEmpty())
        return;
    // Remembered as soon as a file is chosen, so the next dialog opens there even if the import
    // fails.
    Settings::Files.LastImportDir = QFileInfo(file).absolutePath();
    if (FActiveForm)
        FActiveForm->SaveData();
    // The view changes only after an import that reports success: to mode 2 for to-dos and to mode
    // 1 for events.
    if (MainCommandHooks().ImportCSV && MainCommandHooks().ImportCSV(file, ToDos))
        setViewMode(ToDos ? 2 : 1);
}
