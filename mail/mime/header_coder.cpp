#include "mail/mime/header_coder.h"

#include "mail/mime/charsets.h"
#include "mail/mime/coders.h"
#include "mail/mime/email_address.h"

#include "app/core/ansi.h"

#include <QHash>
#include <QList>
#include <QMutex>
#include <QStringDecoder>

#include <algorithm>

const TIdHeaderCoder CharSetsHeaderCoder = {
    [](const QString &ACharSet, const QByteArray &AData) { return DecodeFromCharSet(ACharSet, AData); },
    [](const QString &ACharSet, const QString &AText) { return EncodeToCharSet(ACharSet, AText, '?'); },
    [](const QString &ACharSet) { return CharSetIndex(ACharSet) >= 0 || SystemCanConvert(ACharSet); },
};

namespace {

struct Registry
{
    QMutex lock;
    QList<TIdHeaderCoderClass> coders{&CharSetsHeaderCoder};
};

Registry &registry()
{
    static Registry instance;
    return instance;
}

// Characters outside the alphabet count as zero bits, as senders' odd padding is read elsewhere.
char byteOf(QChar c)
{
    return c.unicode() < 256 ? static_cast<char>(c.unicode()) : '?';
}

// The bytes of an encoded word's data, written over ABytes (whose room is kept from word to word).
bool decodeData(QStringView encoding, QStringView data, QByteArray &bytes)
{
    if (encoding.size() != 1)
        return false;
    const char16_t kind = encoding[0].unicode();
    // Every kind gives at most one byte per character.
    bytes.resize(data.size());
    char *const begin = bytes.data();
    char *p = begin;
    if (kind == u'Q' || kind == u'q') {
        for (qsizetype i = 0; i < data.size(); ++i) {
            const QChar c = data[i];
            if (c == u'_') {
                *p++ = ' ';
            } else if (c == u'=' && i + 2 < data.size()) {
                const int hi = HexDigitValue(data[i + 1].unicode());
                const int lo = HexDigitValue(data[i + 2].unicode());
                *p++ = hi >= 0 && lo >= 0 ? static_cast<char>(hi * 16 + lo) : ' ';
                i += 2;
            } else {
                *p++ = byteOf(c);
            }
        }
    } else if (kind == u'B' || kind == u'b') {
        // Data that is no base64 does not decode: guessing at it would put made-up bytes, and
        // after them made-up characters, into the name or subject. Missing padding is common
        // and harmless.
        qsizetype length = data.size();
        while (length > 0 && data[length - 1] == u'=' && data.size() - length < 2)
            --length;
        if (length % 4 == 1)
            return false;
        quint32 group = 0;
        for (qsizetype i = 0; i < length; ++i) {
            const int bits = Base64Value(data[i].unicode());
            if (bits < 0)
                return false;
            group = (group << 6) | quint32(bits);
            if (i % 4 == 3) {
                *p++ = static_cast<char>(group >> 16);
                *p++ = static_cast<char>((group >> 8) & 0xFF);
                *p++ = static_cast<char>(group & 0xFF);
                group = 0;
            }
        }
        if (length % 4 == 2) {
            *p++ = static_cast<char>(group >> 4);
        } else if (length % 4 == 3) {
            *p++ = static_cast<char>(group >> 10);
            *p++ = static_cast<char>((group >> 2) & 0xFF);
        }
    } else if (kind == u'8') {
        for (const QChar c : data)
            *p++ = byteOf(c);
    } else {
        return false;
    }
    bytes.resize(p - begin);
    return true;
}

// Finds the next place where a pattern starts, remembering the last answer. The decoder's searches
// start at non-decreasing places (give or take the few characters of one word's head), so each
// pattern is scanned about once over the whole header however many words it holds.
class Finder
{
public:
    // The first match at or after AFrom, -1 for none; AReach is the pattern's length less one.
    using Search = qsizetype (*)(QStringView AText, qsizetype AFrom);
    Finder(QStringView text, Search search, qsizetype reach) : m_text(text), m_search(search), m_reach(reach)
    {
    }

