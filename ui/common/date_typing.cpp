/*
 * Models typing into a formatted date without any widget. The format is split into pieces, Reset
 * loads a start value, Begin picks the current section, and Type feeds characters that collect in
 * m_buffer until the section is complete, a separator comes or another section takes over.
 * finishSection moves the buffered digits into m_values and advance goes to the next section.
 * Text, SelStart and SelLength describe what to show after each step, and Result builds the date
 * including digits still in the buffer. Reset must come before Begin, which measures the text of
 * the loaded value.
 */
#include "ui/common/date_typing.h"

#include <algorithm>

namespace {

struct TTypingLetterRun
{
    QChar Letter;
    int MaxRun; // the longest run the format knows; a longer run starts a second section
    TTypedSectionKind Kind;
};

// Sections whose unfinished digits are shown as typed. MonthName is left out although it accepts
// digits: it shows the name of the month reached so far.
bool typingIsNumeric(TTypedSectionKind Kind)
{
    switch (Kind) {
    case TTypedSectionKind::Day:
    case TTypedSectionKind::Month:
    case TTypedSectionKind::Year:
    case TTypedSectionKind::ShortYear:
    case TTypedSectionKind::Hour:
    case TTypedSectionKind::Minute:
    case TTypedSectionKind::Second:
        return true;
    default:
        return false;
    }
}

QString typingPadded(int Value, int Width)
{
    return QStringLiteral("%1").arg(Value, Width, 10, QChar(u'0'));
}

// A year typed with fewer than four digits: the year ending in those digits nearest to the one
// the field showed, a tie going to the later one.
int typingNearestYear(int Typed, int Digits, int Around)
{
    int base = 1;
    for (int i = 0; i < Digits; ++i)
        base *= 10;
    // Typed 27 around 2024 gives 2027, nearer than 1927 or 2127. Typed 03 around 2098 gives
    // candidate 2003, but 2103 is just 5 away and wins. Typed 00 around 2050 ties between 2000 and
    // 2100 and takes 2100.
    const int candidate = Around - (Around % base) + Typed;
    int best = candidate;
    for (const int y : {candidate - base, candidate + base})
        if (std::abs(y - Around) < std::abs(best - Around) ||
            (std::abs(y - Around) == std::abs(best - Around) && y > best))
            best = y;
    return std::clamp(best, 1, 9999);
}

} // namespace

// Splits a Qt format into literal and section pieces in display order; dd.MM.yyyy gives Day, a
// dot, Month, a dot and Year. Joining the pieces' texts rebuilds the displayed string, which the
// position arithmetic in Begin and updateSelection relies on.
QVector<TTypedPiece> ParseDateTimeFormat(const QString &QtFormat)
{
    // The letters y and a are absent because their own branches below handle them before the
    // lookup.
    static const TTypingLetterRun runs[] = {
        {u'd', 4, TTypedSectionKind::Day},    {u'M', 4, TTypedSectionKind::Month},
        {u'h', 2, TTypedSectionKind::Hour},   {u'H', 2, TTypedSectionKind::Hour},
        {u'm', 2, TTypedSectionKind::Minute}, {u's', 2, TTypedSectionKind::Second},
        {u'z', 3, TTypedSectionKind::Fixed},  {u't', 1, TTypedSectionKind::Fixed},
    };
    QVector<TTypedPiece> pieces;
    auto literal = [&pieces](const QString &Text) {
        if (!pieces.isEmpty() && pieces.last().Literal)
            pieces.last().Text += Text;
        else
            pieces.append({true, Text, TTypedSectionKind::Fixed});
    };
    const QString &f = QtFormat;
    int i = 0;
    while (i < f.size()) {
        const QChar c = f[i];
        if (c == u'\'') {
            if (i + 1 < f.size() && f[i + 1] == u'\'') {
                literal(QStringLiteral("'"));
                i += 2;
                continue;
            }
            const int close = f.indexOf(u'\'', i + 1);
            // A quote that is not closed takes the rest of the format as literal text.
            const int stop = close < 0 ? int(f.size()) : close;
            literal(f.mid(i + 1, stop - i - 1));
            i = stop + 1;
            continue;
        }
        if (c == u'y') {
            if (f.mid(i, 4) == QLatin1String("yyyy")) {
                pieces.append({false, QStringLiteral("yyyy"), TTypedSectionKind::Year});
                i += 4;
            } else if (f.mid(i, 2) == QLatin1String("yy")) {
                pieces.append({false, QStringLiteral("yy"), TTypedSectionKind::ShortYear});
                i += 2;
            } else {
                literal(QString(c));
                ++i;
            }
            continue;
        }
        if (c == u'A' || c == u'a') {
            // A lone A counts as well as AP; the case of the first letter later decides the case
            // of the shown text.
            const int n = i + 1 < f.size() && (f[i + 1] == u'P' || f[i + 1] == u'p') ? 2 : 1;
            pieces.append({false, f.mid(i, n), TTypedSectionKind::AmPm});
            i += n;
            continue;
        }
        const auto run = std::find_if(std::begin(runs), std::end(runs),
                                      [c](const TTypingLetterRun &r) { return r.Letter == c; });
        if (run == std::end(runs)) {
            literal(QString(c));
            ++i;
            continue;
        }
        int n = 1;
        // A run longer than the limit is split: hhh becomes hh followed by h.
        while (i + n < f.size() && f[i + n] == c && n < run->MaxRun)
            ++n;
        TTypedSectionKind kind = run->Kind;
        if (c == u'd' && n >= 3)
            kind = TTypedSectionKind::Fixed; // the weekday follows from the date
        if (c == u'M' && n >= 3)
            kind = TTypedSectionKind::MonthName;
        pieces.append({false, f.mid(i, n), kind});
        i += n;
    }
    return pieces;
}

