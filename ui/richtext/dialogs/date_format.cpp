/*
 * Writes a moment by a stored format and translates formats between three notations: Qt's, the
 * stored one and the one the user edits. DateFormatLocale runs a locale's Qt formats through
 * StoredFormatFromQt, and formatInto calls itself with the results when it meets a shorthand such
 * as ddddd or c. The letter m is ambiguous, month or minute: the formatter decides by the letter
 * before it, DateFormatToDisplay by its distance from an hour or minute, while n stands for
 * minutes in both. No changing state is shared between calls; the locale data is passed in.
 */
#include "ui/richtext/dialogs/date_format.h"

namespace {

// Case is ignored, so "Mmm" is a run of 3. The index i must be valid, and the result is at least
// 1.
int runLength(const QString &s, int i)
{
    int n = 1;
    while (i + n < s.size() && s[i + n].toLower() == s[i].toLower())
        ++n;
    return n;
}

bool startsWithCI(const QString &s, int i, QLatin1StringView word)
{
    return s.mid(i, word.size()).compare(word, Qt::CaseInsensitive) == 0;
}

// The digits are a minimum width: 5 with 2 digits gives 05, and 12 with 1 digit stays 12.
QString number(int value, int digits)
{
    return QStringLiteral("%1").arg(value, digits, 10, QLatin1Char('0'));
}

// Quoted text, letters and spaces are passed over: "d. MMMM yyyy" gives the dot. The fallback
// serves a format without a separator.
QChar firstSeparator(const QString &QtFormat, QChar Fallback)
{
    bool quoted = false;
    for (QChar ch : QtFormat) {
        if (ch == u'\'')
            quoted = !quoted;
        else if (!quoted && !ch.isLetter() && !ch.isSpace())
            return ch;
    }
    return Fallback;
}

// Whether an am/pm marker follows position i before the next hour letter (12-hour clock).
bool twelveHourFrom(const QString &f, int i)
{
    bool quoted = false;
    for (; i < f.size(); ++i) {
        const QChar ch = f[i];
        if (ch == u'\'' || ch == u'"') {
            quoted = !quoted;
            continue;
        }
        if (quoted)
            continue;
        if (ch.toLower() == u'h')
            return false;
        if (startsWithCI(f, i, QLatin1StringView("am/pm")) || startsWithCI(f, i, QLatin1StringView("a/p")) ||
            startsWithCI(f, i, QLatin1StringView("ampm")))
            return true;
    }
    return false;
}

// The depth counts nested shorthands. At depth 0 and 1 a shorthand is expanded; at depth 2 it is
// dropped, so a locale format that contained its own shorthand could not recurse without end.
void formatInto(QString &out, const QString &f, const QDateTime &m, const TDateFormatLocale &L, int depth)
{
    const QDate date = m.date();
    const QTime time = m.time();
    QChar lastToken;
    int i = 0;
    while (i < f.size()) {
        const QChar ch = f[i];
        if (ch == u'\'' || ch == u'"') {
            const int end = f.indexOf(ch, i + 1);
            // Without a closing quote, the rest of the format is literal text.
            out += f.mid(i + 1, end < 0 ? -1 : end - i - 1);
            i = end < 0 ? f.size() : end + 1;
            continue;
        }
        QChar token = ch.toUpper();
        if (token.isLetter() && token.unicode() < 128) {
            // Quotes and separators leave lastToken alone, so in "yyyy/mm/dd hh:mm" the first mm
            // follows Y and is the month, while the second follows H and becomes minutes. After
            // that lastToken is N, so a further run of m would be the month again.
            if (token == u'M' && lastToken == u'H')
                token = u'N';
            lastToken = token;
        }
        const int n = runLength(f, i);
        switch (token.unicode()) {
        case 'Y':
            out += n <= 2 ? number(date.year() % 100, 2) : QString::number(date.year());
            i += n;
            break;
        case 'M':
            out += n <= 2   ? number(date.month(), n)
                   : n == 3 ? L.Locale.monthName(date.month(), QLocale::ShortFormat)
                            : L.Locale.monthName(date.month(), QLocale::LongFormat);
            i += n;
            break;
        case 'D': {
            const int k = std::min(n, 6);
            if (k <= 2)
                out += number(date.day(), k);
            else if (k == 3)
                out += L.Locale.dayName(date.dayOfWeek(), QLocale::ShortFormat);
            else if (k == 4)
                out += L.Locale.dayName(date.dayOfWeek(), QLocale::LongFormat);
            else if (depth < 2)
                formatInto(out, k == 5 ? L.ShortDate : L.LongDate, m, L, depth + 1);
            i += n;
            break;
        }
        case 'H': {
            int h = time.hour();
            // The search starts behind the hour run, since the run's own letters would end it at
            // once.
            if (twelveHourFrom(f, i + n)) {
                h %= 12;
                if (h == 0)
                    h = 12;
            }
            out += number(h, std::min(n, 2));
            i += n;
            break;
        }
        case 'N':
            out += number(time.minute(), std::min(n, 2));
            i += n;
            break;
        case 'S':
            out += number(time.second(), std::min(n, 2));
            i += n;
            break;
        case 'Z':
            // 7 milliseconds show as 007 for zzz and as 7 for z or zz. A run takes at most 3
            // letters, so a fourth z starts a new token.
            out += number(time.msec(), n >= 3 ? 3 : 1);
            i += std::min(n, 3);
            break;
        case 'T':
            if (depth < 2)
                formatInto(out, n == 1 ? L.ShortTime : L.LongTime, m, L, depth + 1);
            i += std::min(n, 2);
            break;
        case 'C':
            if (depth < 2) {
                formatInto(out, L.ShortDate, m, L, depth + 1);
                // Exactly midnight is taken as a date without a time, so c then shows the date
                // alone.
                if (time != QTime(0, 0)) {
                    out += u' ';
                    formatInto(out, L.LongTime, m, L, depth + 1);
                }
            }
            i += 1;
            break;
        case 'A': {
            const bool pm = time.hour() >= 12;
            if (startsWithCI(f, i, QLatin1StringView("am/pm"))) {
                // The case of the letters written decides the case shown.
                out += pm ? f.mid(i + 3, 2) : f.mid(i, 2);
                i += 5;
            } else if (startsWithCI(f, i, QLatin1StringView("a/p"))) {
                out += pm ? f[i + 2] : f[i];
                i += 3;
            } else if (startsWithCI(f, i, QLatin1StringView("ampm"))) {
                out += pm ? L.Locale.pmText() : L.Locale.amText();
                i += 4;
            } else {
                out += ch;
                i += 1;
            }
            break;
        }
        case '/':
            out += L.DateSeparator;
            ++i;
            break;
        case ':':
            out += L.TimeSeparator;
            ++i;
            break;
        default:
            out += ch;
            ++i;
            break;
        }
    }
}

} // namespace

