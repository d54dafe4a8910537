/*
 * Cuts single unfolded content lines into name, parameters and value, and converts values between
 * text and TDateTime. Reading starts at splitLine, which finds the cut points for parameters and
 * value alike; splitParams then cuts the list, and the parsers work on the value alone. The
 * parsers for the parts of a value throw EConvertError, which ParseiCalDateTime turns into 0.
 * Writing goes through the Format and Escape functions, which return unfolded text. The zone
 * tables in findZone are the only shared state, held under a mutex.
 */
#include "exchange/importexport/icalendar/ical_lines.h"

#include "app/core/ansi.h"
#include "app/core/datetime_zone.h"
#include "app/core/exception.h"

#include <QByteArray>
#include <QHash>
#include <QStringList>
#include <QTimeZone>

#include <cmath>
#include <mutex>

namespace {

// Where the parameters start (the first ";", when it comes before the first ":") and the ":" that
// ends them: the first one outside double quotes. A quote that never closes falls back to the
// first ":" of the line, as a reader without quoting would cut it.
struct TLineSplit
{
    qsizetype Semicolon = -1;
    qsizetype Colon = -1;
};

// The first colon is stored as the fallback, and the loop replaces it only when it meets one
// outside quotes. For ATTENDEE;CN="Doe: John":mailto:x the first colon lies inside the name, so
// the cut moves on to the one before mailto.
TLineSplit splitLine(const QString &Line)
{
    TLineSplit split;
    const qsizetype colon = Line.indexOf(u':');
    if (colon < 0)
        return split;
    const qsizetype semicolon = Line.indexOf(u';');
    split.Colon = colon;
    if (semicolon < 0 || colon < semicolon)
        return split;
    split.Semicolon = semicolon;
    bool quoted = false;
    for (qsizetype i = semicolon + 1; i < Line.size(); ++i) {
        const QChar c = Line[i];
        if (c == u'"') {
            quoted = !quoted;
        } else if (c == u':' && !quoted) {
            split.Colon = i;
            break;
        }
    }
    return split;
}

// A parameter list cut at every ";" outside double quotes.
QStringList splitParams(const QString &Params)
{
    QStringList parts;
    qsizetype start = 0;
    bool quoted = false;
    for (qsizetype i = 0; i < Params.size(); ++i) {
        const QChar c = Params[i];
        if (c == u'"') {
            quoted = !quoted;
        } else if (c == u';' && !quoted) {
            parts << Params.mid(start, i - start);
            start = i + 1;
        }
    }
    parts << Params.mid(start);
    return parts;
}

// Eq is set on both outcomes, to -1 when the part has no equals sign, so callers use it only after
// a true result.
bool isParamNamed(const QString &Part, const QString &Name, qsizetype &Eq)
{
    Eq = Part.indexOf(u'=');
    return Eq >= 0 && QStringView(Part).left(Eq).compare(Name, Qt::CaseInsensitive) == 0;
}

} // namespace

// Needs no quote handling, because the name ends at the earlier of the first semicolon and first
// colon, before a parameter could open a quote. For item1.tel;TYPE=home:5 the cut gives ITEM1.TEL,
// and dropping the text up to the dot leaves TEL.
QString iCalLineName(const QString &Line)
{
    const qsizetype colon = Line.indexOf(u':');
    if (colon < 0)
        return {};
    const qsizetype semicolon = Line.indexOf(u';');
    const qsizetype end = semicolon >= 0 && semicolon < colon ? semicolon : colon;
    QString name = Line.left(end).toUpper();
    const qsizetype dot = name.indexOf(u'.');
    if (dot >= 0)
        name.remove(0, dot + 1);
    return name;
}

QString iCalLineParams(const QString &Line)
{
    const TLineSplit split = splitLine(Line);
    if (split.Semicolon < 0)
        return {};
    return Line.mid(split.Semicolon + 1, split.Colon - split.Semicolon - 1);
}