TDateTimeTyping::TDateTimeTyping(const QString &QtFormat, const QLocale &Locale)
    : m_pieces(ParseDateTimeFormat(QtFormat)), m_locale(Locale)
{
    // Qt's "h" counts to 12 only beside an AM/PM section.
    m_twelveHour = std::any_of(m_pieces.begin(), m_pieces.end(), [](const TTypedPiece &p) {
        return !p.Literal && p.Kind == TTypedSectionKind::AmPm;
    });
    // An AM/PM section alone is not enough: with a capital H the hour is still typed and shown
    // from 0 to 23.
    if (m_twelveHour)
        m_twelveHour = std::any_of(m_pieces.begin(), m_pieces.end(), [](const TTypedPiece &p) {
            return !p.Literal && p.Kind == TTypedSectionKind::Hour && p.Text[0] == u'h';
        });
}

void TDateTimeTyping::Reset(const QDateTime &Value)
{
    m_start = Value;
    const QDate d = Value.date();
    const QTime t = Value.time();
    m_values = {d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second(), t.msec()};
    m_active = false;
    m_finished = false;
    m_autoAdvanced = false;
    m_buffer.clear();
    m_current = -1;
    m_selStart = m_selLength = 0;
}

int TDateTimeTyping::firstSection() const
{
    return nextSection(-1);
}

// Skips separators and Fixed pieces such as the weekday, which take no typing; -1 when no such
// section follows.
int TDateTimeTyping::nextSection(int From) const
{
    for (int i = From + 1; i < m_pieces.size(); ++i)
        if (!m_pieces[i].Literal && m_pieces[i].Kind != TTypedSectionKind::Fixed)
            return i;
    return -1;
}

void TDateTimeTyping::Begin(int SelStart, int SelLength)
{
    m_active = true;
    m_finished = false;
    m_autoAdvanced = false;
    m_buffer.clear();
    m_current = -1;
    const bool whole = SelStart <= 0 && SelLength >= Text().size();
    // Else the typed section under the selection's start, or the next one after a separator.
    int at = 0;
    int last = -1;
    for (int i = 0; i < m_pieces.size() && !whole; ++i) {
        // The position after this piece. In 05.03.2024 a selection start of 2 is still the day,
        // which ends at 2, while 3 falls to the month, which ends at 5.
        at += int(sectionText(m_pieces[i], m_values, false).size());
        if (m_pieces[i].Literal || m_pieces[i].Kind == TTypedSectionKind::Fixed)
            continue;
        last = i;
        if (SelStart <= at) {
            m_current = i;
            break;
        }
    }
    // A start beyond the last typed section falls back to that section.
    if (m_current < 0)
        m_current = whole ? firstSection() : last;
    // No section can be typed, so Type and Backspace will refuse and the caller can tell from
    // Active.
    if (m_current < 0)
        m_active = false;
    updateSelection();
}

int TDateTimeTyping::maxOf(TTypedSectionKind Kind) const
{
    switch (Kind) {
    // The limit ignores the month, which may not have been typed yet; Result shortens the day
    // later.
    case TTypedSectionKind::Day:
        return 31;
    case TTypedSectionKind::Month:
    case TTypedSectionKind::MonthName:
        return 12;
    case TTypedSectionKind::Year:
        return 9999;
    case TTypedSectionKind::ShortYear:
        return 99;
    case TTypedSectionKind::Hour:
        return m_twelveHour ? 12 : 23;
    case TTypedSectionKind::Minute:
    case TTypedSectionKind::Second:
        return 59;
    default:
        return 0;
    }
}

