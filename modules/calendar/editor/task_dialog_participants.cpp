#include "modules/calendar/editor/task_dialog.h"

// Participants and invitations: the rows, adding by address or from contacts, attendance and
// status, and the invitation and sending steps around the store.

void TTaskDialog::createParticipants()
{
}

void TTaskDialog::participantsLanguageChanged()
{
}

void TTaskDialog::loadParticipants()
{
}

bool TTaskDialog::invitationStep()
{
    return true;
}

void TTaskDialog::sendingStep()
{
}
