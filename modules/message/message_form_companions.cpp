// The message window's companions: the answering, filing and converting commands, the translation
// bar and the invitation bar over the body, the quick reply under it, the follow-up submenu and the
// tag strip. Each lives in a file of its own; this one makes them and runs them after every body
// display, in the order their texts depend on: the translation bar is reset before the invitation
// bar may put a meeting's details in place of an empty body, and detection reads the body last.

#include "modules/message/message_form.h"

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
    // Each companion's own texts follow in its create function's language handler.
}
