// Spam, not spam and archive: the selection goes to a special folder of each message's own account
// (made when that account has none), the server is told per source folder on that account and the
// spam filter learns the messages. Also the rules started from a message or a folder, and the
// properties of a folder or an account with the server's quota.

#include "modules/mail/mail_form.h"

#include "app/core/language.h"
#include "app/core/progress_status.h"
#include "app/start/settings.h"
#include "app/widgets/control_routines.h"
#include "app/widgets/menu_shortcuts.h"
#include "app/widgets/tree_view.h"
#include "db/db_connection.h"
#include "mail/engine/folder_retention.h"
#include "mail/engine/imap_actions.h"
#include "mail/engine/mail_engine.h"
#include "mail/engine/new_mail.h"
#include "mail/model/mail_account.h"
#include "mail/model/mail_account_list.h"
#include "mail/model/mail_events.h"
#include "mail/model/mail_folders.h"
#include "mail/model/mail_rules.h"
#include "mail/model/mail_services.h"
#include "mail/model/message.h"
#include "mail/model/message_list.h"
#include "mail/model/message_view.h"
#include "mail/model/spam_filter.h"
#include "mail/mime/email_address.h"
#include "modules/mail/core/spam_archive_logic.h"
#include "modules/mail/mail_module_hooks.h"
#include "modules/mail/message_filing.h"
#include "modules/mail/message_list_model.h"
#include "modules/mail/message_preview_pane.h"
#include "ui/common/properties_dialog.h"
#include "ui/common/properties_mail.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QTimer>
#include <QToolBar>

#include <atomic>

using namespace MailSpam;

namespace {

constexpr int txtMarkAsSpam = 6049;
constexpr int txtSpamButton = 6142;
constexpr int txtNotSpam = 6143;
constexpr int txtArchive = 6165;
constexpr int txtRuleFromMessage = 19674;
constexpr int txtRuleFromFolder = 6127;
constexpr int txtRuleToFolderName = 6628;
constexpr int txtProperties = 184;
constexpr int txtPleaseWait = 6664;
// The user's key for whichever of Mark as spam and Not spam is offered.
constexpr int SpamShortcutCommand = 808;

// A folder as the properties box reads and changes it.
class TSpamFolderProperties : public TMailPropertiesObject
{
public:
    // Keeps a reference to the folder and does not own it, so the object must be gone before the
    // folder is. openMailProperties creates it on the stack for one showing of the box.
    TSpamFolderProperties(TDB *DB, TMailFolder &Folder) : m_db(DB), m_folder(Folder) {}
    TDB *DB() const override { return m_db; }
    bool IsAccount() const override { return false; }
    qint64 Id() const override { return m_folder.idItem(); }
    QString Name() const override { return m_folder.Name(); }
    qint64 QuotaUsage() const override { return m_folder.QuotaUsage; }
    qint64 QuotaLimit() const override { return m_folder.QuotaLimit; }
    int FolderType() const override { return m_folder.FolderType(); }
    int DeleteDays() const override { return m_folder.DeleteDays(); }
    void SetDeleteDays(int Days) override { m_folder.SetDeleteDays(Days); }
    bool AutoArchive() const override { return m_folder.AutoArchive(); }
    void SetAutoArchive(bool Value) override { m_folder.SetAutoArchive(Value); }
    bool ShowUnread() const override { return m_folder.ShowUnread(); }
    void SetShowUnread(bool Value) override { m_folder.SetShowUnread(Value); }
    // Direct children alone, one value for each in their order; SubfolderIds below goes through
    // all levels.
    QList<bool> ChildrenShowUnread() const override
    {
        QList<bool> shown;
        for (TMailFolder *child : m_folder.Children())
            shown << child->ShowUnread();
        return shown;
    }
    QList<qint64> SubfolderIds() const override
    {
        // Walks the tree with its own stack instead of recursion; the folder itself is not in the
        // result. The last child comes first: with children A and B, and A1 below A, the ids come
        // out as B, A, A1.
        QList<qint64> ids;
        std::vector<TMailFolder *> pending = m_folder.Children();
        while (!pending.empty()) {
            TMailFolder *folder = pending.back();
            pending.pop_back();
            ids << folder->idItem();
            for (TMailFolder *child : folder->Children())
                pending.push_back(child);
        }
        return ids;
    }
    // Both store calls go through the owning account: this one stores the account, the next its
    // whole folder list rather than the one folder.
    void StoreAccount() override { m_folder.Account()->Store(false); }
    void StoreFolders() override { m_folder.Account()->Folders().Store(false); }

private:
    TDB *m_db;
    TMailFolder &m_folder;
};

// An account as the same box sees it. It overrides the identity and quota getters and leaves the
// folder settings to the base class.
class TSpamAccountProperties : public TMailPropertiesObject
{
public:
    TSpamAccountProperties(TDB *DB, TMailAccount &Account) : m_db(DB), m_account(Account) {}
    TDB *DB() const override { return m_db; }
    bool IsAccount() const override { return true; }
    qint64 Id() const override { return m_account.idAccount(); }
    QString Name() const override { return m_account.Name(); }
    qint64 QuotaUsage() const override { return m_account.QuotaUsage; }
    qint64 QuotaLimit() const override { return m_account.QuotaLimit; }

private:
    TDB *m_db;
    TMailAccount &m_account;
};

// Closes the progress window of a quota request that ends without an answer (the account's
// thread stopped or dropped it): that window has no Cancel button to leave it otherwise.
struct TQuotaWait
{
    // Atomic because the answer and the destructor may run on different threads.
    std::atomic<bool> Answered{false};
    // Runs when the last holder of the request's Done function lets go of it, which may happen on
    // a mail thread. The close is therefore queued to the application object and runs on its
    // thread. Without an application object, as during shutdown, nothing is queued.
    ~TQuotaWait()
    {
        if (!Answered && QCoreApplication::instance())
            QMetaObject::invokeMethod(
                qApp, [] { CloseStatus(); }, Qt::QueuedConnection);
    }
};

// How many spam commands of the toolbar run now (one window at a time on the UI thread).
int spamCommandsRunning = 0;

// Looks among the window's direct children by object name, so the names given in
// createSpamCommands must match those asked for here. The result is null until the action has been
// made.
QAction *spamCommand(TMailForm &Form, const char *Name)
{
    return Form.findChild<QAction *>(QLatin1String(Name), Qt::FindDirectChildrenOnly);
}

} // namespace

