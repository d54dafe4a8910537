#include "mail/mime/charsets.h"

#include "app/core/ansi.h"

#include <QHash>
#include <QMutex>
#include <QStringDecoder>

#include <algorithm>
#include <cerrno>
#include <iconv.h>

const TCharSet CharSetTable[CharSetCount] = {
    {"Arabic (ISO-8859-6)", "ISO-8859-6", 28596, "ISO-8859-6"},
    {"Arabic (Windows-1256)", "Windows-1256", 1256, "CP1256"},
    {"Baltic (ISO-8859-4)", "ISO-8859-4", 28594, "ISO-8859-4"},
    {"Baltic (Windows-1257)", "Windows-1257", 1257, "CP1257"},
    {"Central European (ISO-8859-2)", "ISO-8859-2", 28592, "ISO-8859-2"},
    {"Central European (Windows-1250)", "Windows-1250", 1250, "CP1250"},
    // GB2312 mail is decoded as its superset, as senders often use GBK characters under that name.
    {"Chinese Simplified (GB2312)", "GB2312", 936, "CP936"},
    {"Chinese Simplified (GB18030)", "GB18030", 54936, "GB18030"},
    {"Chinese Simplified (GBK)", "GBK", 0, "GBK"},
    {"Chinese Traditional (Big5)", "Big5", 950, "CP950"},
    {"Cyrillic (ISO-8859-5)", "ISO-8859-5", 28595, "ISO-8859-5"},
    {"Cyrillic (KOI8-R)", "KOI8-R", 20866, "KOI8-R"},
    {"Cyrillic (Windows-1251)", "Windows-1251", 1251, "CP1251"},
    {"Cyrillic/Ukranian (KOI8-U)", "KOI8-U", 21866, "KOI8-U"},
    {"Greek (ISO-8859-7)", "ISO-8859-7", 28597, "ISO-8859-7"},
    {"Greek (Windows-1253)", "Windows-1253", 1253, "CP1253"},
    {"Hebrew (Windows-1255)", "Windows-1255", 1255, "CP1255"},
    {"Japanese (ISO-2022-JP)", "ISO-2022-JP", 50220, "ISO-2022-JP"},
    {"Korean (EUC-KR)", "EUC-KR", 51949, "EUC-KR"},
    {"Korean (UHC)", "ks_c_5601-1987", 949, "CP949"},
    {"Thai (TIS-620)", "TIS-620", 0, "TIS-620"},
    {"Turkish (ISO-8859-9)", "ISO-8859-9", 28599, "ISO-8859-9"},
    {"Unicode (UTF-7)", "UTF-7", 65000, "UTF-7"},
    {"Unicode (UTF-8)", "UTF-8", 65001, "UTF-8"},
    {"Western (ISO-8859-1)", "ISO-8859-1", 28591, "ISO-8859-1"},
    {"Western (ISO-8859-15)", "ISO-8859-15", 28605, "ISO-8859-15"},
    {"Western (Windows-1252)", "Windows-1252", 1252, "CP1252"},
};

