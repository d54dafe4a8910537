// The invitation panel over the body: accept, tentative or decline an invitation (the answer goes
// back as an iCalendar reply through the account's Outbox), or apply a reply to one of the user's
// meetings or the organizer's cancellation.

#include "modules/mail/mail_form.h"

struct TMailForm::TInvitationState
{
};

void TMailForm::createInvitationControls()
{
}

void TMailForm::invitationLanguageChanged()
{
}

void TMailForm::UpdateInvitationPanel(TMessage *)
{
}

void TMailForm::TentEventBtnClick(const QString &)
{
}
