#include "app/utils/date_texts.h"

#include "app/core/language.h"

#include <QElapsedTimer>
#include <QHash>
#include <QLocale>
#include <QTimeZone>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <optional>
#include <vector>

TDisplayFormats DisplayFormats;

namespace {

const QChar EnDash(0x2013);

bool isPictureLetter(QChar c)
{
    return c == u'd' || c == u'M' || c == u'y' || c == u'g';
}

QString quoteForQt(const QString &text)
{
    // Punctuation and blanks are literal to Qt as they are; letters and quotes need quoting.
    if (std::none_of(text.begin(), text.end(), [](QChar c) { return c.isLetter() || c == u'\''; }))
        return text;
    QString t = text;
    t.replace(u'\'', QStringLiteral("''"));
    return u'\'' + t + u'\'';
}

// The picture notation turned into a Qt format, every literal quoted so that letters Qt gives a
// meaning of its own (a, t, z …) stay text.
QString qtFormatOfPicture(const QString &picture)
{
    QString out;
    QString literal;
    auto flush = [&] {
        out += quoteForQt(literal);
        literal.clear();
    };
    const int n = picture.size();
    for (int i = 0; i < n;) {
        const QChar c = picture.at(i);
        if (c == u'\'' || c == u'"') {
            const int close = picture.indexOf(c, i + 1);
            const int end = close < 0 ? n : close;
            literal += picture.mid(i + 1, end - i - 1);
            i = end + 1;
            continue;
        }
        if (picture.mid(i, 4).compare(QLatin1String("AMPM"), Qt::CaseInsensitive) == 0) {
            flush();
            out += QStringLiteral("AP");
            i += 4;
            continue;
        }
        int run = 1;
        while (i + run < n && picture.at(i + run) == c)
            ++run;
        const char16_t ch = c.unicode();
        QString token;
        switch (ch) {
        case u'd':
        case u'M':
            token = QString(std::min(run, 4), c);
            break;
        case u'y':
            token = run <= 2 ? QStringLiteral("yy") : QStringLiteral("yyyy");
            break;
        case u'h':
        case u'H':
        case u'm':
        case u's':
            token = QString(std::min(run, 2), c);
            break;
        case u't':
            token = QStringLiteral("AP");
            break;
        case u'g':
            i += run; // eras are not written
            continue;
        default:
            literal += picture.mid(i, run);
            i += run;
            continue;
        }
        flush();
        out += token;
        i += run;
    }
    flush();
    return out;
}

struct PictureToken
{
    QString text;
    bool isText = false;
};

std::vector<PictureToken> splitPicture(const QString &picture)
{
    std::vector<PictureToken> tokens;
    bool quoted = false;
    for (const QChar c : picture) {
        if (c == u'\'') {
            quoted = !quoted;
            continue;
        }
        const bool text = quoted || !isPictureLetter(c);
        if (!tokens.empty() && tokens.back().isText == text && (text || tokens.back().text.back() == c))
            tokens.back().text += c;
        else
            tokens.push_back({QString(c), text});
    }
    return tokens;
}

QString trimLeft(const QString &s)
{
    int i = 0;
    while (i < s.size() && s.at(i).isSpace())
        ++i;
    return s.mid(i);
}

QString trimRight(const QString &s)
{
    int i = s.size();
    while (i > 0 && s.at(i - 1).isSpace())
        --i;
    return s.left(i);
}

void removeWeekdays(std::vector<PictureToken> &tokens)
{
    for (int i = int(tokens.size()) - 1; i >= 0; --i) {
        if (i >= int(tokens.size()) || tokens[i].isText)
            continue;
        if (tokens[i].text != QLatin1String("dddd") && tokens[i].text != QLatin1String("ddd"))
            continue;
        const bool last = i == int(tokens.size()) - 1;
        tokens.erase(tokens.begin() + i);
        if (last) {
            if (i > 0 && tokens[i - 1].isText) {
                QString t = trimRight(tokens[i - 1].text);
                if (t.endsWith(u','))
                    t.chop(1);
                t = trimRight(t);
                if (t.isEmpty())
                    tokens.erase(tokens.begin() + i - 1);
                else
                    tokens[i - 1].text = t;
            }
        } else if (tokens[i].isText) {
            QString t = tokens[i].text;
            if (t.startsWith(QLatin1String(" ,")))
                t.remove(0, 1);
            if (t.size() > 1)
                t.remove(0, 1);
            t = trimLeft(t);
            if (t.isEmpty() || t == QLatin1String(","))
                tokens.erase(tokens.begin() + i);
            else
                tokens[i].text = t;
        }
    }
}

QString tokenPicture(const PictureToken &t)
{
    if (!t.isText)
        return t.text;
    QString s = t.text;
    s.replace(u'\'', QStringLiteral("''"));
    return u'\'' + s + u'\'';
}

QString joinPicture(const std::vector<PictureToken> &tokens, int from, int to)
{
    QString out;
    for (int i = from; i <= to && i < int(tokens.size()); ++i)
        out += tokenPicture(tokens[i]);
    return out;
}

int lastTokenStartingWith(const std::vector<PictureToken> &tokens, QChar c)
{
    for (int i = int(tokens.size()) - 1; i >= 0; --i)
        if (!tokens[i].isText && tokens[i].text.startsWith(c))
            return i;
    return -1;
}

// Milliseconds of the time-of-day fraction, rounded as the stored times are.
qint64 fractionMSecs(TDateTime value)
{
    const double frac = value - std::floor(value);
    return std::llround(frac * double(qrvl::MSecsPerDay));
}

bool hasTimeOfDay(TDateTime value)
{
    const qint64 ms = fractionMSecs(value);
    return ms != 0 && ms != qrvl::MSecsPerDay;
}

QString unitText(int id, int part)
{
    return LangTextPart(id, part);
}

QString replaceFirstS(QString text, const QString &value)
{
    const int at = text.indexOf(QLatin1String("%s"));
    if (at >= 0)
        text.replace(at, 2, value);
    return text;
}

// The local time's zone, and the local wall times its changes to summer time skip (a date and
// time in local time that never shows on a clock), by year.
class TLocalWallGaps
{
public:
    // Whether the wall time exists in local time; nullopt when the zone is not known here.
    std::optional<bool> exists(const QDate &Date, const QTime &Time)
    {
        // The zone is looked at again now and then, and whenever the TZ setting changes.
        const char *tz = std::getenv("TZ");
        if (!m_checked.isValid() || m_checked.elapsed() > 1000 || m_tzSet != bool(tz) || (tz && m_tz != tz)) {
            m_checked.start();
            m_tzSet = tz;
            m_tz = tz;
            if (const QByteArray id = QTimeZone::systemTimeZoneId(); id != m_zoneId) {
                m_zoneId = id;
                m_zone = QTimeZone::systemTimeZone();
                m_years.clear();
            }
        }
        // Outside these years the C library and the zone data may see the rules differently.
        if (!m_zone.isValid() || Date.year() < 1971 || Date.year() > 2037)
            return std::nullopt;
        const qint64 wall =
            (Date.toJulianDay() - EpochJulianDay) * qrvl::MSecsPerDay + Time.msecsSinceStartOfDay();
        for (const auto &[from, to] : gapsOf(Date.year()))
            if (wall >= from && wall < to)
                return false;
        return true;
    }

private:
    static constexpr qint64 EpochJulianDay = 2440588;
    using Gaps = std::vector<std::pair<qint64, qint64>>;
    const Gaps &gapsOf(int Year)
    {
        const auto found = m_years.find(Year);
        if (found != m_years.end())
            return found->second;
        Gaps gaps;
        // A day either side: a change just past midnight on the first or last day of the year.
        const QDateTime from(QDate(Year, 1, 1).addDays(-2), QTime(0, 0), Qt::UTC);
        const QDateTime to(QDate(Year + 1, 1, 1).addDays(2), QTime(0, 0), Qt::UTC);
        for (const QTimeZone::OffsetData &change : m_zone.transitions(from, to)) {
            const qint64 at = change.atUtc.toMSecsSinceEpoch();
            const qint64 before = qint64(m_zone.offsetFromUtc(change.atUtc.addMSecs(-1))) * 1000;
            const qint64 after = qint64(change.offsetFromUtc) * 1000;
            if (after > before)
                gaps.emplace_back(at + before, at + after);
        }
        if (m_years.size() > 64)
            m_years.clear();
        return m_years.emplace(Year, std::move(gaps)).first->second;
    }

