#pragma once

// The schema database with the English texts and US date formats active, for the module kinds
// whose captions and dates come from the language tables and the format settings.

#include "tests/common/test_support.h"
#include "tests/items/schema_database.h"

#include "app/core/datetime_format.h"
#include "app/core/language.h"

#include <QLocale>

class ModuleDatabaseTest : public SchemaDatabaseTest
{
protected:
    void SetUp() override
    {
        SchemaDatabaseTest::SetUp();
        ResetLanguages();
        ActivateLanguage(
            RegisterLanguageFile(qrvltest::sourceDir() + QStringLiteral("/resources/languages/English.lng")));
        m_format = qrvl::GlobalFormatSettings();
        qrvl::GlobalFormatSettings() =
            qrvl::TFormatSettings::FromLocale(QLocale(QLocale::English, QLocale::UnitedStates));
        qrvl::GlobalFormatSettings().ShortDateFormat = QStringLiteral("MM/dd/yyyy");
    }
    void TearDown() override
    {
        qrvl::GlobalFormatSettings() = m_format;
        ResetLanguages();
        SchemaDatabaseTest::TearDown();
    }

private:
    qrvl::TFormatSettings m_format;
};
