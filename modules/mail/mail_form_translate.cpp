// The translation bar over the body: the message's language detected in the background, its
// translation fetched, stored with the message and shown in place of the body.

#include "modules/mail/mail_form.h"

#include "app/start/settings.h"
#include "mail/model/mail_services.h"
#include "mail/model/message.h"
#include "modules/mail/core/companion_hooks.h"
#include "modules/mail/core/translation_logic.h"
#include "modules/mail/message_body_view.h"
#include "modules/mail/message_preview_pane.h"
#include "modules/mail/translation_bar.h"
#include "ui/common/main_window_services.h"

#include <QComboBox>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

struct TMailForm::TTranslationState
{
    // A translation was asked for offline and the user went online: the next display translates.
    bool FTranslateWhenOnline = false;
    // The message whose body was shown before its stored state was read: shown again at once, its
    // bar left to that display.
    qint64 RedisplayId = 0;
    // The message whose language the service is asked for: shown again meanwhile, it is not asked
    // twice.
    qint64 DetectingId = 0;
    // The service's languages as last asked for.
    std::vector<TTranslateLanguage> Languages;
};

namespace {

QString translateTarget()
{
    const auto &hook = MailCompanionHooks().DefaultTranslateLanguage;
    return MailTranslate::TargetLanguageOf(hook ? hook() : QString(), Settings::Mail.TranslationLanguage);
}

// The pair whose text the body reads as; empty while the original shows.
QString translateShownPair(TMessage &Message)
{
    if (Message.CurrTranslationFrom.isEmpty() || Message.CurrTranslationTo.isEmpty() ||
        !Message.HasTranslation(Message.CurrTranslationFrom, Message.CurrTranslationTo))
        return QString();
    return Message.CurrTranslationFrom + u'_' + Message.CurrTranslationTo;
}

int translateFolderType(TMailForm &Form, TMessage &Message)
{
    return Form.PreviewPane->FolderTypeOf ? Form.PreviewPane->FolderTypeOf(Message) : 0;
}

bool translateEncrypted(TMessage &Message)
{
    return Message.PGPFlags() & (1u << pfEncrypted);
}

bool translateBarApplies(TMailForm &Form, TMessage &Message)
{
    return MailTranslate::BarApplies(Settings::Mail.TranslationEnabled, translateFolderType(Form, Message),
                                     translateEncrypted(Message));
}

} // namespace

void TMailForm::createTranslationControls()
{
    m_translation = std::make_shared<TTranslationState>();
    TranslatePan = new TTranslationBar(this);
    PreviewPane->AddBanner(TranslatePan, 1);
    TranslatePan->hide();
    connect(TranslatePan->TranslateBtn, &QPushButton::clicked, this, [this] { TranslateBtnClick(); });
    connect(TranslatePan->TranslateCB, &QComboBox::currentIndexChanged, this,
            [this] { TranslateCBChange(); });
    connect(TranslatePan->TranslateNeverBtn, &QPushButton::clicked, this,
            [this] { TranslateNeverBtnClick(); });
    connect(TranslatePan->TranslateSettBtn, &QPushButton::clicked, this, [this] { TranslateSettBtnClick(); });
    connect(TranslatePan->TranslateCloseBtn, &QToolButton::clicked, this,
            [this] { TranslateCloseBtnClick(); });
}

void TMailForm::translationLanguageChanged()
{
    TranslatePan->LanguageChanged();
}

