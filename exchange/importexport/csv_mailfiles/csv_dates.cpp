#include "exchange/importexport/csv_mailfiles/csv_dates.h"

#include "app/core/datetime_format.h"
#include "app/utils/date_parsing.h"
#include "exchange/importexport/csv_mailfiles/csv_reader.h"

#include <QLocale>
#include <QRegularExpression>

namespace {

const char *const DatePatterns[] = {"M/d/yyyy", "d/M/yyyy", "yyyy-M-d", "M-d-yyyy", "d-M-yyyy", "d.M.yyyy"};
const char *const TimePatterns[] = {"h:mm tt", "H:mm"};
constexpr int DatePartFields[] = {8553, 8554, 934};
constexpr int DateFields[] = {8553, 8554, 934, 1918, 833, 1901, 931, 932, 935};

bool readTime(const QString &Text, TDateTime &Value)
{
    static const QRegularExpression time(
        QStringLiteral("^(\\d{1,2}):(\\d{1,2})(?::(\\d{1,2}))?\\s*([AaPp][Mm])?$"));
    const QRegularExpressionMatch m = time.match(Text.trimmed());
    if (!m.hasMatch())
        return false;
    int hour = m.captured(1).toInt();
    const int minute = m.captured(2).toInt();
    const int second = m.captured(3).isEmpty() ? 0 : m.captured(3).toInt();
    const QString half = m.captured(4).toLower();
    if (!half.isEmpty()) {
        if (hour < 1 || hour > 12)
            return false;
        hour = hour % 12 + (half == u"pm" ? 12 : 0);
    }
    if (hour > 23 || minute > 59 || second > 59)
        return false;
    Value = qrvl::EncodeTime(hour, minute, second);
    return true;
}

bool readDate(const QString &Text, const QString &DatePattern, TDateTime &Value)
{
    const QChar separator = DatePattern.contains(u'/') ? u'/' : DatePattern.contains(u'-') ? u'-' : u'.';
    const QStringList parts = Text.trimmed().split(separator);
    const QStringList order = DatePattern.split(separator);
    if (parts.size() != 3)
        return false;
    int day = 0, month = 0, year = 0;
    for (int i = 0; i < 3; ++i) {
        bool ok = false;
        const int n = parts[i].toInt(&ok);
        if (!ok || parts[i].size() > 4)
            return false;
        if (order[i].startsWith(u'd'))
            day = n;
        else if (order[i].startsWith(u'M'))
            month = n;
        else
            year = parts[i].size() <= 2 ? (n > 50 ? 1900 + n : 2000 + n) : n;
    }
    if (!QDate(year, month, day).isValid())
        return false;
    Value = qrvl::EncodeDate(year, month, day);
    return true;
}

} // namespace

bool IsDateField(int TextNumber)
{
    return std::find(std::begin(DateFields), std::end(DateFields), TextNumber) != std::end(DateFields);
}

QStringList FillDateFormats(int TextNumber)
{
    QStringList formats;
    if (std::find(std::begin(DatePartFields), std::end(DatePartFields), TextNumber) !=
        std::end(DatePartFields)) {
        for (const char *date : DatePatterns)
            formats << QString::fromLatin1(date);
        return formats;
    }
    if (!IsDateField(TextNumber))
        return formats;
    for (const char *date : DatePatterns)
        for (const char *time : TimePatterns)
            formats << QStringLiteral("%1 %2").arg(QLatin1String(date), QLatin1String(time));
    for (const char *date : DatePatterns)
        for (const char *time : TimePatterns)
            formats << QStringLiteral("%1 %2").arg(QLatin1String(time), QLatin1String(date));
    return formats;
}

TDateTime ParseCSVDateTime(const QString &Text, const QString &Format)
{
    const QString text = Text.trimmed();
    const bool timeFirst = Format.startsWith(u'h') || Format.startsWith(u'H');
    const bool hasTime = Format.contains(u':');
    TDateTime time = 0;
    if (readTime(text, time))
        return time;
    QString datePattern = Format;
    QString datePart = text;
    QString timePart;
    if (hasTime) {
        // The date pattern is the part of the format without blanks and colons.
        for (const QString &piece : Format.split(u' '))
            if (piece.count(u'/') == 2 || piece.count(u'-') == 2 || piece.count(u'.') == 2)
                datePattern = piece;
        const qsizetype blank = timeFirst ? text.lastIndexOf(u' ') : text.indexOf(u' ');
        if (blank > 0) {
            datePart = timeFirst ? text.mid(blank + 1) : text.left(blank);
            timePart = timeFirst ? text.left(blank) : text.mid(blank + 1);
        }
    }
    TDateTime date = 0;
    if (readDate(datePart, datePattern, date)) {
        if (timePart.isEmpty())
            return date;
        if (readTime(timePart, time))
            return date + time;
        return -1;
    }
    if (hasTime)
        return -1;
    qrvl::TFormatSettings settings = qrvl::TFormatSettings::FromLocale(QLocale());
    settings.ShortDateFormat = Format;
    settings.DateSeparator = datePattern.contains(u'/') ? u'/' : datePattern.contains(u'-') ? u'-' : u'.';
    return qrvl::TextToDateDefFmt(text, -1, settings);
}

QString GuessColumnDateFormat(const TCSVTable &Table, int Column, const QStringList &Formats)
{
    for (const QString &format : Formats) {
        bool any = false;
        bool all = true;
        for (size_t r = 0; r < Table.Rows.size() && all; ++r) {
            const QString cell = Table.GetCell(int(r), Column);
            if (cell.isEmpty())
                continue;
            any = true;
            all = ParseCSVDateTime(cell, format) != -1;
        }
        if (any && all)
            return format;
    }
    return {};
}
