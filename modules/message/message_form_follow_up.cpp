// The follow-up submenu of the message window.

#include "modules/message/message_form.h"

#include <QMenu>

struct TMessageForm::TFollowUpState
{
    QMenu *Menu = nullptr;
};

void TMessageForm::createFollowUpControls()
{
    m_followUp = std::make_shared<TFollowUpState>();
}

QMenu *TMessageForm::FollowUpMenu()
{
    return m_followUp->Menu;
}
void TMessageForm::FollowUpSMIPopup() {}
void TMessageForm::FolTodayCMIClick(int) {}
