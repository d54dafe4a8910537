#pragma once

// The languages a message may be translated into: a fixed set of 52 service codes, with the
// names the service gives them, their names in every interface language and their writing
// direction. The list starts from the copy of the service's language list kept in the program and
// is refreshed from the service each time a database has been opened.
//
// Readers never hold the list itself: TranslateLanguages and FindTranslateLanguage hand out
// copies, so a refresh may replace the list while a reader still walks what it got. A refresh
// parses into a list of its own and swaps it in on the user-interface thread, and only when it
// holds languages: an answer of another form, an error page or a failed request keeps the list.

#include <QString>
#include <QThread>

#include <functional>
#include <optional>
#include <vector>

class TATLanguage
{
public:
    QString Name;       // English name
    QString Code;       // the service's code, such as "de" or "zh-Hans"
    QString NativeName; // the language's own name
    // Its name in every interface language: "code=name" pairs separated by commas.
    QString LocalNames;
    bool RightToLeft = false;

    // The name in the interface language of that code (letter case ignored); Name when none.
    QString GetLocalName(const QString &Code) const;
};

// The allowed languages of a languages answer (JSON with "translation"), sorted by NativeName;
// empty for an empty text, a text that is no such answer, or one naming no allowed language.
std::vector<TATLanguage> ParseLangsJSon(const QString &JSON);

// A copy of the program-wide list, sorted by NativeName (ordinal comparison). Any thread.
std::vector<TATLanguage> TranslateLanguages();
// Replaces the program-wide list, unless Languages is empty; true when it was replaced.
bool SetTranslateLanguages(std::vector<TATLanguage> Languages);
// Fills the program-wide list from the copy kept in the program (start-up, tests).
void LoadDefaultTranslateLanguages();

// A copy of the language of that code (ASCII letter case ignored), or none.
std::optional<TATLanguage> FindTranslateLanguage(const QString &Code);
// The code proposed for an interface language file: its base name looked up without regard to
// case ("German.lng" gives "de"); "en" when the name is not known.
QString LanguageFileToTranslateCode(const QString &FileName);
// The target language: "TranslationLanguage" of [Mail] when set, else the interface language's.
QString GetDefaultTranslateLanguage();

// Asks the service for its current list and, when the answer holds languages, makes it the
// program-wide list on the user-interface thread. Starts at once and frees itself. OnDone (may be
// empty) runs on the user-interface thread once the refresh is over, true when the list was
// replaced; offline nothing is asked and no call follows.
class TATGetSupportedLanguagesThread : public QThread
{
public:
    using TDoneEvent = std::function<void(bool Replaced)>;
    explicit TATGetSupportedLanguagesThread(TDoneEvent OnDone = {});

protected:
    void run() override;

private:
    TDoneEvent FOnDone;
};

// Starts a refresh when "TranslationEnabled" is on and the program is online (after each opening
// of a database).
void RefreshTranslateLanguages(TATGetSupportedLanguagesThread::TDoneEvent OnDone = {});
