#include "program/mail_program_hooks.h"

#include "sync/framework/sync_registry.h"

#include "app/start/settings.h"
#include "app/utils/usage_stats.h"
#include "app/core/program_folders.h"
#include "app/start/environment.h"
#include "app/widgets/base_forms.h"
#include "db/database.h"
#include "items/core/item_types.h"
#include "items/core/tags.h"
#include "items/views/item_view_texts.h"
#include "mail/engine/folder_retention.h"
#include "mail/engine/mail_check.h"
#include "mail/engine/mail_engine.h"
#include "mail/engine/new_mail.h"
#include "mail/model/mail_account.h"
#include "mail/model/mail_account_list.h"
#include "mail/model/mail_rules.h"
#include "mail/model/mail_services.h"
#include "mail/model/mail_utils.h"
#include "mail/model/message.h"
#include "mail/model/message_list.h"
#include "modules/mailrules/mail_rule_edit_dialog.h"
#include "modules/mailrules/mail_rule_run.h"
#include "modules/mailsetup/mail_setup_hooks.h"
#include "modules/pgp/pgp_keys_form.h"
#include "modules/pgp/pgp_wizard.h"
#include "options/add_accounts_dialog.h"
#include "program/program_services.h"
#include "ui/common/choice_dialogs.h"
#include "ui/main/main_command_hooks.h"
#include "ui/main/main_commands_logic.h"
#include "ui/main/main_form.h"
#include "ui/main/main_form_hooks.h"
#include "ui/main/main_idle_hooks.h"
#include "ui/main/status_bar_hooks.h"

#include <QApplication>

