#pragma once

// What the translation bar decides without a display: the list of languages never offered, which
// detected languages the bar offers and in what order the combo lists them, what text goes out for
// detection, what a display of a message does with its stored translation state, what the
// Translate link does, and whether a service answer is used. User-interface thread only.

#include "modules/mail/core/companion_hooks.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace MailTranslate {

// ---- the languages never offered ("TranslationNever": codes separated by commas and blanks)

// Whole codes compared without case: "pt-BR" on the list does not hold "pt".
bool NeverListHas(const QString &Never, const QString &Code);
// The list with the code appended (after a comma when not empty); unchanged when it already holds
// it or the code is empty.
QString NeverListWith(const QString &Never, const QString &Code);

// ---- language codes as the service answers them

// A code the bar keeps: letters, digits and "-" only, at most 15 of them (the stored current
// translation joins two codes with "_" in 20 characters).
bool IsLanguageCode(const QString &Code);
// The comma list with blanks trimmed, empty and malformed entries and repeats dropped.
QString CleanCodes(const QString &Codes);

// The known language of the code, compared without case; null when the service does not know it.
const TTranslateLanguage *FindTranslateLanguage(const std::vector<TTranslateLanguage> &Known,
                                                const QString &Code);
// Its shown name; the code itself for an unknown one.
QString LanguageName(const std::vector<TTranslateLanguage> &Known, const QString &Code);

// The detected languages the bar offers, in detected order and spelt as the service knows them:
// not the target, not on the never-list, known to the service.
QStringList QualifyingLanguages(const QString &Detected, const QString &Target, const QString &Never,
                                const std::vector<TTranslateLanguage> &Known);
// The combo's items: the qualifying languages first, then every other known language by name.
std::vector<TTranslateLanguage> ComboLanguages(const QStringList &Qualifying,
                                               const std::vector<TTranslateLanguage> &Known);

// The target language: the service's answer, else the setting, else "en".
QString TargetLanguageOf(const QString &ServiceDefault, const QString &Setting);

// ---- detection

constexpr int DetectLengthLimit = 49000;
constexpr int DetectSampleLength = 10000;
// The length the limit applies to: the plain text for the text view, the text content of the
// HTML for the HTML view.
int BodyTextLength(bool HtmlShown, const QString &PlainText, const QString &HTML);
// The start of the plain text sent for detection; empty when nothing is sent (the body is too long
// or holds no text).
QString DetectionText(const QString &PlainText, int BodyLength);

// ---- a display of a message

enum class TDisplayStep {
    None,           // the bar does not apply
    ShowTranslated, // a current translation: the bar in its translated state
    ShowDetected,   // languages detected before: the bar from them
    Detect,         // nothing known yet: detection starts
};
// The bar and its stored state belong to the message: translation on, no folder of outgoing,
// deleted, draft, template or spam mail, and not encrypted (its text never goes to the service).
bool BarApplies(bool Enabled, int FolderHighType, bool Encrypted);
// HasCurrent: the message holds a current translation and its text.
TDisplayStep DisplayStepFor(bool Enabled, int FolderHighType, bool Encrypted, bool HasCurrent,
                            const QString &Detected);

enum class TTranslatedStep {
    None,           // no current translation
    FallBack,       // made for another target language: the original comes back
    ShowTranslated, // the bar says what it was translated from
};
TTranslatedStep TranslatedStepFor(const QString &CurrFrom, const QString &CurrTo, bool Stored,
                                  const QString &Target);

// ---- the Translate link

enum class TTranslateAction {
    None,         // no language chosen
    ShowOriginal, // the translation shows: back to the original
    UseStored,    // this translation was fetched before: shown again without a request
    Request,      // asked of the service
    AskOnline,    // offline: the user is asked to go online first
};
TTranslateAction TranslateActionFor(bool TranslatedShown, const QString &Source, bool Stored, bool Online);

// ---- answers of the service

enum class TAnswerUse {
    Drop,   // for a message no longer focused
    Failed, // empty: nothing is stored and the bar keeps offering
    Use,
};
TAnswerUse AnswerUseFor(qint64 FocusedId, qint64 AnswerId, const QString &Answer);

} // namespace MailTranslate
