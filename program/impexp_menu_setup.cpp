#include "program/impexp_menu_setup.h"

#include "exchange/importexport/commands/impexp_commands.h"
#include "exchange/importexport/commands/impexp_hooks.h"
#include "exchange/importexport/csv_mailfiles/mail_pdf.h"
#include "exchange/importexport/dialogs/select_dialogs.h"
#include "exchange/itemfiles/event_item_file.h"
#include "db/database.h"
#include "mail/engine/imap_thread_manager.h"
#include "mail/engine/mail_engine.h"
#include "mail/model/mail_account_list.h"
#include "mail/model/message.h"
#include "mail/model/message_list.h"
#include "modules/mail/core/message_print.h"
#include "ui/main/main_form.h"

#include <QAction>
#include <QMenu>
#include <QPointer>

void InstallImportExportMenus(QWidget *mainForm)
{
    // The PDF export lays out the printed form the mail view prints.
    RenderMessageForPrint() = [](TMessage &Message) { return MessagePrintDocument(Message); };
    auto *form = qobject_cast<TMainForm *>(mainForm);
    if (!form)
        return;
    QPointer<TMainForm> main(form);
    TImpExpHost &host = ImpExpHost();
    host.Database = [main]() -> TDB * { return main ? &main->Database() : nullptr; };
    host.ViewMode = [main] { return main ? main->ViewMode() : -1; };
    host.SetViewMode = [main](int mode) {
        if (main)
            main->SetViewMode(mode, true);
    };
    host.GetViewForm = [main](int mode) { return main ? main->GetViewForm(mode) : nullptr; };
    host.ModuleForm = [main](int mode) { return main ? main->ModuleForm(mode) : nullptr; };
    host.ActiveForm = [main] { return main ? main->ActiveForm() : nullptr; };
    host.UnlockModule = [main](int mode) { return main && main->UnlockModule(mode); };
    host.UnlockPrivateItems = [main](int type, bool holds) {
        return main && main->UnlockPrivateItems(type, holds);
    };
    host.FirstSelectedOfType = [main](int type) { return main ? main->SelectedIDOfType(type) : 0; };
    // A whole-folder EML export waits for the messages the mail engine still has to download.
    host.LoadMessagesFully = [](TMessageList &Messages, QObject *Context,
                                const std::function<void(TMessage &)> &Write) {
        LoadMessagesFully(Messages, Context, [Write](TMessage *Message) { Write(*Message); });
    };
    host.CancelMessageLoads = [] { CancelIMAPActions(iaLoadMessage); };
    host.HasMailAccount = [main] {
        return main && main->Database().Connected() && HasMailAccount(&main->Database(), false);
    };

    // The exports' selection window lives from start-up as long as the main window.
    SelectDialog(form);

    QMenu *file = form->TopMenu(QStringLiteral("FileMI"));
    if (!file)
        return;
    // Below the database commands, in a group of their own above the password command.
    QAction *before = form->Action(QStringLiteral("FilePassword"));
    AttachImportExportMenus(file, before, form);
    RegisterItemFileCommands(file, form);
    RegisterEventItemFileCommands(file, form);
    if (before)
        file->insertSeparator(before);
}
