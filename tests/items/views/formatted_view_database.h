#pragma once

// The view database with fixed display formats (US dates "MM/dd/yyyy", 24-hour times without
// seconds, English day names), so that cell texts can be written out in the tests.

#include "tests/items/views/view_database.h"

#include "app/utils/date_texts.h"

#include <QLocale>

class FormattedViewDatabaseTest : public ViewDatabaseTest
{
protected:
    void SetUp() override
    {
        ViewDatabaseTest::SetUp();
        m_formats = DisplayFormats;
        m_locale = QLocale();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        DisplayFormats = TDisplayFormats();
        DisplayFormats.ShortDateFormat = QStringLiteral("MM/dd/yyyy");
        DisplayFormats.ShortTimeFormat = QStringLiteral("HH:mm");
        DisplayFormats.TimeFormat = QStringLiteral("HH:mm");
    }
    void TearDown() override
    {
        DisplayFormats = m_formats;
        QLocale::setDefault(m_locale);
        ViewDatabaseTest::TearDown();
    }

private:
    TDisplayFormats m_formats;
    QLocale m_locale;
};
