// The translation bar of the message window: the mail window's translation flow for the message
// this window shows; showing it again reloads the window, which stores the translation state first.

#include "modules/message/message_form.h"

#include "modules/message/core/message_window_logic.h"

#include "mail/model/message.h"
#include "modules/mail/mail_form.h"
#include "modules/mail/message_body_view.h"
#include "modules/mail/translation_bar.h"
#include "modules/mail/translation_flow.h"

#include <QVBoxLayout>

struct TMessageForm::TTranslationState
{
    std::unique_ptr<TTranslationFlow> Flow;
};

void TMessageForm::createTranslationControls()
{
    m_translation = std::make_shared<TTranslationState>();
    TranslatePan = new TTranslationBar(this);
    TranslatePan->hide();
    BannerLayout->addWidget(TranslatePan);
    TTranslationFlow::TWindow window;
    window.Owner = this;
    window.Bar = TranslatePan;
    window.Body = Body;
    // Only a stored message keeps a translation state.
    window.Shown = [this]() -> TMessage * { return FidAccount != 0 ? FMessage : nullptr; };
    window.FolderType = [this](TMessage &Message) {
        return MessageWindowLogic::CompanionFolderType(
            TMailForm::FolderHighTypeInAccount(Account(), Message.idFolder()));
    };
    window.Redisplay = [this] { LoadMessage(); };
    m_translation->Flow = std::make_unique<TTranslationFlow>(std::move(window));
}

void TMessageForm::translationBeforeDisplay()
{
    TTranslationFlow &flow = *m_translation->Flow;
    flow.BeforeDisplay();
    TMessage *message = FidAccount != 0 ? FMessage : nullptr;
    if (!message || flow.BarApplies(*message) || TTranslationFlow::ShownPair(*message).isEmpty())
        return;
    // Without the bar there is no way back from a translation: the original shows, and the stored
    // state stays for when the bar applies again.
    const QString from = message->CurrTranslationFrom, to = message->CurrTranslationTo;
    message->CurrTranslationFrom.clear();
    message->CurrTranslationTo.clear();
    Body->Reshow();
    message->CurrTranslationFrom = from;
    message->CurrTranslationTo = to;
}

void TMessageForm::translationDisplayed()
{
    if (FMessage && FidAccount != 0)
        m_translation->Flow->Displayed(*FMessage);
}

void TMessageForm::LangDetectingDone(qint64 idMessage, const QString &Codes)
{
    m_translation->Flow->LangDetectingDone(idMessage, Codes);
}

void TMessageForm::TranslationDone(qint64 idMessage, const QString &Source, const QString &Target,
                                   const QString &Text)
{
    m_translation->Flow->TranslateDone(idMessage, Source, Target, Text);
}

void TMessageForm::TranslateBtnClick()
{
    m_translation->Flow->TranslateBtnClick();
}

void TMessageForm::TranslateCBChange()
{
    m_translation->Flow->TranslateCBChange();
}

void TMessageForm::TranslateNeverBtnClick()
{
    m_translation->Flow->TranslateNeverBtnClick();
}

void TMessageForm::TranslateCloseBtnClick()
{
    m_translation->Flow->TranslateCloseBtnClick();
}

void TMessageForm::TranslateSettBtnClick()
{
    m_translation->Flow->TranslateSettBtnClick();
}
