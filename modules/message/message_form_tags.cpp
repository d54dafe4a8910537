// The tag strip of the message window: the shown message's tags beside the subject, their
// explorer, chooser and remove buttons, and the changes written back to the database and the server.

#include "modules/message/message_form.h"

#include "mail/model/mail_events.h"
#include "mail/model/message.h"
#include "mail/model/message_list.h"
#include "modules/mail/mail_module_hooks.h"
#include "modules/mail/message_flag_steps.h"
#include "modules/mail/preview_header_panel.h"
#include "modules/message/message_header_panel.h"

#include <QToolButton>

struct TMessageForm::TTagState
{
};

void TMessageForm::createTagControls()
{
    m_tags = std::make_shared<TTagState>();
    // However the shown message's tags change, the change is written back.
    FMessages->OnTagsChange = [this](TQRVLItem *Item) {
        if (Item && Item == FMessage)
            MessageTagsChanged();
    };
    // The tag windows' hooks may come after the window: each load looks again.
    connect(this, &TMessageForm::messageLoaded, this, &TMessageForm::BuildTagsPanel);
}

void TMessageForm::BuildTagsPanel()
{
    // A button whose window is not there is shown disabled: its action stays unset. An action is
    // set or unset only on a change: the remove and add buttons run theirs while they rebuild.
    const bool stored = FMessage && FidAccount != 0 && !FRegistryKey.isEmpty();
    const bool explorer = stored && bool(MailModuleHooks().OpenTagExplorer);
    if (bool(AllHeadersPan->TagClick) != explorer)
        AllHeadersPan->TagClick =
            !explorer ? std::function<void(const QString &)>() : [this](const QString &Tag) {
                if (FMessage && MailModuleHooks().OpenTagExplorer)
                    MailModuleHooks().OpenTagExplorer(MessageTagsForPicker(*FMessage), Tag);
            };
    if (bool(AllHeadersPan->RemoveTagClick) != stored)
        AllHeadersPan->RemoveTagClick =
            !stored ? std::function<void(const QString &)>() : [this](const QString &Tag) {
                if (!FMessage)
                    return;
                FMessage->RemoveTag(Tag);
            };
    const bool chooser = stored && bool(MailModuleHooks().ChooseTags);
    if (bool(AllHeadersPan->EditTagsAtCursor) != chooser)
        AllHeadersPan->EditTagsAtCursor = !chooser ? std::function<void()>() : [this] {
            QToolButton *add = AllHeadersPan->TagsPnl->AddButton();
            if (FMessage)
                ChooseMessageTagsAt(this, add->mapToGlobal(QPoint(0, add->height())), *FMessage);
        };
    AllHeadersPan->ShowTags(MessageTagChips(FMessage));
}

void TMessageForm::MessageTagsChanged()
{
    if (!FMessage || FRegistryKey.isEmpty())
        return;
    FMessage->Store(false);
    if (TMailAccount *account = Account())
        QueueMessageTagFlags(*account, *FMessage);
    TMailEvents::Instance().PostFolderChanged(FMessage->idFolder(), 0);
    BuildTagsPanel();
}

void TMessageForm::AttachmentsDeleted()
{
    // The stored message's size follows its attachments; the mail window's list shows it.
    if (FMessage && !FRegistryKey.isEmpty()) {
        FMessage->UpdateSize();
        FMessage->Store(false);
        TMailEvents::Instance().PostFolderChanged(FMessage->idFolder(), 0);
    }
    LoadMessage();
}
