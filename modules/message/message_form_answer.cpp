// Reply, reply to all, forward and forward as attachment from the message window, and a new
// message to an address of the header.

#include "modules/message/message_form.h"

struct TMessageForm::TAnswerState
{
};

void TMessageForm::createAnswerCommands()
{
    m_answer = std::make_shared<TAnswerState>();
}

void TMessageForm::ReplyMIClick(QAction *) {}
void TMessageForm::AddressButtonDropDown(QToolButton *, int) {}
void TMessageForm::ComposeToAddressButton() {}