void TMailForm::createSpamCommands()
{
    const auto make = [this](const char *Name, int Text, void (TMailForm::*Run)()) {
        auto *action = new QAction(LangText(Text), this);
        action->setObjectName(QLatin1String(Name));
        connect(action, &QAction::triggered, this, Run);
        // A child action of the window: its user key works wherever the window has the focus.
        addAction(action);
        return action;
    };
    make("MarkAsSpam", txtMarkAsSpam, &TMailForm::MarkAsSpamExecute);
    make("MarkAsNotSpam", txtNotSpam, &TMailForm::MarkAsNotSpamExecute);
    make("Archive", txtArchive, &TMailForm::ArchiveExecute);
    make("RuleFromMessage", txtRuleFromMessage, &TMailForm::RuleFromMessageExecute);
    make("RuleFromFolder", txtRuleFromFolder, &TMailForm::RuleFromFolderExecute);
    // The properties box is reached through this member, so openMailProperties does not depend on
    // the dialog itself and another function can be put in its place.
    ShowMailProperties = [this](TMailPropertiesObject &Object) { ShowItemProperties(this, &Object); };
    // The states follow the focused message, the selection and the folder whose list is loaded.
    QItemSelectionModel *selection = MessagesVT->selectionModel();
    connect(selection, &QItemSelectionModel::selectionChanged, this, &TMailForm::UpdateSpamCommands);
    connect(selection, &QItemSelectionModel::currentChanged, this, &TMailForm::UpdateSpamCommands);
    connect(this, &TMailForm::listLoaded, this, &TMailForm::UpdateSpamCommands);
    UpdateSpamCommands();
}