    QElapsedTimer m_checked;
    bool m_tzSet = false;
    QByteArray m_tz;
    QByteArray m_zoneId;
    QTimeZone m_zone;
    std::map<int, Gaps> m_years;
};

// The value as a date and time that reads as its local time does. Making a local QDateTime asks
// the C library for the zone's offset, which re-reads the zone settings on every call: a list
// writing its dates did little else. The offset does not show in the texts, so a wall time that
// exists is written from a zone-free date and time; a skipped one (which the local QDateTime moves)
// or one in a zone not known here goes the long way.
QDateTime wallDateTime(TDateTime value)
{
    thread_local TLocalWallGaps gaps;
    const QDate date = qrvl::DateOf(value);
    const QTime time = qrvl::TimeOf(value);
    if (gaps.exists(date, time).value_or(false))
        return QDateTime(date, time, Qt::UTC);
    return qrvl::DateTimeToQDateTime(value);
}

} // namespace

QString QtFormatFromPicture(const QString &picture)
{
    return qtFormatOfPicture(picture);
}

bool SecondsEndInOne(TDateTime value)
{
    return qrvl::TimeOf(value).second() % 10 == 1;
}

TDateTime TruncateToTenSeconds(TDateTime value)
{
    const QTime t = qrvl::TimeOf(value);
    return qrvl::DateTimeFromParts(qrvl::DateOf(value), QTime(t.hour(), t.minute(), t.second() / 10 * 10));
}

