// The preview's companions: the invitation panel, the translation bar and the follow-up banner
// over the body, the quick reply under it, and the read receipt asked for when a message is read.
// Each lives in a file of its own; this one makes them and runs them after every display, in the
// order their texts depend on: the translation bar is reset before the invitation panel may put a
// meeting's details in place of an empty body, and detection reads the body last.

#include "modules/mail/mail_form.h"

#include "modules/mail/message_preview_pane.h"

void TMailForm::createCompanions()
{
    createInvitationControls();
    createTranslationControls();
    createFollowUpControls();
    createQuickReplyControls();
    createReadReceipts();
    PreviewPane->OnDisplayed = [this] {
        UpdateTagChips();
        TMessage *message = PreviewPane->ShownMessageId() ? FocusedMessage() : nullptr;
        companionsDisplayed(message);
    };
}

void TMailForm::companionsDisplayed(TMessage *Message)
{
    translationBeforeDisplay(Message);
    UpdateFollowUpBanner();
    UpdateInvitationPanel(Message);
    quickReplyDisplayed(Message);
    translationDisplayed(Message);
}

void TMailForm::companionsLanguageChanged()
{
    followUpLanguageChanged();
    invitationLanguageChanged();
    quickReplyLanguageChanged();
    translationLanguageChanged();
}