    qsizetype next(qsizetype start)
    {
        start = qMax<qsizetype>(start, 0);
        if (m_known && start <= (m_found < 0 ? m_text.size() : m_found)) {
            // Only a match before the last search's start can come first; a pattern beginning
            // just before it may end past it.
            if (start < m_from) {
                const qsizetype i = m_search(m_text.left(qMin(m_from + m_reach, m_text.size())), start);
                if (i >= 0 && i < m_from)
                    return i;
            }
            return m_found;
        }
        m_known = true;
        m_from = start;
        m_found = m_search(m_text, start);
        return m_found;
    }

private:
    QStringView m_text;
    Search m_search;
    qsizetype m_reach;
    bool m_known = false;
    qsizetype m_from = 0;
    qsizetype m_found = -1;
};

qsizetype findQuestion(QStringView s, qsizetype from)
{
    return s.indexOf(u'?', from);
}

qsizetype findTail(QStringView s, qsizetype from)
{
    return s.indexOf(u"?=", from);
}

qsizetype findHead(QStringView s, qsizetype from)
{
    return s.indexOf(u"=?", from);
}

qsizetype findBlank(QStringView s, qsizetype from)
{
    for (qsizetype i = from; i < s.size(); ++i)
        if (s[i] == u' ' || s[i] == u'\t')
            return i;
    return -1;
}

bool isWordGap(QChar c)
{
    return c == u'\t' || c == u' ' || c == u'\'' || c == u'"';
}

} // namespace

void AddHeaderCoder(TIdHeaderCoderClass ACoder)
{
    if (!ACoder)
        return;
    Registry &r = registry();
    QMutexLocker locker(&r.lock);
    if (!r.coders.contains(ACoder))
        r.coders.append(ACoder);
}

void RemoveHeaderCoder(TIdHeaderCoderClass ACoder)
{
    Registry &r = registry();
    QMutexLocker locker(&r.lock);
    r.coders.removeAll(ACoder);
}

TIdHeaderCoderClass FindHeaderCoder(const QString &ACharSet)
{
    Registry &r = registry();
    QMutexLocker locker(&r.lock);
    for (qsizetype i = r.coders.size() - 1; i >= 0; --i) {
        const TIdHeaderCoderClass coder = r.coders[i];
        if (coder->CanHandle && coder->CanHandle(ACharSet))
            return coder;
    }
    return nullptr;
}

bool CharSetBytesToText(const QString &ACharSet, const QByteArray &ABytes, QString &AText)
{
    const TIdHeaderCoderClass coder = FindHeaderCoder(ACharSet);
    if (coder)
        AText = coder->Decode ? coder->Decode(ACharSet, ABytes) : QString();
    else
        AText = QString::fromLatin1(ABytes);
    return true;
}

bool CharSetBytesToTextExact(const QString &ACharSet, const QByteArray &ABytes, QString &AText)
{
    const TIdHeaderCoderClass coder = FindHeaderCoder(ACharSet);
    if (coder == &CharSetsHeaderCoder)
        return DecodeFromCharSetExact(ACharSet, ABytes, AText);
    if (coder) {
        AText = coder->Decode ? coder->Decode(ACharSet, ABytes) : QString();
        return true;
    }
    // 8-bit bytes under a name nobody knows are no text to guess at; under US-ASCII they are one
    // character per byte, as writers that know no better write them.
    if (!IsAsciiCharSetName(ACharSet) && std::any_of(ABytes.begin(), ABytes.end(), [](char c) {
            return static_cast<unsigned char>(c) >= 0x80;
        }))
        return false;
    AText = QString::fromLatin1(ABytes);
    return true;
}

QByteArray TextToCharSetBytes(const QString &ACharSet, const QString &AText)
{
    const TIdHeaderCoderClass coder = FindHeaderCoder(ACharSet);
    if (coder)
        return coder->Encode ? coder->Encode(ACharSet, AText) : QByteArray();
    return NarrowToRawBytes(AText);
}

