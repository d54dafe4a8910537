/*
 * Splits, decodes, escapes and folds iCalendar content lines, and converts dates and alarm
 * triggers to and from their text form. When reading, UnfoldICalLines comes first and the value
 * and parameter functions then work on one whole line. When writing, values are escaped first and
 * FoldICalLine comes last, because it counts the bytes of the finished line. Date-times count in
 * days, so they are rounded to whole seconds before they are taken apart. The functions share no
 * state.
 */
#include "sync/dav/caldav/cd_lines.h"

#include "sync/dav/caldav/cd_item.h"

#include "app/utils/text_utils.h"
#include "exchange/importexport/icalendar/ical_lines.h"

#include <QByteArray>

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

// Works on UTF-8 bytes because one character may span several codes: =C3=A4 has to become two
// bytes before they are read as "ä". An equals sign without two hex digits after it is kept,
// except at the very end.
QString cdlDecodeQuotedPrintable(const QString &text)
{
    const QByteArray in = text.toUtf8();
    QByteArray out;
    out.reserve(in.size());
    for (qsizetype i = 0; i < in.size(); ++i) {
        if (in[i] == '=' && i + 2 < in.size() && HexDigitValue(in[i + 1]) >= 0 &&
            HexDigitValue(in[i + 2]) >= 0) {
            out.append(char(HexDigitValue(in[i + 1]) * 16 + HexDigitValue(in[i + 2])));
            i += 2;
        } else if (in[i] == '=' && i + 1 == in.size()) {
            // a soft line break at the very end
        } else {
            out.append(in[i]);
        }
    }
    return QString::fromUtf8(out);
}

// Whole seconds of a date-time, so that 09:59:59.9996 is written as 10:00:00.
QDateTime cdlWholeSeconds(TDateTime value)
{
    const qint64 seconds = std::llround(value * qrvl::SecondsPerDay);
    // Rounds down for negative values too, so that rest stays within 0 to 86399: -1 second gives
    // day -1 and 23:59:59.
    const qint64 days = seconds >= 0 ? seconds / 86400 : -((-seconds + 86399) / 86400);
    const qint64 rest = seconds - days * 86400;
    const QDate date = QDate::fromJulianDay(qrvl::DateTimeEpochJulianDay + days);
    // UTC has no daylight saving gap, so each clock time comes out as it went in.
    return QDateTime(date, QTime(0, 0).addSecs(int(rest)), Qt::UTC);
}

} // namespace

// The value starts after the first colon outside quotes: ATTENDEE;CN="A: B":mailto:x gives
// mailto:x. A line without a colon is returned whole. Quoted-printable is decoded before the
// backslash escapes, which may themselves be encoded.
QString ICalLineValue(const QString &Line)
{
    QChar quote;
    qsizetype colon = -1;
    for (qsizetype i = 0; i < Line.size(); ++i) {
        const QChar c = Line[i];
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == u'"' || c == u'\'') {
            quote = c;
        } else if (c == u':') {
            colon = i;
            break;
        }
    }
    QString value = colon < 0 ? Line : Line.mid(colon + 1);
    if (iCalParamValue(ICalLineParams(Line), QStringLiteral("ENCODING"))
            .compare(QLatin1StringView("QUOTED-PRINTABLE"), Qt::CaseInsensitive) == 0)
        value = cdlDecodeQuotedPrintable(value);
    return VCardUnescape(value);
}

// A semicolon behind the first colon belongs to the value, so SUMMARY:a;b has no parameters.
QString ICalLineParams(const QString &Line)
{
    const qsizetype semicolon = Line.indexOf(u';');
    const qsizetype colon = Line.indexOf(u':');
    if (semicolon < 0 || (colon >= 0 && colon < semicolon))
        return QString();
    return colon < 0 ? Line.mid(semicolon + 1) : Line.mid(semicolon + 1, colon - semicolon - 1);
}

TDateTime ICalLineRawDateTime(const QString &Line)
{
    return iCalLineDateTime(Line, false);
}

// Adds no zone mark; callers append the Z for UTC.
QString FormatICalDateTime(TDateTime Value)
{
    return cdlWholeSeconds(Value).toString(QStringLiteral("yyyyMMdd'T'HHmmss"));
}

QString FormatICalDate(TDateTime Value)
{
    return cdlWholeSeconds(Value).toString(QStringLiteral("yyyyMMdd"));
}

// CR LF, a lone CR and a lone LF each become one \n. Commas and semicolons stay, so this also
// suits lists and parameters.
QString VCardEscape(const QString &Text)
{
    QString out;
    out.reserve(Text.size() + 8);
    for (qsizetype i = 0; i < Text.size(); ++i) {
        const QChar c = Text[i];
        if (c == u'\\') {
            out += QLatin1StringView("\\\\");
        } else if (c == u'\r') {
            out += QLatin1StringView("\\n");
            if (i + 1 < Text.size() && Text[i + 1] == u'\n')
                ++i;
        } else if (c == u'\n') {
            out += QLatin1StringView("\\n");
        } else {
            out += c;
        }
    }
    return out;
}