int TDateTimeTyping::digitsOf(const TTypedPiece &Piece)
{
    return Piece.Kind == TTypedSectionKind::Year ? 4 : 2;
}

bool TDateTimeTyping::Type(QChar Ch)
{
    if (!m_active)
        return false;
    if (m_finished) {
        // Typing on after the last section starts that section afresh.
        m_finished = false;
        // m_current still points at the last section, so clearing the buffer is enough to retype
        // it.
        m_buffer.clear();
    }
    if (Ch.isDigit())
        typeDigit(Ch);
    else if (Ch.isLetter())
        typeLetter(Ch);
    else if (Ch.isPrint())
        typeSeparator();
    else
        return false;
    updateSelection();
    return true;
}

bool TDateTimeTyping::typeDigit(QChar Ch)
{
    const TTypedPiece &p = m_pieces[m_current];
    // A digit after a month's letters belongs to the next section.
    if (p.Kind == TTypedSectionKind::MonthName && !m_buffer.isEmpty() && !m_buffer[0].isDigit()) {
        finishSection();
        advance();
        // The buffer is empty after advance, so the repeated call cannot enter this branch again.
        // With no section left the digit is dropped.
        return m_finished || typeDigit(Ch);
    }
    m_autoAdvanced = false;
    if (p.Kind == TTypedSectionKind::AmPm)
        return true;
    const int max = maxOf(p.Kind);
    QString candidate = m_buffer + Ch;
    // A digit that cannot extend the number starts it afresh (2 then 7 is hour 7, not 27).
    if (candidate.toInt() > max)
        candidate = QString(Ch);
    m_buffer = candidate;
    if (p.Kind == TTypedSectionKind::MonthName) {
        // The month is set at once so that its name shows while a second digit may still follow; a
        // leading 0 changes nothing yet.
        const int month = candidate.toInt();
        if (month >= 1)
            m_values.Month = month;
    }
    // The section is complete once no further digit could belong to it.
    if (candidate.size() >= digitsOf(p) || candidate.toInt() * 10 > max) {
        // Day 4 ends here at once because 40 exceeds 31, while day 3 waits for 30 or 31. A
        // four-digit year ends at its fourth digit.
        finishSection();
        advance();
        // Remembered so that a separator typed out of habit right after does not skip the section
        // just entered.
        m_autoAdvanced = !m_finished;
    }
    return true;
}

// Counts months, not names, so a month whose short and long forms both match counts once. In
// English Ju gives 2 with First at June, and Jun gives 1. First is 0 when nothing matches.
int TDateTimeTyping::monthMatches(const QString &Prefix, int *First) const
{
    int count = 0;
    *First = 0;
    for (int m = 1; m <= 12; ++m) {
        const QString names[] = {m_locale.monthName(m, QLocale::ShortFormat),
                                 m_locale.monthName(m, QLocale::LongFormat),
                                 m_locale.standaloneMonthName(m, QLocale::ShortFormat),
                                 m_locale.standaloneMonthName(m, QLocale::LongFormat)};
        if (std::any_of(std::begin(names), std::end(names),
                        [&Prefix](const QString &n) { return n.startsWith(Prefix, Qt::CaseInsensitive); })) {
            if (count == 0)
                *First = m;
            ++count;
        }
    }
    return count;
}

