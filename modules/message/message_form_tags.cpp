// The tag strip of the message window.

#include "modules/message/message_form.h"

#include "mail/model/mail_events.h"
#include "mail/model/message.h"

struct TMessageForm::TTagState
{
};

void TMessageForm::createTagControls()
{
    m_tags = std::make_shared<TTagState>();
}

void TMessageForm::BuildTagsPanel() {}
void TMessageForm::MessageTagsChanged() {}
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