// Backslashes are escaped first; done last, that step would double the ones added here. a,b\c
// becomes a\,b\\c.
QString ICalTextEscape(const QString &Text)
{
    QString out = VCardEscape(Text);
    out.replace(u';', QLatin1StringView("\\;"));
    out.replace(u',', QLatin1StringView("\\,"));
    return out;
}

// One pass from the left, so an escaped backslash followed by n stays a backslash and an n. \n
// becomes CR LF, which VCardEscape turns back into a single \n. A lone backslash at the end is
// dropped.
QString VCardUnescape(const QString &Text)
{
    QString out;
    out.reserve(Text.size());
    for (qsizetype i = 0; i < Text.size(); ++i) {
        const QChar c = Text[i];
        if (c != u'\\') {
            out += c;
            continue;
        }
        if (i + 1 >= Text.size())
            break;
        const QChar next = Text[++i];
        if (next == u'n' || next == u'N')
            out += QLatin1StringView("\r\n");
        else
            out += next;
    }
    return out;
}

QString FormatTrigger(int Kind, int Count)
{
    // Widened first, as the absolute value of the smallest int does not fit in an int.
    const qint64 n = std::abs(qint64(Count));
    QString text = Count < 0 ? QStringLiteral("-P") : QStringLiteral("P");
    switch (Kind) {
    case 0:
        return text + u'T' + QString::number(n) + u'M';
    case 1:
        return text + u'T' + QString::number(n) + u'H';
    case 2:
        return text + QString::number(n) + u'D';
    default:
        return text + QString::number(n) + u'W';
    }
}

void ParseTrigger(const QString &Line, TCDReminder &Reminder)
{
    // Whole seconds first: a duration in days as a double does not hold 15 minutes exactly. The
    // largest unit that holds the length exactly keeps it: 90 minutes stay 90 minutes, not an hour.
    const qint64 seconds = std::llround(iCalLineDateTime(Line, false) * qrvl::SecondsPerDay);
    const qint64 size = std::abs(seconds);
    // A length up to the start gives a positive Count: -900 seconds become Kind 0, Count 15.
    // FormatTrigger uses the opposite sign and writes the minus for a negative count.
    const int before = seconds <= 0 ? 1 : -1;
    // The position in this table is the Kind, so the order must match the cases of FormatTrigger.
    // 1209600 seconds divide by the last entry and give Kind 3, Count 2; a length of 0 stays in
    // minutes.
    constexpr qint64 units[] = {60, 3600, 86400, 7 * 86400};
    int kind = 0;
    for (int k = 3; k > 0; --k)
        if (size != 0 && size % units[k] == 0) {
            kind = k;
            break;
        }
    Reminder.Kind = quint8(kind);
    // Seconds below a minute round to the nearest minute: reminders count whole minutes.
    const qint64 count = kind == 0 ? (size + 30) / 60 : size / units[kind];
    Reminder.Count = int(before * std::min<qint64>(count, INT_MAX));
}

QStringList UnfoldICalLines(const QString &Text)
{
    QStringList lines;
    qsizetype start = 0;
    // Runs one step past the end so that a last line without a line break is added too.
    for (qsizetype i = 0; i <= Text.size(); ++i) {
        if (i < Text.size() && Text[i] != u'\r' && Text[i] != u'\n')
            continue;
        const QString line = Text.mid(start, i - start);
        if (!lines.isEmpty() && !line.isEmpty() && (line[0] == u' ' || line[0] == u'\t'))
            lines.last() += QStringView(line).mid(1);
        else
            lines.append(line);
        if (i + 1 < Text.size() && Text[i] == u'\r' && Text[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    // An empty line at the end would otherwise be taken for the calendar's last line when
    // composing.
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// Lines are limited to 75 bytes of UTF-8, so 80 ASCII letters become 75, a break, a space and 5.
// Breaks fall between characters, and a surrogate pair is kept together, since half of one cannot
// be encoded.
QString FoldICalLine(const QString &Line)
{
    QString out;
    int octets = 0;
    int limit = 75;
    for (qsizetype i = 0; i < Line.size(); ++i) {
        const bool pair = Line[i].isHighSurrogate() && i + 1 < Line.size() && Line[i + 1].isLowSurrogate();
        const char32_t code = pair ? QChar::surrogateToUcs4(Line[i], Line[i + 1]) : Line[i].unicode();
        const int size = code < 0x80 ? 1 : code < 0x800 ? 2 : code < 0x10000 ? 3 : 4;
        if (octets + size > limit) {
            out += QLatin1StringView("\r\n ");
            octets = 0;
            limit = 74; // the leading space counts
        }
        out += Line[i];
        if (pair)
            out += Line[++i];
        octets += size;
    }
    return out;
}
