#include "app/utils/date_parsing.h"

#include "app/core/datetime_format.h"

#include <QDate>
#include <QDateTime>
#include <QTimeZone>

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>

namespace qrvl {

namespace {

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

bool encodeDate(int year, int month, int day, TDateTime &result)
{
    const QDate date(year, month, day);
    if (year < 1 || year > 9999 || !date.isValid())
        return false;
    result = DateToDateTime(date);
    return true;
}

int expandTwoDigitYear(int year, const TFormatSettings &settings)
{
    if (year >= 100)
        return year;
    if (year > settings.TwoDigitYearCenturyWindow)
        return 1900 + year;
    return year < 0 ? 1900 : 2000 + year;
}

// The next run of digits from pos on, skipping anything else before it; pos ends one character
// past the run. -1 when no digits follow; runs too long for an int read as INT_MAX.
int nextNumber(const QString &text, qsizetype &pos)
{
    while (pos < text.size() && !isDigit(text.at(pos)))
        ++pos;
    const qsizetype start = pos;
    while (pos < text.size() && isDigit(text.at(pos)))
        ++pos;
    const qsizetype length = pos - start;
    ++pos;
    if (length == 0)
        return -1;
    bool ok = false;
    const int value = QStringView(text).mid(start, length).toInt(&ok);
    return ok ? value : INT_MAX;
}

enum class Field { Day, Month, Year };

// The order of day, month and year in a short date format, with the position of each (-1 when the
// format lacks it).
std::array<std::pair<qsizetype, Field>, 3> fieldOrder(const QString &format)
{
    std::array<std::pair<qsizetype, Field>, 3> order{{{format.indexOf(u'd'), Field::Day},
                                                      {format.indexOf(u'M'), Field::Month},
                                                      {format.indexOf(u'y'), Field::Year}}};
    std::sort(order.begin(), order.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    return order;
}

int findMonthName(const QString &text, const QStringList &names)
{
    for (int m = std::min<int>(12, int(names.size())); m >= 1; --m) {
        const QString &name = names.at(m - 1);
        if (!name.isEmpty() && text.contains(name))
            return m;
    }
    return 0;
}

// Numbers and month names read in the order the format gives; keeps `result` when the text does
// not yield a possible date.
TDateTime flexibleParse(const QString &text, const TFormatSettings &settings, TDateTime result)
{
    const QString &format = settings.ShortDateFormat;
    const qsizetype monthAt = format.indexOf(u'M');
    qsizetype monthRun = 0;
    while (monthAt >= 0 && monthAt + monthRun < format.size() && format.at(monthAt + monthRun) == u'M')
        ++monthRun;

    int day = 1, month = 1, year = 1900;
    qsizetype pos = 0;
    for (const auto &[at, field] : fieldOrder(format)) {
        if (at < 0)
            continue;
        switch (field) {
        case Field::Day:
            day = nextNumber(text, pos);
            if (day <= 0)
                return result;
            break;
        case Field::Month:
            if (monthRun <= 2)
                month = nextNumber(text, pos);
            else
                month =
                    findMonthName(text, monthRun == 3 ? settings.ShortMonthNames : settings.LongMonthNames);
            if (month <= 0)
                return result;
            break;
        case Field::Year:
            year = expandTwoDigitYear(nextNumber(text, pos), settings);
            break;
        }
    }
    encodeDate(year, month, day, result);
    return result;
}

// Numbers between date separators in the order of the short date format; two numbers mean the
// current year.
bool separatedNumbers(const QString &text, const TFormatSettings &settings, TDateTime &result)
{
    const QStringList parts = text.trimmed().split(settings.DateSeparator);
    if (parts.size() < 2 || parts.size() > 3)
        return false;
    int numbers[3] = {0, 0, 0};
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const QString part = parts.at(i).trimmed();
        if (part.isEmpty() || part.size() > 4 || !std::all_of(part.begin(), part.end(), isDigit))
            return false;
        numbers[i] = part.toInt();
    }
    int day = 0, month = 0, year = QDate::currentDate().year();
    qsizetype next = 0;
    for (const auto &[at, field] : fieldOrder(settings.ShortDateFormat)) {
        if (at < 0 || (field == Field::Year && parts.size() == 2))
            continue;
        const int n = numbers[next++];
        (field == Field::Day ? day : field == Field::Month ? month : year) = n;
    }
    if (parts.size() == 3)
        year = expandTwoDigitYear(year, settings);
    return encodeDate(year, month, day, result);
}

// "yyyy-MM-dd" or "yyyy/MM/dd" written with every digit, read by hand: the general reader below
// would give the same date, but each of its tries checks the local time zone (a file look-up),
// which made this form - the one card files and most exports use - the slowest to read.
bool isoDigitsDate(const QString &text, TDateTime &result)
{
    if (text.size() != 10)
        return false;
    const QChar separator = text.at(4);
    if ((separator != u'-' && separator != u'/') || text.at(7) != separator)
        return false;
    int fields[3] = {0, 0, 0};
    const int starts[3] = {0, 5, 8}, lengths[3] = {4, 2, 2};
    for (int f = 0; f < 3; ++f)
        for (int i = starts[f]; i < starts[f] + lengths[f]; ++i) {
            if (!isDigit(text.at(i)))
                return false;
            fields[f] = fields[f] * 10 + (text.at(i).unicode() - u'0');
        }
    return encodeDate(fields[0], fields[1], fields[2], result);
}

// "d MMM yyyy" with an English month abbreviation ("7 Mar 1985"), the form dates take in the
// C locale, read by hand for the same reason. Only the exact form: a day without a leading zero,
// a four-digit year not starting with 0, the abbreviation as written; anything else goes to the
// general reader.
bool dayMonthNameYear(const QString &text, TDateTime &result)
{
    static const char16_t names[12][4] = {u"Jan", u"Feb", u"Mar", u"Apr", u"May", u"Jun",
                                          u"Jul", u"Aug", u"Sep", u"Oct", u"Nov", u"Dec"};
    const qsizetype dayDigits = text.size() - 9;
    if ((dayDigits != 1 && dayDigits != 2) || !isDigit(text.at(0)) || text.at(0) == u'0')
        return false;
    int day = text.at(0).unicode() - u'0';
    if (dayDigits == 2) {
        if (!isDigit(text.at(1)))
            return false;
        day = day * 10 + (text.at(1).unicode() - u'0');
    }
    const QStringView rest = QStringView(text).mid(dayDigits);
    if (rest.at(0) != u' ' || rest.at(4) != u' ' || !isDigit(rest.at(5)) || rest.at(5) == u'0')
        return false;
    int year = 0;
    for (qsizetype i = 5; i < 9; ++i) {
        if (!isDigit(rest.at(i)))
            return false;
        year = year * 10 + (rest.at(i).unicode() - u'0');
    }
    const QStringView name = rest.mid(1, 3);
    for (int m = 0; m < 12; ++m)
        if (name == QStringView(names[m], 3))
            return encodeDate(year, m + 1, day, result);
    return false;
}

// Forms the system reads whatever the user's settings: ISO dates and English month names.
bool generalDate(const QString &text, TDateTime &result)
{
    static const char *const formats[] = {
        "yyyy-MM-dd",   "yyyy/MM/dd",        "d MMM yyyy",         "d MMMM yyyy",  "d-MMM-yyyy",
        "MMM d yyyy",   "MMMM d yyyy",       "MMM d, yyyy",        "MMMM d, yyyy", "ddd, d MMM yyyy",
        "d. MMMM yyyy", "dddd, d MMMM yyyy", "dddd, MMMM d, yyyy",
    };
    const QString trimmed = text.trimmed();
    if (isoDigitsDate(trimmed, result) || dayMonthNameYear(trimmed, result))
        return true;
    for (const char *format : formats) {
        const QDate date = QDate::fromString(trimmed, QLatin1String(format));
        if (date.isValid()) {
            result = DateToDateTime(date);
            return true;
        }
    }
    return false;
}

} // namespace

TDateTime TextToDateDefFmt(const QString &text, TDateTime defaultValue, const TFormatSettings &settings)
{
    if (text.isEmpty())
        return defaultValue;
    TDateTime result = defaultValue;
    const TFormatSettings &global = GlobalFormatSettings();
    if (!text.contains(settings.TimeSeparator)) {
        TDateTime quick = 0.0;
        if (separatedNumbers(text, global, quick)) {
            result = quick;
        } else if (generalDate(text, quick)) {
            // Dates after 2173 are mistakes of the general reader, not wanted dates.
            result = quick > 100000 ? 0.0 : quick;
        }
    }
    // A quick result stands only when the text is exactly how the program writes that date: any
    // other text may carry a two-digit year or fields in another order.
    if (result == 0.0 || FormatDateText(DateOf(result), global) != text)
        result = flexibleParse(text, settings, result);
    return result;
}

TDateTime TextToDateDef(const QString &text, TDateTime defaultValue)
{
    return TextToDateDefFmt(text, defaultValue, GlobalFormatSettings());
}

namespace {

// A cursor over one part of an ISO 8601 text that raises with the whole text in the message.
class IsoReader
{
public:
    IsoReader(QStringView part, const QString &whole) : m_part(part), m_whole(whole) {}