bool TMailForm::SpamFilterAvailable()
{
    TMailAccount *account = CurrentAccount();
    if (!account)
        return false;
    // The global folders account stands for the accounts that file into it. One such account with
    // its filter on is enough to set this flag, and SpamFilterOn weighs it against the current
    // account's own setting.
    bool anyGlobalUser = false;
    TMailAccountList &accounts = FFolderView->Accounts();
    for (int i = 0; i < accounts.Count(); ++i)
        if (TMailAccount *user = accounts.Get(i); user->UseGlobalFolders() && user->SpamFilter())
            anyGlobalUser = true;
    return SpamFilterOn(account->idAccount() == GlobalFoldersAccountID, account->SpamFilter(), anyGlobalUser);
}

void TMailForm::UpdateSpamCommands()
{
    QAction *spam = spamCommand(*this, "MarkAsSpam");
    QAction *notSpam = spamCommand(*this, "MarkAsNotSpam");
    // An update that comes before the actions exist ends here; the lookups further down are used
    // without a null check.
    if (!spam || !notSpam)
        return;
    TMessage *focused = FocusedMessage();
    const int selected = int(selectedIds().size());
    TSpamState state;
    state.FilterAvailable = SpamFilterAvailable();
    state.MessageFocused = focused != nullptr;
    // Without a current folder, as in a list that mixes folders, the focused message's folder
    // decides whether spam or not spam is offered. With neither, the type is -1.
    state.FolderType = CurrentFolder() ? CurrentFolderType()
                       : focused       ? FolderTypeOf(focused->idFolder())
                                       : -1;
    state.Selected = selected;
    const TSpamCommands commands = SpamCommandsFor(state);
    spam->setVisible(commands.SpamVisible);
    spam->setEnabled(commands.SpamEnabled);
    notSpam->setVisible(commands.NotSpamVisible);
    notSpam->setEnabled(commands.NotSpamEnabled);
    const QKeySequence userKey = ShortCutToKeySequence(LookupShortcut(SpamShortcutCommand, true));
    // The key sits on one of the two actions at a time. Qt treats the same shortcut on two enabled
    // actions of a window as ambiguous and triggers neither.
    spam->setShortcut(commands.NotSpamVisible ? QKeySequence() : userKey);
    notSpam->setShortcut(commands.NotSpamVisible ? userKey : QKeySequence());

    spamCommand(*this, "Archive")
        ->setEnabled(ArchiveEnabled(focused != nullptr, selected, CurrentFolderType()));
    spamCommand(*this, "RuleFromMessage")
        ->setEnabled(selected == 1 && focused && bool(MailModuleHooks().ShowMailRuleEditor));
    QAction *ruleFromFolder = spamCommand(*this, "RuleFromFolder");
    ruleFromFolder->setVisible(CurrentFolder() != nullptr);
    ruleFromFolder->setEnabled(bool(MailModuleHooks().ShowMailRuleEditor));

    // The toolbar's spam item runs whichever of the two is offered, and says which. The command
    // stays while it runs (the move updates these states): it is cleared afterwards.
    const bool offered = commands.SpamEnabled || commands.NotSpamEnabled;
    if (offered && !ListCommands.MarkAsSpam) {
        ListCommands.MarkAsSpam = [this] {
            // While this count is above zero, the branch below does not clear
            // ListCommands.MarkAsSpam. The move calls UpdateSpamCommands itself, and clearing the
            // command then would destroy the function that is still running.
            ++spamCommandsRunning;
            // Which of the two runs is decided at the click, not when the command is set, because
            // the command stays in place while the offer switches between them.
            if (spamCommand(*this, "MarkAsNotSpam")->isVisible())
                MarkAsNotSpamExecute();
            else
                MarkAsSpamExecute();
            --spamCommandsRunning;
            // The update waits for the event loop, when this function has returned. Only then may
            // the command be cleared if nothing is offered any more.
            QTimer::singleShot(0, this, &TMailForm::UpdateSpamCommands);
        };
    } else if (!offered && spamCommandsRunning == 0) {
        ListCommands.MarkAsSpam = nullptr;
    }
    // The toolbar, or this item in it, may be absent; the actions themselves are up to date by now
    // either way.
    if (QAction *item = TopTB ? TopTB->findChild<QAction *>(QStringLiteral("MarkAsSpamTBI")) : nullptr) {
        const int text = commands.NotSpamVisible ? txtNotSpam : txtSpamButton;
        if (item->text() != LangText(text)) {
            item->setText(LangText(text));
            // The hint's text number is the caption's plus 10000: caption 6143 has its hint at
            // 16143. An empty hint falls back to the caption.
            const QString hint = LangText(10000 + text);
            item->setToolTip(hint.isEmpty() ? LangText(text) : hint);
        }
        UpdateToolbarStates();
    }
}

