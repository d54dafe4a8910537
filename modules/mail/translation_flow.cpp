/*
 * Runs the translation bar around each display of a message: the bar is first reset, then filled
 * from the message's stored state or from an answer to a detection request. Clicks and service
 * answers change the translation state kept in the message, store it and mostly ask the window to
 * show the message again, so the next display sets the bar. Answers arrive through callbacks that
 * carry a message id, and they are matched with the message shown by then, because the user may
 * have moved on. The decisions themselves come from MailTranslate; the code here gathers its
 * inputs and carries out the step it names.
 */
#include "modules/mail/translation_flow.h"

#include "app/start/settings.h"
#include "mail/model/mail_services.h"
#include "mail/model/message.h"
#include "modules/mail/core/translation_logic.h"
#include "modules/mail/message_body_view.h"
#include "modules/mail/translation_bar.h"
#include "ui/common/main_window_services.h"

#include <QComboBox>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

namespace {

// Worked out afresh on each call, so a changed setting counts from the next step on. Without the
// hook an empty default goes in beside the setting.
QString translateTarget()
{
    const auto &hook = MailCompanionHooks().DefaultTranslateLanguage;
    return MailTranslate::TargetLanguageOf(hook ? hook() : QString(), Settings::Mail.TranslationLanguage);
}

// pfEncrypted is a bit's position and not a mask: a value of 2 would test the bit worth 4.
bool translateEncrypted(TMessage &Message)
{
    return Message.PGPFlags() & (1u << pfEncrypted);
}

std::vector<TTranslateLanguage> translateKnownLanguages()
{
    const auto &languages = MailCompanionHooks().TranslateLanguages;
    return languages ? languages() : std::vector<TTranslateLanguage>();
}

} // namespace

// m_owner is made from m_window because Window has been moved from by then; this needs m_window
// declared before m_owner. The connections below capture this and use the owner as context, so
// they end with the window, and the object has to stay at its address until then.
TTranslationFlow::TTranslationFlow(TWindow Window) : m_window(std::move(Window)), m_owner(m_window.Owner)
{
    TTranslationBar *bar = m_window.Bar;
    QWidget *owner = m_window.Owner;
    QObject::connect(bar->TranslateBtn, &QPushButton::clicked, owner, [this] { TranslateBtnClick(); });
    QObject::connect(bar->TranslateCB, &QComboBox::currentIndexChanged, owner,
                     [this] { TranslateCBChange(); });
    QObject::connect(bar->TranslateNeverBtn, &QPushButton::clicked, owner,
                     [this] { TranslateNeverBtnClick(); });
    QObject::connect(bar->TranslateSettBtn, &QPushButton::clicked, owner,
                     [this] { TranslateSettBtnClick(); });
    QObject::connect(bar->TranslateCloseBtn, &QToolButton::clicked, owner,
                     [this] { TranslateCloseBtnClick(); });
}

// With "de" and "en" set and that text stored the result is "de_en". A pair whose text is not
// stored counts as the original.
QString TTranslationFlow::ShownPair(TMessage &Message)
{
    if (Message.CurrTranslationFrom.isEmpty() || Message.CurrTranslationTo.isEmpty() ||
        !Message.HasTranslation(Message.CurrTranslationFrom, Message.CurrTranslationTo))
        return QString();
    return Message.CurrTranslationFrom + u'_' + Message.CurrTranslationTo;
}

bool TTranslationFlow::BarApplies(TMessage &Message) const
{
    return MailTranslate::BarApplies(Settings::Mail.TranslationEnabled, m_window.FolderType(Message),
                                     translateEncrypted(Message));
}

// Has to run ahead of Displayed, which touches the bar only for some steps: a message with nothing
// to offer keeps it hidden as left here.
void TTranslationFlow::BeforeDisplay()
{
    m_window.Bar->hide();
    m_window.Bar->Reset();
    m_window.Bar->SetSettingsAvailable(bool(MailCompanionHooks().OpenTranslationOptions));
}

// Waits for the event loop, since the caller may still be inside a display and a direct call would
// start a second one within it. The id is compared again because another message may be shown when
// the timer fires.
void TTranslationFlow::redisplayLater(qint64 idMessage)
{
    QTimer::singleShot(0, m_window.Owner, [this, idMessage] {
        TMessage *shown = m_window.Shown();
        if (shown && shown->idItem() == idMessage)
            m_window.Redisplay();
    });
}

