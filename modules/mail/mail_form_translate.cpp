// The translation bar over the body: the message's language detected in the background, its
// translation fetched, stored with the message and shown in place of the body.

#include "modules/mail/mail_form.h"

struct TMailForm::TTranslationState
{
};

void TMailForm::createTranslationControls()
{
}

void TMailForm::translationLanguageChanged()
{
}

void TMailForm::translationBeforeDisplay(TMessage *)
{
}

void TMailForm::translationDisplayed(TMessage *)
{
}

void TMailForm::LangDetectingDone(qint64, const QString &)
{
}

void TMailForm::LangDetectingDone(TMessage *)
{
}

void TMailForm::TranslateDone(qint64, const QString &, const QString &, const QString &)
{
}

void TMailForm::TranslateDone(TMessage *)
{
}

void TMailForm::TranslateBtnClick()
{
}

void TMailForm::TranslateCBChange()
{
}

void TMailForm::TranslateNeverBtnClick()
{
}

void TMailForm::TranslateCloseBtnClick()
{
}

void TMailForm::TranslateSettBtnClick()
{
}