void TMailForm::MarkAsSpamExecute()
{
    // The states are worked out afresh before the check, so a trigger that arrives after the
    // selection or folder changed is judged by what is there now. The other two commands do the
    // same.
    UpdateSpamCommands();
    if (spamCommand(*this, "MarkAsSpam")->isEnabled())
        moveToSpecialFolder(TSpecialMove::Spam);
}

void TMailForm::MarkAsNotSpamExecute()
{
    UpdateSpamCommands();
    if (spamCommand(*this, "MarkAsNotSpam")->isEnabled())
        moveToSpecialFolder(TSpecialMove::NotSpam);
}

void TMailForm::ArchiveExecute()
{
    UpdateSpamCommands();
    if (spamCommand(*this, "Archive")->isEnabled())
        moveToSpecialFolder(TSpecialMove::Archive);
}

void TMailForm::moveToSpecialFolder(TSpecialMove Move)
{
    if (!FDB)
        return;
    // Nothing may mark a message read or show it while it goes; a message coming back from spam
    // is meant to be read again anyway.
    if (Move != TSpecialMove::NotSpam) {
        ShowMessagesTimer.stop();
        PreviewPane->Stop();
    }
    const std::vector<qint64> ids = selectedIds();
    if (ids.empty())
        return;
    // The row to focus next is chosen while the moved rows are still in the list. Its id is kept
    // instead of the pointer, with 0 when no row is left to go to.
    TMessage *next = nextUnselectedMessage();
    const qint64 nextId = next ? next->idItem() : 0;
    // This is a folder type, not a folder: each account resolves it to its own folder in the loop
    // below. The filter's Delete setting takes part in the choice.
    const int targetType = TargetFolderType(Move, Settings::SpamFilter.Delete);

    // Every message goes to the special folder of its own account: a list of All Inboxes, of an
    // account or of threads mixes folders and accounts.
    TMailAccountList &accounts = FFolderView->Accounts();
    // The ids are collected by account because the spam filter is trained one account at a time.
    // The two sets below decide how much has to be recounted.
    std::vector<std::pair<TMailAccount *, QStringList>> movedPerAccount;
    std::vector<TMessage *> gone;
    QSet<qint64> sources, targets;
    bool folderMade = false;
    for (const MailEdit::TFolderGroup &group : GroupSelectedByFolder(ids)) {
        TMailFolder *source = accounts.FindFolder(group.Folder);
        TMailAccount *owner = source ? source->Account() : nullptr;
        if (!owner)
            continue;
        qint64 target = owner->GetSpecialFolders(targetType);
        // Spam and archive folders are made on demand. For another target type an account without
        // such a folder has its messages left where they are.
        if (target == 0 && (targetType == mftSpam || targetType == mftArchive)) {
            if (targetType == mftSpam)
                owner->CreateSpamFolder();
            else
                owner->CreateArchiveFolder();
            target = owner->GetSpecialFolders(targetType);
            // Counts as made only if the account now reports an id, so a failed creation does not
            // cause a reload. The flag stays set once one account got its folder.
            folderMade = folderMade || target != 0;
        }
        // Messages already in their target folder are skipped too, so neither the server nor the
        // filter hears of them.
        if (target == 0 || target == group.Folder)
            continue;
        // The same id list serves the database, the server and the training, so the three cannot
        // disagree on what was moved. The local database changes first, then the server's move is
        // queued.
        const QString list = joinIds(group.Ids);
        FDB->ExecSQLBatch(1, MoveStatement(Move, target), list, false);
        switch (ServerMoveOf(Move)) {
        case TServerMove::SeenAndMove:
            QueueIMAPSeenAndMove(*owner, qint32(group.Folder), qint32(target), list);
            break;
        case TServerMove::UnseenAndMove:
            QueueIMAPUnseenAndMove(*owner, qint32(group.Folder), qint32(target), list);
            break;
        case TServerMove::Move:
            QueueIMAPMoveMessages(*owner, qint32(group.Folder), qint32(target), list);
            break;
        }
        // Two source folders of one account share one entry with two lists, which are joined by a
        // comma for the training below.
        auto perAccount = std::find_if(movedPerAccount.begin(), movedPerAccount.end(),
                                       [owner](const auto &Entry) { return Entry.first == owner; });
        if (perAccount == movedPerAccount.end())
            perAccount = movedPerAccount.insert(movedPerAccount.end(), {owner, QStringList()});
        perAccount->second << list;
        sources.insert(group.Folder);
        targets.insert(target);
        for (qint64 id : group.Ids)
            gone.push_back(static_cast<TMessage *>(FMessageView->Messages().FindItem(id)));
    }
    // Empty when each group was skipped. Nothing was moved then, so rows, counts and filter stay
    // as they are.
    if (gone.empty())
        return;
    if (TrainsSpamFilter(Move))
        for (const auto &[account, list] : movedPerAccount)
            SpamFilterInstance()->TrainMessages(*FDB, list.join(u','), account, TrainsAsSpam(Move));

    // From here on the returned ids are used, not the message pointers in gone.
    const QString goneIds = removeGoneRows(gone, nextId);
    const auto recount = [&] {
        // One source and one target need two folder counts. Messages from two folders going to one
        // archive give two sources and one target, and that takes the general recount with 0.
        if (sources.size() == 1 && targets.size() == 1) {
            UpdateUnreadCounts(*sources.begin());
            UpdateUnreadCounts(*targets.begin());
        } else {
            UpdateUnreadCounts(0);
        }
    };
    if (Move == TSpecialMove::NotSpam) {
        recount();
        NewMail().AcknowledgeMessages(goneIds);
    } else {
        NewMail().RemoveMessages(goneIds);
        recount();
    }
    if (folderMade)
        // The new folder joins the tree; the list is read anew with it.
        WMMailListReload();
    else if (ThreadsShown() || Settings::Mail.View >= 3)
        LoadMessages(false, QString(), false, false);
    // The selection and focus are different now, so the offered commands are worked out again.
    UpdateSpamCommands();
}