void TTranslationFlow::Displayed(TMessage &Message)
{
    // The wish to translate is used up by this display whatever step follows, so it can't start a
    // translation at a later message.
    const bool whenOnline = m_translateWhenOnline;
    m_translateWhenOnline = false;
    switch (MailTranslate::DisplayStepFor(Settings::Mail.TranslationEnabled, m_window.FolderType(Message),
                                          translateEncrypted(Message), !ShownPair(Message).isEmpty(),
                                          Message.DetectedLangs)) {
    case MailTranslate::TDisplayStep::None:
        break;
    case MailTranslate::TDisplayStep::ShowTranslated:
        TranslateDone(Message);
        break;
    case MailTranslate::TDisplayStep::ShowDetected:
        LangDetectingDone(Message);
        // Clicks on the user's behalf only if the bar was really offered; a closed bar or a
        // language that doesn't qualify stops it here.
        if (whenOnline && m_window.Bar->isVisible())
            TranslateBtnClick();
        break;
    case MailTranslate::TDisplayStep::Detect: {
        const auto &detect = MailCompanionHooks().DetectLanguage;
        if (!detect || m_detectingId == Message.idItem())
            break;
        const QString plain = Message.BodyText();
        const bool html = m_window.Body->Shown() == TMessageBodyView::TShown::Html;
        const QString text = MailTranslate::DetectionText(
            plain, MailTranslate::BodyTextLength(html, plain, html ? Message.BodyHTML() : QString()));
        if (text.isEmpty())
            break;
        // Set before the call, so that a hook answering at once finds the id and clears it; set
        // afterwards, it would stay and block later requests for this message.
        m_detectingId = Message.idItem();
        // Becomes null when the window is destroyed, so a late answer then touches nothing of this
        // object.
        QPointer<QWidget> guard = m_owner;
        detect(m_window.Owner, text, Message.idItem(), [guard, this](qint64 idMessage, const QString &Codes) {
            if (guard)
                LangDetectingDone(idMessage, Codes);
        });
        break;
    }
    }
}

void TTranslationFlow::LangDetectingDone(qint64 idMessage, const QString &Codes)
{
    // Cleared before the checks, so a dropped or empty answer lets a later display ask again. An
    // answer for message 5 leaves the mark alone if message 7 has been asked for since.
    if (m_detectingId == idMessage)
        m_detectingId = 0;
    TMessage *message = m_window.Shown();
    const QString codes = MailTranslate::CleanCodes(Codes);
    // No shown message counts as id 0. The message is dereferenced only after Use, so AnswerUseFor
    // must not give Use for that case. BarApplies is asked again as the settings may have changed
    // during the wait.
    if (MailTranslate::AnswerUseFor(message ? message->idItem() : 0, idMessage, codes) !=
            MailTranslate::TAnswerUse::Use ||
        !BarApplies(*message))
        return;
    message->DetectedLangs = codes;
    message->StoreTranslations();
    LangDetectingDone(*message);
}

void TTranslationFlow::LangDetectingDone(TMessage &Message)
{
    if (Message.DetectedLangs.isEmpty())
        return;
    m_languages = translateKnownLanguages();
    const QStringList qualifying = MailTranslate::QualifyingLanguages(
        Message.DetectedLangs, translateTarget(), Settings::Mail.TranslationNever, m_languages);
    // The combo is filled even if no language qualifies; that only keeps the bar hidden. The
    // explicit call after it brings the links in line with the new selection, whether or not the
    // combo signalled a change.
    m_window.Bar->SetLanguages(MailTranslate::ComboLanguages(qualifying, m_languages));
    TranslateCBChange();
    m_window.Bar->setVisible(!qualifying.isEmpty() && !Message.TransIsHidden);
}

void TTranslationFlow::TranslateDone(qint64 idMessage, const QString &Source, const QString &Target,
                                     const QString &Text)
{
    TMessage *message = m_window.Shown();
    const MailTranslate::TAnswerUse use =
        MailTranslate::AnswerUseFor(message ? message->idItem() : 0, idMessage, Text);
    // Drop has to be tested first: it covers the case without a message, and the lines below use
    // the pointer.
    if (use == MailTranslate::TAnswerUse::Drop || !BarApplies(*message))
        return;
    // A failed request keeps the original and the offer: nothing is stored.
    if (use == MailTranslate::TAnswerUse::Failed || !MailTranslate::IsLanguageCode(Source) ||
        !MailTranslate::IsLanguageCode(Target)) {
        // Enables the link again, which the request had disabled.
        TranslateCBChange();
        return;
    }
    message->PutTranslation(Source, Target, Text);
    message->StoreTranslations();
    m_window.Redisplay();
}

