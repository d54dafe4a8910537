// Filing and converting from the message window: the Move to and Copy to menus, the message made
// into an event, a to-do or a note, and a mail rule made from it.

#include "modules/message/message_form.h"

#include "app/core/exception.h"
#include "app/core/language.h"
#include "mail/engine/new_mail.h"
#include "mail/model/mail_account.h"
#include "mail/model/mail_account_list.h"
#include "mail/model/mail_events.h"
#include "mail/model/mail_folders.h"
#include "mail/model/message.h"
#include "mail/model/message_list.h"
#include "mail/model/spam_filter.h"
#include "modules/mail/mail_module_hooks.h"
#include "modules/mail/message_filing.h"

#include <QAction>
#include <QMenu>
#include <QMessageBox>

namespace {

// Adds the move, copy, convert and rule commands to the message window and carries them out on the
// loaded message. The folder menus are filled when they open: MoveToSMIPopup lists the accounts,
// the two submenu methods fill the levels below, and a chosen folder ends in FolderItemClick,
// which moves or copies. TFilingState holds the menus, their callbacks and one update function
// that refreshes texts and availability. FAccounts supplies the folders throughout, so it is
// loaded again where a folder may be missing from it.
constexpr int filingTxtMoveTo = 6046, filingTxtCopyTo = 6048, filingTxtRuleFromMessage = 19674,
              filingTxtHeaderOnlyNotMoved = 6198;
// Special folders are those of the types Inbox to Spam.
constexpr int filingLastSpecialType = 7;

} // namespace

// Shared by the methods below once createFilingCommands has filled it. The menu callbacks are
// const after setup, and the two menus are watched through QPointer because the window owns them.
struct TMessageForm::TFilingState
{
    std::shared_ptr<const MailFiling::TFolderMenus> Menus;
    QPointer<QMenu> MoveTo;
    QPointer<QMenu> CopyTo;
    // Run once at the end of setup, after each load and when the options menu opens.
    std::function<void()> Update;
};

void TMessageForm::createFilingCommands()
{
    m_filing = std::make_shared<TFilingState>();
    TFilingState &state = *m_filing;
    auto menus = std::make_shared<MailFiling::TFolderMenus>();
    menus->Context = this;
    // A function and not a stored pointer, so that the menus get the account list as it is when
    // they ask for it.
    menus->Accounts = [this] { return FAccounts.get(); };
    menus->Clicked = [this](QAction *Item) { FolderItemClick(Item); };
    // An account's own submenu: its special folders and its top folders but the Gmail ones.
    menus->ListedAtTop = [](TMailFolder &Folder) {
        // Types 0 to 7 are listed wherever they lie in the tree. A folder of type 9 or -1 is
        // listed only if it has no parent and is not a Gmail folder; others are reached through
        // their parent's submenu.
        const int type = Folder.FolderType();
        return (type >= 0 && type <= filingLastSpecialType) ||
               (Folder.idParent() == 0 && !Folder.IsGmailFolder());
    };
    state.Menus = menus;

    const auto submenu = [this](const char *Name) {
        auto *menu = new QMenu(this);
        menu->setObjectName(QLatin1String(Name));
        // Filled on opening, so setup needs no folder query and the menu shows the folders of that
        // moment.
        connect(menu, &QMenu::aboutToShow, this, [this, menu] { MoveToSMIPopup(menu); });
        return menu;
    };
    state.MoveTo = submenu("MoveToSMI");
    state.CopyTo = submenu("CopyToSMI");

    QList<QAction *> converts;
    for (const MailFiling::TConvertEntry &entry : MailFiling::ConvertEntries()) {
        auto *action = new QAction(this);
        action->setObjectName(QLatin1String(entry.Name));
        addAction(action);
        converts << action;
    }
    // The lookups rely on ConvertEntries containing these three names, as the loop above gave the
    // actions their object names from it.
    connect(Action("ConvertToAppointment"), &QAction::triggered, this,
            &TMessageForm::ConvertToAppointmentExecute);
    connect(Action("ConvertToTask"), &QAction::triggered, this, &TMessageForm::ConvertToTaskExecute);
    connect(Action("ConvertToNote"), &QAction::triggered, this, &TMessageForm::ConvertToNoteExecute);
    auto *rule = new QAction(this);
    rule->setObjectName(QStringLiteral("RuleFromMessageMI"));
    addAction(rule);
    connect(rule, &QAction::triggered, this, &TMessageForm::RuleFromMessageMIClick);

    state.Update = [this] {
        const bool stored = FMessage && FidAccount != 0;
        m_filing->MoveTo->menuAction()->setText(LangText(filingTxtMoveTo));
        m_filing->CopyTo->menuAction()->setText(LangText(filingTxtCopyTo));
        m_filing->MoveTo->menuAction()->setEnabled(stored);
        m_filing->CopyTo->menuAction()->setEnabled(stored);
        // A conversion whose module is off or whose editor is not there is not offered.
        for (const MailFiling::TConvertEntry &entry : MailFiling::ConvertEntries()) {
            QAction *action = Action(entry.Name);
            action->setText(LangText(entry.Text));
            action->setVisible(MailFiling::ConvertOffered(entry));
            // Converting needs just a message, while moving, copying and making a rule need one
            // stored in an account.
            action->setEnabled(FMessage != nullptr);
        }
        QAction *rule = Action("RuleFromMessageMI");
        rule->setText(LangText(filingTxtRuleFromMessage));
        rule->setEnabled(stored && bool(MailModuleHooks().ShowMailRuleEditor));
    };

    if (OptionsMenu) {
        // Before the window's own entries (the buttons bar).
        QAction *before = OptionsMenu->actions().value(0);
        // Inserting each item before the same action keeps them in the order written. If the menu
        // is empty, before is null and Qt appends instead.
        OptionsMenu->insertMenu(before, state.MoveTo);
        OptionsMenu->insertMenu(before, state.CopyTo);
        OptionsMenu->insertSeparator(before);
        OptionsMenu->insertActions(before, converts);
        OptionsMenu->insertAction(before, rule);
        OptionsMenu->insertSeparator(before);
        connect(OptionsMenu, &QMenu::aboutToShow, this, [this] { m_filing->Update(); });
    }
    connect(this, &TMessageForm::messageLoaded, this, [this] { m_filing->Update(); });
    // The first run gives the actions their texts, before any message has been loaded.
    state.Update();
}

