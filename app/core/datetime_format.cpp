/*
 * Takes date conventions from a locale and writes dates by them. FromLocale fills the name lists
 * in the order FormatDateText indexes them, and GlobalFormatSettings keeps one such record for the
 * program. Formatting walks the pattern once, turning quoted text, separators and runs of one
 * letter into output.
 */
#include "app/core/datetime_format.h"

#include <QDate>
#include <QLocale>

namespace qrvl {

namespace {

QString padded(int value, int width)
{
    return QStringLiteral("%1").arg(value, width, 10, QLatin1Char('0'));
}

// An invalid date has month and day of week 0, so index -1 arrives here and gives empty text.
QString nameAt(const QStringList &names, int index)
{
    return index >= 0 && index < names.size() ? names.at(index) : QString();
}

// Takes the first character that is no letter, space or quote: "dd.MM.yy" gives ".".
QChar firstSeparator(const QString &format, QChar fallback)
{
    for (QChar c : format) {
        if (!c.isLetter() && !c.isSpace() && c != u'\'' && c != u'"')
            return c;
    }
    return fallback;
}

} // namespace

TFormatSettings TFormatSettings::FromLocale(const QLocale &locale)
{
    TFormatSettings s;
    s.ShortDateFormat = locale.dateFormat(QLocale::ShortFormat);
    s.DateSeparator = firstSeparator(s.ShortDateFormat, u'/');
    s.TimeSeparator = firstSeparator(locale.timeFormat(QLocale::ShortFormat), u':');
    for (int m = 1; m <= 12; ++m) {
        s.ShortMonthNames << locale.monthName(m, QLocale::ShortFormat);
        s.LongMonthNames << locale.monthName(m, QLocale::LongFormat);
    }
    // Qt numbers days from 1 for Monday, which matches the dayOfWeek() - 1 lookup below.
    for (int d = 1; d <= 7; ++d) {
        s.ShortDayNames << locale.dayName(d, QLocale::ShortFormat);
        s.LongDayNames << locale.dayName(d, QLocale::LongFormat);
    }
    return s;
}

TFormatSettings &GlobalFormatSettings()
{
    static TFormatSettings settings = TFormatSettings::FromLocale(QLocale::system());
    return settings;
}

QString FormatDateText(const QDate &date, const TFormatSettings &settings)
{
    const QString &f = settings.ShortDateFormat;
    QString out;
    for (qsizetype i = 0; i < f.size();) {
        const QChar c = f.at(i);
        if (c == u'\'' || c == u'"') {
            const qsizetype end = f.indexOf(c, i + 1);
            // Without a closing quote, the rest of the pattern is copied as text.
            out += f.mid(i + 1, (end < 0 ? f.size() : end) - i - 1);
            i = end < 0 ? f.size() : end + 1;
            continue;
        }
        if (c == u'/') {
            out += settings.DateSeparator;
            ++i;
            continue;
        }
        if (c != u'd' && c != u'M' && c != u'y') {
            out += c;
            ++i;
            continue;
        }
        // The length of the run picks the form, so "dddd" must be read as one field and not as
        // four.
        qsizetype run = 1;
        while (i + run < f.size() && f.at(i + run) == c)
            ++run;
        i += run;
        // For the 5th, "d" gives "5" and "dd" gives "05"; three letters give the short name, four
        // or more the long one.
        if (c == u'd') {
            if (run <= 2)
                out += padded(date.day(), int(run));
            else
                out +=
                    nameAt(run == 3 ? settings.ShortDayNames : settings.LongDayNames, date.dayOfWeek() - 1);
        } else if (c == u'M') {
            if (run <= 2)
                out += padded(date.month(), int(run));
            else
                out +=
                    nameAt(run == 3 ? settings.ShortMonthNames : settings.LongMonthNames, date.month() - 1);
        } else {
            // 2005 becomes "05" for one or two letters and "2005" for more.
            out += run <= 2 ? padded(date.year() % 100, 2) : padded(date.year(), 4);
        }
    }
    return out;
}

} // namespace qrvl
