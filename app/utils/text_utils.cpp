/*
 * Small text helpers that report failure through their result: an empty text, a fallback name,
 * zero or false. The Extract functions take a 1-based position and move it past the delimiter; the
 * list splitters loop on it until it passes the end of the text. List parts and ellipsized texts
 * are trimmed of all codes up to 32. The history and key-line helpers edit the caller's list in
 * place.
 */
#include "app/utils/text_utils.h"

#include "app/core/language.h"

#include <algorithm>

namespace {

QString lookupName(const TCodeName *table, int count, const QString &code, const char *unknown)
{
    for (int i = 0; i < count; ++i)
        if (code == QLatin1String(table[i].Code))
            return QString::fromLatin1(table[i].Name);
    return QString::fromLatin1(unknown);
}

bool isKnownCountry(const QString &code)
{
    for (int i = 0; i < CountryNameCount; ++i)
        if (code == QLatin1String(CountryNames[i].Code))
            return true;
    return false;
}

// Stored lists were trimmed of everything up to the blank, control characters included, so the
// same rule keeps reading them alike (QString::trimmed would also take non-breaking spaces).
bool isTrimmed(QChar c)
{
    return c.unicode() <= 32;
}

QString trimBlanks(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isTrimmed(text[begin]))
        ++begin;
    while (end > begin && isTrimmed(text[end - 1]))
        --end;
    return text.mid(begin, end - begin);
}

QString trimRightBlanks(QString text)
{
    while (!text.isEmpty() && isTrimmed(text.back()))
        text.chop(1);
    return text;
}

bool isBreakChar(QChar c)
{
    return c == u'\t' || c == u'\n' || c == u'\r' || c == u' ';
}

bool isLineBreak(QChar c)
{
    return c == u'\r' || c == u'\n';
}

// Binary search, assuming that a longer prefix is never narrower.
qsizetype longestFittingPrefix(const TextExtentFn &extent, const QString &text, int width, int reserved)
{
    // lo is a length taken to fit, hi the longest still possible. Rounding the middle up keeps the
    // loop moving: with lo 3 and hi 4, rounding down could pick 3 again and again. The result is 0
    // when not even one character fits.
    qsizetype lo = 0;
    qsizetype hi = text.size();
    while (lo < hi) {
        const qsizetype mid = (lo + hi + 1) / 2;
        if (extent(text.left(mid)).width() + reserved <= width)
            lo = mid;
        else
            hi = mid - 1;
    }
    return lo;
}

// Index of the "." of "name.ext " in a command text, or -1.
qsizetype commandExtensionDot(const QString &command)
{
    auto isAsciiLetter = [](QChar c) {
        const char16_t u = c.toLower().unicode();
        return u >= u'a' && u <= u'z';
    };
    // The bound keeps the blank after the three letters inside the text, so "run.exe" alone gives
    // -1 while "run.exe -a" gives 3.
    for (qsizetype i = 0; i + 4 < command.size(); ++i)
        if (command[i] == u'.' && isAsciiLetter(command[i + 1]) && isAsciiLetter(command[i + 2]) &&
            isAsciiLetter(command[i + 3]) && command[i + 4] == u' ')
            return i;
    return -1;
}

} // namespace

QString LanguageNameOfCode(const QString &code)
{
    return lookupName(LanguageNames, LanguageNameCount, code, "Unknown");
}

QString CountryNameOfCode(const QString &code)
{
    return lookupName(CountryNames, CountryNameCount, code, "UNKNOWN");
}

QString DictionaryDisplayName(const QString &code)
{
    if (code.size() >= 6)
        return code;
    // For "en_US" the first two characters are the language and the two after the separator the
    // country; the separator itself is not looked at. An unknown country is left out rather than
    // shown as UNKNOWN.
    QString name = LanguageNameOfCode(code.left(2));
    if (code.size() > 4) {
        const QString country = code.mid(3, 2);
        if (isKnownCountry(country))
            name += QStringLiteral(" (") + CountryNameOfCode(country) + QLatin1Char(')');
    }
    return name;
}