QString PictureFromQtFormat(const QString &qtFormat)
{
    QString out = qtFormat;
    out.replace(QLatin1String("AP"), QLatin1String("tt"));
    out.replace(QLatin1String("ap"), QLatin1String("tt"));
    return out;
}

QString LocaleShortDatePickerFormat(const QLocale &locale)
{
    QString f = PictureFromQtFormat(locale.dateFormat(QLocale::ShortFormat));
    const int at = f.indexOf(QLatin1String("ddd, "));
    if (at >= 0)
        f.remove(at, 5);
    return f;
}

namespace {

enum class LocalePicture { ShortDate, LongDate, ShortTime };

// The locale's own formats as pictures, made once per locale: lists ask for them on every row.
QString localePicture(LocalePicture which)
{
    thread_local QLocale pictured;
    thread_local QString pictures[3];
    thread_local bool made[3] = {false, false, false};
    const QLocale locale;
    if (locale != pictured) {
        pictured = locale;
        std::fill(std::begin(made), std::end(made), false);
    }
    const int i = int(which);
    if (!made[i]) {
        switch (which) {
        case LocalePicture::ShortDate:
            pictures[i] = PictureFromQtFormat(locale.dateFormat(QLocale::ShortFormat));
            break;
        case LocalePicture::LongDate:
            pictures[i] = PictureFromQtFormat(locale.dateFormat(QLocale::LongFormat));
            break;
        case LocalePicture::ShortTime:
            pictures[i] = PictureFromQtFormat(locale.timeFormat(QLocale::ShortFormat));
            break;
        }
        made[i] = true;
    }
    return pictures[i];
}

} // namespace

QString ProgramShortDateFormat()
{
    return DisplayFormats.ShortDateFormat.isEmpty() ? localePicture(LocalePicture::ShortDate)
                                                    : DisplayFormats.ShortDateFormat;
}

QString ProgramLongDateFormat()
{
    return DisplayFormats.LongDateFormat.isEmpty() ? localePicture(LocalePicture::LongDate)
                                                   : DisplayFormats.LongDateFormat;
}

QString ProgramTimeFormat()
{
    if (!DisplayFormats.TimeFormat.isEmpty())
        return DisplayFormats.TimeFormat;
    return localePicture(LocalePicture::ShortTime);
}

QString ProgramShortTimeFormat()
{
    if (!DisplayFormats.ShortTimeFormat.isEmpty())
        return DisplayFormats.ShortTimeFormat;
    QString f = ProgramTimeFormat();
    const int at = f.indexOf(QLatin1String("tt"));
    if (at >= 0)
        f.replace(at, 2, QLatin1String("AMPM"));
    return f;
}