namespace {

// The encoded words of a header value decoded, the rest kept as it stands.
QString decodeWords(const QString &AHeader)
{
    const QStringView src = AHeader;
    const qsizetype n = src.size();
    Finder question(src, findQuestion, 0);
    Finder tail(src, findTail, 1);
    Finder blank(src, findBlank, 0);
    Finder head(src, findHead, 1);

    // Where "=?= =?charset?enc?" last occurs, per "charset?enc?": a word whose data ends in "=" (as
    // base64 padding does) is not joined to the next, and neither is any word of that charset and
    // encoding before such a place.
    QHash<QString, qsizetype> paddedJoins;
    for (qsizetype i = src.indexOf(u"=?= =?"); i >= 0; i = src.indexOf(u"=?= =?", i + 1)) {
        const qsizetype cs = src.indexOf(u'?', i + 6);
        const qsizetype enc = cs < 0 ? -1 : src.indexOf(u'?', cs + 1);
        if (enc >= 0)
            paddedJoins[src.mid(i + 6, enc + 1 - (i + 6)).toString()] = i;
    }

    QString out;
    out.reserve(n);

    // The coder of the charset met last: a header of many words names one charset over and over.
    // The program's own coder turns UTF-8, and ASCII in the charsets where it is itself, into text
    // straight into the output, with no string per word.
    QString coderCharSet;
    TIdHeaderCoderClass coder = nullptr;
    bool coderKnown = false;
    bool ownUtf8 = false;
    bool ownAsciiIsItself = false;
    // False, with nothing written, for bytes that are no text in the charset.
    const auto appendText = [&](QStringView ACharSet, const QByteArray &ABytes) {
        if (!coderKnown || ACharSet != coderCharSet) {
            coderCharSet = ACharSet.toString();
            coder = FindHeaderCoder(coderCharSet);
            coderKnown = true;
            const int row = coder == &CharSetsHeaderCoder ? CharSetIndex(coderCharSet) : -1;
            ownUtf8 = row >= 0 && qstrcmp(CharSetTable[row].Converter, "UTF-8") == 0;
            ownAsciiIsItself = row >= 0 && AsciiIsItself(CharSetTable[row]);
        }
        const bool ascii = std::none_of(ABytes.begin(), ABytes.end(),
                                        [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
        if (ownUtf8 && !ABytes.startsWith("\xEF\xBB\xBF")) {
            QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
            const qsizetype before = out.size();
            out.resize(before + decoder.requiredSpace(ABytes.size()));
            const QChar *end = decoder.appendToBuffer(out.data() + before, ABytes);
            out.resize(decoder.hasError() ? before : end - out.constData());
            return !decoder.hasError();
        }
        if (ownAsciiIsItself && ascii) {
            out += QLatin1StringView(ABytes);
            return true;
        }
        QString text;
        if (!CharSetBytesToTextExact(coderCharSet, ABytes, text))
            return false;
        out += text;
        return true;
    };

    // A run of several words has its data joined here; a lone word's data is read where it stands.
    QString joined;
    QByteArray bytes;
    qsizetype lastEnd = 0;
    qsizetype cursor = 0;
    bool decodedBefore = false;
    while (cursor < n) {
        qsizetype ws = cursor;
        while (ws < n && isWordGap(src[ws]))
            ++ws;
        if (ws >= n)
            break;
        const bool opens = ws + 1 < n && src[ws] == u'=' && src[ws + 1] == u'?';
        qsizetype wordEnd; // last character of the word
        qsizetype q = -1;
        if (opens) {
            q = question.next(ws + 2);
            const qsizetype t = q < 0 ? -1 : tail.next(q + 3);
            wordEnd = t < 0 ? n - 1 : t + 1;
        } else {
            qsizetype e = blank.next(ws);
            if (e < 0)
                e = n;
            const qsizetype h = head.next(ws + 1);
            if (h >= 0 && h < e)
                e = h;
            wordEnd = e - 1;
        }
        qsizetype e2 = -1;
        qsizetype t = -1;
        if (opens && q >= 0 && q <= wordEnd) {
            e2 = question.next(q + 1);
            if (e2 >= 0 && e2 <= wordEnd) {
                t = tail.next(e2 + 1);
                if (t >= 0 && t + 1 > wordEnd)
                    t = -1;
            }
        }
        if (t < 0) {
            cursor = wordEnd + 1;
            decodedBefore = false;
            continue;
        }
        const QStringView charset = src.mid(ws + 2, q - ws - 2);
        const QStringView encoding = src.mid(q + 1, e2 - q - 1);
        // "charset?encoding?" as the word writes it, and whether the next word of the run follows at
        // a place: "?= =?" and the same key.
        const QStringView key = src.mid(ws + 2, e2 + 1 - (ws + 2));
        const qsizetype jointSize = 5 + key.size();
        const auto jointAt = [&](qsizetype at) {
            return src.mid(at).startsWith(u"?= =?") && src.mid(at + 5).startsWith(key);
        };
        // The data of a run of words of one charset and encoding, each separated from the next
        // by one space, is decoded as one, so a character split between two words survives.
        const qsizetype firstData = e2 + 1;
        bool isJoined = false;
        const auto data = [&] { return isJoined ? QStringView(joined) : src.mid(firstData, t - firstData); };
        qsizetype pieceStart = firstData;
        bool terminated = true;
        while (true) {
            const QChar before =
                t > pieceStart ? src[t - 1] : (data().isEmpty() ? QChar(u'?') : data().back());
            if (!jointAt(t) || before == u'=' ||
                (!paddedJoins.isEmpty() && paddedJoins.value(key.toString(), -1) > t))
                break;
            if (!isJoined) {
                joined.resize(0);
                joined += data();
                isJoined = true;
            }
            const qsizetype s = t + jointSize;
            const qsizetype t2 = tail.next(s);
            if (t2 < 0) {
                // A run whose last word never ends: the joined text stays as it stands.
                joined += src.mid(s);
                t = n;
                terminated = false;
                break;
            }
            joined += src.mid(s, t2 - s);
            pieceStart = s;
            t = t2;
        }
        if (!terminated) {
            out += src.mid(lastEnd, ws - lastEnd);
            out += u"=?";
            out += key;
            out += data();
            lastEnd = cursor = n;
            break;
        }
        wordEnd = t + 1;
        // White space between two encoded words is not part of the text.
        const QStringView gap = decodedBefore ? QStringView() : src.mid(lastEnd, ws - lastEnd);
        const qsizetype gapAt = out.size();
        out += gap;
        if (!decodeData(encoding, data(), bytes) || !appendText(charset, bytes)) {
            // A word that does not decode stays as written, so the reader sees what came.
            out.resize(gapAt);
            out += src.mid(lastEnd, wordEnd + 1 - lastEnd);
        }
        cursor = lastEnd = wordEnd + 1;
        decodedBefore = true;
    }
    out += src.mid(lastEnd);
    return out;
}

} // namespace

QString DecodeEncodedWords(const QString &AHeader, const QString &ADefaultCharSet)
{
    if (AHeader.isEmpty())
        return {};
    // Every encoded word opens with "=?": most values hold none and stay as they are.
    QString out = AHeader.contains(u"=?") ? decodeWords(AHeader) : AHeader;
    if (out == AHeader && !ADefaultCharSet.isEmpty()) {
        QString text;
        CharSetBytesToText(ADefaultCharSet, ToAnsi(AHeader), text);
        if (!text.isEmpty())
            out = text;
    }
    return out;
}

namespace {

bool isHeaderWhite(QChar c)
{
    return c == u'\t' || c == u'\n' || c == u'\r' || c == u' ';
}

struct WordEncoder
{
    QString head;
    char encoding;
    QString charset;
    bool qSafe[256];
    bool special[256];

    qsizetype encodedLength(const QByteArray &bytes) const
    {
        if (encoding == 'B')
            return (bytes.size() + 2) / 3 * 4;
        qsizetype length = 0;
        for (const char c : bytes) {
            const unsigned char b = static_cast<unsigned char>(c);
            length += b == ' ' || (qSafe[b] && !special[b]) ? 1 : 3;
        }
        return length;
    }

    QString encodeWord(const QByteArray &bytes) const
    {
        static const char hex[] = "0123456789ABCDEF";
        QString word = head;
        if (encoding == 'B') {
            TIdEncoderMIME base64;
            word += QString::fromLatin1(bytes.isEmpty() ? QByteArray() : base64.EncodeData(bytes));
        } else {
            for (const char c : bytes) {
                const unsigned char b = static_cast<unsigned char>(c);
                if (b == ' ')
                    word += u'_';
                else if (qSafe[b] && !special[b])
                    word += QChar(b);
                else {
                    word += u'=';
                    word += QChar(hex[b >> 4]);
                    word += QChar(hex[b & 15]);
                }
            }
        }
        return word + QStringLiteral("?=");
    }

    // RFC 2047 limits an encoded word to 75 characters; a long run becomes several words, each
    // holding whole characters.
    QString encodeRun(const QString &run) const
    {
        constexpr qsizetype limit = 75;
        const qsizetype room = limit - head.size() - 2;
        QStringList words;
        qsizetype start = 0;
        while (start < run.size()) {
            const auto prefixEnd = [&](qsizetype chars) {
                qsizetype end = start;
                for (qsizetype k = 0; k < chars && end < run.size(); ++k)
                    end += run[end].isHighSurrogate() && end + 1 < run.size() && run[end + 1].isLowSurrogate()
                               ? 2
                               : 1;
                return end;
            };
            // Every character takes at least one place, so no word holds more than room characters.
            qsizetype end = prefixEnd(qMax<qsizetype>(room, 1));
            QByteArray bytes = TextToCharSetBytes(charset, run.mid(start, end - start));
            if (encodedLength(bytes) > room && end - start > 1) {
                // The longest prefix of whole characters that fits; at least one character.
                qsizetype lo = 1;
                qsizetype hi = qMax<qsizetype>(room, 1) - 1;
                while (lo < hi) {
                    const qsizetype mid = (lo + hi + 1) / 2;
                    if (encodedLength(TextToCharSetBytes(charset, run.mid(start, prefixEnd(mid) - start))) <=
                        room)
                        lo = mid;
                    else
                        hi = mid - 1;
                }
                end = prefixEnd(lo);
                bytes = TextToCharSetBytes(charset, run.mid(start, end - start));
            }
            words += encodeWord(bytes);
            start = end;
        }
        return words.join(u' ');
    }
};

} // namespace

QString EncodeHeaderWords(const QString &AHeader, const QString &ASpecials, char AEncoding,
                          const QString &ACharSet)
{
    if (AHeader.isEmpty())
        return {};
    if (AEncoding == '8')
        return WidenRawBytes(TextToCharSetBytes(ACharSet, AHeader));

    WordEncoder encoder;
    encoder.encoding = AEncoding;
    encoder.charset = ACharSet;
    encoder.head = QStringLiteral("=?") + ACharSet + u'?' + QChar(AEncoding) + u'?';
    bool plain[256];
    for (int b = 0; b < 256; ++b) {
        plain[b] = b >= 32 && b <= 126;
        encoder.qSafe[b] = b >= 33 && b <= 126 && b != '=' && b != '?' && b != '_';
        encoder.special[b] = false;
    }
    for (const char c : NarrowToRawBytes(ASpecials))
        encoder.special[static_cast<unsigned char>(c)] = true;
    // Plain text that reads as an encoded word must itself be encoded to survive a reader.
    if (DecodeEncodedWords(AHeader) != AHeader)
        plain[int('=')] = false;

    const auto needsEncoding = [&](const QString &word) {
        for (const char c : TextToCharSetBytes(ACharSet, word)) {
            const unsigned char b = static_cast<unsigned char>(c);
            if (!plain[b] || encoder.special[b])
                return true;
        }
        return false;
    };

    const qsizetype n = AHeader.size();
    QString out;
    qsizetype runStart = -1;
    qsizetype i = 0;
    while (true) {
        const qsizetype whiteStart = i;
        while (i < n && isHeaderWhite(AHeader[i]))
            ++i;
        const qsizetype wordStart = i;
        while (i < n && !isHeaderWhite(AHeader[i]))
            ++i;
        if (wordStart == i) {
            if (runStart >= 0)
                out += encoder.encodeRun(AHeader.mid(runStart));
            else
                out += AHeader.mid(whiteStart);
            break;
        }
        const bool needs = needsEncoding(AHeader.mid(wordStart, i - wordStart));
        if (!needs) {
            if (runStart >= 0) {
                out += encoder.encodeRun(AHeader.mid(runStart, whiteStart - runStart));
                runStart = -1;
            }
            out += AHeader.mid(whiteStart, i - whiteStart);
        } else if (runStart < 0) {
            out += AHeader.mid(whiteStart, wordStart - whiteStart);
            runStart = wordStart;
        }
    }
    return out;
}

QString EncodeAddressItemText(TIdEMailAddressItem &AItem, char AEncoding, const QString &ACharSet,
                              bool AUseAddressAsName)
{
    if (AUseAddressAsName && AItem.Name.isEmpty())
        AItem.Name = AItem.Address;
    if (AItem.Name.isEmpty())
        return AItem.Address;
    bool plain = true;
    for (const QChar c : AItem.Name)
        if (c.unicode() < 32 || c.unicode() > 126) {
            plain = false;
            break;
        }
    QString name;
    if (!plain) {
        name = EncodeHeaderWords(AItem.Name, QStringLiteral("()[]<>:;.,@\\\""), AEncoding, ACharSet);
    } else {
        name = QStringLiteral("\"");
        for (const QChar c : AItem.Name) {
            if (c == u'"' || c == u'\\')
                name += u'\\';
            name += c;
        }
        name += u'"';
    }
    return QStringLiteral("%1 <%2>").arg(name, AItem.Address);
}

QString EncodeAddressListText(TIdEMailAddressList &AList, char AEncoding, const QString &ACharSet,
                              bool AUseAddressAsName)
{
    QString out;
    for (qsizetype i = 0; i < AList.Count(); ++i) {
        if (i > 0)
            out += QStringLiteral(", ");
        out += EncodeAddressItemText(*AList[i], AEncoding, ACharSet, AUseAddressAsName);
    }
    return out;
}