QString SiteLanguageCode()
{
    static const struct
    {
        int id;
        const char *code;
    } sites[] = {{4, "cn"},  {7, "de"},  {10, "es"}, {12, "fr"},
                 {16, "it"}, {20, "nl"}, {23, "pt"}, {25, "ru"}};
    if (CurrentLanguage < 0 || CurrentLanguage >= int(Languages.size()))
        return {};
    // The match goes by the language's ID, as CurrentLanguage is only a position in the list.
    const int id = Languages[CurrentLanguage].ID;
    for (const auto &site : sites)
        if (site.id == id)
            return QString::fromLatin1(site.code);
    return {};
}

namespace {
bool isControl(QChar c)
{
    return c.unicode() < 32;
}
} // namespace

bool HasControlChars(QStringView text)
{
    return std::any_of(text.cbegin(), text.cend(), isControl);
}

QString ReplaceControlChars(const QString &text)
{
    // Most texts hold no control character and are handed back shared, not copied.
    const qsizetype first = std::find_if(text.cbegin(), text.cend(), isControl) - text.cbegin();
    if (first == text.size())
        return text;
    QString out = text;
    for (qsizetype i = first; i < out.size(); ++i)
        if (isControl(out[i]))
            out[i] = u' ';
    return out;
}

// Any other character counts as 0, so the callers cannot tell a bad digit from a real zero.
int HexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return 0;
}

// "0100" gives 256 and "FFFFFFFE" gives -2. The sum is unsigned, so more than eight digits wrap
// and leave the last four bytes; a single digit left over at the end is ignored.
qint32 HexPairsToInt(const QByteArray &text)
{
    quint32 value = 0;
    for (qsizetype i = 0; i + 1 < text.size(); i += 2)
        value = value * 256 + quint32(HexDigitValue(text[i]) * 16 + HexDigitValue(text[i + 1]));
    return qint32(value);
}

QByteArray HexPairsToBytes(const QByteArray &text)
{
    QByteArray out;
    out.reserve(text.size() / 2);
    for (qsizetype i = 0; i + 1 < text.size(); i += 2)
        out += char(HexDigitValue(text[i]) * 16 + HexDigitValue(text[i + 1]));
    return out;
}

// Positions count from 1, and size + 1 means the text is used up. For "a,b" the first call returns
// "a" and sets pos to 3, the second returns "b" and sets it to 4. A start below 1 is read as 1.
QString ExtractDelimited(const QString &text, int &pos, QChar delimiter)
{
    const int start = qMax(pos, 1);
    int i = start;
    while (i <= text.size() && text[i - 1] != delimiter)
        ++i;
    pos = qMin(i + 1, int(text.size()) + 1);
    return text.mid(start - 1, i - start);
}

QString ExtractDelimitedText(const QString &text, int &pos, const QString &delimiter)
{
    const int start = qMax(pos, 1);
    // An empty delimiter would match in place and never move the position.
    const qsizetype found = delimiter.isEmpty() ? -1 : text.indexOf(delimiter, start - 1);
    if (found < 0) {
        pos = int(text.size()) + 1;
        return text.mid(start - 1);
    }
    pos = int(found + delimiter.size()) + 1;
    return text.mid(start - 1, found - (start - 1));
}

QString JoinStrings(const QStringList &list, const QString &separator)
{
    QString out;
    for (const QString &line : list) {
        // The separator depends on what is gathered so far, not on the index, so empty strings at
        // the front add none: "", "a", "", "b" joined by a comma give "a,,b".
        if (!out.isEmpty())
            out += separator;
        out += line;
    }
    return out;
}

void SplitDelimitedList(QStringList &list, const QString &text, const QString &delimiter)
{
    list.clear();
    int pos = 1;
    while (pos <= text.size()) {
        const QString part = trimBlanks(ExtractDelimitedText(text, pos, delimiter));
        if (!part.isEmpty())
            list << part;
    }
}

void SplitCommaList(QStringList &list, const QString &text)
{
    SplitDelimitedList(list, text, QStringLiteral(","));
}

QString EllipsizeText(const QString &text, int maxLength)
{
    const QString trimmed = trimBlanks(text);
    if (trimmed.size() <= maxLength)
        return trimmed;
    // "Hello world" at 9 keeps "Hello ", loses the blank and becomes "Hello...". With a maxLength
    // of 3 or less, a longer text is reduced to the dots alone.
    return trimRightBlanks(trimmed.left(qMax(maxLength - 3, 0))) + QStringLiteral("...");
}

