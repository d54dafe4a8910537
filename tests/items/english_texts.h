#pragma once

// The English language texts active for as long as the guard lives, for tests that compare texts
// taken from the language tables. The tables as they were come back afterwards, so a later test of
// the same program sees the language its test main chose.

#include "tests/common/test_support.h"

#include "app/core/language.h"

struct EnglishTexts
{
    EnglishTexts()
        : m_languages(Languages), m_current(CurrentLanguage), m_file(CurrentLanguageFile), m_ids(LanguageTextIDs),
          m_texts(LanguageTexts)
    {
        ResetLanguages();
        ActivateLanguage(
            RegisterLanguageFile(qrvltest::sourceDir() + QStringLiteral("/resources/languages/English.lng")));
    }
    ~EnglishTexts()
    {
        ResetLanguages();
        Languages = m_languages;
        CurrentLanguage = m_current;
        CurrentLanguageFile = m_file;
        LanguageTextIDs = m_ids;
        LanguageTexts = m_texts;
    }
    EnglishTexts(const EnglishTexts &) = delete;
    EnglishTexts &operator=(const EnglishTexts &) = delete;

private:
    std::vector<TLanguage> m_languages;
    int m_current;
    QString m_file;
    QStringList m_ids;
    QStringList m_texts;
};