namespace {

// Whether a Qt format writes only fields of the given letters (outside quoted text).
bool qtFormatOnly(const QString &format, QStringView letters)
{
    bool quoted = false;
    for (QChar c : format) {
        if (c == u'\'')
            quoted = !quoted;
        else if (!quoted && c.isLetter() && !letters.contains(c))
            return false;
    }
    return true;
}

// What a format's text follows: the time of day only (hours, minutes, seconds, milliseconds and
// the day's half), the date only (day, weekday, month, year), or more (both, or a time zone, whose
// name and offset follow the date and time).
enum class FormatFollows { TimeOfDay, Date, More };

FormatFollows qtFormatFollows(const QString &format)
{
    if (qtFormatOnly(format, u"hHmszaApP"))
        return FormatFollows::TimeOfDay;
    if (qtFormatOnly(format, u"dMy"))
        return FormatFollows::Date;
    return FormatFollows::More;
}

} // namespace

QString FormatDateTimePicture(const QString &picture, TDateTime value)
{
    // Lists write thousands of dates with a few pictures taken in turn (a date, its time, its day's
    // name): each picture is turned into a Qt format once. A picture of the time of day only writes
    // the same text for the same wall-clock time on every day, one of the date only the same for
    // every time of a day, and printouts write the same times and days many times over: those
    // texts are kept, for the locale they were written in.
    struct Known
    {
        QString Format;
        FormatFollows Follows = FormatFollows::More;
        QHash<qint64, QString> Texts; // by milliseconds of the day or by day
    };
    thread_local QHash<QString, Known> formats;
    thread_local QLocale formatsLocale;
    const QLocale locale;
    if (locale != formatsLocale) {
        formats.clear();
        formatsLocale = locale;
    }
    auto known = formats.find(picture);
    if (known == formats.end()) {
        if (formats.size() >= 64)
            formats.clear();
        Known entry;
        entry.Format = qtFormatOfPicture(picture);
        entry.Follows = qtFormatFollows(entry.Format);
        known = formats.insert(picture, std::move(entry));
    }
    const QDateTime wall = wallDateTime(value);
    // Only plain wall-clock times: a local time the clocks skip is written as local time makes it.
    if (known->Follows == FormatFollows::More || wall.timeSpec() != Qt::UTC)
        return locale.toString(wall, known->Format);
    const qint64 key = known->Follows == FormatFollows::TimeOfDay ? wall.time().msecsSinceStartOfDay()
                                                                  : wall.date().toJulianDay();
    auto text = known->Texts.constFind(key);
    if (text == known->Texts.cend()) {
        if (known->Texts.size() >= 4096)
            known->Texts.clear();
        text = known->Texts.insert(key, locale.toString(wall, known->Format));
    }
    return *text;
}

QString LocaleDateText(TDateTime date, const QString &picture)
{
    return FormatDateTimePicture(picture, date).trimmed();
}

QString CalendarPeriodTitle(TDateTime startDate, TDateTime endDate)
{
    QString longFormat = PictureFromQtFormat(QLocale().dateFormat(QLocale::LongFormat));
    if (longFormat.isEmpty())
        longFormat = ProgramLongDateFormat();
    std::vector<PictureToken> tokens = splitPicture(longFormat);
    removeWeekdays(tokens);
    const int day = lastTokenStartingWith(tokens, u'd');
    const int month = lastTokenStartingWith(tokens, u'M');
    const int year = lastTokenStartingWith(tokens, u'y');
    const int last = int(tokens.size()) - 1;
    const QString full = joinPicture(tokens, 0, last);

    if (endDate == 0 || std::floor(endDate) == std::floor(startDate))
        return LocaleDateText(startDate, full);
    const QDate s = qrvl::DateOf(startDate);
    const QDate e = qrvl::DateOf(endDate);
    const bool yearBetween = (year > day && year < month) || (year > month && year < day);
    if (day < 0 || month < 0 || year < 0 || s.year() != e.year() || yearBetween)
        return LocaleDateText(startDate, full) + EnDash + LocaleDateText(endDate, full);

    // The marker survives formatting as quoted text and is then replaced by the start's part, so
    // the range keeps the locale's own order of day, month and year.
    const QString marker = QStringLiteral("$!$!$");
    const QString markerPicture = u'\'' + marker + EnDash + u'\'';
    if (s.month() == e.month()) {
        const QString endPicture =
            joinPicture(tokens, 0, day - 1) + markerPicture + joinPicture(tokens, day, last);
        QString text = LocaleDateText(endDate, endPicture);
        return text.replace(text.indexOf(marker), marker.size(), LocaleDateText(startDate, tokens[day].text));
    }
    const int lo = std::min(day, month);
    const int hi = std::max(day, month);
    QString startPicture = joinPicture(tokens, lo, hi);
    if (hi + 1 == last)
        startPicture += tokenPicture(tokens[last]);
    const QString endPicture = joinPicture(tokens, 0, lo - 1) + markerPicture + joinPicture(tokens, lo, last);
    QString text = LocaleDateText(endDate, endPicture);
    return text.replace(text.indexOf(marker), marker.size(), LocaleDateText(startDate, startPicture));
}

