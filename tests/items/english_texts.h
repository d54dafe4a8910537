#pragma once

// The English language texts active for as long as the guard lives, for tests that compare texts
// taken from the language tables.

#include "tests/common/test_support.h"

#include "app/core/language.h"

struct EnglishTexts
{
    EnglishTexts()
    {
        ResetLanguages();
        ActivateLanguage(
            RegisterLanguageFile(qrvltest::sourceDir() + QStringLiteral("/resources/languages/English.lng")));
    }
    ~EnglishTexts() { ResetLanguages(); }
    EnglishTexts(const EnglishTexts &) = delete;
    EnglishTexts &operator=(const EnglishTexts &) = delete;
};
