#pragma once

// A participant added to an event as the tests of meeting notices and calendar mail need one.

#include "items/modules/event.h"
#include "items/modules/participants.h"

inline void AddTestParticipant(TTask &task, const QString &name, const QString &email,
                               TParticipantStatus status, bool sent)
{
    TParticipant *p = task.Participants().AddNew();
    p->SetName(name);
    p->SetEmail(email);
    p->SetStatus(status);
    p->SetInviteSent(sent);
}