namespace {

// These rows hold every character, so a conversion fault there is no lost character.
bool neverLossy(const TCharSet &row)
{
    return row.CodePage == 65000 || row.CodePage == 65001 || row.CodePage == 54936;
}

class Converter
{
public:
    Converter(const char *to, const char *from) : m_cd(iconv_open(to, from)) {}
    ~Converter()
    {
        if (ok())
            iconv_close(m_cd);
    }
    Converter(const Converter &) = delete;
    Converter &operator=(const Converter &) = delete;
    bool ok() const { return m_cd != reinterpret_cast<iconv_t>(-1); }
    void reset() { iconv(m_cd, nullptr, nullptr, nullptr, nullptr); }
    // Converts as much as fits; returns -1 with errno set on a stop, else 0.
    int step(const char *&in, size_t &inLeft, char *&out, size_t &outLeft)
    {
        char *src = const_cast<char *>(in);
        const size_t result = iconv(m_cd, &src, &inLeft, &out, &outLeft);
        in = src;
        return result == static_cast<size_t>(-1) ? -1 : 0;
    }
    // Writes the shift sequence that returns a stateful encoding to its initial state.
    void flush(char *&out, size_t &outLeft) { iconv(m_cd, nullptr, nullptr, &out, &outLeft); }

private:
    iconv_t m_cd;
};

QString fromUtf16Bytes(const QByteArray &bytes)
{
    return QString(reinterpret_cast<const QChar *>(bytes.constData()), bytes.size() / 2);
}

// A whole-buffer conversion; an invalid or cut sequence gives U+FFFD and the next byte is tried,
// or, with Exact, fails the conversion.
bool convertWhole(const char *converter, const QByteArray &bytes, QString &result, bool Exact)
{
    Converter cd("UTF-16LE", converter);
    if (!cd.ok())
        return false;
    QByteArray out(bytes.size() * 4 + 16, Qt::Uninitialized);
    QString text;
    const char *in = bytes.constData();
    size_t inLeft = size_t(bytes.size());
    while (true) {
        char *dst = out.data();
        size_t outLeft = size_t(out.size());
        const int rc = cd.step(in, inLeft, dst, outLeft);
        text += fromUtf16Bytes(out.left(dst - out.data()));
        if (rc == 0 || inLeft == 0)
            break;
        if (errno == E2BIG)
            continue;
        if (Exact)
            return false;
        text += QChar(0xFFFD);
        ++in;
        --inLeft;
        cd.reset();
        if (inLeft == 0)
            break;
    }
    // Some converters hold a character back to combine it with marks that may follow.
    char *dst = out.data();
    size_t outLeft = size_t(out.size());
    cd.flush(dst, outLeft);
    text += fromUtf16Bytes(out.left(dst - out.data()));
    result = text;
    return true;
}

bool decodeWhole(const TCharSet &row, const QByteArray &bytes, QString &result)
{
    return convertWhole(row.Converter, bytes, result, false);
}

// Character by character, as the rows without a code page were converted: an invalid or cut
// sequence consumes one byte and gives "?" for a byte of 0x80 or more, else the byte itself.
QString decodeByChar(const TCharSet &row, const QByteArray &bytes)
{
    Converter cd("UTF-16LE", row.Converter);
    if (!cd.ok())
        return FromAnsi(bytes);
    QString text;
    const char *in = bytes.constData();
    size_t inLeft = size_t(bytes.size());
    while (inLeft > 0) {
        char buffer[8];
        char *dst = buffer;
        size_t outLeft = 2; // room for one UTF-16 unit: these charsets are all in the BMP
        const char *start = in;
        const int rc = cd.step(in, inLeft, dst, outLeft);
        if (dst != buffer) {
            const QChar c(static_cast<char16_t>(static_cast<unsigned char>(buffer[0]) |
                                                (static_cast<unsigned char>(buffer[1]) << 8)));
            if (!c.isNull())
                text += c;
            continue;
        }
        if (rc == 0)
            break;
        const unsigned char b = static_cast<unsigned char>(*start);
        text += b >= 0x80 ? QChar(u'?') : QChar(b);
        in = start + 1;
        inLeft = size_t(bytes.constData() + bytes.size() - in);
        cd.reset();
    }
    return text;
}

QByteArray utf16Bytes(const QString &text)
{
    return QByteArray(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
}

QByteArray encodeWhole(const TCharSet &row, const QString &text, char defaultChar, bool &lossy, bool &failed)
{
    Converter cd(row.Converter, "UTF-16LE");
    if (!cd.ok()) {
        failed = true;
        return {};
    }
    const QByteArray src = utf16Bytes(text);
    QByteArray out(src.size() * 4 + 16, Qt::Uninitialized);
    QByteArray result;
    const char *in = src.constData();
    size_t inLeft = size_t(src.size());
    while (true) {
        char *dst = out.data();
        size_t outLeft = size_t(out.size());
        const int rc = cd.step(in, inLeft, dst, outLeft);
        result += out.left(dst - out.data());
        if (rc == 0 || inLeft == 0)
            break;
        if (errno == E2BIG)
            continue;
        // A character the charset cannot hold; a surrogate pair counts as one character.
        result += defaultChar;
        lossy = true;
        const char16_t unit = static_cast<char16_t>(static_cast<unsigned char>(in[0]) |
                                                    (static_cast<unsigned char>(in[1]) << 8));
        size_t skip = 2;
        if (QChar::isHighSurrogate(unit) && inLeft >= 4) {
            const char16_t next = static_cast<char16_t>(static_cast<unsigned char>(in[2]) |
                                                        (static_cast<unsigned char>(in[3]) << 8));
            if (QChar::isLowSurrogate(next))
                skip = 4;
        }
        in += qMin(skip, inLeft);
        inLeft -= qMin(skip, inLeft);
        if (inLeft == 0)
            break;
    }
    char *dst = out.data();
    size_t outLeft = size_t(out.size());
    cd.flush(dst, outLeft);
    result += out.left(dst - out.data());
    return result;
}

// Each UTF-16 unit on its own, so a surrogate pair gives two default characters.
QByteArray encodeByUnit(const TCharSet &row, const QString &text, char defaultChar, bool &lossy)
{
    Converter cd(row.Converter, "UTF-16LE");
    if (!cd.ok()) {
        lossy = true;
        return ToAnsi(text);
    }
    QByteArray result;
    for (const QChar c : text) {
        const char16_t unit = c.unicode();
        const char *in = reinterpret_cast<const char *>(&unit);
        size_t inLeft = 2;
        char buffer[8];
        char *dst = buffer;
        size_t outLeft = 4;
        if (cd.step(in, inLeft, dst, outLeft) < 0 || inLeft != 0) {
            result += defaultChar;
            lossy = true;
            cd.reset();
            continue;
        }
        result += QByteArray(buffer, dst - buffer);
    }
    return result;
}

const TCharSet *rowOf(const QString &name)
{
    const int index = CharSetIndex(name);
    return index < 0 ? nullptr : &CharSetTable[index];
}

// A charset name without the language tag RFC 2231 lets encoded words carry ("UTF-8*de").
QString withoutLanguage(const QString &name)
{
    const qsizetype star = name.indexOf(u'*');
    return (star < 0 ? name : name.left(star)).trimmed();
}

// US-ASCII under its names: text so labelled that holds 8-bit bytes reads in the default code page
// as it always did, not as replacement characters.
bool isAsciiName(const QString &name)
{
    static const QStringList names = {
        QStringLiteral("USASCII"),     QStringLiteral("ASCII"),    QStringLiteral("ANSIX341968"),
        QStringLiteral("ANSIX341986"), QStringLiteral("ISO646US"), QStringLiteral("ISO646IRV1991"),
        QStringLiteral("US"),          QStringLiteral("CP367"),    QStringLiteral("IBM367"),
        QStringLiteral("CSASCII"),     QStringLiteral("ISOIR6"),   QStringLiteral("646")};
    return names.contains(NormalizeCharSetName(name));
}

// The system converter's name for a charset the table lacks (every IANA name and alias glibc
// knows, "x-" names also without the prefix); empty when it has none. The answers are kept, as
// opening a converter to ask is not cheap.
QByteArray systemConverter(const QString &name)
{
    const QString bare = withoutLanguage(name);
    if (bare.isEmpty() || bare.size() > 60 || isAsciiName(bare))
        return {};
    // Charset names are letters, digits and a few marks; anything else (an option such as
    // "//TRANSLIT") is no name.
    for (const QChar c : bare)
        if (!(c.isLetterOrNumber() && c.unicode() < 128) && !QStringView(u"-_.:+()").contains(c))
            return {};
    static QMutex lock;
    static QHash<QString, QByteArray> known;
    const QString key = bare.toUpper();
    {
        QMutexLocker locker(&lock);
        if (const auto found = known.constFind(key); found != known.constEnd())
            return *found;
    }
    QByteArray converter;
    for (const QString &candidate : {key, key.startsWith(u"X-") ? key.mid(2) : QString()}) {
        if (candidate.isEmpty())
            continue;
        const QByteArray latin = candidate.toLatin1();
        if (Converter("UTF-16LE", latin.constData()).ok()) {
            converter = latin;
            break;
        }
    }
    QMutexLocker locker(&lock);
    known.insert(key, converter);
    return converter;
}

// Stateful and wide encodings write ASCII text with bytes of their own (escapes, shifts, zeros):
// such bytes need the converter even when none is above 127.
bool mayBeShifted(const QByteArray &bytes)
{
    return bytes.contains('\x1B') || bytes.contains('+') || bytes.contains('~') || bytes.contains('\0');
}

} // namespace

bool IsAsciiCharSetName(const QString &ACharSet)
{
    return isAsciiName(withoutLanguage(ACharSet));
}

bool SystemCanConvert(const QString &ACharSet)
{
    return !systemConverter(ACharSet).isEmpty();
}

QString NormalizeCharSetName(const QString &AName)
{
    QString out;
    out.reserve(AName.size());
    for (const QChar c : AName) {
        const char16_t u = c.unicode();
        if ((u >= 'a' && u <= 'z'))
            out += QChar(u - 32);
        else if ((u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9'))
            out += c;
    }
    return out;
}

int CharSetIndex(const QString &AName)
{
    // Every decoded text asks for its row: the table's names are normalized once.
    static const QList<QString> normalized = [] {
        QList<QString> names;
        for (const TCharSet &row : CharSetTable)
            names += NormalizeCharSetName(QString::fromLatin1(row.MimeName));
        return names;
    }();
    // A header of many encoded words asks for one name again and again: the last answer is kept.
    thread_local QString lastName;
    thread_local int lastIndex = -1;
    thread_local bool known = false;
    if (known && AName == lastName)
        return lastIndex;
    const QString key = NormalizeCharSetName(withoutLanguage(AName));
    int index = -1;
    for (int i = CharSetCount - 1; i >= 0; --i)
        if (normalized[i] == key) {
            index = i;
            break;
        }
    lastName = AName;
    lastIndex = index;
    known = true;
    return index;
}

QString CharSetOfCodePage(int CodePage)
{
    if (CodePage == 65001)
        return QStringLiteral("utf-8");
    if (CodePage <= 0)
        return {};
    for (const TCharSet &Row : CharSetTable)
        if (Row.CodePage == CodePage)
            return QString::fromLatin1(Row.MimeName);
    return {};
}

bool AsciiIsItself(const TCharSet &ARow)
{
    // Single-byte tables and UTF-8 that map each of 0x00-0x7F to the same code point. Left out:
    // UTF-7 ("+" starts a shifted run), ISO-2022-JP (escape sequences), and the multi-byte East
    // Asian tables, which are simply not needed here.
    static const char *const rows[] = {"ISO-8859-1", "ISO-8859-2", "ISO-8859-4",  "ISO-8859-5", "ISO-8859-6",
                                       "ISO-8859-7", "ISO-8859-9", "ISO-8859-15", "CP1250",     "CP1251",
                                       "CP1252",     "CP1253",     "CP1255",      "CP1256",     "CP1257",
                                       "KOI8-R",     "KOI8-U",     "UTF-8"};
    for (const char *name : rows)
        if (qstrcmp(ARow.Converter, name) == 0)
            return true;
    return false;
}

QString DecodeFromCharSet(const QString &ACharSet, const QByteArray &ABytes)
{
    const TCharSet *row = rowOf(ACharSet);
    // Most mail text is plain ASCII: in these charsets, and in the code page that stands in for an
    // unknown one, that is the text itself, no converter needed.
    const bool ascii = std::none_of(ABytes.begin(), ABytes.end(),
                                    [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
    if (ascii && row && AsciiIsItself(*row))
        return QString::fromLatin1(ABytes);
    if (!row) {
        const QByteArray system =
            ABytes.isEmpty() || (ascii && !mayBeShifted(ABytes)) ? QByteArray() : systemConverter(ACharSet);
        if (system.isEmpty())
            return ascii ? QString::fromLatin1(ABytes) : FromAnsi(ABytes);
        const TCharSet systemRow{"", "", -1, system.constData()};
        QString text;
        return decodeWhole(systemRow, ABytes, text) ? text : FromAnsi(ABytes);
    }
    if (ABytes.isEmpty())
        return FromAnsi(ABytes);
    // Well-formed UTF-8 decodes alike everywhere; only text with faults needs the converter's
    // way of replacing them. A leading byte order mark is left to the converter too, which keeps it.
    if (qstrcmp(row->Converter, "UTF-8") == 0 && !ABytes.startsWith("\xEF\xBB\xBF")) {
        QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
        QString text = decoder.decode(ABytes);
        if (!decoder.hasError())
            return text;
    }
    if (row->CodePage == 0)
        return decodeByChar(*row, ABytes);
    QString text;
    // The whole buffer is converted: a zero byte is a character like any other.
    return decodeWhole(*row, ABytes, text) ? text : FromAnsi(ABytes);
}

bool DecodeFromCharSetExact(const QString &ACharSet, const QByteArray &ABytes, QString &AText)
{
    const bool ascii = std::none_of(ABytes.begin(), ABytes.end(),
                                    [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
    const TCharSet *row = rowOf(ACharSet);
    if (!row) {
        const QByteArray system = systemConverter(ACharSet);
        if (!system.isEmpty() && (!ascii || mayBeShifted(ABytes)))
            return convertWhole(system.constData(), ABytes, AText, true);
        // 8-bit text labelled US-ASCII reads one character per byte, as writers that know no
        // better write it.
        if (!ascii && !IsAsciiCharSetName(ACharSet))
            return false;
        AText = QString::fromLatin1(ABytes);
        return true;
    }
    if (ascii && AsciiIsItself(*row)) {
        AText = QString::fromLatin1(ABytes);
        return true;
    }
    if (qstrcmp(row->Converter, "UTF-8") == 0 && !ABytes.startsWith("\xEF\xBB\xBF")) {
        QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
        QString text = decoder.decode(ABytes);
        if (decoder.hasError())
            return false;
        AText = text;
        return true;
    }
    return convertWhole(row->Converter, ABytes, AText, true);
}

QString DecodeFromCharSetStr(const QString &ACharSet, const QString &AText)
{
    return DecodeFromCharSet(ACharSet, NarrowToRawBytes(AText));
}

QByteArray EncodeToCharSet(const QString &ACharSet, const QString &AText, char ADefaultChar, bool *ALossy)
{
    bool lossy = false;
    QByteArray result;
    const TCharSet *row = rowOf(ACharSet);
    const QByteArray system = row || AText.isEmpty() ? QByteArray() : systemConverter(ACharSet);
    if (!system.isEmpty()) {
        const TCharSet systemRow{"", "", -1, system.constData()};
        bool failed = false;
        result = encodeWhole(systemRow, AText, ADefaultChar, lossy, failed);
        if (failed)
            result = ToAnsi(AText);
    } else if (AText.isEmpty() || !row) {
        result = ToAnsi(AText);
    } else if (row->CodePage == 0) {
        result = encodeByUnit(*row, AText, ADefaultChar, lossy);
    } else {
        bool failed = false;
        result = encodeWhole(*row, AText, ADefaultChar, lossy, failed);
        if (failed)
            result = ToAnsi(AText);
        if (neverLossy(*row))
            lossy = false;
    }
    if (ALossy)
        *ALossy = lossy;
    return result;
}

QString EncodeToCharSetStr(const QString &ACharSet, const QString &AText)
{
    return WidenRawBytes(EncodeToCharSet(ACharSet, AText, '?'));
}

bool CharSetCanEncode(const QString &ACharSet, const QString &AText)
{
    const TCharSet *row = rowOf(ACharSet);
    if (!row)
        return false;
    if (neverLossy(*row) || AText.isEmpty())
        return true;
    bool lossy = false;
    EncodeToCharSet(ACharSet, AText, '?', &lossy);
    return !lossy;
}

void ListCharSets(QStringList &AList)
{
    AList.clear();
    for (const TCharSet &row : CharSetTable)
        AList += QString::fromLatin1(row.DisplayName) + u'|' + QString::fromLatin1(row.MimeName);
}

std::vector<TEncodingEntry> EncodingEntries(const QStringList &Lines, const QString &Current)
{
    std::vector<TEncodingEntry> entries;
    for (const QString &line : Lines) {
        const qsizetype bar = line.indexOf(QLatin1Char('|'));
        TEncodingEntry entry;
        entry.Caption = bar < 0 ? line : line.left(bar);
        entry.Charset = bar < 0 ? line : line.mid(bar + 1);
        entry.Checked = !Current.isEmpty() && entry.Charset.compare(Current, Qt::CaseInsensitive) == 0;
        entries.push_back(entry);
    }
    return entries;
}

QByteArray NarrowToRawBytes(const QString &AText)
{
    // Through pointers: an index into the array asks on every byte whether it must be copied first.
    QByteArray out(AText.size(), Qt::Uninitialized);
    const auto *from = reinterpret_cast<const char16_t *>(AText.constData());
    char *to = out.data();
    for (qsizetype i = 0, n = AText.size(); i < n; ++i)
        to[i] = from[i] < 256 ? static_cast<char>(from[i]) : '?';
    return out;
}

QString WidenRawBytes(const QByteArray &ABytes)
{
    return QString::fromLatin1(ABytes);
}
