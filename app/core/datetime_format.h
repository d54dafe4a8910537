#pragma once

// The locale's conventions for writing and reading dates, as one record so that parsers and
// formatters can be handed another locale's rules (imports of foreign files) or the program's own.

#include <QChar>
#include <QString>
#include <QStringList>

class QDate;
class QLocale;

namespace qrvl {

struct TFormatSettings
{
    QChar DateSeparator = u'/';
    QChar TimeSeparator = u':';
    // Letters: d, dd (day), ddd, dddd (day name), M, MM (month), MMM, MMMM (month name), yy and
    // yyyy (year); "/" stands for DateSeparator; text in single or double quotes is copied.
    QString ShortDateFormat = QStringLiteral("MM/dd/yyyy");
    QStringList ShortMonthNames; // 12, January first
    QStringList LongMonthNames;
    QStringList ShortDayNames; // 7, Monday first
    QStringList LongDayNames;
    // A two-digit year above this reads as 19yy, else as 20yy.
    int TwoDigitYearCenturyWindow = 50;

    static TFormatSettings FromLocale(const QLocale &locale);
};

// The program-wide settings, taken from the system locale on first use. Changed only on the
// user-interface thread at start-up (or by tests); read from any thread afterwards.
TFormatSettings &GlobalFormatSettings();

// The date written with the settings' short date format.
QString FormatDateText(const QDate &date, const TFormatSettings &settings);

} // namespace qrvl