// Qt tells months from minutes by case, the stored syntax by letter: "d MMMM yyyy HH:mm" becomes
// "d mmmm yyyy hh:nn". Letters without a stored meaning are quoted so that the formatter copies
// them.
QString StoredFormatFromQt(const QString &Q)
{
    QString out;
    int i = 0;
    while (i < Q.size()) {
        const QChar ch = Q[i];
        if (ch == u'\'') {
            // Quoted text; '' is a quote character.
            int end = i + 1;
            QString text;
            while (end < Q.size()) {
                if (Q[end] == u'\'') {
                    if (end + 1 < Q.size() && Q[end + 1] == u'\'') {
                        text += u'\'';
                        end += 2;
                        continue;
                    }
                    break;
                }
                text += Q[end++];
            }
            if (!text.isEmpty())
                out += u'\'' + text + u'\'';
            i = end + 1;
            continue;
        }
        const int n = runLength(Q, i);
        switch (ch.unicode()) {
        case 'd': case 'y': case 's': out += QString(n, ch); break;
        case 'M': out += QString(std::min(n, 4), u'm'); break;
        // H and h merge, since the formatter picks the 12-hour clock by a following am/pm marker
        // and not by case.
        case 'h': case 'H': out += QString(std::min(n, 2), u'h'); break;
        case 'm': out += QString(std::min(n, 2), u'n'); break;
        case 'z': out += n >= 3 ? QStringLiteral("zzz") : QStringLiteral("z"); break;
        case 'A': case 'a': out += QStringLiteral("ampm"); break;
        case 'p': case 'P': if (i > 0 && Q[i - 1].toLower() == u'a') break; out += ch; break;
        case 't':
            // A time zone: not part of ours; drop it with the space before it.
            while (out.endsWith(u' '))
                out.chop(1);
            break;
        default:
            if (ch.isLetter())
                out += u'\'' + QString(n, ch) + u'\'';
            else
                out += QString(n, ch);
            break;
        }
        i += n;
    }
    return out.trimmed();
}

TDateFormatLocale DateFormatLocale(const QLocale &Locale)
{
    TDateFormatLocale L;
    L.Locale = Locale;
    L.ShortDate = StoredFormatFromQt(Locale.dateFormat(QLocale::ShortFormat));
    L.LongDate = StoredFormatFromQt(Locale.dateFormat(QLocale::LongFormat));
    L.ShortTime = StoredFormatFromQt(Locale.timeFormat(QLocale::ShortFormat));
    L.LongTime = StoredFormatFromQt(Locale.timeFormat(QLocale::LongFormat));
    // The separators come from Qt's own format, not from the converted one: "dd.MM.yy" gives the
    // dot, which formatInto then writes for an unquoted / in a stored format.
    L.DateSeparator = firstSeparator(Locale.dateFormat(QLocale::ShortFormat), u'/');
    L.TimeSeparator = firstSeparator(Locale.timeFormat(QLocale::ShortFormat), u':');
    return L;
}

