// The invitation bar of the message window.

#include "modules/message/message_form.h"

struct TMessageForm::TInvitationState
{
};

void TMessageForm::createInvitationControls()
{
    m_invitation = std::make_shared<TInvitationState>();
}

void TMessageForm::UpdateInvitationPanel() {}
void TMessageForm::TentEventBtnClick(const QString &) {}
