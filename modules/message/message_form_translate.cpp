// The translation bar of the message window.

#include "modules/message/message_form.h"

struct TMessageForm::TTranslationState
{
};

void TMessageForm::createTranslationControls()
{
    m_translation = std::make_shared<TTranslationState>();
}

void TMessageForm::translationBeforeDisplay() {}
void TMessageForm::translationDisplayed() {}
void TMessageForm::LangDetectingDone(qint64, const QString &) {}
void TMessageForm::TranslationDone(qint64, const QString &, const QString &, const QString &) {}
void TMessageForm::TranslateBtnClick() {}
void TMessageForm::TranslateCBChange() {}
void TMessageForm::TranslateNeverBtnClick() {}
void TMessageForm::TranslateCloseBtnClick() {}
void TMessageForm::TranslateSettBtnClick() {}