QString FormatDateTimeStored(const QString &Format, const QDateTime &Moment, const TDateFormatLocale &Locale)
{
    QString out;
    formatInto(out, Format, Moment, Locale, 0);
    return out;
}

QString DateFormatToDisplay(const QString &S, const TDateFormatLocale &L)
{
    QString out;
    bool quoted = false;
    // Far enough below 0 that an m at the start of the format is not within 2 of it.
    int lastHourOrMinute = -100;
    int i = 0;
    while (i < S.size()) {
        const QChar ch = S[i];
        if (ch == u'\'') {
            quoted = !quoted;
            ++i;
            continue;
        }
        if (quoted) {
            out += ch;
            ++i;
            continue;
        }
        const QChar lower = ch.toLower();
        if (startsWithCI(S, i, QLatin1StringView("am/pm"))) {
            out += QStringLiteral("tt");
            i += 5;
        } else if (startsWithCI(S, i, QLatin1StringView("ampm"))) {
            out += QStringLiteral("tt");
            i += 4;
        } else if (startsWithCI(S, i, QLatin1StringView("a/p"))) {
            out += u't';
            i += 3;
        } else if (startsWithCI(S, i, QLatin1StringView("ap"))) {
            out += u't';
            i += 2;
        } else if (lower == u'h' || lower == u'n') {
            out += lower == u'h' ? u'h' : u'm';
            lastHourOrMinute = i;
            ++i;
        } else if (lower == u'm') {
            // In "hh:mm" the last h is at 1, so the m at 3 is 2 away and is a minute; the m at 4
            // is then 1 away from that one. In "dd.mm.yy" the distance is over 100, so M is
            // written.
            const int distance = i - lastHourOrMinute;
            out += distance == 1 || distance == 2 ? u'm' : u'M';
            lastHourOrMinute = distance == 1 || distance == 2 ? i : lastHourOrMinute;
            ++i;
        } else if (ch == u'/') {
            out += L.DateSeparator;
            ++i;
        } else if (ch == u':') {
            out += L.TimeSeparator;
            ++i;
        } else if (lower == u'a' || lower == u'd' || lower == u's' || lower == u'y') {
            // Lower case is needed for the way back: DateFormatFromDisplay treats D or Y as
            // literal text.
            out += lower;
            ++i;
        } else {
            out += ch;
            ++i;
        }
    }
    return out;
}

// Turns "dd.MM.yy" into "dd'.'mm'.'yy", so a separator that went through here is fixed text and no
// longer follows the locale. Minutes are written as n, which needs no hour before it. A literal
// run at the end keeps its quote open; formatInto and DateFormatToDisplay read such a quote as
// lasting to the end.
QString DateFormatFromDisplay(const QString &D)
{
    static const QString letters = QStringLiteral("Mdhmsty");
    QString out;
    bool literal = false;
    int i = 0;
    while (i < D.size()) {
        const QChar ch = D[i];
        if (!letters.contains(ch)) {
            if (!literal)
                out += u'\'';
            literal = true;
            out += ch;
            ++i;
            continue;
        }
        if (literal)
            out += u'\'';
        literal = false;
        if (ch == u't' && i + 1 < D.size() && D[i + 1] == u't') {
            out += QStringLiteral("ampm");
            i += 2;
            continue;
        }
        out += ch == u't' ? QStringLiteral("a/p") : ch == u'M' ? QStringLiteral("m") : ch == u'm' ? QStringLiteral("n") : QString(ch);
        ++i;
    }
    return out;
}

QStringList DefaultDateTimeFormats()
{
    return {QStringLiteral("t"),          QStringLiteral("ddddd"),    QStringLiteral("dddddd"),
            QStringLiteral("dd.mm.yy"),   QStringLiteral("yyyy-mm-dd"), QStringLiteral("d-mmm-yy"),
            QStringLiteral("dd/mm/yyyy"), QStringLiteral("mm/dd/yy"), QStringLiteral("m/d/yyyy"),
            QStringLiteral("mmmm yy"),    QStringLiteral("mmm-yy"),   QStringLiteral("c"),
            QStringLiteral("yyyy/mm/dd hh:mm")};
}

void ExpandDateTimeShorthands(QStringList &Formats, const TDateFormatLocale &L)
{
    // The whole entry must match in lower case; "t ddddd" stays as it is and is expanded by the
    // formatter. In the long date a slash becomes a dot, which formatInto copies instead of
    // writing the locale's separator. An expanded c shows the time even at midnight, unlike a c
    // that formatInto meets.
    for (QString &f : Formats) {
        if (f == QLatin1String("t"))
            f = L.ShortTime;
        else if (f == QLatin1String("tt"))
            f = L.LongTime;
        else if (f == QLatin1String("ddddd"))
            f = L.ShortDate;
        else if (f == QLatin1String("dddddd"))
            f = QString(L.LongDate).replace(u'/', u'.');
        else if (f == QLatin1String("c"))
            f = L.ShortDate + u' ' + L.LongTime;
    }
}