bool TDateTimeTyping::typeLetter(QChar Ch)
{
    const TTypedPiece &p = m_pieces[m_current];
    if (p.Kind == TTypedSectionKind::MonthName) {
        if (!m_buffer.isEmpty() && m_buffer[0].isDigit()) {
            // Digits already typed for the month are stored first; the letter then belongs to the
            // following section.
            finishSection();
            advance();
            return m_finished || typeLetter(Ch);
        }
        int first = 0;
        QString candidate = m_buffer + Ch;
        int matches = monthMatches(candidate, &first);
        if (matches == 0) {
            // The letter may begin another name: M then J finds no month in MJ, restarts with J
            // and shows January. If that fails too, the earlier letters stay as they were.
            candidate = QString(Ch);
            matches = monthMatches(candidate, &first);
        }
        if (matches == 0)
            return true;
        m_autoAdvanced = false;
        m_buffer = candidate;
        m_values.Month = first;
        if (matches == 1) {
            // The month is already in m_values, so the letters can go. In English a single F is
            // enough for February.
            m_buffer.clear();
            advance();
            m_autoAdvanced = !m_finished;
        }
        return true;
    }
    // An AM or PM letter works from other sections too, as long as the format has such a piece.
    const bool amPm = std::any_of(m_pieces.begin(), m_pieces.end(), [](const TTypedPiece &piece) {
        return !piece.Literal && piece.Kind == TTypedSectionKind::AmPm;
    });
    const bool am = m_locale.amText().startsWith(Ch, Qt::CaseInsensitive);
    const bool pm = !am && m_locale.pmText().startsWith(Ch, Qt::CaseInsensitive);
    if (!amPm || (!am && !pm))
        return true; // the rest of a month name after its section ended by itself, or nothing
    if (!m_buffer.isEmpty()) {
        // Pending digits go in before the half of the day changes, because applyBuffer keeps the
        // half of the old hour. With 9 in the morning, typing 1 then p stores 1 and then makes it
        // 13.
        finishSection();
        advance();
    }
    // Shifts by 12 just when the hour lies in the other half: 14 becomes 2, noon becomes 0, and an
    // hour already in the wanted half stays.
    if (am && m_values.Hour >= 12)
        m_values.Hour -= 12;
    else if (pm && m_values.Hour < 12)
        m_values.Hour += 12;
    // p is still the section in which the letter was typed, so an hour that was left above does
    // not cause a second step.
    if (p.Kind == TTypedSectionKind::AmPm && !m_finished) {
        advance();
        m_autoAdvanced = !m_finished;
    }
    return true;
}

bool TDateTimeTyping::typeSeparator()
{
    // The separator after a section that ended by itself is the one already passed.
    if (m_autoAdvanced) {
        // After day 4 moved on by itself, the dot is swallowed here and the month stays current;
        // the next separator moves on as usual.
        m_autoAdvanced = false;
        return true;
    }
    finishSection();
    advance();
    return true;
}

// Discards the buffer, so digits worth keeping need finishSection first. At the end m_current
// stays on the last section, where retyping and SectionIndex still need it.
void TDateTimeTyping::advance()
{
    const int next = nextSection(m_current);
    if (next < 0)
        m_finished = true;
    else
        m_current = next;
    m_buffer.clear();
}

// Writes the buffered digits into the given values, so Result can use a copy and leave the typing
// untouched. Month letters are ignored here because typeLetter has already set the month. A 0 for
// day or month keeps the old value.
void TDateTimeTyping::applyBuffer(TValues &Values) const
{
    if (m_current < 0 || m_buffer.isEmpty() || !m_buffer[0].isDigit())
        return;
    const TTypedPiece &p = m_pieces[m_current];
    const int v = m_buffer.toInt();
    const int n = int(m_buffer.size());
    switch (p.Kind) {
    case TTypedSectionKind::Day:
        if (v >= 1)
            Values.Day = v;
        break;
    case TTypedSectionKind::Month:
    case TTypedSectionKind::MonthName:
        if (v >= 1)
            Values.Month = v;
        break;
    case TTypedSectionKind::Year:
        if (n >= 4) {
            if (v >= 1)
                Values.Year = v;
        } else {
            // One digit replaces one digit: 5 around 2024 gives 2025.
            Values.Year = typingNearestYear(v, n, Values.Year);
        }
        break;
    case TTypedSectionKind::ShortYear:
        // Counts as two digits even when one was typed, so 5 around 2024 means 05 and gives 2005.
        Values.Year = typingNearestYear(v, 2, Values.Year);
        break;
    case TTypedSectionKind::Hour:
        // On a 12-hour clock the old hour supplies the half of the day: typing 12 gives 12 if the
        // old hour was 15, and 0 if it was 9.
        if (!m_twelveHour)
            Values.Hour = v;
        else if (v >= 1)
            Values.Hour = v % 12 + (Values.Hour >= 12 ? 12 : 0);
        break;
    case TTypedSectionKind::Minute:
        Values.Minute = v;
        break;
    case TTypedSectionKind::Second:
        Values.Second = v;
        break;
    default:
        break;
    }
}

void TDateTimeTyping::finishSection()
{
    applyBuffer(m_values);
    m_buffer.clear();
}

QDateTime TDateTimeTyping::Result() const
{
    TValues v = m_values;
    applyBuffer(v);
    const QDate month(v.Year, v.Month, 1);
    // The day is cut to the month's length only now, so 31 can be typed before the month: 31 with
    // February 2024 becomes 29. If no valid date results, the start date is returned.
    const QDate date(v.Year, v.Month, std::min(v.Day, month.isValid() ? month.daysInMonth() : 28));
    return QDateTime(date.isValid() ? date : m_start.date(), QTime(v.Hour, v.Minute, v.Second, v.MSec),
                     m_start.timeSpec());
}

