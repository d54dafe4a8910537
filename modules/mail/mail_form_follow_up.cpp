// Follow-up flags of messages: to-dos whose follow-up id is the message, made, re-dated,
// completed, reopened and removed from the follow-up submenus, and the banner over the body.

#include "modules/mail/mail_form.h"

struct TMailForm::TFollowUpState
{
};

void TMailForm::createFollowUpControls()
{
}

void TMailForm::followUpLanguageChanged()
{
}

void TMailForm::UpdateFollowUpBanner()
{
}

void TMailForm::FolTodayCMIClick(int)
{
}

void TMailForm::FollowUpSMIPopup(QMenu *)
{
}

QMenu *TMailForm::FollowUpMenu(bool)
{
    return nullptr;
}
