#pragma once

// The schema database with the English texts and US date formats active, for the module kinds
// whose captions and dates come from the language tables and the format settings.

#include "tests/common/test_support.h"
#include "tests/items/schema_database.h"

#include "items/modules/recurrence.h"

#include "app/core/datetime_format.h"
#include "app/core/language.h"
#include "app/utils/date_texts.h"

#include <gtest/gtest.h>

#include <QLocale>

#include <initializer_list>
#include <optional>

// The English texts active for a test, as the program shows them; the languages are put back
// after it.
struct ScopedEnglishTexts
{
    ScopedEnglishTexts()
    {
        ResetLanguages();
        ActivateLanguage(
            RegisterLanguageFile(qrvltest::sourceDir() + QStringLiteral("/resources/languages/English.lng")));
    }
    ~ScopedEnglishTexts() { ResetLanguages(); }
};

// The model's today and the date and time formats of the schedule texts, set for a test and put
// back after it: both are program-wide.
class ScopedScheduleClock
{
public:
    explicit ScopedScheduleClock(TDateTime Today)
        : m_environment(RepeatEnvironment()), m_formats(DisplayFormats)
    {
        RepeatEnvironment().Today = [Today] { return Today; };
        DisplayFormats.ShortDateFormat = QStringLiteral("yyyy-MM-dd");
        DisplayFormats.ShortTimeFormat = QStringLiteral("HH:mm");
    }
    ~ScopedScheduleClock()
    {
        DisplayFormats = m_formats;
        RepeatEnvironment() = m_environment;
    }

private:
    TRepeatEnvironment m_environment;
    TDisplayFormats m_formats;
};

class ModuleDatabaseTest : public SchemaDatabaseTest
{
protected:
    void SetUp() override
    {
        SchemaDatabaseTest::SetUp();
        m_texts.emplace();
        m_format = qrvl::GlobalFormatSettings();
        qrvl::GlobalFormatSettings() =
            qrvl::TFormatSettings::FromLocale(QLocale(QLocale::English, QLocale::UnitedStates));
        qrvl::GlobalFormatSettings().ShortDateFormat = QStringLiteral("MM/dd/yyyy");
    }
    void TearDown() override
    {
        qrvl::GlobalFormatSettings() = m_format;
        m_texts.reset();
        SchemaDatabaseTest::TearDown();
    }

private:
    std::optional<ScopedEnglishTexts> m_texts;
    qrvl::TFormatSettings m_format;
};

// Two items of a field kind (contacts, password entries) read alike: each field's plain value
// and tag text, and the subject.
template <typename TItem> void ExpectSameValues(TItem &A, TItem &B, std::initializer_list<qint32> Ids)
{
    for (qint32 id : Ids) {
        EXPECT_EQ(A.GetFieldByID(id), B.GetFieldByID(id)) << id;
        EXPECT_EQ(A.GetFieldByIDHTML(id), B.GetFieldByIDHTML(id)) << id;
    }
    EXPECT_EQ(A.Subject(), B.Subject());
}