    bool atEnd() const { return m_pos >= m_part.size(); }
    QChar peek(qsizetype ahead = 0) const
    {
        return m_pos + ahead < m_part.size() ? m_part[m_pos + ahead] : QChar();
    }
    bool peekIs(QChar c) const { return peek() == c; }
    bool atOffsetSign() const { return peekIs(u'+') || peekIs(u'-'); }
    void skip() { ++m_pos; }

    // Up to maxDigits digits; empty when none stand here.
    QStringView digits(int maxDigits)
    {
        const qsizetype start = m_pos;
        while (m_pos < m_part.size() && m_pos - start < maxDigits && isDigit(m_part[m_pos]))
            ++m_pos;
        return m_part.mid(start, m_pos - start);
    }
    int number(int maxDigits, const char *failure)
    {
        const QStringView run = digits(maxDigits);
        if (run.isEmpty())
            fail(failure);
        return run.toInt();
    }
    void expect(QChar separator, const char *failure)
    {
        if (!peekIs(separator))
            fail(failure);
        skip();
    }
    [[noreturn]] void fail(const char *message) const
    {
        throw EDateTimeException(QString::fromLatin1(message).arg(m_whole));
    }

private:
    QStringView m_part;
    const QString &m_whole;
    qsizetype m_pos = 0;
};

constexpr const char *InvalidDate = "Invalid date string: %1";
constexpr const char *InvalidTime = "Invalid time string: %1";
constexpr const char *InvalidOffset = "Invalid time Offset string: %1";

QDate readIsoDate(QStringView part, const QString &whole)
{
    if (part.startsWith(u'-'))
        part = part.mid(1);
    IsoReader r(part, whole);
    if (part.size() < 4)
        r.fail(InvalidDate);
    const bool extended = part.contains(u'-');
    const int year = r.number(4, InvalidDate);
    int fields[2] = {0, 0};
    // A month or day left off at the end reads as 00, which no date has.
    for (int &field : fields) {
        if (r.atEnd())
            break;
        if (extended)
            r.expect(u'-', InvalidDate);
        field = r.number(2, InvalidDate);
    }
    const QDate date(year, fields[0], fields[1]);
    if (!date.isValid())
        throw EConvertError(QStringLiteral("'%1' is not a valid date").arg(whole));
    return date;
}

} // namespace

TDateTime ParseISO8601Date(const QString &text, bool returnUTC)
{
    const qsizetype t = text.indexOf(u'T');
    const QDate date = readIsoDate(QStringView(text).left(t < 0 ? text.size() : t), text);
    int hour = 0, minute = 0, second = 0, offset = 0;
    qint64 msec = 0;
    if (t >= 0) {
        const QStringView timePart = QStringView(text).mid(t + 1);
        const bool extended = timePart.contains(u':');
        IsoReader r(timePart, text);
        hour = r.number(2, InvalidTime);
        if (!r.atEnd() && !r.atOffsetSign()) {
            if (extended)
                r.expect(u':', InvalidTime);
            minute = r.number(2, InvalidTime);
            if (extended ? r.peekIs(u':') : isDigit(r.peek())) {
                if (extended)
                    r.skip();
                second = r.number(2, InvalidTime);
            }
            if (r.peekIs(u'.')) {
                r.skip();
                const QStringView fraction = r.digits(18);
                if (!fraction.isEmpty())
                    msec = std::llround(QStringLiteral("0.%1").arg(fraction).toDouble() * 1000);
            }
        }
        if (r.atOffsetSign()) {
            const int sign = r.peekIs(u'-') ? -1 : 1;
            r.skip();
            if (!isDigit(r.peek()))
                r.fail(InvalidTime);
            const int hours = r.number(2, InvalidOffset);
            int minutes = 0;
            if (!r.atEnd()) {
                // "+hhmm" is as common in feeds as "+hh:mm".
                if (!isDigit(r.peek()))
                    r.expect(u':', InvalidOffset);
                minutes = r.number(2, InvalidOffset);
            }
            offset = sign * (hours * 60 + minutes);
        }
    }

    // 24:00 and a leap second are valid ISO times that no clock reading holds: add them after.
    const bool nextDay = hour == 24;
    const bool leapSecond = second == 60;
    if (!QTime::isValid(nextDay ? 0 : hour, minute, leapSecond ? 0 : second))
        throw EConvertError(QStringLiteral("'%1' is not a valid time").arg(text));
    const QDateTime utc = QDateTime(date, QTime(nextDay ? 0 : hour, minute, leapSecond ? 0 : second), Qt::UTC)
                              .addDays(nextDay ? 1 : 0)
                              .addMSecs((leapSecond ? 60000 : 0) + msec - offset * qint64(60000));
    return QDateTimeToDateTime(returnUTC ? utc : utc.toTimeZone(QTimeZone::systemTimeZone()));
}

} // namespace qrvl
