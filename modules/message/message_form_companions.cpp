// The message window's companions: the answering, filing and converting commands, the translation
// bar and the invitation bar over the body, the quick reply under it, the follow-up submenu and the
// tag strip. Each lives in a file of its own; this one makes them and runs them after every body
// display, in the order their texts depend on: the translation bar is reset before the invitation
// bar may put a meeting's details in place of an empty body, and detection reads the body last.

#include "modules/message/message_form.h"

#include "app/core/language.h"
#include "modules/mail/invitation_panel.h"
#include "modules/mail/message_flag_steps.h"
#include "modules/mail/translation_bar.h"

#include <QAction>
#include <QMenu>

void TMessageForm::createCompanions()
{
    createAnswerCommands();
    createFilingCommands();
    createTranslationControls();
    createInvitationControls();
    createQuickReplyControls();
    createFollowUpControls();
    createTagControls();
}

void TMessageForm::CompanionsDisplayed()
{
    translationBeforeDisplay();
    UpdateFollowUpBanner();
    UpdateInvitationPanel();
    quickReplyDisplayed();
    translationDisplayed();
}

void TMessageForm::companionsLanguageChanged()
{
    if (TranslatePan)
        TranslatePan->LanguageChanged();
    if (EventPnl)
        EventPnl->LanguageChanged();
    quickReplyLanguageChanged();
    if (m_followUp) {
        RetextFollowUpMenu(FollowUpMenu());
        if (QAction *button = Action("FollowUpTBI"))
            button->setText(FollowUpMenu()->title());
    }
}