QString FormatPeriod(TDateTime start, TDateTime end, const QString &dateTimeFormat)
{
    QString first;
    if (start != 0)
        first = FormatDateTimePicture(hasTimeOfDay(start) ? dateTimeFormat : ProgramShortDateFormat(), start);
    QString second;
    if (start < end) {
        if (hasTimeOfDay(end))
            second = FormatDateTimePicture(
                std::floor(start) == std::floor(end) ? ProgramShortTimeFormat() : dateTimeFormat, end);
        else
            second = FormatDateTimePicture(ProgramShortDateFormat(), end);
    }
    if (!first.isEmpty() && !second.isEmpty())
        return first + EnDash + second;
    return first.isEmpty() ? second : first;
}

QString DurationToText(TDateTime span, bool compactTime)
{
    span = std::fabs(span);
    // Whole days and the rest in milliseconds, rounded together so that 0.9999999 is one day.
    const qint64 total = std::llround(span * double(qrvl::MSecsPerDay));
    const qint64 days = total / qrvl::MSecsPerDay;
    const qint64 ms = total % qrvl::MSecsPerDay;
    const int hours = int(ms / 3600000);
    const int minutes = int(ms / 60000 % 60);
    QString out;
    if (days != 0)
        out += QStringLiteral("%1 %2 ").arg(days).arg(unitText(days < 2 ? 901 : 900, 2));
    if (compactTime) {
        if (total == 0 || ms != 0)
            out += QStringLiteral("%1:%2").arg(hours).arg(minutes, 2, 10, QChar(u'0'));
    } else {
        if (hours != 0 || (days != 0 && minutes != 0))
            out += QStringLiteral("%1 %2 ").arg(hours).arg(unitText(hours == 1 ? 901 : 900, 1));
        if (minutes != 0 || out.isEmpty())
            out += QStringLiteral("%1 %2 ").arg(minutes).arg(unitText(minutes == 1 ? 901 : 900, 0));
    }
    return out.trimmed();
}

QString IntervalToText(TDateTime start, TDateTime end, bool compact)
{
    if (start == 0 || end == 0)
        return {};
    if (!compact)
        return DurationToText(end - start, true);
    const qint64 minutes = std::llround((end - start) * double(qrvl::MSecsPerDay)) / 60000;
    return QStringLiteral("%1:%2").arg(minutes / 60).arg(std::abs(minutes % 60), 2, 10, QChar(u'0'));
}

QString AllDayReminderText(TDateTime offset)
{
    const QString timeFormat = ProgramTimeFormat();
    auto timeText = [&](TDateTime t) { return FormatDateTimePicture(timeFormat, t - std::floor(t)); };
    if (offset > -1 && offset < 0)
        return replaceFirstS(LangTextPart(959, 0), timeText(-offset));
    const double days = std::floor(offset);
    const TDateTime rest = 1 - (offset - days);
    if (offset > 0 && offset < 3)
        return replaceFirstS(LangTextPart(959, int(days) + 1), timeText(rest));
    if (days == 6)
        return replaceFirstS(LangTextPart(959, 4), timeText(rest));
    return DurationToText(offset, false);
}

QString ItemCountText(int count, int kind)
{
    return QString::number(count) + u' ' + LangTextPart(1050 + kind, count > 1 ? 1 : 0);
}

QString CountWithLabel(int count, int kind)
{
    return QString::number(count) + u' ' + LangText(1061 + kind);
}

TDateTime WeekStartDate(TDateTime date)
{
    const double day = std::floor(date);
    const int weekday = qrvl::DateOf(day).dayOfWeek() % 7 + 1; // 1 Sunday … 7 Saturday
    return day - ((weekday - DisplayFormats.FirstDay + 5) % 7 + 7) % 7;
}