namespace {

constexpr int MailModule = 5;

// Runs Call on the stored account of that id; nothing without an open database or such an
// account. The engine's runs keep only the id, so the account may go when Call returns.
template <class Call> void withAccount(qint32 Id, Call &&call)
{
    TDB *db = ProgramDatabase();
    if (!db || Id <= 0)
        return;
    TMailAccountList accounts(db);
    accounts.Load(Id, true);
    if (TMailAccount *account = accounts.FindAccount(Id))
        call(*account);
}

QString idText(qint64 Id)
{
    return QString::number(Id);
}

void reloadMailModule()
{
    TMainForm *form = MainForm();
    if (form && form->ViewMode() == MailModule && form->ActiveForm())
        form->ActiveForm()->UpdateData();
}

TTagServices &programTagServices()
{
    static TTagServices services;
    return services;
}

void installCommands()
{
    TMainCommandHooks &commands = MainCommandHooks();
    commands.CheckAccountMail = [](qint32 id) {
        withAccount(id, [](TMailAccount &account) { CheckAccountMail(account, true); });
    };
    commands.StartMailThread = [](qint32 id, bool showProgress) {
        withAccount(id, [showProgress](TMailAccount &account) { StartMailThread(account, 1, showProgress); });
    };
    commands.ShowAddAccountDialog = [](int kind) {
        if (TDB *db = ProgramDatabase())
            ShowAddAccountDialog(db, kind, MainForm());
    };
    commands.ShowPGPKeyManager = [] {
        if (TDB *db = ProgramDatabase())
            ShowPGPKeyManager(db);
    };
    commands.ShowPGPWizard = [] {
        if (TDB *db = ProgramDatabase())
            ShowPGPWizard(db, MainForm());
    };
    // A new rule with the address as its one condition and the first action, in the editor that
    // stores it on OK; cancelled, nothing of it is kept.
    commands.ShowMailRuleEditor = [](const QString &address, int field, bool outgoing) {
        TDB *db = ProgramDatabase();
        if (!db)
            return;
        auto rules = std::make_unique<TMailRuleList>(db);
        rules->LoadAll();
        TMailRule *rule = rules->AddNew();
        TMailRuleCondition *condition = rule->AddNewCondition();
        condition->Field = field;
        condition->Check = 0;
        condition->Text = address;
        rule->AddNewAction()->Action = 0;
        rule->SetApplyAll(false);
        rule->SetApplyToOutMessages(outgoing);
        ShowMailRuleEditor(rule, std::move(rules), -1);
    };
    commands.PostUsageEvent = [](const QString &category, const QString &action) {
        PostUsageEvent(category, action, QString(), ProgramUsageSettings());
    };
}

void installEngine()
{
    TMainEngineHooks &engine = MainEngineHooks();
    engine.StartAutoMailCheck = [] {
        if (TDB *db = ProgramDatabase())
            StartAutoMailCheck(*db, true);
    };
    engine.HasMailAccount = [] {
        TDB *db = ProgramDatabase();
        return db && HasMailAccount(db, true);
    };
    engine.ShowAddAccountDialog = [] {
        TDB *db = ProgramDatabase();
        return db && ShowAddAccountDialog(db, -1, MainForm());
    };
}

void installNewMail()
{
    TNewMailHooks &hooks = NewMailHooks();
    hooks.Count = [] { return NewMail().Count(); };
    hooks.MessageId = [](int index) { return idText(NewMail().GetItem(index).idMessage); };
    hooks.UnacknowledgedCount = [] { return NewMail().UnacknowledgedCount(); };
    hooks.ClearAll = [] { NewMail().ClearAll(); };
    hooks.Load = [](const QString &messageId, QString &sender, QString &subject, QString &body) {
        TDB *db = ProgramDatabase();
        if (!db)
            return false;
        TMessageList messages(db);
        messages.Load(messageId);
        if (messages.Count() == 0)
            return false;
        TMessage *message = messages.Get(0);
        sender = message->From();
        subject = message->Subject();
        body = message->BodyText();
        return true;
    };
    MailServices::UpdateNewMail = [] {
        if (TMainForm *form = MainForm())
            form->UpdateNewMail();
    };
    MailServices::PlaySomeSound = [](const QString &file) {
        if (TMainForm *form = MainForm())
            form->PlaySomeSound(file);
    };
    // An account without a stored password asks for it when a run needs it; the caption names the
    // account.
    MailServices::AskLogin = [](const QString &caption, QString &login, QString &password, bool &remember) {
        return AskLogin(QApplication::applicationName(), caption, login, password, remember);
    };
}

void installIdle()
{
    TIdleHooks &idle = IdleHooks();
    idle.QueueIMAPSyncFolderList = [](qint32 account) {
        withAccount(account, [](TMailAccount &a) { QueueIMAPSyncFolderList(a); });
    };
    idle.QueueIMAPSyncFolder = [](qint32 account, qint64 folder) {
        withAccount(account, [folder](TMailAccount &a) { QueueIMAPSyncFolder(a, qint32(folder)); });
    };
    idle.HasThreadManager = [](qint32 account) { return HasThreadManager(account); };
    idle.QueueIMAPExpunge = [](qint32 account, qint64 folder) {
        withAccount(account, [folder](TMailAccount &a) { QueueIMAPExpunge(a, qint32(folder)); });
    };
    idle.IMAPExpungePending = [] { return IsIMAPActionPending(iaExpunge); };
    idle.IsAccountSending = [](qint32 account) { return IsAccountSending(account); };
    // The clean-up moved or deleted old messages here: the server's copy of the folder follows.
    FolderRetentionHooks().QueueSyncFolder = [](qint32 folder) {
        TDB *db = ProgramDatabase();
        if (!db || folder <= 0)
            return;
        const qint32 account = db->ReadFieldAsInteger(
            QStringLiteral("select idAccount from MailFolderView where idFolder=:P0"), folder);
        withAccount(account, [folder](TMailAccount &a) { QueueIMAPSyncFolder(a, folder); });
    };
}

// The search results sort messages by their subject without reply and forward prefixes, and the
// notes column of the lists that mix item kinds shows their body text.
void installMessageTexts()
{
    TMessageTextServices &texts = MessageTextServices();
    // A message loaded by the views has its subject decoded from the header only when asked.
    texts.BareSubject = [](TQRVLItem &Message) {
        auto *message = dynamic_cast<TMessage *>(&Message);
        return MakeReplySubject(message ? message->Subject() : Message.Subject(), true);
    };
    texts.BodyText = [](TQRVLItem &Message) {
        auto *message = dynamic_cast<TMessage *>(&Message);
        return message ? message->BodyText() : QString();
    };
}

void installStatusBar()
{
    TStatusBarHooks &status = StatusBarHooks();
    status.WorkersRunning = [] { return AreMailThreadsRunning() || IsSyncThreadRunning(); };
    status.MailAccountName = [](int id) {
        for (const TMailAccountRow &row : LoadMailAccounts(ProgramDatabase()))
            if (row.Id == id)
                return row.Name;
        return QString();
    };
    status.SyncProfileName = [](int id) {
        for (const TSyncProfileRow &row : LoadSyncProfiles(ProgramDatabase()))
            if (row.Id == id)
                return row.Name;
        return QString();
    };
    status.ShowMailActivity = [](bool failures) { ShowMailActivity(failures); };
}

void installTags()
{
    TTagServices &services = programTagServices();
    services.ItemTypeEnabled = [](TItemType kind) { return IsItemTypeEnabled(kind); };
    // Renamed or removed tags: the mail window shows the stored tags again.
    services.MessagesChanged = reloadMailModule;
    services.LoadMessages = [](TDB &DB, const QString &MessageIDs) {
        QList<TTaggedMessage> tagged;
        TMessageList messages(&DB);
        messages.Load(MessageIDs);
        for (int i = 0; i < messages.Count(); ++i) {
            TMessage *m = messages.Get(i);
            tagged.append({m->idItem(), m->idAccount(), m->idFolder(), m->FlagsStr()});
        }
        return tagged;
    };
    services.QueueIMAPChangeFlags = [](qint32 account, qint32 folder, const QString &ids,
                                       const QString &flags, int flagValue, bool replace) {
        withAccount(account, [&](TMailAccount &a) {
            QueueIMAPChangeFlags(a, folder, ids, flags, flagValue != 0, replace);
        });
    };
    SetTagServices(services);
}

void installMailRules()
{
    TMailRuleHooks &rules = MailRuleHooks();
    rules.QueueIMAPMoveMessages = [](qint32 account, qint32 from, qint32 to, qint64 message) {
        withAccount(account, [&](TMailAccount &a) { QueueIMAPMoveMessages(a, from, to, idText(message)); });
    };
    rules.QueueIMAPChangeFlags = [](qint32 account, qint32 folder, qint64 message, const QString &flags,
                                    bool add) {
        withAccount(account, [&](TMailAccount &a) {
            QueueIMAPChangeFlags(a, folder, idText(message), flags, add, false);
        });
    };
    rules.QueueIMAPSeenAndMove = [](qint32 account, qint32 folder, qint32 deleted, qint64 message) {
        withAccount(account,
                    [&](TMailAccount &a) { QueueIMAPSeenAndMove(a, folder, deleted, idText(message)); });
    };
    rules.QueueIMAPAppendMessage = [](qint32 account, qint32 folder, qint64 message, int mode) {
        withAccount(account, [&](TMailAccount &a) { QueueIMAPAppendMessage(a, folder, message, mode != 0); });
    };
    rules.DefaultIdentityOfAccount = [](qint32 account) {
        qint32 identity = -1;
        withAccount(account, [&](TMailAccount &a) {
            if (a.idIdentity() > 0)
                identity = a.idIdentity();
        });
        return identity;
    };
    rules.ReloadMailModule = reloadMailModule;
}

void installMailSetup()
{
    TMailSetupHooks &setup = MailSetupHooks();
    setup.RefreshMailModule = reloadMailModule;
    setup.MailUnreadChanged = [] {
        if (TMainForm *form = MainForm())
            form->WMMailUnreadChanged();
    };
}

} // namespace

const TTagServices &ProgramTagServices()
{
    return programTagServices();
}

void InstallMailProgramHooks()
{
    installCommands();
    installEngine();
    installNewMail();
    installIdle();
    installMessageTexts();
    installStatusBar();
    installTags();
    installMailRules();
    installMailSetup();
}
