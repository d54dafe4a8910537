#pragma once

// The translation bar's steps that the mail window and the message window share: detection asked
// for after a display, the bar filled from the detected languages or set to its translated state,
// the Translate link (a stored translation, a request, or the question to go online), the never
// link, closing and the settings. Each window tells which message the bar is for, its folder's
// type, the body view that shows it and how it is shown again with its stored translation state.
// UI thread only; the service's answers come back on it.

#include "modules/mail/core/companion_hooks.h"

#include <QPointer>
#include <QString>

#include <functional>
#include <vector>

class QWidget;
class TMessage;
class TMessageBodyView;
class TTranslationBar;

class TTranslationFlow
{
public:
    struct TWindow
    {
        // The window the bar lives in: the context of the service's answers and of the questions.
        QWidget *Owner = nullptr;
        TTranslationBar *Bar = nullptr;
        TMessageBodyView *Body = nullptr;
        // The message whose body is shown; null while none is (the bar's message).
        std::function<TMessage *()> Shown;
        // The high type of the message's folder in its account.
        std::function<int(TMessage &Message)> FolderType;
        // Shows the message again; its translation state was stored before.
        std::function<void()> Redisplay;
    };
    // Wires the bar's links and box to the steps below.
    explicit TTranslationFlow(TWindow Window);

    // The pair whose text the body reads as; empty while the original shows.
    static QString ShownPair(TMessage &Message);
    bool BarApplies(TMessage &Message) const;

    // Before a display: the bar hidden and back in its offering state.
    void BeforeDisplay();
    // After a display of the message: its stored state shown, or its language asked for.
    void Displayed(TMessage &Message);

    // The service's answers for a message id.
    void LangDetectingDone(qint64 idMessage, const QString &Codes);
    void TranslateDone(qint64 idMessage, const QString &Source, const QString &Target, const QString &Text);
    // The bar from the message's detected languages, or in its translated state.
    void LangDetectingDone(TMessage &Message);
    void TranslateDone(TMessage &Message);

    void TranslateBtnClick();
    void TranslateCBChange();
    void TranslateNeverBtnClick();
    void TranslateCloseBtnClick();
    void TranslateSettBtnClick();

private:
    void redisplayLater(qint64 idMessage);

    TWindow m_window;
    QPointer<QWidget> m_owner;
    // A translation was asked for offline and the user went online: the next display translates.
    bool m_translateWhenOnline = false;
    // The message whose language the service is asked for: shown again meanwhile, it is not asked
    // twice.
    qint64 m_detectingId = 0;
    // The service's languages as last asked for.
    std::vector<TTranslateLanguage> m_languages;
};