// Keeps the typed values, so Text and Result still deliver them until the next Reset.
void TDateTimeTyping::End()
{
    finishSection();
    m_active = false;
    m_finished = false;
    m_autoAdvanced = false;
}

QString TDateTimeTyping::sectionText(const TTypedPiece &Piece, const TValues &Values, bool Current) const
{
    if (Piece.Literal)
        return Piece.Text;
    // A number under way shows as typed.
    if (Current && !m_buffer.isEmpty() && typingIsNumeric(Piece.Kind))
        return m_buffer;
    const int width = Piece.Text.size() >= 2 ? 2 : 1;
    switch (Piece.Kind) {
    case TTypedSectionKind::Day:
        return typingPadded(Values.Day, width);
    case TTypedSectionKind::Month:
        return typingPadded(Values.Month, width);
    case TTypedSectionKind::MonthName:
        return m_locale.monthName(Values.Month,
                                  Piece.Text.size() >= 4 ? QLocale::LongFormat : QLocale::ShortFormat);
    case TTypedSectionKind::Year:
        return typingPadded(Values.Year, 4);
    case TTypedSectionKind::ShortYear:
        return typingPadded(Values.Year % 100, 2);
    case TTypedSectionKind::Hour: {
        int h = Values.Hour;
        // Hours 0 and 12 both show as 12, and 15 shows as 3.
        if (m_twelveHour && Piece.Text[0] == u'h')
            h = h % 12 == 0 ? 12 : h % 12;
        return typingPadded(h, width);
    }
    case TTypedSectionKind::Minute:
        return typingPadded(Values.Minute, width);
    case TTypedSectionKind::Second:
        return typingPadded(Values.Second, width);
    case TTypedSectionKind::AmPm: {
        const QString t = Values.Hour < 12 ? m_locale.amText() : m_locale.pmText();
        return Piece.Text[0] == u'A' ? t.toUpper() : t.toLower();
    }
    case TTypedSectionKind::Fixed:
        break;
    }
    // Fixed pieces are formatted from the values typed so far, so a weekday follows along; the day
    // is cut to the month's length to keep the date valid for this.
    const QDate month(Values.Year, Values.Month, 1);
    const QDate date(Values.Year, Values.Month,
                     std::min(Values.Day, month.isValid() ? month.daysInMonth() : 28));
    return m_locale.toString(QDateTime(date, QTime(Values.Hour, Values.Minute, Values.Second, Values.MSec)),
                             Piece.Text);
}

QString TDateTimeTyping::Text() const
{
    QString out;
    for (int i = 0; i < m_pieces.size(); ++i)
        out += sectionText(m_pieces[i], m_values, m_active && i == m_current);
    return out;
}

void TDateTimeTyping::updateSelection()
{
    int at = 0;
    for (int i = 0; i < m_pieces.size(); ++i) {
        const QString text = sectionText(m_pieces[i], m_values, m_active && i == m_current);
        if (i == m_current) {
            // Digits under way get a cursor after them, anything else is selected whole. With the
            // month current in 05.03.2024 the selection is 3, length 2; after typing 1 the text is
            // 05.1.2024 with the cursor at 4.
            const bool underWay = !m_buffer.isEmpty() && typingIsNumeric(m_pieces[i].Kind);
            m_selStart = underWay ? at + int(text.size()) : at;
            m_selLength = underWay ? 0 : int(text.size());
            return;
        }
        at += int(text.size());
    }
    m_selStart = m_selLength = 0;
}

// Counts Fixed pieces too, unlike nextSection, since the field's own section numbers include the
// weekday: in ddd dd.MM the month has index 2.
int TDateTimeTyping::SectionIndex() const
{
    int index = -1;
    for (int i = 0; i <= m_current && i < m_pieces.size(); ++i)
        if (!m_pieces[i].Literal)
            ++index;
    return m_current < 0 ? -1 : index;
}

bool TDateTimeTyping::Backspace()
{
    if (!m_active || m_buffer.isEmpty())
        return false;
    m_buffer.chop(1);
    if (!m_buffer.isEmpty() && !m_buffer[0].isDigit()) {
        int first = 0;
        // The shorter prefix selects its first month again: Ju cut to J goes from June to January.
        // Once the last letter is gone the month stays as it is.
        if (monthMatches(m_buffer, &first) > 0)
            m_values.Month = first;
    }
    updateSelection();
    return true;
}