void TMailForm::translationBeforeDisplay(TMessage *Message)
{
    TranslatePan->hide();
    TranslatePan->Reset();
    TranslatePan->SetSettingsAvailable(bool(MailCompanionHooks().OpenTranslationOptions));
    if (!Message)
        return;
    const QString before = translateShownPair(*Message);
    if (translateBarApplies(*this, *Message)) {
        Message->LoadTranslations();
    } else {
        // Without the bar there is no way back from a translation: the original shows (the stored
        // state is kept for when the bar applies again).
        Message->CurrTranslationFrom.clear();
        Message->CurrTranslationTo.clear();
    }
    // The body was read before the stored state: it shows again as that state says.
    if (translateShownPair(*Message) != before) {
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
    if (!Message)
        return;
    if (m_translation->RedisplayId == Message->idItem())
        return;
    const bool whenOnline = m_translation->FTranslateWhenOnline;
    m_translation->FTranslateWhenOnline = false;
    switch (MailTranslate::DisplayStepFor(Settings::Mail.TranslationEnabled,
                                          translateFolderType(*this, *Message), translateEncrypted(*Message),
                                          !translateShownPair(*Message).isEmpty(), Message->DetectedLangs)) {
    case MailTranslate::TDisplayStep::None:
        break;
    case MailTranslate::TDisplayStep::ShowTranslated:
        TranslateDone(Message);
        break;
    case MailTranslate::TDisplayStep::ShowDetected:
        LangDetectingDone(Message);
        if (whenOnline && TranslatePan->isVisible())
            TranslateBtnClick();
        break;
    case MailTranslate::TDisplayStep::Detect: {
        const auto &detect = MailCompanionHooks().DetectLanguage;
        if (!detect || m_translation->DetectingId == Message->idItem())
            break;
        const QString plain = Message->BodyText();
        const bool html = PreviewPane->Body()->Shown() == TMessageBodyView::TShown::Html;
        const QString text = MailTranslate::DetectionText(
            plain, MailTranslate::BodyTextLength(html, plain, html ? Message->BodyHTML() : QString()));
        if (text.isEmpty())
            break;
        m_translation->DetectingId = Message->idItem();
        QPointer<TMailForm> guard(this);
        detect(this, text, Message->idItem(), [guard](qint64 idMessage, const QString &Codes) {
            if (guard)
                guard->LangDetectingDone(idMessage, Codes);
        });
        break;
    }
    }
}

void TMailForm::LangDetectingDone(qint64 idMessage, const QString &Codes)
{
    if (m_translation->DetectingId == idMessage)
        m_translation->DetectingId = 0;
    TMessage *message = FocusedMessage();
    const QString codes = MailTranslate::CleanCodes(Codes);
    if (MailTranslate::AnswerUseFor(message ? message->idItem() : 0, idMessage, codes) !=
        MailTranslate::TAnswerUse::Use)
        return;
    if (PreviewPane->ShownMessageId() != idMessage || !translateBarApplies(*this, *message))
        return;
    message->DetectedLangs = codes;
    message->StoreTranslations();
    LangDetectingDone(message);
}

void TMailForm::LangDetectingDone(TMessage *Message)
{
    if (!Message || !FocusedMessage() || Message->DetectedLangs.isEmpty())
        return;
    const auto &languages = MailCompanionHooks().TranslateLanguages;
    m_translation->Languages = languages ? languages() : std::vector<TTranslateLanguage>();
    const QStringList qualifying = MailTranslate::QualifyingLanguages(
        Message->DetectedLangs, translateTarget(), Settings::Mail.TranslationNever, m_translation->Languages);
    TranslatePan->SetLanguages(MailTranslate::ComboLanguages(qualifying, m_translation->Languages));
    TranslateCBChange();
    TranslatePan->setVisible(!qualifying.isEmpty() && !Message->TransIsHidden);
}

void TMailForm::TranslateDone(qint64 idMessage, const QString &Source, const QString &Target,
                              const QString &Text)
{
    TMessage *message = FocusedMessage();
    const MailTranslate::TAnswerUse use =
        MailTranslate::AnswerUseFor(message ? message->idItem() : 0, idMessage, Text);
    if (use == MailTranslate::TAnswerUse::Drop || PreviewPane->ShownMessageId() != idMessage ||
        !translateBarApplies(*this, *message))
        return;
    // A failed request keeps the original and the offer: nothing is stored.
    if (use == MailTranslate::TAnswerUse::Failed || !MailTranslate::IsLanguageCode(Source) ||
        !MailTranslate::IsLanguageCode(Target)) {
        TranslateCBChange();
        return;
    }
    message->PutTranslation(Source, Target, Text);
    message->StoreTranslations();
    PreviewPane->ShowFocusedMessage(true);
}

void TMailForm::TranslateDone(TMessage *Message)
{
    if (!Message)
        return;
    const QString target = translateTarget();
    switch (MailTranslate::TranslatedStepFor(Message->CurrTranslationFrom, Message->CurrTranslationTo,
                                             !translateShownPair(*Message).isEmpty(), target)) {
    case MailTranslate::TTranslatedStep::None:
        break;
    case MailTranslate::TTranslatedStep::FallBack: {
        Message->CurrTranslationFrom.clear();
        Message->CurrTranslationTo.clear();
        Message->StoreTranslations();
        const qint64 id = Message->idItem();
        QTimer::singleShot(0, this, [this, id] {
            TMessage *focused = FocusedMessage();
            if (focused && focused->idItem() == id)
                PreviewPane->ShowFocusedMessage(true);
        });
        break;
    }
    case MailTranslate::TTranslatedStep::ShowTranslated: {
        const auto &languages = MailCompanionHooks().TranslateLanguages;
        m_translation->Languages = languages ? languages() : std::vector<TTranslateLanguage>();
        TranslatePan->ShowTranslated(
            MailTranslate::LanguageName(m_translation->Languages, Message->CurrTranslationFrom));
        TranslatePan->TranslateBtn->setEnabled(true);
        TranslatePan->setVisible(!Message->TransIsHidden);
        break;
    }
    }
}

void TMailForm::TranslateBtnClick()
{
    TMessage *message = FocusedMessage();
    if (!message || message->idItem() != PreviewPane->ShownMessageId())
        return;
    const QString source = TranslatePan->SelectedCode();
    const QString target = translateTarget();
    const bool online = !MailServices::OfflineMode;
    switch (MailTranslate::TranslateActionFor(TranslatePan->TranslatedShown(), source,
                                              !source.isEmpty() && message->HasTranslation(source, target),
                                              online)) {
    case MailTranslate::TTranslateAction::None:
        break;
    case MailTranslate::TTranslateAction::ShowOriginal:
        message->CurrTranslationFrom.clear();
        message->CurrTranslationTo.clear();
        message->StoreTranslations();
        PreviewPane->ShowFocusedMessage(true);
        break;
    case MailTranslate::TTranslateAction::UseStored:
        message->CurrTranslationFrom = source;
        message->CurrTranslationTo = target;
        message->StoreTranslations();
        PreviewPane->ShowFocusedMessage(true);
        break;
    case MailTranslate::TTranslateAction::Request: {
        const auto &translate = MailCompanionHooks().Translate;
        if (!translate)
            break;
        const bool html = PreviewPane->Body()->Shown() == TMessageBodyView::TShown::Html;
        const QString text = html ? message->BodyHTML() : message->BodyText();
        // One request at a time: the link waits for the answer or the next display.
        TranslatePan->TranslateBtn->setEnabled(false);
        QPointer<TMailForm> guard(this);
        translate(
            this, text, source, target, html, message->idItem(),
            [guard](qint64 idMessage, const QString &Source, const QString &Target, const QString &Text) {
                if (guard)
                    guard->TranslateDone(idMessage, Source, Target, Text);
            });
        break;
    }
    case MailTranslate::TTranslateAction::AskOnline: {
        const auto &checkOnline = MainWindowServices().CheckOnline;
        if (checkOnline && checkOnline(this)) {
            m_translation->FTranslateWhenOnline = true;
            PreviewPane->ShowFocusedMessage(true);
        }
        break;
    }
    }
}

void TMailForm::TranslateCBChange()
{
    TranslatePan->UpdateNeverCaption();
    TMessage *message = FocusedMessage();
    const QString source = TranslatePan->SelectedCode();
    // Without the service only translations fetched before can be shown.
    TranslatePan->TranslateBtn->setEnabled(
        TranslatePan->TranslatedShown() ||
        (!source.isEmpty() && (bool(MailCompanionHooks().Translate) ||
                               (message && message->HasTranslation(source, translateTarget())))));
}

void TMailForm::TranslateNeverBtnClick()
{
    const QString code = TranslatePan->SelectedCode();
    if (code.isEmpty())
        return;
    Settings::Mail.TranslationNever = MailTranslate::NeverListWith(Settings::Mail.TranslationNever, code);
    TranslatePan->hide();
}

void TMailForm::TranslateCloseBtnClick()
{
    TranslatePan->hide();
    TMessage *message = FocusedMessage();
    if (!message || message->idItem() != PreviewPane->ShownMessageId())
        return;
    message->TransIsHidden = true;
    message->StoreTranslations();
}

void TMailForm::TranslateSettBtnClick()
{
    const auto &open = MailCompanionHooks().OpenTranslationOptions;
    if (!open)
        return;
    open(this);
    // A new target language or never-list applies to the shown message at once.
    PreviewPane->ShowFocusedMessage(true);
}