void TTranslationFlow::TranslateDone(TMessage &Message)
{
    switch (MailTranslate::TranslatedStepFor(Message.CurrTranslationFrom, Message.CurrTranslationTo,
                                             !ShownPair(Message).isEmpty(), translateTarget())) {
    case MailTranslate::TTranslatedStep::None:
        break;
    case MailTranslate::TTranslatedStep::FallBack:
        // Without the pair ShownPair is empty, so the display that follows treats the message as
        // an original.
        Message.CurrTranslationFrom.clear();
        Message.CurrTranslationTo.clear();
        Message.StoreTranslations();
        redisplayLater(Message.idItem());
        break;
    case MailTranslate::TTranslatedStep::ShowTranslated:
        m_languages = translateKnownLanguages();
        m_window.Bar->ShowTranslated(MailTranslate::LanguageName(m_languages, Message.CurrTranslationFrom));
        // Here the link leads back to the original, which needs no service, so it is enabled
        // whatever the request or the combo left.
        m_window.Bar->TranslateBtn->setEnabled(true);
        m_window.Bar->setVisible(!Message.TransIsHidden);
        break;
    }
}

// One link serves both states: it goes back while a translation shows, and otherwise takes a
// stored text before a request is considered.
void TTranslationFlow::TranslateBtnClick()
{
    TMessage *message = m_window.Shown();
    if (!message)
        return;
    TTranslationBar &bar = *m_window.Bar;
    const QString source = bar.SelectedCode();
    const QString target = translateTarget();
    switch (MailTranslate::TranslateActionFor(bar.TranslatedShown(), source,
                                              !source.isEmpty() && message->HasTranslation(source, target),
                                              !MailServices::OfflineMode)) {
    case MailTranslate::TTranslateAction::None:
        break;
    case MailTranslate::TTranslateAction::ShowOriginal:
        // Only the choice of pair is cleared. The translated text is left alone, so a later click
        // can take it as UseStored without a request.
        message->CurrTranslationFrom.clear();
        message->CurrTranslationTo.clear();
        message->StoreTranslations();
        m_window.Redisplay();
        break;
    case MailTranslate::TTranslateAction::UseStored:
        message->CurrTranslationFrom = source;
        message->CurrTranslationTo = target;
        message->StoreTranslations();
        m_window.Redisplay();
        break;
    case MailTranslate::TTranslateAction::Request: {
        const auto &translate = MailCompanionHooks().Translate;
        if (!translate)
            break;
        // The body is sent in the form it is shown in, and the flag tells the service which one
        // that is.
        const bool html = m_window.Body->Shown() == TMessageBodyView::TShown::Html;
        const QString text = html ? message->BodyHTML() : message->BodyText();
        // One request at a time: the link waits for the answer or the next display.
        bar.TranslateBtn->setEnabled(false);
        QPointer<QWidget> guard = m_owner;
        translate(m_window.Owner, text, source, target, html, message->idItem(),
                  [guard, this](qint64 idMessage, const QString &Source, const QString &Target,
                                const QString &Text) {
                      if (guard)
                          TranslateDone(idMessage, Source, Target, Text);
                  });
        break;
    }
    case MailTranslate::TTranslateAction::AskOnline: {
        const auto &checkOnline = MainWindowServices().CheckOnline;
        if (checkOnline && checkOnline(m_window.Owner)) {
            // Set before the redisplay, because Displayed reads and clears it on the way.
            m_translateWhenOnline = true;
            m_window.Redisplay();
        }
        break;
    }
    }
}

void TTranslationFlow::TranslateCBChange()
{
    TTranslationBar &bar = *m_window.Bar;
    bar.UpdateNeverCaption();
    TMessage *message = m_window.Shown();
    const QString source = bar.SelectedCode();
    // Without the service only translations fetched before can be shown.
    bar.TranslateBtn->setEnabled(
        bar.TranslatedShown() ||
        (!source.isEmpty() && (bool(MailCompanionHooks().Translate) ||
                               (message && message->HasTranslation(source, translateTarget())))));
}

void TTranslationFlow::TranslateNeverBtnClick()
{
    const QString code = m_window.Bar->SelectedCode();
    if (code.isEmpty())
        return;
    // The message is not marked as closed, so a later display may bring the bar back for another
    // detected language that still qualifies.
    Settings::Mail.TranslationNever = MailTranslate::NeverListWith(Settings::Mail.TranslationNever, code);
    m_window.Bar->hide();
}

void TTranslationFlow::TranslateCloseBtnClick()
{
    m_window.Bar->hide();
    TMessage *message = m_window.Shown();
    if (!message)
        return;
    // Stored with the message, so both the offer and the translated state stay hidden at its later
    // displays.
    message->TransIsHidden = true;
    message->StoreTranslations();
}

void TTranslationFlow::TranslateSettBtnClick()
{
    const auto &open = MailCompanionHooks().OpenTranslationOptions;
    if (!open)
        return;
    // Nothing is learned here about what the user did in the options, so the message is shown
    // again in any case.
    open(m_window.Owner);
    // A new target language or never-list applies to the shown message at once.
    m_window.Redisplay();
}
