// The quick reply under the message window's body.

#include "modules/message/message_form.h"

struct TMessageForm::TQuickReplyState
{
};

void TMessageForm::createQuickReplyControls()
{
    m_quickReply = std::make_shared<TQuickReplyState>();
}

void TMessageForm::quickReplyDisplayed() {}
void TMessageForm::FillQuickReplySenders() {}
void TMessageForm::QRSendBtnClick() {}
void TMessageForm::ViewQuickReplyExecute() {}
bool TMessageForm::ViewQuickReplyUpdate()
{
    return false;
}
void TMessageForm::StoreQuickReplyDraft() {}
