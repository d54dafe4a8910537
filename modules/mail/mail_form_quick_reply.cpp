// The quick reply under the preview: an answer typed for the focused message, kept per message
// while the program runs, handed to the composer, which sends a reply at once.

#include "modules/mail/mail_form.h"

struct TMailForm::TQuickReplyState
{
};

void TMailForm::createQuickReplyControls()
{
}

void TMailForm::quickReplyLanguageChanged()
{
}

void TMailForm::quickReplyDisplayed(TMessage *)
{
}

void TMailForm::FillQuickReplySenders()
{
}

void TMailForm::QRSendBtnClick()
{
}

void TMailForm::StoreQuickReplyDraft()
{
}

void TMailForm::ViewQuickRelpyExecute()
{
}