QString iCalLineValue(const QString &Line)
{
    const TLineSplit split = splitLine(Line);
    return split.Colon < 0 ? Line : Line.mid(split.Colon + 1);
}

QString iCalParamValue(const QString &Params, const QString &Name)
{
    for (const QString &part : splitParams(Params)) {
        qsizetype eq;
        if (isParamNamed(part, Name, eq))
            return part.mid(eq + 1);
    }
    return {};
}

// Only the first part of that name is replaced, in its place: CN=A;ROLE=CHAIR with ROLE set to X
// becomes CN=A;ROLE=X. A duplicate further on is kept.
QString ReplaceiCalParam(const QString &Params, const QString &Name, const QString &Value)
{
    QStringList parts;
    // splitParams turns an empty list into one empty part, and the joined result would then begin
    // with a stray semicolon.
    if (!Params.isEmpty())
        parts = splitParams(Params);
    const QString replacement = Name + u'=' + Value;
    bool found = false;
    for (QString &part : parts) {
        qsizetype eq;
        if (isParamNamed(part, Name, eq)) {
            part = replacement;
            found = true;
            break;
        }
    }
    if (!found)
        parts << replacement;
    return parts.join(u';');
}

QList<TiCalParam> iCalLineParamList(const QString &Line)
{
    QList<TiCalParam> params;
    const QString list = iCalLineParams(Line);
    if (list.isEmpty())
        return params;
    for (const QString &part : splitParams(list)) {
        const qsizetype eq = part.indexOf(u'=');
        // A part without an equals sign, such as HOME in TEL;HOME:5, is kept as a name with an
        // empty value.
        if (eq < 0)
            params.append({part, QString()});
        else
            params.append({part.left(eq), part.mid(eq + 1).remove(u'"')});
    }
    return params;
}

QString iCalLineParam(const QString &Line, const QString &Name)
{
    for (const TiCalParam &param : iCalLineParamList(Line))
        if (param.Name.compare(Name, Qt::CaseInsensitive) == 0)
            return param.Value;
    return {};
}

bool iCalLineParamIs(const QString &Line, const QString &Name, const QString &Value)
{
    for (const TiCalParam &param : iCalLineParamList(Line))
        if (param.Name.compare(Name, Qt::CaseInsensitive) == 0)
            return param.Value.compare(Value, Qt::CaseInsensitive) == 0;
    return false;
}

// Dropping control characters also removes line breaks, so the value cannot end the line it is
// placed in. Doe; John comes out in quotes, while Doe stays bare unless AlwaysQuote is set.
QString iCalParamText(const QString &Text, bool AlwaysQuote)
{
    QString value;
    value.reserve(Text.size() + 2);
    bool quote = AlwaysQuote;
    for (const QChar c : Text) {
        if (c == u'"' || c.category() == QChar::Other_Control)
            continue;
        if (c == u';' || c == u':' || c == u',')
            quote = true;
        value += c;
    }
    return quote ? u'"' + value + u'"' : value;
}

namespace {

// Digits only: a sign or a blank where a digit belongs is malformed.
int digits(const QString &Text, qsizetype From, qsizetype Count)
{
    if (From + Count > Text.size())
        throw EConvertError(QStringLiteral("'%1' is not a valid date or time").arg(Text));
    int value = 0;
    for (qsizetype i = From; i < From + Count; ++i) {
        const QChar c = Text[i];
        if (c < u'0' || c > u'9')
            throw EConvertError(QStringLiteral("'%1' is not a valid date or time").arg(Text));
        value = value * 10 + (c.unicode() - u'0');
    }
    return value;
}

constexpr qint64 MSecsPerWeek = 7 * qrvl::MSecsPerDay;

} // namespace