// The old entries are cleared before the folders are loaded again, so no item built from the
// previous list remains when the account menus are added.
void TMessageForm::MoveToSMIPopup(QMenu *Menu)
{
    MailFiling::ClearMenu(Menu);
    // The folders as they are now, of every account in one query.
    FAccounts->LoadFolders();
    MailFiling::AddAccountMenus(Menu, m_filing->Menus);
}

// Uses the folders MoveToSMIPopup loaded when the outer menu opened and runs no query of its own;
// FolderSubmenuPopup does the same one level down.
void TMessageForm::AccountSubmenuPopup(QMenu *Menu, qint32 idAccount)
{
    MailFiling::FillAccountMenu(Menu, FAccounts->FindAccount(idAccount), m_filing->Menus);
}

void TMessageForm::FolderSubmenuPopup(QMenu *Menu, qint64 idFolder)
{
    MailFiling::FillFolderMenu(Menu, FAccounts->FindFolder(idFolder), m_filing->Menus);
}

// Handles both menus, telling a copy from a move by the item itself. Any failure or refusal
// returns before the acknowledgement and the folder event, so these follow only a completed move
// or copy.
void TMessageForm::FolderItemClick(QAction *Item)
{
    if (!Item || !FMessage || FidAccount == 0)
        return;
    const qint64 idTarget = Item->data().toLongLong();
    // The target comes from the menu item and the source from the message. The folders are loaded
    // again only if either is unknown, and a target that is still missing ends the command.
    if (!FAccounts->FindFolder(idTarget) || !FAccounts->FindFolder(FMessage->idFolder()))
        FAccounts->LoadFolders();
    TMailFolder *target = FAccounts->FindFolder(idTarget);
    if (!target || !target->Account())
        return;
    const qint64 idMessage = FMessage->idItem();
    // Noted before the move, since the folder event afterwards has to name the folder the message
    // came from.
    const qint64 idSource = FMessage->idFolder();
    const bool copy = MailFiling::IsCopyMenuItem(Item);
    try {
        if (copy) {
            // The copy stays local until the folder's next synchronisation.
            TMessageList copies(FDB);
            MailFiling::StoreCopyInFolder(copies, *FMessage, qint32(idTarget));
        } else {
            // Only a move into the same folder is pointless; a copy into it is allowed and makes a
            // second message.
            if (idTarget == idSource)
                return;
            // Into another account's folder it goes as a drop does: that server gets its copy
            // from here, this one's is deleted; no move on this account's server.
            const MailFiling::TMoveResult moved =
                MailFiling::MoveMessagesToFolder(*FDB, *FAccounts, {FMessage}, *target);
            // A message of which only the header is here is left in place and the user is told.
            // Just one message was passed in, so the count in the text is 1.
            if (moved.KeptHeaderOnly > 0) {
                QMessageBox::information(
                    this, windowTitle(),
                    LangText(filingTxtHeaderOnlyNotMoved).replace(QLatin1String("%d"), QStringLiteral("1")));
                return;
            }
            if (moved.Moved.isEmpty())
                return;
            // Moving into the spam folder teaches the filter that the message is spam, and moving
            // elsewhere that it is not. Deleted Items says nothing either way, so it is left out.
            if (target->FolderType() != mftDeletedItems)
                SpamFilterInstance()->ReclassifyMessage(FMessage->MessageID(),
                                                        target->FolderType() == mftSpam);
            // After a move to another account the window has to work with that account's id. The
            // cached list is dropped along with the old id.
            if (target->Account()->idAccount() != FidAccount) {
                FidAccount = target->Account()->idAccount();
                FAccountList.reset();
            }
        }
    } catch (const Exception &e) {
        QMessageBox::warning(this, windowTitle(), e.message());
        return;
    }
    NewMail().AcknowledgeMessages(QString::number(idMessage));
    TMailEvents::Instance().PostFolderChanged(idSource, idTarget);
    // The window stays on the message, wherever it lies now.
    if (!copy)
        LoadMessage();
}

// This and the next two methods differ only in the target kind they pass on. A message that is not
// stored can be converted too.
void TMessageForm::ConvertToAppointmentExecute()
{
    if (FMessage)
        MailFiling::ConvertMessage(*FDB, *FMessage, MailTags::TConvertTarget::Event, false);
}

void TMessageForm::ConvertToTaskExecute()
{
    if (FMessage)
        MailFiling::ConvertMessage(*FDB, *FMessage, MailTags::TConvertTarget::ToDo, false);
}

void TMessageForm::ConvertToNoteExecute()
{
    if (FMessage)
        MailFiling::ConvertMessage(*FDB, *FMessage, MailTags::TConvertTarget::Note, false);
}

void TMessageForm::RuleFromMessageMIClick()
{
    if (!FMessage || FidAccount == 0)
        return;
    // The folders are loaded first if the message's own folder is not known yet, because the rule
    // editor is given the account list along with the message.
    if (!FAccounts->FindFolder(FMessage->idFolder()))
        FAccounts->LoadFolders();
    MailFiling::EditRuleFromMessage(*FDB, *FAccounts, *FMessage, true);
}
