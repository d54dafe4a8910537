#pragma once

// The translation bar over a message body: in its offering state it names the language the message
// seems written in (a combo of the service's languages, the detected ones first) with links to
// translate, to never offer that language again and to the settings; in its translated state it
// says what the body was translated from and links back to the original. A close button beside
// them. The owner decides when it shows and answers its links. UI thread only.

#include "modules/mail/core/companion_hooks.h"

#include <QFrame>

#include <vector>

class QComboBox;
class QLabel;
class QPushButton;
class QToolButton;

class TTranslationBar : public QFrame
{
public:
    explicit TTranslationBar(QWidget *Parent = nullptr);

    // The offering state with no languages: the combo and the never link shown, the captions reset.
    void Reset();
    // The combo's items in their order, the first selected; the never link follows it.
    void SetLanguages(const std::vector<TTranslateLanguage> &Languages);
    // The code of the language chosen in the combo; empty without one.
    QString SelectedCode() const;
    // The translated state: the text names the source language, the link goes back.
    void ShowTranslated(const QString &SourceName);
    bool TranslatedShown() const { return m_translated; }
    // The never link reads for the combo's language.
    void UpdateNeverCaption();
    // The settings link is there only while the options can be opened.
    void SetSettingsAvailable(bool Available);
    // The captions in the current user-interface language.
    void LanguageChanged();
    void UpdateColors();

    QWidget *TranslatePB = nullptr;
    QLabel *TranslateLab = nullptr;
    QComboBox *TranslateCB = nullptr;
    QPushButton *TranslateBtn = nullptr;
    QPushButton *TranslateSettBtn = nullptr;
    QPushButton *TranslateNeverBtn = nullptr;
    QToolButton *TranslateCloseBtn = nullptr;
    QFrame *TranslateLinePan = nullptr;

protected:
    void changeEvent(QEvent *Event) override;

private:
    void setCaption(QPushButton *Link, const QString &Text);
    bool m_translated = false;
    int m_look = -1; // the look the colours were made for: 0 light, 1 dark
    QString m_sourceName;
};