// ---- rules

void TMailForm::RuleFromMessageExecute()
{
    TMessage *message = FocusedMessage();
    if (!message || selectedIds().size() != 1 || !FDB)
        return;
    MailFiling::EditRuleFromMessage(*FDB, FFolderView->Accounts(), *message);
}

void TMailForm::RuleFromFolderExecute()
{
    TMailFolder *folder = CurrentFolder();
    if (!folder || !MailModuleHooks().ShowMailRuleEditor || !FDB)
        return;
    // The new rule belongs to this list, and the list's ownership passes to the editor in the last
    // call. Moving the unique_ptr leaves the list where it is, so the rule pointer stays valid.
    // The rule is not stored here.
    auto rules = std::make_unique<TMailRuleList>(FDB);
    rules->LoadAll();
    TMailRule *rule = rules->AddNew();
    TMailRuleAction *move = rule->AddNewAction();
    move->Action = raMove;
    move->idFolder = qint32(folder->idItem());
    // The folder's name takes the place of %s in the translated text, so a translation without %s
    // gives a rule name that lacks the folder.
    rule->SetName(LangText(txtRuleToFolderName).replace(QLatin1String("%s"), folder->Name()));
    MailModuleHooks().ShowMailRuleEditor(rule, std::move(rules), -1);
}

// ---- folder menu and properties