// Reads the leading date and ignores what follows, which lets ParseiCalDateTime pass the whole
// date-time text. A dash at index 4 selects the form 2024-05-06, otherwise 20240506 is expected.
// Text shorter than 8 characters gives 0 without an exception.
TDateTime ParseiCalDate(const QString &Text)
{
    if (Text.size() < 8)
        return 0;
    int year, month, day;
    if (Text.indexOf(u'-') == 4) {
        year = digits(Text, 0, 4);
        month = digits(Text, 5, 2);
        day = digits(Text, 8, 2);
    } else {
        year = digits(Text, 0, 4);
        month = digits(Text, 4, 2);
        day = digits(Text, 6, 2);
    }
    // Digits alone do not make a date: 20240230 gets this far and is refused before EncodeDate
    // sees it.
    if (!QDate::isValid(year, month, day))
        throw EConvertError(QStringLiteral("'%1' is not a valid date").arg(Text));
    return qrvl::EncodeDate(year, month, day);
}

// A colon at index 2 selects the form 08:30:00, otherwise 083000 is expected. A trailing Z is
// ignored here, as ParseiCalDateTime deals with it. Fewer than 6 characters give 0, which is
// midnight.
TDateTime ParseiCalTime(const QString &Text)
{
    if (Text.size() < 6)
        return 0;
    int hour = digits(Text, 0, 2);
    int minute, second;
    if (Text.indexOf(u':') == 2) {
        minute = digits(Text, 3, 2);
        second = digits(Text, 6, 2);
    } else {
        minute = digits(Text, 2, 2);
        second = digits(Text, 4, 2);
    }
    if (hour == 24)
        hour = 0;
    // 60 seconds is a leap second in the standard; it has no place in a TDateTime.
    if (hour > 23 || minute > 59 || second > 59)
        throw EConvertError(QStringLiteral("'%1' is not a valid time").arg(Text));
    return qrvl::EncodeTime(hour, minute, second);
}

// Digits collect in number until a unit letter turns them into days. 1DT2H30M adds 1, then 2/24,
// then 30/1440, about 1.104 in all. M means minutes wherever it stands.
TDateTime ParseiCalDuration(const QString &Text)
{
    TDateTime value = 0;
    QString number;
    for (const QChar c : Text) {
        if (c >= u'0' && c <= u'9') {
            number += c;
            continue;
        }
        // Characters beyond ASCII become 0 before the narrowing to char; otherwise U+0144, whose
        // low byte is 0x44, would pass for a D.
        const char designator = char(c.unicode() < 128 ? c.unicode() : 0);
        const bool known = designator == 'D' || designator == 'H' || designator == 'M' || designator == 'S' ||
                           designator == 'W';
        if (known) {
            if (number.isEmpty())
                throw EConvertError(QStringLiteral("'%1' is not a valid duration").arg(Text));
            bool ok = false;
            const double n = number.toDouble(&ok);
            if (!ok)
                throw EConvertError(QStringLiteral("'%1' is not a valid duration").arg(Text));
            switch (designator) {
            case 'D':
                value += n;
                break;
            case 'H':
                value += n / 24;
                break;
            case 'M':
                value += n / 1440;
                break;
            case 'S':
                value += n / 86400;
                break;
            case 'W':
                value += n * 7;
                break;
            }
        }
        // Reached for unit letters and other non-digits alike, so digits before an unknown
        // character are discarded and do not run into the next number.
        number.clear();
    }
    return value;
}

