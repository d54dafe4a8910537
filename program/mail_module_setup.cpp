#include "program/mail_module_setup.h"
#include "program/program_services.h"

#include "app/utils/usage_stats.h"
#include "app/widgets/control_routines.h"
#include "db/database.h"
#include "exchange/importexport/commands/impexp_commands.h"
#include "exchange/importexport/commands/impexp_hooks.h"
#include "exchange/importexport/commands/save_message_command.h"
#include "exchange/importexport/csv_mailfiles/mail_files.h"
#include "app/core/language.h"
#include "mail/engine/folder_retention.h"
#include "mail/engine/mail_engine.h"
#include "mail/engine/new_mail.h"
#include "mail/model/mail_account.h"
#include "mail/model/mail_account_list.h"
#include "mail/model/mail_events.h"
#include "mail/model/mail_rules.h"
#include "modules/mail/mail_form.h"
#include "modules/mail/mail_module_hooks.h"
#include "modules/mailrules/mail_rules_dialog.h"
#include "modules/mailsetup/account_edit_dialog.h"
#include "modules/mailsetup/accounts_dialog.h"
#include "modules/mailsetup/imap_folders_dialog.h"
#include "modules/mailrules/mail_rule_edit_dialog.h"
#include "ui/common/input_text_dialog.h"
#include "ui/main/main_form.h"
#include "ui/main/main_form_hooks.h"
#include "ui/main/main_idle_hooks.h"
#include "ui/main/main_keys_hooks.h"

namespace {

constexpr int MailModule = 5;

TMailForm *mailForm(TSyncForm *form)
{
    return qobject_cast<TMailForm *>(form);
}

std::unique_ptr<TSyncForm> createMailForm(QWidget *parent)
{
    TMainForm *main = MainForm();
    auto form = std::make_unique<TMailForm>(main ? &main->Database() : nullptr, parent);
    TMailForm *raw = form.get();
    form->ShowErrorBox = [raw](const QString &text) {
        ShowWindowMessageBox(raw, text, LangText(81), MB_ICONERROR);
    };
    form->AskFolderName = [raw](QString &name) {
        return AskText(raw, LangText(6092), LangText(6094), name, true);
    };
    form->MailboxSeparator = [](qint32 account) { return AccountMailboxSeparator(account); };
    return form;
}

} // namespace

void InstallMailModuleServices()
{
    RegisterModuleForm(MailModule, createMailForm);
    MailModuleHooks().ImportEmlFiles = [](TDB &db, const QStringList &files, qint64 folder) {
        return ImportEmlFiles(db, files, folder);
    };
    MailModuleHooks().PostUsageEvent = [](const QString &event) {
        PostUsageEvent(event, QString(), QString(), ProgramUsageSettings());
    };
    MailModuleHooks().SetStatusText = [](int panel, const QString &text) {
        if (TMainForm *main = MainForm())
            main->SetStatusPanelText(panel, text);
    };
    MailModuleHooks().DrawMailIcon = [](QPainter &canvas, const QRect &rect, const QString &email,
                                        const QString &name) {
        if (TMainForm *main = MainForm())
            main->DrawMailIcon(canvas, rect, email, name);
    };
    MailModuleHooks().ShowMailRuleEditor = [](TMailRule *rule, std::unique_ptr<TMailRuleList> rules,
                                              qint32 runFolder) {
        ShowMailRuleEditor(rule, std::move(rules), runFolder);
    };
    MainEngineHooks().CurrentMailAccount = [](TSyncForm *form) -> qint64 {
        TMailForm *mail = mailForm(form);
        TMailAccount *account = mail ? mail->CurrentAccount() : nullptr;
        return account ? account->idAccount() : 0;
    };
    NewMailHooks().SelectNewMailFolder = [](TSyncForm *form) {
        if (TMailForm *mail = mailForm(form))
            mail->ShowNewMailFolder();
    };
    // The account, server-folder and rule windows lie above the mail window.
    MailModuleHooks().ShowAccountsDialog = [](TDB &db, QWidget *parent) {
        return ShowAccountsDialog(db, parent);
    };
    MailModuleHooks().ShowAccountEditor = [](TMailAccount &account, QWidget *parent) {
        return ShowAccountEditor(account, parent);
    };
    MailModuleHooks().ShowIMAPFoldersDialog = [](TDB &db, qint32 account, QWidget *parent) {
        return ShowIMAPFoldersDialog(db, account, parent);
    };
    MailModuleHooks().ShowMailRulesDialog = [](TDB &db) { ShowMailRulesDialog(db); };
    // The retention pass runs on the user-interface thread; the notice reaches the mail window
    // when it exists, as a worker's would.
    FolderRetentionHooks().MailFolderChanged = [](qint64 oldFolder, qint64 newFolder) {
        TMailEvents::Instance().PostFolderChanged(newFolder, oldFolder);
    };
    // Saving messages: the exports lie above the mail window.
    MailModuleHooks().SaveMessageToFile = [](TMessage &message, QWidget *owner) {
        SaveMessageToFile(message, owner);
    };
    MailModuleHooks().ExportSelectedMessages = [](QWidget *owner, bool pdf) {
        if (pdf)
            FileExpMailPDFMIClick(owner, false);
        else
            FileExpMailEMLMIClick(owner, false);
    };
    MailModuleHooks().LastSaveExtension = []() -> QString & { return LastSaveExtension(); };
    MailModuleHooks().StatusTextRunning = [] {
        TMainForm *main = MainForm();
        return main && main->StatusTextRunning();
    };
    // The notes window has no zoom of its own yet: only the mail preview resets.
    MainKeyHooks().ResetZoom = [](TSyncForm *form, int module) {
        if (TMailForm *mail = module == MailModule ? mailForm(form) : nullptr)
            mail->ZoomResetMIClick();
    };
    ImpExpHost().CurrentMailFolder = [](TDB &DB) -> qint64 {
        TMainForm *main = MainForm();
        if (TMailForm *mail = main ? mailForm(main->ModuleForm(MailModule)) : nullptr)
            return mail->CurrentFolderId();
        TMailFolderView view(&DB);
        view.Load(0);
        return view.SelectedID();
    };
}
