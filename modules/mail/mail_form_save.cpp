// The Save as submenu of the message menus: the selected messages to files (through the export
// above the mail window) or as new templates; and the preview's zoom reset for the main window.

#include "modules/mail/mail_form.h"

#include "app/core/exception.h"
#include "app/core/language.h"
#include "mail/model/mail_account.h"
#include "mail/model/mail_account_list.h"
#include "mail/model/mail_folders.h"
#include "mail/model/message.h"
#include "mail/model/message_list.h"
#include "mail/model/message_view.h"
#include "modules/mail/core/message_save_as.h"
#include "modules/mail/mail_module_hooks.h"
#include "modules/mail/message_body_view.h"
#include "modules/mail/message_preview_pane.h"
#include "ui/common/choice_dialogs.h"

#include <QMenu>

namespace {

constexpr int txtSaveAsFile = 19690;
constexpr int txtSaveAsTemplate = 19691;
constexpr int txtPdfFiles = 3244;
constexpr int txtEmlFiles = 3245;
constexpr int txtSaveTypeCaption = 3246;
constexpr int txtSaveTypePrompt = 3247;

} // namespace

void TMailForm::createSaveAsCommands()
{
    // SearchTimer is connected here once for the window's life. startSearchIndicator starts the
    // timer and nothing more, so without this connection the searching text would not be drawn.
    ListCommands.SaveAs = [this] { SaveAsFileMIClick(); };
    connect(&SearchTimer, &QTimer::timeout, this, &TMailForm::SearchTimerTimer);
}

QMenu *TMailForm::SaveAsMenu(QMenu *Owner)
{
    // The owner is filled again at each opening: its submenu too.
    auto *menu = Owner->findChild<QMenu *>(QStringLiteral("SaveAsPM"), Qt::FindDirectChildrenOnly);
    // The submenu is found again by its object name, so a second opening reuses it. Clearing it
    // first keeps the two entries from piling up.
    if (menu) {
        menu->clear();
    } else {
        menu = new QMenu(Owner);
        menu->setObjectName(QStringLiteral("SaveAsPM"));
    }
    const TMailModuleHooks &hooks = MailModuleHooks();
    const bool focused = FocusedMessage() != nullptr;
    // Each row pairs an entry with the method it runs. Save to file also needs both export hooks,
    // because the number of selected messages is looked at when the entry is clicked, not here.
    const struct
    {
        const char *Name;
        int Text;
        bool Enabled;
        void (TMailForm::*Run)();
    } entries[] = {
        {"SaveAsFileMI", txtSaveAsFile, focused && hooks.SaveMessageToFile && hooks.ExportSelectedMessages,
         &TMailForm::SaveAsFileMIClick},
        {"SaveAsTemplateMI", txtSaveAsTemplate, focused, &TMailForm::SaveAsTemplateMIClick},
    };
    for (const auto &e : entries) {
        QAction *action = menu->addAction(LangText(e.Text));
        action->setObjectName(QLatin1String(e.Name));
        action->setEnabled(e.Enabled);
        connect(action, &QAction::triggered, this, e.Run);
    }
    return menu;
}

void TMailForm::SaveAsFileMIClick()
{
    const std::vector<qint64> ids = selectedIds();
    const TMailModuleHooks &hooks = MailModuleHooks();
    if (ids.empty())
        return;
    if (ids.size() == 1) {
        TMessage *focused = FocusedMessage();
        // The message's own account: All Inboxes has no current one.
        TMailAccount *account = focused ? FFolderView->Accounts().FindAccount(focused->idAccount()) : nullptr;
        // A message whose body never came would be saved as its headers alone.
        if (!focused || !hooks.SaveMessageToFile ||
            (account && !SavableAsTemplate(account->InProtocol(), focused->FullLoaded())))
            return;
        hooks.SaveMessageToFile(*focused, this);
        return;
    }
    if (!hooks.ExportSelectedMessages)
        return;
    // The choice goes in as the preselected row and is read back afterwards as the user's answer.
    // Row 0 is PDF and row 1 is EML, matching the order of the two texts passed to the dialog.
    int choice = SaveAsTypeChoice(hooks.LastSaveExtension ? hooks.LastSaveExtension() : QString());
    // ChooseSaveType, when set, answers in place of the dialog.
    const bool chosen =
        ChooseSaveType ? ChooseSaveType(choice)
                       : ChooseRadioOption(this, LangText(txtSaveTypeCaption), LangText(txtSaveTypePrompt),
                                           QString(), {LangText(txtPdfFiles), LangText(txtEmlFiles)}, choice);
    if (!chosen)
        return;
    const bool pdf = choice == 0;
    // The extension is remembered after the user confirms, so cancelling leaves the earlier one.
    // The hook returns a reference, and the assignment writes through it.
    if (hooks.LastSaveExtension)
        hooks.LastSaveExtension() = pdf ? QStringLiteral(".pdf") : QStringLiteral(".eml");
    hooks.ExportSelectedMessages(this, pdf);
}

void TMailForm::SaveAsTemplateMIClick()
{
    if (!FDB || !FocusedMessage())
        return;
    TMessageList sources(FDB);
    sources.Load(joinIds(selectedIds()));
    TMessageList copies(FDB);
    qint64 lastFolder = 0;
    for (int i = 0; i < sources.Count(); ++i) {
        TMessage *source = sources.Get(i);
        // Each copy goes to its own account's templates, so All Inboxes mixes no accounts.
        TMailAccount *account = FFolderView->Accounts().FindAccount(source->idAccount());
        if (!account || !SavableAsTemplate(account->InProtocol(), source->FullLoaded()))
            continue;
        try {
            // The folder is asked for before its id is read. An id that is still 0 means this
            // account has no templates folder, and the message is skipped while the loop goes on
            // with the others.
            account->CreateTemplatesFolder();
            const qint32 templates = account->GetSpecialFolders(mftTemplates);
            if (templates == 0)
                continue;
            // The copy is added before its text is set because its own id goes into the new
            // Message-ID. Keeping the source's header would give two messages the same identity.
            TMessage *copy = copies.AddNew();
            copy->SetSourceText(ReplaceMessageIdHeader(
                source->SourceFull(), TemplateMessageId(copy->idItem(), source->FromAddress())));
            copy->SetCharSet(source->CharSet());
            copy->SetidAccount(source->idAccount());
            copy->SetidFolder(templates);
            copy->SetStatus(msDraft);
            copy->SetUnread(true);
            copy->StoreNew(false);
            // Set after StoreNew, so a nonzero value means at least one copy was stored. It is the
            // source's folder, not the templates folder, that the reload below is given.
            lastFolder = source->idFolder();
        } catch (const Exception &e) {
            if (ShowErrorBox)
                ShowErrorBox(e.message());
            // The first failure ends the loop, but copies stored before it stay. If the third of
            // five messages fails, two templates exist and the folders are still reloaded for
            // them.
            break;
        }
    }
    if (lastFolder)
        LoadFolders(true, lastFolder);
}

void TMailForm::ZoomResetMIClick()
{
    // Does nothing until both the preview pane and its body view exist.
    if (PreviewPane && PreviewPane->Body())
        PreviewPane->Body()->ZoomReset();
}