TDateTime ParseiCalDateTime(const QString &Text, bool ConvertUTC)
{
    if (Text.isEmpty())
        return 0;
    try {
        // This test has to come before the search for a T, because a duration may hold one too.
        // -PT15M is parsed from T15M to 15/1440 and negated, giving about -0.0104.
        const qsizetype p = Text.indexOf(u'P');
        if (p >= 0) {
            const TDateTime length = ParseiCalDuration(Text.mid(p + 1));
            return Text.startsWith(u'-') ? -length : length;
        }
        TDateTime value;
        // With a T, date and time of day are added: 20240506T120000 is that day plus 0.5. Without
        // one the length decides between a date and a time.
        const qsizetype t = Text.indexOf(u'T');
        if (t >= 0)
            value = ParseiCalDate(Text) + ParseiCalTime(Text.mid(t + 1));
        else if (Text.size() == 8 || Text.size() == 10)
            value = ParseiCalDate(Text);
        else
            value = ParseiCalTime(Text);
        if (ConvertUTC && Text.contains(u'Z'))
            value = qrvl::UTCToLocalTime(value);
        return value;
    } catch (const EConvertError &) {
        return 0;
    }
}

// The sign is written once in front and the rest works on the magnitude, taking off the largest
// unit first. A value of -0.0625 is 5400000 ms, which leaves 1 hour and 30 minutes, so the text is
// -PT1H30M.
QString FormatiCalDuration(TDateTime Value)
{
    QString text = Value < 0 ? QStringLiteral("-P") : QStringLiteral("P");
    // Whole milliseconds first, so that a value such as 1/24 does not lose its hour to rounding.
    qint64 ms = qint64(std::floor(std::fabs(Value) * double(qrvl::MSecsPerDay) + 0.5));
    const qint64 weeks = ms / MSecsPerWeek;
    ms -= weeks * MSecsPerWeek;
    const qint64 days = ms / qrvl::MSecsPerDay;
    ms -= days * qrvl::MSecsPerDay;
    const qint64 hours = ms / 3600000;
    ms -= hours * 3600000;
    const qint64 minutes = ms / 60000;
    ms -= minutes * 60000;
    const qint64 seconds = (ms + 500) / 1000;
    if (weeks != 0)
        text += QString::number(weeks) + u'W';
    if (days != 0)
        text += QString::number(days) + u'D';
    if (hours != 0 || minutes != 0 || seconds != 0) {
        text += u'T';
        if (hours != 0)
            text += QString::number(hours) + u'H';
        if (minutes != 0)
            text += QString::number(minutes) + u'M';
        if (seconds != 0)
            text += QString::number(seconds) + u'S';
    }
    return text;
}

namespace {

// The value rounded to whole seconds, so that 08:29:59.9996 is written as 08:30:00.
TDateTime wholeSeconds(TDateTime Value)
{
    return std::floor(Value * qrvl::SecondsPerDay + 0.5) / qrvl::SecondsPerDay;
}

QString dateDigits(const QDate &Date)
{
    return QStringLiteral("%1%2%3")
        .arg(Date.year(), 4, 10, QLatin1Char('0'))
        .arg(Date.month(), 2, 10, QLatin1Char('0'))
        .arg(Date.day(), 2, 10, QLatin1Char('0'));
}

} // namespace

bool isiCalDateOnly(TDateTime Value)
{
    if (std::fabs(Value) < 365)
        return false;
    const TDateTime rounded = wholeSeconds(Value);
    return rounded == std::floor(rounded);
}

namespace {

// Drops the fraction of a second, so callers round first; 08:29:59.9996 passed as it is would
// print as 082959.
QString dateTimeDigits(TDateTime Value)
{
    const QTime time = qrvl::TimeOf(Value);
    return dateDigits(qrvl::DateOf(Value)) + u'T' +
           QStringLiteral("%1%2%3")
               .arg(time.hour(), 2, 10, QLatin1Char('0'))
               .arg(time.minute(), 2, 10, QLatin1Char('0'))
               .arg(time.second(), 2, 10, QLatin1Char('0'));
}

} // namespace

// Rounds twice: the inner call fixes the second that is meant, and the outer one lifts a converted
// double that landed a hair below it, which dateTimeDigits would print one second early.
QString formatiCalUtcDateTime(TDateTime Value)
{
    return dateTimeDigits(wholeSeconds(qrvl::LocalTimeToUTC(wholeSeconds(Value)))) + u'Z';
}

