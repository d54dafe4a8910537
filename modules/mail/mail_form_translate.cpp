// The translation bar over the body: the message's language detected in the background, its
// translation fetched, stored with the message and shown in place of the body. The steps are the
// shared translation flow's; this window tells it which message the preview shows.

#include "modules/mail/mail_form.h"

#include "mail/model/message.h"
#include "modules/mail/message_preview_pane.h"
#include "modules/mail/translation_bar.h"
#include "modules/mail/translation_flow.h"

#include <QTimer>

struct TMailForm::TTranslationState
{
    std::unique_ptr<TTranslationFlow> Flow;
    // The message whose body was shown before its stored state was read: shown again at once, its
    // bar left to that display.
    qint64 RedisplayId = 0;
};

void TMailForm::createTranslationControls()
{
    m_translation = std::make_shared<TTranslationState>();
    TranslatePan = new TTranslationBar(this);
    PreviewPane->AddBanner(TranslatePan, 1);
    TranslatePan->hide();
    TTranslationFlow::TWindow window;
    window.Owner = this;
    window.Bar = TranslatePan;
    window.Body = PreviewPane->Body();
    window.Shown = [this]() -> TMessage * {
        TMessage *focused = FocusedMessage();
        return focused && focused->idItem() == PreviewPane->ShownMessageId() ? focused : nullptr;
    };
    window.FolderType = [this](TMessage &Message) {
        return PreviewPane->FolderTypeOf ? PreviewPane->FolderTypeOf(Message) : 0;
    };
    window.Redisplay = [this] { PreviewPane->ShowFocusedMessage(true); };
    m_translation->Flow = std::make_unique<TTranslationFlow>(std::move(window));
}

void TMailForm::translationLanguageChanged()
{
    TranslatePan->LanguageChanged();
}

void TMailForm::translationBeforeDisplay(TMessage *Message)
{
    TTranslationFlow &flow = *m_translation->Flow;
    flow.BeforeDisplay();
    if (!Message)
        return;
    const QString before = TTranslationFlow::ShownPair(*Message);
    if (flow.BarApplies(*Message)) {
        Message->LoadTranslations();
    } else {
        // Without the bar there is no way back from a translation: the original shows (the stored
        // state is kept for when the bar applies again).
        Message->CurrTranslationFrom.clear();
        Message->CurrTranslationTo.clear();
    }
    // The body was read before the stored state: it shows again as that state says.
    if (TTranslationFlow::ShownPair(*Message) != before) {
        const qint64 id = Message->idItem();
        m_translation->RedisplayId = id;
        QTimer::singleShot(0, this, [this, id] {
            if (m_translation->RedisplayId != id)
                return;
            m_translation->RedisplayId = 0;
            TMessage *focused = FocusedMessage();
            if (focused && focused->idItem() == id)
                PreviewPane->ShowFocusedMessage(true);
        });
    } else if (m_translation->RedisplayId != Message->idItem()) {
        m_translation->RedisplayId = 0;
    }
}

void TMailForm::translationDisplayed(TMessage *Message)
{
    if (!Message || m_translation->RedisplayId == Message->idItem())
        return;
    m_translation->Flow->Displayed(*Message);
}

void TMailForm::LangDetectingDone(qint64 idMessage, const QString &Codes)
{
    m_translation->Flow->LangDetectingDone(idMessage, Codes);
}

void TMailForm::LangDetectingDone(TMessage *Message)
{
    if (Message && FocusedMessage())
        m_translation->Flow->LangDetectingDone(*Message);
}

void TMailForm::TranslateDone(qint64 idMessage, const QString &Source, const QString &Target,
                              const QString &Text)
{
    m_translation->Flow->TranslateDone(idMessage, Source, Target, Text);
}

void TMailForm::TranslateDone(TMessage *Message)
{
    if (Message)
        m_translation->Flow->TranslateDone(*Message);
}

void TMailForm::TranslateBtnClick()
{
    m_translation->Flow->TranslateBtnClick();
}

void TMailForm::TranslateCBChange()
{
    m_translation->Flow->TranslateCBChange();
}

void TMailForm::TranslateNeverBtnClick()
{
    m_translation->Flow->TranslateNeverBtnClick();
}

void TMailForm::TranslateCloseBtnClick()
{
    m_translation->Flow->TranslateCloseBtnClick();
}

void TMailForm::TranslateSettBtnClick()
{
    m_translation->Flow->TranslateSettBtnClick();
}
