// Filing and converting from the message window: the Move to and Copy to menus, the message made
// into an event, a to-do or a note, and a mail rule made from it.

#include "modules/message/message_form.h"

struct TMessageForm::TFilingState
{
};

void TMessageForm::createFilingCommands()
{
    m_filing = std::make_shared<TFilingState>();
}

void TMessageForm::MoveToSMIPopup(QMenu *) {}
void TMessageForm::AccountSubmenuPopup(QMenu *, qint32) {}
void TMessageForm::FolderSubmenuPopup(QMenu *, qint64) {}
void TMessageForm::FolderItemClick(QAction *) {}
void TMessageForm::ConvertToAppointmentExecute() {}
void TMessageForm::ConvertToTaskExecute() {}
void TMessageForm::ConvertToNoteExecute() {}
void TMessageForm::RuleFromMessageMIClick() {}