// Takes the floor where formatiCalUtcDateTime rounds: the seconds of 12:00:00.9 are written as 00,
// not 01.
QString formatiCalUtcStamp(TDateTime Value)
{
    // The small allowance keeps a value stored on a whole second but held a hair below it in
    // the double on that second; it lies far below the database's tenth of a millisecond.
    const TDateTime second = std::floor(Value * qrvl::SecondsPerDay + 1e-5) / qrvl::SecondsPerDay;
    return dateTimeDigits(wholeSeconds(qrvl::LocalTimeToUTC(second))) + u'Z';
}

QString formatiCalLocalDateTime(TDateTime Value)
{
    return dateTimeDigits(wholeSeconds(Value));
}

QString FormatiCalDateTime(TDateTime Value)
{
    if (std::fabs(Value) < 365)
        return FormatiCalDuration(Value);
    if (!isiCalDateOnly(Value))
        return formatiCalUtcDateTime(Value);
    return dateDigits(qrvl::DateOf(wholeSeconds(Value)));
}

TDateTime iCalLineDateTime(const QString &Line, bool ConvertUTC)
{
    return ParseiCalDateTime(iCalLineValue(Line), ConvertUTC);
}

namespace {

// Zone names from outside files are matched ignoring case over the system's zone ids; the id list
// is read once (it is a directory walk) and each name found is remembered.
QTimeZone findZone(const QString &Name)
{
    // The lock covers both tables for the whole lookup, since any call may fill them. The zone is
    // returned by value and outlives the lock.
    static std::mutex lock;
    static QHash<QString, QByteArray> byLowerName;
    static QHash<QByteArray, QTimeZone> zones;
    const std::lock_guard<std::mutex> guard(lock);
    if (byLowerName.isEmpty()) {
        for (const QByteArray &id : QTimeZone::availableTimeZoneIds())
            byLowerName.insert(QString::fromLatin1(id).toLower(), id);
    }
    auto id = byLowerName.constFind(Name.toLower());
    if (id == byLowerName.cend()) {
        // Some writers name zones by their Windows names ("W. Europe Standard Time").
        const QByteArray iana = QTimeZone::windowsIdToDefaultIanaId(Name.toUtf8());
        // The id found is searched in the same table; when either step finds nothing, the invalid
        // QTimeZone returned makes the caller keep the value as read. Unknown names are not
        // remembered.
        id = byLowerName.constFind(QString::fromLatin1(iana).toLower());
        if (iana.isEmpty() || id == byLowerName.cend())
            return {};
    }
    auto zone = zones.find(id.value());
    if (zone == zones.end())
        zone = zones.insert(id.value(), QTimeZone(id.value()));
    return zone.value();
}

} // namespace

// Parses the text as a clock reading first, then moves it. With a TZID two hours ahead of UTC and
// this computer one hour ahead, 09:00 becomes 07:00 UTC and then 08:00 local time.
TDateTime iCalLineLocalDateTime(const QString &Line)
{
    const QString text = iCalLineValue(Line);
    const TDateTime value = ParseiCalDateTime(text, true);
    // A date has no time to shift, a UTC value names its moment already.
    if (iCalLineParamIs(Line, QStringLiteral("VALUE"), QStringLiteral("DATE")) || text.contains(u'Z'))
        return value;
    const QString name = iCalLineParam(Line, QStringLiteral("TZID")).trimmed();
    // Durations and bare times are lengths and clock readings without a day: no zone applies.
    if (name.isEmpty() || std::fabs(value) < 365)
        return value;
    const QTimeZone zone = findZone(name);
    if (!zone.isValid())
        return value;
    const QDateTime there(qrvl::DateOf(value), qrvl::TimeOf(value), zone);
    if (!there.isValid())
        return value;
    const QDateTime utc = there.toUTC();
    return qrvl::UTCToLocalTime(qrvl::DateTimeFromParts(utc.date(), utc.time()));
}

