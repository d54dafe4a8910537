#include "app/core/ansi.h"

#include <algorithm>

namespace {

// 0x80..0x9F of Windows-1252; 0 marks the five unassigned positions. The rest is Latin-1.
const char16_t highTable[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

} // namespace

char ToAnsiChar(char16_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return static_cast<char>(c);
    for (int k = 0; k < 32; ++k)
        if (highTable[k] == c && c != 0)
            return static_cast<char>(0x80 + k);
    return '?';
}

QByteArray ToAnsi(const QString &text)
{
    QByteArray out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        // A surrogate pair is one character and gives one "?".
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
        out += ToAnsiChar(c);
    }
    return out;
}

QString FromAnsi(const QByteArray &bytes)
{
    // Most text holds no byte of 0x80-0x9F, where the code page and Latin-1 part: such text is
    // widened in one step.
    if (std::none_of(bytes.begin(), bytes.end(), [](char ch) {
            const auto b = static_cast<unsigned char>(ch);
            return b >= 0x80 && b < 0xA0;
        }))
        return QString::fromLatin1(bytes);
    QString out;
    out.reserve(bytes.size());
    for (const char ch : bytes) {
        const auto b = static_cast<unsigned char>(ch);
        if (b >= 0x80 && b < 0xA0)
            out += QChar(highTable[b - 0x80] ? highTable[b - 0x80] : b);
        else
            out += QChar(b);
    }
    return out;
}