QString LeadingLines(const QString &text, int count)
{
    auto nextBreak = [&text](qsizetype from) {
        for (qsizetype i = from; i < text.size(); ++i)
            if (isLineBreak(text[i]))
                return i;
        return qsizetype(-1);
    };
    // The first break is looked for before counting, so a count below 1 acts as 1. A text with
    // fewer breaks than asked for comes back whole.
    qsizetype p = nextBreak(0);
    for (int line = 2; line <= count && p >= 0; ++line)
        p = nextBreak(p + 1);
    return p < 0 ? text : text.left(p);
}

QString FitTextToRect(const TextExtentFn &extent, const QString &text, const QRect &rect, bool multiLine)
{
    const int width = rect.width();
    if (text.isEmpty() || width <= 0)
        return {};
    const QString ellipsis = QStringLiteral("...");
    const QSize ellipsisSize = extent(ellipsis);
    const int bottom = rect.top() + rect.height();
    QString out;
    qsizetype start = 0;
    int lineOffset = 0;
    while (start < text.size()) {
        const QString rest = text.mid(start);
        if (extent(rest).width() < width) {
            out += rest;
            break;
        }
        if (!multiLine || rect.top() + 2 * (lineOffset + ellipsisSize.height()) > bottom) {
            out += rest.left(longestFittingPrefix(extent, rest, width, ellipsisSize.width())) + ellipsis;
            break;
        }
        // A first character wider than the line still takes a line of its own, so that the loop
        // always moves on.
        QString line = rest.left(qMax<qsizetype>(longestFittingPrefix(extent, rest, width, 0), 1));
        // Cut after the last blank on the line, so that a word is not split; a word longer than
        // the line stays cut where the width ends.
        for (qsizetype k = line.size() - 1; k >= 0; --k)
            if (isBreakChar(line[k])) {
                line.truncate(k + 1);
                break;
            }
        start += line.size();
        while (!line.isEmpty() && isBreakChar(line.back()))
            line.chop(1);
        if (!line.isEmpty())
            out += line + QStringLiteral("\r\n");
        while (start < text.size() && isBreakChar(text[start]))
            ++start;
        lineOffset += ellipsisSize.height() + 4;
    }
    return out;
}

void PushHistoryItem(QStringList &list, const QString &text)
{
    if (text.isEmpty())
        return;
    // An earlier entry that differs only in case is removed first, so the newest spelling moves to
    // the front without a second copy.
    for (qsizetype i = 0; i < list.size(); ++i)
        if (list[i].compare(text, Qt::CaseInsensitive) == 0) {
            list.removeAt(i);
            break;
        }
    list.insert(0, text);
}

QString ExtractCommandParams(const QString &command)
{
    const qsizetype dot = commandExtensionDot(command);
    // The 5 skips the dot, three letters and the blank: for "run.exe -a" the dot is at 3 and the
    // result is "-a".
    return dot < 0 ? QString() : command.mid(dot + 5);
}

QString FileNameWithoutParams(const QString &command)
{
    const qsizetype dot = commandExtensionDot(command);
    return dot < 0 ? command : command.left(dot + 4);
}

bool TakeKeyLine(QStringList &Lines, QLatin1String Key, QString &Value)
{
    for (qsizetype i = 0; i < Lines.size(); ++i) {
        const QString &line = Lines.at(i);
        const qsizetype eq = line.indexOf(u'=');
        if (eq < 0 || QStringView(line).left(eq).trimmed().compare(Key, Qt::CaseInsensitive) != 0)
            continue;
        // line refers into Lines, so the value is copied out before the entry is removed.
        Value = line.mid(eq + 1);
        Lines.removeAt(i);
        return true;
    }
    return false;
}

std::optional<int> TakeKeyLineInt(QStringList &Lines, QLatin1String Key)
{
    QString value;
    if (!TakeKeyLine(Lines, Key, value))
        return std::nullopt;
    // A value that is not a number gives the same empty result as a missing key, but its line is
    // already gone from Lines.
    bool ok = false;
    const int number = value.trimmed().toInt(&ok);
    return ok ? std::optional<int>(number) : std::nullopt;
}