// Each backslash takes the next character with it, so a doubled backslash before n gives a
// backslash and an n, not a line break. An escaped r vanishes, which makes an escaped r and n
// together one line break.
QString unescapeiCalText(const QString &Value)
{
    QString text;
    text.reserve(Value.size());
    const qsizetype n = Value.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = Value[i];
        if (c != u'\\' || i + 1 == n) {
            text += c; // a lone backslash at the very end stays
            continue;
        }
        const QChar next = Value[++i];
        if (next == u'n' || next == u'N')
            text += QLatin1String("\r\n");
        else if (next != u'r' && next != u'R')
            text += next;
    }
    return text;
}

namespace {

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// RFC 2045: "=XX" is a byte, "=" before a line end or the text's end is a soft break, anything
// else malformed is kept as it stands.
QByteArray decodeQuotedPrintable(const QByteArray &Text)
{
    QByteArray bytes;
    bytes.reserve(Text.size());
    for (qsizetype i = 0; i < Text.size(); ++i) {
        const char c = Text[i];
        if (c != '=') {
            bytes += c;
            continue;
        }
        // Both digits must be present and valid; =C3=A4 gives the two bytes 0xC3 and 0xA4.
        if (i + 2 < Text.size() && hexValue(Text[i + 1]) >= 0 && hexValue(Text[i + 2]) >= 0) {
            bytes += char(hexValue(Text[i + 1]) * 16 + hexValue(Text[i + 2]));
            i += 2;
        } else if (i + 1 == Text.size()) {
            break;
        } else if (Text[i + 1] == '\r' || Text[i + 1] == '\n') {
            ++i;
            if (Text[i] == '\r' && i + 1 < Text.size() && Text[i + 1] == '\n')
                ++i;
        } else {
            bytes += c;
        }
    }
    return bytes;
}

} // namespace

QString iCalLineText(const QString &Line)
{
    // Unescaping runs before the decoding, so a backslash encoded as =5C is plain text and starts
    // no escape.
    const QString text = unescapeiCalText(iCalLineValue(Line));
    if (!iCalLineParamIs(Line, QStringLiteral("ENCODING"), QStringLiteral("QUOTED-PRINTABLE")))
        return text;
    const QByteArray bytes = decodeQuotedPrintable(text.toUtf8());
    return iCalLineParamIs(Line, QStringLiteral("CHARSET"), QStringLiteral("UTF-8"))
               ? QString::fromUtf8(bytes)
               : FromAnsi(bytes);
}

// CR LF, a lone CR and a lone LF each become one escaped n, so after a round trip through
// unescapeiCalText all of them are CR LF. The text a;b is written as a\;b.
QString EscapeiCalText(const QString &Text)
{
    QString escaped;
    escaped.reserve(Text.size() + 8);
    const qsizetype n = Text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = Text[i];
        if (c == u'\r') {
            escaped += QLatin1String("\\n");
            if (i + 1 < n && Text[i + 1] == u'\n')
                ++i;
        } else if (c == u'\n') {
            escaped += QLatin1String("\\n");
        } else {
            // The standard escapes only these in a text; a backslash before a double quote is read
            // as a backslash by other readers (we still read it as the quote older files meant).
            if (c == u',' || c == u';' || c == u'\\')
                escaped += u'\\';
            escaped += c;
        }
    }
    return escaped;
}

QString iCalCharsetParam(const QString &Text)
{
    for (const QChar c : Text)
        if (c.unicode() > 127)
            return QStringLiteral(";CHARSET=UTF-8");
    return {};
}

// The charset is judged on the text before escaping, which is enough because escaping adds only
// ASCII characters. The line is returned unfolded.
QString FormatiCalTextLine(const QString &Name, const QString &Text)
{
    return Name + iCalCharsetParam(Text) + u':' + EscapeiCalText(Text);
}