void TMailForm::addSpamFolderEntries(QMenu &Menu)
{
    // The rule entry is a shared action of the window, so its state is refreshed before the menu
    // shows it. The properties entry is made anew for each menu.
    UpdateSpamCommands();
    Menu.addAction(spamCommand(*this, "RuleFromFolder"));
    QAction *properties = Menu.addAction(LangText(txtProperties));
    properties->setObjectName(QStringLiteral("FolderPropMI"));
    properties->setVisible(focusedFolderNode() && CurrentAccount() && !AllInboxesFocused());
    connect(properties, &QAction::triggered, this, &TMailForm::FolderPropMIClick);
}

void TMailForm::FolderPropMIClick()
{
    TMailAccount *account = CurrentAccount();
    if (!account || AllInboxesFocused())
        return;
    TMailFolder *folder = CurrentFolder();
    const qint32 idAccount = account->idAccount();
    // The server is asked when the program is online and the account passes both checks. In the
    // other cases the box opens at once without quota figures.
    const bool askServer =
        !MailServices::OfflineMode && idAccount > AllInboxesAccountID && account->InProtocol() == 1;
    // RequestQuotaForProperties runs only if the server may be asked. When it returns true the box
    // opens later from the answer, so opening it here as well would show it twice. The two -1
    // values stand in for usage and limit that were not fetched.
    if (!askServer || !RequestQuotaForProperties())
        openMailProperties(folder ? folder->idItem() : 0, idAccount, -1, -1, false);
}

bool TMailForm::RequestQuotaForProperties()
{
    TMailAccount *account = CurrentAccount();
    // Must come before the progress window opens: false sends the caller on to open the box
    // directly, and nobody would close that window.
    if (!account || !AccountManager(*account, false))
        return false;
    TMailFolder *folder = CurrentFolder();
    // Ids are kept instead of pointers because the folder or account may be gone when the answer
    // comes. openMailProperties looks them up again and shows nothing if they are not found.
    const qint64 idFolder = folder ? folder->idItem() : 0;
    const qint32 idAccount = account->idAccount();
    OpenStatusWithText(LangText(txtProperties), LangText(txtPleaseWait), false);
    auto request = std::make_shared<TIMAPQuotaRequest>();
    request->Context = this;
    // The Done function holds this object, and the local pointer goes away when the method
    // returns. Its lifetime then follows the request, so dropping the request closes the progress
    // window through the destructor.
    auto wait = std::make_shared<TQuotaWait>();
    request->Done = [this, wait, idFolder, idAccount](qint64 Usage, qint64 Limit) {
        // Marked first, so that the destructor does not queue a second close, which could hit a
        // progress window opened since.
        wait->Answered = true;
        CloseStatus();
        // The user went to another window meanwhile: the box would come out of nowhere.
        if (isVisible())
            openMailProperties(idFolder, idAccount, Usage, Limit, true);
    };
    QueueIMAPQuota(*account, qint32(idFolder), request);
    return true;
}

void TMailForm::openMailProperties(qint64 idFolder, qint32 idAccount, qint64 Usage, qint64 Limit,
                                   bool Fetched)
{
    TMailAccountList &accounts = FFolderView->Accounts();
    // A folder id of 0 means the account's own properties.
    if (idFolder == 0) {
        TMailAccount *account = accounts.FindAccount(idAccount);
        if (!account)
            return;
        // The figures go onto the account first because the properties object reads them from
        // there. Values of -1 replace those of an earlier request, so old figures are not shown as
        // current.
        account->QuotaUsage = Usage;
        account->QuotaLimit = Limit;
        // The object lives on the stack, so ShowMailProperties must be done with it by the time it
        // returns.
        TSpamAccountProperties properties(FDB, *account);
        ShowMailProperties(properties);
        return;
    }
    TMailFolder *folder = accounts.FindFolder(idFolder);
    if (!folder)
        return;
    folder->QuotaUsage = Usage;
    folder->QuotaLimit = Limit;
    TSpamFolderProperties properties(FDB, *folder);
    ShowMailProperties(properties);
    // Show-unread may have changed for the folder and all below it.
    UpdateUnreadCounts(0);
    // Tells listeners outside this window, after the counts have been brought up to date.
    TMailEvents::Instance().PostUnreadChanged();
    // A new keep period takes effect now rather than at the next hourly pass.
    if (!Fetched)
        ApplyFolderRetention(*FDB);
}
